// Tables: their counts, columns, rows and cells, the text settings of each member (a
// display of its own in the document) and the values they hold. Widths, heights, text
// origins and text heights come into the document in metres.

#include "frame/Casts.h"
#include "pmireader/DisplayConversions.h"
#include "pmireader/PartPMI.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::Vector;

namespace {

// A member's display, when its text settings gave one, into the document and referred
// to by the member.
template <class Target>
void AttachDisplay(JTReader& reader, norix60::Document* document, TvxPMITableMember* member, Target* target)
{
    // The pointer must start as null, because ConvertTableMemberDisplay returns at once when it
    // already holds a display. It is still null afterwards if the member had no text settings.
    norix60::Ann3DTableDisplay* display = nullptr;
    reader.ConvertTableMemberDisplay(member, display);
    if (!display) return;
    // The display is handed to the document before the member refers to it. Without a document the
    // member still gets the reference.
    if (document) document->AddAttribOwner(display);
    target->SetDisplayURI(display);
}

// Each value the toolkit gives (count, get(i, out)) as a new value of the target (add()).
template <class Count, class Get, class Add>
void ConvertValues(JTReader& reader, Count count, Get get, Add add)
{
    // A target value is added only after the source value has been read, so a missing one leaves
    // no empty entry. Columns, rows and cells all use this loop with their own three functions.
    for (int i = 0; i < count(); ++i) {
        TvxPMITableValue* value = nullptr;
        if (!get(i, value) || !value) continue;
        if (norix60::UserValue* made = add()) reader.ConvertTableValue(value, made);
    }
}

}  // namespace

// The table works downwards: it converts its columns and rows, each row converts its cells, and
// each member converts its own display and values. A null display ends the conversion although it
// is not used further.
Result& JTReader::ConvertTable(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                               norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* source = TvxCast<TvxPMITable>(entity);
    auto* table = NxCast<norix60::Ann3DTable>(definition);
    if (!source || !table || !display) return out;
    unsigned count = 0;
    int number = 0;
    // The counts are those the source states. They are not derived from the columns and rows added
    // below, which may be fewer when some can't be read.
    if (source->getColumnCount(count)) table->SetColumnCount(static_cast<int>(count));
    if (source->getRowCount(count)) table->SetRowCount(static_cast<int>(count));
    for (int i = 0; i < source->numColumn(); ++i) {
        TvxPMITableColumn* column = nullptr;
        if (!source->getColumn(i, column) || !column) continue;
        norix60::Ann3DTableColumn* made = table->AddColumn();
        if (!made) continue;
        ConvertTableColumn(column, made);
        // The index comes from the column's own number and not from the loop, so a skipped column
        // does not shift the others. Rows and cells are numbered in the same way by the method
        // that adds them.
        if (column->getNumber(number)) made->SetIndex(number);
    }
    for (int i = 0; i < source->numRow(); ++i) {
        TvxPMITableRow* row = nullptr;
        if (!source->getRow(i, row) || !row) continue;
        norix60::Ann3DTableRow* made = table->AddRow();
        if (!made) continue;
        ConvertTableRow(row, made);
        if (row->getNumber(number)) made->SetIndex(number);
    }
    if (int all = 0; source->getAllAround(all) && all != 0) table->SetAllAround(true);
    return out;
}

Result JTReader::ConvertTableColumn(TvxPMITableColumn* column, norix60::Ann3DTableColumn* target)
{
    if (!column || !target) return Result();
    AttachDisplay(*this, document, column, target);
    // The width is a length of the part: 25 with a scale of 0.001 becomes 0.025.
    if (double width = 0; column->getWidth(width)) target->SetWidth(width * CurrentUnitScale());
    ConvertValues(
        *this, [&] { return column->numColumnValue(); },
        [&](int i, TvxPMITableValue*& v) { return column->getColumnValue(i, v); },
        [&] { return target->AddColumnValue(); });
    return Result();
}

Result JTReader::ConvertTableRow(TvxPMITableRow* row, norix60::Ann3DTableRow* target)
{
    if (!row || !target) return Result();
    // The row's display, header, height and values are converted before its cells. A row and its
    // cells have separate displays, and nothing is copied from the row to a cell here.
    AttachDisplay(*this, document, row, target);
    if (int header = 0; row->getHeader(header)) target->SetHeader(header != 0);
    if (double height = 0; row->getHeight(height)) target->SetHeight(height * CurrentUnitScale());
    ConvertValues(
        *this, [&] { return row->numRowValue(); }, [&](int i, TvxPMITableValue*& v) { return row->getRowValue(i, v); },
        [&] { return target->AddRowValue(); });
    for (int i = 0; i < row->numCell(); ++i) {
        TvxPMITableCell* cell = nullptr;
        if (!row->getCell(i, cell) || !cell) continue;
        // The cell is added first and filled afterwards through the returned pointer, so a cell
        // with no settings or values still takes its place in the row.
        norix60::Ann3DTableCell* made = target->AddCell();
        if (!made) continue;
        ConvertTableCell(cell, made);
        if (int number = 0; cell->getNumber(number)) made->SetIndex(number);
    }
    return Result();
}

Result JTReader::ConvertTableCell(TvxPMITableCell* cell, norix60::Ann3DTableCell* target)
{
    if (!cell || !target) return Result();
    AttachDisplay(*this, document, cell, target);
    // The merge counts are read as unsigned and stored as int. A count that is not given leaves
    // the cell's default.
    unsigned merge = 0;
    if (cell->getMergeAcross(merge)) target->SetMergeAcross(static_cast<int>(merge));
    if (cell->getMergeDown(merge)) target->SetMergeDown(static_cast<int>(merge));
    ConvertValues(
        *this, [&] { return cell->numCellValue(); }, [&](int i, TvxPMITableValue*& v) { return cell->getCellValue(i, v); },
        [&] { return target->AddCellValue(); });
    return Result();
}

// The display is built first and handed over only if the member gave at least one setting. The
// caller must pass a null pointer and receives the new display through it; nothing is written when
// no setting was found.
Result JTReader::ConvertTableMemberDisplay(TvxPMITableMember* member, norix60::Ann3DTableDisplay*& display)
{
    using namespace norix60;
    if (!member || display) return Result();
    auto* made = new Ann3DTableDisplay();
    if (!made) return Result();
    const double scale = CurrentUnitScale();
    bool used = false;
    // The setter runs as the argument of keep, and its Result is not looked at. A setting
    // therefore counts as used even if the setter reports an error.
    auto keep = [&](const Result&) { used = true; };  // a setting the display keeps
    int code = 0;
    double value = 0, x = 0, y = 0, z = 0;
    TvxString text;
    double rgba[4];
    auto colour = [&](const double c[4]) {
        norix_api::Array<double> values;
        for (int i = 0; i < 4; ++i) values.Append(c[i]);
        return values;
    };
    if (member->getBlanked(code)) keep(made->SetBlanked(code != 0));
    if (member->getSymbolColour(text) && !text.isEmpty()) {
        // A symbol colour that is present counts as a setting even when ParseColour can't read it.
        // The text colour further down counts only when it can be read.
        used = true;
        if (ParseColour(text, rgba)) made->SetSymbolColour(colour(rgba));
    }
    if (member->getTextOrigin(x, y, z)) keep(made->SetTextOrigin(Vector(x, y, z) * scale));
    if (member->getTextDirection(x, y, z)) keep(made->SetTextDirection(Vector(x, y, z)));
    if (member->getCommaAsDecimal(code)) keep(made->SetCommaAsDecimal(code != 0));
    if (member->getLanguage(text) && !text.isEmpty()) keep(made->SetLanguage(PlainText(text)));
    if (member->getFont(text)) keep(made->SetFont(PlainText(text)));
    if (member->getTextHeight(value)) keep(made->SetTextHeight(value * scale));
    if (member->getTextThickness(code)) {
        // As with the symbol colour, a thickness that is given keeps the display even if its code
        // maps to Unset and nothing is written.
        used = true;
        if (const auto thickness = GetLineThickness(code); thickness != eTextLineThicknessTypeUnset)
            made->SetTextThickness(thickness);
    }
    if (LineWidth* width = TextLineWidthOf(*this, member)) keep(made->SetTextLineWidthURI(width));
    if (member->getTextAspect(value)) keep(made->SetTextAspect(value));
    if (member->getTextColour(text) && !text.isEmpty() && ParseColour(text, rgba))
        keep(made->SetTextColour(colour(rgba)));
    if (member->getBold(code)) keep(made->SetBold(code != 0));
    // An explicit "not italic" is kept as a setting too. The angle is read only when italic is on.
    if (member->getItalic(code)) {
        used = true;
        made->SetItalic(code != 0);
        if (code != 0 && member->getItalicAngle(value)) made->SetItalicAngle(value);
    }
    // Codes outside 0 to 2 neither set a value nor mark the display as used.
    if (member->getStrikethrough(code) && code >= 0 && code <= 2) {
        used = true;
        made->SetStrikethrough(code == 0   ? eAnn3DTextStrikethroughEnumNone
                               : code == 1 ? eAnn3DTextStrikethroughEnumSingle
                                           : eAnn3DTextStrikethroughEnumDouble);
    }
    // Zero is a real choice here and not "off": 0 is subscript and 1 superscript. The same goes
    // for the underline, where 0 is a line over the text and 1 a line under it.
    if (member->getSubscript(code) && (code == 0 || code == 1))
        keep(made->SetSubscript(code == 0 ? eAnn3DTextSubscriptEnumSub : eAnn3DTextSubscriptEnumSuper));
    if (member->getUnderline(code) && (code == 0 || code == 1))
        keep(made->SetUnderline(code == 0 ? eTextUnderlineTypeOver : eTextUnderlineTypeUnder));
    if (member->getJustification(code)) {
        eTextJustificationType justification = eTextJustificationTypeUnset;
        GetTextJustification(code, justification);
        // A justification code that stays Unset after the lookup is no setting, so it does not
        // keep the display alive.
        if (justification != eTextJustificationTypeUnset) keep(made->SetJustification(justification));
    }
    if (member->getSpaceFactor(value)) keep(made->SetSpaceFactor(value));
    if (member->getLineFactor(value)) keep(made->SetLineFactor(value));
    TvxPMIAnnotationOutline* outline = nullptr;
    if (member->getOutline(outline) && outline) {
        AnnotationOutline* converted = nullptr;
        ConvertAnnotationOutline(outline, converted);
        if (converted) keep(made->SetOutlineURI(converted));
    }
    // Until this point only the local pointer holds the display. It either passes to the caller or
    // is deleted, so a member without settings ends up with no display reference.
    if (used) display = made;
    else delete made;
    return Result();
}

Result JTReader::ConvertTableValue(TvxPMITableValue* value, norix60::UserValue* target)
{
    using namespace norix60;
    if (!value || !target) return Result();
    TvxString text;
    double number = 0;
    unsigned length = 0;
    int code = 0;
    if (value->getTitle(text)) target->SetTitle(PlainText(text));
    if (value->getValue(text)) target->SetValue(PlainText(text));
    eUserValueDataType type = eUserValueDataTypeUnset;
    // The flag is remembered because code is overwritten by the later getters, while the test for
    // a list near the end still needs to know whether a type was given.
    const bool typed = value->getType(code) != 0;
    if (typed) {
        // When the lookup finds no match, type stays Unset and is written as such.
        GetUserValueDataType(code, type);
        target->SetType(type);
    }
    if (value->getFormat(text)) target->SetFormat(PlainText(text));
    if (value->getEditable(code)) target->SetEditable(code != 0);
    if (value->getMinInclusive(number)) target->SetMinInclusive(number);
    if (value->getMaxInclusive(number)) target->SetMaxInclusive(number);
    if (value->getMinExclusive(number)) target->SetMinExclusive(number);
    if (value->getMaxExclusive(number)) target->SetMaxExclusive(number);
    if (value->getStepValue(number)) target->SetStepValue(number);
    if (value->getMaxLength(length)) target->SetMaxLength(static_cast<int>(length));
    if (value->getMinLength(length)) target->SetMinLength(static_cast<int>(length));
    // Only values of type enum or list carry a user list. All other values, and those without a
    // type, are complete here.
    if (!typed || (type != eUserValueDataTypeEnum && type != eUserValueDataTypeList)) return Result();
    UserList* list = target->AddUserList();
    if (!list) return Result();
    // The list has a type of its own, separate from that of the value. It is looked up in a second
    // variable and set only when the source gives one.
    if (value->getListType(code)) {
        eUserValueDataType listType = eUserValueDataTypeUnset;
        GetUserValueDataType(code, listType);
        list->SetType(listType);
    }
    for (int i = 0; i < value->numListValue(); ++i) {
        TvxPMITableListValue* item = nullptr;
        // The return value is not used. The pointer starts as null in each round, so a failed read
        // shows as a null item and can't repeat the one before.
        value->getListValue(i, item);
        if (!item) continue;
        UserListElement* element = list->AddItem();
        if (!element) continue;
        if (item->getDescription(text)) element->SetDescription(PlainText(text));
        if (item->getValue(text)) element->SetValue(PlainText(text));
    }
    return Result();
}

}  // namespace morvane
