// The process-wide glyph-set table, and the glyphs it holds.

#include <algorithm>
#include <map>
#include <vector>

#include "Registry.h"
#include "tervex/TvxPMIGlyphSetTable.h"
#include "tervex/testing.h"

namespace {

struct GlyphSet {
    int id;
    TvxString name;
    // Ordered by code, which is why getGlyphSet returns codes in ascending order.
    std::map<int, TvxEntityPtr<TvxPMIGlyph>> glyphByCode;
};

// Built on first use. Pointers to a set last only until the next set is added or the table is
// cleared, since the vector may move its elements; look the set up again by id after either.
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
// After this the next set added through addGlyphSet gets id -1 again.
void ClearGlyphSets() { Sets().clear(); }

int MergeGlyphSet(int id, const TvxString& name, const std::vector<std::pair<int, TvxPMIGlyph*>>& glyphs)
{
    GlyphSet* set = nullptr;
    // Sets are matched by name, not by id, so the id returned may differ from the one passed in.
    // Callers must go on with the returned one.
    for (GlyphSet& s : Sets())
        if (s.name == name) set = &s;
    if (!set) {
        // Has to be settled before the set is added, because the new set may itself get this id.
        // In an empty table, id -1 is free, yet after addGlyphSet a search would find it taken.
        const bool free = id < 0 && !Find(id);
        int taken = 0;
        // If no set can be added, the id passed in comes back unchanged and no glyph is stored.
        if (!TvxPMIGlyphSetTable::addGlyphSet(name, taken)) return id;
        // Relies on addGlyphSet appending at the end.
        set = &Sets().back();
        if (free) set->id = id;  // the file's own id, when it is free here
    }
    for (const auto& [code, glyph] : glyphs)
        if (glyph) set->glyphByCode.try_emplace(code, glyph);
    return set->id;
}
}  // namespace tvx_detail

void tervex::testing::ClearGlyphSets() { tvx_detail::ClearGlyphSets(); }

void tervex::testing::AddToolkitFontSet(const std::string& name, int id)
{
    // Takes only unused ids from 0 up and silently ignores the rest.
    if (id >= 0 && !Find(id)) Sets().push_back(GlyphSet{id, TvxString(name.c_str()), {}});
}

bool tervex::testing::AddGlyphSetWithId(const std::string& name, int id)
{
    const TvxString text(name.c_str());
    // The counterpart for ids below 0. The id must be unused, and the name must be neither empty
    // nor already in the table, as names identify sets when merging.
    if (id >= 0 || name.empty() || Find(id)) return false;
    for (const GlyphSet& s : Sets())
        if (s.name == text) return false;
    Sets().push_back(GlyphSet{id, text, {}});
    return true;
}

int TvxPMIGlyphSetTable::numGlyphSets(int*& ids)
{
    std::vector<int> all;
    // In the order the sets were added, not sorted by id.
    for (const GlyphSet& s : Sets()) all.push_back(s.id);
    ids = Out(all);
    return static_cast<int>(all.size());
}

int TvxPMIGlyphSetTable::addGlyphSet(const TvxString& name, int& id)
{
    if (name.isEmpty() || TVX_REFUSED_CALL("TvxPMIGlyphSetTable", "addGlyphSet")) return 0;
    for (const GlyphSet& s : Sets())
        if (s.name == name) return 0;
    // Sets of the caller's take ids below 0; 0 and up stand for the toolkit's own fonts.
    int lowest = 0;
    // Goes one below the lowest id in use, so gaps are not filled: with -1 and -4 present the next
    // is -5. Starting from 0 makes the first one -1, even if only sets from 0 up exist.
    for (const GlyphSet& s : Sets()) lowest = std::min(lowest, s.id);
    id = lowest - 1;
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
    // The two lists grow together, so codes[i] belongs to glyphs[i]. The glyphs are the very ones
    // held by the table, not copies. A set without glyphs succeeds with a count of 0.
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
    // A code that is already taken is refused rather than replaced. The last argument is not used.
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

// ---- glyphs ----

int TvxPMIOutlineGlyph::addOutlineLoop(int filled, int segmentCount, const int* segmentKinds,
                                       const int* segmentStarts, int pointCount, const double* xy)
{
    // Null arrays are accepted only along with a count of 0. Both segment arrays share one count.
    if (segmentCount < 0 || pointCount < 0 || (segmentCount && (!segmentKinds || !segmentStarts)) ||
        (pointCount && !xy) || TVX_REFUSED("addOutlineLoop"))
        return 0;
    fOutlineLoops.value().emplace_back(filled, std::vector<int32_t>(segmentKinds, segmentKinds + segmentCount),
                                       std::vector<int32_t>(segmentStarts, segmentStarts + segmentCount),
                                       std::vector<double>(xy, xy + 2 * size_t(pointCount)));
    fOutlineLoops.mark(true);
    return 1;
}

int TvxPMIOutlineGlyph::getOutlineLoop(int index, int& filled, int& pointCount, double*& xy) const
{
    xy = nullptr;
    pointCount = 0;
    if (index < 0 || index >= numOutlineLoops() || TVX_REFUSED("getOutlineLoop")) return 0;
    const auto& [fill, kinds, starts, points] = fOutlineLoops.value()[size_t(index)];
    filled = fill;
    pointCount = static_cast<int>(points.size() / 2);
    xy = tvx_detail::CopyOut(points);
    return 1;
}

namespace {

// What the glyph's primitives hold, when it fits: vertex starts that grow to the end of
// the positions, per-vertex arrays of their vertices' length.
bool Whole(const TvxGlyphPrimitives& p, int dimension)
{
    const auto& [kinds, starts, positions, normals, colours, uv] = p;
    // The size test comes first so that front() and back() have an element to read. Two kinds with
    // starts 0, 3, 7 are 7 vertices, which in dimension 2 means 14 position values, no normals or
    // 21, and no texture coordinates or 14.
    if (dimension < 2 || dimension > 3 || starts.size() != kinds.size() + 1 || starts.front() != 0) return false;
    for (size_t i = 1; i < starts.size(); ++i)
        if (starts[i] < starts[i - 1]) return false;
    // Starting at 0 and never falling, the last start cannot be negative, so the cast holds.
    const size_t n = size_t(starts.back());
    return positions.size() == n * size_t(dimension) && (normals.empty() || normals.size() == 3 * n) &&
           (colours.empty() || colours.size() == 3 * n) && (uv.empty() || uv.size() == 2 * n);
}

}  // namespace

int TvxPMIPolygonGlyph::addPrimitive(int kind, int count, const float* positions, const float* normals,
                                     const float* colours, const float* textureCoordinates)
{
    // The dimension sets how many floats are read per vertex, so it must be in place before the
    // first primitive and stay the same afterwards; Whole tests the total against it.
    const int d = getDimension();
    if (count < 0 || (count && !positions) || d < 2 || TVX_REFUSED("addPrimitive")) return 0;
    auto& [kinds, starts, xyz, n, c, uv] = fPrimitives.value();
    // A per-vertex array is given for every primitive or for none.
    const bool first = kinds.empty();
    // The first primitive may bring any mix of arrays and settles it for the rest: after one with
    // normals, one without is refused.
    if (!first && ((normals != nullptr) != !n.empty() || (colours != nullptr) != !c.empty() ||
                   (textureCoordinates != nullptr) != !uv.empty()))
        return 0;
    if (starts.empty()) starts.push_back(0);
    const size_t k = size_t(count);
    kinds.push_back(kind);
    // Adds the end of this primitive, which is also the start of the next: counts 3 and 4 give 0,
    // 3, 7.
    starts.push_back(starts.back() + count);
    xyz.insert(xyz.end(), positions, positions + k * size_t(d));
    if (normals) n.insert(n.end(), normals, normals + 3 * k);
    if (colours) c.insert(c.end(), colours, colours + 3 * k);
    if (textureCoordinates) uv.insert(uv.end(), textureCoordinates, textureCoordinates + 2 * k);
    fPrimitives.mark(true);
    return 1;
}

int TvxPMIPolygonGlyph::getInternals(int& dimension, int& boundaryCount, int& runCount, int& vertexCount, int*& runs,
                                     int*& boundaries, int*& indices, float*& positions, float*& normals,
                                     float*& colours, float*& textureCoordinates) const
{
    runs = boundaries = indices = nullptr;
    positions = normals = colours = textureCoordinates = nullptr;
    dimension = boundaryCount = runCount = vertexCount = 0;
    const int d = getDimension();
    if (!fPrimitives.isSet() || !Whole(fPrimitives.value(), d) || TVX_REFUSED("getInternals")) return 0;
    const auto& [kinds, starts, xyz, n, c, uv] = fPrimitives.value();
    // One run for each stretch of primitives of one kind.
    std::vector<int32_t> r;
    for (size_t i = 0; i < kinds.size(); ++i) {
        // Each run is a pair, the end of its stretch and the kind. Kinds 5, 5, 8 give 2, 5, 3, 8:
        // the second 5 only moves the end from 1 to 2. The run count returned below is the number
        // of integers, 4 here.
        if (!r.empty() && r.back() == kinds[i]) r[r.size() - 2] = int32_t(i + 1);
        else r.insert(r.end(), {int32_t(i + 1), kinds[i]});
    }
    // Vertices are stored in drawing order without sharing, so the indices simply count up from 0.
    std::vector<int32_t> order(size_t(starts.back()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = int32_t(i);
    dimension = d;
    boundaryCount = static_cast<int>(starts.size());
    runCount = static_cast<int>(r.size());
    vertexCount = starts.back();
    runs = tvx_detail::CopyOut(r);
    boundaries = tvx_detail::CopyOut(starts);
    indices = tvx_detail::CopyOut(order);
    positions = tvx_detail::CopyOut(xyz);
    normals = tvx_detail::CopyOut(n);
    colours = tvx_detail::CopyOut(c);
    textureCoordinates = tvx_detail::CopyOut(uv);
    return 1;
}

int TvxPMIPolygonGlyph::getOutline(int& dimension, int& loopCount, int*& loopStarts, float*& points) const
{
    loopStarts = nullptr;
    points = nullptr;
    dimension = loopCount = 0;
    const int d = getDimension();
    if (!fPrimitives.isSet() || !Whole(fPrimitives.value(), d) || TVX_REFUSED("getOutline")) return 0;
    const auto& [kinds, starts, xyz, n, c, uv] = fPrimitives.value();
    dimension = d;
    // The starts have one entry more than the loop count; the last is the total number of
    // vertices. Each point takes as many floats as the dimension says.
    loopCount = static_cast<int>(kinds.size());
    loopStarts = tvx_detail::CopyOut(starts);
    points = tvx_detail::CopyOut(xyz);
    return 1;
}
