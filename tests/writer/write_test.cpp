// PLM XML documents written through the loaded adapter (operation 2) and the JT files
// read back through the toolkit's importer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tervex/testing.h"
#include "WriteFixture.h"

namespace {

using namespace writetest;

// A part without any representation. Written as the sole content of a document it still gives a
// file, but the result carries the geometry error 1/2. The assemblies below that hold it and get
// written expect no such error.
const std::string kBolt = "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"/>\n";

}  // namespace

// Runs one document per row through write and read-back, checking in turn the errors, the files
// left in the folder, the tree and the header. An ASSERT that fails here ends the test, so later
// rows do not run.
TEST_F(WriteDocuments, TableOfDocuments)
{
    struct Case {
        const char* name;
        std::string xml;
        std::string outline;  // empty: nothing written
        // Compared as the complete text of ErrorLines, so an unexpected extra error fails the row
        // as well. Empty means the write reports nothing.
        std::string errors;
    };
    // This error does not stop the write: two rows below expect it together with a finished
    // out.jt. In the last row it comes with no file, since there is nothing to put in one.
    const std::string noGeometry = "1/2 Model does not contain any geometry\n";
    // In an outline the first use of a part reads "Part" and a further use of the same part reads
    // "Instance of", as with i1 and i2 of the bolt. Occurrences behave alike: o1 and o2 both refer
    // to i1, giving one part and one instance. In the model view row the nut is used by that view
    // alone, so it must be missing from the outline.
    const Case cases[] = {
        {"one part",
         Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"bolt\">" + kBolt + "</InstanceGraph></ProductDef>"),
         "Part Bolt file=out.jt units=5\n", noGeometry},
        {"an assembly with two instances of one part",
         Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
             "<Instance id=\"top\" partRef=\"#frame\"/>"
             "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1 i2\"/>"
             "<Instance id=\"i1\" partRef=\"#bolt\"><Transform>" + Translation(0.1, 0, 0) + "</Transform></Instance>"
             "<Instance id=\"i2\" partRef=\"#bolt\"><Transform>" + Translation(0, 0.2, 0) + "</Transform></Instance>" +
             kBolt + "</InstanceGraph></ProductDef>"),
         "Assembly Frame file=out.jt units=5\n  Part Bolt units=5\n  Instance of Bolt\n", ""},
        {"a product view of occurrences, in an assembly of its own",
         Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\">"
             "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1\"/>"
             "<Instance id=\"i1\" partRef=\"#bolt\"><Transform>" + Translation(0, 3, 0) + "</Transform></Instance>" +
             kBolt + "</InstanceGraph>"
             "<ProductView id=\"pv\" name=\"Design\" usage=\"design\" rootRefs=\"o\">"
             "<Occurrence id=\"o\" partRef=\"#frame\" occurrenceRefs=\"o1 o2\"><Transform>" + Translation(1, 0, 0) +
             "</Transform></Occurrence>"
             "<Occurrence id=\"o1\" instanceRefs=\"i1\"><Transform>" + Translation(1, 2, 0) + "</Transform></Occurrence>"
             "<Occurrence id=\"o2\" instanceRefs=\"i1\"/>"
             "</ProductView></ProductDef>"),
         "Assembly Design file=out.jt units=5\n  Assembly Frame units=5\n    Part Bolt units=5\n    Instance of Bolt\n", ""},
        {"a model view is left to the PMI writer",
         Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"bolt\">" + kBolt +
             "<ProductRevisionView id=\"nut\" name=\"Nut\" type=\"solid\"/></InstanceGraph>"
             "<ProductView id=\"mv\" name=\"Front\" usage=\"modelView\" rootRefs=\"o\">"
             "<Occurrence id=\"o\" partRef=\"#nut\"/></ProductView></ProductDef>"),
         "Part Bolt file=out.jt units=5\n", noGeometry},
        {"a document without a product definition", Doc(""), "", noGeometry},
    };
    for (const Case& c : cases) {
        // The distance from the first row is the row's index, so row 1 works in case1. A folder
        // per row lets FilesIn see just what this write left.
        fs::path dir = testsupport::ScratchDir(std::string("case") + std::to_string(&c - cases));
        norix_api::Result r = WriteXml(c.xml, dir / "out.jt");
        EXPECT_EQ(ErrorLines(r), c.errors) << c.name;
        // Nothing was saved, so there is no file to read back and the rest of the loop body is
        // skipped.
        if (c.outline.empty()) {
            EXPECT_TRUE(FilesIn(dir).empty()) << c.name;
            continue;
        }
        EXPECT_EQ(FilesIn(dir), std::set<std::string>{"out.jt"}) << c.name;
        TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
        ASSERT_TRUE(root) << c.name;
        EXPECT_EQ(Outline(root.get()), c.outline) << c.name;
        // The top node of the file carries the file's header, once; the writer's own
        // name for the file stays in it while the file takes the target's name.
        EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"Jt File Created By", "Translation Date/time", "Jt File Name"}))
            << c.name;
        // The header names the file after the top node, not after the target: the row with the
        // single bolt holds "Bolt.jt" although the file on disk is out.jt.
        std::string written = PropertyValue(root.get(), "Jt File Name");
        TvxString name;
        root->getName(name);
        EXPECT_EQ(written, Text(name) + ".jt") << c.name;
    }
}

// Sixteen numbers go column by column, so the translation sits in elements 12 to 14. The parent o
// is moved by 1 in x, and o1 gives 1.1 and 2 as its own place, which leaves 0.1 and 2 relative to
// o. Its quarter turn stays as it is because o does not rotate. The y offset of 3 from i1 plays no
// part in o1 and places o2 alone.
TEST_F(WriteDocuments, InstanceAndOccurrenceTransformsAreColumnMajorFloatsRelativeToTheirParents)
{
    fs::path dir = testsupport::ScratchDir("transforms");
    norix_api::Result r = WriteXml(
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\">"
            "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1\"/>"
            "<Instance id=\"i1\" partRef=\"#bolt\"><Transform>" + Translation(0, 3, 0) + "</Transform></Instance>" +
            kBolt + "</InstanceGraph>"
            "<ProductView id=\"pv\" name=\"Design\" rootRefs=\"o\">"
            "<Occurrence id=\"o\" partRef=\"#frame\" occurrenceRefs=\"o1 o2\"><Transform>" + Translation(1, 0, 0) +
            "</Transform></Occurrence>"
            "<Occurrence id=\"o1\" instanceRefs=\"i1\"><Transform>0 1 0 0 -1 0 0 0 0 0 1 0 1.1 2 0 1</Transform></Occurrence>"
            "<Occurrence id=\"o2\" instanceRefs=\"i1\"/>"
            "</ProductView></ProductDef>"),
        dir / "out.jt");
    ASSERT_TRUE(r.Ok()) << ErrorLines(r);
    TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    // The root is the assembly made for the product view, so the frame that occurrence o refers to
    // is its first child.
    TvxHierarchy* frame = Child(root.get(), 0);
    EXPECT_EQ(Elements(frame), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}));
    // An occurrence's own transform is taken relative to its parent occurrence's.
    EXPECT_EQ(Elements(Child(frame, 0)),
              (std::vector<double>{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, F(1.1 - 1), 2, 0, 1}));
    // One without a transform of its own is placed by its instance.
    EXPECT_EQ(Elements(Child(frame, 1)), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 3, 0, 1}));
}

// Covers both changes of unit in one tree: a metre assembly holding a millimetre assembly, which
// in turn holds a millimetre part. The document gives its translations in metres throughout,
// whatever unit the node displays.
TEST_F(WriteDocuments, NestedAssembliesInMillimetresUnderMetres)
{
    fs::path dir = testsupport::ScratchDir("units");
    // Gives a view its display unit by reference. The id has to match one of the Unit elements at
    // the end of the document, here m or mm.
    auto units = [](const char* unit) {
        return std::string("<PropertyGroup><DisplayPreferences unitRef=\"#") + unit + "\"/></PropertyGroup>";
    };
    norix_api::Result r = WriteXml(
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
            "<Instance id=\"top\" partRef=\"#car\"/>"
            "<ProductRevisionView id=\"car\" name=\"Car\" type=\"assembly\" instanceRefs=\"i_engine\">" + units("m") +
            "</ProductRevisionView>"
            "<Instance id=\"i_engine\" partRef=\"#engine\"><Transform>0 1 0 0 -1 0 0 0 0 0 1 0 0.1 0 0 1</Transform></Instance>"
            "<ProductRevisionView id=\"engine\" name=\"Engine\" type=\"assembly\" instanceRefs=\"i_bolt\">" + units("mm") +
            "</ProductRevisionView>"
            "<Instance id=\"i_bolt\" partRef=\"#bolt\"><Transform>" + Translation(0.01, 0, 0.25) + "</Transform></Instance>"
            "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\">" + units("mm") + "</ProductRevisionView>"
            "</InstanceGraph></ProductDef>"
            "<Unit id=\"m\"><Metre/></Unit><Unit id=\"mm\"><Metre prefix=\"milli\"/></Unit>"),
        dir / "out.jt");
    ASSERT_TRUE(r.Ok()) << ErrorLines(r);
    TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    // Units 5 is what the metre view gets and 2 what the millimetre views get. The other documents
    // here that name no unit also come out as 5.
    EXPECT_EQ(Outline(root.get()), "Assembly Car file=out.jt units=5\n  Assembly Engine units=2\n    Part Bolt units=2\n");
    // Into the metre parent: the millimetre child's rotation shrinks by a thousand, its
    // translation stays in metres.
    TvxHierarchy* engine = Child(root.get(), 0);
    // The scale of 0.001 sits in the nine rotation elements, so 1 becomes 0.001 and -1 becomes
    // -0.001, while the 0.1 in element 12 is not scaled. F wraps the values that a float cannot
    // hold exactly.
    EXPECT_EQ(Elements(engine),
              (std::vector<double>{0, F(0.001), 0, 0, F(-0.001), 0, 0, 0, 0, 0, F(0.001), 0, F(0.1), 0, 0, 1}));
    // Between millimetre nodes the translation becomes millimetres.
    EXPECT_EQ(Elements(Child(engine, 0)), (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 250, 1}));
}

// In this mode the assembly goes to the target file and the parts go to a folder beside it named
// after the target, so Model.jt brings the folder Model. Part names come from the document and
// have to be turned into file names that are distinct and stay inside that folder.
TEST_F(WriteDocuments, PerPartFilesGetNamesOfTheirOwnInsideThePartsFolder)
{
    configuration_.Set("adapters/JT/export/FileFormat", "PER_PART");
    fs::path dir = testsupport::ScratchDir("perpart");
    auto part = [](const char* id, const char* name) {
        return std::string("<ProductRevisionView id=\"") + id + "\" name=\"" + name + "\" type=\"solid\"/>";
    };
    // Names from the document: repeated ones, one that looks counted, ones that would
    // leave the folder.
    norix_api::Result r = WriteXml(
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
            "<Instance id=\"top\" partRef=\"#asm\"/>"
            "<ProductRevisionView id=\"asm\" name=\"Rack\" type=\"assembly\" partRefs=\"a b c d e f\"/>" +
            part("a", "Bolt") + part("b", "bolt") + part("c", "Bolt_1") + part("d", "../../Escape") +
            part("e", "C:\\Windows\\Evil") + part("f", "..") + "</InstanceGraph></ProductDef>"),
        dir / "Model.jt");
    ASSERT_TRUE(r.Ok()) << ErrorLines(r);
    // Names are told apart without regard to case: "bolt" meets "Bolt" and becomes bolt_1, so
    // "Bolt_1" is then taken too and becomes Bolt_1_1. Slashes, backslashes and the colon each
    // turn into an underscore, which makes "C:\Windows" into C__Windows. The name ".." would mean
    // the parent folder and becomes two underscores.
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"Model.jt", "Model/Bolt.jt", "Model/bolt_1.jt", "Model/Bolt_1_1.jt",
                                                   "Model/.._.._Escape.jt", "Model/C__Windows_Evil.jt", "Model/__.jt"}));
}

// With a lone part as root, the top of the file and the part are the same node. The header must be
// put on that node one time, not once for the file and again for the part.
TEST_F(WriteDocuments, LevelsThatCollapseOntoOneNodeNameItOnce)
{
    configuration_.Set("adapters/JT/export/FileFormat", "PER_PART");
    // With this off, the file takes the part's name, so the write to out.jt leaves Bolt.jt in the
    // folder.
    configuration_.Set("adapters/JT/export/HonorSaveAsName", "FALSE");
    fs::path dir = testsupport::ScratchDir("once");
    norix_api::Result r = WriteXml(
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"bolt\">" + kBolt + "</InstanceGraph></ProductDef>"),
        dir / "out.jt");
    EXPECT_EQ(ErrorLines(r), "1/2 Model does not contain any geometry\n");
    EXPECT_EQ(FilesIn(dir), std::set<std::string>{"Bolt.jt"});
    TvxEntityPtr<TvxHierarchy> root = Read(dir / "Bolt.jt");
    ASSERT_TRUE(root);
    // Compared as an ordered list, so a key that appears a second time fails the test just as a
    // missing one does.
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"Jt File Created By", "Translation Date/time", "Jt File Name"}));
    EXPECT_EQ(PropertyValue(root.get(), "Jt File Name"), "Bolt.jt");
}

// Makes three writes of the same document to the same path, changing the options in between. Every
// read-back therefore has to come after its own write.
TEST_F(WriteDocuments, HeaderPropertiesFollowTheOptionsAndTheMetadataFilter)
{
    configuration_.Set("adapters/JT/export/TranslatorVersion", "11.2");
    configuration_.Set("adapters/JT/export/CADSource", "Modeller");
    // The keys are separated by semicolons. Without a FilterMetadata mode the list names what to
    // leave out, so these two disappear and the others remain.
    configuration_.Set("adapters/JT/export/FilterMetadataKeys", "Jt File Created By;Translation Date/time");
    fs::path dir = testsupport::ScratchDir("filter");
    const std::string xml =
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"bolt\">" + kBolt + "</InstanceGraph></ProductDef>");
    // The result is not checked because the lone bolt brings the geometry error with it. A write
    // that gave no file shows up in the ASSERT on root.
    WriteXml(xml, dir / "out.jt");
    TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"Translator Version", "CAD Source", "Jt File Name"}));
    EXPECT_EQ(PropertyValue(root.get(), "Translator Version"), "11.2");

    // Turns the meaning of the key list round: now just the listed keys are kept. The version and
    // source set above are still in the configuration, yet they must drop out because they are not
    // listed.
    configuration_.Set("adapters/JT/general/FilterMetadata", "include");
    configuration_.Set("adapters/JT/export/FilterMetadataKeys", "Jt File Name");
    WriteXml(xml, dir / "out.jt");
    root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    EXPECT_EQ(Keys(root.get()), std::vector<std::string>{"Jt File Name"});

    // A new configuration drops the filter as well as the header options. Without this the include
    // list would still remove the time that is checked next.
    configuration_ = norix_api::Configuration();
    WriteXml(xml, dir / "out.jt");
    root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    // The time as the C library writes it, without its newline.
    std::string time = PropertyValue(root.get(), "Translation Date/time");
    // The C library's form is like "Thu Jan  1 00:00:00 1970", which is 24 characters, with the
    // newline as the 25th.
    EXPECT_EQ(time.size(), 24u) << time;
    EXPECT_EQ(time.find('\n'), std::string::npos);
}

// The caller passes a result in and gets one back. Errors already in it must neither block the
// save nor get lost, while a refused target must add an error of its own.
TEST_F(WriteDocuments, TheWriteAnswersForItsOwnWorkOnly)
{
    const std::string xml = Doc("<ProductDef id=\"pd\">" + kBolt + "</ProductDef>");
    // Stands for a result the host has used before. Code 77 lets the test tell this error from
    // those the write adds.
    norix_api::Result earlier;
    earlier.AddError(77, 2, "the host's own");
    const struct {
        const char* target;
        bool callerError;
        bool saved;
    } cases[] = {
        // Errors the caller brought along stop nothing.
        {"out.jt", true, true},
        // A location that names no JT file saves nothing, and says so.
        {"out.txt", false, false},
        {"out.jt.bak", false, false},
    };
    // The document is loaded by hand here, not through WriteXml, because WriteObject takes the
    // earlier result as an argument.
    for (const auto& c : cases) {
        fs::path dir = testsupport::ScratchDir(std::string("own-") + c.target);
        fs::path source = dir / "in.plmxml";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load opens the file.
        std::ofstream(source) << xml;
        norix60::Document* d = nullptr;
        ASSERT_TRUE(norix60::Document::Load(norix_api::String(source.string()), &d).Ok());
        // The fixture takes over the loaded document, and the next round's reset replaces it. The
        // plain pointer d stays usable for the rest of this round.
        document_.reset(d);
        norix_api::Result r = WriteObject(d, dir / c.target, c.callerError ? earlier : norix_api::Result());
        // The expected sets leave out in.plmxml although it lies in the same folder. For a refused
        // target the set is empty, so no file under another name may appear either.
        EXPECT_EQ(FilesIn(dir), c.saved ? std::set<std::string>{c.target} : std::set<std::string>{}) << c.target;
        EXPECT_EQ(r.FindCode(77) != nullptr, c.callerError) << c.target;
        // Looked up by code because the result can also hold the caller's error. out.jt.bak is
        // refused like out.txt: it is the end of the name that counts, not a .jt somewhere within
        // it.
        const norix_api::Error* refused = r.FindCode(2);
        EXPECT_EQ(refused != nullptr, !c.saved) << c.target << ": " << ErrorLines(r);
        if (refused) {
            EXPECT_EQ(refused->message.ToUtf8(),
                      "Cannot save JT to \"" + (dir / c.target).string() + "\": the file name does not end in .jt");
        }
    }
}

namespace {
// Kept at namespace scope because the callback is a plain function and cannot capture a local
// counter.
int g_statusCalls = 0;
// The comma operator counts first and then yields 0, so the return value does not change from call
// to call. Writes go through to a saved file with it.
int CountStatus(void*, int, int, int, const TvxString&) { return ++g_statusCalls, 0; }
}  // namespace

// Two writes in one process, the first with a status function and the second without. The function
// has to belong to the write and must not stay behind for the next one.
TEST_F(WriteDocuments, TheStatusFunctionIsTheOneOfEachWrite)
{
    fs::path dir = testsupport::ScratchDir("status");
    const std::string xml = Doc("<ProductDef id=\"pd\">" + kBolt + "</ProductDef>");
    // The configuration carries the callback as an untyped pointer, so the function's signature
    // has to match what the adapter calls; the compiler cannot check it here.
    configuration_.SetPointer("adapters/JT/export/ProgressReportingFunctions", reinterpret_cast<void*>(&CountStatus));
    g_statusCalls = 0;
    WriteXml(xml, dir / "first.jt");
    EXPECT_GT(g_statusCalls, 0);

    // A later write that gives none never calls the earlier one.
    configuration_ = norix_api::Configuration();
    // Back to zero, so that the calls counted during the first write are not taken for calls from
    // the second.
    g_statusCalls = 0;
    WriteXml(xml, dir / "second.jt");
    EXPECT_EQ(g_statusCalls, 0);
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"first.jt", "second.jt"}));
}

// Writing leaves a mark in the document itself: the part gains an attribute with its file name.
// The same document is written three times, first as a whole and then twice from the part, and
// must end up with one such attribute.
TEST_F(WriteDocuments, APartRootRecordsItsFileNameOnceWhateverTheWrites)
{
    fs::path dir = testsupport::ScratchDir("part");
    WriteXml(Doc("<ProductDef id=\"pd\">" + kBolt + "</ProductDef>"), dir / "first.jt");
    // WriteXml leaves its document in the fixture, so this finds the very part that the first
    // write worked on. Loading the XML again would lose the attribute under test.
    norix_api::Object* bolt = document_->ResolveId("bolt");
    ASSERT_TRUE(bolt);
    norix_api::Result r = WriteObject(bolt, dir / "second.jt");
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    r = WriteObject(bolt, dir / "third.jt");
    EXPECT_TRUE(r.Ok()) << ErrorLines(r);
    auto* view = static_cast<norix60::ProductRevisionView*>(bolt);
    // The part has no attributes in the XML, so this one comes from the writes. The count is
    // asserted before attribute 0 is fetched and cast below.
    ASSERT_EQ(view->NumberOfAttributes(), 1u);
    auto* data = static_cast<norix60::UserData*>(view->GetAttribute(0));
    EXPECT_EQ(data->GetName().ToUtf8(), "Jt File Name");
    ASSERT_EQ(data->NumberOfUserValues(), 1u);
    // The value follows the part's name, so it is the same for first.jt, second.jt and third.jt.
    // That is what lets later writes keep it.
    EXPECT_EQ(data->GetUserValue(0)->GetValue().ToUtf8(), "Bolt.jt");
    EXPECT_EQ(FilesIn(dir), (std::set<std::string>{"first.jt", "second.jt", "third.jt"}));
}

// Representations held by an assembly are moved into new part views in the document. As the
// document changes, a second write meets views that the first one made and must use them without
// making more.
TEST_F(WriteDocuments, AnAssemblysOwnRepresentationsBecomeHiddenPartsOnceWhateverTheWrites)
{
    fs::path dir = testsupport::ScratchDir("subnodes");
    WriteXml(Doc("<ProductDef id=\"pd\">"
                 "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" partRefs=\"bolt\">"
                 "<Representation name=\"Body\" format=\"XT\" location=\"body.xt\"/>"
                 "<Representation format=\"XT\" location=\"cage.xt\"><CompoundRep format=\"XT\" location=\"bar.xt\"/>"
                 "</Representation></ProductRevisionView>"
                 "<InstanceGraph id=\"ig\">" + kBolt + "</InstanceGraph></ProductDef>"),
             dir / "out.jt");
    auto* productDef = document_->GetProductDef(0);
    // The frame and the two views made from its representations. The bolt sits in the instance
    // graph and does not count here.
    ASSERT_EQ(productDef->NumberOfParts(), 3u);
    auto* copy = productDef->GetPart(2);
    // A new view is named after the assembly plus the representation's name, giving Frame_Body.
    // The second representation has no name, so SUBNODE1 takes that place.
    EXPECT_EQ(productDef->GetPart(1)->GetName().ToUtf8(), "Frame_Body");
    EXPECT_EQ(copy->GetName().ToUtf8(), "Frame_SUBNODE1");
    // The copy has to bring the nested level along too: the representation cage.xt still holds its
    // compound representation bar.xt.
    ASSERT_EQ(copy->NumberOfRepresentations(), 1u);
    EXPECT_EQ(copy->GetRepresentation(0)->GetExternalRefURI().ToUtf8(), "cage.xt");
    ASSERT_EQ(copy->GetRepresentation(0)->NumberOfCompoundReps(), 1u);
    EXPECT_EQ(copy->GetRepresentation(0)->GetCompoundRep(0)->GetExternalRefURI().ToUtf8(), "bar.xt");

    // The hidden parts come before the other children; the views made for them are not
    // parts of the product definition a second time.
    TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    const std::string outline = "Assembly Frame file=out.jt units=5\n  Part Frame_Body units=5\n"
                                "  Part Frame_SUBNODE1 units=5\n  Part Bolt units=5\n";
    EXPECT_EQ(Outline(root.get()), outline);
    // The made parts are told apart from ordinary ones by this property on their node, which is
    // read from the saved file and not from the document.
    TvxProperty* mark = nullptr;
    ASSERT_TRUE(Child(root.get(), 0)->getProperty("SUBNODE", mark));
    int state = 0;
    mark->getState(state);
    EXPECT_EQ(state, 3);

    // Written again, the document does not grow and gives the same tree.
    WriteObject(document_.get(), dir / "out.jt");
    EXPECT_EQ(productDef->NumberOfParts(), 3u);
    root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    EXPECT_EQ(Outline(root.get()), outline);
}

TEST_F(WriteDocuments, ANodeBuiltBeforeAFailingChildIsReleased)
{
    fs::path dir = testsupport::ScratchDir("failing");
    // Warm up once, so that what the toolkit keeps for its session is counted before.
    WriteXml(Doc(""), dir / "warm.jt");
    // Taken after the warm-up and before the write, so whatever the write builds and does not
    // release shows as a difference at the end.
    long before = tervex::testing::LiveEntities();
    // The root list names o and then t. The occurrence gives a finished node first, then t turns
    // out to be a transform, which cannot be a root, and the walk fails with that node in hand.
    norix_api::Result r = WriteXml(
        Doc("<ProductDef id=\"pd\">" + kBolt + "<ProductView id=\"pv\" rootRefs=\"o t\">"
            "<Occurrence id=\"o\" partRef=\"#bolt\"/><Transform id=\"t\">" + Translation(0, 0, 0) +
            "</Transform></ProductView></ProductDef>"),
        dir / "out.jt");
    EXPECT_EQ(ErrorLines(r), "524/3 Unable to locate Occurrence, ProductInstance or ProductRevisionView\n"
                         "1/2 Model does not contain any geometry\n");
    EXPECT_TRUE(FilesIn(dir).empty());
    EXPECT_EQ(tervex::testing::LiveEntities(), before);

    // An assembly whose later child fails goes with the children it holds already: a part
    // and instances of it, one of them inside a sub-assembly that was complete.
    fs::path inner = testsupport::ScratchDir("failing-inner");
    // Counted afresh, so that the second document is measured on its own.
    before = tervex::testing::LiveEntities();
    // The order in instanceRefs matters: i1, i2 and the whole sub-assembly come before ia, which
    // points back to the frame. When ia fails, the frame already holds all of them.
    r = WriteXml(Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
                     "<Instance id=\"top\" partRef=\"#frame\"/>"
                     "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" instanceRefs=\"i1 i2 is ia\"/>"
                     "<ProductRevisionView id=\"sub\" name=\"Sub\" type=\"assembly\" instanceRefs=\"i4\"/>"
                     "<Instance id=\"i1\" partRef=\"#bolt\"/>"
                     "<Instance id=\"i2\" partRef=\"#bolt\"><Transform>" + Translation(0.1, 0, 0) + "</Transform></Instance>"
                     "<Instance id=\"is\" partRef=\"#sub\"/>"
                     "<Instance id=\"i4\" partRef=\"#bolt\"><Transform>" + Translation(0, 0.1, 0) + "</Transform></Instance>"
                     "<Instance id=\"ia\" partRef=\"#frame\"/>" +
                     kBolt + "</InstanceGraph></ProductDef>"),
                 inner / "out.jt");
    EXPECT_EQ(ErrorLines(r), "524/3 Structure contains itself: Frame\n1/2 Model does not contain any geometry\n");
    EXPECT_TRUE(FilesIn(inner).empty());
    EXPECT_EQ(tervex::testing::LiveEntities(), before) << ErrorLines(r);
}

namespace {
// Filled by the callback below. Thread ids are stored instead of being compared on the spot, so
// the check can run in the test body.
std::vector<std::thread::id> g_warningThreads;
void RecordWarningThread(const char*) { g_warningThreads.push_back(std::this_thread::get_id()); }
// Just the third of the four slots is set. The array has static lifetime because the configuration
// is given its address, not a copy.
norix_api::Array<void (*)(const char*)> g_threadReporters{nullptr, nullptr, RecordWarningThread, nullptr};
}  // namespace

// The walk runs on a stack of its own, but the host hears of it on its own thread.
TEST_F(WriteDocuments, TheHostsCallbacksAreCalledOnTheCallersThread)
{
    fs::path dir = testsupport::ScratchDir("callback-thread");
    // Unlike the status function, which is passed directly, this option receives the address of
    // the array of callbacks.
    configuration_.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_threadReporters);
    g_warningThreads.clear();
    // The transform among the root references makes the write fail, which is what gives the
    // reporter something to be called for.
    WriteXml(Doc("<ProductDef id=\"pd\">" + kBolt + "<ProductView id=\"pv\" rootRefs=\"o t\">"
                 "<Occurrence id=\"o\" partRef=\"#bolt\"/><Transform id=\"t\">" + Translation(0, 0, 0) +
                 "</Transform></ProductView></ProductDef>"),
             dir / "out.jt");
    // Without this the loop below would pass on an empty list, and a reporter that was not called
    // at all would go unnoticed.
    ASSERT_FALSE(g_warningThreads.empty());
    for (std::thread::id id : g_warningThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

// An assembly instanced below itself, directly or through another assembly: written,
// it would be a tree that holds itself, which no reader takes and nothing frees.
TEST_F(WriteDocuments, AStructureThatContainsItselfIsRefusedAndReleased)
{
    struct Case {
        const char* name;
        std::string graph;
    };
    // The second row runs from ia to a, ib, b and ia2 and so back to a. The message names the
    // repeated view, "A", not the instance A2 that closes the circle.
    const Case cases[] = {
        {"itself",
         "<Instance id=\"ia\" name=\"A\" partRef=\"#a\"/>"
         "<ProductRevisionView id=\"a\" name=\"A\" type=\"assembly\" instanceRefs=\"ia\"/>"},
        {"through another assembly",
         "<Instance id=\"ia\" name=\"A\" partRef=\"#a\"/><Instance id=\"ib\" name=\"B\" partRef=\"#b\"/>"
         "<Instance id=\"ia2\" name=\"A2\" partRef=\"#a\"><Transform>" + Translation(5, 0, 0) + "</Transform></Instance>"
         "<ProductRevisionView id=\"a\" name=\"A\" type=\"assembly\" instanceRefs=\"ib\"/>"
         "<ProductRevisionView id=\"b\" name=\"B\" type=\"assembly\" instanceRefs=\"ia2\"/>"},
    };
    fs::path warm = testsupport::ScratchDir("circle-warm");
    WriteXml(Doc(""), warm / "warm.jt");
    for (const Case& c : cases) {
        fs::path dir = testsupport::ScratchDir(std::string("circle") + std::to_string(&c - cases));
        // Taken for each row, so that entities left behind by one are not charged to the next.
        long before = tervex::testing::LiveEntities();
        norix_api::Result r = WriteXml(
            Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"ia\">" + c.graph + "</InstanceGraph></ProductDef>"),
            dir / "out.jt");
        EXPECT_EQ(ErrorLines(r), "524/3 Structure contains itself: A\n1/2 Model does not contain any geometry\n")
            << c.name;
        EXPECT_TRUE(FilesIn(dir).empty()) << c.name;
        EXPECT_EQ(tervex::testing::LiveEntities(), before) << c.name;
    }
}

// The same document is written under four option values. The assembly and its part each have their
// own expectation, so a row shows whether the option picks the right kind of node.
TEST_F(WriteDocuments, PmiPropertiesGoOnlyOnTheNodeKindsThePmiOptionSelects)
{
    // A list of pairs, type before the colon and setting after it. It stays set for all rows,
    // while PMIOption is replaced in each.
    configuration_.Set("adapters/JT/export/PMIAssociativeUpdateTypes", "ProductView:all,Dimension:none");
    // Each view holds a dimension whose instance has its JT id; neither view has model
    // views or folders.
    const std::string xml =
        Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
            "<Instance id=\"top\" partRef=\"#frame\"/>"
            "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" partRefs=\"bolt\" "
            "gdeInstanceRefs=\"fd\"/>"
            "<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\" gdeInstanceRefs=\"bd\"/>"
            "<Ann3DInstance id=\"fd\" instancedRef=\"#d\"><ApplicationRef application=\"Morvane\" label=\"id=1\"/>"
            "</Ann3DInstance><Ann3DInstance id=\"bd\" instancedRef=\"#d\"><ApplicationRef application=\"Morvane\" "
            "label=\"id=2\"/></Ann3DInstance>"
            "</InstanceGraph><Dimension id=\"d\"/></ProductDef>");
    struct Case {
        const char* option;
        bool assembly, part;
    };
    const Case cases[] = {{"NONE", false, false}, {"PART_ONLY", false, true}, {"ASM_ONLY", true, false}, {"TRUE", true, true}};
    for (const Case& c : cases) {
        configuration_.Set("adapters/JT/general/PMIOption", c.option);
        fs::path dir = testsupport::ScratchDir(c.option);
        ASSERT_TRUE(WriteXml(xml, dir / "out.jt").Ok());
        TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
        ASSERT_TRUE(root);
        // Pairs the root, which is the frame, with the assembly flag, and its first child, the
        // bolt, with the part flag.
        for (auto [node, selected] : {std::make_pair(root.get(), c.assembly), std::make_pair(Child(root.get(), 0), c.part)}) {
            // The table is checked by its length alone, which is the same for the assembly and the
            // part when selected.
            EXPECT_EQ(PropertyValue(node, "PMI_TYPE_TABLE").size(), selected ? 584u : 6u) << c.option;
            // A type is listed where the node holds entities of it; model views only when
            // every model view of the view already has a JT id.
            EXPECT_EQ(PropertyValue(node, "PMI_ASSOCIATIVE_UPDATE_TYPES"), selected ? "Dimension:none" : "<none>")
                << c.option;
        }
    }
}

// Instance numbers the document gives: a number a use of the same part already took goes
// to the next after the largest, any other is kept, also one that lies between numbers
// taken at equal distances.
TEST_F(WriteDocuments, InstanceNumbersOfManyUsesOfOnePart)
{
    // The value names the user data and the title of the value within it, separated by a comma.
    // The instances built below carry their number under just these names.
    configuration_.Set("adapters/JT/export/InstanceNumber", "PartInfo,Seq");
    const int given[] = {10, 20, 30, 40, 25, 20, 35, 45, 40, 5};
    // The first use is the part's own node, which asks for its number twice.
    const int expected[] = {11, 20, 30, 40, 25, 41, 35, 45, 46, 5};
    std::string instances, refs;
    // Builds the instances and the reference list together, so the children of the frame come in
    // the order of the two tables. The shift of 0.1 per use gives the uses different places.
    for (size_t i = 0; i < std::size(given); ++i) {
        const std::string id = "i" + std::to_string(i);
        instances += "<Instance id=\"" + id + "\" partRef=\"#bolt\"><UserData name=\"PartInfo\"><UserValue title=\"Seq\" "
                     "value=\"" + std::to_string(given[i]) + "\"/></UserData><Transform>" +
                     Translation(0.1 * double(i), 0, 0) + "</Transform></Instance>";
        refs += (refs.empty() ? "" : " ") + id;
    }
    fs::path dir = testsupport::ScratchDir("instance-numbers");
    norix_api::Result r = WriteXml(Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\" rootRefs=\"top\">"
                                       "<Instance id=\"top\" partRef=\"#frame\"/>"
                                       "<ProductRevisionView id=\"frame\" name=\"Frame\" type=\"assembly\" "
                                       "instanceRefs=\"" + refs + "\"/>" +
                                       instances + kBolt + "</InstanceGraph></ProductDef>"),
                                   dir / "out.jt");
    ASSERT_TRUE(r.Ok()) << ErrorLines(r);
    TvxEntityPtr<TvxHierarchy> root = Read(dir / "out.jt");
    ASSERT_TRUE(root);
    ASSERT_EQ(static_cast<TvxAssembly*>(root.get())->numChildren(), int(std::size(given)));
    for (size_t i = 0; i < std::size(given); ++i) {
        // Preset to a value that no row expects, so a node without an instance number fails the
        // comparison.
        int number = -1;
        Child(root.get(), int(i))->getInstanceNumber(number);
        EXPECT_EQ(number, expected[i]) << "use " << i;
    }
}
