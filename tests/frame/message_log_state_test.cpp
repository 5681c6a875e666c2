// The process-wide message log: none, a standard-output log that each operation
// renews, and a file log fixed by the first operation that switches it on. Each
// scenario runs in a fresh process, since the last state lasts for the process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "FreshProcess.h"
#include "frame/MessageLog.h"
#include "support/Scratch.h"

using morvane::CurrentMessageLog;
using morvane::JTBase;
using morvane::SetupMessageLog;
using frametest::InFreshProcess;
using norix_api::Configuration;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a match with
// non-empty text also proves that the file is there.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Only the switch is set; the file name and the levels stay unset, so a log set up from this alone
// takes its defaults unless the caller adds entries first.
Configuration Switch(const char* value)
{
    Configuration c;
    c.Set("adapters/JT/logging/Switch", value);
    return c;
}

}  // namespace

TEST(MessageLogState, NoneThenStandardOutputThenAFileForTheRestOfTheProcess)
{
    auto dir = std::filesystem::absolute(testsupport::ScratchDir("NoneThenStandardOutputThenAFile"));
    InFreshProcess([dir] {
        Configuration none;
        SetupMessageLog(nullptr);
        SetupMessageLog(&none);
        EXPECT_EQ(CurrentMessageLog(), nullptr);

        // OFF still makes a log: the pointer is set, and its null stream stands for standard
        // output.
        Configuration off = Switch("OFF");
        SetupMessageLog(&off);
        morvane::MessageLog* console = CurrentMessageLog();
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(console->GetStream(), nullptr);
        EXPECT_EQ(console->GetErrorLevel(), 0);

        // An operation without the switch keeps the log of the one before it.
        SetupMessageLog(&none);
        EXPECT_EQ(CurrentMessageLog(), console);
        testing::internal::CaptureStdout();
        JTBase(nullptr, CurrentMessageLog()).Info(13, "to the console");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Processing to the console\n");

        Configuration on = Switch("ON");
        on.Set("adapters/JT/logging/FileName", (dir / "first.log").string());
        // A level is read from the number its text starts with: " 14 and more" gives 14.
        // DebugLevel is not configured and stays 0.
        on.Set("adapters/JT/logging/ErrorLevel", "high");
        on.Set("adapters/JT/logging/WarningLevel", "3");
        on.Set("adapters/JT/logging/InfoLevel", " 14 and more");
        SetupMessageLog(&on);
        morvane::MessageLog* file = CurrentMessageLog();
        ASSERT_NE(file, nullptr);
        EXPECT_NE(file->GetStream(), nullptr);
        EXPECT_EQ(file->GetErrorLevel(), 1);  // a word keeps the default
        EXPECT_EQ(file->GetWarningLevel(), 3);
        EXPECT_EQ(file->GetInfoLevel(), 14);
        EXPECT_EQ(file->GetDebugLevel(), 0);

        // From now on every operation keeps this log and this file.
        Configuration second = Switch("ON");
        second.Set("adapters/JT/logging/FileName", (dir / "second.log").string());
        // A switch set to OFF, one left out, and one set to ON with another file name are tried in
        // turn against the fixed file log.
        for (Configuration* c : {&off, &none, &second}) {
            SetupMessageLog(c);
            EXPECT_EQ(CurrentMessageLog(), file);
        }
        JTBase base(nullptr, CurrentMessageLog());
        base.Info(13, "below the threshold");
        base.Info(14, "Part");
        norix_api::Result result;
        base.ReportError(result, 4, "unit.cpp", 7);
        // The log is still in use here, so this read also needs each message to have reached the
        // file by the time its call returns. Info 13 is under the level 14 and is dropped; error 4
        // reaches the error level 1.
        EXPECT_EQ(ReadFile(dir / "first.log"), "Processed Part\nNew Failed File = unit.cpp line = 7\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "second.log"));
    });
}

TEST(MessageLogState, SwitchOnAloneWritesMorvaneLogInTheCurrentFolder)
{
    // The path must be absolute, since the scenario changes its current folder and then reads the
    // file through this same path.
    auto dir = std::filesystem::absolute(testsupport::ScratchDir("SwitchOnAlone"));
    std::filesystem::path existing = dir / "Morvane.log";
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the scenario starts. Its absence at the end shows that opening the log empties an existing
    // file.
    std::ofstream(existing) << "old content\n";
    InFreshProcess([dir, existing] {
        ASSERT_EQ(chdir(dir.c_str()), 0);
        Configuration on = Switch("ON");
        SetupMessageLog(&on);
        morvane::MessageLog* log = CurrentMessageLog();
        ASSERT_NE(log, nullptr);
        EXPECT_EQ(log->GetErrorLevel(), 1);
        EXPECT_EQ(log->GetWarningLevel(), 0);
        EXPECT_EQ(log->GetInfoLevel(), 0);
        JTBase(nullptr, log).Warning(7, "written");
        EXPECT_EQ(ReadFile(existing), "written\n");
    });
}

TEST(MessageLogState, AFileThatCannotBeOpenedLogsToStandardOutput)
{
    auto dir = std::filesystem::absolute(testsupport::ScratchDir("UnopenableLogFile"));
    InFreshProcess([dir] {
        Configuration on = Switch("ON");
        // Nothing here creates the folder "missing", so opening the file fails; the log is made
        // all the same, with a null stream.
        on.Set("adapters/JT/logging/FileName", (dir / "missing" / "x.log").string());
        SetupMessageLog(&on);
        ASSERT_NE(CurrentMessageLog(), nullptr);
        EXPECT_EQ(CurrentMessageLog()->GetStream(), nullptr);
        testing::internal::CaptureStdout();
        JTBase(nullptr, CurrentMessageLog()).Info(14, "x");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Processed x\n");
    });
}
