#pragma once

// Runs a scenario in a new process, for the frame's process-wide state that lasts
// once set. The test fails when any expectation failed in that process.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

namespace frametest {

template <class Scenario>
void InFreshProcess(Scenario scenario)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the parent shows what the child wrote on its error stream
            scenario();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace frametest
