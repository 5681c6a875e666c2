// The visual polylines and polygons of an annotation, as construction geometry of its
// display in the display frame. Not read yet.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::Vector;

Result& JTReader::ConvertVisualPolylines(Result& out, TvxPMIAnnotation*, norix60::Ann3DDisplay*, const Vector&,
                                         const Vector&, const Vector&, const Vector&, double,
                                         norix60::ConstructionGeometry**, norix60::ConstructionGeometry**,
                                         GeometryGroupMap*)
{
    return out;
}

Result& JTReader::ConvertVisualPolygons(Result& out, TvxPMIAnnotation*, norix60::Ann3DDisplay*, const Vector&,
                                        const Vector&, const Vector&, const Vector&, double,
                                        norix60::ConstructionGeometry**, norix60::ConstructionGeometry**,
                                        GeometryGroupMap*)
{
    return out;
}

}  // namespace morvane
