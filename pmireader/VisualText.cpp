// The visual text of an annotation (its text placed as entries in the display plane),
// stroked with the built-in fonts into two-dimensional polylines of the display's text
// geometry. Entries drawn from the file's own glyph sets are not read yet: they are
// left out and the display keeps its semantic text.

#include <algorithm>
#include <cmath>

#include "frame/Options.h"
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
    if (!*slot)
        if ((*slot = display->AddGeometry())) (*slot)->SetPurpose(norix60::eGeometryPurposeEnumText);
    return *slot;
}

}  // namespace

Result& JTReader::ConvertVisualText(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                    const Vector& origin, const Vector& xAxis, const Vector& yAxis, const Vector&,
                                    double scale, bool displayPlaneFound,
                                    norix60::ConstructionGeometry** constructionGeometry, GeometryGroupMap* textGroups)
{
    if (!entity || !display || !constructionGeometry) return out;
    const int count = entity->numVisualTextData();
    if (count < 1) return out;
    TvxString entityName;
    entity->getName(entityName);
    const String name = PlainText(entityName);

    // The texts' position in the frame and their turn, both taken from the annotation
    // only when the frame is its display plane.
    double ox = 0, oy = 0, c = 1, s = 0;
    bool rotated = false;
    double x = 0, y = 0, z = 0;
    if (displayPlaneFound && entity->getTextOrigin(x, y, z)) {
        const Vector d = Vector(x, y, z) * scale - origin;
        ox = d.Dot(xAxis);
        oy = d.Dot(yAxis);
    }
    if (displayPlaneFound && entity->getTextDirection(x, y, z) && !(x == 1 && y == 0 && z == 0)) {
        const double length = std::sqrt(x * x + y * y + z * z);
        // A direction of no length (or not a number) says nothing of a turn.
        if (length > 0 && std::isfinite(length)) {
            rotated = true;
            c = std::clamp(x / length, -1.0, 1.0);
            const double angle = y < 0 ? -std::acos(c) : std::acos(c);
            s = std::sin(angle);
        }
    }

    double height = 0;
    for (int i = 0; i < count; ++i) {
        int font = 0, inGroup = 0;
        unsigned int groupIndex = 0;
        TvxString content;
        double box[6] = {}, colour[4] = {-1, 0, 0, 1};
        if (!entity->getVisualTextData(i, font, content, box, colour, inGroup, groupIndex)) content = TvxString();
        norix60::Ann3DDisplayAreaGeometryGroup* group = nullptr;
        if (inGroup && textGroups) textGroups->Get(static_cast<int>(groupIndex), group);
        for (double& b : box) b *= scale;
        const double h = box[5] - box[1];
        if (std::isfinite(h)) height = h;
        String text;
        ToNorixString(content, text, false);
        // A box that is not a number places nothing anywhere.
        if (text.IsEmpty() || text == name || h == 0 || !std::isfinite(h) || !std::isfinite(box[0]) ||
            !std::isfinite(box[1]))
            continue;
        // The file's glyph sets are not read yet.
        if (font < 0) continue;

        PMITessTextFrame frame;
        frame.text = text;
        frame.cellHeight = static_cast<float>(h);
        frame.originX = static_cast<float>(box[0] + ox);
        frame.originY = static_cast<float>(box[1] + oy);
        frame.fixedPitch = 1;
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
        if (rotated)
            for (std::size_t p = 0; p + 1 < points.Count(); p += 2) {
                const double px = points[p] - ox, py = points[p + 1] - oy;
                points[p] = static_cast<float>(px * c - py * s + ox);
                points[p + 1] = static_cast<float>(px * s + py * c + oy);
            }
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
    if (entity->getVisualTextHeight(visual)) height = visual * scale;
    if (!display->HasTextHeight()) display->SetTextHeight(height);
    return out;
}

}  // namespace morvane
