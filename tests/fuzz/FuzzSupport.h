#pragma once

// What every fuzz target shares: its own scratch folder, and the input as a file there.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzzsupport {

// The target's scratch folder, one per process (libFuzzer may run several workers),
// made on first use and removed when the process ends normally.
inline const std::filesystem::path& Scratch()
{
    static const std::filesystem::path dir = [] {
        const char* root = std::getenv("PLMXMLJT_FUZZ_SCRATCH");
        std::filesystem::path base = root && *root ? root : PLMXMLJT_FUZZ_SCRATCH_DIR;
        std::filesystem::path d = base / std::to_string(::getpid());
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    static const bool cleanup = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return true;
    }();
    (void)cleanup;
    return dir;
}

// Writes the input to a file of the scratch folder and gives its path.
inline std::filesystem::path WriteInput(const char* name, const uint8_t* data, size_t size)
{
    std::filesystem::path file = Scratch() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

// A broken promise of the reader under test: abort, so the fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what)
{
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

}  // namespace fuzzsupport
