// What the writer makes of a document's attributes, through operation 2 and read back
// from the JT files: reuse of equivalent nodes, typed properties from user data,
// materials and crosshatch patterns, layers, property groups and validation data.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WriteFixture.h"
#include "norix_api/Array.h"

namespace {

using namespace writetest;

// A part without geometry. A document made of it alone may draw the one error that WriteAndRead
// tolerates.
const std::string kBolt = "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"/>";

// For each child of the root: "new", or "=k" for an instance of child k (of the
// root's children), "=?" for an instance of something else.
std::string Sharing(TvxHierarchy* root)
{
    std::string out;
    if (!root || !root->isOfType(TvxAssembly::classTypeID())) return "not an assembly";
    auto* assembly = static_cast<TvxAssembly*>(root);
    for (int i = 0; i < assembly->numChildren(); ++i) {
        TvxHierarchy* child = assembly->getChild(i);
        std::string word = "new";
        if (child->isOfType(TvxInstance::classTypeID())) {
            TvxHierarchy* target = nullptr;
            static_cast<TvxInstance*>(child)->getInstancedNode(target);
            // Targets are compared by address, so "=k" means the very same node; an equal copy
            // elsewhere would stay "=?".
            word = "=?";
            for (int k = 0; k < assembly->numChildren(); ++k)
                if (assembly->getChild(k) == target) word = "=" + std::to_string(k);
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// A property as "kind:value args=a,b state=s".
std::string Describe(TvxHierarchy* node, const char* key)
{
    TvxProperty* p = nullptr;
    if (!node->getProperty(key, p)) return "none";
    int kind = 0, a1 = 0, a2 = 0, state = 0;
    p->getSubType(kind);
    p->getCreationArg1(a1);
    p->getCreationArg2(a2);
    p->getState(state);
    // Indexed by the property's kind, so the order has to match the toolkit's numbering; a kind
    // outside 0 to 3 prints as "?".
    static const char* const kKinds[] = {"text", "int", "real", "date"};
    std::string value = Text(p->valueText());
    // A date is shown by its stored fields. The month counts from zero, so 4 March prints as 2-4,
    // and utc tells whether the text ended in Z.
    if (kind == TvxProperty::kDate) {
        TvxString k;
        short y, mo, d, h, mi, s;
        int utc = 0;
        p->getInternal(k, y, mo, d, h, mi, s, utc);
        value = std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d) + " " + std::to_string(h) + ":" +
                std::to_string(mi) + ":" + std::to_string(s) + " utc=" + std::to_string(utc);
    }
    return std::string(kind >= 0 && kind < 4 ? kKinds[kind] : "?") + ":" + value + " args=" + std::to_string(a1) +
           "," + std::to_string(a2) + " state=" + std::to_string(state);
}

// An empty type leaves the attribute out altogether, which is not the same as type="". Nothing is
// escaped, so the texts must not contain quotes, ampersands or angle brackets.
std::string UserValue(const std::string& title, const std::string& type, const std::string& value)
{
    return "<UserValue title=\"" + title + "\"" + (type.empty() ? "" : " type=\"" + type + "\"") + " value=\"" + value +
           "\"/>";
}

// The warnings the host received during the operations of a test.
std::vector<std::string> g_warnings;
void Ignore(const char*) {}
void OnWarning(const char* text) { g_warnings.emplace_back(text); }
// The configuration stores the address of this array, so it lives at file scope; the third slot is
// the one for warnings.
norix_api::Array<void (*)(const char*)> g_reporters{Ignore, Ignore, OnWarning, Ignore};

class WriteAttributes : public WriteDocuments {
protected:
    void SetUp() override
    {
        WriteDocuments::SetUp();
        g_warnings.clear();
        // Set on the member configuration: a test that replaces configuration_ loses this entry
        // and its warnings are no longer collected.
        configuration_.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
    }

    // Writes xml to dir/out.jt and reads it back; a lone part without geometry is
    // what the writer may name as the only error.
    TvxEntityPtr<TvxHierarchy> WriteAndRead(const std::string& name, const std::string& xml)
    {
        // The name picks the directory, so each call in a test passes one of its own and files
        // from another round cannot be read by mistake.
        fs::path dir = testsupport::ScratchDir(name);
        std::string errors = ErrorLines(WriteXml(xml, dir / "out.jt"));
        // The missing-geometry error is let through because most documents here have no shapes;
        // another line, or a second one, fails the test with the full text.
        EXPECT_TRUE(errors.empty() || errors == "1/2 Model does not contain any geometry\n") << name << ": " << errors;
        TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
        EXPECT_TRUE(root) << name;
        return root;
    }
};

}  // namespace

TEST_F(WriteAttributes, EquivalentObjectsShareOneNodeAndOthersDoNot)
{
    // The listed roots become the children of the written root, so the number of words Sharing
    // returns equals the number of ids given here.
    auto graph = [](const std::string& roots, const std::string& body) {
        return Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"" + roots + "\">" + body +
                   "</InstanceGraph></ProductDef>");
    };
    auto instance = [](const char* id, const char* part, const std::string& more = "") {
        return std::string("<Instance id=\"") + id + "\" partRef=\"#" + part + "\"" + more + "/>";
    };
    // A frame holding the bolt at (0.5, 0, 0), and product views of frame occurrences.
    const std::string t = "1 0 0 0 0 1 0 0 0 0 1 0 0.5 0 0 1";
    // The frame has one bolt placed 0.5 along x through an instance. It is the reference that the
    // occurrences below are measured against.
    const std::string frame =
        "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"fi\"/>"
        "<Instance id=\"fi\" partRef=\"#bolt\"><Transform>" + t + "</Transform></Instance>" + kBolt;
    // This instance graph names no roots, so the file's root has just the two occurrences of the
    // view as its children.
    auto occurrences = [&](const std::string& first, const std::string& second) {
        return Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\">" + frame +
                   "</InstanceGraph><ProductView id=\"pv\" name=\"Design\" rootRefs=\"oa ob\">" + first + second +
                   "</ProductView></ProductDef>");
    };
    // A frame occurrence at place whose bolt stands at child (both as the document
    // writes them: in world coordinates).
    auto frameAt = [](const char* id, const std::string& place, const std::string& child) {
        // An empty place leaves the Transform out, so the frame stands at the origin by absence,
        // not by an identity matrix. The child occurrence takes the id with a 1 appended, for
        // instance "oa1".
        std::string own = place.empty() ? "" : "<Transform>" + place + "</Transform>";
        return std::string("<Occurrence id=\"") + id + "\" partRef=\"#frame\" occurrenceRefs=\"" + id + "1\">" + own +
               "</Occurrence><Occurrence id=\"" + id + "1\" instanceRefs=\"fi\"><Transform>" + child +
               "</Transform></Occurrence>";
    };
    // This reads as the next double above 0.5. Two frames that differ by it must not be shared, so
    // placements are compared without a tolerance.
    const std::string tOneBitOff = "1 0 0 0 0 1 0 0 0 0 1 0 0.5000000000000001 0 0 1";
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> settings;
        std::string xml;
        std::string sharing;
    };
    // A node is reused when the part, the representations it refers to and the children's places
    // relative to it all agree. Representations count by identity: r1 and r2 look alike but do not
    // match. For places, the frame moved to x = 4 has its bolt at 4.5 in world coordinates, which
    // is again 0.5 from the frame, so it is shared. Names matter for assemblies under naming by
    // attribute, but not for parts.
    const Case cases[] = {
        {"two instances of one part in one graph", {},
         graph("a1 a2", instance("a1", "bolt") + instance("a2", "bolt") + kBolt), "new =0"},
        {"the same part in two instance graphs", {},
         Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"g1\" rootRefs=\"a1\">" + instance("a1", "bolt") + kBolt +
             "</InstanceGraph><InstanceGraph id=\"g2\" rootRefs=\"a2\">" + instance("a2", "bolt") +
             "</InstanceGraph></ProductDef>"),
         "new new"},
        {"instances of other representation objects, and one of the same", {},
         graph("a1 a2 a3",
               instance("a1", "bolt", " representationRefs=\"#r1\"") + instance("a2", "bolt", " representationRefs=\"#r2\"") +
                   instance("a3", "bolt", " representationRefs=\"#r1\"") +
                   "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\">"
                   "<Representation id=\"r1\" format=\"STEP\"/><Representation id=\"r2\" format=\"STEP\"/>"
                   "</ProductRevisionView>"),
         "new new =0"},
        {"occurrences that repeat the frame", {}, occurrences(frameAt("oa", "", t), frameAt("ob", "", t)), "new =0"},
        {"an occurrence whose child is placed one bit apart", {},
         occurrences(frameAt("oa", "", t), frameAt("ob", "", tOneBitOff)), "new new"},
        {"a repeated frame placed elsewhere", {},
         occurrences(frameAt("oa", "", t), frameAt("ob", Translation(4, 0, 0), "1 0 0 0 0 1 0 0 0 0 1 0 4.5 0 0 1")),
         "new =0"},
        // Its bolt stands where the frame's own bolt would stand unmoved, but relative
        // to the moved frame it is elsewhere.
        {"a moved frame whose bolt did not move with it", {},
         occurrences(frameAt("oa", "", t), frameAt("ob", t, t)), "new new"},
        {"naming by attribute: assemblies of other names", {{"adapters/JT/export/Nodenaming/Method", "USE_HIERARCHYATTRIBUTE"}},
         graph("a1 a2", instance("a1", "frame", " name=\"Left\"") + instance("a2", "frame", " name=\"Right\"") + frame),
         "new new"},
        {"naming by attribute: assemblies of one name", {{"adapters/JT/export/Nodenaming/Method", "USE_HIERARCHYATTRIBUTE"}},
         graph("a1 a2", instance("a1", "frame", " name=\"Side\"") + instance("a2", "frame", " name=\"Side\"") + frame),
         "new =0"},
        {"naming by attribute: parts are not compared by name",
         {{"adapters/JT/export/Nodenaming/Method", "USE_HIERARCHYATTRIBUTE"}},
         graph("a1 a2", instance("a1", "bolt", " name=\"Left\"") + instance("a2", "bolt", " name=\"Right\"") + kBolt),
         "new =0"},
        {"an instance equivalent to the second of two earlier ones", {},
         graph("a1 a2 a3",
               instance("a1", "bolt", " representationRefs=\"#r1\"") + instance("a2", "bolt", " representationRefs=\"#r2\"") +
                   instance("a3", "bolt", " representationRefs=\"#r2\"") +
                   "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\">"
                   "<Representation id=\"r1\" format=\"STEP\"/><Representation id=\"r2\" format=\"STEP\"/>"
                   "</ProductRevisionView>"),
         "new new =1"},
        {"a child placed at minus zero is placed at zero", {},
         occurrences(frameAt("oa", "", t), frameAt("ob", "", "1 -0 0 0 0 1 0 0 0 0 1 0 0.5 0 -0 1")), "new =0"},
    };
    for (const Case& c : cases) {
        // Starting afresh keeps the naming method of one row from leaking into the next.
        configuration_ = norix_api::Configuration();
        for (const auto& [key, value] : c.settings) configuration_.Set(key, value);
        TvxEntityPtr<TvxHierarchy> root = WriteAndRead(std::string("reuse") + std::to_string(&c - cases), c.xml);
        // WriteAndRead has already recorded the failure; skipping lets the remaining rows run.
        if (!root) continue;
        EXPECT_EQ(Sharing(root.get()), c.sharing) << c.name << "\n" << Outline(root.get());
    }
}

TEST_F(WriteAttributes, UserValuesBecomeTypedProperties)
{
    struct Case {
        const char* title;
        const char* type;
        const char* value;
        std::string property;
    };
    // A number is read from the front of the text, so " 12abc" gives 12. If nothing can be read,
    // the text is kept as text. A dateTime without a time of day, a boolean and a reference give
    // no property. SUBNODE and JT_SURROGATE_ASM become text whatever their type says, and their
    // first creation argument is 0 instead of 1.
    const Case cases[] = {
        {"Count", "int", "42", "int:42 args=1,1 state=0"},
        {"Leading", "int", " 12abc", "int:12 args=1,1 state=0"},
        {"EmptyInt", "int", "", "text: args=1,1 state=0"},
        {"BadInt", "int", "twelve", "text:twelve args=1,1 state=0"},
        {"Weight", "real", "2.5", "real:2.5 args=1,1 state=0"},
        {"EmptyReal", "real", "", "text: args=1,1 state=0"},
        {"BadReal", "real", "heavy", "text:heavy args=1,1 state=0"},
        {"Owner", "string", "Ann", "text:Ann args=1,1 state=0"},
        {"Untyped", "", "plain", "text:plain args=1,1 state=0"},
        {"Made", "dateTime", "2021-03-04T05:06:07Z", "date:2021-2-4 5:6:7 utc=1 args=1,1 state=0"},
        {"Local", "dateTime", "2021-03-04T05:06:07", "date:2021-2-4 5:6:7 utc=0 args=1,1 state=0"},
        {"Day", "dateTime", "2021-03-04", "none"},
        {"Flag", "boolean", "true", "none"},
        {"Link", "reference", "#x", "none"},
        {"SUBNODE", "int", "1", "text:1 args=0,1 state=0"},
        {"JT_SURROGATE_ASM", "string", "yes", "text:yes args=0,1 state=0"},
        {"a\u2264b", "string", "x", "none"},  // its key is spelled out below
    };
    // All rows land on one part, so each title has to be unique; a repeated one could not be told
    // apart when read back.
    std::string values;
    for (const Case& c : cases) values += UserValue(c.title, c.type, c.value);
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead(
        "typed", Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"bolt\">"
                     "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"><UserData name=\"info\">" +
                     values + "</UserData></ProductRevisionView></InstanceGraph></ProductDef>"));
    ASSERT_TRUE(root);
    for (const Case& c : cases) EXPECT_EQ(Describe(root.get(), c.title), c.property) << c.title;
    // For a target before JT 10 the sign is spelled out in the key.
    EXPECT_EQ(Describe(root.get(), "a<=b"), "text:x args=1,1 state=0");
    // A number that does not read as one is kept as text, and the host hears of it.
    ASSERT_EQ(g_warnings.size(), 2u);
    EXPECT_NE(g_warnings[0].find("BadInt"), std::string::npos) << g_warnings[0];
    EXPECT_NE(g_warnings[1].find("BadReal"), std::string::npos) << g_warnings[1];
}

TEST_F(WriteAttributes, IdentifierTitlesNameTheNodeInsteadOfBeingProperties)
{
    // The position matters: the title at index i is expected as reference id number i + 1 with the
    // value "id" followed by the same number. Reordering the list breaks the check.
    const char* const kTitles[] = {"__PLM_BV_UID",   "__CAD_ITEM_UID", "__PLM_INST_TH_UID",
                                   "__CAD_INST_UID", "JT_PROP_NAME",   "__PLM_CLONE_STABLE_INST_UID",
                                   "__PLM_SUBSET_CSID", "__PLM_MODELELEMENT_CSID"};
    std::string values;
    for (int i = 0; i < 8; ++i) values += UserValue(kTitles[i], "string", "id" + std::to_string(i + 1));
    const std::string xml = Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"bolt\">"
                                "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"><UserData>" +
                                values + "</UserData></ProductRevisionView></InstanceGraph></ProductDef>");
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead("ids", xml);
    ASSERT_TRUE(root);
    for (int kind = 1; kind <= 8; ++kind) {
        TvxString id;
        EXPECT_TRUE(root->getReferenceId(kind, id)) << kind;
        EXPECT_EQ(Text(id), "id" + std::to_string(kind));
        // Each identifier has to leave the property list as well, or it would be stored twice.
        EXPECT_EQ(Describe(root.get(), kTitles[kind - 1]), "none");
    }
    // The metadata filter holds for them too.
    configuration_.Set("adapters/JT/export/FilterMetadataKeys", "__CAD_INST_UID");
    root = WriteAndRead("ids-filtered", xml);
    ASSERT_TRUE(root);
    TvxString id;
    // The filtered title is fourth in the list, so id 4 is gone; id 3 is still there, which shows
    // that the filter works title by title.
    EXPECT_FALSE(root->getReferenceId(4, id));
    EXPECT_TRUE(root->getReferenceId(3, id));
}

TEST_F(WriteAttributes, TheMetadataFilterInBothModes)
{
    const std::string xml =
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"bolt\">"
            "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"><UserData>" +
            UserValue("A", "string", "1") + UserValue("B", "string", "2") + UserValue("a", "string", "3") +
            UserValue("__CAD_INST_UID", "string", "u") + "</UserData></ProductRevisionView></InstanceGraph></ProductDef>");
    struct Case {
        const char* mode;
        const char* keys;
        std::string present;  // of A, B, a and the identifier
    };
    // Excluding with an empty list drops nothing, and including with an empty list keeps nothing.
    // Titles are split at semicolons and matched with case, so excluding A leaves "a" in place,
    // while the mode word itself is accepted in mixed case. Identifier titles pass through the
    // same filter.
    const Case cases[] = {
        {"EXCLUDE", "", "A B a id"},
        {"EXCLUDE", "A;B", "a id"},
        {"include", "", ""},
        {"Include", "A;__CAD_INST_UID", "A id"},
    };
    for (const Case& c : cases) {
        // Both settings are written in each round, so nothing is left from the row before and no
        // fresh configuration is needed.
        configuration_.Set("adapters/JT/general/FilterMetadata", c.mode);
        configuration_.Set("adapters/JT/export/FilterMetadataKeys", c.keys);
        TvxEntityPtr<TvxHierarchy> root = WriteAndRead(std::string("filter") + std::to_string(&c - cases), xml);
        ASSERT_TRUE(root);
        std::string present;
        for (const char* key : {"A", "B", "a"})
            if (Describe(root.get(), key) != "none") present += std::string(present.empty() ? "" : " ") + key;
        TvxString id;
        if (root->getReferenceId(4, id)) present += std::string(present.empty() ? "" : " ") + "id";
        EXPECT_EQ(present, c.present) << c.mode << " " << c.keys;
    }
}

TEST_F(WriteAttributes, HiddenMetadataAndTheLevelsAnOccurrenceInherits)
{
    // The same bolt is reached in two ways, through the instance graph and through an occurrence
    // in the product view. The part, the instance and the occurrence each have one visible and one
    // hidden value, named after their level, so every key tells where it came from.
    const std::string xml =
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"t\"><Instance id=\"t\" partRef=\"#frame\"/>"
            "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1\"/>"
            "<Instance id=\"i1\" partRef=\"#bolt\"><UserData>" + UserValue("Instance", "string", "i") +
            "</UserData><UserData type=\"Hidden_Metadata\">" + UserValue("InstanceHidden", "string", "h") +
            "</UserData></Instance>"
            "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"><UserData>" + UserValue("Part", "string", "p") +
            "</UserData><UserData type=\"Hidden_Metadata\">" + UserValue("PartHidden", "string", "ph") +
            "</UserData></ProductRevisionView></InstanceGraph>"
            "<ProductView id=\"pv\" name=\"Design\" rootRefs=\"o\">"
            "<Occurrence id=\"o\" partRef=\"#frame\" occurrenceRefs=\"o1\"/>"
            "<Occurrence id=\"o1\" instanceRefs=\"i1\"><UserData>" + UserValue("Occurrence", "string", "o") +
            "</UserData><UserData type=\"Hidden_Metadata\">" + UserValue("OccurrenceHidden", "string", "oh") +
            "</UserData></Occurrence></ProductView></ProductDef>");
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead("levels", xml);
    ASSERT_TRUE(root);
    // The instance graph's frame, then the product view's.
    TvxHierarchy* fromInstance = Child(Child(root.get(), 0), 0);
    // The second child of the root is the product view; below it come the frame occurrence and
    // then its bolt.
    TvxHierarchy* fromOccurrence = Child(Child(Child(root.get(), 1), 0), 0);
    ASSERT_TRUE(fromInstance && fromOccurrence);
    std::vector<std::string> keys;
    for (const std::string& k : Keys(fromOccurrence)) {
        TvxProperty* p = nullptr;
        int state = -1;
        fromOccurrence->getProperty(k.c_str(), p);
        p->getState(state);
        keys.push_back(k + " state=" + std::to_string(state));
    }
    // The nearest level comes first: occurrence, then instance, then part. The state is a sum: 1
    // for a value that comes from an instance or occurrence and 2 for a hidden one, so a hidden
    // occurrence value has 3 and a visible part value 0.
    EXPECT_EQ(keys, (std::vector<std::string>{"Occurrence state=1", "OccurrenceHidden state=3", "Instance state=1",
                                              "InstanceHidden state=3", "Part state=0", "PartHidden state=2"}));
    EXPECT_EQ(Describe(fromInstance, "Instance"), "text:i args=1,1 state=1");
    EXPECT_EQ(Describe(fromInstance, "PartHidden"), "text:ph args=1,1 state=2");
    // The occurrence's values must stay on its own node and not spill over to the bolt of the
    // instance graph, though both stand for the same part.
    EXPECT_EQ(Describe(fromInstance, "Occurrence"), "none");
}

TEST_F(WriteAttributes, TheFileNameRecordOfARootPartIsNotMetadata)
{
    fs::path dir = testsupport::ScratchDir("record");
    // This first write serves to load document_ and to put the bolt through one export; its result
    // is not examined.
    WriteXml(Doc("<ProductDef id=\"pd\">" + kBolt + "</ProductDef>"), dir / "first.jt");
    norix_api::Object* bolt = document_->ResolveId("bolt");
    ASSERT_TRUE(bolt);
    // From here on the bolt object itself is the root that is written, twice from the same loaded
    // document.
    ASSERT_TRUE(WriteObject(bolt, dir / "second.jt").Ok());
    ASSERT_TRUE(WriteObject(bolt, dir / "third.jt").Ok());
    TvxEntityPtr<TvxHierarchy> root = Read(dir / "third.jt");
    ASSERT_TRUE(root);
    // If a write left something on the object that the next one took for user data, the third file
    // would show more than these three keys, or one of them changed.
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"Jt File Created By", "Translation Date/time", "Jt File Name"}));
}

namespace {

// The parts of an assembly in one file, so that what they share stays shared.
std::string FrameOf(const std::string& parts)
{
    // Callers name "top" as the root of the graph and supply the part elements themselves, with
    // ids that match the blank-separated list given here.
    return "<Instance id=\"top\" partRef=\"#frame\"/><ProductRevisionView id=\"frame\" name=\"Frame\" "
           "type=\"assembly\" partRefs=\"" + parts + "\"/>";
}

TvxMaterial* MaterialOf(TvxHierarchy* node)
{
    // The return value is not looked at, so a node without a material leaves the null set here,
    // and callers have to test for it.
    TvxMaterial* m = nullptr;
    node->getMaterial(m);
    return m;
}

// Four components and the code of a material colour slot, "unset" when it has none.
std::string Slot(TvxMaterial* m, int which)
{
    float* rgba = nullptr;
    int code = 0, alphaCode = 0;
    // Diffuse is the odd one, with a second code for alpha, printed after a slash. An index above
    // 2 asks for the emission colour.
    int ok = which == 0   ? m->getAmbient(rgba, code)
             : which == 1 ? m->getDiffuse(rgba, code, alphaCode)
             : which == 2 ? m->getSpecular(rgba, code)
                          : m->getEmission(rgba, code);
    if (!ok) return "unset";
    std::string out;
    // Digits are cut after the second decimal, not rounded, so the expected texts must be written
    // the same way.
    for (int i = 0; i < 4; ++i) out += std::to_string(rgba[i]).substr(0, 4) + " ";
    // The getter hands over an array that the caller has to free; the early return above has none
    // to free.
    TvxEntityFactory::deleteMemory(rgba);
    out += "code " + std::to_string(code);
    if (which == 1) out += "/" + std::to_string(alphaCode);
    return out;
}

}  // namespace

TEST_F(WriteAttributes, ColoursBecomeMaterialsOncePerColourWithTheirOverrideCodes)
{
    // The start tag is left open, so appearance has to close it: it begins either with further
    // attributes and a ">" or with the ">" alone.
    auto part = [](const char* id, const std::string& appearance) {
        return std::string("<ProductRevisionView id=\"") + id + "\" name=\"" + id + "\" type=\"solid\"" + appearance +
               "</ProductRevisionView>";
    };
    auto colour = [](const std::string& attributes) {
        return "><PropertyGroup><Colour " + attributes + "/></PropertyGroup>";
    };
    const std::string red = "ambient=\"1 0 0\" diffuse=\"0.5 0 0\" specular=\"0.2 0.2 0.2\" alpha=\"0.5\" shininess=\"3\"";
    // Parts a and b refer to one Colour element, while c has its own with the same numbers. d sets
    // every override to final, e mixes final and inhibit, and f has a colour with nothing but a
    // name.
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead(
        "colours",
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">" + FrameOf("a b c d e f") +
            part("a", " propertyRefs=\"#red\">") + part("b", " propertyRefs=\"#red\">") + part("c", colour(red)) +
            part("d", colour("diffuse=\"0 1 0\" ambientOverride=\"final\" diffuseOverride=\"final\" alphaOverride=\"final\" "
                             "emissiveOverride=\"final\" specularOverride=\"final\"")) +
            part("e", colour("ambient=\"0 0 1\" diffuse=\"0 0 1\" ambientOverride=\"final\" alphaOverride=\"inhibit\"")) +
            part("f", colour("name=\"Plain\"")) +
            "</InstanceGraph></ProductDef><PropertyGroup><Colour id=\"red\" name=\"Red\" " + red +
            "/></PropertyGroup>"));
    ASSERT_TRUE(root);
    std::map<std::string, TvxMaterial*> m;
    // Materials are filed under the part's name, so the checks below do not depend on the order of
    // the children. The pointers are good as long as root is held.
    for (int i = 0; i < 6; ++i) {
        TvxString name;
        Child(root.get(), i)->getName(name);
        m[Text(name)] = MaterialOf(Child(root.get(), i));
        ASSERT_TRUE(m[Text(name)]) << Text(name);
    }
    // One colour, one material; an equal colour of its own makes another.
    EXPECT_EQ(m["a"], m["b"]);
    EXPECT_NE(m["a"], m["c"]);
    TvxString name;
    m["a"]->getName(name);
    EXPECT_EQ(Text(name), "Red");
    // The colour's alpha of 0.5 is the fourth component in the ambient, diffuse and specular slots
    // alike, and code 1 stands where no override was given.
    EXPECT_EQ(Slot(m["a"], 0), "1.00 0.00 0.00 0.50 code 1");
    EXPECT_EQ(Slot(m["a"], 1), "0.50 0.00 0.00 0.50 code 1/1");
    EXPECT_EQ(Slot(m["a"], 2), "0.20 0.20 0.20 0.50 code 1");
    // Without alpha a colour is opaque.
    EXPECT_EQ(Slot(m["d"], 1), "0.00 1.00 0.00 1.00 code 3/3");
    struct Codes {
        const char* part;
        int material;
        std::string ambient;
    };
    // The material as a whole gets 3 for d, where all overrides are final, but stays at 1 for e,
    // where one is. An override does not create a colour: d declares its ambient final but has no
    // ambient value, so that slot stays unset. An empty text in this table means the ambient slot
    // is not compared.
    for (const Codes& c : {Codes{"a", 1, ""}, Codes{"d", 3, "unset"}, Codes{"e", 1, "0.00 0.00 1.00 1.00 code 3"}}) {
        int code = -1;
        m[c.part]->getInheritanceType(code);
        EXPECT_EQ(code, c.material) << c.part;
        if (!c.ambient.empty()) {
            EXPECT_EQ(Slot(m[c.part], 0), c.ambient) << c.part;
        }
    }
    // The two codes are independent: diffuse has no override and keeps 1, while the inhibited
    // alpha gets 2.
    EXPECT_EQ(Slot(m["e"], 1), "0.00 0.00 1.00 1.00 code 1/2");
    // Specular and emissive are always set, black when the colour has none.
    EXPECT_EQ(Slot(m["f"], 0), "unset");
    EXPECT_EQ(Slot(m["f"], 1), "unset");
    EXPECT_EQ(Slot(m["f"], 2), "0.00 0.00 0.00 1.00 code 1");
    EXPECT_EQ(Slot(m["f"], 3), "0.00 0.00 0.00 1.00 code 1");
}

TEST_F(WriteAttributes, OccurrenceOverridesOfOneColourEachKeepTheirTarget)
{
    // The frame itself holds two occurrences that colour the bolt and the nut through the same
    // Colour element, and the washer refers to that colour directly. One shared material could not
    // point at two targets, so the frame needs one for each occurrence.
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead(
        "overrides",
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\"><Instance id=\"top\" partRef=\"#frame\"/>"
            "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1 i2 i3\">"
            "<Occurrence id=\"v1\" instanceRefs=\"i1\" propertyRefs=\"#red\"/>"
            "<Occurrence id=\"v2\" instanceRefs=\"i2\" propertyRefs=\"#red\"/></ProductRevisionView>"
            "<Instance id=\"i1\" partRef=\"#bolt\"/><Instance id=\"i2\" partRef=\"#nut\"/>"
            "<Instance id=\"i3\" partRef=\"#washer\"/>" + kBolt +
            "<ProductRevisionView id=\"nut\" name=\"Nut\" type=\"solid\"/>"
            "<ProductRevisionView id=\"washer\" name=\"Washer\" type=\"solid\" propertyRefs=\"#red\"/>"
            "</InstanceGraph></ProductDef><PropertyGroup><Colour id=\"red\" diffuse=\"1 0 0\"/></PropertyGroup>"));
    ASSERT_TRUE(root);
    // The frame's overrides point at the bolt and at the nut; the washer's own colour
    // points nowhere.
    std::vector<std::string> targets;
    // Count and index both run over the materials alone, because the type is passed to each call;
    // other attributes of the frame do not shift them.
    for (int i = 0; i < root->numAttribs(TvxMaterial::classTypeID()); ++i) {
        TvxAttrib* a = nullptr;
        root->getAttrib(i, a, TvxMaterial::classTypeID());
        TvxReference reference;
        static_cast<TvxMaterial*>(a)->getReference(reference, 1);
        TvxString name;
        // Without a target the name stays empty, so a lost reference shows up as "" in the list
        // instead of shortening it.
        if (TvxHierarchy* target = reference.getLastLinkNode()) target->getName(name);
        targets.push_back(Text(name));
    }
    EXPECT_EQ(targets, (std::vector<std::string>{"Bolt", "Nut"}));
    TvxReference reference;
    ASSERT_TRUE(MaterialOf(Child(root.get(), 2)));
    MaterialOf(Child(root.get(), 2))->getReference(reference, 1);
    // Its material sits on the washer's own node, so there is nothing for a reference to point at.
    EXPECT_TRUE(reference.isEmpty());
}

TEST_F(WriteAttributes, MaterialsWithSpecificationsCarryTheirCrosshatchPatterns)
{
    auto part = [](const char* id, const std::string& spec) {
        return std::string("<ProductRevisionView id=\"") + id + "\" name=\"" + id +
               "\" type=\"solid\" materialRef=\"#steel\">" + spec + "</ProductRevisionView>";
    };
    auto spec = [](const char* name, const char* pattern) {
        return std::string("<PropertyGroup><MaterialSpecification name=\"") + name + "\" patternRef=\"#" + pattern +
               "\"/></PropertyGroup>";
    };
    // All three parts use the material "steel", and the specification makes the difference: g has
    // a pattern with three lines, h has no specification, and i has a pattern without a group.
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead(
        "hatch",
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">" + FrameOf("g h i") + part("g", spec("Steel cut", "hatch")) +
            part("h", "") + part("i", spec("Other cut", "hatch2")) +
            "</InstanceGraph><Material id=\"steel\" name=\"Steel\" diffuse=\"0.5 0.5 0.5\"/></ProductDef>"
            "<CrosshatchPatternDefinition id=\"hatch\"><Ann3DCrosshatchGroup scale=\"2\" angle=\"1.5707963267948966\">"
            "<Ann3DCrosshatchLine dashType=\"phantom\" offset=\"0.5\"/>"
            "<Ann3DCrosshatchLine><Ann3DCrosshatchSegment length=\"3\"/><Ann3DCrosshatchSegment length=\"1\" "
            "phantom=\"true\"/><Ann3DCrosshatchSegment length=\"2\"/></Ann3DCrosshatchLine>"
            "<Ann3DCrosshatchLine><Ann3DCrosshatchSegment length=\"1\" phantom=\"true\"/><Ann3DCrosshatchSegment "
            "length=\"2\"/></Ann3DCrosshatchLine>"
            "</Ann3DCrosshatchGroup></CrosshatchPatternDefinition>"
            "<CrosshatchPatternDefinition id=\"hatch2\"/>"));
    ASSERT_TRUE(root);
    TvxMaterial* g = MaterialOf(Child(root.get(), 0));
    TvxMaterial* h = MaterialOf(Child(root.get(), 1));
    TvxMaterial* i = MaterialOf(Child(root.get(), 2));
    ASSERT_TRUE(g && h && i);
    EXPECT_NE(g, h);  // one material with its material spec, one without
    auto nameOf = [](auto* entity) {
        TvxString n;
        entity->getName(n);
        return Text(n);
    };
    // The specification's name replaces that of the material; h, which has none, keeps "Steel".
    EXPECT_EQ(nameOf(g), "Steel cut");
    EXPECT_EQ(nameOf(h), "Steel");
    EXPECT_FALSE(h->getCrosshatchPattern());
    int code = -1;
    g->getInheritanceType(code);
    EXPECT_EQ(code, 1);
    // Materials that come from a Material element carry slot codes of 0, not the 1 seen for
    // colours, though the inheritance type above is 1 in both cases.
    EXPECT_EQ(Slot(g, 1), "0.50 0.50 0.50 1.00 code 0/0");
    EXPECT_EQ(Slot(g, 3), "0.00 0.00 0.00 1.00 code 0");
    TvxCrosshatchPattern* pattern = g->getCrosshatchPattern();
    ASSERT_TRUE(pattern);
    EXPECT_EQ(nameOf(pattern), "XhatchPattern1");
    ASSERT_TRUE(i->getCrosshatchPattern());
    // The patterns have no names in the document and are numbered in the order they are met. The
    // empty definition still makes a pattern and uses up a number.
    EXPECT_EQ(nameOf(i->getCrosshatchPattern()), "XhatchPattern2");
    ASSERT_EQ(pattern->numGroups(), 1);
    TvxCrosshatchGroup* group = pattern->getGroup(0);
    float scale = 0, angle = 0;
    group->getScale(scale);
    group->getAngle(angle);
    EXPECT_EQ(scale, 2.0f);
    // The document gives the angle in radians, a quarter turn, and the file holds degrees. The
    // conversion goes through single precision, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(angle, 90.0f);
    std::vector<std::string> lines;
    for (int k = 0; k < group->numLines(); ++k) {
        int count = 0;
        TvxCrosshatchLineSegment* segments = nullptr;
        float offset = 0;
        // Each call allocates the segment array, which is freed at the end of the round.
        group->getLine(k, count, segments, offset);
        std::string line = "offset " + std::to_string(offset).substr(0, 3) + ":";
        for (int s = 0; s < count; ++s)
            line += " (" + std::to_string(segments[s].dash).substr(0, 3) + "," + std::to_string(segments[s].gap).substr(0, 3) + ")";
        TvxEntityFactory::deleteMemory(segments);
        lines.push_back(line);
    }
    // Segments are paired into a dash and the gap after it, and a phantom segment is a gap.
    // Lengths 3, phantom 1 and 2 give (3,1) and (2,0), the last without a gap. A line that starts
    // with a phantom gets a dash of 0 in front, (0,1). The phantom dash type without segments
    // becomes the single pair (0,1).
    EXPECT_EQ(lines, (std::vector<std::string>{"offset 0.5: (0.0,1.0)", "offset 0.0: (3.0,1.0) (2.0,0.0)",
                                               "offset 0.0: (0.0,1.0) (2.0,0.0)"}));
}

TEST_F(WriteAttributes, LayersAndLayerFiltersOfPartsAndReusedInstances)
{
    // Both instances use the same bolt, which has layer 3 and two filters of its own. The ranges
    // include the edge cases: 8 to 7 runs backwards, and 2147483647 is the largest int, where a
    // loop counting past the end would overflow.
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead(
        "layers",
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"a1 a2\">"
            "<Instance id=\"a1\" partRef=\"#bolt\"><PropertyGroup><Layer value=\"6\"/>"
            "<LayerVisibility name=\"Own\"><LayerRange start=\"6\" end=\"6\"/></LayerVisibility></PropertyGroup></Instance>"
            "<Instance id=\"a2\" partRef=\"#bolt\"><PropertyGroup><Layer value=\"9\"/><Layer value=\"-1\"/>"
            "</PropertyGroup></Instance>"
            "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"><PropertyGroup><Layer value=\"3\"/>"
            "<LayerVisibility name=\"Shown\" default=\"1\"><LayerRange start=\"3\" end=\"5\"/>"
            "<LayerRange start=\"8\" end=\"7\"/></LayerVisibility>"
            "<LayerVisibility name=\"Other\"><LayerRange start=\"2147483647\" end=\"2147483647\"/></LayerVisibility>"
            "</PropertyGroup></ProductRevisionView></InstanceGraph></ProductDef>"));
    ASSERT_TRUE(root);
    ASSERT_EQ(Sharing(root.get()), "new =0");
    TvxHierarchy* bolt = Child(root.get(), 0);
    TvxHierarchy* reused = Child(root.get(), 1);
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    ASSERT_TRUE(manager);
    // False both when the layer does not exist and when it exists without this entity.
    auto layerHolds = [&](int number, TvxEntity* e) {
        TvxLayer* layer = manager->findLayer(number);
        return layer && layer->isMember(e);
    };
    // The first use's own layers go to the node built for it, a later use's to its instance.
    EXPECT_TRUE(layerHolds(3, bolt));
    EXPECT_TRUE(layerHolds(6, bolt));
    EXPECT_FALSE(layerHolds(3, reused));
    EXPECT_FALSE(layerHolds(6, reused));
    EXPECT_TRUE(layerHolds(9, reused));
    EXPECT_FALSE(layerHolds(9, bolt));
    std::map<std::string, std::string> filters;
    for (int k = 0; k < manager->numLayerFilters(); ++k) {
        TvxLayerFilter* f = manager->getLayerFilter(k);
        // The manager belongs to the toolkit, not to one file, so filters of other nodes are
        // passed over.
        if (f->getOwner() != bolt) continue;
        TvxString name;
        f->getName(name);
        std::string text = f->isCurrent() ? "current:" : "other:";
        for (int n = 0; n < f->numLayers(); ++n) {
            // A filter entry without a layer shows as -1 instead of being dereferenced.
            text += " " + std::to_string(f->getLayer(n) ? f->getLayer(n)->getNumber() : -1);
        }
        filters[Text(name)] = text;
    }
    // The range 3 to 5 includes both ends, the backwards range adds nothing, and the largest int
    // gives exactly one layer. "Shown" is current because of its default="1"; the filter from the
    // first instance lands on the bolt along with that instance's layer.
    EXPECT_EQ(filters, (std::map<std::string, std::string>{
                           {"Shown", "current: 3 4 5"}, {"Other", "other: 2147483647"}, {"Own", "other: 6"}}));
    // Lets go of the first tree before the next file is read, since layer 6 is looked up again in
    // the same manager.
    root.reset();

    // A part used once keeps its instance's layer.
    root = WriteAndRead("layer-single-use",
                        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"a1\">"
                            "<Instance id=\"a1\" partRef=\"#bolt\"><PropertyGroup><Layer value=\"6\"/></PropertyGroup>"
                            "</Instance><ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"/>"
                            "</InstanceGraph></ProductDef>"));
    ASSERT_TRUE(root);
    // With a single use there is no assembly above it: the part itself is the root of the file, so
    // the layer has to move from the instance to the part or it would be lost. Units 5 are metres.
    EXPECT_EQ(Outline(root.get()), "Part Bolt file=out.jt units=5\n");
    EXPECT_TRUE(layerHolds(6, root.get()));
}

TEST_F(WriteAttributes, PropertyGroupsGiveUnitsAndPhysicalProperties)
{
    const std::string units =
        "<Unit id=\"kg\"><Kilogram/></Unit><Unit id=\"mm\"><Metre prefix=\"milli\"/></Unit>"
        "<Unit id=\"density\"><Kilogram/><Metre exponent=\"-3\"/></Unit>"
        "<Unit id=\"stones\"><GeneralUnitComponent name=\"stones\"/></Unit>"
        "<Unit id=\"pounds\"><GeneralUnitComponent name=\"pounds\"/></Unit>";
    auto value = [](const char* v, const char* unit) {
        return std::string("<ValueWithUnit value=\"") + v + "\" unitRef=\"#" + unit + "\"/>";
    };
    // Part a has one property of each kind plus a calculated mass placed last; part b has the
    // cases where values are repeated, have unknown units or lack an attribute.
    const std::string xml =
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"a b\">"
            "<ProductRevisionView id=\"a\" name=\"a\" type=\"solid\"><PropertyGroup>"
            "<DisplayPreferences unitRef=\"#mm\"/>"
            "<MassProperty>" + value("2.5", "kg") + "</MassProperty>"
            "<Volume determination=\"asserted\">" + value("0.0001", "mm") + "</Volume>"
            "<SurfaceArea>" + value("0.03", "mm") + "</SurfaceArea>"
            "<Density>" + value("7800", "density") + "</Density>"
            "<CentreOfMass value=\"0.1 0.2 0.3\"/>"
            "<MaterialThickness determination=\"asserted\">" + value("0.002", "mm") + "</MaterialThickness>"
            "<Inertia value=\"1 2 3 4 5 6\" unitRef=\"#kg\"/>"
            "<ModulusOfElasticity>" + value("2e11", "kg") + "</ModulusOfElasticity>"
            "<DefaultSortOrder sortOrder=\"alphanumeric\" ascending=\"false\"/>"
            "<MassProperty determination=\"calculated\">" + value("99", "kg") + "</MassProperty>"
            "</PropertyGroup></ProductRevisionView>"
            "<ProductRevisionView id=\"b\" name=\"b\" type=\"solid\"><PropertyGroup>"
            "<MassProperty determination=\"asserted\">" + value("1", "stones") + "</MassProperty>"
            "<MassProperty>" + value("2", "pounds") + "</MassProperty>"
            "<MassProperty>" + value("3", "kg") + "</MassProperty>"
            "<MaterialThickness>" + value("0.002", "mm") + "</MaterialThickness>"
            "<Inertia value=\"1 2 3 4 5 6\"/>"
            "<DefaultSortOrder ascending=\"true\"/>"
            "</PropertyGroup></ProductRevisionView></InstanceGraph></ProductDef>" + units);
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead("physical", xml);
    ASSERT_TRUE(root);
    auto* a = static_cast<TvxUnitHierarchy*>(Child(root.get(), 0));
    auto* b = static_cast<TvxUnitHierarchy*>(Child(root.get(), 1));
    int units_ = 0, massUnits = 0, asserted = -1;
    double v = 0, x = 0, y = 0, z = 0;
    EXPECT_TRUE(a->getUnits(units_));
    EXPECT_EQ(units_, 2);
    EXPECT_TRUE(a->getMassUnits(massUnits));
    EXPECT_EQ(massUnits, 4);
    // The last mass written wins on the node; a calculated one is not written.
    ASSERT_TRUE(a->getMass(v, asserted));
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(asserted, 0);
    ASSERT_TRUE(a->getVolume(v, asserted));
    // Physical values are written as they stand: 0.0001 stays 0.0001 although the node is in
    // millimetres. The flag is 1 because the volume is asserted, while the mass above, without a
    // determination, has 0.
    EXPECT_EQ(v, 0.0001);
    EXPECT_EQ(asserted, 1);
    ASSERT_TRUE(a->getSurfaceArea(v, asserted));
    EXPECT_EQ(v, 0.03);
    ASSERT_TRUE(a->getDensity(v, asserted));
    EXPECT_EQ(v, 7800);
    ASSERT_TRUE(a->getCentreOfMass(x, y, z, asserted));
    // The centre of mass is not scaled to the node's units either, in contrast to the validation
    // centroid in the test further down.
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0.1, 0.2, 0.3}));
    // The thickness of a is asserted and therefore left out; that of b, with the same value and no
    // determination, is written.
    EXPECT_FALSE(a->getMaterialThickness(v));
    double xx, yy, zz, xy, xz, yz;
    ASSERT_TRUE(a->getInertia(xx, yy, zz, xy, xz, yz));
    // The document lists the upper triangle row by row, xx xy xz yy yz zz, and the toolkit returns
    // the diagonal first. So 1 to 6 come back as 1, 4, 6, 2, 3, 5; the six distinct numbers would
    // reveal a swap.
    EXPECT_EQ(std::vector<double>({xx, yy, zz, xy, xz, yz}), std::vector<double>({1, 4, 6, 2, 3, 5}));
    ASSERT_TRUE(a->getModulusOfElasticity(v));
    EXPECT_EQ(v, 2e11);
    int kind = 0, direction = 0;
    ASSERT_TRUE(a->getDefaultSortOrder(kind, direction));
    // Alphanumeric order has code 2, and ascending="false" gives direction 2.
    EXPECT_EQ(std::make_pair(kind, direction), std::make_pair(2, 2));

    // The first mass of a known unit gives the mass units; asserted values of the
    // kinds that keep no assertion, and an inertia without a unit, are not written.
    EXPECT_TRUE(b->getMassUnits(massUnits));
    // Value and unit are settled separately: stones has no code, so pounds, 6, is the first known
    // unit, while the value 3 checked next comes from the last mass property.
    EXPECT_EQ(massUnits, 6);
    ASSERT_TRUE(b->getMass(v, asserted));
    EXPECT_EQ(v, 3);
    EXPECT_TRUE(b->getMaterialThickness(v));
    EXPECT_FALSE(b->getInertia(xx, yy, zz, xy, xz, yz));
    // A direction without a sortOrder is not enough to write an order.
    EXPECT_FALSE(b->getDefaultSortOrder(kind, direction));

    // Configured export units hold against the display preferences.
    configuration_.Set("adapters/JT/export/Units", "INCHES");
    root = WriteAndRead("physical-inches", xml);
    ASSERT_TRUE(root);
    EXPECT_TRUE(static_cast<TvxUnitHierarchy*>(Child(root.get(), 0))->getUnits(units_));
    // The same document as before, but the configured inches, 7, replace the millimetres that part
    // a asks for.
    EXPECT_EQ(units_, 7);
}

TEST_F(WriteAttributes, ValidationCountsAndCentroidsOfTheirOwnersVersion)
{
    configuration_.Set("adapters/JT/general/PMIOption", "TRUE");
    // A null version leaves the attribute out, to make a group without a version.
    auto group = [](const char* version, const std::string& properties) {
        return std::string("<ValidationPropertyGroup") + (version ? std::string(" version=\"") + version + "\"" : "") +
               ">" + properties + "</ValidationPropertyGroup>";
    };
    // Owners are a blank-separated list, so one count can be given to several nodes at once.
    auto count = [](const char* kind, int value, const char* owners) {
        return std::string("<ValidationCount count=\"") + kind + "\" value=\"" + std::to_string(value) +
               "\" ownerRefs=\"" + owners + "\"/>";
    };
    TvxEntityPtr<TvxHierarchy> root = WriteAndRead(
        "validation",
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\"><Instance id=\"top\" partRef=\"#frame\"/>"
            "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1\">"
            "<PropertyGroup><DisplayPreferences unitRef=\"#mm\"/></PropertyGroup></ProductRevisionView>"
            "<Instance id=\"i1\" partRef=\"#bolt\"/>" + kBolt + "</InstanceGraph></ProductDef>"
            "<Unit id=\"mm\"><Metre prefix=\"milli\"/></Unit>" +
            group("2.0", count("dimension", 5, "#frame") + count("modelView", 2, "#bolt") +
                             count("childInstance", 1, "#frame #bolt") +
                             "<ValidationCentroid validation=\"notionalSolid\" value=\"0.1 0.2 0.3\" ownerRefs=\"#frame\"/>"
                             "<ValidationCentroid validation=\"polyline\" value=\"1 1 1\" ownerRefs=\"#bolt\"/>") +
            group("2", count("note", 7, "#frame")) + group("3", count("table", 9, "#frame #bolt")) +
            group(nullptr, count("balloon", 4, "#frame"))));
    ASSERT_TRUE(root);
    // Keyed by code, so the order of storage does not matter; if a code were stored twice, the
    // later value would hide the earlier.
    auto counts = [](TvxHierarchy* node) {
        std::map<int, int> out;
        for (int k = 0; k < node->numValidationCounts(); ++k) {
            int code = 0, value = 0;
            node->getValidationCountAt(k, code, value);
            out[code] = value;
        }
        return out;
    };
    auto* frame = static_cast<TvxUnitHierarchy*>(root.get());
    TvxHierarchy* bolt = Child(root.get(), 0);
    // "2.0" and "2" are one version; version 3 is not the node's, and a group without a
    // version names no owner.
    int major = -1, minor = -1;
    ASSERT_TRUE(frame->getValidationVersion(major, minor));
    EXPECT_EQ(std::make_pair(major, minor), std::make_pair(2, 0));
    // Code 13 is the dimension count and 23 the note count, the latter from the group with version
    // "2". The table count of version 3 and the balloon count without a version are missing, and
    // so is the child instance count, which has a place of its own.
    EXPECT_EQ(counts(frame), (std::map<int, int>{{13, 5}, {23, 7}}));
    // The bolt has its version from the same first group and keeps the model view count, 22, but
    // not the table count of version 3.
    EXPECT_EQ(counts(bolt), (std::map<int, int>{{22, 2}}));
    int children = 0;
    EXPECT_TRUE(frame->getChildInstanceCount(0, children));
    EXPECT_EQ(children, 1);
    // The same property names both owners, but the part has no child instances to count, so it is
    // stored on the assembly alone.
    EXPECT_FALSE(static_cast<TvxUnitHierarchy*>(bolt)->getChildInstanceCount(0, children));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(frame->getNotionalSolidCentroid(0, x, y, z));
    // Written in metres and stored in the frame's millimetres; the products are spelled out so
    // that both sides round alike.
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({0.1 * 1000, 0.2 * 1000, 0.3 * 1000}));
    // The bolt's centroid is of the polyline kind, which does not count as a notional solid, so
    // the node has none.
    EXPECT_FALSE(static_cast<TvxUnitHierarchy*>(bolt)->getNotionalSolidCentroid(0, x, y, z));
}
