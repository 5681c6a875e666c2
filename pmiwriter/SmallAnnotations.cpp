// Balloons, bundle and dressing notes, callout fit designations, centrelines and
// chamfers. Their values are not converted yet: each reports that once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertBalloon(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertBundleDressingNote(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertCalloutFitDesignation(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertCenterline(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertChamfer(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

}  // namespace morvane
