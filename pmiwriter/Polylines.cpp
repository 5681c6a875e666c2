// The lines of an annotation display (leader lines, construction curves, point
// markers) as the entity's visual polylines: the points placed in model space, cut by
// offsets, with a width, style, colour and id per polyline and the split into a leader
// part and a text part.

#include <algorithm>
#include <string>

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Array;
using norix_api::Result;

namespace {

constexpr int kMaxPreV10Points = 32767;

bool ReadColour(norix60::Geometry* geometry, double rgba[4])
{
    Array<double> values;
    if (!geometry->HasColour() || !geometry->GetColour(values).Ok()) return false;
    ColourComponents(values, 1.0, rgba);
    return true;
}

bool LeaderColour(const norix60::Ann3DLeader* leader, double rgba[4])
{
    Array<double> values;
    if (!leader || !leader->HasColour() || !leader->GetColour(values).Ok()) return false;
    ColourComponents(values, 1.0, rgba);
    return true;
}

bool TextColour(const norix60::Ann3DDisplay* display, double rgba[4])
{
    Array<double> values;
    if (!display->HasTextColour() || !display->GetTextColour(values).Ok()) return false;
    ColourComponents(values, 1.0, rgba);
    return true;
}

}  // namespace

Result JTPMIWriterNew::ConvertVisualPolylines(DisplayGeometry& g, norix60::Ann3DDisplay* display,
                                              TvxPMIAnnotation* entity, double extent[4])
{
    using namespace norix60;
    Result r;
    extent[0] = extent[1] = extent[2] = extent[3] = 0;
    if (!display || !entity) return r;
    Curves curves = g.leaderCurves;
    for (Curve* curve : g.textCurves) curves.Append(curve);
    Points points = g.leaderPoints;
    for (Point* point : g.textPoints) points.Append(point);
    int leaderCount = g.leaderCount, textCount = g.textCount;

    Array<double> coordinates, colours;
    Array<int> offsets, widths, styles;
    Array<unsigned int> ids;
    int widthFlag = 0, styleFlag = 0, ownColour = 0, total = 0;
    offsets.Append(0);
    const Array<Ann3DLeader*> leaders = display->GetLeaders();
    double firstLeader[4] = {1, 1, 1, 1};
    const bool hasFirstLeader = !curves.IsEmpty() && !leaders.IsEmpty() && LeaderColour(leaders[0], firstLeader);
    double text[4] = {1, 1, 1, 1};
    const bool hasText = TextColour(display, text);
    // A polyline left without a colour takes the text's, else black, so that the
    // colours of the others are still written.
    const double fallback[4] = {hasText ? text[0] : 0, hasText ? text[1] : 0, hasText ? text[2] : 0,
                                hasText ? text[3] : 1};
    auto appendColour = [&](const double rgba[4]) {
        for (int k = 0; k < 4; ++k) colours.Append(rgba[k]);
    };
    auto giveId = [&](EntityObject* object) {
        if (g.idCounter == 0) return;
        g.idMap.Insert(object, g.idCounter);
        ids.Append(g.idCounter++);
    };

    for (size_t i = 0; i < curves.Count(); ++i) {
        Curve* curve = curves[i];
        const size_t before = offsets.Count();
        Result sampled;
        if (auto* line = NxCast<Line>(curve)) sampled = writer->SampleLine(g.scale, line, coordinates, offsets, total);
        else if (auto* polyline = NxCast<PolyLine>(curve))
            sampled = writer->SamplePolyLine(g.scale, polyline, coordinates, offsets, total);
        else if (auto* circle = NxCast<Circle>(curve))
            sampled = writer->SampleCircle(g.scale, circle, coordinates, offsets, total);
        else if (auto* ellipse = NxCast<Ellipse>(curve))
            sampled = writer->SampleEllipse(g.scale, ellipse, coordinates, offsets, total);
        else if (auto* spline = NxCast<BSplineCurve>(curve))
            sampled = writer->SampleBSplineCurve(g.scale, spline, coordinates, offsets, total);
        r.Merge(sampled);
        // A curve that gives no polyline gives no width, style, colour or id either, so
        // that the polylines written keep theirs, and leaves its part one shorter.
        if (offsets.Count() == before) {
            --(static_cast<int>(i) < g.leaderCount ? leaderCount : textCount);
            continue;
        }

        const bool leaderPart = static_cast<int>(i) < g.leaderCount && !leaders.IsEmpty();
        const Ann3DLeader* leader = leaderPart ? leaders[i < leaders.Count() ? i : 0] : nullptr;
        double rgba[4];
        if (ReadColour(curve, rgba)) {
            appendColour(rgba);
            ownColour = 1;
        } else if (leader) {
            if (LeaderColour(leader, rgba))
                appendColour(hasFirstLeader && DoubleArraysEqual(firstLeader, rgba, 4) ? firstLeader : rgba);
            else appendColour(hasFirstLeader ? firstLeader : fallback);
        } else if (static_cast<int>(i) >= g.leaderCount && hasText) appendColour(text);
        else appendColour(fallback);

        if (!GetPolylineDisplay(curve, widths, widthFlag, styles, styleFlag, 2, 0, 0)) {
            int width = 2, style = 0;
            if (leader && leader->GetLineType() != eAnn3DLineTypeUnset) {
                PolylineStyleFromLineType(leader->GetLineType(), style);
                if (style != 0) styleFlag = 1;
                norix_api::Handle handle;
                if (leader->HasWidthURI() && leader->ResolveWidthURI(handle).Ok())
                    if (auto* lineWidth = NxCast<LineWidth>(handle.GetObject()); lineWidth && lineWidth->HasPixels()) {
                        width = static_cast<int>(lineWidth->GetPixels());
                        if (width != 2) widthFlag = 1;
                    }
            }
            widths.Append(width);
            styles.Append(style);
        }
        giveId(curve);
    }

    // A marker for each point: a square's top and bottom edges joined by its diagonals.
    if (g.textHeight != 0) {
        const double d = g.textHeight / 10;
        for (Point* point : points) {
            const norix_api::Vector p = point->GetPosition() * g.scale;
            const double corners[5][2] = {{-d, d}, {d, -d}, {-d, -d}, {d, d}, {-d, d}};
            for (const auto& c : corners) {
                coordinates.Append(p.x + c[0]);
                coordinates.Append(p.y + c[1]);
                coordinates.Append(p.z);
            }
            total += 5;
            offsets.Append(total);
            double rgba[4];
            if (ReadColour(point, rgba)) {
                appendColour(rgba);
                ownColour = 1;
            } else appendColour(fallback);
            widths.Append(2);
            styles.Append(0);
            giveId(point);
        }
    }

    // Centrelines, and displays drawn on a flat triangle set, are leader lines only.
    bool flat = false;
    for (Surface* surface : g.surfaces)
        if (auto* triangles = NxCast<PolyTriangle>(surface); triangles && triangles->GetDimension() == 2) flat = true;
    if (NxCast<CenterlineDisplay>(display) || flat) {
        leaderCount += textCount;
        textCount = 0;
    }

    // Range bounds are offset entries: the leader part ends at entry L, and no bound
    // lies past the last entry.
    const int c = static_cast<int>(offsets.Count());
    Array<int> ranges;
    if (preventTextReorientation) {
        ranges.Append(c);
        ranges.Append(0);
    } else {
        if (leaderCount != 0) {
            ranges.Append(std::min(leaderCount + 1, c));
            ranges.Append(0);
        }
        if (textCount != 0) {
            ranges.Append(c);
            ranges.Append(8);
        }
    }

    int start = 0;
    if (leaderCount > 0) start = !preventTextReorientation && leaderCount < c ? offsets[size_t(leaderCount)] : total;
    for (int k = 0; k < total; ++k) {
        double* p = &coordinates[size_t(k) * 3];
        const double u = p[0], v = p[1], w = p[2];
        if (k == start) {
            extent[0] = extent[1] = u;
            extent[2] = extent[3] = v;
        } else if (k > start) {
            if (u < extent[0]) extent[0] = u;
            else if (u > extent[1]) extent[1] = u;
            if (v < extent[2]) extent[2] = v;
            else if (v > extent[3]) extent[3] = v;
        }
        const norix_api::Vector placed = g.xAxis * u + g.yAxis * v + g.zAxis * w + g.origin;
        p[0] = placed.x;
        p[1] = placed.y;
        p[2] = placed.z;
    }

    // Files below version 10 hold at most 32,767 points of polylines: the polylines
    // past them are left out, with a warning, and the others keep their attributes.
    int n = c;
    if (TargetIsPreV10 && offsets[size_t(c - 1)] > kMaxPreV10Points) {
        for (int i = c - 2; i >= 0; --i)
            if (offsets[size_t(i)] <= kMaxPreV10Points && offsets[size_t(i + 1)] > kMaxPreV10Points) {
                n = i + 1;
                break;
            }
        if (MessageHandler* handler = GetMessageHandler()) {
            TvxString name;
            entity->getName(name);
            std::string text = "Visual polylines of ";
            text += name.toUtf8();
            text += " cut to ";
            text += std::to_string(n - 1);
            text += " of ";
            text += std::to_string(c - 1);
            text += ": a file below version 10 holds 32767 points at most";
            handler->Warning("MRV_STATIC_STRING", text.c_str());
        }
    }
    const size_t kept = size_t(n - 1);
    const double empty = 0;
    entity->setVisualPolylines(3, n, static_cast<int>(ranges.Count()), offsets.Data(), ranges.Data(),
                               coordinates.IsEmpty() ? &empty : coordinates.Data(),
                               widthFlag && widths.Count() >= kept ? widths.Data() : nullptr,
                               styleFlag && styles.Count() >= kept ? styles.Data() : nullptr, 4,
                               ownColour && colours.Count() >= 4 * kept ? colours.Data() : nullptr,
                               g.idCounter != 0 && ids.Count() >= kept ? ids.Data() : nullptr);
    return r;
}

}  // namespace morvane
