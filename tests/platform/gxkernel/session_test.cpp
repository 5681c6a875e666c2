// Sessions, callback records, error and rollback callbacks, memory, test hooks.

#include <cstddef>

#include "KernelFixture.h"
#include "gxkernel/GxSupt.h"

using namespace kerneltest;

namespace {

// Exercises session start, registration of host callbacks, the error handler, kernel memory and
// the test drivers. Tests on the class below begin with no session running, because its Start
// override answers false, so they register callbacks and start the kernel themselves. Tests on
// KernelTest begin inside a running session. The usual pattern is to make a call, check its return
// code, then query the kernel or the Host singleton to see what the call changed. Host counters
// and records carry over between the steps of a test, so the order of steps within a test matters.
class NoSession : public KernelTest {
protected:
    bool Start() const override { return false; }
};

// Shared by the tests that register RecordError and not emptied between them, so a test that
// counts entries must clear it first.
std::vector<GX_ERROR_record_t> g_errors;
// Copies the record so it can be examined after the failing call has returned; the copy is
// shallow, so the function name is still the kernel's text. Returning the record's own result
// leaves the outcome unchanged.
int RecordError(GX_ERROR_record_t* record)
{
    g_errors.push_back(*record);
    return record->result;
}

}  // namespace

TEST_F(NoSession, PrecisionAnswers931UntilStartAndCallsNeedASession)
{
    // Preset to 0.0 so that the check after the refused call shows the output was left untouched.
    double precision = 0.0;
    EXPECT_EQ(GX_SESSION_ask_precision(&precision), 931);
    EXPECT_EQ(precision, 0.0);
    GX_BODY_t body = 0;
    EXPECT_EQ(GX_BODY_create_solid_block(1, 1, 1, nullptr, &body), GX_ERROR_no_session);

    // Version 1, no journal, user field 0, rollback 1. The same four values are read back through
    // GX_TEST_ask_starts at the end of the test.
    GX_SESSION_start_o_t options{1, nullptr, 0, 1};
    ASSERT_EQ(GX_SESSION_start(&options), 0);
    EXPECT_EQ(GX_SESSION_ask_precision(&precision), 0);
    EXPECT_GT(precision, 0.0);
    // A second start is refused while a session runs, and it is not counted: the hook below still
    // reports one start after two calls.
    EXPECT_EQ(GX_SESSION_start(&options), GX_ERROR_session_running);
    EXPECT_EQ(GX_SESSION_ask_precision(nullptr), GX_ERROR_null_argument);

    GX_SESSION_start_o_t seen{};
    EXPECT_EQ(GX_TEST_ask_starts(&seen), 1);
    EXPECT_EQ(seen.version, 1);
    EXPECT_EQ(seen.journal_file, nullptr);
    EXPECT_EQ(seen.user_field, 0);
    EXPECT_EQ(seen.rollback, 1);
}

TEST_F(NoSession, StartRefusesBadOptions)
{
    // Each set differs from the accepted {1, nullptr, 0, 1} in one field, so each error code can
    // be traced to that field. A journal is answered as unsupported, not as a bad value.
    GX_SESSION_start_o_t version2{2, nullptr, 0, 1}, journal{1, "journal", 0, 1}, rollback3{1, nullptr, 0, 3};
    EXPECT_EQ(GX_SESSION_start(&version2), GX_ERROR_bad_value);
    EXPECT_EQ(GX_SESSION_start(&journal), GX_ERROR_unsupported);
    EXPECT_EQ(GX_SESSION_start(&rollback3), GX_ERROR_bad_value);
    double precision;
    // The precision query serves as the probe for a running session: 931 means that none of the
    // three refused starts left one behind.
    EXPECT_EQ(GX_SESSION_ask_precision(&precision), 931);
}

TEST_F(NoSession, CallbackRecordsComeBackAsRegistered)
{
    // The 27 entries are asked and registered whole; a null entry stays null.
    GX_SESSION_frustrum_t record = Host::Record();
    record.allocate = nullptr;
    record.release = nullptr;
    // The cast only puts a recognisable address into slot 16; this test compares the pointer and
    // starts no session.
    record.other[16] = reinterpret_cast<GX_FRUSTRUM_other_f_t>(&Host::StartFiles);
    ASSERT_EQ(GX_SESSION_register_frustrum(&record), 0);
    GX_SESSION_frustrum_t asked;
    // Filling with 0xff first means an entry the kernel failed to write, above all one that should
    // be null, would differ from the registered record.
    std::memset(&asked, 0xff, sizeof asked);
    ASSERT_EQ(GX_SESSION_ask_frustrum(&asked), 0);
    EXPECT_EQ(std::memcmp(&asked, &record, sizeof record), 0);
    // Exactly 27 pointers leave no room for padding, so comparing the two records with memcmp is
    // meaningful.
    static_assert(sizeof(GX_SESSION_frustrum_t) == 27 * sizeof(void*));

    GX_ERROR_callbacks_t errors{RecordError}, back{};
    ASSERT_EQ(GX_ERROR_register_callbacks(&errors), 0);
    ASSERT_EQ(GX_ERROR_ask_callbacks(&back), 0);
    EXPECT_EQ(back.handler, &RecordError);

    EXPECT_EQ(GX_SESSION_register_frustrum(nullptr), GX_ERROR_null_argument);
    EXPECT_EQ(GX_ERROR_register_callbacks(nullptr), GX_ERROR_null_argument);
    EXPECT_EQ(GX_DELTA_register_callbacks(nullptr), GX_ERROR_null_argument);
}

TEST_F(NoSession, InjectedFailuresOfRegistrationAndStart)
{
    GX_SESSION_frustrum_t record = Host::Record();
    // The two numbers are how many calls pass first and how many then fail. With 0 and 1 the first
    // call fails and the second succeeds.
    GX_TEST_fail_call("GX_SESSION_register_frustrum", 0, 1, GX_ERROR_failed);
    EXPECT_EQ(GX_SESSION_register_frustrum(&record), GX_ERROR_failed);
    EXPECT_EQ(GX_SESSION_register_frustrum(&record), 0); // only once

    GX_ERROR_callbacks_t errors{RecordError};
    // With 1 and -1 one call passes and the following ones keep failing until the failures are
    // cleared.
    GX_TEST_fail_call("GX_ERROR_register_callbacks", 1, -1, GX_ERROR_not_registered);
    EXPECT_EQ(GX_ERROR_register_callbacks(&errors), 0);
    EXPECT_EQ(GX_ERROR_register_callbacks(&errors), GX_ERROR_not_registered);
    EXPECT_EQ(GX_ERROR_register_callbacks(&errors), GX_ERROR_not_registered);
    GX_TEST_clear_failures();

    GX_TEST_fail_call("GX_SESSION_start", 0, 1, GX_ERROR_failed);
    // The injected code comes back and no session results. The same call succeeds below, so null
    // options are accepted, and the start count of 1 shows the injected failure was not counted.
    EXPECT_EQ(GX_SESSION_start(nullptr), GX_ERROR_failed);
    double precision;
    EXPECT_EQ(GX_SESSION_ask_precision(&precision), 931);
    EXPECT_EQ(GX_SESSION_start(nullptr), 0);
    EXPECT_EQ(GX_TEST_ask_starts(nullptr), 1);
}

TEST_F(NoSession, HostRunSessionWithAPartlyFilledRecord)
{
    // Value initialisation makes the entries not set below null, which is what the later checks on
    // allocate and open_write rely on.
    GX_SESSION_frustrum_t partial{};
    partial.open_read = Host::OpenRead;
    partial.read = Host::Read;
    partial.close = Host::Close;
    ASSERT_EQ(GX_TEST_start_host_session(&partial, nullptr), 0);
    double precision;
    EXPECT_EQ(GX_SESSION_ask_precision(&precision), 0);
    GX_SESSION_frustrum_t asked;
    ASSERT_EQ(GX_SESSION_ask_frustrum(&asked), 0);
    EXPECT_EQ(asked.open_read, &Host::OpenRead);
    EXPECT_EQ(asked.allocate, nullptr);
    EXPECT_EQ(asked.open_write, nullptr);
    // Without the write callbacks a transmit cannot happen; memory comes from the heap.
    GX_BODY_t body = Block();
    EXPECT_EQ(GX_PART_transmit(1, &body, "part", nullptr), GX_ERROR_not_registered);
    int n;
    GX_FACE_t* faces;
    ASSERT_EQ(GX_BODY_ask_faces(body, &n, &faces), 0);
    // The face array was delivered although the host allocator was not called; GX_MEMORY_free must
    // still accept it.
    EXPECT_EQ(Host::Get().allocations, 0);
    EXPECT_EQ(GX_MEMORY_free(faces), 0);
}

TEST_F(NoSession, StartFilesCallbackThatFailsStopsTheStart)
{
    GX_SESSION_frustrum_t record = Host::Record();
    // A lambda without captures converts to a plain function pointer. The nonzero status it
    // reports turns into GX_ERROR_file_error from the start, and the session does not come up.
    record.start_files = [](int* status) { *status = 3; };
    ASSERT_EQ(GX_SESSION_register_frustrum(&record), 0);
    EXPECT_EQ(GX_SESSION_start(nullptr), GX_ERROR_file_error);
    double precision;
    EXPECT_EQ(GX_SESSION_ask_precision(&precision), 931);
}

TEST_F(KernelTest, ErrorHandlerHearsOfFailuresWithTheRecordLaidOutAsAgreed)
{
    // These offsets assume 8-byte pointers: the function name pointer fills bytes 0 to 7, so code
    // begins at 8. Reordering or resizing fields stops the build here.
    static_assert(offsetof(GX_ERROR_record_t, function) == 0);
    static_assert(offsetof(GX_ERROR_record_t, code) == 8);
    static_assert(offsetof(GX_ERROR_record_t, result) == 32);
    g_errors.clear();
    GX_ERROR_callbacks_t errors{RecordError};
    ASSERT_EQ(GX_ERROR_register_callbacks(&errors), 0);
    int type;
    // A tag that names no entity. The handler must see the function name, the code and the
    // offending tag of this one call.
    EXPECT_EQ(GX_BODY_ask_type(987654, &type), GX_ERROR_bad_tag);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_STREQ(g_errors[0].function, "GX_BODY_ask_type");
    EXPECT_EQ(g_errors[0].code, GX_ERROR_bad_tag);
    EXPECT_EQ(g_errors[0].entity, 987654);
    GX_ERROR_code_t last = 0;
    // The last error is held apart from the handler: it reads as bad tag here and as 0 after it is
    // cleared.
    EXPECT_EQ(GX_ERROR_ask_last(&last), 0);
    EXPECT_EQ(last, GX_ERROR_bad_tag);
    EXPECT_EQ(GX_ERROR_clear_last(), 0);
    EXPECT_EQ(GX_ERROR_ask_last(&last), 0);
    EXPECT_EQ(last, 0);

    int answer = 0;
    // The 1234 travels in the record's result field to RecordError, which returns it, and the hook
    // hands that return value back in answer.
    EXPECT_EQ(GX_TEST_raise_error(GX_ERROR_failed, GX_ERROR_serious, 0, 1234, &answer), 0);
    EXPECT_EQ(answer, 1234);
}

TEST_F(KernelTest, ArraysGoThroughTheMemoryCallbacksAndBackThroughRelease)
{
    Host& h = Host::Get();
    GX_BODY_t block = Block();
    // Taken after the block is made, so the differences below belong to the one Faces call: one
    // array allocated and one released.
    long allocations = h.allocations, releases = h.releases;
    EXPECT_EQ(Faces(block).size(), 6u);
    EXPECT_EQ(h.allocations, allocations + 1);
    EXPECT_EQ(h.releases, releases + 1);
    EXPECT_EQ(h.liveBytes, 0);

    void* memory = nullptr;
    ASSERT_EQ(GX_MEMORY_alloc(64, &memory), 0);
    EXPECT_EQ(GX_TEST_ask_live_arrays(), 1);
    // An array outlives a change of callbacks: it goes back through the release it came from.
    GX_SESSION_frustrum_t heapOnly = Host::Record();
    heapOnly.allocate = nullptr;
    heapOnly.release = nullptr;
    ASSERT_EQ(GX_SESSION_register_frustrum(&heapOnly), 0);
    EXPECT_EQ(GX_MEMORY_free(memory), 0);
    EXPECT_EQ(h.liveBytes, 0);
    // Once freed, the pointer is no longer known to the kernel, so a second free is refused. The
    // address of a local variable gets the same answer, while null is accepted.
    EXPECT_EQ(GX_MEMORY_free(memory), GX_ERROR_bad_value); // twice
    int local = 0;
    EXPECT_EQ(GX_MEMORY_free(&local), GX_ERROR_bad_value);
    EXPECT_EQ(GX_MEMORY_free(nullptr), 0);

    h.allocations = 0;
    GX_SESSION_frustrum_t refusing = Host::Record();
    refusing.allocate = [](const int*, char** m, int* status) {
        *m = nullptr;
        *status = 15;
    };
    ASSERT_EQ(GX_SESSION_register_frustrum(&refusing), 0);
    int n = -1;
    // Starts as a non-null pointer, so finding null afterwards proves that the failed call reset
    // it.
    GX_FACE_t* faces = reinterpret_cast<GX_FACE_t*>(&local);
    EXPECT_EQ(GX_BODY_ask_faces(block, &n, &faces), GX_ERROR_memory_full);
    EXPECT_EQ(faces, nullptr);
}

TEST_F(KernelTest, DriversCallEachRegisteredCallback)
{
    Host& h = Host::Get();
    int status = -1;
    ASSERT_EQ(GX_TEST_write_file(GX_guise_snapshot, GX_format_binary, "snap", "abc", 3, GX_close_normal, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(h.lastGuise, GX_guise_snapshot);
    EXPECT_EQ(h.lastFormat, GX_format_binary);
    EXPECT_EQ(h.lastPart2, "SCHEMA=GXT_1;LENGTH_UNIT=m;");

    char* bytes = nullptr;
    int n = 0;
    // With a skip of 1 the host's header is left out of the result. The 2 does not cap the length:
    // all three bytes of "abc" come back.
    ASSERT_EQ(GX_TEST_read_file(GX_guise_snapshot, GX_format_binary, "snap", 1, 2, &bytes, &n, &status), 0);
    EXPECT_EQ(std::string(bytes, size_t(n)), "abc");
    EXPECT_EQ(h.lastSkip, 1);
    GX_MEMORY_free(bytes);

    // Put straight into the host's store without a header, hence the skip of 0 in the read that
    // follows.
    h.files["model"] = "schema text";
    ASSERT_EQ(GX_TEST_read_file(GX_guise_schema, GX_format_text, "model", 0, 0, &bytes, &n, &status), 0);
    EXPECT_EQ(h.lastGuise, GX_guise_schema);
    EXPECT_EQ(h.lastSkip, 0);
    EXPECT_EQ(std::string(bytes, size_t(n)), "schema text");
    GX_MEMORY_free(bytes);
    // Two levels of failure: the call answers with the kernel's error, while status carries the
    // callback's own number.
    EXPECT_EQ(GX_TEST_read_file(GX_guise_schema, GX_format_text, "missing", 0, 0, &bytes, &n, &status),
              GX_ERROR_file_error);
    EXPECT_EQ(status, 2);

    // A failing write closes the file with the abort action.
    h.writeFailsAfter = 0;
    EXPECT_EQ(GX_TEST_write_file(GX_guise_transmit, GX_format_text, "broken", "x", 1, GX_close_normal, &status),
              GX_ERROR_file_error);
    // The caller asked for a normal close, but the failed write changes it to an abort, and the
    // host keeps no file under that key.
    EXPECT_EQ(status, 12);
    EXPECT_EQ(h.closeActions.back(), GX_close_abort);
    EXPECT_EQ(h.files.count("broken"), 0u);

    for (int which : {0, 1, 2}) {
        // Reset on each pass so that a 0 afterwards must have been written by the callback.
        status = -1;
        EXPECT_EQ(GX_TEST_files_callback(which, &status), 0);
        EXPECT_EQ(status, 0);
    }

    int number = 0;
    // The host chooses number, and the read and delete calls below need it to find the stored
    // bytes; 77 is the key the host records.
    ASSERT_EQ(GX_TEST_write_rollback(77, "delta", 5, &number, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(h.deltaKeys.back(), 77);
    char back[5];
    ASSERT_EQ(GX_TEST_read_rollback(number, 5, back, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(std::string(back, 5), "delta");
    // Asking for 6 bytes of a 5-byte delta: the driver itself answers 0 and the refusal appears in
    // status. The second delete below behaves alike, so both values have to be checked.
    EXPECT_EQ(GX_TEST_read_rollback(number, 6, back, &status), 0);
    EXPECT_EQ(status, 1082);
    EXPECT_EQ(GX_TEST_delete_rollback(number, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(GX_TEST_delete_rollback(number, &status), 0);
    EXPECT_EQ(status, 565);
}

TEST(GxSupt, InitAndFiniPair)
{
    // This test has no fixture, so it resets the kernel itself to make the count start from 0.
    GX_TEST_reset();
    GxSupt::init(false);
    GxSupt::init(false);
    EXPECT_EQ(GX_TEST_ask_supt_count(), 2);
    GxSupt::fini(false);
    GxSupt::fini(false);
    // One fini more than there were inits: the count must stop at 0 and not fall to -1.
    GxSupt::fini(false);
    EXPECT_EQ(GX_TEST_ask_supt_count(), 0);
}
