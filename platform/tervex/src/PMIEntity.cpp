// What every PMI entity carries: its general attributes.

#include "GeneralAttributes.h"
#include "tervex/Tvx.h"

// The attributes of an entity live in fGeneralAttributes, and the functions in tvx_detail do the
// work on it. These members add the refusal test and pass the arguments on. The last int has no
// name and is ignored.
int TvxPMIEntity::addGeneralAttribute(const TvxString& name, const TvxString& value, const TvxString& unit,
                                      const TvxString& category, int measure, int dataType, int editable, int)
{
    if (TVX_REFUSED("addGeneralAttribute")) return 0;
    return tvx_detail::AddGeneralAttribute(fGeneralAttributes, name, value, unit, category, measure, dataType,
                                           editable);
}

// Here index picks the attribute that receives the value; the unnamed int is again ignored.
int TvxPMIEntity::addGeneralAttributeListValue(int index, const TvxString& value, int)
{
    if (TVX_REFUSED("addGeneralAttributeListValue")) return 0;
    return tvx_detail::AddGeneralAttributeListValue(fGeneralAttributes, index, value);
}

// Reads the size directly with no refusal test, so it answers even where the getters would be
// refused.
int TvxPMIEntity::numGeneralAttributes() const { return static_cast<int>(fGeneralAttributes.value.size()); }

int TvxPMIEntity::getGeneralAttribute(int index, TvxString& name, TvxString& value, TvxString& unit,
                                      TvxString& category, int& measure, int& dataType, int& editable) const
{
    if (TVX_REFUSED("getGeneralAttribute")) return 0;
    return tvx_detail::GetGeneralAttribute(fGeneralAttributes, index, name, value, unit, category, measure, dataType,
                                           editable);
}

int TvxPMIEntity::numGeneralAttributeListValues(int index) const
{
    return tvx_detail::NumGeneralAttributeListValues(fGeneralAttributes, index);
}

// Two positions are needed: index picks the attribute and j the value within its list.
int TvxPMIEntity::getGeneralAttributeListValue(int index, int j, TvxString& value) const
{
    if (TVX_REFUSED("getGeneralAttributeListValue")) return 0;
    return tvx_detail::GetGeneralAttributeListValue(fGeneralAttributes, index, j, value);
}
