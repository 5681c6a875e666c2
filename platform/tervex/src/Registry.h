#pragma once

// Inside the toolkit: the class registry and the hooks between its parts.

#include <vector>

#include "tervex/Tvx.h"

struct TvxClassInfo {
    int code;
    int base;  // 0 for TvxEntity
    const char* name;
    TvxEntity* (*create)();
    size_t size = 0;  // of one entity, before its fields hold anything
};

const std::vector<TvxClassInfo>& TvxClasses();
const TvxClassInfo* TvxFindClass(int code);
// True when the class of that code is the type or derives from it.
bool TvxCodeIsOf(int code, int type);
TvxEntity* TvxCreateByCode(int code);
int TvxRefCountOf(const TvxEntity* entity);
// Takes a deleted entity off the layers of the session.
void TvxForgetOnLayers(const TvxEntity* entity);
// True while TvxEntityFactory::init is in force.
bool TvxSessionActive();

namespace tvx_detail {
// Empties the glyph-set table (the session's end).
void ClearGlyphSets();
// A file's glyph set into the table: into the set of its name, else a new set (of the
// file's id when that is free); the codes the set lacks take the glyphs. The id it has here.
int MergeGlyphSet(int id, const TvxString& name, const std::vector<std::pair<int, TvxPMIGlyph*>>& glyphs);

// A new entity of the class for a holder to keep; null while the toolkit is not started
// or when a test refuses the holder's call.
template <class T>
T* MakeHeld(const TvxEntity* holder, const char* call)
{
    if (!TvxSessionActive() || (refusals != 0 && Refused(holder, call))) return nullptr;
    return static_cast<T*>(TvxCreateByCode(T::classTypeID()));
}
}  // namespace tvx_detail
