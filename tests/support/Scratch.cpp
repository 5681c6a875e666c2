/*
 * Gives each test its own folder, base/suite.test/name, emptied on every call.
 */
#include "support/Scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testsupport {

std::filesystem::path ScratchDir(const std::string& name)
{
    const char* root = std::getenv("PLMXMLJT_SCRATCH");
    std::filesystem::path base = root ? root : std::filesystem::temp_directory_path() / "plmxmljt-tests";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "no-test";
    // Parameterized tests have '/' in their names, which would otherwise nest folders.
    for (char& c : test)
        if (c == '/') c = '_';
    std::filesystem::path dir = base / test / name;
    // A second call with the same name in one test therefore deletes what the first folder held.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace testsupport
