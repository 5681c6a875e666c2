// Hole, thread and datum features. Hole elements and threaded features take the faces
// their locators name from the feature's references; such a reference then stays out
// of the feature's associated geometry.

#include "pmiwriter/JTPMIWriter.h"
#include "writer/FeatureSupport.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;

using features::EnumCode;
using features::Put;
using features::ScaleOf;

// What the reference the locator names resolves to, when it is one of the feature's
// references: its index in the list, -1 otherwise.
static long ResolveListedReference(JTWriter& writer, norix60::LocatorRef* locator, TvxUnitHierarchy* node,
                                   JTWriter::ReferenceList& references, TvxPMIReference& resolved)
{
    // The locator counts only if it leads to a GDEReference that is also in the caller's list. A
    // null locator, a target of another class and a reference outside the list all give -1, and
    // resolved is then left as it came in.
    Object* target = locator ? locator->ResolveLocationURI() : nullptr;
    if (!target || !target->Is(norix60::norixClassGDEReference)) return -1;
    long at = references.IndexOf(static_cast<norix60::GDEReference*>(target));
    if (at < 0) return -1;
    // The id stays -1 when there is no node, and is passed on like that.
    int nodeId = -1;
    if (node) node->getId(nodeId);
    // The counters go by address, so the resolver works on the PMI writer's own numbering and not
    // on a copy. Without a PMI writer both pointers are null.
    int* groupCounter = writer.pmiWriter ? &writer.pmiWriter->nextGroupId : nullptr;
    int* entityCounter = writer.pmiWriter ? &writer.pmiWriter->nextEntityId : nullptr;
    writer.ResolveGDEReference(references[static_cast<size_t>(at)], resolved, 1, node, groupCounter, entityCounter,
                               nodeId);
    // The index holds only until the list next changes, so use it before anything is removed or
    // appended.
    return at;
}

// The face the entity reference leads to, taken out of the references; false when it
// leads to none.
static bool TakeFace(JTWriter& writer, norix60::EntityRef* entityRef, TvxUnitHierarchy* node,
                     JTWriter::ReferenceList& references, int& entityId, TvxString& path)
{
    // The class test has to come before the cast below: an entity reference that is not a locator
    // has no location to resolve and yields no face.
    if (!entityRef || !entityRef->Is(norix60::norixClassLocatorRef)) return false;
    TvxPMIReference resolved;
    long at = ResolveListedReference(writer, static_cast<norix60::LocatorRef*>(entityRef), node, references, resolved);
    // Only entity type 49 is taken. A reference that resolves to another type stays in the list,
    // and entityId and path keep the caller's values.
    if (at < 0 || resolved.getEntityType() != 49) return false;
    entityId = resolved.getEntityId();
    resolved.getPath(path);
    // Removal moves the later entries down by one, which is why each call looks its index up
    // afresh. If a second locator names the same reference and the list held it once, the lookup
    // gives -1 and no second face is added.
    references.RemoveAt(static_cast<size_t>(at));
    return true;
}

// Shared by the hole component, counterbore and countersink converters, which call it once per
// entity reference. Finding no face is not reported: the same default Result comes back either
// way.
Result JTWriter::ConvertFeatureFaceRefs(norix60::EntityRef* entityRef, TvxUnitHierarchy* node, TvxHoleElement* element,
                                        ReferenceList& references)
{
    int id = -1;
    TvxString path;
    // The element is tested first because TakeFace removes the reference from the list. With the
    // order turned round, a null element would lose the reference without gaining a face.
    if (element && TakeFace(*this, entityRef, node, references, id, path)) element->addFace(id, path);
    return Result();
}

// Creates the hole feature and fills it from the object. The caller's list gains the object's
// references and comes back without those that became faces of an element. A null object leaves
// feature empty and the list unchanged.
Result JTWriter::ConvertHoleFeature(norix60::HoleFeature* object, TvxEntityPtr<TvxFeature>& feature,
                                    TvxUnitHierarchy* node, ReferenceList& references)
{
    Result r;
    feature.reset();
    if (!object) return r;
    feature = TvxEntityFactory::createFeature(TvxHoleFeature::classTypeID());
    // The subtype is checked on the created entity because the static_cast below does no check of
    // its own.
    if (!feature || !feature->isOfSubType(TvxHoleFeature::classTypeID())) return r;
    auto* hole = static_cast<TvxHoleFeature*>(feature.get());
    // The list must be filled before the elements are converted, since their locators find faces
    // only among its entries.
    for (norix60::GDEReference* reference : object->GetReferences()) references.Append(reference);
    const double scale = ScaleOf(currentUnits);

    // A direction is passed on as it is; only positions and lengths are multiplied by the unit
    // scale.
    if (object->HasDirection()) {
        norix_api::Vector d = object->GetDirection();
        hole->setDirection(d.x, d.y, d.z);
    }
    // A negative code means there is nothing to write and the orientation stays unset. Other codes
    // are stored one higher, so code 0 is written as 1 and code 2 as 3.
    if (int c = EnumCode(object->GetOrientation(), norix60::eHoleOrientationTypeNormalToPlacementPlane,
                         norix60::eHoleOrientationTypeCoaxial);
        c >= 0)
        hole->setOrientation(c + 1);
    for (norix60::HolePosition* p : object->GetHolePositions()) {
        if (!p) continue;
        TvxHolePosition* position = hole->addHolePosition();
        if (!position) continue;
        // Position and direction are independent: an entry that has only one of them still gets
        // its hole position, with the other left unset.
        if (p->HasPosition()) {
            norix_api::Vector v = p->GetPosition() * scale;
            position->setPosition(v.x, v.y, v.z);
        }
        if (p->HasDirection()) {
            norix_api::Vector v = p->GetDirection();
            position->setDirection(v.x, v.y, v.z);
        }
    }
    // A hole without sequence references is still a complete result, with its orientation,
    // direction and positions already set.
    if (object->NumberOfSequenceRefs() == 0) return r;
    Array<norix_api::Handle> targets;
    object->ResolveSequenceRefs(targets);
    // Elements are added in the order of the resolved targets. Handles that hold no object and
    // targets of other classes are passed over.
    for (const norix_api::Handle& h : targets) {
        Object* target = h.IsObject() ? h.GetObject() : nullptr;
        if (!target) continue;
        if (target->Is(norix60::norixClassHoleComponent)) {
            // The element is created inside the hole first and then filled in place. All elements
            // share one reference list, so a face taken by an earlier element is no longer there
            // for a later one.
            if (TvxHoleComponent* e = hole->addHoleComponent())
                r.Merge(ConvertHoleComponent(static_cast<norix60::HoleComponent*>(target), e, node, references));
        } else if (target->Is(norix60::norixClassCounterBore)) {
            if (TvxCounterBore* e = hole->addCounterBore())
                r.Merge(ConvertCounterBore(static_cast<norix60::CounterBore*>(target), e, node, references));
        } else if (target->Is(norix60::norixClassCounterSink)) {
            if (TvxCounterSink* e = hole->addCounterSink())
                r.Merge(ConvertCounterSink(static_cast<norix60::CounterSink*>(target), e, node, references));
        }
    }
    return r;
}

namespace {

// A thread of the element, converted when the toolkit hands one back.
template <class Owner>
void AddThread(JTWriter& writer, Owner* owner, norix60::Thread* thread, Result& r)
{
    // A null thread is normal here, since the counterbore passes its single thread without testing
    // it.
    if (!thread) return;
    if (TvxThread* t = owner->addThread()) r.Merge(writer.ConvertThread(thread, t));
}

}  // namespace

namespace {

// Diameter and length (scaled) of a counterbore or countersink.
template <class Element>
void SetSizes(norix60::HoleElement* object, Element* element, double scale)
{
    // A size the source does not have is not written as zero; the setter is simply not called.
    if (object->HasDiameter()) element->setDiameter(object->GetDiameter() * scale);
    if (object->HasLength()) element->setLength(object->GetLength() * scale);
}

}  // namespace

// Fills an element the hole already owns. Angles are copied unchanged, while diameter and length
// are scaled. Unlike the counterbore, a component can carry several threads.
Result JTWriter::ConvertHoleComponent(norix60::HoleComponent* object, TvxHoleComponent* element, TvxUnitHierarchy* node,
                                      ReferenceList& references)
{
    Result r;
    if (!object || !element) return r;
    const double scale = ScaleOf(currentUnits);
    if (object->HasBlindHoleAngle()) element->setBlindHoleAngle(object->GetBlindHoleAngle());
    if (object->HasTaperAngle()) element->setTaperAngle(object->GetTaperAngle());
    SetSizes(object, element, scale);
    // The same shift by one as for the hole's orientation: a negative code writes nothing, code 0
    // is written as 1.
    if (int c = EnumCode(object->GetExtent(), norix60::eHoleExtentTypeThroughAll, norix60::eHoleExtentTypeFinite);
        c >= 0)
        element->setExtent(c + 1);
    for (norix60::Thread* thread : object->GetThreads()) AddThread(*this, element, thread, r);
    for (norix60::EntityRef* e : object->GetEntityRefs()) r.Merge(ConvertFeatureFaceRefs(e, node, element, references));
    return r;
}

// Takes at most one thread, then the faces, which leave the shared reference list as they are
// added.
Result JTWriter::ConvertCounterBore(norix60::CounterBore* object, TvxCounterBore* element, TvxUnitHierarchy* node,
                                    ReferenceList& references)
{
    Result r;
    if (!object || !element) return r;
    SetSizes(object, element, ScaleOf(currentUnits));
    AddThread(*this, element, object->GetThread(), r);
    for (norix60::EntityRef* e : object->GetEntityRefs()) r.Merge(ConvertFeatureFaceRefs(e, node, element, references));
    return r;
}

// Differs from the counterbore in having an angle, which is not scaled, and no thread.
Result JTWriter::ConvertCounterSink(norix60::CounterSink* object, TvxCounterSink* element, TvxUnitHierarchy* node,
                                    ReferenceList& references)
{
    Result r;
    if (!object || !element) return r;
    SetSizes(object, element, ScaleOf(currentUnits));
    if (object->HasAngle()) element->setAngle(object->GetAngle());
    for (norix60::EntityRef* e : object->GetEntityRefs()) r.Merge(ConvertFeatureFaceRefs(e, node, element, references));
    return r;
}

// Copies only the properties the source has. Lengths, diameters, offset, height and pitch are
// multiplied by the unit scale: with a scale of 25.4, a pitch of 0.5 is written as 12.7. Angles,
// the number of starts and the radial engagement go over unchanged.
Result JTWriter::ConvertThread(norix60::Thread* object, TvxThread* thread)
{
    Result r;
    if (!object || !thread) return r;
    const double scale = ScaleOf(currentUnits);
    if (object->HasType()) thread->setType(TvxText(object->GetType()));
    if (int c = EnumCode(object->GetExtent(), norix60::eThreadExtentTypeFinite, norix60::eThreadExtentTypeToExtent);
        c >= 0)
        thread->setExtent(c + 1);
    if (object->HasLength()) thread->setLength(object->GetLength() * scale);
    if (object->HasOffset()) thread->setOffset(object->GetOffset() * scale);
    if (object->HasNominalDiameter()) thread->setNominalDiameter(object->GetNominalDiameter() * scale);
    if (object->HasInternalDiameter()) thread->setInternalDiameter(object->GetInternalDiameter() * scale);
    if (object->HasExternalDiameter()) thread->setExternalDiameter(object->GetExternalDiameter() * scale);
    // This diameter is text, so the unit scale does not apply to it, unlike the numeric diameters
    // around it.
    if (object->HasDesignateDiameter()) thread->setDesignateDiameter(TvxText(object->GetDesignateDiameter()));
    if (object->HasEffectiveLength()) thread->setEffectiveLength(object->GetEffectiveLength() * scale);
    if (object->HasHeight()) thread->setHeight(object->GetHeight() * scale);
    if (object->HasTaperAngle()) thread->setTaperAngle(object->GetTaperAngle());
    if (object->HasPitch()) thread->setPitch(object->GetPitch() * scale);
    // A known right-handed thread is written as an explicit 0, whereas a source without the
    // property leaves the setting untouched.
    if (object->HasLeftHanded()) thread->setLeftHanded(object->GetLeftHanded() ? 1 : 0);
    if (object->HasMethod()) thread->setMethod(TvxText(object->GetMethod()));
    if (object->HasStarts()) thread->setStarts(object->GetStarts());
    if (object->HasAngle()) thread->setAngle(object->GetAngle());
    if (object->HasTapDrillDiameter()) thread->setTapDrillDiameter(object->GetTapDrillDiameter() * scale);
    if (object->HasShaftDiameter()) thread->setShaftDiameter(object->GetShaftDiameter() * scale);
    if (object->HasMinorDiameter()) thread->setMinorDiameter(object->GetMinorDiameter() * scale);
    if (object->HasMajorDiameter()) thread->setMajorDiameter(object->GetMajorDiameter() * scale);
    if (object->HasRadialEngagement()) thread->setRadialEngagement(object->GetRadialEngagement());
    // There is no separate test for presence here: only a true value is written, and false leaves
    // the thread as it was created.
    if (object->GetExtendStart()) thread->setExtendStart(1);
    return r;
}

// The order of the steps matters: references are collected first, then the locators take their
// faces, and the start is chosen from what remains. Whatever is left in the list afterwards goes
// back to the caller.
Result JTWriter::ConvertThreadedFeature(norix60::ThreadedFeature* object, TvxEntityPtr<TvxFeature>& feature,
                                        TvxUnitHierarchy* node, ReferenceList& references)
{
    Result r;
    feature.reset();
    if (!object) return r;
    feature = TvxEntityFactory::createFeature(TvxThreadedFeature::classTypeID());
    if (!feature || !feature->isOfSubType(TvxThreadedFeature::classTypeID())) return r;
    auto* threaded = static_cast<TvxThreadedFeature*>(feature.get());
    if (object->HasInside()) threaded->setInside(object->GetInside() ? 1 : 0);
    if (object->HasDirection()) {
        norix_api::Vector d = object->GetDirection();
        threaded->setDirection(d.x, d.y, d.z);
    }
    if (int c = EnumCode(object->GetSetting(), norix60::eThreadEntrySettingTypeStandard,
                         norix60::eThreadEntrySettingTypeTaperedPipe);
        c >= 0)
        threaded->setSetting(c + 1);
    const double scale = ScaleOf(currentUnits);
    if (object->HasPosition()) {
        norix_api::Vector p = object->GetPosition() * scale;
        threaded->setPosition(p.x, p.y, p.z);
    }
    // Only threads are converted from the sequence; targets of other classes are skipped.
    if (object->NumberOfSequenceRefs() > 0) {
        Array<norix_api::Handle> targets;
        object->ResolveSequenceRefs(targets);
        for (const norix_api::Handle& h : targets)
            if (Object* target = h.IsObject() ? h.GetObject() : nullptr;
                target && target->Is(norix60::norixClassThread))
                AddThread(*this, threaded, static_cast<norix60::Thread*>(target), r);
    }
    for (norix60::GDEReference* reference : object->GetReferences()) references.Append(reference);
    // Faces are taken before the start is looked for, so a start reference that a locator names
    // and that resolves to a face is used as a face. With references A and B, where B is the start
    // and a locator names the face A, A is removed first and B is then found at index 0.
    for (norix60::EntityRef* e : object->GetEntityRefs()) {
        int id = -1;
        TvxString path;
        if (TakeFace(*this, e, node, references, id, path)) threaded->addFace(id, path);
    }
    // The first start reference is the start, whatever it leads to.
    for (size_t i = 0; i < references.Count(); ++i) {
        // Null entries are skipped. The search covers the whole list, including entries the caller
        // had put there before the call.
        if (!references[i] || references[i]->GetType() != norix60::eGDERelationshipTypeStart) continue;
        int nodeId = -1;
        if (node) node->getId(nodeId);
        TvxPMIReference resolved;
        ResolveGDEReference(references[i], resolved, 1, node, pmiWriter ? &pmiWriter->nextGroupId : nullptr,
                            pmiWriter ? &pmiWriter->nextEntityId : nullptr, nodeId);
        TvxString path;
        resolved.getPath(path);
        threaded->setStart(resolved.getEntityId(), resolved.getEntityType(), path);
        // Removing the entry shifts the rest, so the loop has to end here. Further start
        // references stay in the list.
        references.RemoveAt(i);
        break;
    }
    return r;
}

// Fills a feature the caller has created, and unlike the hole and thread converters it does
// nothing without a node.
Result JTWriter::ConvertDatumFeature(norix60::DatumDesignFeature* object, TvxDatumFeature* feature,
                                     TvxUnitHierarchy* node)
{
    Result r;
    if (!object || !feature || !node) return r;
    if (object->HasDerived()) feature->setDerived(object->GetDerived() ? 1 : 0);
    if (object->HasControlDirections()) {
        Array<int> d = object->GetControlDirections();
        // Only a value of exactly 1 sets a flag, and missing entries count as 0. The array {1, 2}
        // therefore gives 1, 0, 0.
        auto flag = [&d](size_t i) { return i < d.Count() && d[i] == 1 ? 1 : 0; };
        feature->setControlDirections(flag(0), flag(1), flag(2));
    }
    const double scale = ScaleOf(currentUnits);
    // The array is not initialised, so it may be read only when TransformElements returns true.
    double elements[16];
    if (features::TransformElements(object, scale, elements)) feature->setTransform(elements);
    if (Object* s = object->ResolveSectionURI(); s && s->Is(norix60::norixClassSection)) {
        auto* section = static_cast<norix60::Section*>(s);
        // The geometry is resolved only for a single-plane section that has a geometry URI. Any
        // other section gives null and writes no section plane.
        Object* g = section->GetGeometryType() == norix60::eSectionGeometryEnumSinglePlane && section->HasGeometryURI()
                        ? section->ResolveGeometryURI()
                        : nullptr;
        if (g && g->Is(norix60::norixClassConstructionGeometry)) {
            auto* geometry = static_cast<norix60::ConstructionGeometry*>(g);
            // Only the first surface is considered; if it is not a plane, later surfaces are not
            // tried.
            norix60::Surface* first = geometry->NumberOfSurfaces() > 0 ? geometry->GetSurface(0) : nullptr;
            if (first && first->Is(norix60::norixClassPlane)) {
                auto* plane = static_cast<norix60::Plane*>(first);
                double o[3], x[3], z[3];
                // The origin is a point and is scaled; the two axes are directions and keep their
                // values.
                Put(plane->GetOrigin() * scale, o);
                Put(plane->GetXAxis(), x);
                Put(plane->GetZAxis(), z);
                feature->setSectionPlane(TvxText(section->GetName()), o, x, z);
            }
        }
    }
    // The list is local and no faces are taken from it, so ConvertFeatureIdentity receives all of
    // the object's references.
    ReferenceList references;
    for (norix60::GDEReference* reference : object->GetReferences()) references.Append(reference);
    r.Merge(ConvertFeatureIdentity(object, feature, node, references));
    return r;
}

}  // namespace morvane
