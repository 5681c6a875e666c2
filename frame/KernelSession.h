#pragma once

#include <cstdint>

#include "gxkernel/gx.h"
#include "norix_api/FileStream.h"
#include "norix_api/Map.h"
#include "norix_api/String.h"

namespace morvane {

// One open kernel file of the active guard.
struct StreamInfo {
    norix_api::FileStream* stream = nullptr;
    norix_api::String name;
};

// The kernel set-up around one call of Process. Only the outermost guard acts: it
// records the kernel's callbacks, installs the system's own where they are needed,
// starts a session when none runs, and puts the recorded callbacks back at its end.
class KernelSessionGuard {
public:
    // Throws norix_api::Exception with code 2 when the callbacks cannot be
    // registered or the session cannot be started.
    KernelSessionGuard();
    ~KernelSessionGuard();
    KernelSessionGuard(const KernelSessionGuard&) = delete;
    KernelSessionGuard& operator=(const KernelSessionGuard&) = delete;

    bool IsActive() const;
    bool Borrowed() const { return borrowed_ != 0; }
    const GX_SESSION_frustrum_t& RecordedSession() const { return recordedSession_; }

    // The open kernel files, by stream number.
    norix_api::Map<std::int32_t, StreamInfo>& Streams() { return streams_; }
    std::int32_t NextStreamNumber() { return ++streamCounter_; }
    // Closes and forgets every stream.
    void DestroyStreams();

    // Unload: a guard still active puts back what it recorded.
    static void TeardownAtUnload();

private:
    void RestoreRecorded();
    [[noreturn]] void Fail(const char* text);

    GX_ERROR_callbacks_t recordedError_{};
    GX_SESSION_frustrum_t recordedSession_{};
    std::int32_t borrowed_ = 0;
    norix_api::Map<std::int32_t, StreamInfo> streams_;
    std::int32_t streamCounter_ = 0;
};

// The guard that acts, null when none does.
KernelSessionGuard* ActiveKernelSessionGuard();

// The system's own session callbacks.
void StartKernelFiles(int* status);
void KernelAllocate(const int* n_bytes, char** memory, int* status);
void KernelFree(const int* n_bytes, char** memory, int* status);
int KernelErrorHandler(GX_ERROR_record_t* record);

// The in-memory rollback store: 0 success, 565 bad number or state, 901 no memory,
// 1082 read past the data.
int OpenDeltaForWrite(GX_PMARK_t key, int* number);
int OpenDeltaForRead(int number);
int CloseDelta(int number);
int WriteDelta(int number, unsigned n_bytes, const char* bytes);
int ReadDelta(int number, unsigned n_bytes, char* bytes);
int DeleteDelta(int number);
// Entries of the rollback store's table (0 before the first session start).
int DeltaStoreCapacity();

}  // namespace morvane
