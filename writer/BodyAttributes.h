#pragma once

// Kernel attributes of faces, edges and bodies as the writer reads them, and the
// materials it makes of their colours.

#include <string>

#include "gxkernel/gx.h"
#include "tervex/Tvx.h"

namespace morvane::bodyattributes {

// The definition of that name, 0 when the session has none.
GX_ATTDEF_t FindDefinition(const char* name);
// The entity's first attribute of the definition, 0 when it has none (or definition is 0).
GX_ATTRIB_t FirstAttribute(GX_ENTITY_t entity, GX_ATTDEF_t definition);
bool ReadDouble(GX_ATTRIB_t attribute, int field, double& value);
bool ReadInt(GX_ATTRIB_t attribute, int field, int& value);
// False when the field holds no text.
bool ReadString(GX_ATTRIB_t attribute, int field, std::string& value);
// Red, green and blue from the first three values of field 0; all three or nothing.
bool ReadColour(GX_ENTITY_t entity, GX_ATTDEF_t definition, double rgb[3]);

// The draw style of an edge: whether it has one, its style code and its width.
struct DrawStyle {
    bool present = false;
    int code = 0;
    bool hasWidth = false;
    double width = 0.0;
};
DrawStyle ReadDrawStyle(GX_ENTITY_t edge);

// A material of the diffuse colour alone, and the full one of wires and points.
TvxMaterial* DiffuseMaterial(float red, float green, float blue, float alpha);
TvxMaterial* LineMaterial(float red, float green, float blue, float alpha);

}  // namespace morvane::bodyattributes
