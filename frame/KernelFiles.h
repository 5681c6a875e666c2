#pragma once

#include <cstdint>

#include "frame/KernelSession.h"
#include "norix_api/String.h"

namespace morvane {

// The kernel's file callbacks over SDK file streams, kept in the active guard's
// stream table. Transmit files get the kernel text header in front; reading can
// skip it. Results go to the kernel as status values only.
void OpenKernelFileForRead(const int* guise, const int* format, const char* name, const int* name_length,
                           const int* skip_header, int* stream, int* status);
void OpenKernelFileForWrite(const int* guise, const int* format, const char* name, const int* name_length,
                            const char* part2_header, const int* part2_length, int* stream, int* status);
void CloseKernelFile(const int* guise, const int* stream, const int* action, int* status);
void ReadKernelFile(const int* guise, const int* stream, const int* max_count, char* buffer, int* count_read,
                    int* status);
void WriteKernelFile(const int* guise, const int* stream, const int* count, const char* characters, int* status);
void StopKernelFiles(int* status);

// The stream number of an open name, or a newly opened one; -1 when lookup-only finds
// none or the file cannot be opened.
std::int32_t FindOrOpenKernelStream(KernelSessionGuard& guard, const norix_api::String& name, int mode,
                                    bool lookupOnly, norix_api::FileStream** stream);
// 1 when the stream stands after the header (or has none), 0 when reading failed.
int SkipKernelFileHeader(norix_api::FileStream& stream);

// The header written in front of a transmit file, for a format code and the
// kernel's part-2 text.
std::string KernelFileHeader(int format, const char* part2, int part2Length);

}  // namespace morvane
