#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "norix_api/Array.h"
#include "norix_api/CompactText.h"
#include "norix_api/CompactVector.h"
#include "norix_api/Configuration.h"
#include "norix_api/Export.h"
#include "norix_api/Geometry.h"
#include "norix_api/Handle.h"
#include "norix_api/Reference.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"

namespace norix_api {

class Object;
struct AttributeInfo;
struct ClassInfo;
struct EnumInfo;

// Numbers of the model's classes (the norix60 norixClass... constants).
using ClassId = int;

// How an attribute's text is read and written.
enum class AttributeKind : std::uint8_t { String, Int, Double, Bool, Enum, Vector, Doubles, Ints, URI, URIs };

// One attribute of the model's description: its XML name, kind and class.
struct NORIX_API AttributeInfo {
    const char* xmlName;
    AttributeKind kind;
    const EnumInfo* enumInfo;  // Enum kind only
    const ClassInfo* owner;
    // What the getters give while the attribute is absent (its schema default); null
    // for none (an empty or zero value, an enumeration's first value).
    const char* defaultText = nullptr;
};

// One class of the model's description.
struct NORIX_API ClassInfo {
    const char* name;         // class name
    const char* elementName;  // XML element name (the class name, "PLMXML" for the document)
    ClassId id;
    const ClassInfo* (*base)();               // null for the model's root
    Object* (*create)();                      // a new object of the class
    const AttributeInfo* const* attributes;   // declared by this class, null-terminated
};

struct AttributeSlot;
class RefList;

// Base of every object of the document model. Objects form a tree: each has an owner
// (its XML parent element) and owns its elements (children) in document order.
// Attributes are kept as their XML text and read through the model's typed accessors
// or by XML name; reference attributes also hold what they point to.
class NORIX_API Object {
public:
    struct NoOwnerTag {};
    static constexpr NoOwnerTag kNoOwner{};

    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The SDK's allocator: null when no memory is to be had or a test asked creation to fail.
    // While an ArenaScope is open on the thread, objects come from its arena.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* pointer) noexcept;
    // The allocation of a new object of class id, which tests can make fail.
    static void* Allocate(std::size_t size, ClassId id) noexcept;

    // ---- class
    virtual const ClassInfo& GetClassInfo() const;
    static const ClassInfo* StaticClassInfo();
    ClassId GetClassId() const { return GetClassInfo().id; }
    // The element name: the class name, or the name read for an element the model does not know.
    virtual String GetClassName() const;
    // True for the class or one of its subclasses.
    bool Is(ClassId id) const;
    // True for exactly that class.
    bool IsExactly(ClassId id) const { return GetClassId() == id; }
    // Is by class name (the class or a subclass); false for a name the model does not know.
    bool Is(const String& className) const;

    // ---- identity
    String GetId() const;
    bool HasId() const;
    Result SetId(const String& id);
    // Gives the object an id unique in its document when it has none; returns the id.
    String EnsureId();
    // The same, as a view that holds until the object's attributes change.
    std::string_view EnsureIdText();
    // The object of that id in this object's document (the tree of its root), or null.
    Object* ResolveId(const String& id) const;

    // ---- tree
    Object* GetOwner() const { return owner_; }
    // Moves the object under owner (appended last). Null detaches it.
    Result SetOwner(Object* owner);
    // The top of the tree the object is in (itself when it has no owner).
    Object* GetRoot() const;
    // Appends child (moving it out of its present owner).
    Result AddElement(Object* child);
    // Inserts child before position pos (appends when pos is past the end).
    Result InsertElement(std::size_t pos, Object* child);
    // Detaches child and gives it to the caller, who then owns it.
    Result DetachElement(Object* child);
    // Detaches and deletes child.
    Result RemoveElement(Object* child);
    std::size_t NumberOfElements() const { return children_.size(); }
    Object* GetElement(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Array<Object*> GetElements() const;
    // Every element below this object (not the object itself) whose class is className
    // or a subclass of it, in document order.
    Array<Object*> GetElementsByClass(const String& className) const;
    // A small path language: "//Class" (descendants), "Class" (elements), "/" steps,
    // and filters [@attribute='value'] or [@attribute] on each step.
    Result SelectElements(const String& path, Array<Object*>& out) const;

    // ---- attributes by XML name
    bool HasAttributeValue(const String& name) const;
    Result GetAttributeValue(const String& name, String& value) const;
    // A reference attribute's URIs and handles; a plain attribute gives its text as one URI.
    Result GetAttributeValue(const String& name, Reference& value) const;
    Result SetAttributeValue(const String& name, const String& value);
    Result SetAttributeValue(const String& name, const Reference& value);
    Result RemoveAttributeValue(const String& name);
    // Each URI of the attribute resolved into a handle, in order.
    Result ResolveAttributeValue(const String& name, Array<Handle>& out, const Configuration* config = nullptr) const;
    // XML names of the attributes the object holds, in the order they were set or read.
    Array<String> GetAttributeNames() const;

    // ---- content (the element's text)
    bool HasContent() const { return word_ & kHasContent; }
    Result GetContent(String& content) const;
    Result SetContent(const String& content);
    // A transform's content: sixteen numbers, the matrix column by column.
    Result GetContent(Transf& transf) const;
    Result SetContent(const Transf& transf);
    // Content read as numbers separated by white space.
    Result GetContent(Array<double>& numbers) const;
    Result SetContent(const Array<double>& numbers);
    Result RemoveContent();

    // ---- used by the generated accessors and the XML reader and writer
    const AttributeSlot* FindSlot(const AttributeInfo* info) const;
    AttributeSlot* FindSlot(const AttributeInfo* info);
    AttributeSlot& MakeSlot(const AttributeInfo* info);
    void EraseSlot(const AttributeInfo* info);
    const CompactText* FindText(const AttributeInfo* info) const;
    Result SetText(const AttributeInfo* info, std::string text, const char* accessor);
    // The same from the SDK's text, converted straight into the slot.
    Result SetStringText(const AttributeInfo* info, const String& text, const char* accessor);
    // The i-th element that is a cls (or subclass); the count of such elements.
    Object* FindElement(ClassId cls, std::size_t i) const;
    std::size_t CountElements(ClassId cls) const;
    Array<Object*> CollectElements(ClassId cls) const;
    // Replaces the first element of the class by child (or removes it when child is null).
    Result ReplaceElement(ClassId cls, Object* child);
    const CompactVector<AttributeSlot>& Slots() const { return slots_; }
    // Loader: the slots whose references it resolves.
    CompactVector<AttributeSlot>& Slots() { return slots_; }
    // The content's text as it is saved; scratch holds it when the object keeps the content
    // in another form.
    std::string_view ContentText(std::string& scratch) const;
    // Loader: the content and a new last slot, their texts in the object's arena while
    // it is open on the thread.
    void SetContentText(std::string_view text);
    AttributeSlot& AppendSlot(const AttributeInfo* info);
    void SetLoadedText(CompactText& text, std::string_view value) const;
    void AppendLoadedElement(Object* child);  // loader: append without checks
    // Loader: room for n attributes, n elements, n reference items of a slot, in the
    // object's arena while it is open on the thread.
    void ReserveSlots(std::size_t n);
    void ReserveElements(std::size_t n);
    void StartLoadedRefs(RefList& refs, std::size_t n) const;
    // Accessors: makes an absent list present, with room for one item beside the object
    // while its arena is open on the thread.
    void StartRefs(RefList& refs) const;
    // Weak anchor of this object, made on first need; references hold it. It also holds
    // what few objects need (a top object's data, an element cache), so that every other
    // object stays small.
    struct Anchor;
    Anchor* GetAnchor();
    // Loader: the same, in the object's arena while it is open on the thread (the object
    // must have been made with new).
    Anchor* GetLoadedAnchor();
    struct RootData;
    struct ElementCache;
    RootData* GetRootData(bool create);
    // Loader: the data of this (top) object with an id index it fills itself.
    RootData* StartRootData();
    // Location of the element in the file it was read from (0 when not read from a file).
    std::uint32_t GetSourceLine() const;
    void SetSourceLine(std::uint32_t line);

protected:
    explicit Object(NoOwnerTag);
    // Attaches to owner at the end of construction, when the object's class is known.
    void AttachTo(Object* owner);

private:
    void Unlink();  // removes from the owner's element list, keeps the subtree
    void RegisterIds(RootData* data);
    void UnregisterIds(RootData* data);
    void InvalidateCache();
    Anchor& TakeAnchor() const;
    RootData* OwnRootData() const;
    ElementCache* Cache() const;

    // The anchor, or the source line while there is none, shares a word with the content's
    // flags, so that an object is eight words.
    static constexpr std::uintptr_t kHasContent = 1;
    static constexpr std::uintptr_t kContentIsMove = 2;  // content_ holds a pure move's three numbers, not a text
    static constexpr std::uintptr_t kLine = 4;           // the rest of the word is the source line
    static constexpr std::uintptr_t kFlags = 7;
    static constexpr unsigned kLineShift = 3;
    Anchor* AnchorOf() const { return word_ & kLine ? nullptr : reinterpret_cast<Anchor*>(word_ & ~kFlags); }
    bool ContentIsMove() const { return word_ & kContentIsMove; }
    void SetContentFlags(bool has, bool move)
    {
        word_ = (word_ & ~(kHasContent | kContentIsMove)) | (has ? kHasContent : 0) | (move ? kContentIsMove : 0);
    }

    Object* owner_ = nullptr;
    CompactVector<Object*> children_;
    CompactVector<AttributeSlot> slots_;
    CompactText content_;
    mutable std::uintptr_t word_ = 0;
};

// A reference to an object that becomes null when the object is destroyed.
class NORIX_API WeakObject {
public:
    WeakObject() = default;
    explicit WeakObject(Object* object);
    WeakObject(const WeakObject& other);
    WeakObject& operator=(const WeakObject& other);
    ~WeakObject();
    Object* Get() const;

private:
    Object::Anchor* anchor_ = nullptr;
};

// A foreign handle of a reference (one that lives in memory only), and what keeps the
// foreign object alive while the reference holds it (may be empty).
struct NORIX_API ForeignRef {
    Handle handle;
    std::shared_ptr<void> keeper;
};

// One URI of a reference attribute: its text, and either the object it was resolved to
// (kept as a weak reference) or a foreign handle, both in one word, since a large
// document holds millions of items.
struct NORIX_API RefItem {
    CompactText text;

    RefItem() = default;
    RefItem(RefItem&& other) noexcept : text(std::move(other.text)), link_(other.link_) { other.link_ = 0; }
    RefItem& operator=(RefItem&& other) noexcept;
    ~RefItem() { Unlink(); }

    // The object resolved to, while it lives; null for none or a foreign handle.
    Object* Target() const;
    // Asks early for what Target reads (a walk over a long list does, some items ahead).
    void PrefetchTarget() const
    {
        if (link_ && !(link_ & kForeign)) __builtin_prefetch(reinterpret_cast<const void*>(link_));
    }
    // Resolves the item to target (null: to nothing), dropping a foreign handle.
    void SetTarget(Object* target);
    // The foreign handle, or null.
    const ForeignRef* Foreign() const { return link_ & kForeign ? reinterpret_cast<const ForeignRef*>(link_ & ~kForeign) : nullptr; }
    void SetForeign(ForeignRef foreign);

private:
    static constexpr std::uintptr_t kForeign = 1;  // else the target's anchor (or none)
    void Unlink();
    std::uintptr_t link_ = 0;
};

// The items of a reference attribute in one block (their count and room, then the
// items), so that a reference costs one allocation; a loaded document's lists stand in its
// arena (AssignKept), and move to a block of their own when they grow or are moved. A list
// may be absent, or present and empty. It reads as the pointer to a list it took the place
// of: `if (slot.refs)`, `*slot.refs`, `slot.refs->push_back(...)`.
// Its one word shares the slot's place with the slot's text (AttributeSlot): a present
// list's word is its block's address with a bit no text word has; an absent list's word
// is the text's, which a list made present gives back.
class NORIX_API RefList {
public:
    RefList() = default;
    RefList(const RefList&) = delete;
    RefList& operator=(const RefList&) = delete;
    RefList(RefList&& other) noexcept { *this = std::move(other); }
    RefList& operator=(RefList&& other) noexcept;
    ~RefList() { Reset(); }

    explicit operator bool() const { return Block() != nullptr; }
    RefList& operator*() { return *this; }
    const RefList& operator*() const { return *this; }
    RefList* operator->() { return this; }
    const RefList* operator->() const { return this; }

    // Absent (an absent list's word is left as it is).
    void Reset();
    // Present and empty.
    void MakeEmpty();
    // Present, with room for n items in block (BlockBytes(n) bytes, aligned to 8), which the
    // caller keeps for as long as this list lives.
    void AssignKept(std::size_t n, void* block);
    static constexpr std::size_t BlockBytes(std::size_t n) { return sizeof(Header) + n * sizeof(RefItem); }

    std::size_t size() const { return Block() ? Block()->size : 0; }
    bool empty() const { return size() == 0; }
    RefItem* begin() { return Items(); }
    RefItem* end() { return Items() + size(); }
    const RefItem* begin() const { return Items(); }
    const RefItem* end() const { return Items() + size(); }
    RefItem& operator[](std::size_t i) { return Items()[i]; }
    const RefItem& operator[](std::size_t i) const { return Items()[i]; }
    RefItem& front() { return Items()[0]; }
    const RefItem& front() const { return Items()[0]; }
    void reserve(std::size_t n);
    void push_back(RefItem item);
    RefItem* insert(const RefItem* pos, RefItem item);

private:
    struct Header {
        std::uint32_t size;
        std::uint32_t capacity;  // and the kept flag
    };
    static constexpr std::uint32_t kKept = std::uint32_t(1) << 31;  // a block the list does not own
    // The lowest bit is a text's inline flag, the third one no text word has.
    static constexpr std::uint64_t kPresent = 4;
    static constexpr std::uint64_t kTagBits = 7;
    Header* Block() const { return (word_ & 5) == kPresent ? reinterpret_cast<Header*>(word_ & ~kTagBits) : nullptr; }
    RefItem* Items() const { return Block() ? reinterpret_cast<RefItem*>(Block() + 1) : nullptr; }
    std::size_t Capacity() const { return Block() ? Block()->capacity & ~kKept : 0; }
    // Makes block the list's, giving back the text an absent list's word held.
    void SetBlock(Header* block);
    void MoveTo(std::size_t n);

    std::uint64_t word_ = CompactText::kEmptyWord;  // the common first member of the slot's two views
};

// An attribute kept in an object. A described attribute has its info; one the model
// does not describe has none and keeps its name and text as name, a zero byte, text,
// so that a save writes it back unchanged. A reference attribute holds its list, any other
// its text: the two share one word, so that a slot is two words. The text is written only
// while the list is absent (SetText resets it first); read while the list is present, it is
// empty.
struct NORIX_API AttributeSlot {
    const AttributeInfo* info = nullptr;
    union {
        CompactText text;
        RefList refs;  // reference attributes only
    };

    AttributeSlot() : text() {}
    AttributeSlot(AttributeSlot&& other) noexcept : info(other.info), text() { TakeFrom(other); }
    AttributeSlot& operator=(AttributeSlot&& other) noexcept
    {
        if (this != &other) {
            Clear();
            info = other.info;
            TakeFrom(other);
        }
        return *this;
    }
    ~AttributeSlot() { Clear(); }
    std::string_view Name() const;   // XML name
    std::string_view Value() const;  // text of a plain or undescribed attribute
    // The text, or an empty one while the list is present.
    const CompactText& Text() const;
    // Sets the text, the list made absent first.
    void SetText(std::string_view value)
    {
        refs.Reset();
        text = value;
    }

private:
    void Clear()
    {
        refs.Reset();
        text.~CompactText();
        new (&text) CompactText();
    }
    void TakeFrom(AttributeSlot& other)
    {
        if (other.refs) {
            text.~CompactText();
            new (&refs) RefList(std::move(other.refs));
        } else {
            text = std::move(other.text);
        }
    }
};
static_assert(sizeof(AttributeSlot) == 2 * sizeof(void*));

// Here, where the slot is a complete type.
inline Object::Object(NoOwnerTag) {}

// The model's description of classes, for the XML reader and writer and for tests.
NORIX_API const ClassInfo* FindClass(const String& name);
NORIX_API const ClassInfo* FindClass(const char* name);
NORIX_API const ClassInfo* GetClass(ClassId id);
// The class of an XML element name ("PLMXML" for the document), or null.
NORIX_API const ClassInfo* FindElementClass(std::string_view elementName);
NORIX_API std::size_t ClassCount();
// The attribute of XML name name of class cls or one of its bases, or null.
NORIX_API const AttributeInfo* FindAttribute(const ClassInfo& cls, const char* name, std::size_t length);

}  // namespace norix_api
