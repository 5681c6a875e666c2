// References into the structure: links, path texts and their resolution.

#include <set>

#include "tervex/Tvx.h"

namespace {

constexpr int kNameId = TvxHierarchy::kJtPropName;

// The identifier a link stands for: its own id of kind 5 (one trailing ':' is the
// path's terminator), else its node's.
TvxString LinkToken(const TvxReferenceLink& link)
{
    TvxString id;
    if (link.getReferenceId(kNameId, id) && !id.isEmpty()) {
        // Works on a copy, so the link keeps its stored form. Only one ':' goes: a stored "a::"
        // stands for the token "a:".
        std::u16string units = id.units();
        if (!units.empty() && units.back() == u':') units.pop_back();
        return TvxString(std::move(units));
    }
    // With neither an id nor a node the token is empty, which resolve treats as a failure.
    return link.getNode() ? link.getNode()->pathId() : TvxString();
}

// Compares the node's path id first, then its ids of kinds 1 to 8, the same range setReferenceId
// accepts.
bool Matches(const TvxHierarchy* node, const TvxString& token)
{
    if (node->pathId() == token) return true;
    for (int kind = 1; kind <= 8; ++kind) {
        TvxString id;
        if (node->getReferenceId(kind, id) && id == token) return true;
    }
    return false;
}

// The nodes below a node: an assembly's children, or those of an instanced assembly.
std::vector<TvxHierarchy*> Below(TvxHierarchy* node)
{
    std::vector<TvxHierarchy*> out;
    // An instance is swapped for what it instances, so the instanced node itself is not in the
    // list, only its children. If it instances nothing, the cast of null gives null and the list
    // stays empty.
    if (auto* instance = dynamic_cast<TvxInstance*>(node)) node = instance->getInstancedNode();
    if (auto* assembly = dynamic_cast<TvxAssembly*>(node))
        for (int i = 0; i < assembly->numChildren(); ++i)
            if (TvxHierarchy* child = assembly->getChild(i)) out.push_back(child);
    return out;
}

// Depth-first search that returns the first match, a node before those below it. The seen set lets
// each node be entered once, so shared nodes are not searched again and a loop in the structure
// ends.
TvxHierarchy* Search(TvxHierarchy* node, const TvxString& token, bool includeSelf, std::set<TvxHierarchy*>& seen)
{
    if (!node || !seen.insert(node).second) return nullptr;
    // With includeSelf false the starting node is passed over, but the nodes below it are still
    // compared.
    if (includeSelf && Matches(node, token)) return node;
    for (TvxHierarchy* child : Below(node))
        if (TvxHierarchy* found = Search(child, token, true, seen)) return found;
    return nullptr;
}

}  // namespace

int TvxReferenceLink::setReferenceId(int kind, const TvxString& id)
{
    if (kind < 1 || kind > 8) return 0;
    for (auto& [k, text] : ids_)
        if (k == kind) {
            text = id;
            return 1;
        }
    // Reached only when the kind has no entry yet, so a link keeps one text per kind here.
    ids_.emplace_back(kind, id);
    return 1;
}

int TvxReferenceLink::getReferenceId(int kind, TvxString& id) const
{
    for (const auto& [k, text] : ids_)
        if (k == kind) {
            id = text;
            return 1;
        }
    return 0;
}

TvxReference::TvxReference(const TvxReference& other) { *this = other; }

TvxReference& TvxReference::operator=(const TvxReference& other)
{
    // Without this test a self-assignment would clear the links it is about to copy.
    if (this == &other) return *this;
    links_.clear();
    // Each reference owns separate link objects, so resolving a copy does not set nodes in the
    // original.
    for (const auto& link : other.links_) links_.push_back(std::make_unique<TvxReferenceLink>(*link));
    return *this;
}

// Splits a path at each ':' not preceded by an escaping backslash. The path a\:b:c: gives the
// tokens "a:b" and "c"; the last ':' may be left out. An empty token, as in a::b, is refused.
int TvxReference::setPath(const TvxString& path)
{
    std::vector<std::u16string> tokens;
    std::u16string current;
    const std::u16string& units = path.units();
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t c = units[i];
        if (c == u'\\') {
            if (++i == units.size()) return 0;  // a lone escape at the end
            current += units[i];
        } else if (c == u':') {
            if (current.empty()) return 0;
            tokens.push_back(std::move(current));
            // A moved-from string has an unspecified content, so it is emptied before the next
            // token is gathered.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(std::move(current));
    if (tokens.empty()) return 0;
    // The old links go only now, after the whole path has been read, so a refused path leaves the
    // reference as it was.
    links_.clear();
    for (auto& token : tokens) {
        auto link = std::make_unique<TvxReferenceLink>();
        // The added ':' is the one LinkToken takes off again, which keeps a token that itself ends
        // in ':' intact.
        link->setReferenceId(kNameId, TvxString(token + u':'));
        links_.push_back(std::move(link));
    }
    return 1;
}

// The reverse of setPath: ':' and backslash inside a token are escaped and every token is closed
// with ':', so "a:b" and "c" give a\:b:c: again. Without links the path is empty and the result is
// 0.
int TvxReference::getPath(TvxString& path) const
{
    std::u16string text;
    for (const auto& link : links_) {
        TvxString token = LinkToken(*link);
        for (char16_t c : token.units()) {
            if (c == u':' || c == u'\\') text += u'\\';
            text += c;
        }
        text += u':';
    }
    path = TvxString(std::move(text));
    return path.length();
}

TvxReferenceLink* TvxReference::addLink()
{
    links_.push_back(std::make_unique<TvxReferenceLink>());
    return links_.back().get();
}

TvxReferenceLink* TvxReference::getLink(int index) const
{
    return index >= 0 && size_t(index) < links_.size() ? links_[size_t(index)].get() : nullptr;
}

// Walks the links in order, each found node becoming the scope for the next. Returns 1 only when
// every link has a node.
int TvxReference::resolve(TvxHierarchy* root, TvxReferenceMap* map)
{
    if (!root || links_.empty()) return 0;
    TvxHierarchy* scope = nullptr;
    for (auto& link : links_) {
        if (link->getNode()) {
            scope = link->getNode();
            continue;
        }
        TvxString token = LinkToken(*link);
        if (token.isEmpty()) return 0;
        // The map is asked first and by token alone, without regard to the scope; the tree is
        // searched only when it has no answer.
        TvxHierarchy* found = map ? map->find(token) : nullptr;
        if (!found) {
            std::set<TvxHierarchy*> seen;
            // The first link may name the root itself, while a later one must lie below the node
            // before it.
            found = scope ? Search(scope, token, false, seen) : Search(root, token, true, seen);
        }
        // Links found before this one keep their nodes, so a later call takes them as they are and
        // goes on from there.
        if (!found) return 0;
        link->setNode(found);
        scope = found;
    }
    return 1;
}

TvxHierarchy* TvxReference::getLastLinkNode() const { return links_.empty() ? nullptr : links_.back()->getNode(); }

// ---- Codecs ----

void TvxCodec<TvxReference>::put(TvxOut& out, const TvxReference& v)
{
    out.putU32(static_cast<uint32_t>(v.links_.size()));
    for (const auto& link : v.links_) {
        // The field order here, node, id count, then kind and text pairs, is the order get reads.
        out.putWeakEntity(link->node_);
        out.putU32(static_cast<uint32_t>(link->ids_.size()));
        for (const auto& [kind, id] : link->ids_) {
            out.putPod(kind);
            TvxCodec<TvxString>::put(out, id);
        }
    }
}

bool TvxCodec<TvxReference>::get(TvxIn& in, TvxReference& v)
{
    uint32_t n = 0;
    if (!in.getU32(n)) return false;
    // Checked before the loop, so a damaged count cannot make it allocate links far beyond what
    // the data could describe.
    if (n > in.remaining()) return in.fail("more links than the block can hold");
    v.links_.clear();
    for (uint32_t i = 0; i < n; ++i) {
        auto link = std::make_unique<TvxReferenceLink>();
        TvxReferenceLink* target = link.get();
        // The callback holds a raw pointer to the link, which stays good when the unique_ptr moves
        // into links_. An entity that is not a TvxHierarchy leaves the node null.
        if (!in.getWeakEntity([target](TvxEntity* e) { target->node_ = dynamic_cast<TvxHierarchy*>(e); })) return false;
        uint32_t ids = 0;
        if (!in.getU32(ids)) return false;
        if (ids > in.remaining()) return in.fail("more link ids than the block can hold");
        for (uint32_t k = 0; k < ids; ++k) {
            int kind = 0;
            TvxString id;
            if (!in.getPod(kind) || !TvxCodec<TvxString>::get(in, id)) return false;
            link->ids_.emplace_back(kind, id);
        }
        v.links_.push_back(std::move(link));
    }
    return true;
}

void TvxCodec<TvxReference>::print(TvxPrinter& p, const TvxReference& v)
{
    p.raw("[");
    for (size_t i = 0; i < v.links_.size(); ++i) {
        if (i) p.raw(" ");
        p.raw("link(");
        p.entity(v.links_[i]->node_);
        for (const auto& [kind, id] : v.links_[i]->ids_) {
            p.raw(std::string(1, ' ').append(std::to_string(kind)) + "=");
            p.text(id.units());
        }
        p.raw(")");
    }
    p.raw("]");
}

void TvxCodec<TvxPMIReference>::put(TvxOut& out, const TvxPMIReference& v)
{
    TvxCodec<TvxReference>::put(out, v);
    out.putPod(v.entityId_);
    out.putPod(v.entityType_);
}

bool TvxCodec<TvxPMIReference>::get(TvxIn& in, TvxPMIReference& v)
{
    // The chain stops at the first failed read, and its order has to match put: links, entity id,
    // entity type.
    return TvxCodec<TvxReference>::get(in, v) && in.getPod(v.entityId_) && in.getPod(v.entityType_);
}

void TvxCodec<TvxPMIReference>::print(TvxPrinter& p, const TvxPMIReference& v)
{
    TvxCodec<TvxReference>::print(p, v);
    p.raw(" entity " + std::to_string(v.entityId_) + " type " + std::to_string(v.entityType_));
}
