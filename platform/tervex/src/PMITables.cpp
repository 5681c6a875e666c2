// Tables: the members and values a table, a row, a column or a cell makes and holds.

#include "Registry.h"
#include "tervex/Tvx.h"

using tvx_detail::MakeHeld;

// The new object goes out through made and is then given to the holder's own list method, whose
// result is returned; for Cell, addCell(made) calls addCells(made). When MakeHeld gives null, made
// is null, the list is left alone and the result is 0.
#define TVX_DEFINE_MADE_LIST(Holder, Class, Name)            \
    int Holder::add##Name(Class*& made)                      \
    {                                                        \
        made = MakeHeld<Class>(this, "add" #Name);           \
        return made ? add##Name##s(made) : 0;                \
    }

TVX_DEFINE_MADE_LIST(TvxPMITableValue, TvxPMITableListValue, ListValue)
TVX_DEFINE_MADE_LIST(TvxPMITableCell, TvxPMITableValue, CellValue)
TVX_DEFINE_MADE_LIST(TvxPMITableColumn, TvxPMITableValue, ColumnValue)
TVX_DEFINE_MADE_LIST(TvxPMITableRow, TvxPMITableValue, RowValue)
TVX_DEFINE_MADE_LIST(TvxPMITableRow, TvxPMITableCell, Cell)
TVX_DEFINE_MADE_LIST(TvxPMITable, TvxPMITableColumn, Column)
TVX_DEFINE_MADE_LIST(TvxPMITable, TvxPMITableRow, Row)

#undef TVX_DEFINE_MADE_LIST

int TvxPMITableMember::addOutline(TvxPMIAnnotationOutline*& made)
{
    // A single outline is set here, not appended to a list; with a null made, setOutline is not
    // called.
    made = MakeHeld<TvxPMIAnnotationOutline>(this, "addOutline");
    return made ? setOutline(made) : 0;
}
