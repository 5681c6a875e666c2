#pragma once

// State and helpers that the read road's operations (1, 3, 4 and 6) share.

#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/Plugin.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "tervex/Tvx.h"

namespace morvane {

// Set while operation 1 runs its nested operation 4: only then is a failed load an
// error.
extern bool LoadingForRead;

// The JT object that operation 1 last released after reading it (null when the last
// operation 1 read nothing). Operation 6 tells by it whether the hold it handed to a
// nested read was used.
extern TvxEntity* LastReadObject;

// The slot's pointer as a T (null when the slot was never set).
template <class T>
T* SlotOf(norix_api::PluginProcessData* data, int slot)
{
    void* p = nullptr;
    data->Get(slot, p);
    return static_cast<T*>(p);
}

// Runs an operation on an adapter with a fresh block holding the caller's result and
// configuration, the handle array of slot 10, and for operation 6 the output array
// (slot 11) and the location text (slot 12).
void RunNested(norix_api::Adapter* adapter, int operation, norix_api::Result* result,
               norix_api::Configuration* configuration, norix_api::Array<norix_api::Handle>* handles,
               norix_api::Array<norix_api::Handle>* output = nullptr, norix_api::String* location = nullptr);

}  // namespace morvane
