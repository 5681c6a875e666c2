// References of annotations to geometry and to other PMI, the leaders that point at
// them, the references that wait for their target, and PMI containers.

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "pmireader/PartPMI.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

// Gives an annotation instance its references in three steps: those of the entity itself, its
// intersection references, and, if these bring nothing, the ones its node's associations supply.
// Each is resolved before ConvertReference, which does not resolve. Leader records for the
// annotation must be in place before the call, since they are matched along the way and removed at
// the end.
Result& JTReader::ConvertAnnotationReferences(Result& out, TvxHierarchy* node, TvxPMIEntity* entity,
                                              const AssociationMap& map, norix60::Ann3DInstance* instance)
{
    if (!entity || !instance) return out;
    // Shared by the entity's own references and the associations, so an association that repeats a
    // target already taken adds no second reference.
    norix_api::Array<ReferenceTargets> targets;
    auto* referenceMapEntity = referenceMap.As<TvxReferenceMap>();
    bool noReferences = false;
    if (auto* visual = TvxCast<TvxPMIVisualEntity>(entity)) {
        noReferences = visual->numReferences() == 0;
        for (int i = 0; i < visual->numReferences(); ++i) {
            TvxPMIReference reference;
            int reason = 0, origin = 0;
            if (!visual->getReference(i, reference, reason, origin)) continue;
            TvxHierarchy* target = nullptr;
            ResolveReference(reference, node, target, referenceMapEntity);
            ConvertReference(entity, targets, instance, node, reference, reason, origin);
        }
    }
    if (auto* annotation = TvxCast<TvxPMIAnnotation>(entity)) {
        // Intersection references count as references of its own, even when the visual entity
        // lists none.
        if (annotation->numIntersectionReferences() > 0) noReferences = false;
        for (int i = 0; i < annotation->numIntersectionReferences(); ++i) {
            TvxPMIReference first, second;
            int reason = 0, origin = 0;
            if (!annotation->getIntersectionReference(i, first, second, reason, origin)) continue;
            norix60::Ann3DIntersectionReference* meeting = instance->AddAnn3DIntersectionReference();
            if (!meeting) continue;
            // A meeting keeps both its targets, even one the annotation also refers to
            // on its own.
            norix_api::Array<ReferenceTargets> meetingTargets;
            for (TvxPMIReference* reference : {&first, &second}) {
                TvxHierarchy* target = nullptr;
                ResolveReference(*reference, node, target, referenceMapEntity);
                ConvertReference(entity, meetingTargets, meeting, node, *reference, reason, origin);
            }
        }
    }
    // Without references of its own, the annotation takes those its node's associations
    // give it (resolved when the map was built).
    if (noReferences || (instance->NumberOfReferences() == 0 && instance->NumberOfAnn3DIntersectionReferences() == 0)) {
        int id = -1, cadType = -1;
        entity->getId(id);
        entity->getCadType(cadType);
        if (const norix_api::Array<AssociationInfo>* infos = map.Find(AssociationKey(cadType, id)))
            for (const AssociationInfo& info : *infos) {
                // The map is const and ConvertReference takes a changeable reference, so it works
                // on a copy.
                TvxPMIReference target = info.target;
                ConvertReference(entity, targets, instance, node, target, info.reasonCode, 0);
            }
    }
    // The leader records belong to this annotation alone.
    if (auto* annotation = TvxCast<TvxPMIAnnotation>(entity)) pmi.leaderTrackersByAnnotation.Remove(annotation);
    return out;
}

// Connects leaders to a reference just made. If the annotation has leader records, each one is
// compared with the reference's target; if it has none left, an attached reference goes to the
// first free leader of the display instead.
void JTReader::ResolveLeaderReferences(TvxPMIEntity* annotation, TvxPMIReference& reference, norix_api::Object* owner,
                                       norix60::GDEReference* gdeReference, bool representationTarget)
{
    if (!owner || !gdeReference) return;
    const bool attached = gdeReference->GetType() == norix60::eGDERelationshipTypeAttached;
    auto* key = TvxCast<TvxPMIAnnotation>(annotation);
    norix_api::Array<LeaderTracker>* records = key ? pmi.leaderTrackersByAnnotation.Find(key) : nullptr;
    if (records && !records->IsEmpty()) {
        for (size_t i = 0; i < records->Count();) {
            LeaderTracker& record = (*records)[i];
            bool drop = false;
            if (record.leader) {
                TvxHierarchy* target = nullptr;
                // The record is resolved in place, so its links stay filled for the next reference
                // it is compared with. FindReferencedNode reads those links and would otherwise
                // have only the path text to go by.
                ResolveReference(record.first, currentPmiNode, target, nullptr);
                const bool meeting = !record.second.isEmpty();
                if (meeting) ResolveReference(record.second, currentPmiNode, target, nullptr);
                norix_api::Object* current = record.leader->ResolveReferenceRef();
                if (meeting) {
                    // A leader that points where two targets meet takes the intersection reference.
                    if (FindReferencedNode(reference, record.first) || FindReferencedNode(reference, record.second)) {
                        // The first matching target sets the leader to owner and keeps the record.
                        // When the other target matches, owner is already in place, and an
                        // attached reference then retires the record.
                        if (current == owner) drop = attached;
                        else record.leader->SetReferenceRef(owner);
                    }
                } else if (FindReferencedNode(reference, record.first)) {
                    // An unattached reference only fills an empty leader and leaves the record
                    // open, so an attached one that comes later can still replace it. Once an
                    // attached reference is set the record goes, and nothing later overrides it
                    // through that record.
                    if (!current) {
                        record.leader->SetReferenceRef(gdeReference);
                        drop = attached;
                    } else if (attached) {
                        record.leader->SetReferenceRef(gdeReference);
                        drop = true;
                    }
                }
            }
            // Removing moves the next record to index i, so i advances only when the record stays.
            // The record variable must not be used after this.
            if (drop) records->RemoveAt(i);
            else ++i;
        }
        return;
    }
    // Only attached references owned directly by an annotation instance may claim a free leader.
    // The check on the owner's class is also what makes the static_cast below valid.
    if (representationTarget || !attached || !owner->IsExactly(norix60::norixClassAnn3DInstance)) return;
    // Leaders without records of their own: the first free leader of the display.
    auto* display = NxCast<norix60::Ann3DDisplay>(static_cast<norix60::Ann3DInstance*>(owner)->ResolveDisplayURI());
    if (!display) return;
    for (norix60::Ann3DLeader* leader : display->GetLeaders())
        if (leader && !leader->HasReferenceRef()) {
            leader->SetReferenceRef(gdeReference);
            return;
        }
}

Result& JTReader::ConvertPMIContainer(Result& out, TvxPMIEntity* entity, norix60::GDEInstanceGroup*& group)
{
    group = nullptr;
    if (!entity) return out;
    // One entity has one group: a second reference to the same container gets the group made for
    // the first. A null entity leaves group null, which ConvertReference takes as no target.
    if (pmi.instanceGroupByEntity.Get(entity, group)) return out;
    group = new norix60::GDEInstanceGroup(instanceGraph);
    if (!group) return Report(out, 4, __FILE__, __LINE__);
    TvxString name;
    if (entity->getName(name) && !name.isEmpty()) group->SetName(PlainText(name));
    if (entity->isOfType(TvxPMIContainer::classTypeID())) {
        group->SetSubType("JTPMIContainer");
        AddPMIApplicationRef(group, entity);
    }
    pmi.instanceGroupByEntity.Insert(entity, group);
    return out;
}

void JTReader::DropPendingReferences(TvxHierarchy* node)
{
    // A target of the node that was not converted with it never comes: its references
    // are taken out of the document and said so. At the end of the read (no node) every
    // reference still waiting goes.
    for (auto* pending : {&pmi.pendingAnnotationReferences, &pmi.pendingGeometryReferences}) {
        for (auto e : *pending) {
            // Entries already emptied are passed over, so a second call neither warns again nor
            // deletes twice. An entry whose key has no node matches no particular node and goes
            // only in the final call.
            if ((node && e.key.node != node) || e.value.IsEmpty()) continue;
            if (MessageHandler* handler = GetMessageHandler()) {
                TvxString name;
                if (e.key.node) e.key.node->getName(name);
                const String text = String::Format("%u reference(s) to PMI entity %d (type %d) of \"",
                                                   unsigned(e.value.Count()), e.key.id, e.key.cadType) +
                                    PlainText(name) + "\" left out: the entity was not converted";
                handler->Warning("MRV_STATIC_STRING", text.ToUtf8().c_str());
            }
            for (norix60::GDEReference* reference : e.value) {
                // The reference is detached from its owner before it is deleted, so the owner does
                // not keep a pointer to it.
                reference->SetOwner(nullptr);
                delete reference;
            }
            // Only the list is emptied; the entry stays in the map, which is still being iterated.
            e.value.Clear();
        }
    }
}

}  // namespace morvane
