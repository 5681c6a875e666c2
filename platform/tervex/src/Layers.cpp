// The session's layer manager, layers and layer filters. Every query is a lookup:
// layers keep their members by entity, the manager its layers by number and by
// member, and its filters by owner, so that large structures stay linear.

#include <algorithm>

#include "tervex/Tvx.h"

// Adding a member again also returns 1 but changes neither its position nor the manager's list, so
// an entity is held once per layer.
int TvxLayer::addEntity(TvxEntity* entity)
{
    if (!entity || TVX_REFUSED("addEntity")) return 0;
    // The position is the size before the push and counts emptied slots too: with A, null, C in
    // place, a new entity gets 3.
    if (positionOf_.emplace(entity, members_.size()).second) {
        members_.push_back(entity);
        if (manager_) manager_->layersOf_[entity].push_back(this);
    }
    // removeEntity leaves this flag set, so it tells that the entity may be on a layer, not that
    // it is.
    entity->onLayer_ = true;
    return 1;
}

// Empties the slot instead of closing the gap, which keeps the other positions valid without
// renumbering. The manager's layersOf_ is left to the caller.
void TvxLayer::dropMember(const TvxEntity* entity)
{
    auto it = positionOf_.find(entity);
    if (it == positionOf_.end()) return;
    members_[it->second] = nullptr;
    ++left_;
    positionOf_.erase(it);
}

int TvxLayer::removeEntity(TvxEntity* entity)
{
    if (!positionOf_.contains(entity)) return 0;
    dropMember(entity);
    if (manager_)
        if (auto it = manager_->layersOf_.find(entity); it != manager_->layersOf_.end()) {
            std::erase(it->second, this);
            if (it->second.empty()) manager_->layersOf_.erase(it);
        }
    return 1;
}

// Closes the gaps in one pass and keeps the order: A, null, C becomes A, C, and C's position goes
// from 2 to 1.
void TvxLayer::compact() const
{
    if (!left_) return;
    std::erase(members_, nullptr);
    for (size_t i = 0; i < members_.size(); ++i) positionOf_[members_[i]] = i;
    left_ = 0;
}

int TvxLayer::isMember(TvxEntity* entity, int, int) const { return entity && positionOf_.contains(entity); }

TvxEntity* TvxLayer::getEntity(int index) const
{
    // Gaps are closed first so that an index counts live members only; indexes may therefore shift
    // after a removal.
    compact();
    return index >= 0 && size_t(index) < members_.size() ? members_[size_t(index)] : nullptr;
}

int TvxLayerFilter::addLayer(TvxLayer* layer)
{
    if (!layer || layer->getNumber() < 0 || TVX_REFUSED("addLayer")) return 0;
    // The filter stores layer numbers, not pointers, so getLayer gives null for a number the
    // manager has no layer for.
    auto& numbers = fLayerNumbers.value();
    if (std::find(numbers.begin(), numbers.end(), layer->getNumber()) == numbers.end())
        numbers.push_back(layer->getNumber());
    fLayerNumbers.mark(true);
    return 1;
}

TvxLayer* TvxLayerFilter::getLayer(int index) const
{
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    if (!manager || index < 0 || index >= numLayers()) return nullptr;
    return manager->findLayer(fLayerNumbers.value()[size_t(index)]);
}

TvxLayer* TvxLayerManager::getLayer(int index) const
{
    return index >= 0 && size_t(index) < layers_.size() ? layers_[size_t(index)].get() : nullptr;
}

TvxLayer* TvxLayerManager::findLayer(int number) const
{
    auto it = layerByNumber_.find(number);
    return it == layerByNumber_.end() ? nullptr : it->second;
}

TvxLayer* TvxLayerManager::getLayerByNumber(int number)
{
    if (number < 0 || TVX_REFUSED("getLayerByNumber")) return nullptr;
    if (TvxLayer* layer = findLayer(number)) return layer;
    auto* layer = TvxEntityFactory::create<TvxLayer>();
    if (!layer) return nullptr;
    layer->setNumber(number);
    // Without this link addEntity would not record the layer in layersOf_, and forget could not
    // find it.
    layer->manager_ = this;
    layers_.emplace_back(layer);
    layerByNumber_.emplace(number, layer);
    return layer;
}

void TvxLayerManager::compactFilters() const
{
    if (!filtersGone_) return;
    std::erase_if(filters_, [](const auto& f) { return !f; });
    // forget reaches a filter through its slot_, so the slots must be rewritten whenever filters
    // move.
    for (size_t i = 0; i < filters_.size(); ++i) filters_[i]->slot_ = i;
    filtersGone_ = 0;
}

int TvxLayerManager::numLayerFilters() const
{
    compactFilters();
    return static_cast<int>(filters_.size());
}

TvxLayerFilter* TvxLayerManager::getLayerFilter(int index) const
{
    compactFilters();
    return index >= 0 && size_t(index) < filters_.size() ? filters_[size_t(index)].get() : nullptr;
}

TvxHierarchy* TvxLayerFilter::getNode() const { return dynamic_cast<TvxHierarchy*>(owner_); }

TvxLayerFilter* TvxLayerManager::getLayerFilter(TvxEntity* node, const TvxString& name)
{
    if (!node || TVX_REFUSED("getLayerFilter")) return nullptr;
    // This lookup creates an empty list for a new node, which is why a failed create below removes
    // it again.
    std::vector<TvxLayerFilter*>& own = filtersOf_[node];
    for (TvxLayerFilter* filter : own) {
        TvxString n;
        filter->getName(n);
        if (n == name) return filter;
    }
    auto* filter = TvxEntityFactory::create<TvxLayerFilter>();
    if (!filter) {
        if (own.empty()) filtersOf_.erase(node);
        return nullptr;
    }
    filter->setName(name);
    filter->owner_ = node;
    filter->slot_ = filters_.size();
    filters_.emplace_back(filter);
    own.push_back(filter);
    node->onLayer_ = true;  // the filter goes when its node goes
    return filter;
}

void TvxLayerManager::forget(const TvxEntity* entity)
{
    if (auto it = layersOf_.find(entity); it != layersOf_.end()) {
        // dropMember is used because removeEntity would edit the very list being walked.
        for (TvxLayer* layer : it->second) layer->dropMember(entity);
        layersOf_.erase(it);
    }
    if (auto it = filtersOf_.find(entity); it != filtersOf_.end()) {
        // The list is moved out and its entry erased before a filter is destroyed, so nothing that
        // runs meanwhile can change the list being walked.
        std::vector<TvxLayerFilter*> gone = std::move(it->second);
        filtersOf_.erase(it);
        for (TvxLayerFilter* filter : gone) {
            // Leaves a gap so the slots of other filters still hold: of three filters, losing the
            // second keeps the third at slot 2 until compactFilters moves it to 1.
            filters_[filter->slot_].reset();
            ++filtersGone_;
        }
    }
}

void TvxLayerManager::clear()
{
    // The lookup maps hold plain pointers into layers_ and filters_, so they are emptied before
    // the owners destroy anything.
    layersOf_.clear();
    filtersOf_.clear();
    layerByNumber_.clear();
    layers_.clear();
    filters_.clear();
    filtersGone_ = 0;
}
