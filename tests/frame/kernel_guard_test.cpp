// The kernel session guard, the system's session callbacks and the rollback store,
// with the kernel stand-in calling the registered callbacks.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/KernelFiles.h"
#include "frame/KernelSession.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "norix_api/Exception.h"

using morvane::KernelSessionGuard;

namespace {

// The tests expect no session at the start and count session starts from zero, so the kernel is
// reset before each test as well as after it.
class KernelGuard : public ::testing::Test {
protected:
    void SetUp() override { GX_TEST_reset(); }
    void TearDown() override { GX_TEST_reset(); }

    // The record is zeroed first, so an entry the kernel leaves unwritten reads as null and not as
    // stack content. Padding bytes are zeroed too, which the byte comparison at the end of the
    // host session test relies on.
    static GX_SESSION_frustrum_t Registered()
    {
        GX_SESSION_frustrum_t r;
        std::memset(&r, 0, sizeof r);
        GX_SESSION_ask_frustrum(&r);
        return r;
    }
    // The precision serves only as a probe: any result other than GX_ERROR_no_session counts as
    // running, and the value in p is dropped.
    static bool Running()
    {
        double p = 0;
        return GX_SESSION_ask_precision(&p) != GX_ERROR_no_session;
    }
};

// A host's own callbacks, told apart from the system's.
void HostStart(int* status) { *status = 0; }
void HostStop(int* status) { *status = 0; }
void HostOpenRead(const int*, const int*, const char*, const int*, const int*, int* stream, int* status)
{
    *stream = 777;
    *status = 0;
}
int HostErrors(GX_ERROR_record_t*) { return 42; }

}  // namespace

TEST_F(KernelGuard, WithoutASessionStartsOneWithTheSystemCallbacksAndPutsBackWhatItFound)
{
    ASSERT_FALSE(Running());
    {
        KernelSessionGuard guard;
        EXPECT_TRUE(guard.IsActive());
        EXPECT_FALSE(guard.Borrowed());
        EXPECT_TRUE(Running());
        GX_SESSION_frustrum_t r = Registered();
        EXPECT_EQ(r.start_files, &morvane::StartKernelFiles);
        EXPECT_EQ(r.abort_files, &morvane::StartKernelFiles);
        EXPECT_EQ(r.stop_files, &morvane::StopKernelFiles);
        EXPECT_EQ(r.allocate, &morvane::KernelAllocate);
        EXPECT_EQ(r.release, &morvane::KernelFree);
        EXPECT_EQ(r.open_read, &morvane::OpenKernelFileForRead);
        EXPECT_EQ(r.write, &morvane::WriteKernelFile);
        GX_ERROR_callbacks_t e{};
        GX_ERROR_ask_callbacks(&e);
        EXPECT_EQ(e.handler, &morvane::KernelErrorHandler);
        GX_SESSION_start_o_t options{};
        // The call returns the number of starts and, given a pointer, fills in the options used
        // for the start. With null it gives only the count.
        EXPECT_EQ(GX_TEST_ask_starts(&options), 1);
        EXPECT_EQ(options.version, 1);
        EXPECT_EQ(options.journal_file, nullptr);
        EXPECT_EQ(options.user_field, 0);
        EXPECT_EQ(options.rollback, 1);

        KernelSessionGuard inner;  // nested: changes nothing
        EXPECT_FALSE(inner.IsActive());
    }
    // The session stays; the (empty) record found at the start is back.
    EXPECT_TRUE(Running());
    EXPECT_EQ(Registered().open_read, nullptr);
    EXPECT_EQ(morvane::ActiveKernelSessionGuard(), nullptr);

    // The next outermost guard borrows the running session and fills the gaps again.
    KernelSessionGuard later;
    // The first guard left its session running, so this one starts none and the count stays at 1,
    // although the system's callbacks have to be registered again.
    EXPECT_TRUE(later.Borrowed());
    EXPECT_EQ(GX_TEST_ask_starts(nullptr), 1);
    EXPECT_EQ(Registered().open_read, &morvane::OpenKernelFileForRead);
}

TEST_F(KernelGuard, HostSessionKeepsTheHostsEntriesAndFillsOnlyTheMissingOnes)
{
    GX_SESSION_frustrum_t host;
    std::memset(&host, 0, sizeof host);
    host.start_files = HostStart;
    host.stop_files = HostStop;
    host.open_read = HostOpenRead;  // no memory callbacks, no writers
    GX_ERROR_callbacks_t hostErrors{HostErrors};
    ASSERT_EQ(GX_TEST_start_host_session(&host, &hostErrors), GX_ERROR_no_errors);
    {
        KernelSessionGuard guard;
        EXPECT_TRUE(guard.Borrowed());
        GX_SESSION_frustrum_t r = Registered();
        EXPECT_EQ(r.start_files, &HostStart);
        EXPECT_EQ(r.open_read, &HostOpenRead);
        EXPECT_EQ(r.allocate, &morvane::KernelAllocate);
        EXPECT_EQ(r.release, &morvane::KernelFree);
        EXPECT_EQ(r.open_write, &morvane::OpenKernelFileForWrite);
        GX_ERROR_callbacks_t e{};
        GX_ERROR_ask_callbacks(&e);
        EXPECT_EQ(e.handler, &HostErrors);
        EXPECT_EQ(GX_TEST_ask_starts(nullptr), 1);  // the host's start only
    }
    // The guard is destroyed by now. Comparing the whole record shows both that the host's entries
    // survived and that the entries the guard had filled in are null again.
    GX_SESSION_frustrum_t after = Registered();
    EXPECT_EQ(std::memcmp(&after, &host, sizeof host), 0);
}

TEST_F(KernelGuard, FailuresThrowCodeTwoAndLeaveNothingBehind)
{
    struct Case {
        const char* function;
        const char* text;
    };
    const Case cases[] = {
        {"GX_SESSION_register_frustrum", "GX_SESSION_register_frustrum failed"},
        {"GX_ERROR_register_callbacks", "GX_ERROR_register_callbacks failed"},
        {"GX_SESSION_start", "GX_SESSION_start failed"},
    };
    for (const Case& c : cases) {
        // The guard named next in the previous round left a session running. Without this reset
        // the following guard would borrow it and never reach GX_SESSION_start, so that case could
        // not fail.
        GX_TEST_reset();
        // Only the first call of the function fails. A later call succeeds, which lets the guard
        // named next at the end of the round work without clearing the failure.
        GX_TEST_fail_call(c.function, 0, 1, GX_ERROR_failed);
        try {
            // When a constructor throws, the destructor of the object does not run. Whatever the
            // guard registered before the failing call must therefore be undone by the constructor
            // itself, and the checks after the catch block test exactly that.
            KernelSessionGuard guard;
            ADD_FAILURE() << c.function << " did not throw";
        } catch (const norix_api::Exception& e) {
            EXPECT_EQ(e.GetCode(), 2);
            EXPECT_EQ(e.GetMessage().ToUtf8(), c.text);
        }
        // Nothing stays active, and the recorded callbacks are back.
        EXPECT_EQ(morvane::ActiveKernelSessionGuard(), nullptr) << c.function;
        EXPECT_EQ(Registered().open_read, nullptr) << c.function;
        GX_ERROR_callbacks_t e{};
        GX_ERROR_ask_callbacks(&e);
        EXPECT_EQ(e.handler, nullptr) << c.function;
        // The next guard acts normally.
        KernelSessionGuard next;
        EXPECT_TRUE(next.IsActive()) << c.function;
        EXPECT_TRUE(Running()) << c.function;
    }
}

TEST_F(KernelGuard, UnloadTeardownPutsBackTheRecordOfAGuardStillActive)
{
    // Allocated by hand so that the teardown can run while the guard still exists and its
    // destructor can run afterwards.
    auto* guard = new KernelSessionGuard();
    EXPECT_EQ(Registered().open_read, &morvane::OpenKernelFileForRead);
    KernelSessionGuard::TeardownAtUnload();
    EXPECT_EQ(morvane::ActiveKernelSessionGuard(), nullptr);
    EXPECT_EQ(Registered().open_read, nullptr);
    delete guard;  // inactive now: changes nothing more
    EXPECT_EQ(Registered().open_read, nullptr);
}

TEST_F(KernelGuard, MemoryAndErrorCallbacks)
{
    int n = 64, status = -1;
    char* p = nullptr;
    // The callbacks are called directly, before a guard exists, so they must work without a
    // session. Status starts at -1 and p at null, so the checks see values that KernelAllocate
    // wrote.
    morvane::KernelAllocate(&n, &p, &status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, 64);
    morvane::KernelFree(&n, &p, &status);
    EXPECT_EQ(status, 0);

    KernelSessionGuard guard;
    int answer = 0;
    GX_TEST_raise_error(GX_ERROR_bad_tag, 2, 0, 1234, &answer);
    EXPECT_EQ(answer, 1234);  // the record's value at byte 32, unchanged
}

TEST_F(KernelGuard, RollbackStoreThroughTheKernel)
{
    KernelSessionGuard guard;
    int status = 0;

    // 2048 bytes fill two blocks; reading crosses into the second one.
    std::vector<char> data(2048);
    // Since 7 and 256 have no common factor, 256 neighbouring bytes all differ, and data shifted
    // by fewer than 256 bytes would not compare equal.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    int number = 0;
    ASSERT_EQ(GX_TEST_write_rollback(5, data.data(), 2048, &number, &status), GX_ERROR_no_errors);
    EXPECT_EQ(status, 0);
    std::vector<char> back(2048);
    GX_TEST_read_rollback(number, 2048, back.data(), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back, data);

    // A read past what was written ends with 1082 and hands out nothing unwritten.
    int small = 0;
    GX_TEST_write_rollback(6, "abc", 3, &small, &status);
    char buf[8];
    // The filler makes untouched bytes visible. Of the 8 bytes requested only 3 exist, so the
    // buffer must end up as "abc#####", with the existing bytes delivered in spite of the error
    // status.
    std::memset(buf, '#', sizeof buf);
    GX_TEST_read_rollback(small, 8, buf, &status);
    EXPECT_EQ(status, 1082);
    EXPECT_EQ(std::string(buf, 3), "abc");
    EXPECT_EQ(std::string(buf + 3, 5), "#####");

    // Bad numbers and states.
    EXPECT_EQ(morvane::OpenDeltaForRead(0), 565);
    EXPECT_EQ(morvane::OpenDeltaForRead(999), 565);
    int open = 0;
    ASSERT_EQ(morvane::OpenDeltaForWrite(9, &open), 0);
    EXPECT_EQ(morvane::DeleteDelta(open), 565);  // still open: nothing freed
    EXPECT_EQ(morvane::OpenDeltaForRead(open), 565);
    EXPECT_EQ(morvane::ReadDelta(open, 1, buf), 565);  // not in read mode
    // Closing ends the write mode but keeps the record. A second close and a write are then
    // refused, while one delete succeeds and frees the number, so the second delete fails.
    EXPECT_EQ(morvane::CloseDelta(open), 0);
    EXPECT_EQ(morvane::CloseDelta(open), 565);
    EXPECT_EQ(morvane::WriteDelta(open, 1, "x"), 565);  // closed
    EXPECT_EQ(morvane::DeleteDelta(open), 0);
    EXPECT_EQ(morvane::DeleteDelta(open), 565);
    GX_TEST_delete_rollback(number, &status);
    EXPECT_EQ(status, 0);
    GX_TEST_delete_rollback(small, &status);
}

TEST_F(KernelGuard, TheEleventhRollbackRecordDoublesTheTable)
{
    KernelSessionGuard guard;
    EXPECT_EQ(morvane::DeltaStoreCapacity(), 10);
    // Numbers are positions plus one.
    std::vector<int> numbers;
    int first = 0;
    // Opens records until number 11 is handed out. In an empty store, numbers 1 to 10 fill the ten
    // places and the eleventh doubles the table to 20, so number 12 fits without further growth.
    // The ASSERT_LT stops the loop should 11 be skipped.
    for (;;) {
        int n = 0;
        ASSERT_EQ(morvane::OpenDeltaForWrite(1, &n), 0);
        numbers.push_back(n);
        if (!first) first = n;
        if (n == 11) break;
        ASSERT_LT(n, 11);
    }
    EXPECT_EQ(morvane::DeltaStoreCapacity(), 20);
    int twelfth = 0;
    ASSERT_EQ(morvane::OpenDeltaForWrite(1, &twelfth), 0);
    EXPECT_EQ(twelfth, 12);
    numbers.push_back(twelfth);
    // The records are still open for writing, and an open record cannot be deleted, so each one is
    // closed first.
    for (int n : numbers) {
        morvane::CloseDelta(n);
        EXPECT_EQ(morvane::DeleteDelta(n), 0);
    }
}
