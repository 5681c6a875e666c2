// The processing entry through the loaded module: which operation does what,
// when a kernel session guard opens, and what reaches the base class.

#include <gtest/gtest.h>

#include "gxkernel/GxSupt.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Exception.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "norix_api/testing.h"
#include "support/ModuleHost.h"
#include "tervex/Tvx.h"

namespace {

class ProcessEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        adapter_ = testsupport::NewAdapter();
        ASSERT_TRUE(adapter_);
        Run(11);  // no toolkit of ours from an earlier test
        GX_TEST_reset();
    }
    void TearDown() override
    {
        Run(11);
        GX_TEST_reset();
    }

    // A block with a result, a configuration and a handle array, as a host passes it.
    void Run(int code)
    {
        norix_api::PluginProcessData block;
        block.operation = code;
        block.Set(0, &result_);
        block.Set(1, &configuration_);
        block.Set(10, &handles_);
        adapter_->Process(&block);
    }
    static int Starts() { return GX_TEST_ask_starts(nullptr); }

    testsupport::AdapterPtr adapter_;
    norix_api::Result result_;
    norix_api::Configuration configuration_;
    norix_api::Array<norix_api::Handle> handles_;
};

}  // namespace

TEST_F(ProcessEntry, OperationTable)
{
    struct Case {
        int code;
        bool reachesBase;
        bool startsToolkit;
        bool reports = false;  // an empty handle array is nothing to work on
    };
    // Without a location, a buffer or a location text the read road's drivers find
    // nothing to do.
    const Case cases[] = {
        {1, false, false}, {2, false, true, true}, {3, false, false}, {4, false, false}, {5, false, true},
        {6, false, false}, {7, false, false},      {8, false, false}, {10, false, true}, {12, true, false},
        {100, true, false},
    };
    for (const Case& c : cases) {
        Run(11);
        GX_TEST_reset();
        size_t before = norix_api::testing::BaseProcessCalls();
        Run(c.code);
        EXPECT_EQ(norix_api::testing::BaseProcessCalls() - before, c.reachesBase ? 1u : 0u) << c.code;
        if (c.reachesBase) {
            EXPECT_EQ(norix_api::testing::LastBaseOperation(), c.code);
        }
        EXPECT_EQ(Starts(), 1) << "every code but 11 opens a guard: " << c.code;
        EXPECT_EQ(TvxEntityFactory::initCount(), c.startsToolkit ? 1 : 0) << c.code;
        EXPECT_EQ(result_.IsEmpty(), !c.reports) << c.code;
        result_.Clear();
    }
}

TEST_F(ProcessEntry, Operation11StopsOnlyWhatThisLibraryStartedAndOpensNoGuard)
{
    Run(10);
    EXPECT_EQ(TvxEntityFactory::initCount(), 1);
    EXPECT_EQ(GX_TEST_ask_supt_count(), 1);
    Run(10);  // already started: nothing more
    EXPECT_EQ(TvxEntityFactory::initCount(), 1);
    GX_TEST_reset();

    norix_api::PluginProcessData bare;  // no result, no configuration
    bare.operation = 11;
    adapter_->Process(&bare);
    EXPECT_EQ(TvxEntityFactory::initCount(), 0);
    EXPECT_EQ(Starts(), 0);

    // A host-started toolkit is left alone by 10 and by 11.
    TvxEntityFactory::init(0, 0, nullptr);
    Run(10);
    EXPECT_EQ(TvxEntityFactory::initCount(), 1);
    EXPECT_TRUE(result_.IsEmpty());
    adapter_->Process(&bare);
    EXPECT_EQ(TvxEntityFactory::initCount(), 1);
    TvxEntityFactory::fini();
}

TEST_F(ProcessEntry, Operation10WithTheHostsInitialisedKeyStartsNothing)
{
    struct Case {
        const char* toolkitKey;  // "adapters/JT/Tervex/Initialised", null: absent
        const char* generalKey;  // "adapters/JT/Initialised"
        bool starts;
    };
    const Case cases[] = {
        {"TRUE", nullptr, false}, {nullptr, "TRUE", false}, {"", "TRUE", false},
        {"FALSE", "TRUE", true},  {"true", nullptr, true},  {nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        configuration_ = norix_api::Configuration();
        if (c.toolkitKey) configuration_.Set("adapters/JT/Tervex/Initialised", c.toolkitKey);
        if (c.generalKey) configuration_.Set("adapters/JT/Initialised", c.generalKey);
        Run(10);
        EXPECT_EQ(TvxEntityFactory::initCount(), c.starts ? 1 : 0)
            << (c.toolkitKey ? c.toolkitKey : "-") << " / " << (c.generalKey ? c.generalKey : "-");
        Run(11);
    }
}

TEST_F(ProcessEntry, BlocksWithoutTheSlotsTheyNeedAreLeftAlone)
{
    for (int code : {7, 9, 10}) {
        GX_TEST_reset();
        size_t before = norix_api::testing::BaseProcessCalls();
        norix_api::PluginProcessData empty;
        empty.operation = code;
        EXPECT_NO_THROW(adapter_->Process(&empty)) << code;
        EXPECT_EQ(Starts(), 0) << code;
        EXPECT_EQ(norix_api::testing::BaseProcessCalls(), before) << code;
    }
    EXPECT_EQ(TvxEntityFactory::initCount(), 0);
}

TEST_F(ProcessEntry, AGuardThatFailsLetsItsExceptionPassAndTheNextCallWorks)
{
    GX_TEST_fail_call("GX_SESSION_start", 0, 1, GX_ERROR_failed);
    try {
        Run(8);
        ADD_FAILURE() << "no exception";
    } catch (const norix_api::Exception& e) {
        EXPECT_EQ(e.GetCode(), 2);
        EXPECT_EQ(e.GetMessage(), norix_api::String("GX_SESSION_start failed"));
    }
    Run(8);
    EXPECT_EQ(Starts(), 1);
    double precision = 0;
    EXPECT_NE(GX_SESSION_ask_precision(&precision), GX_ERROR_no_session);
    // Between calls the record found at the start is back.
    GX_SESSION_frustrum_t r{};
    GX_SESSION_ask_frustrum(&r);
    EXPECT_EQ(r.open_read, nullptr);
}
