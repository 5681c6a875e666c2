#pragma once

// Structure nodes: assemblies, parts and instances.
// Line form: CLASS(Class, Base, TypeCode, FieldsMacro, ExtrasMacro); a field is
// F(Kind, Type, Name) with the kinds of tervex/TvxEntity.h.

#define TVX_CLASSES_STRUCTURE(CLASS)                                                    \
    CLASS(TvxHierarchy, TvxRefCounted, 3, TVX_FIELDS_TvxHierarchy, TVX_EXTRAS_TvxHierarchy) \
    CLASS(TvxUnitHierarchy, TvxHierarchy, 33, TVX_FIELDS_TvxUnitHierarchy, TVX_EXTRAS_TvxUnitHierarchy) \
    CLASS(TvxAssembly, TvxUnitHierarchy, 35, TVX_FIELDS_TvxAssembly, TVX_EXTRAS_TvxAssembly) \
    CLASS(TvxPart, TvxUnitHierarchy, 36, TVX_FIELDS_TvxPart, TVX_EXTRAS_TvxPart)       \
    CLASS(TvxInstance, TvxHierarchy, 37, TVX_FIELDS_TvxInstance, TVX_EXTRAS_TvxInstance)

// An instance sets its name, numbers and attributes; the rest are rare (F##_RARE rows,
// see tervex/TvxEntity.h), in a block of their own.
#define TVX_FIELDS_TvxHierarchy(F)                     \
    F(TEXT, TvxString, Name)                           \
    F(NUM, 0, VersionNumber)                           \
    F(NUM, 1, InstanceNumber)                          \
    F##_RARE(VAL, TvxString, FileName)                 \
    F(DATA, TvxShortRefList<TvxAttrib>, Attribs)       \
    F##_RARE(DATA, TvxRefList<TvxProperty>, Props)     \
    F##_RARE(DATA, TvxRefList<TvxFeature>, Features)   \
    F##_RARE(DATA, TvxRefIdList, ReferenceIds)         \
    F##_RARE(DATA, TvxTextList, ApplicationRefs)       \
    F##_RARE(DATA, TvxTextList, ApplicationLabels)     \
    F##_RARE(DATA, TvxIntPair, DefaultSortOrder)       \
    F##_RARE(DATA, TvxIntPair, ValidationVersion)      \
    F##_RARE(DATA, TvxIntPairList, ValidationCounts)

#define TVX_EXTRAS_TvxHierarchy()                                                      \
    /* Kinds of PLM identifiers a node carries (its reference ids). */                 \
    enum TvxRefIdType {                                                                \
        kPlmBvUid = 1,            /* "__PLM_BV_UID" */                                \
        kCadItemUid = 2,          /* "__CAD_ITEM_UID" */                              \
        kPlmInstThUid = 3,        /* "__PLM_INST_TH_UID" */                           \
        kCadInstUid = 4,          /* "__CAD_INST_UID" */                              \
        kJtPropName = 5,          /* "JT_PROP_NAME" */                                \
        kPlmCloneStableInstUid = 6, /* "__PLM_CLONE_STABLE_INST_UID" */               \
        kRefId7 = 7,                                                                   \
        kRefId8 = 8                                                                    \
    };                                                                                 \
    /* The node's id: its instance number, -1 when it has none. */                     \
    int getId(int& id) const;                                                          \
    TvxHierarchy* getParent() const { return parent_; }                                \
    /* The file name as the JT core library holds it. */                              \
    int getFileName(JtString& name) const;                                             \
    TVX_ATTRIB_OWNER_EXTRAS                                                            \
    /* Materials are attributes too; setting one replaces the node's materials. */    \
    int setMaterial(TvxMaterial* material);                                            \
    int getMaterial(TvxMaterial*& material) const;                                     \
    /* Properties: by index, and by key ("Key", "Key::" and "::Key" name the same). */ \
    int addProperty(TvxProperty* property);                                            \
    int numProps() const { return static_cast<int>(fProps().value().size()); }           \
    int getProp(int index, TvxString& key, TvxProperty*& property) const;             \
    int getProperty(const TvxString& name, TvxProperty*& property) const;             \
    int removeProperty(const TvxString& name);                                         \
    /* PLM identifiers by kind (1 to 8). */                                            \
    int setReferenceId(int kind, const TvxString& id);                                 \
    int getReferenceId(int kind, TvxString& id) const;                                 \
    /* A foreign application reference: its application text starts an entry, the    \
       label text completes the last one. */                                          \
    int addApplicationRef(const TvxString& application);                               \
    int addApplicationLabel(const TvxString& label);                                   \
    int numApplicationRefs() const { return static_cast<int>(fApplicationRefs().value().size()); } \
    int getApplicationRef(int index, TvxString& application, TvxString& label) const;  \
    /* Features of the node. */                                                        \
    int addFeature(TvxFeature* feature);                                               \
    int numFeatures() const { return static_cast<int>(fFeatures().value().size()); }     \
    int getFeature(int index, TvxFeature*& feature) const;                             \
    /* Default sort order: kind (2 alphanumeric, 1 otherwise), direction (1 up, 2 down). */ \
    int setDefaultSortOrder(int kind, int direction);                                  \
    int getDefaultSortOrder(int& kind, int& direction) const;                          \
    int getValidationVersion(int& major, int& minor) const override;                   \
    int setValidationVersion(int major, int minor) override;                           \
    /* Validation counts by node-kind code. */                                         \
    int setValidationCount(int code, int count);                                       \
    int getValidationCount(int code, int& count) const;                                \
    int numValidationCounts() const { return static_cast<int>(fValidationCounts().value().size()); } \
    int getValidationCountAt(int index, int& code, int& count) const;                  \
    /* The identifier of the node inside reference paths. */                          \
    TvxString pathId() const;                                                          \
                                                                                       \
private:                                                                               \
    friend class TvxAssembly;                                                          \
    friend class TvxNodeAccess;                                                        \
    /* getReferenceId past its quick answer, apart so that the answer needs no frame. */ \
    [[gnu::noinline]] int findReferenceId(int kind, TvxString& id) const;             \
    TvxHierarchy* parent_ = nullptr;

#define TVX_FIELDS_TvxUnitHierarchy(F)             \
    F(DATA, TvxUnits, Units)                       \
    F(VAL, int, SubNode)                           \
    F(VAL, int, MassUnits)                         \
    F(DATA, TvxAsserted, SurfaceArea)              \
    F(DATA, TvxAsserted, Volume)                   \
    F(DATA, TvxAsserted, Density)                  \
    F(DATA, TvxAsserted, Mass)                     \
    F(DATA, TvxAssertedPoint, CentreOfMass)        \
    F(VAL, double, MaterialThickness)              \
    F(VAL, double, ModulusOfElasticity)            \
    F(DATA, TvxInertia, Inertia)                   \
    F(DATA, TvxTextPair, MassPropertySource)       \
    F(DATA, TvxIntPair, ChildInstanceCount)        \
    F(DATA, TvxCentroid, NotionalSolidCentroid)    \
    F(DATA, TvxRefList<TvxPMIEntity>, PMIEntities) \
    F(DATA, TvxPMIAssociations, PMIAssociations)   \
    F(VAL, int, PMIDataManager)                    \
    F(DATA, TvxPMIReference, DefaultModelView)     \
    F(DATA, TvxRefList<TvxPMIModelViewList>, ModelViewLists)

#define TVX_EXTRAS_TvxUnitHierarchy()                                                   \
    /* Units are 0 (unknown) until set; the query answers unless it is refused. */     \
    int setUnits(TvxUnits units);                                                       \
    int getUnits(TvxUnits& units) const;                                                \
    bool hasUnits() const { return fUnits.isSet(); }                                    \
    /* Physical properties; asserted is 1 for a value the user asserted. */            \
    int setSurfaceArea(double value, int asserted);                                     \
    int getSurfaceArea(double& value, int& asserted) const;                             \
    int setVolume(double value, int asserted);                                          \
    int getVolume(double& value, int& asserted) const;                                  \
    int setDensity(double value, int asserted);                                         \
    int getDensity(double& value, int& asserted) const;                                 \
    int setMass(double value, int asserted);                                            \
    int getMass(double& value, int& asserted) const;                                    \
    int setCentreOfMass(double x, double y, double z, int asserted);                    \
    int getCentreOfMass(double& x, double& y, double& z, int& asserted) const;          \
    /* Inertia: the moments xx, yy, zz, then the products xy, xz, yz. */              \
    int setInertia(double xx, double yy, double zz, double xy, double xz, double yz);   \
    int getInertia(double& xx, double& yy, double& zz, double& xy, double& xz, double& yz) const; \
    /* The label and application texts reported with the mass properties. */          \
    int setMassPropertySource(const TvxString& label, const TvxString& application);    \
    int getMassPropertySource(TvxString& label, TvxString& application) const;          \
    int setChildInstanceCount(int kind, int count);                                     \
    int getChildInstanceCount(int kind, int& count) const;                              \
    int setNotionalSolidCentroid(int kind, double x, double y, double z);               \
    int getNotionalSolidCentroid(int kind, double& x, double& y, double& z) const;      \
    /* PMI entities of the node. */                                                    \
    int addPMIEntity(TvxPMIEntity* entity);                                             \
    int numPMIEntities() const { return static_cast<int>(fPMIEntities.value().size()); } \
    /* Entities of that type code or a type derived from it. */                        \
    int numPMIEntities(int type) const;                                                 \
    TvxPMIEntity* getPMIEntity(int index) const;                                        \
    /* The entity at a position among those of the type code (or derived). */          \
    TvxPMIEntity* getPMIEntity(int type, int index) const;                              \
    int removePMIEntity(TvxPMIEntity* entity);                                          \
    /* Removes the entities of the type code (or derived); returns how many. */       \
    int removePMIEntities(int type);                                                    \
    /* PMI associations: a kind and two end references. */                            \
    int addPMIAssociation(int kind, const TvxPMIReference& first, const TvxPMIReference& second); \
    int numPMIAssociations() const { return static_cast<int>(fPMIAssociations.value().size()); }  \
    /* With a reference map, the ends' links are resolved from this node first. */    \
    int getPMIAssociation(int index, int& kind, TvxPMIReference& first, TvxPMIReference& second, \
                          TvxReferenceMap* map = nullptr) const;                     \
    /* The model view shown when the node is opened. */                              \
    int setDefaultModelView(const TvxPMIReference& modelView);                          \
    int getDefaultModelView(TvxPMIReference& modelView) const;                          \
    /* Model-view lists, made by TvxEntityFactory::createModelViewList. */             \
    int addModelViewList(TvxPMIModelViewList* list);                                    \
    int numModelViewLists() const { return static_cast<int>(fModelViewLists.value().size()); } \
    TvxPMIModelViewList* getModelViewList(int index) const;                             \
    void afterLoad() override;                                                          \
                                                                                        \
private:                                                                                \
    /* What the node's PMI entities know of it: gone with the node. */                 \
    friend class TvxPMIEntity;                                                          \
    std::shared_ptr<TvxUnitHierarchy*> ownerToken_;                                     \
    void adopt(TvxPMIEntity* entity);                                                   \
                                                                                        \
public:

#define TVX_FIELDS_TvxAssembly(F) F(DATA, TvxRefList<TvxHierarchy>, Children)

#define TVX_EXTRAS_TvxAssembly()                                                        \
    int addChild(TvxHierarchy* child);                                                  \
    int numChildren() const { return static_cast<int>(fChildren.value().size()); }      \
    TvxHierarchy* getChild(int index) const;                                            \
    int getChild(int index, TvxHierarchy*& child) const;                                \
    int removeChild(TvxHierarchy* child);                                               \
    void afterLoad() override;

#define TVX_FIELDS_TvxPart(F)                        \
    F(REF, TvxBrep, Brep)                            \
    F(REF, TvxWireframe, Wireframe)                  \
    F(DATA, TvxRefLists<TvxShape>, ShapeLODs)        \
    F(DATA, TvxRefLists<TvxPrimitiveSet>, PrimitiveLODs) \
    F(DATA, TvxRefList<TvxXTBody>, XTBodies)         \
    F(DATA, TvxRefList<TvxTessParams>, TessParams)   \
    F(DATA, TvxRefList<TvxTessAssociation>, TessAssociations) \
    F(DATA, TvxIntPair, JtVersion)

#define TVX_EXTRAS_TvxPart()                                                             \
    /* Shapes by level of detail. */                                                     \
    int addShape(TvxShape* shape, int lod);                                              \
    int numShapeLODs() const { return static_cast<int>(fShapeLODs.value().size()); }     \
    int numShapes(int lod) const;                                                        \
    TvxShape* getShape(int lod, int index) const;                                        \
    int getShape(int lod, int index, TvxShape*& shape) const;                            \
    /* Primitive sets by level. */                                                      \
    int addPrimitiveSet(TvxPrimitiveSet* set, int lod);                                  \
    int numPrimitiveLODs() const { return static_cast<int>(fPrimitiveLODs.value().size()); } \
    int numPrimitiveSets(int lod) const;                                                 \
    /* All primitive sets over every level. */                                          \
    int numPrimitiveSets() const;                                                        \
    TvxPrimitiveSet* getPrimitiveSet(int lod, int index) const;                          \
    int getPrimitiveSet(int lod, int index, TvxPrimitiveSet*& set) const;                \
    /* Kernel bodies: by tag, or as XT body entities (status 0 when taken). */         \
    int addXTBody(GX_BODY_t body);                                                       \
    int addXTBody(TvxXTBody* body, int& status);                                         \
    int getXTBodyCount(int& count) const;                                                \
    /* The body tag at a position; 0 (and failure) after the last. */                  \
    int getXTBody(int index, GX_BODY_t& body) const;                                     \
    GX_BODY_t getXTBody(int index) const;                                                \
    TvxXTBody* getXTBodyEntity(int index) const;                                         \
    /* Tessellation parameters stored with the part. */                                 \
    int addTessParams(TvxTessParams* params);                                            \
    int numTessParams() const { return static_cast<int>(fTessParams.value().size()); }   \
    TvxTessParams* getTessParams(int index) const;                                       \
    int numTessAssociations() const { return static_cast<int>(fTessAssociations.value().size()); } \
    TvxTessAssociation* getTessAssociation(int index) const;                             \
    /* The JT version the part was written for: the one set, else that of the file it  \
       was read from, else the toolkit's own (10.0). */                                 \
    int getJtVersion(int& major, int& minor) const;                                      \
    int setJtVersion(int major, int minor);                                              \
    void setFileJtVersion(int major, int minor) { fileJtVersion_ = {major, minor}; }    \
    /* 1 when topological meshes could come from the B-rep or the XT bodies. */        \
    int canGenerateTopoMeshes() const;                                                   \
    /* Topological meshes with the parameters: this toolkit generates none (0); tests   \
       see what was asked (tervex/testing.h). */                                        \
    int generateTopoMeshes(TvxEntityList*& meshes, TvxTessParams* params, int fromXTBodies); \
                                                                                         \
private:                                                                                 \
    friend class TvxTessAssociation;                                                     \
    TvxIntPair fileJtVersion_{10, 0};

#define TVX_FIELDS_TvxInstance(F) F(REF, TvxHierarchy, InstancedNode)

#define TVX_EXTRAS_TvxInstance()
