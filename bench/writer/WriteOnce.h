#pragma once

// Operation 2 on a document with the adapter linked in: the writer benchmarks' run.

#include <cstdlib>
#include <filesystem>

#include "frame/JT.h"
#include "norix60/Model.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"

namespace benchsupport {

// Writes document as JT files with target as the top file; a write that is not ok ends the program.
inline void WriteOnce(norix60::Document* document, const std::filesystem::path& target,
                      norix_api::Configuration configuration = {})
{
    morvane::JT adapter;
    adapter.SetLocation(norix_api::String(target.string()));
    norix_api::Result result;
    norix_api::Array<norix_api::Handle> handles;
    handles.Append(norix_api::Handle(document));
    norix_api::PluginProcessData block;
    block.operation = 2;
    block.Set(0, &result);
    block.Set(1, &configuration);
    block.Set(10, &handles);
    adapter.Process(&block);
    if (!result.Ok()) std::abort();
}

}  // namespace benchsupport
