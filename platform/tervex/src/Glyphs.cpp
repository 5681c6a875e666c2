// The process-wide glyph-set table.

#include <map>
#include <vector>

#include "Registry.h"
#include "tervex/TvxPMIGlyphSetTable.h"

namespace {

struct GlyphSet {
    int id;
    TvxString name;
    std::map<int, TvxEntityPtr<TvxPMIGlyph>> glyphByCode;
};

std::vector<GlyphSet>& Sets()
{
    static std::vector<GlyphSet> sets;
    return sets;
}

GlyphSet* Find(int id)
{
    for (GlyphSet& s : Sets())
        if (s.id == id) return &s;
    return nullptr;
}

template <class T>
T* Out(const std::vector<T>& values)
{
    return tvx_detail::CopyOut(values);
}

}  // namespace

namespace tvx_detail {
void ClearGlyphSets() { Sets().clear(); }
}  // namespace tvx_detail

int TvxPMIGlyphSetTable::numGlyphSets(int*& ids)
{
    std::vector<int> all;
    for (const GlyphSet& s : Sets()) all.push_back(s.id);
    ids = Out(all);
    return static_cast<int>(all.size());
}

int TvxPMIGlyphSetTable::addGlyphSet(const TvxString& name, int& id)
{
    if (name.isEmpty() || TVX_REFUSED_CALL("TvxPMIGlyphSetTable", "addGlyphSet")) return 0;
    for (const GlyphSet& s : Sets())
        if (s.name == name) return 0;
    id = Sets().empty() ? 1 : Sets().back().id + 1;
    Sets().push_back(GlyphSet{id, name, {}});
    return 1;
}

int TvxPMIGlyphSetTable::getGlyphSet(int id, TvxString& name, int& count, int*& codes, TvxPMIGlyph**& glyphs)
{
    count = 0;
    codes = nullptr;
    glyphs = nullptr;
    GlyphSet* set = Find(id);
    if (!set || TVX_REFUSED_CALL("TvxPMIGlyphSetTable", "getGlyphSet")) return 0;
    name = set->name;
    std::vector<int> c;
    std::vector<TvxPMIGlyph*> g;
    for (const auto& [code, glyph] : set->glyphByCode) {
        c.push_back(code);
        g.push_back(glyph.get());
    }
    count = static_cast<int>(c.size());
    codes = Out(c);
    glyphs = Out(g);
    return 1;
}

int TvxPMIGlyphSetTable::addGlyphSetCharacter(int id, int code, TvxPMIGlyph* glyph, int)
{
    GlyphSet* set = Find(id);
    if (!set || !glyph || set->glyphByCode.count(code) ||
        TVX_REFUSED_CALL("TvxPMIGlyphSetTable", "addGlyphSetCharacter"))
        return 0;
    set->glyphByCode.emplace(code, glyph);
    return 1;
}

int TvxPMIGlyphSetTable::getGlyphSetCharacter(int id, int code, TvxPMIGlyph*& glyph)
{
    glyph = nullptr;
    GlyphSet* set = Find(id);
    if (!set) return 0;
    auto it = set->glyphByCode.find(code);
    if (it == set->glyphByCode.end()) return 0;
    glyph = it->second.get();
    return 1;
}
