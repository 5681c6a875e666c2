#pragma once

// The ground of the writer's white-box tests: documents loaded from text and a
// writer over the options of a configuration.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/OptionTable.h"
#include "norix60/Model.h"
#include "tervex/Tvx.h"
#include "writer/JTWriter.h"

namespace writerules {

using morvane::JTWriter;

inline std::unique_ptr<norix60::Document> Load(const std::string& body)
{
    std::string text = "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">" + body +
                       "</PLMXML>";
    norix60::Document* d = nullptr;
    norix60::Document::LoadFromBuffer(text.data(), text.size(), "rules.plmxml", &d);
    return std::unique_ptr<norix60::Document>(d);
}

// A writer over the options of a configuration.
class WriterFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_GE(TvxEntityFactory::init(), 1); }
    void TearDown() override
    {
        writer_.reset();
        TvxEntityFactory::fini();
    }
    JTWriter& Writer(const std::vector<std::pair<const char*, const char*>>& settings = {})
    {
        norix_api::Configuration configuration;
        for (const auto& [key, value] : settings) configuration.Set(key, value);
        writer_.reset();
        morvane::BuildOptions(&options_, &configuration);
        writer_ = std::make_unique<JTWriter>(&options_, nullptr);
        return *writer_;
    }
    // A part node of that name, held by the test.
    TvxPart* Node(const char* name)
    {
        nodes_.emplace_back(TvxEntityFactory::createPart(name));
        return static_cast<TvxPart*>(nodes_.back().get());
    }

    morvane::ConfigOptionSet options_;
    std::unique_ptr<JTWriter> writer_;
    std::vector<TvxEntityPtr<TvxHierarchy>> nodes_;
};

}  // namespace writerules
