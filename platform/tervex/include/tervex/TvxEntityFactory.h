#pragma once

// The toolkit session and the factory of its entities. Entities come with no
// reference: the first holder takes one. Every create call gives null while the
// toolkit is not initialised.

#include "tervex/Tvx.h"

class TVX_API TvxEntityFactory {
public:
    // Starts the toolkit (nested calls count). Kernel option 1 shares the kernel
    // session with the host's CAD part and offers the XT sharing manager.
    static int init(int kernelOption = 0, int environmentOption = 0, const char* path = nullptr);
    // Ends one init; the last one clears the session (environment, layers, sharing).
    static int fini();
    // Inits not yet ended.
    static int initCount();
    // Gives back memory the toolkit handed out (texts, arrays); null is fine.
    static void deleteMemory(void* memory);

    static TvxAssembly* createAssembly(const TvxString& name, int version = 0);
    static TvxAssembly* createAssembly(const TvxString& name, int version, int instanceNumber);
    static TvxPart* createPart(const TvxString& name, int version = 0);
    static TvxPart* createPart(const TvxString& name, int version, int instanceNumber);
    static TvxInstance* createInstance(TvxHierarchy* node);
    static TvxInstance* createInstance(TvxHierarchy* node, int instanceNumber);

    // 16 elements, column by column; without elements the identity.
    static TvxTransform* createTransform(const double elements[16]);
    static TvxTransform* createTransform();
    // The material's field-inheritance code.
    static TvxMaterial* createMaterial(int code = 0);

    // The two integers are kept with the property as given.
    static TvxProperty* createProperty(const TvxString& key, const TvxString& value, int arg1 = 1, int arg2 = 1);
    static TvxProperty* createProperty(const TvxString& key, int value, int arg1 = 1, int arg2 = 1);
    static TvxProperty* createProperty(const TvxString& key, float value, int arg1 = 1, int arg2 = 1);
    // Month counted from 0; utc 1 for a time in UTC.
    static TvxProperty* createProperty(const TvxString& key, short year, short month, short day, short hour,
                                       short minute, short second, int arg1, int arg2, int utc);

    static TvxBrep* createBrep(int id = -1);
    static TvxWire* createWire(int id = -1);
    static TvxXYZCurve* createXYZCurve(int degree, int numControlPoints);
    // Bindings: normal, colour, texture.
    static TvxTriStripSet* createTriStripSet(int normalBinding = 1, int colourBinding = 0, int textureBinding = 0);
    static TvxLineStripSet* createLineStripSet(int normalBinding = 0, int colourBinding = 0, int textureBinding = 0);
    static TvxPointSet* createPointSet(int normalBinding = 0, int colourBinding = 0, int textureBinding = 0);
    static TvxTexImage* createTexImage(int textureType);
    static TvxTexImageDescription* createTexImageDescription(const TvxString& location = TvxString());
    static TvxCrosshatchPattern* createCrosshatchPattern(const TvxString& name);
    // A glyph of a glyph class (outline glyphs of dimension 2, polygon glyphs of 2 or 3);
    // null for another class or dimension.
    static TvxPMIGlyph* createGlyph(TvxEntity::TypeID type, int dimension);

    // By class (TypeID of a feature class) or by subtype, which picks the class.
    static TvxFeature* createFeature(TvxEntity::TypeID type);
    static TvxFeature* createFeature(TvxFeature::SubType subType);
    // A PMI entity of the type code, added to the node (null for a code that is not a
    // PMI class).
    static TvxPMIEntity* createPMI(int type, TvxUnitHierarchy* node);
    // A model-view list of the node; null without a node.
    static TvxPMIModelViewList* createModelViewList(TvxUnitHierarchy* node);

    static TvxEntityList* createEntityList(int = 0);
    static TvxEntityStack* createEntityStack();
    static TvxTessParams* createTessParams(float chordal, float angular, float length, float maxAspect,
                                           float minAngle, float brepSimplify, float seventh, int flags,
                                           const TvxString& label);
    static TvxTessAssociation* createTessAssociation();
    static TvxReferenceMap* createReferenceMap();
    static TvxCADImporter* createCADImporter();
    static TvxCADExporter* createCADExporter();
    // The session's layer manager; null while the toolkit is not initialised.
    static TvxLayerManager* getLayerManager();

    // Any entity class by its type code (null for an unknown code), and by class.
    static TvxEntity* createEntity(int type);
    template <class T>
    static T* create()
    {
        return static_cast<T*>(createEntity(T::classTypeID()));
    }
};

class TVX_API TvxXTEntityFactory {
public:
    static TvxXTTessParams* createXTTessParams();
    // Present only when the toolkit was started sharing the kernel session.
    static TvxXTSharingManager* getXTSharingManager();
    // Units of the XT bodies added next; status 0 when taken.
    static int setUnits(TvxUnits units, int& status);
    static TvxUnits getUnits();
    static TvxXTBody* createXTBody(GX_BODY_t body);
};

// Attributes (textures, materials) on the faces of kernel bodies, by the kernel's
// face tag. JT files keep them with the bodies.
class TVX_API TvxXTFace {
public:
    static int addAttrib(GX_ENTITY_t face, TvxAttrib* attrib);
    static int numAttribs(GX_ENTITY_t face);
    static TvxAttrib* getAttrib(GX_ENTITY_t face, int index);
};

// The PMI data of a unit hierarchy.
class TVX_API _TvxUnitHierarchy {
public:
    // Gives the node its (empty) PMI data manager; 1 when the node has one afterwards.
    static int __addPMIDataManager(TvxUnitHierarchy* node, bool create);
};
