#pragma once

// The checksum of a JT file (zlib's CRC-32), which runs over every byte written. Where
// the processor multiplies without carries, the bytes are folded 64 at a time into 128
// bits and reduced at the end; the few bytes past the last 16 go through zlib. The
// result is zlib's for the same bytes.

#include <cstddef>
#include <cstdint>

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TVX_FOLDED_CHECKSUM 1
#endif

namespace tvx_checksum {

#ifdef TVX_FOLDED_CHECKSUM
#define TVX_FOLDING __attribute__((target("pclmul,sse4.1")))

TVX_FOLDING inline __m128i Load(const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }

// x times k, its halves apart, folded onto next.
TVX_FOLDING inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// The fold of at least 64 bytes, n a multiple of 16; crc and the result are inverted.
TVX_FOLDING inline uint32_t Folded(const unsigned char* p, size_t n, uint32_t crc)
{
    // x^(128*4+32), x^(128*4-32), x^(128+32), x^(128-32), x^64 modulo the polynomial, bit
    // reflected; then the polynomial and its Barrett quotient.
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i poly = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x2 = Load(p + 16), x3 = Load(p + 32), x4 = Load(p + 48);
    p += 64;
    n -= 64;
    for (; n >= 64; p += 64, n -= 64) {
        x1 = Fold(x1, k1k2, Load(p));
        x2 = Fold(x2, k1k2, Load(p + 16));
        x3 = Fold(x3, k1k2, Load(p + 32));
        x4 = Fold(x4, k1k2, Load(p + 48));
    }
    x1 = Fold(x1, k3k4, x2);
    x1 = Fold(x1, k3k4, x3);
    x1 = Fold(x1, k3k4, x4);
    for (; n >= 16; p += 16, n -= 16) x1 = Fold(x1, k3k4, Load(p));

    // 128 bits to 64, then to 32 by Barrett's reduction.
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k5, 0x00));
    __m128i t = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), poly, 0x10), low32);
    x1 = _mm_xor_si128(x1, _mm_clmulepi64_si128(t, poly, 0x00));
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

inline bool CanFold()
{
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}
#undef TVX_FOLDING
#endif

}  // namespace tvx_checksum

// zlib's crc32_z(crc, data, n).
inline uint32_t TvxChecksum(uint32_t crc, const unsigned char* data, size_t n)
{
#ifdef TVX_FOLDED_CHECKSUM
    if (n >= 64 && tvx_checksum::CanFold()) {
        const size_t folded = n & ~size_t(15);
        crc = ~tvx_checksum::Folded(data, folded, ~crc);
        data += folded;
        n -= folded;
    }
#endif
    return n ? uint32_t(crc32_z(crc, data, n)) : crc;
}
