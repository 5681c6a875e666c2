// Notes read from JT files built with the toolkit stand-in: texts kept as numbered
// attribute properties, hidden texts and URLs, counts a file may hold (none, past its
// properties, the largest int), and the display type of an older writer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

using Properties = std::vector<std::pair<const char*, const char*>>;

class PmiNotesRead : public PmiRoundTrip {
protected:
    // The note definitions (with their displays) read from a millimetre part with one
    // note per list of attribute properties; each build may set more.
    std::vector<std::string> Read(const std::vector<Properties>& notes,
                                  const std::function<void(TvxPMINote*)>& build = nullptr)
    {
        {
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            int id = 0;
            for (const Properties& properties : notes) {
                auto* note = static_cast<TvxPMINote*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
                note->setId(++id);
                for (const auto& [key, value] : properties) note->addAttrProperty(key, value, 0);
                if (build) build(note);
            }
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        std::vector<std::string> out;
        for (const ReadAnnotation& a : Annotations(ReadBack())) {
            std::string text = DescribeElement(a.definition);
            text = text.substr(text.find('\n') + 1);  // the definition's own line holds its name
            out.push_back(text);
        }
        return out;
    }
};

}  // namespace

TEST_F(PmiNotesRead, CountsOfAFileCreateNoMoreThanItsProperties)
{
    struct Case {
        const char* count;
        const char* hidden;  // the alternative text of two hidden texts and one URL
        const char* texts;   // the texts of numbered properties
    };
    const char* const kAlt = "  Ann3DAltText\n";
    const char* const kHidden = "    Ann3DTextItem format=string \"a\"\n    Ann3DTextItem format=string \"b\"\n";
    const char* const kUrl = "    Ann3DTextItem format=reference \"u\"\n";
    const char* const kText = "  Ann3DText\n";
    const char* const kItems = "    Ann3DTextItem \"A\"\n    Ann3DTextItem \"B\"\n";
    const Case cases[] = {
        {"0", "", ""},
        {"1", "    Ann3DTextItem format=string \"a\"\n", "    Ann3DTextItem \"A\"\n"},
        {"2147483647", kHidden, kItems},
        {"40", kHidden, kItems},
        {"-3", "", ""},
        {"many", "", ""},
    };
    std::vector<Properties> notes;
    for (const Case& c : cases)
        notes.push_back({{"NumHiddenText", c.count}, {"HiddenText0", "a"}, {"HiddenText1", "b"},
                         {"NumURL", c.count == std::string("0") ? "0" : "1"}, {"URL0", "u"},
                         {"NumTexts", c.count}, {"Text_1_NumTextItems", c.count},
                         {"Text_1_Item_1_Content", "A"}, {"Text_1_Item_2_Content", "B"}});
    const std::vector<std::string> read = Read(notes);
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(cases[i].count);
        const Case& c = cases[i];
        const bool oneUrl = c.count != std::string("0");
        // The alternative text and the text are made as soon as their counts answer.
        std::string expected = std::string(kAlt) + c.hidden + (oneUrl ? kUrl : "");
        const bool textMade = std::string(c.count) != "0" && std::string(c.count) != "-3" &&
                              std::string(c.count) != "many";
        if (textMade) expected += std::string(kText) + c.texts;
        EXPECT_EQ(read[i], expected);
    }
}

TEST_F(PmiNotesRead, TextsOfNumberedPropertiesAndOfTheToolkit)
{
    const Properties kTwoLines = {{"NumTexts", "1"},
                                  {"Text_1_NumTextItems", "3"},
                                  {"Text_1_Item_1_Content", "first\nsecond"},
                                  {"Text_1_Item_1_Underline", "under"},
                                  {"Text_1_Item_3_Content", "x"}};
    // Item 2 answers neither as a symbol nor as content: it is skipped.
    EXPECT_EQ(Read({kTwoLines})[0],
              "  Ann3DText\n    Ann3DTextItem underline=under \"first\nsecond\"\n    Ann3DTextItem \"x\"\n");
    // With the import flag of the environment the lines are items of their own, "/n"
    // between them and after the text; the underline goes to the last line's item.
    setenv("KQII_JT2KQ_IMPORT_PMI", "1", 1);
    const std::vector<std::string> flagged = Read({kTwoLines});
    unsetenv("KQII_JT2KQ_IMPORT_PMI");
    EXPECT_EQ(flagged[0],
              "  Ann3DText\n    Ann3DTextItem \"first\"\n    Ann3DTextItem \"/n\"\n"
              "    Ann3DTextItem underline=under \"second\"\n    Ann3DTextItem \"x\"\n    Ann3DTextItem \"/n\"\n");
    // Toolkit texts come before the properties, which are then not read.
    const std::vector<std::string> both = Read({kTwoLines}, [](TvxPMINote* note) {
        TvxPMIText* text = nullptr;
        TvxPMITextItem* item = nullptr;
        note->addText(text);
        text->addItem(item, "toolkit", 0);
        note->addText(text);  // a text without items is no text
    });
    EXPECT_EQ(both[0], "  Ann3DText\n    Ann3DTextItem \"toolkit\"\n");
}

TEST_F(PmiNotesRead, TheDisplayTypeOfAnOlderWriterComesFromAnAttributeProperty)
{
    struct Case {
        Properties properties;
        int displayType;  // -1: none set
        const char* read;
    };
    const Case cases[] = {
        {{{"PMITextInPlane", "0"}}, -1, "flatToScreen"},
        {{{"PMITextInPlane", "1"}}, -1, "unset"},
        {{}, -1, "unset"},
        {{{"PMITextInPlane", "0"}}, 0, "flatToSurface"},
        {{}, 1, "flatToScreen"},
    };
    for (const Case& c : cases) {
        Read({c.properties}, [&](TvxPMINote* note) {
            if (c.displayType >= 0) note->setDisplayType(c.displayType, 1);
        });
        const std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), 1u);
        auto* display = dynamic_cast<norix60::NoteDisplay*>(read[0].instance->ResolveDisplayURI());
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(display->GetDisplayType().ToString().ToUtf8(), c.read) << c.displayType;
    }
}

TEST_F(PmiNotesRead, OrganisationsAndSitesAreObjectsOfTheDocument)
{
    using Build = std::function<void(TvxPMIOrganisation*)>;
    struct Case {
        const char* what;
        Build build;
        const char* read;  // the instance's references and the objects they lead to
    };
    const Case cases[] = {
        {"an organisation of no values",
         [](TvxPMIOrganisation* e) {
             TvxOrganisation* o = nullptr;
             e->addOrganisation(o);
         },
         "Organisation\n"},
        {"a site with only its id, an empty organisation name",
         [](TvxPMIOrganisation* e) {
             TvxOrganisation* o = nullptr;
             e->addOrganisation(o);
             o->setName("", 0);
             TvxSite* s = nullptr;
             e->addSite(s);
             s->setSiteId("S-1", 0);
         },
         "Organisation name=\nSite siteId=S-1\n"},
        {"a site of no values",
         [](TvxPMIOrganisation* e) {
             TvxSite* s = nullptr;
             e->addSite(s);
         },
         ""},
        {"a site with its address, no organisation",
         [](TvxPMIOrganisation* e) {
             TvxSite* s = nullptr;
             e->addSite(s);
             TvxAddress* a = nullptr;
             s->addAddress(a);
             a->setTown("Lyon", 0);
             a->setWeb("", 0);
         },
         "Site addressRef=->Address\nAddress town=Lyon web=\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            auto* entity = static_cast<TvxPMIOrganisation*>(
                TvxEntityFactory::createPMI(TvxPMIOrganisation::classTypeID(), part.get()));
            entity->setId(1);
            c.build(entity);
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        const std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), 1u);
        std::string out;
        for (norix60::GDEReference* r : read[0].instance->GetReferences()) {
            auto* locator = dynamic_cast<norix60::LocatorRef*>(r->GetEntityRef());
            norix_api::Object* o = locator ? locator->ResolveLocationURI() : nullptr;
            out += DescribeElement(o);
            norix_api::Object* address = nullptr;
            if (auto* organisation = dynamic_cast<norix60::Organisation*>(o)) address = organisation->ResolveAddressURI();
            if (auto* site = dynamic_cast<norix60::Site*>(o)) address = site->ResolveAddressURI();
            if (address) out += DescribeElement(address);
        }
        EXPECT_EQ(out, c.read);
    }
}

namespace {

// A coordinate system entity of the part, of that id, at (1, 2, 3) in the part's units.
void AddCoordinateSystem(TvxUnitHierarchy* part, int id)
{
    auto* system = static_cast<TvxPMICoordinateSystem*>(
        TvxEntityFactory::createPMI(TvxPMICoordinateSystem::classTypeID(), part));
    system->setId(id);
    system->setName("Frame");
    const double origin[3] = {1, 2, 3}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    system->setCoordinateFrame(origin, x, y);
}

TvxPMICoordinateNote* AddCoordinateNote(TvxUnitHierarchy* part, int id)
{
    auto* note = static_cast<TvxPMICoordinateNote*>(
        TvxEntityFactory::createPMI(TvxPMICoordinateNote::classTypeID(), part));
    note->setId(id);
    note->setName(("Note " + std::to_string(id)).c_str());
    return note;
}

// What a read coordinate note's coordinate system is: its name and origin, "-" for none.
std::string SystemOf(const ReadAnnotation& a)
{
    auto* note = dynamic_cast<norix60::CoordinateNote*>(a.definition);
    auto* system = note ? dynamic_cast<norix60::CoordinateSystem*>(note->ResolveCoordinateSystemURI()) : nullptr;
    if (!system) return "-";
    const norix_api::Vector o = system->GetOrigin();
    return RoundedNumbers(system->GetName().ToUtf8() + " " + std::to_string(o.x) + " " + std::to_string(o.y) + " " +
                          std::to_string(o.z));
}

}  // namespace

TEST_F(PmiNotesRead, EveryCoordinateNoteWaitingForItsCoordinateSystemGetsIt)
{
    // Two notes before the coordinate system they refer to, one after it, one that names
    // an id of no coordinate system (the id of a note), and one with a system of its own
    // (in millimetres, so its origin is 0.001 0.002 0.003 in metres).
    {
        TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
        AddCoordinateNote(part.get(), 1)->setCoordinateSystemRef(10, 1);
        AddCoordinateNote(part.get(), 2)->setCoordinateSystemRef(10, 1);
        AddCoordinateSystem(part.get(), 10);
        AddCoordinateNote(part.get(), 3)->setCoordinateSystemRef(10, 1);
        AddCoordinateNote(part.get(), 4)->setCoordinateSystemRef(1, 1);
        AddCoordinateNote(part.get(), 5)->setCoordinateSystem({1, 2, 3, 0, 1, 0, 1, 0, 0});
        written_ = SaveTree(part.get(), dir_, "pmi.jt");
    }
    norix60::Document* document = ReadBack();
    std::string out;
    for (const ReadAnnotation& a : Annotations(document)) out += a.name + ": " + SystemOf(a) + "\n";
    EXPECT_EQ(out,
              "Note 1: Frame 0.001 0.002 0.003\nNote 2: Frame 0.001 0.002 0.003\nNote 3: Frame 0.001 0.002 0.003\n"
              "Note 4: -\nNote 5:  0.001 0.002 0.003\n");
    // The three share the coordinate system of the construction geometry; the fifth's
    // axes are kept as the file gives them.
    const std::vector<ReadAnnotation> read = Annotations(document);
    ASSERT_EQ(read.size(), 5u);
    auto systemOf = [&](size_t i) {
        return static_cast<norix60::CoordinateNote*>(read[i].definition)->ResolveCoordinateSystemURI();
    };
    EXPECT_EQ(systemOf(0), systemOf(1));
    EXPECT_EQ(systemOf(0), systemOf(2));
    EXPECT_EQ(RoundedNumbers(DescribeElement(systemOf(4))), "CoordinateSystem origin=0.001 0.002 0.003 xAxis=0 1 0 zAxis=1 0 0\n");
}

TEST_F(PmiNotesRead, BalloonAndBundleNoteCodes)
{
    struct Case {
        int shape, leader, bundleType;
        const char* balloon;  // the balloon's shape and its display's leader type
        const char* bundle;   // the bundle note's type
    };
    const Case cases[] = {
        {1, 3, 0, "circle withoutStub", "bundleNote"},
        {11, 1, 1, "underline plain", "dressingNote"},
        {12, 0, 7, "unset unset", "dressingNote"},
        {-1, -1, -1, "unset unset", "unset"},  // nothing set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        {
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            auto* balloon =
                static_cast<TvxPMIBalloon*>(TvxEntityFactory::createPMI(TvxPMIBalloon::classTypeID(), part.get()));
            balloon->setId(1);
            balloon->setRadius(5, 1);
            if (c.shape >= 0) balloon->setShape(c.shape, 0);
            if (c.leader >= 0) balloon->setLeaderType(c.leader, 1);
            auto* bundle = static_cast<TvxPMIBundleDressingNote*>(
                TvxEntityFactory::createPMI(TvxPMIBundleDressingNote::classTypeID(), part.get()));
            bundle->setId(2);
            if (c.bundleType >= 0) bundle->setType(c.bundleType, 0);
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        const std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), 2u);
        auto* balloon = dynamic_cast<norix60::Balloon*>(read[0].definition);
        auto* display = dynamic_cast<norix60::BalloonDisplay*>(read[0].instance->ResolveDisplayURI());
        auto* bundle = dynamic_cast<norix60::BundleDressingNote*>(read[1].definition);
        ASSERT_TRUE(balloon && display && bundle);
        EXPECT_EQ(balloon->GetShape().ToString().ToUtf8() + " " + display->GetLeaderType().ToString().ToUtf8(),
                  c.balloon);
        EXPECT_DOUBLE_EQ(display->GetRadius(), 0.005);  // 5 mm
        EXPECT_EQ(bundle->GetType().ToString().ToUtf8(), c.bundle);
    }
}
