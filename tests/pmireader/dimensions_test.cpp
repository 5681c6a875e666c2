// JT dimensions, fit designations, callouts and chamfers built with the toolkit and read
// into PLM XML: the values a file gives only as generic attributes, codes outside the
// tables, counts a file makes up, and the members of callouts.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Takes each test from toolkit calls to the document read back: a test passes a function that
// fills an empty part, and gets the resulting document.
class DimensionPmi : public PmiRoundTrip {
protected:
    // Saves the part build fills (in the units given) and reads it back.
    norix60::Document* Read(const std::function<void(TvxPart*)>& build, int units = 2)
    {
        {
            // The inner block releases the part before the file is read, so whatever the tests
            // find must have come through the saved file and not from live toolkit objects.
            TvxEntityPtr<TvxPart> part(Part("Part", units));
            build(part.get());
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        return ReadBack();
    }
};

// Creates a PMI entity on the part and gives it an id. T has to be a PMI class, because the id is
// set on the result at once. The caller gets a plain pointer and does not delete it; creating the
// entity already attached it to the part.
template <class T>
T* Add(TvxPart* part, int id)
{
    auto* entity = static_cast<T*>(TvxEntityFactory::createPMI(T::classTypeID(), part));
    entity->setId(id);
    return entity;
}

// Adds a generic attribute. Key and value are both text, numbers included, so the reader has to
// interpret them itself.
void Attribute(TvxPMIGenericEntity* entity, const char* key, const char* value)
{
    entity->addAttrProperty(TvxString(key), TvxString(value), 0);
}

// Gives "-" for a null object, a failed read and an empty value alike, so whole elements can be
// compared as one line of text. Callers may pass a null display or definition straight in.
std::string Attr(norix_api::Object* o, const char* name)
{
    norix_api::String value;
    if (!o || !o->GetAttributeValue(norix_api::String(name), value).Ok() || value.IsEmpty()) return "-";
    return value.ToUtf8();
}

// The display hangs on the annotation's instance, not on its definition. Without an instance the
// result is null, which Attr accepts.
norix_api::Object* DisplayOf(const ReadAnnotation& a) { return a.instance ? a.instance->ResolveDisplayURI() : nullptr; }

}  // namespace

// Compares four dimensions in which type and value come either from the toolkit or from
// attributes. Where they come from must not change the scaling; only linear or angular does.
TEST_F(DimensionPmi, LengthsFromAttributesAreInMetresAndAnAngleFromTheTypeAttributeIsNotScaled)
{
    norix60::Document* document = Read([](TvxPart* part) {
        auto* typed = Add<TvxPMIDimension>(part, 1);
        // Type 1 reads back as linear, so the values are millimetres: 25 becomes 0.025 and the
        // delta 0.5 becomes 5e-04.
        typed->setType(1, 0);
        typed->setValue(25, 0);
        typed->setUpperDelta(0.5, 0);
        // No toolkit type or value: the attributes say what they are.
        auto* angular = Add<TvxPMIDimension>(part, 2);
        // The type is known only from this attribute, and it has to be taken into account before
        // the values are converted. Otherwise 0.5 would be scaled as a length and come out as
        // 0.0005.
        Attribute(angular, "Type", "angular");
        Attribute(angular, "Value", "0.5");
        Attribute(angular, "LowerDelta", "-0.01");
        auto* fromAttributes = Add<TvxPMIDimension>(part, 3);
        Attribute(fromAttributes, "Type", "linear");
        // Lengths given as text are scaled like the toolkit's: 12.5 becomes 0.0125 and 0.25
        // becomes 0.00025.
        Attribute(fromAttributes, "Value", "12.5");
        Attribute(fromAttributes, "UpperDelta", "0.25");
        auto* typedAngle = Add<TvxPMIDimension>(part, 4);
        // Type 2 is an angle, so the same 25 as in the first dimension stays 25.
        typedAngle->setType(2, 0);
        typedAngle->setValue(25, 0);
    });
    ASSERT_NE(document, nullptr);
    std::string out;
    // Compares the written form of the numbers, so formatting counts too. A delta that was never
    // given shows as "-", not as zero.
    for (const ReadAnnotation& a : Annotations(document, "Dimension"))
        out += Attr(a.definition, "type") + " " + Attr(a.definition, "value") + " " + Attr(a.definition, "upperDelta") +
               " " + Attr(a.definition, "lowerDelta") + "\n";
    EXPECT_EQ(out,
              "linear 0.025 5e-04 -\n"
              "angular 0.5 - -0.01\n"
              "linear 0.0125 0.00025 -\n"
              "angular 25 - -\n");
}

// The first dimension shows which attributes are accepted and where they end up; the second shows
// what becomes of toolkit codes that have no entry. Definition and display are read separately, as
// each holds some of the values.
TEST_F(DimensionPmi, AttributesStandInForValuesTheToolkitDoesNotGive)
{
    norix60::Document* document = Read([](TvxPart* part) {
        auto* d = Add<TvxPMIDimension>(part, 1);
        // The toolkit says 2 and the attribute says 3; the result is 3.
        d->setThreadClass(2, 0);
        Attribute(d, "ThreadClass", "3");  // wins over the toolkit's
        Attribute(d, "Standard", "DIN");
        // The commas are not kept: the direction is written as "0 0 1".
        Attribute(d, "Direction", "0,0,1");
        Attribute(d, "Basic", "true");
        Attribute(d, "Origin", "second");
        Attribute(d, "Grade", "7x");  // no whole number: left out
        Attribute(d, "Deviation", "h");
        // The presence of the key is enough here. Its value is empty, and still one statistical
        // refinement is created.
        Attribute(d, "Statistical", "");
        // Unlike the attributes above, this one ends up on the display.
        Attribute(d, "ToleranceDisplay", "bilateral");
        d->setTextOrientationType(0, 1);
        d->setTextLeaderPosition(3, 1);
        // The same code 4 has different outcomes in the two fields: the tolerance angle format is
        // written as unset, while the angle format is left out altogether.
        d->setToleranceAngleFormat(4, 1);
        d->setAngleFormat(4, 1);
        // Codes outside the tables.
        auto* e = Add<TvxPMIDimension>(part, 2);
        // Neither source yields a standard here: the code is not in the table and the attribute
        // says "unset", so nothing is written.
        e->setStandard(12, 0);
        Attribute(e, "Standard", "unset");
        // Orientation and leader position always get a value. Codes 7 and 9 read back just like
        // the 0 and 3 of the first dimension, while the zero tolerance sign below is simply
        // dropped.
        e->setTextOrientationType(7, 1);
        e->setTextLeaderPosition(9, 1);
        e->setZeroToleranceSign(0, 1);
    });
    ASSERT_NE(document, nullptr);
    std::vector<ReadAnnotation> read = Annotations(document, "Dimension");
    ASSERT_EQ(read.size(), 2u);
    std::string out;
    for (const ReadAnnotation& a : read) {
        for (const char* name : {"threadClass", "standard", "direction", "basic", "origin", "grade", "deviation"})
            out += std::string(name) + "=" + Attr(a.definition, name) + " ";
        // The refinement is an element of its own and not an attribute, so it is counted rather
        // than read.
        out += "statistical=" + std::to_string(a.definition->GetElementsByClass("Ann3DStatisticalRefinement").Count()) + " ";
        norix_api::Object* display = DisplayOf(a);
        for (const char* name : {"toleranceDisplay", "textOrientationType", "textLeaderPosition", "angleFormat",
                                 "toleranceAngleFormat", "zeroToleranceSign"})
            out += std::string(name) + "=" + Attr(display, name) + " ";
        out += "\n";
    }
    // Codes outside the tables: no standard, horizontal text, the leader above its stub,
    // no angle format, and a tolerance angle format that is unset.
    EXPECT_EQ(out,
              "threadClass=3 standard=DIN direction=0 0 1 basic=true origin=second grade=- deviation=h statistical=1 "
              "toleranceDisplay=bilateral textOrientationType=horizontal textLeaderPosition=aboveStub angleFormat=- "
              "toleranceAngleFormat=unset zeroToleranceSign=- \n"
              "threadClass=- standard=- direction=- basic=- origin=- grade=- deviation=- statistical=0 toleranceDisplay=- "
              "textOrientationType=horizontal textLeaderPosition=aboveStub angleFormat=- toleranceAngleFormat=- "
              "zeroToleranceSign=- \n");
}

// Texts can be described by numbered attributes, with counts saying how many to expect. The counts
// come from the file, so the reader limits them by the number of attributes the entity really
// holds.
TEST_F(DimensionPmi, TextCountsFromAttributesStopAtWhatTheEntityHolds)
{
    norix60::Document* document = Read([](TvxPart* part) {
        auto* d = Add<TvxPMIDimension>(part, 1);
        // Texts and items are numbered from 1 in the keys. Text 1 has a position and plain
        // content, text 2 only a symbol.
        Attribute(d, "NumTexts", "2");
        Attribute(d, "Text_1_Position", "above");
        Attribute(d, "Text_1_NumTextItems", "1");
        Attribute(d, "Text_1_Item_1_Content", "MAX");
        Attribute(d, "Text_2_NumTextItems", "1");
        // The brackets belong to the attribute's notation; the symbol reads back as "phi".
        Attribute(d, "Text_2_Item_1_Symbol", "(phi)");
        // A count a file makes up does not make millions of empty texts.
        auto* e = Add<TvxPMIDimension>(part, 2);
        // Claims 50 texts, the first with 1000 items, but these two attributes are all there is.
        // Both counts come down to at most 2.
        Attribute(e, "NumTexts", "50");
        Attribute(e, "Text_1_NumTextItems", "1000");
    });
    ASSERT_NE(document, nullptr);
    std::vector<ReadAnnotation> read = Annotations(document, "Dimension");
    ASSERT_EQ(read.size(), 2u);
    std::string out;
    for (const ReadAnnotation& a : read) {
        auto* d = static_cast<norix60::Dimension*>(a.definition);
        out += std::to_string(d->NumberOfDimensionTexts()) + " texts:";
        for (norix60::Ann3DDimensionText* text : d->GetDimensionTexts()) {
            // A text without a position prints as "unset", and an item without content as an empty
            // pair of quotes, which is how the second text of the first dimension looks.
            out += " [" + text->GetPosition().ToString().ToUtf8();
            if (norix60::Ann3DText* content = text->GetText())
                for (norix_api::Object* item : content->GetElementsByClass("Ann3DTextItem")) {
                    norix_api::String s;
                    item->GetContent(s);
                    out += " '" + s.ToUtf8() + "'";
                    norix_api::String symbol;
                    if (item->GetAttributeValue(norix_api::String("symbol"), symbol).Ok() && !symbol.IsEmpty())
                        out += " symbol=" + symbol.ToUtf8();
                }
            out += "]";
        }
        out += "\n";
    }
    // Only the first line is compared in full. For the second the number of texts is checked, and
    // the length limit catches items multiplied without bound.
    EXPECT_EQ(out.substr(0, out.find('\n')), "2 texts: [above 'MAX'] [unset '' symbol=phi]");
    // The second entity holds two attributes: no more texts or items than that.
    EXPECT_EQ(out.substr(out.find('\n') + 1, 8), "2 texts:");
    EXPECT_LE(out.size(), 200u) << out;
    int cut = 0;
    // Counts the warnings that name the shortened count. Only the second dimension causes one,
    // since the first holds more attributes than the 2 texts it claims. A message about
    // "NumTextItems" would not match, as the search text ends in a small s.
    for (const std::string& w : Warnings()) cut += w.find("NumTexts") != std::string::npos;
    EXPECT_EQ(cut, 1);
}

// Covers callouts, whose parameters become annotations of their own linked from the callout, and
// chamfers, whose codes become names on the display.
TEST_F(DimensionPmi, CalloutsListTheirParametersAndChamfersMapTheirCodes)
{
    norix60::Document* document = Read([](TvxPart* part) {
        auto* callout = Add<TvxPMICalloutDimension>(part, 1);
        callout->setValue(6, 0);
        callout->setParameterLineFactor(1.5, 1);
        // The codes read back as depth, diameter and unset. A code outside the table does not lose
        // the member or its value: 12 still becomes 0.012.
        for (int code : {1, 0, 99}) {
            TvxPMIParameterDimension* parameter = callout->addParameterDimension();
            parameter->setParameter(code, 1);
            parameter->setValue(12, 0);
        }
        auto* fits = Add<TvxPMICalloutFitDesignation>(part, 2);
        fits->setValue(20, 0);  // a fit's value is not scaled
        // The same standard code on a plain dimension is left out, but on a fit designation it is
        // written as unset.
        fits->setStandard(12, 0);
        // These read back as fit and threadTolerance. No value is set on either, so theirs shows
        // as "-".
        for (int code : {7, 36}) fits->addParameterFitDesignation()->setParameter(code, 1);
        auto* chamfer = Add<TvxPMIChamfer>(part, 3);
        // Display type 0 reads back as symbol, leader type 0 as perpendicular and symbol type 1 as
        // prefix. The separator setting does not show up in the expected text.
        chamfer->setChamferDisplayType(0, 0);
        chamfer->setChamferLeaderType(0, 0);
        chamfer->setChamferSymbolType(1, 0);
        chamfer->setChamferSeparatorCapital(1, 0);
        chamfer->setValue(1, 0);
    });
    ASSERT_NE(document, nullptr);
    std::string out;
    // No class is given, so the list holds all annotations, the callouts' parameters included.
    // Each parameter appears twice in the output: as a member of its callout and on a line of its
    // own.
    for (const ReadAnnotation& a : Annotations(document)) {
        out += a.className + " value=" + Attr(a.definition, "value") + " parameter=" + Attr(a.definition, "parameter") +
               " standard=" + Attr(a.definition, "standard");
        norix_api::Object* display = DisplayOf(a);
        for (const char* name : {"parameterLineFactor", "chamferDisplayType", "chamferLeaderType", "chamferSymbolType",
                                 "chamferSeparatorCapital"})
            if (Attr(display, name) != "-") out += std::string(" ") + name + "=" + Attr(display, name);
        // Both kinds of callout pass this cast and the chamfer does not. The members of a fit
        // callout are instances of another class, so they are cast only to the common base.
        if (auto* callout = dynamic_cast<norix60::CalloutDimensionInstance*>(a.instance)) {
            out += " members:";
            for (size_t i = 0; i < callout->NumberOfParameterDimensionInstanceURIs(); ++i) {
                auto* member = dynamic_cast<norix60::Ann3DInstance*>(callout->ResolveParameterDimensionInstanceURI(i));
                // A link that leads nowhere prints as "?", so it fails the comparison visibly
                // instead of being skipped.
                out += std::string(" ") + (member ? member->GetClassName().ToUtf8() : "?");
                if (member && member->ResolveInstancedURI())
                    out += "(" + Attr(member->ResolveInstancedURI(), "parameter") + " " +
                           Attr(member->ResolveInstancedURI(), "value") + ")";
            }
        }
        out += "\n";
    }
    // The members in the toolkit's order, each its own annotation; a fit's value is not
    // scaled, and its unknown standard is set as unset.
    EXPECT_EQ(out,
              "CalloutDimension value=0.006 parameter=- standard=- parameterLineFactor=1.5 members: "
              "ParameterDimensionInstance(depth 0.012) ParameterDimensionInstance(diameter 0.012) "
              "ParameterDimensionInstance(unset 0.012)\n"
              "CalloutFitDesignation value=20 parameter=- standard=unset members: Ann3DVirtualInstance(fit -) "
              "Ann3DVirtualInstance(threadTolerance -)\n"
              "Chamfer value=0.001 parameter=- standard=- chamferDisplayType=symbol chamferLeaderType=perpendicular "
              "chamferSymbolType=prefix\n"
              "ParameterDimension value=0.012 parameter=depth standard=-\n"
              "ParameterDimension value=0.012 parameter=diameter standard=-\n"
              "ParameterDimension value=0.012 parameter=unset standard=-\n"
              "ParameterFitDesignation value=- parameter=fit standard=-\n"
              "ParameterFitDesignation value=- parameter=threadTolerance standard=-\n");
}

// Dimensions that name the same dual unit must refer to one shared unit element, not to equal
// copies; hence the pointer comparisons. Symbol texts make a unit the dimension's own.
TEST_F(DimensionPmi, DimensionsOfOneDualUnitShareItsUnit)
{
    norix60::Document* document = Read([](TvxPart* part) {
        Add<TvxPMIDimension>(part, 1)->setDualUnit(TvxString("millimeters"), 0);
        // An empty name gives way to the other field.
        auto* second = Add<TvxPMIDimension>(part, 2);
        second->setDualUnit(TvxString(""), 0);
        second->setDualUnits(TvxString("millimeters"), 0);
        // A different name, so a different unit. It becomes a general component, whereas
        // millimeters becomes a metre with a prefix.
        Add<TvxPMIDimension>(part, 3)->setDualUnits(TvxString("inches"), 0);
        // A unit shown with symbol texts is each dimension's own.
        for (int id : {4, 5}) {
            // These two are alike in unit and symbol, so sharing between them would go unnoticed
            // in the output text. Only comparing the pointers shows that each has its own.
            auto* symbolic = Add<TvxPMIDimension>(part, id);
            symbolic->setDualUnit(TvxString("millimeters"), 0);
            TvxPMIText* symbol = nullptr;
            TvxPMITextItem* item = nullptr;
            if (symbolic->addDualUnitSymbol(symbol) && symbol) symbol->addItem(item, TvxString("mm"), 0);
        }
    });
    ASSERT_NE(document, nullptr);
    std::vector<ReadAnnotation> read = Annotations(document, "Dimension");
    ASSERT_EQ(read.size(), 5u);
    std::vector<norix60::Unit*> units;
    for (const ReadAnnotation& a : read) {
        auto* display = dynamic_cast<norix60::DimensionDisplay*>(DisplayOf(a));
        // Units are collected in the order of the dimensions, so units[0] belongs to id 1. The
        // assertion stops the test at the first missing unit, which allows the checks below to use
        // the pointers freely.
        units.push_back(display ? dynamic_cast<norix60::Unit*>(display->ResolveDualUnitURI()) : nullptr);
        ASSERT_NE(units.back(), nullptr);
    }
    EXPECT_EQ(units[0], units[1]);
    EXPECT_NE(units[0], units[2]);
    EXPECT_NE(units[3], units[4]);
    for (norix60::Unit* own : {units[3], units[4]}) {
        EXPECT_NE(own, units[0]);
        // The symbol text comes before the metre element. The shared unit has no symbol, which is
        // why its metre is element 0 below.
        EXPECT_EQ(DescribeElement(own), "Ann3DUnit\n  Ann3DText\n    Ann3DTextItem \"mm\"\n  Metre prefix=milli\n");
    }
    auto* metre = dynamic_cast<norix60::Metre*>(units[0]->GetElement(0));
    ASSERT_NE(metre, nullptr);
    EXPECT_EQ(metre->GetPrefix().ToString().ToUtf8(), "milli");
    EXPECT_EQ(units[2]->GetElement(0)->GetClassName().ToUtf8(), "GeneralUnitComponent");
}

TEST_F(DimensionPmi, TextsWithoutItemsAreLeftOutAndCentrelinesComeBackInMetres)
{
    norix60::Document* document = Read([](TvxPart* part) {
        // A placed text whose text holds no item keeps its place only; the value text is
        // taken as it is.
        auto* dimension = Add<TvxPMIDimension>(part, 1);
        TvxPMIText* text = nullptr;
        TvxPMITextItem* item = nullptr;
        // Each call adds one placed text, and the calls that follow address it by index from 0.
        // The first gets a position and an empty text, the second a text with an item but no
        // position.
        dimension->addDimensionText();
        dimension->setDimensionTextPosition(0, 2, 0);
        // The text is created but gets no item, so the first placed text reads back with its
        // position "below" and no text element inside.
        dimension->addDimensionTextText(0, text);
        dimension->addDimensionText();
        if (dimension->addDimensionTextText(1, text) && text) text->addItem(item, TvxString("2X"), 0);
        // The value text has no item either, but its element is kept, empty.
        dimension->addValueText(text);
        // A centreline of a millimetre part: its positions, centre and sizes are
        // millimetres, its angle radians.
        auto* centreline = Add<TvxPMICenterline>(part, 2);
        // Coordinates and sizes are divided by 1000: 10 becomes 0.01, the centre's 20 becomes 0.02
        // and the overrun of 2 becomes 0.002. The angle stays 0.5. The position reads back as a
        // child element, the centre as an attribute.
        centreline->addPosition(10, 0, 0, 0);
        centreline->setCenter(0, 20, 0, 0);
        centreline->setOverrun(2, 0);
        centreline->setCentercrossSize(3, 0);
        centreline->setShortDash(1, 0);
        centreline->setAngle(0.5, 0);
    });
    ASSERT_NE(document, nullptr);
    std::string read;
    for (const ReadAnnotation& a : Annotations(document)) read += DescribeElement(a.definition);
    // Numbers go through RoundedNumbers first, because scaled values such as 0.003 have no exact
    // binary form and could otherwise differ in their last digits.
    EXPECT_EQ(RoundedNumbers(read),
              "Dimension\n"
              "  Ann3DDimensionText position=below\n"
              "  Ann3DDimensionText\n    Ann3DText\n      Ann3DTextItem \"2X\"\n"
              "  Ann3DValueText\n"
              "Centerline angle=0.5 center=0 0.02 0 centercrossSize=0.003 overrun=0.002 shortDash=0.001\n"
              "  VectorField \"0.01 0 0\"\n");
}
