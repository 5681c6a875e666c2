// The committed tables are what the generator writes: running it again must give
// the same bytes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Scratch.h"

namespace {

// Runs the generator script in a process of its own, with a scratch folder as its output, then
// compares the bytes of each file written there with the file of the same name in the source
// folder. Both are read in binary mode, so a difference in line endings counts too.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CodePageGenerator, RerunGivesTheCommittedSources)
{
    const std::string python = CODEPAGES_PYTHON;
    // CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, so that text
    // means no interpreter, just as an empty one does.
    if (python.empty() || python.find("NOTFOUND") != std::string::npos) GTEST_SKIP() << "no python3";
    const std::filesystem::path source = CODEPAGES_SOURCE_DIR;
    const std::filesystem::path out = testsupport::ScratchDir("tables");
    const std::string command = "\"" + python + "\" \"" + (source / "generate.py").string() + "\" --out \"" +
                                out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(out)) {
        const std::filesystem::path committed = source / entry.path().filename();
        ASSERT_TRUE(std::filesystem::exists(committed)) << committed << " is not committed";
        EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(committed)) << committed << " differs from the generator's output";
        ++files;
    }
    // The loop passes on an empty folder as well; the count makes a run that wrote too little
    // fail.
    EXPECT_EQ(files, 5);
}

}  // namespace
