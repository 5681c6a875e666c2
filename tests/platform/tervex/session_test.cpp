// The toolkit's entities, reference counts, texts, session, environment and streams.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>

#include "Session.h"

using tervex::testing::LiveEntities;
using tervex::testing::LiveToolkitMemory;
using tervex::testing::RefCount;

// The count is traced through 0, 1, 2, 1, 0 and then a refused extra fini. No fixture is used, so
// the test has to balance its own init calls: one left open would make the starting assertion fail
// if the test ran again in the same process.
TEST(ToolkitSession, InitsNestAndTheFactoryWorksOnlyWhileStarted)
{
    // An assertion rather than an expectation, because the absolute counts below mean nothing if a
    // session is already open.
    ASSERT_EQ(TvxEntityFactory::initCount(), 0);
    EXPECT_EQ(TvxEntityFactory::createPart("p"), nullptr);
    EXPECT_EQ(TvxEntityFactory::getLayerManager(), nullptr);

    EXPECT_EQ(TvxEntityFactory::init(0, 0, nullptr), 1);
    EXPECT_EQ(TvxEntityFactory::init(), 1);
    EXPECT_EQ(TvxEntityFactory::initCount(), 2);
    EXPECT_NE(TvxEntityFactory::getLayerManager(), nullptr);
    EXPECT_EQ(TvxXTEntityFactory::getXTSharingManager(), nullptr);  // only when sharing the kernel session
    TvxEntityFactory::fini();
    EXPECT_EQ(TvxEntityFactory::initCount(), 1);
    TvxEntityFactory::fini();
    EXPECT_EQ(TvxEntityFactory::initCount(), 0);
    EXPECT_EQ(TvxEntityFactory::fini(), 0);  // one fini too many changes nothing
    EXPECT_EQ(TvxEntityFactory::initCount(), 0);

    // Starts again from count zero with just the first argument changed from the earlier init(0,
    // 0, nullptr), so the presence of the sharing manager is down to that argument.
    ASSERT_EQ(TvxEntityFactory::init(1, 0, nullptr), 1);
    TvxXTSharingManager* sharing = TvxXTEntityFactory::getXTSharingManager();
    ASSERT_NE(sharing, nullptr);
    EXPECT_NE(sharing->getCurrentGroup(), nullptr);
    TvxEntityFactory::fini();
    EXPECT_EQ(TvxXTEntityFactory::getXTSharingManager(), nullptr);
}

TEST(ToolkitSession, EnvironmentOptionsHaveDefaultsAndComeBackAfterTheLastFini)
{
    ASSERT_EQ(TvxEntityFactory::init(), 1);
    EXPECT_EQ(TvxEnvironment::getOption(17), 1);
    EXPECT_EQ(TvxEnvironment::getOption(36), 0);
    EXPECT_EQ(TvxEnvironment::setOption(36, 2), 1);
    EXPECT_EQ(TvxEnvironment::getOption(36), 2);
    // Without a second argument the test passes for the value 2. With one it wants a match: 2
    // passes and 1 does not, which an at-least comparison would have accepted.
    EXPECT_EQ(TvxEnvironment::testOption(36), 1);
    EXPECT_EQ(TvxEnvironment::testOption(36, 2), 1);
    EXPECT_EQ(TvxEnvironment::testOption(36, 1), 0);
    EXPECT_EQ(TvxEnvironment::testOption(33, 1), 0);
    // Codes 64 and -1 are refused with 0. Reading 64 also gives 0, the same answer as option 36 at
    // its default, so getOption alone cannot tell a refused code from an option that is off.
    EXPECT_EQ(TvxEnvironment::setOption(64, 1), 0);
    EXPECT_EQ(TvxEnvironment::setOption(-1, 1), 0);
    EXPECT_EQ(TvxEnvironment::getOption(64), 0);
    TvxEntityFactory::fini();
    // Read with no session open: option 36 has gone from 2 back to 0, while 17 still gives 1, so
    // the reset restores defaults rather than zeroing the options.
    EXPECT_EQ(TvxEnvironment::getOption(36), 0);
    EXPECT_EQ(TvxEnvironment::getOption(17), 1);
}

TEST(ToolkitSession, MessagesGoToTheStreamOfTheirCodeUnlessFiltered)
{
    std::ostringstream errors, debug;
    TvxInfo::setStream(1, &errors);
    TvxInfo::setStream(4096, &debug);
    TvxInfo::post(1, "bad\n");
    // Posted as three UTF-16 units but compared with a narrow literal below, so post has to
    // convert the text before writing it to the stream.
    TvxInfo::post(4096, TvxString(u"\u00e9t\u00e9"));
    TvxInfo::post(16, "nowhere");  // no stream for warnings
    EXPECT_EQ(errors.str(), "bad\n");
    EXPECT_EQ(debug.str(), "\u00e9t\u00e9");

    // The stream stays attached while the code is filtered. A filtered message is dropped, not
    // queued: once the filter is lifted the text is "bad\nagain", without "hidden".
    TvxInfo::setFilter(1);
    EXPECT_EQ(TvxInfo::isFiltered(1), 1);
    EXPECT_EQ(TvxInfo::isFiltered(16), 0);
    TvxInfo::post(1, "hidden");
    EXPECT_EQ(errors.str(), "bad\n");
    TvxInfo::setFilter(1, 0);
    TvxInfo::post(1, "again");
    EXPECT_EQ(errors.str(), "bad\nagain");
    // The streams are locals of this test, so they are detached before they go out of scope; a
    // later post would otherwise write through a dangling pointer.
    TvxInfo::setStream(1, nullptr);
    TvxInfo::setStream(4096, nullptr);
}

using ToolkitEntities = ToolkitTest;

TEST_F(ToolkitEntities, TypeCodesAndSubtypesFollowTheClassTables)
{
    TvxPart* part = TvxEntityFactory::createPart("bolt", 1, 4);
    TvxAssembly* assembly = TvxEntityFactory::createAssembly("top");
    TvxInstance* instance = TvxEntityFactory::createInstance(part, 2);
    ASSERT_TRUE(part && assembly && instance);
    // New entities carry no reference, so this holder takes the first one on the root. Part and
    // instance need no holder of their own once addChild has made them children.
    TvxEntityPtr<TvxAssembly> hold(assembly);
    assembly->addChild(part);
    assembly->addChild(instance);

    EXPECT_EQ(part->typeID(), 36);
    EXPECT_EQ(assembly->typeID(), 35);
    EXPECT_EQ(instance->typeID(), 37);
    EXPECT_EQ(TvxRefCounted::classTypeID(), 2);
    EXPECT_EQ(TvxFault::classTypeID(), 207);
    EXPECT_EQ(TvxMaterial::classTypeID(), 29);
    EXPECT_EQ(TvxTriStripSet::classTypeID(), 21);
    EXPECT_EQ(TvxXTBody::classTypeID(), 174);
    EXPECT_EQ(TvxFeatureGroup::classTypeID(), 263);

    // isOfType matches the exact class, while isOfSubType also accepts bases. The part therefore
    // fails the first for TvxUnitHierarchy and passes the second.
    EXPECT_TRUE(part->isOfType(TvxPart::classTypeID()));
    EXPECT_FALSE(part->isOfType(TvxUnitHierarchy::classTypeID()));
    EXPECT_TRUE(part->isOfSubType(TvxUnitHierarchy::classTypeID()));
    EXPECT_TRUE(part->isOfSubType(TvxHierarchy::classTypeID()));
    EXPECT_TRUE(part->isOfSubType(2));
    EXPECT_FALSE(instance->isOfSubType(TvxUnitHierarchy::classTypeID()));
    EXPECT_FALSE(part->isOfSubType(TvxAssembly::classTypeID()));
    EXPECT_EQ(part->typeIDName(), "TvxPart");

    TvxFeature* weld = TvxEntityFactory::createFeature(TvxFeature::kFilletWeld);
    ASSERT_NE(weld, nullptr);
    TvxEntityPtr<TvxFeature> holdWeld(weld);
    // The subtype passed to createFeature selects the class to build: kFilletWeld gives a
    // TvxArcWeldFeature, and getSubType still reports the finer kFilletWeld.
    EXPECT_TRUE(weld->isOfType(TvxArcWeldFeature::classTypeID()));
    EXPECT_TRUE(weld->isOfSubType(TvxContinuousJoinFeature::classTypeID()));
    int subType = -1;
    EXPECT_TRUE(weld->getSubType(subType));
    EXPECT_EQ(subType, TvxFeature::kFilletWeld);
    EXPECT_EQ(TvxEntityFactory::createFeature(TvxFeature::SubType(99)), nullptr);
    // A part's code belongs to a real class, but not to a feature, so createFeature must reject it
    // just as it rejects the unknown subtype 99.
    EXPECT_EQ(TvxEntityFactory::createFeature(TvxEntity::TypeID(TvxPart::classTypeID())), nullptr);
}

// Mistakes in the tables would clash here: two classes with one code, a base that is
// no class, a field name used twice along a class chain.
TEST_F(ToolkitEntities, EveryTableClassHasItsOwnCodeAndDistinctFieldNames)
{
    std::set<int> codes;
    for (const auto& c : tervex::testing::Classes()) {
        EXPECT_TRUE(codes.insert(c.code).second) << c.name;
        if (c.code == TvxEntity::kTvxEntity) continue;
        TvxEntity* e = TvxEntityFactory::createEntity(c.code);
        // This class has a code but cannot be instantiated, so null is the right answer here and
        // the checks below are skipped.
        if (c.code == TvxEntity::kTvxRefCounted) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr) << c.name;
        TvxEntityPtr<TvxRefCounted> hold(dynamic_cast<TvxRefCounted*>(e));
        EXPECT_EQ(e->typeIDName(), c.name.c_str());
        EXPECT_TRUE(e->isOfSubType(c.base)) << c.name;
        // visitFields calls field() with each name. Names are stored as std::string so that they
        // compare by text, not by pointer, and clash stays empty unless an insert finds a repeat.
        struct Names : TvxFieldVisitor {
            std::set<std::string> seen;
            std::string clash;
            void field(const char* name, void*, const TvxFieldOps&) override
            {
                if (!seen.insert(name).second) clash = name;
            }
        } names;
        e->visitFields(names);
        EXPECT_EQ(names.clash, "") << c.name;
    }
    EXPECT_EQ(TvxEntityFactory::createEntity(99999), nullptr);
}

// The type test answers from the class tree's numbering: it must agree with a walk up
// the base chain for every class asked about every other.
TEST_F(ToolkitEntities, TypeTestsFollowEachClassesBaseChain)
{
    const auto classes = tervex::testing::Classes();
    std::map<int, int> baseOf;
    for (const auto& c : classes) baseOf[c.code] = c.base;
    for (const auto& c : classes) {
        TvxEntity* e = TvxEntityFactory::createEntity(c.code);
        if (!e) continue;
        TvxEntityPtr<TvxRefCounted> hold(dynamic_cast<TvxRefCounted*>(e));
        std::set<int> chain;
        // Collects the class itself and then its bases. The walk ends at a code that is not in the
        // table, or at one already collected, so a base loop in the table cannot hang the test.
        for (int code = c.code; baseOf.count(code) && chain.insert(code).second;) code = baseOf[code];
        for (const auto& d : classes)
            EXPECT_EQ(e->isOfSubType(d.code), chain.count(d.code) == 1) << c.name << " of " << d.name;
    }
}

TEST_F(ToolkitEntities, ReferencesKeepEntitiesAliveUntilTheLastIsDropped)
{
    // Counts are compared with this baseline, so entities that are already alive do not matter.
    long before = LiveEntities();
    TvxAssembly* top = TvxEntityFactory::createAssembly("top");
    TvxPart* part = TvxEntityFactory::createPart("p");
    EXPECT_EQ(RefCount(top), 0);  // new entities start without a reference
    top->ref();
    EXPECT_EQ(RefCount(top), 1);
    top->addChild(part);
    EXPECT_EQ(RefCount(part), 1);  // the parent holds its child
    EXPECT_EQ(part->getParent(), top);

    part->ref();
    EXPECT_EQ(RefCount(part), 2);
    part->unrefNoDelete();
    EXPECT_EQ(RefCount(part), 1);

    // unrefNoDelete never deletes, also at zero.
    TvxProperty* property = TvxEntityFactory::createProperty("k", "v");
    property->ref();
    property->unrefNoDelete();
    EXPECT_EQ(RefCount(property), 0);
    property->unrefNoDelete();
    EXPECT_EQ(RefCount(property), 0);
    // The count is already zero here, and unref still deletes. Without this call the property
    // would stay alive and spoil the live counts below.
    property->unref();  // deletes the unheld entity

    {
        // The holder adds its own reference, 1 to 2. Deleting the tree takes the parent's away,
        // leaving the part as the one extra live entity until the scope ends.
        TvxEntityPtr<TvxPart> keep(part);
        EXPECT_EQ(RefCount(part), 2);
        top->unref();  // the tree goes, the held child stays
        EXPECT_EQ(RefCount(part), 1);
        EXPECT_EQ(LiveEntities(), before + 1);
    }
    EXPECT_EQ(LiveEntities(), before);
}

TEST_F(ToolkitEntities, TestsCanMakeASetterOrAFactoryCallRefuse)
{
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("before"));
    // The refusal is keyed by class and method name, with the class given as TvxHierarchy although
    // the call goes through a TvxPart. A refused setter returns 0 and leaves the old value in
    // place.
    tervex::testing::Refuse("TvxHierarchy::setName");
    EXPECT_EQ(part->setName("after"), 0);
    TvxString name;
    EXPECT_EQ(part->getName(name), 1);
    EXPECT_EQ(name, "before");
    EXPECT_EQ(part->setFileName("f.jt"), 1);  // other setters still work

    tervex::testing::Refuse("TvxEntityFactory::createPart");
    EXPECT_EQ(TvxEntityFactory::createPart("x"), nullptr);
    TvxEntityPtr<TvxAssembly> other(TvxEntityFactory::createAssembly("x"));
    EXPECT_NE(other.get(), nullptr);
    tervex::testing::ClearRefusals();
    EXPECT_EQ(part->setName("after"), 1);
}

TEST(ToolkitText, HoldsUtf16AndHandsOutCopiesToBeDeleted)
{
    long memory = LiveToolkitMemory();
    // Length counts UTF-16 units without the terminator, so the surrogate pair counts as two: 1 +
    // 2 + 1 = 4. In UTF-8 the same text takes 1 + 4 + 2 = 7 bytes.
    const char16_t units[] = {u'a', 0xD83D, 0xDE00, u'\u00e9', 0};  // a, U+1F600, e acute
    TvxString s;
    s.setString(units);
    EXPECT_EQ(s.length(), 4);
    EXPECT_FALSE(s.isEmpty());

    char16_t* copy = nullptr;
    EXPECT_EQ(s.getString(copy), 4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), std::u16string(units));
    char* utf8 = s.getString();
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(std::string(utf8), "a\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_EQ(TvxString(utf8), s);  // 8-bit texts are UTF-8
    // Each getString call above handed out one block that the caller must release with
    // deleteMemory, hence two more than at the start.
    EXPECT_EQ(LiveToolkitMemory(), memory + 2);
    TvxEntityFactory::deleteMemory(copy);
    TvxEntityFactory::deleteMemory(utf8);
    TvxEntityFactory::deleteMemory(nullptr);
    EXPECT_EQ(LiveToolkitMemory(), memory);

    TvxString empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getString(), nullptr);
    char16_t dummy = 0;
    // Starts non-null so that the check below proves getString clears the pointer for an empty
    // text.
    char16_t* none = &dummy;
    EXPECT_EQ(empty.getString(none), 0);
    EXPECT_EQ(none, nullptr);
    // The cast picks the UTF-16 overload, and a null pointer empties the text that was held.
    s.setString(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(TvxString(u"ab", 1) == "a");
}
