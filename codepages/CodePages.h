#pragma once

// Code-page maps of the East Asian stroke fonts. Each turns one UTF-16 code unit
// into the code under which its font keeps the glyph: a unit below 128 is its own
// code, a double-byte code is packed as lead byte + 128 * trail byte, and -1 means
// the unit has no code. Every map first stores -1, then the code when there is one,
// and returns whether the stored code is not negative. The tables are constant
// data; the maps keep no state, allocate nothing and may be called from any thread.

namespace morvane {

bool MapToShiftJis(char16_t unit, int* code);  // stroke font 101
bool MapToEucJp(char16_t unit, int* code);     // stroke font 102
bool MapToBig5(char16_t unit, int* code);      // stroke font 103
bool MapToKsx1001(char16_t unit, int* code);   // stroke font 104, EUC-KR bytes
bool MapToGb2312(char16_t unit, int* code);    // stroke font 105, EUC-CN bytes

// The code of a unit in the code page of stroke font 101 to 105. A unit below 128
// is its own code for every font id; any other font id (106 included) gives -1.
bool MapToCodePage(int fontId, char16_t unit, int* code);

}  // namespace morvane
