/*
 * Builds the full set of JT options, each with its key, type and default, and then has the
 * configuration's values read into it. BuildOptions runs the group functions in turn, and each
 * adds its options through a Group that joins prefix and key. The options for single levels of
 * detail come after the fixed groups and depend on the configuration, which sets how many levels
 * there are. EffectivePmiOption works on a finished set and settles which of two PMI options
 * counts.
 */
#include "frame/OptionTable.h"

#include <algorithm>
#include <initializer_list>

namespace morvane {

using norix_api::Array;
using norix_api::String;

namespace {

using Names = std::initializer_list<ConfigOptionEnum>;

// Adds the options of one group; keys are relative to the group's prefix.
class Group {
public:
    // Keeps a plain pointer to the set, so a Group must not outlive it; here each one lives only
    // within the function that fills the set.
    Group(ConfigOptionSet* set, const char* prefix) : set_(set), prefix_(prefix) {}

    void Text(const String& key, const String& def) { Add(key, OptionValue(def)); }
    void Int(const String& key, int32_t def) { Add(key, OptionValue(def)); }
    void Float(const String& key, float def) { Add(key, OptionValue(def)); }
    void Double(const String& key, double def) { Add(key, OptionValue(def)); }
    // def is one of the codes in names, not a position in the list. The list's array lasts only
    // until the end of the calling statement, so a pointer to it must not be kept beyond that.
    void Enum(const String& key, int32_t def, Names names, bool anyCase = false)
    {
        Add(key, OptionValue(ConfigEnumValue(def, static_cast<int>(names.size()), names.begin(), anyCase)));
    }
    // Names that match in any letter case.
    void EnumAnyCase(const String& key, int32_t def, Names names) { Enum(key, def, names, true); }
    // An enumeration with the codes 0 and 1, not a text. Options such as "general/Features" also
    // default to "FALSE" but are plain texts, so the two are not interchangeable for code that
    // reads them.
    void Truth(const String& key, bool def) { Enum(key, def ? 1 : 0, {{0, "FALSE"}, {1, "TRUE"}}); }
    void List(const String& key, std::initializer_list<const char*> items = {})
    {
        Array<String> list;
        for (const char* item : items) list.Append(String(item));
        Add(key, OptionValue(list));
    }
private:
    // The one place where options enter the set: "general/Alpha" in the group "adapters/JT/"
    // becomes "adapters/JT/general/Alpha".
    void Add(const String& key, const OptionValue& value) { AddOption(set_, new ConfigOption(prefix_ + key, value)); }

    ConfigOptionSet* set_;
    String prefix_;
};

}  // namespace

// The characters that file names are cleansed of, in ascending order: the controls
// and the blank, the ASCII punctuation but the underscore, then DEL, U+00B1, U+00B4.
String BuiltInFilenameSanitizeSet()
{
    std::u16string set;
    // Both ends are included. last must stay below 0xFFFF, where the 16-bit counter would wrap
    // round and the loop would not end.
    auto range = [&set](char16_t first, char16_t last) {
        for (char16_t c = first; c <= last; ++c) set += c;
    };
    range(0x01, 0x20);
    // The gaps between the ranges are what a name may keep: the digits 0x30 to 0x39, the letters,
    // and the underscore 0x5F. This range includes the hyphen, the dot and the slash. Together
    // with the three characters added last the set has 66 members.
    range(0x21, 0x2F);
    range(0x3A, 0x40);
    range(0x5B, 0x5E);
    range(0x60, 0x60);
    range(0x7B, 0x7E);
    set += u"\u007F\u00B1\u00B4";
    return String(set);
}

namespace {

// The prefix stops at "adapters/JT/" because this group covers both the "general" and the "Tervex"
// branch.
void AddGeneral(ConfigOptionSet* set)
{
    Group g(set, "adapters/JT/");
    g.Text("general/HiddenPropertyString", "Hidden_Metadata");
    g.Text("general/EnableSignalHandler", "FALSE");
    g.Text("general/GlyphPMIFontsPath", "./");
    g.Text("general/PMIOption", "NONE");
    g.Text("Tervex/InfoStreams/All", "");
    g.Text("Tervex/InfoStreams/Error", "");
    g.Text("Tervex/InfoStreams/Message", "");
    g.Text("Tervex/InfoStreams/Warning", "");
    g.Text("Tervex/InfoStreams/Debug", "");
    g.Text("Tervex/CadPropertiesEnabled", "TRUE");
    g.Text("general/FilterMetadata", "EXCLUDE");
    g.Text("general/Features", "FALSE");
    g.Text("general/Alpha", "MAPPED");
    g.Text("general/ModelViews/Orthographic", "DEFAULT");
    // FaultsToErrors is the only option of this group limited to two names; the rest are texts
    // whose values are not checked against a list here.
    g.Truth("general/FaultsToErrors", false);
    g.Text("Tervex/HierarchyDuplicateIds", "2");
}

void AddImport(ConfigOptionSet* set)
{
    Group g(set, "adapters/JT/import/");
    g.List("IncludeRepresentations", {"ALL"});
    g.List("ConvertRepresentations", {"NONE"});
    g.Truth("SanitizeUserData", false);
    g.Truth("GenerateTopomesh", false);
    g.Truth("IncludeTopoMesh", false);
    g.Text("ModelViews", "TRUE");
    g.Text("ProductStructure", "SHATTERED");
    g.Truth("adjustJTUnits", false);
    g.Text("unknownJTUnits", "defaultUnits");
    g.Truth("removeUnitaryScaling", false);
    g.Truth("ensureUniqueNames", false);
    g.Text("SubNodeHierarchy", "RETAIN");
    g.Text("SeparateCompositeFeatureControlFrames", "TRUE");
    g.Truth("SupportReasonCode99", false);
    g.Text("PMI/ApplicationRefs", "ALL");
    g.Truth("HiddenNodes", true);
    g.EnumAnyCase("PMI/Containers", 0, {{0, "FALSE"}, {1, "TRUE"}});
    g.Text("PMI/IncludeTessellation", "FALSE");
    g.Truth("PMI/Validation", false);
    g.Text("mapping/Material", "Colour");
    g.Text("mapping/Layers", "Property");
    g.Text("SurrogateAssembly", "Retain");
    // "false" in any letter case switches path resolution off and reads back as "FALSE".
    g.EnumAnyCase("ResolvePaths", 1, {{0, "FALSE"}, {1, "TRUE"}});
    g.Text("Depth", "ALL");
}

void AddExport(ConfigOptionSet* set)
{
    Group g(set, "adapters/JT/export/");
    g.Enum("Units", 0,
           {{0, "UNKNOWN"}, {1, "MICROMETERS"}, {2, "MILLIMETERS"}, {3, "CENTIMETERS"}, {4, "DECIMETERS"},
            {5, "METERS"}, {6, "KILOMETERS"}, {7, "INCHES"}, {8, "FEET"}, {9, "YARDS"}, {10, "MILES"},
            {11, "MILS"}});
    // USE_FILE_ATTR has the code 15, not 4: codes are fixed numbers and must not be renumbered to
    // close a gap.
    g.Enum("FileFormat", 0,
           {{0, "MONOLITHIC"}, {1, "PER_ASSEMBLY"}, {2, "PER_PART"}, {3, "PER_NODE"}, {15, "USE_FILE_ATTR"}});
    g.Truth("DirectoryForParts", true);
    g.Enum("Nodenaming/Method", 7,
           {{7, "USE_NAME"}, {8, "USE_ATTRIBUTE"}, {9, "USE_USERDATA"}, {10, "USE_HIERARCHYATTRIBUTE"}});
    g.Text("Nodenaming/AttributeName", "name");
    g.List("Nodenaming/UserDataNames");
    // Shares the codes 7 to 9 with "Nodenaming/Method". 6 exists only here and 10 only there, so a
    // code of one option cannot simply be used for the other.
    g.Enum("Filenaming/Method", 6, {{6, "USE_NODENAME"}, {7, "USE_NAME"}, {8, "USE_ATTRIBUTE"}, {9, "USE_USERDATA"}});
    g.Text("Filenaming/AttributeName", "name");
    g.List("Filenaming/UserDataNames");
    g.Enum("Filenaming/AppendType", 11, {{11, "NEVER"}, {12, "IF_REQUIRED"}, {13, "ALWAYS"}, {14, "PART_ONLY"}});
    g.Truth("Filenaming/AppendInteger", true);
    g.List("InstanceNumber");
    g.List("VersionNumber");
    g.Truth("PMIValuesAsProperties", true);
    g.Text("CADSource", "");
    g.Text("TranslatorVersion", "");
    // Computed instead of written as a literal, so the default and BuiltInFilenameSanitizeSet
    // cannot drift apart.
    g.Text("FilenameSanitizeSet", BuiltInFilenameSanitizeSet());
    g.Text("Filenaming/CADExtensionAssembly", "");
    g.Text("Filenaming/CADExtensionPart", "");
    g.Truth("HonorSaveAsName", true);
    // The older place of the PMI choice: EffectivePmiOption turns to it only when
    // "general/PMIOption" is "NONE" or "FALSE".
    g.Text("pmiOption", "NONE");
    g.Text("FilterMetadataKeys", "");
    g.Enum("PartAuthoringMode", 0, {{0, "SINGLE_PART"}, {1, "PART_PER_REP"}, {2, "PART_PER_COMPREP"}});
    // The toolkit start-up and the exporter both read this one option.
    g.EnumAnyCase("XTSharingOption", 16, {{16, "NONE"}, {17, "CADPART"}});
    g.List("GeometryShareNaming/UserDataNames");
    g.List("PMIAssociativeUpdateTypes");
    g.Text("PMIParallelToScreenMapping", "USER_FLAG");
    g.Text("ProductViewAsAssembly", "ALWAYS");
    g.Truth("PMI/PreventTextReorientation", false);
    g.Truth("EntityAttributes", false);
    g.Text("Textures", "NAME_ONLY");
    g.Truth("Textures/SurfaceMapping", false);
    g.Text("ModelViewId", "DEFAULT");
    g.Truth("PMI/ApplyTextDirection", true);
}

void AddToolkitImporter(ConfigOptionSet* set)
{
    Group g(set, "adapters/JT/Tervex/importer/");
    g.Enum("DeleteDegenAssem", 0, {{0, "FALSE"}, {1, "TRUE"}});
    g.Enum("ShapeLoadOption", 0, {{0, "ALL_LODS"}, {1, "HIGH_LOD"}});
    // The order of the list carries no meaning: NO_GEOM with 5 stands before TESS_XOR_BREP with 3,
    // and 4 is not used.
    g.Enum("BrepLoadOption", 0,
           {{0, "TESS_ONLY"}, {1, "BREP_ONLY"}, {2, "TESS_AND_BREP"}, {5, "NO_GEOM"}, {3, "TESS_XOR_BREP"}});
    g.Enum("AssemblyOption", 0, {{0, "INSTANCE_ASSEMBLY"}, {1, "EXPLODE_ASSEMBLY"}});
    g.Enum("PartStorageOption", 0, {{0, "USE_PTR_VEC"}, {1, "USE_HASH_TABLE"}});
    g.Enum("ULPLoadOption", 1, {{0, "ULP_LOAD_OFF"}, {1, "ULP_LOAD_ON"}, {2, "ULP_LOAD_TESSELLATE"}});
    g.Enum("PmiRetristripOption", 0, {{0, "PMI_RETRISTRIP_OFF"}, {1, "PMI_RETRISTRIP_ON"}});
    g.Enum("FileLoadOption", 0, {{0, "ALL"}, {1, "FIRST"}});
    g.Enum("LateLoadOption", 0, {{0, "OFF"}, {1, "ON"}});
}

// The codes of this group are the toolkit's own option codes.
void AddToolkitExporter(ConfigOptionSet* set)
{
    Group g(set, "adapters/JT/Tervex/exporter/");
    // Relies on the ON code being one above the OFF code and makes OFF the default:
    // offOn("SeamSewing", 36) gives OFF 36 and ON 37.
    auto offOn = [&g](const char* key, int32_t off) { g.Enum(key, off, {{off, "OFF"}, {off + 1, "ON"}}); };
    g.Enum("TargetType", 3, {{1, "ASSEMBLY_ONLY"}, {2, "PARTS_ONLY"}, {3, "ASSEMBLY_AND_PARTS"}});
    g.Enum("FileFormat", 8,
           {{4, "PER_PART"}, {5, "KQ_SHATTER"}, {6, "FULL_SHATTER"}, {7, "MONOLITHIC"}, {8, "CUSTOM"}});
    g.Enum("GeometryType", 11, {{9, "TESS_ONLY"}, {10, "BREP_ONLY"}, {11, "TESS_AND_BREP"}});
    // The same three codes as IncludeULP but another default: OFF (56) here, PASSTHROUGH (58)
    // there.
    g.Enum("IncludeLibra", 56, {{57, "ON"}, {56, "OFF"}, {58, "PASSTHROUGH"}});
    g.Enum("IncludeULP", 58, {{57, "ON"}, {56, "OFF"}, {58, "PASSTHROUGH"}});
    // Several names may share a code: "64", "70", "80", "81", "82" and "90" are all 13, so the
    // code does not tell which of them was configured. The default 18 is "95".
    g.Enum("JTVersion", 18,
           {{13, "64"},  {13, "70"},  {13, "80"},  {13, "81"},  {13, "82"},  {13, "90"},  {14, "91"},
            {15, "92"},  {16, "93"},  {17, "94"},  {18, "95"},  {19, "100"}, {20, "101"}, {21, "102"},
            {22, "103"}, {23, "104"}, {24, "105"}, {25, "106"}, {26, "107"}, {27, "108"}, {12, "AUTO"}});
    g.Enum("Precision", 30, {{29, "SINGLE"}, {30, "DOUBLE"}});
    g.Enum("Overwrite", 31, {{31, "ALL"}, {32, "UPDATE"}});
    g.Enum("ChordalType", 33, {{33, "RELATIVE"}, {34, "ABSOLUTE"}});
    offOn("SeamSewing", 36);
    offOn("AutoReduce", 38);
    offOn("AJTWrite", 40);
    offOn("CleanseFilenames", 42);
    offOn("PartSimplify", 44);
    offOn("SmartLODs", 46);
    offOn("AutoLowLODs", 48);
    offOn("DegenOutputSkip", 50);
    offOn("TessPerRegion", 52);
    g.Float("SeamSewingTol", 0.001f);
    g.Float("AdvancedCompressionLevel", 0.001f);
    g.Float("LibraPrecision", 0.001f);
    g.Float("ULPPrecision", 0.001f);
    g.Text("ExportPath", "./");
    g.Text("CommonPartsPath", "");
    // Only the default of the option. AddPerLod reads the same key straight from the
    // configuration, since this set has not yet taken in any configured values.
    g.Int("NumLODs", 0);
    offOn("DegenLODOutputSkip", 63);
    // ON (65) comes before OFF (66) here, the reverse of what offOn assumes, so the codes are
    // written out.
    g.Enum("GenerateSTT", 67, {{65, "ON"}, {66, "OFF"}, {67, "REGENERATE"}});
}

// The per-LOD tessellation options in their order: the XT switch always, the rest
// only when configured.
enum class PerLodKind { Float, Text, Truth, Double };
// AddPerLod and PerLodOptionKeys both walk this table, so a new row reaches the two of them at
// once. AddPerLod picks the type of the option by its kind.
const struct {
    const char* name;
    PerLodKind kind;
} kPerLodOptions[] = {
    {"Chordal", PerLodKind::Float},
    {"Angular", PerLodKind::Float},
    {"Length", PerLodKind::Float},
    {"MinAngle", PerLodKind::Float},
    {"MaxAspect", PerLodKind::Float},
    {"Simplify", PerLodKind::Float},
    {"BrepSimplify", PerLodKind::Float},
    {"MixedCompressionLevel", PerLodKind::Float},
    {"Label", PerLodKind::Text},
    {"XT", PerLodKind::Truth},
    {"XT/MinimumFacetWidth", PerLodKind::Double},
    {"XT/CurveChordalMax", PerLodKind::Double},
    {"XT/MaxSurfacePlaneDistance", PerLodKind::Double},
    {"XT/MaxSurfacePlaneAngular", PerLodKind::Double},
};

String PerLodPrefix(int32_t level) { return String::Format("adapters/JT/Tervex/exporter/LOD/%d/", level); }

// Needs a configuration; BuildOptions skips the call without one. With a count of 2 after the cap,
// "LOD/0/XT" and "LOD/1/XT" are added in any case, and "LOD/0/Chordal" only if the configuration
// has that key.
void AddPerLod(ConfigOptionSet* set, const norix_api::Configuration* configuration)
{
    int32_t count = 0;
    String text;
    // An absent or unreadable number means no levels. The count is set back to 0 because a failed
    // scan may have changed it.
    if (!configuration->Get("adapters/JT/Tervex/exporter/NumLODs", text) || !ScanInt(text, count)) count = 0;
    // Caps a large number so the configuration cannot make the set grow without limit. A negative
    // one passes through and ends the loop before its first round.
    count = std::min(count, kMaxLevelsOfDetail);
    // The prefix is empty because the keys below are already complete; Has needs the full key too.
    Group g(set, "");
    for (int32_t i = 0; i < count; ++i) {
        String prefix = PerLodPrefix(i);
        for (const auto& option : kPerLodOptions) {
            String key = prefix + option.name;
            // Stands before the Has test so that the XT switch exists for each level, as FALSE
            // unless configured otherwise.
            if (option.kind == PerLodKind::Truth) g.Truth(key, false);
            else if (!configuration->Has(key)) continue;
            else if (option.kind == PerLodKind::Float) g.Float(key, 0.0f);
            else if (option.kind == PerLodKind::Double) g.Double(key, 0.0);
            else g.Text(key, "");
        }
    }
}

}  // namespace

// Returns out itself, null included, so a call can be used within an expression. What out held
// before is dropped.
ConfigOptionSet* BuildOptions(ConfigOptionSet* out, const norix_api::Configuration* configuration,
                              norix_api::Result* warnings)
{
    if (!out) return out;
    out->Clear();
    AddGeneral(out);
    AddImport(out);
    AddExport(out);
    AddToolkitImporter(out);
    AddToolkitExporter(out);
    if (configuration) AddPerLod(out, configuration);
    // Must come last, once the set has all its options, those of the single levels included. It
    // runs without a configuration as well.
    ReadOptionsFromConfiguration(out, configuration, warnings);
    return out;
}

// Gives all 14 keys of a level in table order, whether or not a set holds them; the level is not
// checked against the maximum.
Array<String> PerLodOptionKeys(int32_t level)
{
    Array<String> keys;
    for (const auto& option : kPerLodOptions) keys.Append(PerLodPrefix(level) + option.name);
    return keys;
}

// The general option wins when it asks for something: "TRUE" there becomes "PART_AND_ASM", and any
// other text is returned as it is. With "NONE" or "FALSE" the export option decides, and its text
// is passed on unchanged, even "TRUE".
String EffectivePmiOption(const ConfigOptionSet* options)
{
    if (const ConfigOption* general = FindOption(options, "adapters/JT/general/PMIOption")) {
        String text = general->GetString();
        if (text != String("NONE") && text != String("FALSE"))
            return text == String("TRUE") ? String("PART_AND_ASM") : text;
    }
    if (const ConfigOption* legacy = FindOption(options, "adapters/JT/export/pmiOption")) return legacy->GetString();
    // Reached only when the set has no export option either, for instance an empty set.
    return "NONE";
}

}  // namespace morvane
