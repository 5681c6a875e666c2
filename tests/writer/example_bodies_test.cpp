// The kernel files of the shipped example (examples/parts/*.xt) are made here: the
// saddle as an exact block, and its level of detail as a mesh of the block's
// surface. The test checks that the committed files are what it makes; with
// PLMXMLJT_WRITE_EXAMPLES=1 in the environment it writes them instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KernelBodies.h"
#include "frame/KernelFiles.h"

namespace {

namespace kb = kernelbodies;

// A kernel file as the adapter writes one: its header, then the kernel's text.
std::string XtFile(const std::vector<GX_BODY_t>& bodies)
{
    const std::string part2 = "SCHEMA=GXT_1;LENGTH_UNIT=m;";
    return morvane::KernelFileHeader(GX_format_text, part2.c_str(), int(part2.size())) + kb::Transmit(bodies);
}

// The saddle: 0.26 by 0.14 by 0.05 metres about the origin.
const double kSize[3] = {0.26, 0.14, 0.05};

GX_BODY_t SaddleSurface()
{
    std::vector<double> corners;
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) corners.push_back(((i >> k) & 1 ? 0.5 : -0.5) * kSize[k]);
    // Two triangles per side, turning outwards.
    const std::vector<int> triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    GX_BODY_t body = kb::MeshBody(corners, triangles);
    kb::Colour(kb::Faces(body)[0], 0.1, 0.1, 0.1);
    return body;
}

}  // namespace

TEST(ExampleBodies, TheCommittedKernelFilesAreWhatTheirMakerGives)
{
    kb::Session kernel;
    const std::vector<std::pair<const char*, std::string>> files = {
        {"saddle.xt", XtFile({kb::Block(kSize[0], kSize[1], kSize[2])})},
        {"saddle_lod0.xt", XtFile({SaddleSurface()})},
    };
    const std::filesystem::path dir = std::filesystem::path(EXAMPLES_DIR) / "parts";
    const char* write = std::getenv("PLMXMLJT_WRITE_EXAMPLES");
    for (const auto& [name, text] : files) {
        ASSERT_FALSE(text.empty()) << name;
        if (write && std::string(write) == "1") {
            std::ofstream(dir / name, std::ios::binary) << text;
            continue;
        }
        std::ifstream in(dir / name, std::ios::binary);
        std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(committed, text) << name << ": run this test with PLMXMLJT_WRITE_EXAMPLES=1 to write it anew";
    }
}
