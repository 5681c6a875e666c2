/*
 * Lets one call use the kernel whether or not a session is already running. The outermost guard
 * records the registered entries, registers its own, starts a session if there is none and puts
 * the recorded entries back when it ends; guards made inside it register nothing. The rollback
 * callbacks keep their data apart from the guards, in a table on the C heap that stays until
 * TeardownAtUnload frees it. A rollback record is opened for writing, filled and closed before it
 * can be opened for reading or deleted.
 */
#include "frame/KernelSession.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frame/KernelFiles.h"
#include "norix_api/Exception.h"

namespace morvane {

namespace {

// The outermost guard, or null. The file callbacks get no context argument, so this is how they
// reach their stream table.
KernelSessionGuard* g_active = nullptr;

// The system's ten session entries, written into a record.
void FillSystemEntries(GX_SESSION_frustrum_t& r, bool onlyMissing)
{
    // For a borrowed session only empty entries are filled, so the host's allocator and file
    // functions stay in place; for a new one all ten are set.
    auto put = [onlyMissing](auto& entry, auto function) {
        if (!onlyMissing || !entry) entry = function;
    };
    put(r.start_files, StartKernelFiles);
    put(r.abort_files, StartKernelFiles);
    put(r.stop_files, StopKernelFiles);
    put(r.allocate, KernelAllocate);
    put(r.release, KernelFree);
    put(r.open_read, OpenKernelFileForRead);
    put(r.open_write, OpenKernelFileForWrite);
    put(r.close, CloseKernelFile);
    put(r.read, ReadKernelFile);
    put(r.write, WriteKernelFile);
}

// ---- Rollback store: a C-heap table of records, each a chain of 1024-byte blocks.

constexpr int kOk = 0;
constexpr int kBadRecord = 565;
constexpr int kNoMemory = 901;
constexpr int kPastEnd = 1082;
constexpr size_t kBlockBytes = 1024;

struct DeltaBlock {
    std::uint64_t used;
    DeltaBlock* next;
    char data[kBlockBytes];
};

// While writing, current is the last block; while reading, it is the block being read. The
// position counts within that block only, and only reading uses it.
struct DeltaRecord {
    std::int32_t key;
    std::int32_t open;
    std::int32_t readMode;
    DeltaBlock* first;
    DeltaBlock* current;
    std::int32_t position;
};

// Slot i holds record number i + 1, and a null slot is free. The slots are pointers, so growing
// the table does not move the records.
struct DeltaStore {
    DeltaRecord** table = nullptr;
    std::int32_t capacity = 0;
    bool initialised = false;
} g_store;

void InitDeltaStore()
{
    // Both the guard and OpenDeltaForWrite call this. A failed allocation leaves the flag unset,
    // so the next call tries again.
    if (g_store.initialised) return;
    g_store.table = static_cast<DeltaRecord**>(std::calloc(10, sizeof(DeltaRecord*)));
    if (!g_store.table) return;
    g_store.capacity = 10;
    g_store.initialised = true;
}

DeltaRecord* Record(int number)
{
    if (number < 1 || number > g_store.capacity || !g_store.table) return nullptr;
    return g_store.table[number - 1];
}

void FreeRecord(DeltaRecord* r)
{
    for (DeltaBlock* b = r->first; b;) {
        DeltaBlock* next = b->next;
        std::free(b);
        b = next;
    }
    std::free(r);
}

DeltaBlock* NewBlock()
{
    auto* b = static_cast<DeltaBlock*>(std::malloc(sizeof(DeltaBlock)));
    if (b) {
        b->used = 0;
        b->next = nullptr;
    }
    return b;
}

}  // namespace

KernelSessionGuard* ActiveKernelSessionGuard() { return g_active; }

KernelSessionGuard::KernelSessionGuard()
{
    if (g_active) return;  // an outer guard acts for this call
    g_active = this;

    std::memset(&recordedSession_, 0, sizeof recordedSession_);
    GX_SESSION_ask_frustrum(&recordedSession_);
    recordedError_.handler = nullptr;
    GX_ERROR_ask_callbacks(&recordedError_);

    double precision = 0.0;
    // Asking for the precision only probes for a session; the value itself is not used.
    borrowed_ = GX_SESSION_ask_precision(&precision) == GX_ERROR_no_session ? 0 : 1;

    GX_SESSION_frustrum_t record;
    GX_ERROR_callbacks_t error;
    if (borrowed_) {
        record = recordedSession_;
        FillSystemEntries(record, true);
        error.handler = recordedError_.handler ? recordedError_.handler : KernelErrorHandler;
    } else {
        std::memset(&record, 0, sizeof record);
        FillSystemEntries(record, false);
        error.handler = KernelErrorHandler;
    }

    if (GX_SESSION_register_frustrum(&record) != GX_ERROR_no_errors)
        Fail("GX_SESSION_register_frustrum failed");
    if (GX_ERROR_register_callbacks(&error) != GX_ERROR_no_errors)
        Fail("GX_ERROR_register_callbacks failed");
    if (borrowed_) return;

    // Only a session started here gets the rollback callbacks; a borrowed one keeps what it has.
    InitDeltaStore();
    GX_DELTA_frustrum_t delta{OpenDeltaForWrite, OpenDeltaForRead, CloseDelta, WriteDelta, ReadDelta, DeleteDelta};
    GX_DELTA_register_callbacks(&delta);
    GX_SESSION_start_o_t options{1, nullptr, 0, 1};
    // The destructor does not stop this session, so a later guard can find it running and take the
    // borrowed path. This is why the rollback records must outlive the guard that registered their
    // callbacks.
    if (GX_SESSION_start(&options) != GX_ERROR_no_errors) Fail("GX_SESSION_start failed");
}

// A constructor that throws never reaches its destructor: put back what was
// recorded and give up the active place first, so later calls and the unload still work.
void KernelSessionGuard::Fail(const char* text)
{
    g_active = nullptr;
    RestoreRecorded();
    DestroyStreams();
    throw norix_api::Exception(2, text);
}

KernelSessionGuard::~KernelSessionGuard()
{
    // An inner guard must not restore anything, or the outer one would lose its entries in the
    // middle of its work. The test also fails after TeardownAtUnload, which has already restored
    // them.
    if (g_active == this) {
        g_active = nullptr;
        RestoreRecorded();
    }
    DestroyStreams();
}

bool KernelSessionGuard::IsActive() const { return g_active == this; }

void KernelSessionGuard::RestoreRecorded()
{
    GX_SESSION_register_frustrum(&recordedSession_);
    GX_ERROR_register_callbacks(&recordedError_);
}

void KernelSessionGuard::DestroyStreams()
{
    for (auto e : streams_) delete e.value.stream;
    streams_.Clear();
}

void KernelSessionGuard::TeardownAtUnload()
{
    if (KernelSessionGuard* guard = g_active) {
        g_active = nullptr;
        guard->RestoreRecorded();
        guard->DestroyStreams();
    }
    // The rollback data lives for the process, but not beyond the code that serves it.
    for (std::int32_t i = 0; i < g_store.capacity; ++i)
        if (g_store.table[i]) FreeRecord(g_store.table[i]);
    std::free(g_store.table);
    // The reset also clears the initialised flag, so a later InitDeltaStore builds a new table
    // instead of using the freed one.
    g_store = DeltaStore{};
}

// ---- System callbacks

void StartKernelFiles(int* status)
{
    if (status) *status = 0;
}

void KernelAllocate(const int* n_bytes, char** memory, int* status)
{
    int n = n_bytes ? *n_bytes : 0;
    // The nothrow form keeps exceptions out of the kernel. A negative size gives null and status
    // 15, while zero bytes still give a valid pointer. KernelFree must pair with this operator.
    char* p = n >= 0 ? static_cast<char*>(::operator new(static_cast<size_t>(n), std::nothrow)) : nullptr;
    if (memory) *memory = p;
    if (status) *status = p ? 0 : 15;
}

void KernelFree(const int*, char** memory, int* status)
{
    if (memory && *memory) ::operator delete(*memory);
    if (status) *status = 0;
}

int KernelErrorHandler(GX_ERROR_record_t* record)
{
    if (!record) return 0;
    std::int32_t value;
    // The value is taken from byte 32 of the record, so this depends on the kernel's record
    // layout; a null record gives 0.
    std::memcpy(&value, reinterpret_cast<const char*>(record) + 32, sizeof value);
    return value;
}

// ---- Rollback callbacks

int OpenDeltaForWrite(GX_PMARK_t key, int* number)
{
    if (number) *number = 0;
    InitDeltaStore();
    if (!g_store.initialised) return kNoMemory;
    std::int32_t slot = -1;
    // The lowest free slot is used, so the number of a deleted record is given out again.
    for (std::int32_t i = 0; i < g_store.capacity; ++i)
        if (!g_store.table[i]) {
            slot = i;
            break;
        }
    if (slot < 0) {
        std::int32_t doubled = g_store.capacity * 2;
        // Kept in a separate pointer, so a failed realloc leaves the old table usable. Growing
        // from 10 to 20 puts the new record in slot 10, under number 11.
        auto* grown = static_cast<DeltaRecord**>(std::realloc(g_store.table, sizeof(DeltaRecord*) * static_cast<size_t>(doubled)));
        if (!grown) return kNoMemory;
        for (std::int32_t i = g_store.capacity; i < doubled; ++i) grown[i] = nullptr;
        slot = g_store.capacity;
        g_store.table = grown;
        g_store.capacity = doubled;
    }
    auto* r = static_cast<DeltaRecord*>(std::malloc(sizeof(DeltaRecord)));
    if (!r) return kNoMemory;
    *r = DeltaRecord{key, 1, 0, nullptr, nullptr, 0};
    g_store.table[slot] = r;
    if (number) *number = slot + 1;
    return kOk;
}

int OpenDeltaForRead(int number)
{
    DeltaRecord* r = Record(number);
    if (!r || r->open) return kBadRecord;
    r->current = r->first;
    r->open = 1;
    // Nothing sets this back, so a record that has once been opened for reading can no longer be
    // written. Opening it again starts from the first block.
    r->readMode = 1;
    r->position = 0;
    return kOk;
}

int CloseDelta(int number)
{
    DeltaRecord* r = Record(number);
    if (!r || !r->open) return kBadRecord;
    r->open = 0;
    return kOk;
}

int WriteDelta(int number, unsigned n_bytes, const char* bytes)
{
    DeltaRecord* r = Record(number);
    if (!r || !r->open || r->readMode) return kBadRecord;
    if (n_bytes && !bytes) return kBadRecord;
    if (!r->current) {
        r->first = r->current = NewBlock();
        if (!r->current) return kNoMemory;
    }
    size_t done = 0;
    // Fills the last block before adding another. Writing 1500 bytes to an empty record puts 1024
    // in the first block and 476 in the second; 600 more fill its remaining 548 and put 52 in a
    // third.
    while (done < n_bytes) {
        if (r->current->used == kBlockBytes) {
            DeltaBlock* b = NewBlock();
            if (!b) return kNoMemory;
            r->current->next = b;
            r->current = b;
        }
        size_t fit = std::min<size_t>(kBlockBytes - r->current->used, n_bytes - done);
        std::memcpy(r->current->data + r->current->used, bytes + done, fit);
        r->current->used += fit;
        done += fit;
    }
    return kOk;
}

int ReadDelta(int number, unsigned n_bytes, char* bytes)
{
    DeltaRecord* r = Record(number);
    if (!r || !r->open || !r->readMode) return kBadRecord;
    size_t done = 0;
    while (done < n_bytes) {
        // Only bytes that were written are ever handed out.
        if (!r->current) return kPastEnd;
        size_t left = static_cast<size_t>(r->current->used) - static_cast<size_t>(r->position);
        // The block is used up: go on to the next one, or report 1082 if there is none. Bytes
        // copied before that stay in the caller's buffer.
        if (left == 0) {
            if (!r->current->next) return kPastEnd;
            r->current = r->current->next;
            r->position = 0;
            continue;
        }
        size_t take = std::min(left, n_bytes - done);
        // A null buffer moves the read place on without copying.
        if (bytes) std::memcpy(bytes + done, r->current->data + r->position, take);
        r->position += static_cast<std::int32_t>(take);
        done += take;
    }
    return kOk;
}

int DeltaStoreCapacity() { return g_store.capacity; }

int DeleteDelta(int number)
{
    DeltaRecord* r = Record(number);
    // An open record cannot be deleted; it has to be closed first.
    if (!r || r->open) return kBadRecord;
    FreeRecord(r);
    g_store.table[number - 1] = nullptr;
    return kOk;
}

}  // namespace morvane
