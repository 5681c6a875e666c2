// Lists, stacks, properties, tessellation parameters, reference maps and sharing groups.

#include <cstring>

#include "tervex/Tvx.h"

// ---- TvxEntityList ----

int TvxEntityList::add(TvxEntity* entity)
{
    // The list holds counted references, so the entity must be a TvxRefCounted as well. The cast
    // gives null both for a null pointer and for an entity that is not counted, and both are
    // turned down.
    auto* counted = dynamic_cast<TvxRefCounted*>(entity);
    if (!counted || TVX_REFUSED("add")) return 0;
    fEntities.value().emplace_back(counted);
    fEntities.mark(true);
    return 1;
}

TvxEntity* TvxEntityList::operator[](int index) const
{
    if (index < 0 || index >= count()) return nullptr;
    return fEntities.value()[size_t(index)].get();
}

int TvxEntityList::remove(int index)
{
    if (index < 0 || index >= count()) return 0;
    // Later entries move down by one: after remove(1), the entity from index 2 is at index 1. The
    // field stays marked as set even when its last entry goes.
    fEntities.value().erase(fEntities.value().begin() + index);
    return 1;
}

// ---- TvxEntityStack ----

int TvxEntityStack::push(TvxEntity* entity)
{
    // The same condition as in TvxEntityList::add.
    auto* counted = dynamic_cast<TvxRefCounted*>(entity);
    if (!counted || TVX_REFUSED("push")) return 0;
    fEntities.value().emplace_back(counted);
    fEntities.mark(true);
    return 1;
}

int TvxEntityStack::pop()
{
    if (fEntities.value().empty()) return 0;
    // The stack's reference goes with the entry and may have been the last one, so code that still
    // needs the entity must take its own before popping.
    fEntities.value().pop_back();
    return 1;
}

TvxEntity* TvxEntityStack::top() const { return fEntities.value().empty() ? nullptr : fEntities.value().back().get(); }

// ---- TvxProperty ----

int TvxProperty::getInternal(TvxString& key, TvxString& value) const
{
    // Each getInternal overload serves one subtype and converts nothing: asking an integer
    // property for text returns 0 and leaves key and value untouched.
    if (fSubType.value() != kText || TVX_REFUSED("getInternal")) return 0;
    key = fKey.value();
    value = fTextValue.value();
    return 1;
}

int TvxProperty::getInternal(TvxString& key, int& value) const
{
    if (fSubType.value() != kInteger || TVX_REFUSED("getInternal")) return 0;
    key = fKey.value();
    value = fIntValue.value();
    return 1;
}

int TvxProperty::getInternal(TvxString& key, float& value) const
{
    if (fSubType.value() != kReal || TVX_REFUSED("getInternal")) return 0;
    key = fKey.value();
    value = fRealValue.value();
    return 1;
}

int TvxProperty::getInternal(TvxString& key, short& year, short& month, short& day, short& hour, short& minute,
                             short& second, int& utc) const
{
    if (fSubType.value() != kDate || TVX_REFUSED("getInternal")) return 0;
    key = fKey.value();
    const TvxDate& d = fDateValue.value();
    year = static_cast<short>(d[0]);
    // The month is handed out as stored, counted from 0; valueText adds 1 when it prints.
    month = static_cast<short>(d[1]);
    day = static_cast<short>(d[2]);
    hour = static_cast<short>(d[3]);
    minute = static_cast<short>(d[4]);
    second = static_cast<short>(d[5]);
    utc = d[6];
    return 1;
}

TvxString TvxProperty::valueText() const
{
    char buffer[64];
    switch (fSubType.value()) {
    case kText:
        return fTextValue.value();
    case kInteger:
        return TvxString(std::to_string(fIntValue.value()).c_str());
    case kReal:
        // %g keeps six significant digits, so 1234567 becomes 1.23457e+06; getInternal gives the
        // stored float.
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(fRealValue.value()));
        return TvxString(buffer);
    case kDate: {
        const TvxDate& d = fDateValue.value();
        // Month 0 prints as 01 and month 11 as 12. The Z appears only if the UTC element is not 0.
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d%s", d[0], d[1] + 1, d[2], d[3], d[4],
                      d[5], d[6] ? "Z" : "");
        return TvxString(buffer);
    }
    default:
        return TvxString();
    }
}

// ---- TvxTessParams ----

int TvxTessParams::setParameter(int number, float value)
{
    // Numbers start at 1, so number 1 is in slot 0. The setter does not enlarge the set: a number
    // past its end is refused.
    if (number < 1 || number > int(fParameters.value().size()) || TVX_REFUSED("setParameter")) return 0;
    fParameters.value()[size_t(number - 1)] = value;
    fParameters.mark(true);
    return 1;
}

int TvxTessParams::getParameter(int number, float& value) const
{
    if (number < 1 || number > int(fParameters.value().size()) || TVX_REFUSED("getParameter")) return 0;
    value = fParameters.value()[size_t(number - 1)];
    return 1;
}

int TvxXTTessParams::setXTParameter(int number, double value)
{
    // These have their own numbering from 1, apart from the one in TvxTessParams.
    if (number < 1 || number > int(fXTParameters.value().size()) || TVX_REFUSED("setXTParameter")) return 0;
    fXTParameters.value()[size_t(number - 1)] = value;
    fXTParameters.mark(true);
    return 1;
}

int TvxXTTessParams::getXTParameter(int number, double& value) const
{
    if (number < 1 || number > int(fXTParameters.value().size()) || TVX_REFUSED("getXTParameter")) return 0;
    value = fXTParameters.value()[size_t(number - 1)];
    return 1;
}

// ---- TvxReferenceMap ----

int TvxReferenceMap::add(const TvxString& id, TvxHierarchy* node)
{
    // An empty id or a null node is refused, so a null from find means the id is not there.
    if (id.isEmpty() || !node || TVX_REFUSED("add")) return 0;
    entries_.emplace(id.units(), node);  // the first node of an id stays
    ++count_;
    return 1;
}

TvxHierarchy* TvxReferenceMap::find(const TvxString& id) const
{
    // Looks up without inserting, so asking for an unknown id leaves the map as it is.
    auto it = entries_.find(id.units());
    return it == entries_.end() ? nullptr : it->second;
}

// ---- TvxXTSharingGroup ----

int TvxXTSharingGroup::addEntityList(TvxEntityList* list)
{
    if (!list || TVX_REFUSED("addEntityList")) return 0;
    // Lists are not compared, so adding one twice gives two entries.
    fLists.value().emplace_back(list);
    fLists.mark(true);
    return 1;
}
