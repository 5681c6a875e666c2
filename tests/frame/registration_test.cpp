// The adapter's registration, creation and destruction, through the framework
// with the real module loaded.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "norix_api/PluginProcessData.h"
#include "norix_api/testing.h"
#include "support/ModuleHost.h"

using norix_api::Adapter;
using norix_api::PluginDescriptor;
using testsupport::Host;

TEST(Registration, DescribesAdapterJT)
{
    PluginDescriptor* d = Host().FindDescriptor("JT");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetType(), 1);
    // The descriptor points to the framework's own adapter descriptor as its base. That base is
    // not counted among the host's descriptors, which hold a single entry here.
    EXPECT_EQ(d->GetBase(), Adapter::GetStaticPluginDescriptor());
    EXPECT_NE(d->GetInstanceFunction(), nullptr);
    EXPECT_NE(d->GetPropertiesFunction(), nullptr);
    EXPECT_EQ(Host().Descriptors().size(), 1u);
}

TEST(Registration, WritesExactlySixPropertiesInOrder)
{
    // A vector of pairs and not a map, since the order in which the properties are written is part
    // of what is checked.
    std::vector<std::pair<std::string, std::string>> got;
    norix_api::Configuration properties = Host().GetProperties("JT");
    for (auto e : properties.Entries()) got.emplace_back(e.key.ToUtf8(), e.value.value.ToUtf8());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"VERSION", "morvane 11.2.2.0 18/07/2022 03:53:50"},
        {"FORMAT", "JT"},
        {"DESCRIPTION", "JT Format"},
        {"FILE_EXTENSIONS", "jt"},
        {"BUILD_DATE", "Jul 18 2022"},
        {"PRODUCT_VERSION", "11.2.2.0"},
    };
    EXPECT_EQ(got, expected);
}

TEST(Registration, PropertiesFunctionIgnoresItsContextAndANullConfiguration)
{
    PluginDescriptor* d = Host().FindDescriptor("JT");
    ASSERT_NE(d, nullptr);
    int context = 0;
    norix_api::Configuration c;
    // A context that is not null must make no difference: the same six entries are written.
    d->GetPropertiesFunction()(&context, &c);
    EXPECT_EQ(c.Count(), 6u);
    d->GetPropertiesFunction()(nullptr, nullptr);  // must not crash
}

namespace {
// The hook receives nothing but the adapter, so the descriptor it looks in and the answer it finds
// travel through these globals.
PluginDescriptor* g_descriptor = nullptr;
// Stays -1 if the hook never runs, which keeps that case apart from 0, "ran and found the adapter
// gone".
int g_stillListed = -1;
void RecordListing(Adapter* a) { g_stillListed = g_descriptor && g_descriptor->GetInstances().Contains(a) ? 1 : 0; }
}  // namespace

TEST(Registration, DestroyingAnAdapterRemovesItFromTheInstancesBeforeTheBaseDestructor)
{
    // Must be set before the hook can run, because RecordListing reads it.
    g_descriptor = Host().FindDescriptor("JT");
    Adapter* a = Host().CreateAdapter("JT");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetPluginDescriptor(), g_descriptor);
    EXPECT_EQ(a->GetFormat(), norix_api::String("JT"));
    EXPECT_TRUE(g_descriptor->GetInstances().Contains(a));

    norix_api::testing::SetAdapterDestroyHook(RecordListing);
    Host().DestroyAdapter(a);
    // Taken out again at once, so that adapters destroyed by other tests do not run it.
    norix_api::testing::SetAdapterDestroyHook(nullptr);
    EXPECT_EQ(g_stillListed, 0);
    EXPECT_TRUE(g_descriptor->GetInstances().IsEmpty());
}

TEST(Registration, AllocationFailureGivesNullAndNoException)
{
    PluginDescriptor* d = Host().FindDescriptor("JT");
    ASSERT_NE(d, nullptr);
    // Zero means that the very first allocation already fails.
    norix_api::testing::FailAllocationsAfter(0);
    // Would stay null after an exception too, so it takes both expectations together to show that
    // the function returned null by itself.
    Adapter* a = nullptr;
    EXPECT_NO_THROW(a = d->GetInstanceFunction()());
    norix_api::testing::ResetAllocator();
    EXPECT_EQ(a, nullptr);
}

TEST(Registration, ModuleAllocationsGoThroughTheSdkAllocator)
{
    norix_api::testing::ResetAllocator();
    size_t before = norix_api::testing::AllocationCount();
    auto a = testsupport::NewAdapter();
    ASSERT_TRUE(a);
    // Asks for more than before and not for a fixed number, so the adapter may change how often it
    // allocates.
    EXPECT_GT(norix_api::testing::AllocationCount(), before);
}

TEST(Process, Operation9MakesAnotherAdapterOfTheSameKind)
{
    auto a = testsupport::NewAdapter();
    ASSERT_TRUE(a);
    Adapter* made = nullptr;
    norix_api::PluginProcessData block;
    block.operation = 9;
    // Slot 16 carries the address of the caller's pointer, and the operation writes the new
    // adapter there. The caller then owns it and has to destroy it through the host.
    block.Set(16, &made);
    a->Process(&block);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetPluginDescriptor(), a->GetPluginDescriptor());
    EXPECT_NE(dynamic_cast<Adapter*>(made), nullptr);
    Host().DestroyAdapter(made);

    // Out of memory: null is stored and nothing is thrown.
    made = a.get();
    norix_api::testing::FailAllocationsAfter(0);
    EXPECT_NO_THROW(a->Process(&block));
    norix_api::testing::ResetAllocator();
    // The pointer was set to the existing adapter before the call, so null here must have been
    // written by the failed operation.
    EXPECT_EQ(made, nullptr);
}

TEST(Process, UnknownCodesReachTheBaseClassUnchanged)
{
    auto a = testsupport::NewAdapter();
    ASSERT_TRUE(a);
    // Includes zero, a negative code and one far above the known operations, so no range check may
    // swallow them on the way.
    for (int code : {12, 0, -1, 1000}) {
        size_t before = norix_api::testing::BaseProcessCalls();
        norix_api::PluginProcessData block;
        block.operation = code;
        a->Process(&block);
        EXPECT_EQ(norix_api::testing::BaseProcessCalls(), before + 1) << code;
        EXPECT_EQ(norix_api::testing::LastBaseOperation(), code);
        // Starts out as something other than null, so the null found afterwards comes from Get and
        // shows that slot 0 is still empty.
        void* slot = &block;
        block.Get(0, slot);
        EXPECT_EQ(slot, nullptr);
    }
}
