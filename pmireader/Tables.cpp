// Tables. Their cells are not read yet: a table reports that once per part.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertTable(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                               norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

}  // namespace morvane
