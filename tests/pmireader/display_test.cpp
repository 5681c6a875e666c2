// Annotation displays read from JT files built with the toolkit stand-in: the entity's
// generic attributes where the toolkit's own value is missing, the display frame,
// units, outlines, layers, texts, text formats and display-area groups, in metres.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

using Build = std::function<void(TvxPMIAnnotation*)>;

// Each test makes a full round trip: a setup calls the toolkit's setters, the part is saved to a
// file, the file is read, and the resulting display is compared as text. A failure can therefore
// come from the writing, the reading or the description.
class PmiDisplayRead : public PmiRoundTrip {
protected:
    // The displays read from a millimetre part with one note per setup (the type code
    // of the entity given), each with the elements it refers to.
    std::vector<std::string> Read(const std::vector<Build>& setups, int type = TvxPMINote::classTypeID())
    {
        {
            // The part lives only in this inner scope. It is released before the file is read, so
            // the displays below are built from what was saved.
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            int id = 0;
            for (const Build& setup : setups) {
                auto* entity = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(type, part.get()));
                // Ids count from 1 in the order of the setups, which keeps them distinct within
                // the part.
                entity->setId(++id);
                setup(entity);
            }
            // The path must be in written_ before ReadBack() runs, which takes no argument. A test
            // may call ReadBack() again later to get at the objects of the same file.
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        std::vector<std::string> out;
        // Callers compare result i with setup i, so this relies on the annotations coming back in
        // the order in which they were created.
        for (const ReadAnnotation& a : Annotations(ReadBack())) out.push_back(DescribeDisplay(a));
        return out;
    }
    std::string ReadOne(const Build& setup, int type = TvxPMINote::classTypeID())
    {
        std::vector<std::string> read = Read({setup}, type);
        // Anything but one display gives "?", which equals no expected text. The caller's
        // comparison then fails instead of an index running past the end.
        return read.size() == 1 ? read[0] : "?";
    }
};

// What every note without a plane, direction or origin of its own reads as.
const std::string kPlain = "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n";

}  // namespace

// The toolkit's own value comes first and the generic attribute fills in only when it is missing.
// The first row is the baseline: a bare note still gets an attachment type, a zero direction and a
// zero origin, so each later row shows just what its attribute changes.
TEST_F(PmiDisplayRead, GenericAttributesStandInForMissingValues)
{
    struct Case {
        const char* what;
        Build setup;
        const char* display;  // the display's own line
    };
    const Case cases[] = {
        {"nothing", [](TvxPMIAnnotation*) {}, "attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0"},
        {"font", [](TvxPMIAnnotation* a) { a->addAttrProperty("Font", "Helvetica", 1); },
         "attachmentType=noLeader font=Helvetica textDirection=0 0 0 textOrigin=0 0 0"},
        {"own font first",
         [](TvxPMIAnnotation* a) {
             // Both sources are given different fonts, so the result tells which one was taken.
             a->setFont("Arial", 0);
             a->addAttrProperty("Font", "Helvetica", 1);
         },
         "attachmentType=noLeader font=Arial textDirection=0 0 0 textOrigin=0 0 0"},
        {"colour", [](TvxPMIAnnotation* a) { a->addAttrProperty("PMITextForegroundColor", "0x000000ff", 1); },
         "attachmentType=noLeader textColour=1 0 0 1 textDirection=0 0 0 textOrigin=0 0 0"},
        {"own colour first",
         [](TvxPMIAnnotation* a) {
             // The own colour reads as blue, 0 0 1 1, and the attribute as red, 1 0 0 1. The
             // expected blue proves that the own value wins.
             a->setTextColour("0x00FF0000", 0);
             a->addAttrProperty("PMITextForegroundColor", "0x000000ff", 1);
         },
         "attachmentType=noLeader textColour=0 0 1 1 textDirection=0 0 0 textOrigin=0 0 0"},
        {"no colour", [](TvxPMIAnnotation* a) { a->setTextColour("#FF0000", 0); },
         "attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0"},
        {"direction", [](TvxPMIAnnotation* a) { a->addAttrProperty("TextDirection", "0,1,0", 1); },
         "attachmentType=noLeader textDirection=0 1 0 textOrigin=0 0 0"},
        // Two numbers are no direction, and then no direction is set at all.
        {"half a direction", [](TvxPMIAnnotation* a) { a->addAttrProperty("TextDirection", "1,0", 1); },
         "attachmentType=noLeader textOrigin=0 0 0"},
        {"origin in millimetres", [](TvxPMIAnnotation* a) { a->addAttrProperty("TextOrigin", "10,20,30", 1); },
         "attachmentType=noLeader textDirection=0 0 0 textOrigin=0.01 0.02 0.03"},
        {"visibility", [](TvxPMIAnnotation* a) { a->addAttrProperty("TERVEX MULTICAD VISIBILITY", "FALSE", 1); },
         "attachmentType=noLeader blanked=true textDirection=0 0 0 textOrigin=0 0 0"},
        {"visibility in lower case",
         [](TvxPMIAnnotation* a) { a->addAttrProperty("TERVEX MULTICAD VISIBILITY", "false", 1); },
         "attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0"},
        {"attachment below", [](TvxPMIAnnotation* a) { a->addAttrProperty("AttachmentType", "stackedBelow", 1); },
         "attachmentType=stacked textDirection=0 0 0 textOrigin=0 0 0"},
        // Only the kinds the attribute may name; an unknown code is set as unset.
        {"attachment not taken", [](TvxPMIAnnotation* a) { a->addAttrProperty("AttachmentType", "stackedLeft", 1); },
         "textDirection=0 0 0 textOrigin=0 0 0"},
        {"attachment code", [](TvxPMIAnnotation* a) { a->setAttachmentType(12, 1); },
         "attachmentType=unset textDirection=0 0 0 textOrigin=0 0 0"},
        {"terminator without leaders", [](TvxPMIAnnotation* a) { a->addAttrProperty("Terminator", "1,2,3", 1); },
         "attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0"},
    };
    std::vector<Build> setups;
    for (const Case& c : cases) setups.push_back(c.setup);
    // The rows share one file and one read, one note per row, which also shows that the attributes
    // of one note do not reach the next.
    std::vector<std::string> read = Read(setups);
    // The sizes must agree before the loop uses i for both lists; an ASSERT stops the test here,
    // where an EXPECT would go on.
    ASSERT_EQ(read.size(), std::size(cases));
    // The plane line is part of the comparison, so an attribute that moved the frame would fail as
    // well.
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], std::string("NoteDisplay ") + cases[i].display + "\n" + kPlain) << cases[i].what;
}

// The attribute values are matched without regard to the case used in these rows: CIRCLE gives
// circle, and both TRUE and true are written for a box. A word such as yes is not taken as true.
TEST_F(PmiDisplayRead, OutlinesOfGenericAttributes)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> attributes;
        const char* outline;  // the outline made, or nothing
    };
    const Case cases[] = {
        {{{"TextFrame", "CIRCLE"}}, "AnnotationOutline type=circle\n"},
        {{{"TextBox", "TRUE"}}, "AnnotationOutline type=box\n"},
        {{{"TextBox", "yes"}}, ""},
        // A frame's name wins over a box even when it names no outline.
        {{{"TextFrame", "CLOUD"}, {"TextBox", "true"}}, ""},
    };
    for (const Case& c : cases) {
        // Capturing the row by reference is enough, since ReadOne runs the setup before it
        // returns.
        const std::string read = ReadOne([&](TvxPMIAnnotation* a) {
            for (auto [key, value] : c.attributes) a->addAttrProperty(key, value, 1);
        });
        // The expected outline serves twice: when it is not empty the display must refer to an
        // outline, and the outline's own line must follow the plane. An outline without a
        // reference, or the reverse, fails.
        EXPECT_EQ(read, "NoteDisplay attachmentType=noLeader" +
                            std::string(*c.outline ? " outlineRef=->AnnotationOutline" : "") +
                            " textDirection=0 0 0 textOrigin=0 0 0\n" + kPlain + c.outline);
    }
}

// The display plane is tried first, then the visual frame, and with neither usable the frame is
// the origin with the standard axes. The two sources have different origins, 10 and 20
// millimetres, so 0.01 or 0.02 in the result tells which one was used.
TEST_F(PmiDisplayRead, TheFrameComesFromTheDisplayPlaneOrTheVisualFrame)
{
    // The product of x and normal is 0, so they are perpendicular; that of oblique and normal is
    // 1, which makes the oblique plane unusable.
    const double origin[3] = {10, 0, 0}, x[3] = {1, 0, 0}, oblique[3] = {1, 0, 1}, normal[3] = {0, 0, 1};
    // The visual frame is three points. p1 - p0 is 0 1 0, the x axis; p2 - p0 is -1 0 0, and the
    // cross product of the two is 0 0 1, the z axis. The origin p0 of 20 millimetres becomes 0.02.
    const double p0[3] = {20, 0, 0}, p1[3] = {20, 1, 0}, p2[3] = {19, 0, 0};
    struct Case {
        const char* what;
        Build setup;
        const char* plane;
    };
    const Case cases[] = {
        // The plane's origin in the part's units, as every other length.
        {"plane", [&](TvxPMIAnnotation* a) { a->setDisplayPlane(origin, x, normal, 1); },
         "origin=0.01 0 0 xAxis=1 0 0 zAxis=0 0 1"},
        // An x direction not across the normal is no plane: the visual frame holds.
        {"oblique plane",
         [&](TvxPMIAnnotation* a) {
             // The refused plane gives up its origin too: the result is 0.02, not the 0.01 this
             // plane would have given.
             a->setDisplayPlane(origin, oblique, normal, 1);
             a->setVisualFrame(p0, p1, p2);
         },
         "origin=0.02 0 0 xAxis=0 1 0 zAxis=0 0 1"},
        {"oblique plane alone", [&](TvxPMIAnnotation* a) { a->setDisplayPlane(origin, oblique, normal, 1); },
         "origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1"},
        {"visual frame", [&](TvxPMIAnnotation* a) { a->setVisualFrame(p0, p1, p2); },
         "origin=0.02 0 0 xAxis=0 1 0 zAxis=0 0 1"},
        {"origin not a number",
         [&](TvxPMIAnnotation* a) {
             // Only the component that is not a number becomes 0. The 5 beside it is kept and
             // converted to 0.005, and the plane remains in use.
             const double nan[3] = {std::nan(""), 5, 0};
             a->setDisplayPlane(nan, x, normal, 1);
         },
         "origin=0 0.005 0 xAxis=1 0 0 zAxis=0 0 1"},
    };
    std::vector<Build> setups;
    for (const Case& c : cases) setups.push_back(c.setup);
    std::vector<std::string> read = Read(setups);
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) {
        // The leading spaces and the line break pin the whole plane line, so extra attributes on
        // it would not go unnoticed.
        const std::string plane = std::string("  Plane ") + cases[i].plane + "\n";
        EXPECT_NE(read[i].find(plane), std::string::npos) << cases[i].what << ": " << read[i];
        // The text's origin is the frame's while the entity has none of its own.
        const std::string origin = std::string(cases[i].plane).substr(7, std::string(cases[i].plane).find(" x") - 7);
        // The expected origin is cut out of the plane text: 7 skips "origin=", and the cut ends at
        // the " x" of xAxis, so "origin=0.01 0 0 xAxis=1 0 0 ..." gives "0.01 0 0". The line break
        // after it works because textOrigin ends the display's line.
        EXPECT_NE(read[i].find("textOrigin=" + origin + "\n"), std::string::npos) << cases[i].what << ": " << read[i];
    }
    // A parameter dimension has no plane, no direction and no height of its visual text.
    EXPECT_EQ(ReadOne(
                  [&](TvxPMIAnnotation* a) {
                      // Both values are given on purpose; their absence from the result shows that
                      // the entity's type decides, not a lack of data.
                      a->setDisplayPlane(origin, x, normal, 1);
                      a->setVisualTextHeight(2.5f);
                  },
                  TvxPMIParameterDimension::classTypeID()),
              "DimensionDisplay attachmentType=noLeader\n");
}

// Two notes with the same unit name get one Unit object between them. A unit symbol belongs to a
// single display, so a display with symbols gets its own Ann3DUnit even when name and symbol are
// equal to another's.
TEST_F(PmiDisplayRead, UnitsAreSharedByNameUnlessTheyComeWithSymbols)
{
    // Adds the text "mm" as a unit symbol. An ASSERT in a lambda leaves only the lambda, so a
    // failure here is reported but the read still goes on.
    auto symbol = [](TvxPMIAnnotation* a) {
        TvxPMIText* text = nullptr;
        TvxPMITextItem* item = nullptr;
        ASSERT_TRUE(a->addUnitSymbol(text));
        ASSERT_TRUE(text->addItem(item, "mm", 0));
    };
    // The third note takes its unit by code. Code 2 here reads as inches, whereas the 2 given to
    // the part in Read() makes a millimetre part, so the two codes must not be exchanged.
    std::vector<std::string> read =
        Read({[](TvxPMIAnnotation* a) { a->setUnit("millimeters", 0); },
              [](TvxPMIAnnotation* a) { a->setUnit("millimeters", 0); },
              [](TvxPMIAnnotation* a) { a->setUnits(2, 0); },
              [&](TvxPMIAnnotation* a) { a->setUnit("millimeters", 0); symbol(a); },
              [&](TvxPMIAnnotation* a) { a->setUnit("millimeters", 0); symbol(a); }});
    ASSERT_EQ(read.size(), 5u);
    const std::string milli = "Unit\n  Metre prefix=milli\n";
    // The symbol's text stands before the component, and the unit is still a metre with prefix
    // milli: the symbol changes what is shown, not the measure.
    const std::string own = "Ann3DUnit\n  Ann3DText\n    Ann3DTextItem \"mm\"\n  Metre prefix=milli\n";
    for (size_t i : {0, 1}) EXPECT_NE(read[i].find(milli), std::string::npos) << read[i];
    EXPECT_NE(read[2].find("Unit\n  GeneralUnitComponent name=inches\n"), std::string::npos) << read[2];
    for (size_t i : {3, 4}) EXPECT_NE(read[i].find(own), std::string::npos) << read[i];
    // One unit of each name for the read, one of its own for each display with symbols.
    std::vector<ReadAnnotation> annotations = Annotations(ReadBack());
    // Gives the unit object itself, not its text. The displays at 3 and 4 describe alike, so only
    // their addresses can show whether they share a unit.
    auto unit = [&](size_t i) {
        return dynamic_cast<norix60::Ann3DDisplay*>(annotations[i].instance->ResolveDisplayURI())->ResolveUnitURI();
    };
    // Equal pointers mean one shared object, so whoever changes the unit of one of these displays
    // changes the other's too.
    EXPECT_EQ(unit(0), unit(1));
    EXPECT_NE(unit(3), unit(4));
}

// An outline is created late, once one of its values reads; an outline entity without any leaves
// the display without a reference. A value that reads but has no table row still counts, as with
// type 30, which gives an outline of type unset.
TEST_F(PmiDisplayRead, OutlinesAreMadeOnlyWhenSomethingOfThemReads)
{
    using OutlineBuild = std::function<void(TvxPMIAnnotationOutline*)>;
    struct Case {
        const char* what;
        OutlineBuild build;
        const char* outline;  // as read, or nothing
    };
    const Case cases[] = {
        {"nothing readable", [](TvxPMIAnnotationOutline*) {}, ""},
        {"a type alone", [](TvxPMIAnnotationOutline* o) { o->setType(22, 1); },
         "AnnotationOutline type=triangleLeft\n"},
        {"a type the table lacks", [](TvxPMIAnnotationOutline* o) { o->setType(30, 1); },
         "AnnotationOutline type=unset\n"},
        // A style of code 0 is none; a thickness outside the codes is set as unset.
        {"style and thickness",
         [](TvxPMIAnnotationOutline* o) {
             // The two codes behave differently: style 0 leaves the style out, while thickness 7
             // is written as unset and is by itself enough to create the outline.
             o->setStyle(0, 1);
             o->setThickness(7, 1);
         },
         "AnnotationOutline thickness=unset\n"},
        {"everything",
         [](TvxPMIAnnotationOutline* o) {
             o->setType(24, 1);
             o->setColour("0x0000ff00", 1);
             o->setStyle(7, 1);
             o->setThickness(1, 1);
             // A width becomes an element of its own that the outline refers to, hence widthRef in
             // the result instead of a number.
             o->setWidth(1, 3, 1);
             // The offset stays 2, while the origin, height and width below are divided by 1000: 5
             // gives 0.005, 8 gives 0.008 and 12 gives 0.012. A direction has no length and is not
             // converted.
             o->setDoubleOffset(2, 1);
             o->setVisible(0, 1);
             o->setFilled(1, 1);
             // Green is 0x80, and 128 / 255 is 0.5019608; blue is ff and red 00, so the result is
             // 0 0.5019608 1 1.
             o->setFillColour("0x00ff8000", 1);
             o->setOrigin(5, 0, 0, 1);
             o->setDirection(0, 1, 0, 1);
             o->setOutlineHeight(8, 1);
             o->setOutlineWidth(12, 1);
             TvxPMIAnnotationOutlineStyle* side = nullptr;
             // Each add call points side at a new style, so the values of one side must be set
             // before the next side is added.
             o->addLeft(side);
             side->setWidth("THIN", 1);
             o->addTop(side);  // nothing of it reads: no side
             o->addRight(side);
             // This goes to the right side, the last one added. Code 2 reads as dotted, and the
             // side needs no width of its own to be kept.
             side->setStyle(2, 1);
         },
         "AnnotationOutline colour=0 1 0 1 direction=0 1 0 doubleOffset=2 fillColour=0 0.5019608 1 1 filled=true "
         "origin=0.005 0 0 outlineHeight=0.008 outlineWidth=0.012 style=centreline thickness=thick "
         "type=squaredCircle visible=false widthRef=->LineWidth\n"
         "  Ann3DOutlineLeft widthRef=->LineWidth(THIN)\n"
         "  Ann3DOutlineRight style=dotted\n"},
        // Visible and not filled are what an outline is anyway.
        {"visible, not filled",
         [](TvxPMIAnnotationOutline* o) {
             // A default alone creates no outline. In the row above, by contrast, not visible and
             // filled are both written, since they differ from the defaults.
             o->setVisible(1, 1);
             o->setFilled(0, 1);
         },
         ""},
    };
    for (const Case& c : cases) {
        const std::string read = ReadOne([&](TvxPMIAnnotation* a) {
            TvxPMIAnnotationOutline* outline = nullptr;
            // The outline is added in every row, also in those that expect none, so an empty
            // result comes from its values and not from a missing entity.
            ASSERT_TRUE(a->addOutline(outline));
            c.build(outline);
        });
        // The line break in the search matters: the display's first line holds
        // "outlineRef=->AnnotationOutline", which must not be taken for the outline's own line.
        // One is added to drop that break from the compared text.
        const size_t at = read.find("\nAnnotationOutline");
        EXPECT_EQ(at == std::string::npos ? "" : read.substr(at + 1), c.outline) << c.what;
    }
}

// The number comes from the toolkit's layer when the entity is on one, else from the Layer
// attribute: 4 wins over 7. The mapping then chooses the place: DEFAULT makes a property of the
// instance, legacy sets it on the display, and none drops it.
TEST_F(PmiDisplayRead, LayersGoWhereTheLayerMappingSays)
{
    struct Case {
        const char* mapping;
        bool onToolkitLayer;
        const char* display;   // the layer set on the display
        int instanceLayer;     // the layer the instance refers to, -1 for none
    };
    const Case cases[] = {
        {"DEFAULT", false, "", 7}, {"DEFAULT", true, "", 4},    {"legacy", false, " layer=7", -1},
        {"legacy", true, " layer=4", -1}, {"none", true, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mapping) + (c.onToolkitLayer ? " on a layer" : ""));
        // The mapping is set before the file is read, since it steers the reading and not the
        // content of the file.
        configuration_.Set("adapters/JT/import/mapping/Layers", c.mapping);
        const std::string read = ReadOne([&](TvxPMIAnnotation* a) {
            // The attribute is present in every row, so the row with none shows that the mapping
            // drops a layer that is there.
            a->addAttrProperty("Layer", "7", 1);
            if (c.onToolkitLayer) TvxEntityFactory::getLayerManager()->getLayerByNumber(4)->addEntity(a);
        });
        // Only the first line is compared, which is where the layer stands under the legacy
        // mapping; the plane below it is left to other tests.
        EXPECT_EQ(read.substr(0, read.find('\n')),
                  std::string("NoteDisplay attachmentType=noLeader") + c.display +
                      " textDirection=0 0 0 textOrigin=0 0 0");
        // ReadOne returns text only, so the same file is read again to reach the instance and its
        // properties.
        std::vector<ReadAnnotation> annotations = Annotations(ReadBack());
        ASSERT_EQ(annotations.size(), 1u);
        // The cast gives null when the first property is no Layer or there is none, and the next
        // line turns that into -1. A layer placed anywhere but first would be missed.
        auto* layer = dynamic_cast<norix60::Layer*>(annotations[0].instance->ResolvePropertyURI(0));
        EXPECT_EQ(layer ? layer->GetValue() : -1, c.instanceLayer);
        // The layer manager comes from a static function and outlives the row. Without this the
        // membership made for one row would still be there for the next.
        TvxEntityFactory::getLayerManager()->clear();
    }
}

namespace {

// A note whose unit shows one text made by build.
Build WithText(const std::function<void(TvxPMIText*)>& build)
{
    // build is copied into the returned function, because that function runs later, inside Read,
    // when the argument may be gone.
    return [build](TvxPMIAnnotation* a) {
        // The unit is needed for more than the symbol: its component prints as a "Metre" line
        // after the text, and TextOf cuts there.
        a->setUnit("meters", 0);
        TvxPMIText* text = nullptr;
        ASSERT_TRUE(a->addUnitSymbol(text));
        build(text);
    };
}

// The unit's text of a read display.
std::string TextOf(const std::string& read)
{
    // The text runs from the first "  Ann3DText" to the "  Metre" line, items included. The
    // leading spaces are kept, so expected texts start with two spaces. A display without a text
    // gives "-".
    const size_t at = read.find("  Ann3DText");
    return at == std::string::npos ? "-" : read.substr(at, read.find("  Metre") - at);
}

// Returns the new item so that a setter can be called on it at once. The empty default content
// matters: an item with a string shows no symbol.
TvxPMITextItem* Item(TvxPMIText* text, const char* content = "")
{
    TvxPMITextItem* item = nullptr;
    text->addItem(item, content, 0);
    return item;
}

}  // namespace

// The rows show which odd values are written as unset, which are dropped, and which are taken as
// they are. That differs from one setter to the next, so each needs its own expectation.
TEST_F(PmiDisplayRead, TextsTheirItemsAndStyles)
{
    struct Case {
        const char* what;
        std::function<void(TvxPMIText*)> build;
        const char* text;
    };
    const Case cases[] = {
        {"no items",
         [](TvxPMIText* t) {
             // An empty name is still a name and prints as "name=". The maximum extent is a yes or
             // no in the result, so 5 reads as true.
             t->setName("", 0);
             t->setOrientation(1, 1);
             t->setMaxExtend(5, 1);
         },
         "  Ann3DText maxExtend=true name= textOrientation=vertical\n"},
        // An item with a string has no symbols; symbol codes outside 0 to 63 are unset.
        {"symbols",
         [](TvxPMIText* t) {
             // The string wins: this item reads as "x" alone, while the next one, with the same
             // code 8 and no string, reads as phi.
             Item(t, "x")->setSymbol(8, 0);
             Item(t)->setSymbol(8, 0);
             Item(t)->setSymbol(64, 0);
             Item(t)->setSymbol(-1, 0);
             Item(t)->setLineWeldSymbol(9, 0);
             // A weld code past the table leaves a bare item, unlike the symbol code 64 above,
             // which is written as unset.
             Item(t)->setLineWeldSymbol(58, 0);
             Item(t)->setLineWeldSupplementalSymbol(21, 0);
             Item(t)->setFormat(6, 1);
             // A format code that has no row, such as 12, leaves the item in place without a
             // format; code 6 reads as string.
             Item(t)->setFormat(12, 1);
         },
         "  Ann3DText\n    Ann3DTextItem \"x\"\n    Ann3DTextItem symbol=phi\n    Ann3DTextItem symbol=unset\n"
         "    Ann3DTextItem symbol=unset\n    Ann3DTextItem lineWeldSymbol=singleVGroove\n    Ann3DTextItem\n"
         "    Ann3DTextItem lineWeldSupplementalSymbol=meltThrough\n    Ann3DTextItem format=string\n"
         "    Ann3DTextItem\n"},
        // Heights but 0 are taken, negative ones too; a width of half a pixel is one;
        // codes outside the tables and colours that do not read set nothing.
        {"styles",
         [](TvxPMIText* t) {
             // The height stays -2.5: it is neither refused for its sign nor converted to metres.
             t->setTextHeight(-2.5, 1);
             t->setTextLineWidth(1, 0.5, 1);
             t->setTextColour("FF0000", 0);
             t->setStrikethrough(3, 1);
             t->setSubscript(2, 1);
             t->setUnderline(2, 1);
             // Justification 9 does not appear in the result, although the conversion function by
             // itself maps 9 to unset.
             t->setJustification(9, 1);
             t->setTextThickness(3, 1);
             TvxPMITextItem* item = Item(t, "y");
             // Zero is the one height left out, so this item prints no textHeight.
             item->setTextHeight(0, 1);
             item->setTextColour("0x00FF0000", 1);
             // Code 0 is a real value and prints as none, whereas the 3 given to the text above
             // prints nothing.
             item->setStrikethrough(0, 1);
             // A width of 0 in both numbers makes no line width, while the 1 and 0.5 of the text
             // make one.
             item->setTextLineWidth(0, 0, 1);
         },
         "  Ann3DText textHeight=-2.5 textLineWidthRef=->LineWidth\n"
         "    Ann3DTextItem strikethrough=none textColour=0 0 1 1 \"y\"\n"},
    };
    std::vector<Build> builds;
    for (const Case& c : cases) builds.push_back(WithText(c.build));
    std::vector<std::string> read = Read(builds);
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) EXPECT_EQ(TextOf(read[i]), cases[i].text) << cases[i].what;
}

// The same three items are read with and without the variable. Unset, they stay as they are, line
// feeds inside them included.
TEST_F(PmiDisplayRead, LineFeedsSplitItemsWhenTheEnvironmentAsksForIt)
{
    const Build text = WithText([](TvxPMIText* t) {
        Item(t, "A\nB")->setBold(1, 1);
        Item(t, "\n");
        Item(t, "C");
    });
    EXPECT_EQ(TextOf(ReadOne(text)),
              "  Ann3DText\n    Ann3DTextItem bold=true \"A\nB\"\n    Ann3DTextItem \"\n\"\n    Ann3DTextItem \"C\"\n");
    // The variable is set for the whole process, so it has to be in place before the read and gone
    // after it.
    setenv("KQII_JT2KQ_IMPORT_PMI", "1", 1);
    // Traced: the bold "A\nB" gives an empty bold item, then "A", "/n", "B", "/n". The item that
    // is only a line feed gives a single space and "/n". "C" has no line feed and passes through
    // as one item.
    const std::string split = TextOf(ReadOne(text));
    // Cleared right after the read, before any expectation, so that other tests in this process do
    // not split their items.
    unsetenv("KQII_JT2KQ_IMPORT_PMI");
    // The item's own attributes stay on its first item; every piece is followed by "/n".
    EXPECT_EQ(split,
              "  Ann3DText\n    Ann3DTextItem bold=true\n    Ann3DTextItem \"A\"\n    Ann3DTextItem \"/n\"\n"
              "    Ann3DTextItem \"B\"\n    Ann3DTextItem \"/n\"\n    Ann3DTextItem \" \"\n    Ann3DTextItem \"/n\"\n"
              "    Ann3DTextItem \"C\"\n");
}

// A format takes only heights above 0, unlike a text, which also takes negative ones: -1.5 is
// dropped and 3.5 kept. Justifications 9 and -1 are dropped and do not appear as unset.
TEST_F(PmiDisplayRead, TextFormatsTakePositiveHeightsAndEveryItem)
{
    struct Case {
        double height;
        int justification;
        const char* format;
    };
    const Case cases[] = {
        {0, 0, "Ann3DTextFormat justification=right\n"},
        {-1.5, 1, "Ann3DTextFormat justification=centre\n"},
        {3.5, 2, "Ann3DTextFormat justification=left textHeight=3.5\n"},
        {3.5, 9, "Ann3DTextFormat textHeight=3.5\n"},
        {3.5, -1, "Ann3DTextFormat textHeight=3.5\n"},
    };
    std::vector<Build> builds;
    for (const Case& c : cases)
        builds.push_back([c](TvxPMIAnnotation* a) {
            TvxPMITextFormat* format = nullptr;
            ASSERT_TRUE(a->addTextFormat(format));
            format->setTextHeight(c.height, 1);
            format->setJustification(c.justification, 1);
        });
    // The last note has items but no height or justification, which shows that a format is kept
    // for its items alone.
    builds.push_back([](TvxPMIAnnotation* a) {
        TvxPMITextFormat* format = nullptr;
        ASSERT_TRUE(a->addTextFormat(format));
        TvxPMITextItem* item = nullptr;
        format->addItem(item, "one", 0);
        // The item is added with empty content so that the symbol set next can show; code 10 reads
        // as degrees.
        format->addItem(item, "", 0);
        item->setSymbol(10, 0);
        // The line feed must survive although the variable is set below; the same content in a
        // text would be split.
        format->addItem(item, "A\nB", 0);
    });
    setenv("KQII_JT2KQ_IMPORT_PMI", "1", 1);  // formats never split their items
    std::vector<std::string> read = Read(builds);
    unsetenv("KQII_JT2KQ_IMPORT_PMI");
    // One more than the rows, for the note with items, which read.back() picks up at the end.
    ASSERT_EQ(read.size(), std::size(cases) + 1);
    // Cuts from the format to the end of the description and drops its indentation of two spaces.
    // The comparison holds because the format is the last thing described.
    auto format = [](const std::string& r) { return r.substr(r.find("  Ann3DTextFormat") + 2); };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(format(read[i]), cases[i].format) << i;
    EXPECT_EQ(format(read.back()),
              "Ann3DTextFormat\n    Ann3DTextItem \"one\"\n    Ann3DTextItem symbol=degrees\n"
              "    Ann3DTextItem \"A\nB\"\n");
}

// A group is read only with purpose 1 and a geometry that is not empty; purpose 2 or a count of 0
// gives none. Axes 1 is horizontal, 0 is horizontalVertical, and 3 leaves the attribute out but
// keeps the group.
TEST_F(PmiDisplayRead, DisplayAreaGroupsOfTheReadingDirection)
{
    struct Case {
        int purpose;
        int count;
        int axes;
        const char* group;
    };
    const Case cases[] = {
        {1, 2, 1, "Ann3DDisplayAreaGeometryGroup direction=0 1 0 name=Turning purpose=readingDirection "
                  "rotationAxes=horizontal rotationPoint=0.001 0.002 0.003\n"},
        {1, 2, 0, "Ann3DDisplayAreaGeometryGroup direction=0 1 0 name=Turning purpose=readingDirection "
                  "rotationAxes=horizontalVertical rotationPoint=0.001 0.002 0.003\n"},
        {1, 2, 3, "Ann3DDisplayAreaGeometryGroup direction=0 1 0 name=Turning purpose=readingDirection "
                  "rotationPoint=0.001 0.002 0.003\n"},
        {2, 2, 1, ""},
        {1, 0, 1, ""},
    };
    std::vector<Build> builds;
    for (const Case& c : cases)
        builds.push_back([c](TvxPMIAnnotation* a) {
            TvxPMIDisplayAreaGeometryGroup* group = nullptr;
            ASSERT_TRUE(a->addDisplayAreaGeometryGroup(group));
            group->setPurpose(c.purpose, 1);
            group->setName("Turning", 1);
            group->setRotationAxes(c.axes, 1);
            // A point is a length and goes from 1 2 3 millimetres to 0.001 0.002 0.003; the
            // direction below is left as it is.
            group->setRotationPoint(1, 2, 3, 1);
            group->setDirection(0, 1, 0, 1);
            // The two arrays are parallel: entry i of each together names one piece of geometry.
            // The count passed below says how many entries are used, so with 0 the group is empty
            // although the arrays are not.
            const int components[] = {0, 2};
            const unsigned ids[] = {1, 1};
            group->setGeometry(c.count, components, ids, 1);
        });
    std::vector<std::string> read = Read(builds);
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) {
        // A missing group compares as an empty text, which is what the last two rows expect.
        const size_t at = read[i].find("  Ann3DDisplayAreaGeometryGroup");
        EXPECT_EQ(at == std::string::npos ? "" : read[i].substr(at + 2), cases[i].group) << i;
    }
}
