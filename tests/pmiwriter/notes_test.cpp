// Notes and the annotations written like them, both ways: notes with their texts,
// alternative and placed texts, standards and display settings; user-defined symbols;
// circle centres; specifications; organisations with their address and site.

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// The values an entity's kind adds (not the display, name or common attributes).
const std::set<std::string> kCommon = {
    "NameComponents", "Keyword",   "DisplayPlane",   "TextOrigin", "TextDirection", "VisualFrame",
    "Blanked",        "AttrProperties", "PMIType",   "Units",      "Unit",          "VisualTextHeight",
    "VisualPolylines",
};

// Turns one annotation into one line-based text on each side of the round trip, so a whole entity
// is compared as a string and an extra or lost value shows up as a mismatch. Both lookups go by
// name and give the first match. The fields in kCommon are left out on the written side, so a test
// that cares about one of them has to ask the entity itself.
class PmiNotes : public PmiRoundTrip {
protected:
    // The written entity of that name, as WrittenFields gives it without the shared fields.
    std::string WrittenNamed(const std::string& name)
    {
        // The first entity of that name wins, so names in a fixture must be unique for each to be
        // compared. Numbers are rounded in the finished text, which lets the tables hold short
        // literals.
        for (const WrittenEntity& e : WrittenEntities(WrittenPart()))
            if (e.name == name) return RoundedNumbers(WrittenFields(e.entity, {}, kCommon));
        // No row expects "-", so an entity that was not written fails the comparison and the
        // message shows the dash instead of a text.
        return "-";
    }
    // The read definition of that name, as DescribeElement gives it.
    static std::string ReadNamed(const std::vector<ReadAnnotation>& read, const std::string& name)
    {
        // Only the definition is described here. What hangs on the instance, such as the display
        // and the references, is not part of this text and needs its own check.
        for (const ReadAnnotation& a : read)
            if (a.name == name) return RoundedNumbers(DescribeElement(a.definition));
        // As on the written side, a missing annotation becomes a mismatch. The checks that later
        // run only for a certain name can rely on this, since an absent name has already failed.
        return "-";
    }
};

}  // namespace

namespace {

// One annotation as it should look on both sides. The nested objects follow their owner: on the
// written side "#" stands for an object whose own line comes after a line feed, on the read side
// children are indented by two spaces for each level.
struct Case {
    // The key of both lookups, and the label printed when the row fails.
    const char* name;
    // InUnits converts the marked lengths for the units of the pass, so one row serves both.
    // Directions and plain factors have no mark: in Logo the origin is "~0.005", while the scale
    // 2.5 and the direction 1 0 0 stay as they are.
    const char* written;  // the entity's own values, lengths marked "~"
    // Compared without InUnits, so lengths must come back the same whatever units the part was
    // written in: the diameter of Hole is 0.004 in both passes.
    const char* read;     // the definition read back
};

// The nested lines of a written text run depth first. For Weld, "Texts=[2] # #" is followed by the
// first text with its three items, then the second with its one, then the alternative and placed
// texts. The line feed in "SEE DETAIL" appears as the characters \x0a in the written text and as a
// real line feed in the read one.
const Case kCases[] = {
    // Texts (a line feed, a symbol, a weld symbol), an alternative text, two placed
    // texts (the second without a text), the standard and the note's settings.
    {"Weld",
     "AttachmentType={8, 1} Texts=[2] # # AltTexts=[1] # NoteTexts=[2] # # Standard={2, 0} Identifier={\"N-1\", 0} "
     "Category={\"general\", 0} Revision={\"B\", 0} DisplayType={1, 1} DatumOnLeader={2, 1} AllAround={1, 0} "
     "AllOver={1, 0}\n"
     "TvxPMIText: Item=[3] # # #\nTvxPMITextItem: String={\"SEE\\x0aDETAIL\", 0}\nTvxPMITextItem: Symbol={8, 0}\n"
     "TvxPMITextItem: LineWeldSymbol={12, 0}\n"
     "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"2\", 0}\n"
     "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"http://example.org\", 0} Format={7, 1}\n"
     "TvxPMIPlacedText: Text=# Origin={(~0.01 ~0.02 0), 0} Direction={(0 1 0), 0}\n"
     "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"A\", 0}\n"
     "TvxPMIPlacedText: Origin={(~0.03 0 0), 0}",
     "Note allAround=true allOver=true category=general identifier=N-1 name=Weld revision=B standard=ISO\n"
     "  Ann3DAltText\n    Ann3DTextItem format=reference \"http://example.org\"\n"
     "  Ann3DText\n    Ann3DTextItem \"SEE\nDETAIL\"\n    Ann3DTextItem symbol=phi\n"
     "    Ann3DTextItem lineWeldSymbol=fillet\n"
     "  Ann3DText\n    Ann3DTextItem \"2\"\n"
     "  Ann3DUserDefinedSymbolText direction=0 1 0 origin=0.01 0.02 0\n    Ann3DText\n      Ann3DTextItem \"A\"\n"
     "  Ann3DUserDefinedSymbolText origin=0.03 0 0\n"},
    // A note without a display keeps its values.
    {"Bare", "Texts=[1] # Identifier={\"N-2\", 0}\nTvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"ONLY\", 0}",
     "Note identifier=N-2 name=Bare\n  Ann3DText\n    Ann3DTextItem \"ONLY\"\n"},
    {"Logo",
     "LineStyle={2, 1} Scale={2.5, 1} Filename={\"logo.cgm\", 1} UserDefinedSymbolTexts=[1] #\n"
     "TvxPMIPlacedText: Text=# Origin={(~0.005 0 0), 0} Direction={(1 0 0), 0}\n"
     "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"X\", 0}",
     "UserDefinedSymbol filenameRef=logo.cgm lineStyle=dotted name=Logo scale=2.5\n"
     "  Ann3DUserDefinedSymbolText direction=1 0 0 origin=0.005 0 0\n    Ann3DText\n      Ann3DTextItem \"X\"\n"},
    {"Hole",
     "AttachmentType={8, 1} Diameter={~0.004, 0} DiameterOverride={1, 0} AxisDirection={(0 0 1), 1} "
     "NormalDirection={(1 0 0), 1} Position={(~0.01 ~0.02 ~0.03), 1} CoordinatedEntitys=[1] # Precision={3, 0} "
     "DisplayType={0, 1}\nTvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"H1\", 0}",
     "CircleCentre axisDirection=0 0 1 diameter=0.004 diameterOverride=true name=Hole normalDirection=1 0 0 "
     "position=0.01 0.02 0.03\n  Ann3DCoordinatedEntity\n    Ann3DTextItem \"H1\"\n"},
    {"Steel",
     "Identifier={\"M-1\", 0} Revision={\"C\", 0} Nomenclature=# OpenField=#\n"
     "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"S235\", 0}\n"
     "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"hot rolled\", 0}",
     "MaterialSpec identifier=M-1 name=Steel revision=C\n  Ann3DNomenclature\n    Ann3DTextItem \"S235\"\n"
     "  Ann3DOpenField\n    Ann3DTextItem \"hot rolled\"\n"},
    // A PartSpec with only a revision gets only that.
    {"Bracket", "Revision={\"D\", 0}", "PartSpec name=Bracket revision=D\n"},
    {"Paint", "Identifier={\"P-9\", 0} OpenField=#\nTvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"two coats\", 0}",
     "ProcessSpec identifier=P-9 name=Paint\n  Ann3DOpenField\n    Ann3DTextItem \"two coats\"\n"},
    {"Mass", "AttachmentType={8, 1} Standard={1, 0} AttributeName=[2] {\"Mass\", 0} {\"Grade\", 0} IncludeLabels={1, 1}",
     "AttributeNote name=Mass standard=JIS\n  Ann3DAttributeName \"Mass\"\n  Ann3DAttributeName \"Grade\"\n"},
    // The first organisation and the site the instance refers to; the second organisation
    // is reported.
    {"Maker",
     "Organisation=# Site=#\n"
     "TvxOrganisation: Name={\"Makers\", 0} CageCode={\"F1234\", 0} Address=#\n"
     "TvxAddress: InternalLocation={\"B2\", 0} StreetNumber={\"12\", 0} Street={\"Main Street\", 0} "
     "Town={\"Lyon\", 0} Region={\"ARA\", 0} PostalCode={\"69001\", 0} Country={\"FR\", 0} "
     "EMailAddress={\"office@example.org\", 0} Telephone={\"+33 4 00\", 0} Web={\"example.org\", 0}\n"
     "TvxSite: SiteId={\"S-7\", 0} Address=#\nTvxAddress: Town={\"Grenoble\", 0}",
     "Ann3DOrganisation name=Maker\n"},
};

}  // namespace

// Each pass writes the fixture, compares every row of kCases with the written part, reads the part
// back and compares the rows again. The displays, the references of the instance and the
// organisation objects follow separately, because the text of a definition does not hold them.
TEST_F(PmiNotes, NotesSymbolsCentresSpecificationsAndOrganisationsBothWays)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Metres ? "metres" : "millimetres");
        // Has to come before the write: a warning left from the first pass could be counted again
        // in the second.
        Warnings().clear();
        // Everything below looks at the written part, so a failed write ends the test here and
        // prints its codes.
        ASSERT_TRUE(Write(PmiFixture("notes/notes.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // An expectation and not an assertion, so one wrong row does not hide the others.
        for (const Case& c : kCases) EXPECT_EQ(WrittenNamed(c.name), InUnits(c.written, units)) << c.name;
        int second = 0;
        // The comparison gives 0 or 1, so each warning adds at most one, however often it holds
        // the phrase.
        for (const std::string& w : Warnings()) second += w.find("refers to a second organisation") != std::string::npos;
        // Exactly one: leaving out the second organisation silently would give 0, reporting it
        // twice would give 2.
        EXPECT_EQ(second, 1);
        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        const std::vector<ReadAnnotation> read = Annotations(document);
        for (const Case& c : kCases) EXPECT_EQ(ReadNamed(read, c.name), c.read) << c.name;

        // The note's display: flat to the screen (said by an attribute property too) and
        // its datum on the leader.
        TvxPMIEntity* weld = nullptr;
        // Fetches the entity itself, since the property checked below belongs to AttrProperties,
        // which kCommon keeps out of the row's text. There is no break, so the last entity of that
        // name would be taken.
        for (const WrittenEntity& e : WrittenEntities(WrittenPart()))
            if (e.name == "Weld") weld = e.entity;
        TvxString inPlane;
        // Must stand before the cast and the call, which would go through a null pointer if Weld
        // were missing.
        ASSERT_NE(weld, nullptr);
        // The cast is unchecked and holds only as long as a note is written as a
        // TvxPMIGenericEntity.
        EXPECT_TRUE(static_cast<TvxPMIGenericEntity*>(weld)->getAttrProperty("PMITextInPlane", inPlane));
        EXPECT_EQ(inPlane.toUtf8(), "0");
        for (const ReadAnnotation& a : read) {
            // The display is resolved from the instance, not from the definition. It may be null
            // for names that need none; in the branches below a dynamic_cast of null gives null,
            // so one assertion catches both a missing display and one of the wrong class.
            norix_api::Object* display = a.instance->ResolveDisplayURI();
            if (a.name == "Weld") {
                auto* noteDisplay = dynamic_cast<norix60::NoteDisplay*>(display);
                ASSERT_NE(noteDisplay, nullptr);
                EXPECT_EQ(noteDisplay->GetDisplayType(), norix60::eAnn3DNoteDisplayEnumFlatToScreen);
                // The read side of DatumOnLeader={2, 1} in the Weld row, which the row's read text
                // does not show.
                EXPECT_EQ(noteDisplay->GetDatumOnLeader(), norix60::eAnn3DDatumOnLeaderEnumFilled);
            }
            if (a.name == "Mass") {
                auto* attributesDisplay = dynamic_cast<norix60::AttributeNoteDisplay*>(display);
                ASSERT_NE(attributesDisplay, nullptr);
                // Comes from IncludeLabels={1, 1} in the Mass row.
                EXPECT_TRUE(attributesDisplay->GetIncludeLabels());
            }
            if (a.name == "Hole") {
                auto* centreDisplay = dynamic_cast<norix60::CircleCentreDisplay*>(display);
                ASSERT_NE(centreDisplay, nullptr);
                // The precision is written with the circle centre, as Precision={3, 0}, but read
                // back on its display, so it is missing from the row's read text.
                EXPECT_EQ(centreDisplay->GetPrecision(), 3);
                EXPECT_EQ(centreDisplay->GetDisplayType(), norix60::eAnn3DCircleCentreDisplayFlatToSurface);
            }
            // The organisation and the site are objects of the document, with their
            // addresses, that the instance refers to.
            if (a.name == "Maker") {
                // The descriptions are joined in the order of the references, so order and number
                // both count: the organisation first, then the site, and a third reference would
                // make the text longer.
                std::string references;
                for (norix60::GDEReference* r : a.instance->GetReferences()) references += DescribeElement(r);
                EXPECT_EQ(references,
                          "GDEReference\n  LocatorRef locationRef=->Organisation(Makers)\n"
                          "GDEReference\n  LocatorRef locationRef=->Site\n");
            }
        }
        std::string objects;
        // Lists every object of the two classes in the document, organisations first. As the
        // expected text has a single Organisation, the second one named in the warning must not
        // turn up here either.
        for (const char* cls : {"Organisation", "Site"})
            for (norix_api::Object* o : document->GetElementsByClass(cls)) {
                objects += DescribeElement(o);
                // Reset for each object, so the address of the organisation cannot be carried over
                // to the site.
                norix_api::Object* address = nullptr;
                if (auto* organisation = dynamic_cast<norix60::Organisation*>(o)) address = organisation->ResolveAddressURI();
                if (auto* site = dynamic_cast<norix60::Site*>(o)) address = site->ResolveAddressURI();
                // Puts the address directly after its owner. Without one the line is left out and
                // the comparison below fails.
                if (address) objects += DescribeElement(address);
            }
        // Two separate addresses are expected, Lyon under the organisation and Grenoble under the
        // site, with the values of the Maker row.
        EXPECT_EQ(objects,
                  "Organisation addressRef=->Address cageCode=F1234 name=Makers\n"
                  "Address country=FR eMailAddress=office@example.org internalLocation=B2 postalCode=69001 region=ARA "
                  "street=Main Street streetNumber=12 telephone=+33 4 00 town=Lyon web=example.org\n"
                  "Site addressRef=->Address siteId=S-7\nAddress town=Grenoble\n");
    }
}

// The definitions here have instances but no display. Two of them share a class and one has
// another, which tells a report for each class apart from a report for each annotation. Nothing is
// read back.
TEST_F(PmiNotes, AnnotationsWithoutTheirDisplayKeepTheirValuesAndAreReported)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        Warnings().clear();
        // The lookups below use the names, while the ids only tie each instance to its definition,
        // as "#c" ties i to Hole.
        ASSERT_TRUE(Write(AnnotatedPart("<CircleCentre id=\"c\" name=\"Hole\" diameter=\"0.002\"/>"
                                        "<CircleCentre id=\"d\" name=\"Pin\" diameter=\"0.003\"/>"
                                        "<CoordinateNote id=\"n\" name=\"At\" xOverride=\"0.004\"/>"
                                        "<Ann3DInstance id=\"i\" instancedRef=\"#c\"/>"
                                        "<Ann3DInstance id=\"j\" instancedRef=\"#d\"/>"
                                        "<Ann3DInstance id=\"k\" instancedRef=\"#n\"/>",
                                        "i j k", units))
                        .Ok())
            << testsupport::Codes(writeResult_);
        // The whole text is compared, so besides the common fields nothing but the diameter may be
        // written. Hole in kCases, which has a display, also gets an AttachmentType and a
        // DisplayType.
        EXPECT_EQ(WrittenNamed("Hole"), InUnits("Diameter={~0.002, 0}", units));
        EXPECT_EQ(WrittenNamed("Pin"), InUnits("Diameter={~0.003, 0}", units));
        EXPECT_EQ(WrittenNamed("At"), InUnits("XOverride={~0.004, 0}", units));
        int centres = 0, notes = 0;
        for (const std::string& w : Warnings()) {
            // Hole and Pin both lack a display, yet the sum has to stay at 1; a warning for each
            // annotation would make it 2.
            centres += w.find("CircleCentre has no display") != std::string::npos;
            notes += w.find("CoordinateNote has no display") != std::string::npos;
        }
        EXPECT_EQ(centres, 1);  // once per part and class
        EXPECT_EQ(notes, 1);
    }
}

namespace {

// Lengths marked "~" as for kCases; "#id" is the JT id of the coordinate system.
const Case kKinds[] = {
    // Every value of a coordinate note, its precision and its coordinate system by id.
    {"Hole 1",
     "AttachmentType={8, 1} Standard={0, 0} Identifier={\"C-1\", 0} Category={\"holes\", 0} Revision={\"A\", 0} "
     "TextBox={1, 0} IncludeX={1, 1} XPrefix={\"X=\", 0} XSuffix={\" mm\", 0} IncludeY={1, 1} YPrefix={\"Y=\", 0} "
     "ZSuffix={\"!\", 0} IncludeI={1, 1} IPrefix={\"I \", 0} IncludeJ={1, 1} JSuffix={\"j\", 0} IncludeK={1, 1} "
     "KPrefix={\"K\", 0} KSuffix={\"k\", 0} IncludeLabel={1, 1} LabelPrefix={\"[\", 0} LabelSuffix={\"]\", 0} "
     "IncludeLevel={1, 1} LevelPrefix={\"L\", 0} LevelSuffix={\"/\", 0} Precision={4, 0} CoordinateSystemRef={#id, 1} "
     "XOverride={~0.012, 0} YOverride={~0.004, 0} ZOverride={~0.5, 0} IOverride={~0.001, 0} JOverride={~0.002, 0} "
     "KOverride={~0.003, 0}",
     "CoordinateNote category=holes coordinateSystemRef=->CoordinateSystem(Datum frame) iOverride=0.001 iPrefix=I  "
     "identifier=C-1 includeI=true includeJ=true includeK=true includeLabel=true includeLevel=true includeX=true "
     "includeY=true jOverride=0.002 jSuffix=j kOverride=0.003 kPrefix=K kSuffix=k labelPrefix=[ labelSuffix=] "
     "levelPrefix=L levelSuffix=/ name=Hole 1 revision=A standard=ASME textBox=true xOverride=0.012 xPrefix=X= "
     "xSuffix= mm yOverride=0.004 yPrefix=Y= zOverride=0.5 zSuffix=!\n"},
    // A second note on the same coordinate system.
    {"Hole 2", "AttachmentType={8, 1} IncludeZ={1, 1} CoordinateSystemRef={#id, 1}",
     "CoordinateNote coordinateSystemRef=->CoordinateSystem(Datum frame) includeZ=true name=Hole 2\n"},
    // A coordinate system that is not written with the part has no JT id.
    {"Stray", "AttachmentType={8, 1} CoordinateSystemRef={-1, 1}", "CoordinateNote name=Stray\n"},
    // Nor does other geometry count.
    {"Astray", "AttachmentType={8, 1} CoordinateSystemRef={-1, 1}", "CoordinateNote name=Astray\n"},
    // A balloon is a note: its texts (two lines, a symbol) and identifier; its leader.
    {"Item 7",
     "AttachmentType={3, 1} Leader=[1] # Texts=[2] # # Identifier={\"B-7\", 0} BalloonId={\"7\", 0} "
     "Radius={~0.005, 1} Shape={5, 0} LeaderType={2, 1}\n"
     "TvxPMILeader: Terminator={(~0.01 ~0.02 0), 1} ArrowType={2, 1}\n"
     "TvxPMIText: Item=[2] # #\nTvxPMITextItem: String={\"7\", 0}\nTvxPMITextItem: Symbol={8, 0}\n"
     "TvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"SPARE\", 0}",
     "Balloon balloonId=7 identifier=B-7 name=Item 7 shape=square\n  Ann3DText\n    Ann3DTextItem \"7\"\n"
     "    Ann3DTextItem symbol=phi\n  Ann3DText\n    Ann3DTextItem \"SPARE\"\n"},
    // So is an e-marking.
    {"Export",
     "Texts=[1] # Category={\"restricted\", 0} Type={0, 0}\nTvxPMIText: Item=[1] #\nTvxPMITextItem: String={\"EAR99\", 0}",
     "Ann3DeMarking category=restricted name=Export type=exportControl\n  Ann3DText\n    Ann3DTextItem \"EAR99\"\n"},
    {"Harness",
     "AttachmentType={8, 1} Standard={2, 0} Type={0, 0} LocationOnCurve={0.5, 1} AttributeName=[1] {\"Colour\", 0} "
     "Precision={3, 1} IncludeLabels={1, 1}",
     "BundleDressingNote locationOnCurve=0.5 name=Harness standard=ISO type=bundleNote\n"
     "  Ann3DAttributeName \"Colour\"\n"},
};

// The id is known only after the part is written, so the table holds a placeholder that is filled
// in here. With the id 5, "CoordinateSystemRef={#id, 1}" becomes "CoordinateSystemRef={5, 1}". The
// text is taken by value, so the row stays unchanged for the second pass, and only the first
// placeholder is replaced.
std::string WithId(std::string text, int id)
{
    // Searches for all three characters, because a bare "#" in the rows stands for a nested object
    // and must stay.
    const size_t at = text.find("#id");
    // Rows without a placeholder come back unchanged. The test for npos is needed, as replace
    // throws when the position lies beyond the end.
    return at == std::string::npos ? text : text.replace(at, 3, std::to_string(id));
}

}  // namespace

// Follows the same path as the test for kCases, with three additions: reports that do not make the
// write fail, a coordinate system that two notes share, and the displays compared as one text.
TEST_F(PmiNotes, CoordinateNotesBalloonsEMarkingsAndBundleNotesBothWays)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Metres ? "metres" : "millimetres");
        // The result is kept because it is used twice: the write must succeed and still carry the
        // reports compared below.
        const norix_api::Result written = Write(PmiFixture("notes/kinds.plmxml", units));
        ASSERT_TRUE(written.Ok()) << ErrorLines(written);
        // Compared as a whole, so order and number count and any further report fails. The two
        // notes without a usable coordinate system are the ones whose rows expect -1 as the
        // reference.
        EXPECT_EQ(ErrorLines(written),
                  "6/1 The coordinate system of coordinate note stray is not written with the part; the note refers "
                  "to none\n"
                  "6/1 The coordinate system of coordinate note astray is not written with the part; the note refers "
                  "to none\n");
        // The second argument selects the coordinate systems, which the lookups by name do not ask
        // for.
        const std::vector<WrittenEntity> systems = WrittenEntities(WrittenPart(), TvxPMICoordinateSystem::classTypeID());
        // Hole 1 and Hole 2 refer to the same system, so it must be written once and not once for
        // each note. The assertion also guards the access to systems[0] below.
        ASSERT_EQ(systems.size(), 1u);
        // Both rows with a placeholder get the same id. Stray and Astray have none and keep their
        // -1.
        for (const Case& c : kKinds)
            EXPECT_EQ(WrittenNamed(c.name), InUnits(WithId(c.written, systems[0].id), units)) << c.name;

        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        const std::vector<ReadAnnotation> read = Annotations(document);
        for (const Case& c : kKinds) EXPECT_EQ(ReadNamed(read, c.name), c.read) << c.name;
        std::string displays;
        norix_api::Object* system = nullptr;
        for (const ReadAnnotation& a : read) {
            // Joined in the order in which the annotations are read, so the expected text below
            // depends on that order too.
            displays += DescribeDisplay(a);
            // Both notes refer to the one coordinate system of the construction geometry.
            if (auto* note = dynamic_cast<norix60::CoordinateNote*>(a.definition); note && note->HasCoordinateSystemURI()) {
                // The first note with a coordinate system sets the reference, and each later one
                // is compared with it. Stray and Astray have no such URI and are passed over.
                if (!system) system = note->ResolveCoordinateSystemURI();
                // Compares pointers, not values: a second coordinate system with the same origin
                // and axes would fail.
                EXPECT_EQ(note->ResolveCoordinateSystemURI(), system) << a.name;
            }
        }
        // Also fails when no note came back with a coordinate system, in which case the loop above
        // compared nothing.
        ASSERT_NE(system, nullptr);
        const std::string described = RoundedNumbers(DescribeElement(system));
        // Takes only the first line, the coordinate system's own attributes, and leaves out its
        // children. The origin is expected as 0.01 0.02 0.03 in both passes.
        EXPECT_EQ(described.substr(0, described.find('\n')),
                  "CoordinateSystem name=Datum frame origin=0.01 0.02 0.03 xAxis=1 0 0 zAxis=0 0 1");
        // The coordinate note's precision, the balloon's radius, leader type and leader,
        // the bundle note's settings.
        const std::string plane = "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n";
        // The order is not that of kKinds: the display of the fourth coordinate note comes last,
        // after the bundle note's. Values missing from the rows' read texts are checked here, such
        // as precision=4 for Hole 1 and radius=0.005 for the balloon. The e-marking's row has no
        // AttachmentType, yet its display reads as noLeader with a zero text direction.
        EXPECT_EQ(displays,
                  "CoordinateNoteDisplay attachmentType=noLeader precision=4 textDirection=1 0 0 textOrigin=0 0 0\n" +
                      plane + "CoordinateNoteDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n" +
                      plane + "CoordinateNoteDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n" +
                      plane +
                      "BalloonDisplay attachmentType=leader leaderType=extension radius=0.005 textDirection=1 0 0 "
                      "textOrigin=0 0 0\n" +
                      plane + "  Ann3DLeader arrowType=filled terminator=0.01 0.02 0\n" +
                      "Ann3DeMarkingDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n" + plane +
                      "BundleDressingNoteDisplay attachmentType=noLeader includeLabels=true precision=3 "
                      "textDirection=1 0 0 textOrigin=0 0 0\n" +
                      plane + "CoordinateNoteDisplay attachmentType=noLeader textDirection=1 0 0 textOrigin=0 0 0\n" +
                      plane);
    }
}
