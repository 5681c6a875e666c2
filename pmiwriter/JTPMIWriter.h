#pragma once

// The PMI writer: the 3D annotations, model views and folders of a document into the
// JT parts and assemblies the JT writer builds. The JT writer drives it node by node.
//
// The operations are grouped by family, each family in a file of its own (DEVELOPERS.md,
// "PMI"): the drives (Drives.cpp), the per-part pipeline (Pipeline.cpp), entity creation
// (Entities.cpp), the semantic dispatcher (Semantics.cpp), the shared conversions
// (SharedConversions.cpp), and one file per family of converters.

#include <utility>

#include "frame/Casts.h"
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

// Said once per part and class when an annotation that needs its display has none
// (pmiwriter/Notes.cpp).
void ReportMissingDisplay(norix_api::Object* definition, norix_api::Map<norix_api::ClassId, int>& reported);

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

    // ---- shared conversions (SharedConversions.cpp)
    static int SplitTextSegments(const String& text, norix_api::Array<TextSegment>& out);
    Result ConvertAnn3DUnit(norix60::Ann3DDisplay* display, TvxPMIEntity* entity, norix60::Unit* unit, String& name,
                            norix_api::Array<norix60::Ann3DText*>& symbols);
    static void ConvertAddress(norix60::Address* address, TvxAddress* target);
    static int GetUsageVisibility(norix60::StructureUsage* usage);

    // ---- annotation display and text (Display.cpp, Text.cpp)
    // The drawable pieces of a display and the plane frame they are placed in: what
    // ConvertDisplay collects and hands to the geometry converters. Lengths of the
    // frame are in the node's JT units; the id counter is 0 while no ids are given.
    using ElementIndex = norix_api::Map<norix60::EntityObject*, unsigned int>;
    struct DisplayGeometry {
        Curves leaderCurves, textCurves;
        Points leaderPoints, textPoints;
        Surfaces surfaces;
        Compositions compositions;
        int leaderCount = 0, textCount = 0;
        norix_api::Vector origin, xAxis{1, 0, 0}, yAxis{0, 1, 0}, zAxis{0, 0, 1};
        double scale = 1.0;
        double textHeight = 0.0;
        norix_api::Transf textTransform;  // into the turned text's own frame
        unsigned int idCounter = 0;
        ElementIndex idMap;
    };
    Result ConvertDisplay(norix60::Ann3DDisplay* display, TvxPMIEntity* entity, int layerFlag);
    Result ConvertDisplayAttributes(norix60::Ann3DDisplay* display, TvxPMIAnnotation* entity, int layerFlag);
    static Result ConvertOutlineStyle(const norix60::Ann3DOutlineStyle* style, TvxPMIAnnotationOutlineStyle* target);
    Result ConvertText(const norix60::Ann3DText* text, TvxPMIText* target);
    // A document text into the toolkit text that add (TvxPMIText*& -> toolkit result)
    // makes; nothing without a text or a made text.
    template <class Add>
    Result ConvertAddedText(const norix60::Ann3DText* text, Add add)
    {
        TvxPMIText* made = nullptr;
        if (!text || !add(made) || !made) return Result();
        return ConvertText(text, made);
    }
    void ConvertTextFormat(const norix60::Ann3DTextFormat* format, TvxPMITextFormat* target);
    Result ConvertTextItem(const norix60::Ann3DTextItem* item, TvxPMITextItem* target, int contentFlag);
    Result ConvertTextSegments(const norix60::Ann3DTextItem* item, TvxPMIText* text);
    static int MapTextSymbol(norix60::eAnn3DTextSymbol value, int& code);
    static norix60::eAnn3DTextSymbol CodePointToTextSymbol(char16_t unit);
    static int MapTextJustification(norix60::eTextJustificationType value, int& code);
    static int MapTextPosition(const String& word, int& code);
    // Normal 0, Thick 1, Thin 2.
    static int MapTextThickness(norix60::eTextLineThicknessType value, int& code);
    static void MapOriginAnchor(norix60::eAnn3DOriginAnchorEnum value, int& code);

    // ---- the display's geometry: leaders (Leaders.cpp), glyphs and polygon glyphs
    // (Glyphs.cpp), visual polylines (Polylines.cpp), outlines and display-area groups
    // (Outlines.cpp). ConvertVisualPolylines gives the text part's extent in plane
    // coordinates (minU, maxU, minV, maxV).
    Result ConvertLeader(const norix60::Ann3DLeader* leader, TvxPMIAnnotation* annotation);
    static int MapLineType(norix60::eAnn3DLineType value, int& code);
    void ConvertGlyphs(Compositions* compositions, TvxPMIAnnotation* entity, double scale, double textHeight,
                       unsigned int* idCounter, ElementIndex* idMap, norix_api::Transf* textTransform);
    void ConvertPolygonGlyph(Surfaces* surfaces, TvxPMIAnnotation* entity, const norix_api::Vector* origin,
                             const norix_api::Vector* xAxis, const norix_api::Vector* yAxis,
                             const norix_api::Vector* zAxis, double scale, unsigned int* idCounter,
                             ElementIndex* idMap);
    Result ConvertVisualPolylines(DisplayGeometry& geometry, norix60::Ann3DDisplay* display,
                                  TvxPMIAnnotation* entity, double textExtent[4]);
    Result ConvertAnnotationOutline(const norix60::AnnotationOutline* outline, TvxPMIAnnotationOutline* target);
    // The toolkit's code of an outline shape; -1 for a shape it has none for.
    static int MapOutlineType(norix60::eAnn3DOutlineEnum value);
    void ConvertDisplayAreaGeometryGroup(const norix60::Ann3DDisplayAreaGeometryGroup* group,
                                         TvxPMIDisplayAreaGeometryGroup* target, const ElementIndex* elementIndex);

    // ---- references, associations and reference geometry (References.cpp, ReferenceGeometry.cpp)
    // The reference geometry of a construction geometry into the current node: one
    // entity per coordinate system, point, line, circle, plane and cylinder.
    Result ConvertConstructionGeometry(norix60::ConstructionGeometry* geometry);
    // Each kind's entity, named and with its geometry in the node's units; entity stays
    // null when none was made.
    Result ConvertCoordinateSystem(norix60::CoordinateSystem* source, TvxPMIEntity*& entity);
    Result ConvertReferencePoint(norix60::Point* source, TvxPMIEntity*& entity);
    Result ConvertReferenceAxis(norix60::Line* source, TvxPMIEntity*& entity);
    Result ConvertReferenceCircle(norix60::Circle* source, TvxPMIEntity*& entity);
    Result ConvertReferencePlane(norix60::Plane* source, TvxPMIEntity*& entity);
    Result ConvertReferenceCylinder(norix60::Cylinder* source, TvxPMIEntity*& entity);
    // What every kind shares: display, JT id, attached references, general attributes,
    // registration and the associations waiting for the geometry.
    Result ConvertReferenceGeometryAttributes(norix60::Geometry* geometry, TvxPMIReferenceGeometry* entity);
    Result ConvertAttachedReference(norix60::GDEReference* reference, TvxPMIEntity* entity);
    Result ConvertGDEReference(norix60::GDEReference* reference, TvxPMIEntity* entity, int kind);
    Result ConvertIntersectionReference(norix60::Ann3DIntersectionReference* reference, TvxPMIAnnotation* entity);
    // The association (kind, entity, what the location path names) on the node.
    void ParseLocation(String* location, TvxPMIEntity* entity, int kind, TvxUnitHierarchy* node);
    // The reference type of a class name; -1 for a name it does not know.
    static int ReferenceTypeFromName(const String& name);
    // The association on an assembly or part node that takes associations; the
    // toolkit's status, 0 when none was added.
    int AddNodeAssociation(TvxHierarchy* node, int kind, TvxPMIReference* first, TvxPMIReference* second);
    // The references of the usage's representations (type 55) tied to the entity, or
    // through the part transform; the status of the last association, 1 when none.
    int AddRepresentationReferences(int kind, norix60::StructureUsage* usage, TvxPMIReference* entityReference,
                                    TvxPMIReference* transformReference, int linkRepresentations);
    // A "Part Transform" symbol on the node holding the transform (translation times
    // scale); reference points at it.
    void MakePartTransformEntity(norix60::Transform* transform, TvxUnitHierarchy* node, double scale,
                                 TvxPMIReference& reference);
    // Adds the glyph to the toolkit's set and records its code; always 0.
    int AddGlyph(int glyphSetId, int code, TvxPMIGlyph* glyph);
    // The writer's glyph set of the name (id 0 first), added to the toolkit's table when
    // new; always 1. HasGlyph: 1 when the code was recorded for the set.
    int GetOrAddGlyphSet(const String& name, int& id);
    int HasGlyph(int glyphSetId, int code);

    // ---- model views, sections, design groups and folders (ModelViews.cpp, Sections.cpp, Folders.cpp)
    Result ConvertModelView(norix60::ProductView* view, TvxPMIModelView** modelView);
    // The associations of a converted model view to the occurrences of its view.
    void ConvertModelViewAssociations(norix60::ProductView* view, TvxPMIModelView* modelView);
    // A part occurrence shown or hidden by the view on the node, placed by its transform
    // (in the node's units by scale); its visibility is written where it differs from
    // the view's first occurrence's or where no transform shows it.
    void AddOccurrenceAssociation(norix60::StructureUsage* occurrence, TvxUnitHierarchy* node,
                                  TvxPMIReference& target, TvxPMIReference& modelView, int firstVisibility,
                                  double scale);
    // Whether the current node takes PMI associations (a part or an assembly the target
    // type allows).
    bool TakesAssociations() const;
    TvxPMIEntity* ConvertSection(norix60::ProductView* view);
    Result ConvertGDEInstanceGroup(norix60::GDEInstanceGroup* group, TvxPMIEntity** entity, int convertMembers,
                                   int lookupByObject);
    // The model view of a product view on the current node, converted when there is none.
    TvxPMIModelView* FindOrConvertModelView(norix60::ProductView* view);

    // ---- the converters of the annotation kinds, one family per file
    using Definition = norix60::Annotation3D;
    using Display = norix60::Ann3DDisplay;
    // Dimensions.cpp
    Result ConvertDimension(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertParameterFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertEdgeCondition(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertEdgeConditionLimits(norix60::Ann3DEdgeConditionDirection* direction,
                                      TvxPMIEdgeConditionDirection* target);
    void ConvertDimensionText(norix60::Ann3DDimensionText* text, TvxPMIDimensionText* target);
    static int MapDimensionStandard(norix60::eAnn3DDimensionStandardType value, int& code);
    static int MapToleranceType(norix60::eAnn3DDimensionTolerance value, int& code);
    static void MapDimensionParameter(norix60::eAnn3DDimensionParameterEnum value, int& code);
    // Welds.cpp: the weld symbols of line welds and of annotation text.
    static int MapWeldSymbol(norix60::eAnn3DLineWeldSymbol value, int& code);
    static int MapWeldSupplementalSymbol(norix60::eAnn3DLineWeldSupplementalSymbol value, int& code);
    static int MapWeldFinishSymbol(norix60::eAnn3DLineWeldFinishSymbol value, int& code);
    // Notes.cpp: the value types of table values and of text items.
    static int MapUserValueDataType(norix60::eUserValueDataType value, int& code);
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
    Result ConvertWeldSurfaceFinish(const norix60::LineWeld* weld, TvxPMILineWeld* target);
    // The user values of an annotation's user data as the entity's generic attributes.
    void ConvertUserDataAttributes(const norix60::Annotation3D* source, TvxPMIGenericEntity* target);
    // Coordinated entities, each into a text the toolkit makes.
    template <class Target>
    void ConvertCoordinatedEntities(const norix_api::Array<norix60::Ann3DCoordinatedEntity*>& texts, Target* target,
                                    Result& r)
    {
        for (norix60::Ann3DCoordinatedEntity* text : texts) {
            TvxPMIText* made = nullptr;
            if (text && target->addCoordinatedEntity(made) && made) r.Merge(ConvertText(text, made));
        }
    }
    Result ConvertFastener(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertLocator(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertMeasurementPoint(Definition* definition, Display* display, TvxPMIEntity* entity);
    // Sections.cpp and Tables.cpp
    Result ConvertCuttingPlaneSymbol(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertCrosshatch(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertTable(Definition* definition, Display* display, TvxPMIEntity* entity);
    Result ConvertTableColumn(norix60::Ann3DTableColumn* column, TvxPMITableColumn* target);
    Result ConvertTableRow(norix60::Ann3DTableRow* row, TvxPMITableRow* target);
    Result ConvertTableCell(norix60::Ann3DTableCell* cell, TvxPMITableCell* target);
    Result ConvertTableMemberDisplay(norix60::Ann3DDisplay* display, TvxPMITableMember* target);
    // One value of a table's column, row or cell.
    Result ConvertTableValue(norix60::UserValue* value, TvxPMITableValue* target);
    // Regions.cpp
    Result ConvertRegion(norix60::Ann3DRegion* region, TvxPMIRegion* entity);
    // A crosshatch's pattern, rotation, angle and spacing (times scale) onto a toolkit pattern.
    static void ConvertCrosshatchValues(const norix60::Crosshatch* crosshatch, TvxPMICrosshatchPattern* pattern,
                                        double scale);

    // ---- the object tables of one write request
    norix_api::Map<norix60::Annotation3D*, TvxPMIEntity*> annotationEntities;
    norix_api::Map<norix60::Ann3DGroup*, TvxPMIEntity*> groupEntities;
    norix_api::Map<norix60::Ann3DInstanceGroup*, norix60::ProductRevisionView*> viewByInstanceGroup;
    norix_api::Map<norix60::Ann3DInstance*, norix60::ProductRevisionView*> viewByInstance;
    norix_api::Map<norix60::Annotation3D*, norix60::ProductRevisionView*> viewByAnnotation;
    norix_api::Map<norix60::Ann3DGroup*, norix60::ProductRevisionView*> viewByGroup;
    // Groups, folders and model views by node: what one node made is never another's.
    norix_api::Map<std::pair<TvxUnitHierarchy*, norix_api::String>, TvxPMIFolder*> folderByName;
    norix_api::Map<std::pair<TvxUnitHierarchy*, norix_api::Object*>, TvxPMIFolder*> folderByObject;
    norix_api::Map<std::pair<TvxUnitHierarchy*, norix60::ProductView*>, TvxPMIModelView*> modelViewByProductView;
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
    // The cutting-plane symbols each node made, for the sections that derive from them.
    norix_api::Map<std::pair<TvxUnitHierarchy*, norix60::Annotation3D*>, TvxPMIEntity*> cuttingPlaneSymbolEntities;
    norix_api::Map<int, norix_api::Array<int>*> glyphCodesBySet;  // owns the arrays

private:
    // Keeps what a reference became (replacing an earlier record of it).
    void RecordTargets(norix60::IdObject* reference, ConvertedPMITargets* targets);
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
    // The classes whose annotations came without the display they need, said once per part.
    norix_api::Map<norix_api::ClassId, int> missingDisplayKinds;
};

// The relationship kind of a GDE reference: Attached 11, Linked 99, any other 10.
int RelationshipKind(const norix60::GDEReference* reference);

// Colours and line widths as every PMI conversion writes them (Display.cpp). A colour
// of the document is four components; those the document does not give keep preset.
void ColourComponents(const norix_api::Array<double>& values, double preset, double rgba[4]);
// The toolkit's colour text of the components ("0x00BBGGRR").
TvxString ColourTvxText(const double rgba[4]);
// A colour read by read(values) as a text, its components starting at preset; the
// read's result goes to r.
template <class Read>
TvxString ReadColour(Read read, double preset, norix_api::Result& r)
{
    norix_api::Array<double> values;
    r.Merge(read(values));
    double rgba[4];
    ColourComponents(values, preset, rgba);
    return ColourTvxText(rgba);
}
// The object a reference resolves to (resolve(handle), with no configuration), or null.
template <class Resolve>
norix_api::Object* Resolved(Resolve resolve)
{
    norix_api::Handle handle;
    resolve(handle);
    return handle.GetObject();
}
// The marks of a text as texts, items, formats and displays write them (Text.cpp):
// bold, italic and its angle, strikethrough, subscript, underline (a refusal is an error
// in r when reportUnderline), space and line factors, justification; visibility 1.
template <class Source, class Target>
void ConvertTextMarks(const Source* source, Target* target, norix_api::Result& r, bool reportUnderline);
// The values of a line width object (norix60::LineWidth; nothing for any other
// object), each present one with its own call: pixels as set(1, pixels), metres as
// set(0, metres), the name as setName(name).
template <class SetValue, class SetName>
void WriteLineWidth(const norix_api::Object* width, SetValue set, SetName setName);
// The annotation an instance (or any usage) instances, and an instance's display; null
// when there is none.
norix60::Annotation3D* InstancedAnnotation(norix60::StructureUsage* usage);
norix60::Ann3DDisplay* InstanceDisplay(norix60::Ann3DInstance* instance);

template <class SetValue, class SetName>
void WriteLineWidth(const norix_api::Object* object, SetValue set, SetName setName)
{
    const auto* width = NxCast<norix60::LineWidth>(object);
    if (!width) return;
    if (width->HasPixels()) set(1, width->GetPixels());
    if (width->HasMetres()) set(0, width->GetMetres());
    if (width->HasName()) setName(TvxString(width->GetName().Units()));
}

}  // namespace morvane
