// PLM XML files: reading a document with pugixml, writing it back, and resolving
// references that lead into other PLM XML files.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ModelSupport.h"
#include "ObjectInternal.h"
#include "norix_api/Arena.h"
#include "norix60/Model.h"
#include "platform_files/Files.h"

namespace norix_api {

namespace {

constexpr const char* kNamespace = "http://www.plmxml.org/Schemas/PLMXMLSchema";
constexpr std::size_t kMaxMessages = 100;  // per kind of message in one load

// Where each line of a load's bytes starts, in four bytes a line while the bytes are
// shorter than 4 GiB (a large document has a line per element); and, found in the same
// pass, how many id attributes there are (at least those written as most are), so that
// the id index is made at its size once (one more is still indexed, by growing).
class LineStarts {
public:
    LineStarts(const char* begin, const char* end) : wide_(std::size_t(end - begin) > UINT32_MAX)
    {
        Push(0);
        auto at = [&](const char* p) {
            if (*p == '\n') return Push(std::size_t(p - begin) + 1);
            if (p - begin < 3 || p[-2] != 'i' || p[-1] != 'd') return;
            const char before = p[-3];
            if (before == ' ' || before == '\t' || before == '\n' || before == '\r') ++ids_;
        };
        const char* p = begin;
#if defined(__SSE2__)
        // Sixteen bytes a step: the line ends and the '=' of attributes are a few in a hundred.
        const __m128i newline = _mm_set1_epi8('\n'), equals = _mm_set1_epi8('=');
        for (; end - p >= 16; p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            auto found = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, newline), _mm_cmpeq_epi8(bytes, equals))));
            for (; found; found &= found - 1) at(p + std::countr_zero(found));
        }
#endif
        for (; p < end; ++p)
            if (*p == '\n' || *p == '=') at(p);
    }
    std::size_t Ids() const { return ids_; }
    std::size_t Size() const { return wide_ ? wideStarts_.size() : starts_.size(); }
    std::size_t operator[](std::size_t i) const { return wide_ ? wideStarts_[i] : starts_[i]; }
    // The number of lines that start at or before offset.
    std::size_t UpTo(std::size_t offset) const
    {
        return wide_ ? std::size_t(std::upper_bound(wideStarts_.begin(), wideStarts_.end(), offset) - wideStarts_.begin())
                     : std::size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin());
    }

private:
    void Push(std::size_t start) { wide_ ? wideStarts_.push_back(start) : starts_.push_back(static_cast<std::uint32_t>(start)); }
    bool wide_;
    std::size_t ids_ = 0;
    std::vector<std::uint32_t> starts_;
    std::vector<std::size_t> wideStarts_;
};

// Gathers the messages of one load, naming the file and the line of each.
class LoadReport {
public:
    LoadReport(std::string file, const LineStarts& lineStarts) : file_(std::move(file)), lineStarts_(lineStarts) {}

    std::uint32_t LineOf(std::ptrdiff_t offset) const
    {
        if (offset < 0) return 0;
        const auto at = static_cast<std::size_t>(offset);
        // Elements are asked for in document order: walk on from the line asked last.
        if (cursor_ == 0 || lineStarts_[cursor_ - 1] > at) {
            cursor_ = lineStarts_.UpTo(at);
        } else {
            while (cursor_ < lineStarts_.Size() && lineStarts_[cursor_] <= at) ++cursor_;
        }
        return static_cast<std::uint32_t>(cursor_);
    }

    void Add(int code, int severity, std::uint32_t line, const std::string& text)
    {
        std::size_t& n = counts_[code];
        if (n++ < kMaxMessages) result_.AddError(code, severity, String(file_ + ":" + std::to_string(line) + ": " + text));
        else if (severity > dropped_[code]) dropped_[code] = severity;
    }

    Result Finish()
    {
        for (auto& [code, n] : counts_)
            if (n > kMaxMessages)
                result_.AddError(code, dropped_[code],
                                 String(file_ + ": " + std::to_string(n - kMaxMessages) + " more messages like the ones above"));
        return result_;
    }

    const std::string& File() const { return file_; }

private:
    std::string file_;
    const LineStarts& lineStarts_;
    mutable std::size_t cursor_ = 0;  // line starts up to the offset asked last
    Result result_;
    std::map<int, std::size_t> counts_;
    std::map<int, int> dropped_;
};

bool QuietAttribute(std::string_view name)
{
    return name == "xmlns" || name.substr(0, 6) == "xmlns:" || name.substr(0, 4) == "xsi:";
}

// The id a reference item names in its own document ("#id", or a bare id), or empty
// for a location text or a URI into another file.
std::string_view LocalId(std::string_view text)
{
    if (text.empty() || text.compare(0, 8, "#PLMXML(") == 0) return {};
    if (text[0] == '#') return std::string_view(text).substr(1);
    if (text.find('#') != std::string::npos) return {};
    return text;
}

// Items used a few steps after they are pushed, in the order pushed, so that what the use
// of each will miss (an entry of the id index) can be fetched while the ones before it run.
template <class T, class Use>
class Staggered {
public:
    explicit Staggered(Use use) : use_(std::move(use)) {}
    void Push(const T& item)
    {
        if (count_ < kDepth) {
            ring_[(head_ + count_++) % kDepth] = item;
            return;
        }
        use_(ring_[head_]);
        ring_[head_] = item;
        head_ = (head_ + 1) % kDepth;
    }
    void Flush()
    {
        for (; count_ > 0; --count_, head_ = (head_ + 1) % kDepth) use_(ring_[head_]);
    }

private:
    static constexpr std::size_t kDepth = 16;
    T ring_[kDepth]{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
    Use use_;
};

// What the load gathers while it builds the objects, each in document order: the
// objects that hold references, and each object whose id an earlier one holds (with
// that one). Ids are indexed while their objects are fresh in the cache.
struct Built {
    std::vector<Object*> withRefs;
    std::vector<std::pair<Object*, Object*>> duplicateIds;
    IdIndex ids;
};

// What the elements before asked of the model: a large document's elements come in runs
// of a few kinds, each kind with its attributes in the same order. A name is compared with
// the parse's text where it lies, without measuring it first; the views stay valid while
// the parse does.
class Lookups {
public:
    Lookups() : attributes_(ClassCount()) {}

    // FindElementClass of name; view is the name.
    const ClassInfo* Class(const char* name, std::string_view& view)
    {
        for (const auto& [known, cls] : classes_)
            if (known.data() && Same(known, name)) {
                view = known;
                return cls;
            }
        view = name;
        const ClassInfo* cls = FindElementClass(view);
        classes_[next_++ % std::size(classes_)] = {view, cls};
        return cls;
    }
    // FindAttribute of the attribute named name, the k-th of an element of class cls.
    const AttributeInfo* Attribute(const ClassInfo& cls, std::size_t k, const char* name, std::string_view& view)
    {
        auto& row = attributes_[static_cast<std::size_t>(cls.id)];
        if (k < row.size() && Same(row[k].first, name)) {
            view = row[k].first;
            return row[k].second;
        }
        view = name;
        const AttributeInfo* info = FindAttribute(cls, view.data(), view.size());
        if (k < row.size()) row[k] = {view, info};
        else row.emplace_back(view, info);
        return info;
    }

private:
    static bool Same(std::string_view known, const char* name)
    {
        for (std::size_t i = 0; i < known.size(); ++i)
            if (name[i] != known[i]) return false;  // stops at the end of a shorter name
        return name[known.size()] == '\0';
    }
    std::pair<std::string_view, const ClassInfo*> classes_[4]{};
    std::size_t next_ = 0;
    std::vector<std::vector<std::pair<std::string_view, const AttributeInfo*>>> attributes_;  // by class id, by place
};

// Builds the objects of one element and its subtree; null when an object cannot be made.
Object* BuildTree(const pugi::xml_node& top, LoadReport& report, Built& built, bool& failed)
{
    struct Item {
        pugi::xml_node node;
        Object* parent;
        bool done;  // its subtree is converted: the parse tree can let it go
    };
    std::vector<Item> work{{top, nullptr, false}};
    Object* root = nullptr;
    std::set<std::string> reportedElements, reportedAttributes;
    struct Named {
        Object* object;
        IdIndex::Key key;
    };
    auto insert = [&built](const Named& n) {
        if (Object* holder = built.ids.Insert(n.object, n.key); holder != n.object) built.duplicateIds.emplace_back(n.object, holder);
    };
    Staggered<Named, decltype(insert)> index(insert);
    const char* const noValue = pugi::xml_node().value();  // what an element without a value gives
    Lookups lookups;
    while (!work.empty()) {
        Item item = work.back();
        work.pop_back();
        const pugi::xml_node& node = item.node;
        if (item.done) {
            // Freed in document order, the parse tree's pages go back while the objects
            // grow, so that the two do not both hold the whole document at once.
            if (node != top) node.parent().remove_child(node);
            continue;
        }
        std::string_view name;
        const ClassInfo* cls = lookups.Class(node.name(), name);
        std::uint32_t line = report.LineOf(node.offset_debug());
        if (cls && cls->id == norix60::norixClassDocument && item.parent) cls = nullptr;
        Object* o = cls ? cls->create() : new internal::UnknownElement(std::string(name));
        if (!o) {
            report.Add(kErrorNoMemory, 3, line, "cannot create the element " + std::string(name));
            failed = true;
            return root;  // ids still in the ring go with the tree, which the caller deletes
        }
        if (!cls && reportedElements.insert(std::string(name)).second)
            report.Add(kErrorUnknownElement, 1, line, "the element " + std::string(name) + " is not in the model; it is kept as it is");
        o->SetSourceLine(line);
        if (item.parent) item.parent->AppendLoadedElement(o);
        else root = o;
        const ClassInfo& info = o->GetClassInfo();
        bool refs = false;
        std::size_t attributes = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) ++attributes;
        o->ReserveSlots(attributes);
        std::size_t k = 0;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
            std::string_view an;
            const AttributeInfo* ai = lookups.Attribute(info, k++, a.name(), an);
            std::string_view value = a.value();
            AttributeSlot& slot = o->AppendSlot(ai);
            if (!ai) {
                std::string kept;
                kept.reserve(an.size() + 1 + value.size());
                kept.append(an).push_back('\0');
                kept.append(value);
                o->SetLoadedText(slot.text, kept);
                if (!QuietAttribute(an) && cls && reportedAttributes.insert(std::string(name) + "@" + std::string(an)).second)
                    report.Add(kErrorUnknownElement, 1, line,
                               "the attribute " + std::string(an) + " of " + std::string(name) + " is not in the model; it is kept as it is");
            } else if (ai->kind == AttributeKind::URI || ai->kind == AttributeKind::URIs) {
                refs = true;
                const bool list = ai->kind == AttributeKind::URIs;
                o->StartLoadedRefs(slot.refs, model::CountRefs(value, list));
                model::ParseRefsInto(value, list, slot.refs);
            } else {
                o->SetLoadedText(slot.text, value);
                if (!model::ValidText(*ai, value))
                    report.Add(kErrorBadValue, 1, line,
                               "the value \"" + std::string(value) + "\" of " + std::string(an) + " does not read as its type; it is kept as text");
            }
        }
        if (refs) built.withRefs.push_back(o);
        // Its view stays: the object's slots keep their place while the load runs.
        if (const CompactText* id = o->FindText(&model::kIdAttribute)) {
            const IdIndex::Key key = IdIndex::KeyOf(*id);
            built.ids.Prefetch(key);
            index.Push(Named{o, key});
        }
        // The content as the parse tree holds it, joined only when it comes in pieces. Its
        // first piece, when the element's text comes before its elements, is the element's
        // value (even an empty one, which a text of "&#0;" is); the rest are its children.
        std::string_view content;
        std::string joined;
        std::size_t pieces = 0;
        if (const char* embedded = node.value(); embedded != noValue) {
            content = embedded;
            pieces = 1;
        }
        work.push_back(Item{node, nullptr, true});
        std::size_t firstChild = work.size();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                std::string_view piece = c.value();
                if (pieces++ == 0) {
                    content = piece;
                    continue;
                }
                if (pieces == 2) joined.assign(content);
                joined.append(piece);
                content = joined;
            } else if (c.type() == pugi::node_element) {
                work.push_back(Item{c, o, false});
            }
        }
        o->ReserveElements(work.size() - firstChild);
        std::reverse(work.begin() + static_cast<std::ptrdiff_t>(firstChild), work.end());
        if (pieces > 0) o->SetContentText(content);
    }
    index.Flush();
    return root;
}

#ifdef MAP_POPULATE
constexpr int kPopulate = MAP_POPULATE;
#else
constexpr int kPopulate = 0;
#endif

// The bytes of one load, in pages of their own: the system has them back when the load
// ends, instead of the allocator keeping them beside the document they became.
class LoadBytes {
public:
    explicit LoadBytes(std::size_t size) : size_(size)
    {
        if (size_ == 0) return;
        // Made present at once: the read fills every page, which would otherwise fault one by one.
        void* pages = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | kPopulate, -1, 0);
        if (pages == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(pages);
    }
    ~LoadBytes()
    {
        if (data_) ::munmap(data_, size_);
    }
    LoadBytes(const LoadBytes&) = delete;
    LoadBytes& operator=(const LoadBytes&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    std::size_t size_;
    char* data_ = nullptr;
};

Result LoadImpl(LoadBytes& buffer, const String& fileName, norix60::Document** document)
{
    *document = nullptr;
    std::string file = fileName.ToUtf8();
    const char* const begin = buffer.data();
    const char* const end = begin + buffer.size();  // an empty buffer has no data: nothing is searched
    const LineStarts lineStarts(begin, end);
    LoadReport report(file, lineStarts);

    pugi::xml_document xml;
    // An element's text that comes first is its value, not a node of its own: a large
    // document's transforms need no node for their numbers.
    unsigned options = (pugi::parse_default & ~pugi::parse_wconv_attribute) | pugi::parse_embed_pcdata;
    pugi::xml_parse_result parsed = xml.load_buffer_inplace(buffer.data(), buffer.size(), options, pugi::encoding_auto);
    if (!parsed) {
        report.Add(kErrorXml, 3, report.LineOf(parsed.offset), std::string("not well-formed XML: ") + parsed.description());
        return report.Finish();
    }
    pugi::xml_node top = xml.document_element();
    if (std::string_view(top.name()) != "PLMXML") {
        report.Add(kErrorNotADocument, 3, report.LineOf(top.offset_debug()),
                   std::string("the root element is ") + top.name() + ", not PLMXML");
        return report.Finish();
    }
    pugi::xml_attribute ns = top.attribute("xmlns");
    if (ns && std::string_view(ns.value()) != kNamespace) {
        report.Add(kErrorNotADocument, 3, report.LineOf(top.offset_debug()),
                   std::string("the namespace ") + ns.value() + " is not the PLM XML namespace");
        return report.Finish();
    }

    Built built;
    built.ids.Reserve(lineStarts.Ids());
    // The document's objects and texts in one arena, given back with the document.
    ArenaScope arena;
    bool failed = false;
    Object* root = BuildTree(top, report, built, failed);
    if (failed) {
        delete root;
        return report.Finish();
    }
    auto* doc = static_cast<norix60::Document*>(root);

    // The id index, then every reference of the document to an object of it.
    Object::RootData* data = doc->StartRootData();
    data->ids = std::move(built.ids);
    data->fileName = fileName;
    for (const auto& [o, holder] : built.duplicateIds)
        report.Add(kErrorDuplicateId, 2, o->GetSourceLine(),
                   "the id \"" + o->FindText(&model::kIdAttribute)->Str() + "\" is used before, at line " +
                       std::to_string(holder->GetSourceLine()));
    // Lists hold ids and single references URIs; either form is read in both.
    // A bare text in a single reference that names no element is a file URI.
    struct Pending {
        Object* holder;
        const AttributeSlot* slot;
        RefItem* item;
        IdIndex::Key key;
    };
    auto find = [&](const Pending& p) {
        if (Object* target = data->ids.Find(p.key)) {
            target->GetLoadedAnchor();
            p.item->SetTarget(target);
        }
        else if (p.slot->info->kind == AttributeKind::URIs || p.item->text[0] == '#')
            report.Add(kErrorUnresolved, 2, p.holder->GetSourceLine(),
                       "the reference \"" + p.item->text.Str() + "\" in " + std::string(p.slot->Name()) + " of " +
                           p.holder->GetClassName().ToUtf8() + " leads to no element");
    };
    Staggered<Pending, decltype(find)> resolve(find);
    for (Object* o : built.withRefs)
        for (AttributeSlot& s : o->Slots()) {
            if (!s.refs) continue;
            for (RefItem& item : *s.refs) {
                std::string_view id = LocalId(item.text);
                if (id.empty()) continue;
                const IdIndex::Key key = IdIndex::KeyOf(id);
                data->ids.Prefetch(key);
                resolve.Push(Pending{o, &s, &item, key});
            }
        }
    resolve.Flush();
    *document = doc;
    return report.Finish();
}

// ---- writing

// The text of a reference attribute as it is written; false when it holds handles
// only (they live in memory and are not written).
// The targets of a long list are misses one after the other: the walks over its items ask
// early for the anchor of the item sixteen on, the target of the item eight on, and the
// attributes of the item four on.
void PrefetchItems(const RefList& items, std::size_t k)
{
    const std::size_t n = items.size();
    if (k + 16 < n) items[k + 16].PrefetchTarget();
    if (k + 8 < n)
        if (const Object* t = items[k + 8].Target()) __builtin_prefetch(t);
    if (k + 4 < n)
        if (const Object* t = items[k + 4].Target()) __builtin_prefetch(t->Slots().begin());
}
constexpr std::size_t kLongList = 32;

bool RefsText(const AttributeSlot& s, std::string& out)
{
    bool list = s.info && s.info->kind == AttributeKind::URIs;
    out.clear();
    bool any = false;
    const RefList& items = *s.refs;
    const bool prefetch = items.size() >= kLongList;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (prefetch) PrefetchItems(items, k);
        const RefItem& item = items[k];
        if (item.Foreign()) continue;
        any = true;
        // Items of no text leave no separator behind.
        const std::size_t before = out.size();
        if (!out.empty()) out += ' ';
        const std::size_t start = out.size();
        model::AppendItemText(item, list, out);
        if (out.size() == start) out.resize(before);
    }
    return any;
}

// The walks of a save go through the tree in document order with a step per level (the
// element and the next of its elements to visit), so that a long list of elements is never
// copied onto a stack. They wait mostly on memory: each asks early for the element after
// next and for the next one's attributes.
struct WalkStep {
    const Object* object;
    std::size_t next;
};
void PrefetchAfter(const Object* owner, std::size_t i)
{
    const std::size_t n = owner->NumberOfElements();
    if (i + 2 < n) __builtin_prefetch(owner->GetElement(i + 2));
    if (i + 1 < n) __builtin_prefetch(owner->GetElement(i + 1)->Slots().begin());
}

// Objects referred to without an id get one, so that the reference can be written:
// first gathered (each with the object that refers to it), so that the id index grows
// once, then given their ids in document order. A document without an id index yet (one
// built through the accessors) has its ids indexed by the same walk.
Result AssignReferencedIds(const norix60::Document& document)
{
    Result r;
    auto& doc = const_cast<norix60::Document&>(document);
    // A document inside another tree shares that tree's index, made only when an id is due.
    Object::RootData* data = doc.GetOwner() ? nullptr : doc.GetRootData(false);
    const bool indexHere = !doc.GetOwner() && !data;
    std::vector<std::pair<const Object*, Object*>> unnamed;
    std::vector<Object*> named;  // without an index: the objects with ids, in document order
    // The targets gathered last, by their address: the many references to one target (a
    // part's every instance) gather it once, not each time (a target met again is skipped
    // below anyway, since it has its id by then).
    constexpr unsigned kRecentBits = 10;
    std::vector<const Object*> recent(std::size_t(1) << kRecentBits);
    auto gather = [&](const Object* o, Object* t) {
        const auto at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(t) * 0x9E3779B97F4A7C15u) >> (64 - kRecentBits));
        if (recent[at] == t) return;
        recent[at] = t;
        unnamed.emplace_back(o, t);
    };
    auto visit = [&](Object* o) {
        for (const AttributeSlot& s : o->Slots()) {
            if (s.info == &model::kIdAttribute && indexHere) named.push_back(o);
            if (!s.refs) continue;
            const RefList& items = *s.refs;
            const bool prefetch = items.size() >= kLongList;
            for (std::size_t k = 0; k < items.size(); ++k) {
                if (prefetch) PrefetchItems(items, k);
                const RefItem& item = items[k];
                Object* t = item.Target();
                if (t && !item.Foreign() && !t->HasId()) gather(o, t);
            }
        }
    };
    visit(&doc);
    std::vector<WalkStep> work{{&doc, 0}};
    while (!work.empty()) {
        WalkStep& step = work.back();
        if (step.next == step.object->NumberOfElements()) {
            work.pop_back();
            continue;
        }
        PrefetchAfter(step.object, step.next);
        Object* o = step.object->GetElement(step.next++);
        visit(o);
        if (o->NumberOfElements()) work.push_back({o, 0});
    }
    if (unnamed.empty()) return r;
    if (indexHere) {
        data = doc.StartRootData();
        data->ids.Reserve(named.size() + unnamed.size());
        for (Object* o : named) data->ids.Insert(o);
    } else {
        if (!data) data = doc.GetRootData(true);  // the owning tree's
        data->ids.Reserve(data->ids.Size() + unnamed.size());
    }
    internal::RefillScope refill(&doc);
    // A large document's targets and index entries are misses one after the other: each
    // is asked for a few steps ahead (the index entry by the id it will most likely get).
    constexpr std::size_t kAhead = 8;
    for (std::size_t i = 0; i < unnamed.size(); ++i) {
        if (i + 2 * kAhead < unnamed.size()) __builtin_prefetch(unnamed[i + 2 * kAhead].second);
        if (i + kAhead < unnamed.size()) {
            __builtin_prefetch(unnamed[i + kAhead].second->Slots().begin());
            char id[24] = {'i', 'd'};
            char* end = std::to_chars(id + 2, id + sizeof id, data->nextId + kAhead).ptr;
            data->ids.Prefetch(IdIndex::KeyOf(std::string_view(id, std::size_t(end - id))));
        }
        const auto& [o, t] = unnamed[i];
        if (t->HasId()) continue;  // referred to more than once
        if (t->GetRoot() == &document) {
            internal::GiveNewId(*t, *data);
            continue;
        }
        r.AddError(kErrorUnresolved, 1, String(o->GetClassName().ToUtf8() + " refers to an element outside the document"));
        t->EnsureIdText();
    }
    return r;
}

// The bytes that may need a reference in an attribute or a content, so that the common
// byte costs one look-up.
struct SpecialBytes {
    bool attribute[256] = {};
    bool content[256] = {};
    constexpr SpecialBytes()
    {
        for (int c = 0; c < 32; ++c) attribute[c] = content[c] = c != '\t' && c != '\n';
        attribute[static_cast<unsigned char>('\t')] = attribute[static_cast<unsigned char>('\n')] = true;
        for (unsigned char c : {'&', '<', '>'}) attribute[c] = content[c] = true;
        attribute[static_cast<unsigned char>('"')] = true;
    }
};
constexpr SpecialBytes kSpecial{};

// Writes XML as it goes, so that a save holds no second copy of the document: into a
// buffer of its own, handed to the sink whenever it is full. The escaping is pugixml's:
// markup characters, and in attributes every control character, become references, so
// that reading gives the same text back.
class XmlWriter {
public:
    explicit XmlWriter(std::function<bool(const char*, std::size_t)> sink)
        : sink_(std::move(sink)), buffer_(new char[kBufferSize]), next_(buffer_.get()), end_(next_ + kBufferSize)
    {
    }

    // Inline in the save's walk: it writes a few short pieces per element.
    [[gnu::always_inline]] void Put(std::string_view text)
    {
        if (text.size() > Room()) return PutLong(text);
        if (text.empty()) return;  // an empty view may have no data at all
        std::memcpy(next_, text.data(), text.size());
        next_ += text.size();
    }
    [[gnu::always_inline]] void Put(char c)
    {
        if (next_ == end_) Flush();
        *next_++ = c;
    }
    // ` name="value"`, the value escaped.
    void Attribute(std::string_view name, std::string_view value)
    {
        if (name.size() + kLongestReference * value.size() + 4 > Room()) {
            Put(' ');
            Put(name);
            Put("=\"");
            Escaped(value, true);
            Put('"');
            return;
        }
        *next_++ = ' ';
        if (!name.empty()) std::memcpy(next_, name.data(), name.size());
        next_ += name.size();
        *next_++ = '=';
        *next_++ = '"';
        next_ = EscapeInto(next_, value, true);
        *next_++ = '"';
    }
    void Escaped(std::string_view text, bool attribute)
    {
        // A text at most a fraction of the buffer goes straight in; a longer one by pieces.
        constexpr std::size_t kPiece = kBufferSize / (2 * kLongestReference);
        while (!text.empty()) {
            std::string_view piece = text.substr(0, kPiece);
            if (kLongestReference * piece.size() > Room()) Flush();
            next_ = EscapeInto(next_, piece, attribute);
            text.remove_prefix(piece.size());
        }
    }
    bool Flush()
    {
        const std::size_t size = static_cast<std::size_t>(next_ - buffer_.get());
        if (size && !sink_(buffer_.get(), size)) ok_ = false;
        next_ = buffer_.get();
        return ok_;
    }

private:
    static constexpr std::size_t kBufferSize = std::size_t(1) << 20;
    static constexpr std::size_t kLongestReference = 6;  // "&quot;": what one byte may become

    std::size_t Room() const { return static_cast<std::size_t>(end_ - next_); }
    void PutLong(std::string_view text)
    {
        while (!text.empty()) {
            if (next_ == end_) Flush();
            const std::size_t n = std::min(text.size(), Room());
            std::memcpy(next_, text.data(), n);
            next_ += n;
            text.remove_prefix(n);
        }
    }
    // The length of the run at text in which no byte can need a reference, found 16 bytes
    // at a time; it may end early at a tab or line feed, which content keeps as it is.
    static std::size_t PlainRun(const char* text, std::size_t size, bool attribute)
    {
        std::size_t n = 0;
#if defined(__SSE2__)
        const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
        const __m128i quote = _mm_set1_epi8(attribute ? '"' : '&'), control = _mm_set1_epi8(0x1f);
        for (; n + 16 <= size; n += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + n));
            __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt));
            hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, quote)));
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(v, control), v));  // below 0x20
            if (const int mask = _mm_movemask_epi8(hit)) return n + static_cast<std::size_t>(std::countr_zero(unsigned(mask)));
        }
#endif
        const bool* special = attribute ? kSpecial.attribute : kSpecial.content;
        while (n < size && !special[static_cast<unsigned char>(text[n])]) ++n;
        return n;
    }
    // Writes text escaped at out, which has room for kLongestReference bytes per byte of it.
    static char* EscapeInto(char* out, std::string_view text, bool attribute)
    {
        const bool* special = attribute ? kSpecial.attribute : kSpecial.content;
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Most texts have nothing to escape: their plain runs go by blocks.
            const std::size_t run = PlainRun(text.data() + i, text.size() - i, attribute);
            std::memcpy(out, text.data() + i, run);
            out += run;
            i += run;
            if (i == text.size()) break;
            const char ch = text[i];
            const unsigned char c = static_cast<unsigned char>(ch);
            if (!special[c]) {
                *out++ = ch;
                continue;
            }
            std::string_view ref;
            if (c == '&') ref = "&amp;";
            else if (c == '<') ref = "&lt;";
            else if (c == '>') ref = "&gt;";
            else if (c == '"') ref = "&quot;";
            if (!ref.empty()) {
                std::memcpy(out, ref.data(), ref.size());
                out += ref.size();
            } else {  // a control character the table marks
                *out++ = '&';
                *out++ = '#';
                if (c >= 10) *out++ = static_cast<char>('0' + c / 10);
                *out++ = static_cast<char>('0' + c % 10);
                *out++ = ';';
            }
        }
        return out;
    }

    std::function<bool(const char*, std::size_t)> sink_;
    std::unique_ptr<char[]> buffer_;
    char* next_;
    char* end_;
    bool ok_ = true;
};

[[gnu::always_inline]] inline std::string_view ElementName(const Object* o, std::string& scratch)
{
    if (o->GetClassInfo().id != 0) return o->GetClassInfo().elementName;
    // An element the model does not know goes back with the name it was read with, byte for byte.
    if (auto* unknown = dynamic_cast<const internal::UnknownElement*>(o)) return unknown->ElementName();
    scratch = o->GetClassName().ToUtf8();
    return scratch;
}

// Indented by two spaces a level, up to 64 levels: deeper documents would otherwise grow
// with the square of their depth. An element with text keeps its inside unindented, since
// white space there would become part of its text.
constexpr std::size_t kMaxIndent = 64;

Result WriteXml(const norix60::Document& document, XmlWriter& out)
{
    Result r = AssignReferencedIds(document);
    out.Put("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    // A level of the walk: its element, whose start has been written, and the next of its
    // elements to write; the element's end is written once they all are.
    struct Level {
        const Object* object;
        std::size_t next;
        std::size_t depth;
        bool raw;  // inside an element with text: no white space may be added
    };
    static const std::string kSpaces(2 * kMaxIndent, ' ');
    std::string nameScratch, text;
    auto indentOf = [](std::size_t depth, bool raw) {
        return raw ? std::string_view() : std::string_view(kSpaces).substr(0, 2 * std::min(depth, kMaxIndent));
    };
    // Writes the start of o and, when it holds elements or a content, its content; true when
    // its end is still to be written.
    auto start = [&](const Object* o, std::size_t depth, bool inRaw) {
        std::string_view name = ElementName(o, nameScratch);
        out.Put(indentOf(depth, inRaw));
        out.Put("<");
        out.Put(name);
        auto attribute = [&](std::string_view n, std::string_view v) { out.Attribute(n, v); };
        if (o == &document) {
            if (!o->HasAttributeValue("xmlns")) attribute("xmlns", kNamespace);
            if (!o->HasAttributeValue("schemaVersion")) attribute("schemaVersion", "6");
        }
        for (const AttributeSlot& s : o->Slots()) {
            if (!s.refs) {
                // A described attribute's name and text as they stand (Name and Value, inline).
                if (s.info) attribute(s.info->xmlName, s.text.View());
                else attribute(s.Name(), s.Value());
                continue;
            }
            if (RefsText(s, text)) attribute(s.Name(), text);
        }
        if (!o->HasContent() && o->NumberOfElements() == 0) {
            out.Put(inRaw ? "/>" : "/>\n");
            return false;
        }
        out.Put(">");
        if (o->HasContent()) out.Escaped(o->ContentText(text), false);
        else if (!inRaw) out.Put("\n");
        return true;
    };
    std::vector<Level> work;
    if (start(&document, 0, false)) work.push_back({&document, 0, 0, false});
    while (!work.empty()) {
        Level& level = work.back();
        const Object* o = level.object;
        if (level.next < o->NumberOfElements()) {
            PrefetchAfter(o, level.next);
            const Object* child = o->GetElement(level.next++);
            const Level inner{child, 0, level.depth + 1, level.raw || o->HasContent()};
            if (start(child, inner.depth, inner.raw)) work.push_back(inner);
            continue;
        }
        if (o->NumberOfElements() && !level.raw && !o->HasContent()) out.Put(indentOf(level.depth, level.raw));
        out.Put("</");
        out.Put(ElementName(o, nameScratch));
        out.Put(level.raw ? ">" : ">\n");
        work.pop_back();
    }
    return r;
}

std::string Directory(const std::string& file)
{
    std::size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

namespace model {

Result OpenExternalDocument(const Object* from, const std::string& file, Object*& document)
{
    // Another PLM XML file, opened once per document and kept with it.
    document = nullptr;
    Object::RootData* data = from->GetRoot()->GetRootData(true);
    std::string path = file;
    if (path.empty() || path[0] != '/') path = Directory(data->fileName.ToUtf8()) + path;
    auto it = data->external.find(path);
    if (it == data->external.end()) {
        norix60::Document* other = nullptr;
        Result r = norix60::Document::Load(String(std::string_view(path)), &other);
        if (!other) return r;
        it = data->external.emplace(path, std::unique_ptr<Object>(other)).first;
    }
    document = it->second.get();
    return Result();
}

Result ResolveItem(const Object* from, const RefItem& item, Handle& handle)
{
    handle = Handle();
    if (item.Foreign()) {
        handle = item.Foreign()->handle;
        return Result();
    }
    if (Object* t = item.Target()) {
        handle = Handle(t);
        return Result();
    }
    const std::string text = item.text.Str();
    auto unresolved = [&]() {
        return Result(kErrorUnresolved, String("the reference \"" + text + "\" leads to no element"));
    };
    if (text.empty()) return unresolved();
    std::size_t hash = text.find('#');
    if (hash != std::string::npos && text.compare(hash, 8, "#PLMXML(") == 0) return unresolved();
    std::string id = hash == std::string::npos ? text : text.substr(hash + 1);
    if (hash == std::string::npos || hash == 0) {
        Object* o = from->ResolveId(String(std::string_view(id)));
        if (!o) return unresolved();
        const_cast<RefItem&>(item).SetTarget(o);
        handle = Handle(o);
        return Result();
    }
    Object* other = nullptr;
    Result r = OpenExternalDocument(from, text.substr(0, hash), other);
    if (!other) return r;
    Object* o = other->ResolveId(String(std::string_view(id)));
    if (!o) return unresolved();
    const_cast<RefItem&>(item).SetTarget(o);
    handle = Handle(o);
    return Result();
}

}  // namespace model
}  // namespace norix_api

namespace norix60 {

using norix_api::Result;
using norix_api::String;

Result Document::Load(const String& fileName, Document** document)
{
    *document = nullptr;
    std::string file = fileName.ToUtf8();
    // Only a plain file is a document: a folder has no size to read, a device or pipe may
    // never end, and a pipe without a writer would not even open.
    std::string reason;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(platform_files::OpenPlainFile(file, reason), &std::fclose);
    if (!in) return Result(norix_api::kErrorFile, String(file + ": cannot be opened (" + reason + ")"));
    std::size_t size = 0;
    if (std::fseek(in.get(), 0, SEEK_END) == 0) {
        long end = std::ftell(in.get());
        if (end > 0) size = static_cast<std::size_t>(end);
        std::rewind(in.get());
    }
    norix_api::LoadBytes buffer(size);
    if (!buffer.empty() && std::fread(buffer.data(), 1, buffer.size(), in.get()) != buffer.size())
        return Result(norix_api::kErrorFile, String(file + ": cannot be read"));
    return norix_api::LoadImpl(buffer, fileName, document);
}

Result Document::LoadFromBuffer(const char* data, std::size_t size, const String& fileName, Document** document)
{
    norix_api::LoadBytes buffer(size);
    if (size) std::memcpy(buffer.data(), data, size);
    return norix_api::LoadImpl(buffer, fileName, document);
}

Result Document::SaveToString(std::string& text)
{
    text.clear();
    norix_api::XmlWriter writer([&](const char* data, std::size_t size) {
        text.append(data, size);
        return true;
    });
    Result r = norix_api::WriteXml(*this, writer);
    writer.Flush();
    return r;
}

Result Document::Save(const String& fileName)
{
    if (norix_api::model::AccessorFails(this, "Save")) return norix_api::model::Refused(this, "Save");
    std::string file = fileName.ToUtf8();
    // The document goes to a file of its own beside the target, which takes the target's
    // place only once it is whole: a failed save leaves the old file as it was.
    platform_files::Replacement target(file);
    std::FILE* f = target.File();
    if (!f) return Result(norix_api::kErrorFile, String(file + ": cannot be written (" + target.Error() + ")"));
    norix_api::XmlWriter writer([&](const char* data, std::size_t size) {
        return std::fwrite(data, 1, size, f) == size && norix_api::model::WriteAllowed(size);
    });
    Result r = norix_api::WriteXml(*this, writer);
    if (!writer.Flush() || !target.Commit())
        return Result(norix_api::kErrorFile, String(file + ": cannot be written (" + target.Error() + ")"));
    if (GetFileName().IsEmpty()) SetFileName(fileName);
    return r;
}

}  // namespace norix60
