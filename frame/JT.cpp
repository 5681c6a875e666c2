#include "frame/JT.h"

#include "frame/Registration.h"

namespace morvane {

norix_api::PluginDescriptor* JT::GetPluginDescriptor() { return StoredDescriptor(); }

JT::~JT()
{
    if (norix_api::PluginDescriptor* d = StoredDescriptor()) d->RemoveInstance(this);
}

void JT::Process(norix_api::PluginProcessData* data)
{
    if (!data) return;
    switch (data->operation) {
    case 8:
        break;
    case 9: {
        void* slot = nullptr;
        data->Get(16, slot);
        if (slot) *static_cast<norix_api::Adapter**>(slot) = CreateAdapter();
        break;
    }
    default:
        norix_api::Adapter::Process(data);
        break;
    }
}

}  // namespace morvane
