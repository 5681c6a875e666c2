// Model views and their associations to the occurrences of their views. Not written
// yet: a model view makes no toolkit model view.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

norix_api::Result JTPMIWriterNew::ConvertModelView(norix60::ProductView*, TvxPMIModelView** modelView)
{
    *modelView = nullptr;
    return {};
}

void JTPMIWriterNew::ConvertModelViewAssociations(norix60::ProductView*, TvxPMIModelView*) {}

}  // namespace morvane
