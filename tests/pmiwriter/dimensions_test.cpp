// Dimensions, fit designations, edge conditions, callouts, chamfers and the small
// annotations written to JT and read back: what each value becomes in the toolkit's
// entity (in the part's units, with its visibility) and in the document read back (in
// metres), in a millimetre and a metre part.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Numbers.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;

// "Name=value/visibility " of each toolkit value that is set.
#define INT_FIELD(e, Name)                                                                            \
    {                                                                                                  \
        int v_ = 0, vis_ = 0;                                                                          \
        if ((e)->get##Name(v_, vis_)) out += #Name "=" + std::to_string(v_) + "/" + std::to_string(vis_) + " "; \
    }
// Number, not std::to_string, formats the value, so expected strings hold forms such as 5e-05 and
// 3.14159265. A comparison is as exact as the digits it prints: the angle numerator that shows as
// 3.14159265 here reads back from the document as 3.141592653589793.
#define REAL_FIELD(e, Name)                                                                           \
    {                                                                                                  \
        double v_ = 0;                                                                                 \
        int vis_ = 0;                                                                                  \
        if ((e)->get##Name(v_, vis_)) out += #Name "=" + Number(v_) + "/" + std::to_string(vis_) + " "; \
    }
// Like its siblings, the macro appends to a string named out that must exist where it is used, and
// it expands to a bare block. That is why uses stand side by side without semicolons and can serve
// directly as the body of an if.
#define TEXT_FIELD(e, Name)                                                                           \
    {                                                                                                  \
        TvxString v_;                                                                                  \
        int vis_ = 0;                                                                                  \
        if ((e)->get##Name(v_, vis_)) out += #Name "=" + v_.toUtf8() + "/" + std::to_string(vis_) + " "; \
    }
// These getters take three coordinates and no visibility, so a vector prints without a slash, as
// in "Direction=1,0,0". One that is not set prints nothing, which keeps it distinct from a vector
// of zeros.
#define XYZ_FIELD(e, Name)                                                                            \
    {                                                                                                  \
        double x_ = 0, y_ = 0, z_ = 0;                                                                 \
        if ((e)->get##Name(x_, y_, z_)) out += #Name "=" + Number(x_) + "," + Number(y_) + "," + Number(z_) + " "; \
    }

// The positions of placed texts, "[p p ...]" (? for a text without one).
template <class Count, class Position>
std::string Positions(const char* name, Count count, Position position)
{
    // A count that fails and a count of zero both give an empty string, so an entity with no texts
    // of a kind leaves no trace of that kind in the expected string.
    int n = 0;
    if (!count(n) || n == 0) return "";
    std::string out = std::string(name) + "=[";
    for (int i = 0; i < n; ++i) {
        // The code is used only when position returns true; a text without a position prints as ?.
        // The first test's Length has two dimension texts, one placed above with code 1 and one
        // without a position, which gives "texts=[1 ?] ".
        int code = -1;
        // The inner choice has to be a std::string on both sides: the separator before it is a
        // plain character pointer, and adding two of those would not compile.
        out += (i ? " " : "") + (position(i, code) ? std::to_string(code) : std::string("?"));
    }
    return out + "] ";
}

// What a written dimension holds.
std::string WrittenDimension(TvxPMIDimension* e)
{
    // Values that are not set add nothing, so an expected string also asserts what is absent:
    // "Type=0/0 Value=300/0 " fails as soon as any other listed field gets a value. The caller
    // passes the result of a dynamic_cast, and e is dereferenced at once, so the entity has to be
    // a dimension.
    std::string out;
    out += Positions("texts", [e](int& n) { return e->numDimensionText(n); },
                     [e](int i, int& c) { return e->getDimensionTextPosition(i, c); });
    out += Positions("dualTexts", [e](int& n) { return e->numDualDimensionText(n); },
                     [e](int i, int& c) { return e->getDualDimensionTextPosition(i, c); });
    out += Positions("referenceTexts", [e](int& n) { return e->numReferenceText(n); },
                     [e](int i, int& c) { return e->getReferenceTextPosition(i, c); });
    // The order of these fields is the order of the expected strings in the tests. Moving a field
    // means moving it in each expected string that holds it; adding one changes the strings of the
    // entities that set it.
    INT_FIELD(e, Statistical) INT_FIELD(e, FreeState) INT_FIELD(e, Standard) INT_FIELD(e, Type)
    XYZ_FIELD(e, Direction) INT_FIELD(e, Basic) INT_FIELD(e, IsReference) INT_FIELD(e, Origin)
    INT_FIELD(e, Causality) REAL_FIELD(e, Value) REAL_FIELD(e, UpperDelta) REAL_FIELD(e, LowerDelta)
    INT_FIELD(e, Grade) TEXT_FIELD(e, Deviation) INT_FIELD(e, Manual) INT_FIELD(e, AllAround)
    INT_FIELD(e, ToleranceDisplay) INT_FIELD(e, Style) INT_FIELD(e, Precision) INT_FIELD(e, AngleFormat)
    INT_FIELD(e, TolerancePrecision) TEXT_FIELD(e, DualUnit) INT_FIELD(e, DualType) INT_FIELD(e, DualPlacement)
    INT_FIELD(e, DualPrecision) INT_FIELD(e, DiameterPlacement) INT_FIELD(e, RadialPlacement)
    INT_FIELD(e, LimitFitOrder) REAL_FIELD(e, AngleNumerator) INT_FIELD(e, MajorAngle)
    INT_FIELD(e, TextOrientationType) INT_FIELD(e, TextLeaderPosition) REAL_FIELD(e, NarrowOffset)
    REAL_FIELD(e, NarrowLeaderAngle) INT_FIELD(e, SingleSided) INT_FIELD(e, SingleSideFirst)
    REAL_FIELD(e, SingleSideLength) INT_FIELD(e, Alignment) INT_FIELD(e, ToleranceAngleFormat)
    XYZ_FIELD(e, FoldLocation) INT_FIELD(e, ToleranceTrailingZero) INT_FIELD(e, PatternCount)
    INT_FIELD(e, OrdinateBaselineZero) REAL_FIELD(e, AppendedTextSpaceFactor) INT_FIELD(e, ZeroToleranceSign)
    TvxPMIDimensionGeneralToleranceISO* iso = nullptr;
    // The ISO general tolerance is an object of its own under the dimension, so both the getter's
    // result and the pointer are tested before its class is printed.
    if (e->getGeneralToleranceISO(iso) && iso) INT_FIELD(iso, ToleranceClass)
    TvxString type;
    // A diametral dimension is told apart by this property and not by the Type field: Bore's
    // expected string has no Type value and ends in "property Type=diametral ", and it still reads
    // back as type=diametral.
    if (e->getAttrProperty(TvxString("Type"), type)) out += "property Type=" + type.toUtf8() + " ";
    return out;
}

// The attributes of a document object as the read gave them, "name=value " in order
// (its id and name left out, and the text place every display has, which the display
// tests cover), and those of its children by class.
std::string ReadValues(norix_api::Object* o)
{
    // A missing object prints "none", while an object whose attributes are all absent or skipped
    // prints an empty string. An expected line ending in "| " followed by the line break therefore
    // says that a display exists and holds nothing else.
    if (!o) return "none";
    std::string out;
    for (const norix_api::String& name : o->GetAttributeNames()) {
        const std::string n = name.ToUtf8();
        // An attribute skipped here is checked by no caller of ReadValues. Names are printed by
        // the callers from the annotation, and DescribeElement shows the name in the tests that
        // use it.
        if (n == "id" || n == "name" || n == "textOrigin" || n == "textDirection" || n == "attachmentType") continue;
        norix_api::String value;
        o->GetAttributeValue(name, value);
        out += n + "=" + value.ToUtf8() + " ";
    }
    return out;
}

// One level of children is listed, each with its class, so a child without attributes still shows,
// as in "Ann3DStatisticalRefinement[] ". Deeper content, such as the text inside a dimension text,
// is left to the tests that call DescribeElement. Unlike ReadValues, this needs an object that is
// not null.
std::string ReadChildren(norix_api::Object* o)
{
    std::string out;
    for (norix_api::Object* child : o->GetElements()) out += child->GetClassName().ToUtf8() + "[" + ReadValues(child) + "] ";
    return out;
}

// The messages of a result, one a line.
std::string Messages(const norix_api::Result& result)
{
    // Code and wording share a line, so a test can look for either: one below searches for "518",
    // others for part of a sentence. The same string is streamed into failed assertions to show
    // what the write reported.
    std::string out;
    for (const norix_api::Error& e : result) out += std::to_string(e.code) + " " + e.message.ToUtf8() + "\n";
    return out;
}

// An annotation without an instance has no way to a display, and the null returned then becomes
// "none" in ReadValues or a failed cast in the tests that want a particular display class.
norix_api::Object* DisplayOf(const ReadAnnotation& a) { return a.instance ? a.instance->ResolveDisplayURI() : nullptr; }

// Nothing is added to the base; the class gives the suite its name, and its tests share the write
// and read-back steps and writeResult_, which holds the outcome of the latest Write.
class PmiDimensions : public PmiRoundTrip {};

}  // namespace

// The same fixture is written twice, once per unit. Lengths differ in the written strings: the
// value that reads back as 0.025 is 25 in the millimetre part and 0.025 in the metre part, and its
// upper delta is 0.1 or 0.0001. The angle's value and deltas are 0.5 and 0.01 in both.
// SingleSideLength, FoldLocation and NarrowOffset also print the same in both, so these layout
// values are not scaled.
TEST_F(PmiDimensions, DimensionsOfEveryTypeKeepTheirValuesInThePartsUnitsAndComeBackInMetres)
{
    // Each string in written belongs to the entity at the same index in WrittenEntities, so the
    // order of the strings is part of what is tested.
    struct Case {
        PartUnits units;
        std::vector<std::string> written;
    };
    // The read-back text further down shows what the codes mean. Type 1 is linear, 2 angular, 3
    // radial and 0 curveLength; Style 0 is linearDiametral, 1 radial, 3 diametral and 5 ordinate;
    // ToleranceDisplay 1 is bilateral, 2 upperLimit1, 4 equalBilateral and 7 lowerUnilateral. Text
    // positions 1, 2 and 3 are above, below and after. Zero is a real value in these sets, so a
    // field printed as 0 is not the same as a field left out.
    const Case cases[] = {
        {PartUnits::Millimetres,
         {"texts=[1 ?] dualTexts=[3] referenceTexts=[2] Statistical=1/0 Standard=2/0 Type=1/0 Direction=1,0,0 Basic=1/0 "
          "Origin=1/0 Causality=1/0 Value=25/0 UpperDelta=0.1/0 LowerDelta=-0.2/0 Grade=7/0 Deviation=h/0 Manual=1/0 "
          "AllAround=1/1 ToleranceDisplay=1/0 Style=0/1 Precision=2/0 TolerancePrecision=3/0 DualUnit=inches/0 "
          "DualType=1/1 DualPlacement=3/1 DualPrecision=1/0 SingleSided=1/1 SingleSideFirst=0/1 "
          "SingleSideLength=0.005/1 Alignment=1/1 FoldLocation=0.01,0.02,0 PatternCount=4/0 "
          "AppendedTextSpaceFactor=1.5/1 ZeroToleranceSign=1/1 ToleranceClass=1/0 ",
          "Type=2/0 Value=0.5/0 UpperDelta=0.01/0 LowerDelta=-0.01/0 ToleranceDisplay=4/0 AngleFormat=2/1 "
          "AngleNumerator=3.14159265/1 MajorAngle=1/0 NarrowLeaderAngle=0.5/1 ToleranceAngleFormat=1/1 ",
          "Type=3/0 Value=4/0 UpperDelta=0.05/0 ToleranceDisplay=2/0 Style=1/1 RadialPlacement=1/1 "
          "TextOrientationType=1/1 TextLeaderPosition=4/1 ",
          "Value=10/0 LowerDelta=-0.02/0 ToleranceDisplay=7/0 Style=3/1 DiameterPlacement=0/1 property Type=diametral ",
          "Type=1/0 Value=100/0 Style=5/1 LimitFitOrder=1/1 NarrowOffset=0.02/1 OrdinateBaselineZero=0/1 ",
          "Type=0/0 Value=300/0 "}},
        {PartUnits::Metres,
         {"texts=[1 ?] dualTexts=[3] referenceTexts=[2] Statistical=1/0 Standard=2/0 Type=1/0 Direction=1,0,0 Basic=1/0 "
          "Origin=1/0 Causality=1/0 Value=0.025/0 UpperDelta=0.0001/0 LowerDelta=-0.0002/0 Grade=7/0 Deviation=h/0 "
          "Manual=1/0 AllAround=1/1 ToleranceDisplay=1/0 Style=0/1 Precision=2/0 TolerancePrecision=3/0 "
          "DualUnit=inches/0 DualType=1/1 DualPlacement=3/1 DualPrecision=1/0 SingleSided=1/1 SingleSideFirst=0/1 "
          "SingleSideLength=0.005/1 Alignment=1/1 FoldLocation=0.01,0.02,0 PatternCount=4/0 "
          "AppendedTextSpaceFactor=1.5/1 ZeroToleranceSign=1/1 ToleranceClass=1/0 ",
          "Type=2/0 Value=0.5/0 UpperDelta=0.01/0 LowerDelta=-0.01/0 ToleranceDisplay=4/0 AngleFormat=2/1 "
          "AngleNumerator=3.14159265/1 MajorAngle=1/0 NarrowLeaderAngle=0.5/1 ToleranceAngleFormat=1/1 ",
          "Type=3/0 Value=0.004/0 UpperDelta=5e-05/0 ToleranceDisplay=2/0 Style=1/1 RadialPlacement=1/1 "
          "TextOrientationType=1/1 TextLeaderPosition=4/1 ",
          "Value=0.01/0 LowerDelta=-2e-05/0 ToleranceDisplay=7/0 Style=3/1 DiameterPlacement=0/1 property Type=diametral ",
          "Type=1/0 Value=0.1/0 Style=5/1 LimitFitOrder=1/1 NarrowOffset=0.02/1 OrdinateBaselineZero=0/1 ",
          "Type=0/0 Value=0.3/0 "}},
    };
    for (const Case& c : cases) {
        // Both passes run the same assertions, so the trace is what tells in a failure message
        // which unit was being written.
        SCOPED_TRACE(c.units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("dimensions/dimensions.plmxml", c.units)).Ok()) << Messages(writeResult_);
        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        // The counts have to agree before the loop, which indexes c.written by the position in
        // written; a fatal assertion ends the test instead of reading past the end.
        ASSERT_EQ(written.size(), c.written.size());
        for (size_t i = 0; i < written.size(); ++i)
            EXPECT_EQ(WrittenDimension(dynamic_cast<TvxPMIDimension*>(written[i].entity)), c.written[i]) << written[i].name;

        // Read back, the lengths are in metres again whatever the part's units, and an
        // angle is the angle that was written.
        std::vector<ReadAnnotation> read = Annotations(ReadBack(), "Dimension");
        // Later lines use read[0], so a short list has to stop the test here.
        ASSERT_EQ(read.size(), 6u);
        std::string values;
        // Names, definitions, child elements and displays go into one string, with "| " between
        // definition and display. One comparison then covers the order of the annotations as well
        // as their values, and the expected text is the same for both units.
        for (const ReadAnnotation& a : read)
            values += a.name + ": " + ReadValues(a.definition) + ReadChildren(a.definition) + "| " +
                      ReadValues(DisplayOf(a)) + "\n";
        EXPECT_EQ(values,
                  "Length: standard=ISO type=linear direction=1 0 0 basic=true origin=second value=0.025 upperDelta=1e-04 "
                  "lowerDelta=-2e-04 grade=7 deviation=h causality=functional manual=true allAround=1 patternCount=4 "
                  "Ann3DStatisticalRefinement[] Ann3DDimensionText[position=above ] Ann3DDimensionText[] "
                  "Ann3DDualDimensionText[position=after ] Ann3DReferenceText[position=below ] "
                  "Ann3DDimensionGeneralToleranceISO[toleranceClass=medium ] | toleranceDisplay=bilateral "
                  "style=linearDiametral precision=2 tolerancePrecision=3 dualUnitRef= dualType=bracket dualPlacement=after "
                  "dualPrecision=1 alignment=bottom singleSided=true singleSideFirst=false singleSideLength=0.005 "
                  "foldLocation=0.01 0.02 0 appendedTextSpaceFactor=1.5 zeroToleranceSign=plus \n"
                  "Angle: type=angular value=0.5 upperDelta=0.01 lowerDelta=-0.01 angleNumerator=3.141592653589793 "
                  "majorAngle=true | toleranceDisplay=equalBilateral angleFormat=minutes toleranceAngleFormat=seconds "
                  "narrowLeaderAngle=0.5 \n"
                  "Radius: type=radial value=0.004 upperDelta=5e-05 | toleranceDisplay=upperLimit1 style=radial "
                  "radialPlacement=above textOrientationType=aligned textLeaderPosition=afterStub \n"
                  "Bore: type=diametral value=0.01 lowerDelta=-2e-05 | toleranceDisplay=lowerUnilateral style=diametral "
                  "diameterPlacement=before \n"
                  "Station: type=linear value=0.1 | style=ordinate limitFitOrder=toleranceValueLimitFit narrowOffset=0.02 "
                  "ordinateBaselineZero=0 \n"
                  "Path: type=curveLength value=0.3 | \n");
        // The dual unit comes back as a unit of its name.
        auto* display = dynamic_cast<norix60::DimensionDisplay*>(DisplayOf(read[0]));
        // The attribute listing above shows dualUnitRef with nothing after it, so the unit is
        // checked by resolving the reference. If the display is missing or of another class, unit
        // stays null and the assertion below reports it.
        auto* unit = display ? dynamic_cast<norix60::Unit*>(display->ResolveDualUnitURI()) : nullptr;
        ASSERT_NE(unit, nullptr);
        ASSERT_EQ(unit->NumberOfElements(), 1u);
        // The unit named "inches" comes back as a general component that carries the name. A name
        // can also come back as a proper unit: in the texts test "millimeters" reads back as Metre
        // with the prefix milli.
        EXPECT_EQ(unit->GetElement(0)->GetClassName().ToUtf8(), "GeneralUnitComponent");
        EXPECT_EQ(static_cast<norix60::GeneralUnitComponent*>(unit->GetElement(0))->GetName().ToUtf8(), "inches");
    }
}

namespace {

// A callout's parameters go through this same function, so a nested fit prints its fields in the
// same order inside "parameter[...] ". Fields that exist only on a derived class are reached by
// the casts at the end, which add nothing for a plain fit designation.
std::string WrittenFit(TvxPMIFitDesignation* e)
{
    std::string out;
    out += Positions("texts", [e](int& n) { return e->numFitDesignationText(n); },
                     [e](int i, int& c) { return e->getFitDesignationTextPosition(i, c); });
    // As with dimensions, this order fixes the expected strings and an unset field prints nothing.
    // Zero still prints: "HoleLowerDelta=0/0" states that the lower delta was written as zero.
    REAL_FIELD(e, Value) REAL_FIELD(e, HoleUpperDelta) REAL_FIELD(e, HoleLowerDelta) REAL_FIELD(e, ShaftUpperDelta)
    TEXT_FIELD(e, HoleDeviation) INT_FIELD(e, HoleGrade) TEXT_FIELD(e, ShaftDeviation) INT_FIELD(e, ShaftGrade)
    INT_FIELD(e, AllOver) INT_FIELD(e, ToleranceDisplay) INT_FIELD(e, Precision) INT_FIELD(e, LimitFitOrder)
    INT_FIELD(e, HorizontalLine) INT_FIELD(e, Alignment) INT_FIELD(e, Standard) INT_FIELD(e, Type)
    XYZ_FIELD(e, Direction) INT_FIELD(e, IsReference) INT_FIELD(e, Origin) INT_FIELD(e, Style)
    INT_FIELD(e, LimitFitAlignment) INT_FIELD(e, DimensionLineSplit) REAL_FIELD(e, SingleSideLength)
    XYZ_FIELD(e, FoldLocation) INT_FIELD(e, FeatureOfSize)
    if (auto* p = dynamic_cast<TvxPMIParameterFitDesignation*>(e)) INT_FIELD(p, Parameter)
    if (auto* c = dynamic_cast<TvxPMICalloutFitDesignation*>(e)) {
        // These fields follow the callout's own values, so a callout fit reads "Value=0.008/0
        // ParameterLineFactor=2/0 ParameterSpaceFactor=0.5/0 " and then its parameters. A
        // parameter's own Parameter field comes last within its brackets.
        REAL_FIELD(c, ParameterLineFactor) REAL_FIELD(c, ParameterSpaceFactor)
        for (int i = 0; i < c->numParameters(); ++i) out += "parameter[" + WrittenFit(c->getParameter(i)) + "] ";
    }
    return out;
}

// Limits are texts in the toolkit, not numbers, so a sign is kept as written: two limits give
// "[+0.1 -0.2] ". A direction without limits would give "[] ", which differs from a direction that
// is absent.
std::string Limits(TvxPMIEdgeConditionDirection* d)
{
    std::string out = "[";
    for (int i = 0; i < d->numLimit(); ++i) {
        TvxString limit;
        d->getLimit(i, limit);
        out += (i ? " " : "") + limit.toUtf8();
    }
    return out + "] ";
}

std::string WrittenEdge(TvxPMIEdgeCondition* e)
{
    std::string out;
    // One pointer serves the three getters in turn, and each use is guarded by that getter's own
    // result, so a kind of direction that is not set prints nothing. The expected string of the
    // round trip has no verticalHorizontal part for that reason.
    TvxPMIEdgeConditionDirection* d = nullptr;
    if (e->getVertical(d) && d) out += "vertical=" + Limits(d);
    if (e->getHorizontal(d) && d) out += "horizontal=" + Limits(d);
    if (e->getVerticalHorizontal(d) && d) out += "verticalHorizontal=" + Limits(d);
    INT_FIELD(e, AllAround) INT_FIELD(e, Terminator) INT_FIELD(e, ExtendedReferenceLine)
    return out;
}

// A chamfer is also a dimension in the toolkit, so its own fields are printed first and
// WrittenDimension adds the rest, such as the type, the value and the tolerance display.
std::string WrittenChamfer(TvxPMIChamfer* e)
{
    std::string out;
    INT_FIELD(e, ChamferDisplayType) INT_FIELD(e, ChamferLeaderType) INT_FIELD(e, ChamferSymbolType)
    INT_FIELD(e, ChamferSeparatorCapital) REAL_FIELD(e, ChamferSpacing)
    return out + WrittenDimension(e);
}

// The callout and each of its parameters are dimensions too. The callout's drawing factors come
// first, then its own dimension values, then one bracket for each parameter in the toolkit's
// order.
std::string WrittenCallout(TvxPMICalloutDimension* e)
{
    std::string out;
    REAL_FIELD(e, ParameterLineFactor) REAL_FIELD(e, ParameterSpaceFactor)
    out += WrittenDimension(e);
    for (int i = 0; i < e->numParameters(); ++i) {
        TvxPMIParameterDimension* p = e->getParameter(i);
        out += "parameter[";
        // The parameter's kind opens the bracket here, whereas WrittenFit prints it at the end;
        // the expected strings of the two differ accordingly.
        INT_FIELD(p, Parameter)
        out += WrittenDimension(p) + "] ";
    }
    return out;
}

// What the read gave an annotation: its definition's and display's values, and those of
// the definition's elements.
std::string ReadBackValues(const ReadAnnotation& a)
{
    // The class name leads because the lists given to this helper mix classes. A nested parameter
    // has no name, so its line starts as "ParameterDimension : ".
    return a.className + " " + a.name + ": " + ReadValues(a.definition) + ReadChildren(a.definition) + "| " +
           ReadValues(DisplayOf(a));
}

}  // namespace

// Two rules for units meet in this test. The fit designations have one expected string for both
// parts, with 0.012 staying 0.012, while callout dimensions and chamfers are scaled: 0.006 becomes
// 6 in the millimetre part and 0.001 becomes 1. The factors and the chamfer spacing are equal in
// both.
TEST_F(PmiDimensions, FitDesignationsEdgeConditionsCalloutsAndChamfersRoundTrip)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        const bool mm = units == PartUnits::Millimetres;
        SCOPED_TRACE(mm ? "millimetres" : "metres");
        // Ok() is true here although the result carries messages about what was left out, which
        // the checks below look for. Leaving out a value that has no counterpart does not by
        // itself make the write fail.
        ASSERT_TRUE(Write(PmiFixture("dimensions/fits.plmxml", units)).Ok()) << Messages(writeResult_);
        std::vector<WrittenEntity> w = WrittenEntities(WrittenPart());
        std::string classes;
        for (const WrittenEntity& e : w) classes += e.className + " ";
        // The entities are taken by index below, so their number has to be right first. The class
        // names and the messages are printed because a wrong count alone would not show which
        // annotation is missing.
        ASSERT_EQ(w.size(), 5u) << classes << Messages(writeResult_);
        // A fit's values pass as the document gives them; ASME 2003, a radial type and
        // a radial style are not written.
        EXPECT_EQ(WrittenFit(dynamic_cast<TvxPMIFitDesignation*>(w[0].entity)),
                  "texts=[0] Value=0.012/0 HoleUpperDelta=1.8e-05/0 HoleLowerDelta=0/0 ShaftUpperDelta=-6e-06/0 "
                  "HoleDeviation=H/0 HoleGrade=7/0 ShaftDeviation=g/0 ShaftGrade=6/0 AllOver=1/1 ToleranceDisplay=1/0 "
                  "Precision=3/0 LimitFitOrder=0/1 HorizontalLine=0/1 Alignment=1/1 Direction=0,0,1 IsReference=1/0 "
                  "Origin=0/0 LimitFitAlignment=0/1 DimensionLineSplit=2/1 SingleSideLength=0.002/1 "
                  "FoldLocation=0.001,0,0 FeatureOfSize=1/0 ");
        // The callout's member of a parameter gets the fit's values and its parameter; the
        // member without a display writes nothing, and says so.
        EXPECT_EQ(WrittenFit(dynamic_cast<TvxPMIFitDesignation*>(w[1].entity)),
                  "Value=0.008/0 ParameterLineFactor=2/0 ParameterSpaceFactor=0.5/0 "
                  "parameter[Value=0.02/0 Alignment=-1/1 Standard=9/0 Type=1/0 Style=0/1 Parameter=7/1 ] ");
        // The message ends in the id of the member concerned, which ties the report to that one
        // member. The expected string above agrees with it, as it holds a single parameter.
        EXPECT_NE(Messages(writeResult_).find("A parameter fit designation without a display is not converted: "
                                              "bareParameterFit"),
                  std::string::npos)
            << Messages(writeResult_);
        // One direction of each kind and two limits are kept; what is left out is reported.
        EXPECT_EQ(WrittenEdge(dynamic_cast<TvxPMIEdgeCondition*>(w[2].entity)),
                  "vertical=[+0.1 -0.2] horizontal=[0.05] AllAround=1/1 Terminator=3/0 ExtendedReferenceLine=0/1 ");
        // The fixture exceeds both bounds on purpose of these two messages: a second vertical
        // direction, and a direction with three limits. Each loss has a message of its own, so
        // both are looked for.
        for (const char* left : {"Only the first vertical direction of edge condition edge is written",
                                 "Only the first two limits of an edge condition direction are written, not 3"})
            EXPECT_NE(Messages(writeResult_).find(left), std::string::npos) << Messages(writeResult_);
        // Only the dimension values depend on the unit: the callout's own is 6 or 0.006, and its
        // two parameters are 12 or 0.012 and 6 or 0.006. ParameterLineFactor and
        // ParameterSpaceFactor are compared without a unit branch.
        EXPECT_EQ(WrittenCallout(dynamic_cast<TvxPMICalloutDimension*>(w[3].entity)),
                  std::string("ParameterLineFactor=1.5/1 ParameterSpaceFactor=0.25/1 Type=1/0 Value=") +
                      (mm ? "6" : "0.006") + "/0 parameter[Parameter=1/1 Type=1/0 Value=" + (mm ? "12" : "0.012") +
                      "/0 ToleranceDisplay=1/0 ] parameter[Parameter=0/1 Type=1/0 Value=" + (mm ? "6" : "0.006") +
                      "/0 ToleranceDisplay=1/0 ] ");
        // WrittenEntities can be narrowed to one class of entity. The count is asserted first
        // because the next check takes element 0 of such a list.
        ASSERT_EQ(WrittenEntities(WrittenPart(), TvxPMIChamfer::classTypeID()).size(), 1u);
        EXPECT_EQ(WrittenChamfer(dynamic_cast<TvxPMIChamfer*>(WrittenEntities(WrittenPart(), 167)[0].entity)),
                  std::string("ChamferDisplayType=2/0 ChamferLeaderType=1/0 ChamferSymbolType=2/0 "
                              "ChamferSeparatorCapital=0/0 ChamferSpacing=0.5/0 Type=1/0 Value=") +
                      (mm ? "1" : "0.001") + "/0 ToleranceDisplay=2/0 ");

        std::string read;
        // Five entities were written but eight annotations are read: the parameters nested in the
        // two callouts come back as annotations of their own, after the others. Their codes return
        // as words: fit parameter 7 is fit, dimension parameters 1 and 0 are depth and diameter,
        // and an alignment of -1 is unset.
        for (const ReadAnnotation& a : Annotations(ReadBack())) read += ReadBackValues(a) + "\n";
        // What the written fit could not keep (ASME 2003, the radial type and style) does
        // not come back; the edge condition's values are read elsewhere.
        EXPECT_EQ(read,
                  "FitDesignation Fit: value=0.012 holeUpperDelta=1.8e-05 holeLowerDelta=0 shaftUpperDelta=-6e-06 "
                  "holeDeviation=H holeGrade=7 shaftDeviation=g shaftGrade=6 allOver=1 direction=0 0 1 reference=true "
                  "origin=first featureOfSize=1 Ann3DDimensionText[position=before ] | toleranceDisplay=bilateral "
                  "precision=3 limitFitOrder=valueLimitFitTolerance horizontalLine=false alignment=bottom "
                  "limitFitAlignment=middle dimensionLineSplit=valueLimitFit singleSideLength=0.002 "
                  "foldLocation=0.001 0 0 \n"
                  "CalloutFitDesignation Callout fit: value=0.008 | parameterSpaceFactor=0.5 parameterLineFactor=2 \n"
                  "EdgeCondition Edge: | \n"
                  "CalloutDimension Hole: type=linear value=0.006 | parameterSpaceFactor=0.25 parameterLineFactor=1.5 \n"
                  "Chamfer Chamfer: type=linear value=0.001 | chamferDisplayType=sizeAngle chamferLeaderType=parallel "
                  "chamferSymbolType=suffix chamferSeparatorCapital=false chamferSpacing=0.5 "
                  "toleranceDisplay=upperLimit1 \n"
                  "ParameterFitDesignation : value=0.02 standard=GB type=linear parameter=fit | alignment=unset "
                  "style=linearDiametral \n"
                  "ParameterDimension : type=linear value=0.012 parameter=depth | toleranceDisplay=bilateral \n"
                  "ParameterDimension : type=linear value=0.006 parameter=diameter | toleranceDisplay=bilateral \n");
    }
}

// Values of three classes are gathered into one string, a line per entity. The second balloon,
// with only its id, and the second centreline, with only its type and one flag, show that
// attributes missing from the document are not filled in with defaults.
TEST_F(PmiDimensions, BalloonsBundleNotesAndCentrelinesWriteTheirValues)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        const bool mm = units == PartUnits::Millimetres;
        SCOPED_TRACE(mm ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("dimensions/small.plmxml", units)).Ok()) << Messages(writeResult_);
        std::vector<WrittenEntity> w = WrittenEntities(WrittenPart());
        ASSERT_EQ(w.size(), 5u);
        std::string out;
        // The casts pick the fields to print, and the class name stands before them. An entity of
        // some other class would leave a line with its class name alone, which the comparison
        // would show.
        for (const WrittenEntity& written : w) {
            out += written.className + ": ";
            if (auto* e = dynamic_cast<TvxPMIBalloon*>(written.entity)) {
                TEXT_FIELD(e, BalloonId) REAL_FIELD(e, Radius) INT_FIELD(e, Shape) INT_FIELD(e, LeaderType)
            } else if (auto* e = dynamic_cast<TvxPMIBundleDressingNote*>(written.entity)) {
                INT_FIELD(e, Standard) INT_FIELD(e, Type) REAL_FIELD(e, LocationOnCurve)
                for (int i = 0; i < e->numAttributeName(); ++i) {
                    // The attribute names are a list, so each gets an entry of its own:
                    // "attribute=Colour attribute=Gauge ". This checks their order as well as
                    // their text.
                    TvxString name;
                    e->getAttributeName(i, name);
                    out += "attribute=" + name.toUtf8() + " ";
                }
                INT_FIELD(e, Precision) INT_FIELD(e, IncludeLabels)
            } else if (auto* e = dynamic_cast<TvxPMICenterline*>(written.entity)) {
                // Positions are printed before the other fields and in their stored order. For the
                // centreline named Axis that is 10,0,0 and then 0,10,0 in the millimetre part, and
                // a hundredth of a metre along each axis in the metre part.
                for (int i = 0; i < e->numPosition(); ++i) {
                    double x = 0, y = 0, z = 0;
                    e->getPosition(i, x, y, z);
                    out += "position=" + Number(x) + "," + Number(y) + "," + Number(z) + " ";
                }
                INT_FIELD(e, CenterlineType) INT_FIELD(e, IndividualExtensions) INT_FIELD(e, FullCircle)
                REAL_FIELD(e, Angle) REAL_FIELD(e, Overrun) REAL_FIELD(e, CentercrossSize) REAL_FIELD(e, ShortDash)
                XYZ_FIELD(e, Center) INT_FIELD(e, CircularCenterlineMethod) INT_FIELD(e, DisplayOption)
            }
            out += "\n";
        }
        // The balloon's radius and the centreline's positions, centre and sizes are
        // lengths in the part's units; the centreline's angle is not scaled.
        EXPECT_EQ(out, std::string("TvxPMIBalloon: BalloonId=4/0 Radius=") + (mm ? "4" : "0.004") +
                           "/1 Shape=7/0 LeaderType=3/1 \n"
                           "TvxPMIBalloon: BalloonId=5/0 \n"
                           "TvxPMIBundleDressingNote: Standard=6/0 Type=1/0 LocationOnCurve=0.25/1 attribute=Colour "
                           "attribute=Gauge Precision=2/1 IncludeLabels=1/1 \n" +
                           (mm ? "TvxPMICenterline: position=10,0,0 position=0,10,0 CenterlineType=3/0 FullCircle=1/0 "
                                 "Angle=0.5/0 Overrun=2/0 CentercrossSize=3/0 ShortDash=1/0 Center=10,20,0 "
                               : "TvxPMICenterline: position=0.01,0,0 position=0,0.01,0 CenterlineType=3/0 "
                                 "FullCircle=1/0 Angle=0.5/0 Overrun=0.002/0 CentercrossSize=0.003/0 ShortDash=0.001/0 "
                                 "Center=0.01,0.02,0 ") +
                           "CircularCenterlineMethod=1/0 DisplayOption=2/0 \n"
                           "TvxPMICenterline: CenterlineType=2/0 IndividualExtensions=0/0 \n");
        // Read back, each is an annotation of its class; the centrelines come back whole,
        // in metres.
        std::string classes, centrelines;
        // The balloons and the note are checked by class only, while centrelines are described in
        // full, including the points among their child elements.
        for (const ReadAnnotation& a : Annotations(ReadBack())) {
            classes += a.className + " ";
            if (a.className == "Centerline") centrelines += DescribeElement(a.definition);
        }
        EXPECT_EQ(classes, "Balloon Balloon BundleDressingNote Centerline Centerline ");
        // One expected text serves both units. Scaling a length up for a millimetre part and down
        // again need not return the identical floating-point number, so the numbers are rounded
        // before the comparison.
        EXPECT_EQ(RoundedNumbers(centrelines),
                  "Centerline angle=0.5 center=0.01 0.02 0 centercrossSize=0.003 centerlineType=circularCenterline "
                  "circularCenterlineMethod=points fullCircle=true name=Axis overrun=0.002 shortDash=0.001\n"
                  "  VectorField \"0.01 0 0\"\n  VectorField \"0 0.01 0\"\n"
                  "Centerline centerlineType=centermark individualExtensions=false name=Mark\n");
    }
}

TEST_F(PmiDimensions, VectorsThatDoNotReadAreLeftOutAndRefusedValuesReported)
{
    // A fold location, a fit's direction and a centreline's points that do not read are
    // not written as zeros; a dimension's direction that does not read ends its values.
    const std::string annotations =
        "<Dimension id=\"d\" type=\"linear\" standard=\"ISO\" direction=\"1 x\" value=\"0.5\"/>"
        "<DimensionDisplay id=\"dd\" foldLocation=\"0.1\" precision=\"2\"/>"
        "<FitDesignation id=\"f\" value=\"0.01\" direction=\"up\"/>"
        "<FitDesignationDisplay id=\"fd\" foldLocation=\"1 2\" precision=\"1\"/>"
        "<Dimension id=\"g\" type=\"linear\" value=\"0.5\"/><DimensionDisplay id=\"gd\" foldLocation=\"0 0\" precision=\"3\"/>"
        "<Ann3DInstance id=\"i1\" instancedRef=\"#d\" displayRef=\"#dd\"/>"
        "<Ann3DInstance id=\"i2\" instancedRef=\"#f\" displayRef=\"#fd\"/>"
        "<Ann3DInstance id=\"i3\" instancedRef=\"#g\" displayRef=\"#gd\"/>"
        "<Centerline id=\"c\" centerlineType=\"centermark\" center=\"1\"><VectorField>0 0 1</VectorField>"
        "<VectorField>0 z 1</VectorField></Centerline>"
        "<CalloutFitDesignation id=\"cf\" value=\"0.01\"/>"
        "<Ann3DInstance id=\"i4\" instancedRef=\"#c\"/><Ann3DInstance id=\"i5\" instancedRef=\"#cf\"/>";
    // The outcome of the write is not asserted here, since refused values are the subject of the
    // test. The id list sets the order of the entities, so i1 to i5 become w[0] to w[4].
    Write(AnnotatedPart(annotations, "i1 i2 i3 i4 i5", PartUnits::Metres));
    std::vector<WrittenEntity> w = WrittenEntities(WrittenPart());
    ASSERT_EQ(w.size(), 5u) << Messages(writeResult_);
    // The direction "1 x" stops the dimension after its standard and type. The value 0.5 that
    // follows is not written, and neither is the precision 2 of its display.
    EXPECT_EQ(WrittenDimension(dynamic_cast<TvxPMIDimension*>(w[0].entity)), "Standard=2/0 Type=1/0 ");
    // A fit behaves differently from a dimension: its direction "up" is skipped, as is the fold
    // location with two components, yet the value and the display's precision are still written.
    EXPECT_EQ(WrittenFit(dynamic_cast<TvxPMIFitDesignation*>(w[1].entity)), "Value=0.01/0 Precision=1/0 ");
    // With no direction to fail on, this dimension keeps its value, and the fold location "0 0"
    // costs only itself: the precision 3 from the same display is written.
    EXPECT_EQ(WrittenDimension(dynamic_cast<TvxPMIDimension*>(w[2].entity)), "Type=1/0 Value=0.5/0 Precision=3/0 ");
    const std::string codes = Messages(writeResult_);
    EXPECT_NE(codes.find("Failed to convert direction attribute"), std::string::npos) << codes;
    EXPECT_NE(codes.find("Failed to convert fold location attribute"), std::string::npos) << codes;
    auto* centerline = dynamic_cast<TvxPMICenterline*>(w[3].entity);
    // Two points were given. "0 0 1" reads and is kept; "0 z 1" does not and is dropped, so the
    // count is 1 and not 2 with a point of zeros.
    EXPECT_EQ(centerline->numPosition(), 1);
    // A center of "1" has one component where three are needed, so the centreline has no center at
    // all.
    EXPECT_FALSE(centerline->hasCenter());
    // The centreline's messages end in its id, c, and the position and the center are reported
    // separately, so both sentences are looked for.
    EXPECT_NE(codes.find("Failed to convert a position of centerline c"), std::string::npos) << codes;
    EXPECT_NE(codes.find("Failed to convert the center of centerline c"), std::string::npos) << codes;
    // A callout fit designation without a display writes none of its values, and says so.
    EXPECT_EQ(WrittenFit(dynamic_cast<TvxPMIFitDesignation*>(w[4].entity)), "");
    // The callout fit still exists as an entity, which is why five were counted above; the message
    // accounts for its being empty.
    EXPECT_NE(codes.find("A callout fit designation without a display is not converted: cf"), std::string::npos)
        << codes;
}

TEST_F(PmiDimensions, ARefusedBundleNotePrecisionKeepsItsTextAndTheLogNamesTheValue)
{
    // The toolkit is told to refuse this one setter by its name. The setting outlives the call, so
    // it has to be in place before Write and cleared after it, or later writes that set a note's
    // precision would be refused too.
    tervex::testing::Refuse("TvxPMIBundleDressingNote::setPrecision");
    // The fixture is the one the previous small-annotation test writes without error, so the
    // failure seen here comes from the refusal alone.
    Write(PmiFixture("dimensions/small.plmxml", PartUnits::Metres));
    tervex::testing::ClearRefusals();
    EXPECT_NE(Messages(writeResult_).find("518"), std::string::npos) << Messages(writeResult_);
    // The message in the result speaks of a diameter attribute even though the refused value is
    // the precision. The log is what names the value, so both the result and the warnings are
    // checked.
    EXPECT_NE(Messages(writeResult_).find("Failed to convert diameter attribute"), std::string::npos);
    int named = 0;
    // Each match adds true as 1, and the total has to be exactly 1: the warning must appear, and
    // must not be repeated for the same value. The last word of the search text, bundle, picks out
    // the note it concerns.
    for (const std::string& warning : Warnings()) named += warning.find("precision of bundle or dressing note bundle") != std::string::npos;
    EXPECT_EQ(named, 1);
    // The labels are still written; the common attributes are not, as for any failed value.
    std::vector<WrittenEntity> w = WrittenEntities(WrittenPart(), TvxPMIBundleDressingNote::classTypeID());
    // Filtering by class leaves the note alone in the list, so the balloons and centrelines of the
    // same fixture do not matter here.
    ASSERT_EQ(w.size(), 1u);
    int labels = 0, visibility = 0;
    EXPECT_TRUE(dynamic_cast<TvxPMIBundleDressingNote*>(w[0].entity)->getIncludeLabels(labels, visibility));
}

namespace {

// A written text (or format) of the toolkit's, when get gives one, on a line of its
// own with what it is.
template <class T, class Get>
std::string WrittenText(const std::string& what, Get get)
{
    // T is named by the caller and Get is deduced, which lets the generic lambdas below bind their
    // argument to a pointer of that type. A getter that fails or leaves the pointer null gives an
    // empty string, so a missing text adds no line.
    T* text = nullptr;
    return get(text) && text ? what + ": " + WrittenFields(text) + "\n" : "";
}

// The texts a written dimension, fit designation or chamfer holds, in the order of
// their kinds, and a centreline's lengths and width.
std::string WrittenTexts(TvxPMIEntity* entity)
{
    std::string out;
    int n = 0;
    // The casts here are separate ifs, not a chain, because a chamfer is a dimension as well: it
    // passes through this branch for its common texts and then through the next one for its
    // symbol.
    if (auto* e = dynamic_cast<TvxPMIDimension*>(entity)) {
        // The count is fetched again on every turn, before i is compared with n. The variable n is
        // shared by all the loops, so a failed count has to end the loop before a number left over
        // from another kind is used. Only these texts carry their index in the label.
        for (int i = 0; e->numDimensionText(n) && i < n; ++i)
            out += WrittenText<TvxPMIText>("text " + std::to_string(i), [&](auto*& t) { return e->getDimensionTextText(i, t); });
        for (int i = 0; e->numDualDimensionText(n) && i < n; ++i)
            out += WrittenText<TvxPMIText>("dual text", [&](auto*& t) { return e->getDualDimensionTextText(i, t); });
        for (int i = 0; e->numReferenceText(n) && i < n; ++i)
            out += WrittenText<TvxPMIText>("reference text", [&](auto*& t) { return e->getReferenceTextText(i, t); });
        out += WrittenText<TvxPMIText>("value text", [&](auto*& t) { return e->getValueText(t); });
        out += WrittenText<TvxPMIText>("dual value text", [&](auto*& t) { return e->getDualValueText(t); });
        out += WrittenText<TvxPMIText>("style text", [&](auto*& t) { return e->getStyleText(t); });
        for (int i = 0; e->numDualUnitSymbol(n) && i < n; ++i)
            out += WrittenText<TvxPMIText>("dual unit symbol", [&](auto*& t) { return e->getDualUnitSymbol(i, t); });
        // The tolerance format is a TvxPMITextFormat, not a TvxPMIText, yet it can hold items too:
        // the one on Length sets a height and bold and also carries the text "+".
        out += WrittenText<TvxPMITextFormat>("tolerance format", [&](auto*& t) { return e->getToleranceTextFormat(t); });
        // This field ends in a space and not a line break, so the heading of the next entity
        // follows on the same line, as in "DualUnit=millimeters/0 = Fit" in the expected text.
        TEXT_FIELD(e, DualUnit)
    }
    if (auto* e = dynamic_cast<TvxPMIChamfer*>(entity))
        out += WrittenText<TvxPMIText>("chamfer symbol", [&](auto*& t) { return e->getChamferSymbol(t); });
    if (auto* e = dynamic_cast<TvxPMIFitDesignation*>(entity)) {
        for (int i = 0; e->numFitDesignationText(n) && i < n; ++i)
            out += WrittenText<TvxPMIText>("fit text", [&](auto*& t) { return e->getFitDesignationTextText(i, t); });
        out += WrittenText<TvxPMIText>("value text", [&](auto*& t) { return e->getValueText(t); });
        out += WrittenText<TvxPMITextFormat>("tolerance format", [&](auto*& t) { return e->getToleranceTextFormat(t); });
    }
    // Only the fields named in the list are printed, so a change to a centreline's other values,
    // such as its type, does not show up in this string.
    if (auto* e = dynamic_cast<TvxPMICenterline*>(entity))
        out += WrittenFields(e, {"Position", "Overrun", "Center", "Width"});
    return out;
}

}  // namespace

TEST_F(PmiDimensions, TextsOfDimensionsFitsAndChamfersAndCentrelinesInThePartsUnitsGoThereAndBack)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        const bool mm = units == PartUnits::Millimetres;
        SCOPED_TRACE(mm ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("dimensions/texts.plmxml", units)).Ok()) << Messages(writeResult_);
        std::vector<WrittenEntity> w = WrittenEntities(WrittenPart());
        ASSERT_EQ(w.size(), 4u);
        std::string written;
        // The heading "= name" marks where one entity's texts end and the next begin, so a text
        // that landed on the wrong entity shows as a difference.
        for (const WrittenEntity& e : w) written += "= " + e.name + "\n" + WrittenTexts(e.entity);
        // Each text where its kind goes (a text placed without a position word still
        // has its text), the dual unit's symbol with its name; the centreline's
        // positions and sizes in the part's units.
        EXPECT_EQ(written,
                  std::string("= Length\n"
                              "text 0: Item=[1] #\nTvxPMITextItem: String={\"2X\", 0}\n"
                              "text 1: Font={\"Arial\", 1} Item=[1] #\nTvxPMITextItem: String={\"TYP\", 0}\n"
                              "dual text: Item=[1] #\nTvxPMITextItem: String={\"DUAL\", 0}\n"
                              "reference text: Item=[1] #\nTvxPMITextItem: String={\"REF\", 0}\n"
                              "value text: TextHeight={0.003, 1} Item=[1] #\nTvxPMITextItem: String={\"20\", 0}\n"
                              "dual value text: Item=[1] #\nTvxPMITextItem: String={\"0.79\", 0}\n"
                              "style text: Item=[1] #\nTvxPMITextItem: Symbol={7, 0}\n"
                              "dual unit symbol: Item=[1] #\nTvxPMITextItem: String={\"mm\", 0}\n"
                              "tolerance format: TextHeight={0.0015, 1} Bold={1, 1} Item=[1] #\n"
                              "TvxPMITextItem: String={\"+\", 0}\n"
                              "DualUnit=millimeters/0 = Fit\n"
                              "fit text: Item=[1] #\nTvxPMITextItem: String={\"H7/g6\", 0}\n"
                              "value text: Item=[1] #\nTvxPMITextItem: String={\"12\", 0}\n"
                              "tolerance format: Italic={1, 1}\n"
                              "= Chamfer\n"
                              "chamfer symbol: Item=[1] #\nTvxPMITextItem: String={\"C\", 0}\n"
                              "= Axis\n") +
                      (mm ? "Position=[1] {(0 10 0), 0} Overrun={2, 0} Center={(10 0 0), 0} "
                          : "Position=[1] {(0 0.01 0), 0} Overrun={0.002, 0} Center={(0.01 0 0), 0} ") +
                      "Width={2, 0, \"THIN\", 5, 1}");

        // Read back, every text is where it was, the dual unit is one of its own with its
        // symbol, and the centreline is in metres again.
        std::string read;
        // Definition and display are described in full depth, so the position of a text in the
        // tree is tested along with its wording: value texts sit under the definition, while the
        // style text and the tolerance format sit under the display.
        for (const ReadAnnotation& a : Annotations(ReadBack())) {
            read += DescribeElement(a.definition) + DescribeDisplay(a);
            // The dual unit is a separate object behind a reference, and the display's description
            // shows only a pointer to it. Resolving it adds the symbol "mm" and the unit read from
            // "millimeters". A display of another class fails the cast and is passed over.
            if (auto* display = dynamic_cast<norix60::DimensionDisplay*>(DisplayOf(a)); display && display->HasDualUnitURI())
                read += DescribeElement(display->ResolveDualUnitURI());
        }
        // The expected text has no branch for the unit: lengths are back in metres, with value
        // 0.02 and overrun 0.002, whichever part was written. The text "TYP" still has no
        // position, so none was made up on the way.
        EXPECT_EQ(RoundedNumbers(read),
                  "Dimension name=Length type=linear value=0.02\n"
                  "  Ann3DDimensionText position=above\n    Ann3DText\n      Ann3DTextItem \"2X\"\n"
                  "  Ann3DDimensionText\n    Ann3DText font=Arial\n      Ann3DTextItem \"TYP\"\n"
                  "  Ann3DDualDimensionText position=after\n    Ann3DText\n      Ann3DTextItem \"DUAL\"\n"
                  "  Ann3DValueText textHeight=0.003\n    Ann3DTextItem \"20\"\n"
                  "  Ann3DDualValueText\n    Ann3DTextItem \"0.79\"\n"
                  "  Ann3DReferenceText position=before\n    Ann3DText\n      Ann3DTextItem \"REF\"\n"
                  "DimensionDisplay attachmentType=noLeader dualUnitRef=->Ann3DUnit textDirection=1 0 0 textOrigin=0 0 0\n"
                  "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n"
                  "  Ann3DToleranceTextFormat\n    Ann3DTextFormat bold=true textHeight=0.0015\n"
                  "      Ann3DTextItem \"+\"\n"
                  "  Ann3DStyleText\n    Ann3DTextItem symbol=square\n"
                  "Ann3DUnit\n  Ann3DText\n    Ann3DTextItem \"mm\"\n  Metre prefix=milli\n"
                  "FitDesignation name=Fit value=0.012\n"
                  "  Ann3DDimensionText position=below\n    Ann3DText\n      Ann3DTextItem \"H7/g6\"\n"
                  "  Ann3DValueText\n    Ann3DTextItem \"12\"\n"
                  "FitDesignationDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n"
                  "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n"
                  "  Ann3DToleranceTextFormat\n    Ann3DTextFormat italic=true\n"
                  "Chamfer name=Chamfer type=linear value=0.001\n"
                  "ChamferDisplay attachmentType=noLeader chamferSymbolType=suffix textDirection=1 0 0 textOrigin=0 0 0\n"
                  "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n"
                  "  Ann3DChamferSymbolText\n    Ann3DTextItem \"C\"\n"
                  "Centerline center=0.01 0 0 centerlineType=symmetricCenterline name=Axis overrun=0.002\n"
                  "  VectorField \"0 0.01 0\"\n"
                  "CenterlineDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0 "
                  "widthRef=->LineWidth(THIN)\n"
                  "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n");
    }
}
