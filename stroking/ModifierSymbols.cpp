// The symbols drawn from outlines and a few glyphs of the built-in fonts: the lines
// under and over a symbol, the between arrows, the ohm sign, the statistical symbol
// and the letters in a circle. Outline points are in cell units from the pen.

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "stroking/Glyphs.h"

namespace morvane {

using norix_api::Array;

namespace {

constexpr float kUnderLine[] = {-0.15f, -0.25f, 1.2f, -0.25f};
constexpr float kOverLine[] = {-0.15f, 1.2f, 1.2f, 1.2f};
constexpr float kOhm[] = {0.1f,  0.15f, 0.28f, 0.15f, 0.18f, 0.28f, 0.1f,  0.45f, 0.2f,  0.68f,
                          0.28f, 0.72f, 0.4f,  0.77f, 0.5f,  0.8f,  0.6f,  0.77f, 0.72f, 0.72f,
                          0.8f,  0.68f, 0.9f,  0.45f, 0.82f, 0.28f, 0.72f, 0.15f, 0.9f,  0.15f};
constexpr float kStatistical[] = {0, 0.525f, 0.4f, 0.07f, 1.6f, 0.07f, 2, 0.525f, 1.6f, 0.975f, 0.4f, 0.975f, 0, 0.525f};

// Centre (0.5, 0.5), radius 0.5: 21 points from the top, clockwise, ending where it began.
const std::array<float, 42>& SymbolCircle()
{
    static const std::array<float, 42> circle = [] {
        std::array<float, 42> c{};
        for (int i = 0; i <= 20; ++i) {
            const double a = 18.0 * i * std::numbers::pi / 180.0;
            c[2 * i] = static_cast<float>(0.5 + 0.5 * std::sin(a));
            c[2 * i + 1] = static_cast<float>(0.5 + 0.5 * std::cos(a));
        }
        return c;
    }();
    return circle;
}

void AppendStrokeEnd(Array<int>* breaks, int pointCount)
{
    breaks->Append((breaks->IsEmpty() ? 0 : breaks->Last()) + pointCount);
}

// One stroke of an outline, moved to the pen and sized to the cell; the glyph scale
// does not apply.
void AddOutline(const float* values, int count, float penX, float cellHeight, float cellWidth, Array<int>* breaks,
                Array<float>* points, float penY, float originX, float originY)
{
    AppendStrokeEnd(breaks, count / 2);
    for (int i = 0; i + 1 < count; i += 2) {
        points->Append((values[i] + penX) * cellWidth + originX);
        points->Append((values[i + 1] + penY) * cellHeight + originY);
    }
}
template <std::size_t N>
void AddOutline(const float (&values)[N], float penX, float cellHeight, float cellWidth, Array<int>* breaks,
                Array<float>* points, float penY, float originX, float originY)
{
    AddOutline(values, static_cast<int>(N), penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
}

// A glyph at 70 % of its size, raised by raise.
void SmallGlyph(const TextMetrics* metrics, int fontStyle, int glyphIndex, float raise, float* penX, float cellHeight,
                float cellWidth, Array<int>* breaks, Array<float>* points, float penY, float originX, float originY)
{
    StrokeBuiltinGlyph(metrics, glyphIndex, fontStyle, penX, cellHeight, cellWidth, breaks, points, penY + raise, 0.7f,
                       originX, originY);
}

}  // namespace

void StrokeCircledGlyph(const TextMetrics* metrics, int glyphIndex, float* penX, float cellHeight, float cellWidth,
                        Array<int>* breaks, Array<float>* points, float penY, float glyphScale, float originX,
                        float originY)
{
    const std::array<float, 42>& circle = SymbolCircle();
    AppendStrokeEnd(breaks, 21);
    MapGlyphPoints(circle.data(), 42, cellHeight, cellWidth, *penX - 0.1f, penY + 0.05f, glyphScale, originX, originY,
                   points);
    *penX += 0.2f;
    if (glyphIndex >= 0)
        SmallGlyph(metrics, 9, glyphIndex, 0.35f, penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
}

void StrokeModifierSymbol(const TextMetrics* metrics, norix_api::String name, float* penX, float cellHeight,
                          float cellWidth, Array<int>* breaks, Array<float>* points, float penY, float glyphScale,
                          float originX, float originY)
{
    const std::u16string_view n = name.Units();
    if (n == u"under") {
        AddOutline(kUnderLine, *penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
    } else if (n == u"over") {
        AddOutline(kOverLine, *penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
    } else if (n == u"between") {
        // Two arrows drawn over each other, one each way.
        *penX += 0.3f;
        SmallGlyph(metrics, 8, 83, 0.25f, penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
        *penX -= 0.6f;
        SmallGlyph(metrics, 8, 82, 0.25f, penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
        *penX -= 0.5f;
    } else if (n == u"ohm") {
        *penX += 0.2f;
        AddOutline(kOhm, *penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
        *penX += 1.1f;
    } else if (n == u"statistical") {
        *penX += 0.15f;
        AddOutline(kStatistical, *penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
        *penX += 0.5f;
        SmallGlyph(metrics, 9, 51, 0.35f, penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
        *penX -= 0.35f;
        SmallGlyph(metrics, 9, 52, 0.35f, penX, cellHeight, cellWidth, breaks, points, penY, originX, originY);
    } else {
        // A letter in a circle; a name outside the vocabulary gets the circle and a blank.
        int glyphIndex = 0;
        if (n.starts_with(u"circled")) {
            *penX += 0.2f;
            // Only a Basic Latin letter is drawn: the font has no other.
            glyphIndex = n.size() > 7 && n[7] <= 0x7F ? n[7] - 32 : -1;
        } else if (n == u"freeState") {
            *penX += 0.2f;
            glyphIndex = 38;
        } else if (n == u"tangent") {
            *penX += 0.2f;
            glyphIndex = 52;
        }
        StrokeCircledGlyph(metrics, glyphIndex, penX, cellHeight, cellWidth, breaks, points, penY, glyphScale,
                           originX, originY);
    }
}

}  // namespace morvane
