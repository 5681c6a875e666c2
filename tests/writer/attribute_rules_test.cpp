// The writer's attribute rules that no write reaches yet or that a table shows best:
// unit codes and texts, texture images, attributes on kernel and toolkit faces, line
// display, colour texts, validation versions and the validation values of annotations.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/MessageHandler.h"
#include "gxkernel/testing.h"
#include "pmireader/ValidationTables.h"
#include "writer/JTWriter.h"

#include "RulesFixture.h"

namespace {

using namespace writerules;
using norix_api::String;

// Null for an id the document does not know. The cast is unchecked, so T has to fit the element
// that carries the id.
template <class T>
T* Get(norix60::Document* document, const char* id)
{
    norix_api::Object* o = document->ResolveId(id);
    return o ? static_cast<T*>(o) : nullptr;
}

// The callbacks are plain functions with no context argument, so what they collect has to live at
// file scope.
std::vector<std::string> g_warnings;
void Ignore(const char*) {}
void OnWarning(const char* text) { g_warnings.emplace_back(text); }

class AttributeRules : public WriterFixture {
protected:
    // The toolkit is started first, then the list is emptied, because it outlives the single test,
    // and last the callbacks are installed. Warnings counted in a test are therefore its own.
    void SetUp() override
    {
        WriterFixture::SetUp();
        g_warnings.clear();
        norix_api::Configuration configuration;
        configuration.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &reporters_);
        morvane::SetupMessageHandler(&configuration);
    }
    // Four callbacks told apart by position: the third receives the warnings, the others drop
    // their text. The configuration is given the address of this array, not a copy, which is why
    // it is a member and not a local of SetUp.
    norix_api::Array<morvane::MessageCallback> reporters_{Ignore, Ignore, OnWarning, Ignore};
};

}  // namespace

// Each row makes one Unit element, and four writer calls are checked against it: the length code,
// the mass code, whether it counts as a density, and its text.
TEST_F(AttributeRules, UnitCodesAndTexts)
{
    struct Case {
        const char* components;
        int length, mass;
        bool density;
        const char* text;
    };
    // Code 0 means that no known unit was found. In the text, components with a positive exponent
    // are run together and those with a negative one follow a slash, so kilogram, metre^-3 and
    // second give "kilogramsseconds/metres^3". A density is a mass with a length to the power of
    // exactly -3 and nothing else: -2, a third component, or -3.7 (which still prints as ^3) all
    // fail. With two lengths, inches before millimetres, the first gives the code.
    const Case cases[] = {
        {"<Metre prefix=\"milli\"/>", 2, 0, false, "millimetres"},
        {"<Metre/>", 5, 0, false, "metres"},
        {"<GeneralUnitComponent name=\"inches\"/><Metre prefix=\"milli\"/>", 7, 0, false, "inchesmillimetres"},
        {"<GeneralUnitComponent name=\"Newton\"/><Metre/>", 0, 0, false, "newtonmetres"},
        {"<Kilogram/>", 0, 4, false, "kilograms"},
        {"<Metre exponent=\"-3\"/><Kilogram/>", 5, 4, true, "kilograms/metres^3"},
        {"<GeneralUnitComponent name=\"grams\" exponent=\"1\"/><Metre exponent=\"-3\"/>", 0, 3, true, "grams/metres^3"},
        {"<GeneralUnitComponent prefix=\"milli\" name=\"grams\"/>", 0, 2, false, "milligrams"},
        {"<GeneralUnitComponent name=\"pounds\"/><GeneralUnitComponent name=\"feet\" exponent=\"-3\"/>", 0, 6, true,
         "pounds/feet^3"},
        {"<GeneralUnitComponent name=\"pounds\"/><GeneralUnitComponent name=\"feet\" exponent=\"-3.7\"/>", 0, 6, false,
         "pounds/feet^3"},
        {"<Kilogram/><Metre exponent=\"-2\"/>", 5, 4, false, "kilograms/metres^2"},
        {"<Kilogram/><Metre exponent=\"-3\"/><Second/>", 5, 4, false, "kilogramsseconds/metres^3"},
        {"", 0, 0, false, ""},
    };
    std::string units;
    // The loop variable is a reference into the array, so its distance from the start is the row
    // number and the ids run from u0 to u12. The lookup below builds the same ids.
    for (const Case& c : cases) units += "<Unit id=\"u" + std::to_string(&c - cases) + "\">" + c.components + "</Unit>";
    auto doc = Load(units);
    ASSERT_TRUE(doc);
    JTWriter& writer = Writer();
    for (const Case& c : cases) {
        auto* unit = Get<norix60::Unit>(doc.get(), ("u" + std::to_string(&c - cases)).c_str());
        ASSERT_TRUE(unit);
        // No row expects -1, so an expected length of 0 proves that the call wrote it. An expected
        // mass of 0 may also be the start value left alone.
        int length = -1, mass = 0;
        writer.LengthUnitName(unit, length);
        writer.MassUnitName(unit, mass);
        // The bracket put in beforehand shows that UnitString appends to the text and does not
        // replace it.
        String text("[");
        writer.UnitString(unit, text);
        EXPECT_EQ(length, c.length) << c.components;
        EXPECT_EQ(mass, c.mass) << c.components;
        EXPECT_EQ(writer.UnitToJtUnits(unit), c.density) << c.components;
        EXPECT_EQ(text.ToUtf8(), std::string("[") + c.text) << c.components;
    }
    String name;
    // These names are spelled differently from the unit texts above ("meters", not "metres"), and
    // a code without a length name, such as 3, gives a fixed text instead of failing.
    for (auto [code, expected] : {std::pair{5, "meters"}, {7, "inches"}, {2, "millimeters"}, {3, "unknown units"}}) {
        morvane::JtUnitsName(code, name);
        EXPECT_EQ(name.ToUtf8(), expected);
    }
}

TEST_F(AttributeRules, TextureImagesByModeAndData)
{
    // Sixteen values fill the inline image exactly: 4 by 2 pixels with two bytes each for the
    // format LA.
    const std::string pixels = "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15";
    // The TextureData element is named after the id, which shows below where a texture without a
    // name of its own gets one.
    auto texture = [](const char* id, const std::string& attributes, const std::string& data) {
        return std::string("<Texture id=\"") + id + "\" " + attributes + "><TextureData name=\"" + id +
               " data\"/><Texture2D>" + data + "</Texture2D></Texture>";
    };
    // "located" points to a file and "inline" carries its pixels. "short" has 3 of the 16 bytes it
    // needs, and "wide" holds 300, which does not fit a byte. "two" has two data objects and
    // "bare" has no TextureData around its image. The entity textures differ in their coordinates
    // and in the texture they belong to.
    auto doc = Load(
        texture("located", "name=\"Wood\" wrap=\"clamp\" map=\"blend\" format=\"RGB\"",
                "<Texture2DData locationRef=\"wood.png\"/>") +
        texture("inline", "wrap=\"wrap\" map=\"decal\" format=\"LA\"",
                "<Texture2DData width=\"4\" height=\"2\">" + pixels + "</Texture2DData>") +
        texture("short", "format=\"LA\"", "<Texture2DData name=\"Short\" width=\"4\" height=\"2\">0 1 2</Texture2DData>") +
        texture("wide", "format=\"L\"", "<Texture2DData width=\"2\" height=\"1\">0 300</Texture2DData>") +
        texture("two", "format=\"L\"", "<Texture2DData locationRef=\"a.png\"/><Texture2DData locationRef=\"b.png\"/>") +
        "<Texture id=\"bare\"><Texture2D><Texture2DData locationRef=\"a.png\"/></Texture2D></Texture>"
        "<EntityTexture id=\"uv\" textureId=\"located\"><TextureCoordinate>0.25 0.5</TextureCoordinate>"
        "<TextureCoordinate>0.75 1.0</TextureCoordinate><TextureCoordinate>9 9 9</TextureCoordinate></EntityTexture>"
        "<EntityTexture id=\"nouv\" textureId=\"located\"><TextureCoordinate>1 2 3</TextureCoordinate></EntityTexture>"
        "<EntityTexture id=\"other\" textureId=\"inline\"><TextureCoordinate>0 0</TextureCoordinate>"
        "<TextureCoordinate>1 1</TextureCoordinate></EntityTexture>");
    ASSERT_TRUE(doc);
    auto tex = [&](const char* id) { return Get<norix60::Texture>(doc.get(), id); };
    auto uv = [&](const char* id) { return Get<norix60::EntityTexture>(doc.get(), id); };

    struct Mode {
        std::vector<std::pair<const char*, const char*>> settings;
        std::string file;  // the external file and its flag, or the description's location
    };
    // The Textures setting takes effect together with EntityAttributes: VERBATIM clears the flag
    // of the external file and EMBED moves the location into an image description. The last row
    // sets EMBED alone and gets the same result as no settings at all.
    const Mode modes[] = {
        {{}, "file wood.png flag 1"},
        {{{"adapters/JT/export/EntityAttributes", "TRUE"}}, "file wood.png flag 1"},
        {{{"adapters/JT/export/EntityAttributes", "TRUE"}, {"adapters/JT/export/Textures", "VERBATIM"}},
         "file wood.png flag 0"},
        {{{"adapters/JT/export/EntityAttributes", "TRUE"}, {"adapters/JT/export/Textures", "EMBED"}},
         "description wood.png"},
        {{{"adapters/JT/export/Textures", "EMBED"}}, "file wood.png flag 1"},
    };
    for (const Mode& m : modes) {
        TvxEntityPtr<TvxTexImage> image(Writer(m.settings).ConvertTexture(tex("located"), uv("uv")));
        ASSERT_TRUE(image) << m.file;
        TvxString text;
        int flag = -1;
        std::string file;
        // Both getters must succeed for the external form; otherwise the description is asked. An
        // image with neither leaves the text empty and fails the comparison.
        if (image->getExternalFile(text) && image->getExternalFileFlag(flag)) {
            file = "file " + text.toUtf8() + " flag " + std::to_string(flag);
        } else if (TvxTexImageDescription* d = image->getImageDescription()) {
            d->getLocation(text);
            file = "description " + text.toUtf8();
        }
        EXPECT_EQ(file, m.file);
    }

    JTWriter& writer = Writer();
    TvxEntityPtr<TvxTexImage> located(writer.ConvertTexture(tex("located"), uv("uv")));
    ASSERT_TRUE(located);
    TvxString name;
    located->getName(name);
    EXPECT_EQ(name.toUtf8(), "Wood");
    int s = 0, t = 0, r = 0, mode = 0;
    ASSERT_TRUE(located->getWrapModes(s, t, r));
    // Clamp gives 1 in the first two directions. The third is 2 here and for the wrapped texture
    // further down, so it does not follow the attribute.
    EXPECT_EQ(std::vector<int>({s, t, r}), std::vector<int>({1, 1, 2}));
    ASSERT_TRUE(located->getMappingMode(mode));
    EXPECT_EQ(mode, 4);
    float width = 0, height = 0;
    ASSERT_TRUE(located->getSize(width, height));
    // The size is the extent of the coordinates that have two numbers: from 0.25 to 0.75 and from
    // 0.5 to 1.0, so 0.5 each way. Had the entry "9 9 9" been counted, the extent would be far
    // larger.
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(0.5f, 0.5f));
    // No coordinate of two numbers, or coordinates of another texture: no size.
    for (const char* other : {"nouv", "other"}) {
        TvxEntityPtr<TvxTexImage> image(writer.ConvertTexture(tex("located"), uv(other)));
        ASSERT_TRUE(image);
        EXPECT_FALSE(image->getSize(width, height)) << other;
    }

    TvxEntityPtr<TvxTexImage> inlined(writer.ConvertTexture(tex("inline"), nullptr));
    ASSERT_TRUE(inlined);
    inlined->getName(name);
    // Neither the texture nor its Texture2DData has a name, so the name of the TextureData is
    // used. "Wood" above shows that the texture's own name comes first.
    EXPECT_EQ(name.toUtf8(), "inline data");
    ASSERT_TRUE(inlined->getWrapModes(s, t, r));
    EXPECT_EQ(std::vector<int>({s, t, r}), std::vector<int>({2, 2, 2}));
    ASSERT_TRUE(inlined->getMappingMode(mode));
    EXPECT_EQ(mode, 1);
    TvxTexImageDescription* description = inlined->getImageDescription();
    ASSERT_TRUE(description);
    int dimensions = 0, w = 0, h = 0, depth = 0, bits = 0, format = 0, option = 0;
    ASSERT_TRUE(description->getImageLayout(dimensions, w, h, depth));
    // Two dimensions, 4 wide, 2 high and one layer deep; with 8 bits per channel and two channels
    // this matches the 16 bytes read back below.
    EXPECT_EQ(std::vector<int>({dimensions, w, h, depth}), std::vector<int>({2, 4, 2, 1}));
    ASSERT_TRUE(description->getPixelFormat(bits, format));
    EXPECT_EQ(std::make_pair(bits, format), std::make_pair(8, 4));
    ASSERT_TRUE(description->getOption(option));
    EXPECT_EQ(option, 1);
    unsigned char* data = nullptr;
    int count = 0;
    ASSERT_TRUE(description->getPixelData(0, data, count));
    EXPECT_EQ(std::vector<int>(data, data + count), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // The pixel buffer belongs to the caller and goes back through the toolkit's own deleteMemory,
    // not delete or free.
    TvxEntityFactory::deleteMemory(data);

    // Pixels that do not fill the image, or that are not bytes, make no image; the host
    // hears why. Two data objects, or none, make none either.
    EXPECT_FALSE(writer.ConvertTexture(tex("short"), nullptr));
    EXPECT_FALSE(writer.ConvertTexture(tex("wide"), nullptr));
    // Counted before the calls that follow, so the two warnings belong to "short" and "wide" in
    // that order; nothing is checked about warnings for the remaining refusals.
    ASSERT_EQ(g_warnings.size(), 2u);
    EXPECT_NE(g_warnings[0].find("Short"), std::string::npos) << g_warnings[0];
    // The message gives the size the image needs, 4 x 2 x 2, not the three values that were found.
    EXPECT_NE(g_warnings[0].find("16 bytes"), std::string::npos) << g_warnings[0];
    EXPECT_FALSE(writer.ConvertTexture(tex("two"), nullptr));
    EXPECT_FALSE(writer.ConvertTexture(tex("bare"), nullptr));
    EXPECT_FALSE(writer.ConvertTexture(nullptr, nullptr));
}

namespace {

// Adds a running kernel session and one texture, one material and an empty list to the base
// fixture. Each test fills the list in the order it wants to examine, since that order decides
// what a face receives.
class FaceAttributes : public AttributeRules {
protected:
    // The base must come first, as it starts the toolkit that creates the three entities. The
    // kernel is reset before its session starts, so bodies of an earlier test cannot interfere.
    void SetUp() override
    {
        AttributeRules::SetUp();
        GX_TEST_reset();
        ASSERT_EQ(GX_SESSION_start(nullptr), 0);
        texture_.reset(TvxEntityFactory::createTexImage(2));
        material_.reset(TvxEntityFactory::createMaterial(1));
        list_.reset(TvxEntityFactory::createEntityList(0));
    }
    // The toolkit entities are released before the base class ends the toolkit; the other way
    // round their pointers would release into a toolkit that is gone.
    void TearDown() override
    {
        list_.reset();
        texture_.reset();
        material_.reset();
        AttributeRules::TearDown();
        GX_TEST_reset();
    }
    // Copies the tags into a vector and frees the kernel's array at once, so callers have nothing
    // to release.
    std::vector<GX_FACE_t> Faces(GX_BODY_t body)
    {
        int n = 0;
        GX_FACE_t* faces = nullptr;
        GX_BODY_ask_faces(body, &n, &faces);
        std::vector<GX_FACE_t> out(faces, faces + n);
        GX_MEMORY_free(faces);
        return out;
    }
    // Kernel entities are integer tags, while the writer takes untyped pointers. The tag itself
    // becomes the pointer value, widened first, and must not be dereferenced.
    static void* AsEntity(GX_ENTITY_t tag) { return reinterpret_cast<void*>(static_cast<uintptr_t>(tag)); }

    TvxEntityPtr<TvxTexImage> texture_;
    TvxEntityPtr<TvxMaterial> material_;
    TvxEntityPtr<TvxEntityList> list_;
};

}  // namespace

TEST_F(FaceAttributes, KernelBodiesPassEveryAttributeToTheirFaces)
{
    list_->add(texture_.get());
    list_->add(material_.get());
    GX_BODY_t body = 0, other = 0, located = 0;
    ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &body), 0);
    ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &other), 0);
    ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &located), 0);
    JTWriter& writer = Writer();
    norix_api::Result r;
    // The body's tag travels as a pointer and the XT format tells the writer to read it as a tag.
    // Each of the block's six faces then holds the same texture and material objects, in list
    // order.
    writer.ApplyEntityAttributes(r, norix_api::Array<void*>{AsEntity(body)}, list_.get(), norix60::eRepresentationFormatTypeXT);
    std::vector<GX_FACE_t> faces = Faces(body);
    ASSERT_EQ(faces.size(), 6u);
    for (GX_FACE_t f : faces) {
        ASSERT_EQ(TvxXTFace::numAttribs(f), 2);
        EXPECT_EQ(TvxXTFace::getAttrib(f, 0), texture_.get());
        EXPECT_EQ(TvxXTFace::getAttrib(f, 1), material_.get());
    }
    // One face by its tag; an edge, tag 0 and a JT format give nothing.
    GX_FACE_t face = Faces(other)[2];
    int n = 0;
    GX_EDGE_t* edges = nullptr;
    GX_BODY_ask_edges(other, &n, &edges);
    writer.AttachFaceAttribute(r, AsEntity(face), list_.get(), norix60::eRepresentationFormatTypeXT);
    writer.AttachFaceAttribute(r, AsEntity(edges[0]), list_.get(), norix60::eRepresentationFormatTypeXT);
    writer.AttachFaceAttribute(r, nullptr, list_.get(), norix60::eRepresentationFormatTypeXT);
    // The body's tag under the STEP format leaves its faces untouched, as the count below shows.
    writer.AttachFaceAttribute(r, AsEntity(other), list_.get(), norix60::eRepresentationFormatTypeSTEP);
    GX_MEMORY_free(edges);
    // Two attributes on the chosen face and none on the other five also covers the edge and the
    // null tag: neither may have reached a neighbouring face.
    for (GX_FACE_t f : Faces(other)) EXPECT_EQ(TvxXTFace::numAttribs(f), f == face ? 2 : 0);

    // A locator whose location carries the body.
    norix60::LocatorRef locator;
    // The handle carries the tag with its type "XT". ConvertEntityAttributes has to go from the
    // reference through this handle to the body before it can reach the faces.
    locator.SetLocationURI(norix_api::Handle(AsEntity(located), "XT"));
    writer.ConvertEntityAttributes(r, norix_api::Array<norix60::EntityRef*>{&locator}, list_.get(),
                                   norix60::eRepresentationFormatTypeXT);
    for (GX_FACE_t f : Faces(located)) EXPECT_EQ(TvxXTFace::numAttribs(f), 2);
    // Entities that take no attributes are passed over without an error, so the result is still
    // good after all the calls.
    EXPECT_TRUE(r.Ok());
}

TEST_F(FaceAttributes, ToolkitBrepsTakeTheFirstAttributeOnEveryFace)
{
    TvxEntityPtr<TvxBrep> brep(TvxEntityFactory::createBrep());
    // A face outside the brep, for the call that is given a face directly instead of a body.
    TvxEntityPtr<TvxFace> loose(TvxEntityFactory::create<TvxFace>());
    std::vector<TvxFace*> faces;
    // Two regions of two shells with one face each make four faces, so a walk that stopped at the
    // first region or shell would leave some without a material. The vector holds plain pointers,
    // good while the brep lives.
    for (int r = 0; r < 2; ++r) {
        auto* region = TvxEntityFactory::create<TvxRegion>();
        brep->addRegion(region);
        for (int s = 0; s < 2; ++s) {
            auto* shell = TvxEntityFactory::create<TvxShell>();
            region->addShell(shell);
            auto* face = TvxEntityFactory::create<TvxFace>();
            shell->addFace(face);
            faces.push_back(face);
        }
    }
    // Material first: unlike a kernel face, which took both entries, a toolkit face takes the
    // first and leaves the texture out. The list further down starts with the texture to show the
    // opposite outcome.
    list_->add(material_.get());
    list_->add(texture_.get());
    JTWriter& writer = Writer();
    norix_api::Result r;
    writer.ApplyEntityAttributes(r, norix_api::Array<void*>{brep.get()}, list_.get(), norix60::eRepresentationFormatTypeJT);
    for (TvxFace* f : faces) {
        EXPECT_EQ(f->getMaterial(), material_.get());
        EXPECT_FALSE(f->getTexture());
    }
    TvxEntityPtr<TvxEntityList> textureFirst(TvxEntityFactory::createEntityList(0));
    textureFirst->add(texture_.get());
    writer.AttachFaceAttribute(r, loose.get(), textureFirst.get(), norix60::eRepresentationFormatTypeJT);
    EXPECT_EQ(loose->getTexture(), texture_.get());
    EXPECT_FALSE(loose->getMaterial());
}

TEST_F(AttributeRules, LineDisplayOfGeometry)
{
    auto doc = Load(
        "<Line id=\"bare\"/>"
        "<Line id=\"styled\"><PropertyGroup><LineDisplay style=\"dashed\" widthRef=\"#w\"/>"
        "<LineDisplay style=\"railway\"/></PropertyGroup></Line>"
        "<Line id=\"solid\"><PropertyGroup><LineDisplay style=\"solid\"/></PropertyGroup></Line>"
        "<Line id=\"empty\"><PropertyGroup/></Line>"
        "<Line id=\"longer\"><PropertyGroup><LineDisplay style=\"longDashedTripleDotted\"/></PropertyGroup></Line>"
        "<LineWidth id=\"w\" pixels=\"3.7\"/>");
    ASSERT_TRUE(doc);
    struct Case {
        const char* id;
        bool addDefaults;
        int result;
        std::string lists;  // widths / styles / width flag, style flag
    };
    // The result is 1 when the geometry has a property group, even an empty one, and the lists are
    // then filled up with the defaults 5 and 7. Without a group it is 0, and the defaults are
    // added just when asked for. "styled" takes 3 from 3.7 pixels and 1 for dashed, and its second
    // LineDisplay is ignored. "solid" has no width of its own and gets 5, while its style 0 counts
    // as not given.
    const Case cases[] = {
        {"bare", false, 0, "/ / 0 0"},   {"bare", true, 0, "5 / 7 / 1 1"}, {"styled", false, 1, "3 / 1 / 1 1"},
        {"solid", false, 1, "5 / 0 / 1 0"}, {"empty", false, 1, "5 / 7 / 1 1"}, {"longer", false, 1, "5 / 11 / 1 1"},
    };
    for (const Case& c : cases) {
        norix_api::Array<int> widths, styles;
        int widthGiven = 0, styleGiven = 0;
        // The defaults 5 and 7 differ from 2 and 0, the values that count as not given, so a
        // filled-in default raises its flag.
        int result = morvane::GetLineDisplay(Get<norix60::Geometry>(doc.get(), c.id), widths, widthGiven, styles,
                                             styleGiven, 5, 7, c.addDefaults);
        std::string lists;
        for (int v : widths) lists += std::to_string(v) + " ";
        lists += "/ ";
        for (int v : styles) lists += std::to_string(v) + " ";
        lists += "/ " + std::to_string(widthGiven) + " " + std::to_string(styleGiven);
        EXPECT_EQ(result, c.result) << c.id;
        EXPECT_EQ(lists, c.lists) << c.id;
    }
    // The default width 2 and the solid style are not "given".
    norix_api::Array<int> widths, styles;
    int widthGiven = 0, styleGiven = 0;
    morvane::GetLineDisplay(Get<norix60::Geometry>(doc.get(), "solid"), widths, widthGiven, styles, styleGiven, 2, 0, true);
    EXPECT_EQ(std::make_pair(widthGiven, styleGiven), std::make_pair(0, 0));
}

TEST_F(AttributeRules, ColourTexts)
{
    // The text is hexadecimal with blue in the highest used byte and red in the lowest: 0.2, 0.4,
    // 0.6 become 51, 102, 153, hence 0x00996633. Fractions are cut, not rounded up: 0.7 x 255 is
    // about 178.5 and gives 178, b2. Values outside 0 to 1 are clamped, and a NaN becomes 0.
    const std::pair<std::vector<double>, const char*> cases[] = {
        {{1, 0, 0}, "0x000000ff"}, {{0.2, 0.4, 0.6}, "0x00996633"}, {{0.7, 0, 1}, "0x00ff00b2"},
        {{1.5, -0.2, 0}, "0x000000ff"}, {{std::nan(""), 1, -std::numeric_limits<double>::infinity()}, "0x0000ff00"},
    };
    for (const auto& [rgb, text] : cases) EXPECT_EQ(morvane::ColourText(rgb.data()).ToUtf8(), text);
}

TEST_F(AttributeRules, ValidationVersionsAndAnnotationValues)
{
    // The version stands on the group, so each property is judged by the group around it: 3.2,
    // 3.1, 5 and 5.0, and "loose" in a plain group that has none. The units at the end are found
    // by reference, though they come after their use.
    auto doc = Load(
        "<ValidationPropertyGroup version=\"3.2\"><ValidationCount id=\"a\"/><ValidationCount id=\"b\"/>"
        "</ValidationPropertyGroup>"
        "<ValidationPropertyGroup version=\"3.1\"><ValidationCount id=\"c\"/></ValidationPropertyGroup>"
        "<ValidationPropertyGroup version=\"5\"><ValidationCount id=\"d\"/></ValidationPropertyGroup>"
        "<ValidationPropertyGroup version=\"5.0\"><ValidationCount id=\"e\"/>"
        "<ValidationCentroid id=\"polyline\" validation=\"polyline\" value=\"0.1 0.2 0.3\"/>"
        "<ValidationCentroid id=\"solid\" validation=\"notionalSolid\" value=\"1 1 1\"/>"
        "<ValidationOrigin id=\"attached\" validation=\"attached\" origin=\"0.001 0 0\"/>"
        "<ValidationOrigin id=\"noOrigin\" validation=\"associated\"/>"
        "<ValidationLength id=\"length\" validation=\"associated\"><ValueWithUnit value=\"12.5\" unitRef=\"#mm\"/>"
        "</ValidationLength>"
        "<ValidationLength id=\"furlongs\" validation=\"polyline\"><ValueWithUnit value=\"2\" unitRef=\"#furlong\"/>"
        "</ValidationLength>"
        "<ValidationLength id=\"unitless\" validation=\"attached\"><ValueWithUnit value=\"2\"/></ValidationLength>"
        "<ValidationSurfaceArea id=\"area\" validation=\"attached\"><ValueWithUnit value=\"40\" unitRef=\"#mm2\"/>"
        "</ValidationSurfaceArea>"
        "<ValidationSurfaceArea id=\"polylineArea\" validation=\"polyline\"><ValueWithUnit value=\"40\" unitRef=\"#mm2\"/>"
        "</ValidationSurfaceArea></ValidationPropertyGroup>"
        "<PropertyGroup><ValidationCount id=\"loose\"/></PropertyGroup>"
        "<Unit id=\"mm\"><Metre prefix=\"milli\"/></Unit><Unit id=\"mm2\"><Metre prefix=\"milli\" exponent=\"2\"/></Unit>"
        "<Unit id=\"furlong\"><GeneralUnitComponent name=\"furlongs\"/></Unit>");
    ASSERT_TRUE(doc);
    auto property = [&](const char* id) { return Get<norix60::Property>(doc.get(), id); };
    JTWriter& writer = Writer();
    TvxPart* first = Node("first");
    TvxPart* second = Node("second");
    // The first property sets the version; later ones must match it as numbers.
    EXPECT_TRUE(writer.CheckValidationVersion(first, property("a")));
    int major = 0, minor = 0;
    first->getValidationVersion(major, minor);
    EXPECT_EQ(std::make_pair(major, minor), std::make_pair(3, 2));
    EXPECT_TRUE(writer.CheckValidationVersion(first, property("b")));
    EXPECT_FALSE(writer.CheckValidationVersion(first, property("c")));
    // The second node takes its version from "5", which has no minor number, and still accepts
    // "5.0" but not 3.1.
    EXPECT_TRUE(writer.CheckValidationVersion(second, property("d")));
    EXPECT_TRUE(writer.CheckValidationVersion(second, property("e")));
    EXPECT_FALSE(writer.CheckValidationVersion(second, property("c")));
    // A property without a versioned group is refused even by a node that has no version yet.
    EXPECT_FALSE(writer.CheckValidationVersion(Node("third"), property("loose")));

    // Annotation values in the units of the node being built (millimetres here).
    writer.currentUnits = 2;
    TvxEntityPtr<TvxPMIAnnotation> annotation(TvxEntityFactory::create<TvxPMIAnnotation>());
    ASSERT_TRUE(annotation);
    TvxPMIAnnotation* a = annotation.get();
    // The node is null because the annotation is the target. A return of 1 means the value was
    // stored, and 0 that the property was passed over, as for the notional solid, which an
    // annotation does not take.
    EXPECT_EQ(writer.ConvertValidationCentroid(nullptr, property("polyline"), a), 1);
    EXPECT_EQ(writer.ConvertValidationCentroid(nullptr, property("solid"), a), 0);
    EXPECT_EQ(writer.ConvertValidationOrigin(nullptr, property("attached"), a), 1);
    // Storing the same origin again adds a second entry instead of replacing the first; the count
    // and the index further down rely on it.
    EXPECT_EQ(writer.ConvertValidationOrigin(nullptr, property("attached"), a), 1);
    EXPECT_EQ(writer.ConvertValidationOrigin(nullptr, property("noOrigin"), a), 0);
    EXPECT_EQ(writer.ConvertValidationLength(nullptr, property("length"), a), 1);
    // An unknown unit still stores the length, with unit code 0, whereas a value without a unit
    // reference is not stored.
    EXPECT_EQ(writer.ConvertValidationLength(nullptr, property("furlongs"), a), 1);
    EXPECT_EQ(writer.ConvertValidationLength(nullptr, property("unitless"), a), 0);
    EXPECT_EQ(writer.ConvertValidationSurfaceArea(nullptr, property("area"), a), 1);
    EXPECT_EQ(writer.ConvertValidationSurfaceArea(nullptr, property("polylineArea"), a), 0);
    double x = 0, y = 0, z = 0, value = 0;
    int unit = -1;
    ASSERT_TRUE(a->getValidationCentroid(TvxPMIAnnotation::kCentroidPolyline, x, y, z));
    // The doubles are compared exactly, so the expected side repeats the multiplication and gets
    // the same rounding.
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0.1 * 1000, 0.2 * 1000, 0.3 * 1000}));
    EXPECT_EQ(a->numValidationOrigins(TvxPMIAnnotation::kOriginAttached), 2);
    ASSERT_TRUE(a->getValidationOrigin(TvxPMIAnnotation::kOriginAttached, 1, x, y, z));
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({1, 0, 0}));
    // Lengths and areas keep their value and carry their unit.
    ASSERT_TRUE(a->getValidationLength(TvxPMIAnnotation::kLengthAssociated, value, unit));
    EXPECT_EQ(std::make_pair(value, unit), std::make_pair(12.5, 2));
    ASSERT_TRUE(a->getValidationLength(TvxPMIAnnotation::kLengthPolyline, value, unit));
    EXPECT_EQ(std::make_pair(value, unit), std::make_pair(2.0, 0));
    ASSERT_TRUE(a->getValidationArea(TvxPMIAnnotation::kAreaAttached, value, unit));
    // A square millimetre carries the code of its length unit, 2, and the 40 is not rescaled.
    EXPECT_EQ(std::make_pair(value, unit), std::make_pair(40.0, 2));
}

// Codes are positions in a table. Taking out the model view row, 22, moves each later row up by
// one, so a note is 23 on a node but 22 on a model view, while rows up to 21 keep their code. A
// row added to one table has to be added to the other.
TEST(ValidationTables, TheModelViewTableIsTheNodeTableWithoutItsModelViewRow)
{
    using namespace morvane;
    int code = -1;
    EXPECT_TRUE(FindValidationCode(NodeValidationCounts, norix60::eValidationCountEnumModelView, code));
    EXPECT_EQ(code, 22);
    EXPECT_FALSE(FindValidationCode(ModelViewValidationCounts, norix60::eValidationCountEnumModelView, code));
    for (auto [kind, node, view] : {std::tuple{norix60::eValidationCountEnumAnnotation, 0, 0},
                                    {norix60::eValidationCountEnumMeasurementPoint, 21, 21},
                                    {norix60::eValidationCountEnumNote, 23, 22},
                                    {norix60::eValidationCountEnumEdgeCondition, 33, 32}}) {
        EXPECT_TRUE(FindValidationCode(NodeValidationCounts, kind, code));
        EXPECT_EQ(code, node);
        EXPECT_TRUE(FindValidationCode(ModelViewValidationCounts, kind, code));
        EXPECT_EQ(code, view);
    }
    // Child instances have no row in the node table, so the lookup must report failure and not
    // hand back some code.
    EXPECT_FALSE(FindValidationCode(NodeValidationCounts, norix60::eValidationCountEnumChildInstance, code));
}
