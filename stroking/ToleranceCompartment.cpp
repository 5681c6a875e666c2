// A tolerance compartment of a feature control frame with its modifier symbols, and
// the formatting of its numbers.

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

#include "stroking/FeatureControlFrame.h"
#include "stroking/Glyphs.h"
#include "stroking/RichText.h"
#include "stroking/TextStroking.h"

namespace morvane {

using norix_api::Array;
using norix_api::String;

namespace {

// A twelve-sided circle about (0.431818, 0.431818), closed.
constexpr float kModifierCircle[13][2] = {
    {0.568182f, 0.977273f},   {0.295454f, 0.977273f},  {0.022727f, 0.840909f},  {-0.113636f, 0.568182f},
    {-0.113636f, 0.295454f},  {0.022727f, 0.022727f},  {0.295454f, -0.113636f}, {0.568182f, -0.113636f},
    {0.840909f, 0.022727f},   {0.977273f, 0.295454f},  {0.977273f, 0.568182f},  {0.840909f, 0.840909f},
    {0.568182f, 0.977273f},
};
// The first point is repeated to close the outline. It is 2.3 cells wide, to hold the two small
// letters StrokeStatisticalSymbol puts inside.
constexpr float kStatisticalHexagon[7][2] = {
    {0.0f, 0.4f}, {0.5f, -0.2f}, {1.8f, -0.2f}, {2.3f, 0.4f}, {1.8f, 1.0f}, {0.5f, 1.0f}, {0.0f, 0.4f},
};

// The decimals of the smallest double: a greater precision adds only zeros.
constexpr int kMostDecimals = 1074;

// The number a plain number (IsPlainNumber) stands for, read the same under every
// locale; false for any other text and for a number out of a double's range.
bool ReadPlainNumber(const String& text, double& value)
{
    // Tested first because from_chars would also read words such as "inf" and "nan" as numbers.
    if (!IsPlainNumber(text)) return false;
    const std::string digits = text.ToUtf8();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must have been read, so a number with anything left behind it does not count.
    // An overflow shows up in error.
    return error == std::errc() && end == digits.data() + digits.size();
}

// A number of the compartment as it is shown: formatted when the compartment has a
// precision and the text is a plain number, else as stored. keepWhenEmpty keeps the
// stored text when the formatted one is empty.
String Prepared(const String& text, const norix60::Ann3DFCFToleranceCompartment& compartment, int leadingZero,
                int trailingZero, bool keepWhenEmpty)
{
    double value = 0;
    // ReadPlainNumber sets value only if the precision test has passed; text that is not a number
    // goes through unchanged.
    if (!compartment.HasPrecision() || !ReadPlainNumber(text, value)) return text;
    String formatted;
    FormatToleranceValue(formatted, value, compartment.GetPrecision(), leadingZero, trailingZero);
    // With both zero flags off, a value of 0 formats to nothing at all. The main tolerance then
    // keeps its stored text, while secondary values may vanish.
    return keepWhenEmpty && formatted.IsEmpty() ? text : formatted;
}

// A unit basis: a plain number, two joined by "X", or one after a diameter sign, a
// capital phi or a square, each number formatted.
String PreparedUnitBasis(const String& text, const norix60::Ann3DFCFToleranceCompartment& compartment,
                         int leadingZero, int trailingZero)
{
    // Without a precision there is nothing to format to, so the text is returned before it is
    // taken apart.
    if (!compartment.HasPrecision()) return text;
    auto format = [&](const String& part) { return Prepared(part, compartment, leadingZero, trailingZero, false); };
    if (IsPlainNumber(text)) return format(text);
    if (text.Find("X") >= 0) {
        const Array<String> parts = text.Split("X");
        // Both halves must be plain numbers. With precision 2 and no leading zeros, "0.5X0.25"
        // becomes ".5X.25" when trailing zeros are off and ".50X.25" when they are on.
        if (parts.Count() == 2 && IsPlainNumber(parts[0]) && IsPlainNumber(parts[1]))
            return format(parts[0]) + "X" + format(parts[1]);
        return text;
    }
    // The test for an empty text has to come before text[0] is read.
    if (!text.IsEmpty() && (text[0] == 0x2300 || text[0] == 0x03A6 || text[0] == 0x25A1)) {
        const String rest = text.SubString(1);
        // The sign is cut off for the number test and put back in front of the formatted rest; if
        // the rest is no number, the text stays as stored.
        if (IsPlainNumber(rest)) return String(std::u16string(1, text[0])) + format(rest);
    }
    return text;
}

}  // namespace

// Puts the formatted number in out and returns 1 in every case; an empty out is how a failed
// conversion shows. With precision 3, 0.5 gives "0.500" with both flags set and ".5" with neither.
int FormatToleranceValue(String& out, double value, int precision, int leadingZero, int trailingZero)
{
    // Fixed notation as "%f" and "%0.*f" give it in the "C" locale (a negative
    // precision is taken as none), without the locale.
    const int decimals = precision < 0 ? 6 : std::min(precision, kMostDecimals);
    // Large enough for the longest result: a sign, 309 digits before the point, the point and 1074
    // decimals make 1385 characters.
    char text[400 + kMostDecimals];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out = written.ec == std::errc() ? String(std::string_view(text, written.ptr - text)) : String();
    // With both kinds of zeros wanted, the number is already in its final form.
    if (out.IsEmpty() || (leadingZero && trailingZero)) return 1;

    const Array<String> parts = out.Split(".");
    String integer = parts[0];
    // With 0 decimals no point is written, so there is no second part to take.
    String fraction = parts.Count() > 1 ? parts[1] : String();
    // Only an integer part of exactly "0" is dropped; the zero in "10" stays.
    if (!leadingZero && integer == "0") integer = String();
    if (!trailingZero) {
        std::u16string& digits = fraction.Units();
        // For "500" the last other digit is at 0, so the text is cut from 1 and leaves "5". For
        // "000" the search gives npos, and npos + 1 wraps to 0, which clears the whole fraction.
        digits.erase(digits.find_last_not_of(u'0') + 1);
    }
    // The point goes along with an empty fraction: "12.00" without trailing zeros becomes "12",
    // not "12.".
    out = fraction.IsEmpty() ? integer : integer + "." + fraction;
    return 1;
}

// Draws the compartment from left to right, each part starting where the last left the pen, so the
// order of the calls is the order on the drawing. Gaps are added to the pen by hand, in cell
// units.
void PMITessFcfFrame::StrokeToleranceCompartment(norix60::Ann3DFCFToleranceCompartment* compartment, float* pen,
                                                 float rowBottom, float rowHeight, float h, float w,
                                                 Array<int>* breaks, Array<float>* points)
{
    if (!compartment) return;
    const float y = rowBottom + 0.5f;
    // Kept so that the end can tell whether the compartment itself moved the pen before the datum
    // references.
    const float entry = *pen;
    auto string = [&](const String& text) {
        StrokeString(this, 1, pen, h, w, text, breaks, points, y, 1.0f, 0.0f, 0.0f);
    };
    auto glyph = [&](int index) {
        StrokeBuiltinGlyph(this, index, 1, pen, h, w, breaks, points, y, 1.0f, 0.0f, 0.0f);
    };
    if (compartment->HasPrefix()) {
        string(compartment->GetPrefix());
        *pen += 1.0f;
    }
    const String value = compartment->GetValue();
    // A marked-up value stands for the whole middle part: zone shape, modifiers, suffix and unit
    // basis are not drawn then. The prefix and the datum references still are.
    if (IsMarkedUp(value)) {
        StrokeMarkedUpText(pen, h, w, value, breaks, points, y);
    } else {
        // A display of another type, or none, gives a null pointer here, and both zero flags then
        // count as off.
        const auto* zeros = dynamic_cast<const norix60::FeatureControlFrameDisplay*>(display);
        const int leadingZero = zeros ? zeros->GetLeadingZero() : 0;
        const int trailingZero = zeros ? zeros->GetTrailingZero() : 0;
        const norix60::eAnn3DFCFZoneShape zone = compartment->GetZoneShape();
        // A spherical diameter takes two glyphs, a capital S (index 51, code 83) and then the
        // diameter sign; a plain diameter takes just the second.
        if (zone == norix60::eAnn3DFCFZoneShapeSphericalDiameter) glyph(51);
        if (zone == norix60::eAnn3DFCFZoneShapeSphericalDiameter || zone == norix60::eAnn3DFCFZoneShapeDiameter)
            glyph(92);
        // The stored text is kept when formatting leaves nothing, so a zero tolerance does not
        // disappear from the frame.
        string(Prepared(value, *compartment, leadingZero, trailingZero, true));
        if (compartment->GetModifier() != norix60::eAnn3DFCFModifierUnset)
            StrokeMaterialModifier(pen, h, w, compartment->GetModifier(), breaks, points, y);
        // The unequally disposed profile and the projected zone: a circled letter with
        // its value.
        auto circledWithValue = [&](bool present, int letter, bool hasValue, const String& text) {
            // Returns before the pen moves, so an absent modifier leaves no gap.
            if (!present) return;
            *pen += 1.0f;
            StrokeCircledModifier(pen, h, w, letter, breaks, points, y);
            if (!hasValue) return;
            const String shown = Prepared(text, *compartment, leadingZero, trailingZero, false);
            *pen += 0.5f;
            string(shown);
        };
        // Index 53 is the capital U (85 - 32) and 48, used below, the capital P (80 - 32).
        circledWithValue(compartment->HasUnequal() && compartment->GetUnequal(), 53, compartment->HasUnequalValue(),
                         compartment->GetUnequalValue());
        circledWithValue(compartment->HasProjected() && compartment->GetProjected(), 48,
                         compartment->HasProjectedValue(), compartment->GetProjectedValue());
        // For the statistical and free-state entries it counts that the object exists; the tangent
        // plane is a value, taken as 0 when not set.
        StrokeRefinementSymbols(pen, h, w, compartment->GetStatistical() != nullptr,
                                compartment->HasTangentPlane() ? compartment->GetTangentPlane() : 0,
                                compartment->GetFreeState() != nullptr, breaks, points, y);
        if (compartment->HasSuffix()) {
            *pen += 0.5f;
            string(compartment->GetSuffix());
            *pen += 1.0f;
        }
        const norix60::Ann3DUnitBasisText* unitText = compartment->GetTextUnitBasisValue();
        if (compartment->HasUnitBasisValue() || unitText) {
            // Slash between the tolerance and its unit basis (index 15, code 47).
            glyph(15);
            if (compartment->HasUnitBasisValue()) {
                // The plain value takes precedence over the text items when the compartment has
                // both.
                string(PreparedUnitBasis(compartment->GetUnitBasisValue(), *compartment, leadingZero, trailingZero));
            } else if (const Array<norix60::Ann3DTextItem*> items = unitText->GetItems(); !items.IsEmpty()) {
                int lines = 0;
                float width = 0.0f;
                // lines and width are results the call requires; nothing here uses them, as the
                // pen already carries the position on.
                StrokeTextLine(this, &items, pen, h, w, &lines, &width, breaks, points, y, nullptr);
            }
        }
    }
    // The last argument is true only if something before has moved the pen. For the secondary and
    // tertiary references it is true regardless.
    StrokeDatumReferences(compartment->GetPrimary(), pen, h, w, breaks, points, y, rowHeight, rowBottom,
                          *pen != entry);
    StrokeDatumReferences(compartment->GetSecondary(), pen, h, w, breaks, points, y, rowHeight, rowBottom, true);
    StrokeDatumReferences(compartment->GetTertiary(), pen, h, w, breaks, points, y, rowHeight, rowBottom, true);
}

int PMITessFcfFrame::StrokeMaterialModifier(float* pen, float h, float w, norix60::eAnn3DFCFModifier modifier,
                                            Array<int>* breaks, Array<float>* points, float penY)
{
    // Codes less 32 again: M is 45, L is 44 and S is 51. Any other modifier gives -1, for which
    // StrokeCircledModifier draws nothing, though the half-cell gap below has been added by then.
    const int letter = modifier == norix60::eAnn3DFCFModifierMMC   ? 45
                       : modifier == norix60::eAnn3DFCFModifierLMC ? 44
                       : modifier == norix60::eAnn3DFCFModifierRFS ? 51
                                                                   : -1;
    *pen += 0.5f;
    return StrokeCircledModifier(pen, h, w, letter, breaks, points, penY);
}

int PMITessFcfFrame::StrokeCircledModifier(float* pen, float h, float w, int glyphIndex, Array<int>* breaks,
                                           Array<float>* points, float penY)
{
    // Has to come before the pen moves, so that a call without a letter takes up no room.
    if (glyphIndex < 0) return 1;
    *pen += 0.5f;
    // The circle reaches 0.114 to the left of its origin, so after the half-cell gap its edge lies
    // about 0.386 past the incoming pen.
    AppendStroke(kModifierCircle, 13, *pen, penY, h, w, breaks, points);
    *pen += 0.2f;
    // The letter is drawn at 0.7 of its size and raised by a quarter cell to sit within the
    // circle. It alone sets how far the pen goes on, as AppendStroke is given the pen by value.
    StrokeBuiltinGlyph(this, glyphIndex, 9, pen, h, w, breaks, points, penY + 0.25f, 0.7f, 0.0f, 0.0f);
    return 1;
}

int PMITessFcfFrame::StrokeStatisticalSymbol(float* pen, float h, float w, Array<int>* breaks, Array<float>* points,
                                             float penY)
{
    *pen += 0.5f;
    AppendStroke(kStatisticalHexagon, 7, *pen, penY, h, w, breaks, points);
    *pen += 0.5f;
    // Small capitals S and T (83 and 84 less 32), side by side: the first moves the pen to where
    // the second begins.
    for (int letter : {51, 52})
        StrokeBuiltinGlyph(this, letter, 9, pen, h, w, breaks, points, penY + 0.25f, 0.7f, 0.0f, 0.0f);
    return 1;
}

// The drawing order is statistical, free state, tangent plane, which differs from the order of the
// parameters.
int PMITessFcfFrame::StrokeRefinementSymbols(float* pen, float h, float w, int statistical, int tangentPlane,
                                             int freeState, Array<int>* breaks, Array<float>* points, float penY)
{
    if (statistical) {
        *pen += 0.5f;
        // The half cell above adds to the one inside the called method, so each symbol here stands
        // a full cell from what precedes it.
        StrokeStatisticalSymbol(pen, h, w, breaks, points, penY);
    }
    if (freeState) {
        *pen += 0.5f;
        // Index 38 is the capital F (70 - 32); the tangent plane below uses 52, the capital T.
        StrokeCircledModifier(pen, h, w, 38, breaks, points, penY);
    }
    if (tangentPlane) {
        *pen += 0.5f;
        StrokeCircledModifier(pen, h, w, 52, breaks, points, penY);
    }
    return 1;
}

// Parses the markup into text items and strokes them as one line, moving the caller's pen along.
void PMITessFcfFrame::StrokeMarkedUpText(float* pen, float h, float w, const String& text, Array<int>* breaks,
                                         Array<float>* points, float penY)
{
    // The items live for this call only.
    struct Items : Array<norix60::Ann3DTextItem*> {
        ~Items()
        {
            // The array holds bare pointers, so the items have to be deleted one by one. As a
            // destructor this runs after StrokeTextLine has finished with them, and also if an
            // exception leaves the method.
            for (norix60::Ann3DTextItem* item : *this) delete item;
        }
    } items;
    ParseSymbolMarkup(text, &items);
    int lines = 0;
    float width = 0.0f;
    StrokeTextLine(this, &items, pen, h, w, &lines, &width, breaks, points, penY, nullptr);
}

}  // namespace morvane
