/*
 * Builds a toolkit importer or exporter and sends it the operation's options, all within the
 * constructors. The object is held by the base class, and the constructor stops early when there
 * is none to configure. Enumerated options are sent only if their text named a known value, so the
 * toolkit's defaults stand for the rest. The progress singleton at the end supplies the host's
 * status function, which the exporter picks up once, while it is being built.
 */
#include "frame/ToolkitSetup.h"

#include <algorithm>
#include <cstdio>

#include "frame/OptionTable.h"
#include "tervex/Tvx.h"

namespace morvane {

namespace {

ConfigOption* Option(ConfigOptionSet* set, const char* key) { return FindOption(set, norix_api::String(key)); }

// An enumerated option whose text named one of its values; for none (-1) nothing is
// sent, and the toolkit keeps its own default.
ConfigOption* Chosen(ConfigOptionSet* set, const norix_api::String& key)
{
    ConfigOption* o = FindOption(set, key);
    return o && o->GetEnum() != -1 ? o : nullptr;
}

bool ListHolds(const ConfigOption* option, const char* item)
{
    norix_api::Array<norix_api::String> items;
    option->GetStringList(items);
    return items.Contains(norix_api::String(item));
}

// An assembly-only choice is widened to 3, the value for parts and assemblies, when the included
// representations list "PART" but not "FILE". With both listed, or neither, it stays 2. A choice
// that is none of the three names gives 0.
int PmiLoadOption(ConfigOptionSet* options)
{
    norix_api::String choice = EffectivePmiOption(options);
    if (choice == norix_api::String("PART_ONLY")) return 1;
    if (choice == norix_api::String("PART_AND_ASM")) return 3;
    if (choice == norix_api::String("ASM_ONLY")) {
        ConfigOption* reps = Option(options, "adapters/JT/import/IncludeRepresentations");
        if (reps && ListHolds(reps, "PART") && !ListHolds(reps, "FILE")) return 3;
        return 2;
    }
    return 0;
}

constexpr float kDegreesToRadians = 0.0174532924f;

}  // namespace

ImporterSetup::ImporterSetup(ConfigOptionSet* options, MessageLog* log) : ToolkitSetup(options, log)
{
    held_ = TvxEntityFactory::createCADImporter();
    TvxCADImporter* importer = Importer();
    if (!importer) return;

    if (ConfigOption* o = Chosen(options, "adapters/JT/Tervex/importer/ShapeLoadOption"))
        importer->setShapeLoadOption(o->GetEnum(), 0);
    if (ConfigOption* o = Chosen(options, "adapters/JT/Tervex/importer/BrepLoadOption")) {
        int code = o->GetEnum();
        // Only 0, 1, 2, 3 and 5 are passed on; another value, such as 4, becomes 2.
        importer->setBrepLoadOption(code == 0 || code == 1 || code == 2 || code == 3 || code == 5 ? code : 2);
    }
    if (ConfigOption* o = Chosen(options, "adapters/JT/Tervex/importer/AssemblyOption"))
        importer->setAssemblyOption(o->GetEnum());
    // Sent unconditionally, unlike its neighbours, because PmiLoadOption has a value for every
    // choice.
    importer->setPMILoadOption(PmiLoadOption(options));
    if (ConfigOption* o = Chosen(options, "adapters/JT/Tervex/importer/ULPLoadOption"))
        importer->setULPLoadOption(o->GetEnum());
    if (ConfigOption* o = Chosen(options, "adapters/JT/Tervex/importer/PmiRetristripOption"))
        importer->setPMIRetristripOption(o->GetEnum());
    if (ConfigOption* o = Chosen(options, "adapters/JT/import/ResolvePaths"))
        importer->setPathResolution(o->GetEnum() == 0 ? 0 : 1);
    if (ConfigOption* o = Chosen(options, "adapters/JT/Tervex/importer/FileLoadOption"))
        importer->setFileLoadOption(o->GetEnum());
    if (ConfigOption* o = Chosen(options, "adapters/JT/Tervex/importer/LateLoadOption"))
        importer->setLateLoadOption(o->GetEnum());
}

ExporterSetup::ExporterSetup(ConfigOptionSet* options, MessageLog* log) : ToolkitSetup(options, log)
{
    held_ = TvxEntityFactory::createCADExporter();
    TvxCADExporter* exporter = Exporter();
    if (!exporter) return;

    static const char* const kCodedOptions[] = {
        "TargetType",     "FileFormat",         "GeometryType",  "IncludeLibra",     "IncludeULP",
        "JTVersion",      "Precision",          "Overwrite",     "ChordalType",      "SeamSewing",
        "AutoReduce",     "AJTWrite",           "CleanseFilenames", "PartSimplify",  "SmartLODs",
        "AutoLowLODs",    "DegenOutputSkip",    "TessPerRegion", "DegenLODOutputSkip", "GenerateSTT",
    };
    for (const char* name : kCodedOptions) {
        norix_api::String key = norix_api::String("adapters/JT/Tervex/exporter/") + name;
        // setOption receives only the code and not the option's name, so the enumeration value
        // alone has to tell the toolkit which setting is meant.
        if (ConfigOption* o = Chosen(options, key)) exporter->setOption(o->GetEnum());
    }

    ConfigOption* sharing = Option(options, "adapters/JT/export/XTSharingOption");
    ConfigOption* format = Option(options, "adapters/JT/Tervex/exporter/FileFormat");
    // The extra codes need three things: sharing asked for with 17, the value InitToolkit also
    // tests, an existing sharing manager, and a file format given as text.
    if (sharing && sharing->GetEnum() == 17 && TvxXTEntityFactory::getXTSharingManager() && format &&
        !format->GetString().IsEmpty()) {
        int code = format->GetEnum();
        if (code == 4 || code == 6) {
            exporter->setOption(60);
        } else if (code == 7) {
            exporter->setOption(61);
        } else if (code == 8) {
            ConfigOption* method = Option(options, "adapters/JT/export/Filenaming/Method");
            if (method && method->GetEnum() == 9) {
                ConfigOption* a = Option(options, "adapters/JT/export/Filenaming/UserDataNames");
                ConfigOption* b = Option(options, "adapters/JT/export/GeometryShareNaming/UserDataNames");
                norix_api::String ta = a ? a->GetString() : norix_api::String();
                norix_api::String tb = b ? b->GetString() : norix_api::String();
                // For format 8 the code depends on the two lists of user data names, compared as
                // whole texts. "A" and "A" give 60, as do two empty or missing lists; "A" and "B"
                // give 61. With a naming method other than 9 neither code is sent.
                exporter->setOption(ta == tb ? 60 : 61);
            }
        }
    }
    // The files are laid out by the names and markers the writer set.
    exporter->setOption(8);

    // The real-valued options have no named values to check, so it is enough that the option
    // exists.
    if (ConfigOption* o = Option(options, "adapters/JT/Tervex/exporter/SeamSewingTol"))
        exporter->setSeamSewingTolerance(o->GetFloat());
    if (ConfigOption* o = Option(options, "adapters/JT/Tervex/exporter/AdvancedCompressionLevel"))
        exporter->setAdvancedCompressionLevel(o->GetFloat());
    if (ConfigOption* o = Option(options, "adapters/JT/Tervex/exporter/ULPPrecision"))
        exporter->setULPPrecision(o->GetFloat());

    // An empty path is not sent, so it cannot replace the exporter's own directory setting.
    if (ConfigOption* o = Option(options, "adapters/JT/Tervex/exporter/ExportPath"); o && !o->GetString().IsEmpty())
        exporter->setOutputDirectory(TvxString(o->GetString().ToUtf8().c_str()));
    if (ConfigOption* o = Option(options, "adapters/JT/Tervex/exporter/CommonPartsPath"); o && !o->GetString().IsEmpty())
        exporter->setCommonPartsDirectory(TvxString(o->GetString().ToUtf8().c_str()));

    ConfigOption* numLods = Option(options, "adapters/JT/Tervex/exporter/NumLODs");
    // A missing option counts as 0, and a larger number is cut to kMaxLevelsOfDetail. With 0 or
    // less no level is described to the exporter at all.
    int n = std::min(numLods ? numLods->GetInt() : 0, kMaxLevelsOfDetail);
    if (n > 0) {
        exporter->setNumLODs(n);
        for (int i = 0; i < n; ++i) {
            // Builds the key of one level, counted from 0: "Chordal" of the first level is
            // "adapters/JT/Tervex/exporter/LOD/0/Chordal".
            auto key = [i](const char* name) {
                char buffer[1000];
                std::snprintf(buffer, sizeof buffer, "adapters/JT/Tervex/exporter/LOD/%d/%s", i, name);
                return norix_api::String(buffer);
            };
            ConfigOption* xt = FindOption(options, key("XT"));
            bool isXt = xt && xt->GetEnum() == 1;
            // The kind of parameter object is fixed here for the level; the XT values further down
            // can be stored only in the XT kind.
            TvxEntityRef params(isXt ? static_cast<TvxEntity*>(TvxXTEntityFactory::createXTTessParams())
                                     : TvxEntityFactory::createTessParams(0, 0, 0, 0, 0, 0, 0, 0, TvxString()));
            auto* p = params.As<TvxTessParams>();
            if (!p) continue;
            // Set before the table is applied, so that a level without a "Simplify" option has 0
            // here and one with it overrides the 0.
            p->setParameter(11, 0.0f);
            const struct {
                const char* name;
                int parameter;
                bool angle;
            } reals[] = {
                {"Chordal", 1, false},  {"Angular", 2, true},      {"Length", 3, false},
                {"MinAngle", 5, true},  {"MaxAspect", 4, false},   {"Simplify", 11, false},
                {"BrepSimplify", 6, false}, {"MixedCompressionLevel", 10, false},
            };
            // Angles are configured in degrees and sent in radians: 20 becomes about 0.349.
            // Options that are absent leave the parameter as the new object has it.
            for (const auto& r : reals)
                if (ConfigOption* o = FindOption(options, key(r.name)))
                    p->setParameter(r.parameter, r.angle ? o->GetFloat() * kDegreesToRadians : o->GetFloat());
            // The cast gives null for an ordinary parameter object, so the "XT/" keys of such a
            // level are not read.
            if (auto* xp = params.As<TvxXTTessParams>()) {
                const struct {
                    const char* name;
                    int parameter;
                    bool angle;
                } xtReals[] = {
                    {"XT/MinimumFacetWidth", 1, false},
                    {"XT/CurveChordalMax", 2, false},
                    {"XT/MaxSurfacePlaneDistance", 3, false},
                    {"XT/MaxSurfacePlaneAngular", 4, true},
                };
                // The XT parameters are read as doubles, so the factor is a double too instead of
                // the float constant above.
                constexpr double kPiOver180 = 3.14159265358979323846 / 180.0;
                for (const auto& r : xtReals)
                    if (ConfigOption* o = FindOption(options, key(r.name)))
                        xp->setXTParameter(r.parameter, r.angle ? o->GetDouble() * kPiOver180 : o->GetDouble());
            }
            exporter->setTessParams(i, p);
        }
    }

    // Existing is used so that no singleton is made just by building an exporter. The function has
    // to be stored before this point, since a later one is not noticed. The exporter is given this
    // object's address along with the function, so this object has to stay in place as long as the
    // callback can run.
    if (morvanejt::JTCallback* callback = morvanejt::JTCallback::Existing(); callback && callback->GetFunction())
        exporter->setStatusCallback(callback->GetFunction(), this);
}

int FindStringIndex(const norix_api::Array<norix_api::String>& texts, const norix_api::String& text)
{
    return static_cast<int>(texts.IndexOf(text));
}

}  // namespace morvane

namespace morvanejt {

namespace {
JTCallback* g_instance = nullptr;
}

JTCallback* JTCallback::Instance()
{
    // Created on first demand and kept until DestroyJTCallback.
    if (!g_instance) g_instance = new JTCallback();
    return g_instance;
}

JTCallback* JTCallback::Existing() { return g_instance; }

void JTCallback::SetFunction(JTCallback* singleton, Function function, int& status)
{
    status = 0;
    if (!singleton || !function) {
        status = -1;
        return;
    }
    singleton->function_ = function;
}

void DestroyJTCallback()
{
    delete g_instance;
    // Cleared so that Existing answers null afterwards and a later Instance makes a new object.
    g_instance = nullptr;
}

}  // namespace morvanejt
