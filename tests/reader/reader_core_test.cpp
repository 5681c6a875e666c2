// The reader's options, its PMI choice, units and transforms, the nodes' ids and the validation
// groups, on trees built in memory.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "frame/HeldJt.h"
#include "frame/OptionTable.h"
#include "norix60/Model.h"
#include "reader/JTReader.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

#include "ReaderFixture.h"

namespace {

using morvane::JTReaderInternal;
using norix_api::Result;
using norix_api::String;

// Exercises the reader's parts one at a time on trees built in memory: option fields, the PMI
// choice, unit factors, transforms, the id map and the node records. The fixture's Reader turns
// key and value pairs into a reader, and the tests then call its methods or set its fields
// directly. Whole reads are made where the walk itself is observed, for the PMI calls and the
// validation groups, and their documents go through Drop. SetUp and TearDown put the toolkit's
// init and fini around each ReaderCore test, so toolkit entities have to stay within one test.
class ReaderCore : public readertest::ReaderFixture {
protected:
    void SetUp() override { ASSERT_GE(TvxEntityFactory::init(), 1); }
    void TearDown() override { TvxEntityFactory::fini(); }

    // Lets go of the JT objects the document's representations hold, and deletes it.
    static void Drop(norix60::Document* document)
    {
        for (norix_api::Object* o : document->GetElementsByClass("Entity3D"))
            for (const norix_api::Handle& h : static_cast<norix60::Entity3D*>(o)->GetHandles())
                if (h.GetType() == String("JT")) morvane::ReleaseJtObject(static_cast<TvxEntity*>(h.GetData()));
        // The handles are reached through the document, so it is deleted after their objects have
        // been let go.
        delete document;
    }
};

// One factor on all three axes and 1 in the corner make a uniform scale, the kind from which
// CorrectUnitsByScale can infer units.
TvxTransform* Scaling(double s)
{
    const double e[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1};
    return TvxEntityFactory::createTransform(e);
}

}  // namespace

// Each row names the reader's field by a pointer to member, so one loop checks them all. Values
// that do not fit fall back: Depth 1a gives -1, no limit, and paint gives 1 as colour does. Letter
// case counts for some options: discard and a HiddenNodes of false change nothing, while remove
// and move_pmi work. FILE beside PART, in either order, leaves the part representation off.
TEST_F(ReaderCore, OptionsAsTheReaderReadsThem)
{
    struct Case {
        const char* key;
        const char* value;
        int JTReaderInternal::*field;
        int expected;
    };
    using R = JTReaderInternal;
    const Case cases[] = {
        {"adapters/JT/import/Depth", "ALL", &R::maxDepth, -1},
        {"adapters/JT/import/Depth", "all", &R::maxDepth, -1},
        {"adapters/JT/import/Depth", "", &R::maxDepth, -1},
        {"adapters/JT/import/Depth", "0", &R::maxDepth, 0},
        {"adapters/JT/import/Depth", "12", &R::maxDepth, 12},
        {"adapters/JT/import/Depth", "1a", &R::maxDepth, -1},
        {"adapters/JT/import/IncludeRepresentations", "ALL", &R::includePartRepresentation, 0},
        {"adapters/JT/import/IncludeRepresentations", "PART", &R::includePartRepresentation, 1},
        {"adapters/JT/import/IncludeRepresentations", "PART,FILE", &R::includePartRepresentation, 0},
        {"adapters/JT/import/IncludeRepresentations", "PART,FILE", &R::includeFileRepresentation, 1},
        {"adapters/JT/import/IncludeRepresentations", "FILE,PART", &R::includePartRepresentation, 0},
        {"adapters/JT/import/IncludeRepresentations", "FILE,PART", &R::includeFileRepresentation, 1},
        {"adapters/JT/import/SubNodeHierarchy", "DISCARD_IF_ALL", &R::subNodeHierarchy, 1},
        {"adapters/JT/import/SubNodeHierarchy", "DISCARD", &R::subNodeHierarchy, 2},
        {"adapters/JT/import/SubNodeHierarchy", "discard", &R::subNodeHierarchy, 0},
        {"adapters/JT/import/SurrogateAssembly", "remove", &R::surrogateAssembly, 2},
        {"adapters/JT/import/SurrogateAssembly", "move_pmi", &R::surrogateAssembly, 3},
        {"adapters/JT/import/SurrogateAssembly", "Retain", &R::surrogateAssembly, 1},
        {"adapters/JT/import/mapping/Material", "colour", &R::materialMapping, 1},
        {"adapters/JT/import/mapping/Material", "MATERIAL", &R::materialMapping, 0},
        {"adapters/JT/import/mapping/Material", "None", &R::materialMapping, 2},
        {"adapters/JT/import/mapping/Material", "paint", &R::materialMapping, 1},
        {"adapters/JT/import/HiddenNodes", "FALSE", &R::hiddenNodes, 0},
        {"adapters/JT/import/HiddenNodes", "false", &R::hiddenNodes, 1},
        {"adapters/JT/import/PMI/IncludeTessellation", "Shared", &R::pmiTessellation, 2},
        {"adapters/JT/import/mapping/Layers", "LEGACY", &R::layerMapping, 0},
        {"adapters/JT/general/Alpha", "MAKE_OPAQUE", &R::makeOpaque, 1},
    };
    for (const Case& c : cases) {
        JTReaderInternal* reader = Reader({{c.key, c.value}});
        EXPECT_EQ(reader->*c.field, c.expected) << c.key << " = \"" << c.value << "\"";
    }
    JTReaderInternal* defaults = Reader();
    EXPECT_EQ(defaults->maxDepth, -1);
    EXPECT_EQ(defaults->hiddenNodes, 1);
    EXPECT_EQ(defaults->surrogateAssembly, 1);
    // ResolvePathsEnabled belongs to the namespace, not to a reader. Building a reader sets it, as
    // the last two lines show, where the new reader itself is not used; so the reader built last
    // decides.
    EXPECT_EQ(morvane::ResolvePathsEnabled, 1);
    defaults->SetBasePath("dir");
    EXPECT_EQ(defaults->GetBasePath(), String("dir/"));
    defaults->SetBasePath("C:\\dir\\");
    EXPECT_EQ(defaults->GetBasePath(), String("C:\\dir\\"));

    Reader({{"adapters/JT/import/ResolvePaths", "false"}});
    EXPECT_EQ(morvane::ResolvePathsEnabled, 0);
}

// Asks WantPMI about pairs of node and view under each choice. The node's kind comes first: under
// PART_ONLY an assembly shown as a solid still gives 0. The view matters once part representations
// are included: ASM_ONLY then gives 1 for top's assembly view and 0 for its solid one. TRUE acts
// as PART_AND_ASM and an unknown choice as NONE.
TEST_F(ReaderCore, WhosePMIIsWanted)
{
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    TvxAssembly* surrogate = TvxEntityFactory::createAssembly("surrogate");
    surrogate->addProperty(TvxEntityFactory::createProperty("SUBNODE", 1));
    surrogate->addProperty(TvxEntityFactory::createProperty("JT_SURROGATE_ASM", "1"));
    TvxPart* part = TvxEntityFactory::createPart("part");
    top->addChild(surrogate);
    top->addChild(part);
    norix60::ProductRevisionView solid, assembly;
    solid.SetType(norix60::ePartTypeSolid);
    assembly.SetType(norix60::ePartTypeAssembly);

    struct Case {
        const char* choice;  // "adapters/JT/general/PMIOption"
        const char* extraKey;
        const char* extraValue;
        // Expected answers, in order: top with an assembly view, top with a solid view as when its
        // sub-nodes are discarded, the surrogate node, the part node. MOVE_PMI gives 0 for the
        // surrogate's own view because its PMI goes to the parent.
        int assemblyView, solidAssemblyView, surrogateNode, partNode;
    };
    const Case cases[] = {
        {"NONE", nullptr, nullptr, 0, 0, 0, 0},
        {"PART_ONLY", nullptr, nullptr, 0, 0, 0, 1},
        {"ASM_ONLY", nullptr, nullptr, 1, 1, 1, 0},
        {"ASM_ONLY", "adapters/JT/import/IncludeRepresentations", "PART", 1, 0, 1, 0},
        {"PART_AND_ASM", nullptr, nullptr, 1, 1, 1, 1},
        {"TRUE", nullptr, nullptr, 1, 1, 1, 1},
        {"PART_AND_ASM", "adapters/JT/import/SurrogateAssembly", "MOVE_PMI", 1, 1, 0, 1},
        {"SOMETHING", nullptr, nullptr, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        JTReaderInternal* reader = c.extraKey ? Reader({{"adapters/JT/general/PMIOption", c.choice}, {c.extraKey, c.extraValue}})
                                              : Reader({{"adapters/JT/general/PMIOption", c.choice}});
        SCOPED_TRACE(std::string(c.choice) + " " + (c.extraValue ? c.extraValue : ""));
        EXPECT_EQ(reader->WantPMI(top.get(), &assembly), c.assemblyView);
        EXPECT_EQ(reader->WantPMI(top.get(), &solid), c.solidAssemblyView);
        EXPECT_EQ(reader->WantPMI(surrogate, &assembly), c.surrogateNode);
        EXPECT_EQ(reader->WantPMI(part, &solid), c.partNode);
    }
}

// The factor turns a length in the given units into metres. The comparison is exact, so feet must
// be the double 0.30479999999999996, and 0.3048 in its place would fail. The codes 0, 12 and -1
// have no unit of their own and count as metres with factor 1.
TEST_F(ReaderCore, UnitScalesAndNames)
{
    JTReaderInternal* reader = Reader();
    struct Case {
        int units;
        double factor;
        const char* name;
    };
    const Case cases[] = {
        {0, 1.0, "meters"},       {1, 1e-6, "micrometers"},          {2, 0.001, "millimeters"},
        {3, 0.01, "centimeters"}, {4, 0.1, "decimeters"},            {5, 1.0, "meters"},
        {6, 1000.0, "kilometers"}, {7, 0.0254, "inches"},            {8, 0.30479999999999996, "feet"},
        {9, 0.9144, "yards"},     {10, 1609.3439999999998, "miles"}, {11, 2.54e-5, "mils"},
        {12, 1.0, "meters"},      {-1, 1.0, "meters"},
    };
    for (const Case& c : cases) {
        Result r;
        double factor = 0;
        reader->GetUnitScale(r, c.units, &factor);
        EXPECT_EQ(factor, c.factor) << c.units;
        EXPECT_TRUE(r.IsEmpty());
        EXPECT_EQ(JTReaderInternal::GetUnitName(c.units), String(c.name)) << c.units;
    }
    // Metres and unset units need no unit transform; millimetres scale by 0.001.
    for (int units : {0, 5, 12}) {
        Result r;
        // Starts as a non-null marker that the test does not dereference. It is null afterwards
        // only if CreateUnitTransform writes the null itself.
        norix60::Transform* t = reinterpret_cast<norix60::Transform*>(1);
        reader->CreateUnitTransform(r, units, &t);
        EXPECT_EQ(t, nullptr) << units;
    }
    Result r;
    norix60::Transform* t = nullptr;
    reader->CreateUnitTransform(r, 2, &t);
    ASSERT_NE(t, nullptr);
    norix_api::Transf m;
    t->GetContent(m);
    EXPECT_EQ(m.At(0, 0), 0.001);
    EXPECT_EQ(m.At(1, 1), 0.001);
    EXPECT_EQ(m.At(2, 2), 0.001);
    EXPECT_EQ(m.At(3, 3), 1.0);
    EXPECT_EQ(m.At(0, 3), 0.0);
    delete t;
}

TEST_F(ReaderCore, NodeTransformsInTheParentsUnits)
{
    TvxEntityPtr<TvxTransform> turn(TvxEntityFactory::createTransform());
    const double e[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    turn->setElements(e);
    struct Case {
        const char* removeUnitaryScaling;
        int parent, own;
        double rotation;  // M[1][0]
        double translationX;
    };
    const Case cases[] = {
        {"FALSE", 5, 2, 1.0, 10.0},     // metre assembly, millimetre node: only the translation counts
        {"TRUE", 5, 2, 1000.0, 10.0},   // the rotation block takes 1.0 / 0.001
        {"FALSE", 2, 2, 1.0, 0.01},     // 10 mm become 0.01 m
        {"TRUE", 0, 2, 1.0, 0.01},      // unset parent units take the node's
    };
    for (const Case& c : cases) {
        JTReaderInternal* reader = Reader({{"adapters/JT/import/removeUnitaryScaling", c.removeUnitaryScaling}});
        reader->parentUnits = c.parent;
        reader->currentUnits = c.own;
        Result r;
        norix60::Transform* t = nullptr;
        reader->ConvertNodeTransform(r, nullptr, turn.get(), &t);
        ASSERT_NE(t, nullptr);
        norix_api::Transf m;
        t->GetContent(m);
        EXPECT_DOUBLE_EQ(m.At(1, 0), c.rotation) << c.parent << " " << c.own << " " << c.removeUnitaryScaling;
        EXPECT_DOUBLE_EQ(m.At(0, 3), c.translationX);
        EXPECT_DOUBLE_EQ(m.At(1, 3), c.translationX * 2);
        delete t;
    }
}

// Compares AccumulatedElements and GetAccumulatedTransform with products made by the toolkit.
// placed has two transforms under a root with one, middle has none but hangs directly under the
// root, and bare lies one level deeper.
TEST_F(ReaderCore, AccumulatedTransformsAreTheToolkitsProduct)
{
    // A node's transforms (the last acting first) and its root parent's, composed as
    // toolkit transforms compose them: the same bits, a zero's sign too (a product turns
    // -0 into +0).
    const double own0[16] = {0, 1, -0.0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0.1, 0.2, 0.3, 1};
    const double own1[16] = {2, -0.0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -0.0, 1e-300, 7, 1};
    const double rootOwn[16] = {1, 0, 0, 0, -0.0, 0, 1, 0, 0, -1, 0, 0, 5, -6, 1.0 / 3, 1};
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("root"));
    root->addAttrib(TvxEntityFactory::createTransform(rootOwn));
    TvxPart* placed = TvxEntityFactory::createPart("placed");
    placed->addAttrib(TvxEntityFactory::createTransform(own0));
    placed->addAttrib(TvxEntityFactory::createTransform(own1));
    root->addChild(placed);
    TvxAssembly* middle = TvxEntityFactory::createAssembly("middle");
    root->addChild(middle);
    TvxPart* bare = TvxEntityFactory::createPart("bare");
    middle->addChild(bare);

    // The toolkit's own composition, from the identity on.
    auto chain = [](std::initializer_list<const double*> transforms, double out[16]) {
        // Starting from the identity sends even a single transform through a product, which turns
        // the -0 of rootOwn into +0.
        TvxEntityPtr<TvxTransform> total(TvxEntityFactory::createTransform());
        for (const double* e : transforms) {
            TvxEntityPtr<TvxTransform> next(TvxEntityFactory::createTransform(e));
            *next *= *total;
            total = next;
        }
        return total->getElements(out) == 1;
    };
    double want[16];
    // own1 was added to the node last and acts first, so it opens the list; own0 follows and the
    // root's transform ends it.
    ASSERT_TRUE(chain({own1, own0, rootOwn}, want));

    JTReaderInternal* reader = Reader();
    double got[16];
    ASSERT_TRUE(reader->AccumulatedElements(placed, got));
    // memcmp sees the sign of a zero, which == on doubles does not, as -0.0 == 0.0 is true.
    EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);
    morvane::TvxEntityRef made(reader->GetAccumulatedTransform(placed));
    ASSERT_NE(made.As<TvxTransform>(), nullptr);
    ASSERT_TRUE(made.As<TvxTransform>()->getElements(got));
    EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);

    // Under the root without transforms of its own: the root's, through the identity.
    ASSERT_TRUE(chain({rootOwn}, want));
    ASSERT_TRUE(reader->AccumulatedElements(middle, got));
    EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);
    EXPECT_FALSE(std::signbit(got[4])) << "the root's -0 goes through a product";
    // Deeper, a node without transforms has none.
    EXPECT_FALSE(reader->AccumulatedElements(bare, got));
    // The root's transform goes to its direct children alone. For bare, two levels down, the
    // answers are false and null, which callers must tell from an identity.
    EXPECT_EQ(reader->GetAccumulatedTransform(bare), nullptr);
}

TEST_F(ReaderCore, NodeIdentifiersOfTheTreeTheReadStarted)
{
    // The nodes' PLM ids, by which PMI references resolve, come from the tree the read
    // started with, whenever they are first asked for: every node's, the first node of an
    // id kept, those below an instanced assembly too.
    TvxEntityPtr<TvxAssembly> root(TvxEntityFactory::createAssembly("root"));
    TvxPart* first = TvxEntityFactory::createPart("first");
    first->setReferenceId(TvxHierarchy::kPlmInstThUid, TvxString("twice"));
    root->addChild(first);
    TvxAssembly* shared = TvxEntityFactory::createAssembly("shared");
    TvxPart* inner = TvxEntityFactory::createPart("inner");
    inner->setReferenceId(TvxHierarchy::kPlmBvUid, TvxString("inner-uid"));
    shared->addChild(inner);
    root->addChild(TvxEntityFactory::createInstance(shared));
    TvxPart* second = TvxEntityFactory::createPart("second");
    // The same text as on first, under another kind of id: the kinds share one map, and the node
    // met first keeps the entry. This node is still found by its other id, second-item.
    second->setReferenceId(TvxHierarchy::kPlmCloneStableInstUid, TvxString("twice"));
    second->setReferenceId(TvxHierarchy::kCadItemUid, TvxString("second-item"));
    root->addChild(second);
    TvxEntityPtr<TvxAssembly> other(TvxEntityFactory::createAssembly("other"));
    other->setReferenceId(TvxHierarchy::kPlmBvUid, TvxString("other-uid"));

    JTReaderInternal* reader = Reader();
    // The map of other is looked up, and so exists, before the reader starts on root. The last
    // check then shows that a new Start replaces the old map and does not add to it.
    reader->referenceMap.Start(other.get());
    ASSERT_NE(reader->referenceMap.As<TvxReferenceMap>(), nullptr);
    EXPECT_EQ(reader->referenceMap.As<TvxReferenceMap>()->find(TvxString("other-uid")), other.get());

    reader->referenceMap.Start(root.get());
    auto* map = reader->referenceMap.As<TvxReferenceMap>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->find(TvxString("inner-uid")), inner);
    EXPECT_EQ(map->find(TvxString("twice")), first);
    EXPECT_EQ(map->find(TvxString("second-item")), second);
    EXPECT_EQ(map->find(TvxString("other-uid")), nullptr) << "a map of the tree of an earlier read";
}

// With direction 1 the scale multiplies the unit: a millimetre times 1000 is a metre, 2 to 5, and
// an inch times 12 is a foot, 7 to 8. Direction 0 divides, taking 5 back to 2. With a factor of 2,
// or with 1000 on metres, the units stay as they are.
TEST_F(ReaderCore, UnitsCorrectedByAUniformScale)
{
    struct Case {
        double scale;
        int direction;
        int before, after;
    };
    const Case cases[] = {
        {1000, 1, 2, 5},     {1000, 0, 5, 2},    {1000, 1, 5, 5},     {0.001, 1, 5, 2},  {0.001, 0, 2, 5},
        {1.0 / 12, 1, 8, 7}, {12, 1, 7, 8},      {12, 0, 8, 7},       {25.4, 1, 2, 7},   {1 / 25.4, 1, 7, 2},
        {25.4, 0, 7, 2},     {2, 1, 2, 2},
    };
    JTReaderInternal* reader = Reader();
    for (const Case& c : cases) {
        TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
        TvxPart* child = TvxEntityFactory::createPart("child");
        child->addAttrib(Scaling(c.scale));
        top->addChild(child);
        int units = c.before;
        // Starts as true so that the method has to write the false expected below. The stretched
        // part further down does the same the other way round.
        bool nonUniform = true;
        Result r;
        reader->CorrectUnitsByScale(r, child, &units, c.direction, &nonUniform);
        EXPECT_EQ(units, c.after) << c.scale << " " << c.direction << " " << c.before;
        EXPECT_FALSE(nonUniform);
    }
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    TvxPart* stretched = TvxEntityFactory::createPart("stretched");
    // Two axes scale by 1000 and one by 2, so there is no single factor to convert by: the flag is
    // set and millimetres stay.
    const double e[16] = {1000, 0, 0, 0, 0, 1000, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    stretched->addAttrib(TvxEntityFactory::createTransform(e));
    top->addChild(stretched);
    int units = 2;
    bool nonUniform = false;
    Result r;
    reader->CorrectUnitsByScale(r, stretched, &units, 1, &nonUniform);
    EXPECT_TRUE(nonUniform);
    EXPECT_EQ(units, 2);
}

// The tree helper sets units on the children alone. Two children in inches, 7 and 7, give the root
// 7; inches and millimetres disagree and give 0. The last two cases lack one of the two settings
// in adjusting, and no adjustment takes place.
TEST_F(ReaderCore, UnitsInferredFromChildren)
{
    const auto adjusting = std::initializer_list<std::pair<const char*, const char*>>{
        {"adapters/JT/import/adjustJTUnits", "TRUE"}, {"adapters/JT/import/unknownJTUnits", "inheritFromChildren"}};
    auto tree = [](int firstUnits, int secondUnits) {
        TvxAssembly* top = TvxEntityFactory::createAssembly("top");
        TvxPart* a = TvxEntityFactory::createPart("a");
        a->setUnits(firstUnits);
        TvxPart* b = TvxEntityFactory::createPart("b");
        b->setUnits(secondUnits);
        top->addChild(a);
        top->addChild(b);
        return TvxEntityPtr<TvxAssembly>(top);
    };
    struct Case {
        int first, second;
        std::initializer_list<std::pair<const char*, const char*>> settings;
        int resolved;  // the root's units after the adjustment (-1: no adjustment)
    };
    const Case cases[] = {
        {7, 7, adjusting, 7},
        {7, 2, adjusting, 0},
        {7, 7, {{"adapters/JT/import/adjustJTUnits", "TRUE"}}, -1},
        {7, 7, {{"adapters/JT/import/unknownJTUnits", "inheritFromChild"}}, -1},
    };
    for (const Case& c : cases) {
        TvxEntityPtr<TvxAssembly> top = tree(c.first, c.second);
        JTReaderInternal* reader = Reader(c.settings);
        Result r;
        reader->AdjustUnits(r, top.get());
        if (c.resolved < 0) {
            // Without an adjustment the table is null, not empty, so code that uses it has to test
            // the pointer before calling Find.
            EXPECT_EQ(reader->resolvedUnitsByNode, nullptr);
            continue;
        }
        ASSERT_NE(reader->resolvedUnitsByNode, nullptr);
        const int* root = reader->resolvedUnitsByNode->Find(top.get());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(*root, c.resolved) << c.first << " " << c.second;
        EXPECT_EQ(reader->surrogateAssembly, 1);
    }

    // A millimetre child under a root that scales by 1000 is in metres.
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    top->setUnits(5);
    // The scale sits on the root and not on the child, yet it corrects the child's units by the
    // step 2 times 1000 is 5 seen in UnitsCorrectedByAUniformScale. Own and resolved units both
    // carry the result.
    top->addAttrib(Scaling(1000));
    TvxPart* child = TvxEntityFactory::createPart("child");
    child->setUnits(2);
    top->addChild(child);
    JTReaderInternal* reader = Reader(adjusting);
    Result r;
    reader->AdjustUnits(r, top.get());
    ASSERT_NE(reader->ownUnitsByNode, nullptr);
    ASSERT_NE(reader->ownUnitsByNode->Find(child), nullptr);
    EXPECT_EQ(*reader->ownUnitsByNode->Find(child), 5);
    EXPECT_EQ(*reader->resolvedUnitsByNode->Find(child), 5);
}

// The text holds sixteen numbers with the translation in the fourth column: 10, 20 and x at places
// 4, 8 and 12. The toolkit's transform has it in elements 12 to 14, so the matrix is transposed on
// the way.
TEST_F(ReaderCore, PartTransformTexts)
{
    TvxPMIReference reference;
    morvane::PartTransformInfo full(reference, true,
                                    "1,0,0,10,0,1,0,20,0,0,1,x,0,0,0,1");
    auto* t = full.transform.As<TvxTransform>();
    ASSERT_NE(t, nullptr);
    double e[16];
    ASSERT_TRUE(t->getElements(e));
    EXPECT_EQ(e[12], 10.0);
    EXPECT_EQ(e[13], 20.0);
    EXPECT_EQ(e[14], 0.0) << "a number that does not read gives 0";
    EXPECT_TRUE(full.relative);
    // Fifteen numbers, then seventeen. Unlike a single number that does not read, a wrong count
    // leaves no transform at all.
    for (const char* text : {"1,0,0,0,0,1,0,0,0,0,1,0,0,0,1", "1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1,5"}) {
        morvane::PartTransformInfo info(reference, false, text);
        EXPECT_FALSE(info.transform) << text;
    }
}

namespace {

// Records whose PMI the walk asks for, and with which view.
class RecordingReader : public JTReaderInternal {
public:
    using JTReaderInternal::JTReaderInternal;
    // Takes the base class's answer, notes it as node>view=answer, for example surrogate>top=1,
    // and returns it unchanged, so the read runs as it would without the recording.
    int WantPMI(TvxHierarchy* node, norix60::ProductRevisionView* view) override
    {
        int want = JTReaderInternal::WantPMI(node, view);
        TvxString name;
        node->getName(name);
        asked.push_back(name.toUtf8() + ">" + view->GetName().ToUtf8() + "=" + std::to_string(want));
        return want;
    }
    std::vector<std::string> asked;
};

}  // namespace

// The walk asks about children before parents, so c comes first and top last. With MOVE_PMI the
// surrogate is asked about twice, giving 0 for its own view and 1 for that of top. REMOVE leaves
// it no view of its own, so just the question for top remains. RETAIN keeps its PMI on its own
// view.
TEST_F(ReaderCore, TheSurrogatesPMIGoesToItsParent)
{
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    TvxAssembly* surrogate = TvxEntityFactory::createAssembly("surrogate");
    surrogate->addProperty(TvxEntityFactory::createProperty("SUBNODE", "1"));
    surrogate->addProperty(TvxEntityFactory::createProperty("JT_SURROGATE_ASM", "1"));
    surrogate->addChild(TvxEntityFactory::createPart("c"));
    top->addChild(surrogate);

    struct Case {
        const char* mode;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"MOVE_PMI", {"c>c=1", "surrogate>surrogate=0", "surrogate>top=1", "top>top=1"}},
        {"REMOVE", {"c>c=1", "surrogate>top=1", "top>top=1"}},
        {"RETAIN", {"c>c=1", "surrogate>surrogate=1", "top>top=1"}},
    };
    for (const Case& c : cases) {
        norix_api::Configuration configuration;
        configuration.Set("adapters/JT/general/PMIOption", "PART_AND_ASM");
        configuration.Set("adapters/JT/import/SurrogateAssembly", c.mode);
        configuration.Set("adapters/JT/import/IncludeRepresentations", "PART");
        // The fixture's Reader returns a JTReaderInternal, so the options for the recording class
        // are built by hand here.
        morvane::BuildOptions(&options_, &configuration);
        RecordingReader reader(&options_, nullptr);
        Result r;
        norix60::Document* document = nullptr;
        reader.Read(r, top.get(), &document);
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(reader.asked, c.asked) << c.mode;
        Drop(document);
    }
}

TEST_F(ReaderCore, ValidationGroupsByFidelityVersion)
{
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    top->setUnits(2);
    top->setValidationVersion(2, 0);
    top->setValidationCount(13, 4);  // dimensions
    top->setValidationCount(22, 0);  // model views: a count of 0 counts too
    top->setChildInstanceCount(0, 2);
    // Given in the millimetres set above and read in metres: 10 and 30 become 0.010000 and
    // 0.030000, with the six decimals of std::to_string. The y value is not listed.
    top->setNotionalSolidCentroid(0, 10, 20, 30);
    TvxPart* same = TvxEntityFactory::createPart("same");
    same->addProperty(TvxEntityFactory::createProperty("PMI_FIDELITY_VERSION", 2));
    TvxPart* other = TvxEntityFactory::createPart("other");
    other->setValidationVersion(2, 3);
    other->setValidationCount(23, 1);  // notes
    TvxPart* none = TvxEntityFactory::createPart("none");
    none->setValidationCount(23, 5);  // no version: no group
    top->addChild(same);
    top->addChild(other);
    top->addChild(none);

    norix_api::Configuration configuration;
    configuration.Set("adapters/JT/import/PMI/Validation", "TRUE");
    configuration.Set("adapters/JT/import/IncludeRepresentations", "PART");
    morvane::BuildOptions(&options_, &configuration);
    JTReaderInternal reader(&options_, nullptr);
    Result r;
    norix60::Document* document = nullptr;
    reader.Read(r, top.get(), &document);
    ASSERT_NE(document, nullptr);

    std::vector<std::string> found;
    for (norix_api::Object* o : document->GetElementsByClass("ValidationPropertyGroup")) {
        auto* group = static_cast<norix60::ValidationPropertyGroup*>(o);
        std::string line = group->GetVersion().ToUtf8() + ":";
        for (norix60::Property* p : group->GetProperties()) {
            auto* owner = dynamic_cast<norix60::ProductRevisionView*>(p->ResolveOwnerURI(0));
            line += " " + (owner ? owner->GetName().ToUtf8() : "?") + "/";
            // The two casts tell counts from centroids; the one that does not fit gives null and
            // adds nothing to the line.
            if (auto* count = dynamic_cast<norix60::ValidationCount*>(p))
                line += count->GetCount().ToString().ToUtf8() + "=" + std::to_string(count->GetValue());
            if (auto* centroid = dynamic_cast<norix60::ValidationCentroid*>(p)) {
                norix_api::Vector v = centroid->GetValue();
                line += centroid->GetValidation().ToString().ToUtf8() + "=" + std::to_string(v.x) + "," +
                        std::to_string(v.z);
            }
            // Each property is linked from its view too.
            if (owner) {
                EXPECT_GT(owner->NumberOfPropertyURIs(), 0u);
            }
        }
        found.push_back(line);
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "2: top/dimension=4 top/modelView=0 top/childInstance=2 top/notionalSolid=0.010000,0.030000",
                         "2.3: other/note=1",
                     }));
    Drop(document);
}

// The walk's node records are kept by address: whatever order the nodes come in (the
// import's file order, the reverse, scattered over many stretches of memory), each
// node finds its own record, the first value given stays, and a node never given a value
// finds none.
TEST(NodeRecords, EveryOrderFindsEachNodesFirstValues)
{
    constexpr int kNodes = 3000;
    constexpr std::size_t kSpacing = 152;  // an imported node's size: many per stretch, many stretches
    // Slot 0 stays free, nodes take the odd slots, and the even ones lie between them. The highest
    // slot used is 2 * 2999 + 2 = 6000, and 6002 are allocated. No nodes are built here: the
    // records are keyed by address, so addresses are enough.
    std::vector<char> block(kSpacing * (2 * kNodes + 2));
    auto node = [&](int k) { return reinterpret_cast<TvxHierarchy*>(block.data() + kSpacing * (2 * k + 1)); };
    auto between = [&](int k) { return reinterpret_cast<TvxHierarchy*>(block.data() + kSpacing * (2 * k + 2)); };
    // Distinct and non-null made-up pointers: node 0 gets 16, node 1 gets 32. None equals the
    // nullptr inserted later.
    auto instanceOf = [](int k) { return reinterpret_cast<norix60::Instance*>(std::uintptr_t(k + 1) * 16); };

    std::vector<int> rising(kNodes), falling(kNodes), scattered(kNodes);
    for (int k = 0; k < kNodes; ++k) {
        rising[k] = k;
        falling[k] = kNodes - 1 - k;
        // As the two numbers share no factor, each node comes up exactly once: 1 goes to 1543, and
        // 2 to 3086 - 3000 = 86.
        scattered[k] = int((std::uint64_t(k) * 1543) % kNodes);  // 1543 is prime to kNodes
    }
    for (const std::vector<int>* order : {&rising, &falling, &scattered}) {
        morvane::NodeRecords records;
        // The column gives access to one field of the records and its flag, so a value set through
        // it and transformApplied set through At end up in the same Record.
        morvane::NodeRecords::Column<norix60::Instance*, &morvane::NodeRecords::Record::instance,
                                     &morvane::NodeRecords::Record::hasInstance>
            instances{records};
        for (int k : *order) {
            instances.Insert(node(k), instanceOf(k));
            if (k % 3 == 0) records.At(node(k)).transformApplied = true;
            // Had this replaced the first value, the Get below would give null instead of
            // instanceOf(k).
            instances.Insert(node(k), nullptr);  // the first value stays
            ASSERT_NE(instances.Find(node(k)), nullptr) << k;
        }
        for (int k = 0; k < kNodes; ++k) {
            norix60::Instance* found = nullptr;
            ASSERT_TRUE(instances.Get(node(k), found)) << k;
            EXPECT_EQ(found, instanceOf(k)) << k;
            const morvane::NodeRecords::Record* record = std::as_const(records).Find(node(k));
            ASSERT_NE(record, nullptr) << k;
            EXPECT_EQ(record->transformApplied, k % 3 == 0) << k;
            // Giving a node an instance must not make it look as if it had a view: each field has
            // its own flag in the record.
            EXPECT_FALSE(record->hasView) << k;
            // These addresses lie among nodes that do have records, so a lookup that settled for a
            // neighbour would fail here.
            EXPECT_FALSE(instances.Contains(between(k))) << k;
        }
        EXPECT_FALSE(instances.Contains(reinterpret_cast<TvxHierarchy*>(block.data())));
        EXPECT_FALSE(instances.Contains(nullptr));
    }
}
