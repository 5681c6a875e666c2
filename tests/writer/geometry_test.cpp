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
#include "support/Outcome.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

namespace fs = std::filesystem;
namespace kb = kernelbodies;
using testsupport::ErrorLines;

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
    return Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"part\">"
               "<ProductRevisionView id=\"part\" name=\"" + name + "\" type=\"solid\"" + attributes + ">"
               "<PropertyGroup><DisplayPreferences unitRef=\"#" + unit + "\"/></PropertyGroup>" + reps +
               "</ProductRevisionView></InstanceGraph></ProductDef>");
}

std::string Rep(const std::string& name, const std::string& file, const std::string& format = "XT")
{
    std::string named = name.empty() ? "" : " name=\"" + name + "\"";
    return "<Representation" + named + " format=\"" + format + "\" location=\"" + file + "\"/>";
}

std::string Text(const TvxString& s) { return s.toUtf8(); }

std::string PropertyValue(TvxHierarchy* node, const char* key)
{
    TvxProperty* p = nullptr;
    return node->getProperty(key, p) ? Text(p->valueText()) : std::string("<none>");
}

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

std::vector<float> Floats(float* values, int count)
{
    std::vector<float> out(values, values + count);
    TvxEntityFactory::deleteMemory(values);
    return out;
}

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
    for (float* p : {n, c, t}) TvxEntityFactory::deleteMemory(p);
    return Floats(v, 3 * nv);
}

TvxMaterial* MaterialOf(TvxShape* shape)
{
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
    if (!def || GX_ENTITY_ask_attribs(entity, def, &n, &attributes) != 0) return {};
    std::vector<double> values;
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
void OnDebug(const char* text) { g_messages.push_back(std::string("debug:") + text); }
void OnInfo(const char* text) { g_messages.push_back(std::string("info:") + text); }
void OnWarning(const char* text) { g_messages.push_back(std::string("warning:") + text); }
void OnError(const char* text) { g_messages.push_back(std::string("error:") + text); }
norix_api::Array<void (*)(const char*)> g_reporters{OnDebug, OnInfo, OnWarning, OnError};

class WriteGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        ASSERT_EQ(TvxEntityFactory::init(), 1);
        configuration_.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
        g_messages.clear();
        dir_ = testsupport::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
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
        std::ofstream(dir_ / file, std::ios::binary) << kb::Transmit(bodies);
    }

    norix_api::Result Write(const std::string& xml)
    {
        fs::path source = dir_ / "in.plmxml";
        std::ofstream(source) << xml;
        norix60::Document* d = nullptr;
        norix_api::Result load = norix60::Document::Load(norix_api::String(source.string()), &d);
        document_.reset(d);
        EXPECT_TRUE(load.Ok() && d) << ErrorLines(load);
        return WriteObject(d);
    }

    norix_api::Result WriteObject(norix_api::Object* object)
    {
        auto adapter = testsupport::NewAdapter((dir_ / "out.jt").string().c_str());
        norix_api::Result result;
        norix_api::Array<norix_api::Handle> handles;
        handles.Append(norix_api::Handle(object));
        norix_api::PluginProcessData block;
        block.operation = 2;
        block.Set(0, &result);
        block.Set(1, &configuration_);
        block.Set(10, &handles);
        adapter->Process(&block);
        return result;
    }

    // The written file, kernel bodies included (they come back into the running session).
    TvxHierarchy* Read(const std::string& file = "out.jt")
    {
        GX_SESSION_frustrum_t saved{};
        GX_SESSION_ask_frustrum(&saved);
        GX_SESSION_frustrum_t swapped = saved;
        JtFrustrumStore::fill(swapped);
        GX_SESSION_register_frustrum(&swapped);
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        TvxEntityPtr<TvxHierarchy> root(importer->importFile((dir_ / file).string().c_str()));
        GX_SESSION_register_frustrum(&saved);
        read_.push_back(root);
        return root.get();
    }

    TvxPart* ReadPart(const std::string& file = "out.jt")
    {
        TvxHierarchy* root = Read(file);
        EXPECT_TRUE(root && root->isOfType(TvxPart::classTypeID()));
        return root && root->isOfType(TvxPart::classTypeID()) ? static_cast<TvxPart*>(root) : nullptr;
    }

    norix_api::Configuration configuration_;
    std::unique_ptr<norix60::Document> document_;
    std::vector<TvxEntityPtr<TvxHierarchy>> read_;
    fs::path dir_;
};

}  // namespace

TEST_F(WriteGeometry, SolidBodiesStayExactWithTheScaleFromJtUnitsToMetres)
{
    {
        kb::Session kernel;
        WriteBodies("housing.xt", {kb::Block(0.1, 0.2, 0.3)});
        WriteBodies("cover.xt", {kb::Block(0.1, 0.1, 0.1), kb::Block(0.2, 0.2, 0.2)});
    }
    struct Case {
        const char* unit;
        double scale;
    };
    for (Case c : {Case{"mm", 0.001}, Case{"in", 0.0254}, Case{"m", 1.0}}) {
        norix_api::Result r = Write(PartDoc("Housing", c.unit, Rep("Housing", "housing.xt") + Rep("Cover", "cover.xt")));
        EXPECT_TRUE(r.Ok()) << ErrorLines(r);
        TvxPart* part = ReadPart();
        ASSERT_TRUE(part) << c.unit;
        int bodies = 0;
        part->getXTBodyCount(bodies);
        EXPECT_EQ(bodies, 3) << c.unit;
        EXPECT_EQ(PropertyCount(part, "JT_PROP_ORIGINATING_BREPTYPE"), 1) << c.unit;
        EXPECT_EQ(PropertyValue(part, "JT_PROP_ORIGINATING_BREPTYPE"), "XTBrep") << c.unit;
        for (int i = 0; i < bodies; ++i)
            EXPECT_EQ(AttributeValues(part->getXTBody(i), "JT_XT_SCALE"), std::vector<double>{c.scale}) << c.unit;
        EXPECT_EQ(part->numShapeLODs(), 0) << c.unit;
    }
}

namespace {

// Three triangles in the plane z = 0, each its own mesh body; lengths in millimetres.
std::vector<GX_BODY_t> Triangles()
{
    const double mm = 0.001;
    auto tri = [&](std::array<double, 9> p) {
        std::vector<double> positions;
        for (double v : p) positions.push_back(v * mm);
        return kb::MeshBody(positions, {0, 1, 2});
    };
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
        ASSERT_EQ(faces.size(), 3u);
        kb::Colour(faces[0], 1, 0, 0);
        kb::FaceGroup(faces[0], 7);
        kb::Colour(faces[2], 1, 0, 0);
        // A black face and a red one a quarter translucent.
        std::vector<GX_BODY_t> more = Triangles();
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
    EXPECT_EQ(bodies, 1);
    EXPECT_EQ(PropertyValue(part, "JT_PROP_ORIGINATING_BREPTYPE"), "XTBrep");
    ASSERT_EQ(part->numShapeLODs(), 2);

    struct Set {
        std::string strips;  // "id:vertices" per triangle
        std::vector<float> diffuse;
    };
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
    EXPECT_EQ(Floats(n, 3 * nn), (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    TvxEntityFactory::deleteMemory(v);
    ASSERT_EQ(part->numShapes(1), 1);
    EXPECT_EQ(Strips(part->getShape(1, 0)), "1:3");
    EXPECT_EQ(MaterialOf(part->getShape(1, 0)), nullptr);
}
