#pragma once

// The ground of the reader's white-box tests: a reader built from a configuration, as
// operation 1 builds it, over options the test holds.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "frame/OptionTable.h"
#include "norix_api/Configuration.h"
#include "reader/JTReader.h"

namespace readertest {

class ReaderFixture : public ::testing::Test {
protected:
    morvane::JTReaderInternal* Reader(std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        norix_api::Configuration configuration;
        for (const auto& [key, value] : settings) configuration.Set(key, value);
        morvane::BuildOptions(&options_, &configuration);
        reader_ = std::make_unique<morvane::JTReaderInternal>(&options_, nullptr);
        return reader_.get();
    }

    morvane::ConfigOptionSet options_;
    std::unique_ptr<morvane::JTReaderInternal> reader_;
};

}  // namespace readertest
