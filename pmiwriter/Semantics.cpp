// The semantic values of an annotation: the converter of its definition's class, then
// the attributes every annotation carries. The converters of the kinds live in their
// families' files; the dispatcher does the few small ones itself.

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

using Writer = JTPMIWriterNew;
using Definition = Writer::Definition;
using Display = Writer::Display;
using Convert = Result (*)(Writer&, Definition*, Display*, TvxPMIEntity*, norix60::Ann3DInstance*);

// The converters by their arguments.
template <Result (Writer::*F)(Definition*, Display*, TvxPMIEntity*)>
Result WithDisplay(Writer& w, Definition* d, Display* display, TvxPMIEntity* e, norix60::Ann3DInstance*)
{
    // The member function is a template argument, so each instantiation is a plain function of
    // type Convert and can stand in the constant table below. The instance is dropped.
    return (w.*F)(d, display, e);
}
// The same adapter for converters that take no display; both display and instance are dropped.
template <Result (Writer::*F)(Definition*, TvxPMIEntity*)>
Result WithoutDisplay(Writer& w, Definition* d, Display*, TvxPMIEntity* e, norix60::Ann3DInstance*)
{
    return (w.*F)(d, e);
}
// The one adapter that passes the instance on, which is why every Convert function has to accept
// it.
Result Organisation(Writer& w, Definition* d, Display*, TvxPMIEntity* e, norix60::Ann3DInstance* instance)
{
    return w.ConvertOrganisation(d, e, instance);
}
// ConvertRegion takes typed pointers, so the casts are made here. It answers a null with a good
// result, so a mismatched entity is passed over without failing the annotation.
Result Region(Writer& w, Definition* d, Display*, TvxPMIEntity* e, norix60::Ann3DInstance*)
{
    return w.ConvertRegion(NxCast<norix60::Ann3DRegion>(d), TvxCast<TvxPMIRegion>(e));
}
Result EMarking(Writer& w, Definition* d, Display*, TvxPMIEntity* e, norix60::Ann3DInstance*)
{
    return w.ConvertEMarkingValues(d, e);
}

// One definition class and its converter. The class is tested exactly, in this order.
struct SemanticKind {
    // Compared with IsExactly, so a class derived from a listed one does not match its base's row
    // and needs a row of its own.
    norix_api::ClassId definition;
    Convert convert;
};

// To support another definition class, add a row with an adapter that fits its converter's
// arguments. Callout and parameter dimensions have their own rows for this reason, and their
// converters call ConvertDimension themselves. A class without a row is no error: it gets the
// common attributes only.
constexpr SemanticKind kSemanticKinds[] = {
    {norix60::norixClassBalloon, WithDisplay<&Writer::ConvertBalloon>},
    {norix60::norixClassDatumFeatureSymbol, WithDisplay<&Writer::ConvertDatumFeatureSymbol>},
    {norix60::norixClassDatumTarget, WithDisplay<&Writer::ConvertDatumTarget>},
    {norix60::norixClassDimension, WithDisplay<&Writer::ConvertDimension>},
    {norix60::norixClassCalloutDimension, WithDisplay<&Writer::ConvertCalloutDimensionValues>},
    {norix60::norixClassParameterDimension, WithDisplay<&Writer::ConvertParameterDimensionValues>},
    {norix60::norixClassFastener, WithDisplay<&Writer::ConvertFastener>},
    {norix60::norixClassFeatureControlFrame, WithDisplay<&Writer::ConvertFeatureControlFrame>},
    {norix60::norixClassLineWeld, WithDisplay<&Writer::ConvertLineWeld>},
    {norix60::norixClassMeasurementPoint, WithDisplay<&Writer::ConvertMeasurementPoint>},
    {norix60::norixClassNote, WithDisplay<&Writer::ConvertNote>},
    {norix60::norixClassSpotWeld, WithDisplay<&Writer::ConvertSpotWeld>},
    {norix60::norixClassSurfaceFinish, WithDisplay<&Writer::ConvertSurfaceFinish>},
    {norix60::norixClassLocator, WithDisplay<&Writer::ConvertLocator>},
    {norix60::norixClassCuttingPlaneSymbol, WithDisplay<&Writer::ConvertCuttingPlaneSymbol>},
    {norix60::norixClassCrosshatch, WithDisplay<&Writer::ConvertCrosshatch>},
    {norix60::norixClassUserDefinedSymbol, WithoutDisplay<&Writer::ConvertUserDefinedSymbol>},
    {norix60::norixClassAnn3DeMarking, EMarking},
    {norix60::norixClassMaterialSpec, WithoutDisplay<&Writer::ConvertMaterialSpec>},
    {norix60::norixClassPartSpec, WithoutDisplay<&Writer::ConvertPartSpec>},
    {norix60::norixClassProcessSpec, WithoutDisplay<&Writer::ConvertProcessSpec>},
    {norix60::norixClassCoordinateNote, WithDisplay<&Writer::ConvertCoordinateNote>},
    {norix60::norixClassAnn3DOrganisation, Organisation},
    {norix60::norixClassAttributeNote, WithDisplay<&Writer::ConvertAttributeNoteValues>},
    {norix60::norixClassCircleCentre, WithDisplay<&Writer::ConvertCircleCentre>},
    {norix60::norixClassAnn3DRegion, Region},
    {norix60::norixClassBundleDressingNote, WithDisplay<&Writer::ConvertBundleDressingNote>},
    {norix60::norixClassFitDesignation, WithDisplay<&Writer::ConvertFitDesignation>},
    {norix60::norixClassCenterline, WithDisplay<&Writer::ConvertCenterline>},
    {norix60::norixClassChamfer, WithDisplay<&Writer::ConvertChamfer>},
    {norix60::norixClassAnn3DTable, WithDisplay<&Writer::ConvertTable>},
    {norix60::norixClassCalloutFitDesignation, WithDisplay<&Writer::ConvertCalloutFitDesignation>},
    {norix60::norixClassParameterFitDesignation, WithDisplay<&Writer::ConvertParameterFitDesignation>},
    {norix60::norixClassEdgeCondition, WithDisplay<&Writer::ConvertEdgeCondition>},
};

TvxString Text(const String& text) { return TvxString(text.Units()); }

// The value of the user enumeration a reference leads to.
bool UserEnumValue(Object* target, String& value)
{
    // On false the value is left as it was, so callers use it only after a true return.
    auto* userEnum = NxCast<norix60::UserEnum>(target);
    if (!userEnum || !userEnum->HasValue()) return false;
    value = userEnum->GetValue();
    return true;
}

}  // namespace

// Runs at most one converter from the table and then the common attributes. The result is the
// converter's; a null definition, or the option not being on, gives a good result with nothing
// written.
Result JTPMIWriterNew::ConvertSemantics(norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                        TvxPMIEntity* entity, norix60::Ann3DInstance* instance)
{
    Result r;
    if (!definition) return r;
    // Values are written only when the option is present and equals 1. Missing options, a missing
    // entry and any other number all switch the whole conversion off, common attributes included.
    const ConfigOption* values = pmiOptions ? FindOption(pmiOptions, "adapters/JT/export/PMIValuesAsProperties") : nullptr;
    if (!values || values->GetEnum() != 1) return r;
    for (const SemanticKind& kind : kSemanticKinds)
        if (definition->IsExactly(kind.definition)) {
            // The class test is exact, so no later row could match and the loop stops here.
            r.Merge(kind.convert(*this, definition, display, entity, instance));
            break;
        }
    // After a failed converter the common attributes are left out too, so the entity keeps only
    // what that converter had already written.
    if (r.Ok()) ConvertCommonAttributes(definition, display, entity);
    return r;
}

// Needs an entity of the annotation class; for any other it returns without writing and without
// reporting it. Each attribute is written only when the definition has it, so absent values are
// not turned into empty text.
void JTPMIWriterNew::ConvertCommonAttributes(norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                             TvxPMIEntity* entity)
{
    auto* annotation = TvxCast<TvxPMIAnnotation>(entity);
    if (!annotation) return;
    // The two names are set together in one call, and it is the display's name that decides:
    // without it the definition's name is not written here either.
    if (display && display->HasName())
        annotation->setNameComponents(Text(definition->GetName()), Text(display->GetName()), 1);
    for (norix60::Ann3DKeyword* keyword : definition->GetKeywords()) {
        String text;
        keyword->GetContent(text);
        annotation->addKeyword(Text(text), 0);
    }
    // Shared by the three enumeration lookups below. Each setter runs only after UserEnumValue has
    // returned true and filled it, so text from an earlier lookup is not written under another
    // attribute.
    String value;
    if (definition->HasSafetyClassification() && UserEnumValue(definition->ResolveSafetyClassification(), value))
        annotation->setSafetyClassification(Text(value), 0);
    if (definition->HasValueToCustomer() && UserEnumValue(definition->ResolveValueToCustomer(), value))
        annotation->setValueToCustomer(Text(value), 0);
    if (definition->HasAccountabilityId()) annotation->setAccountabilityId(definition->GetAccountabilityId(), 1);
    if (definition->HasGroup()) annotation->setGroup(Text(definition->GetGroup()), 0);
    if (definition->HasUsage()) annotation->setUsage(Text(definition->GetUsage()), 0);
    for (size_t i = 0; i < definition->NumberOfUriURIs(); ++i) annotation->addUriRefs(Text(definition->GetUriURI(i)), 0);
    if (definition->HasDescription()) annotation->setDescription(Text(definition->GetDescription()), 1);
    ConvertGeneralAttributes(definition, annotation);
    // Only the first feature identification is written, however many there are. The count is
    // tested first, so index 0 is not resolved on an empty list.
    if (definition->NumberOfFeatureIdentifications() > 0 &&
        UserEnumValue(definition->ResolveFeatureIdentification(0), value))
        annotation->setFeatureIdentification(Text(value), 0);
    if (definition->HasRevisionModifier()) annotation->setRevisionModifier(Text(definition->GetRevisionModifier()), 0);
}

// Copies the general attributes of any attribute owner; attributes of other classes are passed
// over. The index handed on is the entity's current count, read again for each attribute: an
// entity that already has two gets the next one at index 2. Counting within the loop instead would
// go wrong for an entity that had attributes beforehand.
void JTPMIWriterNew::ConvertGeneralAttributes(norix60::AttribOwner* object, TvxPMIEntity* entity)
{
    auto* generic = TvxCast<TvxPMIGenericEntity>(entity);
    if (!object || !generic) return;
    // List values go with the attribute just added, whatever else the object holds.
    for (norix60::Attribute* attribute : object->GetAttributes())
        if (auto* general = NxCast<norix60::GeneralAttribute>(attribute))
            writer->ConvertGeneralAttribute(generic->numGeneralAttributes(), general, entity);
}

// A callout dimension is a dimension with two extra display factors, so ConvertDimension does the
// main part first. Without a display nothing is written, not even the dimension part.
Result JTPMIWriterNew::ConvertCalloutDimensionValues(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    if (!entity || !display) return r;
    ConvertDimension(definition, display, entity);
    auto* callout = TvxCast<TvxPMICalloutDimension>(entity);
    auto* calloutDisplay = NxCast<norix60::CalloutDimensionDisplay>(display);
    // By now the dimension values are on the entity; a mismatch of entity or display class costs
    // only the two factors.
    if (!callout || !calloutDisplay) return r;
    if (calloutDisplay->HasParameterLineFactor())
        callout->setParameterLineFactor(calloutDisplay->GetParameterLineFactor(), 1);
    if (calloutDisplay->HasParameterSpaceFactor())
        callout->setParameterSpaceFactor(calloutDisplay->GetParameterSpaceFactor(), 1);
    return r;
}

// The dimension part comes first, as for callouts, and also needs a display. What is added is
// which parameter the dimension stands for, taken from the definition.
Result JTPMIWriterNew::ConvertParameterDimensionValues(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    if (!entity || !display) return r;
    ConvertDimension(definition, display, entity);
    auto* parameter = NxCast<norix60::ParameterDimension>(definition);
    auto* target = TvxCast<TvxPMIParameterDimension>(entity);
    if (!parameter || !target || parameter->GetParameter() == norix60::eAnn3DDimensionParameterEnumUnset) return r;
    // The preset of -1 marks a parameter that MapDimensionParameter gives no code for; it is then
    // left unset and the result stays good.
    int code = -1;
    MapDimensionParameter(parameter->GetParameter(), code);
    if (code != -1) target->setParameter(code, 1);
    return r;
}

// An electronic marking is written as a note first and then given its type. The note converter
// gets a null display, since the table's adapter for this class does not pass one on.
Result JTPMIWriterNew::ConvertEMarkingValues(Definition* definition, TvxPMIEntity* entity)
{
    Result r;
    if (!entity) return r;
    ConvertNote(definition, nullptr, entity);
    auto* marking = NxCast<norix60::Ann3DeMarking>(definition);
    auto* target = TvxCast<TvxPMIeMarking>(entity);
    if (!marking || !target) return r;
    // Codes 0 to 2 in the order of the cases; a type without a case leaves the entity's own value.
    switch (marking->GetType()) {
        case norix60::eAnn3DeMarkingEnumTypeExportControl: target->setType(0, 0); break;
        case norix60::eAnn3DeMarkingEnumTypeProductProprietaryInfo: target->setType(1, 0); break;
        case norix60::eAnn3DeMarkingEnumTypeGovernmentSecurityInfo: target->setType(2, 0); break;
        default: break;
    }
    return r;
}

Result JTPMIWriterNew::ConvertAttributeNoteValues(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* note = NxCast<norix60::AttributeNote>(definition);
    auto* target = TvxCast<TvxPMIAttributeNote>(entity);
    if (!note || !target) return r;
    // The code counts only when MapDimensionStandard returns true, so this preset of 0 is not
    // written for an unmapped standard.
    int code = 0;
    if (MapDimensionStandard(note->GetStandard(), code)) target->setStandard(code, 0);
    // Names are added in the order the note holds them, each as its own entry.
    for (norix60::Ann3DAttributeName* name : note->GetAttributeNames()) {
        String text;
        name->GetContent(text);
        target->addAttributeName(Text(text), 0);
    }
    // The display is optional here: without one, or with one of another class, only this flag is
    // lost. A false value is not written.
    if (auto* noteDisplay = NxCast<norix60::AttributeNoteDisplay>(display);
        noteDisplay && noteDisplay->HasIncludeLabels() && noteDisplay->GetIncludeLabels())
        target->setIncludeLabels(1, 1);
    return r;
}

}  // namespace morvane
