// The one depth limit of both roads, counted on a JT tree: an instance and the node it
// instances are one level, a node reached twice is counted once, and a tree that holds
// itself is refused.

#include <gtest/gtest.h>

#include "frame/DeepStructures.h"
#include "tervex/Tvx.h"

namespace {

using morvane::CheckStructureLevels;
using morvane::kMaxStructureLevels;

// A chain of assemblies, the last holding a part; levels counts the part.
TvxAssembly* Chain(int levels, TvxHierarchy* below = nullptr)
{
    TvxAssembly* top = TvxEntityFactory::createAssembly("0");
    TvxAssembly* at = top;
    for (int k = 2; k < levels; ++k) {
        TvxAssembly* next = TvxEntityFactory::createAssembly(std::to_string(k).c_str());
        at->addChild(next);
        at = next;
    }
    at->addChild(below ? below : TvxEntityFactory::createPart("leaf"));
    return top;
}

class StructureLevels : public ::testing::Test {
protected:
    void SetUp() override { TvxEntityFactory::init(); }
    void TearDown() override { TvxEntityFactory::fini(); }
};

}  // namespace

TEST_F(StructureLevels, CountedAsBothRoadsWalkThem)
{
    TvxEntityPtr<TvxAssembly> deepest(Chain(kMaxStructureLevels));
    EXPECT_TRUE(CheckStructureLevels(deepest.get()).Ok());
    TvxEntityPtr<TvxAssembly> deeper(Chain(kMaxStructureLevels + 1));
    EXPECT_EQ(CheckStructureLevels(deeper.get()).GetError(0).message,
              norix_api::String("The product structure is more than 2000 levels deep"));

    // Instances add no level; a chain below an instance counts where the instance is.
    TvxEntityPtr<TvxAssembly> shared(Chain(kMaxStructureLevels - 1));
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("top"));
    top->addChild(TvxEntityFactory::createInstance(shared.get()));
    top->addChild(TvxEntityFactory::createInstance(shared.get()));
    EXPECT_TRUE(CheckStructureLevels(top.get()).Ok());
    TvxEntityPtr<TvxAssembly> above(TvxEntityFactory::createAssembly("above"));
    above->addChild(top.get());
    EXPECT_FALSE(CheckStructureLevels(above.get()).Ok());
    // A node reached again, deeper than the first time, counts where it lies deepest.
    TvxEntityPtr<TvxAssembly> part(Chain(kMaxStructureLevels - 2));
    TvxEntityPtr<TvxAssembly> both(TvxEntityFactory::createAssembly("both"));
    both->addChild(TvxEntityFactory::createInstance(part.get()));
    EXPECT_TRUE(CheckStructureLevels(both.get()).Ok());
    both->addChild(Chain(3, TvxEntityFactory::createInstance(part.get())));
    EXPECT_FALSE(CheckStructureLevels(both.get()).Ok());

    // A tree that holds itself has no depth.
    TvxEntityPtr<TvxAssembly> loop(TvxEntityFactory::createAssembly("loop"));
    TvxAssembly* inner = TvxEntityFactory::createAssembly("inner");
    loop->addChild(inner);
    inner->addChild(TvxEntityFactory::createInstance(loop.get()));
    EXPECT_FALSE(CheckStructureLevels(loop.get()).Ok());
    inner->removeChild(inner->getChild(0));
    EXPECT_TRUE(CheckStructureLevels(loop.get()).Ok());
}
