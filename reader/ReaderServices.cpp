/*
 * Links properties with their owners and groups, turns toolkit texts into strings, and attaches
 * GDE references and JT ids to model objects. Both group overloads run through one template that
 * adds the property first and links it second. Ids given as application references are remembered
 * by entity category in a map on the reader, which is emptied when the PMI node changes, so
 * currentPmiNode must be set before ids are given. Ids written as user data do not enter that map;
 * there the owner's own elements are searched for duplicates.
 */
#include "reader/ReaderServices.h"

#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::String;

void LinkProperty(norix60::Property* property, norix_api::Object* owner)
{
    if (!property || !owner) return;
    property->AddOwnerURI(owner);
    // The view needs its exact class; for the annotation instance derived classes count too. Other
    // owners get only the link from the property to them.
    if (owner->IsExactly(norix60::norixClassProductRevisionView))
        static_cast<norix60::StructureRevisionView*>(owner)->AddPropertyURI(property);
    else if (owner->Is(norix60::norixClassAnn3DInstance))
        static_cast<norix60::StructureUsage*>(owner)->AddPropertyURI(property);
}

namespace {

template <class Group>
void AddToGroup(Group* group, norix60::Property* property, norix_api::Object* owner)
{
    if (!group || !property) return;
    group->AddProperty(property);
    LinkProperty(property, owner);
}

}  // namespace

void AddPropertyToGroup(norix60::PropertyGroup* group, norix60::Property* property, norix_api::Object* owner)
{
    AddToGroup(group, property, owner);
}

void AddPropertyToGroup(norix60::ValidationPropertyGroup* group, norix60::Property* property,
                        norix_api::Object* owner)
{
    AddToGroup(group, property, owner);
}

String PlainText(const TvxString& text)
{
    String out;
    ToNorixString(text, out, false);
    return out;
}

// AddGDEReference relies on this list: its last branch casts to a structure usage without a test,
// so a class added here needs a branch there as well.
bool TakesGDEReferences(const norix_api::Object* owner)
{
    return owner && (owner->IsExactly(norix60::norixClassAnn3DIntersectionReference) ||
                     owner->IsExactly(norix60::norixClassSection) || owner->Is(norix60::norixClassFeature) ||
                     owner->Is(norix60::norixClassStructureUsage));
}

norix60::GDEReference* JTReader::AddGDEReference(norix_api::Object* owner, int reasonCode, int originFlag)
{
    if (!TakesGDEReferences(owner)) return nullptr;
    norix60::GDEReference* reference = nullptr;
    if (owner->IsExactly(norix60::norixClassAnn3DIntersectionReference))
        reference = static_cast<norix60::Ann3DIntersectionReference*>(owner)->AddReference();
    else if (owner->IsExactly(norix60::norixClassSection))
        reference = static_cast<norix60::Section*>(owner)->AddReference();
    else if (owner->Is(norix60::norixClassFeature))
        reference = static_cast<norix60::Feature*>(owner)->AddReference();
    else
        reference = static_cast<norix60::StructureUsage*>(owner)->AddReference();
    if (!reference || owner->IsExactly(norix60::norixClassGDEInstance)) return reference;

    // Codes 78 and 79 give a component; 99 without supportReasonCode99 stays associated, like any
    // code not named here.
    norix60::eGDERelationshipTypeValue type = norix60::eGDERelationshipTypeAssociated;
    if (reasonCode == 11) type = norix60::eGDERelationshipTypeAttached;
    else if (reasonCode == 78 || reasonCode == 79) type = norix60::eGDERelationshipTypeComponent;
    else if (reasonCode == 99 && supportReasonCode99) type = norix60::eGDERelationshipTypeLinked;
    reference->SetType(type);
    if (originFlag != 0) reference->SetOrigin(1);
    return reference;
}

void JTReader::AddToIntListMap(norix_api::Map<int, norix_api::Array<int>*>& map, int key, int value)
{
    AppendToListOf(map, key, value);
}

namespace {

// Ids are compared within a category only, so a model view and a reference geometry may both carry
// id 5.
int EntityCategory(const TvxPMIEntity* entity)
{
    if (entity->isOfSubType(TvxPMIReferenceGeometry::classTypeID())) return 2;
    if (entity->isOfType(TvxPMIModelView::classTypeID())) return 3;
    // Groups, containers and view sets take their ids from a counter of their own.
    if (entity->isOfSubType(TvxPMIFolder::classTypeID())) return 4;
    return 1;
}

}  // namespace

void JTReader::AddPMIApplicationRef(norix_api::Object* owner, TvxPMIEntity* entity)
{
    if (!owner || !entity) return;
    // JT ids are unique within a part only: the ids already given belong to one node.
    if (intListNode != currentPmiNode) {
        // The map holds plain pointers, so the lists are deleted before the keys go.
        for (auto e : intListByKey) delete e.value;
        intListByKey.Clear();
        intListNode = currentPmiNode;
    }
    const int category = EntityCategory(entity);
    int id = -1;
    entity->getId(id);
    if (norix_api::Array<int>** given = intListByKey.Find(category); given && (*given)->Contains(id)) return;

    // When associativeUpdateApplicationRefs is set, entity types not in pmiEntityTypes take the
    // second path: the id goes into "JtId" user data on the owner instead of an application
    // reference.
    if (!associativeUpdateApplicationRefs || pmiEntityTypes.Contains(int(entity->typeID()))) {
        auto* ref = new norix60::ApplicationRef(owner);
        if (!ref) return;
        ref->SetApplication("Morvane");
        ref->SetLabel(String::Format("id=%d", id));
        // Recording comes last, so an id counts as given only once its reference exists.
        AddToIntListMap(intListByKey, category, id);
        return;
    }
    // Nothing is recorded for these, so the owner itself says whether it has the id.
    const String text = String::Format("%d", id);
    for (norix_api::Object* e : owner->GetElements())
        if (auto* known = NxCast<norix60::UserData>(e); known && known->GetType() == "JtId")
            for (norix60::UserValue* v : known->GetUserValues())
                if (v->GetTitle() == "JtId" && v->GetValue() == text) return;
    auto* data = new norix60::UserData(owner);
    if (!data) return;
    data->SetType("JtId");
    if (norix60::UserValue* value = data->AddUserValue()) {
        value->SetTitle("JtId");
        value->SetValue(text);
    }
}

}  // namespace morvane
