// Test hooks: reset, a host-run session, injected failures and drivers that make
// the kernel call each registered callback.

#include <cstring>
#include <string>

#include "Kernel.h"
#include "gxkernel/testing.h"

using namespace gx;

extern "C" {

// Lets tests set up, disturb and inspect the session directly, mostly by reading or changing its
// fields without opening a Call. Failures stored here take effect later, when the named function
// is entered. The drivers run a registered callback on its own: their return value tells whether
// it could be run, while the callback's own outcome comes back separately through a pointer.
void GX_TEST_reset(void) { Reset(); }

GX_ERROR_code_t GX_TEST_start_host_session(const GX_SESSION_frustrum_t* record, const GX_ERROR_callbacks_t* errors)
{
    GX_SESSION_frustrum_t none{};
    GX_ERROR_callbacks_t noHandler{};
    // Both sets are registered before the start, because the start already calls start_files. A
    // null argument installs an empty set and so removes earlier callbacks.
    if (GX_ERROR_code_t e = GX_SESSION_register_frustrum(record ? record : &none)) return e;
    if (GX_ERROR_code_t e = GX_ERROR_register_callbacks(errors ? errors : &noHandler)) return e;
    return GX_SESSION_start(nullptr);
}

// Naming a function again replaces its earlier entry. A negative times fails each call after the
// skipped ones until the failures are cleared.
void GX_TEST_fail_call(const char* function, int skip, int times, GX_ERROR_code_t code)
{
    if (!function || times == 0) return;
    S().injections[function] = Injection{skip < 0 ? 0 : skip, times, code};
}

void GX_TEST_clear_failures(void) { S().injections.clear(); }

int GX_TEST_ask_starts(GX_SESSION_start_o_t* last_options)
{
    if (last_options) *last_options = S().options;
    return S().starts;
}

int GX_TEST_ask_supt_count(void) { return S().suptCount; }

// Blocks survive a reset, so arrays left over from before it are still counted.
int GX_TEST_ask_live_arrays(void) { return int(S().blocks.size()); }

// A mesh counts as one, whatever its number of facets.
int GX_TEST_ask_n_entities(void) { return int(S().entities.size()); }

void GX_TEST_ask_facet_blocks(int* supplied, int* released)
{
    if (supplied) *supplied = S().suppliedBlocks;
    if (released) *released = S().releasedBlocks;
}

GX_ERROR_code_t GX_TEST_write_file(int guise, int format, const char* name, const char* bytes, int n_bytes,
                                   int close_action, int* status)
{
    if (!name || !status || n_bytes < 0 || (n_bytes > 0 && !bytes)) return GX_ERROR_null_argument;
    // The length is passed along, so zero bytes inside the data are kept. Null data is accepted
    // only with length 0.
    return WriteFile(guise, format, name, std::string(bytes ? bytes : "", size_t(n_bytes)), close_action, status);
}

GX_ERROR_code_t GX_TEST_read_file(int guise, int format, const char* name, int skip_header, int chunk, char** bytes,
                                  int* n_bytes, int* status)
{
    if (!name || !bytes || !n_bytes || !status) return GX_ERROR_null_argument;
    *bytes = nullptr;
    *n_bytes = 0;
    std::string text;
    if (GX_ERROR_code_t e = ReadFile(guise, format, name, skip_header != 0, text, status, chunk)) return e;
    std::vector<char> data(text.begin(), text.end());
    return ReturnArray(data, n_bytes, bytes);
}

GX_ERROR_code_t GX_TEST_files_callback(int which, int* status)
{
    if (!status) return GX_ERROR_null_argument;
    const GX_SESSION_frustrum_t& f = S().frustrum;
    // Any other value of which ends as not registered, just like a missing callback.
    GX_FILES_start_f_t fn = which == 0   ? f.start_files
                            : which == 1 ? f.abort_files
                            : which == 2 ? f.stop_files
                                         : nullptr;
    if (!fn) return GX_ERROR_not_registered;
    *status = 0;
    fn(status);
    return 0;
}

GX_ERROR_code_t GX_TEST_write_rollback(GX_PMARK_t key, const char* bytes, unsigned n_bytes, int* number, int* status)
{
    if (!number || !status || (n_bytes > 0 && !bytes)) return GX_ERROR_null_argument;
    // Works on a copy, so open, write and close come from one set even if a callback registers
    // another.
    const GX_DELTA_frustrum_t d = S().delta;
    if (!d.open_for_write || !d.write || !d.close) return GX_ERROR_not_registered;
    *status = d.open_for_write(key, number);
    if (*status) return 0;
    *status = d.write(*number, n_bytes, bytes);
    // Close follows every successful open, also after a failed write. The first failure wins:
    // write 3 and close 5 report 3.
    int closed = d.close(*number);
    if (!*status) *status = closed;
    return 0;
}

GX_ERROR_code_t GX_TEST_read_rollback(int number, unsigned n_bytes, char* bytes, int* status)
{
    if (!status) return GX_ERROR_null_argument;
    const GX_DELTA_frustrum_t d = S().delta;
    if (!d.open_for_read || !d.read || !d.close) return GX_ERROR_not_registered;
    *status = d.open_for_read(number);
    if (*status) return 0;
    *status = d.read(number, n_bytes, bytes);
    // As in writing, the file is closed after a failed read and the read's status is kept.
    int closed = d.close(number);
    if (!*status) *status = closed;
    return 0;
}

GX_ERROR_code_t GX_TEST_delete_rollback(int number, int* status)
{
    if (!status) return GX_ERROR_null_argument;
    if (!S().delta.delete_delta) return GX_ERROR_not_registered;
    *status = S().delta.delete_delta(number);
    return 0;
}

// Calls the handler directly, so the caller picks severity and result, the last error stays
// unchanged and the handler's answer is passed back.
GX_ERROR_code_t GX_TEST_raise_error(GX_ERROR_code_t code, int severity, GX_ENTITY_t entity, int result, int* answer)
{
    if (!answer) return GX_ERROR_null_argument;
    GX_ERROR_handler_f_t handler = S().errors.handler;
    if (!handler) return GX_ERROR_not_registered;
    GX_ERROR_record_t record{};
    record.function = "GX_TEST_raise_error";
    record.code = code;
    record.severity = severity;
    record.entity = entity;
    record.result = result;
    *answer = handler(&record);
    return 0;
}

}  // extern "C"
