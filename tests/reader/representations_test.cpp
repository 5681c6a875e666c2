// The representations of parts read from JT files made with the toolkit stand-in:
// which passes run for the include and convert lists, the order, names, formats and
// geometry references, and the kernel bodies behind "XT" handles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "norix60/Model.h"
#include "norix_api/testing.h"
#include "support/JtFiles.h"
#include "support/JtTrees.h"
#include "support/KernelBodies.h"
#include "support/Outcome.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;
using norix_api::String;

// Warnings the message handler reported, in order.
std::vector<std::string> g_warnings;
// Appends in call order, and Joined later turns the list into text, so a test that compares
// warnings also fixes their order and number.
void OnWarning(const char* text) { g_warnings.push_back(text); }
void OnOther(const char*) {}
// The table is positional: the third entry collects and the other three discard. It has static
// storage because SaveAndRead hands its address to the configuration, where it must outlive the
// read.
norix_api::Array<morvane_test_reporter> g_reporters{OnOther, OnOther, OnWarning, OnOther};

// SaveAndRead leaves its outcome in result_ and its options in configuration_, so a test can check
// the codes afterwards or run a further operation with the same configuration.
class ReadGeometry : public JtFixture {
protected:
    void SetUp() override
    {
        JtFixture::SetUp();
        // The list is a global and would otherwise carry warnings from one test into the next. A
        // test that reads several files in a loop has to clear it again for each.
        g_warnings.clear();
    }

    // Saves the tree made by build in a kernel session of the test's own (its bodies are
    // transmitted into the file), then reads the file with the options.
    norix60::Document* SaveAndRead(const std::function<TvxUnitHierarchy*()>& build,
                                   const std::vector<std::pair<const char*, const char*>>& options = {},
                                   const std::function<void(const std::string& path)>& beforeRead = nullptr)
    {
        std::string path;
        {
            // The session has to exist before build runs, since some trees create kernel bodies
            // while they are built. The inner scope then releases the tree before the session is
            // reset below.
            StartTestKernel();
            TvxEntityPtr<TvxUnitHierarchy> root(build());
            path = SaveTree(root.get(), dir_, "part.jt");
        }
        // The adapter starts its own session: the bodies come back from the file.
        GX_TEST_reset();
        // Runs after the file is written and the kernel is reset, so a hook can edit the saved
        // bytes or arm a failure that strikes the reader and not the saving.
        if (beforeRead) beforeRead(path);
        // Configuration and result start afresh on each call, so that the options and errors of
        // one table case don't reach the next.
        configuration_ = norix_api::Configuration();
        configuration_.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
        for (const auto& [key, value] : options) configuration_.Set(key, value);
        adapter_->SetLocation(path.c_str());
        result_ = norix_api::Result();
        Handles handles;
        RunOperation(adapter_.get(), 1, result_, configuration_, handles);
        // A number of handles other than one gives null, which the tests turn into a failed
        // assertion that prints the codes. A document that is returned has to be given to
        // DropDocument by the caller.
        return handles.Count() == 1 ? static_cast<norix60::Document*>(handles[0].GetObject()) : nullptr;
    }
};

// ---- parts ----

// A closed cube surface of side 10 from (10, 10, 10), one strip of two triangles a face,
// the strip id the face's number when faceIds is set (else 0).
TvxTriStripSet* Cube(bool faceIds = true, float offset = 10)
{
    // With the default offset the cube runs from 10 to 20. In a part in mm that is 0.01 to 0.02 in
    // the kernel's metres, the box the mesh test expects.
    const float lo = offset, hi = offset + 10;
    // The four corners are in strip order, not around the square: corners 0, 1, 2 make one
    // triangle and 1, 2, 3 the other. All six faces are wound the same way relative to the inside
    // and share exact corner coordinates, so they can be sewn into one solid.
    const float corners[6][4][3] = {
        {{lo, lo, lo}, {hi, lo, lo}, {lo, hi, lo}, {hi, hi, lo}}, {{lo, lo, hi}, {lo, hi, hi}, {hi, lo, hi}, {hi, hi, hi}},
        {{lo, lo, lo}, {lo, lo, hi}, {hi, lo, lo}, {hi, lo, hi}}, {{lo, hi, lo}, {hi, hi, lo}, {lo, hi, hi}, {hi, hi, hi}},
        {{lo, lo, lo}, {lo, hi, lo}, {lo, lo, hi}, {lo, hi, hi}}, {{hi, lo, lo}, {hi, lo, hi}, {hi, hi, lo}, {hi, hi, hi}},
    };
    TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(0);
    // The last argument is the strip id. It comes back as the face group, TRANSLATOR/FGID, in the
    // mesh test, so the ids 0 to 5 make six faces of two facets.
    for (int f = 0; f < 6; ++f) set->addPrimitive(&corners[f][0][0], 4, nullptr, 0, nullptr, 0, nullptr, 0, faceIds ? f : 0);
    return set;
}

TvxMaterial* Colour(float r, float g, float b, float a)
{
    // The fourth value is opacity: 0.25 comes back from the reader as a translucency of 0.75,
    // while a colour with 1 is expected to give no translucency attribute.
    TvxMaterial* material = TvxEntityFactory::createMaterial();
    const float rgba[4] = {r, g, b, a};
    material->setDiffuse(rgba);
    return material;
}

// One strip of count points along x at height z.
TvxPointSet* Points(std::initializer_list<int> groups)
{
    TvxPointSet* set = TvxEntityFactory::createPointSet();
    float x = 0;
    // Makes one primitive per group. x runs on from group to group, so no two points coincide: {2,
    // 3} puts points at x 0 and 1, then at 2, 3 and 4, all with y 1 and z 2.
    for (int count : groups) {
        std::vector<float> xyz;
        for (int i = 0; i < count; ++i, ++x) xyz.insert(xyz.end(), {x, 1, 2});
        if (count) set->addPrimitive(xyz.data(), count, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        else set->addPrimitive(xyz.data(), 0, nullptr, 0, nullptr, 0, nullptr, 0, 0);
    }
    return set;
}

TvxLineStripSet* Lines(std::initializer_list<std::vector<float>> strips)
{
    TvxLineStripSet* set = TvxEntityFactory::createLineStripSet();
    // The vertex count is the number of floats divided by three, so a strip must hold whole xyz
    // triples. A strip of a single point is allowed and is used to test what the reader drops.
    for (const std::vector<float>& xyz : strips)
        set->addPrimitive(xyz.data(), int(xyz.size() / 3), nullptr, 0, nullptr, 0, nullptr, 0, 0);
    return set;
}

TvxPrimitiveSet* Primitive(int type)
{
    // The cast is unchecked, so type has to be one of the primitive set kinds. The same four
    // parameters serve for each kind, as the tests look at which sets are kept and not at their
    // dimensions.
    auto* set = static_cast<TvxPrimitiveSet*>(TvxEntityFactory::createEntity(type));
    const float parameters[4] = {0, 0, 0, 1};
    set->addPrimitive(4, parameters);
    return set;
}

TvxLineCurve* Line(double x0, double y0, double z0, double x1, double y1, double z1)
{
    // The ends may coincide: the wire test passes the same point twice to get a line of zero
    // length, which the reader is expected to leave out.
    auto* line = TvxEntityFactory::create<TvxLineCurve>();
    line->setStart(x0, y0, z0);
    line->setEnd(x1, y1, z1);
    return line;
}

// A B-rep of one face whose loop holds one edge (so that it has topology), and
// further edges as wires.
TvxBrep* Brep(std::initializer_list<TvxWire*> wires = {})
{
    TvxBrep* brep = TvxEntityFactory::createBrep();
    auto* region = TvxEntityFactory::create<TvxRegion>();
    auto* shell = TvxEntityFactory::create<TvxShell>();
    auto* face = TvxEntityFactory::create<TvxFace>();
    face->setId(7);
    auto* loop = TvxEntityFactory::create<TvxLoop>();
    auto* coedge = TvxEntityFactory::create<TvxCoEdge>();
    // Unlike the wires made by Wire, this edge gets no setId call. The wire test still expects it
    // to come out with XT_ENTITY_ID=1.
    TvxWire* edge = TvxEntityFactory::createWire(1);
    edge->setCurve(Line(0, 0, 0, 10, 0, 0));
    coedge->setEdge(edge);
    loop->addCoEdge(coedge);
    face->addLoop(loop);
    shell->addFace(face);
    region->addShell(shell);
    brep->addRegion(region);
    // The wires are added after the region, and the converted edges are expected in that order
    // too: the loop's edge first, then the wires as listed.
    for (TvxWire* w : wires) brep->addWire(w);
    return brep;
}

// Everything a part can hold, in mm: a B-rep, a wire representation, two primitive
// levels, and two shape levels.
TvxPart* EveryKind()
{
    TvxPart* part = Part("bolt", 2);
    part->setBrep(Brep());
    auto* wireframe = TvxEntityFactory::create<TvxWireframe>();
    part->setWireframe(wireframe);
    part->addPrimitiveSet(Primitive(TvxEntity::kTvxBoxSet), 0);
    part->addPrimitiveSet(Primitive(TvxEntity::kTvxCylinderSet), 0);
    part->addPrimitiveSet(Primitive(TvxEntity::kTvxSphereSet), 1);
    part->addShape(Cube(), 0);
    part->addShape(Points({2, 3}), 0);
    part->addShape(Lines({{0, 0, 0, 1, 0, 0, 1, 1, 0}}), 0);
    // The polygon set is left empty, yet it is expected as a shape of its own with index 3.
    part->addShape(TvxEntityFactory::create<TvxPolygonSet>(), 0);
    part->addShape(Cube(), 1);
    return part;
}

TvxPart* WithBlocks(int count)
{
    // The part only refers to kernel bodies, so this has to run inside a session, as it does when
    // SaveAndRead calls it as build. The blocks are 0.01, 0.02, 0.03 and so on long in x, in
    // metres.
    TvxPart* part = Part("blocks", 2);
    for (int i = 0; i < count; ++i) {
        GX_BODY_t block = 0;
        EXPECT_EQ(GX_BODY_create_solid_block(0.01 * (i + 1), 0.01, 0.01, nullptr, &block), 0);
        part->addXTBody(block);
    }
    return part;
}

// ---- what comes back ----

std::string Line(norix60::Entity3D* e)
{
    // Gives the name (or "-"), the format, " T" for a transform, "@" with the external reference,
    // and the handle types. This overload describes an entity; the one taking six doubles makes a
    // curve.
    std::string out = e->HasName() ? e->GetName().ToUtf8() : "-";
    out += " " + e->GetFormat().ToString().ToUtf8();
    // Entities that are not a Representation, such as the compound ones below it, fail the cast
    // and get no mark. In the expected texts a part in mm shows the T and one in metres does not.
    if (auto* rep = dynamic_cast<norix60::Representation*>(e); rep && rep->HasTransformRef()) out += " T";
    if (!e->GetExternalRefURI().IsEmpty()) out += " @" + e->GetExternalRefURI().ToUtf8();
    for (const norix_api::Handle& h : e->GetHandles()) {
        out += " h=" + h.GetType().ToUtf8();
        // An XT handle is described by the body it names, looked up in the running kernel session,
        // so the text has to be made before the document is dropped.
        if (h.GetType() == "XT") out += "{" + KernelBody(BodyTag(h)) + "}";
    }
    return out;
}

// The view's representations, one line each with its compound representations below,
// and the position of each one's equivalent.
std::string Representations(norix60::ProductRevisionView* view)
{
    // A part that was not found gives a text no case expects, so the comparison fails with a
    // readable message instead of a null access.
    if (!view) return "no view";
    std::string out;
    norix_api::Array<norix60::Representation*> reps = view->GetRepresentations();
    for (norix60::Representation* rep : reps) {
        out += Line(rep);
        // The number is the position in the view's list. Several representations form a ring: with
        // three, the lines end in eq=1, eq=2 and eq=0. A single one has no equivalent and nothing
        // is printed.
        if (norix_api::Object* next = rep->ResolveEquivalentRef())
            out += " eq=" + std::to_string(reps.IndexOf(static_cast<norix60::Representation*>(next)));
        out += "\n";
        for (norix60::CompoundRep* c : rep->GetCompoundReps()) out += "  " + Line(c) + "\n";
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The lines of JT-form compound representations of the part "bolt" in part.jt.
std::string Reference(const std::string& type, const std::string& part, const std::string& steps = "")
{
    // Names are inserted as they are, so a caller must escape them itself. For the second shape of
    // level 0 the steps after the part are /lod[@index='0']/index[@index='1'].
    return "@part.jt#PLMXML(JT/type[@name='" + type + "']/part[@name='" + part + "']" + steps + ")";
}
std::string Level(int lod, int index)
{
    return "/lod[@index='" + std::to_string(lod) + "']/index[@index='" + std::to_string(index) + "']";
}
std::string Shape(const char* type, int lod, int index)
{
    // The two leading spaces match the indent Representations gives to compound representations.
    // The type is the name of the compound representation, while its handle is TvxShape for all
    // kinds of shape.
    return std::string("  ") + type + " JT " + Reference("POLY", "bolt", Level(lod, index)) + " h=TvxShape\n";
}
std::string Prim(int lod, int index) { return "  - JT " + Reference("PRIM", "bolt", Level(lod, index)) + " h=TvxPrim\n"; }
std::string Body(const char* part, int index, const char* body)
{
    // The index is not always the position in the list: in the "convert all" case the body made
    // from the B-rep and the one made from the points are both expected with index 0.
    return "  - XT " + Reference("XT", part, "/body[@index='" + std::to_string(index) + "']") + " h=XT{" + body + "}\n";
}

// The kernel bodies behind the view's "XT" handles, in order.
std::vector<int> XTBodies(norix60::ProductRevisionView* view)
{
    // Walks representations, then their compound representations, then handles, so the result
    // follows the order in the view. A missing view gives an empty list, which the callers' size
    // checks or comparisons then report.
    std::vector<int> bodies;
    if (!view) return bodies;
    for (norix60::Representation* rep : view->GetRepresentations())
        for (norix60::CompoundRep* c : rep->GetCompoundReps())
            for (const norix_api::Handle& h : c->GetHandles())
                if (h.GetType() == "XT") bodies.push_back(BodyTag(h));
    return bodies;
}

// A strip zig-zagging along x at height z: facets triangles from x0 on.
std::vector<float> ZigZag(int facets, float x0, float z)
{
    // A strip of n triangles needs n + 2 vertices. The integer division moves x on by one every
    // second vertex: two facets from x0 = 0 give (0,0), (0,1), (1,0), (1,1), and 1000 facets from
    // 100 end at x 600.
    std::vector<float> xyz;
    for (int i = 0; i < facets + 2; ++i) xyz.insert(xyz.end(), {x0 + float(i / 2), float(i % 2), z});
    return xyz;
}

TvxWire* Wire(int id, TvxCurve* curve)
{
    TvxWire* wire = TvxEntityFactory::createWire(id);
    wire->setId(id);
    wire->setCurve(curve);
    return wire;
}

// Both take words separated by commas. The include list chooses which kinds are read and the
// convert list which are turned into kernel bodies; an option left unset keeps the reader's
// default.
constexpr const char* kInclude = "adapters/JT/import/IncludeRepresentations";
constexpr const char* kConvert = "adapters/JT/import/ConvertRepresentations";

}  // namespace

TEST_F(ReadGeometry, RepresentationsByCase)
{
    struct Case {
        const char* name;
        std::function<TvxUnitHierarchy*()> tree;
        std::vector<std::pair<const char*, const char*>> options;
        const char* part;
        std::string representations;
        // Compared as a whole, one line per warning, so an empty text asserts that nothing was
        // reported.
        const char* warnings;
    };
    // Carries the T of a part in mm and no line end, so that a case can add either the end of the
    // line or an equivalent. The cases for other units spell out their own line without the T.
    const std::string brep = "TvxBrep JT T " + Reference("BREP", "bolt") + " h=TvxBrep";
    // ALL and POLY leave tri-strip and line-strip sets as JT shapes; they become kernel bodies
    // when their own word is in the convert list. Point sets go into an XTBrep representation and
    // not under a shape level. Sets that are kept retain their index, so the lines stay at index 2
    // after the points before them are gone.
    const Case cases[] = {
        {"B-rep only",
         [] {
             TvxPart* p = Part("bolt", 2);
             p->setBrep(Brep());
             return p;
         },
         {}, "bolt", brep + "\n", ""},
        {"B-rep with two shape levels, in metres",
         [] {
             // Two sets at level 0 and one at level 1 show that the index counts within a level: 0
             // and 1, then 0 again.
             TvxPart* p = Part("bolt", 5);
             p->setBrep(Brep());
             p->addShape(Cube(), 0);
             p->addShape(Cube(), 0);
             p->addShape(Cube(), 1);
             return p;
         },
         {}, "bolt",
         "TvxBrep JT " + Reference("BREP", "bolt") + " h=TvxBrep eq=1\n" + "TvxShape - LOD 0 JT eq=2\n" +
             Shape("TvxTriStripSet", 0, 0) + Shape("TvxTriStripSet", 0, 1) + "TvxShape - LOD 1 JT eq=0\n" +
             Shape("TvxTriStripSet", 1, 0),
         ""},
        {"XT bodies", [] { return WithBlocks(3); }, {}, "blocks",
         "XTBrep XT\n" + Body("blocks", 0, "solid faces=6 edges=12") + Body("blocks", 1, "solid faces=6 edges=12") +
             Body("blocks", 2, "solid faces=6 edges=12"),
         ""},
        {"XT bodies left out", [] { return WithBlocks(2); }, {{kInclude, "BREP,POLY"}}, "blocks", "", ""},
        {"every kind by default", EveryKind, {}, "bolt",
         brep + " eq=1\n" + "TvxWrep JT T " + Reference("WREP", "bolt") + " h=TvxWrep eq=2\n" +
             "TvxPrim - LOD 0 JT T eq=3\n" + Prim(0, 0) + Prim(0, 1) + "TvxPrim - LOD 1 JT T eq=4\n" + Prim(1, 0) +
             "TvxShape - LOD 0 JT T eq=5\n" + Shape("TvxTriStripSet", 0, 0) + Shape("TvxPointSet", 0, 1) +
             Shape("TvxLineStripSet", 0, 2) + Shape("TvxPolygonSet", 0, 3) + "TvxShape - LOD 1 JT T eq=0\n" +
             Shape("TvxTriStripSet", 1, 0),
         ""},
        {"include box sets only", EveryKind, {{kInclude, "BOXSET"}}, "bolt",
         "TvxPrim - LOD 0 JT T eq=1\n" + Prim(0, 0) + "TvxPrim - LOD 1 JT T eq=0\n", ""},
        {"include tri-strip sets only", EveryKind, {{kInclude, "TRISTRIPSET"}}, "bolt",
         "TvxShape - LOD 0 JT T eq=1\n" + Shape("TvxTriStripSet", 0, 0) + "TvxShape - LOD 1 JT T eq=0\n" +
             Shape("TvxTriStripSet", 1, 0),
         ""},
        {"include words are compared exactly", EveryKind, {{kInclude, "brep,Xt"}}, "bolt", "", ""},
        {"include the wire representation", EveryKind, {{kInclude, "WREP"}}, "bolt",
         "TvxWrep JT T " + Reference("WREP", "bolt") + " h=TvxWrep\n", ""},
        // Not converted: the warning says so, and no empty representation is left.
        {"convert the wire representation", EveryKind, {{kInclude, "WREP"}, {kConvert, "WREP"}}, "bolt", "",
         "Not Implemented Conversion from TvxWrep to XT\n"},
        {"convert one primitive kind", EveryKind, {{kInclude, "PRIM"}, {kConvert, "CYLINDERSET"}}, "bolt",
         "TvxPrim - LOD 0 JT T eq=1\n" + Prim(0, 0) + "TvxPrim - LOD 1 JT T eq=0\n" + Prim(1, 0),
         "Not Implemented Conversion from TvxCylinderSet\nNot Implemented Conversion from TvxPrim\n"},
        {"convert polygon sets", EveryKind, {{kInclude, "POLYGONSET"}, {kConvert, "POLYGONSET"}}, "bolt", "",
         "Not Implemented Conversion from TvxPolygonSet\n"},
        {"convert all", EveryKind, {{kConvert, "ALL"}}, "bolt",
         "TvxPrim - LOD 0 JT T eq=1\nTvxPrim - LOD 1 JT T eq=2\nXTBrep XT eq=3\n" +
             Body("bolt", 0, "wire edges=1") + Body("bolt", 0, "point points=5") + "TvxShape - LOD 0 JT T eq=4\n" +
             Shape("TvxTriStripSet", 0, 0) + Shape("TvxLineStripSet", 0, 2) + "TvxShape - LOD 1 JT T eq=0\n" +
             Shape("TvxTriStripSet", 1, 0),
         "Not Implemented Conversion from TvxWrep to XT\n"
         "Not Implemented Conversion from TvxBoxSet\nNot Implemented Conversion from TvxPrim\n"
         "Not Implemented Conversion from TvxCylinderSet\nNot Implemented Conversion from TvxPrim\n"
         "Not Implemented Conversion from TvxSphereSet\nNot Implemented Conversion from TvxPrim\n"
         "Not Implemented Conversion from TvxPolygonSet\n"},
        {"convert tri-strip sets", EveryKind, {{kInclude, "TRISTRIPSET"}, {kConvert, "TRISTRIPSET"}}, "bolt",
         "TvxShape - LOD 0 JT T eq=1\n  facet_mesh XT h=XT{solid faces=6}\n"
         "TvxShape - LOD 1 JT T eq=0\n  facet_mesh XT h=XT{solid faces=6}\n",
         ""},
        {"convert line-strip sets", EveryKind, {{kInclude, "LINESTRIPSET"}, {kConvert, "LINESTRIPSET"}}, "bolt",
         "TvxShape - LOD 0 JT T\n  linestrip body XT h=XT{wire edges=1}\n", ""},
        {"convert point sets", EveryKind, {{kInclude, "POINTSET"}, {kConvert, "POINTSET"}}, "bolt",
         "XTBrep XT\n" + Body("bolt", 0, "point points=5"), ""},
        {"convert polygon shapes", EveryKind, {{kInclude, "POLY"}, {kConvert, "POLY"}}, "bolt",
         "TvxShape - LOD 0 JT T eq=1\n" + Shape("TvxTriStripSet", 0, 0) + Shape("TvxLineStripSet", 0, 2) +
             "TvxShape - LOD 1 JT T eq=0\n" + Shape("TvxTriStripSet", 1, 0),
         "Not Implemented Conversion from TvxPolygonSet\n"},
        {"convert the B-rep", EveryKind, {{kInclude, "BREP,PRIM,TRISTRIPSET"}, {kConvert, "BREP"}}, "bolt",
         "TvxPrim - LOD 0 JT T eq=1\n" + Prim(0, 0) + Prim(0, 1) + "TvxPrim - LOD 1 JT T eq=2\n" + Prim(1, 0) +
             "XTBrep XT eq=3\n" + Body("bolt", 0, "wire edges=1") + "TvxShape - LOD 0 JT T eq=4\n" +
             Shape("TvxTriStripSet", 0, 0) + "TvxShape - LOD 1 JT T eq=0\n" + Shape("TvxTriStripSet", 1, 0),
         ""},
        {"the whole part", EveryKind, {{kInclude, "PART"}}, "bolt", "TvxPart JT @part.jt h=JT\n", ""},
        {"the file", EveryKind, {{kInclude, "FILE"}}, "bolt", "- JT @part.jt\n", ""},
        {"names in the reference are escaped",
         [] {
             // The quote, slash and bracket are delimiters of the reference syntax, so each is
             // expected with a backslash before it. The view is still looked up by the plain name.
             TvxPart* p = Part("it's/a]", 0);
             p->setBrep(Brep());
             return p;
         },
         {}, "it's/a]", "TvxBrep JT " + Reference("BREP", "it\\'s\\/a\\]") + " h=TvxBrep\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not for each case, so the warnings of the case
        // before have to go here.
        g_warnings.clear();
        norix60::Document* document = SaveAndRead(c.tree, c.options);
        ASSERT_NE(document, nullptr) << Codes();
        EXPECT_TRUE(result_.Ok()) << Codes();
        EXPECT_EQ(Representations(View(document, c.part)), c.representations);
        EXPECT_EQ(Joined(g_warnings), c.warnings);
        DropDocument(adapter_.get(), document);
    }
}

TEST_F(ReadGeometry, MeshBodiesFromTriStripSets)
{
    struct Case {
        const char* name;
        std::function<TvxUnitHierarchy*()> tree;
        std::vector<std::string> bodies;  // per body: its description, then its faces
    };
    // The cube of 10 to 20 mm in metres, as the kernel reports it. The case for JT 8 has the same
    // box, since that version changes the faces and not the shape.
    const std::string kCubeBox = " box=0.01,0.01,0.01..0.02,0.02,0.02\n";
    const std::string kColour = " QDM/TYSA_COLOUR=0.2,0.4,0.6 QDM/TYSA_TRANSLUCENCY=0.75";
    std::string groups;
    // One line for each strip id, with two facets. The colour is repeated on every line because it
    // is expected on the faces and not on the body.
    for (int f = 0; f < 6; ++f) groups += "face facets=2 TRANSLATOR/FGID=" + std::to_string(f) + kColour + "\n";
    const Case cases[] = {
        {"face groups of a cube in mm, with the last material's colour",
         [] {
             TvxPart* p = Part("bolt", 2);
             TvxTriStripSet* cube = Cube();
             // Two materials on one set: the expected colour is that of the second, 0.2, 0.4, 0.6.
             // For point sets the wire test expects the opposite, the first one.
             cube->addAttrib(Colour(0.9f, 0.9f, 0.9f, 1));
             cube->addAttrib(Colour(0.2f, 0.4f, 0.6f, 0.25f));
             p->addShape(cube, 0);
             return p;
         },
         {"solid faces=6" + kCubeBox + groups}},
        {"a part written for JT 8 has no face groups",
         [] {
             TvxPart* p = Part("bolt", 2);
             // The strips still carry the ids 0 to 5, but with this version they are expected to
             // be ignored: one face of 6 × 2 = 12 facets without a group attribute.
             p->setJtVersion(8, 1);
             p->addShape(Cube(), 0);
             return p;
         },
         {"solid faces=1" + kCubeBox + "face facets=12\n"}},
        {"pieces too small beside the largest are left out",
         [] {
             TvxPart* p = Part("bolt", 5);
             TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(0);
             // The strips lie apart in x (0 to 20, 100 to 600, 1000 to 1030), so they cannot be
             // sewn together. Beside the largest with 1000 facets, 40 is 4 percent and is dropped,
             // while 60 is 6 percent and stays as a body of its own.
             for (auto [facets, x] : {std::pair{40, 0.0f}, std::pair{1000, 100.0f}, std::pair{60, 1000.0f}}) {
                 std::vector<float> strip = ZigZag(facets, x, 1);
                 set->addPrimitive(strip.data(), int(strip.size() / 3), nullptr, 0, nullptr, 0, nullptr, 0, 0);
             }
             p->addShape(set, 0);
             return p;
         },
         {"solid faces=1 box=100,0,1..600,1,1\nface facets=1000 TRANSLATOR/FGID=0\n",
          "solid faces=1 box=1000,0,1..1030,1,1\nface facets=60 TRANSLATOR/FGID=0\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        norix60::Document* document =
            SaveAndRead(c.tree, {{kInclude, "TRISTRIPSET"}, {kConvert, "TRISTRIPSET"}});
        ASSERT_NE(document, nullptr) << Codes();
        EXPECT_TRUE(result_.IsEmpty()) << Codes();
        std::vector<std::string> bodies;
        for (int body : XTBodies(View(document, "bolt")))
            bodies.push_back(KernelBody(body) + " box=" + Bounds(body) + "\n" + FaceLines(body));
        EXPECT_EQ(bodies, c.bodies);
        DropDocument(adapter_.get(), document);
    }
}

TEST_F(ReadGeometry, WireBodiesFromBrepEdgesLineStripsAndPointBodies)
{
    const double kQuarter = 3.141592653589793 / 6;  // 30 degrees
    norix60::Document* document = SaveAndRead(
        [=] {
            TvxPart* p = Part("bolt", 2);
            // The part's blue is the fallback for wires without a material. It is expected on the
            // B-rep's edges but not on the line strips: the dotted set below has no material and
            // comes out without a colour.
            p->setMaterial(Colour(0, 0, 1, 1));
            auto* circle = TvxEntityFactory::create<TvxCircleCurve>();
            // Start and end are the same point, which has to be read as a full turn (6.28, printed
            // as 6.3) and not as an empty arc. The normal has length 2, so the reader may not take
            // it for a unit vector.
            circle->setStart(5, 0, 0);
            circle->setEnd(5, 0, 0);
            circle->setCentre(0, 0, 0);
            circle->setNormal(0, 0, 2);
            // An arc of 60 degrees across the major axis.
            auto* arc = TvxEntityFactory::create<TvxEllipseCurve>();
            // The arc runs from -30 to 30 degrees, across the point where the angle is zero. Taken
            // as 330 down to 30 the span would come out wrong; the right one is 60 degrees, 1.05,
            // printed as 1.
            arc->setStart(10 * std::cos(-kQuarter), 5 * std::sin(-kQuarter), 0);
            arc->setEnd(10 * std::cos(kQuarter), 5 * std::sin(kQuarter), 0);
            arc->setCentre(0, 0, 0);
            arc->setNormal(0, 0, 1);
            arc->setMajorAxis(1, 0, 0);
            arc->setMajorRadius(10);
            arc->setMinorRadius(5);
            auto* flat = TvxEntityFactory::create<TvxEllipseCurve>();
            flat->setStart(5, 0, 0);
            flat->setEnd(5, 0, 0);
            flat->setCentre(0, 0, 0);
            flat->setNormal(0, 0, 1);
            flat->setMajorAxis(1, 0, 0);
            flat->setMajorRadius(5);
            flat->setMinorRadius(10);
            // A cubic that crosses itself once: split at the crossing.
            TvxXYZCurve* loop = TvxEntityFactory::createXYZCurve(3, 4);
            // The curve is symmetric about x = 5 and meets itself at the parameters 0.5 - 0.387 =
            // 0.113 and 0.887. Splitting there gives the expected spans 0.11, 0.77 and 0.11, and
            // all three pieces keep the wire's id 17.
            const double points[12] = {0, 0, 0, 20, 10, 0, -10, 10, 0, 10, 0, 0};
            const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
            loop->setControlPoints(points, 3);
            loop->setKnotVector(knots);
            // A curve whose counts promise more than its arrays hold.
            TvxXYZCurve* damaged = TvxEntityFactory::createXYZCurve(3, 4);
            damaged->setControlPoints(points, 3);
            damaged->setKnotVector(knots);
            // Up to here the curve equals the valid one above, so the count of 40 against 4 stored
            // points is the one thing that can make the reader reject it.
            damaged->setNumControlPoints(40);

            TvxWire* dashed = Wire(11, Line(0, 20, 0, 10, 20, 0));
            // Width code 1 is in the table and is expected to give width 3, so the 0.5 passed with
            // it does not show in the result.
            dashed->setLineStyle(1, 1, 0.5f);
            dashed->setMaterial(Colour(1, 0, 0, 1));
            TvxWire* hidden = Wire(13, circle);
            // A hidden wire is still converted; it is marked with TRANSLATOR/VISIBILITY=0 and not
            // left out.
            hidden->setVisibility(0);
            TvxWire* styled = Wire(14, arc);
            styled->setLineStyle(7, 0, 0.5f);
            TvxWire* wide = Wire(15, TvxEntityFactory::createXYZCurve(1, 2));
            const double segment[6] = {0, 30, 0, 10, 30, 0};
            const double linear[4] = {0, 0, 1, 1};
            static_cast<TvxXYZCurve*>(wide->getCurve())->setControlPoints(segment, 3);
            static_cast<TvxXYZCurve*>(wide->getCurve())->setKnotVector(linear);
            // A style code outside the table is solid; a width code outside it takes the width.
            wide->setLineStyle(99, 9, 4.5f);
            // With the loop's own edge there are nine edges. Wires 12, 16 and 18 are dropped and
            // 17 becomes three, which gives the eight lines expected below.
            p->setBrep(Brep({dashed, Wire(12, Line(1, 1, 1, 1, 1, 1)), hidden, styled, Wire(16, flat), wide,
                             Wire(17, loop), Wire(18, damaged)}));

            // Three strips: four points that stay open, a single point, and four points whose last
            // repeats the first. Two polylines are expected, as the single point makes none.
            TvxLineStripSet* plain = Lines({ZigZag(2, 0, 0), {5, 5, 5}, {0, 0, 9, 1, 0, 9, 1, 1, 9, 0, 0, 9}});
            plain->setLineStyle(0, 2.0f);
            plain->addAttrib(Colour(0, 1, 0, 1));
            TvxLineStripSet* dotted = Lines({ZigZag(1, 0, 3)});
            dotted->setLineStyle(2, 2.0f);
            p->addShape(plain, 0);
            p->addShape(dotted, 0);

            TvxPointSet* points7 = Points({2, 5});
            // Two materials again, and for points the first is expected to win: grey with opacity
            // 0.25, so translucency 0.75.
            points7->addAttrib(Colour(0.5f, 0.5f, 0.5f, 0.25f));
            points7->addAttrib(Colour(1, 1, 1, 1));
            p->addShape(points7, 0);
            return p;
        },
        {{kInclude, "BREP,LINESTRIPSET"}, {kConvert, "BREP,LINESTRIPSET,POINTSET"}});
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    std::vector<int> bodies = XTBodies(View(document, "bolt"));
    // One body for the B-rep's edges, one for the points and one for each of the two line strip
    // sets. This has to be an assertion because the checks below index the list.
    ASSERT_EQ(bodies.size(), 4u);
    // The B-rep: the loop's edge without an id of its own, then the wires; the
    // zero-length line, the ellipse whose minor radius is the larger and the damaged
    // curve are left out; a full circle spans a turn, the arc its 60 degrees.
    EXPECT_EQ(EdgeLines(bodies[0]),
              "line span=0.01 XT_ENTITY_ID=1 QDM/TYSA_COLOUR=0,0,1\n"
              "line span=0.01 XT_ENTITY_ID=11 QDM/TYSA_COLOUR=1,0,0 TRANSLATOR/DRAW_STYLE=dashed/3\n"
              "circle span=6.3 XT_ENTITY_ID=13 QDM/TYSA_COLOUR=0,0,1 TRANSLATOR/VISIBILITY=0\n"
              "ellipse span=1 XT_ENTITY_ID=14 QDM/TYSA_COLOUR=0,0,1 TRANSLATOR/DRAW_STYLE=invisble/2\n"
              "bcurve span=1 XT_ENTITY_ID=15 QDM/TYSA_COLOUR=0,0,1 TRANSLATOR/DRAW_STYLE=solid/4.5\n"
              "bcurve span=0.11 XT_ENTITY_ID=17 QDM/TYSA_COLOUR=0,0,1\n"
              "bcurve span=0.77 XT_ENTITY_ID=17 QDM/TYSA_COLOUR=0,0,1\n"
              "bcurve span=0.11 XT_ENTITY_ID=17 QDM/TYSA_COLOUR=0,0,1\n");
    // The points: one body of the first material's colour.
    EXPECT_EQ(KernelBody(bodies[1]), "point points=7");
    EXPECT_EQ(Attribute(bodies[1], "QDM/TYSA_COLOUR_2"), "0.5,0.5,0.5");
    EXPECT_EQ(Attribute(bodies[1], "QDM/TYSA_TRANSLUCENCY_2"), "0.75");
    // The line strips, a body for each set: a single point makes no polyline, a strip
    // back at its start is closed; the style is written unless it is solid of width 2.
    EXPECT_EQ(EdgeLines(bodies[2]),
              "pline points=4 span=3 QDM/TYSA_COLOUR=0,1,0\n"
              "pline points=4 closed span=3 QDM/TYSA_COLOUR=0,1,0\n");
    EXPECT_EQ(EdgeLines(bodies[3]), "pline points=3 span=2 TRANSLATOR/DRAW_STYLE=dotted/2\n");
    DropDocument(adapter_.get(), document);
}

// The point pass reads the finest level's point sets, not the level at which the
// primitive levels ended.
TEST_F(ReadGeometry, PointSetsComeFromTheFinestLevel)
{
    norix60::Document* document = SaveAndRead(
        [] {
            // Primitives fill levels 0 and 1, so a pass that went on from the level after them
            // would find the five points of level 2. The different counts, 2 and 5, tell which
            // level was read.
            TvxPart* p = Part("bolt", 2);
            p->addPrimitiveSet(Primitive(TvxEntity::kTvxBoxSet), 0);
            p->addPrimitiveSet(Primitive(TvxEntity::kTvxBoxSet), 1);
            p->addShape(Points({2}), 0);
            p->addShape(Cube(), 1);
            p->addShape(Points({5}), 2);
            return p;
        },
        {{kInclude, "XT"}, {kConvert, "POINTSET"}});
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(Representations(View(document, "bolt")), "XTBrep XT\n" + Body("bolt", 0, "point points=2"));
    DropDocument(adapter_.get(), document);
}


// Strip offsets come from the file: one that points past the vertices reads nothing.
TEST_F(ReadGeometry, DamagedStripOffsetsAreNotReadPastTheVertices)
{
    auto damage = [](const std::string& path) {
        testsupport::EditJtFile(path, [](std::string& bytes) {
            // The strips have 3 and 4 vertices, so their offsets are stored as 0, 3, 7. These
            // twelve bytes serve as the search pattern for the place to damage.
            const int32_t starts[3] = {0, 3, 7};
            const std::string pattern(reinterpret_cast<const char*>(starts), sizeof starts);
            size_t at = bytes.find(pattern);
            ASSERT_NE(at, std::string::npos);
            // The pattern must occur just once, or the edit could hit other data and the test
            // would no longer show what it claims. The assertions leave the lambda only; the read
            // still goes on.
            ASSERT_EQ(bytes.find(pattern, at + 1), std::string::npos);
            const int32_t past = 70;
            // Byte 8 is the third offset, the end of the second strip. It becomes 70 although the
            // set has 7 vertices, and the length of the file stays the same.
            bytes.replace(at + 8, 4, reinterpret_cast<const char*>(&past), 4);
        });
    };
    norix60::Document* document = SaveAndRead(
        [] {
            TvxPart* p = Part("bolt", 5);
            TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(0);
            std::vector<float> first = ZigZag(1, 0.5f, 1.5f), second = ZigZag(2, 10.5f, 1.5f);
            set->addPrimitive(first.data(), 3, nullptr, 0, nullptr, 0, nullptr, 0, 0);
            set->addPrimitive(second.data(), 4, nullptr, 0, nullptr, 0, nullptr, 0, 0);
            p->addShape(set, 0);
            return p;
        },
        {{kInclude, "TRISTRIPSET"}, {kConvert, "TRISTRIPSET"}}, damage);
    ASSERT_NE(document, nullptr) << Codes();
    std::vector<int> bodies = XTBodies(View(document, "bolt"));
    ASSERT_EQ(bodies.size(), 1u);
    // The first strip is intact and gives its one triangle. The two triangles of the second are
    // missing because its end lies past the vertices; undamaged, the set would have three.
    EXPECT_EQ(Facets(bodies[0]), 1);
    DropDocument(adapter_.get(), document);
}

// A level past the stored tessellation parameters takes the last stored ones; a part
// without any takes the defaults.
TEST_F(ReadGeometry, TopologicalMeshesTakeTheStoredParametersOfTheirLevel)
{
    struct Case {
        std::vector<const char*> stored;
        std::vector<std::string> asked;  // per level, the label or the first two parameters
    };
    // Three levels are read in both cases. With two stored parameter sets level 2 has none of its
    // own and repeats "coarse"; with none stored all three ask with the defaults.
    const Case cases[] = {
        {{"fine", "coarse"}, {"fine", "coarse", "coarse"}},
        {{}, {"40,0.02", "40,0.02", "40,0.02"}},
    };
    for (const Case& c : cases) {
        // The result is thrown away: the call is there to take out requests recorded earlier,
        // because the second call below is compared with the requests of this case alone.
        tervex::testing::TopoMeshRequests();
        norix60::Document* document = SaveAndRead(
            [&] {
                TvxPart* p = WithBlocks(1);
                p->setJtVersion(8, 1);
                for (const char* label : c.stored)
                    p->addTessParams(TvxEntityFactory::createTessParams(1, 2, 3, 4, 5, 6, 7, 0, label));
                for (int lod = 0; lod < 3; ++lod) p->addShape(Cube(), lod);
                return p;
            },
            {{"adapters/JT/import/GenerateTopomesh", "TRUE"}});
        ASSERT_NE(document, nullptr) << Codes();
        std::vector<std::string> asked;
        for (const std::string& request : tervex::testing::TopoMeshRequests()) {
            EXPECT_EQ(request.rfind("XT bodies ", 0), 0u) << request;
            // Starts as the whole request, so one that matches neither a label nor the defaults
            // appears in full in the failed comparison.
            std::string seen = request;
            for (std::string label : {"fine", "coarse"})
                if (request.find('"' + label + '"') != std::string::npos) seen = label;
            // 0.0199999996 is how 0.02 looks when a float is printed with nine digits, so the text
            // is matched in that form.
            if (request.find("(40 0.0199999996 0 0 0 0 0 ") != std::string::npos) seen = "40,0.02";
            asked.push_back(seen);
        }
        EXPECT_EQ(asked, c.asked);
        // Without meshes from the toolkit each level keeps its shapes.
        EXPECT_EQ(XTBodies(View(document, "blocks")).size(), 1u);
        // The XT body's representation and one for each of the three shape levels.
        EXPECT_EQ(View(document, "blocks")->NumberOfRepresentations(), 4u);
        DropDocument(adapter_.get(), document);
    }
}

// A part whose geometry fails to convert (a sewing the kernel rolls back, an exception
// while its points convert) keeps what converted before and reports the failure with
// its severity; the document and the other parts are read as they would be.
TEST_F(ReadGeometry, OnePartsFailureCostsThatPartOnly)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> options;
        // Handed to SaveAndRead as its hook before the read, so the failure is armed after the
        // file has been saved and cannot disturb the saving.
        std::function<void(const std::string&)> fail;
        std::string others;  // the representations of the parts "a" and "c" (empty: their XT body)
        std::string failed;  // those of "b"
        std::string errors;
    };
    auto body = [](const char* part) { return "XTBrep XT\n" + Body(part, 0, "solid faces=6 edges=12"); };
    const std::string mesh = "TvxShape - LOD 0 JT T\n  facet_mesh XT h=XT{solid faces=6}\n";
    // Both failures are set to strike while "b" is read: the second sewing, after that of "a", or
    // the third reference written. "a" shows that earlier work is kept, and "c" that reading goes
    // on afterwards.
    const Case cases[] = {
        {"sewing",
         {{kInclude, "TRISTRIPSET"}, {kConvert, "TRISTRIPSET"}},
         [](const std::string&) { GX_TEST_fail_call("GX_BODY_sew_bodies", 1, 1, GX_ERROR_sew_failed); },
         mesh, "", "2/2 MRV Conversion of TvxTristripSet: sew bodies error occured\n"},
        {"points",
         {{kInclude, "XT"}, {kConvert, "POINTSET"}},
         // a's body, b's body, then b's points
         [](const std::string&) { norix_api::testing::ThrowFromAccessor("SetExternalRefURI", 7, "CompoundRep", 2, 1); },
         "", body("b"), "7/2 SetExternalRefURI threw\n1/2 ConvertPoints\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        norix60::Document* document = SaveAndRead(
            [] {
                TvxAssembly* top = Assembly("top", 2);
                for (const char* name : {"a", "b", "c"}) {
                    TvxPart* p = Part(name, 2);
                    GX_BODY_t body = 0;
                    EXPECT_EQ(GX_BODY_create_solid_block(0.01, 0.01, 0.01, nullptr, &body), 0);
                    p->addXTBody(body);
                    p->addShape(Cube(), 0);
                    // Only "b" has points, so in the second case there is nothing to convert in
                    // "a" and "c", and the failure has to come after the body of "b" is already in
                    // place. That body is expected to survive.
                    if (name[0] == 'b') p->addShape(Points({3}), 0);
                    top->addChild(p);
                }
                return top;
            },
            c.options, c.fail);
        ASSERT_NE(document, nullptr) << Codes();
        EXPECT_EQ(testsupport::ErrorLines(result_), c.errors);
        // An empty expectation stands for the part's own XT body, because that text contains the
        // part's name and differs between "a" and "c".
        EXPECT_EQ(Representations(View(document, "a")), c.others.empty() ? body("a") : c.others);
        EXPECT_EQ(Representations(View(document, "b")), c.failed);
        EXPECT_EQ(Representations(View(document, "c")), c.others.empty() ? body("c") : c.others);
        DropDocument(adapter_.get(), document);
    }
}

// Every geometry reference the reader writes leads operation 6 back to the toolkit
// object its representation's handle names (the B-rep through its part).
TEST_F(ReadGeometry, GeometryReferencesLeadBackToTheirObjects)
{
    norix60::Document* document = SaveAndRead(EveryKind);
    ASSERT_NE(document, nullptr) << Codes();
    // Operation 6 resolves a location against the source the document was read from, so it needs
    // these handles as input besides the location text.
    Handles source = SourceHandles(document);
    ASSERT_EQ(source.Count(), 1u);
    int followed = 0;
    for (norix_api::Object* o : document->GetElementsByClass("Entity3D")) {
        auto* e = static_cast<norix60::Entity3D*>(o);
        const std::string uri = e->GetExternalRefURI().ToUtf8();
        const std::string prefix = "part.jt#PLMXML(JT/";
        // Skips entities whose reference is not into the JT structure, such as the shape and
        // primitive levels, which have none, and those without a handle to compare with.
        if (uri.rfind(prefix, 0) != 0 || e->NumberOfHandles() == 0) continue;
        SCOPED_TRACE(uri);
        ASSERT_EQ(uri.back(), ')');
        // Leaves the part between the prefix and the closing bracket, starting at type[@name=...,
        // which is the form in which operation 6 takes a location.
        String location(uri.substr(prefix.size(), uri.size() - prefix.size() - 1).c_str());
        Handles input = source, output;
        norix_api::Result result;
        RunOperation(adapter_.get(), 6, result, configuration_, input, &output, &location);
        EXPECT_TRUE(result.IsEmpty()) << testsupport::Codes(result);
        ASSERT_EQ(output.Count(), 1u);
        auto* named = static_cast<TvxEntity*>(e->GetHandle(0).GetData());
        // The handle of a B-rep representation holds the part, while its reference leads to the
        // B-rep itself, so the expected object is fetched from the part.
        if (e->GetHandle(0).GetType() == "TvxBrep") named = static_cast<TvxPart*>(named)->getBrep();
        EXPECT_EQ(output[0].GetData(), named);
        RunOperation(adapter_.get(), 7, result, configuration_, output);
        ++followed;
    }
    // Without this count the test would pass if the filter above skipped everything. A kind added
    // to EveryKind changes the number.
    EXPECT_EQ(followed, 10);  // the B-rep, the wire representation, 3 primitives, 4 + 1 shapes
    DropDocument(adapter_.get(), document);
}
