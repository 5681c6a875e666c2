// Feature control frames, single and composite. Their values are not read yet: each
// reports that once per part, and a composite frame makes no annotation.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertFeatureControlFrame(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                             norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertCompositeFeatureControlFrame(Result& out, TvxHierarchy*, TvxPMIEntity*,
                                                      norix60::Ann3DInstanceGroup*&, norix60::ProductRevisionView*,
                                                      const AssociationMap&)
{
    ReportNotConverted(norix60::norixClassAnn3DGroup, "composite feature control frames");
    return out;
}

}  // namespace morvane
