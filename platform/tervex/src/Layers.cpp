// The session's layer manager, layers and layer filters.

#include <algorithm>

#include "tervex/Tvx.h"

int TvxLayer::addEntity(TvxEntity* entity)
{
    if (!entity || TVX_REFUSED("addEntity")) return 0;
    if (std::find(members_.begin(), members_.end(), entity) == members_.end()) members_.push_back(entity);
    entity->onLayer_ = true;
    return 1;
}

int TvxLayer::removeEntity(TvxEntity* entity)
{
    auto it = std::find(members_.begin(), members_.end(), entity);
    if (it == members_.end()) return 0;
    members_.erase(it);
    return 1;
}

int TvxLayer::isMember(TvxEntity* entity, int, int) const
{
    return entity && std::find(members_.begin(), members_.end(), entity) != members_.end();
}

TvxEntity* TvxLayer::getEntity(int index) const
{
    return index >= 0 && size_t(index) < members_.size() ? members_[size_t(index)] : nullptr;
}

int TvxLayerFilter::addLayer(TvxLayer* layer)
{
    if (!layer || layer->getNumber() < 0 || TVX_REFUSED("addLayer")) return 0;
    auto& numbers = fLayerNumbers.value;
    if (std::find(numbers.begin(), numbers.end(), layer->getNumber()) == numbers.end())
        numbers.push_back(layer->getNumber());
    fLayerNumbers.set = true;
    return 1;
}

TvxLayer* TvxLayerFilter::getLayer(int index) const
{
    TvxLayerManager* manager = TvxEntityFactory::getLayerManager();
    if (!manager || index < 0 || index >= numLayers()) return nullptr;
    return manager->findLayer(fLayerNumbers.value[size_t(index)]);
}

TvxLayer* TvxLayerManager::getLayer(int index) const
{
    return index >= 0 && size_t(index) < layers_.size() ? layers_[size_t(index)].get() : nullptr;
}

TvxLayer* TvxLayerManager::findLayer(int number) const
{
    for (const auto& layer : layers_)
        if (layer->getNumber() == number) return layer.get();
    return nullptr;
}

TvxLayer* TvxLayerManager::getLayerByNumber(int number)
{
    if (number < 0 || TVX_REFUSED("getLayerByNumber")) return nullptr;
    if (TvxLayer* layer = findLayer(number)) return layer;
    auto* layer = TvxEntityFactory::create<TvxLayer>();
    if (!layer) return nullptr;
    layer->setNumber(number);
    layers_.emplace_back(layer);
    return layer;
}

TvxLayerFilter* TvxLayerManager::getLayerFilter(int index) const
{
    return index >= 0 && size_t(index) < filters_.size() ? filters_[size_t(index)].get() : nullptr;
}

TvxHierarchy* TvxLayerFilter::getNode() const { return dynamic_cast<TvxHierarchy*>(owner_); }

TvxLayerFilter* TvxLayerManager::getLayerFilter(TvxEntity* node, const TvxString& name)
{
    if (!node || TVX_REFUSED("getLayerFilter")) return nullptr;
    for (const auto& filter : filters_) {
        TvxString n;
        filter->getName(n);
        if (filter->owner_ == node && n == name) return filter.get();
    }
    auto* filter = TvxEntityFactory::create<TvxLayerFilter>();
    if (!filter) return nullptr;
    filter->setName(name);
    filter->owner_ = node;
    filters_.emplace_back(filter);
    node->onLayer_ = true;  // the filter goes when its node goes
    return filter;
}

void TvxLayerManager::forget(const TvxEntity* entity)
{
    for (auto& layer : layers_) layer->removeEntity(const_cast<TvxEntity*>(entity));
    filters_.erase(std::remove_if(filters_.begin(), filters_.end(), [&](const auto& f) { return f->owner_ == entity; }),
                   filters_.end());
}

void TvxLayerManager::clear()
{
    layers_.clear();
    filters_.clear();
}
