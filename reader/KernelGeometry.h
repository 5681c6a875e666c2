#pragma once

// Kernel helpers of the reader's geometry: attribute tests, wire bodies from curves,
// the line-style names, and arrays the kernel hands out.

#include "gxkernel/gx.h"

class TvxMaterial;

namespace morvane {

// An array of the kernel's, freed with GX_MEMORY_free at the end of its scope.
template <class T>
struct KernelArray {
    T* data = nullptr;
    int count = 0;
    KernelArray() = default;
    KernelArray(const KernelArray&) = delete;
    KernelArray& operator=(const KernelArray&) = delete;
    ~KernelArray() { GX_MEMORY_free(data); }
    T** Out()
    {
        GX_MEMORY_free(data);
        data = nullptr;
        return &data;
    }
};

// Whether the entity's first attribute of the definition holds value as its first
// integer (an unreadable one counts as -1).
bool HasIntAttribute(int entity, int attributeDefinition, int value);
bool AnyEntityHasIntAttribute(int count, const int* entities, int attributeDefinition, int value);

// The name of a toolkit line-style code; "solid" for codes outside the table.
const char* LineStyleName(int code);

// The definition "XT_ENTITY_ID" (one integer on faces and edges), found or made; 0 when
// the kernel has none.
GX_ATTDEF_t EntityIdAttdef();

// One wire body of the curves over their intervals: lines, circles and ellipses take
// the interval between their two end points (endPoints: two points of three doubles per
// curve), any other curve its own. edgeIndex[k] is the input curve of newEdges[k]; the
// caller frees both with GX_MEMORY_free. status is the kernel's answer to the last step.
void MakeWireBodyFromCurves(int count, const int* curves, const double* endPoints, int* body, int* newEdgeCount,
                            int** edgeIndex, int** newEdges, int* status);
// The parameter of a point of a circle or an ellipse, found by intersecting the conic
// with the line from its centre through the point; the kernel's status.
int ParameteriseOnConic(int curve, int curveClass, const double point[3], const double interval[2], bool isEnd,
                        double* parameter);

// The diffuse colour (red, green, blue, alpha) of a material, when it gives one.
bool DiffuseColour(TvxMaterial* material, float rgba[4]);

// Attributes on an owner: the attribute is skipped when it cannot be made.
void SetIntAttribute(int owner, GX_ATTDEF_t definition, int value);
void SetDoublesAttribute(int owner, GX_ATTDEF_t definition, int count, const double* values);
void SetDrawStyleAttribute(int owner, const char* style, double width);

}  // namespace morvane
