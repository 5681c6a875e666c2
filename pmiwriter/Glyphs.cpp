// The text compositions and filled triangle sets of an annotation display: each
// character as a glyph of the toolkit's glyph set of its font (built once per set and
// code) with a visual text record that places it, and the triangle sets as the
// display's visual polygons.

#include <cfloat>
#include <cmath>
#include <type_traits>
#include <vector>

#include "frame/Casts.h"
#include "frame/HeldJt.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

using norix_api::Array;
using norix_api::String;
using norix_api::Vector;

namespace {

int KindCode(norix60::ePolyTriangleEnum type)
{
    if (type == norix60::ePolyTriangleEnumStrip) return 1;
    if (type == norix60::ePolyTriangleEnumFan) return 2;
    return 0;
}

// The composition an entity reference of c leads to, or null.
norix60::GeometryComposition* Source(norix60::GeometryComposition* c)
{
    if (c->NumberOfEntityURIs() == 0) return nullptr;
    norix_api::Handle handle;
    c->ResolveEntityURI(0, handle);
    return NxCast<norix60::GeometryComposition>(handle.GetObject());
}

// Four colour components of a colour attribute (alpha 1 when it has three).
template <class Read>
void ReadColour(Read read, double rgba[4])
{
    Array<double> values;
    read(values);
    ColourComponents(values, 1.0, rgba);
}

// Every surface a poly-triangle set of dimension 2, every curve a closed polyline of
// dimension 2 or 3: what a glyph can be built from. Null for anything else.
std::vector<norix60::PolyTriangle*> FlatTriangles(const Array<norix60::Surface*>& surfaces)
{
    std::vector<norix60::PolyTriangle*> out;
    for (norix60::Surface* s : surfaces) {
        auto* t = NxCast<norix60::PolyTriangle>(s);
        if (!t || t->GetDimension() != 2) return {};
        out.push_back(t);
    }
    return out;
}

std::vector<norix60::PolyLine*> ClosedPolylines(const Array<norix60::Curve*>& curves)
{
    std::vector<norix60::PolyLine*> out;
    for (norix60::Curve* c : curves) {
        auto* p = NxCast<norix60::PolyLine>(c);
        if (!p || !p->GetClosed() || (p->GetDimension() != 2 && p->GetDimension() != 3)) return {};
        out.push_back(p);
    }
    return out;
}

// The (x, y) of every point of the values, d values a point, through place.
template <class Place>
void EachPoint(const Array<double>& values, size_t d, Place place)
{
    for (size_t i = 0; i + d <= values.Count(); i += d) place(values[i], values[i + 1]);
}

const int kOneSegment[1] = {1};
const int kSegmentStart[1] = {0};

// A glyph of the triangle sets (flat) or of the closed polylines, each point (x, y)
// appended to the glyph's coordinates by place; null when the toolkit makes none.
template <class Place>
TvxPMIGlyph* PolygonGlyph(const std::vector<norix60::PolyTriangle*>& sets, Place place)
{
    auto* glyph = static_cast<TvxPMIPolygonGlyph*>(
        TvxEntityFactory::createGlyph(TvxPMIPolygonGlyph::classTypeID(), 2));
    if (!glyph) return nullptr;
    for (norix60::PolyTriangle* t : sets) {
        std::vector<float> xy;
        EachPoint(t->GetPoints(), 2, [&](double x, double y) { place(x, y, xy); });
        glyph->addPrimitive(KindCode(t->GetType()), static_cast<int>(xy.size() / 2), xy.data());
    }
    return glyph;
}

template <class Place>
TvxPMIGlyph* OutlineGlyph(const std::vector<norix60::PolyLine*>& loops, Place place)
{
    auto* glyph = static_cast<TvxPMIOutlineGlyph*>(
        TvxEntityFactory::createGlyph(TvxPMIOutlineGlyph::classTypeID(), 2));
    if (!glyph) return nullptr;
    for (norix60::PolyLine* p : loops) {
        std::vector<double> xy;
        EachPoint(p->GetPoints(), size_t(p->GetDimension()), [&](double x, double y) { place(x, y, xy); });
        glyph->addOutlineLoop(p->GetFilled() ? 1 : 0, 1, kOneSegment, kSegmentStart, static_cast<int>(xy.size() / 2),
                              xy.data());
    }
    return glyph;
}

}  // namespace

int JTPMIWriterNew::GetOrAddGlyphSet(const String& name, int& id)
{
    id = 0;
    if (glyphSetIdByName.Get(name, id)) return 1;
    TvxPMIGlyphSetTable::addGlyphSet(TvxString(name.Data(), static_cast<int>(name.Length())), id);
    glyphSetIdByName.Insert(name, id);
    return 1;
}

int JTPMIWriterNew::HasGlyph(int glyphSetId, int code)
{
    norix_api::Array<int>* codes = nullptr;
    if (!glyphCodesBySet.Get(glyphSetId, codes) || !codes) return 0;
    for (int c : *codes)
        if (c == code) return 1;
    return 0;
}

void JTPMIWriterNew::ConvertGlyphs(Compositions* compositions, TvxPMIAnnotation* entity, double scale,
                                   double textHeight, unsigned int* idCounter, ElementIndex* idMap,
                                   norix_api::Transf* textTransform)
{
    using namespace norix60;
    if (!compositions || compositions->IsEmpty() || !entity || !idCounter || !idMap || !textTransform) return;
    auto* owner = NxCast<ConstructionGeometry>((*compositions)[0]->GetOwner());
    const String defaultFont = owner ? owner->GetFont() : String();
    int defaultSet = 0;
    GetOrAddGlyphSet(defaultFont, defaultSet);
    // A set of 0 or more is one of the toolkit's own fonts: the text is its.
    if (defaultSet >= 0) return;

    for (GeometryComposition* c : *compositions) {
        int setId = defaultSet;
        GeometryComposition* s = Source(c);
        if (s) {
            auto* sourceOwner = NxCast<ConstructionGeometry>(s->GetOwner());
            if (s->HasFont()) {
                if (s->GetFont() != defaultFont) GetOrAddGlyphSet(s->GetFont(), setId);
            } else if (sourceOwner && sourceOwner->HasFont() && sourceOwner->GetFont() != defaultFont) {
                GetOrAddGlyphSet(sourceOwner->GetFont(), setId);
            }
        } else if (c->NumberOfEntityURIs() == 0 && c->HasFont() && c->GetFont() != defaultFont) {
            GetOrAddGlyphSet(c->GetFont(), setId);
        }

        const String name = s && s->HasName() ? s->GetName() : c->GetName();
        if (name.Length() != 1 || name[0] == 0) continue;
        const int code = name[0];

        // A composition without a height of its own takes the display's.
        double height = c->HasTextHeight() ? c->GetTextHeight() * scale : textHeight;
        double colour[4] = {0, 0, 0, 1};
        bool coloured = false;
        if (c->HasTextColour()) {
            ReadColour([&](Array<double>& v) { return c->GetTextColour(v); }, colour);
            coloured = true;
        }
        auto takeColour = [&](Geometry* g, bool replace) {
            if (g && g->HasColour() && (replace || !coloured)) {
                ReadColour([&](Array<double>& v) { return g->GetColour(v); }, colour);
                coloured = true;
            }
        };
        Vector m(DBL_MAX, DBL_MAX, 0);
        const bool known = HasGlyph(setId, code) != 0;

        // The points of the composition's own geometry in the turned text's frame, from
        // its lowest corner m, in character heights.
        auto lowest = [&](double x, double y) {
            const Vector p = textTransform->TransformPoint(Vector(x, y, 0));
            m.x = std::min(m.x, p.x);
            m.y = std::min(m.y, p.y);
        };
        auto inHeights = [&](double x, double y, auto& into) {
            const Vector p = textTransform->TransformPoint(Vector(x, y, 0));
            into.push_back(static_cast<float>((p.x - m.x) * scale / height));
            into.push_back(static_cast<float>((p.y - m.y) * scale / height));
        };
        auto asTheyStand = [](double x, double y, auto& into) {
            using T = typename std::decay_t<decltype(into)>::value_type;
            into.push_back(static_cast<T>(x));
            into.push_back(static_cast<T>(y));
        };
        if (s) {
            // The glyph in its own units, its points as they stand.
            if (!known && s->NumberOfSurfaces() > 0) {
                const std::vector<PolyTriangle*> triangles = FlatTriangles(s->GetSurfaces());
                if (triangles.empty()) continue;
                TvxEntityRef glyph(PolygonGlyph(triangles, asTheyStand));
                if (auto* made = glyph.As<TvxPMIGlyph>()) AddGlyph(setId, code, made);
            } else if (!known && s->NumberOfCurves() > 0) {
                const std::vector<PolyLine*> loops = ClosedPolylines(s->GetCurves());
                if (loops.empty()) continue;
                TvxEntityRef glyph(OutlineGlyph(loops, asTheyStand));
                if (auto* made = glyph.As<TvxPMIGlyph>()) {
                    takeColour(loops.front(), false);
                    AddGlyph(setId, code, made);
                }
            }
            // Placed at the origin of its own transform, in the turned text's frame.
            m = Vector(0, 0, 0);
            if (Transform* t = c->GetTransform()) {
                norix_api::Transf content;
                t->GetContent(content);
                m = content.TransformPoint(m);
            }
            m = textTransform->TransformPoint(m);
        } else if (c->NumberOfSurfaces() > 0 || c->NumberOfCurves() > 0) {
            // In character heights, triangles as outlines: a glyph of the set serves parts
            // of any unit. Without a height there is no glyph.
            const bool filled = c->NumberOfSurfaces() > 0;
            const std::vector<PolyTriangle*> triangles =
                filled ? FlatTriangles(c->GetSurfaces()) : std::vector<PolyTriangle*>();
            const std::vector<PolyLine*> loops = filled ? std::vector<PolyLine*>() : ClosedPolylines(c->GetCurves());
            if ((filled ? triangles.empty() : loops.empty()) || !(height > 0) || !std::isfinite(height)) continue;
            for (PolyTriangle* t : triangles) EachPoint(t->GetPoints(), 2, lowest);
            for (PolyLine* p : loops) EachPoint(p->GetPoints(), size_t(p->GetDimension()), lowest);
            Geometry* first = filled ? static_cast<Geometry*>(triangles.front()) : loops.front();
            if (!known) {
                TvxEntityRef glyph(filled ? PolygonGlyph(triangles, inHeights) : OutlineGlyph(loops, inHeights));
                if (auto* made = glyph.As<TvxPMIGlyph>()) {
                    takeColour(first, !filled);
                    AddGlyph(setId, code, made);
                }
            } else {
                takeColour(first, true);
            }
        } else {
            continue;
        }

        // A composition whose geometry has no point, or no height, places nothing.
        const double frame[6] = {scale * m.x, scale * m.y, 0, 0, 0, scale * m.y + height};
        if (!std::isfinite(frame[0]) || !std::isfinite(frame[5]) || !(height > 0)) continue;
        const TvxString text(name.Data(), 1);
        if (*idCounter == 0) {
            entity->addVisualTextData(setId, text, frame, coloured ? 4 : 0, coloured ? colour : nullptr, 0, 0);
        } else {
            const unsigned int index = (*idCounter)++;
            idMap->Insert(c, index);
            entity->addVisualTextData(setId, text, frame, coloured ? 4 : 0, coloured ? colour : nullptr, 1, index);
        }
    }
}

void JTPMIWriterNew::ConvertPolygonGlyph(Surfaces* surfaces, TvxPMIAnnotation* entity, const Vector* origin,
                                         const Vector* xAxis, const Vector* yAxis, const Vector* zAxis,
                                         double scale, unsigned int* idCounter, ElementIndex* idMap)
{
    using namespace norix60;
    if (!surfaces || !entity || !origin || !xAxis || !yAxis || !zAxis || !idCounter || !idMap) return;
    TvxEntityRef held(TvxEntityFactory::createGlyph(TvxPMIPolygonGlyph::classTypeID(), 3));
    auto* glyph = held.As<TvxPMIPolygonGlyph>();
    if (!glyph) return;
    // Colours go per vertex only when every set has one.
    bool perVertex = true;
    for (Surface* s : *surfaces)
        if (!s->HasColour()) {
            perVertex = false;
            break;
        }
    if (perVertex) glyph->setBindings(0, 1, 0);

    std::vector<unsigned int> ids;
    for (Surface* s : *surfaces) {
        auto* t = NxCast<PolyTriangle>(s);
        if (!t) continue;
        const Array<double> points = t->GetPoints();
        const int d = t->GetDimension();
        double rgba[4];
        ReadColour([&](Array<double>& v) { return t->GetColour(v); }, rgba);
        // Only whole points of two or three values make positions.
        if (d != 2 && d != 3) continue;
        std::vector<float> xyz, rgb;
        for (size_t i = 0; i + size_t(d) <= points.Count(); i += size_t(d)) {
            const auto x = static_cast<float>(points[i] * scale), y = static_cast<float>(points[i + 1] * scale);
            const auto z = d == 3 ? static_cast<float>(points[i + 2] * scale) : 0.0f;
            const Vector p = *origin + *xAxis * x + *yAxis * y + *zAxis * z;
            xyz.insert(xyz.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
            if (perVertex)
                rgb.insert(rgb.end(),
                           {static_cast<float>(rgba[0]), static_cast<float>(rgba[1]), static_cast<float>(rgba[2])});
        }
        if (xyz.empty() || !glyph->addPrimitive(KindCode(t->GetType()), static_cast<int>(xyz.size() / 3), xyz.data(),
                                                nullptr, perVertex ? rgb.data() : nullptr, nullptr))
            continue;
        if (*idCounter != 0) {
            const unsigned int index = (*idCounter)++;
            idMap->Insert(t, index);
            ids.push_back(index);
        }
    }

    int dimension = 0, boundaryCount = 0, runCount = 0, vertexCount = 0;
    int *runs = nullptr, *boundaries = nullptr, *indices = nullptr;
    float *positions = nullptr, *normals = nullptr, *colours = nullptr, *uv = nullptr;
    if (glyph->getInternals(dimension, boundaryCount, runCount, vertexCount, runs, boundaries, indices, positions,
                            normals, colours, uv)) {
        const bool everyId = !ids.empty() && ids.size() + 1 == size_t(boundaryCount);
        entity->setVisualPolygonData(3, boundaryCount, runCount, vertexCount, runs, boundaries, indices,
                                     normals ? 1 : 0, colours ? 1 : 0, uv ? 1 : 0, positions, normals, colours, uv,
                                     everyId ? ids.data() : nullptr);
    }
    for (void* p : {static_cast<void*>(runs), static_cast<void*>(boundaries), static_cast<void*>(indices),
                    static_cast<void*>(positions), static_cast<void*>(normals), static_cast<void*>(colours),
                    static_cast<void*>(uv)})
        TvxEntityFactory::deleteMemory(p);
}

}  // namespace morvane
