// Reference geometry of a node. Not read yet.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertReferenceGeometry(Result& out, TvxPMIEntity*, const AssociationMap&,
                                           norix60::ConstructionGeometry*&)
{
    return out;
}

}  // namespace morvane
