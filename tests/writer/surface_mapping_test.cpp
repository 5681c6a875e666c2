// The texture-coordinate pass of operation 2: PLM XML documents whose textures carry
// mapping geometry, written with "adapters/JT/export/Textures/SurfaceMapping" "TRUE";
// the coordinates are checked in the JT files the pass left behind.

#include <cmath>
#include <numbers>

#include "KernelBodies.h"
#include "WriteFixture.h"
#include "jtcore/JtFrustrum.h"
#include "jtcore/testing.h"
#include "support/JtTrees.h"

namespace {

using namespace writetest;
namespace kb = kernelbodies;

// A square in z = 0 from (-1, -1) to (1, 1) and a square in x = 1 from (y, z) = (-1, 0)
// to (1, 2), one strip each, both facing out.
const float kBottom[12] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
const float kSide[12] = {1, -1, 0, 1, 1, 0, 1, -1, 2, 1, 1, 2};

struct Corner {
    float x, y, z, u, w;
};

struct Strip {
    int id;  // 7 the bottom, 8 the side
    std::vector<Corner> corners;
};

// The strips of the set with a texture image of the name, vertex by vertex.
std::vector<Strip> Strips(TvxHierarchy* node, const std::string& texture)
{
    std::vector<Strip> out;
    if (auto* assembly = dynamic_cast<TvxAssembly*>(node))
        for (int i = 0; i < assembly->numChildren() && out.empty(); ++i) out = Strips(assembly->getChild(i), texture);
    if (auto* instance = dynamic_cast<TvxInstance*>(node)) out = Strips(instance->getInstancedNode(), texture);
    auto* part = dynamic_cast<TvxPart*>(node);
    for (int lod = 0; part && lod < part->numShapeLODs(); ++lod)
        for (int k = 0; k < part->numShapes(lod); ++k) {
            TvxShape* shape = part->getShape(lod, k);
            TvxAttrib* a = nullptr;
            TvxString name;
            if (!shape->getAttrib(0, a, TvxTexImage::classTypeID()) || !static_cast<TvxTexImage*>(a)->getName(name) ||
                name.toUtf8() != texture)
                continue;
            for (int s = 0; s < shape->numPrimitives(); ++s) {
                float *v = nullptr, *n = nullptr, *c = nullptr, *t = nullptr;
                int nv = 0, nn = 0, nc = 0, nt = 0;
                shape->getPrimitive(s, v, nv, n, nn, c, nc, t, nt);
                Strip strip{0, {}};
                shape->getPrimitiveId(s, strip.id);
                for (int i = 0; i < nv; ++i)
                    strip.corners.push_back({v[3 * i], v[3 * i + 1], v[3 * i + 2], nt ? t[2 * i] : NAN, nt ? t[2 * i + 1] : NAN});
                out.push_back(strip);
                for (float* p : {v, n, c, t}) TvxEntityFactory::deleteMemory(p);
            }
        }
    return out;
}

class SurfaceMapping : public WriteDocuments {
protected:
    void SetUp() override
    {
        WriteDocuments::SetUp();
        dir_ = testsupport::ScratchDir(std::string("mapping_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The shapes of the part: "Checker" textured without coordinates, "Painted"
        // with coordinates of its own and no mapping geometry.
        TvxEntityPtr<TvxPart> tile(testsupport::Part("Tile"));
        auto textured = [&](const char* texture, bool coordinates) {
            TvxEntityPtr<TvxTriStripSet> set(TvxEntityFactory::createTriStripSet(0, 0, 1));
            const float uv[8] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
            set->addPrimitive(kBottom, 4, nullptr, 0, nullptr, 0, coordinates ? uv : nullptr, coordinates ? 4 : 0, 7);
            set->addPrimitive(kSide, 4, nullptr, 0, nullptr, 0, coordinates ? uv : nullptr, coordinates ? 4 : 0, 8);
            TvxEntityPtr<TvxTexImage> image(TvxEntityFactory::createTexImage(2));
            image->setName(texture);
            set->addAttrib(image.get());
            tile->addShape(set.get(), 0);
        };
        textured("Checker", false);
        textured("Painted", true);
        testsupport::SaveTree(tile.get(), dir_, "tile.jt");
        configuration_.Set("adapters/JT/export/EntityAttributes", "TRUE");
        configuration_.Set("adapters/JT/export/Textures/SurfaceMapping", "TRUE");
    }
    void TearDown() override
    {
        jtcore::testing::ClearScratchRefusals();
        WriteDocuments::TearDown();
    }

    // A part whose JT representation is the tile, its texture "Checker" mapped by the
    // geometry's attributes.
    // With an assembly: two instances of that part, under "Floor".
    norix_api::Result WriteMapped(const std::string& mapping, bool assembly = false, const std::string& moreReps = "")
    {
        const std::string floor =
            "<Instance id=\"top\" partRef=\"#floor\"/>"
            "<ProductRevisionView id=\"floor\" name=\"Floor\" type=\"assembly\" instanceRefs=\"i1 i2\"/>"
            "<Instance id=\"i1\" partRef=\"#part\"/>"
            "<Instance id=\"i2\" partRef=\"#part\"><Transform>" + Translation(3, 0, 0) + "</Transform></Instance>";
        const std::string xml = Doc(
            "<Texture id=\"checker\" name=\"Checker\" format=\"RGB\"><TextureData name=\"checker data\"/>"
            "<Texture2D><Texture2DData locationRef=\"checker.png\"/></Texture2D></Texture>"
            "<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"" + std::string(assembly ? "top" : "part") +
            "\">" + (assembly ? floor : "") +
            "<ProductRevisionView id=\"part\" name=\"Tile\" type=\"solid\">"
            "<Representation format=\"JT\" location=\"" + (dir_ / "tile.jt").string() + "\">"
            "<EntityTexture textureRef=\"#checker\"><MappingGeometry " + mapping + "/></EntityTexture>"
            "</Representation>" + moreReps + "</ProductRevisionView></InstanceGraph></ProductDef>");
        return WriteXml(xml, dir_ / "out" / "Tile.jt");
    }

    // The written file, kernel bodies included (they come back into the running session).
    TvxEntityPtr<TvxHierarchy> Read(const fs::path& file)
    {
        GX_SESSION_frustrum_t saved{};
        GX_SESSION_ask_frustrum(&saved);
        GX_SESSION_frustrum_t swapped = saved;
        JtFrustrumStore::fill(swapped);
        GX_SESSION_register_frustrum(&swapped);
        TvxEntityPtr<TvxHierarchy> root = WriteDocuments::Read(file);
        GX_SESSION_register_frustrum(&saved);
        return root;
    }

    std::vector<Strip> Written(const std::string& texture)
    {
        TvxEntityPtr<TvxHierarchy> root = Read(dir_ / "out" / "Tile.jt");
        EXPECT_TRUE(root);
        return root ? Strips(root.get(), texture) : std::vector<Strip>{};
    }

    fs::path dir_;
};

double Longitude(double x, double y)
{
    double a = std::atan2(y, x);
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

TEST_F(SurfaceMapping, EachMappingKindGivesTheCoordinatesOfItsProjection)
{
    const double pi = std::numbers::pi;
    // The part's box runs from (-1, -1, 0) to (1, 1, 2): its centre is (0, 0, 1).
    struct Case {
        const char* mapping;
        int strips;  // strips of the mapped set
        std::function<std::pair<double, double>(const Corner&, bool side)> expected;
    };
    const Case cases[] = {
        // Length 2: scale 0.5, offset -1; each face projected along its own axis, and
        // the corners two triangles shared split, so every triangle is a strip.
        {"type=\"triPlanar\" length=\"2\"", 4,
         [](const Corner& c, bool side) {
             return side ? std::pair{(c.y + 1) / 2.0, (c.z + 1) / 2.0} : std::pair{(c.x + 1) / 2.0, (c.y + 1) / 2.0};
         }},
        {"type=\"plane\" width=\"4\" height=\"2\"", 2,
         [](const Corner& c, bool) { return std::pair{(c.x + 2) / 4.0, (c.y + 1) / 2.0}; }},
        // Around the box's centre.
        {"type=\"sphere\" horizontalAngle=\"6.283185307179586\" verticalAngle=\"3.141592653589793\"", 2,
         [pi](const Corner& c, bool) {
             const double z = c.z - 1, r = std::sqrt(c.x * c.x + c.y * c.y + z * z);
             return std::pair{Longitude(c.x, c.y) / (2 * pi), std::acos(z / r) / pi};
         }},
        // Half the turn over the whole texture, the height from the box's foot.
        {"type=\"cylinder\" horizontalAngle=\"3.141592653589793\" height=\"4\"", 2,
         [pi](const Corner& c, bool) { return std::pair{Longitude(c.x, c.y) / pi, (c.z + 1) / 4.0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapping);
        norix_api::Result r = WriteMapped(c.mapping);
        EXPECT_TRUE(r.Ok()) << ErrorLines(r);
        const auto strips = Written("Checker");
        ASSERT_EQ(strips.size(), size_t(c.strips));
        int corners = 0;
        for (const auto& strip : strips)
            for (const Corner& corner : strip.corners) {
                auto [u, w] = c.expected(corner, strip.id == 8);
                EXPECT_NEAR(corner.u, u, 1e-5) << corner.x << " " << corner.y << " " << corner.z;
                EXPECT_NEAR(corner.w, w, 1e-5) << corner.x << " " << corner.y << " " << corner.z;
                ++corners;
            }
        EXPECT_EQ(corners, c.strips == 4 ? 12 : 8);
        // The texture without mapping geometry keeps its coordinates.
        for (const auto& strip : Written("Painted"))
            for (const Corner& corner : strip.corners) EXPECT_EQ(corner.u, 0.5f);
    }
}

// A mapping the pass cannot compute, or a fault of the JT core library, leaves the files
// as the toolkit wrote them and says so; options other than "TRUE" run no pass.
TEST_F(SurfaceMapping, MappingsThatCannotBeComputedLeaveTheFilesAndGiveAnError)
{
    const std::string mappingError = "524/2 Failed to apply surface mapping for texture \"Checker\": ";
    struct Case {
        const char* mapping;
        const char* setting;     // of "adapters/JT/export/Textures/SurfaceMapping", null: none
        const char* noScratch;   // a JT core operation without scratch storage
        std::string errors;
    };
    const Case cases[] = {
        {"", "TRUE", nullptr, mappingError + "its mapping type is not supported\n"},
        {"type=\"triPlanar\" length=\"0\"", "TRUE", nullptr, mappingError + "its length is not positive\n"},
        {"type=\"triPlanar\"", "TRUE", nullptr, mappingError + "its length is not positive\n"},
        {"type=\"plane\" width=\"-1\" height=\"2\"", "TRUE", nullptr,
         mappingError + "its width or height is not positive\n"},
        {"type=\"sphere\" horizontalAngle=\"1\" verticalAngle=\"0\"", "TRUE", nullptr,
         mappingError + "its angles are not positive\n"},
        {"type=\"cylinder\" horizontalAngle=\"1\" height=\"-2\"", "TRUE", nullptr,
         mappingError + "its horizontal angle or height is not positive\n"},
        {"type=\"cylinder\" horizontalAngle=\"-1\" height=\"2\"", "TRUE", nullptr,
         mappingError + "its horizontal angle or height is not positive\n"},
        {"type=\"plane\" width=\"1\" height=\"1\"", "TRUE", "Jt::TexSpaceObject::genTexCoords",
         mappingError + "Jt::TexSpaceObject::genTexCoords: no scratch storage\n"},
        {"type=\"plane\" width=\"1\" height=\"1\"", "TRUE", "JtPartition::openAllPartitions",
         "524/2 Failed to post apply surface mapping for textures\n"},
        {"type=\"plane\" width=\"1\" height=\"1\"", "TRUE", "JtPartition::saveAllPartitions",
         "524/2 Failed to post apply surface mapping for textures\n"},
        {"type=\"plane\" width=\"1\" height=\"1\"", "true", nullptr,
         "1/1 The value \"true\" of \"adapters/JT/export/Textures/SurfaceMapping\" is none of \"FALSE\", \"TRUE\"; "
         "it is not used\n"},
        {"type=\"plane\" width=\"1\" height=\"1\"", "FALSE", nullptr, ""},
        {"type=\"plane\" width=\"1\" height=\"1\"", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mapping) + " " + (c.setting ? c.setting : "-") + " " +
                     (c.noScratch ? c.noScratch : "-"));
        if (c.setting) configuration_.Set("adapters/JT/export/Textures/SurfaceMapping", c.setting);
        else configuration_.Remove("adapters/JT/export/Textures/SurfaceMapping");
        jtcore::testing::ClearScratchRefusals();
        if (c.noScratch) jtcore::testing::NoScratchFor(c.noScratch);
        norix_api::Result r = WriteMapped(c.mapping);
        jtcore::testing::ClearScratchRefusals();
        EXPECT_EQ(ErrorLines(r), c.errors);
        const auto strips = Written("Checker");
        ASSERT_EQ(strips.size(), 2u);
        for (const auto& strip : strips)
            for (const Corner& corner : strip.corners) EXPECT_TRUE(std::isnan(corner.u));
    }
}

// Per-part files: the pass reads the assembly's file with the part file it refers to,
// and writes both again in the same layout, kernel bodies and all; the part met through
// two instances keeps one set of coordinates.
TEST_F(SurfaceMapping, PartFilesOfAnAssemblyAreMappedInPlace)
{
    {
        kb::Session kernel;
        std::ofstream(dir_ / "body.xt", std::ios::binary) << kb::Transmit({kb::Block(0.1, 0.1, 0.1)});
    }
    configuration_.Set("adapters/JT/Tervex/exporter/FileFormat", "PER_PART");
    norix_api::Result r = WriteMapped("type=\"triPlanar\" length=\"2\"", true,
                                      "<Representation format=\"XT\" location=\"" + (dir_ / "body.xt").string() + "\"/>");
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    EXPECT_EQ(testsupport::FilesIn(dir_ / "out", ".plmxml"), (std::set<std::string>{"Tile.jt", "tile_1.jt"}));
    TvxEntityPtr<TvxHierarchy> root = Read(dir_ / "out" / "Tile.jt");
    ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
    TvxString name;
    root->getName(name);
    EXPECT_EQ(name.toUtf8(), "Floor");
    const auto strips = Strips(root.get(), "Checker");
    ASSERT_EQ(strips.size(), 4u);
    for (const Strip& strip : strips)
        for (const Corner& c : strip.corners) {
            EXPECT_FLOAT_EQ(c.u, strip.id == 8 ? (c.y + 1) / 2 : (c.x + 1) / 2);
            EXPECT_FLOAT_EQ(c.w, strip.id == 8 ? (c.z + 1) / 2 : (c.y + 1) / 2);
        }
    // The coordinates are in the part's own file.
    TvxEntityPtr<TvxHierarchy> part = Read(dir_ / "out" / "tile_1.jt");
    ASSERT_TRUE(part && part->isOfType(TvxPart::classTypeID()));
    EXPECT_EQ(Strips(part.get(), "Checker").size(), 4u);
    // The part's kernel body travels through the pass.
    int bodies = 0;
    static_cast<TvxPart*>(part.get())->getXTBodyCount(bodies);
    EXPECT_EQ(bodies, 1);
}

}  // namespace
