#pragma once

// Our JT files: writing a tree as one or several files and reading it back.

#include <string>
#include <vector>

#include "tervex/Tvx.h"

// A problem met while reading or writing; the importer and exporter hand them out as
// TvxFault entities.
struct TvxFaultInfo {
    int code;
    int severity;  // 1 fatal, 2 error, 3 warning
    int category;  // 1 file, 2 content
    std::string message;
    std::string context;
};

// Fault codes.
enum {
    kFaultCannotOpen = 1,
    kFaultNotJt = 2,
    kFaultVersion = 3,
    kFaultDamaged = 4,
    kFaultCannotWrite = 5,
    kFaultFileName = 6,
    kFaultKernel = 7,
    kFaultNothingToExport = 9,
};

struct TvxExportSettings {
    bool singleFile = false;  // every node in the root's file
    // 1 assemblies only, 2 parts only, 3 both: files of the other kind are not written
    // (the written files still refer to them by name).
    int targetType = 3;
    int jtMajor = 10;
    int jtMinor = 0;
    std::string directory;  // empty: the current directory
    TvxCADExporter::TvxStatusCallback callback = nullptr;
    void* callbackData = nullptr;
};

// What a read met: the files read and the JT version of the entry file.
struct TvxReadReport {
    int files = 0;
    int jtMajor = 10;
    int jtMinor = 0;
};

struct TvxImportSettings {
    bool firstFileOnly = false;  // references to other files read as none
    TvxReadReport* report = nullptr;
};

// True when every file was written; on failure nothing new is left on disk.
bool TvxWriteJtFiles(TvxUnitHierarchy* root, const TvxExportSettings& settings, std::vector<TvxFaultInfo>& faults);

// The first root of the file, without a reference (null on failure).
TvxHierarchy* TvxReadJtFile(const std::string& path, const TvxImportSettings& settings,
                            std::vector<TvxFaultInfo>& faults);
// References to other files are looked for in the current directory.
TvxHierarchy* TvxReadJtBuffer(const unsigned char* data, size_t size, const TvxImportSettings& settings,
                              std::vector<TvxFaultInfo>& faults);

// Kernel bodies through the kernel's transmit and receive (KernelBodies.cpp).
bool TvxTransmitBodies(const std::vector<int>& tags, std::vector<char>& bytes, std::string& error);
bool TvxReceiveBodies(const std::vector<char>& bytes, size_t count, std::vector<int>& tags, std::string& error);
void TvxDeleteBodies(const std::vector<int>& tags);
// The faces of a kernel body, in the kernel's order (none when it has none).
std::vector<int> TvxBodyFaces(int body);
