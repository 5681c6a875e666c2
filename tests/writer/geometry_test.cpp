// The geometry of written parts: XT representations as exact bodies or tessellated
// levels of detail, wire and point bodies, JT content, the authoring modes and the
// assembly-only target, written through the loaded adapter (operation 2) and read
// back through the toolkit's importer.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KernelBodies.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "norix60/Model.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "support/ModuleHost.h"
#include "support/Operations.h"
#include "support/Outcome.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

namespace fs = std::filesystem;
namespace kb = kernelbodies;
using testsupport::ErrorLines;

// Puts body inside a PLMXML root and adds the three units after it. Their ids m, mm and in are
// what PartDoc's unit may name, so an unitRef in body points forward to an element that comes
// later in the text. Nothing is escaped: body has to be well-formed XML already.
std::string Doc(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">\n" +
           body + "<Unit id=\"m\"><Metre/></Unit><Unit id=\"mm\"><Metre prefix=\"milli\"/></Unit>"
                  "<Unit id=\"in\"><GeneralUnitComponent name=\"inches\"/></Unit></PLMXML>\n";
}

// A document of one part view named name in unit (an id of Doc's units) holding reps.
std::string PartDoc(const std::string& name, const std::string& unit, const std::string& reps,
                    const std::string& attributes = "")
{
    // The id "part" is fixed because SourceBody looks the view up by it. attributes lands straight
    // behind type="solid", so a caller has to begin it with a space.
    return Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"part\">"
               "<ProductRevisionView id=\"part\" name=\"" + name + "\" type=\"solid\"" + attributes + ">"
               "<PropertyGroup><DisplayPreferences unitRef=\"#" + unit + "\"/></PropertyGroup>" + reps +
               "</ProductRevisionView></InstanceGraph></ProductDef>");
}

std::string Rep(const std::string& name, const std::string& file, const std::string& format = "XT")
{
    // An empty name leaves the attribute out altogether, which is not the same document as one
    // with name="".
    std::string named = name.empty() ? "" : " name=\"" + name + "\"";
    return "<Representation" + named + " format=\"" + format + "\" location=\"" + file + "\"/>";
}

std::string Text(const TvxString& s) { return s.toUtf8(); }

std::string PropertyValue(TvxHierarchy* node, const char* key)
{
    TvxProperty* p = nullptr;
    return node->getProperty(key, p) ? Text(p->valueText()) : std::string("<none>");
}

// Walks every property instead of asking by key, since getProperty hands back a single one. A key
// that was added twice counts as 2 here and would go unnoticed through PropertyValue.
int PropertyCount(TvxHierarchy* node, const char* key)
{
    int n = 0;
    for (int i = 0; i < node->numProps(); ++i) {
        TvxString k;
        TvxProperty* p = nullptr;
        node->getProp(i, k, p);
        n += Text(k) == key;
    }
    return n;
}

// Copies an array the toolkit handed out and gives it back at once. The pointer is dead
// afterwards, so a caller that needs the values again has to keep the returned vector.
std::vector<float> Floats(float* values, int count)
{
    std::vector<float> out(values, values + count);
    TvxEntityFactory::deleteMemory(values);
    return out;
}

// An empty result stands both for no material and for a material without a diffuse colour. Where
// the difference matters the tests compare MaterialOf with nullptr instead.
std::vector<float> Diffuse(TvxMaterial* m)
{
    float* rgba = nullptr;
    if (!m || !m->getDiffuse(rgba)) return {};
    return Floats(rgba, 4);
}

// A shape's strips as "id:n" (vertex count), and its vertices.
std::string Strips(TvxShape* shape)
{
    std::string out;
    for (int i = 0; i < shape->numPrimitives(); ++i) {
        float *v = nullptr, *n = nullptr, *c = nullptr, *t = nullptr;
        int nv = 0, nn = 0, nc = 0, nt = 0, id = 0;
        // getPrimitive allocates up to four arrays on each call. Just the vertex count is wanted,
        // but all four are given back below. Two triangles with ids 7 and 3 come out as "7:3 3:3".
        shape->getPrimitive(i, v, nv, n, nn, c, nc, t, nt);
        shape->getPrimitiveId(i, id);
        for (float* p : {v, n, c, t}) TvxEntityFactory::deleteMemory(p);
        out += (out.empty() ? "" : " ") + std::to_string(id) + ":" + std::to_string(nv);
    }
    return out;
}

std::vector<float> Vertices(TvxShape* shape)
{
    float *v = nullptr, *n = nullptr, *c = nullptr, *t = nullptr;
    int nv = 0, nn = 0, nc = 0, nt = 0;
    shape->getVertices(v, nv, n, nn, c, nc, t, nt);
    // v is left out of this loop on purpose: Floats below still has to read it and then frees it.
    // nv counts vertices, hence 3 * nv floats.
    for (float* p : {n, c, t}) TvxEntityFactory::deleteMemory(p);
    return Floats(v, 3 * nv);
}

TvxMaterial* MaterialOf(TvxShape* shape)
{
    // Stays null when the shape has no material, which is how the tests recognise an uncoloured
    // shape.
    TvxMaterial* m = nullptr;
    shape->getMaterial(m);
    return m;
}

// The doubles of an entity's first attribute of the named definition (its field 0).
std::vector<double> AttributeValues(GX_ENTITY_t entity, const char* definition)
{
    GX_ATTDEF_t def = 0;
    GX_ATTDEF_find(definition, &def);
    int n = 0;
    GX_ATTRIB_t* attributes = nullptr;
    // An unknown definition leaves def at 0, and a non-zero return is a failed query; both give an
    // empty vector, the same as an entity without the attribute.
    if (!def || GX_ENTITY_ask_attribs(entity, def, &n, &attributes) != 0) return {};
    std::vector<double> values;
    // The values of all attributes found are strung together, not just those of the first.
    // Comparing with a vector of one value therefore also proves that the entity carries the
    // attribute once: a second JT_XT_SCALE would make it two values long.
    for (int i = 0; i < n; ++i) {
        int count = 0;
        GX_ATTRIB_ask_n_values(attributes[i], 0, &count);
        for (int k = 0; k < count; ++k) {
            double v = 0;
            GX_ATTRIB_ask_nth_double(attributes[i], 0, k, &v);
            values.push_back(v);
        }
    }
    GX_MEMORY_free(attributes);
    return values;
}

// What the host's four reporters received, as "kind:text".
std::vector<std::string> g_messages;
// The four reporters are plain function pointers and cannot carry state, so they append to a
// global list that SetUp empties for each test. The prefix tells which of them was called.
void OnDebug(const char* text) { g_messages.push_back(std::string("debug:") + text); }
void OnInfo(const char* text) { g_messages.push_back(std::string("info:") + text); }
void OnWarning(const char* text) { g_messages.push_back(std::string("warning:") + text); }
void OnError(const char* text) { g_messages.push_back(std::string("error:") + text); }
// Four slots in the order debug, info, warning, error. The configuration is given the address of
// this array, so it has to outlive every fixture; at namespace scope it does.
norix_api::Array<void (*)(const char*)> g_reporters{OnDebug, OnInfo, OnWarning, OnError};

// Each test follows the same path: bodies go to XT files in a scratch directory, Write loads a
// document and hands it to the adapter, and Read or ReadPart brings the written file back for
// inspection. The document and everything read stay owned by the fixture until TearDown, so tests
// may work with the raw pointers they are given.
class WriteGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        // A fatal failure here makes googletest skip the test body, but TearDown still runs.
        ASSERT_EQ(TvxEntityFactory::init(), 1);
        configuration_.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
        g_messages.clear();
        dir_ = testsupport::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        // The order matters. Hierarchies and the document go first because they refer to toolkit
        // entities and kernel bodies; then the adapter runs operation 11 with nothing else set in
        // its block; only then are the toolkit finished and the kernel reset.
        read_.clear();
        document_.reset();
        auto adapter = testsupport::NewAdapter();
        norix_api::PluginProcessData block;
        block.operation = 11;
        adapter->Process(&block);
        TvxEntityFactory::fini();
        GX_TEST_reset();
    }

    // The bodies, made in a kernel session of the test's own, into an XT file.
    void WriteBodies(const std::string& file, const std::vector<GX_BODY_t>& bodies)
    {
        // The stream is a temporary, so the file is closed and complete when the statement ends.
        // Transmit works on bodies of the running session, so the call has to be made while the
        // test's kb::Session is alive.
        std::ofstream(dir_ / file, std::ios::binary) << kb::Transmit(bodies);
    }

    // Loads xml from a file beside the other test files, so that relative locations such as
    // "housing.xt" refer to the same directory, and writes the document. A second write of the
    // same document goes through WriteObject(document_.get()).
    norix_api::Result Write(const std::string& xml)
    {
        fs::path source = dir_ / "in.plmxml";
        std::ofstream(source) << xml;
        norix60::Document* d = nullptr;
        norix_api::Result load = norix60::Document::Load(norix_api::String(source.string()), &d);
        // The fixture owns the document from here on and drops the one of an earlier Write, so
        // pointers into that one must not be kept across calls.
        document_.reset(d);
        EXPECT_TRUE(load.Ok() && d) << ErrorLines(load);
        return WriteObject(d);
    }

    norix_api::Result WriteObject(norix_api::Object* object)
    {
        // Every array the kernel hands out during a write is given back.
        struct Arrays {
            // Declared before the adapter, the result and the handles, and so destroyed after
            // them: the count is compared once the adapter object is gone. An array that was kept
            // or freed twice during the write shows as a difference.
            int before = GX_TEST_ask_live_arrays();
            ~Arrays() { EXPECT_EQ(GX_TEST_ask_live_arrays(), before); }
        } arrays;
        // The target is out.jt on each call, so a test that writes several times has to read the
        // file back before the next write.
        auto adapter = testsupport::NewAdapter((dir_ / "out.jt").string().c_str());
        norix_api::Result result;
        testsupport::Handles handles{norix_api::Handle(object)};
        testsupport::RunOperation(adapter.get(), 2, result, configuration_, handles);
        return result;
    }

    // The written file, kernel bodies included (they come back into the running session).
    TvxHierarchy* Read(const std::string& file = "out.jt")
    {
        // Kernel bodies inside a JT file are read through the frustrum, so the one for JT storage
        // is registered for the length of the import. It starts as a copy of the current one, and
        // the saved one goes back in straight after the import, whether or not that gave a root.
        GX_SESSION_frustrum_t saved{};
        GX_SESSION_ask_frustrum(&saved);
        GX_SESSION_frustrum_t swapped = saved;
        JtFrustrumStore::fill(swapped);
        GX_SESSION_register_frustrum(&swapped);
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        TvxEntityPtr<TvxHierarchy> root(importer->importFile((dir_ / file).string().c_str()));
        GX_SESSION_register_frustrum(&saved);
        // read_ keeps the hierarchy alive, which is what makes the raw pointer returned below
        // valid until TearDown. A failed import is stored as null as well, so callers have to test
        // the result.
        read_.push_back(root);
        return root.get();
    }

    // Checks the type before casting. The failed expectation does not end the test, so the null
    // that comes with it has to be caught by an ASSERT in the caller.
    TvxPart* ReadPart(const std::string& file = "out.jt")
    {
        TvxHierarchy* root = Read(file);
        EXPECT_TRUE(root && root->isOfType(TvxPart::classTypeID()));
        return root && root->isOfType(TvxPart::classTypeID()) ? static_cast<TvxPart*>(root) : nullptr;
    }

    // googletest builds a new fixture for each test, so a setting made in one test does not reach
    // another, while within a test it holds for every later write.
    norix_api::Configuration configuration_;
    std::unique_ptr<norix60::Document> document_;
    // One entry per Read. Tests that read in a loop hold all earlier hierarchies too, although the
    // file has been overwritten since.
    std::vector<TvxEntityPtr<TvxHierarchy>> read_;
    fs::path dir_;
};

}  // namespace

TEST_F(WriteGeometry, SolidBodiesStayExactWithTheScaleFromJtUnitsToMetres)
{
    {
        // The inner block destroys this session before the first write, so the adapter has to get
        // its bodies from the files and not from bodies left over here.
        kb::Session kernel;
        WriteBodies("housing.xt", {kb::Block(0.1, 0.2, 0.3)});
        WriteBodies("cover.xt", {kb::Block(0.1, 0.1, 0.1), kb::Block(0.2, 0.2, 0.2)});
    }
    struct Case {
        const char* unit;
        // Metres per unit of the part. A block edge of 0.1 m is 100 mm, and 100 * 0.001 leads back
        // to 0.1; for inches the factor is 0.0254, and for metres nothing changes.
        double scale;
    };
    for (Case c : {Case{"mm", 0.001}, Case{"in", 0.0254}, Case{"m", 1.0}}) {
        norix_api::Result r = Write(PartDoc("Housing", c.unit, Rep("Housing", "housing.xt") + Rep("Cover", "cover.xt")));
        EXPECT_TRUE(r.Ok()) << ErrorLines(r);
        TvxPart* part = ReadPart();
        ASSERT_TRUE(part) << c.unit;
        int bodies = 0;
        part->getXTBodyCount(bodies);
        // One body from housing.xt and two from cover.xt: both representations add to the same
        // part.
        EXPECT_EQ(bodies, 3) << c.unit;
        // Two representations bring exact bodies, yet the property may appear only once on the
        // part.
        EXPECT_EQ(PropertyCount(part, "JT_PROP_ORIGINATING_BREPTYPE"), 1) << c.unit;
        EXPECT_EQ(PropertyValue(part, "JT_PROP_ORIGINATING_BREPTYPE"), "XTBrep") << c.unit;
        for (int i = 0; i < bodies; ++i)
            EXPECT_EQ(AttributeValues(part->getXTBody(i), "JT_XT_SCALE"), std::vector<double>{c.scale}) << c.unit;
        // Neither representation name carries the _LOD mark, so no tessellated shape is expected
        // beside the exact bodies.
        EXPECT_EQ(part->numShapeLODs(), 0) << c.unit;
    }
}

namespace {

// Three triangles in the plane z = 0, each its own mesh body; lengths in millimetres.
std::vector<GX_BODY_t> Triangles()
{
    // The kernel works in metres, so a corner at 1 mm is handed over as 0.001.
    const double mm = 0.001;
    auto tri = [&](std::array<double, 9> p) {
        std::vector<double> positions;
        for (double v : p) positions.push_back(v * mm);
        // One facet over the three corners. They run anticlockwise seen from +z, which is where
        // the normals of 0, 0, 1 checked below come from.
        return kb::MeshBody(positions, {0, 1, 2});
    };
    // The first two triangles share the edge from (1,0) to (0,1) and the last two the edge from
    // (1,0) to (1,1), so Sew can join all three into one body.
    return {tri({0, 0, 0, 1, 0, 0, 0, 1, 0}), tri({1, 0, 0, 1, 1, 0, 0, 1, 0}), tri({1, 0, 0, 2, 0, 0, 1, 1, 0})};
}

}  // namespace

TEST_F(WriteGeometry, LevelsOfDetailBecomeTriStripSetsByColourWithFaceGroupIds)
{
    {
        kb::Session kernel;
        // A body of three faces: red with group 7, uncoloured, red without a group.
        GX_BODY_t sewn = kb::Sew(Triangles());
        std::vector<GX_FACE_t> faces = kb::Faces(sewn);
        // The attributes below are set by index, so anything but three faces has to stop the test
        // here.
        ASSERT_EQ(faces.size(), 3u);
        // The first and third faces get the same red while the second, between them, gets none: a
        // set has to gather faces that are not neighbours in the list.
        kb::Colour(faces[0], 1, 0, 0);
        kb::FaceGroup(faces[0], 7);
        kb::Colour(faces[2], 1, 0, 0);
        // A black face and a red one a quarter translucent.
        std::vector<GX_BODY_t> more = Triangles();
        // Black is a colour of its own. It has to give a material with 0, 0, 0, unlike the
        // uncoloured face, which gives none.
        kb::Colour(kb::Faces(more[0])[0], 0, 0, 0);
        kb::Colour(kb::Faces(more[1])[0], 1, 0, 0);
        kb::Translucency(kb::Faces(more[1])[0], 0.25);
        WriteBodies("lod0.xt", {sewn, more[0], more[1]});
        // A block has no mesh faces: it gives no shape.
        WriteBodies("lod1.xt", {kb::Block(0.1, 0.1, 0.1), more[2]});
        WriteBodies("exact.xt", {kb::Sew(Triangles())});
    }
    // Levels are numbered in the order converted; the test of the name is case-sensitive.
    norix_api::Result r = Write(PartDoc("Housing", "mm",
                                        Rep("Housing_LOD0", "lod0.xt") + Rep("engine_lod0", "exact.xt") +
                                            Rep("Housing_LOD1", "lod1.xt")));
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxPart* part = ReadPart();
    ASSERT_TRUE(part);
    int bodies = 0;
    part->getXTBodyCount(bodies);
    // The one exact body comes from "engine_lod0": with the mark in lower case the representation
    // counts as exact, so its sewn body is kept although it is made of mesh faces.
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(PropertyValue(part, "JT_PROP_ORIGINATING_BREPTYPE"), "XTBrep");
    // The exact representation stands between the two levels and must not use up a number:
    // Housing_LOD1 is level 1, not 2.
    ASSERT_EQ(part->numShapeLODs(), 2);

    struct Set {
        std::string strips;  // "id:vertices" per triangle
        std::vector<float> diffuse;
    };
    // A face without a group takes its place in its body, counted from 1. In the sewn body the red
    // faces are the first, with group 7, and the third, hence "7:3 3:3"; the uncoloured second
    // gives "2:3". The two single-face bodies begin again at 1. A translucency of 0.25 becomes an
    // alpha of 1 - 0.25 = 0.75.
    const std::vector<Set> lod0 = {
        {"7:3 3:3", {1, 0, 0, 1}}, {"2:3", {}}, {"1:3", {0, 0, 0, 1}}, {"1:3", {1, 0, 0, 0.75f}}};
    ASSERT_EQ(part->numShapes(0), int(lod0.size()));
    for (int i = 0; i < part->numShapes(0); ++i) {
        TvxShape* shape = part->getShape(0, i);
        EXPECT_TRUE(shape->isOfType(TvxTriStripSet::classTypeID()));
        EXPECT_EQ(Strips(shape), lod0[size_t(i)].strips) << i;
        EXPECT_EQ(Diffuse(MaterialOf(shape)), lod0[size_t(i)].diffuse) << i;
    }
    // Millimetres from the kernel's metres, and the facets' normals unscaled.
    EXPECT_EQ(Vertices(part->getShape(0, 0)), (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, 0, 1, 1, 0}));
    float *v = nullptr, *n = nullptr, *c = nullptr, *t = nullptr;
    int nv = 0, nn = 0, nc = 0, nt = 0;
    part->getShape(0, 0)->getPrimitive(0, v, nv, n, nn, c, nc, t, nt);
    // Three vertices with the same unit normal. Had the factor of 1000 from metres to millimetres
    // been applied here as well, the z value would be 1000.
    EXPECT_EQ(Floats(n, 3 * nn), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    TvxEntityFactory::deleteMemory(v);
    // The file of this level holds a block and one triangle; only the triangle may turn up.
    ASSERT_EQ(part->numShapes(1), 1);
    EXPECT_EQ(Strips(part->getShape(1, 0)), "1:3");
    EXPECT_EQ(MaterialOf(part->getShape(1, 0)), nullptr);
}

namespace {

// A copy of what the tests compare on a wire, free of toolkit memory. The defaults are what
// remains when the wire has no such curve.
struct WireView {
    int id = 0;
    int degree = 0;
    std::vector<double> knots, points;
    std::vector<float> diffuse;
    std::string style;  // "code,widthCode,width" or "none"
    std::string visibility;
};

WireView Look(TvxWire* wire)
{
    WireView w;
    wire->getId(w.id);
    // A curve of another class leaves degree at 0 and both vectors empty, so a comparison fails
    // instead of reading through a wrong cast.
    if (auto* curve = dynamic_cast<TvxXYZCurve*>(wire->getCurve())) {
        int n = 0, dimension = 0;
        double *points = nullptr, *knots = nullptr;
        curve->getNurbsData(w.degree, n, points, knots, dimension);
        w.points.assign(points, points + n * dimension);
        // A NURBS curve has as many knots as control points plus degree plus one: 4 points of
        // degree 2 give 4 + 2 + 1 = 7.
        w.knots.assign(knots, knots + n + w.degree + 1);
        TvxEntityFactory::deleteMemory(points);
        TvxEntityFactory::deleteMemory(knots);
    }
    w.diffuse = Diffuse(wire->getMaterial());
    int style = 0, code = 0;
    float width = 0;
    // std::to_string prints a float with six decimals, so a width of 0.5 is expected as
    // "0.500000".
    w.style = wire->getLineStyle(style, code, width)
                  ? std::to_string(style) + "," + std::to_string(code) + "," + std::to_string(width)
                  : "none";
    int visible = 1;
    w.visibility = wire->getVisibility(visible) ? std::to_string(visible) : "unset";
    return w;
}

// The distinct knots of the curve of each edge of a kernel body.
std::vector<std::vector<double>> EdgeKnots(GX_BODY_t body)
{
    std::vector<std::vector<double>> out;
    const std::vector<GX_EDGE_t> edges = kb::Edges(body);
    for (GX_EDGE_t edge : edges) {
        GX_CURVE_t curve = 0;
        GX_EDGE_ask_curve(edge, &curve);
        GX_BCURVE_sf_t sf{};
        std::vector<double> knots;
        // When the query fails, as for a curve that is no B-curve, the empty vector is still
        // added, so the index into the result remains the index of the edge. After a successful
        // query the three arrays belong to the caller.
        if (GX_BCURVE_ask(curve, &sf) == 0) {
            for (int i = 0; i < sf.n_knots; ++i) knots.push_back(sf.knot[i]);
            GX_MEMORY_free(sf.knot);
            GX_MEMORY_free(sf.knot_mult);
            GX_MEMORY_free(sf.vertex);
        }
        out.push_back(knots);
    }
    return out;
}

GX_BODY_t SourceBody(norix60::Document* document, size_t representation, size_t index = 0)
{
    auto* part = static_cast<norix60::ProductRevisionView*>(document->ResolveId("part"));
    auto handles = part->GetRepresentation(representation)->GetHandles();
    // The handle's data is the body's tag itself, stored as a pointer value, not the address of a
    // tag. An index past the last handle gives 0, while representation is not checked here.
    return index < handles.Count() ? GX_BODY_t(reinterpret_cast<std::uintptr_t>(handles[index].GetData())) : 0;
}

}  // namespace

TEST_F(WriteGeometry, WireBodiesBecomeBrepWiresWithColourStyleAndVisibility)
{
    {
        kb::Session kernel;
        const double mm = 0.001;
        // Four control points of degree 2 with the knots 2, 3, 4 repeated 3, 1, 3 times: seven in
        // all. The threefold ends make the curve start and finish on its outer control points.
        GX_CURVE_t clamped = kb::BCurve(2, {0, 0, 0, mm, mm, 0, 2 * mm, 0, 0, 3 * mm, mm, 0}, {2, 3, 4}, {3, 1, 3});
        GX_CURVE_t line = kb::Line({0, 0, 0}, {1, 0, 0});
        GX_CURVE_t plain = kb::Line({0, 0, 0}, {0, 1, 0});
        // The same control points over seven single knots. Degree 2 with four points is defined
        // from 2 to 4, which is the range its edge covers, but the ends are not clamped, so the
        // writer has to do that for the wire.
        GX_CURVE_t uniform = kb::BCurve(2, {0, 0, 0, mm, mm, 0, 2 * mm, 0, 0, 3 * mm, mm, 0}, {0, 1, 2, 3, 4, 5, 6},
                                        {1, 1, 1, 1, 1, 1, 1});
        GX_BODY_t wires =
            kb::WireBody({clamped, line, plain, uniform}, {{{2, 4}}, {{0, 0.01}}, {{0, 0.02}}, {{2, 4}}});
        std::vector<GX_EDGE_t> edges = kb::Edges(wires);
        // The edges are taken in the order of the curves above; the attributes below rely on it.
        ASSERT_EQ(edges.size(), 4u);
        kb::EntityId(edges[0], 8);
        kb::Colour(edges[0], 0, 0, 1);
        kb::DrawStyle(edges[0], "dashed", 0.5);
        // The misspelling is deliberate and must stay: this name gives style 7, while the properly
        // spelt "invisible" on edges[2] is treated as unknown and gives style 0.
        kb::DrawStyle(edges[1], "invisble", -1);
        kb::Visibility(edges[1], 0);
        kb::DrawStyle(edges[2], "invisible", 2);
        kb::Visibility(edges[2], 1);
        WriteBodies("wires.xt", {wires});
    }
    const std::string xml = PartDoc("Frame", "mm", Rep("Wires", "wires.xt"));
    norix_api::Result r = Write(xml);
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxPart* part = ReadPart();
    ASSERT_TRUE(part && part->getBrep());
    TvxBrep* brep = part->getBrep();
    ASSERT_EQ(brep->numWires(), 4);
    // Knots brought to 0 to 1, control points to millimetres.
    WireView w = Look(brep->getWire(0));
    // The id set on the kernel edge is carried over; a wire whose edge has none reads -1, as the
    // next one shows.
    EXPECT_EQ(w.id, 8);
    EXPECT_EQ(w.degree, 2);
    // Each knot k becomes (k - 2) / (4 - 2): 2 goes to 0, 3 to 0.5 and 4 to 1, with the repeats
    // kept.
    EXPECT_EQ(w.knots, (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));
    ASSERT_EQ(w.points.size(), 12u);
    // Compared with a tolerance because 0.003 * 1000 and the like need not come out exact in
    // doubles.
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(w.points[i], (std::vector<double>{0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0})[i], 1e-12);
    EXPECT_EQ(w.diffuse, (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(w.style, "1,4,0.500000");
    // No visibility was set on this edge, so visible is what the writer puts there by default.
    EXPECT_EQ(w.visibility, "1");
    // The edge's colour goes into the diffuse part alone. The specular, ambient and emission
    // values and the shininess below are fixed ones that do not follow from the blue.
    TvxMaterial* m = brep->getWire(0)->getMaterial();
    float* rgba = nullptr;
    m->getSpecular(rgba);
    EXPECT_EQ(Floats(rgba, 4), (std::vector<float>{0.75f, 0.75f, 0.75f, 1}));
    m->getAmbient(rgba);
    EXPECT_EQ(Floats(rgba, 4), (std::vector<float>{0.2f, 0.2f, 0.2f, 1}));
    m->getEmission(rgba);
    EXPECT_EQ(Floats(rgba, 4), (std::vector<float>{0, 0, 0, 1}));
    float shininess = 0;
    m->getShininess(shininess);
    // Floats near 15 lie about 0.000001 apart, so the excess of some 0.00006 survives in a float.
    // The second check proves that the two literals really differ and that a plain 15 would not
    // pass.
    EXPECT_EQ(shininess, 15.0000638961792f);
    EXPECT_NE(shininess, 15.0f);

    // A line over its edge, as a degree-1 curve; the misspelt style name is the
    // kernel's invisible style.
    w = Look(brep->getWire(1));
    EXPECT_EQ(w.id, -1);
    EXPECT_EQ(w.degree, 1);
    EXPECT_EQ(w.knots, (std::vector<double>{0, 0, 1, 1}));
    // The edge covers 0 to 0.01 of a line with a unit direction, so it ends at 10 mm. Degree 1
    // with two points needs the four knots 0, 0, 1, 1.
    EXPECT_EQ(w.points, (std::vector<double>{0, 0, 0, 10, 0, 0}));
    EXPECT_EQ(w.diffuse, std::vector<float>{});
    EXPECT_EQ(w.style, "7,0,-1.000000");
    EXPECT_EQ(w.visibility, "0");
    w = Look(brep->getWire(2));
    EXPECT_EQ(w.style, "0,4,2.000000");
    EXPECT_EQ(w.visibility, "1");
    w = Look(brep->getWire(3));
    // Clamped at the ends of its range, the uniform curve has the knots 2, 2, 2, 3, 4, 4, 4, which
    // scale to the same values as those of the first wire.
    EXPECT_EQ(w.knots, (std::vector<double>{0, 0, 0, 0.5, 1, 1, 1}));

    // The source stays as it was: its curves unclamped, one scale attribute on the
    // body however often it is written.
    GX_BODY_t source = SourceBody(document_.get(), 0);
    r = WriteObject(document_.get());
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    EXPECT_EQ(AttributeValues(source, "JT_XT_SCALE"), std::vector<double>{0.001});
    std::vector<std::vector<double>> knots = EdgeKnots(source);
    ASSERT_EQ(knots.size(), 4u);
    // The knots are still 0 to 6, so clamping and scaling were not done on the curve that belongs
    // to the source.
    EXPECT_EQ(knots[3], (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(WriteGeometry, LevelsOfDetailOfWiresAndPoints)
{
    {
        kb::Session kernel;
        const double mm = 0.001;
        GX_BODY_t wires = kb::WireBody({kb::Polyline({{0, 0, 0}, {mm, 0, 0}, {mm, mm, 0}}),
                                        kb::Polyline({{0, 0, mm}, {0, mm, mm}}),
                                        kb::Polyline({{0, 0, 2 * mm}, {mm, 0, 2 * mm}})});
        std::vector<GX_EDGE_t> edges = kb::Edges(wires);
        // Edges 0 and 2 get the same look and edge 1 none, so grouping has to reach across the
        // plain edge.
        for (int i : {0, 2}) {
            kb::Colour(edges[size_t(i)], 0, 0, 1);
            kb::DrawStyle(edges[size_t(i)], "dashed", 0.5);
        }
        GX_BODY_t points = kb::PointBody({{0.01, 0, 0}, {0, 0.02, 0}, {0, 0, 0.03}});
        // The point body carries its colour and translucency under attribute names given
        // explicitly here, where the other tests rely on the helpers' defaults. The writer has to
        // recognise these names too.
        kb::Colour(points, 0, 1, 0, "QDM/TYSA_COLOUR_2");
        kb::Translucency(points, 0.5, "QDM/TYSA_TRANSLUCENCY_2");
        // The points come before the wires in the file, and so does their set among the shapes of
        // the level.
        WriteBodies("lod.xt", {points, wires});
        WriteBodies("points.xt", {kb::PointBody({{0.01, 0, 0}})});
    }
    // Points of exact bodies go to the first level whatever the level of the representation.
    norix_api::Result r =
        Write(PartDoc("Frame", "mm", Rep("Frame_LOD0", "lod.xt") + Rep("Frame_LOD1", "lod.xt") + Rep("Points", "points.xt")));
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxPart* part = ReadPart();
    ASSERT_TRUE(part);
    ASSERT_EQ(part->numShapeLODs(), 2);
    // Point sets where their bodies come, then line-strip sets by style, width and colour.
    ASSERT_EQ(part->numShapes(0), 4);
    // lod.xt serves both levels and gives three shapes in each: points, dashed lines and plain
    // lines. The fourth shape of level 0 comes from points.xt.
    ASSERT_EQ(part->numShapes(1), 3);
    TvxShape* points = part->getShape(0, 0);
    EXPECT_TRUE(points->isOfType(TvxPointSet::classTypeID()));
    EXPECT_EQ(Vertices(points), (std::vector<float>{10, 0, 0, 0, 20, 0, 0, 0, 30}));
    EXPECT_EQ(Diffuse(MaterialOf(points)), (std::vector<float>{0, 1, 0, 0.5f}));
    float* rgba = nullptr;
    MaterialOf(points)->getSpecular(rgba);
    EXPECT_EQ(Floats(rgba, 4), (std::vector<float>{0.75f, 0.75f, 0.75f, 1}));

    auto* dashed = static_cast<TvxLineStripSet*>(part->getShape(0, 1));
    auto* solid = static_cast<TvxLineStripSet*>(part->getShape(0, 2));
    EXPECT_TRUE(dashed->isOfType(TvxLineStripSet::classTypeID()));
    EXPECT_EQ(Strips(dashed), "0:3 0:2");
    // The strips keep the order of the edges: three vertices of edge 0 at z = 0, then two of edge
    // 2 at z = 2. Edge 1, at z = 1, is in the other set.
    EXPECT_EQ(Vertices(dashed), (std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 2, 1, 0, 2}));
    EXPECT_EQ(Diffuse(MaterialOf(dashed)), (std::vector<float>{0, 0, 1, 1}));
    int style = 0;
    float width = 0;
    ASSERT_TRUE(dashed->getLineStyle(style, width));
    EXPECT_EQ(style, 1);
    EXPECT_EQ(width, 0.5f);
    EXPECT_EQ(Strips(solid), "0:2");
    EXPECT_EQ(MaterialOf(solid), nullptr);
    // An edge without a style leaves the set without one, so the query itself reports failure
    // instead of some default style.
    EXPECT_FALSE(solid->getLineStyle(style, width));
    // The exact point body.
    TvxShape* exact = part->getShape(0, 3);
    EXPECT_TRUE(exact->isOfType(TvxPointSet::classTypeID()));
    EXPECT_EQ(Vertices(exact), (std::vector<float>{10, 0, 0}));
    EXPECT_EQ(MaterialOf(exact), nullptr);
    int bodies = 0;
    part->getXTBodyCount(bodies);
    // A point body in an exact representation becomes a shape and must not be stored as an XT body
    // as well.
    EXPECT_EQ(bodies, 0);
}

namespace {

std::string Name(TvxHierarchy* node)
{
    TvxString text;
    node->getName(text);
    return Text(text);
}

int State(TvxHierarchy* node, const char* key)
{
    TvxProperty* p = nullptr;
    // Returned when the node lacks the property, and distinct from the states 0, 2 and 3 the tests
    // look for.
    int state = -1;
    if (node->getProperty(key, p)) p->getState(state);
    return state;
}

// The applications and labels of an object's application references.
std::vector<std::string> ApplicationRefs(norix_api::Object* object)
{
    std::vector<std::string> out;
    // The cast is unchecked: object has to be an Entity3D, as the representations passed in below
    // are.
    for (norix60::ApplicationRef* a : static_cast<norix60::Entity3D*>(object)->GetApplicationRefs())
        out.push_back(a->GetApplication().ToUtf8() + " " + a->GetLabel().ToUtf8());
    return out;
}

}  // namespace

TEST_F(WriteGeometry, OnePartPerRepresentationUnderAnAssemblyOfThePartView)
{
    {
        kb::Session kernel;
        WriteBodies("a.xt", {kb::Block(0.1, 0.1, 0.1)});
        WriteBodies("b.xt", {kb::Block(0.2, 0.2, 0.2)});
    }
    configuration_.Set("adapters/JT/export/PartAuthoringMode", "PART_PER_REP");
    // The last letters of the ids give the places: id[1] - 'a' further down is 0 for ra, 1 for rb
    // and 2 for rc. The third representation has no name, and it shares a.xt with the first
    // without being merged with it.
    const std::string xml = PartDoc("Wheel", "mm",
                                    "<Representation id=\"ra\" name=\"BodyA\" format=\"XT\" location=\"a.xt\"/>"
                                    "<Representation id=\"rb\" name=\"BodyB\" format=\"XT\" location=\"b.xt\"/>"
                                    "<Representation id=\"rc\" format=\"XT\" location=\"a.xt\"/>");
    // The second pass writes the document of the first again. Whatever a write leaves on the
    // source, such as application references or the name given to rc, must neither pile up nor
    // change the result.
    for (int pass = 0; pass < 2; ++pass) {
        norix_api::Result r = pass == 0 ? Write(xml) : WriteObject(document_.get());
        EXPECT_TRUE(r.Ok()) << ErrorLines(r);
        TvxHierarchy* root = Read();
        ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
        auto* wheel = static_cast<TvxAssembly*>(root);
        EXPECT_EQ(Name(wheel), "Wheel");
        EXPECT_EQ(PropertyCount(wheel, "JT_PROP_ORIGINATING_BREPTYPE"), 1);
        ASSERT_EQ(wheel->numChildren(), 3);
        // A representation without a name gets the view's name, an underscore and its own id:
        // "Wheel" and "rc" give "Wheel_rc".
        const char* const names[] = {"BodyA", "BodyB", "Wheel_rc"};
        for (int i = 0; i < 3; ++i) {
            auto* part = static_cast<TvxPart*>(wheel->getChild(i));
            ASSERT_TRUE(part->isOfType(TvxPart::classTypeID()));
            EXPECT_EQ(Name(part), names[i]);
            int number = -1, units = 0, bodies = 0;
            part->getInstanceNumber(number);
            part->getUnits(units);
            part->getXTBodyCount(bodies);
            EXPECT_EQ(number, i);
            EXPECT_EQ(units, 2);
            EXPECT_EQ(bodies, 1);
            EXPECT_EQ(PropertyValue(part, "SUBNODE"), "1");
            // The state differs with the file layout: 2 for sub-parts kept in the assembly's file
            // as here, 3 in the PER_PART test that follows.
            EXPECT_EQ(State(part, "SUBNODE"), 2);
            EXPECT_EQ(PropertyValue(part, "JT_PROP_ORIGINATING_BREPTYPE"), "XTBrep");
        }
        // Each representation names its sub-part's place, once however often written;
        // the unnamed one takes its sub-part's name.
        for (const char* id : {"ra", "rb", "rc"})
            EXPECT_EQ(ApplicationRefs(document_->ResolveId(id)),
                      std::vector<std::string>{std::string("Morvane id=") + std::to_string(id[1] - 'a')});
        EXPECT_EQ(static_cast<norix60::Representation*>(document_->ResolveId("rc"))->GetName().ToUtf8(), "Wheel_rc");
    }
}

TEST_F(WriteGeometry, OnePartPerCompoundRepresentationLoadsTheFilesWhenNothingIsThere)
{
    {
        kb::Session kernel;
        WriteBodies("body.xt", {kb::Block(0.1, 0.1, 0.1)});
        WriteBodies("rim.xt", {kb::Block(0.2, 0.2, 0.2)});
        WriteBodies("hub.xt", {kb::Block(0.3, 0.3, 0.3), kb::Block(0.4, 0.4, 0.4)});
    }
    configuration_.Set("adapters/JT/export/PartAuthoringMode", "PART_PER_COMPREP");
    // Each part goes to a file of its own, so reading out.jt back has to find these files too in
    // order to give children with bodies.
    configuration_.Set("adapters/JT/Tervex/exporter/FileFormat", "PER_PART");
    norix_api::Result r = Write(PartDoc("Wheel", "m",
                                        "<Representation name=\"Body\" format=\"XT\" location=\"body.xt\">"
                                        "<CompoundRep id=\"rim\" location=\"rim.xt\"/>"
                                        "<CompoundRep id=\"hub\" name=\"Hub\" location=\"hub.xt\"/></Representation>"));
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxHierarchy* root = Read();
    ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
    auto* wheel = static_cast<TvxAssembly*>(root);
    ASSERT_EQ(wheel->numChildren(), 3);
    // The representation's own file makes the first part and each compound representation one
    // more. The rim has no name and becomes "Wheel_rim"; hub.xt holds two blocks, which stay
    // together in one part.
    const std::pair<const char*, int> expected[] = {{"Body", 1}, {"Wheel_rim", 1}, {"Hub", 2}};
    for (int i = 0; i < 3; ++i) {
        auto* part = static_cast<TvxPart*>(wheel->getChild(i));
        EXPECT_EQ(Name(part), expected[i].first);
        int bodies = 0;
        part->getXTBodyCount(bodies);
        EXPECT_EQ(bodies, expected[i].second) << i;
        // Parts in files of their own keep the mark in them.
        EXPECT_EQ(State(part, "SUBNODE"), 3);
    }
}

TEST_F(WriteGeometry, TheContentOfJtRepresentationsGoesWhereItsKindBelongs)
{
    const std::string xml =
        PartDoc("Cast", "mm",
                "<Representation id=\"brep\" name=\"Cast\" format=\"JT\"/>"
                "<Representation id=\"shapes\" name=\"Cast_LOD0\" format=\"JT\"/>"
                "<Representation id=\"later\" name=\"Other\" format=\"JT\"/>");
    // Loading is done by hand instead of through Write because the toolkit entities have to be
    // attached to the representations between loading and writing.
    fs::path source = dir_ / "in.plmxml";
    std::ofstream(source) << xml;
    norix60::Document* d = nullptr;
    ASSERT_TRUE(norix60::Document::Load(norix_api::String(source.string()), &d).Ok());
    document_.reset(d);

    // Toolkit entities beside the representations' locations, as a reader leaves them.
    auto brep = [] {
        // The smallest B-rep that can be counted: one region with one shell with one face, linked
        // from the inside out.
        TvxEntityPtr<TvxBrep> b(TvxEntityFactory::createBrep(-1));
        TvxEntityPtr<TvxRegion> region(TvxEntityFactory::create<TvxRegion>());
        TvxEntityPtr<TvxShell> shell(TvxEntityFactory::create<TvxShell>());
        TvxEntityPtr<TvxFace> face(TvxEntityFactory::create<TvxFace>());
        shell->addFace(face.get());
        region->addShell(shell.get());
        b->addRegion(region.get());
        return b;
    };
    TvxEntityPtr<TvxBrep> first = brep(), second = brep();
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    TvxEntityPtr<TvxTriStripSet> s1(TvxEntityFactory::createTriStripSet(0, 0, 0));
    TvxEntityPtr<TvxTriStripSet> s2(TvxEntityFactory::createTriStripSet(0, 0, 0));
    // Both sets hold the same triangle; the ids 4 and 5 are what tells them apart after reading
    // back.
    s1->addPrimitive(triangle, 3, nullptr, 0, nullptr, 0, nullptr, 0, 4);
    s2->addPrimitive(triangle, 3, nullptr, 0, nullptr, 0, nullptr, 0, 5);
    TvxEntityPtr<TvxTessAssociation> faces(TvxEntityFactory::createTessAssociation());
    TvxEntityPtr<TvxEntityList> sets(TvxEntityFactory::createEntityList(0));
    sets->add(s1.get());
    sets->add(s2.get());
    // s2 is not listed on any representation by itself. It can reach the part only through this
    // association.
    ASSERT_TRUE(faces->build(sets.get()));
    auto put = [&](const char* id, std::vector<TvxEntity*> entities) {
        auto* rep = static_cast<norix60::Representation*>(document_->ResolveId(id));
        // The type name "JT" marks the handle's pointer as a toolkit entity. The pointers declared
        // in this test live to its end and so cover both writes.
        for (TvxEntity* e : entities) rep->AddHandle(norix_api::Handle(e, "JT"));
    };
    put("brep", {first.get()});
    // A shape listed beside the association that holds it goes in once.
    put("shapes", {s1.get(), faces.get()});
    put("later", {second.get()});

    norix_api::Result r = WriteObject(document_.get());
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxPart* part = ReadPart();
    ASSERT_TRUE(part);
    ASSERT_TRUE(part->getBrep());
    // Two representations bring a B-rep of one face each. A count of one shows that a part takes a
    // single B-rep and that the faces are not added up.
    EXPECT_EQ(part->getBrep()->numEntities(TvxFace::classTypeID()), 1);
    EXPECT_EQ(PropertyCount(part, "JT_PROP_ORIGINATING_BREPTYPE"), 1);
    EXPECT_EQ(PropertyValue(part, "JT_PROP_ORIGINATING_BREPTYPE"), "JtBrep");
    ASSERT_EQ(part->numShapeLODs(), 1);
    // s1 is reached twice, directly and through the association; adding it both times would make
    // three shapes.
    ASSERT_EQ(part->numShapes(0), 2);
    EXPECT_EQ(Strips(part->getShape(0, 0)), "4:3");
    EXPECT_EQ(Strips(part->getShape(0, 1)), "5:3");
    EXPECT_EQ(part->numTessAssociations(), 1);

    // An association the toolkit does not take: the shapes stay, the result says so.
    tervex::testing::Refuse("TvxTessAssociation::apply");
    r = WriteObject(document_.get());
    // The refusal is lifted right after the write, before anything else uses the toolkit.
    tervex::testing::ClearRefusals();
    EXPECT_EQ(ErrorLines(r), "1/1 Representation \"Cast_LOD0\" was not converted: Error whilst applying tess associations.\n");
}

namespace {

// A JT file of one part in inches with one tri-strip set.
void WriteJtPart(const fs::path& dir, const std::string& file, const char* name)
{
    // file may contain a directory, as "parts/gear.jt" does, and that has to exist before the
    // export.
    fs::create_directories((dir / file).parent_path());
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart(name));
    part->setUnits(7);
    TvxEntityPtr<TvxTriStripSet> set(TvxEntityFactory::createTriStripSet(0, 0, 0));
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    set->addPrimitive(triangle, 3, nullptr, 0, nullptr, 0, nullptr, 0, 1);
    part->addShape(set.get(), 0);
    // The name is relative; together with the output directory set on the exporter it gives the
    // place of the file.
    part->setFileName(file.c_str());
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOutputDirectory(dir.string().c_str());
    // An ASSERT leaves only the function it stands in, so after a failure here the calling test
    // still goes on, with the failure recorded.
    ASSERT_EQ(exporter->exportNode(part.get()), 1);
}

// Looks for text anywhere in a message. A caller that cares which reporter was used has to include
// the prefix, as in "warning:".
bool Received(const std::string& text)
{
    for (const std::string& m : g_messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(WriteGeometry, AJtFileOfAPartIsAdoptedWithItsOwnUnits)
{
    WriteJtPart(dir_, "gear.jt", "Gear");
    norix_api::Result r = Write(PartDoc("Gear wheel", "mm", Rep("Gear", "gear.jt", "JT")));
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxPart* part = ReadPart();
    ASSERT_TRUE(part);
    // The name is that of the part in the file and not "Gear wheel" from the document: the part is
    // taken over as it is, units included, although the document asks for millimetres.
    EXPECT_EQ(Name(part), "Gear");
    int units = 0;
    part->getUnits(units);
    EXPECT_EQ(units, 7);
    EXPECT_EQ(part->numShapes(0), 1);
    EXPECT_TRUE(Received("warning:Cannot overwrite JT part units. Use original units (inches) instead.")) << g_messages.size();
}

TEST_F(WriteGeometry, AnAssemblyOnlyTargetRefersToTheExistingFilesAndWritesNoGeometry)
{
    WriteJtPart(dir_, "parts/gear.jt", "Gear");
    {
        kb::Session kernel;
        WriteBodies("bolt.xt", {kb::Block(0.1, 0.1, 0.1)});
    }
    // The gear already has a JT file while the bolt has only an XT file, so the two children show
    // both cases of this target.
    configuration_.Set("adapters/JT/Tervex/exporter/TargetType", "ASSEMBLY_ONLY");
    fs::path source = dir_ / "in.plmxml";
    std::ofstream(source) << Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"car\">"
                                 "<ProductRevisionView id=\"car\" name=\"Car\" type=\"assembly\" partRefs=\"gear bolt\"/>"
                                 "<ProductRevisionView id=\"gear\" name=\"Gear\" type=\"solid\">" +
                                 Rep("Gear", "parts/gear.jt", "JT") +
                                 "</ProductRevisionView><ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\">" +
                                 Rep("Bolt", "bolt.xt") + "</ProductRevisionView></InstanceGraph></ProductDef>");
    norix60::Document* d = nullptr;
    ASSERT_TRUE(norix60::Document::Load(norix_api::String(source.string()), &d).Ok());
    document_.reset(d);
    // Written beside the source: the part files that are there already stay as they are.
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        // The whole file is read in binary mode, so the comparison below would notice any changed
        // byte, even with the length unchanged.
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string gearBefore = bytes(dir_ / "parts/gear.jt");
    norix_api::Result r = WriteObject(document_.get());
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    EXPECT_EQ(bytes(dir_ / "parts/gear.jt"), gearBefore);
    TvxHierarchy* root = Read();
    ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
    auto* car = static_cast<TvxAssembly*>(root);
    ASSERT_EQ(car->numChildren(), 2);
    // The children follow the order of partRefs, gear before bolt.
    auto* gear = static_cast<TvxPart*>(car->getChild(0));
    auto* bolt = static_cast<TvxPart*>(car->getChild(1));
    // There is no JT file of the bolt to refer to, so it must not get a file name property.
    EXPECT_EQ(PropertyValue(bolt, "Jt File Name"), "<none>");
    EXPECT_EQ(gear->numShapeLODs(), 1);  // the existing file's own part, not an empty one
    // The bolt stays an empty part: its block is neither tessellated nor, as the loop below
    // checks, stored as an exact body.
    EXPECT_EQ(bolt->numShapeLODs(), 0);
    for (TvxPart* part : {gear, bolt}) {
        int bodies = 0;
        part->getXTBodyCount(bodies);
        EXPECT_EQ(bodies, 0);
        EXPECT_EQ(PropertyValue(part, "JT_PROP_ORIGINATING_BREPTYPE"), "<none>");
    }
}

TEST_F(WriteGeometry, ARepresentationThatFailsLeavesAWarningAndTheWriteGoesOn)
{
    {
        kb::Session kernel;
        WriteBodies("casing.xt", {kb::Block(0.1, 0.1, 0.1)});
    }
    norix_api::Result r = Write(PartDoc("Pump", "mm", Rep("Lost", "missing.xt") + Rep("Casing", "casing.xt")));
    // The failed representation is reported with severity 1, and the result still counts as
    // successful; a caller who wants to know about it has to look at the errors as well.
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    ASSERT_EQ(r.Count(), 1u) << ErrorLines(r);
    const norix_api::Error& e = r.GetError(0);
    EXPECT_EQ(e.severity, 1);
    std::string text = e.message.ToUtf8();
    // rfind with position 0 can match only at the very start, so this is a test for a prefix. What
    // follows the first ": " is the underlying message, which the check further down expects word
    // for word at the info reporter.
    EXPECT_EQ(text.rfind("Representation \"Lost\" was not converted: ", 0), 0u) << text;
    EXPECT_NE(text.find("missing.xt"), std::string::npos) << text;
    // The kernel's complaint reaches the host as information.
    EXPECT_TRUE(Received("info:" + text.substr(text.find(": ") + 2))) << text;
    TvxPart* part = ReadPart();
    ASSERT_TRUE(part);
    int bodies = 0;
    part->getXTBodyCount(bodies);
    // The casing comes after the failed representation and has to be in the file all the same.
    EXPECT_EQ(bodies, 1);
}

TEST_F(WriteGeometry, PartNamesAndLevelLabelsKeepTheirCharacters)
{
    {
        kb::Session kernel;
        WriteBodies("lod.xt", {Triangles()[0]});
    }
    // Three levels are configured, but the document has geometry for level 0 alone. Labels are set
    // for levels 0 and 2, so the output shows that they follow the configuration and not the
    // shapes.
    configuration_.Set("adapters/JT/Tervex/exporter/NumLODs", "3");
    configuration_.Set("adapters/JT/Tervex/exporter/LOD/0/Label", "\xE3\x80\x80粗い ");
    configuration_.Set("adapters/JT/Tervex/exporter/LOD/2/Label", "細かい\t");
    norix_api::Result r = Write(PartDoc("歯車", "mm", Rep("歯車_LOD0", "lod.xt")));
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxPart* part = ReadPart();
    ASSERT_TRUE(part);
    EXPECT_EQ(Name(part), "歯車");
    // What surrounds the label in the configuration, the escaped bytes in front and the space
    // behind, is gone, while the characters between come back unchanged. The tab after the label
    // of level 2 goes the same way.
    EXPECT_EQ(PropertyValue(part, "LODLabel0"), "粗い");
    // A level without a configured label gets no property at all, and the gap does not shift the
    // label of level 2.
    EXPECT_EQ(PropertyValue(part, "LODLabel1"), "<none>");
    EXPECT_EQ(PropertyValue(part, "LODLabel2"), "細かい");
    EXPECT_EQ(State(part, "LODLabel2"), 0);
    EXPECT_EQ(part->numShapes(0), 1);
}

TEST_F(WriteGeometry, APartInMetresAfterOneInMillimetresKeepsToMetres)
{
    {
        kb::Session kernel;
        WriteBodies("block.xt", {kb::Block(0.1, 0.1, 0.1)});
    }
    norix_api::Result r = Write(Doc(
        "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"car\">"
        "<ProductRevisionView id=\"car\" name=\"Car\" type=\"assembly\" instanceRefs=\"ia ib\"/>"
        "<Instance id=\"ia\" partRef=\"#a\"/>"
        "<Instance id=\"ib\" partRef=\"#b\"><Transform>2 0 0 0 0 2 0 0 0 0 2 0 1 0 0 1</Transform></Instance>"
        "<ProductRevisionView id=\"a\" name=\"A\" type=\"solid\"><PropertyGroup><DisplayPreferences unitRef=\"#mm\"/>"
        "</PropertyGroup>" + Rep("A", "block.xt") + "</ProductRevisionView>"
        "<ProductRevisionView id=\"b\" name=\"B\" type=\"solid\">" + Rep("B", "block.xt") +
        "</ProductRevisionView></InstanceGraph></ProductDef>"));
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    TvxHierarchy* root = Read();
    ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
    // The second child is the part whose view names no unit. Written after one in millimetres, it
    // has to fall back to metres and must not inherit the earlier unit.
    auto* b = static_cast<TvxPart*>(static_cast<TvxAssembly*>(root)->getChild(1));
    int units = 0;
    b->getUnits(units);
    EXPECT_EQ(units, 5);
    // Both parts use the same block.xt, so the scale has to be that of the part being written: 1.0
    // for b, where a has millimetres.
    EXPECT_EQ(AttributeValues(b->getXTBody(0), "JT_XT_SCALE"), std::vector<double>{1.0});
    TvxAttrib* a = nullptr;
    ASSERT_TRUE(b->getAttrib(0, a, TvxTransform::classTypeID()));
    double e[16];
    static_cast<TvxTransform*>(a)->getElements(e);
    // The 1 in the last row is a shift of one metre and stays 1; taken as millimetres it would
    // read 1000. The factor 2 on the diagonal has no unit.
    EXPECT_EQ(std::vector<double>(e, e + 16), (std::vector<double>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 0, 0, 1}));
}
