#pragma once

// The PMI writer: the 3D annotations, model views and folders of a document into the
// JT parts and assemblies the JT writer builds. The JT writer drives it node by node.

#include "frame/MessageLog.h"
#include "frame/Options.h"
#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Map.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"
#include "tervex/Tvx.h"

class TvxPMIFolder;
class TvxPMIModelView;

namespace morvane {

class JTWriter;
struct ConvertedPMITargets;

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

    int nextEntityId = 1;
    int modelViewCounter = 0;
    int nextGroupId = 0;
    int nameCounters[37] = {};
    norix60::ProductRevisionView* currentView = nullptr;
    TvxUnitHierarchy* currentNode = nullptr;
    int currentNodeId = -1;
    ConfigOptionSet* pmiOptions;
    JTWriter* writer;
};

class JTPMIWriterNew : public JTPMIWriter {
public:
    using AssocUpdateTypes = norix_api::Map<TvxEntity::TypeID, norix_api::String>;

    JTPMIWriterNew(JTWriter* writer, ConfigOptionSet* options, MessageLog* log);
    ~JTPMIWriterNew() override;

    norix_api::Result WritePMI() override;
    norix_api::Result WriteModelViews() override;
    norix_api::Result WriteFolders() override;

    // Makes view and node the current part; the map, when given, is the node's copy of
    // the associative-update types, which the writer reads back after WritePMI.
    void SetCurrentPart(norix60::ProductRevisionView* view, TvxUnitHierarchy* node, AssocUpdateTypes* assocUpdateTypes);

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
};

}  // namespace morvane
