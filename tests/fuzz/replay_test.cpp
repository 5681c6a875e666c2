// Every seed and every input that once made the target fail goes through the target
// again; a broken promise aborts, a sanitizer report fails the sanitizer run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::filesystem::path> Inputs()
{
    std::vector<std::filesystem::path> files;
    for (const char* folder : {PLMXMLJT_FUZZ_CORPUS, PLMXMLJT_FUZZ_REGRESSIONS}) {
        std::error_code ec;
        for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(PLMXMLJT_FUZZ_SUITE, EverySeedAndRegressionInputPasses)
{
    std::vector<std::filesystem::path> files = Inputs();
    ASSERT_FALSE(files.empty()) << "no seeds in " << PLMXMLJT_FUZZ_CORPUS;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
}
