// The representations of parts read from JT files made with the toolkit stand-in:
// which passes run for the include and convert lists, the order, names, formats and
// geometry references, and the kernel bodies behind "XT" handles.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "norix60/Model.h"
#include "norix_api/testing.h"
#include "support/JtTrees.h"
#include "support/KernelBodies.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;
using norix_api::String;

// Warnings the message handler reported, in order.
std::vector<std::string> g_warnings;
void OnWarning(const char* text) { g_warnings.push_back(text); }
void OnOther(const char*) {}
norix_api::Array<morvane_test_reporter> g_reporters{OnOther, OnOther, OnWarning, OnOther};

class ReadGeometry : public JtFixture {
protected:
    void SetUp() override
    {
        JtFixture::SetUp();
        g_warnings.clear();
    }

    // Saves the tree made by build in a kernel session of the test's own (its bodies are
    // transmitted into the file), then reads the file with the options.
    norix60::Document* SaveAndRead(const std::function<TvxUnitHierarchy*()>& build,
                                   const std::vector<std::pair<const char*, const char*>>& options = {},
                                   const char* fileName = "part.jt")
    {
        std::string path;
        {
            StartTestKernel();
            TvxEntityPtr<TvxUnitHierarchy> root(build());
            path = SaveTree(root.get(), dir_, fileName);
        }
        // The adapter starts its own session: the bodies come back from the file.
        GX_TEST_reset();
        configuration_ = norix_api::Configuration();
        configuration_.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
        for (const auto& [key, value] : options) configuration_.Set(key, value);
        adapter_->SetLocation(path.c_str());
        result_ = norix_api::Result();
        Handles handles;
        RunOperation(adapter_.get(), 1, result_, configuration_, handles);
        return handles.Count() == 1 ? static_cast<norix60::Document*>(handles[0].GetObject()) : nullptr;
    }
};

// ---- parts ----

// A closed cube surface of side 10 from (10, 10, 10), one strip of two triangles a face,
// the strip id the face's number when faceIds is set (else 0).
TvxTriStripSet* Cube(bool faceIds = true, float offset = 10)
{
    const float lo = offset, hi = offset + 10;
    const float corners[6][4][3] = {
        {{lo, lo, lo}, {hi, lo, lo}, {lo, hi, lo}, {hi, hi, lo}}, {{lo, lo, hi}, {lo, hi, hi}, {hi, lo, hi}, {hi, hi, hi}},
        {{lo, lo, lo}, {lo, lo, hi}, {hi, lo, lo}, {hi, lo, hi}}, {{lo, hi, lo}, {hi, hi, lo}, {lo, hi, hi}, {hi, hi, hi}},
        {{lo, lo, lo}, {lo, hi, lo}, {lo, lo, hi}, {lo, hi, hi}}, {{hi, lo, lo}, {hi, lo, hi}, {hi, hi, lo}, {hi, hi, hi}},
    };
    TvxTriStripSet* set = TvxEntityFactory::createTriStripSet(0);
    for (int f = 0; f < 6; ++f) set->addPrimitive(&corners[f][0][0], 4, nullptr, 0, nullptr, 0, nullptr, 0, faceIds ? f : 0);
    return set;
}

[[maybe_unused]] TvxMaterial* Colour(float r, float g, float b, float a)
{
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
    for (const std::vector<float>& xyz : strips)
        set->addPrimitive(xyz.data(), int(xyz.size() / 3), nullptr, 0, nullptr, 0, nullptr, 0, 0);
    return set;
}

TvxPrimitiveSet* Primitive(int type)
{
    auto* set = static_cast<TvxPrimitiveSet*>(TvxEntityFactory::createEntity(type));
    const float parameters[4] = {0, 0, 0, 1};
    set->addPrimitive(4, parameters);
    return set;
}

TvxLineCurve* Line(double x0, double y0, double z0, double x1, double y1, double z1)
{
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
    TvxWire* edge = TvxEntityFactory::createWire(1);
    edge->setCurve(Line(0, 0, 0, 10, 0, 0));
    coedge->setEdge(edge);
    loop->addCoEdge(coedge);
    face->addLoop(loop);
    shell->addFace(face);
    region->addShell(shell);
    brep->addRegion(region);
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
    part->addShape(TvxEntityFactory::create<TvxPolygonSet>(), 0);
    part->addShape(Cube(), 1);
    return part;
}

TvxPart* WithBlocks(int count)
{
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
    std::string out = e->HasName() ? e->GetName().ToUtf8() : "-";
    out += " " + e->GetFormat().ToString().ToUtf8();
    if (auto* rep = dynamic_cast<norix60::Representation*>(e); rep && rep->HasTransformRef()) out += " T";
    if (!e->GetExternalRefURI().IsEmpty()) out += " @" + e->GetExternalRefURI().ToUtf8();
    for (const norix_api::Handle& h : e->GetHandles()) {
        out += " h=" + h.GetType().ToUtf8();
        if (h.GetType() == "XT") out += "{" + KernelBody(BodyTag(h)) + "}";
    }
    return out;
}

// The view's representations, one line each with its compound representations below,
// and the position of each one's equivalent.
std::string Representations(norix60::ProductRevisionView* view)
{
    if (!view) return "no view";
    std::string out;
    norix_api::Array<norix60::Representation*> reps = view->GetRepresentations();
    for (norix60::Representation* rep : reps) {
        out += Line(rep);
        if (norix_api::Object* next = rep->ResolveEquivalentRef())
            out += " eq=" + std::to_string(reps.IndexOf(static_cast<norix60::Representation*>(next)));
        out += "\n";
        for (norix60::CompoundRep* c : rep->GetCompoundReps()) out += "  " + Line(c) + "\n";
    }
    return out;
}

norix60::ProductRevisionView* View(norix60::Document* document, const char* name)
{
    if (!document) return nullptr;
    for (norix_api::Object* o : document->GetElementsByClass("ProductRevisionView")) {
        auto* view = static_cast<norix60::ProductRevisionView*>(o);
        if (view->GetName() == String(name)) return view;
    }
    return nullptr;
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
    return "@part.jt#PLMXML(JT/type[@name='" + type + "']/part[@name='" + part + "']" + steps + ")";
}
std::string Level(int lod, int index)
{
    return "/lod[@index='" + std::to_string(lod) + "']/index[@index='" + std::to_string(index) + "']";
}
std::string Shape(const char* type, int lod, int index)
{
    return std::string("  ") + type + " JT " + Reference("POLY", "bolt", Level(lod, index)) + " h=TvxShape\n";
}
std::string Prim(int lod, int index) { return "  - JT " + Reference("PRIM", "bolt", Level(lod, index)) + " h=TvxPrim\n"; }
std::string Body(const char* part, int index, const char* body)
{
    return "  - XT " + Reference("XT", part, "/body[@index='" + std::to_string(index) + "']") + " h=XT{" + body + "}\n";
}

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
        const char* warnings;
    };
    const std::string brep = "TvxBrep JT T " + Reference("BREP", "bolt") + " h=TvxBrep";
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
        {"convert all", EveryKind, {{kConvert, "ALL"}}, "bolt",
         "- unset eq=1\nTvxPrim - LOD 0 JT T eq=2\nTvxPrim - LOD 1 JT T eq=3\nXTBrep XT eq=4\n" +
             Body("bolt", 0, "wire edges=1") + Body("bolt", 0, "point points=5") + "TvxShape - LOD 0 JT T eq=5\n" +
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
             TvxPart* p = Part("it's/a]", 0);
             p->setBrep(Brep());
             return p;
         },
         {}, "it's/a]", "TvxBrep JT " + Reference("BREP", "it\\'s\\/a\\]") + " h=TvxBrep\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_warnings.clear();
        norix60::Document* document = SaveAndRead(c.tree, c.options);
        ASSERT_NE(document, nullptr) << Codes();
        EXPECT_TRUE(result_.Ok()) << Codes();
        EXPECT_EQ(Representations(View(document, c.part)), c.representations);
        EXPECT_EQ(Joined(g_warnings), c.warnings);
        DropDocument(adapter_.get(), document);
    }
}
