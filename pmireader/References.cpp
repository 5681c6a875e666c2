// References of annotations to geometry and to other PMI. Not read yet.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertAnnotationReferences(Result& out, TvxHierarchy*, TvxPMIEntity*, const AssociationMap&,
                                              norix60::Ann3DInstance*)
{
    return out;
}

}  // namespace morvane
