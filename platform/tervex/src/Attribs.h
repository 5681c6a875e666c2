/*
 * Filters attribute lists by type code, so that counting, indexing and removing agree on which
 * entries qualify. An index is a position among the matching entries, not in the list itself.
 * TVX_ATTRIB_OWNER_IMPL turns these functions into members of a class that has an fAttribs field.
 */
#pragma once

// The attribute lists of nodes, shapes and primitive sets.

#include "tervex/Tvx.h"

using TvxAttribList = TvxShortRefList<TvxAttrib>;

// Type 0 matches every attribute, other codes match derived types too, and null entries never
// match.
inline bool TvxAttribMatches(const TvxAttrib* a, int type) { return a && (type == 0 || a->isOfSubType(type)); }

inline int TvxAttribCount(const TvxAttribList& list, int type)
{
    int n = 0;
    for (size_t i = 0; i < list.size(); ++i) n += TvxAttribMatches(list.at(i), type);
    return n;
}

inline TvxAttrib* TvxAttribAt(const TvxAttribList& list, int index, int type)
{
    if (index < 0) return nullptr;
    // The index drops only on a match, since && skips the decrement otherwise. With material,
    // other, material and index 1 for materials, it falls to 0 at the first entry, stays there at
    // the second, and the third is returned.
    for (size_t i = 0; i < list.size(); ++i)
        if (TvxAttribMatches(list.at(i), type) && index-- == 0) return list.at(i);
    return nullptr;
}

// Removes the first match only; repeat until it returns 0 to remove them all.
inline int TvxAttribRemove(TvxAttribList& list, int type)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (TvxAttribMatches(list.at(i), type)) {
            list.erase(i);
            return 1;
        }
    return 0;
}

// The last material among the attributes.
inline TvxMaterial* TvxLastMaterial(const TvxAttribList& list)
{
    // Both scans use the same filter, so position n - 1 exists whenever n is not 0, and the cast
    // is valid.
    int n = TvxAttribCount(list, TvxEntity::kTvxMaterial);
    return n ? static_cast<TvxMaterial*>(TvxAttribAt(list, n - 1, TvxEntity::kTvxMaterial)) : nullptr;
}

// addAttrib does not look for duplicates. getAttrib sets the pointer to null on failure, so no
// stale value remains.
#define TVX_ATTRIB_OWNER_IMPL(Class)                                                           \
    int Class::addAttrib(TvxAttrib* attrib)                                                    \
    {                                                                                          \
        if (!attrib || TVX_REFUSED("addAttrib")) return 0;                                     \
        fAttribs.value().push_back(attrib);                                                    \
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
