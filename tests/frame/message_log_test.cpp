// Numbered messages: the message table, the thresholds, and reporting through JTBase.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frame/MessageLog.h"

using morvane::JTBase;
using morvane::JTMessageLog;
using morvane::MessageLog;
using norix_api::Result;

TEST(JTMessageLog, LooksUpLevelsAndFormatsByNumber)
{
    JTMessageLog log;
    struct Case {
        int id;
        int level;
        const char* format;
    };
    const Case cases[] = {
        {0, 0, "None"},
        {3, 0, "Calling %s File = %s line = %d"},
        {6, 0, "Node Lookup Failed File = %s line = %d"},
        {7, 1, "%s"},
        {10, 1, "Unexpected Object Type %s = %s"},
        {16, 1, "Converted %s to %s name = %s"},
    };
    for (const Case& c : cases) {
        // The table levels in these cases are 0 or 1, so -5 can only remain if the lookup wrote
        // nothing.
        int level = -5;
        const char* format = nullptr;
        log.GetLevel(c.id, level);
        log.GetFormat(c.id, format);
        EXPECT_EQ(level, c.level) << c.id;
        EXPECT_STREQ(format, c.format) << c.id;
    }
    // Numbers the table lacks leave the out-arguments alone, as the plain log does for all.
    for (int id : {2, 18, -1}) {
        int level = -5;
        const char* format = "untouched";
        log.GetLevel(id, level);
        log.GetFormat(id, format);
        EXPECT_EQ(level, -5);
        EXPECT_STREQ(format, "untouched");
    }
    // Number 3 has a format in the JT table, but the base log has no table to find it in.
    MessageLog plain;
    const char* format = "untouched";
    plain.GetFormat(3, format);
    EXPECT_STREQ(format, "untouched");
}

TEST(JTBase, InfoWritesOneLineOfTheFormattedText)
{
    std::ostringstream out;
    JTMessageLog log(&out);
    JTBase base(nullptr, &log);
    // The last argument holds a percent sign of its own: it must come out as plain text, so the
    // finished line must not be used as a format again.
    base.Info(15, "Document", "TvxUnitHierarchy", "Engine 100%s");
    base.Warning(7, "a warning");
    EXPECT_EQ(out.str(),
              "Converting Document to TvxUnitHierarchy name = Engine 100%s\n"
              "a warning\n");
}

TEST(JTBase, MessagesBelowTheirKindsThresholdAreNotWritten)
{
    // A message is written when the number it is reported with reaches the threshold.
    std::ostringstream out;
    JTMessageLog log(&out);
    log.SetErrorLevel(4);
    log.SetWarningLevel(8);
    log.SetInfoLevel(14);
    JTBase base(nullptr, &log);
    // The number is compared, not the level the table gives for it: error 3 is under 4, warning 7
    // under 8 and info 13 under 14, so these are dropped, while error 4 and info 14 equal their
    // thresholds and are written.
    base.Error(3, "f", "unit.cpp", 1);
    base.Error(4, "unit.cpp", 2);
    base.Warning(7, "w7");
    base.Info(13, "i13");
    base.Info(14, "i14");
    EXPECT_EQ(out.str(), "New Failed File = unit.cpp line = 2\nProcessed i14\n");
}

TEST(JTBase, ReportErrorAddsTheNumberedErrorWithOrWithoutALog)
{
    std::ostringstream out;
    JTMessageLog log(&out);
    JTBase logged(nullptr, &log);
    JTBase silent(nullptr, nullptr);

    for (JTBase* base : {&logged, &silent}) {
        Result result;
        // This takes index 0, so the error that ReportError adds is found at index 1, and the
        // count must be 2 in both the result and the returned copy.
        result.AddError(1, 1, "earlier note");
        Result copy = base->ReportError(result, 5, "JTWriter.cpp", 120);
        ASSERT_EQ(result.Count(), 2u);
        EXPECT_EQ(result.GetError(1).code, 5);
        EXPECT_EQ(result.GetError(1).message.ToUtf8(), "Part Lookup Failed File = JTWriter.cpp line = 120");
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(copy.Count(), 2u);
    }
    // Only the object with a log writes the message.
    EXPECT_EQ(out.str(), "Part Lookup Failed File = JTWriter.cpp line = 120\n");
}

TEST(JTBase, LongMessagesAreCut)
{
    std::ostringstream out;
    JTMessageLog log(&out);
    JTBase base(nullptr, &log);
    std::string name(5000, 'n');
    base.Info(13, name.c_str());
    Result result;
    base.ReportError(result, 1, name.c_str());
    // "Processing " takes 11 characters and the terminating null one, so the name keeps
    // kMessageLength - 12 of its characters. The 5000 must stay above that, or nothing is cut.
    std::string expected = "Processing " + name.substr(0, MessageLog::kMessageLength - 1 - 11);
    std::string written = out.str();
    // The line break is not part of the cut text: it still follows the message when the text fills
    // the whole length.
    EXPECT_EQ(written.substr(0, written.find('\n')), expected);
    EXPECT_EQ(result.GetError(0).message.Length(), MessageLog::kMessageLength - 1);
}

TEST(MessageLog, WithoutAStreamWritesToStandardOutput)
{
    JTMessageLog log;
    JTBase base(nullptr, &log);
    testing::internal::CaptureStdout();
    base.Info(14, "Part");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Processed Part\n");
}
