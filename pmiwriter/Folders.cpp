// Design groups, PMI containers, folders and view sets. Not written yet.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

norix_api::Result JTPMIWriterNew::WriteFolders() { return {}; }

norix_api::Result JTPMIWriterNew::ConvertGDEInstanceGroup(norix60::GDEInstanceGroup*, TvxPMIEntity** entity, int, int)
{
    *entity = nullptr;
    return {};
}

}  // namespace morvane
