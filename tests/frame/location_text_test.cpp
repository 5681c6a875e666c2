// Names inside location texts: what operation 6 reads back is what was written.

#include <gtest/gtest.h>

#include "frame/LocationResolver.h"

namespace {

using norix_api::String;

}  // namespace

TEST(LocationText, EscapedNamesReadBackUnchanged)
{
    const char* names[] = {"bolt", "a/b", "x[1]", "k='v'", "(outer)", "back\\slash", "end\\", "'", "/", "", "ä ß",
                           "a\\/b"};
    for (const char* name : names) {
        String text = String("part[@name='") + morvane::EscapeLocationValue(name) + "']";
        String location = String("type[@name='PART']/") + text + "/PLMXML";
        norix_api::Array<String> steps = morvane::SplitLocation(location);
        ASSERT_EQ(steps.Count(), 3u) << name;
        EXPECT_EQ(steps[2], String("PLMXML"));
        String n, a, v;
        norix_api::Result ignored;
        morvane::ParseLocationStep(ignored, steps[1], n, a, v);
        EXPECT_EQ(n, String("part"));
        EXPECT_EQ(a, String("@name"));
        EXPECT_EQ(v, String(name)) << name;
    }
    // Names without the grammar's characters are written as they are, and a
    // backslash before any other character stands for itself.
    EXPECT_EQ(morvane::EscapeLocationValue("Bracket 12-b.part;1"), String("Bracket 12-b.part;1"));
    String n, a, v;
    norix_api::Result ignored;
    morvane::ParseLocationStep(ignored, "part[@name='dir\\part']", n, a, v);
    EXPECT_EQ(v, String("dir\\part"));
    // An empty step leaves what it is given.
    n = "kept";
    morvane::ParseLocationStep(ignored, "", n, a, v);
    EXPECT_EQ(n, String("kept"));
}
