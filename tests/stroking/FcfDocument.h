#pragma once

// Feature control frames for the tests: a frame with its display (text height and
// width 1, so that layout units are model units), and the strokes a frame is expected
// to draw, written as the pieces it is made of.

#include <initializer_list>
#include <string>
#include <vector>

#include "Strokes.h"
#include "norix60/Model.h"
#include "stroking/FeatureControlFrame.h"
#include "stroking/RichText.h"
#include "stroking/TextStroking.h"

namespace fcf {

using norix_api::Array;
using norix_api::String;

// A frame and its display, owned here.
struct Document {
    norix60::FeatureControlFrame frame;
    norix60::FeatureControlFrameDisplay display;

    explicit Document(double textHeight = 1.0)
    {
        display.SetTextHeight(textHeight);
        display.SetTextAspect(1.0);
    }
    norix60::Ann3DFCFToleranceCompartment* Compartment(const char* value = "")
    {
        norix60::Ann3DFCFToleranceCompartment* c = frame.AddToleranceCompartment();
        if (*value) c->SetValue(value);
        return c;
    }
    // A datum group of labels, "B(M)" giving B with MMC, "B(L)" LMC, "B(S)" RFS.
    template <class Group>
    static void Fill(Group* group, std::initializer_list<const char*> labels)
    {
        for (const char* text : labels) {
            std::string label = text;
            norix60::Ann3DFCFDatumReference* d = group->AddDatum();
            if (label.size() >= 3 && label.back() == ')') {
                const char m = label[label.size() - 2];
                d->SetModifier(m == 'M'   ? norix60::eAnn3DFCFModifierMMC
                               : m == 'L' ? norix60::eAnn3DFCFModifierLMC
                                          : norix60::eAnn3DFCFModifierRFS);
                label.resize(label.size() - 3);
            }
            d->SetLabel(label);
        }
    }
    // A text item marked with its side ("above", ...) in the frame's own text.
    norix60::Ann3DTextItem* SideItem(const char16_t* content, const char* side)
    {
        norix60::Ann3DText* text = frame.GetText() ? frame.GetText() : frame.AddText();
        norix60::Ann3DTextItem* item = text->AddItem();
        item->SetContent(String(content));
        item->SetAttributeValue("justification", side);
        return item;
    }
    // A dimension text beside the frame.
    norix60::Ann3DText* SideText(norix60::eAnn3DDimensionTextPosition position, const char16_t* content,
                                 norix60::eTextJustificationType justification = norix60::eTextJustificationType())
    {
        norix60::Ann3DDimensionText* dt = frame.AddFCFText();
        dt->SetPosition(position);
        norix60::Ann3DText* text = dt->AddText();
        if (justification != norix60::eTextJustificationTypeUnset) text->SetJustification(justification);
        text->AddItem()->SetContent(String(content));
        return text;
    }
    // A leader whose polyline holds the points (x, y, z).
    norix60::Ann3DLeader* Leader(const std::vector<double>& values, int dimension = 3)
    {
        norix60::Ann3DLeader* leader = display.AddLeader();
        auto* line = new norix60::PolyLine();
        Array<double> points;
        points.Items() = values;
        line->SetPoints(points);
        line->SetDimension(dimension);
        leader->SetCurve(line);
        return leader;
    }
    // An outline the display carries: one construction geometry of polylines
    // (name, then x y pairs).
    norix60::ConstructionGeometry* Outline(const char* name,
                                           std::initializer_list<std::pair<const char*, std::vector<double>>> lines,
                                           const char* purpose = nullptr)
    {
        auto* g = new norix60::ConstructionGeometry(&display);
        g->SetName(name);
        if (purpose) g->SetPurpose(norix60::eGeometryPurposeEnum(String(purpose)));
        for (const auto& [lineName, xy] : lines) {
            auto* line = new norix60::PolyLine(g);
            line->SetName(lineName);
            Array<double> values;
            for (double v : xy) values.Append(v);
            line->SetPoints(values);
            line->SetDimension(2);
        }
        return g;
    }
    std::vector<norix60::ConstructionGeometry*> Geometries(const char* name) const
    {
        std::vector<norix60::ConstructionGeometry*> out;
        for (norix60::ConstructionGeometry* g : display.GetGeometries())
            if (g->GetName() == name) out.push_back(g);
        return out;
    }
};

// The modifier circle and the statistical hexagon as the frame draws them, about the pen.
inline const std::vector<std::pair<float, float>> kCircle = {
    {0.568182f, 0.977273f},  {0.295454f, 0.977273f},  {0.022727f, 0.840909f}, {-0.113636f, 0.568182f},
    {-0.113636f, 0.295454f}, {0.022727f, 0.022727f},  {0.295454f, -0.113636f}, {0.568182f, -0.113636f},
    {0.840909f, 0.022727f},  {0.977273f, 0.295454f},  {0.977273f, 0.568182f}, {0.840909f, 0.840909f},
    {0.568182f, 0.977273f},
};
inline const std::vector<std::pair<float, float>> kHexagon = {
    {0, 0.4f}, {0.5f, -0.2f}, {1.8f, -0.2f}, {2.3f, 0.4f}, {1.8f, 1.0f}, {0.5f, 1.0f}, {0, 0.4f},
};

// The strokes a frame should draw, built piece by piece with a pen, in a unit cell,
// with the frame's default spacing.
struct Script : strokes::Lists {
    morvane::TextMetrics metrics;

    Script() { breaks.Append(0); }
    Script& At(float x)
    {
        pen = x;
        return *this;
    }
    Script& Gap(float d)
    {
        pen += d;
        return *this;
    }
    Script& Text(const char16_t* text, float y)
    {
        morvane::StrokeString(&metrics, 1, &pen, 1, 1, String(text), &breaks, &points, y, 1, 0, 0);
        return *this;
    }
    Script& Glyph(int slot, int style, float y, float scale = 1.0f)
    {
        morvane::StrokeBuiltinGlyph(&metrics, slot, style, &pen, 1, 1, &breaks, &points, y, scale, 0, 0);
        return *this;
    }
    Script& Table(const std::vector<std::pair<float, float>>& xy, float y)
    {
        breaks.Append(breaks.Last() + static_cast<int>(xy.size()));
        for (auto [x, v] : xy) {
            points.Append(x + pen);
            points.Append(v + y);
        }
        return *this;
    }
    // 0.5, the circle, 0.2, the letter of style 9 at 70 %, 0.25 higher.
    Script& Circled(int letter, float y)
    {
        Gap(0.5f).Table(kCircle, y).Gap(0.2f);
        return Glyph(letter, 9, y + 0.25f, 0.7f);
    }
    Script& Line(float x0, float y0, float x1, float y1)
    {
        breaks.Append(breaks.Last() + 2);
        for (float v : {x0, y0, x1, y1}) points.Append(v);
        return *this;
    }
    // A separator between cells: 0.5 after the pen, the pen 1.0 on.
    Script& Separator(float bottom, float height)
    {
        Line(pen + 0.5f, bottom, pen + 0.5f, bottom + height);
        return Gap(1.0f);
    }
};

// The pen advance of a text or a glyph (unit cell, default spacing).
inline float Advance(const char16_t* text)
{
    Script s;
    return s.Text(text, 0).pen;
}
inline float Advance(int slot, int style, float scale = 1.0f)
{
    Script s;
    return s.Glyph(slot, style, 0, scale).pen;
}

// The lines of a stroke list that run from bottom to top at some x, in order.
inline std::vector<float> VerticalLines(const strokes::Glyph& strokes, float bottom, float top)
{
    std::vector<float> xs;
    for (const strokes::Points& s : strokes)
        if (s.size() == 2 && s[0].first == s[1].first && s[0].second == bottom && s[1].second == top)
            xs.push_back(s[0].first);
    return xs;
}
// The lines of a stroke list along y, as their (x0, x1), in order.
inline std::vector<std::pair<float, float>> HorizontalLines(const strokes::Glyph& strokes, float y)
{
    std::vector<std::pair<float, float>> out;
    for (const strokes::Points& s : strokes)
        if (s.size() == 2 && s[0].second == y && s[1].second == y && s[0].first != s[1].first)
            out.emplace_back(s[0].first, s[1].first);
    return out;
}

}  // namespace fcf
