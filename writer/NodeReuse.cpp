// Reuse of a node built before for an equivalent part, instance or occurrence of the
// same graph, and the registry of node names with the ids of their nodes.

#include <cstdint>
#include <cstring>

#include "frame/MessageLog.h"
#include "frame/SharedFunctions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::String;
using norix_api::Transf;

namespace {

// No tolerance is applied: placements that differ in the last bit get separate nodes instead of
// one shared node at a slightly wrong place.
bool SameMatrix(const Transf& a, const Transf& b)
{
    // Exact, element by element: a NaN anywhere makes them differ.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(a.At(r, c) == b.At(r, c))) return false;
    return true;
}

Transf ContentOf(norix60::Transform* transform)
{
    // A missing transform reads as a default Transf, so a usage without one and a usage that
    // spells the same matrix out compare equal.
    Transf t;
    if (transform) transform->GetContent(t);
    return t;
}

// The node of usage, or of the first earlier usage with its key that equivalent
// accepts, in the registry of one graph.
template <class Usage, class Equivalent>
bool FindInRegistry(const JTWriter::UsageRegistry<Usage>& registry, Usage* usage, std::uint64_t key,
                    Equivalent&& equivalent, TvxHierarchy** node)
{
    // A usage registered earlier gets its own node back without a comparison, even if an
    // equivalent usage came before it.
    if (auto own = registry.nodeByUsage.find(usage); own != registry.nodeByUsage.end()) {
        *node = own->second;
        return true;
    }
    auto candidates = registry.byKey.find(key);
    if (candidates == registry.byKey.end()) return false;
    // The key narrows the search and equivalent decides, so two unequal usages with the same key
    // cost a comparison but do not share a node. Candidates stand in the order of registration and
    // the first accepted one wins. On a miss node is left alone, which is why the callers set it
    // to null first.
    for (const auto& e : candidates->second)
        if (equivalent(e.usage)) {
            *node = e.node;
            return true;
        }
    return false;
}

// Keys mix the values that equivalence compares; equal values give equal keys.
std::uint64_t Mix(std::uint64_t key, std::uint64_t value)
{
    // The old key is shifted into the new one, so order counts: mixing A then B gives in general
    // another key than B then A. The key functions must therefore mix their values in one fixed
    // order.
    key ^= value + 0x9e3779b97f4a7c15ull + (key << 6) + (key >> 2);
    return key;
}
std::uint64_t Mix(std::uint64_t key, const void* pointer) { return Mix(key, reinterpret_cast<std::uintptr_t>(pointer)); }
std::uint64_t Mix(std::uint64_t key, const String& text) { return Mix(key, std::hash<String>()(text)); }
std::uint64_t Mix(std::uint64_t key, const Transf& t)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double v = t.At(r, c) + 0.0;  // -0 and 0 compare equal
            std::uint64_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            key = Mix(key, bits);
        }
    return key;
}

}  // namespace

// The placement a child occurrence gets under its parent occurrence when both are
// converted: its own transform relative to the parent's, or else its instance's.
// Computed for both sides of a comparison alike, whether or not either was converted
// already: the parent records of converted occurrences must not make an unconverted
// tree compare its absolute transforms with relative ones.
bool JTWriter::PlacementUnder(norix60::Occurrence* parent, norix60::Occurrence* child, Transf& out) const
{
    out = Transf();
    // A child reference that resolved to no occurrence has no placement; callers take false as not
    // equivalent.
    if (!child) return false;
    if (norix60::Transform* own = UsageTransform(child)) {
        Transf p = ContentOf(UsageTransform(parent)), inverse;
        p.Inverse(inverse);  // a singular parent leaves the identity, as the conversion does
        // Chosen so that the parent's transform times out gives the child's own again. With a
        // parent moved by 10 along x and a child by 15, out is a move by 5.
        out = inverse * ContentOf(own);
        return true;
    }
    out = ContentOf(UsageTransform(GetOccurrenceInstance(child)));
    return true;
}

bool JTWriter::NamesAgree(norix60::ProductRevisionView* view, Object* a, Object* b)
{
    // Names keep nodes apart just for assembly views under naming method 10; otherwise usages with
    // different names may share a node. InstanceKey and LeafOccurrenceKey repeat this condition
    // and must change along with it.
    if (nodeNamingMethod != 10 || !IsAssemblyView(view)) return true;
    return GetNodeName(a) == GetNodeName(b);
}

bool JTWriter::GetConvertedNodeAt(norix60::ProductRevisionView* view, TvxHierarchy** node) const
{
    *node = nullptr;
    return view && nodeByPRV.Get(view, *node);
}

bool JTWriter::FindConvertedEquivalent(Object* object, norix60::ProductRevisionView* view, TvxHierarchy** node)
{
    *node = nullptr;
    if (!object) return false;
    switch (KindOf(object)) {
    case UseKind::Part:
        return GetConvertedNodeAt(static_cast<norix60::ProductRevisionView*>(object), node);
    case UseKind::Instance:
        return FindEquivalentInstance(static_cast<norix60::StructureUsage*>(object), view, node);
    case UseKind::Occurrence:
        return FindEquivalentOccurrence(static_cast<norix60::Occurrence*>(object), node);
    default:
        ReportUnexpected("Object for GetPartInstanceOccurrence", object);
        return false;
    }
}

bool JTWriter::FindEquivalentInstance(norix60::StructureUsage* instance, norix60::ProductRevisionView* view,
                                      TvxHierarchy** node)
{
    *node = nullptr;
    // IsInstanceEquivalentToPart without resolving the instance's part again: view is it.
    const bool likePart = !instance || (view && instance->NumberOfRepresentationURIs() == 0 &&
                                        NamesAgree(view, instance, view));
    // If the part has no node yet, the search goes on to the registry, where an earlier equivalent
    // instance may have left one.
    if (likePart && GetConvertedNodeAt(view, node)) return true;
    return FindInRegistry(
        instanceRegistry, instance, InstanceKey(instance),
        [&](norix60::StructureUsage* earlier) { return IsEquivalentInstance(instance, earlier); }, node);
}

// Goes from the general to the particular: an occurrence that adds nothing to its part takes the
// part's node, one that adds nothing to its instance takes what the instance can reuse, and the
// rest are compared with earlier occurrences as whole trees.
bool JTWriter::FindEquivalentOccurrence(norix60::Occurrence* occurrence, TvxHierarchy** node)
{
    *node = nullptr;
    norix60::ProductRevisionView* view = GetOccurrencePart(occurrence);
    if (AreOccurrenceRefsEquivalent(view, occurrence) && GetConvertedNodeAt(view, node)) return true;
    if (norix60::StructureUsage* instance = GetOccurrenceInstance(occurrence);
        instance && IsEquivalentOccurrence(instance, occurrence) &&
        FindEquivalentInstance(instance, GetUsagePart(instance), node))
        return true;
    *node = nullptr;
    return FindInRegistry(
        occurrenceRegistry, occurrence, OccurrenceKey(occurrence),
        [&](norix60::Occurrence* earlier) { return IsEquivalentOccurrenceTree(occurrence, earlier); }, node);
}

bool JTWriter::IsEquivalentInstance(norix60::StructureUsage* a, norix60::StructureUsage* b)
{
    // The arguments are not interchangeable: a null b is accepted whatever a is, while a null a is
    // refused by a real b.
    if (a == b || !b) return true;
    if (!a) return false;
    norix60::ProductRevisionView* view = GetUsagePart(a);
    if (view != GetUsagePart(b)) return false;
    size_t n = a->NumberOfRepresentationURIs();
    if (n != b->NumberOfRepresentationURIs()) return false;
    for (size_t i = 0; i < n; ++i)
        if (GetUsageRepresentationURI(a, static_cast<long>(i)) != GetUsageRepresentationURI(b, static_cast<long>(i)))
            return false;
    return NamesAgree(view, a, b);
}

// An instance matches its part when it brings no representation of its own and, where names count,
// bears the part's name. Its transform is not compared here; AreOccurrenceRefsEquivalent checks
// the placement of children separately.
bool JTWriter::IsInstanceEquivalentToPart(norix60::ProductRevisionView* view, norix60::StructureUsage* instance)
{
    if (!instance) return true;
    if (!view) return false;
    if (GetUsagePart(instance) != view || instance->NumberOfRepresentationURIs() != 0) return false;
    return NamesAgree(view, instance, view);
}

// Calls AreOccurrenceRefsEquivalent, which calls this method again for the children, so the two
// walk the occurrence tree and the part structure down together and stop at the first difference.
bool JTWriter::IsEquivalentOccurrence(norix60::StructureUsage* instance, norix60::Occurrence* occurrence)
{
    if (!occurrence) return true;
    if (!instance) return false;
    norix60::ProductRevisionView* view = GetUsagePart(instance);
    if (view != GetOccurrencePart(occurrence)) return false;
    if (occurrence->NumberOfRepresentations() != 0 || occurrence->NumberOfRepresentationURIs() != 0) return false;
    if (!AreOccurrenceRefsEquivalent(view, occurrence)) return false;
    return NamesAgree(view, instance, occurrence);
}

bool JTWriter::AreOccurrenceRefsEquivalent(norix60::ProductRevisionView* view, norix60::Occurrence* occurrence)
{
    if (!occurrence) return true;
    if (!view) return false;
    if (GetOccurrencePart(occurrence) != view) return false;
    if (occurrence->NumberOfRepresentations() != 0 || occurrence->NumberOfRepresentationURIs() != 0) return false;
    size_t instances = view->NumberOfInstanceRefs();
    // The occurrence must list its children as the part does, instances first and then direct part
    // references. With 3 instance and 2 part references n is 5: j 0 to 2 are the instances, j 3
    // and 4 are part references 0 and 1.
    size_t n = instances + view->NumberOfPartRefs();
    if (occurrence->NumberOfOccurrenceRefs() != n) return false;
    // Without children there is nothing below to compare, so the occurrence's own instance is
    // checked for representations or a name that differ from the part's.
    if (n == 0) {
        norix60::StructureUsage* own = GetOccurrenceInstance(occurrence);
        return !own || IsInstanceEquivalentToPart(view, own);
    }
    if (nodeNamingMethod == 10 && GetNodeName(occurrence) != GetNodeName(view)) return false;
    for (size_t j = 0; j < n; ++j) {
        Object* childObject = occurrence->ResolveOccurrenceRef(j);
        auto* child = childObject && childObject->Is(norix60::norixClassOccurrence)
                          ? static_cast<norix60::Occurrence*>(childObject)
                          : nullptr;
        Object* reference = j < instances ? view->ResolveInstanceRef(j) : view->ResolvePartRef(j - instances);
        norix60::StructureUsage* instance =
            j < instances && IsInstanceOrProductInstance(reference) ? static_cast<norix60::StructureUsage*>(reference)
                                                                    : nullptr;
        Transf expected = ContentOf(UsageTransform(instance)), actual;
        // This also ends the comparison when child is null. The calls below would accept a null
        // occurrence, so the test must stay ahead of them.
        if (!PlacementUnder(occurrence, child, actual) || !SameMatrix(expected, actual)) return false;
        if (j < instances) {
            if (!IsEquivalentOccurrence(instance, child)) return false;
        } else {
            auto* part = reference && reference->Is(norix60::norixClassPart)
                             ? static_cast<norix60::ProductRevisionView*>(reference)
                             : nullptr;
            if (!AreOccurrenceRefsEquivalent(part, child)) return false;
        }
    }
    return true;
}

bool JTWriter::IsEquivalentOccurrenceTree(norix60::Occurrence* a, norix60::Occurrence* b)
{
    if (a == b || !b) return true;
    if (!a) return false;
    norix60::ProductRevisionView* view = GetOccurrencePart(a);
    if (view != GetOccurrencePart(b)) return false;
    size_t inline_ = a->NumberOfRepresentations(), uris = a->NumberOfRepresentationURIs();
    // The two counts are compared apart, not as a sum: one inline representation and one URI
    // differ from two URIs, though the loop below runs over both with a single index.
    if (inline_ != b->NumberOfRepresentations() || uris != b->NumberOfRepresentationURIs()) return false;
    for (size_t i = 0; i < inline_ + uris; ++i)
        if (GetUsageRepresentation(a, static_cast<long>(i)) != GetUsageRepresentation(b, static_cast<long>(i)))
            return false;
    size_t n = a->NumberOfOccurrenceRefs();
    if (n != b->NumberOfOccurrenceRefs()) return false;
    if (n == 0) {
        norix60::StructureUsage* ia = GetOccurrenceInstance(a);
        norix60::StructureUsage* ib = GetOccurrenceInstance(b);
        if (!ia && !ib) return true;
        if (ia && ib) return IsEquivalentInstance(ia, ib);
        // One side has an instance and the other stands for the bare part, so the instance must
        // add nothing to that part. LeafOccurrenceKey gives both sides the same key in this case.
        return IsInstanceEquivalentToPart(view, ia ? ia : ib);
    }
    if (nodeNamingMethod == 10 && GetNodeName(a) != GetNodeName(b)) return false;
    for (size_t j = 0; j < n; ++j) {
        Object* oa = a->ResolveOccurrenceRef(j);
        Object* ob = b->ResolveOccurrenceRef(j);
        auto* ca = oa && oa->Is(norix60::norixClassOccurrence) ? static_cast<norix60::Occurrence*>(oa) : nullptr;
        auto* cb = ob && ob->Is(norix60::norixClassOccurrence) ? static_cast<norix60::Occurrence*>(ob) : nullptr;
        Transf ta, tb;
        if (!PlacementUnder(a, ca, ta) || !PlacementUnder(b, cb, tb) || !SameMatrix(ta, tb)) return false;
        if (!IsEquivalentOccurrenceTree(ca, cb)) return false;
    }
    return true;
}

void JTWriter::RegisterConvertedNode(Object* object, TvxHierarchy* node)
{
    if (!object) return;
    switch (KindOf(object)) {
    case UseKind::Occurrence:
        RegisterOccurrenceNode(static_cast<norix60::Occurrence*>(object), node);
        break;
    case UseKind::Instance:
        RegisterInstanceNode(static_cast<norix60::StructureUsage*>(object), node);
        break;
    case UseKind::Part:
        RecordViewNode(static_cast<norix60::ProductRevisionView*>(object), node);
        break;
    default:
        ReportUnexpected("Object for GetPartInstanceOccurrence", object);
    }
}

template <class Usage>
void JTWriter::RegisterUsageNode(UsageRegistry<Usage>& registry, Usage* usage, std::uint64_t key, TvxHierarchy* node)
{
    registry.nodeByUsage.emplace(usage, node);  // the first node of a usage stays
    registry.byKey[key].push_back({usage, node});
}

// May mix nothing that IsEquivalentInstance does not compare, or equivalent instances would get
// different keys and be missed. Leaving a value out would merely cost more comparisons. The
// instance must not be null.
std::uint64_t JTWriter::InstanceKey(norix60::StructureUsage* instance)
{
    norix60::ProductRevisionView* view = GetUsagePart(instance);
    size_t n = instance->NumberOfRepresentationURIs();
    std::uint64_t key = Mix(Mix(0, view), n);
    for (size_t i = 0; i < n; ++i) key = Mix(key, GetUsageRepresentationURI(instance, static_cast<long>(i)));
    if (nodeNamingMethod == 10 && IsAssemblyView(view)) key = Mix(key, GetNodeName(instance));
    return key;
}

std::uint64_t JTWriter::LeafOccurrenceKey(norix60::ProductRevisionView* view, norix60::StructureUsage* instance)
{
    // No instance stands for one equivalent to the part: the view, no representation
    // and the view's name.
    if (instance) return InstanceKey(instance);
    // The zero takes the place of the URI count that InstanceKey mixes, so an occurrence without
    // an instance and one whose instance has no URIs and the view's name come to the same key.
    std::uint64_t key = Mix(Mix(0, view), size_t(0));
    if (nodeNamingMethod == 10 && IsAssemblyView(view)) key = Mix(key, GetNodeName(view));
    return key;
}

std::uint64_t JTWriter::OccurrenceKey(norix60::Occurrence* occurrence)
{
    // Keys are kept per occurrence, so a subtree is hashed once however many parents ask for it.
    // What a key is made of must therefore not change after its first use.
    if (auto known = occurrenceKeys.find(occurrence); known != occurrenceKeys.end()) return known->second;
    occurrenceKeys.emplace(occurrence, 0);  // a tree that holds itself stops here
    norix60::ProductRevisionView* view = GetOccurrencePart(occurrence);
    size_t inline_ = occurrence->NumberOfRepresentations(), uris = occurrence->NumberOfRepresentationURIs();
    size_t n = occurrence->NumberOfOccurrenceRefs();
    std::uint64_t key = Mix(Mix(Mix(Mix(0, view), inline_), uris), n);
    for (size_t i = 0; i < inline_ + uris; ++i) key = Mix(key, GetUsageRepresentation(occurrence, static_cast<long>(i)));
    if (n == 0) {
        key = Mix(key, LeafOccurrenceKey(view, GetOccurrenceInstance(occurrence)));
    } else {
        if (nodeNamingMethod == 10) key = Mix(key, GetNodeName(occurrence));
        for (size_t j = 0; j < n; ++j) {
            Object* o = occurrence->ResolveOccurrenceRef(j);
            auto* child = o && o->Is(norix60::norixClassOccurrence) ? static_cast<norix60::Occurrence*>(o) : nullptr;
            Transf placement;
            if (!PlacementUnder(occurrence, child, placement)) {
                key = Mix(key, std::uint64_t(1));  // equivalent to no other tree
                continue;
            }
            key = Mix(Mix(key, placement), OccurrenceKey(child));
        }
    }
    // The recursion may have added entries of its own since the placeholder went in, so the entry
    // is looked up afresh and the zero overwritten.
    occurrenceKeys[occurrence] = key;
    return key;
}

void JTWriter::RegisterInstanceNode(norix60::StructureUsage* instance, TvxHierarchy* node)
{
    // Null is skipped here because InstanceKey reads the object at once.
    if (instance) RegisterUsageNode(instanceRegistry, instance, InstanceKey(instance), node);
}

void JTWriter::RegisterOccurrenceNode(norix60::Occurrence* occurrence, TvxHierarchy* node)
{
    if (occurrence) RegisterUsageNode(occurrenceRegistry, occurrence, OccurrenceKey(occurrence), node);
}

void JTWriter::RegisterNodeName(const String& name, int id)
{
    // Ids gather under the name, so several nodes may bear the same name.
    RecordOf(name).ids.insert(id);
}

}  // namespace morvane
