// Notes, coordinate notes, circle centres, user-defined symbols, specifications and
// organisations, and the map of value types that table values and text items share.
// The values of the kinds are not converted yet: each reports that once per part.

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

int JTPMIWriterNew::MapUserValueDataType(norix60::eUserValueDataType value, int& code)
{
    // Int 0, Ints 1 ... None 11: the enumeration's order after Unset.
    const int position = static_cast<int>(norix60::eUserValueDataTypeValue(value));
    if (position < norix60::eUserValueDataTypeInt || position > norix60::eUserValueDataTypeNone) return 0;
    code = position - norix60::eUserValueDataTypeInt;
    return 1;
}

}  // namespace morvane
