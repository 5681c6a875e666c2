// JT file import through the toolkit stand-in, as the read operation runs it: inside
// the kernel session guard, with JT core's file functions as the kernel's callbacks,
// by an importer set up from the default options. The input is a JT file whose
// neighbours (the files of a small fixed tree) lie beside it. A file that imports is
// then read into PLM XML through operation 1 (the system's library linked in), and
// the document handed back; no toolkit entity may be left over. Inputs of the format
// with a checksum are sealed again first.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzAdapter.h"
#include "FuzzSupport.h"
#include "frame/KernelSession.h"
#include "frame/OptionTable.h"
#include "frame/ToolkitSession.h"
#include "frame/ToolkitSetup.h"
#include "gxkernel/testing.h"
#include "platform/tervex/Trees.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace {

// The fixed tree's files (top.jt, sub.jt, top/bolt.jt) in the scratch folder; the
// input then takes the place of top.jt.
bool WriteNeighbours()
{
    TvxEntityPtr<TvxAssembly> top(trees::RichTree());
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOption(8);
    exporter->setOutputDirectory(fuzzsupport::Scratch().string().c_str());
    TvxEntityList* faults = nullptr;
    int ok = exporter->exportNode(top.get(), faults);
    TvxEntityPtr<TvxEntityList> hold(faults);
    return ok == 1;
}

// The description of the imported tree, empty when the import failed.
std::string Import(const std::string& path)
{
    morvane::ConfigOptionSet options;
    morvane::BuildOptions(&options, nullptr);
    morvane::JtFrustrumScope core;
    morvane::ImporterSetup setup(&options, nullptr);
    TvxEntityList* faults = nullptr;
    TvxEntityPtr<TvxHierarchy> root(setup.Importer()->importFile(path.c_str(), faults));
    TvxEntityPtr<TvxEntityList> hold(faults);
    if (!root && !faults) fuzzsupport::Fail("a failed import gave no fault");
    return root ? tervex::testing::Describe(root.get()) : std::string();
}

void ReadThroughTheAdapter(const std::string& path)
{
    static morvane::JT adapter;
    // PMI is read too: it is outside input like the rest of the file.
    static norix_api::Configuration configuration = [] {
        norix_api::Configuration c = fuzzsupport::QuietConfiguration();
        c.Set("adapters/JT/general/PMIOption", "PART_AND_ASM");
        return c;
    }();
    adapter.SetLocation(norix_api::String(path));
    testsupport::Handles handles;
    norix_api::Result result;
    testsupport::RunOperation(&adapter, 1, result, configuration, handles);
    for (const norix_api::Handle& h : handles)
        if (h.IsObject()) testsupport::DropDocument(&adapter, static_cast<norix60::Document*>(h.GetObject()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        for (int code : {1, 16, 256, 4096}) TvxInfo::setFilter(code);
        morvane::StartToolkit(false);
        return WriteNeighbours();
    }();
    if (!started) fuzzsupport::Fail("the fixed tree could not be written");

    // One kernel session for many inputs, as for many operations of one process; the
    // kernel bodies that imported trees handed over go now and then.
    if (GX_TEST_ask_n_entities() > 20000) GX_TEST_reset();
    {
        morvane::KernelSessionGuard guard;
        // A file of the format with a checksum is sealed again, so that the mutations
        // reach the reader behind the checksum (which the tests check).
        std::string bytes(reinterpret_cast<const char*>(data), size);
        if (bytes.size() >= 48 && bytes.compare(0, 8, "TVXJT\r\n\x1a", 8) == 0 && bytes[8] == 2) {
            uint32_t crc = uint32_t(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size() - 4));
            std::memcpy(bytes.data() + bytes.size() - 4, &crc, 4);
        }
        std::string path =
            fuzzsupport::WriteInput("top.jt", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()).string();
        long live = tervex::testing::LiveEntities();
        // The glyph sets a file brings join the session's table, with their glyphs.
        std::string first = Import(path);
        tervex::testing::ClearGlyphSets();
        if (tervex::testing::LiveEntities() != live) fuzzsupport::Fail("the import left entities behind");
        if (first.empty()) return 0;
        if (Import(path) != first) fuzzsupport::Fail("the same file gave another tree");
        tervex::testing::ClearGlyphSets();
    }
    long live = tervex::testing::LiveEntities();
    ReadThroughTheAdapter(fuzzsupport::Scratch() / "top.jt");
    tervex::testing::ClearGlyphSets();
    if (tervex::testing::LiveEntities() != live) fuzzsupport::Fail("the read left toolkit entities behind");
    return 0;
}
