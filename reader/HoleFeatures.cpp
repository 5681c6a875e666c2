// Hole, threaded and datum features: holes with their positions and elements
// (components, counterbores, countersinks) and threads, threaded features with their
// faces and start, datums with their transform and section plane.

#include "frame/TextConversions.h"
#include "pmireader/ReferenceServices.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

// A locator inside the element pointing at the reference.
void PointAt(norix_api::Object* element, norix60::GDEReference* reference)
{
    // The locator is constructed with the element as its parent, so no one here deletes it. The
    // reference itself stays where ConvertReference put it; the locator just names it.
    if (auto* locator = new norix60::LocatorRef(element)) locator->SetLocationURI(reference);
}

}  // namespace

// Makes the hole under descriptions, fills in its own data, positions and elements, and leaves the
// data common to features to ConvertFeatureFlags at the end. A getter that returns false leaves
// that attribute as the new object had it. A null feature or descriptions is no error: out comes
// back unchanged.
Result& JTReader::ConvertHoleFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                     norix60::FeatureDescriptions* descriptions, TvxHoleFeature* feature)
{
    if (!feature || !descriptions) return out;
    auto* hole = new norix60::HoleFeature(descriptions);
    if (!hole) return out;
    int code = 0;
    // The range is tested before the cast, since the cast would accept any integer. A code of 0 or
    // 4 leaves the orientation unset.
    if (feature->getOrientation(code) && code >= 1 && code <= 3)
        hole->SetOrientation(norix60::eHoleOrientationTypeValue(code));
    double x = 0, y = 0, z = 0;
    if (feature->getDirection(x, y, z)) hole->SetDirection(x, y, z);
    // x, y and z are shared by the feature and its positions, so a setter may run only after its
    // own getter has succeeded. Otherwise a position without coordinates would take those read
    // before it.
    for (int i = 0; i < feature->numHolePositions(); ++i) {
        TvxHolePosition* position = feature->getHolePosition(i);
        if (!position) continue;
        norix60::HolePosition* target = hole->AddHolePosition();
        if (!target) continue;
        // Points are converted to metres and directions are not. With a scale of 0.001, position
        // (10, 0, 5) becomes (0.01, 0, 0.005), while direction (0, 0, 1) stays as it is.
        const double scale = CurrentUnitScale();
        if (position->getPosition(x, y, z)) target->SetPosition(x * scale, y * scale, z * scale);
        if (position->getDirection(x, y, z)) target->SetDirection(x, y, z);
    }
    // Elements are converted in the toolkit's order, which ConvertHoleElements records in the
    // hole's sequence.
    for (int i = 0; i < feature->numHoleElements(); ++i)
        if (TvxHoleElement* element = feature->getHoleElement(i)) ConvertHoleElements(out, node, view, element, hole);
    return ConvertFeatureFlags(out, node, view, feature, hole);
}

// Picks the target class by the toolkit type, creates it in the hole and passes both to the
// matching converter. An element of another type adds nothing and leaves out unchanged. The static
// casts below rely on the isOfType test just before them.
Result& JTReader::ConvertHoleElements(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                      TvxHoleElement* element, norix60::HoleFeature* hole)
{
    if (!element || !hole) return out;
    // Keeps a reference to the element until the method returns, whichever branch it leaves by.
    TvxEntityRef held(element);
    if (element->isOfType(TvxEntity::kTvxHoleComponent)) {
        norix60::HoleComponent* component = hole->AddHoleComponent();
        // Components, counterbores and countersinks are added through separate calls. The sequence
        // refs, added as the elements are met, keep their order across the kinds. A null component
        // is passed on, and ConvertHoleComponent returns at once for it.
        if (component) hole->AddSequenceRef(component);
        return ConvertHoleComponent(out, node, view, static_cast<TvxHoleComponent*>(element), component, hole);
    }
    if (element->isOfType(TvxEntity::kTvxCounterBore)) {
        norix60::CounterBore* counterBore = hole->AddCounterBore();
        if (counterBore) hole->AddSequenceRef(counterBore);
        return ConvertCounterBore(out, node, view, static_cast<TvxCounterBore*>(element), counterBore, hole);
    }
    // A countersink has no threads to convert, so it is handled here instead of in a converter of
    // its own.
    if (element->isOfType(TvxEntity::kTvxCounterSink)) {
        norix60::CounterSink* counterSink = hole->AddCounterSink();
        if (!counterSink) return out;
        hole->AddSequenceRef(counterSink);
        ConvertHoleFaces(out, node, view, element, counterSink, hole);
        auto* sink = static_cast<TvxCounterSink*>(element);
        const double scale = CurrentUnitScale();
        double value = 0;
        if (sink->getDiameter(value)) counterSink->SetDiameter(value * scale);
        if (sink->getLength(value)) counterSink->SetLength(value * scale);
        // The angle is no length, so the unit scale must not touch it.
        if (sink->getAngle(value)) counterSink->SetAngle(value);
    }
    return out;
}

// Converts faces first, then threads, then the component's own measures. The hole is needed
// besides the component because the face references are made with the hole as their owner.
Result& JTReader::ConvertHoleComponent(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                       TvxHoleComponent* element, norix60::HoleComponent* component,
                                       norix60::HoleFeature* hole)
{
    if (!element || !component) return out;
    TvxEntityRef held(element);
    ConvertHoleFaces(out, node, view, element, component, hole);
    // A component may carry several threads, and each gets a target of its own. A null thread is
    // skipped before AddThread, so that no empty thread is left in the component.
    for (int i = 0; i < element->numThreads(); ++i)
        if (TvxThread* thread = element->getThread(i))
            if (norix60::Thread* target = component->AddThread()) ConvertThread(out, thread, target);
    const double scale = CurrentUnitScale();
    double value = 0;
    if (element->getDiameter(value)) component->SetDiameter(value * scale);
    if (element->getLength(value)) component->SetLength(value * scale);
    int extent = 0;
    // Four extent codes are accepted here, while the extent of a thread has two; the ranges belong
    // to different enums and can't be shared.
    if (element->getExtent(extent) && extent >= 1 && extent <= 4)
        component->SetExtent(norix60::eHoleExtentTypeValue(extent));
    // Both angles reuse value, but each is written only when its own getter succeeds, so the
    // length read above can't end up in them.
    if (element->getTaperAngle(value)) component->SetTaperAngle(value);
    if (element->getBlindHoleAngle(value)) component->SetBlindHoleAngle(value);
    return out;
}

// Works as ConvertHoleComponent does, but a counterbore has at most one thread and neither extent
// nor angles.
Result& JTReader::ConvertCounterBore(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                     TvxCounterBore* element, norix60::CounterBore* counterBore,
                                     norix60::HoleFeature* hole)
{
    if (!element || !counterBore) return out;
    TvxEntityRef held(element);
    ConvertHoleFaces(out, node, view, element, counterBore, hole);
    if (TvxThread* thread = element->getThread())
        if (norix60::Thread* target = counterBore->AddThread()) ConvertThread(out, thread, target);
    const double scale = CurrentUnitScale();
    double value = 0;
    if (element->getDiameter(value)) counterBore->SetDiameter(value * scale);
    if (element->getLength(value)) counterBore->SetLength(value * scale);
    return out;
}

// Makes one reference per face, owned by the hole, and gives the element a locator that points at
// it. The element does not own the reference, so deleting or moving the hole's references affects
// the locators too.
Result& JTReader::ConvertHoleFaces(Result& out, TvxHierarchy* node, norix60::ProductRevisionView*,
                                   TvxHoleElement* element, norix_api::Object* plmxmlElement,
                                   norix60::HoleFeature* hole)
{
    if (!element) return out;
    // The list lives for one call, so a face repeated within this element is recognised, while the
    // same face under another element of the hole is looked at afresh.
    norix_api::Array<ReferenceTargets> targets;
    for (int i = 0; i < element->numFaces(); ++i) {
        int id = -1;
        TvxString path;
        // A face that can't be read is skipped and the rest still go through. The id and path are
        // declared inside the loop so that none carries over from the face before.
        if (!element->getFace(i, id, path)) continue;
        // getFace yields an id and a path but no type, so the type is fixed here;
        // ConvertThreadedFeature does the same for its faces.
        TvxPMIReference reference = ResolvedEntityReference(49, id, path, node);
        norix60::GDEReference* converted = ConvertReference(nullptr, targets, hole, node, reference, 11, 0);
        // Tested after the conversion on purpose: without a target element the hole still gets its
        // reference, and just the locator is left out.
        if (!converted || !plmxmlElement) continue;
        // The target arrives as a plain Object, so its class is compared with the toolkit type. A
        // component paired with a counterbore, for example, gets no locator.
        const bool matches =
            (element->isOfType(TvxEntity::kTvxHoleComponent) && plmxmlElement->IsExactly(norix60::norixClassHoleComponent)) ||
            (element->isOfType(TvxEntity::kTvxCounterBore) && plmxmlElement->IsExactly(norix60::norixClassCounterBore)) ||
            (element->isOfType(TvxEntity::kTvxCounterSink) && plmxmlElement->IsExactly(norix60::norixClassCounterSink));
        if (matches) PointAt(plmxmlElement, converted);
    }
    return out;
}

// Copies the attributes that the toolkit gives and leaves the others unset. Lengths, diameters,
// height and pitch are multiplied by the unit scale; with 0.001, a pitch of 1.5 becomes 0.0015.
// Angles and texts go over as read.
Result& JTReader::ConvertThread(Result& out, TvxThread* thread, norix60::Thread* target)
{
    if (!thread || !target) return out;
    const double scale = CurrentUnitScale();
    TvxString text;
    double value = 0;
    int number = 0;
    if (thread->getType(text) && !text.isEmpty()) target->SetType(PlainText(text));
    // number serves several getters in turn, so each use tests its getter's result before the
    // value.
    if (thread->getExtent(number) && number >= 1 && number <= 2)
        target->SetExtent(norix60::eThreadExtentTypeValue(number));
    if (thread->getLength(value)) target->SetLength(value * scale);
    if (thread->getOffset(value)) target->SetOffset(value * scale);
    if (thread->getNominalDiameter(value)) target->SetNominalDiameter(value * scale);
    if (thread->getInternalDiameter(value)) target->SetInternalDiameter(value * scale);
    if (thread->getExternalDiameter(value)) target->SetExternalDiameter(value * scale);
    // Emptied so that the type text read above can't pass for a designated diameter if the getter
    // succeeds without writing.
    text = TvxString();
    if (thread->getDesignateDiameter(text) && !text.isEmpty()) target->SetDesignateDiameter(PlainText(text));
    if (thread->getEffectiveLength(value)) target->SetEffectiveLength(value * scale);
    if (thread->getHeight(value)) target->SetHeight(value * scale);
    if (thread->getTaperAngle(value)) target->SetTaperAngle(value);
    if (thread->getPitch(value)) target->SetPitch(value * scale);
    // Written for a left-handed thread alone; a right-handed one leaves the attribute unset. The
    // extended start further down is written for both answers.
    if (thread->getLeftHanded(number) && number) target->SetLeftHanded(true);
    text = TvxString();
    if (thread->getMethod(text) && !text.isEmpty()) target->SetMethod(PlainText(text));
    // A count of 0 or less says nothing about the thread and is left out.
    if (thread->getStarts(number) && number > 0) target->SetStarts(number);
    if (thread->getAngle(value)) target->SetAngle(value);
    if (thread->getTapDrillDiameter(value)) target->SetTapDrillDiameter(value * scale);
    if (thread->getShaftDiameter(value)) target->SetShaftDiameter(value * scale);
    if (thread->getMinorDiameter(value)) target->SetMinorDiameter(value * scale);
    if (thread->getMajorDiameter(value)) target->SetMajorDiameter(value * scale);
    if (thread->getRadialEngagement(value)) target->SetRadialEngagement(value);
    if (thread->getExtendStart(number)) target->SetExtendStart(number != 0);
    return out;
}

// Builds the feature in the order position, threads, faces, start, then the common flags. Unlike a
// hole, it owns its threads directly, and its face locators sit on the feature itself.
Result& JTReader::ConvertThreadedFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                         norix60::FeatureDescriptions* descriptions, TvxThreadedFeature* feature)
{
    if (!feature || !descriptions) return out;
    auto* threaded = new norix60::ThreadedFeature(descriptions);
    if (!threaded) return out;
    const double scale = CurrentUnitScale();
    double x = 0, y = 0, z = 0;
    if (feature->getPosition(x, y, z)) threaded->SetPosition(x * scale, y * scale, z * scale);
    if (feature->getDirection(x, y, z)) threaded->SetDirection(x, y, z);
    int code = 0;
    // Both answers are written here, so a feature read as outside differs from one whose side is
    // unknown, which keeps the attribute unset.
    if (feature->getInside(code)) threaded->SetInside(code != 0);
    if (feature->getSetting(code) && code >= 1 && code <= 3)
        threaded->SetSetting(norix60::eThreadEntrySettingTypeValue(code));
    for (int i = 0; i < feature->numThreads(); ++i)
        if (TvxThread* thread = feature->getThread(i))
            if (norix60::Thread* target = threaded->AddThread()) {
                // Put into the sequence before its content is converted, so the order holds even
                // if the thread turns out to have no attributes.
                threaded->AddSequenceRef(target);
                ConvertThread(out, thread, target);
            }

    // The faces and the start share one list: a start among the faces is not added again.
    norix_api::Array<ReferenceTargets> targets;
    for (int i = 0; i < feature->numFaces(); ++i) {
        int id = -1;
        TvxString path;
        if (!feature->getFace(i, id, path)) continue;
        TvxPMIReference reference = ResolvedEntityReference(49, id, path, node);
        if (norix60::GDEReference* converted = ConvertReference(nullptr, targets, threaded, node, reference, 11, 0))
            PointAt(threaded, converted);
    }
    int id = -1, type = -1;
    TvxString path;
    // The start brings its own entity type, unlike the faces. The type is part of what
    // ReferenceTargets compares, so a start with a face's id but another type is a different
    // entry.
    if (feature->getStart(id, type, path)) {
        TvxPMIReference reference = ResolvedEntityReference(type, id, path, node);
        if (norix60::GDEReference* start = ConvertReference(nullptr, targets, threaded, node, reference, 11, 0))
            start->SetType(norix60::eGDERelationshipTypeStart);
    }
    return ConvertFeatureFlags(out, node, view, feature, threaded);
}

// The datum comes from AddDatumDesignFeature and ends in ConvertFeatureCommon, not in
// ConvertFeatureFlags as holes and threaded features do.
Result& JTReader::ConvertDatumFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                      norix60::FeatureDescriptions* descriptions, TvxDatumFeature* feature)
{
    if (!feature || !descriptions) return out;
    norix60::DatumDesignFeature* datum = descriptions->AddDatumDesignFeature();
    if (!datum) return out;
    const double scale = CurrentUnitScale();
    double t[16] = {};
    // The matrix is passed on unscaled because SetFeatureTransform converts the translation
    // itself; scaling it here as well would apply the factor twice.
    if (feature->getTransform(t)) SetFeatureTransform(out, t, datum);
    int a = 0, b = 0, c = 0;
    // The toolkit marks a controlled direction with 0.
    if (feature->getControlDirections(a, b, c)) datum->SetControlDirections(a == 0, b == 0, c == 0);
    int derived = 0;
    if (feature->getDerived(derived) && derived) datum->SetDerived(true);

    TvxString name;
    double origin[3] = {}, xAxis[3] = {}, zAxis[3] = {};
    // The section and its geometry are made in the document, not under the datum, and are tied
    // together by references: datum to section, section to geometry, with the plane inside the
    // geometry.
    if (feature->getSectionPlane(name, origin, xAxis, zAxis)) {
        auto* section = new norix60::Section(document);
        auto* geometry = new norix60::ConstructionGeometry(document);
        auto* plane = geometry ? new norix60::Plane(geometry) : nullptr;
        if (section && plane) {
            section->SetGeometryType(norix60::eSectionGeometryEnumSinglePlane);
            // The origin is a point and is scaled to metres; the two axes are directions and are
            // not.
            plane->SetOrigin(origin[0] * scale, origin[1] * scale, origin[2] * scale);
            plane->SetZAxis(zAxis[0], zAxis[1], zAxis[2]);
            plane->SetXAxis(xAxis[0], xAxis[1], xAxis[2]);
            section->SetGeometryURI(geometry);
            if (!name.isEmpty()) section->SetName(PlainText(name));
            datum->SetSectionURI(section);
        } else {
            // Nothing refers to these yet, so they are taken out again rather than left unused in
            // the document. Either pointer may be null here, which delete accepts.
            delete section;
            delete geometry;
        }
    }
    return ConvertFeatureCommon(out, node, view, feature, datum);
}

}  // namespace morvane
