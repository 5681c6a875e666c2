// Dimensions, fit designations and edge conditions, and the maps of dimension standards
// and parameters that other converters share. The values of the kinds are not
// converted yet: each reports that once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

Result JTPMIWriterNew::ConvertDimension(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

Result JTPMIWriterNew::ConvertFitDesignation(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

Result JTPMIWriterNew::ConvertParameterFitDesignation(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

Result JTPMIWriterNew::ConvertEdgeCondition(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

int JTPMIWriterNew::MapDimensionStandard(norix60::eAnn3DDimensionStandardType value, int& code)
{
    using namespace norix60;
    static constexpr struct {
        eAnn3DDimensionStandardTypeValue standard;
        int code;
    } kStandards[] = {
        {eAnn3DDimensionStandardTypeASME, 0},     {eAnn3DDimensionStandardTypeJIS, 1},
        {eAnn3DDimensionStandardTypeISO, 2},      {eAnn3DDimensionStandardTypeBS, 3},
        {eAnn3DDimensionStandardTypeANSI, 4},     {eAnn3DDimensionStandardTypeASME2003, 5},
        {eAnn3DDimensionStandardTypeDIN, 6},      {eAnn3DDimensionStandardTypeGMAddendum, 7},
        {eAnn3DDimensionStandardTypeASME2009, 8}, {eAnn3DDimensionStandardTypeGB, 9},
    };
    for (const auto& s : kStandards)
        if (value == s.standard) {
            code = s.code;
            return 1;
        }
    return 0;
}

void JTPMIWriterNew::MapDimensionParameter(norix60::eAnn3DDimensionParameterEnum value, int& code)
{
    // The toolkit's parameter codes follow the enumeration, from Diameter (0) to
    // ThreadTolerance (36).
    code = -1;
    const int position = static_cast<int>(norix60::eAnn3DDimensionParameterEnumValue(value));
    if (position >= norix60::eAnn3DDimensionParameterEnumDiameter &&
        position <= norix60::eAnn3DDimensionParameterEnumThreadTolerance)
        code = position - norix60::eAnn3DDimensionParameterEnumDiameter;
}

}  // namespace morvane
