// The PMI writer's references white-box: associations and the nodes that take them,
// the references of representations and part transforms, glyph characters, GDE and
// intersection references by the entity that receives them, location-path steps, the
// display of reference geometry as text properties, and the associations waiting for
// a piece of geometry.

#include <gtest/gtest.h>

#include <string>

#include "../writer/RulesFixture.h"
#include "pmiwriter/ConvertedPMITargets.h"
#include "pmiwriter/JTPMIWriter.h"
#include "support/NumericLocale.h"

namespace {

using morvane::JTPMIWriterNew;
using morvane::JTWriter;
using writerules::Load;

// Checks how the PMI writer turns references of the XML model into toolkit references and
// associations. A test usually loads a small document, makes a node, gets a writer aimed at that
// node through Pmi(), and calls a single conversion method directly. The outcome is then read from
// the node or from the writer's own maps and compared, often as a short string of types, ids and
// kinds. Because the writer keeps its current node and its maps between calls, the order of calls
// within a test matters, and later expectations often count what earlier calls left behind.
class ReferenceRules : public writerules::WriterFixture {
protected:
    // The layer manager and the option are reached through static calls and do not belong to the
    // fixture, so they are put back here; otherwise what one test sets could show in the next.
    void TearDown() override
    {
        TvxEntityFactory::getLayerManager()->clear();
        TvxEnvironment::setOption(0, 0);
        WriterFixture::TearDown();
    }
    // Makes a writer with the given settings and sets the node as its current part, which is where
    // conversions that take no node argument put their results. The cast is unchecked, so the PMI
    // writer must really be a JTPMIWriterNew. The tests do not go back to an earlier returned
    // reference after calling this again.
    JTPMIWriterNew& Pmi(TvxUnitHierarchy* node, const std::vector<std::pair<const char*, const char*>>& settings = {})
    {
        auto& w = *static_cast<JTPMIWriterNew*>(Writer(settings).pmiWriter);
        w.SetCurrentPart(nullptr, node, nullptr);
        return w;
    }
};

// The reference has no links, so Associations() prints it as bare type/id: Reference(40, 1)
// becomes "40/1".
TvxPMIReference Reference(int type, int id)
{
    TvxPMIReference r;
    r.setEntityType(type);
    r.setEntityId(id);
    return r;
}

// The node's associations: kind, then each end as type/id with its link ids or path.
std::string Associations(TvxUnitHierarchy* node)
{
    // Records are joined in the order the node holds them, so a comparison with this string checks
    // order and number as well as content.
    std::string out;
    for (int i = 0; i < node->numPMIAssociations(); ++i) {
        int kind = 0;
        TvxPMIReference a, b;
        node->getPMIAssociation(i, kind, a, b, nullptr);
        out += std::to_string(kind);
        for (const TvxPMIReference* r : {&a, &b}) {
            out += " " + std::to_string(r->getEntityType()) + "/" + std::to_string(r->getEntityId());
            TvxString path;
            // The path appears only for an end that has links. An end without them, such as an
            // entity of the node itself, stays a bare type/id.
            if (r->numLinks() && r->getPath(path)) out += "@" + path.toUtf8();
        }
        out += ";";
    }
    return out;
}

}  // namespace

TEST_F(ReferenceRules, AssociationsGoOnlyToPartsAndAssembliesThatTakeThem)
{
    TvxPart* part = Node("Part");
    TvxEntityPtr<TvxInstance> instance(TvxEntityFactory::createInstance(part));
    TvxPMIReference a = Reference(40, 1), b = Reference(49, 2);
    JTPMIWriterNew& w = Pmi(part);
    // The result tells whether the association was taken: 1 for the part, 0 for the instance,
    // although that instance refers to the same part. The part's list must hold only the first.
    EXPECT_EQ(w.AddNodeAssociation(part, 10, &a, &b), 1);
    EXPECT_EQ(w.AddNodeAssociation(instance.get(), 10, &a, &b), 0);
    EXPECT_EQ(Associations(part), "10 40/1 49/2;");

    // A part of an assembly-only export takes none, also from a location path.
    TvxPart* other = Node("Other");
    JTPMIWriterNew& assemblyOnly = Pmi(other, {{"adapters/JT/Tervex/exporter/TargetType", "ASSEMBLY_ONLY"}});
    // Stops the test if the setting did not reach the writer, since the zeros expected below would
    // then prove nothing about it.
    ASSERT_EQ(assemblyOnly.targetAcceptsAssociations, 0);
    EXPECT_EQ(assemblyOnly.AddNodeAssociation(other, 10, &a, &b), 0);
    TvxPMIEntity* note = TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), other);
    // The path is well formed and names face 3, so the empty list checked below comes from the
    // node's refusal and not from a path that could not be read.
    norix_api::String path = "face[@ID='3']";
    assemblyOnly.ParseLocation(&path, note, 11, other);
    EXPECT_EQ(other->numPMIAssociations(), 0);
}

TEST_F(ReferenceRules, RepresentationsBecomeReferencesNamedAfterThem)
{
    auto document = Load(
        "<ProductDef id=\"pd\"><Representation id=\"plain\" name=\"plain\"/>"
        "<Representation id=\"bracket\" name=\"bracket\"><ApplicationRef application=\"X\" label=\"id=12\"/>"
        "</Representation><Representation id=\"zero\" name=\"zero\"><ApplicationRef label=\"id=0\"/></Representation>"
        "<Occurrence id=\"one\" representationRefs=\"plain bracket\"/><Occurrence id=\"two\" representationRefs=\"zero\"/>"
        "<Occurrence id=\"none\"/></ProductDef>");
    ASSERT_TRUE(document);
    TvxPart* part = Node("Part");
    JTPMIWriterNew& w = Pmi(part);
    // The cast is unchecked: the id must be that of an Occurrence in the document above.
    auto usage = [&](const char* id) { return static_cast<norix60::StructureUsage*>(document->ResolveId(id)); };
    // Nothing with these ids exists on the part; the numbers only make the two ends recognisable
    // in the expected strings.
    TvxPMIReference view = Reference(98, 5), transform = Reference(99, 6);
    // Only the representation with a JT id counts; without a transform one association.
    EXPECT_EQ(w.AddRepresentationReferences(10, usage("one"), &view, nullptr, 0), 1);
    int kind = 0;
    TvxPMIReference r, v;
    ASSERT_TRUE(part->getPMIAssociation(0, kind, r, v, nullptr));
    TvxString link;
    ASSERT_EQ(r.numLinks(), 1);
    r.getLink(0)->getReferenceId(5, link);
    // The link id is built from the representation's name and the number in its label: "bracket"
    // and "id=12" give "bracket.part;0;12". The path printed by Associations() adds a colon after
    // the link.
    EXPECT_EQ(link.toUtf8(), "bracket.part;0;12");
    EXPECT_EQ(Associations(part), "10 55/12@bracket.part;0;12: 98/5;");
    // With a transform: the transform to the representation and to the view, and the
    // representation to the view when asked; id 0 is an id.
    EXPECT_EQ(w.AddRepresentationReferences(100, usage("two"), &view, &transform, 1), 1);
    EXPECT_EQ(Associations(part), "10 55/12@bracket.part;0;12: 98/5;11 99/6 55/0@zero.part;0;0:;10 99/6 98/5;"
                                  "100 55/0@zero.part;0;0: 98/5;");
    // An occurrence without representations also gives 1 and adds nothing, so the total stays at
    // one from the first call plus three from the second.
    EXPECT_EQ(w.AddRepresentationReferences(10, usage("none"), &view, nullptr, 0), 1);
    EXPECT_EQ(part->numPMIAssociations(), 4);
}

TEST_F(ReferenceRules, APartTransformIsASymbolOfItsMatrixInTheNodesUnits)
{
    // The translation comes last in the source, as 0.1 0.2 -0.3, but ends each row in the written
    // matrix. The factor 1000 passed below applies to it alone: 0.1 becomes 100.000000, while the
    // rotation and the final 1 keep their values.
    auto document = Load("<Transform id=\"t\">1 0 0 0 0 1 0 0 0 0 1 0 0.1 0.2 -0.3 1</Transform>");
    ASSERT_TRUE(document);
    TvxPart* part = Node("Part");
    JTPMIWriterNew& w = Pmi(part);
    // German number format uses a decimal comma, which could not be told apart from the commas
    // between the matrix values.
    testsupport::NumericLocale german("de_DE.ISO-8859-1");
    TvxPMIReference reference;
    w.MakePartTransformEntity(static_cast<norix60::Transform*>(document->ResolveId("t")), part, 1000, reference);
    ASSERT_EQ(part->numPMIEntities(), 1);
    auto* symbol = dynamic_cast<TvxPMIUserDefinedSymbol*>(part->getPMIEntity(0));
    ASSERT_NE(symbol, nullptr);
    int code = 0;
    TvxString text, name, matrix, relative;
    symbol->getPMIType(code, text);
    symbol->getName(name);
    EXPECT_EQ(std::to_string(code) + " " + text.toUtf8() + " " + name.toUtf8(), "276 Part Transform Part Transform");
    ASSERT_TRUE(symbol->getAttrProperty("TRANSFORMATION_MATRIX", matrix));
    ASSERT_TRUE(symbol->getAttrProperty("RelativeTransform", relative));
    // Rows in order, the translation scaled, whatever the user's locale.
    EXPECT_EQ(matrix.toUtf8(), "1.000000,0.000000,0.000000,100.000000,0.000000,1.000000,0.000000,200.000000,"
                               "0.000000,0.000000,1.000000,-300.000000,0.000000,0.000000,0.000000,1.000000");
    EXPECT_EQ(relative.toUtf8(), "1");
    int cadType = -1;
    symbol->getCadType(cadType);
    // The reference is filled through the last argument of the call; its type has to agree with
    // the symbol's own CAD type, so no fixed number is expected here.
    EXPECT_EQ(reference.getEntityType(), cadType);
}

TEST_F(ReferenceRules, GlyphCharactersAreRecordedWhenTheToolkitTakesThem)
{
    TvxPart* part = Node("Part");
    JTPMIWriterNew& w = Pmi(part);
    // A set made after the writer took its snapshot has no codes yet.
    int id = 0;
    // The toolkit chooses the id of the new set and returns it through the second argument.
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Late", id));
    TvxEntityPtr<TvxPMIGlyph> glyph(TvxEntityFactory::create<TvxPMIGlyph>());
    EXPECT_EQ(w.AddGlyph(id, 65, glyph.get()), 0);
    // A code the set holds already is refused, and not recorded again.
    EXPECT_EQ(w.AddGlyph(id, 65, glyph.get()), 0);
    norix_api::Array<int>* codes = nullptr;
    ASSERT_TRUE(w.glyphCodesBySet.Get(id, codes));
    // Both calls above gave 0, so the result does not tell a recorded character from a refused
    // one. The recorded codes do: 65 is there once, not twice.
    EXPECT_EQ(codes->Items(), std::vector<int>{65});
    // For an id under which this test made no set, nothing is recorded, not even an empty list.
    EXPECT_EQ(w.AddGlyph(id + 1, 66, glyph.get()), 0);
    EXPECT_FALSE(w.glyphCodesBySet.Contains(id + 1));
}

TEST_F(ReferenceRules, GDEReferencesGoWhereTheReceivingEntityTakesThem)
{
    auto document = Load(
        "<ProductDef id=\"pd\">"
        "<GDEReference id=\"component\" type=\"component\"><LocatorRef locationRef=\"face[@ID='1']\"/></GDEReference>"
        "<GDEReference id=\"edge\"><LocatorRef locationRef=\"edge[@ID='2']\"/></GDEReference>"
        "<GDEReference id=\"face\" type=\"linked\" origin=\"1\"><LocatorRef locationRef=\"face[@ID='3']\"/></GDEReference>"
        "<GDEReference id=\"nowhere\"><LocatorRef locationRef=\"type[@name='face']\"/></GDEReference>"
        "<Ann3DIntersectionReference id=\"one\"><GDEReference><LocatorRef locationRef=\"face[@ID='1']\"/>"
        "</GDEReference></Ann3DIntersectionReference>"
        "<Ann3DIntersectionReference id=\"two\"><GDEReference type=\"attached\"><LocatorRef locationRef=\"face[@ID='1']\"/>"
        "</GDEReference><GDEReference><LocatorRef locationRef=\"edge[@ID='2']\"/></GDEReference>"
        "</Ann3DIntersectionReference></ProductDef>");
    ASSERT_TRUE(document);
    auto ref = [&](const char* id) { return static_cast<norix60::GDEReference*>(document->ResolveId(id)); };
    TvxPart* part = Node("Part");
    JTPMIWriterNew& w = Pmi(part);
    auto* group = static_cast<TvxPMIDesignGroup*>(TvxEntityFactory::createPMI(TvxPMIDesignGroup::classTypeID(), part));
    auto* section = static_cast<TvxPMISection*>(TvxEntityFactory::createPMI(TvxPMISection::classTypeID(), part));
    auto* note = static_cast<TvxPMINote*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part));

    // The kind given here, 73, is passed through to the association; the reference's own type
    // "linked" does not replace it.
    w.ConvertGDEReference(ref("face"), group, 73);
    // These variables are filled again by several reads further down, so each check has to follow
    // its own read directly.
    int id = 0, type = 0, kind = 0, origin = 0;
    TvxString path;
    // A group's entity is an association of the group's node: the group, then the entity.
    ASSERT_EQ(part->numPMIAssociations(), 1);
    TvxPMIReference groupEnd, entityEnd;
    part->getPMIAssociation(0, kind, groupEnd, entityEnd);
    type = entityEnd.getEntityType();
    id = entityEnd.getEntityId();
    EXPECT_EQ(std::to_string(type) + "/" + std::to_string(id) + " " + std::to_string(kind), "49/3 73");

    // A section takes its components and its curves; a face is neither.
    for (const char* id : {"component", "edge", "face"}) w.ConvertAttachedReference(ref(id), section);
    ASSERT_EQ(section->numComponentReferences(), 1);
    ASSERT_EQ(section->numCurveReferences(), 1);
    section->getCurveReference(0, id, type, path);
    EXPECT_EQ(std::to_string(type) + "/" + std::to_string(id), "48/2");

    // Other entities keep the reference with its kind and origin.
    w.ConvertAttachedReference(ref("face"), note);
    w.ConvertAttachedReference(ref("nowhere"), note);
    // Only one reference is kept out of two: the path of "nowhere" gives a type but no id, so it
    // names no entity.
    ASSERT_EQ(note->numReferences(), 1);
    TvxPMIReference target;
    note->getReference(0, target, kind, origin);
    // Type "linked" becomes kind 99 and origin="1" becomes the flag 1, giving "49/99/1" for face
    // 3.
    EXPECT_EQ(std::to_string(target.getEntityType()) + "/" + std::to_string(kind) + "/" + std::to_string(origin),
              "49/99/1");
    // What each became is kept for the leaders, also when it did not resolve.
    morvane::ConvertedPMITargets* record = nullptr;
    // The map is keyed by the document's object, so the document has to stay loaded while it is
    // used. An unresolved reference leaves an entry whose first target has type -1; the second
    // target is for intersections and stays empty.
    ASSERT_TRUE(w.convertedIntersectionTargets.Get(ref("nowhere"), record));
    EXPECT_EQ(record->first.getEntityType(), -1);
    EXPECT_TRUE(record->second.isEmpty());

    // An intersection reference needs exactly two references; its kind is the first's.
    auto meeting = [&](const char* id) { return static_cast<norix60::Ann3DIntersectionReference*>(document->ResolveId(id)); };
    w.ConvertIntersectionReference(meeting("one"), note);
    // Unlike a single reference that does not resolve, an intersection with too few references
    // leaves no entry at all.
    EXPECT_FALSE(w.convertedIntersectionTargets.Contains(meeting("one")));
    w.ConvertIntersectionReference(meeting("two"), note);
    ASSERT_EQ(note->numIntersectionReferences(), 1);
    TvxPMIReference first, second;
    note->getIntersectionReference(0, first, second, kind, origin);
    // The first reference is "attached", which gives kind 11; the second has no type and does not
    // change it. The ends keep document order, face 49 and then edge 48.
    EXPECT_EQ(std::to_string(first.getEntityType()) + "&" + std::to_string(second.getEntityType()) + "/" +
                  std::to_string(kind),
              "49&48/11");
    ASSERT_TRUE(w.convertedIntersectionTargets.Get(meeting("two"), record));
    EXPECT_EQ(record->second.getEntityType(), 48);

    // A node that takes no associations takes no references either.
    JTPMIWriterNew& assemblyOnly = Pmi(part, {{"adapters/JT/Tervex/exporter/TargetType", "ASSEMBLY_ONLY"}});
    // The path of "edge" does resolve, as the section showed, so the refusal is due to the node.
    // The note keeps the one reference it had from the first writer, and this writer records
    // nothing for the leaders.
    assemblyOnly.ConvertAttachedReference(ref("edge"), note);
    EXPECT_EQ(note->numReferences(), 1);
    EXPECT_FALSE(assemblyOnly.convertedIntersectionTargets.Contains(ref("edge")));
}

TEST_F(ReferenceRules, LocationStepsAreNeverReadOutsideThePath)
{
    auto document = Load("<ExternalReference id=\"ext\" ngid=\"NG1:\"/>");
    ASSERT_TRUE(document);
    JTWriter& writer = Writer();
    // The id= steps are looked up in this document, so it must be set before a path is read. The
    // pointer is plain; the local variable keeps the document alive.
    writer.documentRoot = document.get();
    struct Case {
        const char* path;
        const char* target;  // type/id and path, or "none"
    };
    // An NGID step whose object id is absent, empty or unknown is passed over and the face after
    // it is still read. Only id=ext finds an object, and its NGID becomes the path of the
    // reference. For paths that break off, the digits decide: "face[@ID='3" still gives 3, while
    // one that ends before any digit names nothing.
    const Case cases[] = {
        {"NGID-doc/face[@ID='5']", "49/5"},
        {"ab/NGID-doc/face[@ID='5']", "49/5"},
        {"id=/NGID-doc/face[@ID='5']", "49/5"},
        {"id=missing/NGID-doc/face[@ID='5']", "49/5"},
        {"id=ext/NGID-doc/face[@ID='2']", "49/2 NG1:"},
        {"face[@ID=", "none"},
        {"face[@ID='", "none"},
        {"[@ID='3']", "none"},
        {"face[@ID='3", "49/3"},
        {"", "none"},
    };
    for (const Case& c : cases) {
        TvxPMIReference reference;
        JTWriter::LocationTarget target;
        std::string got = "none";
        if (writer.ReadLocationPath(c.path, reference, target)) {
            got = std::to_string(target.type) + "/" + std::to_string(target.entityId);
            TvxString path;
            if (reference.numLinks() && reference.getPath(path)) got += " " + path.toUtf8();
        }
        EXPECT_EQ(got, c.target) << c.path;
    }
}

TEST_F(ReferenceRules, InPropertyModeTheDisplayIsWrittenAsTextPropertiesToo)
{
    // Each point or line is one case, and the expected list follows the same order. "dashed" and
    // "wide" differ only in the width reference, which shows what that reference alone changes.
    auto document = Load(
        "<LineWidthList><LineWidth id=\"px3\" pixels=\"3\"/></LineWidthList><ConstructionGeometry id=\"cg\">"
        "<RefPoint id=\"shown\"><PropertyGroup><Colour diffuse=\"1 0 0\" alpha=\"1\" shininess=\"0.5\"/>"
        "<PointDisplay style=\"circleInCircle\"/></PropertyGroup></RefPoint>"
        "<RefPoint id=\"hidden\"><PropertyGroup><Visibility value=\"false\"/></PropertyGroup></RefPoint>"
        "<RefPoint id=\"plain\"/>"
        "<Line id=\"dashed\"><PropertyGroup><LineDisplay style=\"dashed\" thickness=\"thick\"/></PropertyGroup></Line>"
        "<Line id=\"wide\"><PropertyGroup><LineDisplay style=\"dashed\" thickness=\"thick\" widthRef=\"#px3\"/>"
        "</PropertyGroup></Line>"
        "<Line id=\"railway\"><PropertyGroup><LineDisplay style=\"railway\" thickness=\"normal\"/></PropertyGroup></Line>"
        "</ConstructionGeometry>");
    ASSERT_TRUE(document);
    TvxPart* part = Node("Part");
    JTPMIWriterNew& w = Pmi(part);
    // The mode has to stand before the conversion below, which is what writes the display.
    TvxEnvironment::setOption(0, 0);  // property mode
    testsupport::NumericLocale german("de_DE.ISO-8859-1");
    auto* cg = static_cast<norix60::ConstructionGeometry*>(document->ResolveId("cg"));
    ASSERT_TRUE(w.ConvertConstructionGeometry(cg).Ok());
    std::vector<std::string> got;
    for (int i = 0; i < part->numPMIEntities(); ++i) {
        auto* g = static_cast<TvxPMIReferenceGeometry*>(part->getPMIEntity(i));
        std::string text;
        int visible = -1;
        // Visibility is printed only when the entity has one set, so "visible=" shows up for the
        // hidden point and not for the others.
        if (g->getVisibility(visible)) text += "visible=" + std::to_string(visible) + " ";
        for (int j = 0; j < g->numProperties(); ++j) {
            TvxString key, value;
            g->getAttrProperty(j, key, value);
            text += key.toUtf8() + "=" + value.toUtf8() + " ";
        }
        got.push_back(text);
    }
    // The colour is four groups of four numbers and the shininess: diffuse 1 0 0 with alpha 1 is
    // the second group, and 0.5 comes last. A dashed thick line gives 1,1; with a width of 3
    // pixels the second number becomes 4 and the width is written as a property of its own. The
    // railway style gives 0,0. The plain point still yields an entity, with no properties.
    const std::vector<std::string> expected = {
        "TERVEX MULTICAD COLOR=0.000000,0.000000,0.000000,1.000000,1.000000,0.000000,0.000000,1.000000,0.000000,"
        "0.000000,0.000000,1.000000,0.000000,0.000000,0.000000,1.000000,0.500000 TERVEX MULTICAD DRAW STYLE=4,0 ",
        "visible=0 TERVEX MULTICAD VISIBILITY=FALSE ",
        "",
        "TERVEX MULTICAD DRAW STYLE=1,1 ",
        "TERVEX MULTICAD CUSTOM WIDTH=3.000000 TERVEX MULTICAD DRAW STYLE=1,4 ",
        "TERVEX MULTICAD DRAW STYLE=0,0 ",
    };
    EXPECT_EQ(got, expected);
    // Each is registered for the references and model views that come later.
    TvxPMIEntity* entity = nullptr;
    // The point without any display is looked up on purpose: registration must not depend on
    // having display properties.
    EXPECT_TRUE(writer_->pmiEntityByGeometry.Get(static_cast<norix60::Geometry*>(document->ResolveId("plain")), entity));
    TvxUnitHierarchy* node = nullptr;
    EXPECT_TRUE(writer_->nodeByPmiEntity.Get(entity, node) && node == part);
}

TEST_F(ReferenceRules, EntitiesWaitingForGeometryAreTiedToItOnTheirNode)
{
    auto document = Load("<ConstructionGeometry id=\"cg\"><RefPoint id=\"p\"/></ConstructionGeometry>");
    ASSERT_TRUE(document);
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("Top"));
    TvxPart* part = Node("Part");
    // The part has to be a child of the assembly, or there would be no path from the one to the
    // other for the point's end to take.
    top->addChild(part);
    auto* point = static_cast<norix60::Geometry*>(document->ResolveId("p"));
    auto* cg = static_cast<norix60::ConstructionGeometry*>(document->ResolveId("cg"));

    for (const char* target : {"ASSEMBLY_ONLY", "ASSEMBLY_AND_PARTS"}) {
        SCOPED_TRACE(target);
        JTPMIWriterNew& w = Pmi(part, {{"adapters/JT/Tervex/exporter/TargetType", target}});
        // A model view and an annotation of the assembly converted before the point.
        TvxPMIEntity* view = TvxEntityFactory::createPMI(TvxPMIModelView::classTypeID(), top.get());
        TvxPMIEntity* note = TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), top.get());
        view->setId(7);
        note->setId(8);
        // Both maps are filled by hand to give the state an earlier conversion would leave: the
        // node each entity belongs to, and the list of entities waiting for this point. The
        // writer's current node is the part, so the assembly can be found only through the first
        // map.
        for (TvxPMIEntity* e : {view, note}) writer_->nodeByPmiEntity.Insert(e, top.get());
        w.entitiesByGeometry.Insert(point, new norix_api::Array<TvxPMIEntity*>{view, note});
        ASSERT_TRUE(w.ConvertConstructionGeometry(cg).Ok());
        if (w.targetAcceptsAssociations) {
            // The point's end takes the path from the assembly down to the part.
            EXPECT_EQ(Associations(top.get()), "10 29/1@Part.part;0;0: 98/7;10 40/8 29/1@Part.part;0;0:;");
            // Once tied, the entry is gone, so the entities are not left waiting for a point that
            // has already been converted.
            EXPECT_FALSE(w.entitiesByGeometry.Contains(point));
        } else {
            EXPECT_EQ(top->numPMIAssociations(), 0);
            // Where the node refuses associations, the waiting list is left as it was.
            EXPECT_TRUE(w.entitiesByGeometry.Contains(point));
        }
        // Both nodes outlive a round of the loop, so the entities of the first target type are
        // removed before the second adds its own with the same ids.
        top->removePMIEntities(117);
        part->removePMIEntities(117);
    }
}
