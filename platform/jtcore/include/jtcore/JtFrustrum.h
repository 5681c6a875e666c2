#pragma once

// The JT core library's kernel file functions. Around every toolkit load and save
// they take the place of the kernel session's file callbacks, so that what the
// kernel transmits goes to an in-memory store (and what it receives comes from it)
// instead of to files; the toolkit keeps those bytes inside the JT file.
// Their types are exactly those of GX_SESSION_frustrum_t.

#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "jtcore/JtString.h"

extern "C" {
JT_API void startFileFrustrum(int* status);
JT_API void abortFileFrustrum(int* status);
JT_API void stopFileFrustrum(int* status);
JT_API void openReadFrustrumFile(const int* guise, const int* format, const char* name, const int* nameLength,
                                 const int* skipHeader, int* stream, int* status);
JT_API void openWriteFrustrumFile(const int* guise, const int* format, const char* name, const int* nameLength,
                                  const char* part2Header, const int* part2Length, int* stream, int* status);
JT_API void closeFrustrumFile(const int* guise, const int* stream, const int* action, int* status);
JT_API void readFromFrustrumFile(const int* guise, const int* stream, const int* maxCount, char* buffer,
                                 int* countRead, int* status);
JT_API void writeToFrustrumFile(const int* guise, const int* stream, const int* count, const char* characters,
                                int* status);
}

// The in-memory store behind the file functions: named byte blocks.
namespace JtFrustrumStore {
// Puts a block under the name (replacing one of the same name).
JT_API void put(const std::string& name, std::vector<char> bytes);
// Takes the block out of the store; false when there is none.
JT_API bool take(const std::string& name, std::vector<char>& bytes);
JT_API bool contains(const std::string& name);
JT_API void erase(const std::string& name);
// The entries of GX_SESSION_frustrum_t that these functions fill (the rest are left).
JT_API void fill(GX_SESSION_frustrum_t& record);
}  // namespace JtFrustrumStore

// File status codes the functions report (0 success; the end of a file is the
// kernel's GX_FILE_status_nothing_read).
enum {
    JT_FRUSTRUM_ok = 0,
    JT_FRUSTRUM_not_found = 1,
    JT_FRUSTRUM_bad_stream = 2,
    JT_FRUSTRUM_end_of_file = GX_FILE_status_nothing_read,
    JT_FRUSTRUM_bad_argument = 5
};
