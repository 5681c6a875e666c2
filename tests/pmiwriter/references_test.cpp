// References of PMI both ways: annotations that refer to XT faces, edges and bodies,
// to JT nodes and to each other, within a part and across the parts of an assembly;
// location paths, good and bad, as the associations of reference geometry.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// A toolkit reference: entity type/id, and the names of the nodes along its links.
std::string Target(const TvxPMIReference& r)
{
    std::string out = std::to_string(r.getEntityType()) + "/" + std::to_string(r.getEntityId());
    for (int i = 0; i < r.numLinks(); ++i) {
        TvxString name;
        if (TvxHierarchy* node = r.getLink(i)->getNode()) node->getName(name);
        out += (i ? "," : " via ") + name.toUtf8();
    }
    return out;
}

// The references of the written annotations of a node, by name.
std::map<std::string, std::string> WrittenReferences(TvxUnitHierarchy* node)
{
    std::map<std::string, std::string> out;
    for (int i = 0; node && i < node->numPMIEntities(TvxPMIAnnotation::classTypeID()); ++i) {
        auto* a = static_cast<TvxPMIAnnotation*>(node->getPMIEntity(TvxPMIAnnotation::classTypeID(), i));
        TvxString name;
        a->getName(name);
        std::string& text = out[name.toUtf8()];
        TvxPMIReference first, second;
        int kind = 0, origin = 0;
        for (int j = 0; j < a->numReferences(); ++j)
            if (a->getReference(j, first, kind, origin))
                text += "[" + Target(first) + " kind " + std::to_string(kind) + (origin ? " origin" : "") + "]";
        for (int j = 0; j < a->numIntersectionReferences(); ++j)
            if (a->getIntersectionReference(j, first, second, kind, origin))
                text += "[" + Target(first) + " & " + Target(second) + " kind " + std::to_string(kind) + "]";
    }
    return out;
}

// Where a read reference leads: its relationship, its locator (or representation
// entity) and the instances on its path.
std::string ReadReference(norix60::GDEReference* g)
{
    std::string out = g->GetType().ToString().ToUtf8();
    if (g->GetOrigin()) out += " origin";
    if (auto* locator = dynamic_cast<norix60::LocatorRef*>(g->GetEntityRef())) {
        norix_api::Object* target = locator->ResolveLocationURI();
        if (auto* instance = dynamic_cast<norix60::Ann3DInstance*>(target)) {
            auto* note = dynamic_cast<norix60::DescriptionObject*>(instance->ResolveInstancedURI());
            out += " -> " + (note ? note->GetName().ToUtf8() : std::string("?"));
        } else if (auto* geometry = dynamic_cast<norix60::Geometry*>(target)) {
            out += " -> " + geometry->GetClassName().ToUtf8() + " " + geometry->GetName().ToUtf8();
        } else {
            out += " " + locator->GetLocationURI().ToUtf8();
        }
        if (auto* context = dynamic_cast<norix60::ExternalReference*>(locator->ResolveContextURI()))
            out += " in " + context->GetNGID().ToUtf8();
    }
    if (auto* entity = dynamic_cast<norix60::RepresentationEntity*>(g->ResolveTargetURI()))
        for (size_t i = 0; i < entity->NumberOfEntityURIs(); ++i)
            if (auto* locator = dynamic_cast<norix60::LocatorRef*>(entity->ResolveEntityURI(i)))
                out += " representation " + locator->GetLocationURI().ToUtf8();
    for (size_t i = 0; i < g->NumberOfPathRefs(); ++i)
        if (auto* instance = dynamic_cast<norix60::Instance*>(g->ResolvePathRef(i))) {
            auto* view = dynamic_cast<norix60::DescriptionObject*>(instance->ResolvePartURI());
            out += i ? "," : " path ";
            out += view ? view->GetName().ToUtf8() : std::string("-");
        }
    return out;
}

std::map<std::string, std::string> ReadReferences(norix60::Document* document)
{
    std::map<std::string, std::string> out;
    for (const ReadAnnotation& a : PmiRoundTrip::Annotations(document)) {
        std::string& text = out[a.name];
        for (norix60::GDEReference* g : a.instance->GetReferences()) text += "[" + ReadReference(g) + "]";
        for (norix60::Ann3DIntersectionReference* meeting : a.instance->GetAnn3DIntersectionReferences()) {
            text += "[meeting";
            for (norix60::GDEReference* g : meeting->GetReferences()) text += " {" + ReadReference(g) + "}";
            text += "]";
        }
    }
    return out;
}

class References : public PmiRoundTrip {
protected:
    // The child of the written root of that name.
    TvxUnitHierarchy* WrittenChild(const std::string& name)
    {
        auto* root = dynamic_cast<TvxAssembly*>(Written());
        for (int i = 0; root && i < root->numChildren(); ++i) {
            TvxHierarchy* child = root->getChild(i);
            if (auto* instance = dynamic_cast<TvxInstance*>(child)) child = instance->getInstancedNode();
            TvxString text;
            if (child && child->getName(text) && text.toUtf8() == name) return dynamic_cast<TvxUnitHierarchy*>(child);
        }
        return nullptr;
    }
};

}  // namespace

TEST_F(References, ToGeometryToPartsAndToOtherAnnotationsWithinAndAcrossParts)
{
    std::filesystem::copy_file(std::string(PLMXMLJT_EXAMPLES_DIR) + "/parts/saddle.xt", dir_ / "bracket.xt");
    // Entity type/id, the nodes on the way from the annotation's node, the kind of the
    // relationship (11 attached, 99 linked, 10 any other) and the origin flag.
    const std::map<std::string, std::string> bracket = {
        {"Body note", "[102/1 kind 99]"},
        {"Edge note", "[48/7 kind 10]"},
        {"Face note", "[49/12 kind 11 origin]"},
        // Reference geometry: a point and a circle (converted first, so they have ids 1 and 2).
        {"Geometry note", "[29/1 kind 10][99/2 kind 10]"},
        {"Meeting note", "[49/12 & 48/7 kind 11]"},
        {"Note to note", "[40/3 kind 10]"},
        {"Part note", "[55/1 kind 10]"},
    };
    const std::map<std::string, std::string> plate = {
        {"Plate note", "[49/3 kind 10][40/3 via Frame,Bracket kind 10][49/12 via Frame,Bracket kind 10]"},
    };
    const std::map<std::string, std::string> frame = {{"Frame note", "[48/4 via Plate kind 10]"}};
    // Geometry of the bracket's XT body is found in its representation; the plate has
    // none, so its face is a pointer into the JT data; annotations point at their instances.
    const std::map<std::string, std::string> read = {
        {"Body note", "[associated representation #PLMXML(XT-doc/body[@XT_BODY_ID='1'])]"},
        {"Edge note", "[associated representation #PLMXML(XT-doc/edge[@XT_ENTITY_ID='7'])]"},
        {"Face note", "[attached origin representation #PLMXML(XT-doc/face[@XT_ENTITY_ID='12'])]"},
        {"Frame note", "[associated #PLMXML(JT-doc/part[@name='Plate']/edge[@ID='4']) path Plate]"},
        {"Geometry note", "[associated -> RefPoint Datum point][associated -> Circle Hole]"},
        {"Meeting note", "[meeting {attached representation #PLMXML(XT-doc/face[@XT_ENTITY_ID='12'])} "
                         "{attached representation #PLMXML(XT-doc/edge[@XT_ENTITY_ID='7'])}]"},
        {"Note to note", "[associated -> Face note]"},
        {"Part note", "[associated #PLMXML(JT-doc/part[@name='Bracket']/type[@name='JT'])]"},
        {"Plate note", "[associated #PLMXML(JT-doc/part[@name='Plate']/face[@ID='3'])][associated -> Face note]"
                       "[associated representation #PLMXML(XT-doc/face[@XT_ENTITY_ID='12'])]"},
    };
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "mm" : "m");
        ASSERT_TRUE(Write(PmiFixture("references/references.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        EXPECT_EQ(WrittenReferences(WrittenChild("Bracket")), bracket);
        EXPECT_EQ(WrittenReferences(WrittenChild("Plate")), plate);
        EXPECT_EQ(WrittenReferences(dynamic_cast<TvxUnitHierarchy*>(Written())), frame);
        EXPECT_EQ(ReadReferences(ReadBack()), read);
    }
}

TEST_F(References, LocationPathsGoodAndBad)
{
    // Each row is a point of the assembly's construction geometry that names what its
    // location path (references/locations.plmxml) leads to: the association the
    // assembly gets (none when the path names nothing) and the entity reference read back.
    struct Row {
        const char* path;  // as the fixture writes it, after #PLMXML(
        const char* written;
        const char* read;
    };
    const Row rows[] = {
        {"JT-doc/face[@ID='12'])", "49/12", "#PLMXML(JT-doc/part[@name='Frame']/face[@ID='12'])"},
        {"JT-doc/part[@name='Frame']/face[@ID='12'])", "49/12", "#PLMXML(JT-doc/part[@name='Frame']/face[@ID='12'])"},
        {"JT-doc/face[@XT_ENTITY_ID='13'])", "49/13", "#PLMXML(JT-doc/part[@name='Frame']/face[@ID='13'])"},
        // A wire's edges are named as edges.
        {"JT-doc/type[@name='wire']/XT-doc/edge[@XT_ENTITY_ID='8'])", "52/8",
         "#PLMXML(JT-doc/part[@name='Frame']/wire[@ID='8'])"},
        // PMI and kinds the table does not know (99) are no geometry to read back.
        {"JT-doc/Note[@ID='7'])", "40/7", ""},
        {"JT-doc/Widget[@ID='7'])", "99/7", ""},
        {"JT-doc/type[@name='solid']/solid[@ID='3'])", "5001/-1", ""},
        // A name holding the grammar's own characters, escaped both ways.
        {"JT-doc/part[@name='it\\'s\\]']/face[@ID='6'])", "49/6 via it's]",
         "#PLMXML(JT-doc/part[@name='it\\'s\\]']/face[@ID='6'])"},
        // The path of an external reference's NGID, which no node of the file answers.
        {"PLMXML-doc/id=ext/NGID-doc/type[@name='face']/face[@ID='2'])", "49/2 via ", "#PLMXML(JT-doc/face[@ID='2'])"},
        // An NGID step without the object id before it is passed over.
        {"JT-doc/NGID-doc/face[@ID='5'])", "49/5", "#PLMXML(JT-doc/part[@name='Frame']/face[@ID='5'])"},
        {"PLMXML-doc/id=/NGID-doc/face[@ID='5'])", "49/5", "#PLMXML(JT-doc/part[@name='Frame']/face[@ID='5'])"},
        // Paths that name no entity: a type without id, a node only, ids that are no
        // numbers of the file, a test that is no attribute.
        {"JT-doc/type[@name='face'])", "none", ""},
        {"JT-doc/HierarchyID[@ID='4'])", "none", ""},
        {"JT-doc/face[@ID='x'])", "none", ""},
        {"JT-doc/face[@ID='99999999999'])", "none", ""},
        {"JT-doc/face[ID='5'])", "none", ""},
        // A number that does not read leaves the whole path unresolved.
        {"JT-doc/face[@ID='12']/edge[@ID='x'])", "none", ""},
    };
    ASSERT_TRUE(Write(PmiFixture("references/locations.plmxml", PartUnits::Metres)).Ok())
        << testsupport::Codes(writeResult_);
    auto* frame = dynamic_cast<TvxUnitHierarchy*>(Written());
    ASSERT_NE(frame, nullptr);
    std::map<int, std::string> rowById;  // the points' JT ids
    for (const WrittenEntity& e : WrittenEntities(frame, TvxPMIReferencePoint::classTypeID())) rowById[e.id] = e.name;
    std::map<std::string, std::string> written, read;
    for (int i = 0; i < frame->numPMIAssociations(); ++i) {
        int kind = 0;
        TvxPMIReference source, target;
        ASSERT_TRUE(frame->getPMIAssociation(i, kind, source, target, nullptr));
        EXPECT_EQ(kind, 11);
        written[rowById[source.getEntityId()]] = Target(target);
    }
    norix60::Document* document = ReadBack();
    ASSERT_NE(document, nullptr);
    for (norix_api::Object* o : document->GetElements())
        if (auto* cg = dynamic_cast<norix60::ConstructionGeometry*>(o))
            for (norix60::Point* p : cg->GetPoints())
                for (size_t i = 0; i < p->NumberOfEntityURIs(); ++i) read[p->GetName().ToUtf8()] += p->GetEntityURI(i).ToUtf8();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string row = "row" + std::to_string(i + 1);
        SCOPED_TRACE(rows[i].path);
        EXPECT_EQ(written.count(row) ? written[row] : "none", rows[i].written);
        EXPECT_EQ(read[row], rows[i].read);
    }
}

TEST_F(References, LeadersPointAtWhatTheirReferencesBecame)
{
    std::filesystem::copy_file(std::string(PLMXMLJT_EXAMPLES_DIR) + "/parts/saddle.xt", dir_ / "bracket.xt");
    // What each leader of a written note points at.
    auto writtenLeaders = [](TvxUnitHierarchy* node, const std::string& name) {
        std::vector<std::string> out;
        for (int i = 0; node && i < node->numPMIEntities(TvxPMIAnnotation::classTypeID()); ++i) {
            auto* a = static_cast<TvxPMIAnnotation*>(node->getPMIEntity(TvxPMIAnnotation::classTypeID(), i));
            TvxString text;
            if (!a->getName(text) || text.toUtf8() != name) continue;
            for (int j = 0; j < a->numLeaders(); ++j) {
                TvxPMIReference first, second;
                if (!a->getLeaderReference(j, first, second)) out.push_back("none");
                else out.push_back(Target(first) + (second.isEmpty() ? "" : " & " + Target(second)));
            }
        }
        return out;
    };
    // What each leader of a read note points at: always a reference of its own instance.
    auto readLeaders = [](norix60::Document* document) {
        std::map<std::string, std::vector<std::string>> out;
        for (const ReadAnnotation& a : Annotations(document)) {
            auto* display = dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI());
            if (!display) continue;
            const auto references = a.instance->GetReferences();
            const auto meetings = a.instance->GetAnn3DIntersectionReferences();
            for (norix60::Ann3DLeader* leader : display->GetLeaders()) {
                norix_api::Object* target = leader->ResolveReferenceRef();
                std::string text = "none";
                if (auto* g = dynamic_cast<norix60::GDEReference*>(target)) {
                    EXPECT_NE(std::find(references.begin(), references.end(), g), references.end());
                    text = ReadReference(g);
                } else if (auto* m = dynamic_cast<norix60::Ann3DIntersectionReference*>(target)) {
                    EXPECT_NE(std::find(meetings.begin(), meetings.end(), m), meetings.end());
                    text = "meeting";
                    for (norix60::GDEReference* g : m->GetReferences()) text += " {" + ReadReference(g) + "}";
                } else if (target) {
                    text = "elsewhere";
                }
                out[a.name].push_back(text);
            }
        }
        return out;
    };
    // The face, where the face meets the edge (the meeting keeps its face, though the
    // note refers to that face on its own too), the other note (entity 40/1), nothing;
    // from the plate, the bracket's face.
    const std::string face = "attached representation #PLMXML(XT-doc/face[@XT_ENTITY_ID='12'])";
    const std::map<std::string, std::vector<std::string>> read = {
        {"Pointing note",
         {face, "meeting {" + face + "} {attached representation #PLMXML(XT-doc/edge[@XT_ENTITY_ID='7'])}",
          "associated -> Target note", "none"}},
        {"Across note", {face}},
    };
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "mm" : "m");
        ASSERT_TRUE(Write(PmiFixture("references/leaders.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        EXPECT_EQ(writtenLeaders(WrittenChild("Bracket"), "Pointing note"),
                  (std::vector<std::string>{"49/12", "49/12 & 48/7", "40/1", "none"}));
        EXPECT_EQ(writtenLeaders(WrittenChild("Plate"), "Across note"),
                  (std::vector<std::string>{"49/12 via Frame,Bracket"}));
        EXPECT_EQ(readLeaders(ReadBack()), read);
    }
}
