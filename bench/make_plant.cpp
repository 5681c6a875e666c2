// Writes a generated plant document (bench/Plant.h): make_plant flat|deep INSTANCES
// [appearance] OUT.plmxml. The benchmarks and scripts/compare-output.sh use it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "bench/Plant.h"

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5 || (std::strcmp(argv[1], "flat") != 0 && std::strcmp(argv[1], "deep") != 0)) {
        std::fprintf(stderr, "usage: make_plant flat|deep INSTANCES [appearance] OUT.plmxml\n");
        return 2;
    }
    benchsupport::PlantSpec spec;
    spec.shape = std::strcmp(argv[1], "deep") == 0 ? benchsupport::PlantShape::Deep : benchsupport::PlantShape::Flat;
    spec.instances = std::atoi(argv[2]);
    spec.appearance = argc == 5 && std::strcmp(argv[3], "appearance") == 0;
    std::ofstream out(argv[argc - 1], std::ios::binary);
    benchsupport::WritePlant(out, spec);
    return out.good() ? 0 : 1;
}
