// The kernel file functions over an in-memory store of named blocks.

#include "jtcore/JtFrustrum.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Serves the kernel's file calls from a process-wide store, under one mutex that each function
// touching the store holds until it returns. An open gives a new stream number its own byte
// buffer; reads and writes work on that buffer, and a normal close moves written bytes into the
// named blocks. On the other side, put supplies a block for the kernel to read and take removes
// one it has written. The kernel functions report through status pointers and throw nothing of
// their own.
struct OpenFile {
    std::string name;
    bool writing = false;
    std::vector<char> bytes;
    size_t readPos = 0;
};

// Blocks and open files are kept apart, so put, take and erase do not disturb a stream already
// open. Stream numbers start at 1, which leaves 0 free for a failed open.
struct Store {
    std::mutex mutex;
    std::map<std::string, std::vector<char>> blocks;
    std::map<int, OpenFile> open;
    int nextStream = 1;
};

Store& TheStore()
{
    // Built on first use, so it is ready even for calls made while other static objects are being
    // constructed.
    static Store store;
    return store;
}

// Callers may pass null for a result they do not want.
void Set(int* status, int value)
{
    if (status) *status = value;
}

std::string Name(const char* name, const int* nameLength)
{
    if (!name) return {};
    // With a length the name need not be zero-terminated; the copy ends at the length or at a
    // zero, whichever comes first. "part" with length 3 gives "par". A missing or negative length
    // requires the terminator.
    if (nameLength && *nameLength >= 0) return std::string(name, strnlen(name, static_cast<size_t>(*nameLength)));
    return std::string(name);
}

}  // namespace

extern "C" {

void startFileFrustrum(int* status) { Set(status, JT_FRUSTRUM_ok); }

// Finished blocks stay in the store, and the stream counter is not reset, so numbers from before
// the abort stay unknown.
void abortFileFrustrum(int* status)
{
    // Drops the files still open: nothing half-written reaches the store.
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.open.clear();
    Set(status, JT_FRUSTRUM_ok);
}

// Files must be closed before the stop, as a write still open is dropped here.
void stopFileFrustrum(int* status) { abortFileFrustrum(status); }

void openReadFrustrumFile(const int*, const int*, const char* name, const int* nameLength, const int*, int* stream,
                          int* status)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string key = Name(name, nameLength);
    auto it = s.blocks.find(key);
    if (key.empty() || it == s.blocks.end()) {
        Set(stream, 0);
        Set(status, JT_FRUSTRUM_not_found);
        return;
    }
    int id = s.nextStream++;
    OpenFile& f = s.open[id];
    f.name = key;
    // The stream reads from its own copy, so the block may be replaced or taken before the close.
    f.bytes = it->second;
    Set(stream, id);
    Set(status, JT_FRUSTRUM_ok);
}

void openWriteFrustrumFile(const int*, const int*, const char* name, const int* nameLength, const char*, const int*,
                           int* stream, int* status)
{
    // The kernel's part-2 header is not needed: the bytes stay inside a JT file.
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string key = Name(name, nameLength);
    // A block without a name could not be found again. An existing block of the same name is not
    // touched here; it stays readable until the close replaces it.
    if (key.empty()) {
        Set(stream, 0);
        Set(status, JT_FRUSTRUM_bad_argument);
        return;
    }
    int id = s.nextStream++;
    OpenFile& f = s.open[id];
    f.name = key;
    f.writing = true;
    Set(stream, id);
    Set(status, JT_FRUSTRUM_ok);
}

void closeFrustrumFile(const int*, const int* stream, const int* action, int* status)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = stream ? s.open.find(*stream) : s.open.end();
    if (it == s.open.end()) {
        Set(status, JT_FRUSTRUM_bad_stream);
        return;
    }
    // A write reaches the store only when it is closed normally.
    if (it->second.writing && !(action && *action == GX_close_abort))
        s.blocks[it->second.name] = std::move(it->second.bytes);
    // Also discards the bytes of an aborted write, which leaves an earlier block of that name as
    // it was.
    s.open.erase(it);
    Set(status, JT_FRUSTRUM_ok);
}

void readFromFrustrumFile(const int*, const int* stream, const int* maxCount, char* buffer, int* countRead,
                          int* status)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Zeroed first, so that the error and end-of-file returns also report no bytes.
    Set(countRead, 0);
    auto it = stream ? s.open.find(*stream) : s.open.end();
    // A stream works in one direction only. A null buffer is accepted when no bytes are asked for.
    if (it == s.open.end() || it->second.writing || !maxCount || *maxCount < 0 || (*maxCount > 0 && !buffer)) {
        Set(status, JT_FRUSTRUM_bad_stream);
        return;
    }
    OpenFile& f = it->second;
    size_t left = f.bytes.size() - f.readPos;
    // The end is reported only when nothing is left; a short read is a success. With 10 bytes and
    // a maximum of 8, the calls give 8, then 2, then end of file.
    if (left == 0 && *maxCount > 0) {
        Set(status, JT_FRUSTRUM_end_of_file);
        return;
    }
    size_t n = std::min(left, static_cast<size_t>(*maxCount));
    if (n) std::memcpy(buffer, f.bytes.data() + f.readPos, n);
    f.readPos += n;
    Set(countRead, static_cast<int>(n));
    Set(status, JT_FRUSTRUM_ok);
}

void writeToFrustrumFile(const int*, const int* stream, const int* count, const char* characters, int* status)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = stream ? s.open.find(*stream) : s.open.end();
    if (it == s.open.end() || !it->second.writing || !count || *count < 0 || (*count > 0 && !characters)) {
        Set(status, JT_FRUSTRUM_bad_stream);
        return;
    }
    // Writes only append; there is no position to move.
    it->second.bytes.insert(it->second.bytes.end(), characters, characters + *count);
    Set(status, JT_FRUSTRUM_ok);
}

}  // extern "C"

namespace JtFrustrumStore {

void put(const std::string& name, std::vector<char> bytes)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.blocks[name] = std::move(bytes);
}

// Find and removal happen under one lock, so two callers cannot both get the same block. On false,
// bytes is left unchanged.
bool take(const std::string& name, std::vector<char>& bytes)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.blocks.find(name);
    if (it == s.blocks.end()) return false;
    bytes = std::move(it->second);
    s.blocks.erase(it);
    return true;
}

// The answer can be out of date once the lock is released; a caller that wants the block should
// rely on the result of take.
bool contains(const std::string& name)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.blocks.count(name) != 0;
}

void erase(const std::string& name)
{
    Store& s = TheStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.blocks.erase(name);
}

void fill(GX_SESSION_frustrum_t& record)
{
    record.start_files = startFileFrustrum;
    record.abort_files = abortFileFrustrum;
    record.stop_files = stopFileFrustrum;
    record.open_read = openReadFrustrumFile;
    record.open_write = openWriteFrustrumFile;
    record.close = closeFrustrumFile;
    record.read = readFromFrustrumFile;
    record.write = writeToFrustrumFile;
}

}  // namespace JtFrustrumStore
