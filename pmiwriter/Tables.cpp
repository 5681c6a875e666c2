// Tables: their columns, rows and cells, the text settings of each member and the
// values they hold. Widths, heights, text origins and text heights are lengths,
// written in the units of the node being written.

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Handle;
using norix_api::Result;

namespace {

// The display a member refers to, through the member display converter; the result
// of resolving the reference (a reference that does not resolve skips the display).
template <class Member>
Result ConvertMemberDisplay(JTPMIWriterNew& writer, const Member* member, TvxPMITableMember* target)
{
    Result r;
    // A member without a reference is ordinary and gives an ok result. A reference that resolves
    // to an object of another class is passed over in the same quiet way.
    if (!member->HasDisplayURI()) return r;
    Handle handle;
    r.Merge(member->ResolveDisplayURI(handle));
    if (r.Ok())
        if (auto* display = NxCast<norix60::Ann3DDisplay>(handle.GetObject()))
            writer.ConvertTableMemberDisplay(display, target);
    return r;
}

// Each value of a member onto a new toolkit value.
template <class Add>
void ConvertValues(JTPMIWriterNew& writer, const norix_api::Array<norix60::UserValue*>& values, Add add)
{
    for (norix60::UserValue* value : values) {
        TvxPMITableValue* made = nullptr;
        // The order of the tests matters: a null value must not reach add, which would already
        // have put an empty toolkit value on the target. The new value comes back through made, so
        // both the return value and the pointer are checked.
        if (value && add(made) && made) writer.ConvertTableValue(value, made);
    }
}

}  // namespace

Result JTPMIWriterNew::ConvertTable(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    auto* table = NxCast<norix60::Ann3DTable>(definition);
    auto* target = TvxCast<TvxPMITable>(entity);
    // The display is only required to be there; what is written comes from the table and the
    // displays its members refer to.
    if (!table || !display || !target) return Result();
    // A count is written only above 0, and the test stands before the cast, so a negative count
    // could not turn into a huge unsigned one. The count is independent of the elements added
    // below: a table that states 4 columns but lists 2 gets a column count of 4 and two addColumn
    // calls.
    if (table->GetColumnCount() > 0) target->setColumnCount(static_cast<unsigned>(table->GetColumnCount()), 0);
    if (table->GetRowCount() > 0) target->setRowCount(static_cast<unsigned>(table->GetRowCount()), 0);
    for (norix60::Ann3DTableColumn* column : table->GetColumns()) {
        TvxPMITableColumn* made = nullptr;
        // A null entry or a refused addColumn skips this column alone; the order of the others is
        // kept. Rows are handled in the same way.
        if (column && target->addColumn(made) && made) ConvertTableColumn(column, made);
    }
    for (norix60::Ann3DTableRow* row : table->GetRows()) {
        TvxPMITableRow* made = nullptr;
        if (row && target->addRow(made) && made) ConvertTableRow(row, made);
    }
    // Written only when set; otherwise the target keeps its own value.
    if (table->GetAllAround()) target->setAllAround(1, 1);
    return Result();
}

Result JTPMIWriterNew::ConvertTableColumn(norix60::Ann3DTableColumn* column, TvxPMITableColumn* target)
{
    if (!column || !target) return Result();
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // The width is a length: at a scale of 0.001, a width of 40 is written as 0.04. The index is a
    // plain number and goes over without any shift.
    if (column->HasWidth()) target->setWidth(column->GetWidth() * scale, 1);
    if (column->HasIndex()) target->setNumber(column->GetIndex(), 1);
    // A display that fails to resolve does not hold up the column: its values are still converted,
    // and r brings the failure back to the caller.
    Result r = ConvertMemberDisplay(*this, column, target);
    ConvertValues(*this, column->GetColumnValues(), [&](TvxPMITableValue*& made) { return target->addColumnValue(made); });
    return r;
}

Result JTPMIWriterNew::ConvertTableRow(norix60::Ann3DTableRow* row, TvxPMITableRow* target)
{
    if (!row || !target) return Result();
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    if (row->HasHeight()) target->setHeight(row->GetHeight() * scale, 1);
    // In contrast to the all-around flag of the table, a header flag that is present is written
    // for false too, as 0.
    if (row->HasHeader()) target->setHeader(row->GetHeader() ? 1 : 0, 1);
    if (row->HasIndex()) target->setNumber(row->GetIndex(), 1);
    Result r = ConvertMemberDisplay(*this, row, target);
    ConvertValues(*this, row->GetRowValues(), [&](TvxPMITableValue*& made) { return target->addRowValue(made); });
    // Cells come after the row's own display and values. The result returned speaks of the row's
    // display reference only, not of its cells.
    for (norix60::Ann3DTableCell* cell : row->GetCells()) {
        TvxPMITableCell* made = nullptr;
        if (cell && target->addCell(made) && made) ConvertTableCell(cell, made);
    }
    return r;
}

Result JTPMIWriterNew::ConvertTableCell(norix60::Ann3DTableCell* cell, TvxPMITableCell* target)
{
    if (!cell || !target) return Result();
    if (cell->HasIndex()) target->setNumber(cell->GetIndex(), 1);
    // A merge count that is present is written even when it is 0; only an absent one leaves the
    // target alone.
    if (cell->HasMergeAcross()) target->setMergeAcross(static_cast<unsigned>(cell->GetMergeAcross()), 1);
    if (cell->HasMergeDown()) target->setMergeDown(static_cast<unsigned>(cell->GetMergeDown()), 1);
    Result r = ConvertMemberDisplay(*this, cell, target);
    ConvertValues(*this, cell->GetCellValues(), [&](TvxPMITableValue*& made) { return target->addCellValue(made); });
    return r;
}

Result JTPMIWriterNew::ConvertTableMemberDisplay(norix60::Ann3DDisplay* display, TvxPMITableMember* target)
{
    using namespace norix60;
    Result r;
    if (!display || !target) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // Once a colour does not read, no later colour of the display is written.
    auto colour = [&](auto get, auto set) {
        // ReadColour notes a failed read in r, and r is shared by the symbol colour and the text
        // colour. If the symbol colour fails, the text colour is still read but not set; the
        // attributes that are no colours are written all the same.
        const TvxString text = ReadColour(get, 1.0, r);
        if (r.Ok()) set(text);
    };
    if (display->HasBlanked()) target->setBlanked(display->GetBlanked() ? 1 : 0, 1);
    if (display->HasSymbolColour())
        colour([&](norix_api::Array<double>& v) { return display->GetSymbolColour(v); },
               [&](const TvxString& text) { target->setSymbolColour(text, 1); });
    // The origin is a position, so all three coordinates are scaled. An origin that does not read
    // is left out without an entry in r.
    if (norix_api::Vector v; display->HasTextOrigin() && display->GetTextOrigin(v).Ok())
        target->setTextOrigin(v.x * scale, v.y * scale, v.z * scale, 1);
    if (display->HasTextDirection()) {
        // The X axis is the preset for a read that leaves v untouched. A direction carries no
        // length and is therefore not scaled.
        norix_api::Vector v(1, 0, 0);
        display->GetTextDirection(v);
        target->setTextDirection(v.x, v.y, v.z, 1);
    }
    if (display->HasCommaAsDecimal()) target->setCommaAsDecimal(display->GetCommaAsDecimal() ? 1 : 0, 1);
    if (display->HasLanguage()) target->setLanguage(TvxText(display->GetLanguage()), 1);
    if (display->HasFont()) target->setFont(TvxText(display->GetFont()), 1);
    // The height has no presence test of its own; the test for more than 0 does that work and
    // keeps an unset height of 0 off the target. The scale is applied before narrowing to float:
    // 3.5 at 0.001 becomes 0.0035.
    if (const double height = display->GetTextHeight() * scale; height > 0)
        target->setTextHeight(static_cast<float>(height), 1);
    if (int code = 0; MapTextThickness(display->GetTextThickness(), code)) target->setTextThickness(code, 1);
    if (display->HasTextAspect()) target->setTextAspect(display->GetTextAspect(), 1);
    if (display->HasTextLineWidthURI())
        WriteLineWidth(Resolved([&](Handle& h) { return display->ResolveTextLineWidthURI(h); }),
                       [&](int type, double value) { target->setTextLineWidth(type, value, 1); },
                       [&](const TvxString& name) { target->setTextLineWidth(name, 1); });
    if (display->HasTextColour())
        colour([&](norix_api::Array<double>& v) { return display->GetTextColour(v); },
               [&](const TvxString& text) { target->setTextColour(text, 1); });
    Result marks;
    // The target type is spelled out because Text.cpp instantiates the template for
    // TvxPMITextStyle; a type deduced from the table member would have no definition to link to.
    // With reportUnderline false nothing is added to marks, so r stays as the display reference
    // and colours left it.
    ConvertTextMarks<Ann3DDisplay, TvxPMITextStyle>(display, target, marks, false);
    if (display->HasOutlineURI()) {
        Handle handle;
        // The reference is resolved before addOutline, so one that leads nowhere does not leave an
        // empty outline on the member.
        if (display->ResolveOutlineURI(handle).Ok() && handle.GetObject()) {
            TvxPMIAnnotationOutline* outline = nullptr;
            if (target->addOutline(outline) && outline)
                ConvertAnnotationOutline(NxCast<AnnotationOutline>(handle.GetObject()), outline);
        }
    }
    return r;
}

Result JTPMIWriterNew::ConvertTableValue(norix60::UserValue* value, TvxPMITableValue* target)
{
    using namespace norix60;
    if (!value || !target) return Result();
    // Each limit is copied by itself when present. Nothing here compares them, so a minimum above
    // its maximum goes through as it stands.
    if (value->HasStepValue()) target->setStepValue(value->GetStepValue(), 1);
    if (value->HasMinExclusive()) target->setMinExclusive(value->GetMinExclusive(), 1);
    if (value->HasMinInclusive()) target->setMinInclusive(value->GetMinInclusive(), 1);
    if (value->HasMaxExclusive()) target->setMaxExclusive(value->GetMaxExclusive(), 1);
    if (value->HasMaxInclusive()) target->setMaxInclusive(value->GetMaxInclusive(), 1);
    if (value->HasTitle()) target->setTitle(TvxText(value->GetTitle()), 0);
    if (value->HasValue()) target->setValue(TvxText(value->GetValue()), 0);
    int type = -1;
    // A type that is unset or has no code is not written. The value above is written as text
    // whatever its type.
    if (value->GetType() != eUserValueDataTypeUnset && MapUserValueDataType(value->GetType(), type))
        target->setType(type, 1);
    if (value->HasFormat()) target->setFormat(TvxText(value->GetFormat()), 0);
    if (value->HasMaxLength()) target->setMaxLength(static_cast<unsigned>(value->GetMaxLength()), 1);
    if (value->HasMinLength()) target->setMinLength(static_cast<unsigned>(value->GetMinLength()), 1);
    if (value->HasEditable()) target->setEditable(value->GetEditable() ? 1 : 0, 1);
    // A user list is read for the two list-like types alone; for another type it is not even asked
    // for. The list has a type of its own, written apart from that of the value.
    const bool listed = value->GetType() == eUserValueDataTypeList || value->GetType() == eUserValueDataTypeEnum;
    if (const UserList* list = listed ? value->GetUserList() : nullptr) {
        if (int listType = -1; MapUserValueDataType(list->GetType(), listType)) target->setListType(listType, 1);
        for (UserListElement* item : list->GetItems()) {
            TvxPMITableListValue* made = nullptr;
            // A null item or a refused addListValue skips just this entry, and the later ones
            // still follow in order.
            if (!item || !target->addListValue(made) || !made) continue;
            if (item->HasDescription()) made->setDescription(TvxText(item->GetDescription()), 0);
            if (item->HasValue()) made->setValue(TvxText(item->GetValue()), 0);
        }
    }
    return Result();
}

}  // namespace morvane
