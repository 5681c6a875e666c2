// The visual polylines of an annotation: its leader lines become the curves of its
// display's leaders, in order; its other lines go to the display's construction
// geometry; each in the display frame, in metres, with its colour, style, width and
// reading-direction group. Visual polygons are not read yet.

#include <algorithm>
#include <cmath>

#include "frame/Casts.h"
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
    static const eLineStyleEnumValue kStyles[] = {
        eLineStyleEnumSolid,      eLineStyleEnumDashed,         eLineStyleEnumDotted,
        eLineStyleEnumDotDash,    eLineStyleEnumPhantom,        eLineStyleEnumLongDashed,
        eLineStyleEnumCentreline, eLineStyleEnumCentreline,     eLineStyleEnumUnset,
        eLineStyleEnumLongDashedDotted, eLineStyleEnumLongDashedDoubleDotted,
        eLineStyleEnumLongDashedTripleDotted, eLineStyleEnumLongDashedDoubleShortDashed,
        eLineStyleEnumUndulating, eLineStyleEnumSolidWithZigzags, eLineStyleEnumRailway,
    };
    if (code < 0 || code >= static_cast<int>(std::size(kStyles)) || code == 8) return false;
    style = kStyles[code];
    return true;
}

// The polyline's line display, made in its property group on first need.
norix60::LineDisplay* LineDisplayOf(norix60::PolyLine* polyline, norix60::LineDisplay*& made)
{
    if (made) return made;
    norix60::PropertyGroup* group = polyline->GetPropertyGroup();
    if (!group) group = polyline->AddPropertyGroup();
    if (!group) return nullptr;
    made = new norix60::LineDisplay();
    group->AddProperty(made);
    return made;
}

}  // namespace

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
    for (int k = 0; k + 1 < rangeCount; k += 2)
        if (runs.IsEmpty() || runs[runs.Count() - 2] != ranges[k]) {
            runs.Append(ranges[k]);
            runs.Append(ranges[k + 1]);
        }
    size_t run = 0;
    int type = runs.Count() >= 2 ? runs[1] : 8;

    struct Made {
        PolyLine* polyline;
        bool leader;
    };
    Array<Made> made;
    int start = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const int end = std::min(offsets[k + 1], lastPoint);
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
                finite = finite && std::isfinite(value);
                points.Append(value);
            }
        start = end;
        if (points.IsEmpty() || !finite) continue;
        if (d == 3) TransformPointsToFrame(points, origin, xAxis, yAxis, zAxis);
        auto* polyline = new PolyLine();
        polyline->SetPoints(points);
        polyline->SetDimension(d);
        made.Append({polyline, type >= 0 && type <= 7});
        if (colours && (c == 3 || c == 4)) {
            const double* rgb = colours + size_t(k) * size_t(c);
            polyline->SetColour(rgb[0], rgb[1], rgb[2], c == 4 && !makeOpaque ? rgb[3] : 1.0);
        }
        LineDisplay* lineDisplay = nullptr;
        if (eLineStyleEnum style; styles && LineStyleOfCode(styles[k], style))
            if (LineDisplay* l = LineDisplayOf(polyline, lineDisplay)) l->SetStyle(style);
        if (widths)
            if (LineWidth* width = ConvertLineWidth(widths[k], 0, TvxString()))
                if (LineDisplay* l = LineDisplayOf(polyline, lineDisplay)) l->SetWidthURI(width);
        if (ids && polylineGroups && !polylineGroups->IsEmpty())
            if (Ann3DDisplayAreaGeometryGroup** group = polylineGroups->Find(static_cast<int>(ids[k])))
                (*group)->AddGeometryURI(polyline);
    }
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
            if (!*constructionGeometry) *constructionGeometry = display->AddGeometry();
            if (*constructionGeometry) (*constructionGeometry)->AddCurve(m.polyline);
            else delete m.polyline;
            continue;
        }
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

Result& JTReader::ConvertVisualPolygons(Result& out, TvxPMIAnnotation*, norix60::Ann3DDisplay*, const Vector&,
                                        const Vector&, const Vector&, const Vector&, double,
                                        norix60::ConstructionGeometry**, norix60::ConstructionGeometry**,
                                        GeometryGroupMap*)
{
    return out;
}

}  // namespace morvane
