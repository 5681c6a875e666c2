// The display of an annotation: its geometry, text and visual attributes. Not written
// yet: an annotation keeps its entity, name, id and semantic values without it.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

norix_api::Result JTPMIWriterNew::ConvertDisplay(norix60::Ann3DDisplay*, TvxPMIEntity*, int) { return {}; }

}  // namespace morvane
