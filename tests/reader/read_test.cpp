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

// Builds small JT trees, saves them to a scratch folder and reads them back through the adapter,
// then compares the product structure with an outline text and the collected errors with a list of
// codes. The tests share the fixture's adapter_, configuration_, result_ and dir_, so a setting
// made for one read stays for the next until it is changed. A tree is built and saved in an inner
// scope that ends before the read starts, so what is checked comes from the saved file. Failures
// armed before a read show which errors end it and which are warnings.
class ReadJt : public JtFixture {};

TvxProperty* Text(const char* key, const char* value) { return TvxEntityFactory::createProperty(key, value); }

// Units of 2 are millimetres, so the placement of 10 reads back as 0.01 m and that of 0, 20, 5 as
// 0, 0.02, 0.005. The last argument of Placement turns the second instance, which the outline
// marks with rot.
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
    // Because n is unmarked, top has a mix of children and keeps s under DISCARD_IF_ALL. The one
    // child of all is marked, so the same option takes it away and leaves all as a solid.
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
    // n is added first to show where a removed surrogate's children go: c1 and c2 come out ahead
    // of n, not in the surrogate's old place.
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

// Gives the Depth option something to cut at each level: top is level 0, a is 1, b is 2 and p is
// 3. Depth 1 keeps a, as an assembly without children.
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

// The property sits on the assembly alone. With HiddenNodes set to FALSE the part inside goes too,
// though it has no mark of its own, and its neighbour stays.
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
    // An outline indents each level by two spaces and gives name, kind, translation in metres
    // after @, rot for a turned placement, and file name. Direct children of top show @0,0,0 even
    // without a placement, while deeper nodes without one show nothing. Each entry in codes is
    // code/severity and a space.
    struct Case {
        const char* name;
        std::function<TvxUnitHierarchy*()> tree;
        std::vector<std::pair<const char*, const char*>> options;
        const char* outline;
        const char* codes;
    };
    // Letter case matters for some options: discard keeps the sub-nodes, yet remove does remove
    // the surrogate. A Depth of 1a is not cut to 1 but reads the whole tree. In the last case the
    // tab survives and the control character 1 becomes a space with warning 523. That literal is
    // split in two because c is a hex digit: joined, the escape would take it in and give the
    // single character 0x1c.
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
        // Starts from an empty configuration, as an option such as Depth 0 would otherwise cut the
        // trees of later cases.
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

// Follows one millimetre part into the document: its name, the unit transform, and the chain from
// the view through AssociatedDataSet and DataSet to the ExternalFile for the JT model. The second
// half reads again with representations switched on, where that chain is absent.
TEST_F(ReadJt, DocumentUnitsAndTheSourceDataSet)
{
    std::string path;
    {
        TvxEntityPtr<TvxPart> bolt(Part("bolt", 2));
        path = SaveTree(bolt.get(), dir_, "bolt.jt");
    }
    norix60::Document* document = Read(path);
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    norix60::ProductDef* def = document->GetProductDef(0);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetName(), String("bolt"));
    EXPECT_EQ(def->GetRevision(), String("1.0"));
    norix60::InstanceGraph* graph = def->GetInstanceGraph(0);
    ASSERT_NE(graph, nullptr);
    // One unit transform for millimetres, shared by the whole graph.
    ASSERT_EQ(graph->NumberOfTransforms(), 1u);
    norix_api::Transf unit;
    graph->GetTransform(0)->GetContent(unit);
    EXPECT_DOUBLE_EQ(unit.At(0, 0), 0.001);
    EXPECT_DOUBLE_EQ(unit.At(2, 2), 0.001);
    // Only the three axes scale. With 0.001 here as well, the factor would cancel out in
    // homogeneous coordinates.
    EXPECT_DOUBLE_EQ(unit.At(3, 3), 1.0);

    // The JT model is the first view's source, held while the document refers to it.
    norix60::ProductRevisionView* view = graph->GetPart(0);
    ASSERT_EQ(view->NumberOfAssociatedDataSets(), 1u);
    norix60::AssociatedDataSet* associated = view->GetAssociatedDataSet(0);
    EXPECT_EQ(associated->GetRole(), String("source"));
    auto* dataSet = dynamic_cast<norix60::DataSet*>(associated->ResolveDataSetURI());
    ASSERT_NE(dataSet, nullptr);
    auto* file = dynamic_cast<norix60::ExternalFile*>(dataSet->ResolveMemberURI(0));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetFormat(), String("JT"));
    Handles source = SourceHandles(document);
    ASSERT_EQ(source.Count(), 1u);
    auto* root = static_cast<TvxEntity*>(source[0].GetData());
    ASSERT_TRUE(root->isOfType(TvxEntity::kTvxPart));
    // A single hold is on the model, the document's. An extra one would still be there after
    // DropDocument.
    EXPECT_EQ(tervex::testing::RefCount(root), 1);
    DropDocument(adapter_.get(), document);

    // With part or file representations the document names no source.
    for (const char* include : {"PART", "FILE,PART", "PART,FILE"}) {
        // PART by itself switches on the part representation. A list with FILE in it switches on
        // the file representation instead, in either order, as the option cases in
        // reader_core_test.cpp show.
        configuration_.Set("adapters/JT/import/IncludeRepresentations", include);
        document = Read(path);
        ASSERT_NE(document, nullptr) << include;
        EXPECT_EQ(document->GetElementsByClass("ExternalFile").Count(), 0u) << include;
        EXPECT_EQ(document->GetProductDef(0)->GetInstanceGraph(0)->GetPart(0)->NumberOfAssociatedDataSets(), 0u);
        DropDocument(adapter_.get(), document);
    }
}

// Names with a lower-case extension, an upper-case one and none come back as sub/asm1, sub/P and
// pl. sub has no JtFileContext because the name of top holds no folder. plain gets sub/ although
// its own name has none, so the context comes from the parent.
TEST_F(ReadJt, FileNamesAndTheFoldersAround)
{
    std::string path;
    {
        TvxEntityPtr<TvxAssembly> top(Assembly("top"));
        TvxAssembly* sub = Assembly("sub");
        sub->setFileName("sub/asm1.jt");
        TvxPart* upper = Part("upper");
        upper->setFileName("sub/P.JT");
        TvxPart* plain = Part("plain");
        plain->setFileName("pl");
        sub->addChild(upper);
        sub->addChild(plain);
        top->addChild(sub);
        path = SaveTree(top.get(), dir_, "top.jt");
    }
    norix60::Document* document = Read(path);
    ASSERT_NE(document, nullptr) << Codes();
    // The extension goes only where there is one, in any letter case; the folder of an
    // assembly's file is the context of what lies below it.
    EXPECT_EQ(Outline(document),
              "top assembly JtFileName=top\n"
              "  sub assembly @0,0,0 JtFileName=sub/asm1\n"
              "    upper solid JtFileName=sub/P JtFileContext=sub/\n"
              "    plain solid JtFileName=pl JtFileContext=sub/\n");
    DropDocument(adapter_.get(), document);
}

// Loads the model with operation 4 and hands it to operation 1 twice, with sub-nodes discarded.
// The conversion must leave the caller's tree alone, so its description is taken once before and
// compared after each read.
TEST_F(ReadJt, TheCallersModelStaysAsItWas)
{
    std::string path;
    {
        TvxEntityPtr<TvxAssembly> top(TwoInstancesOfOnePart());
        // The root's placement goes into those of its direct children: 10 + 1 mm gives 0.011 m, 0
        // + 1 gives 0.001 for the second bolt, and all, which has no placement, also lands at
        // 0.001. Were the sum written into the model, the second read would add the millimetre
        // again.
        top->addAttrib(Placement(1, 0, 0));
        TvxAssembly* all = Assembly("all");
        TvxPart* a = Part("a");
        a->addProperty(Text("SUBNODE", "1"));
        a->setFileName("a.jt");
        all->addChild(a);
        top->addChild(all);
        path = SaveTree(top.get(), dir_, "top.jt");
    }
    configuration_.Set("adapters/JT/import/SubNodeHierarchy", "DISCARD");
    configuration_.Set("adapters/JT/import/IncludeRepresentations", "ALL,PART");
    adapter_->SetLocation(path.c_str());
    Handles loaded;
    RunOperation(adapter_.get(), 4, result_, configuration_, loaded);
    ASSERT_EQ(loaded.Count(), 1u) << Codes();
    // Operation 1 drops the hold that operation 4 took: the test keeps the model.
    TvxEntityPtr<TvxHierarchy> root(static_cast<TvxHierarchy*>(loaded[0].GetData()));
    const std::string before = tervex::testing::Describe(root.get());

    // Read twice from the same model: the second read sees what the first saw.
    std::string outlines[2];
    for (std::string& outline : outlines) {
        // Operation 1 appends its document to the handles it is given, hence the model at 0 and
        // the document at 1. The copy keeps loaded at one handle, so both reads get the same
        // input.
        Handles handles = loaded;
        RunOperation(adapter_.get(), 1, result_, configuration_, handles);
        ASSERT_EQ(handles.Count(), 2u) << Codes();
        auto* document = static_cast<norix60::Document*>(handles[1].GetObject());
        outline = Outline(document);
        DropDocument(adapter_.get(), document);
        EXPECT_EQ(tervex::testing::Describe(root.get()), before);
    }
    EXPECT_EQ(outlines[0],
              "top assembly JtFileName=top\n  bolt solid @0.011,0,0\n  bolt solid @0.001,0.02,0.005 rot\n"
              "  all solid @0.001,0,0\n");
    EXPECT_EQ(outlines[1], outlines[0]);
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
}

// A view that fails inside a surrogate costs the surrogate's children, not the document: code 4
// has severity 1 here and the result stays Ok. The same code makes the result not Ok when the
// document itself cannot be created, as a later test checks.
TEST_F(ReadJt, AFailureWhileASurrogateIsFoldedInIsAWarning)
{
    std::string path;
    {
        TvxEntityPtr<TvxAssembly> top(WithSurrogate());
        path = SaveTree(top.get(), dir_, "top.jt");
    }
    configuration_.Set("adapters/JT/import/SurrogateAssembly", "REMOVE");
    // The views of top and n are made, that of c1 (inside the surrogate) fails.
    norix_api::testing::FailCreation("ProductRevisionView", 2, 1);
    norix60::Document* document = Read(path);
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(Codes(), "4/1 ");
    EXPECT_TRUE(result_.Ok());
    // The folding stops at c1; the parent keeps its own children.
    EXPECT_EQ(Outline(document), "top assembly JtFileName=top\n  n solid @0,0,0\n");
    DropDocument(adapter_.get(), document);
}

// The control character in x gives a warning before the throw, so there is an earlier entry that
// could get lost. The list must then hold that warning, the exception's own code 7 and text, and
// code 1 with JtReader::Read, in this order.
TEST_F(ReadJt, AnExceptionKeepsTheErrorsSoFarAndLeavesNoDocument)
{
    std::string path;
    {
        TvxEntityPtr<TvxAssembly> top(Assembly("top"));
        top->addChild(Part("x\x02"));
        top->addChild(Part("y"));
        path = SaveTree(top.get(), dir_, "top.jt");
    }
    // The third view (y) cannot be named: the SDK throws.
    norix_api::testing::ThrowFromAccessor("SetName", 7, "ProductRevisionView", 2, 1);
    EXPECT_EQ(Read(path), nullptr);
    EXPECT_EQ(Codes(), "523/1 7/2 1/2 ");
    ASSERT_EQ(result_.Count(), 3u);
    EXPECT_EQ(result_.GetError(1).message, String("SetName threw"));
    EXPECT_EQ(result_.GetError(2).message, String("JtReader::Read"));
}

// Each case arms one failure at a different stage: the units, the document, or the view of p,
// where the view of top is let through first. p is reached through an instance, which then has no
// converted part to refer to; that is code 5.
TEST_F(ReadJt, AReadThatMakesNoDocumentAppendsNoHandle)
{
    std::string path;
    {
        TvxEntityPtr<TvxAssembly> top(Assembly("top"));
        top->addChild(TvxEntityFactory::createInstance(Part("p")));
        path = SaveTree(top.get(), dir_, "top.jt");
    }
    struct Case {
        std::function<void()> fail;
        int code;
        const char* text;
    };
    const Case cases[] = {
        {[] { tervex::testing::Refuse("TvxUnitHierarchy::getUnits"); }, 3, "Calling getUnits File = "},
        {[] { norix_api::testing::FailCreation("Document"); }, 4, "New Failed File = "},
        // The instance's part cannot be converted.
        {[] { norix_api::testing::FailCreation("ProductRevisionView", 1, 1); }, 5, "Part Lookup Failed File = "},
    };
    for (const Case& c : cases) {
        c.fail();
        EXPECT_EQ(Read(path), nullptr) << c.code;
        const norix_api::Error* e = result_.FindCode(c.code);
        ASSERT_NE(e, nullptr) << Codes();
        // rfind from position 0 can match at the start alone, so this tests for the prefix and
        // leaves open what follows File =.
        EXPECT_EQ(e->message.ToUtf8().rfind(c.text, 0), 0u) << e->message.ToUtf8();
        EXPECT_FALSE(result_.Ok());
        // A case arms one kind of failure or the other, so both are cleared; one left over could
        // stop the next case at the wrong stage.
        norix_api::testing::ClearFailures();
        tervex::testing::ClearRefusals();
    }
}

// A foreign type, or a JT entity that is not a hierarchy node, gives code 2 with a text. Two JT
// nodes at once are passed over without an error, so the caller learns of it from the unchanged
// handle count.
TEST_F(ReadJt, OnlyASingleJtNodeIsRead)
{
    std::string path;
    {
        TvxEntityPtr<TvxPart> bolt(Part("bolt"));
        path = SaveTree(bolt.get(), dir_, "bolt.jt");
    }
    adapter_->SetLocation(path.c_str());
    Handles loaded;
    RunOperation(adapter_.get(), 4, result_, configuration_, loaded);
    ASSERT_EQ(loaded.Count(), 1u);
    TvxEntityPtr<TvxBrep> brep(TvxEntityFactory::createBrep());
    norix60::Document other;

    struct Case {
        Handles handles;
        const char* error;  // null: nothing reported
    };
    const Case cases[] = {
        {Handles{norix_api::Handle(&other)}, "Cannot read a handle of type \"\" as JT"},
        {Handles{norix_api::Handle(&other, "XT")}, "Cannot read a handle of type \"XT\" as JT"},
        {Handles{norix_api::Handle(brep.get(), "JT")}, "Cannot read a JT TvxBrep as a product structure"},
        {Handles{loaded[0], loaded[0]}, nullptr},
    };
    for (const Case& c : cases) {
        result_ = norix_api::Result();
        Handles handles = c.handles;
        RunOperation(adapter_.get(), 1, result_, configuration_, handles);
        EXPECT_EQ(handles.Count(), c.handles.Count()) << "nothing appended";
        if (c.error) {
            ASSERT_EQ(result_.Count(), 1u);
            EXPECT_EQ(result_.GetError(0).code, 2);
            EXPECT_EQ(result_.GetError(0).message, String(c.error));
        } else {
            EXPECT_TRUE(result_.IsEmpty()) << Codes();
        }
    }
    RunOperation(adapter_.get(), 7, result_, configuration_, loaded);
}

// The result already holds an error of severity 2 when the read starts. The reader must not take
// it for its own and give up: the document is made and 77 stays the sole entry.
TEST_F(ReadJt, ErrorsTheCallerBroughtStopNothing)
{
    std::string path;
    {
        TvxEntityPtr<TvxPart> bolt(Part("bolt"));
        path = SaveTree(bolt.get(), dir_, "bolt.jt");
    }
    adapter_->SetLocation(path.c_str());
    result_ = norix_api::Result();
    result_.AddError(77, 2, "the host's own");
    // With no handle given, operation 1 loads the file at the set location itself, so the document
    // is the first handle and not the second as in TheCallersModelStaysAsItWas.
    Handles handles;
    RunOperation(adapter_.get(), 1, result_, configuration_, handles);
    ASSERT_EQ(handles.Count(), 1u) << Codes();
    auto* document = static_cast<norix60::Document*>(handles[0].GetObject());
    EXPECT_EQ(Outline(document), "bolt solid JtFileName=bolt\n");
    EXPECT_EQ(Codes(), "77/2 ");
    DropDocument(adapter_.get(), document);
}

// The escapes take exactly four hex digits, so the b and c after them stay separate letters. Were
// the signs respelled on loading, the path would name a folder that does not exist.
TEST_F(ReadJt, APathIsLoadedWithItsSigns)
{
    // Comparison signs are spelled out in texts for old targets, never in file paths.
    std::filesystem::path folder = dir_ / "a\u2264b\u2265c";
    std::filesystem::create_directories(folder);
    std::string path;
    {
        TvxEntityPtr<TvxPart> bolt(Part("bolt"));
        path = SaveTree(bolt.get(), folder, "bolt.jt");
    }
    norix60::Document* document = Read(path);
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    DropDocument(adapter_.get(), document);
}

// Operation 4 gives neither an error nor a handle for a missing file, so its caller has to look at
// the handle count.
TEST_F(ReadJt, AMissingFileIsAnErrorOnlyWhenRead)
{
    const std::string path = (dir_ / "missing.jt").string();
    EXPECT_EQ(Read(path), nullptr);
    ASSERT_EQ(result_.Count(), 1u);
    EXPECT_EQ(result_.GetError(0).code, 2);
    EXPECT_EQ(result_.GetError(0).message, String("Failed to import JT ") + String(path));

    // Loading alone (operation 4) reports nothing.
    result_ = norix_api::Result();
    Handles handles;
    RunOperation(adapter_.get(), 4, result_, configuration_, handles);
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    EXPECT_EQ(handles.Count(), 0u);
}

// The feature is of a kind the reader does not support, which makes the option visible: off, in
// either spelling, the result stays empty; on, warning 6 appears.
TEST_F(ReadJt, FeaturesAreReadOnlyWhenAsked)
{
    std::string path;
    {
        TvxEntityPtr<TvxAssembly> top(Assembly("top"));
        TvxPart* p = Part("p");
        p->addFeature(TvxEntityFactory::createFeature(TvxEntity::kTvxMeasurementLocatorFeature));
        top->addChild(p);
        path = SaveTree(top.get(), dir_, "top.jt");
    }
    for (const char* features : {"FALSE", "false", "TRUE"}) {
        configuration_.Set("adapters/JT/general/Features", features);
        norix60::Document* document = Read(path);
        ASSERT_NE(document, nullptr) << features << ": " << Codes();
        if (String(features) == "TRUE") {
            // A feature the reader cannot convert is a warning: the document is still read.
            const norix_api::Error* e = result_.FindCode(6);
            ASSERT_NE(e, nullptr) << Codes();
            EXPECT_EQ(e->severity, 1);
            EXPECT_EQ(e->message, String("TvxFeature of type MeasurementLocator is not supported."));
        } else {
            EXPECT_TRUE(result_.IsEmpty()) << features << ": " << Codes();
        }
        DropDocument(adapter_.get(), document);
    }
}

// As deep as the toolkit reads files: the walk follows it without running out of stack.
TEST_F(ReadJt, ADeepTreeIsReadWhole)
{
    std::string path;
    {
        TvxEntityPtr<TvxAssembly> top(Assembly("top"));
        TvxAssembly* at = top.get();
        for (int i = 0; i < 1990; ++i) {
            TvxAssembly* next = Assembly("a");
            at->addChild(next);
            at = next;
        }
        at->addChild(Part("leaf"));
        path = SaveTree(top.get(), dir_, "deep.jt");
    }
    norix60::Document* document = Read(path);
    ASSERT_NE(document, nullptr) << Codes();
    // The top, 1990 assemblies and the leaf make 1992 instances; a walk that stopped early would
    // give a smaller number.
    EXPECT_EQ(document->GetProductDef(0)->GetInstanceGraph(0)->NumberOfInstances(), 1992u);
    DropDocument(adapter_.get(), document);
}
