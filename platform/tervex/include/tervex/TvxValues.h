#pragma once

// Value types of the entity fields. Each is a tuple, array or vector of types the
// generic codecs know, so that it is written, read and printed without more code.

#include <array>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "gxkernel/gx.h"
#include "tervex/TvxEntity.h"
#include "tervex/TvxReference.h"

using TvxUnits = int;  // 0 unknown, 1 micrometres, 2 mm, 3 cm, 4 dm, 5 m, 6 km, 7 in, 8 ft, 9 yd, 10 mi, 11 mil

template <class T>
using TvxRefList = std::vector<TvxEntityPtr<T>>;
template <class T>
using TvxRefLists = std::vector<std::vector<TvxEntityPtr<T>>>;

using TvxRefIdList = std::vector<std::tuple<int32_t, TvxString>>;
using TvxTextList = std::vector<TvxString>;
using TvxIntPair = std::array<int32_t, 2>;
using TvxIntPairList = std::vector<TvxIntPair>;
using TvxInt3 = std::array<int32_t, 3>;
using TvxInt4 = std::array<int32_t, 4>;
using TvxFloat2 = std::array<float, 2>;
using TvxAsserted = std::tuple<double, int32_t>;
using TvxAssertedPoint = std::tuple<TvxVec3, int32_t>;
using TvxInertia = std::array<double, 6>;
using TvxTextPair = std::array<TvxString, 2>;
using TvxCentroid = std::tuple<int32_t, TvxVec3>;
using TvxDate = std::array<int32_t, 7>;  // year, month from 0, day, hour, minute, second, UTC flag
using TvxFloatParams = std::array<float, 16>;
using TvxDoubleParams = std::array<double, 8>;
using TvxColour = std::tuple<TvxRGBA, int32_t>;
using TvxPixelLevels = std::vector<std::vector<uint8_t>>;
using TvxHatchLines = std::vector<std::tuple<std::vector<float>, float>>;
using TvxLineStyle = std::tuple<int32_t, int32_t, float>;
using TvxStyleWidth = std::tuple<int32_t, float>;
using TvxFloatLists = std::vector<std::vector<float>>;
using TvxKeyValueList = std::vector<std::tuple<TvxString, TvxString, int32_t>>;
// name, value, unit, category, measure, data type, editable, list values
using TvxGeneralAttribute =
    std::tuple<TvxString, TvxString, TvxString, TvxString, int32_t, int32_t, int32_t, std::vector<TvxString>>;
using TvxGeneralAttributes = std::vector<TvxGeneralAttribute>;
using TvxGeometryRefList = std::vector<std::tuple<int32_t, int32_t, TvxString>>;
using TvxFaceRefList = std::vector<std::tuple<int32_t, TvxString>>;
// text, origin, x axis, y axis, parallel to screen, text height
using TvxLabel = std::tuple<TvxString, TvxVec3, TvxVec3, TvxVec3, int32_t, double>;
// offsets, points, widths, styles, colour binding, colours, and which of
// widths (1), styles (2) and colours (4) were given
using TvxPolylines = std::tuple<std::vector<int32_t>, std::vector<float>, std::vector<int32_t>, std::vector<int32_t>,
                                int32_t, std::vector<float>, int32_t>;
using TvxSectionPlane = std::tuple<TvxString, TvxVec3, TvxVec3, TvxVec3>;
using TvxWeldSymbol = std::tuple<int32_t, double, double, uint32_t>;
using TvxValidationPoints = std::vector<TvxCentroid>;                              // type, point
using TvxValidationMeasures = std::vector<std::tuple<int32_t, double, int32_t>>;  // type, value, unit code
using TvxPMITypeValue = std::tuple<int32_t, TvxString>;  // code, text
using TvxDoubles4 = std::array<double, 4>;
using TvxTextQuad = std::array<TvxString, 4>;
using TvxTextTriples = std::vector<std::array<TvxString, 3>>;
using TvxEdgeColour = std::tuple<TvxString, int32_t, int32_t>;             // colour, from body, visibility
using TvxValidationPointPairs = std::vector<std::array<double, 6>>;          // from, to
// font or glyph-set id, text, box (three points), colour count, colour, in a group, group index
using TvxVisualTexts =
    std::vector<std::tuple<int32_t, TvxString, std::array<double, 6>, int32_t, std::array<double, 4>, int32_t, uint32_t>>;
// dimension, offsets, ranges, coordinates, widths, styles, colour components, colours,
// ids, and which of widths (1), styles (2), colours (4) and ids (8) were given
using TvxVisualPolylines = std::tuple<int32_t, std::vector<int32_t>, std::vector<int32_t>, std::vector<double>,
                                      std::vector<int32_t>, std::vector<int32_t>, int32_t, std::vector<double>,
                                      std::vector<uint32_t>, int32_t>;
// Outline glyph loops: fill flag, segment kinds, segment starts, points (x, y).
using TvxGlyphLoops = std::vector<std::tuple<int32_t, std::vector<int32_t>, std::vector<int32_t>, std::vector<double>>>;
// Polygon glyph primitives: kinds, vertex starts (primitives + 1), positions, normals,
// colours, texture coordinates.
using TvxGlyphPrimitives = std::tuple<std::vector<int32_t>, std::vector<int32_t>, std::vector<float>,
                                      std::vector<float>, std::vector<float>, std::vector<float>>;
// Visual polygons: dimension, vertex count, runs, boundaries, indices, which of normals
// (1), colours (2), texture coordinates (4) and ids (8) were given, positions, normals,
// colours, texture coordinates, ids.
using TvxVisualPolygons =
    std::tuple<int32_t, int32_t, std::vector<int32_t>, std::vector<int32_t>, std::vector<int32_t>, int32_t,
               std::vector<float>, std::vector<float>, std::vector<float>, std::vector<float>, std::vector<uint32_t>>;
// Display of PMI: a line width (pixels, metres, name, which of them were set 1, 2, 4,
// and the property visibility); the members of a display-area geometry group
// (components, ids, visibility); a display plane (origin, x direction, normal); a
// visual frame (origin, a point along x, a point along y); two numbers.
using TvxLineWidth = std::tuple<double, double, TvxString, int32_t, int32_t>;
using TvxGeometryMembers = std::tuple<std::vector<int32_t>, std::vector<uint32_t>, int32_t>;
using TvxPlaneFrame = std::array<double, 9>;
using TvxVisualFrame = std::array<double, 9>;
using TvxDouble2 = std::array<double, 2>;
using TvxPMIAssociations = std::vector<std::tuple<int32_t, TvxPMIReference, TvxPMIReference>>;
// References of a PMI entity: the reference, its kind and its origin flag; those of
// an annotation to where two targets meet: both references, kind and origin flag.
using TvxPMIReferences = std::vector<std::tuple<TvxPMIReference, int32_t, int32_t>>;
using TvxPMIIntersectionReferences = std::vector<std::tuple<TvxPMIReference, TvxPMIReference, int32_t, int32_t>>;
// A leader's reference: the target (or the first of two that meet), the second, the
// property visibility.
using TvxLeaderReference = std::tuple<TvxPMIReference, TvxPMIReference, int32_t>;
// Curve references of a section: id, entity type, path and property visibility.
using TvxPMICurveReferences = std::vector<std::tuple<int32_t, int32_t, TvxString, int32_t>>;
using TvxDouble2 = std::array<double, 2>;
using TvxDouble4 = std::array<double, 4>;
using TvxDouble6 = std::array<double, 6>;
using TvxDouble9 = std::array<double, 9>;
using TvxDouble12 = std::array<double, 12>;
// A line width: which of metres (1), pixels (2) and name (4) were given, and those.
using TvxWidthValue = std::tuple<int32_t, double, double, TvxString>;
// The datum feature symbol a datum reference names: id, CAD type, path, subtype and
// property visibility.
using TvxDatumReference = std::tuple<int32_t, int32_t, TvxString, int32_t, int32_t>;

// The 16 elements of a transform, column by column. Nearly every transform only moves:
// the rest is the identity, bit for bit, and only the translation is kept; any other
// matrix has a block of its own. Elements go in and out exactly as they were given.
class TVX_API TvxCompactMatrix {
public:
    TvxCompactMatrix() = default;  // every element 0, as a matrix never set reads
    TvxCompactMatrix(const TvxCompactMatrix& other) { *this = other; }
    TvxCompactMatrix(TvxCompactMatrix&& other) noexcept
        : form_(std::exchange(other.form_, kZero)), move_(other.move_)
    {
    }
    TvxCompactMatrix& operator=(const TvxCompactMatrix& other)
    {
        if (this != &other) {
            // The same form: a block of its own for a block, the zero or moved identity as it is.
            TvxMatrix* copy = other.block() ? new TvxMatrix(*other.block()) : nullptr;
            drop();
            form_ = copy ? reinterpret_cast<uintptr_t>(copy) : other.form_;
            move_ = other.move_;
        }
        return *this;
    }
    TvxCompactMatrix& operator=(TvxCompactMatrix&& other) noexcept
    {
        if (this != &other) {
            drop();
            form_ = std::exchange(other.form_, kZero);
            move_ = other.move_;
        }
        return *this;
    }
    ~TvxCompactMatrix() { drop(); }

    void assign(const double elements[16]);
    void copyTo(double elements[16]) const;
    TvxMatrix matrix() const
    {
        TvxMatrix m;
        copyTo(m.data());
        return m;
    }

private:
    // Every element 0; the identity moved by move_; otherwise the block's address.
    static constexpr uintptr_t kZero = 0;
    static constexpr uintptr_t kMove = 1;
    TvxMatrix* block() const { return form_ > kMove ? reinterpret_cast<TvxMatrix*>(form_) : nullptr; }
    void drop()
    {
        delete block();
        form_ = kZero;
    }

    uintptr_t form_ = kZero;
    TvxVec3 move_{};
};

template <>
struct TvxKeptInline<TvxCompactMatrix> : std::true_type {};
template <>
struct TvxMayHold<TvxCompactMatrix> : std::false_type {};

// Stored and shown as the 16 elements it stands for.
template <>
struct TvxCodec<TvxCompactMatrix> {
    static void put(TvxOut& out, const TvxCompactMatrix& v)
    {
        const TvxMatrix m = v.matrix();
        out.putBytes(m.data(), sizeof m);
    }
    static bool get(TvxIn& in, TvxCompactMatrix& v)
    {
        TvxMatrix m;
        if (!in.getBytes(m.data(), sizeof m)) return false;
        v.assign(m.data());
        return true;
    }
    static void print(TvxPrinter& p, const TvxCompactMatrix& v) { TvxCodec<TvxMatrix>::print(p, v.matrix()); }
};

struct TvxCrosshatchLineSegment {
    float dash;
    float gap;
};

// A kernel body tag; JT files store the bodies through the kernel's transmit.
struct TvxKernelBody {
    GX_BODY_t tag = 0;
};

template <>
struct TvxCodec<TvxKernelBody> {
    static void put(TvxOut& out, const TvxKernelBody& v) { out.putKernelBody(v.tag); }
    static bool get(TvxIn& in, TvxKernelBody& v) { return in.getKernelBody(v.tag); }
    static void print(TvxPrinter& p, const TvxKernelBody& v) { p.kernelBody(v.tag); }
};
