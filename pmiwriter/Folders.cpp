// Design groups, PMI containers, folders, view sets and model-view lists of the current
// node. Groups and folders are found again by name (the first of a name decides its
// kind) or by object, always within the node that made them; an unnamed group or
// folder is found by object alone, so two of them never merge.

#include "frame/Casts.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// Membership kinds of design groups and containers.
constexpr int kContainerMember = 40;
// Reference members of a design group that is not a container get this code or the next, depending
// on whether its display preferences turn geometry off.
constexpr int kShownGeometry = 14;
constexpr int kHiddenGeometry = 19;
constexpr int kNestedGroup = 73;
constexpr int kAnnotationMember = -1;

// A null group counts as no container, so the unnamed design group of a node takes the ordinary
// path.
bool IsContainer(const norix60::GDEInstanceGroup* group)
{
    return group && group->GetSubType() == String("JTPMIContainer");
}

}  // namespace

// Looks the view up under the current node and converts it on a miss. The result stays null when
// the conversion sets nothing, so callers test it before use.
TvxPMIModelView* JTPMIWriterNew::FindOrConvertModelView(norix60::ProductView* view)
{
    TvxPMIModelView* modelView = nullptr;
    if (modelViewByProductView.Get({currentNode, view}, modelView)) return modelView;
    ConvertModelView(view, &modelView);
    return modelView;
}

// Finds or creates the folder of a group, then adds its members if convertMembers is set. The
// returned Result is not changed on any path; a failed creation shows as a null *entity.
Result JTPMIWriterNew::ConvertGDEInstanceGroup(norix60::GDEInstanceGroup* group, TvxPMIEntity** entity,
                                               int convertMembers, int lookupByObject)
{
    Result r;
    *entity = nullptr;
    const String name = group ? group->GetName() : String();
    // Without a group there is the node's one unnamed design group.
    const bool byName = !group || !name.IsEmpty();
    TvxPMIFolder* folder = nullptr;
    // An unnamed group is looked up by object whatever the flag says, since its empty name is not
    // a usable key.
    if ((lookupByObject || !byName) && group) folderByObject.Get({currentNode, group}, folder);
    // With lookupByObject 0, a named group goes straight to the name, so two groups called "A" in
    // one node share one folder.
    if (!folder && byName) folderByName.Get({currentNode, name}, folder);

    bool container = false;
    if (!folder) {
        container = IsContainer(group);
        folder = TvxCast<TvxPMIFolder>(TvxEntityFactory::createPMI(container ? 253 : 151, currentNode));
        if (!folder) return r;
        TvxString text;
        if (!container && !name.IsEmpty() && ToTvxStringForExport(name, text, this)) folder->setName(text);
        if (group) {
            writer->SetApplicationRefId(group, folder, &nextGroupId, &nextEntityId);
            folderByObject.Insert({currentNode, group}, folder);
        }
        // The empty name is stored here just for the null group. An unnamed real group has byName
        // false and stays out of this map.
        if (byName) folderByName.Insert({currentNode, name}, folder);
    }
    *entity = folder;
    auto* designGroup = TvxCast<TvxPMIDesignGroup>(folder);
    // The name may already belong to a view set made by WriteFolders. The cast then gives null,
    // and the entity is returned without members.
    if (!convertMembers || !group || !designGroup) return r;

    // Geometry counts as shown unless a display preference explicitly says otherwise; a single
    // such preference is enough, and later ones do not switch it back.
    bool showsGeometry = true;
    if (!container) {
        for (size_t i = 0; i < group->NumberOfPropertyURIs(); ++i)
            if (auto* preferences = NxCast<norix60::DisplayPreferences>(group->ResolvePropertyURI(i));
                preferences && preferences->HasDisplayGeometry() && !preferences->GetDisplayGeometry())
                showsGeometry = false;
        for (norix60::Attribute* attribute : group->GetAttributes()) {
            auto* data = NxCast<norix60::UserData>(attribute);
            if (!data) continue;
            for (norix60::UserValue* value : data->GetUserValues()) {
                TvxString title, text;
                // A property is added when both title and value convert; if either fails, the pair
                // is dropped.
                if (value && ToTvxStringForExport(value->GetTitle(), title, this) &&
                    ToTvxStringForExport(value->GetValue(), text, this))
                    designGroup->addDGProperty(title, text, TvxString());
            }
        }
    }

    for (norix60::GDEInstance* member : group->GetGdeInstances()) {
        if (!member) continue;
        if (member->Is(norix60::norixClassAnn3DInstance)) {
            // Anything other than an annotation or an annotation group leaves target null and is
            // skipped below.
            Object* instanced = member->ResolveInstancedURI();
            TvxPMIEntity* target = nullptr;
            norix60::ProductRevisionView* view = nullptr;
            if (auto* annotation = NxCast<norix60::Annotation3D>(instanced)) {
                writer->pmiEntityByAnnotation.Get(annotation, target);
                viewByAnnotation.Get(annotation, view);
            } else if (auto* annotationGroup = NxCast<norix60::Ann3DGroup>(instanced)) {
                writer->pmiEntityByAnn3DGroup.Get(annotationGroup, target);
                viewByGroup.Get(annotationGroup, view);
            }
            // Annotations are looked up here, not converted, so their entities and views must be
            // in the maps before this runs.
            if (!target || !view) continue;
            TvxHierarchy* node = nullptr;
            writer->GetNodeByPRVMap()->Get(view, node);
            // A member of another node is reached by the path down to it.
            TvxString path;
            // The path stays empty for a member of the current node, and also when no node is
            // known for its view.
            if (node && node != currentNode) writer->GetNodePath(currentNode, node, path);
            int id = -1, cadType = -1;
            target->getId(id);
            target->getCadType(cadType);
            designGroup->addEntity(id, cadType, path, container ? kContainerMember : kAnnotationMember);
        } else if (member->IsExactly(norix60::norixClassGDEInstance)) {
            if (!member->HasInstancedURI()) {
                // An instance that instances nothing is represented by its first reference;
                // further references are not read.
                if (member->NumberOfReferences() > 0)
                    ConvertGDEReference(member->GetReference(0), designGroup,
                                        container ? kContainerMember : showsGeometry ? kShownGeometry : kHiddenGeometry);
            } else if (auto* nested = NxCast<norix60::GDEInstanceGroup>(member->ResolveInstancedURI())) {
                TvxPMIEntity* inner = nullptr;
                // Members are not requested for the nested group, which ends the recursion after
                // one level. If A holds B and B holds C, this call links B to A; C is linked when
                // B is converted with its own members.
                ConvertGDEInstanceGroup(nested, &inner, 0, 0);
                int id = -1, cadType = -1;
                if (!inner || !inner->getId(id)) continue;
                inner->getCadType(cadType);
                designGroup->addEntity(id, cadType, TvxString(), container ? kContainerMember : kNestedGroup);
            }
        }
    }
    return r;
}

// Works in two passes: folders and view sets first, model-view lists after, because the lists find
// their view sets through folderByObject, which the first pass fills.
Result JTPMIWriterNew::WriteFolders()
{
    if (!currentView || !currentNode) return {};
    norix_api::Array<norix60::ModelViewList*> lists;
    for (Object* o : currentView->GetElementsByClass("AssociatedFolder")) {
        auto* folder = NxCast<norix60::Folder>(static_cast<norix60::AssociatedFolder*>(o)->ResolveFolderURI());
        if (!folder) continue;
        if (auto* list = NxCast<norix60::ModelViewList>(folder)) {
            lists.Append(list);
            continue;
        }
        const String name = folder->GetName();
        const bool byName = !name.IsEmpty();
        TvxPMIFolder* entity = nullptr;
        // A named folder is looked up by name alone, so it can meet a design group made earlier. A
        // view set named "A" then reuses that group's entity and adds no views.
        if (byName) folderByName.Get({currentNode, name}, entity);
        else folderByObject.Get({currentNode, folder}, entity);
        if (!entity) {
            const bool viewSet = folder->GetSubType() == String("viewSet");
            entity = TvxCast<TvxPMIFolder>(TvxEntityFactory::createPMI(viewSet ? 152 : 151, currentNode));
            if (!entity) continue;
            TvxString text;
            if (!name.IsEmpty() && ToTvxStringForExport(name, text, this)) entity->setName(text);
            writer->SetApplicationRefId(folder, entity, &nextGroupId, &nextEntityId);
            if (byName) folderByName.Insert({currentNode, name}, entity);
        }
        // Recorded even when the entity was found by name, so that the second pass can reach it
        // from the folder object.
        if (!folderByObject.Contains({currentNode, folder})) folderByObject.Insert({currentNode, folder}, entity);
        // Only a view set holds model views.
        auto* viewSet = TvxCast<TvxPMIViewSet>(entity);
        for (size_t i = 0; viewSet && i < folder->NumberOfFolderContentURIs(); ++i)
            if (auto* view = NxCast<norix60::ProductView>(folder->ResolveFolderContentURI(i)))
                if (TvxPMIModelView* modelView = FindOrConvertModelView(view)) {
                    int id = -1;
                    modelView->getId(id);
                    viewSet->addModelView(id, 98, -1);
                }
    }
    for (norix60::ModelViewList* list : lists) {
        TvxPMIModelViewList* target = TvxEntityFactory::createModelViewList(currentNode);
        if (!target) continue;
        TvxString text;
        // A name that fails to convert or is empty leaves the list unnamed, but its members are
        // still added.
        if (ToTvxStringForExport(list->GetName(), text, this) && !text.isEmpty()) target->setName(text);
        if (list->GetCurrent()) target->setCurrent(1);
        for (size_t i = 0; i < list->NumberOfFolderContentURIs(); ++i) {
            Object* content = list->ResolveFolderContentURI(i);
            if (auto* view = NxCast<norix60::ProductView>(content)) {
                if (TvxPMIModelView* modelView = FindOrConvertModelView(view)) target->addMember(modelView);
            } else if (auto* folder = NxCast<norix60::Folder>(content);
                       folder && folder->GetSubType() == String("viewSet")) {
                TvxPMIFolder* entity = nullptr;
                // Looked up without creating: a view set that the first pass did not register
                // under this node is left out of the list.
                folderByObject.Get({currentNode, folder}, entity);
                // The cast also drops a folder whose name had already been taken by a design
                // group.
                if (auto* viewSet = TvxCast<TvxPMIViewSet>(entity)) target->addMember(viewSet);
            }
        }
    }
    return {};
}

}  // namespace morvane
