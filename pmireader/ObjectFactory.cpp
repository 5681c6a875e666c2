// The PLM XML annotation definition and display that stand for a JT PMI entity, by
// the entity's JT type, or by the PMI type text of a user-defined symbol.

#include "frame/HeldJt.h"
#include "frame/MessageHandler.h"
#include "frame/TextConversions.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

using norix_api::ClassId;
using norix_api::Object;
using norix_api::String;

namespace {

// One JT type and the classes that stand for it. Tested in this order with the exact
// JT type; the first row that matches decides.
struct AnnotationKind {
    // Passed to isOfType as it stands. Since the first row that matches wins, a second row for the
    // same number would have no effect.
    int type;
    ClassId definition;  // none for reference geometry, read elsewhere
    // None in the same rows whose definition is none, so a row either names both classes or
    // neither.
    ClassId display;
    bool reusable;       // a definition of the class made before may be used again
    bool documentOwned;  // made inside the document rather than without owner
    // Set for type 286 alone: when its definition is used again, no second display is made and the
    // caller gets a null one.
    bool displayWithNewDefinitionOnly;
};

using namespace norix60;
// The rows without classes matter too: types 154 to 157, 163 and 164 are thereby known, so they
// give no message about an unknown type and fall through to the reference geometry step. A type
// added here must name a definition and a display class that fit the casts in Make.
constexpr AnnotationKind kAnnotationKinds[] = {
    {136, norixClassNote, norixClassNoteDisplay, true, false, false},
    {128, norixClassDatumFeatureSymbol, norixClassDatumFeatureSymbolDisplay, true, false, false},
    {129, norixClassDatumTarget, norixClassDatumTargetDisplay, true, false, false},
    {124, norixClassDimension, norixClassDimensionDisplay, true, false, false},
    {165, norixClassCalloutDimension, norixClassCalloutDimensionDisplay, true, false, false},
    {166, norixClassParameterDimension, norixClassDimensionDisplay, true, true, false},
    {127, norixClassFeatureControlFrame, norixClassFeatureControlFrameDisplay, true, false, false},
    {131, norixClassLineWeld, norixClassLineWeldDisplay, true, false, false},
    {138, norixClassMeasurementPoint, norixClassMeasurementPointDisplay, true, false, false},
    {130, norixClassSpotWeld, norixClassSpotWeldDisplay, true, false, false},
    {126, norixClassSurfaceFinish, norixClassSurfaceFinishDisplay, true, false, false},
    {139, norixClassLocator, norixClassLocatorDisplay, true, false, false},
    {125, norixClassFastener, norixClassFastenerDisplay, true, false, false},
    {146, norixClassCrosshatch, norixClassCrosshatchDisplay, true, false, false},
    {145, norixClassCuttingPlaneSymbol, norixClassCuttingPlaneSymbolDisplay, true, false, false},
    {147, norixClassAnn3DeMarking, norixClassAnn3DeMarkingDisplay, true, false, false},
    {132, norixClassMaterialSpec, norixClassMaterialSpecDisplay, true, false, false},
    {134, norixClassPartSpec, norixClassPartSpecDisplay, true, false, false},
    {133, norixClassProcessSpec, norixClassProcessSpecDisplay, true, false, false},
    {142, norixClassCoordinateNote, norixClassCoordinateNoteDisplay, true, false, false},
    {135, norixClassAnn3DOrganisation, norixClassAnn3DOrganisationDisplay, true, false, false},
    {143, norixClassAttributeNote, norixClassAttributeNoteDisplay, true, false, false},
    {141, norixClassCircleCentre, norixClassCircleCentreDisplay, true, false, false},
    {158, norixClassAnn3DRegion, norixClassAnn3DRegionDisplay, true, false, false},
    {137, norixClassBalloon, norixClassBalloonDisplay, true, false, false},
    {144, norixClassBundleDressingNote, norixClassBundleDressingNoteDisplay, true, false, false},
    {160, norixClassCenterline, norixClassCenterlineDisplay, false, false, false},
    {161, norixClassFitDesignation, norixClassFitDesignationDisplay, false, false, false},
    {167, norixClassChamfer, norixClassChamferDisplay, false, false, false},
    {265, norixClassAnn3DTable, norixClassAnn3DTableDisplay, false, false, false},
    {154, norixClassNone, norixClassNone, false, false, false},
    {155, norixClassNone, norixClassNone, false, false, false},
    {156, norixClassNone, norixClassNone, false, false, false},
    {157, norixClassNone, norixClassNone, false, false, false},
    {163, norixClassNone, norixClassNone, false, false, false},
    {164, norixClassNone, norixClassNone, false, false, false},
    {284, norixClassCalloutFitDesignation, norixClassCalloutFitDesignationDisplay, true, false, false},
    {283, norixClassParameterFitDesignation, norixClassFitDesignationDisplay, true, true, false},
    {286, norixClassEdgeCondition, norixClassEdgeConditionDisplay, true, true, true},
};

// The user-defined symbols whose PMI type text names their kind (blanks removed, lower case).
struct SymbolKind {
    // Compared with text that is already in lower case and free of blanks, so a key with a capital
    // or a blank would match nothing.
    const char* key;
    ClassId definition;
    ClassId display;
};

// "section" has no row because CreateAnnotationFromPMIType answers it before this table is
// searched.
constexpr SymbolKind kSymbolKinds[] = {
    {"fastener", norixClassFastener, norixClassFastenerDisplay},
    {"crosshatch", norixClassCrosshatch, norixClassCrosshatchDisplay},
    {"cuttingplanesymbol", norixClassCuttingPlaneSymbol, norixClassCuttingPlaneSymbolDisplay},
    {"userdefinedsymbol", norixClassUserDefinedSymbol, norixClassUserDefinedSymbolDisplay},
};

// The pointer leads into the constant table, so it stays valid and must not be deleted. The entity
// is used without a null test; both callers test it first.
const AnnotationKind* FindAnnotationKind(const TvxEntity* entity)
{
    for (const AnnotationKind& kind : kAnnotationKinds)
        if (entity->isOfType(kind.type)) return &kind;
    return nullptr;
}

// A new object of the class, in the document or without owner; null when it cannot be made.
template <class T>
T* Make(ClassId id, norix60::Document* owner)
{
    // A class id the toolkit does not know gives no class info, and the result is then null rather
    // than an error.
    const norix_api::ClassInfo* info = norix_api::GetClass(id);
    Object* object = info ? info->create() : nullptr;
    // Without an owner the object belongs to nobody yet; ConvertPartPMI adds it to the document
    // later through Register.
    if (object && owner) owner->AddElement(object);
    // Nothing checks this cast: T has to be a base of the class that the id stands for.
    return static_cast<T*>(object);
}

}  // namespace

// The definition goes in and out: one passed in is kept and just gets a display, while a null one
// is made here. For type 136 and a null definition the caller gets a Note and a NoteDisplay. An
// unknown type leaves both pointers as they came.
void JTReader::CreateAnnotationObjects(TvxPMIEntity* entity, norix60::Annotation3D*& definition,
                                       norix60::Ann3DDisplay*& display)
{
    if (!entity) return;
    const AnnotationKind* kind = FindAnnotationKind(entity);
    if (!kind) {
        // Once per node and JT type, not once per entity.
        if (!pmi.unknownTypesReported.Contains(entity->typeID())) {
            pmi.unknownTypesReported.Insert(entity->typeID(), 1);
            if (MessageHandler* handler = GetMessageHandler()) handler->Info("MRV_UNKNOWN_ANNOT_TYPE");
        }
        return;
    }
    // Leaves the definition null if it came in null, which is how ConvertPartPMI knows to try the
    // entity as a section or as reference geometry.
    if (kind->definition == norixClassNone) return;
    norix60::Document* owner = kind->documentOwned ? document : nullptr;
    // Has to be taken before Make fills the pointer, or the test for the display below could not
    // tell a reused definition from a new one.
    const bool fresh = !definition;
    if (fresh) definition = Make<norix60::Annotation3D>(kind->definition, owner);
    if (kind->displayWithNewDefinitionOnly && !fresh) return;
    display = Make<norix60::Ann3DDisplay>(kind->display, owner);
}

// The outcome is in the reference arguments, as the Result returned is the default one on each
// path. A text that matches no symbol leaves definition and display untouched.
Result JTReader::CreateAnnotationFromPMIType(TvxPMIGenericEntity* entity, norix60::Annotation3D*& definition,
                                             norix60::Ann3DDisplay*& display, bool& isSection)
{
    if (!entity) return Result();
    int code = 0;
    TvxString typeText;
    entity->getPMIType(code, typeText);
    std::u16string key;
    String text;
    ToNorixString(typeText, text, false);
    const String lower = text.LowerCase();
    // Drops the plain blank and no other white space, so "Cutting Plane Symbol" becomes
    // "cuttingplanesymbol" and finds its row.
    for (char16_t c : lower.Units())
        if (c != u' ') key += c;
    // A section is no annotation: just the flag is raised, and the caller converts the entity when
    // its selection includes sections.
    if (key == u"section") {
        isSection = true;
        return Result();
    }
    for (const SymbolKind& kind : kSymbolKinds)
        if (String(key) == kind.key) {
            if (!definition) definition = Make<norix60::Annotation3D>(kind.definition, nullptr);
            display = Make<norix60::Ann3DDisplay>(kind.display, nullptr);
            break;
        }
    return Result();
}

// Decides whether a definition found under the entity's tracker can serve again. On a mismatch it
// also sets the caller's pointer to null, so that the create methods make a new one; the old
// object itself is not deleted here.
int JTReader::MatchesAnnotationClass(TvxPMIEntity* entity, norix60::Annotation3D*& definition)
{
    if (!entity || !definition) return 0;
    const AnnotationKind* kind = FindAnnotationKind(entity);
    // A row marked as not reusable, such as 160 or 265, fails here even when the class is the
    // same, so each such entity gets a definition of its own.
    if (kind && kind->reusable && definition->Is(kind->definition)) return 1;
    definition = nullptr;
    return 0;
}

}  // namespace morvane
