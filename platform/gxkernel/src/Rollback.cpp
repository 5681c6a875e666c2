// Partitions and marks. A mark keeps the text form of its partition, through the
// session's rollback callbacks when they serve; going back reads it again.

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "Kernel.h"

namespace gx {

namespace {

// Size limit for a single read or write callback, which takes its length as an unsigned int;
// longer texts go through in several calls.
constexpr std::size_t kChunk = 1 << 20;

// A store counts as usable only when the rollback option is 1 and all six callbacks are set, so
// Store can call them without testing each pointer.
bool DeltaServes()
{
    const Session& s = S();
    const GX_DELTA_frustrum_t& d = s.delta;
    return s.options.rollback == 1 && d.open_for_write && d.open_for_read && d.close && d.write && d.read &&
           d.delete_delta;
}

// Puts the text in the delta store when DeltaServes allows it, otherwise in the mark itself. On an
// error the half-written delta is closed and deleted, and inStore is not set.
GX_ERROR_code_t Store(Pmark& m, const std::string& text)
{
    m.size = text.size();
    if (!DeltaServes()) {
        m.kept = text;
        return 0;
    }
    const GX_DELTA_frustrum_t d = S().delta;
    int number = 0;
    if (d.open_for_write(m.tag, &number)) return GX_ERROR_rollback_failed;
    // A text of 2.5 * kChunk goes out as two full chunks and one half chunk. An empty text makes
    // no write call, yet still gets an opened and closed delta.
    for (std::size_t done = 0; done < text.size();) {
        unsigned n = unsigned(std::min(kChunk, text.size() - done));
        if (d.write(number, n, text.data() + done)) {
            d.close(number);
            d.delete_delta(number);
            return GX_ERROR_rollback_failed;
        }
        done += n;
    }
    if (d.close(number)) {
        d.delete_delta(number);
        return GX_ERROR_rollback_failed;
    }
    // Set only after a successful close, so inStore means that a complete delta exists under this
    // number.
    m.inStore = true;
    m.number = number;
    return 0;
}

// Follows where this mark was stored, not what DeltaServes says now, since the session's settings
// may differ from those at the time of Store. On failure text may be partly filled.
GX_ERROR_code_t Load(const Pmark& m, std::string& text)
{
    if (!m.inStore) {
        text = m.kept;
        return 0;
    }
    const GX_DELTA_frustrum_t d = S().delta;
    if (!d.open_for_read || !d.read || !d.close) return GX_ERROR_rollback_failed;
    if (d.open_for_read(m.number)) return GX_ERROR_rollback_failed;
    // The length recorded by Store sizes the buffer up front, so the callback can write each chunk
    // straight into place.
    text.assign(m.size, '\0');
    GX_ERROR_code_t result = 0;
    for (std::size_t done = 0; done < m.size;) {
        unsigned n = unsigned(std::min(kChunk, m.size - done));
        if (d.read(m.number, n, text.data() + done)) {
            result = GX_ERROR_rollback_failed;
            break;
        }
        done += n;
    }
    // The delta is closed after a failed read too, and a failing close fails the whole load.
    if (d.close(m.number)) result = GX_ERROR_rollback_failed;
    return result;
}

// Drops only the stored delta; a text kept in the mark goes with the mark. The caller still has to
// erase the entity.
void Forget(const Pmark& m)
{
    if (m.inStore && S().delta.delete_delta) S().delta.delete_delta(m.number);
}

// Record texts by tag: a record starts on a line that begins with a letter.
std::map<int, std::string_view> Records(const std::string& text)
{
    // The views point into the caller's string, which must outlive the map and stay unchanged.
    std::map<int, std::string_view> out;
    std::size_t start = std::string::npos;
    int tag = 0;
    // Ends the open record just before the given position. Text before the first record, and
    // records whose tag is 0, are left out.
    auto close = [&](std::size_t end) {
        if (start != std::string::npos && tag) out[tag] = std::string_view(text).substr(start, end - start);
    };
    for (std::size_t p = 0; p < text.size();) {
        std::size_t eol = text.find('\n', p);
        if (eol == std::string::npos) eol = text.size();
        std::string_view line = std::string_view(text).substr(p, eol - p);
        bool frame = line.starts_with("GXT ") || line == "end";
        if (std::isalpha(static_cast<unsigned char>(text[p])) && !frame) {
            close(p);
            start = p;
            std::size_t space = text.find(' ', p);
            // For a line starting "abc 12 5" the tag is 12. Without a space on this line the tag
            // is 0; find may return a space from a later line or npos, and both fail the
            // comparison.
            tag = space < eol ? std::atoi(text.c_str() + space + 1) : 0;
        }
        p = eol + 1;
    }
    close(text.size());
    return out;
}

// Empties a partition but leaves its marks, which goto still needs afterwards.
void Clear(int partition)
{
    // Tags are collected first because erasing while iterating over the entities would invalidate
    // the iterator.
    std::vector<int> tags;
    for (auto& [tag, e] : S().entities)
        if (e->partition == partition && e->cls != GX_CLASS_pmark) tags.push_back(tag);
    // Attributes go through Erase while the other entities still exist; the second loop then drops
    // the rest directly, and a tag already gone does no harm there.
    for (int t : tags)
        if (As<Attrib>(t)) Erase(t);
    for (int t : tags) S().entities.erase(t);
}

}  // namespace

GX_ERROR_code_t MakeMark(Partition& p, int& mark)
{
    mark = 0;
    // The text is taken before the mark is inserted, so it describes the partition as it was
    // without the new mark.
    std::string text = WritePartition(p.tag);
    auto m = std::make_unique<Pmark>();
    m->preceding = p.marks.empty() ? 0 : p.marks.back();
    auto* pm = static_cast<Pmark*>(Insert(std::move(m), GX_CLASS_pmark, p.tag));
    if (!pm) return GX_ERROR_memory_full;
    if (GX_ERROR_code_t e = Store(*pm, text)) {
        S().entities.erase(pm->tag);
        return e;
    }
    // The mark joins the list last, so a failed Store has only the entity to undo. The list thus
    // runs from oldest to newest.
    p.marks.push_back(pm->tag);
    mark = pm->tag;
    return 0;
}

// A new partition gets its first mark at once, holding the empty state. If that mark fails, the
// partition is removed and tag stays 0.
GX_ERROR_code_t CreatePartition(int& tag)
{
    tag = 0;
    auto* p = static_cast<Partition*>(Insert(std::make_unique<Partition>(), GX_CLASS_partition, 0));
    if (!p) return GX_ERROR_memory_full;
    int mark;
    if (GX_ERROR_code_t e = MakeMark(*p, mark)) {
        S().entities.erase(p->tag);
        return e;
    }
    tag = p->tag;
    return 0;
}

}  // namespace gx

using namespace gx;

extern "C" {

GX_ERROR_code_t GX_SESSION_ask_curr_partition(GX_PARTITION_t* partition)
{
    GX_ENTER("GX_SESSION_ask_curr_partition");
    GX_NEED(partition);
    *partition = S().currentPartition;
    return 0;
}

GX_ERROR_code_t GX_PARTITION_create_empty(GX_PARTITION_t* partition)
{
    GX_ENTER("GX_PARTITION_create_empty");
    GX_NEED(partition);
    return call.Pass(CreatePartition(*partition));
}

GX_ERROR_code_t GX_PARTITION_set_type(GX_PARTITION_t partition, int type)
{
    GX_ENTER("GX_PARTITION_set_type");
    Partition* p;
    if (GX_ERROR_code_t e = Get(partition, p)) return call.Fail(e, partition);
    if (type != GX_PARTITION_type_standard && type != GX_PARTITION_type_light) return call.Fail(GX_ERROR_bad_value);
    p->type = type;
    return 0;
}


// The initial mark is the front of the list, or 0 when there is none. The preceding mark was fixed
// at creation and is 0 for the first.
GX_ASK_ONE(GX_PARTITION_ask_type, Partition, int, e->type)
GX_ASK_ONE(GX_PARTITION_ask_initial_pmark, Partition, GX_PMARK_t, e->marks.empty() ? 0 : e->marks.front())
GX_ASK_ONE(GX_PMARK_ask_preceding, Pmark, GX_PMARK_t, e->preceding)

GX_ERROR_code_t GX_PARTITION_set_current(GX_PARTITION_t partition)
{
    GX_ENTER("GX_PARTITION_set_current");
    Partition* p;
    if (GX_ERROR_code_t e = Get(partition, p)) return call.Fail(e, partition);
    S().currentPartition = partition;
    return 0;
}

GX_ERROR_code_t GX_PARTITION_ask_bodies(GX_PARTITION_t partition, int* n_bodies, GX_BODY_t** bodies)
{
    GX_ENTER("GX_PARTITION_ask_bodies");
    GX_NEED(n_bodies);
    GX_NEED(bodies);
    *n_bodies = 0;
    *bodies = nullptr;
    Partition* p;
    if (GX_ERROR_code_t e = Get(partition, p)) return call.Fail(e, partition);
    std::vector<int> out;
    for (auto& [tag, e] : S().entities)
        if (e->partition == partition && e->cls == GX_CLASS_body) out.push_back(tag);
    return call.Pass(ReturnArray(out, n_bodies, bodies));
}


GX_ERROR_code_t GX_PARTITION_make_pmark(GX_PARTITION_t partition, GX_PMARK_t* pmark)
{
    GX_ENTER("GX_PARTITION_make_pmark");
    GX_NEED(pmark);
    *pmark = 0;
    Partition* p;
    if (GX_ERROR_code_t e = Get(partition, p)) return call.Fail(e, partition);
    return call.Pass(MakeMark(*p, *pmark));
}

GX_ERROR_code_t GX_PARTITION_advance_pmark(GX_PARTITION_t partition, const GX_PARTITION_advance_pmark_o_t* options,
                                           GX_PMARK_t* pmark)
{
    GX_ENTER("GX_PARTITION_advance_pmark");
    GX_NEED(pmark);
    *pmark = 0;
    Partition* p;
    if (GX_ERROR_code_t e = Get(partition, p)) return call.Fail(e, partition);
    return call.Pass(MakeMark(*p, *pmark));
}


// Returns a partition to the state held by a mark, and reports the difference from the state
// before the call. The target mark survives and can be used again; later ones are dropped.
GX_ERROR_code_t GX_PMARK_goto_2(GX_PMARK_t pmark, const GX_PMARK_goto_o_t* options, int* n_new,
                                GX_ENTITY_t** new_entities, int* n_mod, GX_ENTITY_t** mod_entities, int* n_del,
                                GX_ENTITY_t** del_entities)
{
    GX_ENTER("GX_PMARK_goto_2");
    GX_NEED(n_new);
    GX_NEED(new_entities);
    GX_NEED(n_mod);
    GX_NEED(mod_entities);
    GX_NEED(n_del);
    GX_NEED(del_entities);
    *n_new = *n_mod = *n_del = 0;
    *new_entities = *mod_entities = *del_entities = nullptr;
    Pmark* m;
    if (GX_ERROR_code_t e = Get(pmark, m)) return call.Fail(e, pmark);
    auto* p = As<Partition>(m->partition);
    auto at = p ? std::find(p->marks.begin(), p->marks.end(), pmark) : std::vector<int>::iterator();
    if (!p || at == p->marks.end()) return call.Fail(GX_ERROR_bad_value, pmark);
    std::string then;
    // Loading comes before anything is cleared, so a failed load leaves the partition as it was.
    GX_CHECK(Load(*m, then));
    std::string now = WritePartition(p->tag);
    std::map<int, std::string_view> before = Records(then), after = Records(now);
    // Seen from the caller, the mark's state is the new one. If the mark holds 3, 4 and 7, and the
    // partition now holds 3, an altered 4 and 9, then 7 is added, 4 changed and 9 removed.
    std::vector<int> added, changed, removed;
    for (auto& [tag, text] : before) {
        auto it = after.find(tag);
        if (it == after.end()) added.push_back(tag);
        else if (it->second != text) changed.push_back(tag);
    }
    for (auto& [tag, text] : after)
        if (!before.count(tag)) removed.push_back(tag);

    Clear(p->tag);
    std::vector<int> bodies;
    // The entities are read back under the tags in the text, which is what lets the tag lists
    // above describe the result.
    if (ReadText(then, Numbering::Tags, p->tag, bodies)) return call.Fail(GX_ERROR_rollback_failed);
    // The later marks go.
    at = std::find(p->marks.begin(), p->marks.end(), pmark);
    // With marks 10, 20, 30 and a return to 10, both 20 and 30 go. Forget must run before the
    // erase, which destroys the mark holding the delta number.
    for (auto it = at + 1; it != p->marks.end(); ++it) {
        if (auto* later = As<Pmark>(*it)) Forget(*later);
        S().entities.erase(*it);
    }
    p->marks.erase(at + 1, p->marks.end());

    // Null options mean all flags are off: the state is still restored, but the counts stay 0 and
    // the arrays null.
    GX_PMARK_goto_o_t o{};
    if (options) o = *options;
    Arrays arrays;
    if (o.want_new) arrays.Add(added, n_new, new_entities);
    if (o.want_mod) arrays.Add(changed, n_mod, mod_entities);
    if (o.want_del) arrays.Add(removed, n_del, del_entities);
    return call.Pass(arrays.Done());
}

}  // extern "C"
