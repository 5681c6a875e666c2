// Feature control frames, datum feature symbols and datum targets read from JT files
// built with the toolkit: what a damaged or partial file gives, where the datums a frame
// names end up, and the attribute properties that stand in for missing values.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

constexpr int kCadType = 34;  // the CAD type of a datum feature symbol
// The toolkit's code of millimetres.
constexpr int kMillimetres = 2;

// Tests give a function that builds a part; SaveAndRead writes and reads it, and Read picks one
// definition by class and name. Expected texts cover the definition and what lies below it, but
// not the display.
class FramesRead : public PmiRoundTrip {
protected:
    norix60::Document* SaveAndRead(const std::function<TvxUnitHierarchy*()>& build)
    {
        {
            // The smart pointer takes over the root that build returns, so build must hand out a
            // new object and keep none. It is released before the read, which leaves the file as
            // the only source.
            TvxEntityPtr<TvxUnitHierarchy> root(build());
            written_ = SaveTree(root.get(), dir_, "pmi.jt");
        }
        return ReadBack();
    }

    // The definition of that class and name, as DescribeElement gives it; "" when none.
    static std::string Read(norix60::Document* document, const char* className, const std::string& name)
    {
        // The first annotation of that name is taken, so entities of one class need different
        // names within a part.
        for (const ReadAnnotation& a : Annotations(document, className))
            if (a.name == name) return DescribeElement(a.definition);
        return "";
    }
};

// The class given decides both the entity created and the type returned. The cast is unchecked and
// holds because createPMI gets the type id of that same class. The id matters beyond being
// distinct: datum references find their symbol by it.
template <class T>
T* Add(TvxUnitHierarchy* node, int id, const char* name)
{
    auto* entity = static_cast<T*>(TvxEntityFactory::createPMI(T::classTypeID(), node));
    entity->setId(id);
    entity->setName(name);
    return entity;
}

void Property(TvxPMIGenericEntity* entity, const char* key, const char* value)
{
    entity->addAttrProperty(TvxString(key), TvxString(value), 1);
}

// Counts messages, not matches: a message that holds the text twice counts once. That suits the
// tests, which ask how often something was reported.
int Count(const std::vector<std::string>& messages, const std::string& text)
{
    return int(std::count_if(messages.begin(), messages.end(),
                             [&](const std::string& m) { return m.find(text) != std::string::npos; }));
}

// Counts each place where the text starts, moving on by one character, so matches that overlap
// would count separately.
size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// A count stored as an attribute is not believed beyond the number of attributes the entity has.
// The damaged counts must be cut to that bound with a single warning, and sound ones must pass
// without any.
TEST_F(FramesRead, CountsReadFromPropertiesAreBoundedByWhatTheEntityHolds)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        // A count far beyond what the frame holds makes no more compartments than it has
        // properties, instead of two thousand million empty ones.
        auto* many = Add<TvxPMIFeatureControlFrame>(part, 1, "Many");
        // This is the largest signed 32-bit number. The frame has three properties, this one among
        // them, so three compartments are made: two with values and an empty third.
        Property(many, "NumToleranceCompartments", "2147483647");
        Property(many, "TolComp1_Value", "0.1");
        Property(many, "TolComp2_Value", "0.25");
        // The datums of a compartment likewise.
        auto* datums = Add<TvxPMIFeatureControlFrame>(part, 2, "Datums");
        // The compartment is made through the toolkit and only its datums come from attributes.
        // The frame has two properties, so a million becomes two datum references, the first
        // labelled A and the second bare.
        datums->addToleranceCompartment();
        Property(datums, "TolComp1_NumPrimaryDatums", "1000000");
        Property(datums, "TolComp1_PrimaryDatum1_Label", "A");
        // A count of none or fewer makes nothing, and says nothing.
        auto* none = Add<TvxPMIFeatureControlFrame>(part, 3, "None");
        Property(none, "NumToleranceCompartments", "-3");
        // One real compartment is added, so the expected text can show that -3 neither adds to it
        // nor removes it.
        none->addToleranceCompartment();
        Property(none, "TolComp1_NumSecondaryDatums", "0");
        // The items of a frame's text, its content or else its symbol, one item per
        // number up to what the frame holds.
        auto* text = Add<TvxPMIFeatureControlFrame>(part, 4, "Text");
        // With five properties the bound is five items. The numbers 1 to 3 are filled and the last
        // two items stay empty.
        Property(text, "NumTextItems", "1000000");
        Property(text, "TextItem_1_Content", "SEE NOTE");
        Property(text, "TextItem_2_Symbol", "(slope)");
        // Item 2 has both a symbol and a content; the content wins and the item reads "4". Item 3
        // has only a symbol and reads as between.
        Property(text, "TextItem_2_Content", "4");
        Property(text, "TextItem_3_Symbol", "(between)");
        // A text of the toolkit that holds no item gives way to the attributes.
        auto* empty = Add<TvxPMIFeatureControlFrame>(part, 5, "Empty text");
        TvxPMIText* nothing = nullptr;
        // The text exists but has no item, which must not hide the attributes: the item X is read
        // from them.
        empty->addText(nothing);
        Property(empty, "NumTextItems", "1");
        Property(empty, "TextItem_1_Content", "X");
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    const std::string many = Read(document, "FeatureControlFrame", "Many");
    EXPECT_EQ(Occurrences(many, "Ann3DFCFToleranceCompartment"), 3u) << many;
    // The precision is the number of decimals in the attribute's text: "0.1" gives 1 and "0.25"
    // gives 2.
    EXPECT_NE(many.find("Ann3DFCFToleranceCompartment precision=1 value=0.1\n"), std::string::npos) << many;
    EXPECT_NE(many.find("Ann3DFCFToleranceCompartment precision=2 value=0.25\n"), std::string::npos) << many;
    const std::string datums = Read(document, "FeatureControlFrame", "Datums");
    EXPECT_EQ(Occurrences(datums, "Ann3DFCFDatumReference"), 2u) << datums;
    EXPECT_NE(datums.find("Ann3DFCFDatumReference label=A\n"), std::string::npos) << datums;
    EXPECT_EQ(Read(document, "FeatureControlFrame", "None"),
              "FeatureControlFrame name=None\n  Ann3DFCFToleranceCompartment\n");
    // One warning for the whole count, not one per compartment left out, and none for the frame
    // with -3, which has the same attribute.
    EXPECT_EQ(Count(Warnings(), "NumToleranceCompartments"), 1);
    EXPECT_EQ(Count(Warnings(), "TolComp1_NumPrimaryDatums"), 1);
    EXPECT_EQ(Count(Warnings(), "TolComp1_NumSecondaryDatums"), 0);
    EXPECT_EQ(Read(document, "FeatureControlFrame", "Text"),
              "FeatureControlFrame name=Text\n  Ann3DText\n    Ann3DTextItem \"SEE NOTE\"\n    Ann3DTextItem \"4\"\n"
              "    Ann3DTextItem symbol=between\n    Ann3DTextItem\n    Ann3DTextItem\n");
    // Two frames have this attribute, but the count of 1 in the last frame is within its bound, so
    // only the million is reported.
    EXPECT_EQ(Count(Warnings(), "NumTextItems"), 1);
    EXPECT_EQ(Read(document, "FeatureControlFrame", "Empty text"),
              "FeatureControlFrame name=Empty text\n  Ann3DText\n    Ann3DTextItem \"X\"\n");
}

// A frame may be read before the datum symbol it names. The reference must then lead to the same
// object that the symbol later fills in, not to a second one with the same label.
TEST_F(FramesRead, TheDatumsAFrameNamesAreSymbolsOfTheDocumentRead)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        // Two frames name datum 7 before its symbol is read, one in a compartment and one
        // in its own datum group; a third names datum 40, which the file does not hold.
        for (int id : {1, 2}) {
            auto* frame = Add<TvxPMIFeatureControlFrame>(part, id, id == 1 ? "First" : "Second");
            frame->addToleranceCompartment();
            // The second number is the rank of the datum: 0 ends up under Ann3DPrimaryDatums, and
            // the 1 used for the frame "Lost" under Ann3DSecondaryDatums.
            frame->addToleranceCompartmentDatum(0, 0);
            frame->setToleranceCompartmentDatumLabel(0, 0, 0, TvxString("A"), 0);
            // The reference goes by id 7 and the type of the symbol, with an empty path. The id is
            // the one given to "Datum A" at the end of this part.
            frame->setToleranceCompartmentDatumReference(0, 0, 0, 7, kCadType, TvxString(), -1);
        }
        auto* own = Add<TvxPMIFeatureControlFrame>(part, 3, "Own");
        TvxPMIFeatureControlFrameDatumGroup* group = nullptr;
        own->addPrimary(group);
        TvxPMIFeatureControlFrameDatumReference* datum = nullptr;
        group->addDatum(datum);
        datum->setLabel(TvxString("A"), 0);
        datum->setReference(7, kCadType, TvxString(), -1, 1);
        // datum now points to the second reference of the group; the first one keeps the values
        // set above.
        group->addDatum(datum);
        datum->setLabel(TvxString("Z"), 0);
        datum->setReference(40, kCadType, TvxString(), -1, 1);
        // A datum reference whose path leads nowhere keeps its label and modifier.
        auto* lost = Add<TvxPMIFeatureControlFrame>(part, 4, "Lost");
        lost->addToleranceCompartment();
        lost->addToleranceCompartmentDatum(0, 1);
        lost->setToleranceCompartmentDatumLabel(0, 1, 0, TvxString("B"), 0);
        lost->setToleranceCompartmentDatumModifier(0, 1, 0, 1, 0);
        // The id is that of an existing symbol, yet no datumRef is read: the path is followed
        // first, and if it fails the id is not tried on its own.
        lost->setToleranceCompartmentDatumReference(0, 1, 0, 7, kCadType, TvxString("no/such/node"), -1);
        // Added last, so the three frames that name it are created before it.
        Add<TvxPMIDatumFeatureSymbol>(part, 7, "Datum A")->setLabel(TvxString("A"), 0);
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    // One symbol for datum 7, the one read with its instance; one for datum 40, which
    // stays a symbol without instance, in the document all the same.
    std::vector<ReadAnnotation> symbols = Annotations(document, "DatumFeatureSymbol");
    // Annotations lists what has an instance. A second entry here would mean that a frame's
    // reference had made a symbol apart from the one read.
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(DescribeElement(symbols[0].definition), "DatumFeatureSymbol label=A name=Datum A\n");
    // The document holds one symbol more than the list above: the one for datum 40, which has no
    // instance but is needed as the target of the reference.
    EXPECT_EQ(document->GetElementsByClass("DatumFeatureSymbol").Count(), 2u);
    const std::string toA = "datumRef=->DatumFeatureSymbol(Datum A)";
    // Both frames must give the same text, and the name in toA shows that the reference reaches
    // the symbol after it was filled in.
    for (const std::string name : {"First", "Second"})
        EXPECT_EQ(Read(document, "FeatureControlFrame", name),
                  "FeatureControlFrame name=" + name + "\n  Ann3DFCFToleranceCompartment\n    Ann3DPrimaryDatums\n"
                  "      Ann3DFCFDatumReference " + toA + " label=A\n");
    // The reference to datum 40 prints no name in brackets, since nothing in the file names that
    // symbol; the label Z comes from the frame itself.
    EXPECT_EQ(Read(document, "FeatureControlFrame", "Own"),
              "FeatureControlFrame name=Own\n  Ann3DPrimaryDatums\n    Ann3DFCFDatumReference " + toA +
                  " label=A\n    Ann3DFCFDatumReference datumRef=->DatumFeatureSymbol label=Z\n");
    EXPECT_EQ(Read(document, "FeatureControlFrame", "Lost"),
              "FeatureControlFrame name=Lost\n  Ann3DFCFToleranceCompartment\n    Ann3DSecondaryDatums\n"
              "      Ann3DFCFDatumReference label=B modifier=MMC\n");

    // Saved, every datum reference resolves within the document.
    const std::string saved = (dir_ / "read.plmxml").string();
    // Saving and loading again checks the references by their ids: a symbol left out of the
    // document could still be reached by pointer in memory, but not after loading.
    ASSERT_TRUE(document->Save(saved).Ok());
    norix60::Document* again = nullptr;
    ASSERT_TRUE(norix60::Document::Load(saved, &again).Ok());
    EXPECT_EQ(Read(again, "FeatureControlFrame", "Own"), Read(document, "FeatureControlFrame", "Own"));
    // The document loaded here belongs to the test, which deletes it; the one from SaveAndRead is
    // not deleted here.
    delete again;
}

// Which source wins differs by value: a direction attribute beats the toolkit's direction, while
// other attributes only fill gaps. Each row builds one entity named E and expects its definition,
// followed by its display's line with the general values taken out.
TEST_F(FramesRead, ValuesComeFromTheToolkitOrFromTheAttributesThatStandInForIt)
{
    struct Case {
        const char* what;
        std::function<void(TvxPart*)> build;  // adds one entity named "E"
        const char* className;
        const char* read;
    };
    using Frame = TvxPMIFeatureControlFrame;
    const Case cases[] = {
        {"a characteristic code no row lists is unset; a standard code no row lists sets nothing",
         [](TvxPart* p) {
             // The two setters get the same unlisted code but differ in effect: the characteristic
             // is written as unset, the standard is left out.
             auto* f = Add<Frame>(p, 1, "E");
             f->setCharacteristic(20, 0);
             f->setStandard(20, 0);
         },
         "FeatureControlFrame",
         "FeatureControlFrame characteristic=unset name=E\nFeatureControlFrameDisplay\n"},
        {"a direction attribute wins over the toolkit's; a standard by its code",
         [](TvxPart* p) {
             auto* f = Add<Frame>(p, 1, "E");
             // The two directions differ, so 0 0 1 in the result can only come from the attribute.
             f->setDirection(1, 0, 0, 0);
             Property(f, "Direction", "0,0,1");
             f->setStandard(0, 0);
         },
         "FeatureControlFrame",
         "FeatureControlFrame direction=0 0 1 name=E standard=ASME\nFeatureControlFrameDisplay\n"},
        {"a decimal comma, the precision from the value",
         [](TvxPart* p) {
             auto* f = Add<Frame>(p, 1, "E");
             f->addToleranceCompartment();
             // The comma is read as a decimal point, and its two decimals give precision 2.
             f->setToleranceCompartmentValue(0, TvxString("0,05"), 0);
         },
         "FeatureControlFrame",
         "FeatureControlFrame name=E\n  Ann3DFCFToleranceCompartment precision=2 value=0.05\nFeatureControlFrameDisplay\n"},
        {"an explicit precision wins",
         [](TvxPart* p) {
             auto* f = Add<Frame>(p, 1, "E");
             f->addToleranceCompartment();
             f->setToleranceCompartmentValue(0, TvxString("0,05"), 0);
             // The 3 replaces the 2 that the text "0,05" would give; the value itself is
             // unchanged.
             f->setToleranceCompartmentPrecision(0, 3, 0);
         },
         "FeatureControlFrame",
         "FeatureControlFrame name=E\n  Ann3DFCFToleranceCompartment precision=3 value=0.05\nFeatureControlFrameDisplay\n"},
        {"compartments from attributes: a value of 0, a zone shape of square, a display literal",
         [](TvxPart* p) {
             auto* f = Add<Frame>(p, 1, "E");
             Property(f, "NumToleranceCompartments", "2");
             // A value of 0 is taken as none: the first compartment prints neither value nor
             // precision. Its square zone shape is dropped as well.
             Property(f, "TolComp1_Value", "0");
             Property(f, "TolComp1_ZoneShape", "square");
             Property(f, "TolComp2_ZoneShape", "sphericalDiameter");
             Property(f, "TolComp2_Modifier", "MMC");
             Property(f, "ToleranceCompartment_2_Display", "|0.1|A|");
             // The index in brackets counts from 0, while the numbers in TolComp1 and
             // ToleranceCompartment_2 count from 1, so [1] is the second compartment. The empty
             // value still counts; the attribute's presence is enough.
             Property(f, "ToleranceCompartment[1].Statistical", "");
         },
         "FeatureControlFrame",
         "FeatureControlFrame name=E\n  Ann3DFCFToleranceCompartment\n"
         "  Ann3DFCFToleranceCompartment modifier=MMC zoneShape=sphericalDiameter\n    Ann3DFCFStatistical\n"
         "  UserData name=ToleranceCompartment_2 type=DisplayLiteral\n    UserValue value=|0.1|A|\nFeatureControlFrameDisplay\n"},
        {"the unequal display: code 0 is a circled U only without an unequal zone",
         [](TvxPart* p) {
             auto* f = Add<Frame>(p, 1, "E");
             f->addToleranceCompartment();
             // Code 0 has a meaning here: without an unequal zone it reads as circleU. The second
             // compartment sets the zone first, and the same code then writes no display.
             f->setToleranceCompartmentUnequalDisplay(0, 0, 0);
             f->addToleranceCompartment();
             f->setToleranceCompartmentUnequal(1, 1, 0);
             f->setToleranceCompartmentUnequalDisplay(1, 0, 0);
         },
         "FeatureControlFrame",
         "FeatureControlFrame name=E\n  Ann3DFCFToleranceCompartment unequalDisplay=circleU\n"
         "  Ann3DFCFToleranceCompartment unequal=true\nFeatureControlFrameDisplay\n"},
        {"a profile value attribute keeps out the second; a maximum bonus from attributes",
         [](TvxPart* p) {
             auto* f = Add<Frame>(p, 1, "E");
             Property(f, "ProfileValue", "0.2");
             // The second profile value is present and readable but does not appear, because the
             // first one was given as an attribute.
             Property(f, "ProfileValue2", "0.1");
             Property(f, "MaxBonus", "1");
             Property(f, "MaxBonusValue", "0.3");
         },
         "FeatureControlFrame",
         "FeatureControlFrame maxBonus=true maxBonusValue=0.3 name=E profileValue=0.2\nFeatureControlFrameDisplay\n"},
        {"a symbol: individually applied only from the exact text, a standard of unset",
         [](TvxPart* p) {
             auto* d = Add<TvxPMIDatumFeatureSymbol>(p, 1, "E");
             // The upper-case TRUE is not accepted for this attribute, unlike for the text box of
             // a note.
             Property(d, "IndividuallyApplied", "TRUE");
             // A standard whose text is "unset" writes no attribute, so the result looks as if
             // none had been given.
             Property(d, "Standard", "unset");
             Property(d, "Label", "B");
         },
         "DatumFeatureSymbol",
         "DatumFeatureSymbol label=B name=E\nDatumFeatureSymbolDisplay\n"},
        {"a target: a standard from its attribute; a diameter attribute makes it circular; a first point that is no point",
         [](TvxPart* p) {
             auto* t = Add<TvxPMIDatumTarget>(p, 1, "E");
             // The attribute does three things: it gives the diameter 0.0125 in metres, makes the
             // target circular, and its one decimal sets the display's precision to 1.
             Property(t, "Diameter", "12.5");
             Property(t, "Standard", "ISO");
             // Two numbers are no point, so point1 is missing. The Terminator attribute below
             // would read as a point, but it is not used in its place while Point1 is present.
             Property(t, "Point1", "1,2");
             Property(t, "Terminator", "1,2,3");
             t->setTerminator(3, 0);
             t->setLeaderType(7, 1);
         },
         "DatumTarget",
         "DatumTarget diameter=0.0125 name=E standard=ISO type=circular\nDatumTargetDisplay precision=1 terminator=unset units=millimetres\n"},
        {"a target: the first point from the terminator attribute, in metres; stubs as drawn",
         [](TvxPart* p) {
             auto* t = Add<TvxPMIDatumTarget>(p, 1, "E");
             t->setType(4, 0);
             // With no Point1 attribute the terminator gives the first point, converted from
             // millimetres to 0.01 0.02 0.03.
             Property(t, "Terminator", "10,20,30");
             // The stub length stays 4, without conversion, while the diameter of 12 below becomes
             // 0.012.
             t->setTextStubLength(4, 1);
             t->setMovable(0, 0);
             t->setDiameter(12, 0);
         },
         "DatumTarget",
         "DatumTarget diameter=0.012 name=E point1=0.01 0.02 0.03 textStubLength=4 type=point\nDatumTargetDisplay units=millimetres\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row has a file of its own, since the entities share the id 1 and the name E.
        norix60::Document* document = SaveAndRead([&] {
            TvxPart* part = Part("Part", kMillimetres);
            c.build(part);
            return part;
        });
        ASSERT_NE(document, nullptr) << Codes();
        std::vector<ReadAnnotation> read = Annotations(document, c.className);
        ASSERT_EQ(read.size(), 1u);
        std::string text = DescribeElement(read[0].definition);
        // The display's values of the family (those every display has are the display's tests').
        if (auto* display = read[0].instance->ResolveDisplayURI()) {
            const std::string described = DescribeElement(display);
            // The general attributes are removed so that the rows show only what belongs to
            // frames, symbols and targets. Their values contain spaces, as in "textOrigin=0 0 0",
            // so a match runs on to the next " name=" or the end of the line. Cutting at the first
            // line break beforehand leaves out the plane.
            text += std::regex_replace(described.substr(0, described.find('\n')),
                                       std::regex(" (attachmentType|textDirection|textOrigin)=[^=]*?(?= [a-zA-Z]+=|$)"),
                                       "") +
                    "\n";
        }
        EXPECT_EQ(text, c.read);
    }
}

// The two frames are alike but for the visual text of the second. Any difference in their geometry
// therefore comes from that text.
TEST_F(FramesRead, AFrameTheFileDrawsInVisualTextIsNotStrokedAgain)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        for (int k = 0; k < 2; ++k) {
            auto* frame = Add<TvxPMIFeatureControlFrame>(part, k + 1, k ? "Drawn" : "Bare");
            frame->setCharacteristic(3, 0);
            frame->addToleranceCompartment();
            frame->setToleranceCompartmentValue(0, TvxString("0.1"), 0);
            // Frame text has a height and a display plane in both cases, so the bare frame has
            // what it needs to be stroked.
            frame->setTextHeight(0.005, 1);
            const double o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, n[3] = {0, 0, 1};
            frame->setDisplayPlane(o, x, n, 1);
            if (k) {
                const double box[6] = {0, 0, 0.005, 0, 0, 0.005};
                // The visual text repeats the compartment's value. Having it in the file is what
                // keeps the reader from drawing the frame's text a second time.
                frame->addVisualTextData(0, TvxString("0.1"), box, 0, nullptr, 0, 0);
            }
        }
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    const std::vector<ReadAnnotation> frames = Annotations(document, "FeatureControlFrame");
    ASSERT_EQ(frames.size(), 2u);
    for (const ReadAnnotation& a : frames) {
        auto* display = dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI());
        ASSERT_NE(display, nullptr) << a.name;
        size_t stroked = 0, text = 0;
        // The two counts use different marks, the name for stroked text and the purpose for the
        // file's text, so a frame that had both would show 1 in each.
        for (norix60::ConstructionGeometry* g : display->GetGeometries()) {
            if (g->GetName() == "Text_Stroking") ++stroked;
            if (g->GetPurpose() == norix60::eGeometryPurposeEnumText) ++text;
        }
        // The frame the file draws keeps the file's text; the other is stroked.
        EXPECT_EQ(stroked, a.name == "Bare" ? 1u : 0u) << a.name;
        // Together with the count before it this makes the two sources exclusive: each frame has
        // exactly one of them, and neither is left without text.
        EXPECT_EQ(text, a.name == "Bare" ? 0u : 1u) << a.name;
    }
}
