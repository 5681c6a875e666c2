#pragma once

// The numberings the JT toolkit gives the validation data of nodes, model views and
// annotations, against the PLM XML validation kinds. The JT writer, the PMI writer
// and the JT PMI reader all read these tables.

#include <array>
#include <cstdint>

#include "norix60/Model.h"

namespace morvane {

// One row: the toolkit's code of a count kind and its PLM XML kind.
struct ValidationCountRow {
    int32_t code;
    norix60::eValidationCountEnumValue kind;
};
using ValidationCountTable = std::array<ValidationCountRow, 34>;
using ModelViewValidationCountTable = std::array<ValidationCountRow, 33>;

// Counts of a node: the codes are the row positions.
inline constexpr ValidationCountTable NodeValidationCounts = {{
    {0, norix60::eValidationCountEnumAnnotation},
    {1, norix60::eValidationCountEnumAttributeNote},
    {2, norix60::eValidationCountEnumBalloon},
    {3, norix60::eValidationCountEnumBundleDressingNote},
    {4, norix60::eValidationCountEnumCalloutDimension},
    {5, norix60::eValidationCountEnumCenterline},
    {6, norix60::eValidationCountEnumChamfer},
    {7, norix60::eValidationCountEnumCircleCentre},
    {8, norix60::eValidationCountEnumCoordinateNote},
    {9, norix60::eValidationCountEnumCrosshatch},
    {10, norix60::eValidationCountEnumCuttingPlaneSymbol},
    {11, norix60::eValidationCountEnumDatumFeatureSymbol},
    {12, norix60::eValidationCountEnumDatumTarget},
    {13, norix60::eValidationCountEnumDimension},
    {14, norix60::eValidationCountEnumEMarking},
    {15, norix60::eValidationCountEnumFastener},
    {16, norix60::eValidationCountEnumFeatureControlFrame},
    {17, norix60::eValidationCountEnumFitDesignation},
    {18, norix60::eValidationCountEnumLineWeld},
    {19, norix60::eValidationCountEnumLocator},
    {20, norix60::eValidationCountEnumMaterialSpec},
    {21, norix60::eValidationCountEnumMeasurementPoint},
    {22, norix60::eValidationCountEnumModelView},
    {23, norix60::eValidationCountEnumNote},
    {24, norix60::eValidationCountEnumOrganisation},
    {25, norix60::eValidationCountEnumPartSpec},
    {26, norix60::eValidationCountEnumProcessSpec},
    {27, norix60::eValidationCountEnumRegion},
    {28, norix60::eValidationCountEnumSpotWeld},
    {29, norix60::eValidationCountEnumSurfaceFinish},
    {30, norix60::eValidationCountEnumUserDefinedSymbol},
    {31, norix60::eValidationCountEnumTable},
    {32, norix60::eValidationCountEnumCalloutFitDesignation},
    {33, norix60::eValidationCountEnumEdgeCondition},
}};

// Counts of a model view: the node table without its model-view row, so the codes
// from Note on are one lower.
inline constexpr ModelViewValidationCountTable ModelViewValidationCounts = [] {
    ModelViewValidationCountTable rows{};
    size_t n = 0;
    for (const ValidationCountRow& row : NodeValidationCounts)
        if (row.kind != norix60::eValidationCountEnumModelView) {
            rows[n] = {static_cast<int32_t>(n), row.kind};
            ++n;
        }
    return rows;
}();

// One row of an annotation's validation types: the toolkit's type code and the PLM
// XML validation kind.
struct ValidationTypeRow {
    int32_t code;
    norix60::eValidationEnumValue kind;
};

inline constexpr std::array<ValidationTypeRow, 2> ValidationAreaTypes = {{
    {1, norix60::eValidationEnumAssociated},
    {0, norix60::eValidationEnumAttached},
}};
inline constexpr std::array<ValidationTypeRow, 3> ValidationLengthTypes = {{
    {0, norix60::eValidationEnumPolyline},
    {2, norix60::eValidationEnumAssociated},
    {1, norix60::eValidationEnumAttached},
}};
inline constexpr std::array<ValidationTypeRow, 1> ValidationCentroidTypes = {{
    {0, norix60::eValidationEnumPolyline},
}};
inline constexpr std::array<ValidationTypeRow, 2> ValidationOriginTypes = {{
    {0, norix60::eValidationEnumAssociated},
    {1, norix60::eValidationEnumAttached},
}};

// The code of the first row of kind; false when no row has it.
template <class Rows, class Kind>
bool FindValidationCode(const Rows& rows, Kind kind, int& code)
{
    for (const auto& row : rows)
        if (row.kind == kind) {
            code = row.code;
            return true;
        }
    return false;
}

}  // namespace morvane
