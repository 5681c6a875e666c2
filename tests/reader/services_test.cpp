// The reader's services that its conversions and the PMI reader share: GDE references
// by reason code, PMI application references, property links, integer lists, layers
// and reference sets; and what a node lends to another object.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/OptionTable.h"
#include "norix60/Model.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"
#include "support/Elements.h"
#include "tervex/Tvx.h"

#include "ReaderFixture.h"

namespace {

using morvane::JTReaderInternal;
using norix_api::String;
using testsupport::DescribeElement;
using testsupport::ReferenceText;

// An empty subclass gives these tests a suite name of their own; document_ and Reader(), with its
// optional list of option settings, come from the base fixture.
class ReaderServices : public readertest::DocumentReaderFixture {};

}  // namespace

// Each row creates an owner of one class, asks for a reference with a reason code and an origin,
// and compares the text description of what came back. Origin shows in that text only when it is
// not zero: reason 78 with origin 1 gives "origin=1 type=component", reason 79 with origin 0 just
// "type=component".
TEST_F(ReaderServices, GDEReferencesByOwnerAndReasonCode)
{
    struct Case {
        norix_api::ClassId owner;
        int reason;
        int origin;
        // The value given to the SupportReasonCode99 option. The two rows with reason 99 expect
        // different types: associated for the section with FALSE, linked for the intersection
        // reference with TRUE.
        bool support99;
        const char* made;  // null: no reference
    };
    using namespace norix60;
    const Case cases[] = {
        {norixClassHoleFeature, 11, 0, false, "GDEReference type=attached\n"},
        {norixClassArcWeldDesignFeature, 78, 1, false, "GDEReference origin=1 type=component\n"},
        {norixClassInstance, 79, 0, false, "GDEReference type=component\n"},
        {norixClassSection, 99, 0, false, "GDEReference type=associated\n"},
        {norixClassAnn3DIntersectionReference, 99, 0, true, "GDEReference type=linked\n"},
        {norixClassAnn3DInstance, 10, 1, false, "GDEReference origin=1 type=associated\n"},
        // A plain GDE instance's references carry neither type nor origin.
        {norixClassGDEInstance, 11, 1, false, "GDEReference\n"},
        {norixClassFeatureDescriptions, 10, 0, false, nullptr},
        {norixClassUnit, 10, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owner) + "/" + std::to_string(c.reason));
        // The option is written out for FALSE as well, so that no row depends on its default.
        JTReaderInternal* reader = Reader({{"adapters/JT/import/SupportReasonCode99", c.support99 ? "TRUE" : "FALSE"}});
        norix_api::Object* owner = norix_api::GetClass(c.owner)->create();
        ASSERT_NE(owner, nullptr);
        document_->AddElement(owner);
        norix60::GDEReference* reference = reader->AddGDEReference(owner, c.reason, c.origin);
        if (c.made) {
            // ASSERT rather than EXPECT, because the next lines dereference the reference. A
            // failure here ends the whole test, so the rows after it do not run.
            ASSERT_NE(reference, nullptr);
            EXPECT_EQ(reference->GetOwner(), owner);
            EXPECT_EQ(DescribeElement(reference), c.made);
        } else {
            EXPECT_EQ(reference, nullptr);
            // A null return alone would not show a reference that was added to the owner and then
            // not reported, so the owner must also still be without elements.
            EXPECT_EQ(owner->NumberOfElements(), 0u);
        }
    }
    EXPECT_EQ(Reader()->AddGDEReference(nullptr, 10, 0), nullptr);
}

// The reader remembers which ids it has already tied to an application reference, so the calls
// below build on each other and their order is part of the test.
TEST_F(ReaderServices, PMIApplicationReferencesOncePerEntityOfAPart)
{
    using namespace norix60;
    TvxEntityPtr<TvxPart> first(TvxEntityFactory::createPart("first"));
    TvxEntityPtr<TvxPart> second(TvxEntityFactory::createPart("second"));
    // All six entities get id 5, so only their category or their part can tell them apart.
    auto pmi = [](TvxPart* part, int type, int id) {
        TvxPMIEntity* entity = TvxEntityFactory::createPMI(type, part);
        entity->setId(id);
        return entity;
    };
    TvxPMIEntity* note = pmi(first.get(), TvxPMINote::classTypeID(), 5);
    TvxPMIEntity* point = pmi(first.get(), TvxPMIReferencePoint::classTypeID(), 5);
    TvxPMIEntity* view = pmi(first.get(), TvxPMIModelView::classTypeID(), 5);
    TvxPMIEntity* group = pmi(first.get(), TvxPMIDesignGroup::classTypeID(), 5);
    TvxPMIEntity* viewSet = pmi(first.get(), TvxPMIViewSet::classTypeID(), 5);
    TvxPMIEntity* laterNote = pmi(second.get(), TvxPMINote::classTypeID(), 5);

    JTReaderInternal* reader = Reader();
    // A fresh object for each call, so that its description shows just what that call added.
    auto owner = [&] {
        norix_api::Object* o = norix_api::GetClass(norixClassAnn3DInstance)->create();
        document_->AddElement(o);
        return o;
    };
    norix60::ProductRevisionView* firstView = new norix60::ProductRevisionView(reader->instanceGraph);
    norix_api::Result ignored;
    // The first part goes through the PMI conversion before any reference is asked for; the same
    // call with the second part further down is what makes id 5 available again.
    reader->ConvertNodePMI(ignored, first.get(), firstView);
    struct Step {
        TvxPMIEntity* entity;
        const char* made;
    };
    // Categories: annotations, reference geometry, model views, and groups with view
    // sets; a design group and a view set of one id share their category.
    const Step steps[] = {
        {note, "Ann3DInstance\n  ApplicationRef application=Morvane label=id=5\n"},
        {note, "Ann3DInstance\n"},
        {point, "Ann3DInstance\n  ApplicationRef application=Morvane label=id=5\n"},
        {view, "Ann3DInstance\n  ApplicationRef application=Morvane label=id=5\n"},
        {group, "Ann3DInstance\n  ApplicationRef application=Morvane label=id=5\n"},
        {viewSet, "Ann3DInstance\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.entity->typeID());
        norix_api::Object* o = owner();
        reader->AddPMIApplicationRef(o, step.entity);
        EXPECT_EQ(DescribeElement(o), step.made);
    }
    // The ids of a later part are its own: its note of the same id is tied to it.
    reader->ConvertNodePMI(ignored, second.get(), firstView);
    norix_api::Object* later = owner();
    reader->AddPMIApplicationRef(later, laterNote);
    EXPECT_EQ(DescribeElement(later), "Ann3DInstance\n  ApplicationRef application=Morvane label=id=5\n");
    reader->AddPMIApplicationRef(nullptr, note);
    reader->AddPMIApplicationRef(later, nullptr);
    // Both null calls must do nothing: the one element left is the reference made for laterNote.
    EXPECT_EQ(later->NumberOfElements(), 1u);

    // Only the associative update types get references; other entities get their id as
    // user data, every time, but once per object.
    reader = Reader({{"adapters/JT/import/PMI/ApplicationRefs", "ASSOCIATIVE_UPDATE_TYPES"}});
    // With model views as the listed type, the view takes the reference path and the note the user
    // data path.
    reader->pmiEntityTypes.Append(int(TvxPMIModelView::classTypeID()));
    // The note comes twice, each time with a new object, and gets its user data both times; under
    // the default options its second turn gave nothing.
    for (TvxPMIEntity* entity : {note, note, view}) {
        norix_api::Object* o = owner();
        reader->AddPMIApplicationRef(o, entity);
        // The repeat on the same object must add nothing, whether the first call left a reference
        // or user data.
        reader->AddPMIApplicationRef(o, entity);
        EXPECT_EQ(DescribeElement(o), entity == view ? "Ann3DInstance\n  ApplicationRef application=Morvane label=id=5\n"
                                                     : "Ann3DInstance\n  UserData type=JtId\n    UserValue title=JtId value=5\n");
    }
}

TEST_F(ReaderServices, PropertiesLinkBothWaysOnlyWithViewsAndAnnotationInstances)
{
    using namespace norix60;
    // Called for its effect alone: the functions under test are free functions, and the returned
    // reader is not used.
    Reader();
    struct Case {
        norix_api::ClassId owner;
        bool named;  // the owner names the property back
    };
    const Case cases[] = {
        {norixClassProductRevisionView, true},
        {norixClassAnn3DInstance, true},
        {norixClassHoleFeature, false},
        {norixClassInstance, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        norix_api::Object* owner = norix_api::GetClass(c.owner)->create();
        document_->AddElement(owner);
        // A plain property group, then the group of a validation version.
        auto* group = new norix60::PropertyGroup(document_);
        auto* validation = new norix60::ValidationPropertyGroup(document_);
        // Both properties start without a parent, so the owner checked below can only have been
        // set by AddPropertyToGroup.
        auto* property = new norix60::Property(nullptr);
        auto* counted = new norix60::ValidationCount(nullptr);
        // Two relations come from one call: the group becomes the property's parent, while the
        // third argument is only linked to it by reference.
        morvane::AddPropertyToGroup(group, property, owner);
        morvane::AddPropertyToGroup(validation, counted, owner);
        EXPECT_EQ(property->GetOwner(), group);
        EXPECT_EQ(counted->GetOwner(), validation);
        // The cast gives both list elements one type; without it the braced list has no common
        // element type to deduce and does not compile.
        for (norix60::Property* p : {property, static_cast<norix60::Property*>(counted)})
            EXPECT_EQ(ReferenceText(p, "ownerRefs"), "->" + owner->GetClassName().ToUtf8());
        // The back references follow the order of the two calls above; an owner that does not name
        // its properties gives an empty text.
        EXPECT_EQ(ReferenceText(owner, "propertyRefs"), c.named ? "->Property,->ValidationCount" : "");
        // Neither a null group nor a null owner may change the links: the property still names its
        // owner exactly once afterwards.
        morvane::AddPropertyToGroup(static_cast<norix60::PropertyGroup*>(nullptr), property, owner);
        morvane::LinkProperty(property, nullptr);
        EXPECT_EQ(ReferenceText(property, "ownerRefs"), "->" + owner->GetClassName().ToUtf8());
    }
}

TEST_F(ReaderServices, IntegerListsByKeyKeepTheirOrder)
{
    JTReaderInternal* reader = Reader();
    norix_api::Map<int, norix_api::Array<int>*> map;
    // Key 5 receives 1, 1 and 4 with key 3 in between, which shows that equal values are kept and
    // that lists do not mix.
    for (auto [key, value] : {std::pair{5, 1}, {3, 2}, {5, 1}, {5, 4}}) reader->AddToIntListMap(map, key, value);
    ASSERT_EQ(map.Count(), 2u);
    auto values = [&](int key) {
        std::string out;
        // Find gives a pointer to the stored list pointer, or null for an absent key, hence the
        // double dereference; an absent key yields an empty text instead of a crash.
        if (norix_api::Array<int>** list = map.Find(key))
            for (int v : **list) out += " " + std::to_string(v);
        return out;
    };
    EXPECT_EQ(values(3), " 2");
    EXPECT_EQ(values(5), " 1 1 4");
    // The map holds plain pointers to the lists that AddToIntListMap allocated, so they have to be
    // freed here.
    for (auto e : map) delete e.value;
}

TEST_F(ReaderServices, LayersOfEntitiesAndReferenceSets)
{
    using namespace norix60;
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("p"));
    auto* note = static_cast<TvxPMIGenericEntity*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    // Layer 9 is filled before layer 2, so that the manager's first layer is not the one with the
    // lowest number.
    for (int number : {9, 2}) {
        manager->getLayerByNumber(number)->addEntity(part.get());
        manager->getLayerByNumber(number)->addEntity(note);
    }
    JTReaderInternal* reader = Reader();
    auto owner = [&] {
        norix_api::Object* o = norix_api::GetClass(norixClassAnn3DInstance)->create();
        document_->AddElement(o);
        return static_cast<StructureUsage*>(o);
    };
    // A structure node joins all its layers, any other entity the manager's first.
    StructureUsage* forPart = owner();
    StructureUsage* forNote = owner();
    EXPECT_TRUE(reader->ConvertNodeLayers(part.get(), forPart));
    EXPECT_TRUE(reader->ConvertNodeLayers(note, forNote));
    morvane::LayerIndex layers;
    EXPECT_EQ(morvane::GetEntityLayer(layers, note), 9);
    // A part on no layer: the conversion reports false and the lookup gives -1.
    TvxEntityPtr<TvxPart> alone(TvxEntityFactory::createPart("alone"));
    EXPECT_FALSE(reader->ConvertNodeLayers(alone.get(), owner()));
    EXPECT_EQ(morvane::GetEntityLayer(layers, alone.get()), -1);
    // Layer 9 exists by now, so the call must return that same object, but it still links forNote
    // to it once more.
    EXPECT_EQ(reader->GetOrCreateLayer(9, forNote), reader->layerByNumber.Find(9) ? *reader->layerByNumber.Find(9) : nullptr);
    // Layer 9 has three owners: forPart, forNote from its conversion, and forNote again from
    // GetOrCreateLayer. Layer 2 has only forPart, since the note joined just the first layer.
    EXPECT_EQ(DescribeElement(reader->layerInformationGroup),
              "PropertyGroup name=Layer Information\n"
              "  Layer ownerRefs=->Ann3DInstance,->Ann3DInstance,->Ann3DInstance value=9\n"
              "  Layer ownerRefs=->Ann3DInstance value=2\n");
    EXPECT_EQ(ReferenceText(forPart, "propertyRefs"), "->Layer,->Layer");
    // Both entries are layer 9, one from each call, whereas the two of forPart are layers 9 and 2.
    EXPECT_EQ(ReferenceText(forNote, "propertyRefs"), "->Layer,->Layer");

    // Reference sets: one geometry set per name, named by the target once per mention.
    note->addAttrProperty("TERVEX MULTICAD REFSET", "A,B,A", 0);
    StructureUsage* target = owner();
    norix_api::Result result;
    EXPECT_TRUE(reader->ConvertReferenceSets(result, note, target).IsEmpty());
    EXPECT_EQ(ReferenceText(target, "propertyRefs"), "->GeometrySet(A),->GeometrySet(B),->GeometrySet(A)");
    EXPECT_EQ(document_->GetElementsByClass("GeometrySet").Count(), 2u);
    StructureUsage* none = owner();
    reader->ConvertReferenceSets(result, static_cast<TvxPMIGenericEntity*>(
                                             TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get())), none);
    EXPECT_EQ(ReferenceText(none, "propertyRefs"), "");
    // Asked after another note has been through the conversion, so the mark on the first one must
    // have lasted.
    EXPECT_TRUE(reader->IsRefSetConverted(note));
}

// What a discarded sub-node part lends to the representation that stands for it.
TEST_F(ReaderServices, ANodesAttributesOnAnotherObject)
{
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Nut", 2, 3));
    // The extension is dropped in the JtFileName user data, giving "sub/nut", while
    // currentFileName keeps the full "sub/nut.JT".
    part->setFileName("sub/nut.JT");
    part->addProperty(TvxEntityFactory::createProperty("Grade", "8"));
    part->setReferenceId(2, "item");
    JTReaderInternal* reader = Reader();
    auto* representation = new norix60::Representation(document_);
    norix_api::Result result;
    EXPECT_TRUE(reader->AddNodeAttributes(result, part.get(), representation).IsEmpty());
    // The part's name and the two numbers given at its creation form the label "Nut.part;2;3:";
    // the property, the reference id and the file name each become a user data block, in this
    // order.
    EXPECT_EQ(DescribeElement(representation),
              "Representation\n"
              "  ApplicationRef application=Morvane label=Nut.part;2;3:\n"
              "  UserData type=TvxProperties\n"
              "    UserValue title=Grade type=string value=8\n"
              "  UserData type=Hidden_Metadata\n"
              "    UserValue title=__CAD_ITEM_UID value=item\n"
              "  UserData name=JtFileName\n"
              "    UserValue title=JtFileName value=sub/nut\n");
    EXPECT_EQ(reader->currentFileName, String("sub/nut.JT"));
    reader->AddNodeAttributes(result, nullptr, representation);
    // Still the four elements from the first call, one reference and three user data blocks: a
    // null node adds nothing.
    EXPECT_EQ(representation->NumberOfElements(), 4u);
}
