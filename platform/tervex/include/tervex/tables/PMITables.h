/*
 * Describes PMI tables as macro tables: the class list names each class with its base, number,
 * fields and extras, and the fields macros hand their entries to the F they are given. Lists are
 * REFS fields, reached through the calls TVX_MADE_LIST adds, so a table is filled from the outside
 * in: a column or row first, then a row's cells, then their values.
 */
#pragma once

// PMI family: tables. A table holds its columns and rows, a row its cells; each of
// them is a table member with text settings of its own and values. Every list is
// made by the holder: addX(made) appends a new one, numX() gives the count, getX(i,
// out) one back.

#define TVX_CLASSES_PMI_TABLES(CLASS)                                                                      \
    CLASS(TvxPMITableListValue, TvxRefCounted, 362, TVX_FIELDS_TvxPMITableListValue, TVX_NONE)              \
    CLASS(TvxPMITableValue, TvxRefCounted, 363, TVX_FIELDS_TvxPMITableValue, TVX_EXTRAS_TvxPMITableValue)   \
    CLASS(TvxPMITableMember, TvxPMITextStyle, 364, TVX_FIELDS_TvxPMITableMember, TVX_EXTRAS_TvxPMITableMember) \
    CLASS(TvxPMITableCell, TvxPMITableMember, 365, TVX_FIELDS_TvxPMITableCell, TVX_EXTRAS_TvxPMITableCell)  \
    CLASS(TvxPMITableColumn, TvxPMITableMember, 366, TVX_FIELDS_TvxPMITableColumn,                         \
          TVX_EXTRAS_TvxPMITableColumn)                                                                     \
    CLASS(TvxPMITableRow, TvxPMITableMember, 367, TVX_FIELDS_TvxPMITableRow, TVX_EXTRAS_TvxPMITableRow)     \
    CLASS(TvxPMITable, TvxPMIAnnotation, 265, TVX_FIELDS_TvxPMITable, TVX_EXTRAS_TvxPMITable)

// The field behind a list must be called Name plus an s, because the inline bodies paste that on.
// For Column, with the field Columns, they call getColumns(index, out) and numColumnss(), whose
// last s follows the field name. add##Name is only declared, so each use needs its own definition.
#define TVX_MADE_LIST(Class, Name)          \
    int add##Name(Class*& made);            \
    int num##Name() const { return num##Name##ss(); } \
    int get##Name(int index, Class*& out) const { return get##Name##s(index, out); }

#define TVX_FIELDS_TvxPMITableListValue(F) \
    F(PVAL, TvxString, Description)        \
    F(PVAL, TvxString, Value)

// Inclusive and exclusive limits are separate fields, and nothing in this list ties them to each
// other or to Type.
#define TVX_FIELDS_TvxPMITableValue(F)             \
    F(PVAL, TvxString, Title)                      \
    F(PVAL, TvxString, Value)                      \
    F(PVAL, int, Type)                             \
    F(PVAL, TvxString, Format)                     \
    F(PVAL, int, Editable)                         \
    F(PVAL, double, MinInclusive)                  \
    F(PVAL, double, MaxInclusive)                  \
    F(PVAL, double, MinExclusive)                  \
    F(PVAL, double, MaxExclusive)                  \
    F(PVAL, double, StepValue)                     \
    F(PVAL, unsigned, MaxLength)                   \
    F(PVAL, unsigned, MinLength)                   \
    F(PVAL, int, ListType)                         \
    F(REFS, TvxPMITableListValue, ListValues)

#define TVX_EXTRAS_TvxPMITableValue() TVX_MADE_LIST(TvxPMITableListValue, ListValue)

// The text settings of a member beyond the text style: its number, blanking, symbol
// colour, text origin (in the part's units) and direction, decimal comma, outline.
#define TVX_FIELDS_TvxPMITableMember(F)          \
    F(PVAL, int, Number)                         \
    F(PVAL, int, Blanked)                        \
    F(PVAL, TvxString, SymbolColour)             \
    F(PXYZ, double, TextOrigin)                  \
    F(PXYZ, double, TextDirection)               \
    F(PVAL, int, CommaAsDecimal)                 \
    F(REF, TvxPMIAnnotationOutline, Outline)

// Declared on the shared base, so cells, columns and rows alike get an outline.
#define TVX_EXTRAS_TvxPMITableMember() TVX_MAKE_MEMBER(TvxPMIAnnotationOutline, Outline)

#define TVX_FIELDS_TvxPMITableCell(F)     \
    F(PVAL, unsigned, MergeAcross)        \
    F(PVAL, unsigned, MergeDown)          \
    F(REFS, TvxPMITableValue, CellValues)

#define TVX_EXTRAS_TvxPMITableCell() TVX_MADE_LIST(TvxPMITableValue, CellValue)

#define TVX_FIELDS_TvxPMITableColumn(F) \
    F(PVAL, double, Width)              \
    F(REFS, TvxPMITableValue, ColumnValues)

#define TVX_EXTRAS_TvxPMITableColumn() TVX_MADE_LIST(TvxPMITableValue, ColumnValue)

// RowValues belong to the row itself; the values of a cell are in that cell's own CellValues.
#define TVX_FIELDS_TvxPMITableRow(F)     \
    F(PVAL, double, Height)              \
    F(PVAL, int, Header)                 \
    F(REFS, TvxPMITableValue, RowValues) \
    F(REFS, TvxPMITableCell, Cells)

#define TVX_EXTRAS_TvxPMITableRow() TVX_MADE_LIST(TvxPMITableValue, RowValue) TVX_MADE_LIST(TvxPMITableCell, Cell)

// ColumnCount and RowCount are fields of their own, distinct from the list lengths that
// numColumn() and numRow() report.
#define TVX_FIELDS_TvxPMITable(F)           \
    F(PVAL, unsigned, ColumnCount)          \
    F(PVAL, unsigned, RowCount)             \
    F(PVAL, int, AllAround)                 \
    F(REFS, TvxPMITableColumn, Columns)     \
    F(REFS, TvxPMITableRow, Rows)

// Cells have no call here: get the row with getRow, then the cell with its getCell.
#define TVX_EXTRAS_TvxPMITable() TVX_MADE_LIST(TvxPMITableColumn, Column) TVX_MADE_LIST(TvxPMITableRow, Row)
