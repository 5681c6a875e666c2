// Reference geometry (points, axes, planes, coordinate systems, circles, cylinders)
// from construction geometry. Not written yet: construction geometry adds nothing.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

norix_api::Result JTPMIWriterNew::ConvertConstructionGeometry(norix60::ConstructionGeometry*) { return {}; }

}  // namespace morvane
