// Kernel bodies in JT files: transmitted through the kernel, whose file callbacks are
// the JT core library's file functions around every load and save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Session.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "support/Scratch.h"

namespace fs = std::filesystem;

namespace {

class Bodies : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        GX_TEST_reset();
        GX_SESSION_frustrum_t record{};
        JtFrustrumStore::fill(record);
        ASSERT_EQ(GX_TEST_start_host_session(&record, nullptr), 0);
        dir_ = testsupport::ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        GX_TEST_reset();
        ToolkitTest::TearDown();
    }

    static int Faces(GX_BODY_t body)
    {
        int n = -1;
        GX_FACE_t* faces = nullptr;
        if (GX_BODY_ask_faces(body, &n, &faces) != 0) return -1;
        GX_MEMORY_free(faces);
        return n;
    }

    int Export(TvxUnitHierarchy* node, std::string* faultText = nullptr)
    {
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(dir_.string().c_str());
        TvxEntityList* faults = nullptr;
        int ok = exporter->exportNode(node, faults);
        TvxEntityPtr<TvxEntityList> hold(faults);
        if (faultText) *faultText = Messages(faults);
        return ok;
    }

    TvxEntityPtr<TvxHierarchy> Import(const char* file, std::string* faultText = nullptr)
    {
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        TvxEntityList* faults = nullptr;
        TvxEntityPtr<TvxHierarchy> root(importer->importFile((dir_ / file).string().c_str(), faults));
        TvxEntityPtr<TvxEntityList> hold(faults);
        if (faultText) *faultText = Messages(faults);
        return root;
    }

    static std::string Messages(TvxEntityList* faults)
    {
        std::string text;
        for (int i = 0; faults && i < faults->count(); ++i) {
            TvxString m;
            static_cast<TvxFault*>((*faults)[i])->getMessage(m);
            text += m.toUtf8() + "\n";
        }
        return text;
    }

    fs::path dir_;
};

}  // namespace

TEST_F(Bodies, XTBodiesComeBackAsNewBodiesOfTheSameShape)
{
    GX_BODY_t block = 0, slab = 0;
    ASSERT_EQ(GX_BODY_create_solid_block(1, 2, 3, nullptr, &block), 0);
    ASSERT_EQ(GX_BODY_create_solid_block(4, 4, 0.5, nullptr, &slab), 0);
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("bracket"));
    part->setFileName("bracket.jt");
    ASSERT_EQ(part->addXTBody(block), 1);
    ASSERT_EQ(part->addXTBody(slab), 1);
    std::string faults;
    ASSERT_EQ(Export(part.get(), &faults), 1) << faults;

    int before = GX_TEST_ask_n_entities();
    TvxEntityPtr<TvxHierarchy> back = Import("bracket.jt", &faults);
    ASSERT_TRUE(back) << faults;
    EXPECT_EQ(tervex::testing::Describe(back.get()), tervex::testing::Describe(part.get()));
    auto* loaded = static_cast<TvxPart*>(back.get());
    int count = 0;
    loaded->getXTBodyCount(count);
    ASSERT_EQ(count, 2);
    GX_BODY_t first = loaded->getXTBody(0), second = loaded->getXTBody(1);
    EXPECT_NE(first, block);
    EXPECT_GT(GX_TEST_ask_n_entities(), before);  // received into the running session
    int type = 0;
    ASSERT_EQ(GX_BODY_ask_type(first, &type), 0);
    EXPECT_EQ(type, GX_BODY_type_solid);
    EXPECT_EQ(Faces(first), 6);
    EXPECT_EQ(Faces(second), 6);
    EXPECT_EQ(loaded->getXTBody(2), 0);
}

TEST_F(Bodies, WithoutTheCoreFileFunctionsNothingIsTransmittedOrWritten)
{
    GX_BODY_t block = 0;
    ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &block), 0);
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("p"));
    part->setFileName("p.jt");
    part->addXTBody(block);
    GX_SESSION_frustrum_t none{};
    ASSERT_EQ(GX_SESSION_register_frustrum(&none), 0);
    std::string faults;
    EXPECT_EQ(Export(part.get(), &faults), 0);
    EXPECT_NE(faults.find("kernel bodies of \"p.jt\" cannot be stored: the kernel's file callbacks are not"),
              std::string::npos)
        << faults;
    EXPECT_FALSE(fs::exists(dir_ / "p.jt"));
}

TEST_F(Bodies, DamagedBodyBytesGiveAFaultAndNoBodiesAreLeft)
{
    GX_BODY_t block = 0;
    ASSERT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &block), 0);
    TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("p"));
    part->setFileName("p.jt");
    part->addXTBody(block);
    ASSERT_EQ(Export(part.get()), 1);

    // The kernel's text sits in the body section: scramble its middle.
    std::ifstream in(dir_ / "p.jt", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    size_t body = bytes.find("BODY");
    ASSERT_NE(body, std::string::npos);
    for (size_t i = body + 40; i < bytes.size() && i < body + 200; ++i) bytes[i] = '#';
    std::ofstream(dir_ / "p.jt", std::ios::binary | std::ios::trunc) << bytes;

    int before = GX_TEST_ask_n_entities();
    std::string faults;
    EXPECT_FALSE(Import("p.jt", &faults));
    EXPECT_NE(faults.find("the kernel bodies of"), std::string::npos) << faults;
    EXPECT_EQ(GX_TEST_ask_n_entities(), before);
}
