// Annotation text read from JT PMI: texts with their items (split at line feeds on
// request), the items' contents and symbols, the style every text, item and format
// carries, text formats, and the maps of text symbols (by code and by token) and
// justifications.

#include "frame/Casts.h"
#include "pmireader/DisplayConversions.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

// The sixteen style attributes, from the toolkit's text style onto the document's.
// heightAbove0 writes only positive heights (formats); texts and items write any
// height but 0.
void ConvertTextStyle(JTReader& reader, const TvxPMITextStyle* source, norix60::Ann3DTextStyle* target,
                      bool heightAbove0)
{
    using namespace norix60;
    // The three scratch variables serve all the getters below, so each is read only after its
    // getter has returned true in the same condition. What a failed getter leaves behind never
    // reaches the target.
    TvxString text;
    double value = 0;
    int code = 0;
    if (source->getLanguage(text) && !text.isEmpty()) target->SetLanguage(PlainText(text));
    if (source->getFont(text) && !text.isEmpty()) target->SetFont(PlainText(text));
    // With heightAbove0 false a height of -2.5 is written and 0 is not; with it true both are
    // dropped. The reset to 0 makes a getter that succeeds without writing count as no height.
    if (value = 0; source->getTextHeight(value) && (heightAbove0 ? value > 0 : value != 0))
        target->SetTextHeight(value);
    // A code that GetLineThickness maps to Unset leaves the target's thickness as it was, rather
    // than writing Unset over it.
    if (source->getTextThickness(code))
        if (const eTextLineThicknessType thickness = GetLineThickness(code); thickness != eTextLineThicknessTypeUnset)
            target->SetTextThickness(thickness);
    if (LineWidth* width = TextLineWidthOf(reader, source)) target->SetTextLineWidthURI(width);
    if (source->getTextAspect(value)) target->SetTextAspect(value);
    // The colour array starts uninitialised, so it may be read only once ParseCoulour has
    // succeeded; a text it rejects leaves the colour unwritten.
    if (double colour[4]; source->getTextColour(text) && ParseColour(text, colour))
        target->SetTextColour(norix_api::Array<double>{colour[0], colour[1], colour[2], colour[3]});
    if (source->getBold(code)) target->SetBold(code != 0);
    if (source->getItalic(code)) target->SetItalic(code != 0);
    if (source->getItalicAngle(value)) target->SetItalicAngle(value);
    // Code 0 writes an explicit None, which differs from an attribute that was never set. Codes
    // outside 0 to 2 write nothing.
    if (source->getStrikethrough(code) && code >= 0 && code <= 2)
        target->SetStrikethrough(code == 0   ? eAnn3DTextStrikethroughEnumNone
                                 : code == 1 ? eAnn3DTextStrikethroughEnumSingle
                                             : eAnn3DTextStrikethroughEnumDouble);
    // The variable still holds the code of an earlier attribute here. Without the reset to -1, a
    // leftover 1 from strikethrough would become a superscript if the getter succeeded without
    // writing.
    if (code = -1; source->getSubscript(code) && (code == 0 || code == 1))
        target->SetSubscript(code == 0 ? eAnn3DTextSubscriptEnumSub : eAnn3DTextSubscriptEnumSuper);
    if (source->getUnderline(code) && (code == 0 || code == 1))
        target->SetUnderline(code == 0 ? eTextUnderlineTypeOver : eTextUnderlineTypeUnder);
    if (source->getSpaceFactor(value)) target->SetSpaceFactor(value);
    if (source->getLineFactor(value)) target->SetLineFactor(value);
    if (source->getJustification(code)) {
        // Codes outside 0 to 8 come back as Unset and are not written, so the target keeps its
        // justification.
        eTextJustificationType justification = eTextJustificationTypeUnset;
        GetTextJustification(code, justification);
        if (justification != eTextJustificationTypeUnset) target->SetJustification(justification);
    }
}

// The outline the owner holds, as the target's outline reference.
template <class Owner, class Target>
void ConvertOutlineOf(JTReader& reader, const Owner* owner, Target* target)
{
    // Texts and items share this template: the owner needs only getOutline and the target only
    // SetOutlineURI. The reference is set only when the conversion gave an outline.
    TvxPMIAnnotationOutline* outline = nullptr;
    if (!owner->getOutline(outline) || !outline) return;
    norix60::AnnotationOutline* converted = nullptr;
    reader.ConvertAnnotationOutline(outline, converted);
    if (converted) target->SetOutlineURI(converted);
}

}  // namespace

void JTReader::ConvertText(TvxPMIText* text, norix60::Ann3DText* target, bool splitLines)
{
    // A caller whose getter gave a null text writes nothing.
    if (!text || !target) return;
    // An index the toolkit gives no item for is skipped, so the target can end up with fewer items
    // than numItem. Text formats behave differently and keep an empty item in that place.
    for (int i = 0; i < text->numItem(); ++i) {
        TvxPMITextItem* item = nullptr;
        if (text->getItem(i, item)) ConvertTextItemLines(item, target, splitLines);
    }
    ConvertTextStyle(*this, text, target, false);
    if (TvxString name; text->getName(name)) target->SetName(PlainText(name));
    ConvertOutlineOf(*this, text, target);
    if (int code = 0; text->getOrientation(code) && (code == 0 || code == 1))
        target->SetTextOrientation(code == 0 ? norix60::eAnn3DTextOrientationTypeHorizontal
                                             : norix60::eAnn3DTextOrientationTypeVertical);
    // The flag is only ever raised. A zero or a failed getter leaves it unset instead of writing
    // false.
    if (int extend = 0; text->getMaxExtend(extend) && extend != 0) target->SetMaxExtend(true);
}

// Turns one toolkit item into one or more document items. Splitting needs both splitLines and
// importPmiEnv; otherwise a single item is added and ConvertTextItem fills it completely.
void JTReader::ConvertTextItemLines(TvxPMITextItem* item, norix60::Ann3DText* target, bool splitLines)
{
    if (!item || !target) return;
    // Added before any line item, so it comes first in the text. It alone receives the format,
    // outline and style of the toolkit item; the line items below carry only content.
    norix60::Ann3DTextItem* first = target->AddItem();
    bool contentSet = false;
    if (importPmiEnv && splitLines) {
        // Tells ConvertTextItem not to write the whole string again, which would put the unsplit
        // text on the first item. When there is no string the flag has no effect, since the symbol
        // branch there does not look at it.
        contentSet = true;
        auto add = [&](const String& content) {
            if (norix60::Ann3DTextItem* line = target->AddItem()) line->SetContent(content);
        };
        if (TvxString string; item->getString(string)) {
            const String s = PlainText(string);
            // Tested before the general search, which would also match a lone line feed. The first
            // item gets a blank and one "/n" item follows.
            if (s == String("\n")) {
                if (first) first->SetContent(String(" "));
                add(String("/n"));
            } else if (s.Units().find(u'\n') != std::u16string::npos) {
                // Each piece is followed by its own "/n" item, the last one too. "A\nB" gives the
                // first item without content, then "A", "/n", "B", "/n".
                for (const String& piece : s.Split(String("\n"))) {
                    add(piece);
                    add(String("/n"));
                }
            } else if (first) {
                first->SetContent(s);
            }
        }
    }
    // Runs whether or not the text was split. A null first item is accepted, as ConvertTextItem
    // returns at once on a null target.
    ConvertTextItem(item, first, contentSet);
}

void JTReader::ConvertTextItem(TvxPMITextItem* item, norix60::Ann3DTextItem* target, bool contentSet)
{
    using namespace norix60;
    if (!item || !target) return;
    int code = 0;
    // Text and symbols are alternatives: once getString succeeds, even with an empty string, the
    // symbol getters are not asked.
    if (TvxString string; item->getString(string)) {
        if (!contentSet) target->SetContent(PlainText(string));
    } else {
        if (item->getSymbol(code)) target->SetSymbol(GetTextSymbol(code));
        if (item->getLineWeldSymbol(code))
            if (const eAnn3DLineWeldSymbol symbol = GetWeldSymbol(code); symbol != eAnn3DLineWeldSymbolUnset)
                target->SetLineWeldSymbol(symbol);
        if (item->getLineWeldSupplementalSymbol(code))
            if (const eAnn3DLineWeldSupplementalSymbol symbol = GetWeldSupplementalSymbol(code);
                symbol != eAnn3DLineWeldSupplementalSymbolUnset)
                target->SetLineWeldSupplementalSymbol(symbol);
    }
    if (item->getFormat(code)) {
        eUserValueDataType format = eUserValueDataTypeUnset;
        GetUserValueDataType(code, format);
        if (format != eUserValueDataTypeUnset) target->SetFormat(format);
    }
    ConvertOutlineOf(*this, item, target);
    // Items use the looser height rule even when they belong to a text format, so a negative
    // height is kept on an item but dropped on the format itself.
    ConvertTextStyle(*this, item, target, false);
}

void JTReader::ConvertTextFormat(TvxPMITextFormat* format, norix60::Ann3DTextFormat* target)
{
    if (!format || !target) return;
    ConvertTextStyle(*this, format, target, true);
    // One item per index, also for one the toolkit does not give (it stays empty).
    for (int i = 0; i < format->numItem(); ++i) {
        TvxPMITextItem* item = nullptr;
        // The result is not checked because item stays null on failure. AddItem is evaluated as an
        // argument of the call below, before ConvertTextItem tests for null, and so the indexes
        // keep their positions.
        format->getItem(i, item);
        ConvertTextItem(item, target->AddItem(), false);
    }
}

norix60::eAnn3DTextSymbol GetTextSymbol(int code)
{
    // The toolkit's codes 0 to 63 follow the enumeration after Unset.
    if (code < 0 || code > 63) return norix60::eAnn3DTextSymbolUnset;
    // Code 0 is the centreline and each higher code is one enumerator further on. This holds only
    // while those 64 values stay consecutive and in the toolkit's order.
    return norix60::eAnn3DTextSymbolValue(norix60::eAnn3DTextSymbolCentreline + code);
}

norix60::eAnn3DTextSymbol JTReader::GetTextSymbolByToken(const TvxString& token) const
{
    using namespace norix60;
    static const struct {
        const char* token;
        eAnn3DTextSymbolValue symbol;
    } kTokens[] = {
        {"(phi)", eAnn3DTextSymbolPhi},
        {"(conicalTaper)", eAnn3DTextSymbolConicalTaper},
        {"(centreline)", eAnn3DTextSymbolCentreline},
        {"(counterbore)", eAnn3DTextSymbolCounterbore},
        {"(partingline)", eAnn3DTextSymbolPartingline},
        {"(slope)", eAnn3DTextSymbolSlope},
        {"(arcLength)", eAnn3DTextSymbolArcLength},
        {"(between)", eAnn3DTextSymbolBetween},
        {"(leftParenthesis)", eAnn3DTextSymbolLeftParenthesis},
        {"(plus-minus)", eAnn3DTextSymbolPlusMinus},
        {"(square)", eAnn3DTextSymbolSquare},
        {"(rightParenthesis)", eAnn3DTextSymbolRightParenthesis},
        {"(degrees)", eAnn3DTextSymbolDegrees},
        {"(depth)", eAnn3DTextSymbolDepth},
        {"(countersink)", eAnn3DTextSymbolCountersink},
        {"(envelope)", eAnn3DTextSymbolEnvelope},
        {"(freeState)", eAnn3DTextSymbolFreeState},
        {"(LMC)", eAnn3DTextSymbolLmc},
        {"(MMC)", eAnn3DTextSymbolMmc},
        {"(RFS)", eAnn3DTextSymbolRfs},
        {"(projectedZone)", eAnn3DTextSymbolProjectedTolerance},
        {"(tangent)", eAnn3DTextSymbolTangentPlane},
        {"(statistical)", eAnn3DTextSymbolStatistical},
    };
    // The whole token must match, parentheses included; a token inside a longer text is not found.
    for (const auto& t : kTokens)
        if (token == t.token) return t.symbol;
    // With importPmiEnv an unknown token gives the same result as "(square)", so a caller cannot
    // tell the two apart. Otherwise it gives Unset.
    return importPmiEnv ? eAnn3DTextSymbolSquare : eAnn3DTextSymbolUnset;
}

void GetTextJustification(int code, norix60::eTextJustificationType& target)
{
    using namespace norix60;
    // The position is the toolkit's code: 0 is right, 1 centre, 2 left, 3 top left, up to 8 for
    // bottom centre. Reordering the rows changes the meaning of the codes.
    static constexpr eTextJustificationTypeValue kJustifications[] = {
        eTextJustificationTypeRight,      eTextJustificationTypeCentre,     eTextJustificationTypeLeft,
        eTextJustificationTypeTopLeft,    eTextJustificationTypeTopRight,   eTextJustificationTypeTopCentre,
        eTextJustificationTypeBottomLeft, eTextJustificationTypeBottomRight, eTextJustificationTypeBottomCentre,
    };
    // The limit follows the table's size, so 9 or -1 gives Unset. The target is written in every
    // case, and callers need not preset it.
    target = code >= 0 && code < int(std::size(kJustifications)) ? kJustifications[code] : eTextJustificationTypeUnset;
}

}  // namespace morvane
