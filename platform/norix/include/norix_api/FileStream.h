#pragma once

#include <cstddef>
#include <cstdio>

#include "norix_api/Export.h"
#include "norix_api/String.h"

namespace norix_api {

// A byte stream over one real file.
class NORIX_API FileStream {
public:
    enum Mode { kClosed = 0, kRead = 1, kWrite = 2 };

    FileStream() = default;
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // mode 1 reads an existing file, 2 creates or empties one; false when it cannot be opened.
    bool Open(const String& name, int mode);
    bool Close();
    int GetMode() const { return mode_; }
    bool IsOpen() const { return file_ != nullptr; }

    // The next byte without taking it; false at the end or on failure.
    bool Peek(char& c);
    bool ReadByte(char& c);
    // Up to n bytes; the count delivered.
    size_t Read(void* buffer, size_t n);
    bool Write(const void* data, size_t n);

private:
    std::FILE* file_ = nullptr;
    int mode_ = kClosed;
};

}  // namespace norix_api
