#pragma once

#include "frame/HeldJt.h"
#include "frame/MessageLog.h"
#include "frame/Options.h"
#include "norix_api/Array.h"
#include "norix_api/String.h"

namespace morvane {

// Owns a toolkit importer or exporter for the length of one operation.
class ToolkitSetup : public JTBase {
public:
    ToolkitSetup(ConfigOptionSet* options, MessageLog* log) : JTBase(options, log), optionSet_(options) {}
    void GetEntity(void*& entity) const { entity = held_.Get(); }

protected:
    ConfigOptionSet* optionSet_;
    TvxEntityRef held_;
};

// A CAD importer configured from the operation's options.
class ImporterSetup : public ToolkitSetup {
public:
    ImporterSetup(ConfigOptionSet* options, MessageLog* log);
    TvxCADImporter* Importer() const { return held_.As<TvxCADImporter>(); }
};

// A CAD exporter configured from the operation's options, with the host's status
// function when the progress singleton holds one.
class ExporterSetup : public ToolkitSetup {
public:
    ExporterSetup(ConfigOptionSet* options, MessageLog* log);
    TvxCADExporter* Exporter() const { return held_.As<TvxCADExporter>(); }
};

// The position of the first text equal to text, -1 when there is none.
int FindStringIndex(const norix_api::Array<norix_api::String>& texts, const norix_api::String& text);

}  // namespace morvane

namespace morvanejt {

// The progress singleton: the host's export status function.
class JTCallback {
public:
    using Function = TvxCADExporter::TvxStatusCallback;

    virtual ~JTCallback() = default;
    static JTCallback* Instance();
    // The singleton, or null before the first Instance.
    static JTCallback* Existing();
    // status 0 when stored; -1 (nothing stored) without a singleton or a function.
    static void SetFunction(JTCallback* singleton, Function function, int& status);
    // Forgets the function: each write gives its own, or none.
    void Reset() { function_ = nullptr; }
    Function GetFunction() const { return function_; }

private:
    Function function_ = nullptr;
};

// Deletes the singleton at unload.
void DestroyJTCallback();

}  // namespace morvanejt
