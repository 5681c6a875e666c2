/*
 * Implements the element of the model's tree: its elements, its attributes (slots), its content,
 * its id and the weak references that point at it. One word of an object holds either its source
 * line or the address of its anchor, a counted record that can outlive the object and also carries
 * rarely needed data: a root's id index and an owner's lists of elements by class. InsertElement
 * and Unlink keep that index and those lists in step with children_, while AppendLoadedElement
 * leaves both alone. Memory comes from the thread's open arena where that arena owns the object,
 * otherwise from the heap, and goes back by where it came from. A content that is a pure move is
 * kept as packed numbers and turned into text again on demand.
 */
#include "norix_api/Object.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>

#include "ModelSupport.h"
#include "ObjectInternal.h"
#include "norix_api/Allocator.h"
#include "norix_api/Errors.h"

namespace norix_api {

using model::kIdAttribute;

namespace {
// Memory for what a loaded object holds, in its arena while that is the thread's open one;
// null otherwise (the holder then allocates as it would).
void* LoadedBlock(const Object* o, std::size_t bytes)
{
    // The arena must own the object itself, not merely be open: the piece goes back with the
    // arena, so it may only serve an object that lies there too. Zero bytes give null, so a holder
    // that needs no block takes the plain path.
    internal::Arena* arena = internal::Arena::Current();
    return bytes && arena && arena->Owns(o) ? arena->TakeText(bytes) : nullptr;
}

// The same for the small pieces an object made in an open arena is given through the
// accessors (its first attributes and elements, short texts, a reference's list): they lie
// beside the object and go back with the arena, not one by one. Larger ones, which may grow
// on, are allocated as they would be.
constexpr std::size_t kLargestArenaPiece = 256;
void* ArenaPiece(const Object* o, std::size_t bytes)
{
    // The limit is inclusive: 256 bytes still come from the arena, 257 go to the holder's own
    // allocation.
    return bytes <= kLargestArenaPiece ? LoadedBlock(o, bytes) : nullptr;
}

// A text an accessor gives an object: beside it while its arena is open, when the object
// has no text there yet; one that replaces a text goes to the heap, so that setting a text
// again and again does not use up the arena.
void AssignText(const Object* o, CompactText& text, std::string_view value)
{
    // The emptiness test comes before anything is taken from the arena, since a piece there cannot
    // be given back singly. With a null block the text allocates for itself as needed.
    void* block = text.empty() ? ArenaPiece(o, CompactText::BlockBytes(value.size())) : nullptr;
    if (block) text.AssignKept(value, block);
    else text = value;
}
}  // namespace

// ---- weak references

WeakObject::WeakObject(Object* object)
{
    // GetAnchor makes the anchor if the object has none yet, so the first weak reference to an
    // object may allocate. The count taken here is given back by the destructor.
    if (object) {
        anchor_ = object->GetAnchor();
        ++anchor_->refs;
    }
}

WeakObject::WeakObject(const WeakObject& other) : anchor_(other.anchor_)
{
    if (anchor_) ++anchor_->refs;
}

// The copy counts the new anchor, the swap puts it in place, and the copy's destructor then lets
// go of the old anchor by the usual rule, so the release logic exists once.
WeakObject& WeakObject::operator=(const WeakObject& other)
{
    if (this != &other) {
        WeakObject copy(other);
        std::swap(anchor_, copy.anchor_);
    }
    return *this;
}

// An anchor ends with the later of two events: the death of its object and the loss of its last
// reference. Here the object may still live, and then the anchor stays with it even at a count of
// 0; ~Object handles the other order.
WeakObject::~WeakObject()
{
    if (anchor_ && --anchor_->refs == 0 && !anchor_->Live()) anchor_->Free();
}

Object* WeakObject::Get() const { return anchor_ ? anchor_->Live() : nullptr; }

// The link changes hands together with its count, so refs is not touched for it. The self test is
// needed because Unlink would drop the very link that is about to be taken.
RefItem& RefItem::operator=(RefItem&& other) noexcept
{
    if (this == &other) return *this;
    text = std::move(other.text);
    Unlink();
    link_ = other.link_;
    other.link_ = 0;
    return *this;
}

// A link is the address of an anchor, or the address of a ForeignRef marked with the kForeign bit,
// or 0. The result is null for a foreign link and for a target that has been destroyed, so callers
// must test it.
Object* RefItem::Target() const
{
    if (!link_ || (link_ & kForeign)) return nullptr;
    return reinterpret_cast<const Object::Anchor*>(link_)->Live();
}

// The new anchor is obtained and counted before the old link goes, so an allocation that throws
// leaves the item as it was. A null target just clears the link.
void RefItem::SetTarget(Object* target)
{
    Object::Anchor* anchor = target ? target->GetAnchor() : nullptr;
    if (anchor) ++anchor->refs;
    Unlink();
    link_ = reinterpret_cast<std::uintptr_t>(anchor);
}

void RefItem::SetForeign(ForeignRef foreign)
{
    // The item owns this copy and Unlink deletes it. The mark shares the word with the address, so
    // it must be masked off before the pointer is used; that works because the allocation's
    // alignment leaves the bit free.
    auto* held = new ForeignRef(std::move(foreign));
    Unlink();
    link_ = reinterpret_cast<std::uintptr_t>(held) | kForeign;
}

// Gives back what the link holds, by its kind: a foreign one is deleted, an anchor loses a count
// and is freed when that was the last and its object is dead. Setting the link to 0 afterwards
// makes a second call harmless.
void RefItem::Unlink()
{
    if (!link_) return;
    if (link_ & kForeign) {
        delete reinterpret_cast<ForeignRef*>(link_ & ~kForeign);
    } else {
        auto* anchor = reinterpret_cast<Object::Anchor*>(link_);
        if (--anchor->refs == 0 && !anchor->Live()) anchor->Free();
    }
    link_ = 0;
}

// Const because weak references and caches may be asked of a const object. The anchor takes over
// the source line, which has to be read before word_ is overwritten, and the two content flags are
// carried over since they live in the same word.
Object::Anchor& Object::TakeAnchor() const
{
    if (Anchor* anchor = AnchorOf()) return *anchor;
    auto* anchor = new Anchor(const_cast<Object*>(this), GetSourceLine(), false);
    word_ = (word_ & (kHasContent | kContentIsMove)) | reinterpret_cast<std::uintptr_t>(anchor);
    return *anchor;
}

// Like TakeAnchor, but puts the anchor beside the object while its arena is open. An anchor there
// takes a share of the arena as an object does, which Free gives back with Release; without room
// it falls back to the heap.
Object::Anchor* Object::GetLoadedAnchor()
{
    if (Anchor* anchor = AnchorOf()) return anchor;
    internal::Arena* arena = internal::Arena::Current();
    void* memory = arena && arena->Owns(this) ? arena->TakeObject(sizeof(Anchor)) : nullptr;
    if (!memory) return GetAnchor();
    auto* anchor = new (memory) Anchor(this, GetSourceLine(), true);
    word_ = (word_ & (kHasContent | kContentIsMove)) | reinterpret_cast<std::uintptr_t>(anchor);
    return anchor;
}

// May run only after Die, which is what tells an arena's anchor the arena to release. The callers
// see to it: they either test that Live() is null or have just called Die.
void Object::Anchor::Free()
{
    if (!inArena) return delete this;
    DeadArena()->Release();
}

std::uint32_t Object::GetSourceLine() const
{
    // Without an anchor the line sits in the word's upper bits, marked by kLine. Once there is an
    // anchor the line is found there, and 0 means that none was set.
    if (word_ & kLine) return static_cast<std::uint32_t>(word_ >> kLineShift);
    const Anchor* anchor = AnchorOf();
    return anchor ? anchor->line : 0;
}

void Object::SetSourceLine(std::uint32_t line)
{
    line &= 0x7fffffff;  // as many as the anchor keeps
    // With an anchor the word holds an address and must not be written, so the line goes into the
    // anchor. Otherwise the old line bits are replaced and the two content flags kept.
    if (Anchor* anchor = AnchorOf()) anchor->line = line;
    else word_ = (word_ & (kHasContent | kContentIsMove)) | kLine | (std::uintptr_t(line) << kLineShift);
}

// Looks at this object alone, without going up to the root and without making an anchor; null when
// there is no such data.
Object::RootData* Object::OwnRootData() const
{
    const Anchor* anchor = AnchorOf();
    return anchor ? anchor->GetRootData() : nullptr;
}

Object::ElementCache* Object::Cache() const
{
    const Anchor* anchor = AnchorOf();
    return anchor ? anchor->GetCache() : nullptr;
}

// The anchor's word points either straight at the object or at the Rare block, which then holds
// the object pointer. That pointer is put back before the block is deleted, so the anchor still
// knows its object.
void Object::Anchor::DropRare()
{
    Rare* rare = RareData();
    if (!rare) return;
    word_ = reinterpret_cast<std::uintptr_t>(rare->object);
    delete rare->rootData;
    delete rare->cache;
    delete rare;
}

Object::Anchor* Object::GetAnchor() { return &TakeAnchor(); }

// A slot without a description keeps name, zero byte and value in one text: the name "note" with
// the value "abc" is stored as note, 0, abc, and the name ends at the zero.
std::string_view AttributeSlot::Name() const
{
    if (info) return info->xmlName;
    std::string_view t = text;
    return t.substr(0, t.find('\0'));
}

// A slot that holds a reference list has no text of its own; the shared empty one lets callers
// take a reference in either case.
const CompactText& AttributeSlot::Text() const
{
    static const CompactText kNone;
    return refs ? kNone : text;
}

// For note, 0, abc the zero is at index 4 and the value starts at 5. A text without a zero has a
// name and an empty value.
std::string_view AttributeSlot::Value() const
{
    std::string_view t = Text();
    if (info) return t;
    std::size_t zero = t.find('\0');
    return zero == std::string_view::npos ? std::string_view() : t.substr(zero + 1);
}

// ---- reference lists

namespace {
// The block of a present, empty list: never freed, never written.
alignas(8) const std::uint32_t kEmptyList[2] = {0, std::uint32_t(1) << 31};
}  // namespace

// A heap block changes hands whole, and other is left without a list. A kept block has its items
// moved one by one into a block of this list's own. If other has no list, this one ends up without
// one too.
RefList& RefList::operator=(RefList&& other) noexcept
{
    if (this == &other) return *this;
    Reset();
    Header* block = other.Block();
    if (block && (block->capacity & kKept)) {
        // A block the list does not own never leaves the holder that keeps it.
        if (other.empty()) MakeEmpty();
        else MoveTo(other.size());
        for (RefItem& item : other) push_back(std::move(item));
        other.Reset();
        return *this;
    }
    if (!block) return *this;
    SetBlock(block);
    other.word_ = CompactText::kEmptyWord;
    return *this;
}

// The word may hold a text instead of a list, and that text is released here. A list's old block
// is not: the caller must have disposed of it already, as Reset and MoveTo do.
void RefList::SetBlock(Header* block)
{
    if (!Block()) CompactText::ReleaseWord(word_);
    word_ = reinterpret_cast<std::uintptr_t>(block) | kPresent;
}

// Leaves the word as an empty text. When there is no list it does nothing, so a text held in the
// word survives the call.
void RefList::Reset()
{
    Header* block = Block();
    if (!block) return;
    // Each item lets go of its target's anchor: a long list's are misses one after the
    // other, asked for some items ahead.
    RefItem* items = Items();
    const std::size_t n = size();
    constexpr std::size_t kAhead = 16;
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) items[k + kAhead].PrefetchTarget();
        items[k].~RefItem();
    }
    // A kept block belongs to an arena or is the shared empty one, so only its items are destroyed
    // here.
    if (!(block->capacity & kKept)) ::operator delete(block);
    word_ = CompactText::kEmptyWord;
}

// Makes the list present but empty without allocating. The shared block has size and capacity 0,
// so the first push_back moves to a fresh block before it writes anything; that is what makes the
// const_cast acceptable.
void RefList::MakeEmpty()
{
    Reset();
    SetBlock(reinterpret_cast<Header*>(const_cast<std::uint32_t*>(kEmptyList)));
}

// The block must have BlockBytes(n) bytes and outlive its use here, as it is not freed by the
// list. If the list outgrows it, MoveTo simply leaves it behind.
void RefList::AssignKept(std::size_t n, void* block)
{
    Reset();
    auto* header = static_cast<Header*>(block);
    header->size = 0;
    header->capacity = static_cast<std::uint32_t>(n) | kKept;
    SetBlock(header);
}

// Moves the items to a heap block with room for n, which must be at least size(). Also serves a
// list that has no block yet: it then moves nothing and makes the list present.
void RefList::MoveTo(std::size_t n)
{
    auto* block = static_cast<Header*>(::operator new(BlockBytes(n)));
    block->size = static_cast<std::uint32_t>(size());
    block->capacity = static_cast<std::uint32_t>(n);
    auto* items = reinterpret_cast<RefItem*>(block + 1);
    for (std::size_t k = 0; k < size(); ++k) {
        new (items + k) RefItem(std::move(Items()[k]));
        Items()[k].~RefItem();
    }
    Header* old = Block();
    if (old && !(old->capacity & kKept)) ::operator delete(old);
    SetBlock(block);
}

// A list without a block gets one even for n = 0, so after this call the list is present in every
// case.
void RefList::reserve(std::size_t n)
{
    if (!Block() || n > Capacity()) MoveTo(std::max(n, size()));
}

// The capacity doubles from 1 (1, 2, 4, 8), so appending n items moves them a number of times that
// grows only with log n. The item comes by value, so it does not lie in the block that growth
// gives up.
void RefList::push_back(RefItem item)
{
    if (!Block() || size() == Capacity()) MoveTo(size() ? 2 * size() : 1);
    new (end()) RefItem(std::move(item));
    ++Block()->size;
}

RefItem* RefList::insert(const RefItem* pos, RefItem item)
{
    // The position is turned into an index at once, because MoveTo would leave the pointer aimed
    // at the old block. A position at the end, or any in a list without a block, appends.
    const std::size_t i = Block() ? static_cast<std::size_t>(pos - Items()) : 0;
    if (i >= size()) {
        push_back(std::move(item));
        return end() - 1;
    }
    if (size() == Capacity()) MoveTo(2 * size());
    RefItem* items = Items();
    const std::size_t n = size();
    // The place past the end is raw memory, so the last item is constructed there and the others
    // are assigned. Inserting x at 1 into a, b, c puts c at 3, then b at 2, then x at 1.
    new (items + n) RefItem(std::move(items[n - 1]));
    ++Block()->size;
    for (std::size_t k = n - 1; k > i; --k) items[k] = std::move(items[k - 1]);
    items[i] = std::move(item);
    return items + i;
}

// ---- construction and destruction

// An object's memory is either a piece of an arena's block or an allocation of its own;
// its address tells which (Arena::Of), so that a delete gives it back to the right place.
void* Object::operator new(std::size_t size) noexcept { return Allocate(size, 0); }

// Asks which arena the address lies in rather than which is open: an object is usually deleted
// long after its arena was closed. One object is one reference of its arena.
void Object::operator delete(void* pointer) noexcept
{
    if (!pointer) return;
    if (internal::Arena* arena = internal::Arena::Of(pointer)) arena->Release();
    else Allocator::deallocate(pointer);
}

// Null reports a refusal or a lack of memory. As operator new is noexcept, a new-expression then
// yields null without running the constructor, so makers of objects must test for it. An arena
// that has no room is no failure; the object goes to the heap.
void* Object::Allocate(std::size_t size, ClassId id) noexcept
{
    if (internal::CreationFails(id)) return nullptr;
    if (internal::Arena* arena = internal::Arena::Current()) {
        if (!internal::CountAllocation()) return nullptr;
        if (void* object = arena->TakeObject(size)) return object;
    }
    return Allocator::allocate(size);
}

namespace {
// Gives back the memory of the objects a teardown destroyed: an arena's references in
// one step per run of objects from it, so that a loaded document's end costs no atomic
// operation per object. Objects made one after the other lie in one block: the one found
// last is asked first. It stays while its arena has references here to give back.
class Releases {
public:
    Releases() = default;
    Releases(const Releases&) = delete;
    Releases& operator=(const Releases&) = delete;
    // The last run has no following object to trigger its release, so it is given back here.
    ~Releases() { Flush(); }
    void Add(void* object)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(object);
        // The end is exclusive: an object that starts exactly there belongs to other memory. A hit
        // costs two comparisons and no lookup, so 1000 objects lying one after the other in two
        // blocks of one arena need two lookups and a single Release(1000).
        if (arena_ && at >= blockBegin_ && at < blockEnd_) {
            ++count_;
            return;
        }
        const void *begin, *end;
        internal::Arena* arena = internal::Arena::Of(object, begin, end);
        if (!arena) return Allocator::deallocate(object);
        // Another block of the same arena only changes the bounds and the count goes on; another
        // arena first has to get back what was counted for the old one.
        if (arena != arena_) {
            Flush();
            arena_ = arena;
        }
        blockBegin_ = reinterpret_cast<std::uintptr_t>(begin);
        blockEnd_ = reinterpret_cast<std::uintptr_t>(end);
        ++count_;
    }

private:
    void Flush()
    {
        // The release may be the arena's last, so the pointer is dropped right after it. With
        // arena_ null the old block bounds are no longer looked at.
        if (arena_) arena_->Release(count_);
        arena_ = nullptr;
        count_ = 0;
    }
    internal::Arena* arena_ = nullptr;
    std::uintptr_t blockBegin_ = 0;
    std::uintptr_t blockEnd_ = 0;
    std::size_t count_ = 0;
};
}  // namespace

Object::~Object()
{
    // Takes the ids of this whole tree out of the owner's index and the object out of its owner's
    // elements, while both can still be reached through owner_.
    if (owner_) Unlink();
    if (!children_.empty()) {
        // Iterative, so that a very deep tree cannot exhaust the stack: in document order with
        // a step per level (the element and the next of its elements), each element destroyed
        // after its own. Every class of the model gives its memory back through Object's
        // delete, so each element's memory is given back here, the arena's share counted for
        // the whole tree.
        struct Step {
            Object* object;
            std::size_t next;
        };
        std::vector<Step> work{{this, 0}};
        Releases releases;
        auto destroy = [&releases](Object* o) {
            // By now the element's own elements are destroyed. Clearing the list and the owner
            // keeps the nested destructor from walking them again or unlinking itself from an
            // owner that is on its way out.
            o->children_.clear();
            o->owner_ = nullptr;
            // The start of the whole object, as it was allocated, can only be asked for while the
            // object still has its dynamic type, so this comes before the destructor call.
            void* memory = dynamic_cast<void*>(o);
            o->~Object();
            releases.Add(memory);
        };
        while (!work.empty()) {
            Step& step = work.back();
            CompactVector<Object*>& elements = step.object->children_;
            if (step.next == elements.size()) {
                Object* done = step.object;
                work.pop_back();
                // The bottom step is the object whose destructor is running; its memory is given
                // back by whoever deleted it.
                if (done != this) destroy(done);
                continue;
            }
            // Ask early for what the next ones will touch: the one four on, the anchor and
            // attributes of the one two on.
            if (step.next + 4 < elements.size()) __builtin_prefetch(elements[step.next + 4]);
            if (step.next + 2 < elements.size()) {
                const Object* next = elements[step.next + 2];
                __builtin_prefetch(next->AnchorOf());
                __builtin_prefetch(next->slots_.begin());
            }
            // The count goes up before the push, since push_back may move the steps and leave the
            // reference to this one stale. An element without elements needs no step and is
            // destroyed at once.
            Object* c = elements[step.next++];
            if (c->children_.empty()) destroy(c);
            else work.push_back({c, 0});
        }
    }
    children_.Reset();
    if (Anchor* anchor = AnchorOf()) {
        // From here on Live() gives null to whoever still refers to the object. The arena is
        // looked up by the object's address now, while its memory is still there. If references
        // remain, the last of them frees the anchor.
        anchor->Die(anchor->inArena ? internal::ArenaOf(this) : nullptr);
        if (anchor->refs == 0) anchor->Free();
    }
}

void Object::AttachTo(Object* owner)
{
    if (owner) owner->AddElement(this);
}

// ---- class

String Object::GetClassName() const { return String(GetClassInfo().name); }

bool Object::Is(const String& className) const
{
    const ClassInfo* c = FindClass(className);
    // An unknown name, or a class whose id is 0, matches nothing.
    return c && c->id != 0 && Is(c->id);
}

// ---- identity

std::string_view IdIndex::IdOf(const Object* o)
{
    const CompactText* t = o->FindText(&kIdAttribute);
    return t ? t->View() : std::string_view();
}

String Object::GetId() const
{
    const CompactText* t = FindText(&kIdAttribute);
    return t ? String(t->View()) : String();
}

bool Object::HasId() const { return FindSlot(&kIdAttribute) != nullptr; }

// Works from any object of the tree, since the data hangs on the root. The index is built only
// when it is first asked for; indexed must be set before RegisterIds, which otherwise returns
// without entering anything.
Object::RootData* Object::GetRootData(bool create)
{
    Object* root = GetRoot();
    RootData* data = root->OwnRootData();
    if (!data && create) {
        data = root->TakeAnchor().TakeRare().rootData = new RootData();
        data->indexed = true;
        root->RegisterIds(data);
    }
    return data;
}

// Treats this object as the root and starts with an empty index that counts as built. The ids
// already in the tree are not entered, so that is left to the caller.
Object::RootData* Object::StartRootData()
{
    RootData*& data = TakeAnchor().TakeRare().rootData;
    if (!data) data = new RootData();
    data->indexed = true;
    data->ids.Clear();
    return data;
}

// Walks with its own stack, so depth is no limit. The elements are pushed last to first and popped
// first to last, which enters the ids in document order.
void Object::RegisterIds(RootData* data)
{
    if (!data || !data->indexed) return;
    std::vector<Object*> work{this};
    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        if (o->HasId()) data->ids.Insert(o);
        work.insert(work.end(), o->children_.rbegin(), o->children_.rend());
    }
}

// Takes out the ids of this object and everything below it. The ids must still be in their slots,
// and the tree below must be whole.
void Object::UnregisterIds(RootData* data)
{
    if (!data || !data->indexed) return;
    std::vector<Object*> work{this};
    while (!work.empty()) {
        Object* o = work.back();
        work.pop_back();
        if (o->HasId()) data->ids.Erase(o);
        work.insert(work.end(), o->children_.begin(), o->children_.end());
    }
}

// A taken id is refused before anything changes; setting an object's own id again is fine. The
// check needs an index: when the root has none yet, the id is stored as given and enters the index
// when that is built.
Result Object::SetId(const String& id)
{
    if (model::AccessorFails(this, "SetId")) return model::Refused(this, "SetId");
    std::string text = id.ToUtf8();
    RootData* data = GetRootData(false);
    if (data && data->indexed) {
        Object* holder = data->ids.Find(text);
        if (holder && holder != this) return Result(kErrorDuplicateId, String("the id \"") + id + "\" is taken");
        // The index reads ids from the objects themselves, so the old entry goes while the slot
        // still holds the old id, and the new one is made once the slot holds the new id.
        if (HasId()) data->ids.Erase(this);
        MakeSlot(&kIdAttribute).text = text;
        data->ids.Insert(this);
        return Result();
    }
    MakeSlot(&kIdAttribute).text = text;
    return Result();
}

String Object::EnsureId() { return String(EnsureIdText()); }

// An id that is present is returned as it is. Otherwise the root's index is built first if need
// be, so that the new id is tested against the ids of the whole tree. The view points into the
// slot and ends when the id changes.
std::string_view Object::EnsureIdText()
{
    if (const CompactText* id = FindText(&kIdAttribute)) return id->View();
    return internal::GiveNewId(*this, *GetRootData(true));
}

namespace internal {
std::string_view GiveNewId(Object& o, Object::RootData& data)
{
    // The candidate goes into the object's slot first, so that one probe of the index both
    // tests it and, when it is free, registers the object under it.
    CompactText& slot = o.AppendSlot(&kIdAttribute).text;
    // After "id" there is room for 22 characters, more than the 20 digits a 64-bit number can
    // have.
    char candidate[24] = {'i', 'd'};
    do {
        char* end = std::to_chars(candidate + 2, candidate + sizeof candidate, data.nextId++).ptr;
        // With nextId at 7 this tries id7 and, if another object holds it, id8. Insert returns the
        // holder, which is this object only when the id was free. nextId is not set back, so a
        // number once tried is not tried again.
        AssignText(&o, slot, std::string_view(candidate, std::size_t(end - candidate)));
    } while (data.ids.Insert(&o, IdIndex::KeyOf(slot.View())) != &o);
    return slot.View();
}
}  // namespace internal

Object* Object::ResolveId(const String& id) const
{
    // The first lookup builds the index for the whole tree, hence the const_cast; later ones only
    // search it.
    RootData* data = const_cast<Object*>(this)->GetRootData(true);
    return data->ids.Find(id.ToUtf8());
}

// ---- tree

Object* Object::GetRoot() const
{
    const Object* o = this;
    while (o->owner_) o = o->owner_;
    return const_cast<Object*>(o);
}

// Drops the lists by class; the next FindElement or CountElements that needs them makes them anew.
// It makes no anchor just to find nothing to drop.
void Object::InvalidateCache()
{
    Anchor* anchor = AnchorOf();
    Anchor::Rare* rare = anchor ? anchor->RareData() : nullptr;
    if (!rare) return;
    delete rare->cache;
    rare->cache = nullptr;
}

// Leaves the object alive with no owner, so it is then the caller's to delete. The ids go first:
// GetRootData reaches the old root through owner_, which is cleared last.
void Object::Unlink()
{
    Object* owner = owner_;
    if (!owner) return;
    UnregisterIds(GetRootData(false));
    auto it = std::find(owner->children_.begin(), owner->children_.end(), this);
    if (it != owner->children_.end()) owner->children_.erase(it);
    owner->InvalidateCache();
    owner_ = nullptr;
}

Result Object::InsertElement(std::size_t pos, Object* child)
{
    if (model::AccessorFails(this, "AddElement")) return model::Refused(this, "AddElement");
    if (!child) return Result(kErrorRefused, "no element to add");
    const Object* root = this;  // the top of this tree, met on the way up
    // One walk does two jobs: it refuses a child that is this object or lies above it, and it
    // leaves the top of the tree in root. The checks come before child is taken from its old
    // place, so a refused element stays where it was.
    for (const Object* o = this; o; root = o, o = o->owner_)
        if (o == child) return Result(kErrorRefused, "an element cannot hold itself or its owner");
    child->Unlink();
    // A child that was a root may have an index of its own. Its ids now belong to the new root's
    // index, so the old one is deleted.
    if (Anchor::Rare* rare = child->AnchorOf() ? child->AnchorOf()->RareData() : nullptr) {
        delete rare->rootData;
        rare->rootData = nullptr;
    }
    children_.MakeRoom([this](std::size_t bytes) { return ArenaPiece(this, bytes); });
    // Unlink may have shortened this very list, so pos can lie past the end. Adding the first of
    // three elements again arrives with pos 3 while two are left, and it is appended.
    if (pos >= children_.size()) {
        children_.push_back(child);
        // Appending keeps the order within the cached lists, so they can be extended in place. An
        // insertion in the middle could belong anywhere in them, so they are dropped instead.
        if (ElementCache* cache = Cache()) internal::CacheAppend(*cache, child);
    } else {
        children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(pos), child);
        InvalidateCache();
    }
    child->owner_ = this;
    // Without an index at the root this does nothing, and the ids are entered when the index is
    // built.
    child->RegisterIds(root->OwnRootData());
    return Result();
}

Result Object::AddElement(Object* child) { return InsertElement(children_.size(), child); }

// A null owner detaches the object and leaves it to the caller. With an owner the work and the
// failure rule are those of AddElement.
Result Object::SetOwner(Object* owner)
{
    if (owner) return owner->AddElement(this);
    if (model::AccessorFails(this, "SetOwner")) return model::Refused(this, "SetOwner");
    Unlink();
    return Result();
}

// The element lives on without an owner, unlike in RemoveElement, which deletes it together with
// everything below it.
Result Object::DetachElement(Object* child)
{
    if (!child || child->owner_ != this) return Result(kErrorRefused, "not an element of this object");
    child->Unlink();
    return Result();
}

Result Object::RemoveElement(Object* child)
{
    if (model::AccessorFails(this, "RemoveElement")) return model::Refused(this, "RemoveElement");
    Result r = DetachElement(child);
    if (r.Ok()) delete child;
    return r;
}

// The short way for loading: no search for loops, no index and no cache. The child must have no
// owner yet, as it is not taken out of an old one, and this object must have no lists by class, as
// they would not learn of it.
void Object::AppendLoadedElement(Object* child)
{
    children_.push_back(child);
    child->owner_ = this;
}

// A copy of the list, so the caller may add or remove elements while going through it.
Array<Object*> Object::GetElements() const
{
    Array<Object*> out;
    out.Items().assign(children_.begin(), children_.end());
    return out;
}

Object* Object::FindElement(ClassId cls, std::size_t i) const
{
    // Up to eight elements are scanned; more use the lists by class kept at the anchor. The index
    // counts down only on a match: for i = 1 the first match lowers it to 0 and the second is
    // returned.
    if (children_.size() <= 8) {
        for (Object* c : children_)
            if (c->Is(cls) && i-- == 0) return c;
        return nullptr;
    }
    // Both the anchor and the cache are made on demand, so this const call can allocate and write.
    ElementCache*& cache = TakeAnchor().TakeRare().cache;
    if (!cache) cache = new ElementCache();
    const std::vector<Object*>& list = internal::CacheList(*cache, children_, cls);
    return i < list.size() ? list[i] : nullptr;
}

std::size_t Object::CountElements(ClassId cls) const
{
    // The same split as in FindElement, with the same cache, so counting first and then fetching
    // by index builds the list for a class once.
    if (children_.size() <= 8) {
        std::size_t n = 0;
        for (Object* c : children_)
            if (c->Is(cls)) ++n;
        return n;
    }
    ElementCache*& cache = TakeAnchor().TakeRare().cache;
    if (!cache) cache = new ElementCache();
    return internal::CacheList(*cache, children_, cls).size();
}

Array<Object*> Object::CollectElements(ClassId cls) const
{
    Array<Object*> out;
    for (Object* c : children_)
        if (c->Is(cls)) out.Append(c);
    return out;
}

Result Object::ReplaceElement(ClassId cls, Object* child)
{
    Object* old = FindElement(cls, 0);
    // The element is already in place; going on would delete it as the old one and then insert it.
    if (old == child && child) return Result();
    std::size_t pos = children_.size();
    if (old) {
        // The position is taken before the removal. Afterwards it names the gap that old left, so
        // the new element stands in the same place among the others. Without an old element pos is
        // the end and the new one is appended.
        pos = static_cast<std::size_t>(std::find(children_.begin(), children_.end(), old) - children_.begin());
        Result r = RemoveElement(old);
        if (!r.Ok()) return r;
    }
    return child ? InsertElement(pos, child) : Result();
}

Array<Object*> Object::GetElementsByClass(const String& className) const
{
    Array<Object*> out;
    const ClassInfo* cls = FindClass(className);
    std::string name = className.ToUtf8();
    // In document order with a step per level (the element and the next of its elements),
    // asking early for the element after next: a large document's walk waits on memory.
    struct Step {
        const Object* object;
        std::size_t next;
    };
    std::vector<Step> work{{this, 0}};
    while (!work.empty()) {
        Step& step = work.back();
        const CompactVector<Object*>& elements = step.object->children_;
        if (step.next == elements.size()) {
            work.pop_back();
            continue;
        }
        if (step.next + 2 < elements.size()) __builtin_prefetch(elements[step.next + 2]);
        const Object* o = elements[step.next++];
        // A described class is tested by its id, which avoids converting a name per element. A
        // name without a description, or with the id 0, is compared as text.
        bool match = cls && cls->id != 0 ? o->Is(cls->id) : o->GetClassName().ToUtf8() == name;
        if (match) out.Append(const_cast<Object*>(o));
        if (!o->children_.empty()) work.push_back({o, 0});
    }
    return out;
}

// ---- attributes

const AttributeSlot* Object::FindSlot(const AttributeInfo* info) const
{
    // Descriptions are compared by address, so info must be the attribute's own description object
    // and not a copy. The scan is linear over the slots the object has.
    for (const AttributeSlot& s : slots_)
        if (s.info == info) return &s;
    return nullptr;
}

AttributeSlot* Object::FindSlot(const AttributeInfo* info)
{
    for (AttributeSlot& s : slots_)
        if (s.info == info) return &s;
    return nullptr;
}

// The reference is good only until another slot is added or erased, as the slots may then move.
AttributeSlot& Object::MakeSlot(const AttributeInfo* info)
{
    if (AttributeSlot* s = FindSlot(info)) return *s;
    return AppendSlot(info);
}

// Does nothing when the attribute is absent. The id index is not told, so an id's entry has to be
// erased separately.
void Object::EraseSlot(const AttributeInfo* info)
{
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const AttributeSlot& s) { return s.info == info; });
    if (it != slots_.end()) slots_.erase(it);
}

// Does not look for an existing slot: the caller must know that there is none, as MakeSlot and
// GiveNewId's caller do, or the attribute would be there twice.
AttributeSlot& Object::AppendSlot(const AttributeInfo* info)
{
    slots_.MakeRoom([this](std::size_t bytes) { return ArenaPiece(this, bytes); });
    AttributeSlot& s = slots_.emplace_back();
    s.info = info;
    return s;
}

// Unlike AssignText there is no size limit and no test for an earlier text, as loading sets a text
// once. If the arena gives no block the text is kept as an ordinary one.
void Object::SetLoadedText(CompactText& text, std::string_view value) const
{
    if (void* block = LoadedBlock(this, CompactText::BlockBytes(value.size()))) text.AssignKept(value, block);
    else text = value;
}

void Object::ReserveSlots(std::size_t n)
{
    if (void* block = LoadedBlock(this, slots_.BlockBytes(n))) slots_.AssignKept(n, block);
    else slots_.reserve(n);
}

void Object::ReserveElements(std::size_t n)
{
    if (void* block = LoadedBlock(this, children_.BlockBytes(n))) children_.AssignKept(n, block);
    else children_.reserve(n);
}

// Leaves the list present and empty either way: with room for one item beside the object, the
// usual case for a reference, or on the shared empty block, which costs nothing until an item
// comes.
void Object::StartRefs(RefList& refs) const
{
    if (void* block = ArenaPiece(this, RefList::BlockBytes(1))) refs.AssignKept(1, block);
    else refs.MakeEmpty();
}

// The number of items is known when loading, so the block fits them exactly. The heap path makes
// the list present even for n = 0.
void Object::StartLoadedRefs(RefList& refs, std::size_t n) const
{
    if (void* block = LoadedBlock(this, RefList::BlockBytes(n))) refs.AssignKept(n, block);
    else refs.reserve(n);
}

namespace {
// A pure move's three numbers as the bytes content_ keeps, and back. Numbers that are a
// short decimal (at most 16383 in magnitude once shifted by at most seven places, the
// double its quotient gives, bit for bit) are packed into seven bytes, which the content's
// word holds itself: a plant's moves mostly are. Others are kept as their three doubles.
constexpr std::size_t kPackedMove = 7;
// The index is the number of decimal places. These powers of ten are exact as doubles, so a
// division by one of them rounds just once.
constexpr double kShifts[8] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7};
constexpr int kLargestShifted = (1 << 14) - 1;

// The packing is checked and read back under round-to-nearest, whatever mode the host has
// set, so that a move loaded under one mode and saved under another comes back bit for bit.
class NearestRounding {
public:
    // The mode is set only when it differs, and the destructor puts it back on every way out of
    // the scope.
    NearestRounding() : mode_(std::fegetround())
    {
        if (mode_ != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    }
    ~NearestRounding()
    {
        if (mode_ != FE_TONEAREST) std::fesetround(mode_);
    }
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    int mode_;
};

// One number's field of a packed move: its digits' low 15 bits and its places, 18 bits.
std::uint64_t PackedField(int digits, std::uint64_t places)
{
    // 12.5 has the digits 125 and 1 place: 125 * 8 + 1 = 1001. For -12.5 the low 15 bits of -125
    // are 32643, which gives 32643 * 8 + 1 = 261145, still below 2^18. places must be at most 7 or
    // it would run into the digits.
    return (static_cast<std::uint64_t>(digits) & 0x7fff) << 3 | places;
}

void StorePacked(std::uint64_t bits, char* packed)
{
    // Three fields of 18 bits are 54, so seven bytes hold them. They are written low byte first by
    // shifting, so the order does not depend on the machine.
    for (std::size_t i = 0; i < kPackedMove; ++i) packed[i] = static_cast<char>(bits >> (8 * i));
}

// Looks for the fewest places that give a number back exactly. 0.25 fails with 0 places (0) and
// with 1 (2 / 10 = 0.2), and succeeds with 2: 25 / 100. If one of the three numbers has no such
// form, the move is not packed at all.
bool PackMove(const double* move, char* packed)
{
    NearestRounding nearest;
    std::uint64_t bits = 0;
    for (int k = 0; k < 3; ++k) {
        bool found = false;
        for (std::uint64_t places = 0; places < 8 && !found; ++places) {
            const double shifted = std::nearbyint(move[k] * kShifts[places]);
            // Written as a negated comparison so that NaN ends the search too. More places only
            // make the number larger, so there is no point in going on.
            if (!(std::fabs(shifted) <= kLargestShifted)) break;
            const int m = static_cast<int>(shifted);
            // Bits are compared rather than values, since -0.0 equals 0.0: its digits are 0, which
            // read back as +0.0, so a move with a negative zero is kept as doubles and keeps its
            // sign.
            if (std::bit_cast<std::uint64_t>(m / kShifts[places]) != std::bit_cast<std::uint64_t>(move[k])) continue;
            bits |= PackedField(m, places) << (18 * k);
            found = true;
        }
        if (!found) return false;
    }
    StorePacked(bits, packed);
    return true;
}

// The length tells the two forms apart later: 7 bytes packed, 24 as doubles. The view points into
// packed or into move, so both must outlive it.
std::string_view MoveBytes(const double* move, char (&packed)[kPackedMove])
{
    if (PackMove(move, packed)) return std::string_view(packed, kPackedMove);
    return std::string_view(reinterpret_cast<const char*>(move), 3 * sizeof(double));
}

// Only for content flagged as a move, which is 7 or 24 bytes long; anything that is not 7 is
// copied as three doubles.
void ReadMoveBytes(std::string_view bytes, double* move)
{
    if (bytes.size() != kPackedMove) return static_cast<void>(std::memcpy(move, bytes.data(), 3 * sizeof(double)));
    NearestRounding nearest;
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kPackedMove; ++i) bits |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    for (int k = 0; k < 3; ++k) {
        const std::uint64_t field = bits >> (18 * k);
        // Bit 17 of the field is the sign of the 15-bit digits. For -12.5 the digits read 32643,
        // and 32643 - 32768 = -125, which over 10 gives -12.5. The bits of the higher fields are
        // still above and are masked off.
        const int m = static_cast<int>((field >> 3) & 0x7fff) - ((field >> 17) & 1 ? 0x8000 : 0);
        move[k] = m / kShifts[field & 7];
    }
}

// The packed bytes of a move whose numbers are short decimals, straight from their digits:
// what PackMove makes of their doubles.
std::string_view PackShortMove(const int* digits, const int* places, char (&packed)[kPackedMove])
{
    // The two sets of limits must stay equal: larger digits would lose bits in PackedField's mask,
    // and more places would have no entry in kShifts.
    static_assert(model::kLargestShortDigits == kLargestShifted && model::kMostShortPlaces + 1 == std::size(kShifts));
    std::uint64_t bits = 0;
    for (int k = 0; k < 3; ++k) bits |= PackedField(digits[k], static_cast<std::uint64_t>(places[k])) << (18 * k);
    StorePacked(bits, packed);
    return std::string_view(packed, kPackedMove);
}
}  // namespace

void Object::SetContentText(std::string_view text)
{
    // Transforms are nearly all pure moves: three numbers take less than their text. A
    // plant's are short decimals, packed from their digits without a double in between
    // while the numbers read as their digits do (under round-to-nearest: another mode may
    // read a text as another double, as the general path does).
    char packed[kPackedMove];
    int digits[3], places[3];
    bool isMove = std::fegetround() == FE_TONEAREST && model::ReadShortMove(text, digits, places);
    if (isMove) {
        SetLoadedText(content_, PackShortMove(digits, places, packed));
    } else {
        double move[3];
        // Only a text that the move would write out byte for byte is taken as one, so ContentText
        // gives back exactly what was loaded. Another spelling of the same numbers stays text.
        isMove = model::ReadMove(text, move);
        SetLoadedText(content_, isMove ? MoveBytes(move, packed) : text);
    }
    SetContentFlags(true, isMove);
}

// The view points into the content, or into scratch for a move, so scratch must live as long as
// the view is used and the content must not change meanwhile.
std::string_view Object::ContentText(std::string& scratch) const
{
    if (!ContentIsMove()) return content_;
    double move[3];
    ReadMoveBytes(content_, move);
    model::PutMoveText(move, scratch);
    return scratch;
}

// Null means that the attribute is absent. One that holds references is present and gives an empty
// text.
const CompactText* Object::FindText(const AttributeInfo* info) const
{
    const AttributeSlot* s = FindSlot(info);
    return s ? &s->Text() : nullptr;
}

Result Object::SetStringText(const AttributeInfo* info, const String& text, const char* accessor)
{
    // A text of a few words (a name, a label) without a std::string in between.
    constexpr std::size_t kOnStack = 128;
    if (text.Length() > kOnStack) return SetText(info, text.ToUtf8(), accessor);
    if (model::AccessorFails(this, accessor)) return model::Refused(this, accessor);
    // A UTF-16 unit takes at most three bytes in UTF-8 (a surrogate pair takes four for two
    // units), so 384 bytes hold any text of 128 units.
    char utf8[3 * kOnStack];
    const std::size_t length = text.ToUtf8(utf8);
    AttributeSlot& s = MakeSlot(info);
    // The list goes before the text comes: Reset leaves an empty text in its place, which
    // AssignText may then put beside the object.
    s.refs.Reset();
    AssignText(this, s.text, std::string_view(utf8, length));
    return Result();
}

Result Object::SetText(const AttributeInfo* info, std::string text, const char* accessor)
{
    // The failure rule is asked before the slot is made, so a refused call leaves the object
    // without a trace of it. The other setters keep to the same order.
    if (model::AccessorFails(this, accessor)) return model::Refused(this, accessor);
    AttributeSlot& s = MakeSlot(info);
    s.refs.Reset();
    AssignText(this, s.text, text);
    return Result();
}

namespace {

// The slot of an attribute by XML name: a described one, or one kept with its name.
// Whether the UTF-16 name is the UTF-8 one, without converting it when both are ASCII.
bool SameName(const String& name, std::string_view utf8)
{
    const std::u16string& units = name.Units();
    // With equal lengths the scan ends at the first difference or the first character beyond
    // ASCII. Two differing ASCII characters settle it, as "name" and "nase" do at index 2;
    // anything else is left to the conversion below.
    if (units.size() == utf8.size()) {
        std::size_t i = 0;
        while (i < units.size() && units[i] < 0x80 && static_cast<unsigned char>(utf8[i]) < 0x80 &&
               units[i] == static_cast<char16_t>(utf8[i]))
            ++i;
        if (i == units.size()) return true;
        if (units[i] < 0x80 && static_cast<unsigned char>(utf8[i]) < 0x80) return false;
    } else {
        // Different lengths rule out equality only when both are ASCII: a single "é" is one UTF-16
        // unit but two bytes in UTF-8.
        bool ascii = true;
        for (char16_t u : units) ascii = ascii && u < 0x80;
        for (char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) return false;
    }
    return name.ToUtf8() == utf8;
}

const AttributeSlot* SlotByName(const CompactVector<AttributeSlot>& slots, const String& name)
{
    for (const AttributeSlot& s : slots)
        if (SameName(name, s.Name())) return &s;
    return nullptr;
}

bool IsReference(const AttributeInfo* info)
{
    // An attribute without a description counts as plain text, whatever it holds.
    return info && (info->kind == AttributeKind::URI || info->kind == AttributeKind::URIs);
}

// For described reference attributes only, as it reads s.info. A list writes bare ids and a single
// reference "#id". Items without a text are left out together with their blank, so no double
// blanks arise.
std::string RefsText(const AttributeSlot& s)
{
    std::string out;
    if (!s.refs) return out;
    for (const RefItem& item : *s.refs) {
        std::string t = model::ItemText(item, s.info->kind == AttributeKind::URIs);
        if (t.empty()) continue;
        if (!out.empty()) out += ' ';
        out += t;
    }
    return out;
}

}  // namespace

bool Object::HasAttributeValue(const String& name) const
{
    return SlotByName(slots_, name) != nullptr;
}

Result Object::GetAttributeValue(const String& name, String& value) const
{
    // Cleared first, so on failure the caller finds an empty value and not an old one.
    value = String();
    const AttributeSlot* s = SlotByName(slots_, name);
    if (!s) return Result(kErrorNotSet, String("no attribute \"") + name + "\"");
    value = IsReference(s->info) ? String(RefsText(*s)) : String(s->Value());
    return Result();
}

Result Object::GetAttributeValue(const String& name, Reference& value) const
{
    value.Clear();
    const AttributeSlot* s = SlotByName(slots_, name);
    if (!s) return Result(kErrorNotSet, String("no attribute \"") + name + "\"");
    if (IsReference(s->info)) {
        if (s->refs)
            for (const RefItem& item : *s->refs) {
                // A foreign item is passed on as its handle, the others as text with "#id" for a
                // live target. An item with neither a text nor a live target has nothing to give
                // and is skipped.
                if (item.Foreign()) value.AddHandle(item.Foreign()->handle);
                else if (!item.text.empty() || item.Target()) value.AddURI(String(model::ItemText(item, false)));
            }
    } else {
        value.AddURI(String(s->Value()));
    }
    return Result();
}

Result Object::SetAttributeValue(const String& name, const String& value)
{
    if (model::AccessorFails(this, "SetAttributeValue")) return model::Refused(this, "SetAttributeValue");
    std::string n = name.ToUtf8();
    if (n.empty()) return Result(kErrorRefused, "an attribute needs a name");
    const AttributeInfo* info = FindAttribute(GetClassInfo(), n.data(), n.size());
    // The id goes through SetId, which refuses a taken one and keeps the index in step.
    if (info == &kIdAttribute) return SetId(value);
    std::string text = value.ToUtf8();
    if (info) {
        AttributeSlot& s = MakeSlot(info);
        if (IsReference(info)) {
            // Drops the old items or text and makes the attribute present even when the new text
            // yields no item.
            s.refs.MakeEmpty();
            model::ParseRefs(text, info->kind == AttributeKind::URIs, s.refs);
        } else {
            s.SetText(text);
        }
        return Result();
    }
    for (AttributeSlot& s : slots_)
        if (!s.info && s.Name() == n) {
            // Name, zero byte and value in one text, the form that Name and Value take apart
            // again.
            s.text = n + '\0' + text;
            return Result();
        }
    AttributeSlot s;
    s.text = n + '\0' + text;
    slots_.push_back(std::move(s));
    return Result();
}

Result Object::SetAttributeValue(const String& name, const Reference& value)
{
    std::string n = name.ToUtf8();
    const AttributeInfo* info = FindAttribute(GetClassInfo(), n.data(), n.size());
    // A plain attribute takes the URIs joined by blanks, so "a" and "b" become "a b"; the call it
    // passes on to asks the failure rule, which is therefore not asked here.
    if (!IsReference(info)) {
        String joined;
        for (const String& u : value.GetURIs()) {
            if (!joined.IsEmpty()) joined += u' ';
            joined += u;
        }
        return SetAttributeValue(name, joined);
    }
    if (model::AccessorFails(this, "SetAttributeValue")) return model::Refused(this, "SetAttributeValue");
    AttributeSlot& s = MakeSlot(info);
    s.refs.MakeEmpty();
    // ParseRefs adds to the list, so the URIs come first and the handles follow, whatever order
    // they were given in.
    for (const String& u : value.GetURIs()) model::ParseRefs(u.ToUtf8(), info->kind == AttributeKind::URIs, s.refs);
    for (const Handle& h : value.GetHandles()) {
        RefItem item;
        // An object is held weakly through its anchor and does not keep its target alive. Other
        // handles are copied into the item.
        if (h.IsObject()) item.SetTarget(h.GetObject());
        else item.SetForeign(ForeignRef{h, nullptr});
        s.refs->push_back(std::move(item));
    }
    return Result();
}

Result Object::RemoveAttributeValue(const String& name)
{
    if (model::AccessorFails(this, "RemoveAttributeValue")) return model::Refused(this, "RemoveAttributeValue");
    std::string n = name.ToUtf8();
    // The index entry goes while the slot still holds the id, as in SetId. Without an index there
    // is nothing to erase.
    if (n == "id") {
        if (RootData* data = GetRootData(false))
            if (HasId()) data->ids.Erase(this);
    }
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const AttributeSlot& s) { return s.Name() == n; });
    if (it == slots_.end()) return Result(kErrorNotSet, String("no attribute \"") + name + "\"");
    slots_.erase(it);
    return Result();
}

Result Object::ResolveAttributeValue(const String& name, Array<Handle>& out, const Configuration*) const
{
    if (model::AccessorFails(this, "ResolveAttributeValue")) return model::Refused(this, "ResolveAttributeValue");
    const AttributeSlot* s = SlotByName(slots_, name);
    if (!s) return Result(kErrorNotSet, String("no attribute \"") + name + "\"");
    Result r;
    auto resolveAll = [&](const auto& items) {
        for (const RefItem& item : items) {
            Handle h;
            // A failing item does not end the loop. Its handle is appended as well, so the handles
            // stay in step with the items, and the merged result tells that something failed. What
            // out held before is kept.
            r.Merge(model::ResolveItem(this, item, h));
            out.Append(h);
        }
    };
    if (IsReference(s->info)) {
        if (s->refs) resolveAll(*s->refs);
    } else {
        RefList items;
        // A plain attribute's text is read as a list of references for this one call; the slot
        // itself stays text.
        model::ParseRefs(s->Value(), true, items);
        resolveAll(items);
    }
    return r;
}

Array<String> Object::GetAttributeNames() const
{
    Array<String> out;
    for (const AttributeSlot& s : slots_) out.Append(String(s.Name()));
    return out;
}

// ---- content

Result Object::GetContent(String& content) const
{
    std::string scratch;
    content = String(ContentText(scratch));
    // The flag decides, not the length: content set to an empty text is present and gives no
    // error, while absent content gives an empty text and kErrorNotSet.
    return HasContent() ? Result() : Result(kErrorNotSet, "the element has no content");
}

Result Object::SetContent(const String& content)
{
    if (model::AccessorFails(this, "SetContent")) return model::Refused(this, "SetContent");
    content_ = content.ToUtf8();
    // The flag must match the bytes. A text given here is kept as text even if it spells a move,
    // so the move flag is cleared, or the text would be read as packed numbers.
    SetContentFlags(true, false);
    return Result();
}

Result Object::GetContent(Array<double>& numbers) const
{
    numbers.Clear();
    if (!HasContent()) return Result(kErrorNotSet, "the element has no content");
    // A move is widened to the sixteen numbers its text would have given, so callers cannot tell
    // how it was kept.
    if (ContentIsMove()) {
        double move[3], matrix[16];
        ReadMoveBytes(content_, move);
        model::MoveMatrix(move, matrix);
        numbers.Reserve(16);
        for (double v : matrix) numbers.Append(v);
        return Result();
    }
    if (!model::ParseDoubles(content_, numbers)) return Result(kErrorBadValue, "the content is not a list of numbers");
    return Result();
}

Result Object::SetContent(const Array<double>& numbers)
{
    if (model::AccessorFails(this, "SetContent")) return model::Refused(this, "SetContent");
    content_ = model::FormatDoubles(numbers.Data(), numbers.Count());
    SetContentFlags(true, false);
    return Result();
}

Result Object::GetContent(Transf& transf) const
{
    if (!HasContent()) return Result(kErrorNotSet, "the element has no content");
    double n[16];
    if (ContentIsMove()) {
        double move[3];
        ReadMoveBytes(content_, move);
        model::MoveMatrix(move, n);
    } else {
        std::size_t count = 0;
        // At most 16 numbers are written, but all are counted: a text of 17 gives count 17 and is
        // refused below without running past n. transf is untouched on failure.
        if (!model::ParseDoublesInto(content_, n, 16, count)) return Result(kErrorBadValue, "the content is not a list of numbers");
        if (count != 16) return Result(kErrorBadValue, "a transform holds sixteen numbers");
    }
    double m[16];
    // The content lists the matrix column by column while m is row by row, so this transposes. The
    // translation in n[12], n[13] and n[14] lands in m[3], m[7] and m[11].
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) m[4 * row + c] = n[4 * c + row];
    transf.FromMatrix4x4(m);
    return Result();
}

Result Object::SetContent(const Transf& transf)
{
    double m[16];
    transf.ToMatrix4x4(m);
    double n[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) n[4 * c + row] = m[4 * row + c];
    if (model::AccessorFails(this, "SetContent")) return model::Refused(this, "SetContent");
    const bool isMove = model::IsMove(n);
    char packed[kPackedMove];
    // n is in column order, so the last column starts at 12 and holds the move's three numbers.
    // They are stored as 7 or 24 bytes, a general matrix as the text of its sixteen numbers.
    if (isMove) AssignText(this, content_, MoveBytes(n + 12, packed));  // the translation
    else AssignText(this, content_, model::FormatDoubles(n, 16));
    SetContentFlags(true, isMove);
    return Result();
}

Result Object::RemoveContent()
{
    if (model::AccessorFails(this, "RemoveContent")) return model::Refused(this, "RemoveContent");
    content_ = std::string_view();
    // Both flags go with the bytes, so that the element has no content rather than an empty one.
    SetContentFlags(false, false);
    return Result();
}

}  // namespace norix_api
