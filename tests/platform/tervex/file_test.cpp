// Our JT files through the CAD exporter and importer: round trips of every field, the
// multi-file layout, recorded settings, faults and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "FileFixture.h"
#include "Trees.h"
#include "support/JtFiles.h"
#include "tervex/TvxDump.h"

using tervex::testing::Describe;
using tervex::testing::LiveEntities;

namespace {

using Files = FileTest;

// Writes entity trees to JT files in the fixture's directory, reads them back and compares the two
// sides by their text description, by direct queries and by the number of live entities. The
// damage tests take the bytes of a good file, change them, write them back and expect a fault
// text, no tree and an unchanged live count. A test owns the root of a tree through a TvxEntityPtr
// and borrows the nodes below it, so whatever it needs from them has to be taken before the root
// is released. Refusals, simulated memory failures, layers and glyph sets are set outside the
// exporter and importer objects, which is why tests clear or rearrange them between steps.
std::vector<unsigned char> ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const std::vector<unsigned char>& bytes)
{
    // Binary keeps newline bytes as they are, and truncating keeps the tail of a longer earlier
    // file from surviving behind shorter content. Both matter to tests that count bytes.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An assembly "top" (file top.jt) with one part.
TvxAssembly* TopWithPart(TvxPart*& part)
{
    TvxAssembly* top = TvxEntityFactory::createAssembly("top", 0);
    top->setFileName("top.jt");
    part = TvxEntityFactory::createPart("part", 0, 0);
    // The caller owns the assembly alone. The part handed out through the argument is borrowed and
    // goes when the tree goes.
    top->addChild(part);
    return top;
}

}  // namespace

TEST_F(Files, ExportThenImportGivesBackEveryField)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    std::string faults;
    ASSERT_TRUE(Export(top.get(), &faults)) << faults;
    EXPECT_EQ(faults, "");

    // One file per file name, the part inside its parts folder.
    EXPECT_EQ(FilesOnDisk(), (std::set<std::string>{"sub.jt", "top.jt", "top/bolt.jt"}));

    TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt", &faults);
    ASSERT_TRUE(back) << faults;
    EXPECT_EQ(Describe(back.get()), Describe(top.get()));

    // What the adapter relies on beyond the fields: one node shared by its instance,
    // parents, and the reference into the other file resolved to that node.
    auto* loaded = dynamic_cast<TvxAssembly*>(back.get());
    ASSERT_NE(loaded, nullptr);
    auto* bolt = dynamic_cast<TvxPart*>(loaded->getChild(0));
    auto* sub = dynamic_cast<TvxAssembly*>(loaded->getChild(1));
    ASSERT_TRUE(bolt && sub);
    // Describe compares text, this compares addresses: the instance inside sub.jt has to point at
    // the very node that is the first child of the root, not at a second copy of the bolt.
    EXPECT_EQ(static_cast<TvxInstance*>(sub->getChild(0))->getInstancedNode(), bolt);
    EXPECT_EQ(bolt->getParent(), loaded);
    TvxMaterial* material = nullptr;
    loaded->getChild(2)->getMaterial(material);
    TvxReference link;
    ASSERT_TRUE(material && material->getReference(link, 1));
    EXPECT_EQ(link.getLastLinkNode(), bolt);
    int kind = 0;
    TvxPMIReference from, to;
    ASSERT_TRUE(loaded->getPMIAssociation(0, kind, from, to));
    EXPECT_EQ(kind, 10);
    EXPECT_EQ(to.getLastLinkNode(), bolt);
    EXPECT_EQ(to.getEntityType(), 49);
    int major = 0, minor = 0;
    bolt->getJtVersion(major, minor);
    // Folds both numbers into one check: major 9 and minor 5 give 95.
    EXPECT_EQ(major * 10 + minor, 95);

    // The same tree written twice gives the same bytes.
    std::vector<unsigned char> first = ReadAll(dir_ / "top.jt");
    // Exported again from the tree in memory, over the first files, so a time or an address
    // written into top.jt would show as a difference.
    ASSERT_TRUE(Export(top.get()));
    EXPECT_EQ(ReadAll(dir_ / "top.jt"), first);
}

TEST_F(Files, AChildFileCanBeReadAloneAndLayersTravelWithTheirEntities)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    auto* bolt = static_cast<TvxPart*>(top->getChild(0));
    TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
    layers->getLayerByNumber(7)->addEntity(bolt);
    TvxLayerFilter* filter = layers->getLayerFilter(top.get(), "all");
    filter->addLayer(layers->getLayerByNumber(7));
    filter->setCurrent(1);
    ASSERT_TRUE(Export(top.get()));
    // The bolt belongs to the tree released on the next line, so its description has to be taken
    // now.
    std::string before = Describe(bolt);
    top.reset();
    // With the tree and the layers both gone, a member found in layer 7 after the import can only
    // have come from the file.
    layers->clear();

    TvxEntityPtr<TvxHierarchy> part = Import(dir_ / "top" / "bolt.jt");
    ASSERT_TRUE(part);
    EXPECT_EQ(Describe(part.get()), before);
    ASSERT_NE(layers->findLayer(7), nullptr);
    EXPECT_EQ(layers->findLayer(7)->isMember(part.get()), 1);
    EXPECT_EQ(layers->numLayerFilters(), 0);  // the filter belongs to the assembly's file

    TvxEntityPtr<TvxHierarchy> whole = Import(dir_ / "top.jt");
    ASSERT_TRUE(whole);
    ASSERT_EQ(layers->numLayerFilters(), 1);
    // The filter was made for a root that no longer exists, so its node has to be the root just
    // read.
    EXPECT_EQ(layers->getLayerFilter(0)->getNode(), whole.get());
    EXPECT_EQ(layers->getLayerFilter(0)->isCurrent(), 1);
}

TEST_F(Files, OneFileWhenAskedAndReferencesNotFollowedWhenOnlyTheFirstIsLoaded)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    ASSERT_TRUE(Export(top.get(), nullptr, 7));
    EXPECT_EQ(FilesOnDisk(), std::set<std::string>{"top.jt"});
    TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt");
    ASSERT_TRUE(back);
    EXPECT_EQ(Describe(back.get()), Describe(top.get()));

    // The one-file form goes first, so the top.jt read next is surely the one that refers to other
    // files.
    fs::remove(dir_ / "top.jt");
    ASSERT_TRUE(Export(top.get()));
    TvxEntityPtr<TvxHierarchy> first = Import(dir_ / "top.jt", nullptr, 1);
    ASSERT_TRUE(first);
    auto* loaded = static_cast<TvxAssembly*>(first.get());
    // Children in files that were not read keep their places as null pointers. The count stays 3
    // and the child inside top.jt is still found at index 2, so a caller has to test each child
    // for null.
    ASSERT_EQ(loaded->numChildren(), 3);
    EXPECT_EQ(loaded->getChild(0), nullptr);  // in top/bolt.jt
    EXPECT_EQ(loaded->getChild(1), nullptr);  // in sub.jt
    EXPECT_NE(loaded->getChild(2), nullptr);  // inside top.jt
}

TEST_F(Files, TheTargetTypeLeavesOutTheFilesOfTheOtherKind)
{
    // top.jt (assembly) holds top/bolt.jt (a part) and sub.jt (an assembly).
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    ASSERT_TRUE(Export(top.get()));
    const std::set<std::string> all = FilesOnDisk();
    // Shows that an export with no target writes both child files. Otherwise the cases below that
    // expect a file to be absent could pass for the wrong reason.
    ASSERT_TRUE(all.count("top/bolt.jt") && all.count("sub.jt")) << all.size();
    struct Case {
        int target;
        bool bolt, sub, top;
    };
    // Target 1 drops the part's file, 2 drops both assembly files and 3 drops neither kind.
    for (const Case& c : {Case{1, false, true, true}, Case{2, true, false, false}, Case{3, true, true, true}}) {
        // Emptied for each case, because files left by the export above or by the case before
        // would be counted as this one's.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOption(c.target);
        exporter->setOutputDirectory(dir_.string().c_str());
        // Success is expected for target 2 as well, although the file of the exported root itself
        // is then not written.
        ASSERT_EQ(exporter->exportNode(top.get()), 1) << c.target;
        std::set<std::string> files = FilesOnDisk();
        EXPECT_EQ(files.count("top/bolt.jt") == 1, c.bolt) << c.target;
        EXPECT_EQ(files.count("sub.jt") == 1, c.sub) << c.target;
        EXPECT_EQ(files.count("top.jt") == 1, c.top) << c.target;
    }
}

// Transforms that only move are kept short; every element must still come back as it
// was given, bit for bit, whichever way the transform was made.
TEST_F(Files, TransformsGiveBackEveryElementBitForBit)
{
    // A NaN with payload bits 0x123, so one replaced by the default NaN on the way is noticed.
    const double nan = std::bit_cast<double>(uint64_t(0x7ff8000000000123));
    // The bit pattern 1 is the smallest positive double. It turns to zero when flushed or passed
    // through a float.
    const double tiny = std::bit_cast<double>(uint64_t(1));
    struct Case {
        const char* what;
        std::array<double, 16> elements;
    };
    // Several cases look like a plain move unless the bits are compared. -0.0 at index 1 equals 0
    // by value, so a comparison with == would choose the short form and lose the sign. The tiny
    // value at index 11 sits in a place that a move leaves at 0. 1e-300 is a real move that a
    // float could not hold.
    const Case cases[] = {
        {"the identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {"a move", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.34, -3.15, 1e-300, 1}},
        {"a move by -0 and NaN", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -0.0, nan, tiny, 1}},
        {"-0 off the diagonal", {1, -0.0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}},
        {"a last row of its own", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, tiny, 5, 6, 7, 1}},
        {"a scale", {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}},
        {"every element zero", {}},
    };
    // Comparing doubles would fail both ways: NaN differs from itself, and -0.0 equals 0.0. The
    // elements are therefore compared as 64-bit integers, copied with memcpy because reading a
    // double through an integer pointer is undefined.
    auto bits = [](const double* e) {
        std::array<uint64_t, 16> out;
        std::memcpy(out.data(), e, sizeof out);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TvxPart* part = nullptr;
        TvxEntityPtr<TvxAssembly> top(TopWithPart(part));
        part->addAttrib(TvxEntityFactory::createTransform(c.elements.data()));
        // The same elements one by one, on a transform that starts as the identity.
        TvxTransform* byElement = TvxEntityFactory::createTransform();
        // This transform is not added to a node, so nothing else would release it.
        TvxEntityPtr<TvxTransform> held(byElement);
        // Setting the elements in order passes through matrices that are in no case of the table.
        // For the scale the diagonal reads 2, 1, 1, 1 after the first step, so the transform has
        // to leave its short form as soon as one element does not fit it.
        for (int i = 0; i < 16; ++i) byElement->setElement(i, c.elements[size_t(i)]);
        double e[16];
        ASSERT_TRUE(byElement->getElements(e));
        EXPECT_EQ(bits(e), bits(c.elements.data()));

        ASSERT_TRUE(Export(top.get()));
        TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt");
        ASSERT_TRUE(back);
        auto* loaded = dynamic_cast<TvxAssembly*>(back.get());
        ASSERT_TRUE(loaded && loaded->numChildren() == 1);
        TvxAttrib* attrib = nullptr;
        // Asks for the first attribute of the transform's type, which is what makes the cast on
        // the next line valid.
        ASSERT_TRUE(loaded->getChild(0)->getAttrib(0, attrib, TvxTransform::classTypeID()));
        ASSERT_TRUE(static_cast<TvxTransform*>(attrib)->getElements(e));
        EXPECT_EQ(bits(e), bits(c.elements.data()));
        EXPECT_EQ(Describe(back.get()), Describe(top.get()));
    }
}

TEST_F(Files, EachRarelySetFieldOfANodeComesBackOnItsNodeOnly)
{
    // The fields a node keeps in its block of rare fields: how to set one, and whether a
    // node has it.
    struct Case {
        const char* what;
        // Plain function pointers, so the lambdas in the table may not capture anything. What a
        // setter needs is written inside it.
        void (*set)(TvxHierarchy*);
        bool (*has)(const TvxHierarchy*);
    };
    const Case cases[] = {
        {"a property", [](TvxHierarchy* n) { n->addProperty(TvxEntityFactory::createProperty("Key", "v", 1, 1)); },
         [](const TvxHierarchy* n) { return n->numProps() == 1; }},
        {"a feature",
         [](TvxHierarchy* n) { n->addFeature(TvxEntityFactory::createFeature(TvxFeatureGroup::classTypeID())); },
         [](const TvxHierarchy* n) { return n->numFeatures() == 1; }},
        {"a reference id", [](TvxHierarchy* n) { n->setReferenceId(TvxHierarchy::kPlmInstThUid, "uid-7"); },
         [](const TvxHierarchy* n) {
             TvxString id;
             return n->getReferenceId(TvxHierarchy::kPlmInstThUid, id) && id == TvxString("uid-7");
         }},
        {"an application reference",
         [](TvxHierarchy* n) {
             n->addApplicationRef("CAD");
             n->addApplicationLabel("uid=4");
         },
         [](const TvxHierarchy* n) {
             TvxString application, label;
             return n->getApplicationRef(0, application, label) && label == TvxString("uid=4");
         }},
        {"a sort order", [](TvxHierarchy* n) { n->setDefaultSortOrder(2, 1); },
         [](const TvxHierarchy* n) {
             int kind = 0, direction = 0;
             return n->getDefaultSortOrder(kind, direction) && kind == 2 && direction == 1;
         }},
        {"a validation version", [](TvxHierarchy* n) { n->setValidationVersion(2, 3); },
         [](const TvxHierarchy* n) {
             int major = 0, minor = 0;
             return n->getValidationVersion(major, minor) && major == 2 && minor == 3;
         }},
        {"a validation count", [](TvxHierarchy* n) { n->setValidationCount(22, 4); },
         [](const TvxHierarchy* n) {
             int count = 0;
             return n->getValidationCount(22, count) && count == 4;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TvxPart* part = nullptr;
        TvxEntityPtr<TvxAssembly> top(TopWithPart(part));
        // One instance sets the field, its neighbours none.
        for (int i = 0; i < 3; ++i) top->addChild(TvxEntityFactory::createInstance(part, i + 2));
        // Child 0 is the part and children 1 to 3 are the instances, so index 2 is the middle one
        // with an unset neighbour on either side.
        c.set(top->getChild(2));

        ASSERT_TRUE(Export(top.get()));
        TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt");
        ASSERT_TRUE(back);
        EXPECT_EQ(Describe(back.get()), Describe(top.get()));
        auto* loaded = dynamic_cast<TvxAssembly*>(back.get());
        ASSERT_TRUE(loaded && loaded->numChildren() == 4);
        // For each tree, 7 probes on 3 instances make 21 answers, of which one has to be true: the
        // probe of this case on instance 2. Comparing addresses tells the cases apart, since both
        // loops refer to elements of the same array. Probing the tree in memory as well separates
        // a field that spills over when set from one misplaced by the file.
        for (TvxAssembly* tree : {top.get(), loaded})
            for (int i = 1; i < 4; ++i)
                for (const Case& probe : cases)
                    EXPECT_EQ(probe.has(tree->getChild(i)), i == 2 && &probe == &c)
                        << probe.what << " on instance " << i << (tree == loaded ? " read back" : "");
    }
}

TEST_F(Files, AttributeListsAndNamesComeBackInEveryFormTheyTake)
{
    // A node keeps one attribute in place and more in a list of their own, and its name
    // in one block: each case leaves an instance in one of those forms.
    const double move[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    struct Case {
        const char* what;
        void (*set)(TvxInstance*, const double*);
        int attribs;  // what is left, -1 for none ever set
    };
    const Case cases[] = {
        {"no attribute", [](TvxInstance*, const double*) {}, -1},
        {"one transform", [](TvxInstance* n, const double* m) { n->addAttrib(TvxEntityFactory::createTransform(m)); },
         1},
        {"one, then several",
         [](TvxInstance* n, const double* m) {
             // addAttrib adds without replacing: a transform, a material and a second transform
             // make the expected 3.
             n->addAttrib(TvxEntityFactory::createTransform(m));
             n->addAttrib(TvxEntityFactory::createMaterial(1));
             n->addAttrib(TvxEntityFactory::createTransform());
         },
         3},
        {"several, then one",
         [](TvxInstance* n, const double* m) {
             n->addAttrib(TvxEntityFactory::createTransform(m));
             // The second setMaterial has to replace the first. The node goes from transform and
             // material 1 to transform and material 2, and removing the transform leaves the
             // expected single attribute.
             n->setMaterial(TvxEntityFactory::createMaterial(1));
             n->setMaterial(TvxEntityFactory::createMaterial(2));
             n->removeAttrib(TvxTransform::classTypeID());
         },
         1},
        // Set, and empty again: the list is still written.
        {"one, then none",
         [](TvxInstance* n, const double* m) {
             n->addAttrib(TvxEntityFactory::createTransform(m));
             n->removeAttrib(0);
         },
         0},
        {"an empty name", [](TvxInstance* n, const double*) { n->setName(TvxString()); }, -1},
        {"a name beyond the first plane",
         [](TvxInstance* n, const double*) { n->setName(u"Bolt \u00e9 \U0001D11E #12"); }, -1},
        {"a short name beyond the first plane", [](TvxInstance* n, const double*) { n->setName(u"\u87ba\u6813"); },
         -1},
        {"a long name", [](TvxInstance* n, const double*) { n->setName("Hexagon head bolt M8x40, zinc plated #123456"); },
         -1},
    };
    // Read while no tree exists, and compared after each case.
    const long before = LiveEntities();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner block ends before the count is compared, so that both the original and the
            // loaded tree are released by then.
            TvxPart* part = nullptr;
            TvxEntityPtr<TvxAssembly> top(TopWithPart(part));
            for (int i = 0; i < 3; ++i) top->addChild(TvxEntityFactory::createInstance(part, i + 2));
            c.set(static_cast<TvxInstance*>(top->getChild(2)), move);
            // The count is 0 both for a list never set (-1 in the table) and for one emptied again
            // (0).
            EXPECT_EQ(top->getChild(2)->numAttribs(), std::max(c.attribs, 0));
            // The description tells those two apart: "Attribs: [0]" has to appear for an emptied
            // list and must be absent for a list never set.
            EXPECT_EQ(Describe(top.get()).find("Attribs: [0]") != std::string::npos, c.attribs == 0);

            ASSERT_TRUE(Export(top.get()));
            TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt");
            ASSERT_TRUE(back);
            EXPECT_EQ(Describe(back.get()), Describe(top.get()));
            auto* loaded = dynamic_cast<TvxAssembly*>(back.get());
            ASSERT_TRUE(loaded && loaded->numChildren() == 4);
            TvxString name, original;
            // Has to succeed for the empty name too, which is a name and not the lack of one, and
            // for the cases that set no name themselves.
            ASSERT_TRUE(loaded->getChild(2)->getName(name));
            top->getChild(2)->getName(original);
            EXPECT_EQ(name, original);
            for (int i = 0; i < top->getChild(2)->numAttribs(); ++i) {
                // Pairs the attributes by index, so a changed order fails here. Their values are
                // covered by the descriptions above.
                TvxAttrib *a = nullptr, *b = nullptr;
                top->getChild(2)->getAttrib(i, a);
                loaded->getChild(2)->getAttrib(i, b);
                ASSERT_TRUE(a && b);
                EXPECT_EQ(a->typeID(), b->typeID()) << i;
            }
        }
        // Every attribute went with its node, none twice.
        EXPECT_EQ(LiveEntities(), before);
    }
}

// A name is kept in the node up to a length that depends on its widest unit, and in a
// block of its own beyond: each side of each edge comes back unit for unit.
TEST_F(Files, NamesAtTheEdgesOfTheirStorageComeBackWhole)
{
    struct Case {
        size_t units;
        char16_t first;  // the units count up from here
    };
    // The lengths come in pairs around an edge, such as 22 and 23 for narrow units or 11 and 12
    // for wide ones. The run of 22 from 0xff starts with a unit that fits one byte and goes on
    // with 0x100 up to 0x114, so a width chosen from the first unit alone would be wrong.
    const Case cases[] = {{22, u'a'}, {23, u'a'}, {64, u'a'}, {65, u'a'}, {11, 0x100}, {12, 0x100},
                          {22, 0xff},  {11, 0x4e00}, {12, 0x4e00}};
    for (const Case& c : cases) {
        std::u16string units;
        // Counts up and starts over after 26 units, so neighbours differ and a dropped or shifted
        // unit shows. 65 units from 'a' are two alphabets and then 'a' to 'm'.
        for (size_t i = 0; i < c.units; ++i) units.push_back(static_cast<char16_t>(c.first + i % 26));
        SCOPED_TRACE(std::to_string(c.units) + " units from " + std::to_string(int(c.first)));
        TvxPart* part = nullptr;
        TvxEntityPtr<TvxAssembly> top(TopWithPart(part));
        top->getChild(0)->setName(TvxString(units));
        TvxString name;
        // Checked before the export too, so a fault in the node's own storage is not taken for one
        // of the file.
        ASSERT_TRUE(top->getChild(0)->getName(name));
        EXPECT_EQ(name, TvxString(units));
        ASSERT_TRUE(Export(top.get()));
        TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt");
        auto* loaded = dynamic_cast<TvxAssembly*>(back.get());
        ASSERT_TRUE(loaded && loaded->numChildren() >= 1);
        ASSERT_TRUE(loaded->getChild(0)->getName(name));
        EXPECT_EQ(name, TvxString(units));
    }
}
// A node's two numbers keep their set flags in the name's flag byte: each is set or
// unset on its own whatever the name is, becomes or was, and comes back so.
TEST_F(Files, ANodesNumbersAreSetOrUnsetApartFromItsName)
{
    // Extreme values, and -1, which getId also gives for a node without an instance number. A node
    // that used some number to mean unset would fail on one of these.
    const std::optional<int> numbers[] = {std::nullopt, INT_MIN, -1, 0, INT_MAX};
    const std::optional<std::u16string> names[] = {
        std::nullopt, u"", u"short", std::u16string(30, u'n'), std::u16string(12, char16_t(0x4e00))};
    enum Order { kNameFirst, kNumbersFirst, kRenamedAfter };
    struct Case {
        std::optional<std::u16string> name;
        std::optional<int> version, instance;
        Order order;
    };
    // 5 names, 5 versions, 5 instance numbers and 3 orders give 375 cases, which all go into one
    // tree and so through one export and one import.
    std::vector<Case> cases;
    for (const auto& name : names)
        for (const auto& version : numbers)
            for (const auto& instance : numbers)
                for (Order order : {kNameFirst, kNumbersFirst, kRenamedAfter})
                    cases.push_back({name, version, instance, order});

    TvxPart* part = nullptr;
    TvxEntityPtr<TvxAssembly> top(TopWithPart(part));
    for (const Case& c : cases) {
        // Made without a name or numbers, unlike the instances of other tests, so what a node has
        // afterwards was set by its case.
        auto* node = TvxEntityFactory::create<TvxInstance>();
        node->setInstancedNode(part);
        auto setName = [&] {
            if (c.name) node->setName(TvxString(*c.name));
        };
        if (c.order == kNameFirst) setName();
        // Takes the name through two kinds of storage before the numbers are set. A case without a
        // name of its own then keeps the 40 units of 'b'.
        if (c.order == kRenamedAfter) {
            // Kept in the node, then in a block, then what the case asks for.
            node->setName("first");
            node->setName(TvxString(std::u16string(40, u'b')));
        }
        if (c.version) node->setVersionNumber(*c.version);
        if (c.instance) node->setInstanceNumber(*c.instance);
        // Covers the two orders in which the name comes after the numbers. Writing it then must
        // leave their set flags alone.
        if (c.order != kNameFirst) setName();
        top->addChild(node);
    }
    // Run on the tree in memory and on the loaded one. A fatal check in here leaves the lambda and
    // not the whole test.
    auto check = [&](TvxAssembly* tree) {
        // One more than the cases, because child 0 is the part. Case k is therefore child k + 1.
        ASSERT_EQ(tree->numChildren(), int(cases.size()) + 1);
        for (size_t k = 0; k < cases.size(); ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE("case " + std::to_string(k));
            TvxHierarchy* node = tree->getChild(int(k) + 1);
            const bool named = c.name || c.order == kRenamedAfter;
            EXPECT_EQ(node->hasName(), named);
            TvxString name;
            EXPECT_EQ(node->getName(name), named ? 1 : 0);
            if (named) {
                EXPECT_EQ(name, TvxString(c.name.value_or(std::u16string(40, u'b'))));
            }
            // 7 is not among the numbers tried, so finding it afterwards proves that a getter
            // leaves its argument alone when the number is unset.
            int version = 7, instance = 7;
            EXPECT_EQ(node->hasVersionNumber(), c.version.has_value());
            EXPECT_EQ(node->getVersionNumber(version), c.version ? 1 : 0);
            EXPECT_EQ(version, c.version.value_or(7));
            EXPECT_EQ(node->hasInstanceNumber(), c.instance.has_value());
            EXPECT_EQ(node->getInstanceNumber(instance), c.instance ? 1 : 0);
            EXPECT_EQ(instance, c.instance.value_or(7));
            int id = 7;
            node->getId(id);
            // The id is the instance number, or -1 when none is set. It cannot tell an unset
            // number from a set -1, which hasInstanceNumber does.
            EXPECT_EQ(id, c.instance.value_or(-1));
        }
    };
    check(top.get());
    ASSERT_TRUE(Export(top.get()));
    TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt");
    auto* loaded = dynamic_cast<TvxAssembly*>(back.get());
    ASSERT_TRUE(loaded);
    check(loaded);
    EXPECT_EQ(Describe(back.get()), Describe(top.get()));
}

TEST_F(Files, TheImporterReadsAMemoryBuffer)
{
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("alone"));
    part->setFileName("alone.jt");
    part->addShape(trees::Strips(3, 0), 0);
    ASSERT_TRUE(Export(part.get()));
    std::vector<unsigned char> bytes = ReadAll(dir_ / "alone.jt");

    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    TvxEntityPtr<TvxHierarchy> back(importer->importBuffer(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
    ASSERT_TRUE(back);
    EXPECT_EQ(Describe(back.get()), Describe(part.get()));
    TvxEntityList* faults = nullptr;
    // Ten bytes end inside the 32-byte header, so this has to fail with a fault and without a
    // tree.
    EXPECT_EQ(importer->importBuffer(reinterpret_cast<const char*>(bytes.data()), 10, faults), nullptr);
    // The list belongs to the caller. It is taken over before the assertion, so that an early
    // return releases it as well.
    TvxEntityPtr<TvxEntityList> hold(faults);
    ASSERT_NE(faults, nullptr);
    EXPECT_EQ(faults->count(), 1);
}

// Every damaged file gives a fault, no tree and no entity left behind.
TEST_F(Files, DamagedFilesGiveAFaultAndLeaveNothingBehind)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    ASSERT_TRUE(Export(top.get()));
    top.reset();
    const std::vector<unsigned char> good = ReadAll(dir_ / "top.jt");
    // Keeps the cuts and patches below inside the file; the furthest patch from the start ends at
    // byte 44.
    ASSERT_GT(good.size(), 200u);
    const fs::path damaged = dir_ / "damaged.jt";
    // sub.jt is removed and then overwritten with damaged bytes further down, and this copy brings
    // it back for the last load.
    fs::copy_file(dir_ / "sub.jt", dir_ / "sub.keep");

    auto cut = [&](size_t n) { return std::vector<unsigned char>(good.begin(), good.begin() + long(n)); };
    // Overwrites in place and keeps the length, so a case fails by its content and not as a
    // truncated file.
    auto patched = [&](size_t at, std::vector<unsigned char> with) {
        auto bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + long(at));
        return bytes;
    };
    // Damage behind the checksum: the bytes are sealed again.
    auto sealed = [](std::vector<unsigned char> bytes) {
        std::string text(bytes.begin(), bytes.end());
        // Without a fitting checksum the reader would stop there, and the check that the case is
        // about would not be reached.
        testsupport::SealJtBytes(text);
        return std::vector<unsigned char>(text.begin(), text.end());
    };
    // 2^40 bytes, far more than the file holds.
    const uint64_t huge = uint64_t(1) << 40;
    std::vector<unsigned char> hugeBytes(8);
    std::memcpy(hugeBytes.data(), &huge, 8);

    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* fault;  // a part of the fault text
    };
    // The header takes 32 bytes: 8 of magic, the format version at 8 and the payload length at 24.
    // Sections follow, each a 4-byte tag, an 8-byte length and the content, so the first section
    // length is at 32 + 4 = 36. The last 16 bytes are the checksum section: 4 of tag, 8 of length
    // and 4 of value. The case with the newer version is not sealed again, yet its fault has to
    // name the version.
    std::vector<Case> cases = {
        {"empty", {}, "is damaged: the file is empty"},
        {"cut in the magic", cut(5), "ends inside its header"},
        {"cut in the header", cut(20), "ends inside its header"},
        {"cut after the header", cut(32), "is truncated"},
        {"cut in the middle", cut(good.size() / 2), "is truncated"},
        {"last byte missing", cut(good.size() - 1), "is truncated"},
        {"wrong magic", patched(0, {'P', 'K', 3, 4}), "is not a JT file of this toolkit"},
        {"foreign text", std::vector<unsigned char>{'<', '?', 'x', 'm', 'l', ' ', '?', '>', '\n'}, "is not a JT file"},
        {"newer format", patched(8, {9, 0, 0, 0}), "has format version 9; this toolkit reads versions 1 to 2"},
        {"no checksum", cut(good.size() - 16), "is truncated"},
        {"checksum section renamed", patched(good.size() - 16, {'C', 'R', 'C', ' '}), "does not end with its checksum"},
        {"section length past the end", sealed(patched(36, hugeBytes)), "a section length points past the end"},
        {"extra bytes", [&] { auto b = good; b.push_back(0); return b; }(), "holds bytes after its announced end"},
    };
    for (const Case& c : cases) {
        WriteAll(damaged, c.bytes);
        // Taken anew for each case, so a leak is reported for the case that caused it.
        long live = LiveEntities();
        std::string faults;
        TvxEntityPtr<TvxHierarchy> root = Import(damaged, &faults);
        EXPECT_FALSE(root) << c.what;
        EXPECT_NE(faults.find(c.fault), std::string::npos) << c.what << ": " << faults;
        EXPECT_EQ(faults.find("[" + damaged.string() + "]") != std::string::npos, true) << c.what << ": " << faults;
        EXPECT_EQ(LiveEntities(), live) << c.what;
    }

    // Any single byte flipped after the magic and the format version is refused: by
    // the checksum, or as a length that does not match the file when it is the header's.
    for (size_t at = 12; at < good.size(); ++at) {
        auto bytes = good;
        // XOR with a value other than 0 changes the byte whatever it was, so no position is
        // skipped by chance.
        bytes[at] ^= 0x5a;
        WriteAll(damaged, bytes);
        std::string faults;
        TvxEntityPtr<TvxHierarchy> root = Import(damaged, &faults);
        ASSERT_FALSE(root) << at;
        // rfind with position 0 looks at the start alone, so this asks whether the text begins
        // with the prefix.
        EXPECT_EQ(faults.rfind("4/1/1 ", 0), 0u) << at << ": " << faults;
        // Bytes 24 to 31 are the payload length. A change there may be reported as a length that
        // does not fit, so the word checksum is not asked for.
        if (at < 24 || at >= 32) {
            EXPECT_NE(faults.find("checksum"), std::string::npos) << at << ": " << faults;
        }
    }

    // A child file missing names both files.
    fs::remove(dir_ / "sub.jt");
    long live = LiveEntities();
    std::string faults;
    EXPECT_FALSE(Import(dir_ / "top.jt", &faults));
    EXPECT_NE(faults.find("cannot open the JT file"), std::string::npos) << faults;
    EXPECT_NE(faults.find("refers to \"sub.jt\", which cannot be read"), std::string::npos) << faults;
    // The files that could be read before the missing one must have been given back too.
    EXPECT_EQ(LiveEntities(), live);

    // A damaged child file fails the whole load.
    WriteAll(dir_ / "sub.jt", cut(40));
    EXPECT_FALSE(Import(dir_ / "top.jt", &faults));
    EXPECT_NE(faults.find("sub.jt\" is damaged"), std::string::npos) << faults;
    // Once the child is restored, the untouched top.jt loads again. That shows the faults came
    // from sub.jt, and that the failed loads left nothing behind that would stop a later one.
    fs::rename(dir_ / "sub.keep", dir_ / "sub.jt");
    EXPECT_TRUE(Import(dir_ / "top.jt"));

    EXPECT_FALSE(Import(dir_ / "missing.jt", &faults));
    // A file that cannot be opened begins its fault with 1/1/1, where the damaged files above
    // begin theirs with 4/1/1.
    EXPECT_EQ(faults.rfind("1/1/1 cannot open the JT file", 0), 0u) << faults;
}

// A file cannot make the reader take far more memory than its size justifies: a table
// of many objects that hold nothing is refused before any of them is made.
TEST_F(Files, ObjectsThatWouldTakeMoreMemoryThanTheFileJustifiesAreRefused)
{
    // The largest entities, with no field set: 8 bytes of the file each.
    auto file = [](uint32_t count) {
        std::string bytes;
        auto u32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        auto u64 = [&](uint64_t v) { bytes.append(reinterpret_cast<const char*>(&v), 8); };
        // Tag, 8-byte content length, content. The length counts neither the tag nor itself.
        auto section = [&](const char* tag, const std::string& content) {
            bytes += tag;
            u64(content.size());
            bytes += content;
        };
        auto words = [](std::vector<uint32_t> values) {
            return std::string(reinterpret_cast<const char*>(values.data()), values.size() * 4);
        };
        // The length 8 is given so that the string holds exactly the magic, without the
        // terminating null of the literal.
        bytes = std::string("TVXJT\r\n\x1a", 8);
        // Four 4-byte fields and an 8-byte one bring the header from 8 to 32 bytes. The last is
        // the payload length, 0 until the sections are in place.
        u32(2), u32(0), u32(10), u32(0), u64(0);
        // The table starts with the number of objects and then has one type code for each: the
        // part's first, followed by count times the feature's.
        std::vector<uint32_t> codes{count + 1, 36};  // a part, then the features
        codes.insert(codes.end(), count, uint32_t(TvxEntity::kTvxResistanceWeldFeature));
        // One zero word for each object. With its 4-byte code in the table that makes the 8 bytes
        // per object.
        section("DATA", words(std::vector<uint32_t>(count + 1, 0)));
        section("NAME", words({0}));
        section("FILE", words({0}));
        section("OBJS", words(codes));
        section("ROOT", words({1, 0}));
        // Holds the place of the checksum, so that the section is already counted in the payload
        // length.
        section("CSUM", words({0}));
        // Can be worked out only after the last section is added, and has to be in place before
        // the bytes are sealed, because the checksum covers bytes of the header as well.
        const uint64_t payload = bytes.size() - 32;
        std::memcpy(bytes.data() + 24, &payload, 8);
        testsupport::SealJtBytes(bytes);
        return bytes;
    };
    // Both files are built the same way. The small one has to load, which shows that the layout is
    // right and that the big one, about 1.6 MB, is refused for its number of objects. The 200001
    // in the fault is the 200000 features and the part.
    for (uint32_t count : {1000u, 200000u}) {
        const std::string bytes = file(count);
        WriteAll(dir_ / "many.jt", std::vector<unsigned char>(bytes.begin(), bytes.end()));
        std::string faults;
        TvxEntityPtr<TvxHierarchy> root = Import(dir_ / "many.jt", &faults);
        if (count == 1000u) {
            EXPECT_TRUE(root) << faults;  // within what any file may take
        } else {
            EXPECT_FALSE(root);
            EXPECT_NE(faults.find("its 200001 objects would take more memory than its size justifies"), std::string::npos)
                << faults;
        }
    }
}

// Files of the first format version, which carry no checksum, are read as they were.
TEST_F(Files, FilesOfTheFirstFormatVersionAreStillRead)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    ASSERT_TRUE(Export(top.get()));
    // The first version wrote the same bytes without the final checksum section.
    for (const char* name : {"top.jt", "sub.jt", "top/bolt.jt"}) {
        std::vector<unsigned char> bytes = ReadAll(dir_ / name);
        // Makes sure that what is cut off next is the checksum section and not content.
        ASSERT_EQ(std::string(bytes.end() - 16, bytes.end() - 12), "CSUM");
        bytes.resize(bytes.size() - 16);
        const uint32_t version = 1;
        // The payload is what follows the 32-byte header and has to be measured after the cut: a
        // file of 1000 bytes shrinks to 984 and announces 952.
        const uint64_t payload = bytes.size() - 32;
        std::memcpy(bytes.data() + 8, &version, 4);
        std::memcpy(bytes.data() + 24, &payload, 8);
        // All three files are rewritten, so the references between them are followed from one old
        // file to the next.
        WriteAll(dir_ / name, bytes);
    }
    std::string faults;
    TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt", &faults);
    ASSERT_TRUE(back) << faults;
    EXPECT_EQ(Describe(back.get()), Describe(top.get()));
}

TEST_F(Files, NodesThatHoldEachOtherOrNestTooDeepAreRefusedOnReading)
{
    TvxEntityPtr<TvxAssembly> a(TvxEntityFactory::createAssembly("a"));
    a->setFileName("loop.jt");
    TvxAssembly* b = TvxEntityFactory::createAssembly("b");
    a->addChild(b);
    b->addChild(a.get());
    // The exporter writes the circle without complaint; the refusal comes from the reader.
    ASSERT_TRUE(Export(a.get()));
    // Undone by hand, so that the two nodes no longer hold each other when the pointer releases
    // them.
    b->removeChild(a.get());

    long live = LiveEntities();
    std::string faults;
    EXPECT_FALSE(Import(dir_ / "loop.jt", &faults));
    EXPECT_NE(faults.find("hold each other in a circle"), std::string::npos) << faults;
    EXPECT_EQ(LiveEntities(), live);

    // A file may not make a tree deeper than the reader allows; releasing one that deep
    // takes no deep stack.
    TvxEntityPtr<TvxAssembly> deep(TvxEntityFactory::createAssembly("0"));
    deep->setFileName("deep.jt");
    TvxAssembly* at = deep.get();
    // The root and 100099 nodes below it make 100100 levels, 100 more than the reader allows.
    for (int i = 1; i < 100100; ++i) {
        TvxAssembly* next = TvxEntityFactory::createAssembly(std::to_string(i).c_str());
        at->addChild(next);
        at = next;
    }
    ASSERT_TRUE(Export(deep.get()));
    EXPECT_FALSE(Import(dir_ / "deep.jt", &faults));
    EXPECT_NE(faults.find("more than 100000 levels deep"), std::string::npos) << faults;
    // The deep tree in memory accounts for the 100100 nodes, so the refused import has left none
    // of its own.
    EXPECT_EQ(LiveEntities(), live + 100100);
    deep.reset();
    EXPECT_EQ(LiveEntities(), live);
}

TEST_F(Files, AFileReadThroughOneThatHoldsItsRootKeepsOnlyWhatTheRootHolds)
{
    // top.jt holds mid (in mid.jt), which holds leaf, a second root of top.jt: reading
    // mid.jt reads top.jt too, whose top holds the root returned and is not kept.
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    top->setFileName("top.jt");
    TvxAssembly* mid = TvxEntityFactory::createAssembly("mid");
    mid->setFileName("mid.jt");
    top->addChild(mid);
    TvxAssembly* leaf = TvxEntityFactory::createAssembly("leaf");
    // Naming the file of the root again puts the leaf into top.jt, while its parent is in mid.jt.
    leaf->setFileName("top.jt");
    mid->addChild(leaf);
    ASSERT_TRUE(Export(top.get()));
    // mid goes with top on the next line, so it is described first.
    const std::string before = Describe(mid);
    top.reset();

    const long live = LiveEntities();
    std::string faults;
    TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "mid.jt", &faults);
    ASSERT_TRUE(back) << faults;
    EXPECT_EQ(Describe(back.get()), before);
    // In top.jt the node has a parent, but that parent is not kept, so the returned root must not
    // point to it.
    EXPECT_EQ(back->getParent(), nullptr);
    auto* child = static_cast<TvxAssembly*>(back.get())->getChild(0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), back.get());
    // The two are mid and leaf. A third would be the top that was read along the way.
    EXPECT_EQ(LiveEntities(), live + 2);
    back.reset();
    EXPECT_EQ(LiveEntities(), live);
}

// An import that runs out of memory while it completes what it read gives all of it
// back, wherever it stops, and the next read is whole.
TEST_F(Files, AnImportOutOfMemoryInItsLastPassGivesBackAllItRead)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    ASSERT_TRUE(Export(top.get()));
    const std::string expected = Describe(top.get());
    top.reset();
    const long live = LiveEntities();
    // Lets the import fail at a later point each round until one gets through, so the stopping
    // points need not be known here.
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        // Ends the loop with a failure if the import should not succeed at some point.
        ASSERT_LT(n, 10000);
        tervex::testing::FailImportFinishAfter(n);
        std::string faults;
        TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "top.jt", &faults);
        // Switched off before the checks, since a failed assertion would leave the test with the
        // failure still armed.
        tervex::testing::FailImportFinishAfter(-1);
        if (back) {
            // Shows that the loop met several stopping points. An import that succeeded at once
            // would have tested nothing.
            EXPECT_GT(n, 2);
            EXPECT_EQ(Describe(back.get()), expected);
            break;
        }
        EXPECT_NE(faults.find("needs more memory than there is"), std::string::npos) << faults;
        EXPECT_EQ(LiveEntities(), live);
    }
}

TEST_F(Files, AFailedExportLeavesNoFileBehind)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    // Where the parts folder should go there is a file: the part cannot be written.
    WriteAll(dir_ / "top", {1});
    std::string faults;
    EXPECT_FALSE(Export(top.get(), &faults));
    EXPECT_NE(faults.find("5/1/1 cannot write"), std::string::npos) << faults;
    // The blocking file is the test's own. No top.jt or sub.jt may be found beside it, though
    // neither of them was the one that could not be written.
    EXPECT_EQ(FilesOnDisk(), std::set<std::string>{"top"});

    // A file name that leaves the output folder is refused before anything is written.
    fs::remove(dir_ / "top");
    static_cast<TvxHierarchy*>(top->getChild(1))->setFileName("../escape.jt");
    EXPECT_FALSE(Export(top.get(), &faults));
    EXPECT_NE(faults.find("leads outside the output directory"), std::string::npos) << faults;
    EXPECT_TRUE(FilesOnDisk().empty());

    TvxEntityPtr<TvxPart> unnamed(TvxEntityFactory::createPart("p"));
    EXPECT_FALSE(Export(unnamed.get(), &faults));
    EXPECT_NE(faults.find("has no JT file name"), std::string::npos) << faults;

    tervex::testing::Refuse("TvxCADExporter::exportNode");
    // The blocking file is gone and the name is valid again, so the refusal armed above is what
    // makes this export fail.
    top->getChild(1)->setFileName("sub.jt");
    EXPECT_FALSE(Export(top.get(), &faults));
    EXPECT_TRUE(FilesOnDisk().empty());
}

TEST_F(Files, TheExporterReportsEachFileAndRecordsEverySetting)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    struct Seen {
        std::vector<std::string> calls;
    } seen;
    // The callback takes its state through the data pointer, so the lambda captures nothing and is
    // handed the address of seen, which has to live until the export is done. A call is recorded
    // as type, number/count and text: three of type 1, with the root's file first, then a closing
    // one of type 2 that names the root's file again.
    auto report = [](void* data, int type, int number, int count, const TvxString& text) {
        static_cast<Seen*>(data)->calls.push_back(std::to_string(type) + " " + std::to_string(number) + "/" +
                                                  std::to_string(count) + " " + text.toUtf8());
        return 0;
    };
    exporter->setOption(18);
    exporter->setOption(8);
    // 0.001 has no exact float. With nine significant digits, enough to tell floats apart, it is
    // recorded as 0.00100000005.
    exporter->setSeamSewingTolerance(0.001f);
    exporter->setOutputDirectory(dir_.string().c_str());
    exporter->setNumLODs(1);
    TvxEntityPtr<TvxTessParams> params(TvxEntityFactory::createTessParams(0, 0, 0, 0, 0, 0, 0, 0, ""));
    params->setParameter(2, 1.5f);
    exporter->setTessParams(0, params.get());
    exporter->setStatusCallback(report, &seen);
    ASSERT_EQ(exporter->exportNode(top.get()), 1);
    // The settings are listed in the order of the calls, and both setOption calls are there: the
    // second is recorded next to the first and does not replace it.
    EXPECT_EQ(tervex::testing::Settings(exporter.get()),
              (std::vector<std::string>{"setOption(18)", "setOption(8)", "setSeamSewingTolerance(0.00100000005)",
                                        "setOutputDirectory(\"" + dir_.string() + "\")", "setNumLODs(1)",
                                        "setTessParams(0,TvxTessParams 2=1.5)", "setStatusCallback(function)"}));
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"1 1/3 top.jt", "1 2/3 top/bolt.jt", "1 3/3 sub.jt", "2 3/3 top.jt"}));

    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    importer->setShapeLoadOption(1, 0);
    importer->setBrepLoadOption(2);
    importer->setPMILoadOption(3);
    importer->setPathResolution(0);
    EXPECT_EQ(tervex::testing::Settings(importer.get()),
              (std::vector<std::string>{"setShapeLoadOption(1,0)", "setBrepLoadOption(2)", "setPMILoadOption(3)",
                                        "setPathResolution(0)"}));
}

TEST_F(Files, AFailedImportGivesFaultEntitiesOnTheListAndTheErrorStream)
{
    std::ostringstream errors;
    TvxInfo::setStream(1, &errors);
    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    TvxEntityList* faults = nullptr;
    EXPECT_EQ(importer->importFile((dir_ / "none.jt").string().c_str(), faults), nullptr);
    // Taken over before the assertion, so that the list is released if the test returns there.
    TvxEntityPtr<TvxEntityList> hold(faults);
    ASSERT_TRUE(faults && faults->count() == 1);
    TvxEntity* fault = (*faults)[0];
    EXPECT_EQ(fault->typeID(), 207);
    EXPECT_NE(errors.str().find("cannot open the JT file"), std::string::npos);

    // The plain form reports through the stream only.
    errors.str("");
    EXPECT_EQ(importer->importFile((dir_ / "none.jt").string().c_str()), nullptr);
    EXPECT_NE(errors.str().find("cannot open"), std::string::npos);
    // The stream is a local of this test and has to be taken out before it goes out of scope, or
    // later messages would be written to a dead object.
    TvxInfo::setStream(1, nullptr);

    tervex::testing::Refuse("TvxCADImporter::importBuffer");
    const char bytes[] = "x";
    TvxEntityList* refused = nullptr;
    EXPECT_EQ(importer->importBuffer(bytes, 1, refused), nullptr);
    TvxEntityPtr<TvxEntityList> holdRefused(refused);
    // A refused call hands over a list with one fault as well, just as a missing file does.
    EXPECT_EQ(refused->count(), 1);
}

TEST_F(Files, TheDumpShowsTheTreeWithCounts)
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    std::string text = TvxDump::text(top.get());
    EXPECT_EQ(text.rfind("#1 TvxAssembly\n  Name: \"top\"\n", 0), 0u) << text;
    EXPECT_NE(text.find("    #"), std::string::npos);  // nested entities are indented
    // The number in brackets is the length of the whole array, of which the first six values are
    // printed before the dots.
    EXPECT_NE(text.find("Vertices: [36] 0 0 0 1 0 0 ..."), std::string::npos) << text;
}

TEST_F(Files, GlyphSetsTravelWithTheVisualTextDrawnFromThem)
{
    // A part whose note draws its text from a set of one glyph; a second set nobody uses.
    auto glyphOf = [](float x) {
        TvxPMIGlyph* glyph = TvxEntityFactory::createGlyph(TvxPMIPolygonGlyph::classTypeID(), 2);
        // Three points make a triangle with corners (0,0), (x,0) and (0,1). The parameter gives
        // glyphs that differ in their description.
        const float xy[6] = {0, 0, x, 0, 0, 1};
        static_cast<TvxPMIPolygonGlyph*>(glyph)->addPrimitive(1, 3, xy);
        return glyph;
    };
    int used = 0, unused = 0;
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Mono", used));
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Unused", unused));
    EXPECT_LT(used, 0);  // ids of 0 and up are the toolkit's own fonts
    TvxEntityPtr<TvxPMIGlyph> a(glyphOf(1));
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSetCharacter(used, 'A', a.get(), 0));
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Part"));
    part->setFileName("part.jt");
    auto* note = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get()));
    const double box[6] = {0, 0, 0, 0, 0, 1};
    ASSERT_TRUE(note->addVisualTextData(used, "A", box, 0, nullptr, 0, 0));
    std::string faults;
    ASSERT_TRUE(Export(part.get(), &faults)) << faults;
    // Kept as text, because the test gives up its glyph on the next line and compares with this
    // after every import.
    const std::string glyph = Describe(a.get());
    a.reset();

    // Puts a set into one string: its name, then each code with the description of its glyph. A
    // set that is not found gives the empty string.
    auto setOf = [](int id) {
        TvxString name;
        int count = 0;
        int* codes = nullptr;
        TvxPMIGlyph** glyphs = nullptr;
        std::string out;
        if (TvxPMIGlyphSetTable::getGlyphSet(id, name, count, codes, glyphs)) {
            out = name.toUtf8();
            for (int k = 0; k < count; ++k) out += " " + std::to_string(codes[k]) + " " + Describe(glyphs[k]);
        }
        TvxEntityFactory::deleteMemory(codes);
        // Releases the array of pointers but not the glyphs they point to.
        TvxEntityFactory::deleteMemory(glyphs);
        return out;
    };
    // Gives the id that the first text of the first note refers to, which is how the cases below
    // see whether the text followed its set.
    auto fontOf = [](TvxHierarchy* root) {
        auto* read = static_cast<TvxPart*>(root);
        auto* entity = static_cast<TvxPMIAnnotation*>(read->getPMIEntity(TvxPMINote::classTypeID(), 0));
        int font = 0, inGroup = 0;
        unsigned int group = 0;
        TvxString text;
        entity->getVisualTextData(0, font, text, nullptr, nullptr, inGroup, group);
        return font;
    };

    // A session without the set gets it, under the file's id; the unused one stays out.
    tervex::testing::ClearGlyphSets();
    {
        TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "part.jt", &faults);
        ASSERT_TRUE(back) << faults;
        EXPECT_EQ(fontOf(back.get()), used);
        EXPECT_EQ(setOf(used), "Mono 65 " + glyph);
        int* ids = nullptr;
        // One set where the exporting session had two, so the unused one was not brought along.
        EXPECT_EQ(TvxPMIGlyphSetTable::numGlyphSets(ids), 1);
        TvxEntityFactory::deleteMemory(ids);
    }
    // A session whose id is another set's gives the file's set a new id, which the
    // text follows; a set of its name already there keeps its own glyphs and takes the
    // codes it lacks.
    tervex::testing::ClearGlyphSets();
    int other = 0, mono = 0;
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Other", other));
    // The cleared table has to hand out the same first id again. That is what creates the clash;
    // without it the case would prove nothing.
    ASSERT_EQ(other, used);
    {
        TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "part.jt", &faults);
        ASSERT_TRUE(back) << faults;
        mono = fontOf(back.get());
        EXPECT_NE(mono, used);
        EXPECT_EQ(setOf(mono), "Mono 65 " + glyph);
        // The set that held the id first keeps its name and gets none of the file's glyphs.
        EXPECT_EQ(setOf(other), "Other");
    }
    tervex::testing::ClearGlyphSets();
    // Takes the first id, which the file uses for Mono. The Mono of this session therefore has
    // another one and has to be found by its name.
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Spare", other));
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSet("Mono", mono));
    TvxEntityPtr<TvxPMIGlyph> b(glyphOf(2));
    ASSERT_TRUE(TvxPMIGlyphSetTable::addGlyphSetCharacter(mono, 'B', b.get(), 0));
    {
        TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "part.jt", &faults);
        ASSERT_TRUE(back) << faults;
        EXPECT_EQ(fontOf(back.get()), mono);
        // 'A' (65) came from the file and 'B' (66) was there before. The codes are listed in
        // ascending order and not in the order they were added.
        EXPECT_EQ(setOf(mono), "Mono 65 " + glyph + " 66 " + Describe(b.get()));
    }
    b.reset();
    // The table outlives the test, so its sets are removed before another test can meet them.
    tervex::testing::ClearGlyphSets();
}
