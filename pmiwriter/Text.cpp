// Annotation text: texts with their items and formats, the items' contents and
// symbols (cut into runs and symbols for a target below version 10, whose texts cannot
// carry the symbol characters), their style attributes, and the maps of text
// symbols, justifications and position words.

#include "frame/Casts.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

namespace {

// Shared by the item failures for string, symbol and underline, which can be told apart by their
// message only.
constexpr int kItemFailed = 518;

// The style every text, item and format carries, each attribute through the same
// setter of the toolkit's text style. The text colour starts at colourPreset and is
// written with colourVisibility: only when its own read is ok (colourOnlyWhenReadOk),
// or else only while r is (a failed item or colour read keeps it out). A refused
// underline is an error when reportUnderline.
void ConvertTextStyle(const norix60::Ann3DTextStyle* source, TvxPMITextStyle* target, Result& r, int colourVisibility,
                      double colourPreset, bool colourOnlyWhenReadOk, bool reportUnderline)
{
    using namespace norix60;
    // An empty language counts as none, as does an empty font, so neither overwrites the target
    // with an empty name.
    if (source->HasLanguage() && !source->GetLanguage().IsEmpty())
        target->setLanguage(TvxText(source->GetLanguage()), 1);
    if (source->HasFont() && !source->GetFont().IsEmpty()) target->setFont(TvxText(source->GetFont()), 1);
    if (source->HasTextHeight()) target->setTextHeight(source->GetTextHeight(), 1);
    if (int code = 0; JTPMIWriterNew::MapTextThickness(source->GetTextThickness(), code))
        target->setTextThickness(code, 1);
    if (source->HasTextAspect()) target->setTextAspect(source->GetTextAspect(), 1);
    if (source->HasTextLineWidthURI()) {
        Handle handle;
        source->ResolveTextLineWidthURI(handle, nullptr);
        WriteLineWidth(
            handle.GetObject(), [&](int type, double value) { target->setTextLineWidth(type, value, 1); },
            [&](const TvxString& name) { target->setTextLineWidth(name, 1); });
    }
    if (source->HasTextColour()) {
        norix_api::Array<double> values;
        const Result read = source->GetTextColour(values);
        double rgba[4];
        // The components are worked out before it is known whether they will be written. The
        // preset is 1.0 for texts and items and 0.0 for formats.
        ColourComponents(values, colourPreset, rgba);
        if (colourOnlyWhenReadOk) {
            if (read.Ok()) target->setTextColour(ColourTvxText(rgba), colourVisibility);
        } else {
            // The read is merged first and r as a whole is tested, so earlier errors count too: if
            // one item of a text was refused its string, the text colour stays out even though it
            // read well.
            r.Merge(read);
            if (r.Ok()) target->setTextColour(ColourTvxText(rgba), colourVisibility);
        }
    }
    // The marks come after the colour on purpose of order: a refused underline adds an error to r,
    // and placed earlier it would keep the colour of the same style out.
    ConvertTextMarks(source, target, r, reportUnderline);
}

// The item's own symbol as a segment: its text symbol, else its line-weld symbol, else
// its supplemental weld symbol; an empty text run when it has none.
TextSegment OwnSymbol(const norix60::Ann3DTextItem* item)
{
    using namespace norix60;
    TextSegment own;
    // The three symbols are tried in a fixed order and the first one set wins: an item with both a
    // text symbol and a line-weld symbol yields only the text symbol. The kind numbers 1 to 3 are
    // those WriteSegment switches on, and kind 0 is text.
    if (item->GetSymbol() != eAnn3DTextSymbolUnset) {
        own.textSymbol = item->GetSymbol();
        own.kind = 1;
    } else if (item->GetLineWeldSymbol() != eAnn3DLineWeldSymbolUnset) {
        own.lineWeldSymbol = item->GetLineWeldSymbol();
        own.kind = 2;
    } else if (item->GetLineWeldSupplementalSymbol() != eAnn3DLineWeldSupplementalSymbolUnset) {
        own.lineWeldSupplementalSymbol = item->GetLineWeldSupplementalSymbol();
        own.kind = 3;
    }
    return own;
}

// The outline an owner refers to, onto a new outline of the target.
template <class Owner, class Target>
void ConvertOutlineOf(JTPMIWriterNew& writer, const Owner* owner, Target* target)
{
    if (!owner->HasOutlineURI()) return;
    TvxPMIAnnotationOutline* outline = nullptr;
    // The new outline is made before the reference is resolved, so a refused addOutline ends the
    // work without any resolving.
    if (!target->addOutline(outline) || !outline) return;
    Handle handle;
    owner->ResolveOutlineURI(handle, nullptr);
    writer.ConvertAnnotationOutline(NxCast<norix60::AnnotationOutline>(handle.GetObject()), outline);
}

// One segment's content on an item: its string or its symbol. A failing setter is an
// error of the item.
void WriteSegment(const TextSegment& segment, TvxPMITextItem* item, Result& r)
{
    // A symbol without a code is passed over silently, because the map is asked first. An error
    // arises only when the toolkit refuses a code or a string that was handed to it.
    int code = -1;
    auto fail = [&](const char* what) { r.AddError(kItemFailed, 2, what); };
    switch (segment.kind) {
        case 0:
            // An empty run is not set: the callers add their items with an empty string already.
            if (!segment.text.IsEmpty() && !item->setString(TvxText(segment.text), 0))
                fail("Failed to convert item string content");
            break;
        case 1:
            if (JTPMIWriterNew::MapTextSymbol(segment.textSymbol, code) && !item->setSymbol(code, 0))
                fail("Failed to convert item symbol attribute");
            break;
        case 2:
            if (JTPMIWriterNew::MapWeldSymbol(segment.lineWeldSymbol, code) && !item->setLineWeldSymbol(code, 0))
                fail("Failed to convert item line weld symbol attribute");
            break;
        case 3:
            if (JTPMIWriterNew::MapWeldSupplementalSymbol(segment.lineWeldSupplementalSymbol, code) &&
                !item->setLineWeldSupplementalSymbol(code, 0))
                fail("Failed to convert item line weld supplemental symbol attribute");
            break;
        default: break;
    }
}

}  // namespace

// Carries the marks over to any target with the text style setters. Apart from a reported
// underline it adds nothing to r, and a mark that is not set is not written.
template <class Source, class Target>
void ConvertTextMarks(const Source* source, Target* target, Result& r, bool reportUnderline)
{
    using namespace norix60;
    if (source->GetBold()) target->setBold(1, 1);
    if (source->GetItalic()) target->setItalic(1, 1);
    if (source->HasItalicAngle()) target->setItalicAngle(source->GetItalicAngle(), 1);
    // Single is code 1 and double is code 2. The subscript codes below start at 0 for sub, so an
    // unset subscript must write nothing: a default of 0 would turn plain text into a subscript.
    switch (source->GetStrikethrough()) {
        case eAnn3DTextStrikethroughEnumSingle: target->setStrikethrough(1, 1); break;
        case eAnn3DTextStrikethroughEnumDouble: target->setStrikethrough(2, 1); break;
        default: break;
    }
    switch (source->GetSubscript()) {
        case eAnn3DTextSubscriptEnumSub: target->setSubscript(0, 1); break;
        case eAnn3DTextSubscriptEnumSuper: target->setSubscript(1, 1); break;
        default: break;
    }
    // Over is code 0 and under is code 1. In the condition below, setUnderline has to stay to the
    // left of reportUnderline: the other way round, a caller that wants no report would get no
    // underline written at all.
    if (const eTextUnderlineType underline = source->GetUnderline();
        underline == eTextUnderlineTypeOver || underline == eTextUnderlineTypeUnder)
        if (!target->setUnderline(underline == eTextUnderlineTypeOver ? 0 : 1, 1) && reportUnderline)
            r.AddError(kItemFailed, 2, "Failed to convert item underline attribute");
    if (source->HasSpaceFactor()) target->setSpaceFactor(source->GetSpaceFactor(), 1);
    if (source->HasLineFactor()) target->setLineFactor(source->GetLineFactor(), 1);
    if (int code = 0; JTPMIWriterNew::MapTextJustification(source->GetJustification(), code))
        target->setJustification(code, 1);
}
// The template's body is in this file, so each pair of types used by another file needs its own
// line here. A call with a new pair compiles against the declaration but fails to link.
template void ConvertTextMarks(const norix60::Ann3DTextStyle*, TvxPMITextStyle*, Result&, bool);
template void ConvertTextMarks(const norix60::Ann3DDisplay*, TvxPMIAnnotation*, Result&, bool);
template void ConvertTextMarks(const norix60::Ann3DDisplay*, TvxPMITextStyle*, Result&, bool);

Result JTPMIWriterNew::ConvertText(const norix60::Ann3DText* text, TvxPMIText* target)
{
    Result r;
    if (!text || !target) return r;
    for (size_t i = 0; i < text->NumberOfItems(); ++i) {
        const norix60::Ann3DTextItem* item = text->GetItem(i);
        // Below version 10 one source item may become several target items, so ConvertTextSegments
        // adds them itself. Otherwise one item is added for each source item, empty at first, and
        // ConvertTextItem fills in its content.
        if (TargetIsPreV10) {
            r.Merge(ConvertTextSegments(item, target));
            continue;
        }
        TvxPMITextItem* made = nullptr;
        if (target->addItem(made, TvxString(), 0) && made) r.Merge(ConvertTextItem(item, made, 1));
    }
    // The style of the text has to follow the items, since r then holds their errors and decides
    // whether the text colour is written.
    ConvertTextStyle(text, target, r, 0, 1.0, false, true);
    if (text->HasName()) target->setName(TvxText(text->GetName()), 0);
    // Horizontal is code 0 and vertical is code 1; another value leaves the orientation of the
    // target alone.
    switch (text->GetTextOrientation()) {
        case norix60::eAnn3DTextOrientationTypeHorizontal: target->setOrientation(0, 1); break;
        case norix60::eAnn3DTextOrientationTypeVertical: target->setOrientation(1, 1); break;
        default: break;
    }
    ConvertOutlineOf(*this, text, target);
    if (text->GetMaxExtend()) target->setMaxExtend(1, 1);
    return r;
}

Result JTPMIWriterNew::ConvertTextItem(const norix60::Ann3DTextItem* item, TvxPMITextItem* target, int contentFlag)
{
    using namespace norix60;
    Result r;
    if (!item || !target) return r;
    // A contentFlag of 0 means that the content is already on the target: ConvertTextSegments
    // writes one run for each item and then calls here for the style. Writing the content again
    // would put the whole uncut string into every run.
    if (contentFlag) {
        // Content goes before a symbol: an item with both keeps only its string here, while
        // ConvertTextSegments writes the symbol as a further item.
        if (item->HasContent()) {
            String content;
            item->GetContent(content);
            if (!target->setString(TvxText(content), 0))
                r.AddError(kItemFailed, 2, "Failed to convert item string content");
        } else {
            WriteSegment(OwnSymbol(item), target, r);
        }
    }
    if (int code = 0; item->GetFormat() != eUserValueDataTypeUnset && MapUserValueDataType(item->GetFormat(), code))
        target->setFormat(code, 1);
    ConvertOutlineOf(*this, item, target);
    // r may hold a content error by now, and in that case the colour of this item is left out.
    ConvertTextStyle(item, target, r, 1, 1.0, false, true);
    return r;
}

Result JTPMIWriterNew::ConvertTextSegments(const norix60::Ann3DTextItem* item, TvxPMIText* text)
{
    using namespace norix60;
    Result r;
    if (!item || !text) return r;
    norix_api::Array<TextSegment> segments;
    if (item->HasContent()) {
        String content;
        item->GetContent(content);
        // The item's own symbol is appended after the cut content. The content "10", U+00B1, "0.1"
        // on an item with a text symbol of its own gives 3 + 1 = 4 target items.
        SplitTextSegments(content, segments);
    }
    if (const TextSegment own = OwnSymbol(item); own.kind != 0) segments.Append(own);
    // An item with neither content nor symbol still makes one empty target item, so that its
    // format, style and outline are not lost.
    if (segments.IsEmpty()) segments.Append(TextSegment());
    for (const TextSegment& segment : segments) {
        TvxPMITextItem* made = nullptr;
        if (!text->addItem(made, TvxString(), 0) || !made) continue;
        // The run is written first, then the shared part with contentFlag 0. Format, outline and
        // style of the source item are thus repeated on each of its runs, which keeps the cut text
        // looking uniform.
        WriteSegment(segment, made, r);
        ConvertTextItem(item, made, 0);
    }
    return r;
}

void JTPMIWriterNew::ConvertTextFormat(const norix60::Ann3DTextFormat* format, TvxPMITextFormat* target)
{
    if (!format || !target) return;
    Result ignored;
    // With these flags the style puts nothing into its Result: the colour is judged by its own
    // read, and the underline is not reported. The colour preset is 0.0 here, not 1.0 as for texts
    // and items.
    ConvertTextStyle(format, target, ignored, 1, 0.0, true, false);
    for (const norix60::Ann3DTextItem* item : format->GetItems()) {
        TvxPMITextItem* made = nullptr;
        if (target->addItem(made, TvxString(), 0) && made) ConvertTextItem(item, made, 1);
    }
}

int JTPMIWriterNew::MapTextSymbol(norix60::eAnn3DTextSymbol value, int& code)
{
    // The 64 symbols of the enumeration after Unset are the toolkit's codes 0 to 63, in
    // the same order (Centreline 0 ... DatumTranslation 63).
    const int position = static_cast<int>(norix60::eAnn3DTextSymbolValue(value));
    code = -1;
    // Unset and anything outside the range give 0 with code at -1. The codes are plain distances
    // from Centreline, so a change in the order of the enumeration would shift them without any
    // compile error.
    if (position < norix60::eAnn3DTextSymbolCentreline || position > norix60::eAnn3DTextSymbolDatumTranslation)
        return 0;
    code = position - norix60::eAnn3DTextSymbolCentreline;
    return 1;
}

norix60::eAnn3DTextSymbol JTPMIWriterNew::CodePointToTextSymbol(char16_t unit)
{
    using namespace norix60;
    // Two units may share a symbol: U+03A6 and U+2300 both give Phi. Look-alikes that are not
    // listed stay text: the ohm sign U+2126 is a symbol, while the Greek capital omega U+03A9 is
    // not.
    static constexpr struct {
        char16_t unit;
        eAnn3DTextSymbolValue symbol;
    } kSymbols[] = {
        {0x00B1, eAnn3DTextSymbolPlusMinus},        {0x00B5, eAnn3DTextSymbolMicro},
        {0x03A6, eAnn3DTextSymbolPhi},              {0x2104, eAnn3DTextSymbolCentreline},
        {0x2126, eAnn3DTextSymbolOhm},              {0x2194, eAnn3DTextSymbolBetween},
        {0x2197, eAnn3DTextSymbolCircularRunout},   {0x21A7, eAnn3DTextSymbolDepth},
        {0x2225, eAnn3DTextSymbolParallelism},      {0x2264, eAnn3DTextSymbolLessThanOrEqual},
        {0x2265, eAnn3DTextSymbolGreaterThanOrEqual}, {0x22A5, eAnn3DTextSymbolPerpendicularity},
        {0x2300, eAnn3DTextSymbolPhi},              {0x2312, eAnn3DTextSymbolProfileOfALine},
        {0x2313, eAnn3DTextSymbolProfileOfASurface}, {0x2316, eAnn3DTextSymbolPosition},
        {0x232D, eAnn3DTextSymbolCylindricity},     {0x232F, eAnn3DTextSymbolSymmetry},
        {0x2330, eAnn3DTextSymbolTotalRunout},      {0x2332, eAnn3DTextSymbolConicalTaper},
        {0x2333, eAnn3DTextSymbolSlope},            {0x2334, eAnn3DTextSymbolCounterbore},
        {0x2335, eAnn3DTextSymbolCountersink},      {0x233E, eAnn3DTextSymbolConcentricity},
        {0x2500, eAnn3DTextSymbolStraightness},     {0x25A1, eAnn3DTextSymbolSquare},
        {0x25B1, eAnn3DTextSymbolFlatness},         {0x25B3, eAnn3DTextSymbolTriangle},
        {0x25EF, eAnn3DTextSymbolCircularity},
    };
    for (const auto& s : kSymbols)
        if (s.unit == unit) return s.symbol;
    // Unset tells SplitTextSegments that the unit is ordinary text and belongs to the current run.
    return eAnn3DTextSymbolUnset;
}

int JTPMIWriterNew::MapTextJustification(norix60::eTextJustificationType value, int& code)
{
    using namespace norix60;
    static constexpr struct {
        eTextJustificationTypeValue justification;
        int code;
    } kJustifications[] = {
        {eTextJustificationTypeRight, 0},      {eTextJustificationTypeCentre, 1},
        {eTextJustificationTypeLeft, 2},       {eTextJustificationTypeTopLeft, 3},
        {eTextJustificationTypeTopRight, 4},   {eTextJustificationTypeTopCentre, 5},
        {eTextJustificationTypeBottomLeft, 6}, {eTextJustificationTypeBottomRight, 7},
        {eTextJustificationTypeBottomCentre, 8},
    };
    // A justification outside the table returns 0 and leaves code as the caller had it, unlike
    // MapTextSymbol, which sets it to -1. Callers have to test the return value before using the
    // code.
    for (const auto& j : kJustifications)
        if (value == j.justification) {
            code = j.code;
            return 1;
        }
    return 0;
}

int JTPMIWriterNew::MapTextPosition(const String& word, int& code)
{
    // The place in the array is the code: before is 0, above 1, below 2 and after 3. Reordering
    // the words changes what is written, and a further word needs the loop bound raised as well.
    static const char* const kWords[] = {"before", "above", "below", "after"};
    for (int i = 0; i < 4; ++i)
        if (word == kWords[i]) {
            code = i;
            return 1;
        }
    return 0;
}

}  // namespace morvane
