#pragma once

// The JT PMI reader's shared types: the key under which converted PMI is found again,
// the associations of a node, the switches of a node's read, and the state the reader
// keeps for the PMI of one read.

#include <cstdint>
#include <tuple>

#include "frame/FlatMap.h"
#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Map.h"
#include "norix_api/String.h"
#include "tervex/Tvx.h"

namespace morvane {

// A converted or awaited PMI entity: its node, id and CAD type; ordered by node
// address, then CAD type, then id.
struct PMITracker {
    TvxHierarchy* node = nullptr;
    int id = -1;
    int cadType = -1;

    bool operator<(const PMITracker& o) const
    {
        const auto a = reinterpret_cast<std::uintptr_t>(node), b = reinterpret_cast<std::uintptr_t>(o.node);
        return std::tie(a, cadType, id) < std::tie(b, o.cadType, o.id);
    }
};

// The tracker of an entity of a node.
PMITracker TrackerOf(TvxHierarchy* node, TvxPMIEntity* entity);

// One target of an association of the node: the node it resolves to (null when it
// does not), the association's kind and the target end.
struct AssociationInfo {
    TvxHierarchy* targetNode = nullptr;
    int reasonCode = 0;
    TvxPMIReference target;
};

// The targets of a node's associations by their source end: "%d_%d" of its entity
// type and id, the targets in association order.
using AssociationMap = norix_api::Map<norix_api::String, norix_api::Array<AssociationInfo>>;
norix_api::String AssociationKey(int entityType, int entityId);

// What a node's PMI read converts: a word of switches.
struct PmiReadSelection {
    enum Switch : unsigned {
        PartTransforms = 0x0001,  // "Part Transform" symbols (Sections turns them on too)
        Sections = 0x0002,
        ReferenceGeometry = 0x0008,
        ModelViews = 0x0010,      // model views, their associations and lists
        RelatedContent = 0x0200,  // the content step runs for class 150 (else 151)
        Containers = 0x0400,      // and a second time for PMI containers (253)
    };
    unsigned bits = PartTransforms | Sections | ReferenceGeometry | RelatedContent;

    bool Has(unsigned switches) const { return (bits & switches) != 0; }
};

// A leader of an annotation's display that points at geometry: its index among the
// toolkit annotation's leaders, the leader made for it and the toolkit's leader
// references (the second empty unless the leader points where two targets meet).
struct LeaderTracker {
    int leaderIndex = -1;
    norix60::Ann3DLeader* leader = nullptr;
    TvxPMIReference first;
    TvxPMIReference second;
};

// The display-area geometry group of each geometry index of one component of an
// annotation's visual geometry.
using GeometryGroupMap = norix_api::Map<int, norix60::Ann3DDisplayAreaGeometryGroup*>;

// The PMI state of one read. The maps keyed by trackers live for the whole read; the
// per-node maps are emptied after each node.
struct PMIReadState {
    norix_api::Map<PMITracker, norix60::Annotation3D*> annotationByTracker;
    norix_api::Map<PMITracker, norix60::Ann3DInstance*> instanceByTracker;
    norix_api::Map<PMITracker, norix60::Section*> sectionByTracker;
    // Sections waiting for their cutting-plane symbol.
    norix_api::Map<PMITracker, norix_api::Array<norix60::Section*>> sectionsByTracker;
    // References waiting for the annotation instance of the entity they point to.
    norix_api::Map<PMITracker, norix_api::Array<norix60::GDEReference*>> pendingAnnotationReferences;
    norix_api::Map<PMITracker, norix_api::Object*> geometryByTracker;
    // References waiting for the reference geometry they point to.
    norix_api::Map<PMITracker, norix_api::Array<norix60::GDEReference*>> pendingGeometryReferences;
    // The leaders of the annotation being converted that point at geometry, from its
    // display until its references are converted (then they are dropped).
    norix_api::Map<TvxPMIAnnotation*, norix_api::Array<LeaderTracker>> leaderTrackersByAnnotation;
    // The group made for each container (and other grouping entity) of the model.
    norix_api::Map<TvxPMIEntity*, norix60::GDEInstanceGroup*> instanceGroupByEntity;
    // Coordinate notes waiting for their coordinate system, every one of them; emptied
    // after each node (a note refers only to its own node's coordinate systems).
    norix_api::Map<PMITracker, norix_api::Array<norix60::CoordinateNote*>> coordinateNoteByCoordinateSystem;
    // The first member's instance of a composite frame read as separate frames, with
    // the instances of the members after it.
    norix_api::Map<norix60::Ann3DInstance*, norix_api::Array<norix60::Ann3DInstance*>> childInstancesByInstance;
    // Nodes whose PMI was read: a node reached again adds no second copy of it.
    norix_api::Map<TvxHierarchy*, int> nodesRead;
    // The units of annotation displays by name, shared by every display of the read
    // (units with symbols are made per display).
    norix_api::Map<norix_api::String, norix60::Unit*> annotationUnitByName;

    // The view-set folder made for each grouping entity, the product views listing each
    // design group (by its folder entity), and the group of each container by "%p_%d"
    // (node, id).
    norix_api::Map<TvxPMIEntity*, norix60::Folder*> folderByEntity;
    norix_api::Map<TvxPMIEntity*, norix_api::Array<norix60::ProductView*>> productViewsByDesignGroup;
    norix_api::Map<norix_api::String, norix60::GDEInstanceGroup*> instanceGroupByName;
    // Glyphs shared by every display of the read (shared tessellation): the document's
    // text geometry that holds them, and each glyph's composition by set id and code
    // (a key of 64 bits that holds both whole).
    norix60::ConstructionGeometry* sharedGlyphGeometry = nullptr;
    FlatMap<int64_t, norix60::GeometryComposition*> glyphCompositionByKey;

    // Per node.
    norix_api::Map<int, TvxPMIEntity*> pmiEntityById;
    // The node's coordinate systems by JT id (the first of an id), indexed for the first
    // coordinate note that refers to one.
    FlatMap<int, TvxPMIEntity*> coordinateSystemById;
    bool coordinateSystemsIndexed = false;
    norix_api::Map<int, TvxPMIModelView*> modelViewById;
    // Unknown JT types, reported once per node.
    norix_api::Map<int, int> unknownTypesReported;
};

}  // namespace morvane
