// Sections, cutting-plane symbols and crosshatches. Sections are not written yet, and
// the values of the two kinds are not converted yet: each reports that once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

TvxPMIEntity* JTPMIWriterNew::ConvertSection(norix60::ProductView*) { return nullptr; }

Result JTPMIWriterNew::ConvertCuttingPlaneSymbol(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

Result JTPMIWriterNew::ConvertCrosshatch(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

}  // namespace morvane
