// Loading and unloading the adapter module: its registration exists exactly while
// it is loaded, and it can be loaded again.

#include <gtest/gtest.h>

#include "norix_api/Host.h"

TEST(ModuleLifecycle, RegistersOnLoadAndUnregistersOnUnload)
{
    ASSERT_EQ(norix_api::LinkNode::Registered().Count(), 0u);
    for (int round = 0; round < 2; ++round) {
        norix_api::PluginHost host;
        std::string error;
        ASSERT_TRUE(host.LoadModule(MORVANE_MODULE_PATH, &error)) << error;
        EXPECT_EQ(norix_api::LinkNode::Registered().Count(), 1u);
        ASSERT_NE(host.FindDescriptor("JT"), nullptr);
        norix_api::Adapter* a = host.CreateAdapter("JT");
        ASSERT_NE(a, nullptr);
        host.UnloadModules();  // destroys the adapter it made, then unloads
        EXPECT_EQ(norix_api::LinkNode::Registered().Count(), 0u);
        EXPECT_EQ(host.FindDescriptor("JT"), nullptr);
    }
}

TEST(ModuleLifecycle, AMissingModuleIsAnError)
{
    norix_api::PluginHost host;
    std::string error;
    EXPECT_FALSE(host.LoadModule("/nonexistent/libnothing.so", &error));
    EXPECT_FALSE(error.empty());
}
