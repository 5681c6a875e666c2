// JT trees built with the toolkit stand-in and saved to files, read into PLM XML
// through the loaded adapter (operation 1, loading through operation 4).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gxkernel/testing.h"
#include "norix60/Model.h"
#include "norix_api/testing.h"
#include "support/JtTrees.h"
#include "support/ModuleHost.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;
using norix_api::String;

class ReadJt : public ::testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        ASSERT_GE(TvxEntityFactory::init(), 1);
        liveBefore_ = tervex::testing::LiveEntities();
        dir_ = ScratchDir("jt");
    }
    void TearDown() override
    {
        norix_api::testing::ClearFailures();
        tervex::testing::ClearRefusals();
        if (adapter_) {
            norix_api::Result r;
            norix_api::Configuration c;
            Handles none;
            RunOperation(adapter_.get(), 11, r, c, none);
        }
        EXPECT_EQ(tervex::testing::LiveEntities(), liveBefore_) << "toolkit entities left over";
        TvxEntityFactory::fini();
        GX_TEST_reset();
    }

    // Reads the file through operation 1 on an adapter whose location it is; the
    // document handed back, or null.
    norix60::Document* Read(const std::string& path)
    {
        adapter_ = NewAdapter(path.c_str());
        result_ = norix_api::Result();
        Handles handles;
        RunOperation(adapter_.get(), 1, result_, configuration_, handles);
        if (handles.Count() == 0) return nullptr;
        EXPECT_EQ(handles.Count(), 1u);
        return static_cast<norix60::Document*>(handles[0].GetObject());
    }

    std::string Codes() const
    {
        std::string s;
        for (const norix_api::Error& e : result_) s += std::to_string(e.code) + "/" + std::to_string(e.severity) + " ";
        return s;
    }

    AdapterPtr adapter_;
    norix_api::Configuration configuration_;
    norix_api::Result result_;
    std::filesystem::path dir_;
    long liveBefore_ = 0;
};

TvxProperty* Text(const char* key, const char* value) { return TvxEntityFactory::createProperty(key, value); }

TvxAssembly* TwoInstancesOfOnePart()
{
    TvxAssembly* top = Assembly("top", 2);
    TvxPart* bolt = Part("bolt", 2);
    TvxInstance* first = TvxEntityFactory::createInstance(bolt);
    first->addAttrib(Placement(10, 0, 0));
    TvxInstance* second = TvxEntityFactory::createInstance(bolt);
    second->addAttrib(Placement(0, 20, 5, true));
    top->addChild(first);
    top->addChild(second);
    return top;
}

// Parts n and s, s a sub-node (text or integer mark), and an all-sub-node assembly.
TvxAssembly* WithSubNodes()
{
    TvxAssembly* top = Assembly("top");
    TvxPart* n = Part("n");
    TvxPart* s = Part("s");
    s->addProperty(Text("SUBNODE", "1"));
    TvxAssembly* all = Assembly("all");
    TvxPart* a = Part("a");
    a->addProperty(TvxEntityFactory::createProperty("SUBNODE", 1));
    all->addChild(a);
    top->addChild(n);
    top->addChild(s);
    top->addChild(all);
    return top;
}

// A surrogate assembly after an ordinary part.
TvxAssembly* WithSurrogate()
{
    TvxAssembly* top = Assembly("top");
    TvxAssembly* surrogate = Assembly("surrogate");
    surrogate->addProperty(Text("SUBNODE", "1"));
    surrogate->addProperty(Text("JT_SURROGATE_ASM", "x"));
    surrogate->addChild(Part("c1"));
    surrogate->addChild(Part("c2"));
    top->addChild(Part("n"));
    top->addChild(surrogate);
    return top;
}

TvxAssembly* ThreeLevels()
{
    TvxAssembly* top = Assembly("top");
    TvxAssembly* a = Assembly("a");
    TvxAssembly* b = Assembly("b");
    b->addChild(Part("p"));
    a->addChild(b);
    top->addChild(a);
    return top;
}

TvxAssembly* WithHiddenNode()
{
    TvxAssembly* top = Assembly("top");
    TvxAssembly* hidden = Assembly("hidden");
    hidden->addProperty(Text("__PLM_PS_Hidden", ""));
    hidden->addChild(Part("inside"));
    top->addChild(hidden);
    top->addChild(Part("shown"));
    return top;
}

}  // namespace

TEST_F(ReadJt, StructureByCase)
{
    struct Case {
        const char* name;
        std::function<TvxUnitHierarchy*()> tree;
        std::vector<std::pair<const char*, const char*>> options;
        const char* outline;
        const char* codes;
    };
    const Case cases[] = {
        {"one part", [] { return Part("bolt", 2); }, {}, "bolt solid JtFileName=file\n", ""},
        {"two instances of one part in mm", TwoInstancesOfOnePart, {},
         "top assembly JtFileName=file\n  bolt solid @0.01,0,0\n  bolt solid @0,0.02,0.005 rot\n", ""},
        {"sub-nodes retained", WithSubNodes, {},
         "top assembly JtFileName=file\n  n solid @0,0,0\n  s solid @0,0,0\n  all assembly @0,0,0\n    a solid\n", ""},
        {"sub-nodes discarded when all are", WithSubNodes, {{"adapters/JT/import/SubNodeHierarchy", "DISCARD_IF_ALL"}},
         "top assembly JtFileName=file\n  n solid @0,0,0\n  s solid @0,0,0\n  all solid @0,0,0\n", ""},
        {"sub-nodes discarded", WithSubNodes, {{"adapters/JT/import/SubNodeHierarchy", "DISCARD"}},
         "top assembly JtFileName=file\n  n solid @0,0,0\n  all solid @0,0,0\n", ""},
        {"sub-nodes discard is case-sensitive", WithSubNodes, {{"adapters/JT/import/SubNodeHierarchy", "discard"}},
         "top assembly JtFileName=file\n  n solid @0,0,0\n  s solid @0,0,0\n  all assembly @0,0,0\n    a solid\n", ""},
        {"surrogate retained", WithSurrogate, {},
         "top assembly JtFileName=file\n  n solid @0,0,0\n  surrogate assembly @0,0,0\n    c1 solid\n    c2 solid\n", ""},
        {"surrogate removed", WithSurrogate, {{"adapters/JT/import/SurrogateAssembly", "remove"}},
         "top assembly JtFileName=file\n  c1 solid @0,0,0\n  c2 solid @0,0,0\n  n solid @0,0,0\n", ""},
        {"surrogate PMI moved", WithSurrogate, {{"adapters/JT/import/SurrogateAssembly", "MOVE_PMI"}},
         "top assembly JtFileName=file\n  n solid @0,0,0\n  surrogate assembly @0,0,0\n    c1 solid\n    c2 solid\n", ""},
        {"hidden nodes kept", WithHiddenNode, {},
         "top assembly JtFileName=file\n  hidden assembly @0,0,0\n    inside solid\n  shown solid @0,0,0\n", ""},
        {"hidden nodes dropped", WithHiddenNode, {{"adapters/JT/import/HiddenNodes", "FALSE"}},
         "top assembly JtFileName=file\n  shown solid @0,0,0\n", ""},
        {"depth 0", ThreeLevels, {{"adapters/JT/import/Depth", "0"}}, "top assembly JtFileName=file\n", ""},
        {"depth 1", ThreeLevels, {{"adapters/JT/import/Depth", "1"}},
         "top assembly JtFileName=file\n  a assembly @0,0,0\n", ""},
        {"depth all", ThreeLevels, {{"adapters/JT/import/Depth", "all"}},
         "top assembly JtFileName=file\n  a assembly @0,0,0\n    b assembly\n      p solid\n", ""},
        {"depth with a letter", ThreeLevels, {{"adapters/JT/import/Depth", "1a"}},
         "top assembly JtFileName=file\n  a assembly @0,0,0\n    b assembly\n      p solid\n", ""},
        {"control characters in a part name", [] { return Part("a\tb\x01" "c", 5); }, {},
         "a\tb c solid JtFileName=file\n", "523/1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configuration_ = norix_api::Configuration();
        for (const auto& [key, value] : c.options) configuration_.Set(key, value);
        std::string path;
        {
            TvxEntityPtr<TvxUnitHierarchy> root(c.tree());
            path = SaveTree(root.get(), dir_, "file.jt");
        }
        norix60::Document* document = Read(path);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Outline(document), c.outline);
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_EQ(document->GetAuthor(), String("Morvane"));
        DropDocument(adapter_.get(), document);
    }
}
