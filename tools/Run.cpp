/*
 * Runs one adapter operation through a block of numbered slots, checks and prepares output paths,
 * and draws a progress line that overwrites itself. Path failures are told through Diagnostics and
 * returned as false.
 */
#include "Run.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "norix_api/Exception.h"
#include "norix_api/PluginProcessData.h"

namespace plmxmljt {

namespace fs = std::filesystem;

void RunOperation(norix_api::Adapter* adapter, int operation, norix_api::Result& result,
                  norix_api::Configuration& configuration, norix_api::Array<norix_api::Handle>& handles)
{
    norix_api::PluginProcessData block;
    block.operation = operation;
    // The slots hold addresses of the caller's objects, so the adapter's changes are seen there
    // directly.
    block.Set(0, &result);
    block.Set(1, &configuration);
    block.Set(10, &handles);
    try {
        adapter->Process(&block);
    } catch (const norix_api::Exception& e) {
        result.AddError(e.GetCode(), 3, e.GetMessage());
    }
}

bool OutputAllowed(const std::string& input, const std::string& output, const Diagnostics& diagnostics)
{
    std::error_code ec;
    // With an error code, a missing output yields false instead of throwing, so a new file passes.
    if (fs::equivalent(input, output, ec)) {
        diagnostics.Error(output + " is the input file; name another output");
        return false;
    }
    if (fs::is_directory(output, ec)) {
        diagnostics.Error(output + " is a folder; name the file to write");
        return false;
    }
    return true;
}

bool MakeParentFolders(const std::string& output, const Diagnostics& diagnostics)
{
    fs::path parent = fs::path(output).parent_path();
    std::error_code ec;
    // A bare name such as "out.jt" has an empty parent and needs no folder.
    if (parent.empty() || fs::is_directory(parent, ec)) return true;
    fs::create_directories(parent, ec);
    if (!ec) return true;
    diagnostics.Error("cannot create the folder " + parent.string() + ": " + ec.message());
    return false;
}

void ShowProgress(const std::string& text)
{
    // The return goes back to column one and the escape erases what a longer previous text left
    // behind.
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r%s\033[K", text.c_str());
}

void EndProgress()
{
    if (isatty(STDERR_FILENO)) std::fprintf(stderr, "\r\033[K");
}

}  // namespace plmxmljt
