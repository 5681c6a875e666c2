// The JT writer's rules taken one by one: node and file names, own files, instance
// and version numbers, placements, the options it reads, and its calls into the PMI
// writer.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "frame/OptionTable.h"
#include "frame/TextConversions.h"
#include "norix60/Model.h"
#include "pmiwriter/JTPMIWriter.h"
#include "tervex/Tvx.h"
#include "writer/JTWriter.h"

#include "RulesFixture.h"

namespace {

using namespace writerules;
using morvane::JTWriter;
using norix_api::String;

// One structure feeds the tests of names, files and numbers. Instance i1 refers to bolt, while
// lost points at an id that does not exist. Occurrence o reaches bolt through i1, and o2 has no
// reference. The elements nameless and unnamed carry no name. Only frame has a title and user
// data. Changing an attribute here shifts expected values in several tests.
const char* const kStructure =
    "<ProductDef id=\"pd\" name=\"Bike\"><InstanceGraph id=\"ig\">"
    "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1\" title=\"FR\">"
    "<UserData name=\"PartInfo\"><UserValue title=\"Number\" value=\"220\"/><UserValue title=\"Revision\" value=\"B\"/>"
    "<UserValue title=\"Seq\" value=\"12\"/><UserValue title=\"Version\" value=\"7\"/></UserData>"
    "<UserData name=\"ForceFileCreation\"><UserValue title=\"ForceFileCreation\" value=\"yes\"/></UserData>"
    "</ProductRevisionView>"
    "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"/>"
    "<ProductRevisionView id=\"nameless\" type=\"solid\"/>"
    "<Instance id=\"i1\" partRef=\"#bolt\"/><Instance id=\"lost\" partRef=\"#nowhere\"/>"
    "<Transform id=\"t\"/>"
    "</InstanceGraph><ProductView id=\"pv\" name=\"Design\"><Occurrence id=\"o\" instanceRefs=\"i1\"/>"
    "<Occurrence id=\"o2\"/></ProductView><ProductView id=\"unnamed\"/></ProductDef>";

}  // namespace

// An object without a usable name of its own falls back in steps. Occurrence o follows its
// reference to i1 and on to bolt, giving "Bolt". Instance lost resolves to nothing and gets the
// plain word "Instance", and null gives an empty name.
TEST_F(WriterFixture, NodeNamesByMethod)
{
    auto doc = Load(kStructure);
    ASSERT_TRUE(doc);
    auto at = [&](const char* id) { return doc->ResolveId(id); };
    struct Case {
        const char* method;
        const char* extraKey;
        const char* extraValue;
        const char* object;  // id, "doc" or null
        const char* name;
    };
    // In the first user-data row the literal 'PRT-' gives PRT-, the pair PartInfo,Number gives
    // 220, '_' gives an underscore and PartInfo,Revision gives B, together PRT-220_B. In the
    // second the literal has no closing quote, so its last character, the hyphen, is lost. The
    // quoted title 'Number' then matches no value and adds nothing.
    const Case cases[] = {
        {"USE_NAME", "", "", nullptr, ""},
        {"USE_NAME", "", "", "doc", "Document"},
        {"USE_NAME", "", "", "pd", "Bike"},
        {"USE_NAME", "", "", "ig", "InstanceGraph"},
        {"USE_NAME", "", "", "pv", "Design"},
        {"USE_NAME", "", "", "unnamed", "ProductView"},
        {"USE_NAME", "", "", "i1", "Bolt"},
        {"USE_NAME", "", "", "lost", "Instance"},
        {"USE_NAME", "", "", "o", "Bolt"},
        {"USE_NAME", "", "", "o2", "Occurrence"},
        {"USE_NAME", "", "", "frame", "Frame"},
        {"USE_NAME", "", "", "nameless", "Part"},
        {"USE_NAME", "", "", "t", "Anonymous"},
        {"USE_ATTRIBUTE", "", "", "frame", "Frame"},
        {"USE_ATTRIBUTE", "adapters/JT/export/Nodenaming/AttributeName", "title", "frame", "FR"},
        {"USE_HIERARCHYATTRIBUTE", "adapters/JT/export/Nodenaming/AttributeName", "title", "frame", "FR"},
        {"USE_ATTRIBUTE", "adapters/JT/export/Nodenaming/AttributeName", "missing", "frame", ""},
        // Literals without their first and last character; each name is followed by
        // the title of its value; a trailing name contributes nothing.
        {"USE_USERDATA", "adapters/JT/export/Nodenaming/UserDataNames", "'PRT-',PartInfo,Number,'_',PartInfo,Revision",
         "frame", "PRT-220_B"},
        {"USE_USERDATA", "adapters/JT/export/Nodenaming/UserDataNames", "'PRT-,PartInfo,'Number'", "frame", "PRT"},
        {"USE_USERDATA", "adapters/JT/export/Nodenaming/UserDataNames", "',PartInfo", "frame", ""},
        {"USE_USERDATA", "adapters/JT/export/Nodenaming/UserDataNames", "'A',,PartInfo,Number", "bolt", "A"},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<const char*, const char*>> settings{{"adapters/JT/export/Nodenaming/Method", c.method}};
        // An empty key means the row sets the method alone, so the attribute and user-data options
        // stay as the writer has them by default.
        if (*c.extraKey) settings.emplace_back(c.extraKey, c.extraValue);
        JTWriter& w = Writer(settings);
        // The word "doc" is not an id of the structure. It selects the document object itself,
        // which ResolveId is not asked for.
        norix_api::Object* object = !c.object ? nullptr : std::string(c.object) == "doc" ? doc.get() : at(c.object);
        EXPECT_EQ(w.GetNodeName(object).ToUtf8(), c.name) << c.method << " " << (c.object ? c.object : "null");
    }
}

// The calls within a case share one writer, so each name depends on those given before it. Every
// case starts with no names taken: "Bolt.jt" is free again in the second case although the first
// one used it.
TEST_F(WriterFixture, FileNames)
{
    auto doc = Load(kStructure);
    ASSERT_TRUE(doc);
    struct Case {
        std::vector<std::pair<const char*, const char*>> settings;
        std::vector<std::pair<const char*, const char*>> nodes;  // node name, object id
        std::vector<std::string> files;
    };
    // In the second case Bolt takes Bolt.jt, its repeat takes Bolt_1.jt, and a node really named
    // Bolt_1 then finds that name in use and becomes Bolt_1_1.jt. Under IF_REQUIRED the first Bolt
    // stays bare and the repeat gets the suffix prt in place of a number. With the set "x", box/x
    // becomes bo___ because both letters and the slash are replaced. An object without the chosen
    // attribute gives an empty file name.
    const Case cases[] = {
        // Names that differ in letter case share a count.
        {{}, {{"Bolt", "bolt"}, {"bolt", "bolt"}, {"Bolt", "bolt"}}, {"Bolt.jt", "bolt_1.jt", "Bolt_2.jt"}},
        // A name taken already is counted on until it is free, whatever AppendInteger says.
        {{}, {{"Bolt", "bolt"}, {"Bolt", "bolt"}, {"Bolt_1", "bolt"}}, {"Bolt.jt", "Bolt_1.jt", "Bolt_1_1.jt"}},
        {{{"adapters/JT/export/Filenaming/AppendInteger", "FALSE"}},
         {{"Bolt", "bolt"}, {"Bolt", "bolt"}, {"Nut", "bolt"}},
         {"Bolt.jt", "Bolt_1.jt", "Nut.jt"}},
        {{{"adapters/JT/export/Filenaming/AppendType", "ALWAYS"}, {"adapters/JT/export/Filenaming/CADExtensionPart", "prt"}},
         {{"Bolt", "bolt"}, {"Bolt", "i1"}, {"Frame", "frame"}, {"Graph", "ig"}},
         {"Bolt_prt.jt", "Bolt_prt_1.jt", "Frame_prt.jt", "Graph.jt"}},
        {{{"adapters/JT/export/Filenaming/AppendType", "IF_REQUIRED"},
          {"adapters/JT/export/Filenaming/CADExtensionPart", "prt"}},
         {{"Bolt", "bolt"}, {"Bolt", "bolt"}},
         {"Bolt.jt", "Bolt_prt.jt"}},
        // An assembly that must have a file takes the part suffix, also under PART_ONLY.
        {{{"adapters/JT/export/Filenaming/AppendType", "PART_ONLY"},
          {"adapters/JT/export/Filenaming/CADExtensionAssembly", "asm"},
          {"adapters/JT/export/Filenaming/CADExtensionPart", "prt"}},
         {{"Frame", "frame"}, {"Bolt", "o"}},
         {"Frame_prt.jt", "Bolt_prt.jt"}},
        {{{"adapters/JT/Tervex/exporter/CleanseFilenames", "ON"}, {"adapters/JT/export/FilenameSanitizeSet", ""}},
         {{"A/B C.1", "bolt"}},
         {"A_B_C_1.jt"}},
        // The repeat test of IF_REQUIRED reads the name before cleansing.
        {{{"adapters/JT/Tervex/exporter/CleanseFilenames", "ON"},
          {"adapters/JT/export/Filenaming/AppendType", "IF_REQUIRED"},
          {"adapters/JT/export/Filenaming/CADExtensionPart", "prt"}},
         {{"A B", "bolt"}, {"A B", "bolt"}},
         {"A_B.jt", "A_B_1.jt"}},
        {{{"adapters/JT/Tervex/exporter/CleanseFilenames", "ON"}, {"adapters/JT/export/FilenameSanitizeSet", "x"}},
         {{"box/x", "bolt"}},
         {"bo___.jt"}},
        // Whatever the cleansing, a name from the document stays one file in the folder.
        {{},
         {{"../up", "bolt"}, {"C:\\dir\\f", "bolt"}, {"\\\\server\\share", "bolt"}, {"a<b>|?*\"", "bolt"}, {"..", "bolt"}},
         {".._up.jt", "C__dir_f.jt", "__server_share.jt", "a_b_____.jt", "__.jt"}},
        {{{"adapters/JT/export/Filenaming/Method", "USE_NAME"}}, {{"ignored", "i1"}, {"ignored", "pv"}}, {"Bolt.jt", "Design.jt"}},
        {{{"adapters/JT/export/Filenaming/Method", "USE_ATTRIBUTE"},
          {"adapters/JT/export/Filenaming/AttributeName", "title"}},
         {{"ignored", "frame"}, {"ignored", "bolt"}},
         {"FR.jt", ""}},
        {{{"adapters/JT/export/Filenaming/Method", "USE_USERDATA"},
          {"adapters/JT/export/Filenaming/UserDataNames", "PartInfo,Number,'-',PartInfo,Revision"}},
         {{"ignored", "frame"}},
         {"220-B.jt"}},
    };
    for (const Case& c : cases) {
        JTWriter& w = Writer(c.settings);
        std::vector<std::string> files;
        // The node supplies the name and the object supplies the type that decides on a suffix.
        // Once a Filenaming method is set, the name comes from the object, which is why those rows
        // call their nodes "ignored".
        for (const auto& [name, id] : c.nodes) files.push_back(w.GetFileName(Node(name), doc->ResolveId(id)).ToUtf8());
        // The cases have no labels, so the pointer difference prints the index of the failing one.
        EXPECT_EQ(files, c.files) << &c - cases;
    }
}

// NeedsOwnFile is not a pure query, since it can take the ForceFileCreation marker off the node.
// Of the formats in the table only PER_PART keeps it, and there the marker turns the answer for an
// assembly from false to true. Elsewhere the answer is the same with and without it, and the
// property is gone after the call.
TEST_F(WriterFixture, OwnFilesByFileFormat)
{
    struct Case {
        const char* format;
        bool part, assembly, assemblyWithMarker, markerKept;
    };
    const Case cases[] = {
        {"MONOLITHIC", false, false, false, false},   {"PER_ASSEMBLY", false, true, true, false},
        {"PER_PART", true, false, true, true},        {"PER_NODE", true, true, true, false},
        {"USE_FILE_ATTR", false, false, false, false},
    };
    for (const Case& c : cases) {
        JTWriter& w = Writer({{"adapters/JT/export/FileFormat", c.format}});
        // The two assemblies differ only in the marker, so a different answer can come from
        // nothing else. They are made anew for each format because the call may change them.
        TvxEntityPtr<TvxAssembly> plain(TvxEntityFactory::createAssembly("A"));
        TvxEntityPtr<TvxAssembly> marked(TvxEntityFactory::createAssembly("M"));
        marked->addProperty(TvxEntityFactory::createProperty("ForceFileCreation::", "1"));
        EXPECT_EQ(w.NeedsOwnFile(Node("P")), c.part) << c.format;
        EXPECT_EQ(w.NeedsOwnFile(plain.get()), c.assembly) << c.format;
        EXPECT_EQ(w.NeedsOwnFile(marked.get()), c.assemblyWithMarker) << c.format;
        // This lookup has to follow the NeedsOwnFile call above, because it tests what that call
        // left on the assembly.
        TvxProperty* p = nullptr;
        EXPECT_EQ(marked->getProperty("ForceFileCreation::", p) != 0, c.markerKept) << c.format;
    }
    // In the table a marker alone gave false under USE_FILE_ATTR and was removed. With a
    // JtFileName property beside it the answer is true and the marker stays.
    JTWriter& w = Writer({{"adapters/JT/export/FileFormat", "USE_FILE_ATTR"}});
    TvxPart* named = Node("N");
    named->addProperty(TvxEntityFactory::createProperty("JtFileName::", "n.jt"));
    named->addProperty(TvxEntityFactory::createProperty("ForceFileCreation::", "1"));
    EXPECT_TRUE(w.NeedsOwnFile(named));
    TvxProperty* p = nullptr;
    EXPECT_TRUE(named->getProperty("ForceFileCreation::", p));
}

// Instance numbers depend on the calls made before on the same writer, so the order of the lines
// matters. User data can fix a number, and later ones count on from it.
TEST_F(WriterFixture, InstanceAndVersionNumbers)
{
    auto doc = Load(kStructure);
    ASSERT_TRUE(doc);
    norix_api::Object* frame = doc->ResolveId("frame");
    norix_api::Object* bolt = doc->ResolveId("bolt");

    JTWriter& w = Writer();
    // No number for the first of a name; repeats count on from the largest used.
    EXPECT_EQ(w.GetInstanceNumber(bolt, "Bolt"), -1);
    EXPECT_EQ(w.GetInstanceNumber(bolt, "Bolt"), 1);
    // Nut is new here but gets 1, so of these four calls only the very first returns -1. That Bolt
    // already holds 1 does not matter, as a number is taken per name.
    EXPECT_EQ(w.GetInstanceNumber(bolt, "Nut"), 1);
    EXPECT_EQ(w.GetInstanceNumber(bolt, "Bolt"), 2);
    // The frame does carry a Version of 7, but without the VersionNumber option it is not looked
    // up and the result is 0.
    EXPECT_EQ(w.GetVersionNumber(frame), 0);

    // Each option names a user-data block and the title of a value in it, so PartInfo,Seq leads to
    // 12 and PartInfo,Version to 7 on the frame.
    JTWriter& listed = Writer({{"adapters/JT/export/InstanceNumber", "PartInfo,Seq"},
                               {"adapters/JT/export/VersionNumber", "PartInfo,Version"}});
    EXPECT_EQ(listed.GetInstanceNumber(frame, "Frame"), 12);
    // The bolt has no PartInfo to read, so it is numbered automatically: 13 follows the 12 read
    // for Frame, although the names differ.
    EXPECT_EQ(listed.GetInstanceNumber(bolt, "Bolt"), 13);
    EXPECT_EQ(listed.GetVersionNumber(frame), 7);
    EXPECT_EQ(listed.GetVersionNumber(doc->ResolveId("o")), 0);

    // The pair of name and number is what gets registered: 3 is free for Bolt before the call and
    // taken after it, yet still free for Nut.
    EXPECT_FALSE(listed.IsInstanceNumberUsed("Bolt", 3));
    listed.RegisterNodeName("Bolt", 3);
    EXPECT_TRUE(listed.IsInstanceNumberUsed("Bolt", 3));
    EXPECT_FALSE(listed.IsInstanceNumberUsed("Nut", 3));
}

TEST_F(WriterFixture, UnicodeTrim)
{
    // Only the ends are trimmed, so the space inside "a b" survives and a string of nothing but
    // spaces becomes empty. The no-break, em and ideographic spaces count as white space, as do
    // the paragraph separator and U+0085. The zero-width space U+200B does not have that property
    // in Unicode and stays.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u" \t LOD 0 \u3000", u"LOD 0"}, {u"\u00A0\u2003a b\u2029\u0085", u"a b"}, {u" \u205F ", u""}, {u"x", u"x"},
        {u"\u200Bx", u"\u200Bx"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(morvane::TrimUnicodeWhitespace(String(in)).Units(), out);
}

// The incoming translation is in metres whatever the units of the parts, and the result is in the
// parent's units. The 3x3 block takes the ratio of child to parent units.
TEST_F(WriterFixture, PlacementsUnderTheirParents)
{
    struct Case {
        // Unit codes as the writer holds them: 2 is millimetres and 5 is metres. Code 0 is
        // expected to have the same scale as 5.
        int parentUnits, childUnits;
        double m[16];         // PLM XML, column by column
        double expected[16];  // toolkit, column by column, before the float rounding
    };
    // One child millimetre in parent metres, the factor on each rotation column when the codes are
    // 5 over 2. In the opposite sense 0.1 metres under a millimetre parent becomes 100.
    const double k = 1.0 / 1000;
    const Case cases[] = {
        // Millimetres under metres: the rotation shrinks, the translation stays in metres.
        {5, 2, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0.1, 0, 0, 1}, {0, k, 0, 0, -k, 0, 0, 0, 0, 0, k, 0, 0.1, 0, 0, 1}},
        // Equal units: a scale stays, the translation takes the parent's units.
        {2, 2, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0.1, 0.2, 0, 1}, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 100, 200, 0, 1}},
        // Codes that differ at the same scale keep the scale too.
        {0, 5, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 1, 0, 0, 1}, {3, 0, 0, 0, 0, 3, 0, 0, 0, 0, 3, 0, 1, 0, 0, 1}},
        // A degenerate column stays zero.
        {5, 2, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        JTWriter& w = Writer();
        // ApplyTransform receives only the placement, so both units must be set on the writer
        // before the call.
        w.parentUnits = c.parentUnits;
        w.currentUnits = c.childUnits;
        norix_api::Transf t;
        // The table lists columns but FromMatrix4x4 is given rows, so the matrix is transposed
        // here. The translation in m[12] to m[14] lands in rows[3], rows[7] and rows[11].
        double rows[16];
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row) rows[4 * row + col] = c.m[4 * col + row];
        t.FromMatrix4x4(rows);
        TvxTransform* out = nullptr;
        EXPECT_TRUE(w.ApplyTransform(t, out).Ok());
        // The transform comes back through a raw pointer, and the holder releases it even if the
        // assertion below leaves the test.
        TvxEntityPtr<TvxTransform> hold(out);
        ASSERT_TRUE(out);
        double e[16];
        out->getElements(e);
        for (int i = 0; i < 16; ++i) {
            // Dividing a zero column by its own length would give NaN, so the degenerate case is
            // tested for that explicitly.
            EXPECT_FALSE(std::isnan(e[i]));
            // The comparison is exact, so the expected value takes the same trip through float. A
            // value such as 0.1 has no exact binary form and differs as float and as double.
            EXPECT_EQ(e[i], static_cast<double>(static_cast<float>(c.expected[i]))) << &c - cases << " element " << i;
        }
    }
}

TEST_F(WriterFixture, OptionsReadByTheWriter)
{
    // The mode is chosen by name. PART_PER_COMPREP gives 2, while the text "3" is not taken as a
    // number and leaves 0.
    EXPECT_EQ(Writer({{"adapters/JT/export/PartAuthoringMode", "PART_PER_COMPREP"}}).partAuthoringMode, 2);
    EXPECT_EQ(Writer({{"adapters/JT/export/PartAuthoringMode", "3"}}).partAuthoringMode, 0);
    // EMBED has an effect only together with EntityAttributes: alone it leaves mode 0, and with
    // TRUE beside it the mode is 2.
    EXPECT_EQ(Writer({{"adapters/JT/export/Textures", "EMBED"}}).texturesMode, 0);
    EXPECT_EQ(Writer({{"adapters/JT/export/Textures", "EMBED"}, {"adapters/JT/export/EntityAttributes", "TRUE"}}).texturesMode,
              2);
    // TargetIsPreV10 belongs to the namespace, not to a writer. Making a writer sets it from that
    // writer's options, so the latest one made decides, and a default writer puts it back to true.
    Writer({{"adapters/JT/Tervex/exporter/JTVersion", "100"}});
    EXPECT_FALSE(morvane::TargetIsPreV10);
    Writer();
    EXPECT_TRUE(morvane::TargetIsPreV10);
    EXPECT_EQ(Writer({{"adapters/JT/export/Units", "MILLIMETERS"}}).exportUnits, 2);

    // The first item of a class counts; items that are not "class:types" are passed over.
    JTWriter& w = Writer({{"adapters/JT/export/PMIAssociativeUpdateTypes",
                           "ProductView:all,ProductView:none,Dimension,Folder:a:b,Nothing:x,Section:s"}});
    // Only two of the six items survive. ProductView:all is stored under key 148 with the class
    // spelt ModelView, and Section:s under 159. The second ProductView comes too late, Dimension
    // has no types, Folder has one colon too many and Nothing is not a known class.
    std::vector<std::pair<int, std::string>> types;
    for (auto e : w.pmiAssocUpdateTypes) types.emplace_back(e.key, e.value.ToUtf8());
    EXPECT_EQ(types, (std::vector<std::pair<int, std::string>>{{148, "ModelView:all"}, {159, "Section:s"}}));

    // Geometry sharing needs both a user-data name and a value title.
    const char* names[] = {"", "PartInfo", "PartInfo,Share", "PartInfo,Share,More"};
    // The list must have exactly two items. Three are refused just like none or one, and then no
    // entity stack is made even though CADPART asks for sharing.
    for (const char* n : names) {
        JTWriter& s = Writer({{"adapters/JT/export/XTSharingOption", "CADPART"},
                              {"adapters/JT/export/GeometryShareNaming/UserDataNames", n}});
        EXPECT_EQ(static_cast<bool>(s.xtEntityStack), std::string(n) == "PartInfo,Share") << n;
    }
}

namespace {

// Records which (view, node) pairs the final pass visits.
class RecordingPmiWriter : public morvane::JTPMIWriterNew {
public:
    using JTPMIWriterNew::JTPMIWriterNew;
    // Stands in for the real pass without calling the base method, so it records the visit but
    // writes no model views. The view and node are members that must be set before each call.
    norix_api::Result WriteModelViews() override
    {
        visited.emplace_back(currentView ? currentView->GetName().ToUtf8() : "-", currentNode);
        return norix_api::Result();
    }
    // The order of the visits is kept, because the test compares them by position. The node
    // pointers are not owned.
    std::vector<std::pair<std::string, TvxUnitHierarchy*>> visited;
};

}  // namespace

// Two instance graphs are joined under one top assembly, and the pass must visit the root of each
// graph once, paired with the node made for that same graph.
TEST_F(WriterFixture, TheModelViewPassCoversEveryGraph)
{
    auto doc = Load("<ProductDef id=\"pd\">"
                    "<InstanceGraph id=\"g1\" rootRefs=\"a\"><ProductRevisionView id=\"a\" name=\"A\"/></InstanceGraph>"
                    "<InstanceGraph id=\"g2\" rootRefs=\"b\"><ProductRevisionView id=\"b\" name=\"B\"/></InstanceGraph>"
                    "</ProductDef>");
    ASSERT_TRUE(doc);
    // Model views are PMI: the pass runs where PMI is written.
    JTWriter& w = Writer({{"adapters/JT/general/PMIOption", "PART_AND_ASM"}});
    // The writer holds its PMI writer by raw pointer, so the old one is deleted before it is
    // replaced. The test does not delete the recorder itself. The swap must come before Write,
    // which runs the pass.
    delete w.pmiWriter;
    auto* recorder = new RecordingPmiWriter(&w, &options_, nullptr);
    w.pmiWriter = recorder;
    TvxUnitHierarchy* root = nullptr;
    w.Write(doc.get(), &root);
    TvxEntityPtr<TvxUnitHierarchy> hold(root);
    // The type is checked before the cast below, which does no check of its own.
    ASSERT_TRUE(root && root->isOfType(TvxAssembly::classTypeID()));
    auto* top = static_cast<TvxAssembly*>(root);
    // A fatal assertion, because the lines below index into the list.
    ASSERT_EQ(recorder->visited.size(), 2u);
    EXPECT_EQ(recorder->visited[0].first, "A");
    EXPECT_EQ(recorder->visited[0].second, top->getChild(0));
    EXPECT_EQ(recorder->visited[1].first, "B");
    EXPECT_EQ(recorder->visited[1].second, top->getChild(1));
}

TEST_F(WriterFixture, ThePmiWriterFollowsTheCurrentPart)
{
    JTWriter& w = Writer({{"adapters/JT/Tervex/exporter/TargetType", "ASSEMBLY_ONLY"}});
    auto* pmi = static_cast<morvane::JTPMIWriterNew*>(w.pmiWriter);
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("P", 0, 4));
    TvxEntityPtr<TvxAssembly> assembly(TvxEntityFactory::createAssembly("A"));
    morvane::JTPMIWriterNew::AssocUpdateTypes types;
    // An entry is put in beforehand so that the clearing by SetCurrentPart can be seen.
    pmi->annotationEntities.Insert(nullptr, nullptr);
    pmi->SetCurrentPart(nullptr, part.get(), &types);
    EXPECT_TRUE(pmi->annotationEntities.IsEmpty());
    // The node id is the 4 given to createPart above. Under ASSEMBLY_ONLY a part does not accept
    // associations, but the assembly further down does.
    EXPECT_EQ(pmi->currentNodeId, 4);
    EXPECT_EQ(pmi->targetAcceptsAssociations, 0);
    // The address is compared: the writer keeps the caller's pointer, so the types must live as
    // long as they are current.
    EXPECT_EQ(w.currentAssocUpdateTypes, &types);
    pmi->annotationEntities.Insert(nullptr, nullptr);
    pmi->SetCurrentPart(nullptr, part.get(), nullptr);
    // The second call names the same part, now without types, and the new entry survives it.
    EXPECT_EQ(pmi->annotationEntities.Count(), 1u);
    pmi->SetCurrentPart(nullptr, assembly.get(), nullptr);
    // An assembly has no part id to take over, so the id goes to -1 and the 4 of the previous part
    // does not linger.
    EXPECT_EQ(pmi->currentNodeId, -1);
    EXPECT_EQ(pmi->targetAcceptsAssociations, 1);
    EXPECT_EQ(w.currentAssocUpdateTypes, nullptr);
    // Flags of the options, compared exactly.
    EXPECT_EQ(pmi->modelViewIdNotDefault, 1);
    // The writer above had no ModelViewId set and its flag was 1. The exact word Default turns it
    // to 0.
    EXPECT_EQ(static_cast<morvane::JTPMIWriterNew*>(Writer({{"adapters/JT/export/ModelViewId", "Default"}}).pmiWriter)
                  ->modelViewIdNotDefault,
              0);
    // The lower-case "false" is not the spelling that switches the flag off, so it stays 1.
    EXPECT_EQ(static_cast<morvane::JTPMIWriterNew*>(Writer({{"adapters/JT/export/PMI/ApplyTextDirection", "false"}}).pmiWriter)
                  ->applyTextDirection,
              1);
}

TEST_F(WriterFixture, TheFileNameIsAPathAndKeepsItsSigns)
{
    JTWriter& w = Writer();
    // The spelling of the header expected below holds only for targets before version 10, so the
    // test stops here if the default changes.
    ASSERT_TRUE(morvane::TargetIsPreV10);
    TvxPart* node = Node("N");
    node->addProperty(TvxEntityFactory::createProperty("CATV5_FILENAME::", "old"));
    w.SetFileHeaderProperties(node, String(u"a\u2264b.jt"));
    TvxString fileName;
    node->getFileName(fileName);
    // The name used as a path keeps the sign U+2264, while the header property below spells the
    // same sign as "<=".
    EXPECT_EQ(fileName.units(), u"a\u2264b.jt");
    // The header is text of the file, written as the target version spells it.
    TvxProperty* p = nullptr;
    ASSERT_TRUE(node->getProperty("Jt File Name", p));
    EXPECT_EQ(p->valueText().toUtf8(), "a<=b.jt");
    // The old CATV5_FILENAME property, put on the node before the call, has been removed by it.
    EXPECT_FALSE(node->getProperty("CATV5_FILENAME::", p));
    // An instance gets the header but no file name.
    TvxEntityPtr<TvxInstance> instance(TvxEntityFactory::createInstance(node));
    w.SetFileHeaderProperties(instance.get(), "i.jt");
    EXPECT_FALSE(instance->getFileName(fileName));
    EXPECT_EQ(instance->numProps(), 3);
}
