// The kernel file callbacks: the kernel stand-in writes and reads real files
// through them while a guard is active.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/KernelFiles.h"
#include "frame/KernelSession.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "support/Scratch.h"

namespace {

// Checks the kernel file callbacks along two paths: through the test kernel, which calls them as
// it writes and reads whole files, and by direct calls, where the status and stream of a single
// step can be seen. A session guard has to be alive meanwhile; the fixture holds one for each
// test, and the last test makes its own on a session the host has started. Files on disk are read
// back with plain streams, so the callbacks are not checked against themselves.
std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class KernelFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The kernel is reset before the guard is made, so no session from an earlier test is
        // there for the guard to find.
        GX_TEST_reset();
        guard_ = std::make_unique<morvane::KernelSessionGuard>();
        dir_ = testsupport::ScratchDir("k");
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the guard ends while the kernel state it was made on still
        // exists, and only then is that state reset.
        guard_.reset();
        GX_TEST_reset();
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    std::unique_ptr<morvane::KernelSessionGuard> guard_;
    std::filesystem::path dir_;
};

// The expected header is cut in two places: the FORMAT line goes after this piece, and the
// caller's part-2 text goes between the next piece and the last one.
const std::string kGoldenStart =
    "**ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz**************************\n"
    "**GANTRIX !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~0123456789****************************\n"
    "**PART1;\nMC=unknown;\nMC_MODEL=unknown;\nMC_ID=unknown;\nOS=unknown;\nOS_RELEASE=unknown;\n"
    "FRU=Morvane;\nAPPL=Morvane;\nSITE=unknown;\nUSER=unknown;\n";
const std::string kGoldenAfterFormat =
    "GUISE=transmit\nKEY=unknown\nFILE=unknown\nDATE=unknown;\n**PART2;\n";
const std::string kGoldenEnd =
    "**PART3;\n**END_OF_HEADER*****************************************************************\n";

}  // namespace

TEST(KernelFileHeader, GoldenBytesForEachFormat)
{
    // Format 7 stands for a number without a name of its own: the header is still made, with
    // "unknown" in the FORMAT line.
    const struct {
        int format;
        const char* text;
    } cases[] = {{1, "binary"}, {2, "text"}, {7, "unknown"}};
    for (const auto& c : cases) {
        std::string h = morvane::KernelFileHeader(c.format, "SCH=x;", 6);
        EXPECT_EQ(h, kGoldenStart + "FORMAT=" + c.text + "\n" + kGoldenAfterFormat + "SCH=x;" + kGoldenEnd);
    }
    // Line 2 is 80 characters; the part-2 text is taken by its length, whatever follows it.
    std::string h = morvane::KernelFileHeader(2, "ABCDEF", 3);
    EXPECT_NE(h.find("\nABC**PART3;\n"), std::string::npos);
    EXPECT_EQ(h.find("\nABCD"), std::string::npos);
    size_t l2 = h.find('\n') + 1;
    EXPECT_EQ(h.find('\n', l2) - l2, 80u);
    // A part-2 text far longer than a header line must come out in one piece, neither cut nor
    // wrapped.
    std::string longText(5000, 'p');
    EXPECT_NE(morvane::KernelFileHeader(2, longText.data(), 5000).find(longText + "**PART3;"), std::string::npos);
}

TEST_F(KernelFiles, TransmitFileGetsTheHeaderAndReadsBackAfterIt)
{
    // Starting at -1, a status that a call leaves unset cannot pass for the 0 of success.
    int status = -1;
    std::string name = Path("body.xmt_txt");
    ASSERT_EQ(GX_TEST_write_file(GX_guise_transmit, GX_format_text, name.c_str(), "BODY 1\n", 7, GX_close_normal, &status),
              GX_ERROR_no_errors);
    EXPECT_EQ(status, 0);
    std::string file = Slurp(name);
    // A match at position 0 makes this a test for how the file begins.
    EXPECT_EQ(file.rfind(kGoldenStart + "FORMAT=text\n", 0), 0u);
    EXPECT_EQ(file.substr(file.size() - 7), "BODY 1\n");

    char* bytes = nullptr;
    int n = 0;
    // The 1 skips the header. The 3 does not bound the result: all 7 bytes of the body are
    // expected back, just as the 64 further down still gives a file longer than that.
    GX_TEST_read_file(GX_guise_transmit, GX_format_text, name.c_str(), 1, 3, &bytes, &n, &status);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(n)), "BODY 1\n");
    // The buffer is the caller's to free, and this must happen before the next read overwrites the
    // pointer.
    GX_MEMORY_free(bytes);

    // Without the skip flag the header comes along.
    GX_TEST_read_file(GX_guise_transmit, GX_format_text, name.c_str(), 0, 64, &bytes, &n, &status);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(n)), file);
    GX_MEMORY_free(bytes);
}

TEST_F(KernelFiles, SkippingAHeaderOnFilesWithoutOne)
{
    int status = -1;
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the kernel opens the file.
    std::ofstream(Path("plain")) << "no header";
    char* bytes = nullptr;
    int n = 0;
    GX_TEST_read_file(GX_guise_transmit, GX_format_text, Path("plain").c_str(), 1, 64, &bytes, &n, &status);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(n)), "no header");  // nothing consumed
    GX_MEMORY_free(bytes);

    // The leading stars make this look like a header, so the search for its end starts and runs
    // out of file.
    std::ofstream(Path("starred")) << "*** but never the end marker";
    int nameLength = static_cast<int>(Path("starred").size());
    int guise = GX_guise_transmit, format = GX_format_text, skip = 1, stream = 0;
    std::string name = Path("starred");
    morvane::OpenKernelFileForRead(&guise, &format, name.c_str(), &nameLength, &skip, &stream, &status);
    // An error status does not imply that there is no stream: here 10 comes with an open one,
    // while a missing file gives 2 and stream -1.
    EXPECT_EQ(status, 10);
    EXPECT_NE(stream, -1);  // the stream stays open
}

TEST_F(KernelFiles, StatusTable)
{
    int guise = GX_guise_transmit, format = GX_format_text, status = -1, stream = -1, skip = 0, action = GX_close_normal;
    std::string missing = Path("missing");
    int len = static_cast<int>(missing.size());
    morvane::OpenKernelFileForRead(&guise, &format, missing.c_str(), &len, &skip, &stream, &status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(stream, -1);

    std::string badDir = Path("no/such/dir/f");
    // Names are passed with their length, so len must be set again whenever the name changes.
    len = static_cast<int>(badDir.size());
    int part2 = 0;
    morvane::OpenKernelFileForWrite(&guise, &format, badDir.c_str(), &len, "", &part2, &stream, &status);
    EXPECT_EQ(status, 10);

    // No open gave out stream 4242. Each operation reports such a stream with its own status: 13
    // for reading, 12 for writing, 14 for closing.
    int unknown = 4242, count = 1, got = -1;
    char c = 0;
    morvane::ReadKernelFile(&guise, &unknown, &count, &c, &got, &status);
    EXPECT_EQ(status, 13);
    morvane::WriteKernelFile(&guise, &unknown, &count, "x", &status);
    EXPECT_EQ(status, 12);
    morvane::CloseKernelFile(&guise, &unknown, &action, &status);
    EXPECT_EQ(status, 14);

    // Reading at the end gives 4; two opens of one name share the stream.
    std::ofstream(Path("one")) << "1";
    std::string one = Path("one");
    len = static_cast<int>(one.size());
    int s1 = -1, s2 = -1;
    morvane::OpenKernelFileForRead(&guise, &format, one.c_str(), &len, &skip, &s1, &status);
    morvane::OpenKernelFileForRead(&guise, &format, one.c_str(), &len, &skip, &s2, &status);
    EXPECT_EQ(s1, s2);
    // Asking for 8 bytes of a 1-byte file is a success with got at 1. The end is reported only by
    // the next read, which gets nothing.
    count = 8;
    char buf[8];
    morvane::ReadKernelFile(&guise, &s1, &count, buf, &got, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(got, 1);
    morvane::ReadKernelFile(&guise, &s1, &count, buf, &got, &status);
    EXPECT_EQ(status, 4);
    EXPECT_EQ(got, 0);

    // The stream opened twice above was not closed, so the empty list shows that stopping releases
    // what is still open.
    morvane::StopKernelFiles(&status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(guard_->Streams().IsEmpty());
}

TEST_F(KernelFiles, AbortDeletesAWrittenTransmitFileOnly)
{
    int status = -1;
    std::string kept = Path("kept"), aborted = Path("aborted");
    // The two writes differ only in name and close action, so the missing second file is due to
    // the abort.
    GX_TEST_write_file(GX_guise_transmit, GX_format_text, kept.c_str(), "x", 1, GX_close_normal, &status);
    GX_TEST_write_file(GX_guise_transmit, GX_format_text, aborted.c_str(), "x", 1, GX_close_abort, &status);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(aborted));
}

TEST_F(KernelFiles, SchemaNamesAreLowerCaseWithTheirEnding)
{
    // The kernel asks for a schema by a bare name, found in the working folder.
    std::ofstream(Path("sch_13006.sch_txt")) << "SCHEMA";
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    char* bytes = nullptr;
    int n = 0, status = -1;
    // SCH_13006 is looked for as sch_13006.sch_txt: the name in lower case, plus the ending for a
    // text schema.
    GX_TEST_read_file(GX_guise_schema, GX_format_text, "SCH_13006", 0, 64, &bytes, &n, &status);
    // The working folder belongs to the whole process, so it is put back before the checks; a
    // failing ASSERT returns at once and would leave it changed for later tests.
    std::filesystem::current_path(previous);
    EXPECT_EQ(status, 0);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(n)), "SCHEMA");
    GX_MEMORY_free(bytes);
}

TEST_F(KernelFiles, OtherKindsOfFilesAreWrittenNotDropped)
{
    int status = -1;
    std::string snapshot = Path("snap");
    GX_TEST_write_file(GX_guise_snapshot, GX_format_binary, snapshot.c_str(), "SNAP", 4, GX_close_normal, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Slurp(snapshot), "SNAP");  // written whole, without the transmit header
}

namespace {
// The host's callbacks are plain function pointers and cannot capture anything, so the count has
// to live outside the test.
int g_hostOpens = 0;
// Any name is accepted and answered with stream 777, so no file called host-file needs to exist.
void HostOpenRead(const int*, const int*, const char*, const int*, const int*, int* stream, int* status)
{
    ++g_hostOpens;
    *stream = 777;
    *status = 0;
}
void HostRead(const int*, const int* stream, const int* max, char* buffer, int* n, int* status)
{
    // The host serves its own stream only.
    *n = 0;
    *status = 13;
    // A read with room for at least one byte gets a single H; a maximum of 0 falls through to
    // status 13.
    if (*stream == 777 && *max > 0) {
        buffer[0] = 'H';
        *n = 1;
        *status = 0;
    }
}
}  // namespace

TEST(KernelFilesBorrowed, RequestsThatAreNotTheSystemsGoToTheHost)
{
    GX_TEST_reset();
    GX_SESSION_frustrum_t host;
    // Zeroing leaves all entries but the two set below null, so this host offers no writer.
    std::memset(&host, 0, sizeof host);
    host.open_read = HostOpenRead;
    host.read = HostRead;
    // The host's session must run before the guard is made; that is what makes the guard a
    // borrowed one.
    ASSERT_EQ(GX_TEST_start_host_session(&host, nullptr), GX_ERROR_no_errors);
    {
        // The inner block ends the guard before the kernel is reset.
        morvane::KernelSessionGuard guard;
        ASSERT_TRUE(guard.Borrowed());
        int guise = GX_guise_transmit, format = GX_format_text, skip = 0, stream = -1, status = -1;
        const char* name = "host-file";
        // The length of "host-file", without the terminating zero.
        int len = 9;
        morvane::OpenKernelFileForRead(&guise, &format, name, &len, &skip, &stream, &status);
        EXPECT_EQ(g_hostOpens, 1);
        EXPECT_EQ(stream, 777);
        int max = 4, n = 0;
        char buf[4];
        morvane::ReadKernelFile(&guise, &stream, &max, buf, &n, &status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(buf[0], 'H');
        // The system's own writer was filled in; its streams stay the system's.
        auto dir = testsupport::ScratchDir("borrowed");
        std::string file = (dir / "mine").string();
        int fileLen = static_cast<int>(file.size()), part2 = 0, mine = -1;
        morvane::OpenKernelFileForWrite(&guise, &format, file.c_str(), &fileLen, "", &part2, &mine, &status);
        EXPECT_EQ(status, 0);
        // Later calls carry only the stream number, so the system's streams must not share a
        // number with the host's.
        EXPECT_NE(mine, 777);
        int one = 1;
        morvane::WriteKernelFile(&guise, &mine, &one, "x", &status);
        EXPECT_EQ(status, 0);
    }
    GX_TEST_reset();
}
