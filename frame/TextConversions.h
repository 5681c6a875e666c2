#pragma once

// Texts between the SDK and the JT toolkit, and the locale rules that steer them.

#include "norix_api/String.h"

namespace morvane {

// True while the JT files being written target a JT version below 10: from load
// until a writer decides otherwise, then as the most recent write said.
extern bool TargetIsPreV10;

// The stroke-font code page of the PMI locale, computed once and cached: 101
// Shift-JIS, 102 EUC-JP, 103 Big5, 104 Korean, 105 GB2312 (106 is accepted from
// "PMI_LOCALE" as well), -1 for none.
int GetPmiLocaleFontId();
// Forgets the cached id and the keep-signs flag; the next call computes them anew.
void ResetPmiLocaleFontId();
// True when the last computed locale keeps the signs U+2264 and U+2265 (Korean,
// simplified Chinese).
bool PmiLocaleKeepsSigns();

// For a pre-version-10 target whose locale does not keep them, replaces U+2264 by
// "<=" and U+2265 by ">=" in text. Returns text's UTF-16 data.
const char16_t* PrepareExportText(norix_api::String& text);

}  // namespace morvane
