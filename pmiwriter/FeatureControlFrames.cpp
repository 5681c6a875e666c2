// Feature control frames. Their values are not converted yet: a frame reports that
// once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertFeatureControlFrame(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

}  // namespace morvane
