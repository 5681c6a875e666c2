// Operation 5 through the loaded module: a JT tree saved at the adapter's location,
// with the target's name, the folder of the parts, the path-length rule and the
// toolkit's faults.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "gxkernel/testing.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "support/ModuleHost.h"
#include "support/Outcome.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ErrorLines;
using testsupport::FilesIn;


TvxProperty* Marker() { return TvxEntityFactory::createProperty("ForceFileCreation::", "1"); }

// Model (the writer called its file Writer.jt) holds P1, the assembly S with a file of
// its own holding P2, and an instance of P1.
TvxEntityPtr<TvxAssembly> Tree()
{
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("Model"));
    root->setFileName("Writer.jt");
    root->addProperty(Marker());
    TvxPart* p1 = TvxEntityFactory::createPart("P1");
    p1->setFileName("P1.jt");
    root->addChild(p1);
    TvxAssembly* s = TvxEntityFactory::createAssembly("S");
    s->setFileName("S.jt");
    s->addProperty(Marker());
    TvxPart* p2 = TvxEntityFactory::createPart("P2");
    p2->setFileName("P2.jt");
    s->addChild(p2);
    root->addChild(s);
    root->addChild(TvxEntityFactory::createInstance(p1));
    return root;
}

class SaveOperation : public ::testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        ASSERT_EQ(TvxEntityFactory::init(), 1);
    }
    void TearDown() override
    {
        auto adapter = testsupport::NewAdapter();
        norix_api::PluginProcessData stop;
        stop.operation = 11;
        adapter->Process(&stop);
        tervex::testing::ClearRefusals();
        TvxEntityFactory::fini();
        GX_TEST_reset();
    }

    norix_api::Result Save(TvxEntity* node, const std::string& location, const char* type = "JT")
    {
        auto adapter = testsupport::NewAdapter(location.c_str());
        norix_api::Result result;
        norix_api::Array<norix_api::Handle> handles;
        if (node) handles.Append(norix_api::Handle(node, type));
        norix_api::PluginProcessData block;
        block.operation = 5;
        block.Set(0, &result);
        block.Set(1, &configuration_);
        block.Set(10, &handles);
        adapter->Process(&block);
        return result;
    }

    std::string FileNameOfRootIn(const fs::path& file)
    {
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        TvxEntityPtr<TvxHierarchy> root(importer->importFile(file.string().c_str()));
        TvxString name;
        if (!root || !root->getFileName(name)) return "<none>";
        TvxProperty* marker = nullptr;
        return name.toUtf8() + (root->getProperty("ForceFileCreation::", marker) ? " marked" : "");
    }

    norix_api::Configuration configuration_;
};

}  // namespace

TEST_F(SaveOperation, TheTargetNamesTheRootFileInAnyLetterCase)
{
    fs::path dir = testsupport::ScratchDir("case");
    auto tree = Tree();
    EXPECT_TRUE(Save(tree.get(), (dir / "OUT.JT").string()).IsEmpty());
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"OUT.JT", "P1.jt", "S.jt", "P2.jt"}));
    EXPECT_EQ(FileNameOfRootIn(dir / "OUT.JT"), "OUT.JT");

    // Targets that are not JT files, and handles that hold no JT assembly or part, save
    // nothing and report nothing.
    fs::path none = testsupport::ScratchDir("none");
    EXPECT_TRUE(Save(Tree().get(), (none / "out.txt").string()).IsEmpty());
    EXPECT_TRUE(Save(Tree().get(), (none / "out.jt.bak").string()).IsEmpty());
    EXPECT_TRUE(Save(nullptr, (none / "out.jt").string()).IsEmpty());
    TvxEntityPtr<TvxInstance> instance(TvxEntityFactory::createInstance(Tree().get()));
    EXPECT_TRUE(Save(instance.get(), (none / "out.jt").string()).IsEmpty());
    EXPECT_TRUE(Save(Tree().get(), (none / "out.jt").string(), "XT").IsEmpty());
    EXPECT_TRUE(FilesIn(none).empty());
}

TEST_F(SaveOperation, HonorSaveAsNameFalseKeepsTheWritersName)
{
    configuration_.Set("adapters/JT/export/HonorSaveAsName", "FALSE");
    fs::path dir = testsupport::ScratchDir("honour");
    auto tree = Tree();
    EXPECT_TRUE(Save(tree.get(), (dir / "target.jt").string()).IsEmpty());
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"Writer.jt", "P1.jt", "S.jt", "P2.jt"}));
    // A root without a name of its own takes the target's.
    fs::path lone = testsupport::ScratchDir("lone");
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Lone"));
    EXPECT_TRUE(Save(part.get(), (lone / "target.jt").string()).IsEmpty());
    EXPECT_EQ(FilesIn(lone), std::set<std::string>{"target.jt"});
}

TEST_F(SaveOperation, PerPartFilesGoToAFolderNamedAfterTheRootFile)
{
    configuration_.Set("adapters/JT/export/FileFormat", "PER_PART");
    struct Case {
        const char* directoryForParts;  // null: absent
        std::set<std::string> files;
    };
    const Case cases[] = {
        {nullptr, {"Model.jt", "Model/P1.jt", "Model/S.jt", "Model/P2.jt"}},
        {"", {"Model.jt", "Model/P1.jt", "Model/S.jt", "Model/P2.jt"}},
        {"TRUE", {"Model.jt", "Model/P1.jt", "Model/S.jt", "Model/P2.jt"}},
        {"FALSE", {"Model.jt", "P1.jt", "S.jt", "P2.jt"}},
    };
    for (const Case& c : cases) {
        configuration_.Remove("adapters/JT/export/DirectoryForParts");
        if (c.directoryForParts) configuration_.Set("adapters/JT/export/DirectoryForParts", c.directoryForParts);
        fs::path dir = testsupport::ScratchDir(c.directoryForParts ? std::string("parts-") + c.directoryForParts : "parts");
        auto tree = Tree();
        EXPECT_TRUE(Save(tree.get(), (dir / "Model.jt").string()).IsEmpty());
        EXPECT_EQ(FilesIn(dir), c.files) << (c.directoryForParts ? c.directoryForParts : "absent");
        EXPECT_EQ(FileNameOfRootIn(dir / "Model.jt"), "Model.jt");
    }
}

TEST_F(SaveOperation, ANodeThatCarriesTheTargetsNameMovesAside)
{
    configuration_.Set("adapters/JT/export/FileFormat", "PER_ASSEMBLY");
    fs::path dir = testsupport::ScratchDir("apart");
    auto tree = Tree();
    EXPECT_TRUE(Save(tree.get(), (dir / "S.jt").string()).IsEmpty());
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"S.jt", "S_1.jt", "P1.jt", "P2.jt"}));
    // Names that differ only in letter case name one file where the case is not told apart.
    fs::path other = testsupport::ScratchDir("apart-case");
    tree = Tree();
    EXPECT_TRUE(Save(tree.get(), (other / "s.JT").string()).IsEmpty());
    EXPECT_EQ(FilesIn(other), (std::set<std::string>{"s.JT", "S_1.jt", "P1.jt", "P2.jt"}));
}

TEST_F(SaveOperation, TheFolderIsTheLocationLessItsLastComponent)
{
    fs::path dir = testsupport::ScratchDir("folder");
    // The file's name also stands inside the folder's name; and a sign that annotation
    // texts spell out for old targets is part of a path like any other character.
    for (const std::string& folder : {std::string("model.jt.d"), std::string("a\u2264b")}) {
        auto tree = Tree();
        EXPECT_TRUE(Save(tree.get(), (dir / folder / "model.jt").string()).IsEmpty()) << folder;
        EXPECT_TRUE(fs::exists(dir / folder / "model.jt")) << folder;
    }
    EXPECT_TRUE(fs::exists(dir / "a\u2264b" / "P2.jt"));
    EXPECT_FALSE(fs::exists(dir / "model.jt"));
}

TEST_F(SaveOperation, PathsOf260CharactersAreRefused)
{
    fs::path dir = testsupport::ScratchDir("long");
    // A folder of 250 characters, with its final separator.
    std::string folder = dir.string() + "/";
    folder += std::string(249 - folder.size(), 'd') + "/";
    ASSERT_EQ(folder.size(), 250u);
    fs::create_directories(folder);
    struct Case {
        std::string target;
        const char* fileFormat;
        std::string errors;
    };
    const Case cases[] = {
        {"abcdef.jt", "MONOLITHIC", ""},
        {"abcdefg.jt", "MONOLITHIC", "524/3 Length of export directory and root node filename not supported\n"},
        // Per part, P1.jt becomes "abc/P1.jt": 259 with the folder.
        {"abc.jt", "PER_PART", ""},
        {"abcd.jt", "PER_PART",
         "524/3 Length of export directory and child nodes filename not supported\n"
         "524/3 Length of export directory and child nodes filename not supported\n"},
    };
    for (const Case& c : cases) {
        configuration_.Set("adapters/JT/export/FileFormat", c.fileFormat);
        auto tree = Tree();
        EXPECT_EQ(ErrorLines(Save(tree.get(), folder + c.target)), c.errors) << c.target;
        EXPECT_EQ(fs::exists(folder + c.target), c.errors.empty()) << c.target;
    }

    // Without a folder in the location, the export path counts, with a separator added.
    std::string exportPath = dir.string() + "/";
    exportPath += std::string(249 - exportPath.size(), 'e');
    ASSERT_EQ(exportPath.size(), 249u);
    fs::create_directories(exportPath);
    configuration_.Set("adapters/JT/export/FileFormat", "MONOLITHIC");
    configuration_.Set("adapters/JT/Tervex/exporter/ExportPath", exportPath);
    auto tree = Tree();
    EXPECT_EQ(ErrorLines(Save(tree.get(), "abcdef.jt")), "");
    EXPECT_TRUE(fs::exists(exportPath + "/abcdef.jt"));
    tree = Tree();
    EXPECT_EQ(ErrorLines(Save(tree.get(), "abcdefg.jt")),
              "524/3 Length of export directory and root node filename not supported\n");
}

TEST_F(SaveOperation, AFailedExportIsReportedWithTheToolkitsFaults)
{
    fs::path dir = testsupport::ScratchDir("fail");
    tervex::testing::Refuse("TvxCADExporter::exportNode");
    auto tree = Tree();
    EXPECT_EQ(ErrorLines(Save(tree.get(), (dir / "out.jt").string())), "2/2 Failed to export JT\n");
    configuration_.Set("adapters/JT/general/FaultsToErrors", "TRUE");
    EXPECT_EQ(ErrorLines(Save(tree.get(), (dir / "out.jt").string())),
              "2/2 Failed to export JT\n5/3 exportNode was made to fail\n");
    EXPECT_TRUE(FilesIn(dir).empty());
}

// Generated file names whose bytes the file system does not take (a name of 200 "é" is
// 400 bytes, and passes the path-length rule by its characters) are shortened to fit,
// stay apart, and are reported; the files are written and read back.
TEST_F(SaveOperation, FileNamesLongerThanTheFileSystemTakesAreShortened)
{
    fs::path dir = testsupport::ScratchDir("long");
    std::string e;
    for (int i = 0; i < 200; ++i) e += "\xc3\xa9";
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("Model"));
    for (const char* last : {"A", "B"}) {
        TvxPart* part = TvxEntityFactory::createPart(last);
        part->setFileName((e + last + ".jt").c_str());
        root->addChild(part);
    }
    norix_api::Result r = Save(root.get(), (dir / "out.jt").string());
    std::string cut;  // 252 bytes, and ".jt"
    for (int i = 0; i < 126; ++i) cut += "\xc3\xa9";
    const std::string first = cut + ".jt", second = cut.substr(0, 250) + "_1.jt";
    EXPECT_EQ(ErrorLines(r), "524/1 The file name \"" + e + "A.jt\" is longer than the file system takes; it is shortened to \"" +
                                 first + "\"\n524/1 The file name \"" + e + "B.jt\" is longer than the file system takes; it "
                                 "is shortened to \"" + second + "\"\n");
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"out.jt", first, second}));
    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    TvxEntityPtr<TvxHierarchy> back(importer->importFile((dir / "out.jt").string().c_str()));
    ASSERT_TRUE(back);
    EXPECT_EQ(static_cast<TvxAssembly*>(back.get())->numChildren(), 2);
}
