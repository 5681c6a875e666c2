// The JT core library's kernel file functions over the in-memory store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jtcore/JtFrustrum.h"

namespace {

// Returns the stream number that the callback stored. The status starts at -1, so a callback that
// leaves it untouched fails the check as well.
int OpenWrite(const std::string& name)
{
    int guise = GX_guise_transmit, format = GX_format_text, length = int(name.size()), part2 = 0, stream = 0, status = -1;
    openWriteFrustrumFile(&guise, &format, name.c_str(), &length, "", &part2, &stream, &status);
    EXPECT_EQ(status, 0);
    return stream;
}

void Write(int stream, const std::string& bytes)
{
    int guise = GX_guise_transmit, count = int(bytes.size()), status = -1;
    writeToFrustrumFile(&guise, &stream, &count, bytes.data(), &status);
    EXPECT_EQ(status, 0);
}

// Hands the status back instead of checking it, because closing a stream after an abort is
// expected to be refused.
int Close(int stream, int action)
{
    int guise = GX_guise_transmit, status = -1;
    closeFrustrumFile(&guise, &stream, &action, &status);
    return status;
}

}  // namespace

TEST(JtFrustrum, WritesReachTheStoreWhenClosedAndReadBackInPieces)
{
    int s = OpenWrite("a");
    Write(s, "hello ");
    Write(s, "world");
    EXPECT_FALSE(JtFrustrumStore::contains("a"));  // nothing half-written is seen
    EXPECT_EQ(Close(s, GX_close_normal), 0);
    ASSERT_TRUE(JtFrustrumStore::contains("a"));

    int guise = GX_guise_transmit, format = GX_format_text, length = 1, skip = 1, stream = 0, status = -1;
    openReadFrustrumFile(&guise, &format, "a", &length, &skip, &stream, &status);
    ASSERT_EQ(status, 0);
    std::string back;
    char buffer[4];
    // Only the nothing-read status ends the loop. With full reads of four bytes the eleven arrive
    // as "hell", "o wo" and "rld", so one piece crosses the border between the two writes.
    for (;;) {
        int max = sizeof buffer, got = -1;
        readFromFrustrumFile(&guise, &stream, &max, buffer, &got, &status);
        if (status == GX_FILE_status_nothing_read) break;
        ASSERT_EQ(status, 0);
        back.append(buffer, size_t(got));
    }
    EXPECT_EQ(back, "hello world");
    EXPECT_EQ(Close(stream, GX_close_normal), 0);

    std::vector<char> taken;
    // take both hands the bytes over and removes the entry, so the name is gone afterwards.
    EXPECT_TRUE(JtFrustrumStore::take("a", taken));
    EXPECT_EQ(std::string(taken.begin(), taken.end()), "hello world");
    EXPECT_FALSE(JtFrustrumStore::contains("a"));
}

TEST(JtFrustrum, AbortedWritesAndUnknownStreamsLeaveNothing)
{
    int s = OpenWrite("b");
    Write(s, "partial");
    EXPECT_EQ(Close(s, GX_close_abort), 0);
    EXPECT_FALSE(JtFrustrumStore::contains("b"));

    s = OpenWrite("c");
    Write(s, "x");
    int status = -1;
    abortFileFrustrum(&status);  // the kernel gives up: open files go
    EXPECT_EQ(status, 0);
    // The number in s belonged to a stream that the abort dropped, so closing it is refused and
    // nothing reaches the store.
    EXPECT_NE(Close(s, GX_close_normal), 0);
    EXPECT_FALSE(JtFrustrumStore::contains("c"));

    int guise = GX_guise_transmit, format = GX_format_text, length = 7, skip = 0, stream = 0;
    openReadFrustrumFile(&guise, &format, "missing", &length, &skip, &stream, &status);
    EXPECT_EQ(status, JT_FRUSTRUM_not_found);
    // This number came from no open, so the write must end in a non-zero status.
    int bogus = 12345, count = 1;
    writeToFrustrumFile(&guise, &bogus, &count, "x", &status);
    EXPECT_NE(status, 0);

    GX_SESSION_frustrum_t record{};
    JtFrustrumStore::fill(record);
    EXPECT_EQ(record.open_write, openWriteFrustrumFile);
    EXPECT_EQ(record.allocate, nullptr);  // the memory entries stay as they were
}
