// Sections, crosshatches, cutting-plane symbols, regions and edge conditions. Sections
// are not read yet, and the values of the kinds are not either: each reports that once
// per part.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertCrosshatch(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                    norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertCuttingPlaneSymbol(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                            norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertRegion(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertEdgeCondition(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                       norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertSection(Result& out, TvxHierarchy*, TvxPMIEntity*, norix60::Section*& section)
{
    section = nullptr;
    ReportNotConverted(norix60::norixClassSection, "sections");
    return out;
}

}  // namespace morvane
