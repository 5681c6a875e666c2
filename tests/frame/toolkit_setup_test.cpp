// The importer and exporter set-up: the settings each receives, in order, for an
// empty configuration and for a table of configurations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/OptionTable.h"
#include "frame/ToolkitSetup.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

using Settings = std::vector<std::string>;

namespace {

// Checks which settings an importer or exporter receives for a given configuration. The two
// helpers build an option set from the configuration, let a setup object apply it to a toolkit
// entity, and return the settings recorded on that entity as texts in the order they were made.
// Tests compare the whole list, search it for one text or index a position, so a setting added or
// moved in the setup shifts the expectations here. Teardown destroys the progress callback
// singleton, so that a function set by one test cannot reach the next, and finishes the toolkit
// until its count is 0.
class ToolkitSetupTest : public ::testing::Test {
protected:
    void SetUp() override { TvxEntityFactory::init(); }
    void TearDown() override
    {
        morvanejt::DestroyJTCallback();
        while (TvxEntityFactory::initCount() > 0) TvxEntityFactory::fini();
    }

    Settings Importer(const norix_api::Configuration& c)
    {
        morvane::ConfigOptionSet options;
        morvane::BuildOptions(&options, &c);
        morvane::ImporterSetup setup(&options, nullptr);
        void* e = nullptr;
        // The entity comes back through an untyped pointer passed by reference. The cast below
        // adjusts nothing, so the address stored there has to be that of a TvxEntity.
        setup.GetEntity(e);
        // The settings are copied out as strings before setup and options, both locals, are
        // destroyed.
        return tervex::testing::Settings(static_cast<TvxEntity*>(e));
    }
    Settings Exporter(const norix_api::Configuration& c)
    {
        morvane::ConfigOptionSet options;
        morvane::BuildOptions(&options, &c);
        morvane::ExporterSetup setup(&options, nullptr);
        void* e = nullptr;
        setup.GetEntity(e);
        return tervex::testing::Settings(static_cast<TvxEntity*>(e));
    }
};

norix_api::Configuration Config(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    norix_api::Configuration c;
    for (const auto& e : entries) c.Set(e.first, e.second);
    return c;
}

}  // namespace

TEST_F(ToolkitSetupTest, ImporterDefaults)
{
    // Comparing the whole list fixes the order as well as the values: nine settings, each sent
    // even when nothing is configured.
    EXPECT_EQ(Importer(norix_api::Configuration()),
              (Settings{"setShapeLoadOption(0,0)", "setBrepLoadOption(0)", "setAssemblyOption(0)", "setPMILoadOption(0)",
                        "setULPLoadOption(1)", "setPMIRetristripOption(0)", "setPathResolution(1)",
                        "setFileLoadOption(0)", "setLateLoadOption(0)"}));
}

TEST_F(ToolkitSetupTest, ImporterSettingsFromTheConfiguration)
{
    struct Case {
        norix_api::Configuration config;
        const char* expected;  // one setting that must be among the recorded ones
    };
    const char* brep = "adapters/JT/Tervex/importer/BrepLoadOption";
    const char* pmi = "adapters/JT/general/PMIOption";
    const char* reps = "adapters/JT/import/IncludeRepresentations";
    const char* resolve = "adapters/JT/import/ResolvePaths";
    // For PMI, PART_ONLY gives 1, ASM_ONLY 2 and TRUE 3. ASM_ONLY becomes 3 when the
    // representations are just "PART", but stays 2 for "FILE,PART". PART_ONLY under the export key
    // gives 1 although the general key says NONE.
    const Case cases[] = {
        {Config({{brep, "NO_GEOM"}}), "setBrepLoadOption(5)"},
        {Config({{brep, "TESS_XOR_BREP"}}), "setBrepLoadOption(3)"},
        {Config({{pmi, "PART_ONLY"}}), "setPMILoadOption(1)"},
        {Config({{pmi, "TRUE"}}), "setPMILoadOption(3)"},
        {Config({{pmi, "ASM_ONLY"}}), "setPMILoadOption(2)"},
        {Config({{pmi, "ASM_ONLY"}, {reps, "PART"}}), "setPMILoadOption(3)"},
        {Config({{pmi, "ASM_ONLY"}, {reps, "FILE,PART"}}), "setPMILoadOption(2)"},
        {Config({{pmi, "NONE"}, {"adapters/JT/export/pmiOption", "PART_ONLY"}}), "setPMILoadOption(1)"},
        {Config({{resolve, "FALSE"}}), "setPathResolution(0)"},
        {Config({{resolve, "false"}}), "setPathResolution(0)"},
        {Config({{resolve, "TRUE"}}), "setPathResolution(1)"},
        {Config({{resolve, "False"}}), "setPathResolution(0)"},
        {Config({{"adapters/JT/Tervex/importer/ShapeLoadOption", "HIGH_LOD"}}), "setShapeLoadOption(1,0)"},
        {Config({{"adapters/JT/Tervex/importer/FileLoadOption", "FIRST"}}), "setFileLoadOption(1)"},
    };
    for (const Case& c : cases) {
        Settings s = Importer(c.config);
        EXPECT_NE(std::find(s.begin(), s.end(), c.expected), s.end()) << c.expected;
        // Nine as in the defaults, so a configured value replaces its default setting and is not
        // sent in addition to it.
        EXPECT_EQ(s.size(), 9u);
    }
}

TEST_F(ToolkitSetupTest, ExporterDefaults)
{
    // Option 8 stands twice: at index 1 as the default file format, and at index 20, after the
    // other codes, as the closing CUSTOM. The tolerances read 0.00100000005 because 0.001 is held
    // as a float and written with nine digits.
    EXPECT_EQ(Exporter(norix_api::Configuration()),
              (Settings{"setOption(3)",  "setOption(8)",  "setOption(11)", "setOption(56)", "setOption(58)",
                        "setOption(18)", "setOption(30)", "setOption(31)", "setOption(33)", "setOption(36)",
                        "setOption(38)", "setOption(40)", "setOption(42)", "setOption(44)", "setOption(46)",
                        "setOption(48)", "setOption(50)", "setOption(52)", "setOption(63)", "setOption(67)",
                        "setOption(8)",  "setSeamSewingTolerance(0.00100000005)",
                        "setAdvancedCompressionLevel(0.00100000005)", "setULPPrecision(0.00100000005)",
                        "setOutputDirectory(\"./\")"}));
}

// A text that names none of an option's values sends nothing for it: the toolkit keeps
// its default.
TEST_F(ToolkitSetupTest, TextsThatNameNoValueAreNotSent)
{
    struct Case {
        bool exporter;
        const char* key;
        const char* typo;
        const char* left;  // the setting the default would have sent
    };
    const Case cases[] = {
        {true, "adapters/JT/Tervex/exporter/JTVersion", "9.5", "setOption(18)"},
        {true, "adapters/JT/Tervex/exporter/Precision", "double", "setOption(30)"},
        {true, "adapters/JT/Tervex/exporter/SeamSewing", "On", "setOption(36)"},
        {false, "adapters/JT/Tervex/importer/BrepLoadOption", "tess_only", "setBrepLoadOption(0)"},
        {false, "adapters/JT/Tervex/importer/ShapeLoadOption", "HIGH", "setShapeLoadOption(0,0)"},
        {false, "adapters/JT/import/ResolvePaths", "no", "setPathResolution(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const norix_api::Configuration none;
        Settings defaults = c.exporter ? Exporter(none) : Importer(none);
        Settings s = c.exporter ? Exporter(Config({{c.key, c.typo}})) : Importer(Config({{c.key, c.typo}}));
        // Takes out the first match only. Each left text has to be among the defaults, since
        // erasing end() is undefined.
        defaults.erase(std::find(defaults.begin(), defaults.end(), c.left));
        // What remains must match in full and in order, so an unknown text drops its own setting
        // and disturbs no other.
        EXPECT_EQ(s, defaults);
        // FindStringIndex gives -1 for a text it does not find; this catches such an index being
        // sent to the toolkit as a code.
        for (const std::string& setting : s) EXPECT_EQ(setting.find("(-1"), std::string::npos) << setting;
    }
}

TEST_F(ToolkitSetupTest, ExporterFileFormatIsCustomLastWhateverIsConfigured)
{
    Settings s = Exporter(Config({{"adapters/JT/Tervex/exporter/FileFormat", "MONOLITHIC"},
                                  {"adapters/JT/Tervex/exporter/JTVersion", "80"},
                                  {"adapters/JT/Tervex/exporter/CommonPartsPath", "/common"}}));
    // MONOLITHIC puts 7 where the default list has 8, and version "80" puts 13 at index 5 where
    // the default is 18: the values change but the positions do not.
    EXPECT_EQ(s[1], "setOption(7)");
    EXPECT_EQ(s[5], "setOption(13)");
    // Indexes 0 to 19 hold the configured codes, so the closing 8 still lands at 20 and comes
    // after the 7 sent for MONOLITHIC.
    EXPECT_EQ(s[20], "setOption(8)");
    EXPECT_EQ(s.back(), "setCommonPartsDirectory(\"/common\")");
}

TEST_F(ToolkitSetupTest, XTSharingCodes)
{
    // SetUp has already started the toolkit without sharing, so it is finished first and started
    // again with the sharing arguments.
    TvxEntityFactory::fini();
    TvxEntityFactory::init(1, 0, nullptr);  // shares the kernel: the sharing manager exists
    const char* sharing = "adapters/JT/export/XTSharingOption";
    const char* format = "adapters/JT/Tervex/exporter/FileFormat";
    const char* method = "adapters/JT/export/Filenaming/Method";
    const char* names = "adapters/JT/export/Filenaming/UserDataNames";
    const char* shareNames = "adapters/JT/export/GeometryShareNaming/UserDataNames";
    struct Case {
        norix_api::Configuration config;
        const char* code;  // the extra setOption before the final CUSTOM, or null
    };
    // PER_PART and FULL_SHATTER give 60, MONOLITHIC 61 and KQ_SHATTER nothing. CUSTOM is decided
    // by the naming: the same user data name for files and shared geometry ("a", "a") gives 60,
    // different names ("a", "b") give 61, and no naming gives nothing. Without the sharing text no
    // code is sent for any format.
    const Case cases[] = {
        {Config({{sharing, "CADPART"}, {format, "PER_PART"}}), "setOption(60)"},
        {Config({{sharing, "CADPART"}, {format, "FULL_SHATTER"}}), "setOption(60)"},
        {Config({{sharing, "CADPART"}, {format, "MONOLITHIC"}}), "setOption(61)"},
        {Config({{sharing, "CADPART"}, {format, "KQ_SHATTER"}}), nullptr},
        {Config({{sharing, "CADPART"}, {format, "CUSTOM"}, {method, "USE_USERDATA"}, {names, "a"}, {shareNames, "a"}}),
         "setOption(60)"},
        {Config({{sharing, "CADPART"}, {format, "CUSTOM"}, {method, "USE_USERDATA"}, {names, "a"}, {shareNames, "b"}}),
         "setOption(61)"},
        {Config({{sharing, "CADPART"}, {format, "CUSTOM"}}), nullptr},
        {Config({{sharing, "CADPart"}, {format, "PER_PART"}}), "setOption(60)"},  // in any letter case
        {Config({{format, "PER_PART"}}), nullptr},
    };
    for (const Case& c : cases) {
        Settings s = Exporter(c.config);
        // Ends the test here if the list is too short for index 20 to be read.
        ASSERT_GE(s.size(), 21u);
        if (c.code) {
            // The sharing code takes index 20 and pushes the closing 8 to 21; without a sharing
            // code the 8 itself is at 20.
            EXPECT_EQ(s[20], c.code);
            EXPECT_EQ(s[21], "setOption(8)");
        } else {
            EXPECT_EQ(s[20], "setOption(8)");
        }
    }
}

TEST_F(ToolkitSetupTest, LevelsOfDetail)
{
    Settings s = Exporter(Config({{"adapters/JT/Tervex/exporter/NumLODs", "2"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/Angular", "90"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/Chordal", "0.5"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/XT", "TRUE"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/XT/MaxSurfacePlaneAngular", "180"}}));
    auto at = std::find(s.begin(), s.end(), "setNumLODs(2)");
    ASSERT_NE(at, s.end());
    // The count is followed by one setTessParams for each level and nothing else: 1 + 2 = 3. Level
    // 0 is sent although only level 1 is configured.
    ASSERT_EQ(s.end() - at, 3);
    // rfind with position 0 matches only at the start of the text, and the comma ends the level
    // number, so level 1 could not be taken for level 10.
    EXPECT_EQ(at[1].rfind("setTessParams(0,", 0), 0u);
    EXPECT_EQ(at[2].rfind("setTessParams(1,", 0), 0u);

    // A huge count is cut to the most levels there may be.
    s = Exporter(Config({{"adapters/JT/Tervex/exporter/NumLODs", "2000000000"}}));
    at = std::find(s.begin(), s.end(), "setNumLODs(" + std::to_string(morvane::kMaxLevelsOfDetail) + ")");
    ASSERT_NE(at, s.end());
    // One setting for the count and one for each level, so the cut limits the levels actually sent
    // and not just the number announced.
    EXPECT_EQ(s.end() - at, morvane::kMaxLevelsOfDetail + 1);
}

TEST_F(ToolkitSetupTest, TessellationParametersOfALevel)
{
    // Parameters the exporter got, as it recorded them: the class and every
    // parameter that is not 0 (angles in radians).
    Settings s = Exporter(Config({{"adapters/JT/Tervex/exporter/NumLODs", "2"},
                                  {"adapters/JT/Tervex/exporter/LOD/0/Chordal", "0.25"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/Angular", "90"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/MaxAspect", "3"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/XT", "TRUE"},
                                  {"adapters/JT/Tervex/exporter/LOD/1/XT/MaxSurfacePlaneAngular", "180"}}));
    // Level 0 has no XT key and gets the plain parameter class, with nothing but its chordal
    // value.
    EXPECT_EQ(s[s.size() - 2], "setTessParams(0,TvxTessParams 1=0.25)");
    // XT set to TRUE selects the XT class. Angles go from degrees to radians: 90 becomes
    // 1.57079637, which is half of pi rounded to a float, and 180 becomes 3.14159265, which is pi
    // with double precision. The aspect of 3 is passed on as it is.
    EXPECT_EQ(s[s.size() - 1], "setTessParams(1,TvxXTTessParams 2=1.57079637 4=3 xt4=3.14159265)");
}

namespace {
// Its address is all the test needs: no export runs here, only the registering is looked at.
int StatusFunction(void*, int, int, int, const TvxString&) { return 0; }
}  // namespace

TEST_F(ToolkitSetupTest, ProgressFunctionReachesTheExporterOnlyWhileTheSingletonHoldsOne)
{
    // Existing only looks and creates nothing. Null here also relies on the teardown of earlier
    // tests having destroyed the singleton.
    EXPECT_EQ(morvanejt::JTCallback::Existing(), nullptr);
    norix_api::Configuration none;
    Settings s = Exporter(none);
    EXPECT_EQ(std::count_if(s.begin(), s.end(), [](const std::string& x) { return x.rfind("setStatusCallback", 0) == 0; }), 0);

    // Starts at 1, which is neither of the results expected below, so the check shows that
    // SetFunction wrote to it.
    int status = 1;
    morvanejt::JTCallback::SetFunction(nullptr, StatusFunction, status);
    EXPECT_EQ(status, -1);
    morvanejt::JTCallback* singleton = morvanejt::JTCallback::Instance();
    // A null singleton and a null function are each refused with -1; only both together give 0.
    morvanejt::JTCallback::SetFunction(singleton, nullptr, status);
    EXPECT_EQ(status, -1);
    morvanejt::JTCallback::SetFunction(singleton, StatusFunction, status);
    EXPECT_EQ(status, 0);
    s = Exporter(none);
    // The callback is the last setting an exporter gets. Only the start of the text is compared,
    // as what follows depends on the function registered.
    EXPECT_EQ(s.back().rfind("setStatusCallback", 0), 0u);

    singleton->Reset();  // each write gives its own function, or none
    s = Exporter(none);
    // The singleton still exists after Reset but holds no function, so its existence alone must
    // not add the setting.
    EXPECT_NE(s.back().rfind("setStatusCallback", 0), 0u);
}

TEST(FindStringIndex, FirstEqualText)
{
    // "a" stands at 0 and 2 so that the first match can be told from a later one. The search minds
    // letter case, and an empty list gives -1 just as a missing text does.
    norix_api::Array<norix_api::String> texts{"a", "b", "a"};
    EXPECT_EQ(morvane::FindStringIndex(texts, "a"), 0);
    EXPECT_EQ(morvane::FindStringIndex(texts, "b"), 1);
    EXPECT_EQ(morvane::FindStringIndex(texts, "A"), -1);
    EXPECT_EQ(morvane::FindStringIndex({}, "a"), -1);
}
