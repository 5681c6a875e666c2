#pragma once

#include <cstddef>

#include "norix_api/Export.h"

namespace norix_api {

// A block of bytes that a host adapter hands to the next one in its chain (a
// "STREAM" adapter's answer to a buffer request). It does not own the bytes.
class NORIX_API MemoryBuffer {
public:
    MemoryBuffer() = default;
    MemoryBuffer(const void* data, std::size_t length) : data_(data), length_(length) {}

    const void* GetData() const { return data_; }
    std::size_t GetLength() const { return length_; }

private:
    const void* data_ = nullptr;
    std::size_t length_ = 0;
};

// The request code of a buffer request (slot 5): the preceding adapter stores a
// MemoryBuffer pointer in the place slot 7 points to.
inline constexpr int kBufferRequest = 0x30001;

}  // namespace norix_api
