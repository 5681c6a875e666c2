/*
 * Edits a file in memory and overwrites its last four bytes with the zlib CRC-32 of the rest.
 */
#include "support/JtFiles.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace testsupport {

void SealJtBytes(std::string& bytes)
{
    // With fewer than four bytes, size() - 4 would wrap around.
    if (bytes.size() < 4) return;
    uint32_t crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size() - 4));
    std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
}

void EditJtFile(const std::filesystem::path& file, const std::function<void(std::string& bytes)>& edit)
{
    std::string bytes;
    {
        // The scope closes the input before the same file is truncated below.
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    edit(bytes);
    // Overwrites whichever four bytes edit left last.
    SealJtBytes(bytes);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace testsupport
