// Notes, coordinate notes, circle centres, user-defined symbols, specifications and
// organisations. Their values are not converted yet: each reports that once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertNote(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertCoordinateNote(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertCircleCentre(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertUserDefinedSymbol(Definition* definition, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertMaterialSpec(Definition* definition, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertPartSpec(Definition* definition, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertProcessSpec(Definition* definition, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertOrganisation(Definition* definition, TvxPMIEntity*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return Result();
}

}  // namespace morvane
