// The command-line host's dump of a JT file.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/Scratch.h"
#include "tervex/Tvx.h"

namespace {

struct DumpRun {
    // The exit code, or -1 when the tool did not start or did not exit normally.
    int status;
    std::string out;
};

DumpRun Dump(const std::string& file)
{
    // The quotes keep blanks in the path together, so the path itself must not contain a single
    // quote. Error output is merged in, because the faults are checked in the same text.
    std::string command = std::string(PLMXMLJT_TOOL_PATH) + " dump '" + file + "' 2>&1";
    DumpRun r{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // Called after the output is read to its end; it waits for the tool and gives a wait status,
    // not the plain exit code.
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(ToolDump, ListsTheTreeOfAFileAndItsFaults)
{
    auto dir = testsupport::ScratchDir("dump");
    // Pairs with fini below; the inner block makes the smart pointers release the tree and the
    // exporter before that call.
    ASSERT_EQ(TvxEntityFactory::init(), 1);
    {
        TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("gearbox"));
        top->setFileName("gearbox.jt");
        TvxPart* shaft = TvxEntityFactory::createPart("shaft");
        shaft->setFileName("gearbox/shaft.jt");
        TvxTriStripSet* strips = TvxEntityFactory::createTriStripSet();
        // One triangle: three vertices of three floats. The listing is expected to show the count
        // 9 and the first six values, then "...".
        const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        strips->addPrimitive(v, 3, nullptr, 0, nullptr, 0, nullptr, 0, 1);
        shaft->addShape(strips, 0);
        shaft->addProperty(TvxEntityFactory::createProperty("Material", "steel"));
        top->addChild(shaft);
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(dir.string().c_str());
        ASSERT_EQ(exporter->exportNode(top.get()), 1);
    }
    TvxEntityFactory::fini();

    DumpRun r = Dump((dir / "gearbox.jt").string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("#1 TvxAssembly\n  Name: \"gearbox\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  #2 TvxPart\n    Name: \"shaft\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TextValue: \"steel\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Vertices: [9] 0 0 0 1 0 0 ..."), std::string::npos) << r.out;

    // The temporary stream is closed here, so the tool finds the whole text.
    std::ofstream(dir / "bad.jt") << "not a JT file";
    r = Dump((dir / "bad.jt").string());
    // An unreadable file must show both in the exit code and as a fault that names the path.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("fault 2 (severity 1): \"" + (dir / "bad.jt").string() + "\" is not a JT file"),
              std::string::npos)
        << r.out;
}
