// Operation 5: one in-memory JT tree, an assembly or a part, saved as JT files at
// the adapter's location.

#include "frame/SaveOperation.h"

#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frame/DeepStructures.h"
#include "frame/Drivers.h"
#include "frame/MessageLog.h"
#include "frame/OptionTable.h"
#include "frame/TextConversions.h"
#include "frame/ToolkitSession.h"
#include "frame/ToolkitSetup.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

constexpr int kPathLimit = 260;

bool HasFileName(const TvxHierarchy* node, TvxString& name) { return node->getFileName(name) && !name.isEmpty(); }

TvxAssembly* AsAssembly(TvxHierarchy* node)
{
    return node && node->isOfType(TvxAssembly::classTypeID()) ? static_cast<TvxAssembly*>(node) : nullptr;
}

std::u16string Lower(const TvxString& name) { return String(name.units()).LowerCase().Units(); }

// Every unit hierarchy below node, not through instances, with its level below node
// (a child of node is on level 1).
template <class F>
void ForEachBelow(TvxHierarchy* node, F&& visit, int level = 1)
{
    if (TvxAssembly* assembly = AsAssembly(node))
        for (int i = 0; i < assembly->numChildren(); ++i) {
            TvxHierarchy* child = assembly->getChild(i);
            if (!child || child->isOfType(TvxInstance::classTypeID())) continue;
            visit(child, level);
            ForEachBelow(child, visit, level + 1);
        }
}

// The root, then the nodes ForEachBelow(root) visits, each with its level (the root's 0).
struct TreeNodes {
    std::vector<TvxHierarchy*> nodes;
    std::vector<int> levels;
};
TreeNodes GatherTree(TvxHierarchy* root)
{
    TreeNodes tree{{root}, {0}};
    ForEachBelow(root, [&](TvxHierarchy* below, int level) {
        tree.nodes.push_back(below);
        tree.levels.push_back(level);
    });
    return tree;
}

// The root takes the target's name; a node below that carries the same file name
// moves to a counted name, so that two nodes are never written to one file. below:
// the nodes ForEachBelow(root) visits, in its order.
void KeepFileNamesApart(TvxHierarchy* root, std::span<TvxHierarchy* const> below)
{
    TvxString rootName;
    if (!HasFileName(root, rootName)) return;
    std::unordered_set<std::u16string> used{Lower(rootName)};
    std::vector<TvxHierarchy*> clashing;
    for (TvxHierarchy* node : below) {
        TvxString name;
        if (!HasFileName(node, name)) continue;
        if (Lower(name) == Lower(rootName)) clashing.push_back(node);
        else used.insert(Lower(name));
    }
    for (TvxHierarchy* node : clashing) {
        TvxString name;
        node->getFileName(name);
        std::u16string base = name.units();
        if (base.size() >= 3 && String(base.substr(base.size() - 3)).LowerCase() == String(".jt"))
            base.resize(base.size() - 3);
        for (int n = 1;; ++n) {
            std::u16string candidate = base + String::Format("_%d.jt", n).Units();
            if (used.insert(String(candidate).LowerCase().Units()).second) {
                node->setFileName(TvxString(candidate));
                break;
            }
        }
    }
}

// The bytes the file system takes for one component of a path.
constexpr size_t kComponentBytes = 255;

size_t Utf8Bytes(std::u16string_view units) { return String(std::u16string(units)).ToUtf8().size(); }

// The component cut (between characters) to fit with suffix into kComponentBytes bytes,
// its extension (a final ".xyz" of a few characters) kept.
std::u16string Shortened(const std::u16string& component, const std::u16string& suffix)
{
    size_t dot = component.rfind(u'.');
    std::u16string extension = dot != std::u16string::npos && component.size() - dot <= 8 ? component.substr(dot) : u"";
    std::u16string stem = component.substr(0, component.size() - extension.size());
    const size_t room = kComponentBytes - Utf8Bytes(suffix + extension);
    size_t end = 0, bytes = 0;
    while (end < stem.size()) {
        size_t next = end + (stem[end] >= 0xD800 && stem[end] <= 0xDBFF && end + 1 < stem.size() ? 2 : 1);
        size_t more = Utf8Bytes(std::u16string_view(stem).substr(end, next - end));
        if (bytes + more > room) break;
        bytes += more;
        end = next;
    }
    return stem.substr(0, end) + suffix + extension;
}

// File names whose components are longer than the file system takes are cut to fit,
// each original name to one new name that no other node has; every cut is reported.
// nodes: the root, then the nodes ForEachBelow(root) visits.
void FitFileNames(const std::vector<TvxHierarchy*>& nodes, Result& result)
{
    std::unordered_set<std::u16string> used;
    for (TvxHierarchy* node : nodes) {
        TvxString name;
        if (HasFileName(node, name)) used.insert(Lower(name));
    }
    std::unordered_map<std::u16string, std::u16string> fitted;
    for (TvxHierarchy* node : nodes) {
        TvxString name;
        if (!HasFileName(node, name)) continue;
        const std::u16string& original = name.units();
        auto known = fitted.find(original);
        if (known == fitted.end()) {
            // Folders keep their separators; each component is fitted alone.
            std::u16string out, component;
            bool cut = false;
            for (size_t i = 0; i <= original.size(); ++i) {
                if (i < original.size() && original[i] != u'/' && original[i] != u'\\') {
                    component += original[i];
                    continue;
                }
                bool last = i == original.size();
                if (Utf8Bytes(component) > kComponentBytes) {
                    cut = true;
                    std::u16string fit = Shortened(component, u"");
                    for (int n = 1; last && used.count(String(out + fit).LowerCase().Units()); ++n)
                        fit = Shortened(component, String::Format("_%d", n).Units());
                    component = fit;
                }
                out += component;
                if (!last) out += original[i];
                component.clear();
            }
            if (cut) {
                used.insert(String(out).LowerCase().Units());
                result.AddError(524, 1,
                                String("The file name \"") + String(original) +
                                    "\" is longer than the file system takes; it is shortened to \"" + String(out) + "\"");
            }
            known = fitted.emplace(original, out).first;
        }
        if (known->second != original) node->setFileName(TvxString(known->second));
    }
}

int ErrorCodeOfFault(int code, int category)
{
    switch (code) {
    case 1:
    case 34:
    case 44:
    case 45:
    case 46:
    case 47:
    case 48:
        return 17;
    case 2:
        return 257;
    case 14:
        return 8;
    case 26:
    case 62:
    case 63:
    case 64:
        return 19;
    case 27:
        return 6;
    case 49:
        return 258;
    default:
        if (code >= 3 && code <= 69) return category == 2 ? 5 : category == 1 ? 4 : 2;
        return 1;
    }
}

int ErrorSeverityOfFault(int severity)
{
    switch (severity) {
    case 1:
        return 3;
    case 2:
        return 2;
    case 3:
        return 1;
    case 4:
        return 4;
    default:
        return 0;
    }
}

}  // namespace

Result NamePerPartFiles(TvxHierarchy* node, const TvxString& directoryName)
{
    Result r;
    if (!node) return r;
    TvxString name;
    TvxAssembly* assembly = AsAssembly(node);
    if (!assembly) {
        if (HasFileName(node, name)) node->setFileName(TvxString(directoryName.units() + u"/" + name.units()));
        node->removeProperty("ForceFileCreation::");
        return r;
    }
    TvxProperty* marker = nullptr;
    if (assembly->getProperty("ForceFileCreation::", marker) && HasFileName(assembly, name) &&
        TvxString(name.units().substr(0, name.units().size() >= 3 ? name.units().size() - 3 : 0)) != directoryName)
        assembly->setFileName(TvxString(directoryName.units() + u"/" + name.units()));
    for (int i = 0; i < assembly->numChildren(); ++i) {
        TvxHierarchy* child = assembly->getChild(i);
        if (!child || child->isOfType(TvxInstance::classTypeID())) continue;
        r.Merge(NamePerPartFiles(child, directoryName));
        if (!r.Ok()) return r;
    }
    assembly->removeProperty("ForceFileCreation::");
    return r;
}

namespace {

// CheckExportPathLength over a tree gathered before (GatherTree): the nodes in their
// order, nothing below a node whose path is too long.
Result CheckPathLengths(int directoryLength, const TreeNodes& tree, bool root)
{
    Result r;
    int failed = -1;  // the level of the node that failed, while the nodes below it come
    for (size_t i = 0; i < tree.nodes.size(); ++i) {
        if (failed >= 0 && tree.levels[i] > failed) continue;
        failed = -1;
        TvxHierarchy* node = tree.nodes[i];
        TvxString name;
        if (node->isOfSubType(TvxUnitHierarchy::classTypeID()) && HasFileName(node, name) &&
            directoryLength + name.length() >= kPathLimit) {
            r.AddError(524, 3,
                       root && i == 0 ? "Length of export directory and root node filename not supported"
                                      : "Length of export directory and child nodes filename not supported");
            failed = tree.levels[i];
        }
    }
    return r;
}

}  // namespace

Result CheckExportPathLength(int directoryLength, TvxHierarchy* node, bool root)
{
    // An instance has no file of its own and nothing below it to check.
    return node ? CheckPathLengths(directoryLength, GatherTree(node), root) : Result();
}

void ReportToolkitFaults(const TvxEntityRef& faults, Result* result)
{
    auto* list = faults.As<TvxEntityList>();
    if (!list || !result) return;
    for (int i = 0; i < list->count(); ++i) {
        TvxEntity* entry = (*list)[i];
        if (!entry || !entry->isOfType(TvxFault::classTypeID())) continue;
        auto* fault = static_cast<TvxFault*>(entry);
        int code = 0, severity = 0, category = 0;
        TvxString message, context;
        fault->getCode(code);
        fault->getSeverity(severity);
        fault->getCategory(category);
        fault->getMessage(message);
        fault->getContext(context);
        std::u16string text = message.units();
        if (!context.isEmpty()) text += u"\nContext information: " + context.units();
        String converted;
        ToNorixString(TvxString(text), converted, false);
        result->AddError(ErrorCodeOfFault(code, category), ErrorSeverityOfFault(severity), converted);
    }
}

void SaveJtFile(norix_api::Adapter* adapter, norix_api::PluginProcessData* data)
{
    void* slot = nullptr;
    data->Get(0, slot);
    auto* result = static_cast<Result*>(slot);
    data->Get(1, slot);
    auto* configuration = static_cast<norix_api::Configuration*>(slot);
    data->Get(10, slot);
    auto* handles = static_cast<norix_api::Array<norix_api::Handle>*>(slot);

    Result started = InitToolkit(configuration);
    ToolkitEnvironmentGuard environment(configuration);
    if (!started.Ok()) return;

    // The folder is the location less its last component, wherever else the file's
    // name occurs in it; it is a path, so it keeps its signs.
    norix_api::Pointer pointer = adapter->ConstructPointer();
    String target = pointer.GetFileName();
    String full = pointer.GetFullPath();
    String directory = full.EndsWith(target) ? full.SubString(0, full.Length() - target.Length()) : full;
    if (directory.StartsWith("//")) directory = String("\\\\") + directory.SubString(2);
    if (!target.LowerCase().EndsWith(".jt")) return;

    SetupMessageLog(configuration);
    ConfigOptionSet options;
    BuildOptions(&options, configuration, result);
    ExporterSetup setup(&options, CurrentMessageLog());
    TvxCADExporter* exporter = setup.Exporter();
    if (!exporter) return;
    if (!directory.IsEmpty()) exporter->setOutputDirectory(TvxString(directory.Units()));

    // Only a JT object can be saved; handles of SDK objects or of other foreign data
    // are not toolkit entities.
    if (!handles || handles->Count() != 1) return;
    const norix_api::Handle& handle = (*handles)[0];
    if (handle.IsObject() || handle.GetType() != String("JT") || !handle.GetData()) return;
    auto* entity = static_cast<TvxEntity*>(handle.GetData());
    if (!entity->isOfType(TvxAssembly::classTypeID()) && !entity->isOfType(TvxPart::classTypeID())) return;
    auto* node = static_cast<TvxUnitHierarchy*>(entity);
    // A deeper tree would make files that no read takes.
    Result levels = LevelsCheckedScope::Holds(node) ? Result() : CheckStructureLevels(node);
    if (!levels.Ok()) {
        result->Merge(levels);
        return;
    }

    const ConfigOption* honour = FindOption(&options, "adapters/JT/export/HonorSaveAsName");
    TvxString current;
    if (honour && honour->GetEnum() == 0 && HasFileName(node, current)) ToNorixString(current, target, false);
    node->setFileName(TvxString(target.Units()));

    String format, partsFolder;
    bool hasPartsFolder = configuration->Get("adapters/JT/export/DirectoryForParts", partsFolder);
    if (node->isOfType(TvxAssembly::classTypeID()) && configuration->Get("adapters/JT/export/FileFormat", format) &&
        format == String("PER_PART") && (!hasPartsFolder || partsFolder.IsEmpty() || partsFolder == String("TRUE"))) {
        TvxString rootName;
        if (HasFileName(node, rootName) && rootName.length() >= 3)
            NamePerPartFiles(node, TvxString(rootName.units().substr(0, rootName.units().size() - 3)));
    }
    node->removeProperty("ForceFileCreation::");
    // The nodes that may have files of their own, gathered once for the passes that
    // rename files (never move nodes) and the check of their paths: a tree of many
    // instances is walked once.
    const TreeNodes tree = GatherTree(node);
    KeepFileNamesApart(node, std::span<TvxHierarchy* const>(tree.nodes).subspan(1));
    FitFileNames(tree.nodes, *result);

    int directoryLength = static_cast<int>(directory.Length());
    if (directory.IsEmpty()) {
        String exportPath;
        configuration->Get("adapters/JT/Tervex/exporter/ExportPath", exportPath);
        directoryLength = static_cast<int>(exportPath.Length());
        if (!exportPath.EndsWith("/") && !exportPath.EndsWith("\\")) ++directoryLength;
    }
    Result length = CheckPathLengths(directoryLength, tree, true);
    if (!length.Ok()) {
        result->Merge(length);
        return;
    }

    JtFrustrumScope frustrum;
    const ConfigOption* faultsToErrors = FindOption(&options, "adapters/JT/general/FaultsToErrors");
    if (faultsToErrors && faultsToErrors->GetString() == String("TRUE")) {
        TvxEntityList* faults = nullptr;
        int ok = exporter->exportNode(node, faults);
        TvxEntityRef held(faults);
        if (!ok) result->AddError(2, Result::kDefaultSeverity, "Failed to export JT");
        ReportToolkitFaults(held, result);
    } else if (!exporter->exportNode(node)) {
        result->AddError(2, Result::kDefaultSeverity, "Failed to export JT");
    }
}

}  // namespace morvane
