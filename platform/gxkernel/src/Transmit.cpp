// Files through the session's file callbacks, and transmit / receive of bodies.

#include <algorithm>
#include <cstring>
#include <limits>
#include <set>

#include "Kernel.h"

namespace gx {

// What the kernel hands to open_write for the second part of a file's header.
const char kPart2Header[] = "SCHEMA=GXT_1;LENGTH_UNIT=m;";

namespace {

constexpr int kChunk = 1 << 16;
// Sizes and counts cross the callbacks as int, so a file may hold at most the largest int of
// bytes, in both directions.
constexpr std::size_t kMaxFile = std::size_t(std::numeric_limits<int>::max());

// Close is required for either direction; open and transfer only for the direction asked, so a
// session that registers just the reading callbacks can still receive.
bool FileCallbacks(const GX_SESSION_frustrum_t& f, bool writing)
{
    return f.close && (writing ? f.open_write && f.write : f.open_read && f.read);
}

}  // namespace

// The callback's own code goes to *status while the caller gets GX_ERROR_file_error; the failures
// found before opening leave *status at 0.
GX_ERROR_code_t WriteFile(int guise, int format, const char* name, const std::string& bytes, int closeAction,
                          int* status)
{
    *status = 0;
    // Works on a copy of the callback table, so one file is opened, written and closed by the same
    // set.
    const GX_SESSION_frustrum_t f = S().frustrum;
    if (!FileCallbacks(f, true)) return GX_ERROR_not_registered;
    if (bytes.size() > kMaxFile) return GX_ERROR_bad_value;
    int nameLength = int(std::strlen(name)), part2Length = int(std::strlen(kPart2Header));
    int stream = -1, st = 0;
    f.open_write(&guise, &format, name, &nameLength, kPart2Header, &part2Length, &stream, &st);
    if (st) {
        *status = st;
        return GX_ERROR_file_error;
    }
    // 150000 bytes go out as 65536, 65536 and 18928. Empty input skips the loop, and the file is
    // opened and closed with nothing written.
    for (std::size_t done = 0; done < bytes.size();) {
        int n = int(std::min<std::size_t>(kChunk, bytes.size() - done));
        f.write(&guise, &stream, &n, bytes.data() + done, &st);
        if (st) {
            *status = st;
            // The result of the aborting close goes to a separate variable, so that *status keeps
            // the code of the failed write.
            int abort = GX_close_abort, ignored = 0;
            f.close(&guise, &stream, &abort, &ignored);
            return GX_ERROR_file_error;
        }
        done += std::size_t(n);
    }
    // A failing close fails the whole write, even though every chunk was accepted.
    f.close(&guise, &stream, &closeAction, &st);
    if (st) {
        *status = st;
        return GX_ERROR_file_error;
    }
    return 0;
}

// On any failure bytes ends up empty. A chunk below 1 selects kChunk.
GX_ERROR_code_t ReadFile(int guise, int format, const char* name, bool skipHeader, std::string& bytes, int* status,
                         int chunk)
{
    *status = 0;
    bytes.clear();
    const GX_SESSION_frustrum_t f = S().frustrum;
    if (!FileCallbacks(f, false)) return GX_ERROR_not_registered;
    if (chunk < 1) chunk = kChunk;
    int nameLength = int(std::strlen(name)), skip = skipHeader ? 1 : 0;
    int stream = -1, st = 0;
    f.open_read(&guise, &format, name, &nameLength, &skip, &stream, &st);
    if (st) {
        *status = st;
        return GX_ERROR_file_error;
    }
    std::vector<char> buffer(static_cast<size_t>(chunk));
    GX_ERROR_code_t result = 0;
    for (;;) {
        int max = chunk, count = 0;
        st = 0;
        f.read(&guise, &stream, &max, buffer.data(), &count, &st);
        // Two endings are accepted: the nothing-read status, whose count is ignored, or success
        // with a count of 0.
        if (st == GX_FILE_status_nothing_read || (st == 0 && count == 0)) break;
        // The count comes from the callback, so it is checked against the buffer before append
        // reads that many bytes. A bad count with a zero st still returns GX_ERROR_file_error,
        // with *status 0.
        if (st || count < 0 || count > max || bytes.size() + std::size_t(count) > kMaxFile) {
            *status = st;
            result = GX_ERROR_file_error;
            break;
        }
        bytes.append(buffer.data(), std::size_t(count));
    }
    int action = GX_close_normal;
    st = 0;
    f.close(&guise, &stream, &action, &st);
    // The stream is closed after a failed read too, but an earlier error takes precedence over one
    // from close.
    if (!result && st) {
        *status = st;
        result = GX_ERROR_file_error;
    }
    if (result) bytes.clear();
    return result;
}

}  // namespace gx

using namespace gx;

extern "C" {

GX_ERROR_code_t GX_PART_transmit(int n_parts, const GX_PART_t* parts, const char* key,
                                 const GX_PART_transmit_o_t* options)
{
    GX_ENTER("GX_PART_transmit");
    GX_NEED(parts);
    GX_NEED(key);
    int format = options ? options->format : GX_format_text;
    if (n_parts < 1 || !*key || (format != GX_format_text && format != GX_format_binary))
        return call.Fail(GX_ERROR_bad_value);
    std::set<int> seen;
    for (int i = 0; i < n_parts; ++i) {
        Body* b;
        if (GX_ERROR_code_t e = Get(parts[i], b)) return call.Fail(e, parts[i]);
        // A part may be listed once: tags 5, 9, 5 fail at the third, reporting 5. All parts are
        // checked before the file is opened.
        if (!seen.insert(parts[i]).second) return call.Fail(GX_ERROR_bad_value, parts[i]);
    }
    // The text does not depend on format, which is only handed on to the open callback.
    std::string text = WriteBodies(std::vector<int>(parts, parts + n_parts));
    int status;
    return call.Pass(WriteFile(GX_guise_transmit, format, key, text, GX_close_normal, &status));
}

GX_ERROR_code_t GX_PART_receive(const char* key, const GX_PART_receive_o_t* options, int* n_parts, GX_PART_t** parts)
{
    GX_ENTER("GX_PART_receive");
    GX_NEED(n_parts);
    GX_NEED(parts);
    *n_parts = 0;
    *parts = nullptr;
    // Checked after the outputs are reset, so an error over the key leaves the caller with 0 and
    // null.
    GX_NEED(key);
    int format = options ? options->format : GX_format_text;
    if (!*key || (format != GX_format_text && format != GX_format_binary)) return call.Fail(GX_ERROR_bad_value);
    std::string text;
    int status;
    GX_CHECK(ReadFile(GX_guise_transmit, format, key, true, text, &status));
    std::vector<int> bodies;
    GX_CHECK(ReadText(text, Numbering::File, S().currentPartition, bodies));
    if (GX_ERROR_code_t e = ReturnArray(bodies, n_parts, parts)) {
        // The bodies already exist in the current partition, and without the array the caller
        // would have no tags to delete them by.
        for (int b : bodies) EraseBody(b);
        return call.Fail(e);
    }
    return 0;
}

}  // extern "C"
