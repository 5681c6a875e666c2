// The text compositions and filled triangle sets of an annotation display, as glyphs
// of the toolkit's glyph sets and as visual polygons. Not written yet: a display keeps
// its other attributes without them.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

void JTPMIWriterNew::ConvertGlyphs(Compositions*, TvxPMIAnnotation*, double, double, unsigned int*, ElementIndex*,
                                   norix_api::Transf*)
{
}

void JTPMIWriterNew::ConvertPolygonGlyph(Surfaces*, TvxPMIAnnotation*, const norix_api::Vector*,
                                         const norix_api::Vector*, const norix_api::Vector*, const norix_api::Vector*,
                                         double, unsigned int*, ElementIndex*)
{
}

}  // namespace morvane
