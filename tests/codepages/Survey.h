#pragma once

// Helpers of the code-page tests: the result of a map for all 65,536 units, the
// bytes of a packed code, an independent decoder (the C library's iconv), and
// lists of units written as hexadecimal ranges ("1100-1112 1114").

#include <iconv.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace codepagetest {

using MapFn = bool (*)(char16_t, int*);

// A code written as its bytes (0x82A0, or 0xB1 for a single byte) in packed form.
constexpr int Packed(int bytes) { return bytes < 256 ? bytes : (bytes >> 8) + 128 * (bytes & 0xFF); }

struct Bytes {
    int lead;
    int trail;  // -1 for a single byte
};

inline Bytes Unpack(int code)
{
    if (code < 256) return {code, -1};
    const int lead = 128 + code % 128;
    return {lead, (code - lead) / 128};
}

// What a map stores for every unit.
struct Survey {
    std::vector<int> codeOf;                          // indexed by unit
    std::map<int, std::vector<char16_t>> unitsOf;     // codes of units from 128 up
    int mapped = 0;                                   // units from 128 up with a code
    int wrongResults = 0;                             // results that disagree with the code's sign
};

inline Survey SurveyOf(MapFn map)
{
    Survey s;
    s.codeOf.resize(0x10000);
    for (unsigned u = 0; u < 0x10000; ++u) {
        int code = 12345;
        const bool found = map(static_cast<char16_t>(u), &code);
        s.codeOf[u] = code;
        if (found != (code >= 0)) ++s.wrongResults;
        if (u >= 128 && code >= 0) {
            s.unitsOf[code].push_back(static_cast<char16_t>(u));
            ++s.mapped;
        }
    }
    return s;
}

inline std::vector<char16_t> Units(const std::string& list)
{
    std::vector<char16_t> out;
    size_t pos = 0;
    while (pos < list.size()) {
        size_t end = list.find(' ', pos);
        if (end == std::string::npos) end = list.size();
        const std::string item = list.substr(pos, end - pos);
        if (!item.empty()) {
            const size_t dash = item.find('-');
            const unsigned first = std::stoul(item.substr(0, dash), nullptr, 16);
            const unsigned last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1), nullptr, 16);
            for (unsigned u = first; u <= last; ++u) out.push_back(static_cast<char16_t>(u));
        }
        pos = end + 1;
    }
    return out;
}

// Decodes code-page bytes with the C library, an implementation apart from the
// tables' own source.
class Decoder {
public:
    explicit Decoder(const char* charset) : cd_(iconv_open("UTF-16LE", charset)) {}
    ~Decoder()
    {
        if (Ok()) iconv_close(cd_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::optional<char16_t> Decode(Bytes b) const
    {
        char in[2] = {static_cast<char>(b.lead), static_cast<char>(b.trail)};
        char out[8];
        char* inp = in;
        char* outp = out;
        size_t inLeft = b.trail < 0 ? 1 : 2;
        size_t outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            sizeof out - outLeft != 2)
            return std::nullopt;
        return static_cast<char16_t>(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
    }

private:
    iconv_t cd_;
};

}  // namespace codepagetest
