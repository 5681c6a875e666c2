// The leaders of an annotation display. Not read yet: a display gets as many leaders
// as its entity says, without their attributes.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertLeaders(Result& out, TvxPMIAnnotation*, norix60::Ann3DDisplay*, double) { return out; }

}  // namespace morvane
