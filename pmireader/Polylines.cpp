// The visual polylines of an annotation: its leader lines become the curves of its
// display's leaders, in order; its other lines go to the display's construction
// geometry; each in the display frame, in metres, with its colour, style, width and
// reading-direction group. Its visual polygons: as outlines, or (with tessellation) as
// filled polylines and triangle sets.

#include <algorithm>
#include <cmath>

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::Array;
using norix_api::Vector;

namespace {

// Line style codes of visual polylines; false for a code without a style (8 and
// codes outside the table).
bool LineStyleOfCode(int code, norix60::eLineStyleEnum& style)
{
    using namespace norix60;
    // The code itself is the index, so the order of the entries matters. Codes 6 and 7 share the
    // centreline, and the unset entry at 8 holds the place that keeps 9 to 15 in position.
    static const eLineStyleEnumValue kStyles[] = {
        eLineStyleEnumSolid,      eLineStyleEnumDashed,         eLineStyleEnumDotted,
        eLineStyleEnumDotDash,    eLineStyleEnumPhantom,        eLineStyleEnumLongDashed,
        eLineStyleEnumCentreline, eLineStyleEnumCentreline,     eLineStyleEnumUnset,
        eLineStyleEnumLongDashedDotted, eLineStyleEnumLongDashedDoubleDotted,
        eLineStyleEnumLongDashedTripleDotted, eLineStyleEnumLongDashedDoubleShortDashed,
        eLineStyleEnumUndulating, eLineStyleEnumSolidWithZigzags, eLineStyleEnumRailway,
    };
    // The range is tested before the table is read, so a negative code or one from 16 up never
    // indexes it. On false, style stays as the caller had it.
    if (code < 0 || code >= static_cast<int>(std::size(kStyles)) || code == 8) return false;
    style = kStyles[code];
    return true;
}

// The polyline's line display, made in its property group on first need.
norix60::LineDisplay* LineDisplayOf(norix60::PolyLine* polyline, norix60::LineDisplay*& made)
{
    // The caller keeps one such pointer per polyline, so a style and a width set one after the
    // other land on the same line display.
    if (made) return made;
    norix60::PropertyGroup* group = polyline->GetPropertyGroup();
    if (!group) group = polyline->AddPropertyGroup();
    if (!group) return nullptr;
    made = new norix60::LineDisplay();
    group->AddProperty(made);
    return made;
}

}  // namespace

// Works in two passes. The first copies the toolkit's arrays into polylines and notes which are
// leader lines; the arrays are then released, and the second pass gives each polyline an owner or
// deletes it. Nothing is merged into out, so a display without polylines is no error.
Result& JTReader::ConvertVisualPolylines(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                         const Vector& origin, const Vector& xAxis, const Vector& yAxis,
                                         const Vector& zAxis, double scale, norix60::ConstructionGeometry**,
                                         norix60::ConstructionGeometry** constructionGeometry,
                                         GeometryGroupMap* polylineGroups)
{
    using namespace norix60;
    if (!entity || !display || !constructionGeometry) return out;
    if (!*constructionGeometry) *constructionGeometry = display->GetGeometry(0);
    int d = 0, n = 0, rangeCount = 0, c = 0;
    int *offsets = nullptr, *ranges = nullptr, *widths = nullptr, *styles = nullptr;
    double *coordinates = nullptr, *colours = nullptr;
    unsigned int* ids = nullptr;
    if (!entity->getVisualPolylines(d, n, offsets, rangeCount, ranges, coordinates, widths, styles, c, colours, ids))
        return out;
    // The per-polyline arrays hold n - 1 entries; the points end at the last offset, and
    // no polyline reads past it.
    const int lastPoint = offsets[n - 1];
    Array<int> runs;  // (start, type) pairs, a start repeated dropped
    // Only neighbouring repeats are dropped, and the first type of a start wins: ranges
    // 1,0,1,3,5,8 become runs 1,0,5,8.
    for (int k = 0; k + 1 < rangeCount; k += 2)
        if (runs.IsEmpty() || runs[runs.Count() - 2] != ranges[k]) {
            runs.Append(ranges[k]);
            runs.Append(ranges[k + 1]);
        }
    size_t run = 0;
    // Without runs the type stays 8, outside the 0 to 7 tested below, so the lines all go to the
    // construction geometry.
    int type = runs.Count() >= 2 ? runs[1] : 8;

    struct Made {
        PolyLine* polyline;
        bool leader;
    };
    Array<Made> made;
    int start = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const int end = std::min(offsets[k + 1], lastPoint);
        // An offset that goes backwards drops its polyline and leaves start alone. With offsets
        // 0,5,3,9 the first line takes points 0 to 4, the second is dropped and the third takes 5
        // to 8.
        if (end < start) continue;
        if (run + 3 < runs.Count() && runs[run] == k + 1) {
            run += 2;
            type = runs[run + 1];
        }
        Array<double> points;
        bool finite = true;
        for (int v = start; v < end; ++v)
            for (int j = 0; j < d; ++j) {
                const double value = coordinates[size_t(v) * size_t(d) + size_t(j)] * scale;
                // Tested after scaling, so a value that overflows through the scale counts as
                // well; one such value drops the whole polyline.
                finite = finite && std::isfinite(value);
                points.Append(value);
            }
        // Moved on before the line can be dropped, so the next polyline still begins at its own
        // first point.
        start = end;
        if (points.IsEmpty() || !finite) continue;
        // Points of two dimensions are only scaled; they are not moved into the frame.
        if (d == 3) TransformPointsToFrame(points, origin, xAxis, yAxis, zAxis);
        auto* polyline = new PolyLine();
        polyline->SetPoints(points);
        polyline->SetDimension(d);
        made.Append({polyline, type >= 0 && type <= 7});
        if (colours && (c == 3 || c == 4)) {
            // Indexed by the polyline's number k, not by how many were made, since dropped lines
            // keep their colour entries. With c = 4 the colour of k = 2 begins at entry 8.
            const double* rgb = colours + size_t(k) * size_t(c);
            polyline->SetColour(rgb[0], rgb[1], rgb[2], c == 4 && !makeOpaque ? rgb[3] : 1.0);
        }
        LineDisplay* lineDisplay = nullptr;
        if (eLineStyleEnum style; styles && LineStyleOfCode(styles[k], style))
            if (LineDisplay* l = LineDisplayOf(polyline, lineDisplay)) l->SetStyle(style);
        // The first argument is the one that takes the pixel width in the reference geometry's
        // display; a null result leaves the width unset.
        if (widths)
            if (LineWidth* width = ConvertLineWidth(widths[k], 0, TvxString()))
                if (LineDisplay* l = LineDisplayOf(polyline, lineDisplay)) l->SetWidthURI(width);
        // The group only refers to the polyline, which gets its place in a leader or geometry in
        // the second pass. An id without a group leaves the line ungrouped.
        if (ids && polylineGroups && !polylineGroups->IsEmpty())
            if (Ann3DDisplayAreaGeometryGroup** group = polylineGroups->Find(static_cast<int>(ids[k])))
                (*group)->AddGeometryURI(polyline);
    }
    // The loop above leaves a polyline with continue and never returns, so these releases are
    // reached after each successful read.
    TvxEntityFactory::deleteMemory(offsets);
    TvxEntityFactory::deleteMemory(ranges);
    TvxEntityFactory::deleteMemory(coordinates);
    TvxEntityFactory::deleteMemory(widths);
    TvxEntityFactory::deleteMemory(styles);
    TvxEntityFactory::deleteMemory(colours);
    TvxEntityFactory::deleteMemory(ids);

    // Centrelines are drawn in the display's construction geometry whatever their runs.
    const bool centreline = entity->typeID() == TvxEntity::TypeID(160);
    size_t nextLeader = 0;
    for (const Made& m : made) {
        if (!m.leader || centreline) {
            // Made for the first line that needs it and handed back through the caller's pointer,
            // so a display with leader lines alone gets no empty geometry here.
            if (!*constructionGeometry) *constructionGeometry = display->AddGeometry();
            if (*constructionGeometry) (*constructionGeometry)->AddCurve(m.polyline);
            else delete m.polyline;
            continue;
        }
        // Leaders the display already has are filled first, in order, and new ones are added after
        // them: with two present and three leader lines, the third line adds one.
        Ann3DLeader* leader = display->GetLeader(nextLeader);
        if (!leader) leader = display->AddLeader();
        if (!leader) {
            delete m.polyline;
            continue;
        }
        leader->SetCurve(m.polyline);
        ++nextLeader;
    }
    return out;
}

// Makes one piece for each usable polygon k, whose vertices are named by indices from
// boundaries[k] up to, not including, boundaries[k + 1]. The pieces belong to the caller, who must
// place or delete them.
Result& JTReader::CreatePolyGeometry(Result& out, Array<norix60::Geometry*>& pieces, int dimension, int boundaryCount,
                                     int runCount, const Array<double>& coordinates, const int* runs,
                                     const int* boundaries, const int* indices, int, int hasColours, int,
                                     const float*, const float* colours, const float*, int useGivenColour,
                                     const double* givenColour, Array<int>* sources)
{
    using namespace norix60;
    if ((dimension != 2 && dimension != 3) || !boundaries) return out;
    const auto d = size_t(dimension);
    // Whole vertices only: the division drops a trailing incomplete one, and the index test below
    // relies on this count.
    const size_t vertices = coordinates.Count() / d;
    int type = -1, runEnd = -1, nextPair = 0, skipped = 0;
    bool anyRun = false;
    for (int k = 0; k + 1 < boundaryCount; ++k) {
        // Runs are pairs of an exclusive end and a type, and runCount counts numbers, not pairs.
        // Runs 2,0,5,3 give polygons 0 and 1 type 0 and polygons 2 to 4 type 3; polygons after the
        // last run keep its type.
        if (k >= runEnd) {
            if (runs && nextPair + 1 < runCount) {
                runEnd = runs[nextPair];
                type = runs[nextPair + 1];
                nextPair += 2;
                anyRun = true;
            } else if (!anyRun) {
                type = 0;
            }
        }
        const int first = boundaries[k], end = boundaries[k + 1];
        if (first >= end) continue;
        // Every vertex the polygon names must be one of the data's.
        bool inside = first >= 0 && indices;
        for (int i = first; inside && i < end; ++i) inside = indices[i] >= 0 && size_t(indices[i]) < vertices;
        // One bad index drops the whole polygon. The run was advanced before this test, so the
        // polygons after it keep their types.
        if (!inside) {
            ++skipped;
            continue;
        }
        Array<double> points;
        points.Reserve(size_t(end - first) * d);
        // The indices are resolved here, so a vertex shared by polygons is copied into each of
        // them.
        for (int i = first; i < end; ++i)
            for (size_t j = 0; j < d; ++j) points.Append(coordinates[size_t(indices[i]) * d + j]);
        Geometry* piece = nullptr;
        if (type == 3) {
            auto* line = new PolyLine();
            line->SetFilled(true);
            line->SetDimension(dimension);
            line->SetPoints(points);
            piece = line;
        } else {
            auto* triangles = new PolyTriangle();
            triangles->SetDimension(dimension);
            // A type outside 0 to 3 still gives a triangle set, with its kind left as constructed.
            if (type == 0) triangles->SetType(ePolyTriangleEnumTriangles);
            else if (type == 1) triangles->SetType(ePolyTriangleEnumStrip);
            else if (type == 2) triangles->SetType(ePolyTriangleEnumFan);
            triangles->SetPoints(points);
            // A given colour goes before the vertex colours and brings its own alpha. Filled
            // polylines of type 3 get no colour here.
            if (useGivenColour && givenColour) {
                triangles->SetColour(givenColour[0], givenColour[1], givenColour[2], givenColour[3]);
            } else if (hasColours && colours) {
                // One colour for the set only when all its vertices have it.
                const float* rgb = colours + 3 * size_t(indices[first]);
                bool same = true;
                for (int i = first + 1; same && i < end; ++i) {
                    const float* other = colours + 3 * size_t(indices[i]);
                    for (int c = 0; c < 3; ++c) same = same && std::fabs(other[c] - rgb[c]) <= 1e-7f;
                }
                if (same) triangles->SetColour(rgb[0], rgb[1], rgb[2], 1.0);
            }
            piece = triangles;
        }
        // Both arrays grow together. If polygon 1 of three is dropped, there are two pieces and
        // sources holds 0 and 2, which lets the caller find per-polygon data again.
        pieces.Append(piece);
        if (sources) sources->Append(k);
    }
    if (skipped)
        if (MessageHandler* handler = GetMessageHandler())
            handler->Warning("MRV_UNEXPECTED_CASE", "polygons naming vertices outside their data", skipped);
    return out;
}

Result& JTReader::ConvertVisualPolygons(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                        const Vector& origin, const Vector& xAxis, const Vector& yAxis,
                                        const Vector& zAxis, double scale, norix60::ConstructionGeometry** leaderGeometry,
                                        norix60::ConstructionGeometry** constructionGeometry,
                                        GeometryGroupMap* polygonGroups)
{
    using namespace norix60;
    if (!entity || !display || !leaderGeometry || !constructionGeometry) return out;
    auto general = [&]() {
        if (!*constructionGeometry) *constructionGeometry = display->AddGeometry();
        return *constructionGeometry;
    };

    if (pmiTessellation == 0) {
        int d = 0, count = 0;
        int* boundaries = nullptr;
        float* positions = nullptr;
        if (entity->getVisualPolygonDataOutline(d, count, boundaries, positions) && (d == 2 || d == 3) &&
            boundaries) {
            // No loop reads past the last boundary, which the points reach.
            const int last = boundaries[count];
            // Here count is the number of loops and boundaries has one entry more, unlike the
            // polylines above, whose n counts the offsets themselves.
            for (int k = 0; k < count; ++k) {
                const int first = boundaries[k], end = boundaries[k + 1];
                if (first < 0 || end < first || end > last) continue;
                Array<double> points;
                for (size_t i = size_t(first) * size_t(d); i < size_t(end) * size_t(d); ++i)
                    points.Append(double(positions[i]) * scale);
                if (d == 3) TransformPointsToFrame(points, origin, xAxis, yAxis, zAxis);
                auto* line = new PolyLine();
                if (!line->SetDimension(d).Ok() || !line->SetPoints(points).Ok()) {
                    delete line;
                    continue;
                }
                // An outline in three dimensions always adds a leader of its own and does not fill
                // those already there, as the polylines do.
                if (d == 2) {
                    if (ConstructionGeometry* geometry = general()) geometry->AddCurve(line);
                    else delete line;
                } else if (Ann3DLeader* leader = display->AddLeader()) {
                    leader->SetCurve(line);
                } else {
                    delete line;
                }
            }
        }
        // Outside the condition, so the arrays are also released when the dimension is refused.
        TvxEntityFactory::deleteMemory(boundaries);
        TvxEntityFactory::deleteMemory(positions);
        return out;
    }

    int d = 0, boundaryCount = 0, runCount = 0, vertexCount = 0, hasNormals = 0, hasColours = 0, hasUv = 0;
    int *runs = nullptr, *boundaries = nullptr, *indices = nullptr;
    float *positions = nullptr, *normals = nullptr, *colours = nullptr, *uv = nullptr;
    unsigned int* ids = nullptr;
    if (entity->getVisualPolygonData(d, boundaryCount, runCount, vertexCount, runs, boundaries, indices, hasNormals,
                                     hasColours, hasUv, positions, normals, colours, uv, ids) &&
        (d == 2 || d == 3)) {
        // The vertices are scaled and moved once, before the polygons are resolved; doing it per
        // piece would repeat the work for shared vertices.
        Array<double> coordinates;
        coordinates.Reserve(size_t(vertexCount) * size_t(d));
        for (size_t i = 0; i < size_t(vertexCount) * size_t(d); ++i) coordinates.Append(double(positions[i]) * scale);
        if (d == 3) TransformPointsToFrame(coordinates, origin, xAxis, yAxis, zAxis);
        Array<Geometry*> pieces;
        Array<int> sources;
        CreatePolyGeometry(out, pieces, d, boundaryCount, runCount, coordinates, runs, boundaries, indices,
                           hasNormals, hasColours, hasUv, normals, colours, uv, 0, nullptr, &sources);
        for (size_t i = 0; i < pieces.Count(); ++i) {
            Geometry* piece = pieces[i];
            // The ids are per polygon, so the lookup goes through sources; the piece's own index
            // would be off after a dropped polygon.
            if (ids && polygonGroups && !polygonGroups->IsEmpty())
                if (Ann3DDisplayAreaGeometryGroup** group = polygonGroups->Find(static_cast<int>(ids[sources[i]])))
                    (*group)->AddGeometryURI(piece);
            GeometryComposition* composition = nullptr;
            ConstructionGeometry* geometry = nullptr;
            if (d == 3) {
                // The leader geometry is made and given its purpose once, then reused through the
                // caller's pointer; each piece in three dimensions gets its own composition in it.
                if (!*leaderGeometry)
                    if ((*leaderGeometry = display->AddGeometry()))
                        (*leaderGeometry)->SetPurpose(eGeometryPurposeEnumLeader);
                composition = *leaderGeometry ? (*leaderGeometry)->AddComposition() : nullptr;
            } else {
                geometry = general();
            }
            auto* surface = NxCast<Surface>(piece);
            auto* curve = NxCast<Curve>(piece);
            // The casts sort the pieces into surfaces and curves, and a piece that finds no place
            // is deleted because nothing else owns it.
            if (composition && surface) composition->AddSurface(surface);
            else if (composition && curve) composition->AddCurve(curve);
            else if (geometry && surface) geometry->AddSurface(surface);
            else if (geometry && curve) geometry->AddCurve(curve);
            else delete piece;
        }
    }
    for (void* p : {static_cast<void*>(runs), static_cast<void*>(boundaries), static_cast<void*>(indices),
                    static_cast<void*>(positions), static_cast<void*>(normals), static_cast<void*>(colours),
                    static_cast<void*>(uv), static_cast<void*>(ids)})
        TvxEntityFactory::deleteMemory(p);
    return out;
}

}  // namespace morvane
