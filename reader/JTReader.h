#pragma once

// The JT reader: turns one JT model (the root of an in-memory toolkit tree) into a
// new PLM XML document with one product definition and one instance graph.

#include <functional>
#include <utility>

#include "frame/AddressRecords.h"
#include "frame/FlatMap.h"
#include "frame/HeldJt.h"
#include "frame/MessageLog.h"
#include "frame/Options.h"
#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Map.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"
#include "pmireader/PartPMI.h"
#include "reader/ReaderServices.h"
#include "tervex/Tvx.h"

namespace morvane {

using norix_api::Result;

// Representations and their kernel geometry: the state of one tessellation's conversion.
struct MeshConversionContext;

// Set by every reader constructor from "adapters/JT/import/ResolvePaths".
extern int ResolvePathsEnabled;

// The matrix of a "Part Transform" symbol and the reference it applies through.
struct PartTransformInfo {
    PartTransformInfo(const TvxPMIReference& reference, bool relative, const TvxString& matrixText);

    TvxPMIReference reference;
    TvxEntityRef transform;  // a TvxTransform; empty unless the text held 16 numbers
    bool relative = false;
};

// What the walk keeps of a node, in one record, so that a node costs one lookup however
// many of the record's parts it asks for: the instance made of it, the view made of it,
// and whether its transforms are applied. Kept by address (an imported tree's nodes lie
// in file order, which is the walk's).
class NodeRecords {
public:
    struct Record {
        norix60::Instance* instance = nullptr;
        norix60::ProductRevisionView* view = nullptr;
        bool hasInstance = false;
        bool hasView = false;
        bool transformApplied = false;
    };
    // The node's record, made when there is none; good until the next record is made.
    Record& At(TvxHierarchy* node) { return records_.At(node); }
    const Record* Find(TvxHierarchy* node) const { return records_.Find(node); }
    Record* Find(TvxHierarchy* node) { return records_.Find(node); }

    // One part of the records, with FlatMap's calls: the first value inserted stays.
    template <class V, V Record::*Value, bool Record::*Has>
    class Column {
    public:
        explicit Column(NodeRecords& records) : records_(records) {}
        void Insert(TvxHierarchy* node, V value)
        {
            Record& record = records_.At(node);
            if (record.*Has) return;
            record.*Value = value;
            record.*Has = true;
        }
        bool Get(TvxHierarchy* node, V& value) const
        {
            const V* found = Find(node);
            if (!found) return false;
            value = *found;
            return true;
        }
        V* Find(TvxHierarchy* node)
        {
            Record* record = records_.Find(node);
            return record && record->*Has ? &(record->*Value) : nullptr;
        }
        const V* Find(TvxHierarchy* node) const
        {
            const Record* record = std::as_const(records_).Find(node);
            return record && record->*Has ? &(record->*Value) : nullptr;
        }
        bool Contains(TvxHierarchy* node) const { return Find(node) != nullptr; }

    private:
        NodeRecords& records_;
    };

private:
    AddressRecords<Record> records_;
};

// The toolkit's map from the nodes' PLM ids to the nodes, by which PMI references are
// resolved. Made on its first use, from the tree named before: a read that resolves no
// reference never walks the whole tree for ids, which at a million nodes costs a cache
// miss per node.
class NodeIdentifierMap {
public:
    NodeIdentifierMap() = default;
    NodeIdentifierMap(const NodeIdentifierMap&) = delete;
    NodeIdentifierMap& operator=(const NodeIdentifierMap&) = delete;

    // The tree whose ids the map holds; forgets a map made of another.
    void Start(TvxHierarchy* root);
    template <class T>
    T* As() const
    {
        TvxEntity* map = Made();
        return map && map->isOfSubType(T::classTypeID()) ? static_cast<T*>(map) : nullptr;
    }

private:
    TvxEntity* Made() const;
    TvxHierarchy* root_ = nullptr;
    mutable TvxEntityRef map_;
    mutable bool made_ = false;
};

class JTReader : public JTBase {
public:
    JTReader(ConfigOptionSet* options, MessageLog* log);
    // Deletes what the reader's maps own; never the document.
    virtual ~JTReader();
    JTReader(const JTReader&) = delete;
    JTReader& operator=(const JTReader&) = delete;

    // ---- the reader's operations, specialised by its variants
    virtual Result& Read(Result& out, TvxHierarchy* root, norix60::Document** document) = 0;
    virtual int WantPMI(TvxHierarchy* node, norix60::ProductRevisionView* view) = 0;
    virtual Result& AddJtFileUserData(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* owner,
                                      norix_api::String* fileName) = 0;
    virtual Result& ConvertRepresentations(Result& out, TvxHierarchy* node,
                                           norix_api::Array<norix60::Representation*>* representations) = 0;
    virtual Result& ConvertStructure(Result& out, TvxHierarchy* root, norix60::InstanceGraph** graph) = 0;
    virtual Result& ConvertPart(Result& out, TvxHierarchy* part, norix60::ProductRevisionView** view) = 0;
    virtual Result& ConvertChildren(Result& out, TvxAssembly* assembly, norix60::ProductRevisionView* view) = 0;

    // Appends "/" unless the path ends with a separator.
    void SetBasePath(norix_api::String path);
    const norix_api::String& GetBasePath() const { return basePath; }

    // ---- the document
    Result& ReadDocument(Result& out, TvxHierarchy* root, norix60::Document** document);
    Result& CreateProductDef(Result& out, TvxHierarchy* root, norix60::ProductDef** productDef);

    // ---- the structure walk
    Result& AddInstance(Result& out, TvxHierarchy* node, norix60::Instance** instance);
    Result& ConvertNodeContent(Result& out, TvxHierarchy* node, norix60::ProductRevisionView** view);
    Result& ConvertAssembly(Result& out, TvxAssembly* node, norix60::ProductRevisionView** view);
    bool IsSubNode(TvxHierarchy* node) const;
    bool IsSurrogateAssembly(TvxHierarchy* node) const;
    Result& AddJtFileInfo(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* owner, int withContext,
                          int addRepresentation, norix_api::String* fileName);
    void RememberProductRevisionView(TvxHierarchy* node, norix60::ProductRevisionView* view);

    // ---- units and transforms
    Result& GetUnitScale(Result& out, int units, double* factor) const;
    static norix_api::String GetUnitName(int units);
    Result& CreateUnitTransform(Result& out, int units, norix60::Transform** transform);
    // The elements of the transform that places node (column by column), false when it
    // has none; GetAccumulatedTransform's, without making a toolkit transform.
    bool AccumulatedElements(TvxHierarchy* node, double elements[16]) const;
    // A new transform nobody holds yet (callers take a reference), or null.
    TvxTransform* GetAccumulatedTransform(TvxHierarchy* node) const;
    Result& ConvertNodeTransform(Result& out, TvxHierarchy* node, TvxTransform* transform, norix60::Transform** result);
    Result& ConvertNodeTransform(Result& out, TvxHierarchy* node, const double elements[16],
                                 norix60::Transform** result);
    Result& AdjustUnits(Result& out, TvxHierarchy* assembly);
    Result& ResolveNodeUnits(Result& out, TvxHierarchy* node, int inheritedUnits);
    bool GetNodeUnits(TvxHierarchy* node, int* units);
    bool ChildrenAgreeOnUnits(TvxHierarchy* node, int* units);
    Result& CorrectUnitsByScale(Result& out, TvxHierarchy* node, int* units, int direction, bool* nonUniform);

    // ---- node content converted by the reader's other parts
    norix60::ApplicationRef* AddApplicationRef(TvxHierarchy* node);
    Result& ConvertMaterials(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner);
    Result& ConvertProperties(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner,
                              norix60::UserData** properties, norix60::UserData** hidden);
    Result& ConvertPLMIdentifiers(Result& out, TvxHierarchy* node, norix60::UserData** hidden, int instanceMode);
    Result& ConvertDisplayPreferences(Result& out, TvxHierarchy* node, norix60::ProductRevisionView** view);
    Result& ConvertDefaultSortOrder(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view);
    Result& AddNodeAttributes(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner);
    Result& ConvertMassProperties(Result& out, TvxHierarchy* node, norix60::Object* owner);
    Result& ConvertFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                           norix60::FeatureDescriptions* descriptions, TvxFeature* feature);

    // ==== The JT PMI reader (pmireader/): one file per family, as DEVELOPERS.md says.
    // The node's PMI: annotations, folders, model views (pmireader/NodePMI.cpp).
    Result& ConvertNodePMI(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view);
    void CreateValidationPropertyGroup(TvxHierarchy* node, norix60::ProductRevisionView* view, int pass);
    // The part loop over the node's PMI entities (pmireader/PartPMI.cpp).
    Result& ConvertPartPMI(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                           PmiReadSelection selection);
    void BuildAssociationMap(TvxHierarchy* node, AssociationMap& map);
    void ConvertPMITransformProperties(TvxPMIUserDefinedSymbol* symbol, const AssociationMap& map, int id);
    void ConvertConstructionPolyline(TvxPMIUserDefinedSymbol* symbol, const AssociationMap& map,
                                     norix60::ConstructionGeometry*& geometry);
    // A pointer to a node's geometry entity of the type and id ("" for an entity that
    // is no geometry).
    norix_api::String GeometryPointer(TvxHierarchy* node, int entityType, int entityId);
    // The annotation objects of a PMI entity (pmireader/ObjectFactory.cpp).
    void CreateAnnotationObjects(TvxPMIEntity* entity, norix60::Annotation3D*& definition,
                                 norix60::Ann3DDisplay*& display);
    Result CreateAnnotationFromPMIType(TvxPMIGenericEntity* entity, norix60::Annotation3D*& definition,
                                       norix60::Ann3DDisplay*& display, bool& isSection);
    int MatchesAnnotationClass(TvxPMIEntity* entity, norix60::Annotation3D*& definition);
    // Names, display and common attributes, and the dispatch to the converter of the
    // kind (pmireader/CommonConversion.cpp).
    Result& ConvertAnnotation(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                              norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance);
    Result& ConvertAnnotation3DData(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                    norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance);

    // The converter of each annotation kind: (out, entity, definition, display, instance).
    using PMIConverter = Result& (JTReader::*)(Result&, TvxPMIAnnotation*, norix60::Annotation3D*,
                                                norix60::Ann3DDisplay*, norix60::Ann3DInstance*);
#define MORVANE_PMI_CONVERTER(Name)                                                            \
    Result& Name(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,      \
                 norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance)
    // pmireader/Notes.cpp
    MORVANE_PMI_CONVERTER(ConvertBalloon);
    MORVANE_PMI_CONVERTER(ConvertNoteDisplay);
    MORVANE_PMI_CONVERTER(ConvertNote);
    MORVANE_PMI_CONVERTER(ConvertMaterialSpec);
    MORVANE_PMI_CONVERTER(ConvertPartSpec);
    MORVANE_PMI_CONVERTER(ConvertProcessSpec);
    MORVANE_PMI_CONVERTER(ConvertCoordinateNote);
    MORVANE_PMI_CONVERTER(ConvertOrganisation);
    MORVANE_PMI_CONVERTER(ConvertUserDefinedSymbol);
    MORVANE_PMI_CONVERTER(ConvertAttributeNote);
    MORVANE_PMI_CONVERTER(ConvertCircleCentre);
    MORVANE_PMI_CONVERTER(ConvertBundleDressingNote);
    MORVANE_PMI_CONVERTER(ConvertCenterline);
    // pmireader/Datums.cpp and pmireader/FeatureControlFrames.cpp
    MORVANE_PMI_CONVERTER(ConvertDatumFeatureSymbol);
    MORVANE_PMI_CONVERTER(ConvertDatumTarget);
    MORVANE_PMI_CONVERTER(ConvertFeatureControlFrame);
    // pmireader/Dimensions.cpp
    MORVANE_PMI_CONVERTER(ConvertDimension);
    MORVANE_PMI_CONVERTER(ConvertCalloutDimension);
    MORVANE_PMI_CONVERTER(ConvertChamfer);
    MORVANE_PMI_CONVERTER(ConvertFitDesignation);
    MORVANE_PMI_CONVERTER(ConvertCalloutFitDesignation);
    MORVANE_PMI_CONVERTER(ConvertParameterFitDesignation);
    // The texts beside a dimension (from the toolkit's objects, or numbered attributes),
    // the members of callouts, and the standards and tolerance displays of codes.
    void ConvertDimensionText(TvxPMIDimensionText* text, norix60::Ann3DDimensionText* target);
    void ConvertDimensionTextProperties(TvxPMIDimension* entity, norix60::Dimension* definition);
    void ConvertDualUnit(TvxPMIDimension* entity, norix60::DimensionDisplay* display);
    // The unit an annotation's value is shown in, by its name: a unit of its own with the
    // symbol texts the toolkit gives (symbolAt(i), null for none), else the unit of the
    // name that the annotations of the read share.
    norix60::Unit* AnnotationUnit(const norix_api::String& name, int symbols,
                                  const std::function<TvxPMIText*(int)>& symbolAt);
    void ConvertCalloutMember(TvxPMIAnnotation* member, norix60::CalloutDimensionInstance* callout,
                              bool virtualInstance);
    static norix60::eAnn3DDimensionTolerance GetDimensionTolerance(int code);
    // The dispatcher's own: the dimension values and the parameter of a parameter
    // dimension, the note values and the type of an e-marking.
    MORVANE_PMI_CONVERTER(ConvertParameterDimension);
    MORVANE_PMI_CONVERTER(ConvertEMarking);
    // pmireader/Welds.cpp and pmireader/Fasteners.cpp
    MORVANE_PMI_CONVERTER(ConvertSurfaceFinish);
    MORVANE_PMI_CONVERTER(ConvertLineWeld);
    MORVANE_PMI_CONVERTER(ConvertSpotWeld);
    void ConvertWeldSurfaceFinish(const TvxPMILineWeld* entity, norix60::LineWeld* weld);
    template <class Entity, class Target>
    void ConvertWeldProcessText(const Entity* entity, Target* target);
    template <class Entity, class Target>
    void ConvertWeldCoordinatedEntities(const Entity* entity, Target* target);
    MORVANE_PMI_CONVERTER(ConvertFastener);
    MORVANE_PMI_CONVERTER(ConvertLocator);
    MORVANE_PMI_CONVERTER(ConvertMeasurementPoint);
    // pmireader/Sections.cpp and pmireader/Tables.cpp
    MORVANE_PMI_CONVERTER(ConvertCrosshatch);
    MORVANE_PMI_CONVERTER(ConvertCuttingPlaneSymbol);
    MORVANE_PMI_CONVERTER(ConvertRegion);
    MORVANE_PMI_CONVERTER(ConvertEdgeCondition);
    MORVANE_PMI_CONVERTER(ConvertTable);
#undef MORVANE_PMI_CONVERTER
    // pmireader/Tables.cpp: a table's columns, rows and cells, the display a member's
    // text settings give (none when it has none), and one value.
    Result ConvertTableColumn(TvxPMITableColumn* column, norix60::Ann3DTableColumn* target);
    Result ConvertTableRow(TvxPMITableRow* row, norix60::Ann3DTableRow* target);
    Result ConvertTableCell(TvxPMITableCell* cell, norix60::Ann3DTableCell* target);
    Result ConvertTableMemberDisplay(TvxPMITableMember* member, norix60::Ann3DTableDisplay*& display);
    Result ConvertTableValue(TvxPMITableValue* value, norix60::UserValue* target);
    // pmireader/Dimensions.cpp: a toolkit parameter code as a dimension parameter, a
    // standard code as a dimension standard (Unset outside its table).
    static void GetDimensionParameter(int code, norix60::eAnn3DDimensionParameterEnum& parameter);
    // pmireader/FeatureControlFrames.cpp: compartment c of a frame (its number c + 1
    // names its attribute properties) with the datums of its groups (g 0 primary, 1
    // secondary, 2 tertiary); the frame's datum groups, datum references and
    // indicators; the datum a reference names (its node by the path, empty for the node
    // being read), made ahead when it is not converted yet.
    Result& ConvertToleranceCompartments(Result& out, TvxPMIFeatureControlFrame* jt,
                                         norix60::FeatureControlFrame* definition, int c,
                                         norix60::Ann3DFCFToleranceCompartment* target);
    void ConvertToleranceCompartmentDatumReference(TvxPMIFeatureControlFrame* jt, int c, int g, int i,
                                                   norix60::Ann3DFCFDatumReference* target);
    static void ConvertDatumProperties(TvxPMIGenericEntity* jt, norix60::Ann3DFCFToleranceCompartment* target,
                                       const char* group, int number);
    void ConvertFCFDatumGroup(TvxPMIFeatureControlFrameDatumGroup* jt, norix60::Ann3DFCFDatumGroup* target);
    void ConvertFCFDatumReference(TvxPMIFeatureControlFrameDatumReference* jt, norix60::Ann3DFCFDatumReference* target);
    void ConvertFCFIndicator(TvxPMIFeatureControlFrameIndicator* jt, norix60::Ann3DFCFIndicator* target);
    void SetDatumTarget(norix60::Ann3DFCFDatumReference* target, int id, int type, const TvxString& path);
    TvxHierarchy* ResolveDatumNode(const TvxString& path);
    static norix60::eAnn3DDimensionStandardType GetDimensionStandard(int code);

    // The display of an annotation (pmireader/Display.cpp): its attributes, frame,
    // units, outline, layer, text format and display-area groups, then its leaders
    // and visual geometry through their families' converters.
    Result& ConvertAnn3DDisplay(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                norix60::Ann3DInstance* instance);
    // The frame of the display plane (or else of the visual frame, or the default),
    // origin in metres; found when it is the display plane's.
    void GetDisplayFrame(TvxPMIAnnotation* entity, norix_api::Vector& origin, norix_api::Vector& xAxis,
                         norix_api::Vector& yAxis, norix_api::Vector& zAxis, double scale, bool& displayPlaneFound);
    void ConvertDisplayAreaGeometryGroup(TvxPMIDisplayAreaGeometryGroup* group, norix60::Ann3DDisplay* display,
                                         GeometryGroupMap& polylineGroups, GeometryGroupMap& polygonGroups,
                                         GeometryGroupMap& textGroups);
    // Toolkit codes of line styles and outline shapes; Unset for codes without one.
    static norix60::eAnn3DLineType GetLineType(int code);
    static norix60::eAnn3DOutlineEnum GetOutlineType(int code);
    // An outline (pmireader/Outlines.cpp): made, in the document, only when one of its
    // attributes reads; null otherwise. A side style is made as an element of the side's
    // class (Ann3DOutlineTop ...), only when it has something to say.
    Result ConvertAnnotationOutline(TvxPMIAnnotationOutline* outline, norix60::AnnotationOutline*& result);
    Result ConvertOutlineStyle(TvxPMIAnnotationOutlineStyle* style, norix_api::ClassId side,
                               norix60::Ann3DOutlineStyle*& result);
    // Annotation text (pmireader/Text.cpp): every item of the text, its style and its
    // text-level values; items split at line feeds when splitLines and the environment
    // flag say so.
    void ConvertText(TvxPMIText* text, norix60::Ann3DText* target, bool splitLines);
    void ConvertTextItemLines(TvxPMITextItem* item, norix60::Ann3DText* target, bool splitLines);
    void ConvertTextItem(TvxPMITextItem* item, norix60::Ann3DTextItem* target, bool contentSet);
    void ConvertTextFormat(TvxPMITextFormat* format, norix60::Ann3DTextFormat* target);
    // The symbol of a token such as "(phi)" in the texts of dimensions, frames and welds.
    norix60::eAnn3DTextSymbol GetTextSymbolByToken(const TvxString& token) const;
    // A process text kept as generic attributes: its item count (0 when none or not
    // believable) and its items.
    int ProcessTextItemCount(const TvxPMIGenericEntity* entity) const;
    void ConvertProcessTextProperties(const TvxPMIGenericEntity* entity, int count, norix60::Ann3DText* target);
    // The ten fields of a postal address (pmireader/Notes.cpp).
    static void ConvertAddress(TvxAddress* address, norix60::Address* out);
    // Weld symbols by code and by name (pmireader/Welds.cpp); Unset outside the tables.
    static norix60::eAnn3DLineWeldSymbol GetWeldSymbol(int code);
    static norix60::eAnn3DLineWeldSupplementalSymbol GetWeldSupplementalSymbol(int code);
    static norix60::eAnn3DLineWeldFinishSymbol GetWeldFinishSymbol(int code);
    static norix60::eAnn3DLineWeldSymbol GetWeldSymbolByName(const TvxString& name);
    static norix60::eAnn3DLineWeldSupplementalSymbol GetWeldSupplementalSymbolByName(const TvxString& name);
    // The display's leaders (pmireader/Leaders.cpp), its visual polylines and polygons
    // (pmireader/Polylines.cpp) and its visual text (pmireader/VisualText.cpp), each in
    // the display frame; the geometry slots are the display's construction geometries
    // (general and leader), made on first need and shared between these converters.
    Result& ConvertLeaders(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display, double scale);
    Result& ConvertVisualText(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                              const norix_api::Vector& origin, const norix_api::Vector& xAxis,
                              const norix_api::Vector& yAxis, const norix_api::Vector& zAxis, double scale,
                              bool displayPlaneFound, norix60::ConstructionGeometry** constructionGeometry,
                              GeometryGroupMap* textGroups);
    Result& ConvertVisualPolylines(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                   const norix_api::Vector& origin, const norix_api::Vector& xAxis,
                                   const norix_api::Vector& yAxis, const norix_api::Vector& zAxis, double scale,
                                   norix60::ConstructionGeometry** leaderGeometry,
                                   norix60::ConstructionGeometry** constructionGeometry,
                                   GeometryGroupMap* polylineGroups);
    Result& ConvertVisualPolygons(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display,
                                  const norix_api::Vector& origin, const norix_api::Vector& xAxis,
                                  const norix_api::Vector& yAxis, const norix_api::Vector& zAxis, double scale,
                                  norix60::ConstructionGeometry** leaderGeometry,
                                  norix60::ConstructionGeometry** constructionGeometry,
                                  GeometryGroupMap* polygonGroups);
    // Where the entries of a glyph-set text go: the display frame and scale, the text's
    // position (ox, oy) and turn (c, s) in it, and the entry's height and place.
    struct GlyphTextPlace {
        norix_api::Vector origin, xAxis, yAxis, zAxis;
        double scale, ox, oy, c, s;
        bool rotated;
        double height, x0, y0;
    };
    // The characters of one entry drawn from the glyphs of its set, in the mode of the
    // tessellation option (outlines, compositions of the display, shared compositions).
    void ConvertGlyphText(Result& out, norix60::Ann3DDisplay* display, const GlyphTextPlace& place,
                          const norix_api::String& font, int fontId, const norix_api::String& text,
                          const double colour[4], norix60::ConstructionGeometry** constructionGeometry,
                          norix_api::Map<norix_api::String, norix60::ConstructionGeometry*>& geometryByFont,
                          norix60::Ann3DDisplayAreaGeometryGroup* group);
    // One glyph's curves and surfaces in a new composition of target, named by the
    // character ("U20" for the codes 1 to 32), with its font and height; null when
    // there is no target or nothing to hold.
    norix60::GeometryComposition* AddGlyphComposition(const norix_api::Array<norix60::Geometry*>& curves,
                                                      norix60::ConstructionGeometry* target,
                                                      const norix_api::String& font, unsigned short character,
                                                      double height);
    // The filled polylines (run type 3) and triangle sets of polygon data, appended to
    // pieces, with the polygon each came from in sources; polygons that name vertices
    // outside the coordinates are skipped (a warning).
    Result& CreatePolyGeometry(Result& out, norix_api::Array<norix60::Geometry*>& pieces, int dimension,
                               int boundaryCount, int runCount, const norix_api::Array<double>& coordinates,
                               const int* runs, const int* boundaries, const int* indices, int hasNormals,
                               int hasColours, int hasTextureCoordinates, const float* normals, const float* colours,
                               const float* textureCoordinates, int useGivenColour, const double* givenColour,
                               norix_api::Array<int>* sources = nullptr);
    // References of an annotation and reference geometry (pmireader/References.cpp,
    // pmireader/ReferenceGeometry.cpp).
    Result& ConvertAnnotationReferences(Result& out, TvxHierarchy* node, TvxPMIEntity* entity,
                                        const AssociationMap& map, norix60::Ann3DInstance* instance);
    Result& ConvertReferenceGeometry(Result& out, TvxPMIEntity* entity, const AssociationMap& map,
                                     norix60::ConstructionGeometry*& geometry);
    // The shape of each kind of reference geometry, in metres; circles and cylinders are
    // made only when their radius reads.
    Result& ConvertReferenceAxis(Result& out, TvxPMIReferenceAxis* axis, norix60::Line* line);
    Result& ConvertReferencePlane(Result& out, TvxPMIReferencePlane* plane, norix60::Plane* surface);
    Result& ConvertReferenceCoordinateSystem(Result& out, TvxPMICoordinateSystem* frame,
                                             norix60::CoordinateSystem* system);
    Result& ConvertReferenceCircle(Result& out, TvxPMIReferenceCircle* circle, norix60::Circle*& result);
    Result& ConvertReferenceCylinder(Result& out, TvxPMIReferenceCylinder* cylinder, norix60::Cylinder*& result);
    Result& ConvertReferenceGeometryDisplay(Result& out, TvxPMIReferenceGeometry* entity, norix60::Geometry* geometry);
    // Gives the annotation's leaders that point at the reference's target their
    // reference (the owner for a leader that points where two targets meet).
    void ResolveLeaderReferences(TvxPMIEntity* annotation, TvxPMIReference& reference, norix_api::Object* owner,
                                 norix60::GDEReference* gdeReference, bool representationTarget);
    // Whether the two references lead to the same target.
    bool FindReferencedNode(const TvxPMIReference& first, const TvxPMIReference& second);
    // The one group of a container (or other grouping entity), made on first request.
    Result& ConvertPMIContainer(Result& out, TvxPMIEntity* entity, norix60::GDEInstanceGroup*& group);
    // Takes the references still waiting for a target of the node (of any node without
    // one) out of the document, with a warning.
    void DropPendingReferences(TvxHierarchy* node);
    // Sections and composite feature control frames (pmireader/Sections.cpp,
    // pmireader/FeatureControlFrames.cpp).
    Result& ConvertSection(Result& out, TvxHierarchy* node, TvxPMIEntity* entity, norix60::Section*& section);
    // A crosshatch pattern's pattern, spacing (in metres), angle and rotation.
    Result& ConvertCrosshatchPattern(Result& out, TvxPMICrosshatchPattern* pattern, norix60::Crosshatch* target);
    Result& ConvertCompositeFeatureControlFrame(Result& out, TvxHierarchy* node, TvxPMIEntity* entity,
                                                norix60::Ann3DInstanceGroup*& group, norix60::ProductRevisionView* view,
                                                const AssociationMap& map);
    // Validation of annotations (pmireader/ValidationProperties.cpp).
    void ConvertAnnotationValidation(norix60::Ann3DInstance* instance, TvxPMIEntity* entity);
    // Model views, their members and content (pmireader/ModelViews.cpp).
    using ModelViewAssociations = norix_api::Map<int, norix_api::Array<int>*>;
    using ProductViewsByName = norix_api::Map<norix_api::String, norix60::ProductView*>;
    using ProductViewsByModelView = norix_api::Map<TvxPMIModelView*, norix60::ProductView*>;
    Result& ConvertModelView(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                             ModelViewAssociations& associations, ProductViewsByName& byName,
                             ProductViewsByModelView& byModelView);
    // A product view for a model view, not yet in the document.
    Result ConvertModelViewToProductView(TvxPMIModelView* modelView, norix60::ProductView*& productView);
    Result& ConvertModelViewMembers(Result& out, TvxHierarchy* node, TvxPMIModelView* modelView,
                                    norix60::ProductView* productView, const ModelViewAssociations& associations);
    // The transform of a "Part Transform" member on its part occurrence.
    void AddOccurrenceTransform(TvxHierarchy* node, const PartTransformInfo* partTransform,
                                norix60::Occurrence* occurrence);
    // The content of the node's grouping entities of the class: view sets, design groups
    // and containers. Model views are found by their entities (byModelView).
    Result& ConvertModelViewContent(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                    ProductViewsByName& byName, ProductViewsByModelView& byModelView, int classCode);
    Result& ConvertModelViewList(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                 ProductViewsByModelView& byModelView);
    // The indices of the node's associations by the id of their first end, of that type.
    void CollectModelViewReferences(ModelViewAssociations& map, TvxHierarchy* node, int entityType);

    PMIReadState pmi;

    // ==== Identity, properties, materials, layers, mass properties, general attributes,
    // design features and the reader's services (reader/Identity.cpp ... reader/HoleFeatures.cpp,
    // reader/ReaderServices.cpp, pmireader/ReferenceServices.cpp).

    // One reference a caller has converted for an owner; equal entries are not converted twice.
    struct ReferenceTargets {
        int entityId = -1;
        int entityType = -1;
        int reasonCode = 0;
        int originFlag = 0;
        norix_api::String path;
        bool operator==(const ReferenceTargets&) const = default;
    };

    // The metres in one unit of the node being converted.
    double CurrentUnitScale() const;

    // Identity and display preferences.
    int GetCadIdLabel(TvxHierarchy* node, norix_api::String* label);

    // Properties and their typed values.
    Result& ConvertProperty(Result& out, TvxProperty* property, norix60::UserValue** value);
    Result& ConvertInternalProperty(Result& out, TvxProperty* property, norix60::UserValue** value);
    Result& ConvertIntegerProperty(Result& out, TvxProperty* property, norix60::UserValue** value);
    Result& ConvertRealProperty(Result& out, TvxProperty* property, norix60::UserValue** value);
    Result& ConvertDateProperty(Result& out, TvxProperty* property, norix60::UserValue** value);

    // Materials, colours and crosshatch patterns.
    int ConvertMaterial(TvxMaterial* material, TvxHierarchy* node, norix_api::Object* owner, Result& result);
    Result& ConvertMaterialToColour(Result& out, TvxMaterial* material, norix60::Colour** colour);
    Result& ConvertMaterialToMaterial(Result& out, TvxMaterial* material, norix60::Material** result);
    norix60::CrosshatchPatternDefinition* ConvertCrosshatchPatternDefinition(TvxCrosshatchPattern* pattern);

    // Layers and reference sets.
    void CreateLayerInformationGroup(norix_api::Object* parent, norix60::PropertyGroup** group);
    norix60::Layer* GetOrCreateLayer(int number, norix_api::Object* owner);
    void ConvertLayerFilters(TvxHierarchy* node, norix_api::Object* owner);
    bool ConvertNodeLayers(TvxEntity* node, norix_api::Object* owner);
    // The reference sets of the entity as property references of an instance or a geometry.
    Result& ConvertReferenceSets(Result& out, TvxPMIGenericEntity* entity, norix_api::Object* target);
    bool IsRefSetConverted(TvxPMIGenericEntity* entity);

    // Mass properties and their units.
    norix60::Unit* GetLengthUnit(const norix_api::String& lengthName, int dimension);
    norix60::Unit* GetDensityUnit(const norix_api::String& massName, const norix_api::String& lengthName);
    // Mass times length squared, the unit of a moment of inertia.
    norix60::Unit* GetInertiaUnit(const norix_api::String& massName, const norix_api::String& lengthName);
    norix60::Unit* GetMassLengthUnit(const norix_api::String& key, const norix_api::String& massName,
                                     const norix_api::String& lengthName, int lengthExponent);
    norix60::MassProperty* CreateMassProperty(double value, norix60::Unit* unit,
                                              norix60::ePropertyDeterminationEnum determination);
    norix60::LengthProperty* CreateLengthProperty(double value, norix60::Unit* unit,
                                                  norix60::ePropertyDeterminationEnum determination);
    norix60::SurfaceArea* CreateSurfaceArea(double value, norix60::Unit* unit,
                                            norix60::ePropertyDeterminationEnum determination);
    norix60::Volume* CreateVolume(double value, norix60::Unit* unit, norix60::ePropertyDeterminationEnum determination);
    norix60::Density* CreateDensity(double value, norix60::Unit* unit, norix60::ePropertyDeterminationEnum determination);
    // The point (in the JT units of the code) in metres, with the metre as its unit.
    norix60::CentreOfMass* CreateCentreOfMass(double x, double y, double z, int units,
                                              norix60::ePropertyDeterminationEnum determination);

    // General attributes.
    void ConvertGeneralAttribute(TvxEntity* entity, int index, norix60::AttribOwner* owner);

    // Design features: the dispatch and the common data.
    Result& ConvertFeatureCommon(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                 TvxFeature* feature, norix60::DesignFeature* designFeature);
    Result& ConvertFeatureFlags(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                TvxFeature* feature, norix60::Feature* gdeFeature);
    Result& ConvertFeatureDetails(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                  TvxFeature* feature, norix60::AttribOwner* owner);
    void AddFeatureApplicationRef(norix60::DescriptionObject* owner, TvxFeature* feature);

    // Weld, join and surface features, and the weld shape's construction geometry.
    Result& ConvertContinuousJoinFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                         TvxContinuousJoinFeature* feature,
                                         norix60::ContinuousJoinDesignFeature* designFeature);
    Result& ConvertArcWeldFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                  norix60::FeatureDescriptions* descriptions, TvxArcWeldFeature* feature);
    Result& ConvertDiscreteJoinFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                       TvxDiscreteJoinFeature* feature, norix60::DiscreteJoinDesignFeature* designFeature);
    Result& ConvertResistanceWeldFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                         norix60::FeatureDescriptions* descriptions, TvxResistanceWeldFeature* feature);
    Result& ConvertSurfaceAddFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                     TvxSurfaceAddFeature* feature, norix60::SurfaceAddDesignFeature* designFeature);
    Result& ConvertAdhesiveFillFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                       norix60::FeatureDescriptions* descriptions, TvxAdhesiveFillFeature* feature);
    Result& ConvertSurfaceWeldFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                      norix60::FeatureDescriptions* descriptions, TvxSurfaceWeldFeature* feature);
    void ConvertShapeToConstructionGeometry(TvxTriStripSet* shape, norix60::StructureUsage** structureUsage);

    // Hole, thread and datum features.
    Result& ConvertHoleFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                               norix60::FeatureDescriptions* descriptions, TvxHoleFeature* feature);
    Result& ConvertThreadedFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                   norix60::FeatureDescriptions* descriptions, TvxThreadedFeature* feature);
    Result& ConvertDatumFeature(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                norix60::FeatureDescriptions* descriptions, TvxDatumFeature* feature);
    Result& ConvertHoleElements(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                TvxHoleElement* element, norix60::HoleFeature* hole);
    Result& ConvertHoleComponent(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                 TvxHoleComponent* element, norix60::HoleComponent* component, norix60::HoleFeature* hole);
    Result& ConvertCounterBore(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                               TvxCounterBore* element, norix60::CounterBore* counterBore, norix60::HoleFeature* hole);
    Result& ConvertHoleFaces(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                             TvxHoleElement* element, norix_api::Object* plmxmlElement, norix60::HoleFeature* hole);
    Result& ConvertThread(Result& out, TvxThread* thread, norix60::Thread* target);

    // The reader's services for references, properties and PMI application references.
    norix60::GDEReference* AddGDEReference(norix_api::Object* owner, int reasonCode, int originFlag);
    static void AddToIntListMap(norix_api::Map<int, norix_api::Array<int>*>& map, int key, int value);
    void AddPMIApplicationRef(norix_api::Object* owner, TvxPMIEntity* entity);

    // Services of the JT PMI reader that these conversions use.
    norix60::Property* CreateValidationProperty(norix_api::Object* owner, const TvxString& key);
    // The value of a property CreateValidationProperty made, read from its text; the
    // property then joins the current group and its owner, or is deleted without one.
    void SetValidationValue(norix_api::Object* owner, norix60::Property* property, const TvxString& valueText);
    bool FindReferencedObject(const TvxReference& reference, norix_api::Array<norix_api::Object*>& instances,
                              norix_api::Object*& representation);
    norix60::GDEReference* ConvertReference(TvxPMIEntity* entity, norix_api::Array<ReferenceTargets>& targets,
                                            norix_api::Object* owner, TvxHierarchy* node, TvxPMIReference& reference,
                                            int reasonCode, int originFlag);
    norix60::LineWidth* ConvertLineWidth(double pixels, double metres, const TvxString& name);

protected:
    // A user data named "JtFileName" on the owner holding the node's JT file name (the
    // ".jt" left out); null when it cannot be made.
    norix60::UserData* AddJtFileNameData(norix60::AttribOwner* owner, const norix_api::String& fileName);
    // The toolkit's 16 numbers, column by column, as the transform of the target, with
    // the translation scaled from the current units to metres.
    void SetFeatureTransform(Result& out, const double elements[16], norix60::StructureUsage* target);
    // A message the conversion goes on after, added as a warning (severity 1).
    template <class... Args>
    Result& ReportWarning(Result& out, int id, Args... args)
    {
        Result note;
        ReportError(note, id, args...);
        for (const norix_api::Error& e : note) out.AddError(e.code, 1, e.message);
        return out;
    }

public:

protected:
    // Adds a numbered message to out (the frame's reporting) and returns out.
    template <class... Args>
    Result& Report(Result& out, int id, Args... args)
    {
        ReportError(out, id, args...);
        return out;
    }
    // A new, unowned transform holding the matrix (M[row][column] at 4 * row + column).
    Result& NewTransform(Result& out, const double matrix[16], norix60::Transform** transform);
    // Deletes a document that is not handed out, and forgets what lay in it.
    void DropDocument();
    // A new view of the node in the instance graph with its name, type, identity,
    // validation group, properties and PLM identifiers; false when the conversion of
    // the node ends there (*view is set once the view exists).
    bool NewView(Result& out, TvxHierarchy* node, const norix_api::String& name, norix60::ePartTypeValue type,
                 norix60::ProductRevisionView** view);
    // Converts the properties and PLM identifiers of a node onto an owner and adds the
    // user data they made; false when the user data could not be added.
    bool AddPropertyUserData(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner, int instanceMode);
    // A node's own units, or when unset those recorded by the unit adjustment, or the
    // units it inherits; currentUnits takes them.
    int TakeNodeUnits(TvxHierarchy* node);
    // Makes the unit transform of the units current (none for unset units or metres),
    // adding a new one to the instance graph; false when that fails.
    bool UseUnitTransform(Result& out, int units);
    // The JT file name of a node as the walk sees it ("" for one the walk has cleared).
    norix_api::String NodeFileName(TvxHierarchy* node) const;
    // Folds a surrogate child into its parent's view (the assembly's step after its children).
    Result FoldSurrogate(TvxAssembly* surrogate, norix60::ProductRevisionView* view);

public:
    // ---- fields
    ConfigOptionSet* options;  // every option read goes through it
    norix_api::String currentFileName;
    norix_api::String currentNodeName;
    norix_api::String basePath;
    int currentUnits = 0;
    int parentUnits = 0;
    norix60::Transform* currentUnitTransform = nullptr;
    norix60::ProductDef* productDef = nullptr;
    norix60::InstanceGraph* instanceGraph = nullptr;
    norix60::Document* document = nullptr;
    TvxHierarchy* rootNode = nullptr;
    Result partFailures;  // of parts whose geometry did not all convert, reported at the end

    norix_api::Map<norix_api::String, norix60::Unit*> unitByName;
    norix_api::Map<norix_api::String, norix60::Unit*> measureUnitByName;
    NodeRecords nodeRecords;  // the instance and the view made of each node, its transforms applied
    NodeRecords::Column<norix60::Instance*, &NodeRecords::Record::instance, &NodeRecords::Record::hasInstance>
        instanceByNode{nodeRecords};
    FlatMap<TvxHierarchy*, norix60::Representation*> representationByNode;
    // A parent to its surrogate children, in the order they were met.
    norix_api::Map<TvxAssembly*, norix_api::Array<TvxAssembly*>> surrogateByAssembly;
    NodeRecords::Column<norix60::ProductRevisionView*, &NodeRecords::Record::view, &NodeRecords::Record::hasView>
        productRevisionViewByNode{nodeRecords};
    norix_api::Map<int, norix60::Transform*> unitTransformByUnits;
    norix_api::Map<int, PartTransformInfo*>* partTransformById = nullptr;  // made on first use, owned
    norix_api::Array<norix60::ProductRevisionView*> partViews;
    norix_api::Array<norix_api::String> fileContext;  // folders of the JT files of the enclosing assemblies

    // Unit adjustment: the units of the context each node is placed in, and its own.
    int adjustUnits = 0;
    norix_api::Map<TvxHierarchy*, int>* resolvedUnitsByNode = nullptr;
    norix_api::Map<TvxHierarchy*, int>* ownUnitsByNode = nullptr;

    NodeIdentifierMap referenceMap;

    // Validation of PMI fidelity.
    norix_api::Map<norix_api::String, norix60::ValidationPropertyGroup*> validationGroupByVersion;
    norix60::ValidationPropertyGroup* currentValidationGroup = nullptr;

    // Option flags.
    int ensureUniqueNames = 0;
    int supportReasonCode99 = 0;
    int removeUnitaryScaling = 0;
    int associativeUpdateApplicationRefs = 0;
    int hiddenNodes = 1;
    int pmiContainers = 0;
    int pmiTessellation = 0;
    int pmiValidation = 0;
    int materialMapping = 1;
    int sanitizeUserData = 0;
    int importPmiEnv = 0;
    int layerMapping = 1;
    int makeOpaque = 0;
    int reverseOrthographic = 0;
    int modelViewCounter = 0;  // model views converted in the read; names the unnamed
    // The display preferences (geometry hidden) that design groups share, made once.
    norix60::DisplayPreferences* designGroupDisplayPreferences = nullptr;
    int subNodeHierarchy = 0;   // 0 retain, 1 discard when all children are sub-nodes, 2 discard
    int surrogateAssembly = 1;  // 1 retain, 2 remove, 3 move PMI; 0 while a surrogate's PMI is moved

    // ==== Fields of identity, properties, materials, layers, features and the reader's services.
    FlatMap<norix_api::String, norix_api::String>* cadIdLabels = nullptr;  // made on first use, owned
    // Texts asked of every node, made once per read.
    const norix_api::String applicationName{"Morvane"};
    const TvxString subNodeKey{"SUBNODE"};
    const TvxString hiddenNodeKey{"__PLM_PS_Hidden"};
    norix_api::Map<norix_api::String, norix60::MaterialSpecification*> materialSpecificationByName;
    norix_api::Map<TvxCrosshatchPattern*, norix60::CrosshatchPatternDefinition*> crosshatchPatternDefinitionByPattern;
    norix60::PropertyGroup* layerInformationGroup = nullptr;
    FlatMap<int, norix60::Layer*> layerByNumber;
    LayerIndex layerIndex;
    norix_api::Map<norix_api::String, norix60::GeometrySet*> geometrySetByName;
    norix_api::Map<norix_api::String, norix60::ExternalReference*> externalReferenceByName;
    norix_api::Map<norix_api::String, norix60::LineWidth*> lineWidthByName;
    norix60::LineWidthList* lineWidthList = nullptr;
    // PMI application references given so far, ids by entity category; the lists belong
    // to intListNode, the node whose PMI they were given for (owned arrays).
    norix_api::Map<int, norix_api::Array<int>*> intListByKey;
    TvxHierarchy* intListNode = nullptr;
    TvxHierarchy* currentPmiNode = nullptr;  // the node whose PMI is being converted
    norix_api::Array<int> pmiEntityTypes;    // associative update types of the current part

protected:
    // What the walk has applied without changing the caller's model: nodes whose
    // transforms are already converted (NodeRecords::Record::transformApplied), and nodes
    // whose file names count as cleared.
    FlatMap<TvxHierarchy*, int> fileNameCleared;

public:
    // ---- representations and their kernel geometry
    // Whether PMI references to the node's B-rep entities of the kind ("wire", "edge",
    // "face", "body" ...) can lead into XT geometry of the document.
    bool IsOriginatingBrepConverted(TvxHierarchy* node, const norix_api::String& entityKind);
    // filePart#PLMXML(JT/type[@name='type']/part[@name='partName']...): the body index
    // (first) for "XT", the level and the position (first, second) for "PRIM" and "POLY".
    void BuildJTGeometryReference(norix_api::String& out, const norix_api::String& type,
                                  const norix_api::String& filePart, const norix_api::String& partName, int first,
                                  int second) const;
    // Points the PMI reference at the XT entity (a body, face, edge or wire by its JT id)
    // of the view's representations; a reference that leads nowhere gets no target.
    void ConvertXTEntityReferences(norix60::GDEReference* reference, norix60::ProductRevisionView* view,
                                   const norix_api::String& location, int entityKind, int entityId);
    // The view's locator of the location; made under parent when there is none yet.
    norix60::LocatorRef* GetXTLocatorRef(norix60::ProductRevisionView* view, norix_api::Object* parent,
                                         const norix_api::String& location);
    // A kernel B-curve in metres from a toolkit NURBS curve; *curve 0 when none is usable.
    Result& CreateKernelCurve(Result& out, TvxXYZCurve* nurbs, int* curve);

    // Per view, the locator made for each location text; one representation entity per locator.
    norix_api::Map<norix60::ProductRevisionView*, norix_api::Map<norix_api::String, norix60::LocatorRef*>>
        locatorRefsByView;
    norix_api::Map<norix60::LocatorRef*, norix60::RepresentationEntity*> representationEntityByLocator;
};

// The reader that operation 1 uses.
class JTReaderInternal : public JTReader {
public:
    JTReaderInternal(ConfigOptionSet* options, MessageLog* log);

    Result& Read(Result& out, TvxHierarchy* root, norix60::Document** document) override;
    int WantPMI(TvxHierarchy* node, norix60::ProductRevisionView* view) override;
    Result& AddJtFileUserData(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* owner,
                              norix_api::String* fileName) override;
    Result& ConvertRepresentations(Result& out, TvxHierarchy* node,
                                   norix_api::Array<norix60::Representation*>* representations) override;
    Result& ConvertStructure(Result& out, TvxHierarchy* root, norix60::InstanceGraph** graph) override;
    Result& ConvertPart(Result& out, TvxHierarchy* part, norix60::ProductRevisionView** view) override;
    Result& ConvertChildren(Result& out, TvxAssembly* assembly, norix60::ProductRevisionView* view) override;

    // Converts the node's representations and adds them to the view; false when adding
    // fails. A conversion that fails costs the part only what it did not convert: its
    // errors go to partFailures, and the walk goes on.
    bool AddRepresentations(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                            norix_api::Array<norix60::Representation*>& representations);
    // The JT model becomes the "source" data set of the view.
    void AddSourceDataSet(TvxHierarchy* root, norix60::ProductRevisionView* view);
    void MapDescendants(TvxHierarchy* node, bool clearFileNames, norix60::Representation* representation);
    bool BelowMaxDepth() const { return maxDepth == -1 || maxDepth > currentDepth; }
    // One reference to the JT node itself as the view's representation.
    Result& AddJtReferenceRepresentation(Result& out, TvxHierarchy* node, norix60::ProductRevisionView* view,
                                         norix60::Representation** representation);

    int includeFileRepresentation = 0;  // "FILE" is in adapters/JT/import/IncludeRepresentations
    int includePartRepresentation = 0;  // "PART" is, and "FILE" is not
    int maxDepth = -1;                  // levels below the root that are converted; -1 all
    int currentDepth = 0;

    // ---- representations of a part and the kernel bodies made from its geometry.
    // Each converter returns its running result; callers stop at the first that is not ok.
    Result& CreateLODRepresentation(Result& out, int lod, norix60::Representation** rep);
    // The B-rep in JT form, or as XT curves in *rep; brepTopologyFlag gates topological meshes.
    Result& ConvertBrep(Result& out, TvxPart* part, norix60::Representation** rep, int* brepTopologyFlag);
    Result& ConvertWrep(Result& out, TvxEntity* wrep, norix60::Representation** rep);
    Result& ConvertPrimLODs(Result& out, int lod, const norix_api::Array<TvxEntity*>& prims,
                            norix60::Representation** rep);
    Result& ConvertShapeLODs(Result& out, int faceGroups, int lod, const norix_api::Array<TvxShape*>& shapes,
                             norix60::Representation** rep);
    Result& ConvertPointSets(Result& out, const norix_api::Array<TvxShape*>& shapes, norix60::Representation** rep);
    // One compound representation per kernel body, in the "XTBrep" representation *rep.
    Result& AddXTBodies(Result& out, const norix_api::Array<int>& bodies, norix60::Representation** rep);
    Result& AddXTCompoundReps(Result& out, int body, norix60::Representation** rep);

    // Tri-strip sets (or their face groups) into kernel mesh bodies, sewn per shape, in
    // a kernel partition of their own; the final bodies are appended to bodies.
    Result& ConvertTristrips(Result& out, int faceGroups, const norix_api::Array<TvxEntity*>& tristripSets,
                             norix_api::Array<int>& bodies);
    static Result ConvertFaceGroups(MeshConversionContext* context, TvxTessAssociation* association,
                                    norix_api::Array<int>& bodies);
    static Result SewBodies(MeshConversionContext* context, const norix_api::Array<int>& input,
                            norix_api::Array<int>& output);
    // Topological meshes of the part for the level, when the option asks for them; the
    // list stays empty when none are made. Always ok.
    Result& GenerateTopomesh(Result& out, TvxPart* part, TvxEntityRef& meshes, int lod);
    // The context's tri-strip set or face group into mesh bodies appended to bodies.
    static Result TristripsToMeshBodies(MeshConversionContext* context, norix_api::Array<int>& bodies);
    static void ColourFaces(MeshConversionContext* context, const norix_api::Array<int>& bodies);

    // The B-rep's edges into one kernel wire body, added to *representation.
    Result& ConvertCurves(Result& out, TvxBrep* brep, norix60::Representation** representation, TvxPart* part);
    // The strips of the line-strip sets into one kernel wire body, appended to bodies.
    Result& ConvertLineStrips(Result& out, const norix_api::Array<TvxEntity*>& lineStripSets,
                              norix_api::Array<int>& bodies);
    // The points of the point set into one kernel body, added to *representation.
    Result& ConvertPoints(Result& out, TvxShape* pointSet, int stripCount, norix60::Representation** representation);
};

}  // namespace morvane
