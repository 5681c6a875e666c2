// The byte and text forms of fields.

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

#include "Layout.h"
#include "Registry.h"
#include "Text.h"
#include "tervex/Tvx.h"

namespace {

// The tables by class code, each made the first time an entity of its class is met.
struct FieldTables {
    // Held while a table is built and published. A reader that finds its pointer in byCode takes
    // no lock.
    std::mutex making;
    // Owns every table through its own allocation, so the raw pointers in byCode and others stay
    // good when this vector grows.
    std::vector<std::unique_ptr<TvxClassFields>> owned;
    // Indexed by class code, null until that table is made. It must not be resized after
    // construction, because readers index it without the lock.
    std::vector<std::atomic<const TvxClassFields*>> byCode;
    std::map<int, const TvxClassFields*> others;  // classes outside the tables

    // Sizes byCode by the highest code plus one: a top code of 40 gives slots 0 to 40.
    FieldTables()
    {
        int top = 0;
        for (const TvxClassInfo& c : TvxClasses()) top = std::max(top, c.code);
        byCode = std::vector<std::atomic<const TvxClassFields*>>(size_t(top) + 1);
    }
};

FieldTables& Tables()
{
    static FieldTables tables;
    return tables;
}

}  // namespace

const TvxClassFields& TvxFieldsOf(const TvxEntity* e)
{
    FieldTables& tables = Tables();
    // A negative type id turns into a huge size_t, so it fails the range test and goes to the map.
    const size_t code = size_t(e->typeID());
    if (code < tables.byCode.size())
        if (const TvxClassFields* known = tables.byCode[code].load(std::memory_order_acquire)) return *known;
    std::lock_guard<std::mutex> lock(tables.making);
    if (code < tables.byCode.size()) {
        // Looks again under the lock, since another thread may have made the table between the
        // first look and the locking. Relaxed order is enough here because the mutex already
        // orders the two threads.
        if (const TvxClassFields* known = tables.byCode[code].load(std::memory_order_relaxed)) return *known;
    } else if (auto it = tables.others.find(int(code)); it != tables.others.end()) {
        return *it->second;
    }
    // Records where the fields lie instead of touching their values, so one entity serves to
    // describe its whole class.
    struct Recorder : TvxFieldVisitor {
        const TvxEntity* entity;
        TvxClassFields fields;
        explicit Recorder(const TvxEntity* e) : entity(e) {}
        void field(const char* name, void* f, const TvxFieldOps& ops) override
        {
            // The offset is counted from the TvxEntity address: an entity at 1000 with a field at
            // 1048 gives 48.
            TvxFieldSlot slot{name, static_cast<char*>(f) - reinterpret_cast<const char*>(entity), &ops};
            fields.slots.push_back(slot);
            if (ops.mayHold) fields.holding.push_back(slot);
        }
        void rareField(const char* name, void* holder, const TvxRareGroup& group, std::ptrdiff_t offset,
                       const TvxFieldOps& ops) override
        {
            // A rare field needs two offsets, its own as handed in by the entity and that of its
            // holder within the entity.
            TvxFieldSlot slot{name, offset, &ops, &group,
                              static_cast<char*>(holder) - reinterpret_cast<const char*>(entity)};
            fields.slots.push_back(slot);
            if (ops.mayHold) fields.holding.push_back(slot);
        }
    } recorder(e);
    const_cast<TvxEntity*>(e)->visitFields(recorder);
    // Counts backwards how many directly following slots share a slot's group and holder, so each
    // can build on its successor. If the last of three such slots holds 0, they end up with 2, 1
    // and 0. Lists of fewer than two slots skip the loop.
    for (std::vector<TvxFieldSlot>* list : {&recorder.fields.slots, &recorder.fields.holding})
        for (size_t k = list->size(); k-- > 1;) {
            const TvxFieldSlot& slot = (*list)[k - 1];
            const TvxFieldSlot& next = (*list)[k];
            if (slot.group && next.group == slot.group && next.holder == slot.holder)
                (*list)[k - 1].sameBlock = next.sameBlock + 1;
        }
    tables.owned.push_back(std::make_unique<TvxClassFields>(std::move(recorder.fields)));
    const TvxClassFields* made = tables.owned.back().get();
    if (code < tables.byCode.size())
        tables.byCode[code].store(made, std::memory_order_release);
    else
        tables.others.emplace(int(code), made);
    return *made;
}

void TvxOut::putEntity(const TvxEntity* entity)
{
    // Without a sink only presence is written, one byte of 1 or 0, and nothing that identifies the
    // entity.
    if (sink_) {
        sink_->put(*this, entity);
    } else {
        putU8(entity ? 1 : 0);
    }
}

void TvxOut::putWeakEntity(const TvxEntity* entity)
{
    if (sink_)
        sink_->putWeak(*this, entity);
    else
        putU8(entity ? 1 : 0);
}

bool TvxIn::getWeakEntity(std::function<void(TvxEntity*)> set)
{
    // None of the failing paths here calls set; otherwise it is handed to the source.
    if (!ok_) return false;
    if (!source_) return fail("a reference to another entity where none can be read");
    return source_->getWeak(*this, std::move(set));
}

bool TvxIn::getCount(uint64_t& n, size_t elementSize)
{
    if (!getU64(n)) return false;
    if (elementSize == 0) elementSize = 1;
    // Divides rather than multiplies, so a huge count cannot overflow its way past the test. With
    // 100 bytes left and elements of 8, 12 passes and 13 fails.
    if (n > remaining() / elementSize) return fail("a count larger than its block");
    return true;
}

bool TvxIn::getEntity(TvxEntity*& entity)
{
    entity = nullptr;
    if (!ok_) return false;
    if (!source_) return fail("a reference to another entity where none can be read");
    return source_->get(*this, entity);
}

bool TvxIn::fail(const std::string& message)
{
    // Keeps the first message only, as later failures tend to follow from it. Returning false lets
    // callers fail in one statement.
    if (ok_) {
        ok_ = false;
        error_ = message;
    }
    return false;
}

void TvxPrinter::number(long long v) { out_ += std::to_string(v); }

void TvxPrinter::number(unsigned long long v) { out_ += std::to_string(v); }

void TvxPrinter::number(double v, bool single)
{
    // Enough digits that the text gives back the same number.
    char buffer[40];
    // As a double, 0.1 prints as 0.10000000000000001; as a single, it prints as 0.100000001.
    std::snprintf(buffer, sizeof buffer, single ? "%.9g" : "%.17g", v);
    out_ += buffer;
}

void TvxPrinter::text(const std::u16string& units)
{
    out_ += '"';
    for (char c : TvxUtf16To8(units)) {
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out_ += buffer;
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}
