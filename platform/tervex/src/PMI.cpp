// PMI entities: attribute properties and general attributes.

#include "GeneralAttributes.h"
#include "tervex/Tvx.h"

int TvxPMIGenericEntity::setAttrProperty(const TvxString& key, const TvxString& value)
{
    if (key.isEmpty() || TVX_REFUSED("setAttrProperty")) return 0;
    for (TvxTextPair& p : fAttrProperties.value)
        if (p[0] == key) {
            p[1] = value;
            return 1;
        }
    fAttrProperties.value.push_back(TvxTextPair{key, value});
    fAttrProperties.set = true;
    return 1;
}

int TvxPMIGenericEntity::getAttrProperty(const TvxString& key, TvxString& value) const
{
    if (TVX_REFUSED("getAttrProperty")) return 0;
    for (const TvxTextPair& p : fAttrProperties.value)
        if (p[0] == key) {
            value = p[1];
            return 1;
        }
    return 0;
}

int TvxPMIGenericEntity::addGeneralAttribute(const TvxString& name, const TvxString& value, const TvxString& unit,
                                             const TvxString& category, int measure, int dataType, int editable, int)
{
    if (TVX_REFUSED("addGeneralAttribute")) return 0;
    return tvx_detail::AddGeneralAttribute(fGeneralAttributes, name, value, unit, category, measure, dataType, editable);
}

int TvxPMIGenericEntity::addGeneralAttributeListValue(int index, const TvxString& value, int)
{
    if (TVX_REFUSED("addGeneralAttributeListValue")) return 0;
    return tvx_detail::AddGeneralAttributeListValue(fGeneralAttributes, index, value);
}

int TvxPMIGenericEntity::getGeneralAttribute(int index, TvxString& name, TvxString& value, TvxString& unit,
                                             TvxString& category, int& measure, int& dataType, int& editable,
                                             int& listCount) const
{
    if (TVX_REFUSED("getGeneralAttribute") ||
        !tvx_detail::GetGeneralAttribute(fGeneralAttributes, index, name, value, unit, category, measure, dataType, editable))
        return 0;
    listCount = tvx_detail::NumGeneralAttributeListValues(fGeneralAttributes, index);
    return 1;
}

int TvxPMIGenericEntity::getGeneralAttributeListValue(int index, int j, TvxString& value) const
{
    if (TVX_REFUSED("getGeneralAttributeListValue")) return 0;
    return tvx_detail::GetGeneralAttributeListValue(fGeneralAttributes, index, j, value);
}
