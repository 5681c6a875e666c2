#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh, empty folder for one test, under the build tree.
std::filesystem::path ScratchDir(const std::string& name);

}  // namespace testsupport
