// The CAD importer and exporter: recorded settings, and the JT files through JtFile.

#include <cstdio>
#include <sstream>

#include "JtFile.h"
#include "tervex/testing.h"

// Holds no state of its own: it gives the code below one way to the settings_ and option members
// of both classes. Add logs a call, Import and Export do the work behind the public overloads, and
// Of finds the log for tervex::testing::Settings.
struct TvxCADRecord {
    template <class T>
    static void Add(T& target, const char* name, std::initializer_list<std::string> args)
    {
        // Builds the call as text with commas and no spaces, such as setShapeLoadOption(2,0). The
        // lines stay in the order of the calls.
        std::string call = std::string(name) + "(";
        bool first = true;
        for (const std::string& a : args) {
            call += (first ? "" : ",") + a;
            first = false;
        }
        target.settings_.push_back(call + ")");
    }
    static TvxHierarchy* Import(const TvxCADImporter& importer, const char* call, const std::string* path,
                                const char* data, int length, TvxEntityList** faults);
    static int Export(TvxCADExporter& exporter, TvxUnitHierarchy* node, TvxEntityList** faults);
    static const std::vector<std::string>* Of(const TvxEntity* e)
    {
        // The entity may be of either class, so both casts are tried. A null entity fails both and
        // gives null.
        if (auto* importer = dynamic_cast<const TvxCADImporter*>(e)) return &importer->settings_;
        if (auto* exporter = dynamic_cast<const TvxCADExporter*>(e)) return &exporter->settings_;
        return nullptr;
    }
};

namespace {

std::string Num(double v)
{
    // Nine significant digits tell any two floats apart, and the longest result, such as
    // -1.23456789e-308, fits the buffer easily.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    return buffer;
}

// The quotes keep an empty string visible in the log.
std::string Text(const TvxString& s) { return std::string(1, '"').append(s.toUtf8()) + "\""; }

// Faults go to the error stream, and into a new fault list when the caller asked for one.
void Report(const std::vector<TvxFaultInfo>& faults, TvxEntityList** list)
{
    for (const TvxFaultInfo& f : faults) TvxInfo::post(1, (f.message + "\n").c_str());
    // The overloads without a faults parameter pass null here; their faults have still been posted
    // above.
    if (!list) return;
    *list = nullptr;
    // With no faults the caller's pointer stays null, so it has to be tested before use.
    if (faults.empty()) return;
    *list = TvxEntityFactory::createEntityList(0);
    if (!*list) return;
    for (const TvxFaultInfo& f : faults) {
        auto* fault = TvxEntityFactory::create<TvxFault>();
        // A fault that cannot be created is left out, and the rest still go in.
        if (!fault) continue;
        fault->setCode(f.code);
        fault->setSeverity(f.severity);
        fault->setCategory(f.category);
        fault->setMessage(f.message.c_str());
        fault->setContext(f.context.c_str());
        (*list)->add(fault);
    }
}

// Lets a forced failure reach the caller by the same path as the faults found in reading or
// writing.
TvxFaultInfo Refused(const char* call) { return TvxFaultInfo{8, 1, 2, std::string(call) + " was made to fail", ""}; }

// The JT version a version option code writes: 13 is 8.x, 14 to 18 are 9.1 to 9.5,
// 19 to 27 are 10.0 to 10.8; AUTO (12) is the toolkit's own, 10.0.
void VersionOfCode(int code, int& major, int& minor)
{
    // For example, 16 gives 9 and 16 - 13 = 3, and 21 gives 10 and 21 - 19 = 2. Codes outside the
    // ranges end in the last branch together with AUTO.
    if (code == 13) {
        major = 8, minor = 1;
    } else if (code >= 14 && code <= 18) {
        major = 9, minor = code - 13;
    } else if (code >= 19 && code <= 27) {
        major = 10, minor = code - 19;
    } else {
        major = 10, minor = 0;
    }
}

}  // namespace

// ---- Importer ----

int TvxCADImporter::setShapeLoadOption(int option, int lods)
{
    // Both arguments are logged, but only option is kept in a member.
    TvxCADRecord::Add(*this, "setShapeLoadOption", {std::to_string(option), std::to_string(lods)});
    shapeLoadOption_ = option;
    return 1;
}

int TvxCADImporter::setBrepLoadOption(int option)
{
    TvxCADRecord::Add(*this, "setBrepLoadOption", {std::to_string(option)});
    brepLoadOption_ = option;
    return 1;
}

int TvxCADImporter::setAssemblyOption(int option)
{
    // Logged only; Import passes no assembly option to the reader.
    TvxCADRecord::Add(*this, "setAssemblyOption", {std::to_string(option)});
    return 1;
}

int TvxCADImporter::setPMILoadOption(int option)
{
    TvxCADRecord::Add(*this, "setPMILoadOption", {std::to_string(option)});
    pmiLoadOption_ = option;
    return 1;
}

int TvxCADImporter::setULPLoadOption(int option)
{
    TvxCADRecord::Add(*this, "setULPLoadOption", {std::to_string(option)});
    return 1;
}

int TvxCADImporter::setPMIRetristripOption(int option)
{
    TvxCADRecord::Add(*this, "setPMIRetristripOption", {std::to_string(option)});
    return 1;
}

int TvxCADImporter::setPathResolution(int on)
{
    TvxCADRecord::Add(*this, "setPathResolution", {std::to_string(on)});
    pathResolution_ = on;
    return 1;
}

int TvxCADImporter::setFileLoadOption(int option)
{
    TvxCADRecord::Add(*this, "setFileLoadOption", {std::to_string(option)});
    // The one option Import hands to the reader: a value of 1 becomes firstFileOnly.
    fileLoadOption_ = option;
    return 1;
}

int TvxCADImporter::setLateLoadOption(int option)
{
    TvxCADRecord::Add(*this, "setLateLoadOption", {std::to_string(option)});
    return 1;
}

// The four public overloads end here. A null path means the bytes come from data; a null faults
// means the caller wants no list.
TvxHierarchy* TvxCADRecord::Import(const TvxCADImporter& importer, const char* call, const std::string* path,
                                   const char* data, int length, TvxEntityList** faults)
{
    std::vector<TvxFaultInfo> found;
    TvxHierarchy* root = nullptr;
    // A call can be refused by class and call name, or for this one importer.
    if (TVX_REFUSED_CALL("TvxCADImporter", call) || tvx_detail::Refused(&importer, call)) {
        found.push_back(Refused(call));
    } else {
        TvxImportSettings settings;
        settings.firstFileOnly = importer.fileLoadOption_ == 1;
        // Null data or a length of 0 or less is passed as size 0, which keeps a negative length
        // from becoming a huge size_t.
        root = path ? TvxReadJtFile(*path, settings, found)
                    : TvxReadJtBuffer(reinterpret_cast<const unsigned char*>(data),
                                      data && length > 0 ? size_t(length) : 0, settings, found);
    }
    // Faults do not discard the root, so the caller can get both.
    Report(found, faults);
    return root;
}

TvxHierarchy* TvxCADImporter::importFile(const TvxString& path)
{
    // Import takes the path by pointer, so the converted text needs a variable that outlives the
    // call.
    std::string p = path.toUtf8();
    return TvxCADRecord::Import(*this, "importFile", &p, nullptr, 0, nullptr);
}

TvxHierarchy* TvxCADImporter::importFile(const TvxString& path, TvxEntityList*& faults)
{
    std::string p = path.toUtf8();
    return TvxCADRecord::Import(*this, "importFile", &p, nullptr, 0, &faults);
}

TvxHierarchy* TvxCADImporter::importBuffer(const char* data, int length)
{
    return TvxCADRecord::Import(*this, "importBuffer", nullptr, data, length, nullptr);
}

TvxHierarchy* TvxCADImporter::importBuffer(const char* data, int length, TvxEntityList*& faults)
{
    return TvxCADRecord::Import(*this, "importBuffer", nullptr, data, length, &faults);
}

// ---- Exporter ----

int TvxCADExporter::setOption(int code)
{
    TvxCADRecord::Add(*this, "setOption", {std::to_string(code)});
    // The range of the code tells which option is meant. Codes from different ranges add up, and a
    // later one from the same range replaces the earlier: setOption(7) and setOption(21) together
    // ask for a single file in JT 10.2. Other codes are just logged and also return 1.
    if (code >= 1 && code <= 3) targetType_ = code;
    if (code >= 4 && code <= 8) fileFormat_ = code;
    if (code >= 12 && code <= 27) jtVersion_ = code;
    return 1;
}

int TvxCADExporter::setSeamSewingTolerance(float value)
{
    // The value is logged and not kept, as in the next two setters; Export passes none of them to
    // the writer.
    TvxCADRecord::Add(*this, "setSeamSewingTolerance", {Num(value)});
    return 1;
}

int TvxCADExporter::setAdvancedCompressionLevel(float value)
{
    TvxCADRecord::Add(*this, "setAdvancedCompressionLevel", {Num(value)});
    return 1;
}

int TvxCADExporter::setULPPrecision(float value)
{
    TvxCADRecord::Add(*this, "setULPPrecision", {Num(value)});
    return 1;
}

int TvxCADExporter::setOutputDirectory(const TvxString& directory)
{
    TvxCADRecord::Add(*this, "setOutputDirectory", {Text(directory)});
    outputDirectory_ = directory;
    return 1;
}

int TvxCADExporter::setCommonPartsDirectory(const TvxString& directory)
{
    // Logged only; the directory Export uses is the one from setOutputDirectory.
    TvxCADRecord::Add(*this, "setCommonPartsDirectory", {Text(directory)});
    return 1;
}

int TvxCADExporter::setNumLODs(int count)
{
    // Logged before the range test, so a refused count appears in the log too.
    TvxCADRecord::Add(*this, "setNumLODs", {std::to_string(count)});
    if (count < 0 || count > 64) return 0;
    numLODs_ = count;
    // Keeps lodParams_ as long as numLODs_, which setTessParams relies on for its index. Going
    // from 4 to 2 drops the parameters of levels 2 and 3.
    lodParams_.resize(size_t(count));
    return 1;
}

int TvxCADExporter::setTessParams(int level, TvxTessParams* params)
{
    std::string described = params ? params->typeIDName().toUtf8() : "null";
    if (params) {
        for (int k = 1; k <= 15; ++k) {
            float v = 0;
            // Parameters that are 0 are left out, so a set with only number 3 changed adds just "
            // 3=0.5" to the type name. Numbers the set does not have return 0 and are skipped as
            // well.
            if (params->getParameter(k, v) && v != 0.0f) described.append(" ").append(std::to_string(k)).append("=").append(Num(v));
        }
        // The XT parameters are a second set, also numbered from 1, hence the xt prefix.
        if (auto* xt = dynamic_cast<TvxXTTessParams*>(params))
            for (int k = 1; k <= 8; ++k) {
                double v = 0;
                if (xt->getXTParameter(k, v) && v != 0.0) described += " xt" + std::to_string(k) + "=" + Num(v);
            }
    }
    TvxCADRecord::Add(*this, "setTessParams", {std::to_string(level), described});
    // Levels run from 0 to numLODs_ - 1, so setNumLODs has to come before the parameters of any
    // level it adds.
    if (level < 0 || level >= numLODs_ || !params) return 0;
    lodParams_[size_t(level)] = params;
    return 1;
}

int TvxCADExporter::setStatusCallback(TvxStatusCallback callback, void* userData)
{
    // An address could differ from run to run, so the log tells only whether there is a callback.
    TvxCADRecord::Add(*this, "setStatusCallback", {callback ? "function" : "null"});
    callback_ = callback;
    // Kept as given and read in Export, so what userData points to has to last until the export is
    // over.
    callbackData_ = userData;
    return 1;
}

int TvxCADRecord::Export(TvxCADExporter& exporter, TvxUnitHierarchy* node, TvxEntityList** faults)
{
    std::vector<TvxFaultInfo> found;
    bool ok = false;
    if (TVX_REFUSED_CALL("TvxCADExporter", "exportNode") || tvx_detail::Refused(&exporter, "exportNode")) {
        found.push_back(Refused("exportNode"));
    } else {
        TvxExportSettings settings;
        // Of the format codes 4 to 8, 7 asks for one file.
        settings.singleFile = exporter.fileFormat_ == 7;
        settings.targetType = exporter.targetType_;
        VersionOfCode(exporter.jtVersion_, settings.jtMajor, settings.jtMinor);
        settings.directory = exporter.outputDirectory_.toUtf8();
        settings.callback = exporter.callback_;
        settings.callbackData = exporter.callbackData_;
        ok = TvxWriteJtFiles(node, settings, found);
    }
    // The return value is the writer's alone, so a 1 does not rule out faults in the list.
    Report(found, faults);
    return ok ? 1 : 0;
}

int TvxCADExporter::exportNode(TvxUnitHierarchy* node) { return TvxCADRecord::Export(*this, node, nullptr); }

int TvxCADExporter::exportNode(TvxUnitHierarchy* node, TvxEntityList*& faults)
{
    return TvxCADRecord::Export(*this, node, &faults);
}

std::vector<std::string> tervex::testing::Settings(const TvxEntity* importerOrExporter)
{
    // The caller gets a copy that later calls on the object do not change; an entity of another
    // class gives an empty list.
    const std::vector<std::string>* settings = TvxCADRecord::Of(importerOrExporter);
    return settings ? *settings : std::vector<std::string>();
}
