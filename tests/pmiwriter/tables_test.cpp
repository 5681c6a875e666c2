// Tables both ways: columns, rows and merged cells with their text settings and
// values, each member's display of its own; lengths in the part's units in JT and in
// metres in the document.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// An empty fixture: the test needs just what PmiRoundTrip brings, and the class gives it its own
// suite name.
class PmiTables : public PmiRoundTrip {};

}  // namespace

namespace {

// The table's own values and what it holds, lengths marked "~" (metres).
const char* const kWritten =
    "Parts list: ColumnCount={2, 0} RowCount={2, 0} AllAround={1, 1} Columns=[2] # # Rows=[2] # #\n"
    "TvxPMITableColumn: Font={\"Sans\", 1} TextHeight={~0.0035, 1} TextColour={\"0x000000ff\", 1} Bold={1, 1} "
    "Justification={0, 1} Number={0, 1} TextOrigin={(~0.01 ~0.02 0), 1} Width={~0.03, 1} ColumnValues=[1] #\n"
    "TvxPMITableValue: Title={\"Item\", 0} Value={\"1\", 0} Type={0, 1}\n"
    "TvxPMITableColumn: Number={1, 1} Width={~0.05, 1}\n"
    "TvxPMITableRow: TextThickness={1, 1} TextLineWidth={0, 0.0002, \"\", 2, 1} Underline={1, 1} Number={0, 1} "
    "Blanked={1, 1} TextDirection={(0 1 0), 1} Height={~0.008, 1} Header={1, 1} Cells=[1] #\n"
    "TvxPMITableCell: Language={\"de\", 1} Italic={1, 1} ItalicAngle={0.2, 1} Number={0, 1} "
    "SymbolColour={\"0x00ff0000\", 1} CommaAsDecimal={1, 1} Outline=# MergeAcross={2, 1} MergeDown={1, 1} "
    "CellValues=[1] #\n"
    "TvxPMIAnnotationOutline: Type={0, 1}\n"
    "TvxPMITableValue: Title={\"Title\", 0} Value={\"PARTS\", 0} Type={6, 1} Format={\"%s\", 0} Editable={1, 1} "
    "MaxLength={20, 1} MinLength={1, 1}\n"
    "TvxPMITableRow: Number={1, 1} Height={~0.006, 1} RowValues=[1] # Cells=[2] # #\n"
    "TvxPMITableValue: Title={\"Row\", 0} Value={\"2\", 0}\n"
    "TvxPMITableCell: Number={0, 1} CellValues=[1] #\n"
    "TvxPMITableValue: Title={\"Length\", 0} Value={\"0.5\", 0} Type={2, 1} MinInclusive={0, 1} MaxInclusive={1, 1} "
    "MinExclusive={-1, 1} MaxExclusive={2, 1} StepValue={0.1, 1}\n"
    "TvxPMITableCell: Number={1, 1} CellValues=[1] #\n"
    "TvxPMITableValue: Title={\"Finish\", 0} Value={\"painted\", 0} Type={8, 1} ListType={6, 1} ListValues=[2] # #\n"
    "TvxPMITableListValue: Description={\"as machined\", 0} Value={\"bare\", 0}\n"
    "TvxPMITableListValue: Value={\"painted\", 0}\n"
    "Empty: ColumnCount={3, 0} RowCount={4, 0}\n";

// Read back: the members with their displays (each one of its own in the document),
// the cell whose display reference leads to no display without one.
const char* const kRead =
    "Ann3DTable allAround=true columnCount=2 name=Parts list rowCount=2\n"
    "  Ann3DTableColumn displayRef=->Ann3DTableDisplay index=0 width=0.03\n"
    "    UserValue title=Item type=int value=1\n"
    "  Ann3DTableColumn index=1 width=0.05\n"
    "  Ann3DTableRow displayRef=->Ann3DTableDisplay header=true height=0.008 index=0\n"
    "    Ann3DTableCell displayRef=->Ann3DTableDisplay index=0 mergeAcross=2 mergeDown=1\n"
    "      UserValue editable=true format=%s maxLength=20 minLength=1 title=Title type=string value=PARTS\n"
    "  Ann3DTableRow height=0.006 index=1\n"
    "    UserValue title=Row value=2\n"
    "    Ann3DTableCell index=0\n"
    "      UserValue maxExclusive=2 maxInclusive=1 minExclusive=-1 minInclusive=0 stepValue=0.1 title=Length "
    "type=real value=0.5\n"
    "    Ann3DTableCell index=1\n"
    "      UserValue title=Finish type=enum value=painted\n"
    "        UserList type=string\n"
    "          UserListElement description=as machined value=bare\n"
    "          UserListElement value=painted\n"
    "Ann3DTable columnCount=3 name=Empty rowCount=4\n"
    "Ann3DTableDisplay bold=true font=Sans justification=right textColour=1 0 0 1 textHeight=0.0035 "
    "textOrigin=0.01 0.02 0\n"
    "Ann3DTableDisplay blanked=true textDirection=0 1 0 textLineWidthRef=->LineWidth textThickness=thick "
    "underline=under\n"
    "Ann3DTableDisplay commaAsDecimal=true italic=true italicAngle=0.2 language=de outlineRef=->AnnotationOutline "
    "symbolColour=0 0 1 1\n";

}  // namespace

// Compares whole texts instead of single values: everything written is gathered in one string and
// everything read back in another. A missing, extra or reordered column, row, cell or value
// changes the string, so no counts are checked separately.
TEST_F(PmiTables, TablesWithMergedCellsTextSettingsAndValuesBothWays)
{
    // Both rounds share kWritten and kRead. The written text is converted to the unit before it is
    // compared; the text read back is used unchanged, because the document holds metres in either
    // case.
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Metres ? "metres" : "millimetres");
        ASSERT_TRUE(Write(PmiFixture("tables/tables.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        std::string written;
        // The empty set selects no particular fields, and the output still has the table's fields,
        // so it does not filter; the third argument names the shared annotation fields, which are
        // not part of the expected text. What a table holds follows its own line depth first: the
        // first column is followed by its value Item, and only then comes the second column.
        for (const WrittenEntity& e : WrittenEntities(WrittenPart()))
            written += e.name + ": " + RoundedNumbers(WrittenFields(e.entity, {}, SharedAnnotationFields())) + "\n";
        // Only numbers marked "~" depend on the unit: a column width of ~0.03 is 30 in a
        // millimetre part and 0.03 in a metre part. The line width 0.0002 has no mark and is
        // expected unchanged in both, so a new length needs the mark only if the writer scales it.
        EXPECT_EQ(written, InUnits(kWritten, units));
        // The document is dereferenced below to look up the displays, so a failed read has to stop
        // the test here.
        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        std::string read;
        // The tables go into the string first and the member displays after them, which is the
        // order kRead expects; swapping the two loops would break the comparison. In the tables a
        // display appears just as a reference such as "->Ann3DTableDisplay", so its values are
        // checked only through the second loop.
        for (const ReadAnnotation& a : Annotations(document)) read += RoundedNumbers(DescribeElement(a.definition));
        // The member displays; the tables' own displays are the annotations' (with a plane).
        for (norix_api::Object* o : document->GetElementsByClass("Ann3DTableDisplay"))
            if (std::string d = RoundedNumbers(DescribeElement(o)); d.find("Plane") == std::string::npos) read += d;
        // Being an EXPECT, a difference in millimetres still lets the metre round run, which shows
        // whether the fault depends on the unit.
        EXPECT_EQ(read, kRead);
    }
}
