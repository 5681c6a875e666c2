// Kernel transmit receive through the system's own file callbacks: the input is the
// transmit file the callbacks read. What is received is transmitted again, through
// the same callbacks into the scratch folder, and must be received again alike.

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "frame/KernelFiles.h"
#include "frame/KernelSession.h"
#include "gxkernel/gx.h"
#include "gxkernel/testing.h"

namespace {

struct Received {
    GX_ERROR_code_t code = 0;
    int n = 0;
    GX_PART_t* parts = nullptr;
};

Received Receive(const std::string& key)
{
    Received r;
    GX_PART_receive_o_t options{GX_format_text};
    r.code = GX_PART_receive(key.c_str(), &options, &r.n, &r.parts);
    return r;
}

void Drop(Received& r)
{
    if (r.n > 0) GX_ENTITY_delete(r.n, r.parts);
    GX_MEMORY_free(r.parts);
    r = Received();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One kernel session for many inputs, as for many operations of one process;
    // what received attribute definitions pile up goes now and then.
    if (GX_TEST_ask_n_entities() > 20000) GX_TEST_reset();
    {
        morvane::KernelSessionGuard guard;
        std::string key = fuzzsupport::WriteInput("part.xmt_txt", data, size).string();
        int before = GX_TEST_ask_n_entities();
        Received first = Receive(key);
        if (first.code != GX_ERROR_no_errors) {
            if (first.n != 0 || first.parts) fuzzsupport::Fail("a failed receive handed out parts");
            if (GX_TEST_ask_n_entities() != before) fuzzsupport::Fail("a failed receive left entities behind");
        } else if (first.n > 0) {
            std::string again = (fuzzsupport::Scratch() / "again.xmt_txt").string();
            GX_PART_transmit_o_t options{GX_format_text};
            if (GX_PART_transmit(first.n, first.parts, again.c_str(), &options) != GX_ERROR_no_errors)
                fuzzsupport::Fail("received parts could not be transmitted");
            Received second = Receive(again);
            if (second.code != GX_ERROR_no_errors || second.n != first.n)
                fuzzsupport::Fail("transmitted parts did not come back");
            Drop(second);
        }
        Drop(first);
    }
    if (GX_TEST_ask_live_arrays() != 0) fuzzsupport::Fail("an array of the kernel was not freed");
    return 0;
}
