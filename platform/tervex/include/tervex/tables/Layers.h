#pragma once

#include <absl/container/flat_hash_map.h>

// The layer manager with its layers and layer filters (one manager per toolkit
// session; JT files store the layers and filters of their own entities).

#define TVX_CLASSES_LAYERS(CLASS)                                                            \
    CLASS(TvxLayer, TvxRefCounted, 19, TVX_FIELDS_TvxLayer, TVX_EXTRAS_TvxLayer)            \
    CLASS(TvxLayerFilter, TvxRefCounted, 20, TVX_FIELDS_TvxLayerFilter, TVX_EXTRAS_TvxLayerFilter) \
    CLASS(TvxLayerManager, TvxRefCounted, 32, TVX_NONE, TVX_EXTRAS_TvxLayerManager)

// A layer: its number (-1 until set) and the entities on it. An entity leaves its
// layers when it is deleted.
#define TVX_FIELDS_TvxLayer(F) F(VAL, int, Number)

#define TVX_EXTRAS_TvxLayer()                                                                \
    int getNumber() const { return fNumber.isSet() ? fNumber.value() : -1; }                 \
    int addEntity(TvxEntity* entity);                                                        \
    int removeEntity(TvxEntity* entity);                                                     \
    /* 1 when the entity is on the layer (the further arguments are not used). */          \
    int isMember(TvxEntity* entity, int = -1, int = 0) const;                                \
    int numEntities() const { return static_cast<int>(positionOf_.size()); }               \
    TvxEntity* getEntity(int index) const;                                                   \
                                                                                             \
private:                                                                                     \
    friend class TvxLayerManager;                                                            \
    void dropMember(const TvxEntity* entity);                                                \
    void compact() const;                                                                    \
    /* The members in the order they came, null where one left (until the next query). */   \
    mutable std::vector<TvxEntity*> members_;                                                \
    mutable absl::flat_hash_map<const TvxEntity*, size_t> positionOf_;                       \
    mutable size_t left_ = 0;                                                                \
    TvxLayerManager* manager_ = nullptr; /* the manager that made the layer */

// A named filter of an entity (a node, or a PMI entity): the layers it shows and whether
// it is the current one.
#define TVX_FIELDS_TvxLayerFilter(F)            \
    F(VAL, TvxString, Name)                     \
    F(VAL, int, Current)                        \
    F(DATA, std::vector<int32_t>, LayerNumbers)

#define TVX_EXTRAS_TvxLayerFilter()                                                          \
    /* The owning entity, and the same as a node (null when it is none). */                \
    TvxEntity* getOwner() const { return owner_; }                                           \
    TvxHierarchy* getNode() const;                                                           \
    int isCurrent() const { return fCurrent.isSet() && fCurrent.value(); }                   \
    int addLayer(TvxLayer* layer);                                                           \
    int numLayers() const { return static_cast<int>(fLayerNumbers.value().size()); }         \
    /* The layer of the manager with the filter's i-th number. */                          \
    TvxLayer* getLayer(int index) const;                                                     \
                                                                                             \
private:                                                                                     \
    friend class TvxLayerManager;                                                            \
    TvxEntity* owner_ = nullptr;                                                             \
    mutable size_t slot_ = 0; /* its place in the manager's list */

#define TVX_EXTRAS_TvxLayerManager()                                                         \
    int numLayers() const { return static_cast<int>(layers_.size()); }                     \
    TvxLayer* getLayer(int index) const;                                                     \
    /* The layer with the number, created when there is none (null for a negative one). */ \
    TvxLayer* getLayerByNumber(int number);                                                  \
    /* The layer made with the number (its number is not meant to change). */             \
    TvxLayer* findLayer(int number) const;                                                   \
    int numLayerFilters() const;                                                             \
    TvxLayerFilter* getLayerFilter(int index) const;                                         \
    /* The entity's filter of that name, created when there is none. */                   \
    TvxLayerFilter* getLayerFilter(TvxEntity* owner, const TvxString& name);                 \
    /* Takes a deleted entity off every layer and drops the filters of a deleted node. */  \
    void forget(const TvxEntity* entity);                                                    \
    void clear();                                                                            \
                                                                                             \
private:                                                                                     \
    friend class TvxLayer;                                                                   \
    void compactFilters() const;                                                             \
    TvxRefList<TvxLayer> layers_;                                                            \
    /* The filters in the order made, null where one went (until the next query). */        \
    mutable TvxRefList<TvxLayerFilter> filters_;                                             \
    mutable size_t filtersGone_ = 0;                                                         \
    /* Indexes, so that no call scans every layer or filter. */                             \
    absl::flat_hash_map<int, TvxLayer*> layerByNumber_;                                      \
    absl::flat_hash_map<const TvxEntity*, std::vector<TvxLayer*>> layersOf_;                 \
    absl::flat_hash_map<const TvxEntity*, std::vector<TvxLayerFilter*>> filtersOf_;
