// Operations 3, 4 and 6 through the loaded module: JT from files and from the buffer
// of a preceding "STREAM" adapter, locations inside JT objects, and operation 7 after
// each.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "norix_api/Host.h"
#include "norix_api/MemoryBuffer.h"
#include "support/JtTrees.h"
#include "support/ModuleHost.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;
using norix_api::String;

// The host's adapter before ours in a chain: it answers buffer requests.
class StreamAdapter : public norix_api::Adapter {
public:
    // The format given here decides whether the adapter under test asks for a buffer. The tables
    // below show that "STREAM" is asked and "stream" is not, so the comparison heeds case.
    explicit StreamAdapter(const char* format) { SetFormat(format); }
    // Answers just one kind of call: operation 3 with slot 5 pointing to an int equal to
    // kBufferRequest and slot 7 pointing to the place for the answer. Any other block is left
    // untouched and uncounted, and nothing is passed on to the base class.
    void Process(norix_api::PluginProcessData* data) override
    {
        void* code = nullptr;
        void* place = nullptr;
        data->Get(5, code);
        data->Get(7, place);
        if (data->operation != 3 || !code || *static_cast<int*>(code) != norix_api::kBufferRequest || !place) return;
        // Counted before the buffer is looked at, so a test can tell "asked and got nothing" from
        // "never asked".
        ++requests;
        // Hands out the address of a member, so this adapter must outlive every use of the buffer.
        // Without a buffer the caller's pointer keeps the value it had.
        if (hasBuffer) *static_cast<void**>(place) = &buffer;
    }
    void Fill(const std::string& data)
    {
        // The buffer is built over the member copy and not over the argument, which may be a
        // temporary, as in Fill(FileBytes(path)). The copy must therefore be made first.
        bytes = data;
        buffer = norix_api::MemoryBuffer(bytes.data(), bytes.size());
        hasBuffer = true;
    }

    std::string bytes;
    norix_api::MemoryBuffer buffer;
    bool hasBuffer = false;
    int requests = 0;
};

// Binary mode keeps the bytes of the JT file as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Handles that come out of operations 3, 4 and 6 hold a reference to their entity. Each test gives
// it back through Release, or DropDocument for a document, before it compares reference or entity
// counts.
class ReadRoad : public JtFixture {
protected:
    // A part "bolt" under an assembly "top", saved; the path of the file.
    std::string SavedBolt()
    {
        // The smart pointer lets go of the tree on return, so what a test loads afterwards comes
        // from the saved bytes and not from these objects.
        TvxEntityPtr<TvxAssembly> top(Assembly("top"));
        top->addChild(Part("bolt"));
        return SaveTree(top.get(), dir_, "top.jt");
    }

    // Operation 6 on the handles with the location; what it hands out.
    Handles Locate(const char* location, Handles input)
    {
        Handles output;
        String text(location);
        // A fresh result for each call, so that the errors a test reads belong to this location
        // alone. The handles returned are still held, and the caller has to release them.
        result_ = norix_api::Result();
        RunOperation(adapter_.get(), 6, result_, configuration_, input, &output, &text);
        return output;
    }

    void Release(Handles& handles)
    {
        // Uses a result of its own, so that errors of operation 7 do not mix with those in result_
        // that a test is still checking.
        norix_api::Result r;
        RunOperation(adapter_.get(), 7, r, configuration_, handles);
        // Emptied after the release, so that a second Release on the same array cannot give the
        // references back twice.
        handles.Clear();
    }

    // Gives the class name, followed by the node name if the entity is part of the product
    // structure: "TvxPart bolt" for a part, the class name alone for something like a B-rep. The
    // handle must hold an entity; a document handle must be sorted out before the call.
    static std::string Name(const norix_api::Handle& h)
    {
        auto* e = static_cast<TvxEntity*>(h.GetData());
        auto* node = dynamic_cast<TvxHierarchy*>(e);
        TvxString name;
        if (node) node->getName(name);
        return std::string(e->className()) + (node ? " " + name.toUtf8() : "");
    }

};

}  // namespace

// A location wins over a preceding stream adapter, which is then not even asked. Without a
// location the buffer is requested once. In none of the cases is a failed load reported: the
// result stays empty and the missing handle is the one sign of it.
TEST_F(ReadRoad, Operation4FromAFileOrTheBufferOfAStreamAdapter)
{
    const std::string path = SavedBolt();
    struct Case {
        const char* name;
        std::string location;
        const char* previousFormat;  // null: no adapter before ours
        bool buffer;
        int requests;
        bool loads;
    };
    const Case cases[] = {
        {"file", path, nullptr, false, 0, true},
        {"file beside a stream", path, "STREAM", true, 0, true},
        {"buffer", "", "STREAM", true, 1, true},
        {"stream without a buffer", "", "STREAM", false, 1, false},
        {"format in lower case", "", "stream", true, 0, false},
        {"no location and nothing before", "", nullptr, false, 0, false},
        {"missing file", (dir_ / "missing.jt").string(), nullptr, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adapter_->SetLocation(c.location.c_str());
        // Built even when nothing precedes our adapter, so that the request count can be checked
        // in the same way for every row.
        StreamAdapter stream(c.previousFormat ? c.previousFormat : "");
        if (c.buffer) stream.Fill(FileBytes(path));
        adapter_->SetPrevious(c.previousFormat ? &stream : nullptr);
        result_ = norix_api::Result();
        Handles handles;
        RunOperation(adapter_.get(), 4, result_, configuration_, handles);
        EXPECT_EQ(stream.requests, c.requests);
        EXPECT_TRUE(result_.IsEmpty()) << Codes();
        // An assertion and not an expectation, because the lines below index the array.
        ASSERT_EQ(handles.Count(), c.loads ? 1u : 0u);
        if (c.loads) {
            EXPECT_EQ(handles[0].GetType(), String("JT"));
            EXPECT_EQ(Name(handles[0]), "TvxAssembly top");
            // A count of 1 means that the handle owns the sole reference to the tree, so operation
            // 7 must bring the entity count back to where it was.
            EXPECT_EQ(tervex::testing::RefCount(static_cast<TvxEntity*>(handles[0].GetData())), 1) << "held";
        }
        Release(handles);
        EXPECT_EQ(tervex::testing::LiveEntities(), liveBefore_);
        // The stream ends with this pass, and the adapter must not keep a pointer to it.
        adapter_->SetPrevious(nullptr);
    }
}

// Here the data comes from the stream's buffer, and the context of the next adapter acts as a
// location inside the tree just read. A context that matches nothing yields no handle and no
// error; one ending in PLMXML yields a document in place of an entity.
TEST_F(ReadRoad, Operation3TakesTheBufferAndTheNextAdaptersContext)
{
    const std::string path = SavedBolt();
    struct Case {
        const char* name;
        bool buffer;
        const char* context;  // null: no next adapter
        const char* found;    // what slot 10 receives, "" nothing
    };
    const Case cases[] = {
        {"no buffer", false, nullptr, ""},
        {"buffer, nothing next", true, nullptr, "TvxAssembly top"},
        {"next without a context", true, "", "TvxAssembly top"},
        {"the next adapter names a part", true, "type[@name='PART']/part[@name='bolt']", "TvxPart bolt"},
        {"the next adapter names nothing", true, "type[@name='PART']/part[@name='nut']", ""},
        {"the next adapter asks for a document", true, "type[@name='PART']/part[@name='bolt']/PLMXML", "document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamAdapter stream("STREAM");
        if (c.buffer) stream.Fill(FileBytes(path));
        norix_api::Adapter next;
        if (c.context) next.SetContext(c.context);
        adapter_->SetPrevious(&stream);
        // A null context stands for having no next adapter at all, which is a different case from
        // a next adapter without a context.
        adapter_->SetNext(c.context ? &next : nullptr);
        result_ = norix_api::Result();
        Handles handles;
        RunOperation(adapter_.get(), 3, result_, configuration_, handles);
        // The buffer is asked for exactly once in every row, also when the stream has none to
        // give.
        EXPECT_EQ(stream.requests, 1);
        EXPECT_TRUE(result_.IsEmpty()) << Codes();
        // The order of the tests matters: the array may be empty, and Name would take a document
        // for an entity.
        std::string found = handles.Count() == 0 ? "" : handles[0].IsObject() ? "document" : Name(handles[0]);
        EXPECT_EQ(found, c.found);
        if (found == "document") {
            // The part keeps its placement in the tree it came from.
            EXPECT_EQ(Outline(static_cast<norix60::Document*>(handles[0].GetObject())), "bolt solid @0,0,0\n");
            // A document goes back through DropDocument and not through operation 7, which Release
            // uses for JT handles.
            DropDocument(adapter_.get(), static_cast<norix60::Document*>(handles[0].GetObject()));
        } else {
            // Whatever came back keeps the tree alive until operation 7 releases it.
            Release(handles);
        }
        EXPECT_EQ(tervex::testing::LiveEntities(), liveBefore_);
    }
    // Each pass sets both neighbours anew before it runs the operation, so the pair from the last
    // pass is what is left to clear.
    adapter_->SetPrevious(nullptr);
    adapter_->SetNext(nullptr);
}

// The same unreadable buffer is imported twice with the same adapter, and the setting changes in
// between. That works because the configuration is passed with each operation. The import gives no
// handle either way; the setting decides only whether the fault shows up in the result.
TEST_F(ReadRoad, ToolkitFaultsBecomeErrorsWhenAsked)
{
    StreamAdapter stream("STREAM");
    stream.Fill("not a JT file at all");
    adapter_->SetPrevious(&stream);
    norix_api::Result r;
    Handles none;
    RunOperation(adapter_.get(), 8, r, configuration_, none);  // a kernel session from now on
    // Taken once before both imports, so the comparison at the end covers the silent failure as
    // well as the reported one. A failed import must not leave its own callbacks behind in the
    // session.
    GX_SESSION_frustrum_t before{};
    GX_SESSION_ask_frustrum(&before);
    for (const char* faultsToErrors : {"FALSE", "TRUE"}) {
        configuration_.Set("adapters/JT/general/FaultsToErrors", faultsToErrors);
        result_ = norix_api::Result();
        Handles handles;
        RunOperation(adapter_.get(), 3, result_, configuration_, handles);
        EXPECT_EQ(handles.Count(), 0u);
        if (String(faultsToErrors) == "TRUE") {
            // Fault 2 (not a JT file, severity 1) is error 257 of severity 3.
            ASSERT_EQ(Codes(), "257/3 ");
        } else {
            EXPECT_TRUE(result_.IsEmpty()) << Codes();
        }
    }
    // The kernel's file callbacks are those from before the import.
    GX_SESSION_frustrum_t after{};
    GX_SESSION_ask_frustrum(&after);
    EXPECT_EQ(after.open_read, before.open_read);
    EXPECT_EQ(after.write, before.write);
    adapter_->SetPrevious(nullptr);
}

namespace {

// The tree that the location table searches.
struct LocationTree {
    // Owns the whole tree. The plain pointers below are borrowed from it and are valid as long as
    // this struct lives.
    TvxEntityPtr<TvxAssembly> top;
    TvxPart* bolt;
    TvxBrep* brep;
    TvxFace* face;
    TvxEdge* edge;
    TvxWire* wire;
    TvxWireframe* wireframe;
    // The first index is the LOD and the second the position within it, for the shapes too.
    TvxPrimitiveSet* prims[2][3];
    TvxShape* shapes[2][3];
    TvxPart* special;

    LocationTree()
    {
        top = Assembly("top");
        bolt = Part("bolt");
        // The text that node[@ngid='bolt-uid'] is matched against; the part's name plays no role
        // in a NODE location.
        bolt->setReferenceId(1, "bolt-uid");
        // The face lies under region and shell, and the edge one level deeper behind loop and
        // co-edge, while the wire hangs directly on the B-rep. Finding all three by ID thus needs
        // a walk through the whole structure. The IDs 3, 17 and 5 differ, and no face has ID 4,
        // which gives the table its miss.
        brep = TvxEntityFactory::createBrep();
        auto* region = TvxEntityFactory::create<TvxRegion>();
        auto* shell = TvxEntityFactory::create<TvxShell>();
        face = TvxEntityFactory::create<TvxFace>();
        face->setId(3);
        auto* loop = TvxEntityFactory::create<TvxLoop>();
        auto* coedge = TvxEntityFactory::create<TvxCoEdge>();
        edge = TvxEntityFactory::create<TvxEdge>();
        edge->setId(17);
        coedge->setEdge(edge);
        loop->addCoEdge(coedge);
        face->addLoop(loop);
        shell->addFace(face);
        region->addShell(shell);
        brep->addRegion(region);
        wire = TvxEntityFactory::createWire(5);
        wire->setId(5);
        brep->addWire(wire);
        bolt->setBrep(brep);
        wireframe = TvxEntityFactory::create<TvxWireframe>();
        bolt->setWireframe(wireframe);
        bolt->addXTBody(GX_BODY_t(101));
        bolt->addXTBody(GX_BODY_t(102));
        // The two dimensions differ in size on purpose of the lookup:
        // LOD[@index='1']/shape[@index='2'] must give prims[1][2], and swapping the indices would
        // ask for a third LOD that does not exist.
        for (int lod = 0; lod < 2; ++lod)
            for (int i = 0; i < 3; ++i) {
                prims[lod][i] = TvxEntityFactory::create<TvxBoxSet>();
                bolt->addPrimitiveSet(prims[lod][i], lod);
                shapes[lod][i] = TvxEntityFactory::createTriStripSet();
                bolt->addShape(shapes[lod][i], lod);
            }
        // Added first, so that a depth-first search for "bolt" meets this part before the one
        // under "sub". The instance that follows refers to this same part, which is why it appears
        // twice in the outline of the whole tree.
        top->addChild(bolt);
        top->addChild(TvxEntityFactory::createInstance(bolt));
        TvxAssembly* sub = Assembly("sub");
        sub->addChild(Part("bolt"));  // a second bolt, met later depth first
        top->addChild(sub);
        // The name holds characters that have a meaning in a location: slash, brackets, equals
        // sign, quotes and a backslash. A location must put a backslash before each of them.
        special = Part("a/b[c]='d'\\e");
        top->addChild(special);
    }
};

}  // namespace

TEST_F(ReadRoad, LocationTable)
{
    LocationTree tree;
    // Each text is the code, a slash, the severity and the message, the form the loop below
    // builds. They are compared whole, so wording and spacing must follow the adapter's messages
    // exactly.
    const char* const kStart =
        "519/2 JT-doc locationRefs must start with a type[@name='X'] where X is expected to be one of PART BREP XT "
        "WREP PRIM POLY";
    const char* const kPart = "519/2 JT-doc locationRefs expect a part[@name='X'] where X is the name of the part to locate";
    const char* const kNodeAfterNode = "519/2 JT-doc locationRefs expect node[@ngid='X'] following type[@name='NODE']";
    const char* const kNode =
        "519/2 JT-doc locationRefs expect a node[@ngid='X'] where X is the ngid of the product structure node to locate";
    const char* const kPartAfterPart = "519/2 JT-doc locationRefs expect part[@name='X'] following type[@name='PART']";
    const char* const kXT =
        "519/2 JT-doc can only resolve XT to the the body[@index], after that it should pass to XT-doc to resolve "
        "further";
    const char* const kBrep = "519/2 JT-doc can only resolve BREP to the the face|edge|wire[@ID]";
    const char* const kBrepInteger = "519/2 JT-doc can only resolve BREP to the the face|edge|wire[@ID='integer']";
    const char* const kLod = "519/2 JT-doc can only resolve PRIM or POLY to the the LOD[@index]";
    const char* const kShape = "519/2 JT-doc can only resolve PRIM or POLY to the the LOD[@index]/shape[@index]";
    struct Case {
        const char* location;
        TvxEntity* located;  // null: nothing
        std::vector<std::string> errors;
    };
    const std::string bolt = "type[@name='BREP']/part[@name='bolt']";
    // Left out, the index counts as 0: PRIM without a LOD gives prims[0][0], and LOD 1 without a
    // shape gives prims[1][0]. Attribute names heed case, so face[@id='3'] is an error where
    // face[@ID='3'] works. A well-formed location that finds nothing stays silent, except for
    // NODE, which reports 521. Errors can add up: NODE followed by part[@id='bolt'] breaks two
    // rules and gives both messages, in that order.
    const Case cases[] = {
        {"type[@name='PART']/part[@name='bolt']", tree.bolt, {}},
        {"type[@name='PART']/part[@name='nut']", nullptr, {}},
        {"type[@name='PART']/part[@name='a\\/b\\[c\\]\\=\\'d\\'\\\\e']", tree.special, {}},
        {"type[@name='PART']/part[@name='a/b']", nullptr, {}},
        {"type[@name='BREP']/part[@name='bolt']", tree.brep, {}},
        {"type[@name='BREP']/part[@name='bolt']/face[@ID='3']", tree.face, {}},
        {"type[@name='BREP']/part[@name='bolt']/edge[@ID='17']", tree.edge, {}},
        {"type[@name='BREP']/part[@name='bolt']/wire[@ID='5']", tree.wire, {}},
        {"type[@name='BREP']/part[@name='bolt']/face[@ID='4']", nullptr, {}},
        {"type[@name='BREP']/part[@name='bolt']/vertex[@ID='5']", nullptr, {kBrep}},
        {"type[@name='BREP']/part[@name='bolt']/face[@id='3']", nullptr, {kBrep}},
        {"type[@name='BREP']/part[@name='bolt']/face[@ID='x']", nullptr, {kBrepInteger}},
        {"type[@name='BREP']/part[@name='bolt']/face[@ID='3']/loop[@ID='1']", nullptr, {}},
        {"type[@name='XT']/part[@name='bolt']", tree.bolt->getXTBodyEntity(0), {}},
        {"type[@name='XT']/part[@name='bolt']/body[@index='1']", tree.bolt->getXTBodyEntity(1), {}},
        {"type[@name='XT']/part[@name='bolt']/solid[@index='1']", nullptr, {kXT}},
        {"type[@name='WREP']/part[@name='bolt']", tree.wireframe, {}},
        {"type[@name='PRIM']/part[@name='bolt']", tree.prims[0][0], {}},
        {"type[@name='PRIM']/part[@name='bolt']/LOD[@index='1']", tree.prims[1][0], {}},
        {"type[@name='PRIM']/part[@name='bolt']/LOD[@index='1']/shape[@index='2']", tree.prims[1][2], {}},
        {"type[@name='POLY']/part[@name='bolt']/lod[@index='1']/index[@index='2']", tree.shapes[1][2], {}},
        {"type[@name='POLY']/part[@name='bolt']/level[@index='1']", nullptr, {kLod}},
        {"type[@name='POLY']/part[@name='bolt']/LOD[@index='1']/item[@index='1']", nullptr, {kShape}},
        {"type[@name='NODE']/node[@ngid='bolt-uid']", tree.bolt, {}},
        {"type[@name='NODE']/node[@ngid='nowhere']", nullptr, {"521/3 JT-doc unable to resolve ngid supplied to adapter"}},
        {"type[@name='NODE']/node[@ngid='a::b']", nullptr, {"521/3 JT-doc invalid ngid supplied to adapter"}},
        {"type[@name='NODE']/part[@name='bolt']", nullptr, {kNodeAfterNode}},
        {"type[@name='NODE']/node[@id='bolt-uid']", nullptr, {kNode}},
        {"type[@name='PART']/node[@ngid='bolt-uid']", nullptr, {kPartAfterPart}},
        {"type[@name='PART']/part[@id='bolt']", nullptr, {kPart}},
        {"type[@name='NODE']/part[@id='bolt']", nullptr, {kPart, kNodeAfterNode}},
        {"type[@name='PART']", nullptr, {kPart}},
        {"type[@name='PART']/assembly[@name='bolt']", nullptr, {}},
        {"kind[@name='PART']/part[@name='bolt']", nullptr, {kStart}},
        {"type[@name='SHAPE']/part[@name='bolt']", nullptr, {kStart}},
        {"type[@name='AR']/part[@name='bolt']", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // The counts differ from object to object, so each is read before the call and compared as
        // a difference.
        int refs = c.located ? tervex::testing::RefCount(c.located) : 0;
        Handles output = Locate(c.location, {norix_api::Handle(tree.top.get(), "JT")});
        std::vector<std::string> errors;
        for (const norix_api::Error& e : result_)
            errors.push_back(std::to_string(e.code) + "/" + std::to_string(e.severity) + " " + e.message.ToUtf8());
        EXPECT_EQ(errors, c.errors);
        // One handle at most, although several nodes are called "bolt": the search stops at the
        // first match.
        ASSERT_EQ(output.Count(), c.located ? 1u : 0u);
        if (!c.located) continue;
        EXPECT_EQ(output[0].GetData(), c.located);
        EXPECT_EQ(output[0].GetType(), String("JT"));
        // A located object is held until operation 7 releases it.
        EXPECT_EQ(tervex::testing::RefCount(c.located), refs + 1);
        Release(output);
        EXPECT_EQ(tervex::testing::RefCount(c.located), refs);
    }
}

// A final PLMXML segment turns what was located into a document; on its own it converts the whole
// input tree. A B-rep has no such conversion, so its handle comes back together with a 6/2
// message, and the request is not lost.
TEST_F(ReadRoad, LocationsThatAskForADocument)
{
    LocationTree tree;
    struct Case {
        const char* location;
        const char* outline;  // null: a JT handle comes back
        const char* errors;
    };
    const Case cases[] = {
        {"type[@name='PART']/part[@name='bolt']/PLMXML", "bolt solid @0,0,0\n", ""},
        {"type[@name='NODE']/node[@ngid='bolt-uid']/PLMXML", "bolt solid @0,0,0\n", ""},
        {"PLMXML", "top assembly\n  bolt solid @0,0,0\n  bolt solid @0,0,0\n  sub assembly @0,0,0\n    bolt solid\n"
                   "  a/b[c]='d'\\e solid @0,0,0\n", ""},
        {"type[@name='BREP']/part[@name='bolt']/PLMXML", nullptr, "6/2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        // Checked again after each pass, because the conversion works on a tree that the caller
        // still owns and must leave its count as it was.
        int topRefs = tervex::testing::RefCount(tree.top.get());
        Handles output = Locate(c.location, {norix_api::Handle(tree.top.get(), "JT")});
        EXPECT_EQ(Codes(), c.errors);
        ASSERT_EQ(output.Count(), 1u);
        if (c.outline) {
            ASSERT_TRUE(output[0].IsObject());
            auto* document = static_cast<norix60::Document*>(output[0].GetObject());
            EXPECT_EQ(Outline(document), c.outline);
            DropDocument(adapter_.get(), document);
        } else {
            EXPECT_EQ(output[0].GetData(), tree.brep);
            EXPECT_EQ(result_.GetError(0).message,
                      String("located content cannot be converted to PLMXML currently, returning as Handle"));
            Release(output);
        }
        // Nothing the caller holds was used up.
        EXPECT_EQ(tervex::testing::RefCount(tree.top.get()), topRefs);
    }
}

// The search is skipped and the JT inputs come back in their order. The document between them
// costs one message but does not stop the third handle from being processed.
TEST_F(ReadRoad, AnEmptyLocationHandsBackTheObjects)
{
    LocationTree first, second;
    norix60::Document other;
    Handles output = Locate("", {norix_api::Handle(first.top.get(), "JT"), norix_api::Handle(&other),
                                 norix_api::Handle(second.top.get(), "JT")});
    ASSERT_EQ(output.Count(), 2u);
    EXPECT_EQ(output[0].GetData(), first.top.get());
    EXPECT_EQ(output[1].GetData(), second.top.get());
    // The document handle is not taken for a JT object.
    ASSERT_EQ(Codes(), "2/2 ");
    EXPECT_EQ(result_.GetError(0).message, String("Cannot search a handle of type \"\" as JT"));
    // One reference belongs to the tree's smart pointer and one to the output handle; the release
    // below takes away the second.
    EXPECT_EQ(tervex::testing::RefCount(first.top.get()), 2);
    Release(output);
    EXPECT_EQ(tervex::testing::RefCount(first.top.get()), 1);
}

// The inputs are searched in turn until one answers. "y" exists just in the second tree and is
// found without any message about the first. An ngid found in neither gives one 521, not one for
// each tree.
TEST_F(ReadRoad, TheFirstObjectThatAnswersDecides)
{
    TvxEntityPtr<TvxAssembly> first(Assembly("first"));
    TvxPart* x = Part("x");
    first->addChild(x);
    TvxEntityPtr<TvxAssembly> second(Assembly("second"));
    TvxPart* y = Part("y");
    y->setReferenceId(1, "y-uid");
    second->addChild(y);
    // A part with the same name as in the first tree, but a different object: comparing pointers
    // shows which tree the answer came from.
    TvxPart* otherX = Part("x");
    second->addChild(otherX);

    struct Case {
        const char* location;
        TvxEntity* located;
        const char* errors;
    };
    const Case cases[] = {
        {"type[@name='PART']/part[@name='x']", x, ""},
        {"type[@name='PART']/part[@name='y']", y, ""},
        {"type[@name='NODE']/node[@ngid='y-uid']", y, ""},
        {"type[@name='NODE']/node[@ngid='nowhere']", nullptr, "521/3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        Handles output =
            Locate(c.location, {norix_api::Handle(first.get(), "JT"), norix_api::Handle(second.get(), "JT")});
        EXPECT_EQ(Codes(), c.errors);
        ASSERT_EQ(output.Count(), c.located ? 1u : 0u);
        if (c.located) {
            EXPECT_EQ(output[0].GetData(), c.located);
        }
        Release(output);
    }
}
