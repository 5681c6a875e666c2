#pragma once

// What the reader's benchmarks share: the adapter module loaded through the framework,
// the toolkit started, and a scratch folder of the program's own, removed at the end.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/Host.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "tervex/Tvx.h"

namespace benchsupport {

using Handles = norix_api::Array<norix_api::Handle>;

class LoadedAdapter {
public:
    explicit LoadedAdapter(const char* folderStem)
        : folder_(std::filesystem::temp_directory_path() / (std::string(folderStem) + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder_);
        std::string error;
        if (!host_.LoadModule(ModulePath().c_str(), &error)) {
            std::fprintf(stderr, "cannot load the adapter: %s\n", error.c_str());
            std::abort();
        }
        adapter_ = host_.CreateAdapter("JT");
        TvxEntityFactory::init();
    }
    ~LoadedAdapter()
    {
        TvxEntityFactory::fini();
        host_.DestroyAdapter(adapter_);
        std::error_code ignore;
        std::filesystem::remove_all(folder_, ignore);
    }
    LoadedAdapter(const LoadedAdapter&) = delete;
    LoadedAdapter& operator=(const LoadedAdapter&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    norix_api::Adapter* Adapter() const { return adapter_; }

    // One operation; a result that is not ok ends the program.
    void Run(int code, Handles& handles, norix_api::Configuration configuration = {}) const
    {
        norix_api::Result result;
        norix_api::PluginProcessData block;
        block.operation = code;
        block.Set(0, &result);
        block.Set(1, &configuration);
        block.Set(10, &handles);
        adapter_->Process(&block);
        if (!result.Ok()) std::abort();
    }

private:
    // The module beside the program (so that a copied build measures its own), else the built one.
    static std::string ModulePath()
    {
        std::error_code ec;
        std::filesystem::path beside = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "libmorvane_jt.so";
        return !ec && std::filesystem::exists(beside) ? beside.string() : std::string(MORVANE_MODULE_PATH);
    }

    std::filesystem::path folder_;
    norix_api::PluginHost host_;
    norix_api::Adapter* adapter_ = nullptr;
};

}  // namespace benchsupport
