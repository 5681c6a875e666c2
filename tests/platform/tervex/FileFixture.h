/*
 * Gives a test a scratch folder named after itself and helpers that write a toolkit tree there,
 * read a file back and list what was written. Export and Import each use a fresh exporter or
 * importer, set its options before the run, and pass the resulting fault list to FaultText, so
 * that tests can compare faults as plain text. The folder is set in SetUp, and Export and
 * FilesOnDisk depend on it.
 */
#pragma once

// A toolkit session with a scratch folder, and export and import through the CAD
// exporter and importer with their faults as text.

#include <filesystem>
#include <set>
#include <string>

#include "Session.h"
#include "support/Scratch.h"

namespace fs = std::filesystem;

class FileTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        // The base class starts the toolkit, which has to happen before a test creates an entity.
        ToolkitTest::SetUp();
        dir_ = testsupport::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Exports the tree into the scratch folder; faults, when any, become the text.
    bool Export(TvxUnitHierarchy* node, std::string* faults = nullptr, int fileFormat = 8)
    {
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOption(fileFormat);
        exporter->setOutputDirectory(dir_.string().c_str());
        TvxEntityList* list = nullptr;
        int ok = exporter->exportNode(node, list);
        // Holds the list until its faults have been read. The list may be null here, which
        // FaultText accepts.
        TvxEntityPtr<TvxEntityList> hold(list);
        if (faults) *faults = FaultText(list);
        // Only the return value decides success, so a test can get true along with fault text.
        return ok == 1;
    }

    // The imported root (held), and the faults as text.
    TvxEntityPtr<TvxHierarchy> Import(const fs::path& file, std::string* faults = nullptr, int fileLoadOption = 0)
    {
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        importer->setFileLoadOption(fileLoadOption);
        TvxEntityList* list = nullptr;
        TvxEntityPtr<TvxHierarchy> root(importer->importFile(file.string().c_str(), list));
        TvxEntityPtr<TvxEntityList> hold(list);
        if (faults) *faults = FaultText(list);
        return root;
    }

    // Writes one line per fault, such as "5/2/1 message [context]" for code 5, severity 2 and
    // category 1. Entries of other types are skipped, and a null list gives an empty text.
    static std::string FaultText(TvxEntityList* list)
    {
        std::string text;
        for (int i = 0; list && i < list->count(); ++i) {
            auto* fault = dynamic_cast<TvxFault*>((*list)[i]);
            if (!fault) continue;
            int code = 0, severity = 0, category = 0;
            TvxString message, context;
            fault->getCode(code);
            fault->getSeverity(severity);
            fault->getCategory(category);
            fault->getMessage(message);
            fault->getContext(context);
            text += std::to_string(code) + "/" + std::to_string(severity) + "/" + std::to_string(category) + " " +
                    message.toUtf8() + " [" + context.toUtf8() + "]\n";
        }
        return text;
    }

    // Regular files only, sorted, relative to the scratch folder and with forward slashes on every
    // platform, for example "top/bolt.jt".
    std::set<std::string> FilesOnDisk() const
    {
        std::set<std::string> names;
        for (auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_regular_file()) names.insert(fs::relative(e.path(), dir_).generic_string());
        return names;
    }

    fs::path dir_;
};
