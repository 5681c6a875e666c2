// The visual text of an annotation (its text placed as entries in the display plane),
// stroked with the built-in fonts or drawn from the file's glyph sets, as construction
// geometry of its display. Not read yet: the display keeps its semantic text.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::Vector;

Result& JTReader::ConvertVisualText(Result& out, TvxPMIAnnotation*, norix60::Ann3DDisplay*, const Vector&,
                                    const Vector&, const Vector&, const Vector&, double, bool,
                                    norix60::ConstructionGeometry**, GeometryGroupMap*)
{
    return out;
}

}  // namespace morvane
