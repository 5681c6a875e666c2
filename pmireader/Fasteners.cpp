// Fasteners, locators and measurement points. Their values are not read yet: each
// kind reports that once per part.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertFastener(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertLocator(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                 norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertMeasurementPoint(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                          norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

}  // namespace morvane
