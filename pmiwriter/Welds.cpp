// Surface finishes, line welds and spot welds, and the maps of weld symbols that line
// welds and annotation texts share. The values of the kinds are not converted yet:
// each reports that once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertSurfaceFinish(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertLineWeld(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertSpotWeld(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

namespace {

// The toolkit codes of the weld enumerations follow their values: the first value
// after Unset is 1, and so on to the last.
template <class Enum, class Value>
int MapByPosition(Enum value, Value first, Value last, int& code)
{
    const int position = static_cast<int>(Value(value));
    if (position < first || position > last) return 0;
    code = position - first + 1;
    return 1;
}

}  // namespace

int JTPMIWriterNew::MapWeldSymbol(norix60::eAnn3DLineWeldSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldSymbolJisSeam, norix60::eAnn3DLineWeldSymbolIsoEdge, code);
}

int JTPMIWriterNew::MapWeldSupplementalSymbol(norix60::eAnn3DLineWeldSupplementalSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldSupplementalSymbolConvex,
                         norix60::eAnn3DLineWeldSupplementalSymbolMeltThrough, code);
}

int JTPMIWriterNew::MapWeldFinishSymbol(norix60::eAnn3DLineWeldFinishSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldFinishSymbolUnspecified,
                         norix60::eAnn3DLineWeldFinishSymbolRolling, code);
}

}  // namespace morvane
