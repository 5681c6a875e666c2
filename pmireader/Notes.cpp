// Notes and the simple annotations (balloons, specifications, coordinate, attribute
// and bundle notes, user-defined symbols, circle centres, centrelines) and
// organisations. Their values are not read yet: each kind reports that once per part.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertBalloon(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                 norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertNoteDisplay(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                     norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertNote(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                              norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertMaterialSpec(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                      norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertPartSpec(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertProcessSpec(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                     norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertCoordinateNote(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                        norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertOrganisation(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                      norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertUserDefinedSymbol(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                           norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertAttributeNote(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                       norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertCircleCentre(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                      norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertBundleDressingNote(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                            norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertCenterline(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                    norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

}  // namespace morvane
