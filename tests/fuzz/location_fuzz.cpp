// Location texts through operation 6 on a small fixed JT tree. Whatever is located
// is handed back through operation 7 (documents after their JT objects), and the
// tree must then be held exactly as before, with no toolkit entity left over.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzAdapter.h"
#include "FuzzSupport.h"
#include "frame/KernelSession.h"
#include "gxkernel/gx.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

using testsupport::Handles;
using testsupport::RunOperation;

// An assembly "top" with a part "bolt" (ngid "bolt-uid": a B-rep with face 3, edge
// 17 and wire 5, a wireframe, a kernel block, two levels of primitive sets and
// shapes), an instance of it, a sub-assembly with a second "bolt", and a part whose
// name holds the location grammar's characters.
TvxAssembly* Tree()
{
    TvxAssembly* top = TvxEntityFactory::createAssembly("top");
    TvxPart* bolt = TvxEntityFactory::createPart("bolt");
    bolt->setReferenceId(1, "bolt-uid");
    TvxBrep* brep = TvxEntityFactory::createBrep();
    auto* region = TvxEntityFactory::create<TvxRegion>();
    auto* shell = TvxEntityFactory::create<TvxShell>();
    auto* face = TvxEntityFactory::create<TvxFace>();
    face->setId(3);
    auto* loop = TvxEntityFactory::create<TvxLoop>();
    auto* coedge = TvxEntityFactory::create<TvxCoEdge>();
    auto* edge = TvxEntityFactory::create<TvxEdge>();
    edge->setId(17);
    coedge->setEdge(edge);
    loop->addCoEdge(coedge);
    face->addLoop(loop);
    shell->addFace(face);
    region->addShell(shell);
    brep->addRegion(region);
    TvxWire* wire = TvxEntityFactory::createWire(5);
    wire->setId(5);
    brep->addWire(wire);
    bolt->setBrep(brep);
    bolt->setWireframe(TvxEntityFactory::create<TvxWireframe>());
    GX_BODY_t block = 0;
    if (GX_BODY_create_solid_block(1, 2, 3, nullptr, &block) == 0) bolt->addXTBody(block);
    for (int lod = 0; lod < 2; ++lod)
        for (int i = 0; i < 2; ++i) {
            bolt->addPrimitiveSet(TvxEntityFactory::create<TvxBoxSet>(), lod);
            bolt->addShape(TvxEntityFactory::createTriStripSet(), lod);
        }
    top->addChild(bolt);
    top->addChild(TvxEntityFactory::createInstance(bolt));
    TvxAssembly* sub = TvxEntityFactory::createAssembly("sub");
    sub->addChild(TvxEntityFactory::createPart("bolt"));
    top->addChild(sub);
    top->addChild(TvxEntityFactory::createPart("a/b[c]='d'\\e"));
    return top;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static morvane::JT adapter;
    static norix_api::Configuration configuration = fuzzsupport::QuietConfiguration();
    static TvxEntityPtr<TvxAssembly> top = [] {
        for (int code : {1, 16, 256, 4096}) TvxInfo::setFilter(code);
        TvxEntityFactory::init();
        morvane::KernelSessionGuard guard;  // the session stays for the block
        return TvxEntityPtr<TvxAssembly>(Tree());
    }();

    int refs = tervex::testing::RefCount(top.get());
    long live = tervex::testing::LiveEntities();
    Handles input{norix_api::Handle(top.get(), "JT")};
    Handles output;
    norix_api::String location(std::string_view(reinterpret_cast<const char*>(data), size));
    norix_api::Result result;
    RunOperation(&adapter, 6, result, configuration, input, &output, &location);

    Handles located;
    for (const norix_api::Handle& h : output) {
        if (!h.IsObject()) {
            located.Append(h);
            continue;
        }
        testsupport::DropDocument(&adapter, static_cast<norix60::Document*>(h.GetObject()));
    }
    RunOperation(&adapter, 7, result, configuration, located);
    if (tervex::testing::RefCount(top.get()) != refs) fuzzsupport::Fail("the tree is held otherwise than before");
    if (tervex::testing::LiveEntities() != live) fuzzsupport::Fail("toolkit entities were left over");
    return 0;
}
