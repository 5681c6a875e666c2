// From instances and occurrences to the part views behind them, and the placements
// of nodes under their parents.

#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;
using norix_api::Transf;

namespace {

// Resolves parts, instances and occurrences to the part view behind them, and turns their
// placements into toolkit transforms. The member lookups follow resolved references one step at a
// time, from occurrence to instance to part, and answer null where a step fails. Class tests are
// condensed into one byte per class id. Placements depend on two shared maps, one from an
// occurrence to its parent and one from an occurrence to a transform made by the writer, so both
// must be filled before placements are read. The free functions at the end search by attribute
// name instead and collect errors in a Result.
norix60::ProductRevisionView* AsView(Object* object)
{
    return object && object->Is(norix60::norixClassPart) ? static_cast<norix60::ProductRevisionView*>(object)
                                                          : nullptr;
}

}  // namespace

norix60::ProductRevisionView* JTWriter::GetUsagePart(norix60::StructureUsage* usage) const
{
    return usage ? AsView(usage->ResolvePartURI()) : nullptr;
}

// The instance references form a chain and the last one counts: with three references, index 2 is
// resolved. An empty chain, or a last target that is no instance, gives null.
norix60::StructureUsage* JTWriter::GetOccurrenceInstance(norix60::Occurrence* occurrence) const
{
    if (!occurrence || occurrence->NumberOfInstanceURIs() == 0) return nullptr;
    Object* last = occurrence->ResolveInstanceURI(occurrence->NumberOfInstanceURIs() - 1);
    return IsInstanceOrProductInstance(last) ? static_cast<norix60::StructureUsage*>(last) : nullptr;
}

// A part referenced by the occurrence itself takes precedence. Only when that reference does not
// resolve to a part view is the occurrence's instance asked for its part.
norix60::ProductRevisionView* JTWriter::GetOccurrencePart(norix60::Occurrence* occurrence) const
{
    if (!occurrence) return nullptr;
    if (norix60::ProductRevisionView* own = AsView(occurrence->ResolvePartURI())) return own;
    return GetUsagePart(GetOccurrenceInstance(occurrence));
}

// Packs the object's kind and its class flags into one byte and stores it under the class id, so
// the answer must depend on the class alone and not on the single object. Though const, the method
// writes to factsOfClass. The object must not be null.
unsigned char JTWriter::LearnFacts(const Object* object) const
{
    UseKind kind = UseKind::Other;
    if (object->Is(norix60::norixClassPart)) kind = UseKind::Part;
    else if (IsInstanceOrProductInstance(const_cast<Object*>(object))) kind = UseKind::Instance;
    else if (object->Is(norix60::norixClassOccurrence)) kind = UseKind::Occurrence;
    // The kind and the flags share this value, so their bits must not overlap and must all fit the
    // unsigned char that is stored and returned.
    unsigned facts = kKnown | static_cast<unsigned>(kind);
    if (object->Is(norix60::norixClassAttribOwner)) facts |= kAttribOwner;
    if (object->Is(norix60::norixClassUserData)) facts |= kUserData;
    if (object->Is(norix60::norixClassTransform)) facts |= kTransform;
    const norix_api::ClassId id = object->GetClassId();
    // A negative id cannot index the table, so the facts of such a class are returned without
    // being stored.
    if (id >= 0) {
        // Growing fills the gap with 0. Since kKnown is set in a learned entry, a class not yet
        // seen can be told from one that has no flags.
        if (size_t(id) >= factsOfClass.size()) factsOfClass.resize(size_t(id) + 1, 0);
        factsOfClass[size_t(id)] = static_cast<unsigned char>(facts);
    }
    return static_cast<unsigned char>(facts);
}

norix60::Transform* JTWriter::UsageTransform(norix60::StructureUsage* usage) const
{
    if (!usage) return nullptr;
    // GetTransform's answer (the first element that is a transform), from the elements.
    for (size_t i = 0, n = usage->NumberOfElements(); i < n; ++i)
        if (Object* e = usage->GetElement(i); Has(e, kTransform)) return static_cast<norix60::Transform*>(e);
    // The reference is followed only when no inline element is a transform, and a target of
    // another class counts as no transform.
    Object* ref = usage->ResolveTransformRef();
    return ref && Has(ref, kTransform) ? static_cast<norix60::Transform*>(ref) : nullptr;
}

// Fills as many of the three outputs as the object's kind allows: a part gives the view only, an
// instance adds itself, an occurrence can give all three. Outputs are cleared first, so nothing
// from an earlier call survives. Success does not promise a view, since an instance whose part
// does not resolve still returns an empty Result.
Result JTWriter::GetPartInstanceOccurrence(Object* object, norix60::ProductRevisionView*& view,
                                           norix60::StructureUsage*& instance, norix60::Occurrence*& occurrence)
{
    view = nullptr;
    instance = nullptr;
    occurrence = nullptr;
    // Null is mapped to Other here so that it ends in the error branch and never reaches KindOf.
    switch (object ? KindOf(object) : UseKind::Other) {
    case UseKind::Part:
        view = static_cast<norix60::ProductRevisionView*>(object);
        break;
    case UseKind::Instance:
        instance = static_cast<norix60::StructureUsage*>(object);
        view = GetUsagePart(instance);
        break;
    case UseKind::Occurrence:
        occurrence = static_cast<norix60::Occurrence*>(object);
        instance = GetOccurrenceInstance(occurrence);
        view = GetOccurrencePart(occurrence);
        break;
    default:
        return UnexpectedClass("Object for GetPartInstanceOccurrence", object);
    }
    return Result();
}

Object* JTWriter::GetUsageRepresentationURI(norix60::StructureUsage* usage, long index) const
{
    if (!usage || index < 0 || static_cast<size_t>(index) >= usage->NumberOfRepresentationURIs()) return nullptr;
    return usage->ResolveRepresentationURI(static_cast<size_t>(index));
}

// One index runs over the inline representations first and the referenced ones after them. With 2
// inline representations, index 3 becomes reference 1. An index past both ranges gives null.
Object* JTWriter::GetUsageRepresentation(norix60::StructureUsage* usage, long index) const
{
    if (!usage || index < 0) return nullptr;
    size_t i = static_cast<size_t>(index);
    size_t inline_ = usage->NumberOfRepresentations();
    if (i < inline_) return usage->GetRepresentation(i);
    return GetUsageRepresentationURI(usage, static_cast<long>(i - inline_));
}

// For a compound representation the first member decides the format. The representation's own
// format is used when there are no members or the first one has its format unset.
norix60::eRepresentationFormatType JTWriter::GetRepresentationFormat(norix60::Representation* representation) const
{
    if (!representation) return norix60::eRepresentationFormatTypeUnset;
    if (representation->NumberOfCompoundReps() == 0) return representation->GetFormat();
    norix60::eRepresentationFormatType first = representation->GetCompoundRep(0)->GetFormat();
    return first == norix60::eRepresentationFormatTypeUnset ? representation->GetFormat() : first;
}

// References to instances or parts make a view an assembly even if it does not declare itself one.
bool JTWriter::IsAssemblyView(norix60::ProductRevisionView* view) const
{
    return view && (view->IsAssembly() || view->NumberOfInstanceRefs() > 0 || view->NumberOfPartRefs() > 0);
}

bool JTWriter::IsAssembly(Object* object)
{
    if (!object) return false;
    if (object->Is(norix60::norixClassPart)) return IsAssemblyView(static_cast<norix60::ProductRevisionView*>(object));
    if (IsInstanceOrProductInstance(object))
        return IsAssemblyView(GetUsagePart(static_cast<norix60::StructureUsage*>(object)));
    if (object->Is(norix60::norixClassOccurrence)) {
        auto* occurrence = static_cast<norix60::Occurrence*>(object);
        // Child occurrences are enough to make an assembly, whatever the part behind the
        // occurrence says.
        return occurrence->NumberOfOccurrenceRefs() > 0 || IsAssemblyView(GetOccurrencePart(occurrence));
    }
    ReportUnexpected("Object for IsAssembly", object);
    return false;
}

TvxHierarchy* JTWriter::FindInstanceNode(Object* instance) const
{
    const InstanceRecord* record = instanceRecords.Find(instance);
    return record ? record->Node() : nullptr;
}

// Prefers the transform the usage carries and turns to the writer's map only for an occurrence
// without one, and only on request. A missing or unreadable transform is no error: out then stays
// the identity and the Result is empty.
Result JTWriter::ReadUsageTransform(norix60::StructureUsage* usage, bool useWriterTransforms, Transf& out) const
{
    out = Transf();
    norix60::Transform* t = UsageTransform(usage);
    if (!t && useWriterTransforms && usage && usage->Is(norix60::norixClassOccurrence))
        transformByOccurrence.Get(static_cast<norix60::Occurrence*>(usage), t);
    // Read into a local first, so that a failed read cannot disturb the identity already in out.
    Transf content;
    if (t && t->GetContent(content).Ok()) out = content;
    return Result();
}

// Gives the placement relative to the parent occurrence where a parent is recorded, otherwise the
// occurrence's transform as it stands.
Result JTWriter::GetOccurrenceTransform(norix60::Occurrence* occurrence, bool useWriterTransforms, Transf& out) const
{
    out = Transf();
    Result r;
    norix60::Occurrence* parent = nullptr;
    if (occurrence && occurrenceByOccurrence.Get(occurrence, parent)) {
        Transf a, p;
        r.Merge(ReadUsageTransform(occurrence, useWriterTransforms, a));
        if (!r.Ok()) return r;
        r.Merge(ReadUsageTransform(parent, useWriterTransforms, p));
        if (!r.Ok()) return r;
        Transf inverse;  // a singular parent leaves the identity
        p.Inverse(inverse);
        // Takes the parent's placement off the left. For pure shifts along x, a parent at 10 and
        // an occurrence at 15 give 5.
        out = inverse * a;
        return r;
    }
    r.Merge(ReadUsageTransform(occurrence, useWriterTransforms, out));
    return r;
}

// Converts a placement to the toolkit's matrix, adjusting for the units of parent and child. With
// scales of 0.5 for the parent and 2 for the child, the upper 3x3 block is multiplied by 0.25 and
// a shift of 8 becomes 4.
Result JTWriter::ApplyTransform(const Transf& transform, TvxTransform*& out) const
{
    out = nullptr;
    double m[16];
    transform.ToMatrix4x4(m);
    // Both scales start at 1, so a unit for which UnitScale sets nothing has no effect.
    double sParent = 1, sChild = 1;
    UnitScale(parentUnits, sParent);
    UnitScale(currentUnits, sChild);
    // The rotation block takes the unit ratio as it stands: a scaled instance keeps its
    // scale, and a degenerate column stays what it is.
    double ratio = sParent / sChild;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[4 * r + c] *= ratio;
    // The shift is multiplied by the parent's scale alone, not by the ratio.
    for (int r = 0; r < 3; ++r) m[4 * r + 3] *= sParent;
    double d[16];
    // Transposes while copying: the shift sits in m at 3, 7 and 11 and lands in d at 12, 13 and
    // 14. The cast through float rounds each value to single precision.
    for (int k = 0; k < 4; ++k)
        for (int r = 0; r < 4; ++r) d[4 * k + r] = static_cast<double>(static_cast<float>(m[4 * r + k]));
    out = TvxEntityFactory::createTransform(d);
    return Result();
}

// Stores a composed transform for an occurrence with a recorded parent, for ReadUsageTransform to
// find when writer transforms are requested. Without a parent nothing is stored. A missing
// transform on either side counts as the identity.
Result JTWriter::WriteBackOccurrenceTransform(norix60::Occurrence* occurrence, norix60::Transform* instanceTransform)
{
    norix60::Occurrence* parent = nullptr;
    if (!occurrence || !occurrenceByOccurrence.Get(occurrence, parent)) return Result();
    Transf p, i;
    if (norix60::Transform* t = UsageTransform(parent)) t->GetContent(p);
    if (instanceTransform) instanceTransform->GetContent(i);
    auto* composed = new norix60::Transform();
    if (!composed) return Result();
    // The parent goes on the left, matching the inverse that GetOccurrenceTransform applies:
    // shifts of 10 and 5 are stored as 15, and taking off 10 gives 5 again.
    composed->SetContent(p * i);
    transformByOccurrence.Insert(occurrence, composed);
    return Result();
}

// Empties the names down the tree, which lets NameStructureNode name these nodes afresh, as it
// skips a node that already has a name. The descent passes only through assemblies and into
// children that are unit hierarchies.
void JTWriter::ClearFileNames(TvxHierarchy* node) const
{
    if (!node) return;
    node->setFileName(TvxString());
    if (!node->isOfType(TvxAssembly::classTypeID())) return;
    auto* assembly = static_cast<TvxAssembly*>(node);
    for (int i = 0; i < assembly->numChildren(); ++i)
        if (TvxHierarchy* child = assembly->getChild(i); child && child->isOfSubType(TvxUnitHierarchy::classTypeID()))
            ClearFileNames(child);
}

// Tells whether object is among the instances the view refers to, comparing by pointer. A
// reference to anything of the wrong class, or to nothing, adds an error but does not stop the
// search. References after the match are not checked.
Result ResolvePRVInstanceRefs(Object* object, norix60::ProductRevisionView* view, bool& found)
{
    found = false;
    Result r;
    if (!view) return r;
    norix_api::Array<norix_api::Handle> refs, groups;
    r.Merge(view->ResolveAttributeValue("instanceRefs", refs));
    r.Merge(view->ResolveAttributeValue("gdeInstanceRefs", groups));
    for (const norix_api::Handle& h : refs) {
        Object* target = h.GetObject();
        if (target && target->Is(norix60::norixClassInstance)) {
            if (target == object) {
                found = true;
                break;
            }
            continue;
        }
        r.AddError(526, Result::kDefaultSeverity, "Resolved PRV instanceRefs doesn't point to an Instance.");
    }
    if (found) return r;
    for (const norix_api::Handle& h : groups) {
        Object* target = h.GetObject();
        if (target && (target->Is(norix60::norixClassAnn3DInstance) || target->Is(norix60::norixClassAnn3DInstanceGroup))) {
            if (target == object) {
                found = true;
                break;
            }
            continue;
        }
        r.AddError(526, Result::kDefaultSeverity, "Resolved PRV instanceRefs doesn't point to an Instance.");
    }
    return r;
}

// Tries three sources in turn: a view that lists the occurrence's first instance, that instance's
// partRef, then the occurrence's own partRef. The view is not cleared here, so callers pass it in
// as null. An error from an earlier source stays in the Result even if a later one succeeds.
Result ResolveOccurrencePRV(norix60::Occurrence* occurrence, norix60::ProductRevisionView*& view)
{
    Result r;
    if (!occurrence) return r;
    norix_api::Array<norix_api::Handle> refs;
    r.Merge(occurrence->ResolveAttributeValue("instanceRefs", refs));
    if (!refs.IsEmpty()) {
        Object* target = refs[0].GetObject();
        if (target && target->Is(norix60::norixClassInstance)) {
            norix_api::Array<Object*> views;
            if (Object* root = occurrence->GetRoot()) r.Merge(root->SelectElements("//ProductRevisionView", views));
            // Instances do not lead back to the view listing them, so the views under the root are
            // tested one by one until the first match.
            for (Object* candidate : views) {
                bool found = false;
                r.Merge(ResolvePRVInstanceRefs(target, AsView(candidate), found));
                if (found) {
                    view = AsView(candidate);
                    break;
                }
            }
            if (!view) {
                norix_api::Array<norix_api::Handle> part;
                r.Merge(target->ResolveAttributeValue("partRef", part));
                if (!part.IsEmpty() && AsView(part[0].GetObject())) view = AsView(part[0].GetObject());
                else r.AddError(526, Result::kDefaultSeverity, "Resolved Occurrence instanceRefs doesn't point to an Instance.");
            }
        } else {
            r.AddError(526, Result::kDefaultSeverity, "Resolved Occurrence instanceRefs doesn't point to an Instance.");
        }
    }
    if (!view) {
        norix_api::Array<norix_api::Handle> part;
        r.Merge(occurrence->ResolveAttributeValue("partRef", part));
        if (!part.IsEmpty() && AsView(part[0].GetObject())) view = AsView(part[0].GetObject());
        else r.AddError(526, Result::kDefaultSeverity, "Failed to resolve Occurrence partRef to PRV");
    }
    return r;
}

// Takes the view of the first occurrence that yields one. If none does, view keeps the caller's
// value. Errors from occurrences tried before the successful one remain in the Result.
Result ResolveProductViewContext(norix60::ProductView* productView, norix60::ProductRevisionView*& view)
{
    Result r;
    if (!productView) return r;
    norix_api::Array<Object*> occurrences = productView->GetElementsByClass("Occurrence");
    if (occurrences.IsEmpty()) {
        r.AddError(526, Result::kDefaultSeverity, "Failed to find any Occurrences in the ProductView.");
        return r;
    }
    for (Object* o : occurrences) {
        // Must start as null for each occurrence, because ResolveOccurrencePRV does not clear it
        // and skips its last source when it is set.
        norix60::ProductRevisionView* found = nullptr;
        r.Merge(ResolveOccurrencePRV(static_cast<norix60::Occurrence*>(o), found));
        if (found) {
            view = found;
            break;
        }
    }
    return r;
}

}  // namespace morvane
