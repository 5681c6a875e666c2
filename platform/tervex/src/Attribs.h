#pragma once

// The attribute lists of nodes, shapes and primitive sets.

#include "tervex/Tvx.h"

inline bool TvxAttribMatches(const TvxEntityPtr<TvxAttrib>& a, int type) { return a && (type == 0 || a->isOfSubType(type)); }

inline int TvxAttribCount(const TvxRefList<TvxAttrib>& list, int type)
{
    int n = 0;
    for (const auto& a : list) n += TvxAttribMatches(a, type);
    return n;
}

inline TvxAttrib* TvxAttribAt(const TvxRefList<TvxAttrib>& list, int index, int type)
{
    if (index < 0) return nullptr;
    for (const auto& a : list)
        if (TvxAttribMatches(a, type) && index-- == 0) return a.get();
    return nullptr;
}

inline int TvxAttribRemove(TvxRefList<TvxAttrib>& list, int type)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (TvxAttribMatches(*it, type)) {
            list.erase(it);
            return 1;
        }
    return 0;
}

// The last material among the attributes.
inline TvxMaterial* TvxLastMaterial(const TvxRefList<TvxAttrib>& list)
{
    int n = TvxAttribCount(list, TvxEntity::kTvxMaterial);
    return n ? static_cast<TvxMaterial*>(TvxAttribAt(list, n - 1, TvxEntity::kTvxMaterial)) : nullptr;
}

#define TVX_ATTRIB_OWNER_IMPL(Class)                                                           \
    int Class::addAttrib(TvxAttrib* attrib)                                                    \
    {                                                                                          \
        if (!attrib || TVX_REFUSED("addAttrib")) return 0;                                     \
        fAttribs.value().emplace_back(attrib);                                                 \
        fAttribs.mark(true);                                                                   \
        return 1;                                                                              \
    }                                                                                          \
    int Class::numAttribs(int type) const { return TvxAttribCount(fAttribs.value(), type); }   \
    int Class::getAttrib(int index, TvxAttrib*& attrib, int type) const                        \
    {                                                                                          \
        attrib = TVX_REFUSED("getAttrib") ? nullptr : TvxAttribAt(fAttribs.value(), index, type); \
        return attrib != nullptr;                                                              \
    }                                                                                          \
    int Class::removeAttrib(int type) { return TvxAttribRemove(fAttribs.value(), type); }
