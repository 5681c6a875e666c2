#pragma once

#include <string>

namespace plmxmljt {

// "dump FILE.jt": what a JT file holds (the tree with every field, shapes with their
// counts, layers), or its faults. 0 when the file was read, 1 otherwise.
int DumpJtFile(const std::string& path);

}  // namespace plmxmljt
