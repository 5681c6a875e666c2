#pragma once

#include "norix_api/Export.h"

namespace norix_api {

// Base of every SDK object of the document model.
class NORIX_API Object {
public:
    virtual ~Object();
};

}  // namespace norix_api
