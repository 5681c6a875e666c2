// Kernel bodies in JT files: transmitted through the kernel, whose file callbacks are
// the JT core library's file functions around every load and save.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileFixture.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "support/JtFiles.h"

namespace {

// Sends solid bodies of the kernel through a JT export and import and checks the bodies that
// arrive, an export without file callbacks and an import of damaged body bytes. The fixture starts
// a kernel session from a callback record that the JT core library has filled, which has to happen
// before the session starts, and resets the kernel before the file fixture goes down. The tests
// attach kernel tags to a part, write it with Export, read it with Import and then ask the kernel
// about the tags that the loaded part gives.
class Bodies : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        GX_TEST_reset();
        // Value-initialised, so a callback that fill does not set is null rather than a stray
        // address.
        GX_SESSION_frustrum_t record{};
        JtFrustrumStore::fill(record);
        ASSERT_EQ(GX_TEST_start_host_session(&record, nullptr), 0);
    }
    void TearDown() override
    {
        GX_TEST_reset();
        FileTest::TearDown();
    }

    static int Faces(GX_BODY_t body)
    {
        // Starts at -1, which is also the answer when the kernel refuses the query, so a failed
        // call cannot pass for a body without faces. The face array is the caller's to free, and
        // just its length is kept.
        int n = -1;
        GX_FACE_t* faces = nullptr;
        if (GX_BODY_ask_faces(body, &n, &faces) != 0) return -1;
        GX_MEMORY_free(faces);
        return n;
    }

    // A part "p" in p.jt holding one kernel block.
    static TvxPart* BlockPart()
    {
        GX_BODY_t block = 0;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a part cannot do.
        EXPECT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &block), 0);
        TvxPart* part = TvxEntityFactory::createPart("p");
        part->setFileName("p.jt");
        part->addXTBody(block);
        return part;
    }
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
    // A texture on the third face of the block, kept with the body.
    GX_FACE_t* faces = nullptr;
    int n = 0;
    ASSERT_EQ(GX_BODY_ask_faces(block, &n, &faces), 0);
    TvxTexImage* image = TvxEntityFactory::createTexImage(2);
    image->setName("grain");
    // The same index 2 is looked up on the loaded body, so the test also needs the faces to come
    // back in their order.
    ASSERT_EQ(TvxXTFace::addAttrib(faces[2], image), 1);
    GX_MEMORY_free(faces);
    std::string faults;
    ASSERT_TRUE(Export(part.get(), &faults)) << faults;

    // Counted after the export, so the rise checked below comes from the import.
    int before = GX_TEST_ask_n_entities();
    TvxEntityPtr<TvxHierarchy> back = Import(dir_ / "bracket.jt", &faults);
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
    // One past the last body gives the null tag 0.
    EXPECT_EQ(loaded->getXTBody(2), 0);

    ASSERT_EQ(GX_BODY_ask_faces(first, &n, &faces), 0);
    ASSERT_EQ(n, 6);
    EXPECT_EQ(TvxXTFace::numAttribs(faces[0]), 0);
    ASSERT_EQ(TvxXTFace::numAttribs(faces[2]), 1);
    EXPECT_EQ(tervex::testing::Describe(TvxXTFace::getAttrib(faces[2], 0)), tervex::testing::Describe(image));
    // Equal in description but another entity: the loaded face carries its own copy.
    EXPECT_NE(TvxXTFace::getAttrib(faces[2], 0), image);
    GX_MEMORY_free(faces);
}

TEST_F(Bodies, WithoutTheCoreFileFunctionsNothingIsTransmittedOrWritten)
{
    TvxEntityPtr<TvxPart> part(BlockPart());
    GX_SESSION_frustrum_t none{};
    // The empty record replaces the callbacks after the block was made, so the export is the step
    // that misses them.
    ASSERT_EQ(GX_SESSION_register_frustrum(&none), 0);
    std::string faults;
    EXPECT_FALSE(Export(part.get(), &faults));
    EXPECT_NE(faults.find("kernel bodies of \"p.jt\" cannot be stored: the kernel's file callbacks are not"),
              std::string::npos)
        << faults;
    EXPECT_FALSE(fs::exists(dir_ / "p.jt"));
}

TEST_F(Bodies, DamagedBodyBytesGiveAFaultAndNoBodiesAreLeft)
{
    TvxEntityPtr<TvxPart> part(BlockPart());
    ASSERT_TRUE(Export(part.get()));

    // The kernel's text sits in the body section: scramble its middle.
    testsupport::EditJtFile(dir_ / "p.jt", [](std::string& bytes) {
        size_t body = bytes.find("BODY");
        ASSERT_NE(body, std::string::npos);
        // Leaves 40 bytes from the tag on as they are, then overwrites up to 160 (40 to 199). The
        // test on the size keeps a short file within its bounds.
        for (size_t i = body + 40; i < bytes.size() && i < body + 200; ++i) bytes[i] = '#';
    });

    // The block of the part in memory is still alive and is part of this count.
    int before = GX_TEST_ask_n_entities();
    std::string faults;
    EXPECT_FALSE(Import(dir_ / "p.jt", &faults));
    EXPECT_NE(faults.find("the kernel bodies of"), std::string::npos) << faults;
    EXPECT_EQ(GX_TEST_ask_n_entities(), before);
}
