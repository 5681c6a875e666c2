// The toolkit session, its environment guard and stream set-up, the kernel
// file-callback swap, and the held JT objects.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "frame/HeldJt.h"
#include "frame/ToolkitSession.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

using morvane::InitToolkit;
using morvane::StopToolkit;

namespace {

// Drives the toolkit session, its option and stream settings, the kernel's callback table and the
// counts of held objects, then reads the effects back through the toolkit's and kernel's test
// hooks. This state is process-wide, so each test starts from a reset kernel, and teardown stops
// the toolkit, finishes what is still initialised and resets the kernel again. The first test
// starts the toolkit through InitToolkit. Those that need entities, streams or options call
// TvxEntityFactory::init() themselves.
class FrameToolkit : public ::testing::Test {
protected:
    void SetUp() override { GX_TEST_reset(); }
    void TearDown() override
    {
        // StopToolkit ends only a start made by InitToolkit, so the loop below it takes down the
        // counts raised by a direct init().
        StopToolkit();
        while (TvxEntityFactory::initCount() > 0) TvxEntityFactory::fini();
        GX_TEST_reset();
    }
};

}  // namespace

TEST_F(FrameToolkit, StartsOnceStopsOnlyItsOwnAndHonoursTheSharingText)
{
    norix_api::Configuration c;
    c.Set("adapters/JT/export/XTSharingOption", "NONE");
    EXPECT_TRUE(InitToolkit(&c).IsEmpty());
    EXPECT_EQ(TvxEntityFactory::initCount(), 1);
    EXPECT_FALSE(morvane::ToolkitXTSharing());
    EXPECT_EQ(TvxXTEntityFactory::getXTSharingManager(), nullptr);
    // The count is 1 with sharing off, 0 with sharing on and 0 again after the stop, so
    // StopToolkit has to undo what an unshared start did in the kernel.
    EXPECT_EQ(GX_TEST_ask_supt_count(), 1);
    InitToolkit(&c);  // started already
    EXPECT_EQ(TvxEntityFactory::initCount(), 1);
    StopToolkit();
    EXPECT_EQ(TvxEntityFactory::initCount(), 0);
    EXPECT_EQ(GX_TEST_ask_supt_count(), 0);
    StopToolkit();  // nothing of ours runs: nothing happens
    EXPECT_EQ(TvxEntityFactory::initCount(), 0);

    // The exporter's spelling asks for the sharing too, in any letter case.
    for (const char* text : {"CADPart", "CADPART"}) {
        c.Set("adapters/JT/export/XTSharingOption", text);
        InitToolkit(&c);
        EXPECT_TRUE(morvane::ToolkitXTSharing()) << text;
        EXPECT_NE(TvxXTEntityFactory::getXTSharingManager(), nullptr);
        EXPECT_EQ(GX_TEST_ask_supt_count(), 0);  // the host's kernel is shared
        StopToolkit();
        EXPECT_EQ(TvxEntityFactory::initCount(), 0);
        EXPECT_FALSE(morvane::ToolkitXTSharing());
    }
}

TEST_F(FrameToolkit, InfoStreams)
{
    TvxEntityFactory::init();
    std::ostringstream all, error, debug;
    std::ostream* before = TvxInfo::getStream(16);

    norix_api::Configuration c;
    c.SetPointer("adapters/JT/Tervex/InfoStreams/Error", &error);
    c.SetPointer("adapters/JT/Tervex/InfoStreams/Debug", &debug);
    morvane::SetInfoStreams(&c);
    EXPECT_EQ(TvxInfo::getStream(1), &error);
    EXPECT_EQ(TvxInfo::getStream(4096), &debug);
    EXPECT_EQ(TvxInfo::getStream(16), before);  // not given: as it was
    // Compares code 256 with the stream saved for code 16, so it relies on both starting on the
    // same stream.
    EXPECT_EQ(TvxInfo::getStream(256), before);

    // Error and Debug are still set in the configuration, so this also shows that All wins over
    // them: codes 1 and 4096 move to the common stream.
    c.SetPointer("adapters/JT/Tervex/InfoStreams/All", &all);
    morvane::SetInfoStreams(&c);
    for (int code : {1, 16, 256, 4096}) EXPECT_EQ(TvxInfo::getStream(code), &all) << code;
    // The streams are locals of this test, so their addresses are taken out of the toolkit before
    // they are destroyed.
    for (int code : {1, 16, 256, 4096}) TvxInfo::setStream(code, nullptr);
}

TEST_F(FrameToolkit, EnvironmentGuardRestoresWhatItChanged)
{
    TvxEntityFactory::init();
    struct Case {
        const char* mode;  // null: key absent
        int during;
    };
    // Just "0", "1" and "2" reach option 36. An absent key, an empty text, "3" and "one" leave the
    // 7 that was there.
    const Case cases[] = {{nullptr, 7}, {"", 7}, {"0", 0}, {"1", 1}, {"2", 2}, {"3", 7}, {"one", 7}};
    for (const Case& c : cases) {
        // 7 and 1 differ from what the guard sets (0 to 2, and 0), so both the change and the
        // restoring show.
        TvxEnvironment::setOption(36, 7);
        TvxEnvironment::setOption(17, 1);
        norix_api::Configuration config;
        if (c.mode) config.Set("adapters/JT/Tervex/HierarchyDuplicateIds", c.mode);
        {
            morvane::ToolkitEnvironmentGuard guard(&config);
            EXPECT_EQ(TvxEnvironment::getOption(36), c.during) << (c.mode ? c.mode : "-");
            EXPECT_EQ(TvxEnvironment::getOption(17), 0);
            EXPECT_EQ(TvxEnvironment::getOption(0), 2);
        }
        EXPECT_EQ(TvxEnvironment::getOption(36), 7) << (c.mode ? c.mode : "-");
        EXPECT_EQ(TvxEnvironment::getOption(17), 1);
        EXPECT_EQ(TvxEnvironment::getOption(0), 2);  // not undone
    }
    // Option 17 already off stays off.
    TvxEnvironment::setOption(17, 0);
    { morvane::ToolkitEnvironmentGuard guard(nullptr); }
    // The guard accepts a null configuration and puts back the earlier value, 0, rather than
    // switching the option on.
    EXPECT_EQ(TvxEnvironment::getOption(17), 0);
}

TEST_F(FrameToolkit, FrustrumSwapAroundLoadsAndSaves)
{
    GX_SESSION_frustrum_t host;
    // Cleared by bytes because the memcmp at the end compares the whole struct; the slots not
    // filled here stay null.
    std::memset(&host, 0, sizeof host);
    // A non-null entry in a slot the swap must leave alone; had it been null, a swap that cleared
    // the slot would go unnoticed.
    host.allocate = [](const int*, char** m, int* s) {
        *m = nullptr;
        *s = 15;
    };
    GX_TEST_start_host_session(&host, nullptr);
    {
        // The swapped callbacks last as long as this object, so the block ends before the host's
        // table is compared.
        morvane::JtFrustrumScope scope;
        GX_SESSION_frustrum_t r{};
        GX_SESSION_ask_frustrum(&r);
        EXPECT_EQ(r.open_read, &openReadFrustrumFile);
        EXPECT_EQ(r.write, &writeToFrustrumFile);
        EXPECT_EQ(r.start_files, &startFileFrustrum);
        EXPECT_EQ(r.allocate, host.allocate);  // the rest unchanged
    }
    GX_SESSION_frustrum_t after{};
    GX_SESSION_ask_frustrum(&after);
    EXPECT_EQ(std::memcmp(&after, &host, sizeof host), 0);
}

TEST_F(FrameToolkit, HeldObjectsOwnOneReferencePerHold)
{
    TvxEntityFactory::init();
    TvxPart* part = TvxEntityFactory::createPart(TvxString("p"));
    ASSERT_NE(part, nullptr);
    // Keeps the part alive after the last hold goes, so its count can still be read. With the two
    // holds below, 1 + 2 gives the 3 expected.
    part->ref();  // the test's own reference
    morvane::HoldJtObject(part);
    morvane::HoldJtObject(part);
    EXPECT_EQ(tervex::testing::RefCount(part), 3);
    EXPECT_EQ(morvane::HeldJtCount(part), 2u);
    morvane::ReleaseJtObject(part);
    EXPECT_EQ(tervex::testing::RefCount(part), 2);
    EXPECT_EQ(morvane::HeldJtCount(part), 1u);

    // Operation 7: a foreign handle and the same handle twice drop one reference only.
    int notJt = 0;
    norix_api::Array<norix_api::Handle> handles;
    handles.Append(norix_api::Handle(&notJt, "PLMXML"));
    handles.Append(norix_api::Handle(part, "JT"));
    handles.Append(norix_api::Handle(part, "JT"));
    handles.Append(norix_api::Handle(nullptr, "JT"));
    norix_api::PluginProcessData block;
    block.operation = 7;
    block.Set(10, &handles);
    morvane::ReleaseJtHandles(nullptr, &block);
    // One hold was left, so the first JT handle takes the count from 2 to 1. A second drop for the
    // repeated handle would have taken the test's own reference.
    EXPECT_EQ(tervex::testing::RefCount(part), 1);
    EXPECT_EQ(morvane::HeldJtCount(part), 0u);
    EXPECT_EQ(morvane::HeldJtCount(), 0u);
    morvane::ReleaseJtObject(part);  // not held: nothing dropped
    EXPECT_EQ(tervex::testing::RefCount(part), 1);
    part->unref();
}

TEST_F(FrameToolkit, EntityRefHoldsReferenceCountedEntitiesOnly)
{
    TvxEntityFactory::init();
    TvxPart* a = TvxEntityFactory::createPart(TvxString("a"));
    TvxPart* b = TvxEntityFactory::createPart(TvxString("b"));
    // These references keep both parts alive once the TvxEntityRef lets go, so the counts can be
    // read to the end.
    a->ref();
    b->ref();
    {
        morvane::TvxEntityRef ref(a);
        EXPECT_EQ(tervex::testing::RefCount(a), 2);
        ref = a;  // its own entity: unchanged
        EXPECT_EQ(tervex::testing::RefCount(a), 2);
        // Assignment moves the reference: a goes from 2 back to 1 while b goes from 1 to 2.
        ref = b;
        EXPECT_EQ(tervex::testing::RefCount(a), 1);
        EXPECT_EQ(tervex::testing::RefCount(b), 2);
        EXPECT_EQ(ref.As<TvxPart>(), b);
        // As gives null when the entity is not of the type asked for.
        EXPECT_EQ(ref.As<TvxAssembly>(), nullptr);
    }
    EXPECT_EQ(tervex::testing::RefCount(b), 1);
    a->unref();
    b->unref();
}
