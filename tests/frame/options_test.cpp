// The typed option model, the option table and the effective PMI option.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frame/OptionTable.h"
#include "frame/Options.h"
#include "support/Outcome.h"

using morvane::BuildOptions;
using morvane::ConfigEnumValue;
using morvane::ConfigOption;
using morvane::ConfigOptionEnum;
using morvane::ConfigOptionSet;
using morvane::EffectivePmiOption;
using morvane::FindOption;
using morvane::OptionType;
using morvane::OptionValue;
using norix_api::Array;
using norix_api::Configuration;
using norix_api::String;

namespace {

// ON and YES share the value 1, so looking up a name for 1 has two candidates and the first in the
// array wins. The count passed along with the array must match its three pairs.
const ConfigOptionEnum kOnOff[] = {{0, "OFF"}, {1, "ON"}, {1, "YES"}};

// Numbers start at 7, strings at "x" and the enum at 0, so a test can tell a setter that was
// ignored from one that took effect: an Int that still reads 7 was not changed. None gets an
// untyped value through the default case.
OptionValue MakeValue(OptionType type)
{
    switch (type) {
    case OptionType::String: return OptionValue(String("x"));
    case OptionType::Int: return OptionValue(int32_t{7});
    case OptionType::Float: return OptionValue(7.0f);
    case OptionType::Double: return OptionValue(7.0);
    case OptionType::Enum: return OptionValue(ConfigEnumValue(0, 3, kOnOff));
    case OptionType::IntList: return OptionValue(Array<int32_t>{7});
    case OptionType::FloatList: return OptionValue(Array<float>{7});
    case OptionType::DoubleList: return OptionValue(Array<double>{7});
    case OptionType::StringList: return OptionValue(Array<String>{"x"});
    default: return OptionValue();
    }
}

std::string Utf8(const String& s) { return s.ToUtf8(); }

}  // namespace

// ---- Parsing a configured text ----

struct TextCase {
    OptionType type;
    const char* text;
    // One double column serves the three numeric types and the enum, since a double holds each
    // 32-bit integer exactly. The String row leaves it 0 and is judged by its text alone.
    double number;         // the value read back with the getter of the type
    const char* rebuilt;   // the text the value keeps
};

// Numbers are read from the front of the text: leading blanks are skipped and reading stops at the
// first character that does not fit, so "3.9" as an Int gives 3 and "2.5,7" as a Double gives 2.5.
// Text with no number gives 0, and an Int too large is held at 2147483647. The kept text is then
// written anew from the value, reals with six decimals, so "0.25mm" becomes "0.250000". Enum names
// must match whole, else the value is -1 and the text empty.
TEST(OptionValue, SetFromTextGivesValueAndRebuiltText)
{
    const TextCase cases[] = {
        {OptionType::String, " as is, \"kept\" ", 0, " as is, \"kept\" "},
        {OptionType::Int, "42", 42, "42"},
        {OptionType::Int, "  -17 apples", -17, "-17"},
        {OptionType::Int, "3.9", 3, "3"},
        {OptionType::Int, "apples", 0, "0"},
        {OptionType::Int, "99999999999", 2147483647, "2147483647"},
        {OptionType::Float, "0.25mm", 0.25, "0.250000"},
        {OptionType::Float, "0.001", 0.001f, "0.001000"},
        {OptionType::Float, "", 0, "0.000000"},
        {OptionType::Double, " 1e-3", 0.001, "0.001000"},
        {OptionType::Double, "2.5,7", 2.5, "2.500000"},
        {OptionType::Enum, "ON", 1, "ON"},
        {OptionType::Enum, "YES", 1, "ON"},    // a later name of a shared value reads back as the first
        {OptionType::Enum, "on", -1, ""},      // names match exactly, letter case included
        {OptionType::Enum, " ON", -1, ""},
        {OptionType::Enum, "", -1, ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        OptionValue v = MakeValue(c.type);
        v.SetFromText(c.text);
        EXPECT_EQ(v.GetType(), c.type);
        EXPECT_EQ(Utf8(v.GetText()), c.rebuilt);
        switch (c.type) {
        case OptionType::Int: EXPECT_EQ(v.GetInt(), static_cast<int32_t>(c.number)); break;
        case OptionType::Float: EXPECT_FLOAT_EQ(v.GetFloat(), static_cast<float>(c.number)); break;
        case OptionType::Double: EXPECT_DOUBLE_EQ(v.GetDouble(), c.number); break;
        case OptionType::Enum: EXPECT_EQ(v.GetEnum(), static_cast<int32_t>(c.number)); break;
        default: break;
        }
    }
}

TEST(OptionValue, ListsSplitAtCommasAndRebuildTheirText)
{
    OptionValue ints = MakeValue(OptionType::IntList);
    ints.SetFromText("1, 2,3");
    EXPECT_EQ(Utf8(ints.GetText()), "1,2,3");

    OptionValue floats = MakeValue(OptionType::FloatList);
    // An item that is no number counts as 0 and keeps its place, so the list still has three
    // items.
    floats.SetFromText("0.5,x,2");
    EXPECT_EQ(Utf8(floats.GetText()), "0.500000,0.000000,2.000000");

    OptionValue doubles = MakeValue(OptionType::DoubleList);
    // Empty text gives an empty text back, not "0.000000" as for a single real.
    doubles.SetFromText("");
    EXPECT_EQ(Utf8(doubles.GetText()), "");

    OptionValue words = MakeValue(OptionType::StringList);
    words.SetFromText("a,b");
    Array<String> items;
    words.GetStringList(items);
    EXPECT_EQ(items, (Array<String>{"a", "b"}));
    // The rebuilt text puts quotes around each string item, while the items themselves hold none.
    // Feeding that text back through SetFromText would therefore not give the same items.
    EXPECT_EQ(Utf8(words.GetText()), "\"a\",\"b\"");

    // Items are not trimmed and keep quotes they already had.
    words.SetFromText("\"a\", b ");
    words.GetStringList(items);
    EXPECT_EQ(items, (Array<String>{"\"a\"", " b "}));
    // The item that came with its own quotes gets a second pair, and the blanks around b stay
    // inside the new ones.
    EXPECT_EQ(Utf8(words.GetText()), "\"\"a\"\",\" b \"");
}

// A setter of the wrong kind is ignored without a sign: value and text stay as they were. Some
// kinds do convert: SetInt is taken by a Float and by an Enum, but SetFloat is not taken by an
// Int.
TEST(OptionValue, SettersAcceptOnlyTheirTypes)
{
    OptionValue text(String("abc"));
    text.SetInt(5);
    text.SetDouble(2.0);
    text.SetStringList({"z"});
    EXPECT_EQ(Utf8(text.GetText()), "abc");

    OptionValue number = MakeValue(OptionType::Int);
    number.SetFloat(9.5f);  // an Int takes no float
    EXPECT_EQ(number.GetInt(), 7);
    number.SetIntList({1});
    EXPECT_EQ(Utf8(number.GetText()), "7");

    OptionValue real = MakeValue(OptionType::Float);
    real.SetInt(3);
    EXPECT_EQ(Utf8(real.GetText()), "3.000000");

    OptionValue choice = MakeValue(OptionType::Enum);
    choice.SetInt(1);
    EXPECT_EQ(Utf8(choice.GetText()), "ON");
    // Unlike an unknown name, which gives -1, an unknown number is stored as it is.
    choice.SetInt(9);  // no pair has 9: kept, with no name
    EXPECT_EQ(choice.GetEnum(), 9);
    EXPECT_EQ(Utf8(choice.GetText()), "");

    // A value without a type has nowhere to put the text, so it drops it and stays None.
    OptionValue none;
    none.SetFromText("anything");
    EXPECT_EQ(none.GetType(), OptionType::None);
    EXPECT_EQ(Utf8(none.GetText()), "");
}

// With six decimals 1e300 needs 301 digits, a point and 6 more, 308 characters in all. The number
// buffer keeps 99 of them, so the text no longer stands for the value, while GetDouble still
// returns the full number.
TEST(OptionValue, HugeNumbersAreCutToTheNumberBuffer)
{
    OptionValue v = MakeValue(OptionType::Double);
    v.SetFromText("1e300");
    EXPECT_DOUBLE_EQ(v.GetDouble(), 1e300);
    std::string text = Utf8(v.GetText());
    EXPECT_EQ(text.size(), 99u);
    EXPECT_EQ(text.substr(0, 2), "10");
}

// Converting a real outside the int32_t range, or a NaN, to an integer is undefined in C++, so the
// getters have to settle the result before a cast: the nearest limit for numbers and infinities, 0
// for NaN. Values in range lose their fraction toward zero, so -7.9 gives -7.
TEST(OptionValue, RealsBeyondTheIntegersReadAsIntegersAreClamped)
{
    const struct {
        OptionType type;
        const char* text;
        int32_t value;
    } cases[] = {
        {OptionType::Float, "1e30", INT32_MAX},   {OptionType::Float, "-1e30", INT32_MIN},
        {OptionType::Double, "3e9", INT32_MAX},   {OptionType::Double, "-3e9", INT32_MIN},
        {OptionType::Float, "nan", 0},            {OptionType::Double, "-7.9", -7},
        {OptionType::Double, "inf", INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        OptionValue v = MakeValue(c.type);
        v.SetFromText(c.text);
        EXPECT_EQ(v.GetInt(), c.value);
        EXPECT_EQ(v.GetEnum(), c.value);
    }
}

TEST(OptionValue, CopiesAreDeepAndKeepTheText)
{
    OptionValue original = MakeValue(OptionType::StringList);
    original.SetFromText("a,b");
    // The copy is taken before the original changes; a copy sharing the original's list would read
    // "c" below.
    OptionValue copy = original;
    original.SetFromText("c");
    Array<String> items;
    copy.GetStringList(items);
    EXPECT_EQ(items, (Array<String>{"a", "b"}));

    // An option already has its text before anything is set, built from the value it was given: 7
    // as a Float reads "7.000000".
    ConfigOption option("k", MakeValue(OptionType::Float));
    EXPECT_EQ(Utf8(option.GetString()), "7.000000");
    option.SetText("0.5");
    EXPECT_FLOAT_EQ(option.GetFloat(), 0.5f);
}

// Lookups go both ways: a number finds the first pair that has it, a name finds its value. An
// unknown number gives an empty name and an unknown name gives -1, so -1 as a pair's value could
// not be told from a miss.
TEST(ConfigEnumValue, NamesAndValues)
{
    ConfigEnumValue e(4, 3, kOnOff);  // current need not be a pair's value
    EXPECT_EQ(e.Get(), 4);
    EXPECT_EQ(Utf8(e.GetName(1)), "ON");
    EXPECT_EQ(Utf8(e.GetName(4)), "");
    EXPECT_EQ(e.GetValue("YES"), 1);
    EXPECT_EQ(e.GetValue("Yes"), -1);
}

TEST(ConfigOptionSet, FindsExactKeysAndReadsOnlyKnownOnes)
{
    ConfigOptionSet set;
    morvane::AddOption(&set, new ConfigOption("a/Key", OptionValue(String("one"))));
    // A second option under a key is not refused: it stays in the set and counts, but FindOption
    // stops at the first.
    morvane::AddOption(&set, new ConfigOption("a/Key", OptionValue(String("second of that key"))));
    morvane::AddOption(&set, new ConfigOption("b/Number", OptionValue(int32_t{1})));
    EXPECT_EQ(Utf8(FindOption(&set, "a/Key")->GetString()), "one");
    EXPECT_EQ(FindOption(&set, "a/key"), nullptr);
    EXPECT_EQ(FindOption(&set, "c"), nullptr);

    Configuration config;
    config.Set("b/Number", "12");
    config.Set("unknown/Key", "x");
    // Only keys that the set already has are read: "b/Number" turns from 1 into 12, while
    // "unknown/Key" adds no option and the count stays 3.
    morvane::ReadOptionsFromConfiguration(&set, &config);
    morvane::ReadOptionsFromConfiguration(&set, nullptr);
    EXPECT_EQ(FindOption(&set, "b/Number")->GetInt(), 12);
    EXPECT_EQ(set.Count(), 3u);
}

// ---- The option table ----

struct DefaultRow {
    const char* key;
    OptionType type;
    // Null skips the comparison of the text; a separate test covers that option.
    const char* text;
    int value;  // Enum and Int values
};

constexpr OptionType S = OptionType::String, E = OptionType::Enum, L = OptionType::StringList, F = OptionType::Float,
                     I = OptionType::Int;

// The rows follow the order in which BuildOptions adds the options, since row i is compared with
// the option at index i; a new option needs its row at the same place. The table's size is also
// the base for the counts in later tests. For an enum the text is the name and the number its
// value, which need not resemble each other: JTVersion "95" has the value 18.
const DefaultRow kDefaults[] = {
    {"adapters/JT/general/HiddenPropertyString", S, "Hidden_Metadata", 0},
    {"adapters/JT/general/EnableSignalHandler", S, "FALSE", 0},
    {"adapters/JT/general/GlyphPMIFontsPath", S, "./", 0},
    {"adapters/JT/general/PMIOption", S, "NONE", 0},
    {"adapters/JT/Tervex/InfoStreams/All", S, "", 0},
    {"adapters/JT/Tervex/InfoStreams/Error", S, "", 0},
    {"adapters/JT/Tervex/InfoStreams/Message", S, "", 0},
    {"adapters/JT/Tervex/InfoStreams/Warning", S, "", 0},
    {"adapters/JT/Tervex/InfoStreams/Debug", S, "", 0},
    {"adapters/JT/Tervex/CadPropertiesEnabled", S, "TRUE", 0},
    {"adapters/JT/general/FilterMetadata", S, "EXCLUDE", 0},
    {"adapters/JT/general/Features", S, "FALSE", 0},
    {"adapters/JT/general/Alpha", S, "MAPPED", 0},
    {"adapters/JT/general/ModelViews/Orthographic", S, "DEFAULT", 0},
    {"adapters/JT/general/FaultsToErrors", E, "FALSE", 0},
    {"adapters/JT/Tervex/HierarchyDuplicateIds", S, "2", 0},
    {"adapters/JT/import/IncludeRepresentations", L, "\"ALL\"", 0},
    {"adapters/JT/import/ConvertRepresentations", L, "\"NONE\"", 0},
    {"adapters/JT/import/SanitizeUserData", E, "FALSE", 0},
    {"adapters/JT/import/GenerateTopomesh", E, "FALSE", 0},
    {"adapters/JT/import/IncludeTopoMesh", E, "FALSE", 0},
    {"adapters/JT/import/ModelViews", S, "TRUE", 0},
    {"adapters/JT/import/ProductStructure", S, "SHATTERED", 0},
    {"adapters/JT/import/adjustJTUnits", E, "FALSE", 0},
    {"adapters/JT/import/unknownJTUnits", S, "defaultUnits", 0},
    {"adapters/JT/import/removeUnitaryScaling", E, "FALSE", 0},
    {"adapters/JT/import/ensureUniqueNames", E, "FALSE", 0},
    {"adapters/JT/import/SubNodeHierarchy", S, "RETAIN", 0},
    {"adapters/JT/import/SeparateCompositeFeatureControlFrames", S, "TRUE", 0},
    {"adapters/JT/import/SupportReasonCode99", E, "FALSE", 0},
    {"adapters/JT/import/PMI/ApplicationRefs", S, "ALL", 0},
    {"adapters/JT/import/HiddenNodes", E, "TRUE", 1},
    {"adapters/JT/import/PMI/Containers", E, "FALSE", 0},
    {"adapters/JT/import/PMI/IncludeTessellation", S, "FALSE", 0},
    {"adapters/JT/import/PMI/Validation", E, "FALSE", 0},
    {"adapters/JT/import/mapping/Material", S, "Colour", 0},
    {"adapters/JT/import/mapping/Layers", S, "Property", 0},
    {"adapters/JT/import/SurrogateAssembly", S, "Retain", 0},
    {"adapters/JT/import/ResolvePaths", E, "TRUE", 1},
    {"adapters/JT/import/Depth", S, "ALL", 0},
    {"adapters/JT/export/Units", E, "UNKNOWN", 0},
    {"adapters/JT/export/FileFormat", E, "MONOLITHIC", 0},
    {"adapters/JT/export/DirectoryForParts", E, "TRUE", 1},
    {"adapters/JT/export/Nodenaming/Method", E, "USE_NAME", 7},
    {"adapters/JT/export/Nodenaming/AttributeName", S, "name", 0},
    {"adapters/JT/export/Nodenaming/UserDataNames", L, "", 0},
    {"adapters/JT/export/Filenaming/Method", E, "USE_NODENAME", 6},
    {"adapters/JT/export/Filenaming/AttributeName", S, "name", 0},
    {"adapters/JT/export/Filenaming/UserDataNames", L, "", 0},
    {"adapters/JT/export/Filenaming/AppendType", E, "NEVER", 11},
    {"adapters/JT/export/Filenaming/AppendInteger", E, "TRUE", 1},
    {"adapters/JT/export/InstanceNumber", L, "", 0},
    {"adapters/JT/export/VersionNumber", L, "", 0},
    {"adapters/JT/export/PMIValuesAsProperties", E, "TRUE", 1},
    {"adapters/JT/export/CADSource", S, "", 0},
    {"adapters/JT/export/TranslatorVersion", S, "", 0},
    {"adapters/JT/export/FilenameSanitizeSet", S, nullptr, 0},  // checked on its own
    {"adapters/JT/export/Filenaming/CADExtensionAssembly", S, "", 0},
    {"adapters/JT/export/Filenaming/CADExtensionPart", S, "", 0},
    {"adapters/JT/export/HonorSaveAsName", E, "TRUE", 1},
    {"adapters/JT/export/pmiOption", S, "NONE", 0},
    {"adapters/JT/export/FilterMetadataKeys", S, "", 0},
    {"adapters/JT/export/PartAuthoringMode", E, "SINGLE_PART", 0},
    {"adapters/JT/export/XTSharingOption", E, "NONE", 16},
    {"adapters/JT/export/GeometryShareNaming/UserDataNames", L, "", 0},
    {"adapters/JT/export/PMIAssociativeUpdateTypes", L, "", 0},
    {"adapters/JT/export/PMIParallelToScreenMapping", S, "USER_FLAG", 0},
    {"adapters/JT/export/ProductViewAsAssembly", S, "ALWAYS", 0},
    {"adapters/JT/export/PMI/PreventTextReorientation", E, "FALSE", 0},
    {"adapters/JT/export/EntityAttributes", E, "FALSE", 0},
    {"adapters/JT/export/Textures", S, "NAME_ONLY", 0},
    {"adapters/JT/export/Textures/SurfaceMapping", E, "FALSE", 0},
    {"adapters/JT/export/ModelViewId", S, "DEFAULT", 0},
    {"adapters/JT/export/PMI/ApplyTextDirection", E, "TRUE", 1},
    {"adapters/JT/Tervex/importer/DeleteDegenAssem", E, "FALSE", 0},
    {"adapters/JT/Tervex/importer/ShapeLoadOption", E, "ALL_LODS", 0},
    {"adapters/JT/Tervex/importer/BrepLoadOption", E, "TESS_ONLY", 0},
    {"adapters/JT/Tervex/importer/AssemblyOption", E, "INSTANCE_ASSEMBLY", 0},
    {"adapters/JT/Tervex/importer/PartStorageOption", E, "USE_PTR_VEC", 0},
    {"adapters/JT/Tervex/importer/ULPLoadOption", E, "ULP_LOAD_ON", 1},
    {"adapters/JT/Tervex/importer/PmiRetristripOption", E, "PMI_RETRISTRIP_OFF", 0},
    {"adapters/JT/Tervex/importer/FileLoadOption", E, "ALL", 0},
    {"adapters/JT/Tervex/importer/LateLoadOption", E, "OFF", 0},
    {"adapters/JT/Tervex/exporter/TargetType", E, "ASSEMBLY_AND_PARTS", 3},
    {"adapters/JT/Tervex/exporter/FileFormat", E, "CUSTOM", 8},
    {"adapters/JT/Tervex/exporter/GeometryType", E, "TESS_AND_BREP", 11},
    {"adapters/JT/Tervex/exporter/IncludeLibra", E, "OFF", 56},
    {"adapters/JT/Tervex/exporter/IncludeULP", E, "PASSTHROUGH", 58},
    {"adapters/JT/Tervex/exporter/JTVersion", E, "95", 18},
    {"adapters/JT/Tervex/exporter/Precision", E, "DOUBLE", 30},
    {"adapters/JT/Tervex/exporter/Overwrite", E, "ALL", 31},
    {"adapters/JT/Tervex/exporter/ChordalType", E, "RELATIVE", 33},
    {"adapters/JT/Tervex/exporter/SeamSewing", E, "OFF", 36},
    {"adapters/JT/Tervex/exporter/AutoReduce", E, "OFF", 38},
    {"adapters/JT/Tervex/exporter/AJTWrite", E, "OFF", 40},
    {"adapters/JT/Tervex/exporter/CleanseFilenames", E, "OFF", 42},
    {"adapters/JT/Tervex/exporter/PartSimplify", E, "OFF", 44},
    {"adapters/JT/Tervex/exporter/SmartLODs", E, "OFF", 46},
    {"adapters/JT/Tervex/exporter/AutoLowLODs", E, "OFF", 48},
    {"adapters/JT/Tervex/exporter/DegenOutputSkip", E, "OFF", 50},
    {"adapters/JT/Tervex/exporter/TessPerRegion", E, "OFF", 52},
    {"adapters/JT/Tervex/exporter/SeamSewingTol", F, "0.001000", 0},
    {"adapters/JT/Tervex/exporter/AdvancedCompressionLevel", F, "0.001000", 0},
    {"adapters/JT/Tervex/exporter/LibraPrecision", F, "0.001000", 0},
    {"adapters/JT/Tervex/exporter/ULPPrecision", F, "0.001000", 0},
    {"adapters/JT/Tervex/exporter/ExportPath", S, "./", 0},
    {"adapters/JT/Tervex/exporter/CommonPartsPath", S, "", 0},
    {"adapters/JT/Tervex/exporter/NumLODs", I, "0", 0},
    {"adapters/JT/Tervex/exporter/DegenLODOutputSkip", E, "OFF", 63},
    {"adapters/JT/Tervex/exporter/GenerateSTT", E, "REGENERATE", 67},
};

TEST(BuildOptions, EmptyConfigurationGivesEveryOptionWithItsDefault)
{
    Configuration empty;
    const Configuration* configs[] = {nullptr, &empty};
    for (const Configuration* config : configs) {
        ConfigOptionSet set;
        BuildOptions(&set, config);
        // A mismatch must stop the test here, since the loop below indexes kDefaults by the set's
        // count and could run past its end.
        ASSERT_EQ(set.Count(), std::size(kDefaults));
        for (size_t i = 0; i < set.Count(); ++i) {
            const DefaultRow& row = kDefaults[i];
            const ConfigOption* o = set[i];
            SCOPED_TRACE(row.key);
            EXPECT_EQ(Utf8(o->GetKey()), row.key);
            EXPECT_EQ(o->GetValue().GetType(), row.type);
            if (row.text) {
                EXPECT_EQ(Utf8(o->GetString()), row.text);
            }
            if (row.type == E || row.type == I) {
                EXPECT_EQ(o->GetInt(), row.value);
            }
            if (row.type == F) {
                EXPECT_FLOAT_EQ(o->GetFloat(), 0.001f);
            }
        }
        // Both PMI options are at their default NONE, so the fallback from the general one to the
        // export one ends at NONE too.
        EXPECT_EQ(Utf8(EffectivePmiOption(&set)), "NONE");
    }
}

TEST(BuildOptions, FilenameSanitizeSetHoldsTheControlsAndPunctuation)
{
    ConfigOptionSet set;
    BuildOptions(&set, nullptr);
    std::u16string expected;
    // Starting at 1 leaves out the null character. Of the 127 codes up to 0x7F, 62 are letters or
    // digits and one is the underscore, which leaves 64; the two characters added after the loop
    // make the 66 checked below.
    for (char16_t c = 1; c < 0x80; ++c) {
        bool letterOrDigit = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        if (!letterOrDigit && c != u'_') expected += c;
    }
    expected += u"\u00B1\u00B4";
    String text = FindOption(&set, "adapters/JT/export/FilenameSanitizeSet")->GetString();
    EXPECT_EQ(text.Length(), 66u);
    EXPECT_EQ(text.Units(), expected);
}

TEST(BuildOptions, ConfiguredTextsOverwriteDefaults)
{
    struct Case {
        const char* key;
        const char* configured;
        int value;
        const char* text;
    };
    // "80" and "64" are names of one value, 13, so the text reads back as the first of them. A
    // text that matches no name does not leave the default in place: the option gets -1 and an
    // empty text. Ignoring letter case does not extend to blanks, so "cadpart " with its trailing
    // blank is a miss.
    const Case cases[] = {
        {"adapters/JT/Tervex/exporter/JTVersion", "80", 13, "64"},
        {"adapters/JT/Tervex/exporter/JTVersion", "AUTO", 12, "AUTO"},
        {"adapters/JT/Tervex/exporter/JTVersion", "100", 19, "100"},
        {"adapters/JT/Tervex/exporter/GenerateSTT", "ON", 65, "ON"},
        {"adapters/JT/Tervex/exporter/GenerateSTT", "on", -1, ""},
        {"adapters/JT/Tervex/exporter/GeometryType", "tess_and_brep", -1, ""},
        {"adapters/JT/Tervex/exporter/GeometryType", " TESS_AND_BREP", -1, ""},
        {"adapters/JT/export/HonorSaveAsName", "true", -1, ""},
        // These two take their names in any letter case.
        {"adapters/JT/export/XTSharingOption", "CADPART", 17, "CADPART"},
        {"adapters/JT/export/XTSharingOption", "CADPart", 17, "CADPART"},
        {"adapters/JT/export/XTSharingOption", "cadpart ", -1, ""},
        {"adapters/JT/import/ResolvePaths", "FALSE", 0, "FALSE"},
        {"adapters/JT/import/ResolvePaths", "false", 0, "FALSE"},
        {"adapters/JT/import/ResolvePaths", "True", 1, "TRUE"},
        {"adapters/JT/Tervex/exporter/NumLODs", " 3 levels", 3, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.configured);
        Configuration config;
        config.Set(c.key, c.configured);
        ConfigOptionSet set;
        BuildOptions(&set, &config);
        const ConfigOption* o = FindOption(&set, c.key);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetInt(), c.value);
        EXPECT_EQ(Utf8(o->GetString()), c.text);
    }
}

// A text that names none of an enumerated option's values is warned of, naming the key,
// the text and the texts it takes; once per result, however often the options are read.
TEST(BuildOptions, TextsThatNameNoValueAreWarnedOf)
{
    struct Case {
        const char* key;
        const char* configured;
        const char* warning;  // empty: none
    };
    // The warning lists names that share a value one by one: both "64" and "80" appear, though
    // they stand for the same number. The match is by whole name, so "9.5", "tess_only" and
    // "PERPART" all miss. No warning comes for an empty text, nor for an option of the String
    // type.
    const Case cases[] = {
        {"adapters/JT/Tervex/exporter/JTVersion", "9.5",
         "1/1 The value \"9.5\" of \"adapters/JT/Tervex/exporter/JTVersion\" is none of \"64\", \"70\", \"80\", "
         "\"81\", \"82\", \"90\", \"91\", \"92\", \"93\", \"94\", \"95\", \"100\", \"101\", \"102\", \"103\", "
         "\"104\", \"105\", \"106\", \"107\", \"108\", \"AUTO\"; it is not used\n"},
        {"adapters/JT/Tervex/importer/BrepLoadOption", "tess_only",
         "1/1 The value \"tess_only\" of \"adapters/JT/Tervex/importer/BrepLoadOption\" is none of \"TESS_ONLY\", "
         "\"BREP_ONLY\", \"TESS_AND_BREP\", \"NO_GEOM\", \"TESS_XOR_BREP\"; it is not used\n"},
        {"adapters/JT/export/FileFormat", "PERPART",
         "1/1 The value \"PERPART\" of \"adapters/JT/export/FileFormat\" is none of \"MONOLITHIC\", "
         "\"PER_ASSEMBLY\", \"PER_PART\", \"PER_NODE\", \"USE_FILE_ATTR\"; it is not used\n"},
        {"adapters/JT/general/FaultsToErrors", "yes",
         "1/1 The value \"yes\" of \"adapters/JT/general/FaultsToErrors\" is none of \"FALSE\", \"TRUE\"; it is not "
         "used\n"},
        {"adapters/JT/export/XTSharingOption", "CadPart", ""},
        {"adapters/JT/Tervex/exporter/JTVersion", "95", ""},
        {"adapters/JT/Tervex/exporter/JTVersion", "", ""},  // empty: not set
        {"adapters/JT/general/PMIOption", "PARTS", ""},      // a text option
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.configured);
        Configuration config;
        config.Set(c.key, c.configured);
        ConfigOptionSet set;
        norix_api::Result warnings;
        BuildOptions(&set, &config, &warnings);
        // The second build refills the set but gets the same result object, so the warning from
        // the first build is still there and must not be added again.
        BuildOptions(&set, &config, &warnings);
        EXPECT_EQ(testsupport::ErrorLines(warnings), c.warning);
    }
}

TEST(BuildOptions, PerLodOptionsFollowTheConfiguredLevels)
{
    Configuration config;
    // Two levels means the levels 0 and 1; the entry for level 2 creates no option.
    config.Set("adapters/JT/Tervex/exporter/NumLODs", "2");
    config.Set("adapters/JT/Tervex/exporter/LOD/1/Chordal", "0.5");
    config.Set("adapters/JT/Tervex/exporter/LOD/1/XT/CurveChordalMax", "0.25");
    config.Set("adapters/JT/Tervex/exporter/LOD/1/Label", "fine");
    config.Set("adapters/JT/Tervex/exporter/LOD/0/XT", "TRUE");
    config.Set("adapters/JT/Tervex/exporter/LOD/2/Chordal", "9");  // beyond NumLODs
    ConfigOptionSet set;
    BuildOptions(&set, &config);

    // Each level gets its XT option whether configured or not, which makes two; Chordal, Label and
    // CurveChordalMax come only from their entries at level 1, which makes five.
    ASSERT_EQ(set.Count(), std::size(kDefaults) + 5);
    std::vector<std::string> added;
    for (size_t i = std::size(kDefaults); i < set.Count(); ++i)
        added.push_back(Utf8(set[i]->GetKey()) + "=" + Utf8(set[i]->GetString()));
    // The order is by level and then by the builder's own order, not by the order of the Set
    // calls: LOD/0/XT was set after the level 1 entries and still comes first. LOD/1/XT was never
    // set and shows its default FALSE.
    EXPECT_EQ(added, (std::vector<std::string>{
                         "adapters/JT/Tervex/exporter/LOD/0/XT=TRUE",
                         "adapters/JT/Tervex/exporter/LOD/1/Chordal=0.500000",
                         "adapters/JT/Tervex/exporter/LOD/1/Label=fine",
                         "adapters/JT/Tervex/exporter/LOD/1/XT=FALSE",
                         "adapters/JT/Tervex/exporter/LOD/1/XT/CurveChordalMax=0.250000",
                     }));
    EXPECT_EQ(FindOption(&set, "adapters/JT/Tervex/exporter/LOD/0/XT")->GetEnum(), 1);
    EXPECT_DOUBLE_EQ(FindOption(&set, "adapters/JT/Tervex/exporter/LOD/1/XT/CurveChordalMax")->GetDouble(), 0.25);
    EXPECT_EQ(FindOption(&set, "adapters/JT/Tervex/exporter/LOD/2/Chordal"), nullptr);
}

// Without a limit this number would ask for two billion XT options. The levels run from 0 up to
// kMaxLevelsOfDetail - 1, which is 999, so the entry for 999 is read and the one for 1000 is not.
TEST(BuildOptions, AHugeNumberOfLevelsIsCutToTheMost)
{
    Configuration config;
    config.Set("adapters/JT/Tervex/exporter/NumLODs", "2000000000");
    config.Set("adapters/JT/Tervex/exporter/LOD/999/Chordal", "0.5");
    config.Set("adapters/JT/Tervex/exporter/LOD/1000/Chordal", "0.5");
    ConfigOptionSet set;
    BuildOptions(&set, &config);
    EXPECT_EQ(set.Count(), std::size(kDefaults) + size_t(morvane::kMaxLevelsOfDetail) + 1);
    EXPECT_NE(FindOption(&set, "adapters/JT/Tervex/exporter/LOD/999/Chordal"), nullptr);
    EXPECT_EQ(FindOption(&set, "adapters/JT/Tervex/exporter/LOD/1000/XT"), nullptr);
    // Only the number of levels built is cut; the NumLODs option keeps the configured number,
    // which still fits an int32_t.
    EXPECT_EQ(Utf8(FindOption(&set, "adapters/JT/Tervex/exporter/NumLODs")->GetString()), "2000000000");
}

// Options come from the table and not from the configuration, so an entry with an unlisted key
// creates nothing, and looking it up gives null.
TEST(BuildOptions, KeysTheTableNeverCreatesAreNotFound)
{
    Configuration config;
    for (const char* key : {"adapters/JT/Tervex/exporter/Retristripping", "adapters/JT/Tervex/exporter/Delete",
                            "adapters/JT/Tervex/exporter/PartMonitor", "adapters/JT/import/ConvertRefSets"})
        config.Set(key, "TRUE");
    ConfigOptionSet set;
    BuildOptions(&set, &config);
    EXPECT_EQ(set.Count(), std::size(kDefaults));
    EXPECT_EQ(FindOption(&set, "adapters/JT/import/ConvertRefSets"), nullptr);
}

TEST(BuildOptions, RebuildingStartsAfresh)
{
    Configuration config;
    // One level adds one XT option in the first build; the second must remove it again, or the
    // count would be one too high.
    config.Set("adapters/JT/Tervex/exporter/NumLODs", "1");
    config.Set("adapters/JT/export/CADSource", "first");
    ConfigOptionSet set;
    BuildOptions(&set, &config);
    BuildOptions(&set, nullptr);
    EXPECT_EQ(set.Count(), std::size(kDefaults));
    EXPECT_EQ(Utf8(FindOption(&set, "adapters/JT/export/CADSource")->GetString()), "");
}

// A general option of NONE, its default, or FALSE passes the choice to the export option, whose
// default is NONE as well. TRUE is turned into PART_AND_ASM. Other text is returned as it stands,
// so lower-case "true" stays "true" and an empty text stays empty instead of passing the choice
// on.
TEST(EffectivePmiOption, GeneralOptionFirstThenTheExportOne)
{
    struct Case {
        const char* general;  // null: not configured
        const char* legacy;
        const char* effective;
    };
    const Case cases[] = {
        {"TRUE", nullptr, "PART_AND_ASM"},
        {"PART_ONLY", "ASM_ONLY", "PART_ONLY"},
        {"FALSE", "ASM_ONLY", "ASM_ONLY"},
        {"NONE", "PART_AND_ASM", "PART_AND_ASM"},
        {nullptr, "ASM_ONLY", "ASM_ONLY"},
        {"true", nullptr, "true"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.general ? c.general : "-") + " / " + (c.legacy ? c.legacy : "-"));
        Configuration config;
        // A null must not reach Set as text: leaving the key out keeps the table's default NONE,
        // while an empty text replaces it.
        if (c.general) config.Set("adapters/JT/general/PMIOption", c.general);
        if (c.legacy) config.Set("adapters/JT/export/pmiOption", c.legacy);
        ConfigOptionSet set;
        BuildOptions(&set, &config);
        EXPECT_EQ(Utf8(EffectivePmiOption(&set)), c.effective);
    }
    // Without a set there is nothing to look up, and the answer is the same as for the defaults.
    EXPECT_EQ(Utf8(EffectivePmiOption(nullptr)), "NONE");
}
