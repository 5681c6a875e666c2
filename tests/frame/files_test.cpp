// The files around the adapter, through the loaded module: only plain files are read (a
// pipe in place of any file of outside input gives an error at once), a save replaces
// a file only once the new one is whole, and of two writers of one output the file on
// disk is whole and one of theirs.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "support/JtTrees.h"
#include "support/Outcome.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ErrorLines;
using testsupport::Handles;
using testsupport::RunOperation;

std::string Slurp(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A document of parts, placed one beside the other, each a view of its own.
std::string Parts(const char* top, int count)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">\n"
                      "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
                      "<Instance id=\"top\" partRef=\"#a\"/><ProductRevisionView id=\"a\" name=\"" +
                      std::string(top) + "\" type=\"assembly\" instanceRefs=\"";
    for (int i = 0; i < count; ++i) xml += (i ? " i" : "i") + std::to_string(i);
    xml += "\"/>\n";
    for (int i = 0; i < count; ++i) {
        std::string n = std::to_string(i);
        xml += "<Instance id=\"i" + n + "\" partRef=\"#p" + n + "\"/><ProductRevisionView id=\"p" + n + "\" name=\"part " +
               n + "\" type=\"solid\"/>\n";
    }
    return xml + "</InstanceGraph></ProductDef></PLMXML>\n";
}

class Files : public testsupport::JtFixture {
protected:
    // The document of the text, kept for the operations on it.
    norix60::Document* Load(const std::string& xml, const fs::path& file)
    {
        std::ofstream(file) << xml;
        norix60::Document* d = nullptr;
        norix60::Document::Load(norix_api::String(file.string()), &d);
        documents_.emplace_back(d);
        return d;
    }
    // Operation 2 of the document to the target.
    norix_api::Result Write(norix60::Document* document, const fs::path& target)
    {
        auto adapter = testsupport::NewAdapter(target.string().c_str());
        norix_api::Result result;
        Handles handles{norix_api::Handle(document)};
        RunOperation(adapter.get(), 2, result, configuration_, handles);
        return result;
    }
    // Operation 1 of the JT file, and the document it gave saved to the target.
    norix_api::Result ReadAndSave(const fs::path& jt, const fs::path& target)
    {
        norix60::Document* document = Read(jt.string());
        norix_api::Result result = result_;
        if (!document) return result;
        result.Merge(document->Save(norix_api::String(target.string())));
        testsupport::DropDocument(adapter_.get(), document);
        return result;
    }
    std::vector<std::unique_ptr<norix60::Document>> documents_;
};

}  // namespace

TEST_F(Files, APipeInPlaceOfAFileToReadGivesAnErrorAtOnce)
{
    auto readTop = [&] { return ErrorLines((Read((dir_ / "top.jt").string()), result_)); };
    struct Case {
        const char* name;
        const char* pipe;                  // the file made a pipe
        std::function<std::string()> run;  // what it reports
        const char* report;                // how that begins
    };
    const Case cases[] = {
        {"a JT file", "top.jt", readTop, "2/2 Failed to import JT "},
        {"a JT part file", "bolt.jt", readTop, "2/2 Failed to import JT "},
        {"an XT file", "body.xt",
         [&] {
             return ErrorLines(Write(Load(R"(<?xml version="1.0" encoding="utf-8"?>
<PLMXML xmlns="http://www.plmxml.org/Schemas/PLMXMLSchema" schemaVersion="6"><ProductDef id="pd">
<InstanceGraph id="ig" rootRefs="p"><ProductRevisionView id="p" name="P" type="solid">
<Representation format="XT" location="body.xt"/></ProductRevisionView></InstanceGraph></ProductDef></PLMXML>)",
                                          dir_ / "xt.plmxml"),
                                     dir_ / "xt.jt"));
         },
         "3005/1 Representation \"body.xt\" was not converted: "},
        {"a PLM XML file", "in.plmxml",
         [&] {
             norix60::Document* d = nullptr;
             norix_api::Result r = norix60::Document::Load(norix_api::String((dir_ / "in.plmxml").string()), &d);
             delete d;
             return ErrorLines(r);
         },
         "3005/2 "},
        {"the message file", "messages.txt",
         [&] {
             configuration_.Set("adapters/JT/logging/MessageFileName", (dir_ / "messages.txt").string().c_str());
             norix_api::Result r = Write(Load(Parts("Top", 1), dir_ / "parts.plmxml"), dir_ / "parts.jt");
             configuration_ = norix_api::Configuration();
             return fs::exists(dir_ / "parts.jt") ? std::string("written") : ErrorLines(r);
         },
         "written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TvxEntityPtr<TvxAssembly> top(testsupport::Assembly("top"));
            TvxPart* bolt = testsupport::Part("bolt");
            bolt->setFileName("bolt.jt");
            top->addChild(bolt);
            testsupport::SaveTree(top.get(), dir_, "top.jt");
        }
        fs::remove(dir_ / c.pipe);
        ASSERT_EQ(mkfifo((dir_ / c.pipe).c_str(), 0600), 0);
        alarm(20);  // a wait for the pipe ends the test program
        std::string reported = c.run();
        alarm(0);
        EXPECT_EQ(reported.rfind(c.report, 0), 0u) << reported;
        fs::remove(dir_ / c.pipe);
    }
}

// A save that fails on the way (the disk full, the file size limit reached) leaves the
// file it was to replace as it was, and no file of its own behind.
TEST_F(Files, AFailedSaveLeavesTheOldFileWhole)
{
    ASSERT_TRUE(Write(Load(Parts("Old", 1), dir_ / "old.plmxml"), dir_ / "out.jt").Ok());
    ASSERT_TRUE(ReadAndSave(dir_ / "out.jt", dir_ / "out.plmxml").Ok());
    norix60::Document* larger = Load(Parts("New", 200), dir_ / "new.plmxml");
    ASSERT_TRUE(Write(larger, dir_ / "new.jt").Ok());
    const std::string oldJt = Slurp(dir_ / "out.jt"), oldXml = Slurp(dir_ / "out.plmxml");
    const std::set<std::string> before = testsupport::FilesIn(dir_);

    // A file size limit below the new files' sizes, as the host's shell may set it; the
    // signal it raises is taken as the write's failure.
    struct SizeLimit {
        rlimit saved{};
        void (*handler)(int) = nullptr;
        explicit SizeLimit(rlim_t bytes)
        {
            getrlimit(RLIMIT_FSIZE, &saved);
            handler = signal(SIGXFSZ, SIG_IGN);
            rlimit small{bytes, saved.rlim_max};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        ~SizeLimit()
        {
            setrlimit(RLIMIT_FSIZE, &saved);
            signal(SIGXFSZ, handler);
        }
    };
    struct Case {
        const char* name;
        bool jt;  // else the PLM XML file
        bool sizeLimit;  // else a full disk after a few bytes
    };
    for (const Case& c : {Case{"JT, full disk", true, false}, Case{"JT, size limit", true, true},
                          Case{"PLM XML, full disk", false, false}, Case{"PLM XML, size limit", false, true}}) {
        SCOPED_TRACE(c.name);
        norix_api::Result r;
        {
            std::unique_ptr<SizeLimit> limit(c.sizeLimit ? new SizeLimit(oldJt.size() + 100) : nullptr);
            if (!c.sizeLimit) {
                tervex::testing::FailFileWritesAfter(100);
                norix_api::testing::FailFileWritesAfter(100);
            }
            r = c.jt ? Write(larger, dir_ / "out.jt") : ReadAndSave(dir_ / "new.jt", dir_ / "out.plmxml");
            tervex::testing::FailFileWritesAfter(-1);
            norix_api::testing::FailFileWritesAfter(-1);
        }
        EXPECT_FALSE(r.Ok()) << ErrorLines(r);
        EXPECT_EQ(Slurp(dir_ / "out.jt"), oldJt);
        EXPECT_EQ(Slurp(dir_ / "out.plmxml"), oldXml);
        EXPECT_EQ(testsupport::FilesIn(dir_), before);
    }
}

// Two hosts writing one output at once: the file on disk is whole and one of theirs,
// for JT files (operation 2) as for PLM XML files (operation 1 and the document's save).
TEST_F(Files, TwoWritersOfOneOutputLeaveAWholeFileOfOneOfThem)
{
    const std::pair<const char*, int> sides[] = {{"First", 300}, {"Second", 700}};
    norix60::Document* documents[2];
    for (int k = 0; k < 2; ++k) {
        documents[k] = Load(Parts(sides[k].first, sides[k].second), dir_ / (std::to_string(k) + ".plmxml"));
        ASSERT_TRUE(Write(documents[k], dir_ / (std::to_string(k) + ".jt")).Ok());
    }
    // Both writers start when the pipe closes.
    auto race = [&](const std::function<void(int)>& write) {
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[2];
        for (int k = 0; k < 2; ++k) {
            children[k] = fork();
            if (children[k] == 0) {
                close(gate[1]);
                char c;
                (void)!read(gate[0], &c, 1);
                write(k);
                _exit(0);
            }
        }
        close(gate[0]);
        close(gate[1]);
        for (pid_t child : children) waitpid(child, nullptr, 0);
    };
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        race([&](int k) { Write(documents[k], dir_ / "out.jt"); });
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        TvxEntityPtr<TvxHierarchy> root(importer->importFile((dir_ / "out.jt").string().c_str()));
        ASSERT_TRUE(root);
        TvxString name;
        root->getName(name);
        int k = name.toUtf8() == sides[0].first ? 0 : 1;
        EXPECT_EQ(name.toUtf8(), sides[k].first);
        EXPECT_EQ(static_cast<TvxAssembly*>(root.get())->numChildren(), sides[k].second);

        race([&](int k) { ReadAndSave(dir_ / (std::to_string(k) + ".jt"), dir_ / "out.plmxml"); });
        norix60::Document* d = nullptr;
        ASSERT_TRUE(norix60::Document::Load(norix_api::String((dir_ / "out.plmxml").string()), &d).Ok());
        std::unique_ptr<norix60::Document> read(d);
        size_t views = d->GetElementsByClass("ProductRevisionView").Count();
        EXPECT_TRUE(views == size_t(sides[0].second) + 1 || views == size_t(sides[1].second) + 1) << views;
    }
    EXPECT_EQ(testsupport::FilesIn(dir_, ".plmxml"), (std::set<std::string>{"0.jt", "1.jt", "out.jt"}));
}
