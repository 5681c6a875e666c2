// What JT nodes carry besides their structure, read into PLM XML through the loaded
// adapter: CAD id labels, display preferences, properties and PLM identifiers,
// materials, layers and mass properties.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "norix60/Model.h"
#include "norix_api/testing.h"
#include "support/Elements.h"
#include "support/JtTrees.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

using namespace testsupport;
using norix_api::String;

// A test here builds a tree of toolkit nodes, sends it through ReadTree and compares text
// renderings of the resulting document with literals, then hands the document to DropDocument
// before it reads another. The configuration and the error list are members of the fixture, so
// result_ and Codes() speak of the latest read only. Layers live in the session's layer manager,
// not in the tree, which is why they are cleared apart from it.
class ReadAttributes : public JtFixture {
protected:
    // Layers outlive the entities on them: the session's are dropped with the test.
    void TearDown() override
    {
        // Comes before the base teardown, so that the layer manager is used while what the base
        // fixture set up still stands.
        TvxEntityFactory::getLayerManager()->clear();
        JtFixture::TearDown();
    }

    // Saves the tree made by make and reads it back with the options; null when the
    // read made no document.
    norix60::Document* ReadTree(const std::function<TvxUnitHierarchy*()>& make,
                                const std::vector<std::pair<const char*, const char*>>& options = {})
    {
        // Declared outside the block, because the path must outlive the tree that was saved to it.
        std::string path;
        {
            // The block limits root to building and saving. Its holder is gone before the layers
            // are cleared and the file is read, so the document is checked against what the file
            // holds, not against nodes still in memory.
            TvxEntityPtr<TvxUnitHierarchy> root(make());
            path = SaveTree(root.get(), dir_, "tree.jt");
        }
        // The layers of the saved tree come back with the file.
        TvxEntityFactory::getLayerManager()->clear();
        // Starts from an empty configuration on each call. Several tests read more than once, and
        // a setting such as the layer mapping of one read must not reach the next.
        configuration_ = norix_api::Configuration();
        for (const auto& [key, value] : options) configuration_.Set(key, value);
        return Read(path);
    }
};

// The first instance of a view.
norix60::Instance* InstanceOf(norix60::Document* document, norix60::ProductRevisionView* view)
{
    // Compares resolved pointers, not names, so two parts of the same name are told apart. With
    // several instances of one view, the first in document order wins.
    for (norix_api::Object* o : document->GetElementsByClass("Instance"))
        if (static_cast<norix60::Instance*>(o)->ResolvePartURI() == view) return static_cast<norix60::Instance*>(o);
    // No instance refers to the view. UserData dereferences its owner without a check, so a view
    // whose instance is passed on to it has to be placed somewhere; the root counts, as it has an
    // instance of its own.
    return nullptr;
}

// Renders each application reference as "application:label" with one space after it. The
// uniqueness test cuts the text at fixed positions, so a change of this format has to be made
// there too.
std::string Labels(const norix60::DescriptionObject* object)
{
    std::string out;
    for (norix60::ApplicationRef* ref : object->GetApplicationRefs())
        out += ref->GetApplication().ToUtf8() + ":" + ref->GetLabel().ToUtf8() + " ";
    return out;
}

// The user data of an owner (the file name left out), one "type[title=value ...]" each.
std::string UserData(const norix60::AttribOwner* owner)
{
    std::string out;
    for (norix60::Attribute* a : owner->GetAttributes()) {
        // Attributes of other classes are skipped by the failed cast. The file name is skipped by
        // the name of its data, so that the expected texts hold only what the nodes themselves
        // carry.
        auto* data = dynamic_cast<norix60::UserData*>(a);
        if (!data || data->GetName() == "JtFileName") continue;
        // A missing type is spelled out, which keeps it apart from a type that is present but
        // empty: the first gives "(no type)[", the second just "[".
        out += (data->HasType() ? data->GetType().ToUtf8() : std::string("(no type)")) + "[";
        for (norix60::UserValue* v : data->GetUserValues()) {
            out += v->GetTitle().ToUtf8() + "=" + v->GetValue().ToUtf8();
            // Type and format are written only when they are set. A small real comes out as
            // "Tiny=1e-07:real(%g)", while an identifier without a type stays "__PLM_BV_UID=bv".
            if (v->HasType()) out += ":" + v->GetType().ToString().ToUtf8();
            if (v->HasFormat()) out += "(" + v->GetFormat().ToUtf8() + ")";
            out += " ";
        }
        out += "] ";
    }
    return out;
}

// Sets the placement flags and returns the property, so that it can be built inside an addProperty
// call. As the expected texts show, 0 puts a part's property on its view and 1 on its instance,
// while 2 and 3 do the same but among the hidden data.
TvxProperty* Property(TvxProperty* property, int flags)
{
    property->setState(flags);
    return property;
}

}  // namespace

// Reads one tree twice, with unique names off and on, and compares the labels of its views and
// instances. A label is the name with its kind, then two numbers: the part Pin has number 3 and
// its instance node number 4, so the view reads "Pin.part;3;0:" and the instance "Pin.part;3;4:".
TEST_F(ReadAttributes, CadIdLabelsAndTheirUniqueness)
{
    auto tree = [] {
        TvxAssembly* top = TvxEntityFactory::createAssembly("Frame", 1);
        top->addChild(TvxEntityFactory::createPart("Bracket", 1, 2));
        top->addChild(TvxEntityFactory::createInstance(TvxEntityFactory::createPart("Pin", 3), 4));
        // Two equal names and two that differ from them only in case. With unique names on, both
        // "Bolt" stay as they are, "BOLT" becomes "BOLT(1)" and "bolt" becomes "bolt(2)": the
        // count goes up per new spelling, not per node.
        for (const char* name : {"Bolt", "Bolt", "BOLT", "bolt"}) top->addChild(TvxEntityFactory::createPart(name));
        // Neither an assembly, a part nor an instance of one.
        top->addChild(TvxEntityFactory::create<TvxHierarchy>());
        return top;
    };
    struct Case {
        const char* unique;
        const char* labels;  // of the views, then of the instances (the root's last), in document order
    };
    const Case cases[] = {
        {"FALSE",
         "Frame.asm;1;0: | Bracket.part;1;2: | Pin.part;3;0: | Bolt.part;0;0: | Bolt.part;0;0: | BOLT.part;0;0: | "
         "bolt.part;0;0: | - | | Bracket.part;1;2: | Pin.part;3;4: | Bolt.part;0;0: | Bolt.part;0;0: | "
         "BOLT.part;0;0: | bolt.part;0;0: | - | Frame.asm;1;0: | "},
        // Labels that differ only in letter case are told apart; equal ones are shared.
        {"TRUE",
         "Frame.asm;1;0: | Bracket.part;1;2: | Pin.part;3;0: | Bolt.part;0;0: | Bolt.part;0;0: | BOLT(1).part;0;0: | "
         "bolt(2).part;0;0: | - | | Bracket.part;1;2: | Pin.part;3;4: | Bolt.part;0;0: | Bolt.part;0;0: | "
         "BOLT(1).part;0;0: | bolt(2).part;0;0: | - | Frame.asm;1;0: | "},
    };
    // Gathers the toolkit's messages over both reads, as the search at the end asks only that the
    // text occurs at least once.
    std::ostringstream posted;
    TvxInfo::setStream(0x1000, &posted);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unique);
        norix60::Document* document = ReadTree(tree, {{"adapters/JT/import/ensureUniqueNames", c.unique}});
        ASSERT_NE(document, nullptr) << Codes();
        std::string labels;
        auto add = [&](const norix60::DescriptionObject* o) {
            std::string l = Labels(o);
            // Cuts the eight characters of the application prefix and the closing space, nine in
            // all. A text of 23 characters for Frame leaves the 14 of "Frame.asm;1;0:". An owner
            // without a label gives "-", which is what the plain hierarchy node shows on its view
            // and on its instance.
            labels += (l.empty() ? "-" : l.substr(8, l.size() - 9)) + " | ";
        };
        for (norix_api::Object* o : document->GetElementsByClass("ProductRevisionView"))
            add(static_cast<norix60::DescriptionObject*>(o));
        // An empty column marks the border between views and instances, so a label that moved from
        // one list to the other cannot go unnoticed.
        labels += "| ";
        for (norix_api::Object* o : document->GetElementsByClass("Instance"))
            add(static_cast<norix60::DescriptionObject*>(o));
        EXPECT_EQ(labels, c.labels);
        // The prefix was cut above without being looked at; one whole label checks the
        // application's name as well.
        EXPECT_EQ(Labels(View(document, "Frame")), "Morvane:Frame.asm;1;0: ");
        DropDocument(adapter_.get(), document);
    }
    // Takes the local stream out of the toolkit before it goes out of scope. The text gathered so
    // far stays in posted for the check below.
    TvxInfo::setStream(0x1000, nullptr);
    EXPECT_NE(posted.str().find("CadidName() found unknown node type\n"), std::string::npos);
}

// The first argument of setDefaultSortOrder picks the order and the second its direction. (2, 2)
// reads back as alphanumeric and descending, (1, 1) as alphabetic with the direction left
// unwritten because ascending is the default, and (0, 2) writes no sort order at all, whatever the
// direction says.
TEST_F(ReadAttributes, DisplayPreferencesShareTheirUnitsAndCarryTheSortOrder)
{
    norix60::Document* document = ReadTree([] {
        TvxAssembly* top = Assembly("top", 2);
        top->setDefaultSortOrder(2, 2);
        TvxPart* a = Part("a", 2);
        a->setDefaultSortOrder(1, 1);
        // Made without a unit argument, in contrast to the other two nodes, so that its unit can
        // only come from the assembly above it.
        TvxPart* b = Part("b");
        b->setDefaultSortOrder(0, 2);
        top->addChild(a);
        top->addChild(b);
        return top;
    });
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    // Views in millimetres share one unit; a part without units inherits its assembly's.
    EXPECT_EQ(DescribeElement(View(document, "top")->GetPropertyGroup()),
              "PropertyGroup\n"
              "  DisplayPreferences unitRef=->Unit\n"
              "  DefaultSortOrder ascending=false sortOrder=alphanumeric\n");
    EXPECT_EQ(DescribeElement(View(document, "a")->GetPropertyGroup()),
              "PropertyGroup\n"
              "  DisplayPreferences unitRef=->Unit\n"
              "  DefaultSortOrder sortOrder=alphabetic\n");
    EXPECT_EQ(DescribeElement(View(document, "b")->GetPropertyGroup()),
              "PropertyGroup\n  DisplayPreferences unitRef=->Unit\n");
    norix_api::Array<norix_api::Object*> units = document->GetElementsByClass("Unit");
    ASSERT_EQ(units.Count(), 1u);
    EXPECT_EQ(DescribeElement(units[0]), "Unit\n  GeneralUnitComponent name=millimeters\n");
    for (const char* name : {"top", "a", "b"}) {
        // The display preferences are the first property of the group; the sort order, where there
        // is one, follows them.
        auto* preferences = dynamic_cast<norix60::DisplayPreferences*>(View(document, name)->GetPropertyGroup()->GetProperty(0));
        ASSERT_NE(preferences, nullptr) << name;
        // The dumps above show only that some unit is referenced. Comparing the pointers shows
        // that the three views refer to the very same element.
        EXPECT_EQ(preferences->ResolveUnitURI(), units[0]) << name;
    }
    DropDocument(adapter_.get(), document);
}

namespace {

// A part with properties of every kind and placement, and PLM identifiers.
TvxAssembly* PartWithProperties()
{
    TvxAssembly* top = Assembly("top", 2);
    TvxPart* bolt = Part("bolt", 2);
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Colour", "red"), 1));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Mass", 0.5f), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Tiny", 1e-07f), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Count", 7), 0));
    // Months count from zero: 0 is January and 11, on the next line, December. The last argument
    // decides the zone mark: with 1 the text ends in "Z", with 0 it carries none.
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Made", 2020, 0, 5, 13, 4, 9, 1, 1, 1), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Local", 2021, 11, 31, 0, 0, 0, 1, 1, 0), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Secret", "s"), 2));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("InstanceSecret", "i"), 3));
    // The tab survives a plain read and becomes an underscore when user data is sanitized.
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Note", "a\tb"), 0));
    // The same key twice: the first value, "Steel", is kept and "Iron" does not appear in any of
    // the expected texts.
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Material", "Steel"), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("Material", "Iron"), 0));
    // This key and the three after it are kept out of the user data. The count of 3 comes back as
    // the value of a ValidationCount once validation is switched on.
    bolt->addProperty(Property(TvxEntityFactory::createProperty("CAD_PMI_COUNT", 3), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("CAD_MV_ANY", "x"), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("PMI_ASSOCIATIVE_UPDATE_TYPES", "x"), 0));
    bolt->addProperty(Property(TvxEntityFactory::createProperty("PMI_FIDELITY_VERSION", 2), 0));
    // Ordinary user data by default; the REMOVE setting for surrogate assemblies drops it.
    bolt->addProperty(Property(TvxEntityFactory::createProperty("JT_SURROGATE_ASM", "x"), 0));
    // The number selects the title under which the identifier is read back: 1 gives __PLM_BV_UID,
    // 4 gives __CAD_INST_UID and 8 gives __PLM_MODELELEMENT_CSID. A part's identifiers show up in
    // the hidden data of both its view and its instance, unlike its properties, which go to one of
    // the two.
    bolt->setReferenceId(1, "bv");
    bolt->setReferenceId(4, "ci");
    bolt->setReferenceId(8, "me");
    top->addChild(bolt);
    return top;
}

}  // namespace

// Reads the same part under four sets of options, and the expected texts differ only where an
// option acts: the tab in Note, the surrogate key, or the type of the hidden group. An empty
// string for the hidden type leaves the type unset, but the hidden values are still written.
TEST_F(ReadAttributes, PropertiesByPlacementKindAndKey)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> options;
        const char* view;      // user data of bolt's view
        const char* instance;  // of its instance
    };
    const Case cases[] = {
        {"default", {},
         "TvxProperties[Mass=0.500000:real Tiny=1e-07:real(%g) Count=7:int Made=2020-01-05T13:04:09Z:dateTime "
         "Local=2021-12-31T00:00:00:dateTime Note=a\tb:string Material=Steel:string JT_SURROGATE_ASM=x:string ] "
         "Hidden_Metadata[Secret=s:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] ",
         "TvxProperties[Colour=red:string ] "
         "Hidden_Metadata[InstanceSecret=i:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] "},
        {"sanitized, surrogates removed",
         {{"adapters/JT/import/SanitizeUserData", "TRUE"}, {"adapters/JT/import/SurrogateAssembly", "REMOVE"}},
         "TvxProperties[Mass=0.500000:real Tiny=1e-07:real(%g) Count=7:int Made=2020-01-05T13:04:09Z:dateTime "
         "Local=2021-12-31T00:00:00:dateTime Note=a_b:string Material=Steel:string ] "
         "Hidden_Metadata[Secret=s:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] ",
         "TvxProperties[Colour=red:string ] "
         "Hidden_Metadata[InstanceSecret=i:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] "},
        {"hidden type named", {{"adapters/JT/general/HiddenPropertyString", "Meta"}},
         "TvxProperties[Mass=0.500000:real Tiny=1e-07:real(%g) Count=7:int Made=2020-01-05T13:04:09Z:dateTime "
         "Local=2021-12-31T00:00:00:dateTime Note=a\tb:string Material=Steel:string JT_SURROGATE_ASM=x:string ] "
         "Meta[Secret=s:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] ",
         "TvxProperties[Colour=red:string ] "
         "Meta[InstanceSecret=i:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] "},
        {"hidden type empty", {{"adapters/JT/general/HiddenPropertyString", ""}},
         "TvxProperties[Mass=0.500000:real Tiny=1e-07:real(%g) Count=7:int Made=2020-01-05T13:04:09Z:dateTime "
         "Local=2021-12-31T00:00:00:dateTime Note=a\tb:string Material=Steel:string JT_SURROGATE_ASM=x:string ] "
         "(no type)[Secret=s:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] ",
         "TvxProperties[Colour=red:string ] "
         "(no type)[InstanceSecret=i:string __PLM_BV_UID=bv __CAD_INST_UID=ci __PLM_MODELELEMENT_CSID=me ] "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        norix60::Document* document = ReadTree(PartWithProperties, c.options);
        ASSERT_NE(document, nullptr) << Codes();
        EXPECT_TRUE(result_.IsEmpty()) << Codes();
        norix60::ProductRevisionView* bolt = View(document, "bolt");
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(UserData(bolt), c.view);
        EXPECT_EQ(UserData(InstanceOf(document, bolt)), c.instance);
        // The validation keys stay out of the document while validation is off.
        EXPECT_EQ(document->GetElementsByClass("ValidationCount").Count(), 0u);
        DropDocument(adapter_.get(), document);
    }
}

TEST_F(ReadAttributes, RealPropertiesKeepEveryDigitOfTheirFloat)
{
    // Six digits where they suffice, in the fixed style or, past the range of "%g"'s
    // fixed notation, in its exponent style with the format "%g".
    struct Case {
        const char* key;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {"Half", 0.5f, "0.500000:real"},          {"Odd", 123456.7f, "123456.703125:real"},
        {"Pi", 3.14159274f, "3.1415927:real"},    {"Small", 0.00012345f, "0.00012345:real"},
        {"Tiny", 1e-07f, "1e-07:real(%g)"},       {"Fine", 1.2345678e-07f, "1.2345679e-07:real(%g)"},
        {"Large", 1234567.0f, "1234567:real(%g)"},
    };
    norix60::Document* document = ReadTree([&] {
        TvxAssembly* top = Assembly("top", 2);
        TvxPart* part = Part("p", 2);
        // Added without placement flags, and found on the view, where the loop below looks for
        // them.
        for (const Case& c : cases) part->addProperty(TvxEntityFactory::createProperty(c.key, c.value));
        top->addChild(part);
        return top;
    });
    ASSERT_NE(document, nullptr) << Codes();
    norix60::UserData* data = nullptr;
    for (norix60::Attribute* a : View(document, "p")->GetAttributes())
        if (auto* d = dynamic_cast<norix60::UserData*>(a); d && d->GetType() == "TvxProperties") data = d;
    ASSERT_NE(data, nullptr);
    // Has to hold before the loop indexes the values by the position of their case. The loop also
    // relies on the properties coming back in the order they were added.
    ASSERT_EQ(data->GetUserValues().Count(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        norix60::UserValue* v = data->GetUserValues()[i];
        std::string text = v->GetValue().ToUtf8();
        EXPECT_EQ(text + ":" + v->GetType().ToString().ToUtf8() + (v->HasFormat() ? "(" + v->GetFormat().ToUtf8() + ")" : ""),
                  cases[i].text);
        // An exact comparison of floats is meant here: the text must parse to the very value that
        // was stored, and a tolerance would let a lost digit pass.
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), cases[i].value) << cases[i].key;
    }
    DropDocument(adapter_.get(), document);
}

// The same part as in the placement test, where validation is off and no ValidationCount exists.
// Only bolt has a count of annotations, hence one group and one entry.
TEST_F(ReadAttributes, ValidationKeysFeedTheValidationGroup)
{
    norix60::Document* document = ReadTree(PartWithProperties, {{"adapters/JT/import/PMI/Validation", "TRUE"}});
    ASSERT_NE(document, nullptr) << Codes();
    norix_api::Array<norix_api::Object*> groups = document->GetElementsByClass("ValidationPropertyGroup");
    ASSERT_EQ(groups.Count(), 1u);
    // The count of the part's annotations, named by the view and naming it.
    EXPECT_EQ(DescribeElement(groups[0]),
              "ValidationPropertyGroup version=2\n  ValidationCount count=annotation ownerRefs=->ProductRevisionView(bolt) value=3\n");
    // The link runs both ways: the count names its view in ownerRefs, and the view names the count
    // in propertyRefs.
    EXPECT_EQ(ReferenceText(View(document, "bolt"), "propertyRefs"), "->ValidationCount");
    DropDocument(adapter_.get(), document);
}

TEST_F(ReadAttributes, ThePlacementOfAnInstancesPropertiesAndTheSubNodeMark)
{
    // A toolkit option, not a reader setting, so ReadTree's fresh configuration does not reset it;
    // the test has to put it back itself.
    TvxEnvironment::setOption(33, 1);
    norix60::Document* document = ReadTree([] {
        TvxAssembly* top = Assembly("top");
        TvxPart* part = Part("p");
        // Comes back as SUBNODE=1 in the hidden data of the part's view, not of its instance.
        part->setSubNode(1);
        part->addProperty(Property(TvxEntityFactory::createProperty("OfThePart", "1"), 0));
        TvxInstance* instance = TvxEntityFactory::createInstance(part);
        instance->addProperty(Property(TvxEntityFactory::createProperty("OfTheInstance", "2"), 1));
        // With flag 0 on an instance node this property reaches neither owner: it is missing from
        // the data of the view as well as from that of the instance. The property with flag 1
        // above it is the one the instance keeps.
        instance->addProperty(Property(TvxEntityFactory::createProperty("NotOnAnInstance", "3"), 0));
        instance->setReferenceId(3, "th");
        top->addChild(instance);
        return top;
    });
    // Put back right after the read and ahead of the first assertion, since a failed ASSERT leaves
    // the test at once and would carry the option into later tests.
    TvxEnvironment::setOption(33, 0);
    ASSERT_NE(document, nullptr) << Codes();
    norix60::ProductRevisionView* view = View(document, "p");
    EXPECT_EQ(UserData(view), "TvxProperties[OfThePart=1:string ] Hidden_Metadata[SUBNODE=1 ] ");
    EXPECT_EQ(UserData(InstanceOf(document, view)),
              "TvxProperties[OfTheInstance=2:string ] Hidden_Metadata[__PLM_INST_TH_UID=th ] ");
    DropDocument(adapter_.get(), document);
}

// A property that cannot be read costs that property only: the rest of the node, its
// siblings and its children still convert.
TEST_F(ReadAttributes, AnUnreadablePropertyIsAWarning)
{
    // Makes the toolkit's read of a property fail, so the properties Top and A below are both
    // lost.
    tervex::testing::Refuse("TvxProperty::getInternal");
    norix60::Document* document = ReadTree([] {
        TvxAssembly* top = Assembly("top");
        top->addProperty(TvxEntityFactory::createProperty("Top", "t"));
        TvxPart* a = Part("a");
        a->addProperty(TvxEntityFactory::createProperty("A", 1));
        a->setReferenceId(1, "a-id");
        top->addChild(a);
        top->addChild(Part("b"));
        return top;
    });
    // The read still makes a document and result_ stays Ok, although the list of errors is not
    // empty: warnings alone do not fail a read.
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.Ok());
    // One pair of entries for each of the two lost properties. The message checked next is the
    // second entry of the first pair, as GetError counts from zero.
    EXPECT_EQ(Codes(), "3/1 525/1 3/1 525/1 ");
    EXPECT_EQ(result_.GetError(1).message, String("\nWARNING: Failed to convert Property. Property ignored"));
    EXPECT_EQ(Outline(document), "top assembly JtFileName=tree\n  a solid @0,0,0\n  b solid @0,0,0\n");
    // The identifier of the same node is read although its property failed, which shows that the
    // node was not given up halfway.
    EXPECT_EQ(UserData(View(document, "a")), "Hidden_Metadata[__PLM_BV_UID=a-id ] ");
    DropDocument(adapter_.get(), document);
}

namespace {

// The numbers after the colours are override codes: the ambient's 2 reads back as inhibit, the 3
// of the specular colour and of the diffuse alpha as final, and 0 and 1 are not written. The alpha
// of the result is the fourth diffuse value, 0.25; the 0.5 of the ambient colour does not show up.
TvxMaterial* Material(const char* name)
{
    TvxMaterial* material = TvxEntityFactory::createMaterial();
    // A null name leaves the material unnamed, which is not the same as naming it with an empty
    // string: the tests expect no name attribute at all.
    if (name) material->setName(name);
    const float ambient[4] = {0.25f, 0.5f, 0.75f, 0.5f}, diffuse[4] = {0.5f, 0.5f, 0.5f, 0.25f};
    const float specular[4] = {1, 1, 1, 1}, emission[4] = {0, 0, 0, 1};
    material->setAmbient(ambient, 2);
    material->setDiffuse(diffuse, 1, 3);
    material->setSpecular(specular, 3);
    material->setEmission(emission, 0);
    material->setShininess(0.5f);
    return material;
}

TvxCrosshatchPattern* Pattern(const char* name)
{
    TvxCrosshatchPattern* pattern = TvxEntityFactory::createCrosshatchPattern(name);
    TvxCrosshatchGroup* group = pattern->addGroup();
    // Given in degrees and read back in radians: 45 becomes 0.7853981633974483.
    group->setAngle(45);
    group->setScale(2);
    // Pairs of a drawn length and a gap; the first argument of addLine counts the pairs, not the
    // numbers. {1, 0} has no gap and is solid, {0, 1} draws nothing and is phantom. {2, 1, 0.5, 0}
    // is two pairs: a segment of 2, a phantom one of 1 and a segment of 0.5, with the closing gap
    // of 0 left out.
    const float solid[] = {1, 0}, phantom[] = {0, 1}, dashed[] = {2, 1, 0.5f, 0};
    group->addLine(1, solid, 0);
    group->addLine(1, phantom, 0);
    group->addLine(2, dashed, 0.25f);
    return pattern;
}

// Materials on views, on an instance, with crosshatch patterns, and bound through a
// reference to a place of the structure (one that resolves, one that does not).
TvxAssembly* WithMaterials()
{
    TvxAssembly* top = Assembly("top");
    TvxPart* plain = Part("plain");
    plain->addAttrib(Material("Steel"));
    plain->addAttrib(Material("Extra"));
    TvxInstance* instance = TvxEntityFactory::createInstance(Part("twice"));
    instance->addAttrib(Material("First"));
    instance->addAttrib(Material("Second"));
    TvxPart* hatched = Part("hatched");
    // Without a name of its own, this material relies on the CAD_MATERIAL_NAME property added to
    // its node below. The name goes to the material specification only; the Colour made from it
    // stays unnamed.
    TvxMaterial* unnamed = Material(nullptr);
    unnamed->setCrosshatchPattern(Pattern("P"));
    hatched->addAttrib(unnamed);
    hatched->addProperty(TvxEntityFactory::createProperty("CAD_MATERIAL_NAME", "Cast"));
    TvxPart* alike = Part("alike");
    TvxMaterial* cast = Material("Cast");
    // A different pattern under a name already taken. The specification "Cast" is shared and keeps
    // pattern P, so Q must not appear in the document.
    cast->setCrosshatchPattern(Pattern("Q"));
    alike->addAttrib(cast);

    TvxAssembly* sub = Assembly("sub");
    TvxPart* leaf = TvxEntityFactory::createPart("leaf", 0, 5);
    sub->addChild(leaf);
    TvxMaterial* placed = Material("Placed");
    TvxReference toLeaf;
    // The material hangs on sub but is meant for leaf, so it has to end up on an occurrence in
    // sub's view that points to leaf's instance, and not on sub itself.
    toLeaf.addLink()->setNode(leaf);
    placed->setReference(toLeaf);
    sub->addAttrib(placed);
    TvxAssembly* far = Assembly("far");
    far->addChild(Part("other"));
    TvxMaterial* elsewhere = Material("Elsewhere");
    TvxReference nowhere;
    // A path that matches no node. The text is kept as the ngid of an external reference, to which
    // the occurrence then points.
    nowhere.setPath("nowhere:");
    elsewhere->setReference(nowhere);
    far->addAttrib(elsewhere);

    // This order is also the order in which the tests expect the colours, so a new child belongs
    // at the end or the expected texts must move with it.
    for (TvxHierarchy* child : std::initializer_list<TvxHierarchy*>{plain, instance, hatched, alike, sub, far})
        top->addChild(child);
    return top;
}

// What materials bound to the owner: its property and material references and its
// occurrences.
std::string Bound(const norix_api::Object* owner)
{
    // ReferenceText adds nothing when there is no reference, so an owner without materials reads
    // "properties material". Only a view can have occurrences, and each of them starts on a new
    // line.
    std::string out = "properties" + ReferenceText(owner, "propertyRefs") + " material" +
                      ReferenceText(owner, "materialRef");
    if (auto* view = dynamic_cast<const norix60::ProductRevisionView*>(owner))
        for (norix60::Occurrence* o : view->GetOccurrences()) out += "\n" + DescribeElement(o);
    return out;
}

// Joins the dumps in document order. The text is empty when the document has no element of the
// class, so comparing with "" is a check for absence.
std::string AllOf(norix60::Document* document, const char* className)
{
    std::string out;
    for (norix_api::Object* o : document->GetElementsByClass(className)) out += DescribeElement(o);
    return out;
}

}  // namespace

// Reads one tree under the three mappings. With colours, both materials of a node are kept as
// Colour elements in propertyRefs; with materials, the first is bound through materialRef and the
// second is reported; with none, the names, patterns and occurrences disappear together with the
// materials.
TEST_F(ReadAttributes, MaterialsByMappingWithOverridesReferencesAndPatterns)
{
    const char* const kColours =
        "Colour alpha=0.25 alphaOverride=final ambient=0.25 0.5 0.75 ambientOverride=inhibit diffuse=0.5 0.5 0.5 "
        "emissive=0 0 0 name=%s shininess=0.5 specular=1 1 1 specularOverride=final\n";
    auto colour = [&](const char* name) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, kColours, name);
        return std::string(buffer);
    };
    const std::string patterns =
        "CrosshatchPatternDefinition name=P\n"
        "  Ann3DCrosshatchGroup angle=0.7853981633974483 scale=2\n"
        "    Ann3DCrosshatchLine\n"
        "    Ann3DCrosshatchLine dashType=phantom\n"
        "    Ann3DCrosshatchLine dashType=dashed offset=0.25\n"
        "      Ann3DCrosshatchSegment length=2\n"
        "      Ann3DCrosshatchSegment length=1 phantom=true\n"
        "      Ann3DCrosshatchSegment length=0.5\n";

    // Colours, the default: every material of a view or an instance.
    norix60::Document* document = ReadTree(WithMaterials);
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    // A colour keeps the material's name, when it has one.
    std::string unnamed = colour("");
    // Removes the six characters " name=" and leaves the space after them, so that the attributes
    // before and after stay one space apart.
    unnamed.replace(unnamed.find(" name= "), 6, "");
    EXPECT_EQ(AllOf(document, "Colour"), colour("Steel") + colour("Extra") + colour("First") + colour("Second") + unnamed +
                                             colour("Cast") + colour("Placed") + colour("Elsewhere"));
    EXPECT_EQ(Bound(View(document, "plain")), "properties->Colour(Steel),->Colour(Extra) material");
    EXPECT_EQ(Bound(InstanceOf(document, View(document, "twice"))), "properties->Colour(First),->Colour(Second) material");
    EXPECT_EQ(Bound(View(document, "twice")), "properties material");
    // A material without a name takes the node's material name for its material spec;
    // one of the same name shares it, with the first one's pattern.
    EXPECT_EQ(AllOf(document, "MaterialSpecification"), "MaterialSpecification name=Cast patternRef=->CrosshatchPatternDefinition(P)\n");
    EXPECT_EQ(AllOf(document, "CrosshatchPatternDefinition"), patterns);
    EXPECT_EQ(Bound(View(document, "hatched")), "properties->Colour material");
    EXPECT_EQ(Bound(View(document, "alike")), "properties->Colour(Cast) material");
    // A material for another place of the structure binds to an occurrence there.
    EXPECT_EQ(Bound(View(document, "sub")), "properties material\nOccurrence instanceRefs=->Instance propertyRefs=->Colour(Placed)\n");
    EXPECT_EQ(ReferenceText(View(document, "sub")->GetOccurrence(0), "instanceRefs"),
              "->Instance");
    // The dump names an instance only by its class. Resolving the reference proves that it is
    // leaf's instance.
    EXPECT_EQ(View(document, "sub")->GetOccurrence(0)->ResolveInstanceURI(0), InstanceOf(document, View(document, "leaf")));
    norix_api::Array<norix_api::Object*> external = document->GetElementsByClass("ExternalReference");
    ASSERT_EQ(external.Count(), 1u);
    EXPECT_EQ(DescribeElement(external[0]), "ExternalReference ngid=nowhere:\n");
    // The id of the external reference is taken from the element itself, as the expected text
    // cannot know it beforehand.
    EXPECT_EQ(Bound(View(document, "far")), "properties material\nOccurrence instanceRefs=#PLMXML(PLMXML-doc/id=" +
                                                external[0]->GetId().ToUtf8() +
                                                "/NGID-doc) propertyRefs=->Colour(Elsewhere)\n");
    DropDocument(adapter_.get(), document);

    // Materials: the first material of a view or instance is bound, the next one is a
    // warning that stops nothing. The view's warning comes through the display
    // preferences that follow its materials, the instance's through the walk.
    document = ReadTree(WithMaterials, {{"adapters/JT/import/mapping/Material", "Material"}});
    ASSERT_NE(document, nullptr) << Codes();
    // One warning from the view of plain and one from the instance of twice, the two owners that
    // carry a second material.
    EXPECT_EQ(Codes(), "1/1 1/1 ");
    EXPECT_EQ(result_.GetError(0).message, String("More than one material defined - additional materials have been ignored."));
    EXPECT_EQ(AllOf(document, "Colour"), "");
    // The whole structure is still there, the children that come after the two warnings included.
    EXPECT_EQ(Outline(document),
              "top assembly JtFileName=tree\n  plain solid @0,0,0\n  twice solid @0,0,0\n  hatched solid @0,0,0\n"
              "  alike solid @0,0,0\n  sub assembly @0,0,0\n    leaf solid\n  far assembly @0,0,0\n    other solid\n");
    const char* const kMaterial =
        "Material alpha=0.25 ambient=0.25 0.5 0.75 diffuse=0.5 0.5 0.5 emissive=0 0 0 name=%s shininess=0.5 specular=1 1 1\n";
    auto material = [&](const char* name) {
        char buffer[300];
        std::snprintf(buffer, sizeof buffer, kMaterial, name);
        return std::string(buffer);
    };
    // A view's material is the document's, an instance's the product's, a placed one
    // the occurrence's.
    EXPECT_EQ(Bound(View(document, "plain")), "properties material->Material(Steel)");
    // Ownership is checked apart from the reference, as the dump of the reference looks the same
    // whichever element owns the material.
    EXPECT_EQ(View(document, "plain")->ResolveMaterialRef()->GetOwner(), document);
    EXPECT_EQ(Bound(InstanceOf(document, View(document, "twice"))), "properties material->Material(First)");
    EXPECT_EQ(InstanceOf(document, View(document, "twice"))->ResolveMaterialRef()->GetOwner(), document->GetProductDef(0));
    // Under this mapping the view refers to the specification through propertyRefs. With colours
    // the specification was in the document too, but hatched referred to its Colour alone.
    EXPECT_EQ(Bound(View(document, "hatched")), "properties->MaterialSpecification(Cast) material->Material");
    // The material is a child of its occurrence, so its dump follows indented by one level instead
    // of appearing as a reference.
    EXPECT_EQ(Bound(View(document, "sub")),
              "properties material\nOccurrence instanceRefs=->Instance\n" + ("  " + material("Placed")));
    EXPECT_EQ(AllOf(document, "MaterialSpecification"), "MaterialSpecification name=Cast patternRef=->CrosshatchPatternDefinition(P)\n");
    DropDocument(adapter_.get(), document);

    // None.
    document = ReadTree(WithMaterials, {{"adapters/JT/import/mapping/Material", "None"}});
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    // Occurrences are in the list because in this tree they exist only to carry the two placed
    // materials.
    for (const char* kind : {"Colour", "Material", "MaterialSpecification", "CrosshatchPatternDefinition", "Occurrence"})
        EXPECT_EQ(AllOf(document, kind), "") << kind;
    DropDocument(adapter_.get(), document);
}

namespace {

// A filter of the node showing the layers, in that order.
void Filter(TvxHierarchy* node, const char* name, std::initializer_list<int> numbers, bool active = false)
{
    // The filter is asked for by node and name, and the layers are added in the given order, which
    // the legacy texts repeat. An empty list still makes a filter, one that shows no layer.
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    TvxLayerFilter* filter = manager->getLayerFilter(node, name);
    for (int n : numbers) filter->addLayer(manager->getLayerByNumber(n));
    if (active) filter->setCurrent(1);
}

// Covers a node on two layers (top on 2 and 9), a layer shared by two nodes (9), a layer on an
// instance node (4), and three filters: one with gaps, one in falling order and one that is empty.
// The layers belong to the session's manager, so ReadTree has to clear them between saving and
// reading.
TvxAssembly* OnLayers()
{
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    TvxAssembly* top = Assembly("top");
    TvxPart* part = Part("p");
    TvxInstance* instance = TvxEntityFactory::createInstance(Part("q"));
    top->addChild(part);
    top->addChild(instance);
    manager->getLayerByNumber(2)->addEntity(top);
    manager->getLayerByNumber(9)->addEntity(top);
    manager->getLayerByNumber(9)->addEntity(part);
    manager->getLayerByNumber(4)->addEntity(instance);
    Filter(top, "F", {1, 2, 3, 7, 8}, true);
    Filter(top, "G", {5, 4, 3});
    Filter(part, "E", {});
    return top;
}

}  // namespace

// Reads one tree under three layer mappings. In the property form neighbouring numbers join into a
// range only when they rise: 1,2,3,7,8 becomes 1 to 3 and 7 to 8, while 5,4,3 stays three ranges
// of one layer. The empty filter E keeps its LayerVisibility, without a range.
TEST_F(ReadAttributes, LayersInPropertyAndLegacyForm)
{
    // Property form: the layers and filters in one group, linked with the views (and
    // the instance node's layer with its instance).
    norix60::Document* document = ReadTree(OnLayers);
    ASSERT_NE(document, nullptr) << Codes();
    norix_api::Array<norix_api::Object*> groups;
    document->SelectElements("PropertyGroup[@name='Layer Information']", groups);
    ASSERT_EQ(groups.Count(), 1u);
    EXPECT_EQ(DescribeElement(groups[0]),
              "PropertyGroup name=Layer Information\n"
              "  LayerVisibility default=1 name=F ownerRefs=->ProductRevisionView(top)\n"
              "    LayerRange end=3 start=1\n"
              "    LayerRange end=8 start=7\n"
              "  LayerVisibility name=G ownerRefs=->ProductRevisionView(top)\n"
              "    LayerRange end=5 start=5\n"
              "    LayerRange end=4 start=4\n"
              "    LayerRange end=3 start=3\n"
              "  Layer ownerRefs=->ProductRevisionView(top) value=2\n"
              "  Layer ownerRefs=->ProductRevisionView(top),->ProductRevisionView(p) value=9\n"
              "  LayerVisibility name=E ownerRefs=->ProductRevisionView(p)\n"
              "  Layer ownerRefs=->Instance value=4\n");
    // References go to the filters first and then to the layers, the same order as in the group.
    // Layer 9 is one element with two owners, not one per node.
    EXPECT_EQ(ReferenceText(View(document, "top"), "propertyRefs"),
              "->LayerVisibility(F),->LayerVisibility(G),->Layer,->Layer");
    EXPECT_EQ(UserData(View(document, "top")), "");
    DropDocument(adapter_.get(), document);

    // Legacy form: filters and the first layer as user values of every node's owners.
    document = ReadTree(OnLayers, {{"adapters/JT/import/mapping/Layers", "Legacy"}});
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(document->GetElementsByClass("Layer").Count(), 0u);
    const std::string topData =
        "TvxProperties[LAYERFILTER000=F=1,2,3,7,8 ACTIVELAYERFILTER=F LAYERFILTER001=G=5,4,3 LAYER=2 ] ";
    // Top is on layers 2 and 9, but only 2 appears, as this form holds a single layer. The active
    // filter is named by its own value right after the filter, and the root's instance carries the
    // same data as its view.
    EXPECT_EQ(UserData(View(document, "top")), topData);
    EXPECT_EQ(UserData(InstanceOf(document, View(document, "top"))), topData);
    // The empty filter is written as its bare name, with no equals sign and no numbers after it.
    EXPECT_EQ(UserData(View(document, "p")), "TvxProperties[LAYERFILTER000=E LAYER=9 ] ");
    EXPECT_EQ(UserData(InstanceOf(document, View(document, "q"))), "TvxProperties[LAYER=4 ] ");
    DropDocument(adapter_.get(), document);

    document = ReadTree(OnLayers, {{"adapters/JT/import/mapping/Layers", "none"}});
    ASSERT_NE(document, nullptr) << Codes();
    // Both counts are unsigned, so their sum is zero only when each of them is.
    EXPECT_EQ(document->GetElementsByClass("Layer").Count() + document->GetElementsByClass("LayerVisibility").Count(), 0u);
    EXPECT_EQ(UserData(View(document, "top")), "");
    DropDocument(adapter_.get(), document);
}

// The number in a title is padded to three digits and counts from zero, so the eleventh filter is
// LAYERFILTER010. The mapping is spelled in lower case here and with a capital in the test above;
// both select the legacy form.
TEST_F(ReadAttributes, LegacyFilterTitlesCountOnPastTen)
{
    norix60::Document* document = ReadTree(
        [] {
            TvxPart* part = Part("p");
            // The temporary string lives until the call to Filter returns, so the pointer from
            // c_str() holds for as long as it is used.
            for (int i = 0; i < 11; ++i) Filter(part, ("F" + std::to_string(i)).c_str(), {i + 1});
            return part;
        },
        {{"adapters/JT/import/mapping/Layers", "legacy"}});
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(UserData(View(document, "p")),
              "TvxProperties[LAYERFILTER000=F0=1 LAYERFILTER001=F1=2 LAYERFILTER002=F2=3 LAYERFILTER003=F3=4 "
              "LAYERFILTER004=F4=5 LAYERFILTER005=F5=6 LAYERFILTER006=F6=7 LAYERFILTER007=F7=8 LAYERFILTER008=F8=9 "
              "LAYERFILTER009=F9=10 LAYERFILTER010=F10=11 ] ");
    DropDocument(adapter_.get(), document);
}

namespace {

// The physical properties of a view: its two groups, the application reference made
// from the mass-property texts, and every unit of the document.
std::string MassProperties(norix60::Document* document, const char* viewName)
{
    norix60::ProductRevisionView* view = View(document, viewName);
    std::string out;
    // A view without a group adds nothing, so a part with no mass data gives an empty text.
    // Display preferences share this group and are left out, as they are not physical properties.
    if (norix60::PropertyGroup* group = view->GetPropertyGroup())
        for (norix60::Property* p : group->GetProperties())
            if (!p->IsExactly(norix60::norixClassDisplayPreferences)) out += DescribeElement(p);
    if (norix60::DeterminedPropertyGroup* determined = view->GetDeterminedPropertyGroup())
        out += DescribeElement(determined);
    // The application's own references are the CAD id labels; what remains comes from the source
    // texts of the mass properties.
    for (norix60::ApplicationRef* ref : view->GetApplicationRefs())
        if (ref->GetApplication() != "Morvane") out += DescribeElement(ref);
    return out;
}

// A unit's components, each with its name, prefix and exponent when it has them.
std::string UnitText(norix_api::Object* unit)
{
    // Takes null as well as an element of another class, so an unresolved reference shows up in a
    // failed comparison instead of ending the test run.
    if (!unit || !unit->Is(norix60::norixClassUnit)) return "(no unit)";
    std::string line = "Unit";
    for (norix60::UnitComponent* c : static_cast<norix60::Unit*>(unit)->GetComponents()) {
        line += " " + c->GetClassName().ToUtf8();
        // The name stands in brackets even when it is empty: "GeneralUnitComponent()" is a
        // component without a known name, as the inertia case expects for its missing mass unit.
        if (auto* g = dynamic_cast<norix60::GeneralUnitComponent*>(c)) line += "(" + g->GetName().ToUtf8() + ")";
        if (c->HasPrefix()) line += " " + c->GetPrefix().ToString().ToUtf8();
        if (c->HasExponent()) line += " ^" + Number(c->GetExponent());
    }
    return line;
}

std::string Units(norix60::Document* document)
{
    // The units of display preferences are left out.
    std::vector<norix_api::Object*> shown;
    // Collected by pointer, not by text, so a unit made for a mass property is still listed when
    // it measures the same length as a display unit.
    for (norix_api::Object* p : document->GetElementsByClass("DisplayPreferences"))
        shown.push_back(static_cast<norix60::DisplayPreferences*>(p)->ResolveUnitURI());
    std::string out;
    for (norix_api::Object* unit : document->GetElementsByClass("Unit"))
        if (std::find(shown.begin(), shown.end(), unit) == shown.end()) out += UnitText(unit) + "\n";
    return out;
}

}  // namespace

// The first part has each physical property, and its dump shows which kind of unit belongs to
// which. The cases after it use an inch part and cover missing mass units, asserted values and
// values given as named properties.
TEST_F(ReadAttributes, MassPropertiesWithTheirUnits)
{
    // Computed values of a millimetre part in kilograms, with every physical property.
    norix60::Document* document = ReadTree([] {
        TvxPart* part = Part("p", 2);
        part->setMassUnits(4);
        // The last argument tells how the value was found. 0 reads back as "unknown" in the
        // ordinary property group, and 1, used in a case below, as "asserted" in the determined
        // group.
        part->setMass(2.5, 0);
        part->setSurfaceArea(100, 0);
        part->setVolume(1000, 0);
        part->setDensity(0.0078, 0);
        part->setCentreOfMass(1, 2, 3, 0);
        part->setMaterialThickness(1.5);
        // Written back in another order, 1 4 5 2 6 3: the three diagonal values come first here,
        // while the document lists the upper triangle of the matrix row by row.
        part->setInertia(1, 2, 3, 4, 5, 6);
        part->setModulusOfElasticity(210);
        // Becomes an application reference with the second text as its application and the first
        // as its label.
        part->setMassPropertySource("computed", "CAD");
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_TRUE(result_.IsEmpty()) << Codes();
    EXPECT_EQ(MassProperties(document, "p"),
              "MassProperty determination=unknown\n  ValueWithUnit unitRef=->Unit value=2.5\n"
              "SurfaceArea determination=unknown\n  ValueWithUnit unitRef=->Unit value=100\n"
              "Volume determination=unknown\n  ValueWithUnit unitRef=->Unit value=1000\n"
              "Density determination=unknown\n  ValueWithUnit unitRef=->Unit value=0.0078\n"
              // The centre is a position: in metres, with its unit.
              "CentreOfMass determination=unknown unitRef=->Unit value=0.001 0.002 0.003\n"
              "MaterialThickness\n  ValueWithUnit unitRef=->Unit value=1.5\n"
              "Inertia unitRef=->Unit value=1 4 5 2 6 3\n"
              // A modulus is a pressure: the node gives no unit for it.
              "ModulusOfElasticity\n  ValueWithUnit value=210\n"
              "ApplicationRef application=CAD label=computed\n");
    // Seven units, each made once: kilograms, millimetres and their area, volume, density
    // and moment of inertia, and metres.
    EXPECT_EQ(Units(document),
              "Unit Kilogram\n"
              "Unit Metre milli ^2\n"
              "Unit Metre milli ^3\n"
              "Unit Kilogram Metre milli ^-3\n"
              "Unit Metre\n"
              "Unit Metre milli\n"
              "Unit Kilogram Metre milli ^2\n");
    norix60::PropertyGroup* group = View(document, "p")->GetPropertyGroup();
    auto unitOf = [&](size_t i) {
        // Property 0 of the group is the display preferences, so the mass is number 1, the
        // thickness 6 and the inertia 7.
        norix_api::Object* p = group->GetProperty(i);
        norix_api::Array<norix_api::Object*> values = p->GetElementsByClass("ValueWithUnit");
        // A value held in a ValueWithUnit child has its unit there, while an inertia refers to its
        // unit directly. The cast assumes that a property without such a child is an Inertia, so
        // the index of the centre of mass must not be passed.
        return values.IsEmpty() ? static_cast<norix60::Inertia*>(p)->ResolveUnitURI()
                                : static_cast<norix60::ValueWithUnit*>(values[0])->ResolveUnitURI();
    };
    EXPECT_EQ(UnitText(unitOf(6)), "Unit Metre milli");           // thickness: a length
    EXPECT_EQ(UnitText(unitOf(7)), "Unit Kilogram Metre milli ^2");  // inertia: mass times area
    DropDocument(adapter_.get(), document);

    // Each case prepares an inch part through set and names the expected properties and units. Two
    // empty texts mean that the input was turned down as a whole and left no group behind.
    struct Case {
        const char* name;
        std::function<void(TvxPart*)> set;
        const char* properties;
        const char* units;
    };
    const Case cases[] = {
        {"an inch part's volume", [](TvxPart* p) { p->setVolume(3, 0); },
         "Volume determination=unknown\n  ValueWithUnit unitRef=->Unit value=3\n", "Unit GeneralUnitComponent(inches) ^3\n"},
        {"an inch part's inertia without a mass unit", [](TvxPart* p) { p->setInertia(1, 2, 3, 4, 5, 6); },
         "Inertia unitRef=->Unit value=1 4 5 2 6 3\n",
         "Unit GeneralUnitComponent() GeneralUnitComponent(inches) ^2\n"},
        {"grams, milligrams and an unknown mass unit",
         [](TvxPart* p) {
             p->setMassUnits(3);
             p->setMass(1, 0);
         },
         "MassProperty determination=unknown\n  ValueWithUnit unitRef=->Unit value=1\n", "Unit GeneralUnitComponent(grams) unset\n"},
        {"asserted values go to the determined group",
         [](TvxPart* p) {
             // Code 6 comes back as pounds, 3 in the case above as grams and 4 in the first part
             // as kilograms.
             p->setMassUnits(6);
             p->setMass(4, 1);
             // One inch along x, written as 0.0254 because a position is given in metres whatever
             // the part's unit.
             p->setCentreOfMass(1, 0, 0, 1);
             // Named properties count only when the node asserts nothing.
             p->addProperty(TvxEntityFactory::createProperty("ASSERTED_VOLUME::", "9"));
         },
         "DeterminedPropertyGroup\n  MassProperty determination=asserted\n    ValueWithUnit unitRef=->Unit value=4\n"
         "  CentreOfMass determination=asserted unitRef=->Unit value=0.0254 0 0\n",
         "Unit GeneralUnitComponent(pounds)\nUnit Metre\n"},
        {"asserted values from named properties",
         [](TvxPart* p) {
             p->addProperty(TvxEntityFactory::createProperty("ASSERTED_MASS::", "12.5"));
             // The comma keeps this text from being read as a number, so no Density is expected.
             p->addProperty(TvxEntityFactory::createProperty("ASSERTED_DENSITY::", "12,5"));
             // An integer property, unlike the texts around it, and no SurfaceArea comes of it.
             p->addProperty(TvxEntityFactory::createProperty("ASSERTED_SURFACE_AREA::", 7));
             // The key counts without the closing colons too, and the exponent is understood:
             // "2e3" gives 2000.
             p->addProperty(TvxEntityFactory::createProperty("ASSERTED_VOLUME", "2e3"));
             // The first three numbers are taken and the fourth is ignored. Three inches give
             // 0.07619999999999999 and not 0.0762, because the product is written with the digits
             // of its double.
             p->addProperty(TvxEntityFactory::createProperty("ASSERTED_CENTER_OF_GRAVITY::", "1 2 3 4"));
         },
         // Without a mass unit code the mass names no unit.
         "DeterminedPropertyGroup\n  MassProperty determination=asserted\n    ValueWithUnit value=12.5\n"
         "  Volume determination=asserted\n    ValueWithUnit unitRef=->Unit value=2000\n"
         "  CentreOfMass determination=asserted unitRef=->Unit value=0.0254 0.0508 0.07619999999999999\n",
         "Unit GeneralUnitComponent(inches) ^3\nUnit Metre\n"},
        {"a centre of gravity needs three numbers separated by spaces",
         [](TvxPart* p) { p->addProperty(TvxEntityFactory::createProperty("ASSERTED_CENTER_OF_GRAVITY::", "1,2,3")); },
         "", ""},
        {"two numbers are not a centre of gravity",
         [](TvxPart* p) { p->addProperty(TvxEntityFactory::createProperty("ASSERTED_CENTER_OF_GRAVITY::", "1 2")); },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document = ReadTree([&] {
            // Unit code 7 makes this an inch part, so volumes come out in cubic inches. The part
            // is itself the root of the tree, with no assembly from which a unit could be
            // inherited.
            TvxPart* part = Part("p", 7);
            c.set(part);
            return part;
        });
        ASSERT_NE(document, nullptr) << Codes();
        EXPECT_EQ(MassProperties(document, "p"), c.properties);
        EXPECT_EQ(Units(document), c.units);
        DropDocument(adapter_.get(), document);
    }
}
