// References and reference geometry read from JT files built with the toolkit: what a
// reference becomes by the type of its target, references that wait for a target of a
// later node (and those whose target never comes), containers, and the display of
// reference geometry from the toolkit's values or its text properties.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

class ReadReferences : public PmiRoundTrip {
protected:
    norix60::Document* SaveAndRead(const std::function<TvxUnitHierarchy*()>& build)
    {
        {
            TvxEntityPtr<TvxUnitHierarchy> root(build());
            written_ = SaveTree(root.get(), dir_, "pmi.jt");
        }
        return ReadBack();
    }
};

template <class T>
T* Add(TvxUnitHierarchy* node, int id, const char* name = nullptr)
{
    auto* entity = static_cast<T*>(TvxEntityFactory::createPMI(T::classTypeID(), node));
    entity->setId(id);
    if (name) entity->setName(name);
    return entity;
}

// A reference to the entity of the type and id, through links to the nodes.
TvxPMIReference To(int type, int id, std::initializer_list<TvxHierarchy*> nodes = {})
{
    TvxPMIReference r;
    r.setEntityType(type);
    r.setEntityId(id);
    for (TvxHierarchy* node : nodes) r.addLink()->setNode(node);
    return r;
}

// What the references of each read annotation lead to, by the annotation's name.
std::map<std::string, std::string> Targets(norix60::Document* document)
{
    std::map<std::string, std::string> out;
    auto describe = [](norix60::GDEReference* g) {
        std::string text = g->GetType().ToString().ToUtf8();
        if (g->GetOrigin()) text += " origin";
        if (auto* locator = dynamic_cast<norix60::LocatorRef*>(g->GetEntityRef())) {
            norix_api::Object* target = locator->ResolveLocationURI();
            if (auto* instance = dynamic_cast<norix60::Ann3DInstance*>(target))
                target = instance->ResolveInstancedURI();
            if (auto* group = dynamic_cast<norix60::GDEInstanceGroup*>(target))
                text += " group " + group->GetName().ToUtf8() + " " + group->GetSubType().ToUtf8();
            else if (auto* object = dynamic_cast<norix60::DescriptionObject*>(target))
                text += " -> " + object->GetClassName().ToUtf8() + " " + object->GetName().ToUtf8();
            else
                text += " " + locator->GetLocationURI().ToUtf8();
        } else {
            text += " (no target)";
        }
        return text;
    };
    for (const ReadAnnotation& a : PmiRoundTrip::Annotations(document)) {
        std::string& text = out[a.name];
        for (norix60::GDEReference* g : a.instance->GetReferences()) text += "[" + describe(g) + "]";
        for (norix60::Ann3DIntersectionReference* meeting : a.instance->GetAnn3DIntersectionReferences()) {
            text += "[meeting";
            for (norix60::GDEReference* g : meeting->GetReferences()) text += " {" + describe(g) + "}";
            text += "]";
        }
    }
    return out;
}

// The containers of the read document.
size_t Containers(norix60::Document* document)
{
    size_t n = 0;
    for (norix_api::Object* o : document->GetElementsByClass("GDEInstanceGroup"))
        n += static_cast<norix60::GDEInstanceGroup*>(o)->GetSubType() == "JTPMIContainer";
    return n;
}

int Count(const std::vector<std::string>& messages, const std::string& text)
{
    int n = 0;
    for (const std::string& m : messages) n += m.find(text) != std::string::npos;
    return n;
}

}  // namespace

TEST_F(ReadReferences, EachKindOfTargetAndEachReferenceOnce)
{
    configuration_.Set("adapters/JT/import/PMI/Containers", "true");
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("");
        auto* container = Add<TvxPMIContainer>(part, 30, "Box");
        (void)container;
        Add<TvxPMIReferencePoint>(part, 5, "Datum point");
        auto* callout = Add<TvxPMICalloutDimension>(part, 1, "Callout");
        (void)callout;
        auto* note = Add<TvxPMINote>(part, 2, "Note");
        // The same reference twice is one; another reason or origin is another.
        note->addReference(To(49, 12), 10, 0);
        note->addReference(To(49, 12), 10, 0);
        note->addReference(To(49, 12), 11, 1);
        // Annotations of every kind, callouts too; reference geometry; the node itself
        // (a node without a name); containers, once however often they are named.
        note->addReference(To(20, 1), 10, 0);
        note->addReference(To(29, 5), 10, 0);
        note->addReference(To(55, 0), 10, 0);
        note->addReference(To(100, 30), 10, 0);
        note->addReference(To(100, 30), 11, 0);
        // Model views, features and types without a word make none.
        note->addReference(To(98, 40), 10, 0);
        note->addReference(To(101, 41), 10, 0);
        note->addReference(To(37, 42), 10, 0);
        note->addIntersectionReference(To(49, 1), To(48, 2), 11, 1);
        // An annotation without references of its own takes those of its associations.
        auto* associated = Add<TvxPMINote>(part, 3, "Associated");
        TvxPMIReference source = To(40, 3);
        part->addPMIAssociation(10, source, To(48, 9));
        (void)associated;
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    const std::map<std::string, std::string> expected = {
        {"Associated", "[associated #PLMXML(JT-doc/edge[@ID='9'])]"},
        {"Callout", ""},
        {"Note", "[associated #PLMXML(JT-doc/face[@ID='12'])][attached origin #PLMXML(JT-doc/face[@ID='12'])]"
                 "[associated -> CalloutDimension Callout][associated -> RefPoint Datum point]"
                 "[associated #PLMXML(JT-doc//type[@name='JT'])][associated group Box JTPMIContainer]"
                 "[attached group Box JTPMIContainer]"
                 "[meeting {attached origin #PLMXML(JT-doc/face[@ID='1'])} {attached origin #PLMXML(JT-doc/edge[@ID='2'])}]"},
    };
    EXPECT_EQ(Targets(document), expected);
    EXPECT_EQ(Containers(document), 1u);
    EXPECT_EQ(Count(Warnings(), "Unhandled data type encountered: Unhandled destinationEntityType for Reference"), 1);
}

TEST_F(ReadReferences, ContainersOnlyWhenAskedFor)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        Add<TvxPMIContainer>(part, 30, "Box");
        Add<TvxPMINote>(part, 2, "Note")->addReference(To(100, 30), 10, 0);
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(Targets(document), (std::map<std::string, std::string>{{"Note", ""}}));
    EXPECT_EQ(Containers(document), 0u);
}

TEST_F(ReadReferences, ReferencesWaitForTheTargetsOfLaterNodes)
{
    // Part A refers to PMI of part B and of the assembly, both read after it; to
    // reference geometry of B known by its type 99 only (the first entity of B); and to
    // entities that never come: of A itself, and of the assembly, whose PMI is read
    // only after both parts.
    norix60::Document* document = SaveAndRead([] {
        TvxAssembly* frame = Assembly("Frame");
        TvxPart* a = Part("A");
        TvxPart* b = Part("B");
        frame->addChild(a);
        frame->addChild(b);
        auto* point = Add<TvxPMIReferencePoint>(b, 5, "B point");
        point->setCadType(99);
        Add<TvxPMINote>(b, 1, "B note");
        Add<TvxPMINote>(frame, 1, "Frame note");
        auto* note = Add<TvxPMINote>(a, 1, "A note");
        note->addReference(To(40, 1, {b}), 10, 0);
        note->addReference(To(40, 1, {frame}), 10, 0);
        note->addReference(To(99, 5, {b}), 10, 0);
        note->addReference(To(40, 9), 10, 0);
        note->addReference(To(29, 77), 10, 0);
        note->addReference(To(40, 8, {frame}), 10, 0);
        return frame;
    });
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(Targets(document)["A note"],
              "[associated -> Note B note][associated -> Note Frame note][associated -> RefPoint B point]");
    // Those that never came are left out, and said so.
    EXPECT_EQ(Count(Warnings(), "1 reference(s) to PMI entity 9 (type 40) of \"A\" left out"), 1);
    EXPECT_EQ(Count(Warnings(), "1 reference(s) to PMI entity 77 (type 29) of \"A\" left out"), 1);
    EXPECT_EQ(Count(Warnings(), "1 reference(s) to PMI entity 8 (type 40) of \"Frame\" left out"), 1);
}

TEST_F(ReadReferences, ReferencesToNodesWhosePmiIsNotReadAreLeftOutAtTheEnd)
{
    configuration_.Set("adapters/JT/general/PMIOption", "PART_ONLY");
    norix60::Document* document = SaveAndRead([] {
        TvxAssembly* frame = Assembly("Frame");
        TvxPart* a = Part("A");
        frame->addChild(a);
        Add<TvxPMINote>(frame, 1, "Frame note");
        Add<TvxPMINote>(a, 1, "A note")->addReference(To(40, 1, {frame}), 10, 0);
        return frame;
    });
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(Targets(document), (std::map<std::string, std::string>{{"A note", ""}}));
    EXPECT_EQ(Count(Warnings(), "1 reference(s) to PMI entity 1 (type 40) of \"Frame\" left out"), 1);
}

namespace {

// The display of each read piece of reference geometry: its properties in order.
std::map<std::string, std::string> Displays(norix60::Document* document)
{
    std::map<std::string, std::string> out;
    for (norix_api::Object* o : document->GetElementsByClass("ConstructionGeometry"))
        for (norix_api::Object* e : o->GetElements()) {
            auto* g = dynamic_cast<norix60::Geometry*>(e);
            if (!g) continue;
            std::string text;
            if (norix60::PropertyGroup* group = g->GetPropertyGroup())
                for (norix60::Property* p : group->GetProperties()) {
                    text += p->GetClassName().ToUtf8();
                    if (auto* c = dynamic_cast<norix60::Colour*>(p)) {
                        auto values = [](const norix_api::Array<double>& v) {
                            std::string s;
                            for (double d : v) s += (s.empty() ? "" : " ") + std::to_string(int(d * 10));
                            return s;
                        };
                        text += "(";
                        if (c->HasAmbient()) text += "ambient " + values(c->GetAmbient()) + ";";
                        if (c->HasDiffuse()) text += "diffuse " + values(c->GetDiffuse()) + ";";
                        if (c->HasAlpha()) text += "alpha " + std::to_string(int(c->GetAlpha() * 10)) + ";";
                        if (c->HasShininess()) text += "shininess " + std::to_string(int(c->GetShininess() * 10));
                        text += ")";
                    }
                    if (auto* d = dynamic_cast<norix60::PointDisplay*>(p)) text += "(" + d->GetStyle().ToString().ToUtf8() + ")";
                    if (auto* d = dynamic_cast<norix60::LineDisplay*>(p))
                        text += "(" + (d->HasStyle() ? d->GetStyle().ToString().ToUtf8() : "-") + " " +
                                d->GetThickness().ToString().ToUtf8() +
                                (d->HasWidthURI() ? " width" : "") + ")";
                    if (dynamic_cast<norix60::Layer*>(p)) text += "(" + std::to_string(static_cast<norix60::Layer*>(p)->GetValue()) + ")";
                    text += " ";
                }
            for (size_t i = 0; i < g->NumberOfPropertyURIs(); ++i)
                if (auto* set = dynamic_cast<norix60::GeometrySet*>(g->ResolvePropertyURI(i)))
                    text += "set " + set->GetName().ToUtf8() + " ";
            out[g->GetName().ToUtf8()] = text;
        }
    return out;
}

}  // namespace

TEST_F(ReadReferences, ReferenceGeometryDisplayFromTheToolkitOrItsTextProperties)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        auto* full = Add<TvxPMIReferencePoint>(part, 1, "Full");
        full->setMaterialAmbientColour({0.1, 0.1, 0.1, 1});
        full->setMaterialDiffuseColour({1, 0, 0, 0.5});
        full->setMaterialSpecularColour({0, 0, 0, 1});
        full->setMaterialEmissionColour({0, 0, 0, 1});
        full->setMaterialShininess(0.3);
        full->setDrawStyleType(12);
        // The toolkit has no material; the text holds eight numbers, or two.
        auto* eight = Add<TvxPMIReferencePoint>(part, 2, "Eight");
        eight->addAttrProperty("TERVEX MULTICAD COLOR", "0.2,0.2,0.2,1,0,1,0,0.5", 1);
        eight->addAttrProperty("TERVEX MULTICAD REFSET", "A,B", 1);
        auto* two = Add<TvxPMIReferencePoint>(part, 3, "Two");
        two->addAttrProperty("TERVEX MULTICAD COLOR", "0.2,0.2", 1);
        two->addAttrProperty("TERVEX MULTICAD REFSET", "B", 1);
        // Draw style 13 is none; a point style wins over a line width; without a draw
        // style lines get a solid normal line and points nothing; the name may come from
        // the text property.
        Add<TvxPMIReferencePoint>(part, 4, "Thirteen")->setDrawStyleType(13);
        auto* styled = Add<TvxPMIReferencePoint>(part, 5, "Styled");
        styled->setDrawStyleType(9);
        styled->setWidth(TvxPMIReferenceGeometry::kWidthPixels, 2);
        auto* axis = Add<TvxPMIReferenceAxis>(part, 6, "Axis");
        axis->setAxis({0, 0, 0, 0, 0, 1});
        axis->setWidth(TvxPMIReferenceGeometry::kWidthPixels, 2);
        auto* plain = Add<TvxPMIReferencePoint>(part, 7);
        plain->addAttrProperty("TERVEX MULTICAD NAME", "Named by text", 1);
        auto* hidden = Add<TvxPMIReferencePlane>(part, 8, "Hidden");
        hidden->setVisibility(0);
        hidden->setDrawStyleWidth(2);
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    const std::map<std::string, std::string> expected = {
        {"Full", "Colour(ambient 1 1 1;diffuse 10 0 0;alpha 5;shininess 3) PointDisplay(circle) "},
        {"Eight", "Colour(ambient 2 2 2;diffuse 0 10 0;alpha 5;) set A set B "},
        {"Two", "Colour() set B "},
        {"Thirteen", ""},
        {"Styled", "PointDisplay(point) "},
        {"Axis", "LineDisplay(solid normal width) "},
        {"Named by text", ""},
        {"Hidden", "Visibility LineDisplay(- thin) "},
    };
    EXPECT_EQ(Displays(document), expected);
    // Incomplete colours are said of each, by name, and do not end the read.
    const std::string codes = Codes();
    EXPECT_EQ(codes, "529/1 529/1 ");
    EXPECT_EQ(document->GetElementsByClass("GeometrySet").Count(), 2u);
}

TEST_F(ReadReferences, ReferenceGeometryShapesInMetres)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part", 2);
        Add<TvxPMIReferencePoint>(part, 1, "Point")->setPoint(10, 0, 5);
        Add<TvxPMIReferenceAxis>(part, 2, "Axis")->setAxis({0, 0, 0, 0, 0, 100});
        // A side of no length keeps the default axis and no range; far corners give the
        // default plane.
        Add<TvxPMIReferencePlane>(part, 3, "Flat")->setPlane({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1});
        Add<TvxPMIReferencePlane>(part, 4, "Far")->setPlane({1e21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
        const double origin[3] = {1000, 0, 0}, x[3] = {0, 0, 0}, y[3] = {0, 2, 0};
        Add<TvxPMICoordinateSystem>(part, 5, "Frame")->setCoordinateFrame(origin, x, y);
        // A circle without its radius is no circle.
        Add<TvxPMIReferenceCircle>(part, 6, "No radius")->setOrigin(1, 2, 3, 0);
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    std::map<std::string, std::string> shapes;
    auto v = [](const norix_api::Vector& p) {
        char text[96];
        std::snprintf(text, sizeof text, "%.17g %.17g %.17g", p.x, p.y, p.z);
        return std::string(text);
    };
    for (norix_api::Object* o : document->GetElementsByClass("ConstructionGeometry"))
        for (norix_api::Object* e : o->GetElements()) {
            std::string& s = shapes[static_cast<norix60::Geometry*>(e)->GetName().ToUtf8()];
            if (auto* p = dynamic_cast<norix60::Point*>(e)) s = v(p->GetPosition());
            if (auto* l = dynamic_cast<norix60::Line*>(e)) s = v(l->GetDirection());
            if (auto* p = dynamic_cast<norix60::Plane*>(e))
                s = v(p->GetOrigin()) + " x " + v(p->GetXAxis()) + (p->HasEndU() ? " u" : "") + (p->HasEndV() ? " v" : "");
            if (auto* c = dynamic_cast<norix60::CoordinateSystem*>(e))
                s = v(c->GetOrigin()) + " x " + v(c->GetXAxis()) + " z " + v(c->GetZAxis());
        }
    const std::map<std::string, std::string> expected = {
        {"Point", "0.01 0 0.0050000000000000001"},
        {"Axis", "0 0 0.10000000000000001"},
        {"Flat", "0.001 0.001 0.001 x 1 0 0 v"},
        {"Far", "0 0 0 x 1 0 0"},
        // The origin takes the unit's factor as it is, like every other position.
        {"Frame", "1 0 0 x 1 0 0 z 0 0 1"},
    };
    EXPECT_EQ(shapes, expected);
}

TEST_F(ReadReferences, PointersIntoTheGeometryOfOtherNodes)
{
    // The assembly refers to a face of a part whose B-rep counts as XT, to a wire of it,
    // and to a face along a path that no node of the file answers.
    configuration_.Set("adapters/JT/import/ConvertRepresentations", "BREP");
    norix60::Document* document = SaveAndRead([] {
        TvxAssembly* frame = Assembly("Frame");
        TvxPart* part = Part("P'1");
        frame->addChild(part);
        TvxEntityPtr<TvxProperty> origin(TvxEntityFactory::createProperty("JT_PROP_ORIGINATING_BREPTYPE", "XTBrep"));
        part->addProperty(origin.get());
        auto* note = Add<TvxPMINote>(frame, 1, "Frame note");
        note->addReference(To(49, 12, {part}), 10, 0);
        note->addReference(To(52, 8, {part}), 10, 0);
        TvxPMIReference elsewhere = To(49, 3);
        elsewhere.setPath("X.part;0;7:");
        note->addReference(elsewhere, 10, 0);
        return frame;
    });
    ASSERT_NE(document, nullptr) << Codes();
    std::string got;
    for (const ReadAnnotation& a : Annotations(document))
        for (norix60::GDEReference* g : a.instance->GetReferences()) {
            auto* locator = dynamic_cast<norix60::LocatorRef*>(g->GetEntityRef());
            ASSERT_NE(locator, nullptr);
            got += locator->GetLocationURI().ToUtf8();
            for (size_t i = 0; i < g->NumberOfPathRefs(); ++i)
                if (auto* instance = dynamic_cast<norix60::Instance*>(g->ResolvePathRef(i)))
                    got += " path " + static_cast<norix60::DescriptionObject*>(instance->ResolvePartURI())->GetName().ToUtf8();
            if (auto* context = dynamic_cast<norix60::ExternalReference*>(locator->ResolveContextURI()))
                got += " in " + context->GetNGID().ToUtf8();
            got += "\n";
        }
    // The part's name is escaped in the pointers. A node of no instance number has no
    // instance in the document, so its path stays as the reference's path text.
    EXPECT_EQ(got,
              "#PLMXML(XT-doc/part[@name='P\\'1']/face[@XT_ENTITY_ID='12']) in P'1.part;0;0:\n"
              "#PLMXML(JT-doc/part[@name='P\\'1']/type[@name='wire']/XT-doc/edge[@XT_ENTITY_ID='8']) in P'1.part;0;0:\n"
              "#PLMXML(JT-doc/face[@ID='3']) in X.part;0;7:\n");
}
