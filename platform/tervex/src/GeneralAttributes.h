/*
 * Appends attribute records to a field's vector and copies them out again by index from 0, with no
 * state beyond the field passed in. A record is a tuple of seven single values and a list of
 * strings, which starts empty. The list is filled by separate calls that name the record by index,
 * so the attribute has to be added first.
 */
#pragma once

// General attributes, shared by features and PMI entities.

#include "tervex/Tvx.h"

namespace tvx_detail {

inline int AddGeneralAttribute(TvxField<TvxGeneralAttributes>& field, const TvxString& name, const TvxString& value,
                               const TvxString& unit, const TvxString& category, int measure, int dataType,
                               int editable)
{
    field.value().emplace_back(name, value, unit, category, measure, dataType, editable, std::vector<TvxString>());
    field.mark(true);
    return 1;
}

inline int NumGeneralAttributeListValues(const TvxField<TvxGeneralAttributes>& field, int index)
{
    if (index < 0 || size_t(index) >= field.value().size()) return 0;
    return static_cast<int>(std::get<7>(field.value()[size_t(index)]).size());
}

inline int AddGeneralAttributeListValue(TvxField<TvxGeneralAttributes>& field, int index, const TvxString& value)
{
    // Only an existing record can take a value. The mark is not touched here.
    if (index < 0 || size_t(index) >= field.value().size()) return 0;
    std::get<7>(field.value()[size_t(index)]).push_back(value);
    return 1;
}

inline int GetGeneralAttribute(const TvxField<TvxGeneralAttributes>& field, int index, TvxString& name,
                               TvxString& value, TvxString& unit, TvxString& category, int& measure, int& dataType,
                               int& editable)
{
    // On a bad index every output keeps its old value. The list values are fetched separately, one
    // by one.
    if (index < 0 || size_t(index) >= field.value().size()) return 0;
    const TvxGeneralAttribute& a = field.value()[size_t(index)];
    name = std::get<0>(a);
    value = std::get<1>(a);
    unit = std::get<2>(a);
    category = std::get<3>(a);
    measure = std::get<4>(a);
    dataType = std::get<5>(a);
    editable = std::get<6>(a);
    return 1;
}

inline int GetGeneralAttributeListValue(const TvxField<TvxGeneralAttributes>& field, int index, int j,
                                        TvxString& value)
{
    // A bad index makes the count 0, so this one test covers both indexes before either is used.
    if (j < 0 || j >= NumGeneralAttributeListValues(field, index)) return 0;
    value = std::get<7>(field.value()[size_t(index)])[size_t(j)];
    return 1;
}

}  // namespace tvx_detail
