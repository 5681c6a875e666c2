// The visual text of an annotation (its text placed as entries in the display plane):
// entries of the built-in fonts stroked into two-dimensional polylines of the display's
// text geometry; entries of the file's own glyph sets drawn from their polygon glyphs,
// as outlines, as glyph compositions of the display, or as compositions that refer to
// glyphs the whole document shares.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/HeldJt.h"
#include "frame/Options.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "stroking/FontFile.h"
#include "stroking/PMITessFrame.h"
#include "stroking/TextStroking.h"

namespace morvane {

using norix_api::Array;
using norix_api::String;
using norix_api::Vector;

namespace {

// The text geometry of the display, made on first need.
norix60::ConstructionGeometry* TextGeometry(norix60::Ann3DDisplay* display, norix60::ConstructionGeometry** slot)
{
    // The slot outlives the call, so later text of the annotation lands in the same geometry.
    // Whatever the slot already holds is returned as it is, including a font's geometry that
    // ConvertGlyphText stored there. If AddGeometry fails the slot stays null and the next call
    // tries again, so callers must test the result.
    if (!*slot)
        if ((*slot = display->AddGeometry())) (*slot)->SetPurpose(norix60::eGeometryPurposeEnumText);
    return *slot;
}

// The glyph's points as doubles: (x, y) pairs or, for a glyph of three dimensions,
// triples; place maps each point.
template <class Place>
Array<double> GlyphPoints(const float* points, size_t count, int dimension, Place place)
{
    // The dimension is only the stride here: with 3, point 2 starts at float 6. The place function
    // appends the values itself and must append as many as the dimension for the result to keep
    // that stride.
    Array<double> out;
    out.Reserve(count * size_t(dimension));
    for (size_t i = 0; i < count; ++i) place(points + i * size_t(dimension), out);
    return out;
}

const double kGlyphAdvance = 1.109091;  // the pen's step, in text heights

// The set's id and the code each whole (a code is below 65536), so that no two glyphs
// of the read share a key, whatever the ids of the file's sets.
int64_t SharedGlyphKey(int fontId, char16_t code) { return -int64_t(fontId) * 65536 + code; }

}  // namespace

norix60::GeometryComposition* JTReader::AddGlyphComposition(const Array<norix60::Geometry*>& curves,
                                                            norix60::ConstructionGeometry* target, const String& font,
                                                            unsigned short character, double height)
{
    using namespace norix60;
    // Without a target or curves nothing is made, and the curves stay the caller's to delete.
    if (!target || curves.IsEmpty()) return nullptr;
    GeometryComposition* composition = target->AddComposition();
    if (!composition) return nullptr;
    for (Geometry* g : curves) {
        // Triangles go in as surfaces and polylines as curves. Geometry of another kind is passed
        // over, and ConvertGlyphText deletes it afterwards if it has no owner.
        if (auto* surface = NxCast<PolyTriangle>(g)) composition->AddSurface(surface);
        else if (auto* curve = NxCast<PolyLine>(g)) composition->AddCurve(curve);
    }
    if (!font.IsEmpty()) composition->SetFont(font);
    // A code above 32 names the composition by the character itself. Codes 1 to 32 get a
    // hexadecimal name, so 9 becomes "U9" and 32 becomes "U20", which fits the buffer. Code 0
    // gives no name.
    if (character > 32) {
        const char16_t unit = character;
        composition->SetName(String(&unit, 1));
    } else if (character != 0) {
        char name[8];
        std::snprintf(name, sizeof name, "U%X", unsigned(character));
        composition->SetName(String(name));
    }
    if (height > 0) composition->SetTextHeight(height);
    return composition;
}

// Draws one text entry character by character. Mode 0 makes a polyline of each outline loop, mode
// 1 makes a composition per character in the font's geometry, and mode 2 keeps one unplaced
// composition per glyph for the whole document and adds a placed use of it to the display.
void JTReader::ConvertGlyphText(Result& out, norix60::Ann3DDisplay* display, const GlyphTextPlace& place,
                                const String& font, int fontId, const String& text, const double colour[4],
                                norix60::ConstructionGeometry** constructionGeometry,
                                norix_api::Map<String, norix60::ConstructionGeometry*>& geometryByFont,
                                norix60::Ann3DDisplayAreaGeometryGroup* group)
{
    using namespace norix60;
    const double h = place.height, x0 = place.x0, y0 = place.y0;
    int mode = pmiTessellation;
    // Shared glyphs must be independent of any one annotation, but points of three dimensions are
    // converted into this annotation's frame. One glyph that is not flat therefore moves this
    // whole entry to mode 1; other entries keep mode 2.
    if (mode == 2)
        for (size_t i = 0; i < text.Length(); ++i) {
            TvxPMIGlyph* glyph = nullptr;
            if (TvxPMIGlyphSetTable::getGlyphSetCharacter(fontId, text[i], glyph) && glyph &&
                glyph->getDimension() != 2) {
                mode = 1;
                break;
            }
        }
    // A negative first component means the entry has no colour; then neither the polygons nor a
    // shared glyph's use receive one.
    const double* given = colour[0] >= 0 ? colour : nullptr;
    // Mode 1: the display's geometry of the glyph set, made when a glyph is drawn into it.
    auto setGeometry = [&]() -> ConstructionGeometry* {
        // Entries of the same annotation with the same font name find the geometry here again,
        // because the map belongs to the caller.
        ConstructionGeometry* geometry = nullptr;
        if (!geometryByFont.Get(font, geometry))
            if ((geometry = display->AddGeometry())) {
                geometry->SetFont(font);
                geometry->SetPurpose(eGeometryPurposeEnumText);
                geometryByFont.Insert(font, geometry);
            }
        // The caller's slot follows, so text drawn later through TextGeometry goes into this
        // geometry too.
        if (geometry) *constructionGeometry = geometry;
        return geometry;
    };
    // The pitch is fixed: with x0 = 0 and h = 2 the pen stands at 0, 2.218182 and 4.436364. The
    // step is in the loop header, so a character that is skipped with continue still leaves its
    // gap.
    double pen = x0;
    for (size_t i = 0; i < text.Length(); pen += h * kGlyphAdvance, ++i) {
        const char16_t code = text[i];
        // With set -3 and code 65 the key is 3 * 65536 + 65 = 196673; the keys of set -4 begin at
        // 262144.
        const int64_t key = SharedGlyphKey(fontId, code);
        GeometryComposition* shared = nullptr;
        bool known = false;
        // A glyph converted earlier in the read skips the whole conversion below and goes straight
        // to the placing of its use.
        if (mode == 2) known = pmi.glyphCompositionByKey.Get(key, shared);

        if (!known) {
            TvxPMIGlyph* found = nullptr;
            // Only polygon glyphs can be drawn; for anything else the character stays blank.
            if (!TvxPMIGlyphSetTable::getGlyphSetCharacter(fontId, code, found) || !found ||
                !found->isOfType(TvxPMIPolygonGlyph::classTypeID()))
                continue;
            TvxEntityRef held(found);
            auto* glyph = static_cast<TvxPMIPolygonGlyph*>(found);
            // A glyph's points into the display: those of three dimensions in the frame
            // and in text heights; flat ones in text heights at the entry's place (shared
            // ones as they stand, placed by their composition's transform), each character at
            // the pen.
            auto placePoint = [&](const float* p, Array<double>& into, int d) {
                // The pen, the entry's start and the turn play no part for these points. The
                // height multiplies x and y only, while z keeps the value the frame gives it.
                if (d == 3) {
                    Array<double> xyz{p[0] * place.scale, p[1] * place.scale, p[2] * place.scale};
                    TransformPointsToFrame(xyz, place.origin, place.xAxis, place.yAxis, place.zAxis);
                    into.Append(xyz[0] * h / place.scale);
                    into.Append(xyz[1] * h / place.scale);
                    into.Append(xyz[2]);
                    return;
                }
                // A pen position or height applied here would be fixed into a glyph that other
                // annotations reuse.
                if (mode == 2) {
                    into.Append(p[0]);
                    into.Append(p[1]);
                    return;
                }
                // The order matters: height and pen first, then the turn, then the text origin.
                // With h = 2, pen = 1, y0 = 0, a quarter turn (c = 0, s = 1) and origin (10, 5),
                // the point (0.5, 0.5) becomes (2, 1), then (-1, 2), then (9, 7).
                double x = p[0] * h + pen, y = p[1] * h + y0;
                if (place.rotated) {
                    const double rx = x * place.c - y * place.s, ry = x * place.s + y * place.c;
                    x = rx;
                    y = ry;
                }
                into.Append(x + place.ox);
                into.Append(y + place.oy);
            };
            Array<Geometry*> curves;
            if (mode == 0) {
                int d = 0, loops = 0;
                int* starts = nullptr;
                float* points = nullptr;
                if (glyph->getOutline(d, loops, starts, points) && (d == 2 || d == 3) && starts) {
                    // No loop reads past the last start, which the points reach.
                    for (int j = 0; j < loops; ++j) {
                        // There is one start more than there are loops: {0, 4, 7} describes points
                        // 0 to 3 and 4 to 6. A loop with a bad range is dropped alone and the
                        // others are still drawn.
                        const int first = starts[j], end = starts[j + 1];
                        if (first < 0 || end <= first || end > starts[loops]) continue;
                        const Array<double> values =
                            GlyphPoints(points + size_t(first) * size_t(d), size_t(end - first), d,
                                        [&](const float* p, Array<double>& into) { placePoint(p, into, d); });
                        // Asked for only once a loop is valid, so a glyph without usable loops
                        // leaves no empty geometry behind.
                        ConstructionGeometry* geometry = TextGeometry(display, constructionGeometry);
                        if (!geometry) break;
                        auto* line = new PolyLine(geometry);
                        line->SetDimension(d);
                        line->SetPoints(values);
                        if (group) group->AddGeometryURI(line);
                    }
                }
                // Reached also when the outline could not be read or was refused, so the arrays
                // are released on every path.
                TvxEntityFactory::deleteMemory(starts);
                TvxEntityFactory::deleteMemory(points);
                continue;
            }
            int d = 0, boundaryCount = 0, runCount = 0, vertexCount = 0;
            int *runs = nullptr, *boundaries = nullptr, *indices = nullptr;
            float *points = nullptr, *normals = nullptr, *colours = nullptr, *uv = nullptr;
            if (glyph->getInternals(d, boundaryCount, runCount, vertexCount, runs, boundaries, indices, points,
                                    normals, colours, uv) &&
                (d == 2 || d == 3)) {
                // The points are placed before the polygons are built, so CreatePolyGeometry
                // receives final coordinates. An array the glyph lacks is announced with a 0 flag.
                const Array<double> coordinates =
                    GlyphPoints(points, size_t(vertexCount), d,
                                [&](const float* p, Array<double>& into) { placePoint(p, into, d); });
                CreatePolyGeometry(out, curves, d, boundaryCount, runCount, coordinates, runs, boundaries, indices,
                                   normals ? 1 : 0, colours ? 1 : 0, uv ? 1 : 0, normals, colours, uv, 1, given);
            }
            // The arrays may go only now, after CreatePolyGeometry has read them.
            for (void* p : {static_cast<void*>(runs), static_cast<void*>(boundaries), static_cast<void*>(indices),
                            static_cast<void*>(points), static_cast<void*>(normals), static_cast<void*>(colours),
                            static_cast<void*>(uv)})
                TvxEntityFactory::deleteMemory(p);
            // A glyph without curves leaves nothing: no composition, no key, no use of it.
            if (mode == 1) {
                // The curves are tested before setGeometry runs, so a font whose glyphs yield
                // nothing gets no geometry in the display.
                if (!curves.IsEmpty())
                    if (GeometryComposition* made = AddGlyphComposition(curves, setGeometry(), font, code, h))
                        if (group) group->AddGeometryURI(made);
            } else if (!curves.IsEmpty()) {
                // One geometry of the document holds the shared glyphs of all sets. It takes its
                // font from the first text that gets here; each composition carries its own font
                // name.
                if (!pmi.sharedGlyphGeometry)
                    if ((pmi.sharedGlyphGeometry = new ConstructionGeometry(document))) {
                        pmi.sharedGlyphGeometry->SetPurpose(eGeometryPurposeEnumText);
                        pmi.sharedGlyphGeometry->SetFont(font);
                    }
                // The key is stored only for a composition that was made, so a glyph that failed
                // is tried again at its next occurrence.
                if ((shared = AddGlyphComposition(curves, pmi.sharedGlyphGeometry, font, code, h)))
                    pmi.glyphCompositionByKey.Insert(key, shared);
            }
            // What no composition took.
            for (Geometry* g : curves)
                if (!g->GetOwner()) delete g;
            // In mode 1 the character is already in place. In mode 2 without a composition there
            // is nothing to refer to.
            if (mode == 1 || !shared) continue;
        }

        // The display's use of the shared glyph, placed by a translation (and the turn).
        ConstructionGeometry* geometry = TextGeometry(display, constructionGeometry);
        GeometryComposition* use = geometry ? geometry->AddComposition() : nullptr;
        if (!use) continue;
        use->AddEntityURI(shared);
        if (given) use->SetTextColour(Array<double>{given[0], given[1], given[2], given[3]});
        auto translation = [](double x, double y) {
            const double m[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, 0, 0, 0, 0, 1};
            norix_api::Transf t;
            t.FromMatrix4x4(m);
            return t;
        };
        norix_api::Transf placement = translation(place.ox, place.oy);
        if (place.rotated) {
            const double c = place.c, s = place.s;
            const double m[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            norix_api::Transf turn;
            turn.FromMatrix4x4(m);
            placement = placement * turn;
        }
        // Read from right to left, the product moves the glyph to the pen, turns it, then moves it
        // to the text origin, the same order as for flat points in placePoint.
        placement = placement * translation(pen, y0);
        if (Transform* t = use->AddTransform()) t->SetContent(placement);
        // The transform holds no scale; the entry's height is given to the use here.
        use->SetTextHeight(h);
        if (group) group->AddGeometryURI(use);
    }
}

// Entries with a negative font number go to ConvertGlyphText, the others are stroked into
// polylines here. An entry that cannot be read or placed is skipped without ending the loop.
Result& JTReader::ConvertVisualText(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                    const Vector& origin, const Vector& xAxis, const Vector& yAxis, const Vector& zAxis,
                                    double scale, bool displayPlaneFound,
                                    norix60::ConstructionGeometry** constructionGeometry, GeometryGroupMap* textGroups)
{
    if (!entity || !display || !constructionGeometry) return out;
    const int count = entity->numVisualTextData();
    if (count < 1) return out;
    TvxString entityName;
    entity->getName(entityName);
    // Kept for comparison: an entry that merely repeats the annotation's name is not drawn.
    const String name = PlainText(entityName);

    // The texts' position in the frame and their turn, both taken from the annotation
    // only when the frame is its display plane.
    double ox = 0, oy = 0, c = 1, s = 0;
    bool rotated = false;
    double x = 0, y = 0, z = 0;
    if (displayPlaneFound && entity->getTextOrigin(x, y, z)) {
        // The file's point is scaled before the frame's origin is taken off. With scale 0.001,
        // text origin (120, 50, 0), frame origin (0.1, 0, 0) and unturned axes, ox is 0.02 and oy
        // is 0.05.
        const Vector d = Vector(x, y, z) * scale - origin;
        ox = d.Dot(xAxis);
        oy = d.Dot(yAxis);
    }
    if (displayPlaneFound && entity->getTextDirection(x, y, z) && !(x == 1 && y == 0 && z == 0)) {
        const double length = std::sqrt(x * x + y * y + z * z);
        // A direction of no length (or not a number) says nothing of a turn.
        if (length > 0 && std::isfinite(length)) {
            rotated = true;
            // The clamp keeps rounding from leaving the range acos accepts. As acos never gives a
            // negative angle, the sign comes from y: (0, -2, 0) has length 2, so c = 0, the angle
            // is minus a quarter turn and s = -1.
            c = std::clamp(x / length, -1.0, 1.0);
            const double angle = y < 0 ? -std::acos(c) : std::acos(c);
            s = std::sin(angle);
        }
    }

    GlyphTextPlace place{origin, xAxis, yAxis, zAxis, scale, ox, oy, c, s, rotated, 0, 0, 0};
    norix_api::Map<String, norix60::ConstructionGeometry*> geometryByFont;
    // No glyph set has the number 0 here, so the first negative font always loads its name;
    // entries in a row with the same set reuse it.
    int lastFont = 0;
    String fontName;
    double height = 0;
    for (int i = 0; i < count; ++i) {
        int font = 0, inGroup = 0;
        unsigned int groupIndex = 0;
        TvxString content;
        double box[6] = {}, colour[4] = {-1, 0, 0, 1};
        // The emptied content makes the entry fall out at the test for an empty text below.
        if (!entity->getVisualTextData(i, font, content, box, colour, inGroup, groupIndex)) content = TvxString();
        norix60::Ann3DDisplayAreaGeometryGroup* group = nullptr;
        if (inGroup && textGroups) textGroups->Get(static_cast<int>(groupIndex), group);
        for (double& b : box) b *= scale;
        // Each finite height is remembered even when its entry is then skipped, because the last
        // one serves as the display's height at the end.
        const double h = box[5] - box[1];
        if (std::isfinite(h)) height = h;
        String text;
        ToNorixString(content, text, false);
        // A box that is not a number places nothing anywhere.
        if (text.IsEmpty() || text == name || h == 0 || !std::isfinite(h) || !std::isfinite(box[0]) ||
            !std::isfinite(box[1]))
            continue;
        if (makeOpaque) colour[3] = 1.0;
        if (font < 0) {
            if (font != lastFont) {
                TvxString setName;
                int glyphCount = 0;
                int* codes = nullptr;
                TvxPMIGlyph** glyphs = nullptr;
                fontName = String();
                // Only the name is wanted, yet the call also hands out two arrays, which are
                // released at once. If it fails the name stays empty and the compositions get no
                // font.
                if (TvxPMIGlyphSetTable::getGlyphSet(font, setName, glyphCount, codes, glyphs))
                    ToNorixString(setName, fontName, false);
                TvxEntityFactory::deleteMemory(codes);
                TvxEntityFactory::deleteMemory(glyphs);
                lastFont = font;
            }
            place.height = h;
            place.x0 = box[0];
            place.y0 = box[1];
            ConvertGlyphText(out, display, place, fontName, font, text, colour, constructionGeometry, geometryByFont,
                             group);
            continue;
        }

        PMITessTextFrame frame;
        frame.text = text;
        frame.cellHeight = static_cast<float>(h);
        frame.originX = static_cast<float>(box[0] + ox);
        frame.originY = static_cast<float>(box[1] + oy);
        frame.fixedPitch = 1;
        // Must precede the stroking below. Without the option the path is left as it was.
        if (const ConfigOption* folder = FindOption(options, String("adapters/JT/general/GlyphPMIFontsPath")))
            SetGlyphPMIFontsPath(folder->GetString());
        {
            norix60::Ann3DDisplay metrics;  // of no document; gone after the entry
            metrics.SetTextAspect(1.0);
            metrics.SetTextHeight(h);
            frame.ReadDisplayMetrics(&metrics);
        }
        Array<int> breaks{0};
        Array<float> points;
        float pen = 0.0f;
        StrokeString(&frame, font, &pen, frame.cellHeight, frame.cellHeight, frame.text, &breaks, &points, 0.0f,
                     1.0f, frame.originX, frame.originY);
        if (breaks.IsEmpty() || points.IsEmpty()) continue;
        // The points already include the text origin, so it is taken off, the turn applied, and
        // the origin put back. With origin (10, 5) and a quarter turn, (12, 6) becomes (2, 1),
        // then (-1, 2), then (9, 7).
        if (rotated)
            for (std::size_t p = 0; p + 1 < points.Count(); p += 2) {
                const double px = points[p] - ox, py = points[p + 1] - oy;
                points[p] = static_cast<float>(px * c - py * s + ox);
                points[p + 1] = static_cast<float>(px * s + py * c + oy);
            }
        // The points are flat (x, y) pairs, hence the halved count. Each stroke becomes a polyline
        // of its own, so no line joins two strokes; a return skips only the current stroke.
        ForEachStroke(breaks, points.Count() / 2, [&](std::size_t first, std::size_t end) {
            norix60::ConstructionGeometry* geometry = TextGeometry(display, constructionGeometry);
            if (!geometry) return;
            Array<double> values;
            values.Reserve(2 * (end - first));
            for (std::size_t p = first; p < end; ++p) {
                values.Append(points[2 * p]);
                values.Append(points[2 * p + 1]);
            }
            auto* line = new norix60::PolyLine(geometry);
            if (!line) return;
            line->SetPoints(values);
            line->SetDimension(2);
            if (group) group->AddGeometryURI(line);
        });
    }

    float visual = 0;
    // The annotation's own height replaces the one taken from the boxes. A height the display
    // already has is kept.
    if (entity->getVisualTextHeight(visual)) height = visual * scale;
    if (!display->HasTextHeight()) display->SetTextHeight(height);
    return out;
}

}  // namespace morvane
