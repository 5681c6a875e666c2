// Deep product structures through the loaded module: chains of nested assemblies as
// deep as the roads take and deeper. What the writer writes the reader reads; a deeper
// chain is refused alike by writing (operation 2), saving (5) and reading (1), with one
// error, and no road runs out of stack on the way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/JtTrees.h"
#include "support/Outcome.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ErrorLines;
using testsupport::Handles;
using testsupport::RunOperation;

// A PLM XML chain: each view but the last holds one instance of the next.
std::string PlmXmlChain(int levels)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">\n"
                      "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"i0\">\n";
    for (int k = 0; k < levels; ++k) {
        std::string n = std::to_string(k);
        xml += "<Instance id=\"i" + n + "\" partRef=\"#p" + n + "\"/><ProductRevisionView id=\"p" + n + "\" name=\"p" + n +
               (k + 1 < levels ? "\" type=\"assembly\" instanceRefs=\"i" + std::to_string(k + 1) + "\"/>\n"
                               : "\" type=\"solid\"/>\n");
    }
    return xml + "</InstanceGraph></ProductDef></PLMXML>\n";
}

// The same chain made by the toolkit: assemblies down to one part.
TvxAssembly* JtChain(int levels)
{
    TvxAssembly* top = testsupport::Assembly("p0");
    TvxAssembly* at = top;
    for (int k = 1; k < levels; ++k) {
        std::string name = "p" + std::to_string(k);
        if (k + 1 == levels) {
            at->addChild(testsupport::Part(name.c_str()));
        } else {
            TvxAssembly* next = testsupport::Assembly(name.c_str());
            at->addChild(next);
            at = next;
        }
    }
    return top;
}

size_t Views(norix60::Document* document) { return document->GetElementsByClass("ProductRevisionView").Count(); }

class DeepStructures : public testsupport::JtFixture {};

}  // namespace

TEST_F(DeepStructures, BothRoadsTakeTheSameDepth)
{
    const std::string tooDeep = "2/2 The product structure is more than 2000 levels deep\n";
    struct Case {
        int levels;
        bool taken;
    };
    for (const Case& c : {Case{2000, true}, Case{2001, false}, Case{20000, false}}) {
        SCOPED_TRACE(c.levels);
        const fs::path dir = testsupport::ScratchDir("chain" + std::to_string(c.levels));

        // Writing.
        std::ofstream(dir / "in.plmxml") << PlmXmlChain(c.levels);
        norix60::Document* loaded = nullptr;
        ASSERT_TRUE(norix60::Document::Load(norix_api::String((dir / "in.plmxml").string()), &loaded).Ok());
        std::unique_ptr<norix60::Document> source(loaded);
        auto writer = testsupport::NewAdapter((dir / "out.jt").string().c_str());
        norix_api::Result written;
        Handles document{norix_api::Handle(loaded)};
        RunOperation(writer.get(), 2, written, configuration_, document);
        EXPECT_EQ(ErrorLines(written), c.taken ? "" : tooDeep + "1/2 Model does not contain any geometry\n");
        EXPECT_EQ(fs::exists(dir / "out.jt"), c.taken);
        if (c.taken) {
            norix60::Document* back = Read((dir / "out.jt").string());
            ASSERT_NE(back, nullptr) << Codes();
            EXPECT_EQ(Views(back), size_t(c.levels));
            testsupport::DropDocument(adapter_.get(), back);
        }

        // Reading, and saving a tree a host holds.
        TvxEntityPtr<TvxAssembly> chain(JtChain(c.levels));
        std::string path = testsupport::SaveTree(chain.get(), dir, "chain.jt");
        norix60::Document* read = Read(path);
        EXPECT_EQ(read != nullptr, c.taken);
        if (read) {
            EXPECT_EQ(Views(read), size_t(c.levels));
            EXPECT_TRUE(result_.IsEmpty()) << Codes();
            testsupport::DropDocument(adapter_.get(), read);
        } else {
            EXPECT_EQ(ErrorLines(result_), tooDeep);
        }
        auto saver = testsupport::NewAdapter((dir / "saved.jt").string().c_str());
        norix_api::Result saved;
        Handles tree{norix_api::Handle(chain.get(), "JT")};
        RunOperation(saver.get(), 5, saved, configuration_, tree);
        EXPECT_EQ(ErrorLines(saved), c.taken ? "" : tooDeep);
        EXPECT_EQ(fs::exists(dir / "saved.jt"), c.taken);
    }
}
