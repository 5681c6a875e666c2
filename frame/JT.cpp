/*
 * Turns one numbered request into one call. Process finds the operation's row in a constant table,
 * checks that the data block has the slots it needs, opens a kernel session guard and runs the
 * driver. Codes 8 to 10 have no row and are handled in a switch after that, and codes known to
 * neither go to the base class. Code 11 stops the toolkit before the slot check and without a
 * guard.
 */
#include "frame/JT.h"

#include "frame/Drivers.h"
#include "frame/HeldJt.h"
#include "frame/KernelSession.h"
#include "frame/Registration.h"
#include "frame/ToolkitSession.h"
#include "norix_api/Configuration.h"
#include "norix_api/Result.h"
#include "tervex/Tvx.h"

namespace morvane {

namespace {

using Driver = void (*)(norix_api::Adapter*, norix_api::PluginProcessData*);

struct Operation {
    int code;
    Driver driver;
    bool needsResultAndConfiguration;
    bool needsHandles;
};

// Operations 1 to 7 and the slots their drivers read. A driver not built yet is
// null: its code goes to the base class like an unknown one.
const Operation kOperations[] = {
    {1, ReadJt, true, true},
    {2, WriteJt, true, true},
    {3, ReadJtFromStream, true, true},
    {4, LoadJtFile, true, true},
    {5, SaveJtFile, true, true},
    {6, ResolveJtLocation, true, true},
    {7, ReleaseJtHandles, false, true},
};

void* Slot(norix_api::PluginProcessData* data, int slot)
{
    void* p = nullptr;
    data->Get(slot, p);
    return p;
}

// A block that lacks a slot its operation reads is left alone.
bool HasSlotsFor(norix_api::PluginProcessData* data, const Operation* op)
{
    // Codes 9 and 10 have no table row, so their slots are checked here. Slot 1 is not demanded
    // for 10, because StartToolkitOnRequest tests it itself.
    switch (data->operation) {
    case 9:
        return Slot(data, 16) != nullptr;
    case 10:
        return Slot(data, 0) != nullptr;
    default:
        if (!op) return true;
        if (op->needsResultAndConfiguration && (!Slot(data, 0) || !Slot(data, 1))) return false;
        return !op->needsHandles || Slot(data, 10) != nullptr;
    }
}

void StartToolkitOnRequest(norix_api::PluginProcessData* data)
{
    auto* result = static_cast<norix_api::Result*>(Slot(data, 0));
    auto* configuration = static_cast<norix_api::Configuration*>(Slot(data, 1));
    // A count above zero means the toolkit is already started; the request then leaves the result
    // untouched.
    if (configuration && TvxEntityFactory::initCount() == 0) result->Merge(InitToolkit(configuration));
}

}  // namespace

norix_api::PluginDescriptor* JT::GetPluginDescriptor() { return StoredDescriptor(); }

JT::~JT()
{
    if (norix_api::PluginDescriptor* d = StoredDescriptor()) d->RemoveInstance(this);
}

void JT::Process(norix_api::PluginProcessData* data)
{
    if (!data) return;
    if (data->operation == 11) {
        StopToolkit();
        return;
    }
    const Operation* op = nullptr;
    for (const Operation& o : kOperations)
        if (o.code == data->operation && o.driver) op = &o;
    if (!HasSlotsFor(data, op)) return;

    KernelSessionGuard guard;  // may throw; closed on every way out below
    if (op) {
        op->driver(this, data);
        return;
    }
    switch (data->operation) {
    // Nothing to do beyond opening and closing the guard; the case keeps the code from the base
    // class.
    case 8:
        break;
    case 9:
        *static_cast<norix_api::Adapter**>(Slot(data, 16)) = CreateAdapter();
        break;
    case 10:
        StartToolkitOnRequest(data);
        break;
    default:
        norix_api::Adapter::Process(data);
        break;
    }
}

}  // namespace morvane
