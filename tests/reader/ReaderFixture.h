#pragma once

// The ground of the reader's white-box tests: a reader built from a configuration, as
// operation 1 builds it, over options the test holds; with a document of its own.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

#include "frame/OptionTable.h"
#include "norix60/Model.h"
#include "norix_api/Configuration.h"
#include "reader/JTReader.h"
#include "tervex/Tvx.h"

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

// A reader with a document of its own, as a read makes them, over a toolkit session.
class DocumentReaderFixture : public ReaderFixture {
protected:
    void SetUp() override { ASSERT_GE(TvxEntityFactory::init(), 1); }
    void TearDown() override
    {
        reader_.reset();
        delete document_;
        TvxEntityFactory::getLayerManager()->clear();
        morvane::ResolvePathsEnabled = 1;
        TvxEntityFactory::fini();
    }
    morvane::JTReaderInternal* Reader(std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        ReaderFixture::Reader(settings);
        delete document_;
        document_ = new norix60::Document();
        reader_->document = document_;
        reader_->productDef = new norix60::ProductDef(document_);
        reader_->instanceGraph = reader_->productDef->AddInstanceGraph();
        return reader_.get();
    }

    norix60::Document* document_ = nullptr;
};

}  // namespace readertest
