#pragma once

// The PMI writer: the 3D annotations, model views and folders of a document into the
// JT parts and assemblies the JT writer builds. The JT writer drives it node by node.
//
// The operations are grouped by family, each family in a file of its own (DEVELOPERS.md,
// "PMI"): the drives (Drives.cpp), the per-part pipeline (Pipeline.cpp), entity creation
// (Entities.cpp), the semantic dispatcher (Semantics.cpp), the shared conversions
// (SharedConversions.cpp), and one file per family of converters.

#include <utility>

#include "frame/MessageLog.h"
#include "frame/Options.h"
#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Geometry.h"
#include "norix_api/Map.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"
#include "tervex/Tvx.h"

namespace morvane {

class JTWriter;
struct ConvertedPMITargets;

// One piece of an annotation text: a plain run (kind 0, its text) or a symbol (kind 1
// a text symbol, 2 a line-weld symbol, 3 a supplemental weld symbol; the text empty).
struct TextSegment {
    norix_api::String text;
    norix60::eAnn3DTextSymbol textSymbol;
    norix60::eAnn3DLineWeldSymbol lineWeldSymbol;
    norix60::eAnn3DLineWeldSupplementalSymbol lineWeldSupplementalSymbol;
    int kind = 0;
};

// The default-name counters (JTPMIWriter::nameCounters): one per annotation kind, the
// three callout-like kinds sharing one, then reference geometry and sections.
enum NameCounter : int {
    kNameBalloon, kNameDatumFeatureSymbol, kNameDatumTarget, kNameDimension, kNameFastener,
    kNameFeatureControlFrame, kNameLineWeld, kNameMeasurementPoint, kNameNote, kNameSpotWeld,
    kNameSurfaceFinish, kNameLocator, kNameCuttingPlaneSymbol, kNameCrosshatch, kNameUserDefinedSymbol,
    kNameEMarking, kNameMaterialSpec, kNamePartSpec, kNameProcessSpec, kNameCoordinateNote,
    kNameOrganisation, kNameAttributeNote, kNameCircleCentre, kNameRegion, kNameBundleDressingNote,
    kNameFitDesignation, kNameCenterline, kNameChamfer, kNameCallout, kNameEdgeCondition,
    kNameReferenceAxis, kNameReferencePlane, kNameReferencePoint, kNameCoordinateSystem,
    kNameReferenceCircle, kNameReferenceCylinder, kNameSection,
    kNameCounterCount
};
static_assert(kNameCounterCount == 37);

// The three write operations and the state every conversion shares.
class JTPMIWriter : public JTBase {
public:
    JTPMIWriter(JTWriter* writer, ConfigOptionSet* options, MessageLog* log);
    virtual ~JTPMIWriter() = default;
    JTPMIWriter(const JTPMIWriter&) = delete;
    JTPMIWriter& operator=(const JTPMIWriter&) = delete;

    // The PMI of the current part or assembly.
    virtual norix_api::Result WritePMI() = 0;
    virtual norix_api::Result WriteModelViews() = 0;
    virtual norix_api::Result WriteFolders() = 0;

    // ---- shared conversions (SharedConversions.cpp)
    using Curves = norix_api::Array<norix60::Curve*>;
    using Points = norix_api::Array<norix60::Point*>;
    using Surfaces = norix_api::Array<norix60::Surface*>;
    using Compositions = norix_api::Array<norix60::GeometryComposition*>;
    // The composition's drawable curves, its points and its poly-triangle surfaces; count
    // grows by the curves and points.
    static void CollectCompositionGeometry(norix60::GeometryComposition* composition, Curves& curves, Points& points,
                                           Surfaces& surfaces, int& count);
    // The same for a construction geometry; the compositions of text geometry that are
    // drawn as glyphs go to glyphs instead.
    void CollectConstructionGeometry(norix60::ConstructionGeometry* geometry, Curves& curves, Points& points,
                                     Surfaces& surfaces, int& count, Compositions& glyphs) const;
    // 1 when every curve is a closed polyline and one of them is filled.
    static int IsFilledOutline(norix60::GeometryComposition* composition);
    // The angle from a to b turning about axis, 0 to 360 degrees.
    static void SignedAngle(const norix_api::Vector& a, const norix_api::Vector& b, const norix_api::Vector& axis,
                            double& degrees);
    // The angle of a camera's up vector about its view direction.
    static void CameraUpAngle(const norix_api::Vector& direction, const norix_api::Vector& up, double& degrees);
    // The polyline width and style of a geometry appended to the lists; 1 when the
    // geometry has a property group.
    static int GetPolylineDisplay(norix60::Geometry* geometry, norix_api::Array<int>& widths, int& widthFlag,
                                  norix_api::Array<int>& styles, int& styleFlag, int defaultWidth, int defaultStyle,
                                  int addDefaults);
    // The polyline style of an annotation line type or of a line style; 0 (solid) for
    // any other.
    static void PolylineStyleFromLineType(norix60::eAnn3DLineType type, int& style);
    static void PolylineStyleFromLineStyle(norix60::eLineStyleEnum style, int& code);

    int nextEntityId = 1;
    int modelViewCounter = 0;  // the model views' default names and ids
    int nextGroupId = 0;
    int nameCounters[kNameCounterCount] = {};
    norix60::ProductRevisionView* currentView = nullptr;
    TvxUnitHierarchy* currentNode = nullptr;
    int currentNodeId = -1;
    ConfigOptionSet* pmiOptions;
    JTWriter* writer;
};

class JTPMIWriterNew : public JTPMIWriter {
public:
    using Result = norix_api::Result;
    using String = norix_api::String;
    using AssocUpdateTypes = norix_api::Map<TvxEntity::TypeID, norix_api::String>;

    JTPMIWriterNew(JTWriter* writer, ConfigOptionSet* options, MessageLog* log);
    ~JTPMIWriterNew() override;

    // ---- drives (Drives.cpp)
    Result WritePMI() override;
    Result WriteModelViews() override;
    Result WriteFolders() override;
    // Makes view and node the current part; the map, when given, is the node's copy of
    // the associative-update types, which the writer reads back after WritePMI.
    void SetCurrentPart(norix60::ProductRevisionView* view, TvxUnitHierarchy* node, AssocUpdateTypes* assocUpdateTypes);
    // The object's name when it has one that converts for export, else prefix and counter.
    static void DefaultName(norix60::DescriptionObject* object, const char* prefix, int counter, String& out,
                            JTBase* reporter);

    // ---- the per-part pipeline (Pipeline.cpp)
    Result ConvertView(norix60::ProductRevisionView* view);
    Result ConvertAnn3DInstance(norix60::Ann3DInstance* instance, TvxPMIEntity** entity);
    Result ConvertInstanceGroup(norix60::Ann3DInstanceGroup* group, norix60::ProductRevisionView* view);
    Result ConvertAnn3DGroup(norix60::Ann3DGroup* group, norix60::Ann3DInstance* instance, TvxPMIEntity** entity);

    // ---- entity creation by class (Entities.cpp)
    Result CreateAnnotationEntity(norix60::Annotation3D* definition, norix60::Ann3DInstance* instance,
                                  TvxPMIEntity** entity);

    // ---- the semantic dispatcher and the common attributes (Semantics.cpp)
    Result ConvertSemantics(norix60::Annotation3D* definition, norix60::Ann3DDisplay* display, TvxPMIEntity* entity,
                            norix60::Ann3DInstance* instance);
    void ConvertCommonAttributes(norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                 TvxPMIEntity* entity);
    void ConvertGeneralAttributes(norix60::AttribOwner* object, TvxPMIEntity* entity);
    // The dispatcher's own actions.
    Result ConvertCalloutDimensionValues(norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                         TvxPMIEntity* entity);
    Result ConvertParameterDimensionValues(norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                           TvxPMIEntity* entity);
    Result ConvertEMarkingValues(norix60::Annotation3D* definition, TvxPMIEntity* entity);
    Result ConvertAttributeNoteValues(norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                      TvxPMIEntity* entity);
    // Reports once per part that an annotation kind's values are not converted yet.
    void ReportNotConverted(norix_api::Object* definition);

    // ---- shared conversions (SharedConversions.cpp)
    static int SplitTextSegments(const String& text, norix_api::Array<TextSegment>& out);
    Result ConvertAnn3DUnit(norix60::Ann3DDisplay* display, TvxPMIEntity* entity, norix60::Unit* unit, String& name,
                            norix_api::Array<norix60::Ann3DText*>& symbols);
    static void ConvertAddress(norix60::Address* address, TvxAddress* target);
    static int GetUsageVisibility(norix60::StructureUsage* usage);

    // ---- annotation display and text (Display.cpp, Text.cpp)
    Result ConvertDisplay(norix60::Ann3DDisplay* display, TvxPMIEntity* entity, int layerFlag);
    static norix60::eAnn3DTextSymbol CodePointToTextSymbol(char16_t unit);
    static void MapOriginAnchor(norix60::eAnn3DOriginAnchorEnum value, int& code);

    // ---- references, associations and reference geometry (References.cpp, ReferenceGeometry.cpp)
    Result ConvertConstructionGeometry(norix60::ConstructionGeometry* geometry);
    Result ConvertAttachedReference(norix60::GDEReference* reference, TvxPMIEntity* entity);
    Result ConvertGDEReference(norix60::GDEReference* reference, TvxPMIEntity* entity, int kind);
    Result ConvertIntersectionReference(norix60::Ann3DIntersectionReference* reference, TvxPMIAnnotation* entity);
    void ParseLocation(String* location, TvxPMIEntity* entity, int kind, TvxUnitHierarchy* node);

    // ---- model views, sections, design groups and folders (ModelViews.cpp, Sections.cpp, Folders.cpp)
    Result ConvertModelView(norix60::ProductView* view, TvxPMIModelView** modelView);
    // The associations of a converted model view to the occurrences of its view.
    void ConvertModelViewAssociations(norix60::ProductView* view, TvxPMIModelView* modelView);
    TvxPMIEntity* ConvertSection(norix60::ProductView* view);
    Result ConvertGDEInstanceGroup(norix60::GDEInstanceGroup* group, TvxPMIEntity** entity, int convertMembers,
                                   int lookupByObject);

    // ---- the converters of the annotation kinds, one family per file
    using Definition = norix60::Annotation3D;
    using Display = norix60::Ann3DDisplay;
    // Dimensions.cpp
    Result ConvertDimension(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertParameterFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertEdgeCondition(Definition* definition, Display* display, TvxPMIEntity* entity);
    static int MapDimensionStandard(norix60::eAnn3DDimensionStandardType value, int& code);
    static void MapDimensionParameter(norix60::eAnn3DDimensionParameterEnum value, int& code);
    // SmallAnnotations.cpp
    Result ConvertBalloon(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertBundleDressingNote(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertCalloutFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertCenterline(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertChamfer(Definition* definition, Display* display, TvxPMIEntity* entity);
    // Notes.cpp
    Result ConvertNote(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertCoordinateNote(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertCircleCentre(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertUserDefinedSymbol(Definition* definition, TvxPMIEntity* entity);
    Result ConvertMaterialSpec(Definition* definition, TvxPMIEntity* entity);
    Result ConvertPartSpec(Definition* definition, TvxPMIEntity* entity);
    Result ConvertProcessSpec(Definition* definition, TvxPMIEntity* entity);
    Result ConvertOrganisation(Definition* definition, TvxPMIEntity* entity, norix60::Ann3DInstance* instance);
    // FeatureControlFrames.cpp and Datums.cpp
    Result ConvertFeatureControlFrame(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertDatumFeatureSymbol(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertDatumTarget(Definition* definition, Display* display, TvxPMIEntity* entity);
    // A frame's compartment c, the datums of its group g (0 primary, 1 secondary, 2
    // tertiary), a datum group and a datum reference of the frame or of an indicator,
    // and an indicator; the material modifiers LMC 0, MMC 1, RFS 2.
    Result ConvertToleranceCompartment(norix60::Ann3DFCFToleranceCompartment* compartment,
                                       TvxPMIFeatureControlFrame* frame, int c);
    Result ConvertCompartmentDatumReferences(const norix60::Ann3DFCFDatumGroup* group,
                                             TvxPMIFeatureControlFrame* frame, int c, int g);
    Result ConvertDatumGroup(const norix60::Ann3DFCFDatumGroup* group, TvxPMIFeatureControlFrameDatumGroup* target);
    Result ConvertDatumReference(const norix60::Ann3DFCFDatumReference* datum,
                                 TvxPMIFeatureControlFrameDatumReference* target);
    Result ConvertFCFIndicator(const norix60::Ann3DFCFIndicator* indicator, TvxPMIFeatureControlFrameIndicator* target);
    static int MapFCFModifier(norix60::eAnn3DFCFModifier value, int& code);
    // The entity of the datum feature symbol a datum reference names, made for this
    // node with the frame's entity; null when there is none.
    TvxPMIEntity* FindDatumEntity(const norix60::Ann3DFCFDatumReference* datum) const;
    // Welds.cpp
    Result ConvertSurfaceFinish(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertLineWeld(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertSpotWeld(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertFastener(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertLocator(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertMeasurementPoint(Definition* definition, Display* display, TvxPMIEntity* entity);
    // Sections.cpp and Tables.cpp
    Result ConvertCuttingPlaneSymbol(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertCrosshatch(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertTable(Definition* definition, Display* display, TvxPMIEntity* entity);
    // Regions.cpp
    Result ConvertRegion(norix60::Ann3DRegion* region, TvxPMIRegion* entity);

    // ---- the object tables of one write request
    norix_api::Map<norix60::Annotation3D*, TvxPMIEntity*> annotationEntities;
    norix_api::Map<norix60::Ann3DGroup*, TvxPMIEntity*> groupEntities;
    norix_api::Map<norix60::Ann3DInstanceGroup*, norix60::ProductRevisionView*> viewByInstanceGroup;
    norix_api::Map<norix60::Ann3DInstance*, norix60::ProductRevisionView*> viewByInstance;
    norix_api::Map<norix60::Annotation3D*, norix60::ProductRevisionView*> viewByAnnotation;
    norix_api::Map<norix60::Ann3DGroup*, norix60::ProductRevisionView*> viewByGroup;
    norix_api::Map<norix_api::String, TvxPMIFolder*> folderByName;
    norix_api::Map<norix_api::Object*, TvxPMIFolder*> folderByObject;
    norix_api::Map<norix60::ProductView*, TvxPMIModelView*> modelViewByProductView;
    norix_api::Map<norix60::Geometry*, norix_api::Array<TvxPMIEntity*>*> entitiesByGeometry;  // owns the arrays
    norix_api::Map<norix_api::String, TvxPMIEntity*> datumEntityByLabel;
    norix_api::Map<norix60::IdObject*, ConvertedPMITargets*> convertedIntersectionTargets;  // owns the values
    int targetAcceptsAssociations = 1;
    int parallelToScreenAsProperty = 0;
    int preventTextReorientation = 0;
    int modelViewIdNotDefault = 1;
    int applyTextDirection = 1;
    int orthographicReverse = 0;
    norix_api::Map<norix_api::String, int> glyphSetIdByName;
    norix_api::Map<int, norix_api::Array<int>*> glyphCodesBySet;  // owns the arrays

private:
    // The references of a definition (when its entity is new) and of an instance
    // (once per entity and instance) onto the entity.
    void ConvertEntityReferences(norix60::Annotation3D* definition, norix60::Ann3DInstance* instance,
                                 TvxPMIEntity* entity, bool created);
    // The entity of a datum made for another annotation: its own instance in the
    // current view when it has one.
    norix60::Ann3DInstance* OwnInstance(norix60::Annotation3D* definition) const;
    void CreateDatumEntities(norix60::Annotation3D* definition, TvxPMIEntity* entity);

    // The first instance of each definition among the current view's annotations.
    norix_api::Map<norix60::Annotation3D*, norix60::Ann3DInstance*> instanceByDefinition;
    // The (entity, instance) pairs whose instance references were converted, and the
    // entities whose semantic values were written, for the current node.
    norix_api::Map<std::pair<TvxPMIEntity*, norix60::Ann3DInstance*>, int> instanceReferencesDone;
    norix_api::Map<TvxPMIEntity*, int> semanticsDone;
    // The annotation kinds reported as not converted for the current node.
    norix_api::Map<norix_api::ClassId, int> notConvertedKinds;
};

// The relationship kind of a GDE reference: Attached 11, Linked 99, any other 10.
int RelationshipKind(const norix60::GDEReference* reference);
// The annotation an instance (or any usage) instances, and an instance's display; null
// when there is none.
norix60::Annotation3D* InstancedAnnotation(norix60::StructureUsage* usage);
norix60::Ann3DDisplay* InstanceDisplay(norix60::Ann3DInstance* instance);

}  // namespace morvane
