// The display of an annotation. Not read yet: annotations come without their display
// data.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertAnn3DDisplay(Result& out, TvxPMIAnnotation*, norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    return out;
}

}  // namespace morvane
