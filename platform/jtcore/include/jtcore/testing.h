#pragma once

// Test hooks of the JT core stand-in. Only tests include this header.

#include <string>

#include "jtcore/JtString.h"

namespace jtcore::testing {

// Makes the operation ("Jt::TexSpaceObject::genTexCoords",
// "JtPartition::openPartition", "JtPartition::openAllPartitions",
// "JtPartition::saveAllPartitions") find no scratch storage: it throws
// Jt::StdException with code 5.
JT_API void NoScratchFor(const std::string& operation);
JT_API void ClearScratchRefusals();

}  // namespace jtcore::testing
