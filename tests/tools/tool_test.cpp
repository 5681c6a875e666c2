// The command-line host as a user runs it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/Scratch.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "tervex/Tvx.h"

namespace {

struct ToolRun {
    int status;
    std::string out;
};

ToolRun RunTool(const std::string& args)
{
    std::string command = std::string(PLMXMLJT_TOOL_PATH) + " " + args + " 2>&1";
    ToolRun r{-1, {}};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(Tool, InfoPrintsThePropertiesInOrder)
{
    ToolRun r = RunTool("info");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "VERSION=morvane 11.2.2.0 18/07/2022 03:53:50\nFORMAT=JT\nDESCRIPTION=JT Format\n"
              "FILE_EXTENSIONS=jt\nBUILD_DATE=Jul 18 2022\nPRODUCT_VERSION=11.2.2.0\n");
}

TEST(Tool, UsageErrorsExitWithTwo)
{
    const char* bad[] = {"", "frobnicate", "info extra", "--set novalue info", "--bogus info", "--config /nonexistent info",
                         "--module /nonexistent/x.so info"};
    for (const char* args : bad) {
        ToolRun r = RunTool(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.out.find("plmxml-jt:"), std::string::npos) << args;
    }
    EXPECT_EQ(RunTool("--help").status, 0);
    EXPECT_NE(RunTool("--version").out.find("plmxml-jt "), std::string::npos);
}

TEST(Tool, ReadsAConfigFile)
{
    auto dir = testsupport::ScratchDir("cfg");
    std::ofstream((dir / "ok.cfg").string()) << "# comment\nadapters/JT/general/PMIOption=NONE\n\n";
    EXPECT_EQ(RunTool("--config " + (dir / "ok.cfg").string() + " info").status, 0);
    std::ofstream((dir / "bad.cfg").string()) << "no equals sign\n";
    ToolRun r = RunTool("--config " + (dir / "bad.cfg").string() + " info");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("bad.cfg:1"), std::string::npos);
}

TEST(ToolDump, ListsTheTreeOfAFileAndItsFaults)
{
    auto dir = testsupport::ScratchDir("dump");
    ASSERT_EQ(TvxEntityFactory::init(), 1);
    GX_SESSION_frustrum_t record{};
    JtFrustrumStore::fill(record);
    ASSERT_EQ(GX_TEST_start_host_session(&record, nullptr), 0);
    {
        TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("gearbox"));
        top->setFileName("gearbox.jt");
        TvxPart* shaft = TvxEntityFactory::createPart("shaft");
        shaft->setFileName("gearbox/shaft.jt");
        TvxTriStripSet* strips = TvxEntityFactory::createTriStripSet();
        const float v[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        strips->addPrimitive(v, 3, nullptr, 0, nullptr, 0, nullptr, 0, 1);
        shaft->addShape(strips, 0);
        shaft->addProperty(TvxEntityFactory::createProperty("Material", "steel"));
        GX_BODY_t body = 0;
        ASSERT_EQ(GX_BODY_create_solid_block(0.1, 0.1, 1, nullptr, &body), 0);
        shaft->addXTBody(body);
        top->addChild(shaft);
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(dir.string().c_str());
        ASSERT_EQ(exporter->exportNode(top.get()), 1);
    }
    TvxEntityFactory::fini();
    GX_TEST_reset();

    ToolRun r = RunTool("dump '" + (dir / "gearbox.jt").string() + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("#1 TvxAssembly\n  Name: \"gearbox\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  #2 TvxPart\n    Name: \"shaft\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TextValue: \"steel\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Vertices: [9] 0 0 0 1 0 0 ..."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TvxXTBody\n      Body: <kernel body "), std::string::npos) << r.out;

    std::ofstream(dir / "bad.jt") << "not a JT file";
    r = RunTool("dump '" + (dir / "bad.jt").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("fault 2 (severity 1): \"" + (dir / "bad.jt").string() + "\" is not a JT file"),
              std::string::npos)
        << r.out;
}

TEST(ToolWrite, WritesADocumentAndListsTheErrorsOfTheWrite)
{
    auto dir = testsupport::ScratchDir("write");
    std::string out = (dir / "bicycle.jt").string();
    ToolRun r = RunTool(std::string("write '") + PLMXMLJT_EXAMPLES_DIR + "/bicycle.plmxml' '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "");
    r = RunTool("dump '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("#1 TvxAssembly\n  Name: \"Bicycle\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FileName: \"bicycle.jt\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Name: \"Wheel\""), std::string::npos) << r.out;

    std::ofstream(dir / "empty.plmxml") << "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\"/>";
    r = RunTool("write '" + (dir / "empty.plmxml").string() + "' '" + (dir / "empty.jt").string() + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "error 1 (severity 2): Model does not contain any geometry\n");

    r = RunTool("write '" + (dir / "missing.plmxml").string() + "' '" + out + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("cannot load"), std::string::npos) << r.out;
    EXPECT_EQ(RunTool("write only-one-argument").status, 2);
}

TEST(ToolRead, ReadsAJtFileIntoPlmxmlAndReportsErrors)
{
    auto dir = testsupport::ScratchDir("read");
    ASSERT_GE(TvxEntityFactory::init(), 1);
    {
        TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("gearbox"));
        top->setUnits(2);
        top->setFileName("gearbox.jt");
        TvxPart* shaft = TvxEntityFactory::createPart("shaft\x01");
        const double e[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 250, 0, 0, 1};
        shaft->addAttrib(TvxEntityFactory::createTransform(e));
        top->addChild(shaft);
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(dir.string().c_str());
        ASSERT_EQ(exporter->exportNode(top.get()), 1);
    }
    TvxEntityFactory::fini();

    const std::string out = (dir / "gearbox.plmxml").string();
    ToolRun r = RunTool("read '" + (dir / "gearbox.jt").string() + "' '" + out + "'");
    EXPECT_EQ(r.status, 0) << r.out;
    // A warning is printed; it does not fail the read.
    EXPECT_NE(r.out.find("error 523 (severity 1): Input JT Part name contained control characters"), std::string::npos)
        << r.out;
    std::ifstream in(out);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("author=\"Morvane\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"gearbox\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"shaft \""), std::string::npos) << xml;
    EXPECT_NE(xml.find("0.25 0 0 1</Transform>"), std::string::npos) << xml;

    r = RunTool("read '" + (dir / "missing.jt").string() + "' '" + out + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("error 2 (severity 2): Failed to import JT " + (dir / "missing.jt").string()), std::string::npos)
        << r.out;
}
