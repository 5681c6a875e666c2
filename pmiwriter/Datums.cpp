// Datum feature symbols and datum targets. Their values are not converted yet: each
// reports that once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertDatumFeatureSymbol(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertDatumTarget(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

}  // namespace morvane
