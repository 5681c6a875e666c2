#pragma once

// Numbers in the attribute properties of JT PMI entities: an integer, a number or a
// point "x,y,z", each read from the start of the text (blanks before a number
// skipped, whatever follows the last one ignored) in the C locale's notation, so
// that the host's locale changes nothing; and the standard such entities name.

#include <charconv>
#include <string>

#include "frame/TextConversions.h"
#include "reader/JTReader.h"
#include "tervex/Tvx.h"

namespace morvane {

namespace attribute_numbers {

inline const char* SkipBlanks(const char* p, const char* end)
{
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')) ++p;
    return p;
}

template <class T>
const char* Scan(const char* p, const char* end, T& value)
{
    p = SkipBlanks(p, end);
    if (p != end && *p == '+') ++p;
    auto [next, error] = std::from_chars(p, end, value);
    return error == std::errc() ? next : nullptr;
}

}  // namespace attribute_numbers

// The property of the key read as an integer, a number or a point; false when the
// entity has no such property or its text does not begin with one.
inline bool ScanIntProperty(const TvxPMIGenericEntity* entity, const char* key, int& value)
{
    TvxString text;
    if (!entity || !entity->getAttrProperty(TvxString(key), text)) return false;
    const std::string bytes = text.toUtf8();
    return attribute_numbers::Scan(bytes.data(), bytes.data() + bytes.size(), value) != nullptr;
}

inline bool ScanDoubleProperty(const TvxPMIGenericEntity* entity, const char* key, double& value)
{
    TvxString text;
    if (!entity || !entity->getAttrProperty(TvxString(key), text)) return false;
    const std::string bytes = text.toUtf8();
    return attribute_numbers::Scan(bytes.data(), bytes.data() + bytes.size(), value) != nullptr;
}

inline bool ScanPointText(const TvxString& text, double xyz[3])
{
    const std::string bytes = text.toUtf8();
    const char *p = bytes.data(), *end = p + bytes.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return false;
            ++p;
        }
        if (!(p = attribute_numbers::Scan(p, end, xyz[i]))) return false;
    }
    return true;
}

inline bool ScanPointProperty(const TvxPMIGenericEntity* entity, const char* key, double xyz[3])
{
    TvxString text;
    return entity && entity->getAttrProperty(TvxString(key), text) && ScanPointText(text, xyz);
}

// A point "x y z" (blanks between the numbers).
inline bool ScanBlankPointText(const TvxString& text, double xyz[3])
{
    const std::string bytes = text.toUtf8();
    const char *p = bytes.data(), *end = p + bytes.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (p == end || (*p != ' ' && *p != '\t'))) return false;
        if (!(p = attribute_numbers::Scan(p, end, xyz[i]))) return false;
    }
    return true;
}

// A vector from the property "x,y,z" of the first key or, only when the entity has no
// such property, from "x y z" of the second; a present property that does not read
// gives nothing.
inline bool ScanVectorProperties(const TvxPMIGenericEntity* entity, const char* commas, const char* blanks,
                                 double xyz[3])
{
    TvxString text;
    if (!entity) return false;
    if (entity->getAttrProperty(TvxString(commas), text)) return ScanPointText(text, xyz);
    return blanks && entity->getAttrProperty(TvxString(blanks), text) && ScanBlankPointText(text, xyz);
}

// The standard of an entity with a typed standard code (frames, datum symbols and
// targets): the code's standard, or, when the entity has no code, the text of its
// "Standard" attribute unless that is "unset".
template <class Entity, class Definition>
void ReadStandard(const Entity* entity, Definition* definition, norix_api::Result& out)
{
    int code = -1;
    TvxString text;
    if (entity->getStandard(code)) {
        const norix60::eAnn3DDimensionStandardType standard = JTReader::GetDimensionStandard(code);
        if (standard != norix60::eAnn3DDimensionStandardTypeUnset) out.Merge(definition->SetStandard(standard));
    } else if (entity->getAttrProperty(TvxString("Standard"), text) && !(text == "unset")) {
        norix_api::String value;
        ToNorixString(text, value, false);
        out.Merge(definition->SetStandard(norix60::eAnn3DDimensionStandardType(value)));
    }
}

}  // namespace morvane
