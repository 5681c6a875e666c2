// Kernel bodies inside JT files: transmitted through the kernel while the JT core
// library's file functions are its file callbacks, so the kernel's bytes go to (and
// come from) the in-memory store instead of files.

#include "JtFile.h"
#include "gxkernel/gx.h"
#include "jtcore/JtFrustrum.h"

namespace {

// Without the JT core library's functions in place the kernel would write real files.
bool CoreFunctionsRegistered(std::string& error)
{
    GX_SESSION_frustrum_t record{};
    // A failed query counts the same as foreign callbacks. All five functions must match, since
    // one left out would split a transfer between the store and real files.
    if (GX_SESSION_ask_frustrum(&record) != GX_ERROR_no_errors || record.open_write != openWriteFrustrumFile ||
        record.open_read != openReadFrustrumFile || record.write != writeToFrustrumFile ||
        record.read != readFromFrustrumFile || record.close != closeFrustrumFile) {
        error = "the kernel's file callbacks are not the JT core library's file functions";
        return false;
    }
    return true;
}

std::string NewKey()
{
    // Counts up across calls, so transmits and receives each get a store entry of their own:
    // tervex-bodies-1, then tervex-bodies-2.
    static unsigned counter = 0;
    return "tervex-bodies-" + std::to_string(++counter);
}

}  // namespace

bool TvxTransmitBodies(const std::vector<int>& tags, std::vector<char>& bytes, std::string& error)
{
    if (!CoreFunctionsRegistered(error)) return false;
    std::string key = NewKey();
    GX_PART_transmit_o_t options{GX_format_text};
    GX_ERROR_code_t code = GX_PART_transmit(int(tags.size()), tags.data(), key.c_str(), &options);
    if (code != GX_ERROR_no_errors) {
        // The kernel may have written part of its output before failing, so the entry is dropped
        // here.
        JtFrustrumStore::erase(key);
        error = "the kernel's transmit failed with code " + std::to_string(code);
        return false;
    }
    if (!JtFrustrumStore::take(key, bytes)) {
        error = "the kernel wrote nothing";
        return false;
    }
    return true;
}

bool TvxReceiveBodies(const std::vector<char>& bytes, size_t count, std::vector<int>& tags, std::string& error)
{
    if (!CoreFunctionsRegistered(error)) return false;
    std::string key = NewKey();
    // The bytes must be stored first, because the kernel opens and reads this key during the
    // receive.
    JtFrustrumStore::put(key, bytes);
    GX_PART_receive_o_t options{GX_format_text};
    int n = 0;
    GX_PART_t* parts = nullptr;
    GX_ERROR_code_t code = GX_PART_receive(key.c_str(), &options, &n, &parts);
    // Erased before the result is checked, so success and failure both leave no entry behind.
    JtFrustrumStore::erase(key);
    if (code != GX_ERROR_no_errors) {
        error = "the kernel's receive failed with code " + std::to_string(code);
        return false;
    }
    tags.assign(parts, parts + n);
    GX_MEMORY_free(parts);
    // With a count of 3 and only 2 bodies received, both are deleted from the kernel and tags ends
    // up empty, so the caller has nothing to clean up.
    if (size_t(n) != count) {
        TvxDeleteBodies(tags);
        tags.clear();
        error = "the kernel gave back " + std::to_string(n) + " bodies where the file holds " + std::to_string(count);
        return false;
    }
    return true;
}

void TvxDeleteBodies(const std::vector<int>& tags)
{
    if (!tags.empty()) GX_ENTITY_delete(int(tags.size()), tags.data());
}

std::vector<int> TvxBodyFaces(int body)
{
    int n = 0;
    GX_FACE_t* faces = nullptr;
    // A failed query gives the same empty list as a body without faces.
    if (GX_BODY_ask_faces(body, &n, &faces) != GX_ERROR_no_errors) return {};
    std::vector<int> out(faces, faces + n);
    GX_MEMORY_free(faces);
    return out;
}
