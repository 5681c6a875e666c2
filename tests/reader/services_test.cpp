// The reader's services that its conversions and the PMI reader share: GDE references
// by reason code, PMI application references, property links, layers, reference
// sets, line widths, reference resolution and validation properties.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/OptionTable.h"
#include "norix60/Model.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"
#include "support/Elements.h"
#include "tervex/Tvx.h"

namespace {

using morvane::JTReaderInternal;
using norix_api::String;
using testsupport::DescribeElement;
using testsupport::ReferenceText;

class ReaderServices : public ::testing::Test {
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

    // A reader with the options and a document of its own, as a read makes them.
    JTReaderInternal* Reader(std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        norix_api::Configuration configuration;
        for (const auto& [key, value] : settings) configuration.Set(key, value);
        morvane::BuildOptions(&options_, &configuration);
        reader_ = std::make_unique<JTReaderInternal>(&options_, nullptr);
        delete document_;
        document_ = new norix60::Document();
        reader_->document = document_;
        reader_->productDef = new norix60::ProductDef(document_);
        reader_->instanceGraph = reader_->productDef->AddInstanceGraph();
        return reader_.get();
    }

    morvane::ConfigOptionSet options_;
    std::unique_ptr<JTReaderInternal> reader_;
    norix60::Document* document_ = nullptr;
};

}  // namespace

TEST_F(ReaderServices, GDEReferencesByOwnerAndReasonCode)
{
    struct Case {
        norix_api::ClassId owner;
        int reason;
        int origin;
        bool support99;
        const char* made;  // null: no reference
    };
    using namespace norix60;
    const Case cases[] = {
        {norixClassHoleFeature, 11, 0, false, "GDEReference type=attached\n"},
        {norixClassArcWeldDesignFeature, 78, 1, false, "GDEReference origin=1 type=component\n"},
        {norixClassInstance, 79, 0, false, "GDEReference type=component\n"},
        {norixClassSection, 99, 0, false, "GDEReference type=associated\n"},
        {norixClassAnn3DIntersectionReference, 99, 0, true, "GDEReference type=linked\n"},
        {norixClassAnn3DInstance, 10, 1, false, "GDEReference origin=1 type=associated\n"},
        // A plain GDE instance's references carry neither type nor origin.
        {norixClassGDEInstance, 11, 1, false, "GDEReference\n"},
        {norixClassFeatureDescriptions, 10, 0, false, nullptr},
        {norixClassUnit, 10, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.owner) + "/" + std::to_string(c.reason));
        JTReaderInternal* reader = Reader({{"adapters/JT/import/SupportReasonCode99", c.support99 ? "TRUE" : "FALSE"}});
        norix_api::Object* owner = norix_api::GetClass(c.owner)->create();
        ASSERT_NE(owner, nullptr);
        document_->AddElement(owner);
        norix60::GDEReference* reference = reader->AddGDEReference(owner, c.reason, c.origin);
        if (c.made) {
            ASSERT_NE(reference, nullptr);
            EXPECT_EQ(reference->GetOwner(), owner);
            EXPECT_EQ(DescribeElement(reference), c.made);
        } else {
            EXPECT_EQ(reference, nullptr);
            EXPECT_EQ(owner->NumberOfElements(), 0u);
        }
    }
    EXPECT_EQ(Reader()->AddGDEReference(nullptr, 10, 0), nullptr);
}
