// Dimensions, callout dimensions and chamfers, fit designations; and the dimension
// parameter and standard of a toolkit code. Their values are not read yet: each kind
// reports that once per part.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertDimension(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                   norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertCalloutDimension(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                          norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertChamfer(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                 norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertFitDesignation(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                        norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertCalloutFitDesignation(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                               norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertParameterFitDesignation(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                                 norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

norix60::eAnn3DDimensionStandardType JTReader::GetDimensionStandard(int code)
{
    // ASME 0 ... GB 9, the enumeration's order after Unset.
    using namespace norix60;
    if (code < 0 || code > eAnn3DDimensionStandardTypeGB - eAnn3DDimensionStandardTypeASME)
        return eAnn3DDimensionStandardTypeUnset;
    return eAnn3DDimensionStandardTypeValue(eAnn3DDimensionStandardTypeASME + code);
}

void JTReader::GetDimensionParameter(int code, norix60::eAnn3DDimensionParameterEnum& parameter)
{
    // The toolkit's codes follow the enumeration, from Diameter (0) to ThreadTolerance (36).
    const int last = norix60::eAnn3DDimensionParameterEnumThreadTolerance - norix60::eAnn3DDimensionParameterEnumDiameter;
    if (code >= 0 && code <= last)
        parameter = static_cast<norix60::eAnn3DDimensionParameterEnumValue>(norix60::eAnn3DDimensionParameterEnumDiameter + code);
}

}  // namespace morvane
