// The toolkit's file checksum against zlib's CRC-32 of the same bytes.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include <zlib.h>

#include "platform/tervex/src/Checksum.h"

namespace {

// Compares the toolkit's checksum with zlib's over the same pseudo-random bytes, first for whole
// runs at many lengths, start offsets and seeds, then for a run split in two. The wrapper narrows
// zlib's wider result to 32 bits so that both sides have one type.
uint32_t Zlib(uint32_t crc, const unsigned char* data, size_t n) { return uint32_t(crc32_z(crc, data, n)); }

std::vector<unsigned char> RandomBytes(size_t n)
{
    // The fixed seed gives the same bytes on every run, so a failing length or offset can be tried
    // again.
    std::mt19937 random(12345);
    std::vector<unsigned char> bytes(n);
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    return bytes;
}

}  // namespace

TEST(ToolkitChecksum, IsZlibsForEveryLengthOffsetAndSeed)
{
    // Around the 16-byte tail and the 64-byte fold, and a few longer runs.
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 200; ++n) lengths.push_back(n);
    for (size_t n : {255u, 256u, 257u, 1000u, 4095u, 4096u, 4111u, 65536u + 13u}) lengths.push_back(n);
    // Room for the worst case: offset 15 plus length 65549 is 65564, below the 65600 bytes made
    // here.
    const auto bytes = RandomBytes(65536 + 64);
    for (uint32_t seed : {0u, 1u, 0xffffffffu, 0x12345678u})
        for (size_t offset : {0u, 1u, 3u, 8u, 15u})
            for (size_t n : lengths) {
                const unsigned char* at = bytes.data() + offset;
                ASSERT_EQ(TvxChecksum(seed, at, n), Zlib(seed, at, n)) << "seed " << seed << ", offset " << offset
                                                                        << ", " << n << " bytes";
            }
}

TEST(ToolkitChecksum, RunsInPiecesGiveTheChecksumOfTheWhole)
{
    const auto bytes = RandomBytes(5000);
    const uint32_t whole = Zlib(0, bytes.data(), bytes.size());
    for (size_t cut : {0u, 1u, 63u, 64u, 65u, 100u, 4999u, 5000u}) {
        // The checksum of the first piece is the seed of the second. Cuts at 0 and 5000 leave one
        // piece empty, which has to hand its seed through unchanged.
        const uint32_t first = TvxChecksum(0, bytes.data(), cut);
        EXPECT_EQ(TvxChecksum(first, bytes.data() + cut, bytes.size() - cut), whole) << "cut at " << cut;
    }
}
