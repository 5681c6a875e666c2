// The operations through which the JT writer drives the PMI writer: the current part,
// the PMI of a part or assembly with the bookkeeping of its associative-update types,
// the model views of a (view, node) pair, and the default names of reference geometry.

#include <cstdio>

#include "frame/Casts.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// The associative-update types of model views, model-view lists, folders and sections.
constexpr TvxEntity::TypeID kModelViewType = TvxEntity::TypeID(148);
constexpr TvxEntity::TypeID kModelViewListType = TvxEntity::TypeID(149);
constexpr TvxEntity::TypeID kFolderType = TvxEntity::TypeID(152);
constexpr TvxEntity::TypeID kSectionType = TvxEntity::TypeID(159);

}  // namespace

void JTPMIWriterNew::SetCurrentPart(norix60::ProductRevisionView* view, TvxUnitHierarchy* node,
                                    AssocUpdateTypes* assocUpdateTypes)
{
    if (node != currentNode) {
        annotationEntities.Clear();
        datumEntityByLabel.Clear();  // a frame refers to the datum entities of its own node
        instanceReferencesDone.Clear();
        semanticsDone.Clear();
        missingDisplayKinds.Clear();
    }
    currentView = view;
    currentNode = node;
    currentNodeId = -1;
    if (node) node->getId(currentNodeId);
    targetAcceptsAssociations = 1;
    if (const ConfigOption* target = pmiOptions ? FindOption(pmiOptions, "adapters/JT/Tervex/exporter/TargetType") : nullptr;
        target && target->GetEnum() == 1 && node && !node->isOfType(TvxAssembly::classTypeID()))
        targetAcceptsAssociations = 0;
    if (writer) writer->currentAssocUpdateTypes = assocUpdateTypes;
}

Result JTPMIWriterNew::WritePMI()
{
    Result r;
    // Groups and folders are known by node (JTPMIWriter.h): what the names found for one
    // node stays with it, and nothing is emptied between nodes.
    r.Merge(ConvertView(currentView));
    if (currentView) {
        for (size_t i = 0; i < currentView->NumberOfGdeInstanceURIs(); ++i) {
            norix_api::Handle handle;
            r.Merge(currentView->ResolveGdeInstanceURI(i, handle));
            // A view's instance groups of annotations hold its annotations (ConvertView):
            // they are no design groups.
            auto* group = NxCast<norix60::GDEInstanceGroup>(handle.GetObject());
            if (group && !group->Is(norix60::norixClassAnn3DInstanceGroup)) {
                TvxPMIEntity* entity = nullptr;
                ConvertGDEInstanceGroup(group, &entity, 1, 0);
            }
        }
    }
    AssocUpdateTypes* types = writer ? writer->currentAssocUpdateTypes : nullptr;
    if (!types || !currentView) return r;

    // A type stays only when every object of its kind in the view already carries a JT id.
    if (types->Contains(kModelViewType)) {
        norix_api::Array<norix60::ProductView*>* views = nullptr;
        writer->GetModelViews(currentView, views);
        int modelViews = 0, sections = 0;
        for (size_t i = 0; views && i < views->Count(); ++i) {
            norix60::ProductView* view = (*views)[i];
            if (!view || view->GetUsage() != norix60::eProductViewUsageTypeModelView) continue;
            ++modelViews;
            int id = -1;
            bool known = writer->GetApplicationRefId(view, id);
            if (Object* section = view->HasSectionURI() ? view->ResolveSectionURI() : nullptr) {
                ++sections;
                if (!writer->GetApplicationRefId(section, id)) types->Remove(kSectionType);
            }
            if (!known) {
                types->Remove(kModelViewType);
                break;
            }
        }
        if (modelViews == 0) {
            types->Remove(kModelViewType);
            types->Remove(kSectionType);
        } else if (sections == 0) {
            types->Remove(kSectionType);
        }
    }
    bool folders = types->Contains(kFolderType), lists = types->Contains(kModelViewListType);
    if (folders || lists) {
        int listIds = 0, folderIds = 0;
        for (Object* o : currentView->GetElementsByClass("AssociatedFolder")) {
            if (!folders && !lists) break;
            Object* folder = static_cast<norix60::AssociatedFolder*>(o)->ResolveFolderURI();
            if (!folder) continue;
            const bool isList = folder->Is(norix60::norixClassModelViewList);
            int id = -1;
            if (writer->GetApplicationRefId(folder, id)) {
                ++(isList ? listIds : folderIds);
            } else if (isList) {
                types->Remove(kModelViewListType);
                lists = false;
            } else {
                types->Remove(kFolderType);
                folders = false;
            }
        }
        if (listIds == 0) types->Remove(kModelViewListType);
        if (folderIds == 0) types->Remove(kFolderType);
    }
    return r;
}

Result JTPMIWriterNew::WriteModelViews()
{
    Result r;
    norix_api::Array<norix60::ProductView*>* views = nullptr;
    if (!writer || !currentView) return r;
    writer->GetModelViews(currentView, views);
    if (!views) return r;
    for (norix60::ProductView* view : *views) {
        if (!view || view->GetUsage() != norix60::eProductViewUsageTypeModelView) continue;
        // A model view that fails costs only itself: its error is reported, the model
        // view (as far as it came) keeps its members, and the next one is written.
        TvxPMIModelView* modelView = nullptr;
        r.Merge(ConvertModelView(view, &modelView));

        // The design groups placed by the view's first occurrence, each at its location.
        if (norix60::Occurrence* occurrence = view->NumberOfOccurrences() > 0 ? view->GetOccurrence(0) : nullptr) {
            norix60::GDEInstanceGroup* group = nullptr;
            for (size_t i = 0; i < occurrence->NumberOfRepresentationURIs(); ++i) {
                for (size_t j = 0; j < occurrence->NumberOfInstanceURIs(); ++j)
                    if (auto* g = NxCast<norix60::GDEInstanceGroup>(occurrence->ResolveInstanceURI(j))) {
                        group = g;
                        break;
                    }
                TvxPMIEntity* entity = nullptr;
                ConvertGDEInstanceGroup(group, &entity, 0, 1);
                auto* representation = NxCast<norix60::Representation>(occurrence->ResolveRepresentationURI(i));
                // A representation without a compound representation names no location.
                norix60::CompoundRep* compound =
                    representation && representation->NumberOfCompoundReps() > 0 ? representation->GetCompoundRep(0)
                                                                                  : nullptr;
                norix_api::Reference location;
                // The location ties the group to geometry: only where the node takes associations.
                if (entity && compound && TakesAssociations() &&
                    compound->GetAttributeValue("location", location).Ok() &&
                    !location.GetURIs().IsEmpty()) {
                    String text = location.GetURIs()[0];
                    ParseLocation(&text, entity, 14, currentNode);
                }
            }
        }
        if (view->HasSectionURI())
            if (TvxPMIEntity* section = ConvertSection(view); section && modelView) {
                int id = -1, cadType = -1;
                section->getId(id);
                section->getCadType(cadType);
                modelView->addMember(id, cadType, TvxString(), -1);
            }
        ConvertModelViewAssociations(view, modelView);
    }
    return r;
}

void JTPMIWriterNew::DefaultName(norix60::DescriptionObject* object, const char* prefix, int counter, String& out,
                                 JTBase* reporter)
{
    out = String();
    TvxString name;
    if (object && object->HasName() && ToTvxStringForExport(object->GetName(), name, reporter)) {
        out = object->GetName();
        return;
    }
    char text[128];
    std::snprintf(text, sizeof text, "%s%d", prefix ? prefix : "", counter);
    out = String(text);
}

}  // namespace morvane
