#pragma once

// Texts between the SDK and the JT toolkit, and the locale rules that steer them.

#include "norix_api/String.h"
#include "tervex/TvxString.h"

namespace morvane {

class JTBase;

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

// Copies a toolkit text into out. With replaceControls, every code unit below 32 but
// tab, line feed and carriage return becomes a blank. True exactly when a unit was
// replaced; false also for an empty text.
bool ToNorixString(const TvxString& in, norix_api::String& out, bool replaceControls);

// The text of a JT annotation entity. For a pre-version-10 target the signs are
// spelled out (unless the locale keeps them) and the text must have a form in the
// locale's code page: otherwise out stays empty, the reporter (when given) logs
// warning 7, and the result is false.
bool ToTvxStringForExport(const norix_api::String& text, TvxString& out, JTBase* reporter);

// For a pre-version-10 target whose locale does not keep them, replaces U+2264 by
// "<=" and U+2265 by ">=" in text. Returns text's UTF-16 data.
const char16_t* PrepareExportText(norix_api::String& text);

}  // namespace morvane
