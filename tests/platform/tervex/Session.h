#pragma once

// A toolkit session for one test, with every refusal cleared afterwards.

#include <gtest/gtest.h>

#include "tervex/Tvx.h"
#include "tervex/testing.h"

class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TvxEntityFactory::init(), 1); }
    void TearDown() override
    {
        tervex::testing::ClearRefusals();
        while (TvxEntityFactory::initCount() > 0) TvxEntityFactory::fini();
    }
};
