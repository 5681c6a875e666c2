// The command-line host as a user runs it: results on standard output, diagnostics
// on standard error.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "support/Scratch.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "tervex/Tvx.h"

namespace {

namespace fs = std::filesystem;

// RunTool fills this once per run. A status of -1 stands for a tool that could not be started or
// did not exit normally; otherwise it is the exit code, where these tests expect 0, 1 or 2.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Reads in binary so that contents can be compared byte for byte. A file that cannot be opened
// gives an empty string, just as an empty file does, so a failed check may mean either.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// AddressSanitizer notes once per process that it follows a change of stacks only
// roughly; that is the sanitizer's, not the host's.
std::string WithoutSanitizerNotices(std::string text)
{
    const std::string notice = "WARNING: ASan doesn't fully support makecontext/swapcontext";
    // The search restarts from the beginning after each erase, because erasing shifts the text
    // behind it. The whole line around the notice goes, including whatever precedes it: in "a\nx
    // WARNING: ...\nb\n" begin is 2, and "a\nb\n" is left.
    for (size_t at = text.find(notice); at != std::string::npos; at = text.find(notice)) {
        size_t begin = text.rfind('\n', at);
        // With no newline before the notice it stands on the first line, which begins at 0;
        // otherwise the line begins just after that newline.
        begin = begin == std::string::npos ? 0 : begin + 1;
        size_t end = text.find('\n', at);
        // The +1 takes the line's own newline too, so no blank line is left to break the tests
        // that expect an empty standard error. A last line without a newline is erased to the end
        // of the text.
        text.erase(begin, end == std::string::npos ? std::string::npos : end - begin + 1);
    }
    return text;
}

// Runs the tool through the shell and waits for it to end. The arguments are shell text, so paths
// must come quoted, and options placed before the command name apply to the whole tool.
ToolRun RunTool(const std::string& args)
{
    // One file serves all runs of this process. The shell's redirection truncates it at each
    // start, so it holds the last run's messages only, and two runs must not overlap.
    static const fs::path errors = testsupport::ScratchDir("stderr") / "stderr.txt";
    // popen gives back standard output alone, so standard error goes to a file. That keeps the two
    // streams apart and leaves just one pipe to drain.
    std::string command = std::string(PLMXMLJT_TOOL_PATH) + " " + args + " 2>'" + errors.string() + "'";
    ToolRun r{-1, {}, {}};
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    // The pipe is read to its end before pclose waits for the process; a tool with more output
    // than the pipe holds would otherwise block while it is being waited for. Appending by count
    // keeps null bytes.
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int status = pclose(p);
    // WEXITSTATUS has a meaning only after a normal exit, so any other ending becomes -1, which no
    // test accepts.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Read only after pclose, when the tool has finished writing its messages.
    r.err = WithoutSanitizerNotices(ReadFile(errors));
    return r;
}

// Single quotes keep spaces and shell characters in the path literal. The path itself must hold no
// single quote, which would end the quoting early.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

const std::string kExample = std::string(PLMXMLJT_EXAMPLES_DIR) + "/bicycle.plmxml";

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    // The search moves on by one character rather than by the length of the part, so overlapping
    // matches count: "aa" occurs twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The keys "plmxml-jt options" lists.
std::set<std::string> ListedKeys(const std::string& args = "")
{
    // Each line is cut at its first '=': "adapters/JT/import/HiddenNodes=TRUE  (one of FALSE,
    // TRUE)" gives "adapters/JT/import/HiddenNodes". A line without '=' goes in whole. The set
    // makes the lookups of the tests below independent of the listing's order.
    std::set<std::string> keys;
    std::istringstream lines(RunTool(args + " options").out);
    for (std::string line; std::getline(lines, line);) keys.insert(line.substr(0, line.find('=')));
    return keys;
}

// A gearbox assembly of one shaft, saved by the toolkit into dir; the shaft's name
// holds a control character, which the reader warns of.
void SaveGearbox(const fs::path& dir)
{
    // A failed ASSERT leaves only this function, not the test that called it; the test then goes
    // on without the file.
    ASSERT_GE(TvxEntityFactory::init(), 1);
    {
        // The inner block ends the lives of the assembly and the exporter before fini() shuts the
        // toolkit down.
        TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("gearbox"));
        top->setUnits(2);
        top->setFileName("gearbox.jt");
        TvxPart* shaft = TvxEntityFactory::createPart("shaft\x01");
        // The translation stands in the last row, at elements 12 to 14. The 250 here is what
        // ReadsAJtFileIntoPlmxmlWithItsWarnings expects back as 0.25, a thousandth of it.
        const double e[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 250, 0, 0, 1};
        shaft->addAttrib(TvxEntityFactory::createTransform(e));
        top->addChild(shaft);
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(dir.string().c_str());
        ASSERT_EQ(exporter->exportNode(top.get()), 1);
    }
    TvxEntityFactory::fini();
}

}  // namespace

TEST(Tool, InfoPrintsThePropertiesInOrder)
{
    ToolRun r = RunTool("info");
    EXPECT_EQ(r.status, 0);
    // Compared as a whole, so an extra line, a missing one or a changed order fails, not just a
    // wrong value.
    EXPECT_EQ(r.out,
              "VERSION=morvane 11.2.2.0 18/07/2022 03:53:50\nFORMAT=JT\nDESCRIPTION=JT Format\n"
              "FILE_EXTENSIONS=jt\nBUILD_DATE=Jul 18 2022\nPRODUCT_VERSION=11.2.2.0\n");
    EXPECT_EQ(r.err, "");
    // The module line must go to standard error, which keeps the properties on standard output
    // readable by other programs.
    r = RunTool("--verbose info");
    EXPECT_NE(r.err.find("plmxml-jt: module "), std::string::npos) << r.err;
}

TEST(Tool, EachCommandExplainsItselfWithItsKeysAndAnExample)
{
    // Listed without any levels of detail configured, so the set holds no key with "/LOD/" in it;
    // the loop below passes over those keys for that reason.
    const std::set<std::string> known = ListedKeys();
    for (const char* command : {"info", "options", "dump", "write", "read"}) {
        ToolRun r = RunTool(std::string(command) + " --help");
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.err, "") << command;
        EXPECT_NE(r.out.find(std::string("Usage: plmxml-jt ") + command), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Example:\n  plmxml-jt "), std::string::npos) << r.out;
        // Every key a command's help names is one the adapter reads.
        std::smatch m;
        std::string rest = r.out;
        // The last character class has no slash and '=' is in neither class, so
        // "adapters/JT/export/FileFormat=PER_PART" matches up to FileFormat, and a slash at the
        // end of a key is left out.
        while (std::regex_search(rest, m, std::regex("adapters/JT/[A-Za-z0-9_/]+[A-Za-z0-9_]"))) {
            if (m.str().find("/LOD/") == std::string::npos) {
                EXPECT_TRUE(known.count(m.str())) << command << ": " << m.str();
            }
            // The suffix is turned into a string of its own before rest is replaced; the match
            // points into rest and may not be used after this until the next search fills it
            // again. The text gets shorter each time, which ends the loop.
            rest = m.suffix();
        }
    }
    ToolRun r = RunTool("write --help");
    EXPECT_NE(r.out.find("IN.plmxml"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("adapters/JT/export/FileFormat"), std::string::npos) << r.out;
    r = RunTool("--help");
    EXPECT_EQ(r.status, 0);
    // The newline and two spaces before the name, and the space after it, find the command's entry
    // in the list rather than the same word within a sentence.
    for (const char* command : {"info", "options", "dump", "write", "read"})
        EXPECT_NE(r.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
    EXPECT_NE(RunTool("--version").out.find("plmxml-jt "), std::string::npos);
}

TEST(Tool, UsageErrorsGoToStandardErrorAndExitWithTwo)
{
    // The messages are fragments looked for in standard error, so the usage text around them may
    // change without breaking the test.
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "plmxml-jt: A subcommand is required"},
        {"frobnicate", "plmxml-jt: unknown command 'frobnicate'"},
        {"info extra", "plmxml-jt: The following argument was not expected: extra"},
        {"write only-one-argument", "Run 'plmxml-jt write --help' for help."},
        {"--set novalue info", "plmxml-jt: --set expects KEY=VALUE, got 'novalue'"},
        {"--bogus info", "--bogus"},
        {"--quiet --verbose info", "--quiet excludes --verbose"},
        {"--config /nonexistent info", "plmxml-jt: cannot read configuration file /nonexistent"},
        {"--module /nonexistent/x.so info", "plmxml-jt: cannot load the adapter module /nonexistent/x.so"},
    };
    for (const auto& c : cases) {
        ToolRun r = RunTool(c.args);
        // Status 2 means that the command line or its configuration was refused; work that was
        // begun and failed gives 1, as in EachFailureNamesItsCause.
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(Tool, ReadsAConfigFile)
{
    auto dir = testsupport::ScratchDir("cfg");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the tool reads it. The comment line and the empty line in it must pass without a
    // message.
    std::ofstream(dir / "ok.cfg") << "# comment\nadapters/JT/general/PMIOption=NONE\n\n";
    ToolRun r = RunTool("--config " + Quoted(dir / "ok.cfg") + " info");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::ofstream(dir / "bad.cfg") << "no equals sign\n";
    r = RunTool("--config " + Quoted(dir / "bad.cfg") + " info");
    EXPECT_EQ(r.status, 2);
    // The message gives the file and the number of the line, counted from 1.
    EXPECT_NE(r.err.find("bad.cfg:1: expected KEY=VALUE"), std::string::npos) << r.err;
}

TEST(ToolKeys, UnknownKeysAreWarnedOfWithTheClosestKnownKey)
{
    auto dir = testsupport::ScratchDir("keys");
    std::ofstream(dir / "typo.cfg") << "adapters/JT/import/Convertrepresentations=ALL\n";
    // Two kinds of mistake are covered: misspelt names, also in letter case alone, and levels that
    // do not exist. With NumLODs=1 the only level is 0, so LOD/1/Angular is unknown although its
    // last part is right, and LOD/0/Angular is the closest.
    const struct {
        const char* args;
        const char* closest;  // null: no warning
    } cases[] = {
        {"--set adapters/JT/export/FileFromat=PER_PART", "adapters/JT/export/FileFormat"},
        {"--set adapters/JT/general/pmioption=TRUE", "adapters/JT/general/PMIOption"},
        {"--set adapters/JT/import/ConvertRefSets=TRUE", "adapters/JT/import/ConvertRepresentations"},
        {"--set adapters/JT/Tervex/exporter/NumLODs=1 --set adapters/JT/Tervex/exporter/LOD/0/Chordl=0.1",
         "adapters/JT/Tervex/exporter/LOD/0/Chordal"},
        {"--set adapters/JT/Tervex/exporter/NumLODs=1 --set adapters/JT/Tervex/exporter/LOD/1/Angular=0.1",
         "adapters/JT/Tervex/exporter/LOD/0/Angular"},
        {"--config typo.cfg", "adapters/JT/import/ConvertRepresentations"},
        // Known keys, also those read outside the option table, and keys of other adapters.
        {"--set adapters/JT/export/FileFormat=PER_PART", nullptr},
        {"--set adapters/JT/logging/Switch=OFF --set adapters/JT/Initialised=FALSE", nullptr},
        {"--set adapters/JT/Tervex/exporter/NumLODs=1 --set adapters/JT/Tervex/exporter/LOD/0/Chordal=0.1", nullptr},
        {"--set adapters/XT/export/Anything=1", nullptr},
    };
    for (const auto& c : cases) {
        // The table holds the bare file name because the scratch folder is known only at run time;
        // here it becomes the quoted full path. Rows without that name pass through unchanged.
        std::string args = std::regex_replace(c.args, std::regex("typo\\.cfg"), Quoted(dir / "typo.cfg"));
        ToolRun r = RunTool(args + " info");
        // An unknown key is only warned of; the command still does its work and exits with 0.
        EXPECT_EQ(r.status, 0) << c.args;
        if (!c.closest) {
            EXPECT_EQ(r.err, "") << c.args;
            continue;
        }
        EXPECT_NE(r.err.find("plmxml-jt: warning: unknown configuration key adapters/JT/"), std::string::npos)
            << c.args << ": " << r.err;
        // The newline at the end makes sure that the suggestion stops there; without it a longer
        // key that begins with the expected one would pass too.
        EXPECT_NE(r.err.find(std::string("the closest known key is ") + c.closest + "\n"), std::string::npos)
            << c.args << ": " << r.err;
        EXPECT_EQ(RunTool("--quiet " + args + " info").err, "") << c.args;
    }
}

TEST(ToolKeys, OptionsListsEveryKeyWithItsDefaultAndAcceptedValues)
{
    ToolRun r = RunTool("options");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The newline in front ties each text to the start of a line, so none of these keys may be the
    // very first of the listing. The last entry checks only how its value begins, and that control
    // characters are printed as escapes.
    for (const char* line :
         {"\nadapters/JT/export/Units=UNKNOWN  (one of UNKNOWN, MICROMETERS, MILLIMETERS, CENTIMETERS, DECIMETERS, "
          "METERS, KILOMETERS, INCHES, FEET, YARDS, MILES, MILS)\n",
          "\nadapters/JT/general/PMIOption=NONE  (a text)\n",
          "\nadapters/JT/import/HiddenNodes=TRUE  (one of FALSE, TRUE)\n",
          "\nadapters/JT/import/IncludeRepresentations=\"ALL\"  (texts separated by commas)\n",
          "\nadapters/JT/Tervex/exporter/NumLODs=0  (an integer)\n",
          "\nadapters/JT/Tervex/exporter/SeamSewingTol=0.001000  (a number)\n",
          // Several codes share one name: it is listed once.
          "\nadapters/JT/import/ResolvePaths=TRUE  (one of FALSE, TRUE)\n",
          "\nadapters/JT/logging/FileName=Morvane.log  (a file name)\n",
          "\nadapters/JT/export/FilenameSanitizeSet=\\x01\\x02"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // NumLODs is 0 by default, so there is no level whose keys could be listed.
    EXPECT_EQ(r.out.find("/LOD/"), std::string::npos);

    // The keys of the levels of detail the configuration asks for.
    r = RunTool("--set adapters/JT/Tervex/exporter/NumLODs=2 --set adapters/JT/Tervex/exporter/LOD/1/Chordal=0.5 options");
    // The listing shows defaults, not the values set: LOD/1/Chordal was set to 0.5 above and still
    // appears as 0.000000. The configuration decides only how many levels are listed.
    for (const char* line : {"\nadapters/JT/Tervex/exporter/LOD/0/XT=FALSE  (one of FALSE, TRUE)\n",
                             "\nadapters/JT/Tervex/exporter/LOD/0/Chordal=0.000000  (a number)\n",
                             "\nadapters/JT/Tervex/exporter/LOD/1/Chordal=0.000000  (a number)\n",
                             "\nadapters/JT/Tervex/exporter/LOD/1/Label=  (a text)\n",
                             "\nadapters/JT/Tervex/exporter/LOD/1/XT/CurveChordalMax=0.000000  (a number)\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line;
    // NumLODs=2 gives the levels 0 and 1.
    EXPECT_EQ(r.out.find("/LOD/2/"), std::string::npos);
}

// A key the adapter reads but the host does not know would be warned of wrongly.
TEST(ToolKeys, EveryKeyTheAdapterNamesIsListed)
{
    const std::set<std::string> listed = ListedKeys();
    // The source folders searched below lie beside the examples folder.
    const fs::path root = fs::path(PLMXMLJT_EXAMPLES_DIR).parent_path();
    // Both quotes belong to the pattern, so only complete string literals count. A literal that
    // ends in a slash, such as a prefix to which a level number is added, does not match. Group 1
    // is the key without its quotes.
    const std::regex key("\"(adapters/JT/[A-Za-z0-9_/]*[A-Za-z0-9_])\"");
    // Counts the keys found. Folders that do not exist are skipped, so without the check at the
    // end a wrong root would let the test pass having compared nothing.
    size_t seen = 0;
    for (const char* folder : {"frame", "writer", "reader", "pmiwriter", "pmireader", "stroking"}) {
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file()) continue;
            // Keys named in comments are not read.
            std::string text = std::regex_replace(ReadFile(entry.path()), std::regex("//[^\n]*"), "");
            // The iterator refers to text and key without copying them; both must outlive the
            // loop, so the stripped text is kept in a variable.
            for (auto m = std::sregex_iterator(text.begin(), text.end(), key); m != std::sregex_iterator(); ++m) {
                ++seen;
                EXPECT_TRUE(listed.count((*m)[1].str())) << entry.path() << ": " << (*m)[1].str();
            }
        }
    }
    EXPECT_GT(seen, 50u);
}

TEST(ToolDump, ListsTheTreeOfAFileAndItsFaults)
{
    auto dir = testsupport::ScratchDir("dump");
    ASSERT_EQ(TvxEntityFactory::init(), 1);
    // The kernel session is needed for the solid block below and takes its file callbacks from
    // this record, so the record is filled before the session starts.
    GX_SESSION_frustrum_t record{};
    JtFrustrumStore::fill(record);
    ASSERT_EQ(GX_TEST_start_host_session(&record, nullptr), 0);
    {
        // The assembly, with the part and its kernel body, is released at the end of this block,
        // while the toolkit and the kernel session are still up.
        TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("gearbox"));
        top->setFileName("gearbox.jt");
        TvxPart* shaft = TvxEntityFactory::createPart("shaft");
        shaft->setFileName("gearbox/shaft.jt");
        TvxTriStripSet* strips = TvxEntityFactory::createTriStripSet();
        // One triangle: three vertices of three coordinates each, which the dump reports as nine
        // values.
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

    ToolRun r = RunTool("dump " + Quoted(dir / "gearbox.jt"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("#1 TvxAssembly\n  Name: \"gearbox\""), std::string::npos) << r.out;
    // A child is numbered on from its parent and indented by two more spaces, its properties by
    // two more again.
    EXPECT_NE(r.out.find("  #2 TvxPart\n    Name: \"shaft\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TextValue: \"steel\""), std::string::npos) << r.out;
    // The dump gives the full count but prints only the first six values, here two of the three
    // vertices.
    EXPECT_NE(r.out.find("Vertices: [9] 0 0 0 1 0 0 ..."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("TvxXTBody\n      Body: <kernel body "), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    std::ofstream(dir / "bad.jt") << "not a JT file";
    // --quiet drops warnings only; the fault must still be reported and the status be 1.
    r = RunTool("--quiet dump " + Quoted(dir / "bad.jt"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("fault 2 (severity 1): \"" + (dir / "bad.jt").string() + "\" is not a JT file"),
              std::string::npos)
        << r.err;
}

TEST(ToolWrite, WritesTheExampleAndNamesTheReferenceItDoesNotFollow)
{
    auto dir = testsupport::ScratchDir("write");
    // Missing folders of the output are made.
    const fs::path out = dir / "made" / "here" / "bicycle.jt";
    // kExample is a string, not a path, so its quotes are written out here. Status 0 shows that
    // the reference not followed is no failure.
    ToolRun r = RunTool("write '" + kExample + "' " + Quoted(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "plmxml-jt: warning: the representation \"Wheel geometry\" refers to parts/wheel.plmxml (format "
              "PLMXML), which is not followed: only XT and JT representations are written\n");
    r = RunTool("dump " + Quoted(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("#1 TvxAssembly\n  Name: \"Bicycle\""), std::string::npos) << r.out;
    // The wheel's node is written even though its geometry is not.
    EXPECT_NE(r.out.find("Name: \"Wheel\""), std::string::npos) << r.out;
    // The output exists by now, so this also writes over an earlier result.
    EXPECT_EQ(RunTool("--quiet write '" + kExample + "' " + Quoted(out)).err, "");
}

TEST(ToolWrite, ErrorsAndWarningsOfTheWriteGoToStandardError)
{
    auto dir = testsupport::ScratchDir("write-errors");
    std::ofstream(dir / "empty.plmxml") << "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\"/>";
    ToolRun r = RunTool("write " + Quoted(dir / "empty.plmxml") + " " + Quoted(dir / "empty.jt"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The number after "error" is the message's own code, not the exit status:
    // EachFailureNamesItsCause sees "error 2" with status 1.
    EXPECT_EQ(r.err, "error 1: Model does not contain any geometry\n");

    // A missing XT file is a warning, told once, as not found.
    std::ofstream(dir / "xt.plmxml")
        << "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\"><ProductDef id=\"pd\">"
           "<InstanceGraph id=\"ig\" rootRefs=\"i\"><Instance id=\"i\" partRef=\"#p\"/>"
           "<ProductRevisionView id=\"p\" name=\"P\" type=\"solid\">"
           "<Representation id=\"r\" name=\"P\" format=\"XT\" location=\"missing.xt\"/>"
           "</ProductRevisionView></InstanceGraph></ProductDef></PLMXML>";
    r = RunTool("write " + Quoted(dir / "xt.plmxml") + " " + Quoted(dir / "xt.jt"));
    EXPECT_EQ(r.out, "");
    // The document gives just "missing.xt"; the full path in the message shows that it is looked
    // for in the document's folder, not in the current one.
    EXPECT_NE(r.err.find("warning 3005: Representation \"P\" was not converted: " + (dir / "missing.xt").string() +
                         ": not found\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Occurrences(r.err, "missing.xt"), 1u) << r.err;
}

TEST(ToolRead, ReadsAJtFileIntoPlmxmlWithItsWarnings)
{
    auto dir = testsupport::ScratchDir("read");
    SaveGearbox(dir);
    const fs::path out = dir / "made" / "gearbox.plmxml";
    ToolRun r = RunTool("read " + Quoted(dir / "gearbox.jt") + " " + Quoted(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // A warning does not fail the read.
    EXPECT_EQ(r.err,
              "warning 523: Input JT Part name contained control characters which where replaced with a space, "
              "resulting name :shaft \n");
    // The author is filled in by the reader. The control character of the name has become a space,
    // hence "shaft " with a space at its end.
    std::string xml = ReadFile(out);
    EXPECT_NE(xml.find("author=\"Morvane\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("name=\"shaft \""), std::string::npos) << xml;
    EXPECT_NE(xml.find("0.25 0 0 1</Transform>"), std::string::npos) << xml;

    EXPECT_EQ(RunTool("--quiet read " + Quoted(dir / "gearbox.jt") + " " + Quoted(out)).err, "");
}

// The example written and read back; under the sanitizers, every JT object the
// document holds must be released by then.
TEST(ToolRead, ReadsTheWrittenExampleBackAndReleasesWhatItHolds)
{
    auto dir = testsupport::ScratchDir("read-example");
    // The two formats take different ways through the reader: one file that holds everything, or
    // an assembly file whose parts must be found and opened in files of their own.
    for (const char* format : {"MONOLITHIC", "PER_PART"}) {
        const std::string set = std::string("--quiet --set adapters/JT/export/FileFormat=") + format + " ";
        ASSERT_EQ(RunTool(set + "write '" + kExample + "' " + Quoted(dir / format / "bicycle.jt")).status, 0);
        ToolRun r = RunTool("--set adapters/JT/import/ConvertRepresentations=ALL read " +
                            Quoted(dir / format / "bicycle.jt") + " " + Quoted(dir / format / "bicycle.plmxml"));
        EXPECT_EQ(r.status, 0) << format << ": " << r.err;
        // Read without --quiet, so this shows that there was no warning either. A leak report of
        // the sanitizer goes to standard error as well and would fail here.
        EXPECT_EQ(r.err, "") << format;
        EXPECT_NE(ReadFile(dir / format / "bicycle.plmxml").find("name=\"Saddle\""), std::string::npos) << format;
    }
}

TEST(ToolFailures, EachFailureNamesItsCause)
{
    auto dir = testsupport::ScratchDir("causes");
    // PER_PART puts the parts into a folder named after the assembly file, parts/bicycle beside
    // parts/bicycle.jt. One of them is removed below, which leaves an assembly that refers to a
    // file that is gone.
    ASSERT_EQ(RunTool("--quiet --set adapters/JT/export/FileFormat=PER_PART write '" + kExample + "' " +
                      Quoted(dir / "parts" / "bicycle.jt"))
                  .status,
              0);
    ASSERT_EQ(RunTool("--quiet write '" + kExample + "' " + Quoted(dir / "whole.jt")).status, 0);
    fs::remove(dir / "parts" / "bicycle" / "Frame.jt");
    // A plain file where a folder is needed: no output folder can be made at or below it.
    std::ofstream(dir / "a-file") << "in the way";
    fs::create_directories(dir / "blocked");
    // A plain file with the name of the part folder makes the export itself fail, after the output
    // folder has been accepted.
    std::ofstream(dir / "blocked" / "bicycle") << "where the part folder would go";
    const std::string d = dir.string();
    const struct {
        std::string args;
        std::vector<std::string> messages;
    } cases[] = {
        {"read '" + d + "/missing.jt' '" + d + "/x.plmxml'",
         {"error 2: Failed to import JT " + d + "/missing.jt\n",
          "  cause: cannot open the JT file \"" + d + "/missing.jt\": No such file or directory\n"}},
        {"read '" + d + "' '" + d + "/x.plmxml'", {"  cause: cannot open the JT file \"" + d + "\": Is a directory\n"}},
        {"read '" + kExample + "' '" + d + "/x.plmxml'",
         {"  cause: \"" + kExample + "\" is not a JT file of this toolkit\n",
          "plmxml-jt: " + kExample + " is a PLM XML document, not a JT file; 'plmxml-jt write' converts it to JT\n"}},
        {"read '" + d + "/parts/bicycle.jt' '" + d + "/x.plmxml'",
         {"  cause: cannot open the JT file \"" + d + "/parts/bicycle/Frame.jt\": No such file or directory\n"}},
        {"read '" + d + "/whole.jt' '" + d + "/a-file/x.plmxml'",
         {"plmxml-jt: cannot create the folder " + d + "/a-file: Not a directory\n"}},
        {"write '" + kExample + "' '" + d + "/a-file/sub/x.jt'",
         {"plmxml-jt: cannot create the folder " + d + "/a-file/sub: Not a directory\n"}},
        {"--set adapters/JT/export/FileFormat=PER_PART write '" + kExample + "' '" + d + "/blocked/bicycle.jt'",
         {"error 2: Failed to export JT\n", "  cause: cannot write \"" + d + "/blocked/bicycle/"}},
    };
    for (const auto& c : cases) {
        // Each case runs twice, since --quiet may hide warnings but not an error, its cause or the
        // advice that follows it.
        for (const char* level : {"", "--quiet "}) {
            ToolRun r = RunTool(level + c.args);
            EXPECT_EQ(r.status, 1) << c.args;
            EXPECT_EQ(r.out, "") << c.args;
            for (const std::string& m : c.messages) EXPECT_NE(r.err.find(m), std::string::npos) << m << "\n" << r.err;
        }
    }
    // Most of the failed reads name this file as their output; none may leave even an empty one
    // behind.
    EXPECT_FALSE(fs::exists(dir / "x.plmxml"));
}

TEST(ToolFailures, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten)
{
    auto dir = testsupport::ScratchDir("same");
    SaveGearbox(dir);
    // The test works on a copy, so that the shared example keeps its contents should a write go
    // through after all.
    fs::copy_file(kExample, dir / "bicycle.plmxml");
    // A symbolic and a hard link reach the same file under another name. Comparing the paths as
    // text would miss both, and resolving links would still miss the hard one.
    fs::create_symlink(dir / "gearbox.jt", dir / "link.jt");
    fs::create_hard_link(dir / "bicycle.plmxml", dir / "hard.plmxml");
    // Taken before any run, to compare with the contents afterwards.
    const std::string jt = ReadFile(dir / "gearbox.jt"), xml = ReadFile(dir / "bicycle.plmxml");
    const struct {
        std::string args;
        std::string output;
    } cases[] = {
        {"read gearbox.jt gearbox.jt", "gearbox.jt"},
        {"read gearbox.jt link.jt", "link.jt"},
        {"read link.jt ./gearbox.jt", "./gearbox.jt"},
        {"write bicycle.plmxml bicycle.plmxml", "bicycle.plmxml"},
        {"write bicycle.plmxml hard.plmxml", "hard.plmxml"},
    };
    for (const auto& c : cases) {
        // Puts the folder before each file name: "read link.jt ./gearbox.jt" becomes "read
        // '<dir>'/link.jt '<dir>'/./gearbox.jt", where the shell joins the quoted and the plain
        // part into one word. The command names have no such ending and stay as they are.
        ToolRun r = RunTool(std::regex_replace(c.args, std::regex("(\\S+\\.(jt|plmxml))"), Quoted(dir) + "/$1"));
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        EXPECT_NE(r.err.find(" is the input file; name another output\n"), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_EQ(ReadFile(dir / "gearbox.jt"), jt);
    EXPECT_EQ(ReadFile(dir / "bicycle.plmxml"), xml);
    // A write by parts would have made this folder; its absence shows that the refusal came first.
    EXPECT_FALSE(fs::exists(dir / "bicycle"));

    // An existing folder as the output is refused in the same way, with the status of a usage
    // error.
    ToolRun r = RunTool("read " + Quoted(dir / "gearbox.jt") + " " + Quoted(dir));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(" is a folder; name the file to write\n"), std::string::npos) << r.err;
}
