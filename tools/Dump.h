#pragma once

#include <string>

#include "Diagnostics.h"

namespace plmxmljt {

// "dump FILE.jt": what a JT file holds (the tree with every field, shapes with their
// counts, layers) on standard output, its faults on standard error. 0 when the file
// was read, 1 otherwise.
int DumpJtFile(const std::string& path, const Diagnostics& diagnostics);

}  // namespace plmxmljt
