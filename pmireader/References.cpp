// References of annotations to geometry and to other PMI. Not read yet.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

Result& JTReader::ConvertAnnotationReferences(Result& out, TvxHierarchy*, TvxPMIEntity*, const AssociationMap&,
                                              norix60::Ann3DInstance*)
{
    return out;
}

Result& JTReader::ConvertPMIContainer(Result& out, TvxPMIEntity* entity, norix60::GDEInstanceGroup*& group)
{
    group = nullptr;
    if (!entity) return out;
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

}  // namespace morvane
