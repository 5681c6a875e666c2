/*
 * Reads kernel attributes of entities and makes toolkit materials from colour values. A reader
 * starts from a definition, takes the entity's first attribute of it and then asks for single
 * fields. A missing definition or attribute is passed along as the null tag and ends as a false
 * result, so callers can chain the steps and test once at the end. The functions share no state.
 */
#include "writer/BodyAttributes.h"

#include "frame/SharedFunctions.h"
#include "writer/JTWriter.h"

namespace morvane::bodyattributes {

GX_ATTDEF_t FindDefinition(const char* name)
{
    GX_ATTDEF_t definition = GX_ENTITY_null;
    if (GX_ATTDEF_find(name, &definition) != GX_ERROR_no_errors) return GX_ENTITY_null;
    return definition;
}

GX_ATTRIB_t FirstAttribute(GX_ENTITY_t entity, GX_ATTDEF_t definition)
{
    GX_ATTRIB_t attribute = GX_ENTITY_null;
    if (definition == GX_ENTITY_null ||
        GX_ENTITY_ask_first_attrib(entity, definition, &attribute) != GX_ERROR_no_errors)
        return GX_ENTITY_null;
    return attribute;
}

bool ReadDouble(GX_ATTRIB_t attribute, int field, double& value)
{
    return attribute != GX_ENTITY_null && GX_ATTRIB_ask_nth_double(attribute, field, 0, &value) == GX_ERROR_no_errors;
}

bool ReadInt(GX_ATTRIB_t attribute, int field, int& value)
{
    return attribute != GX_ENTITY_null && GX_ATTRIB_ask_nth_int(attribute, field, 0, &value) == GX_ERROR_no_errors;
}

bool ReadString(GX_ATTRIB_t attribute, int field, std::string& value)
{
    value.clear();
    char* text = nullptr;
    if (attribute == GX_ENTITY_null || GX_ATTRIB_ask_string(attribute, field, &text) != GX_ERROR_no_errors) {
        // The text is released on both paths, and on success only after it has been copied into
        // value.
        GX_MEMORY_free(text);
        return false;
    }
    bool read = text != nullptr;
    if (text) value = text;
    GX_MEMORY_free(text);
    return read;
}

bool ReadColour(GX_ENTITY_t entity, GX_ATTDEF_t definition, double rgb[3])
{
    GX_ATTRIB_t attribute = FirstAttribute(entity, definition);
    if (attribute == GX_ENTITY_null) return false;
    // The three values are read into a local array first, so a failure on the second or third
    // leaves the caller's rgb untouched.
    double read[3];
    for (int i = 0; i < 3; ++i)
        if (GX_ATTRIB_ask_nth_double(attribute, 0, i, &read[i]) != GX_ERROR_no_errors) return false;
    for (int i = 0; i < 3; ++i) rgb[i] = read[i];
    return true;
}

DrawStyle ReadDrawStyle(GX_ENTITY_t edge)
{
    DrawStyle style;
    GX_ATTRIB_t attribute = FirstAttribute(edge, GetDrawStyleAttdef());
    if (attribute == GX_ENTITY_null) return style;
    style.present = true;
    std::string name;
    // An edge whose attribute has no style text still counts as present and keeps code 0.
    if (ReadString(attribute, 0, name)) style.code = LineStyleCode(name.c_str());
    style.hasWidth = ReadDouble(attribute, 1, style.width);
    // Resets whatever a failed read may have left in the width.
    if (!style.hasWidth) style.width = 0.0;
    return style;
}

TvxMaterial* DiffuseMaterial(float red, float green, float blue, float alpha)
{
    TvxMaterial* material = TvxEntityFactory::createMaterial(1);
    if (!material) return nullptr;
    const float diffuse[4] = {red, green, blue, alpha};
    material->setDiffuse(diffuse);
    return material;
}

// Adds fixed specular, ambient, emission and shininess values to the diffuse material, so the
// given colour decides the diffuse part alone.
TvxMaterial* LineMaterial(float red, float green, float blue, float alpha)
{
    TvxMaterial* material = DiffuseMaterial(red, green, blue, alpha);
    if (!material) return nullptr;
    const float specular[4] = {0.75f, 0.75f, 0.75f, 1.0f};
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    material->setSpecular(specular);
    material->setAmbient(ambient);
    material->setEmission(emission);
    // A single-precision value just above 15.
    material->setShininess(15.0000638961792f);
    return material;
}

}  // namespace morvane::bodyattributes
