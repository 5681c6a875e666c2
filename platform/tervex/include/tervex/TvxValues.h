#pragma once

// Value types of the entity fields. Each is a tuple, array or vector of types the
// generic codecs know, so that it is written, read and printed without more code.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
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
// The field's set flag rides in the form word.
class TVX_API TvxCompactMatrix {
public:
    TvxCompactMatrix() = default;  // every element 0, as a matrix never set reads
    // Moves carry the set flag with the value, as a field's move does; a copy could not
    // say whose flag it keeps, so there is none: elements go in through assign().
    TvxCompactMatrix(const TvxCompactMatrix&) = delete;
    TvxCompactMatrix& operator=(const TvxCompactMatrix&) = delete;
    TvxCompactMatrix(TvxCompactMatrix&& other) noexcept
        : form_(std::exchange(other.form_, kZero)), move_(other.move_)
    {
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
    bool isSet() const { return (form_ & kSet) != 0; }
    void mark(bool set) { form_ = shape() | (set ? kSet : 0); }

private:
    // Every element 0; the identity moved by move_; otherwise the block's address (aligned
    // to 8, so the set flag has a bit of its own).
    static constexpr uintptr_t kZero = 0;
    static constexpr uintptr_t kMove = 1;
    static constexpr uintptr_t kSet = 4;
    uintptr_t shape() const { return form_ & ~kSet; }
    TvxMatrix* block() const { return shape() > kMove ? reinterpret_cast<TvxMatrix*>(shape()) : nullptr; }
    // Back to the zero matrix, the set flag kept.
    void drop()
    {
        delete block();
        form_ &= kSet;
    }

    uintptr_t form_ = kZero;
    TvxVec3 move_{};
};

template <>
struct TvxKeepsSetFlag<TvxCompactMatrix> : std::true_type {};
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

// A list of held entities that most owners keep at one entry (a node's attributes: its
// transform): that entry sits in the word itself, a longer list in a vector of its own.
// The field's set flag rides in the word too: a list may be set and empty. Written,
// read and shown as the vector of references it stands for.
template <class T>
class TvxShortRefList {
public:
    TvxShortRefList() = default;
    TvxShortRefList(const TvxShortRefList&) = delete;
    TvxShortRefList& operator=(const TvxShortRefList&) = delete;
    TvxShortRefList(TvxShortRefList&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    TvxShortRefList& operator=(TvxShortRefList&& other) noexcept
    {
        if (this != &other) {
            clear();
            bits_ = std::exchange(other.bits_, 0);
        }
        return *this;
    }
    ~TvxShortRefList() { clear(); }

    size_t size() const { return many() ? list()->size() : (bits_ & kOne) != 0; }
    bool empty() const { return size() == 0; }
    T* at(size_t i) const { return many() ? (*list())[i].get() : one(); }
    void push_back(T* e)
    {
        if (many()) {
            list()->emplace_back(e);
        } else if ((bits_ & kOne) == 0) {
            if (e) e->ref();
            bits_ = reinterpret_cast<uintptr_t>(e) | kOne | (bits_ & kSet);
        } else {
            auto* longer = new std::vector<TvxEntityPtr<T>>{one(), e};
            T* first = one();
            bits_ = reinterpret_cast<uintptr_t>(longer) | kMany | (bits_ & kSet);
            if (first) first->unref();  // the vector holds it now
        }
    }
    void erase(size_t i)
    {
        if (many()) {
            list()->erase(list()->begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            T* e = one();
            bits_ &= kSet;
            if (e) e->unref();
        }
    }
    // Empty; the set flag stays as it is.
    void clear()
    {
        const uintptr_t was = bits_;
        bits_ &= kSet;
        if (was & kMany)
            delete reinterpret_cast<std::vector<TvxEntityPtr<T>>*>(was & ~kTags);
        else if (T* e = reinterpret_cast<T*>(was & ~kTags); e && (was & kOne))
            e->unref();
    }
    bool isSet() const { return (bits_ & kSet) != 0; }
    void mark(bool set) { bits_ = (bits_ & ~kSet) | (set ? kSet : 0); }

private:
    // The low bits: set, one entry in place (the rest is its address, null allowed), or
    // the address of a vector.
    static constexpr uintptr_t kSet = 1, kOne = 2, kMany = 4, kTags = 7;
    bool many() const { return (bits_ & kMany) != 0; }
    T* one() const { return reinterpret_cast<T*>(bits_ & ~kTags); }
    std::vector<TvxEntityPtr<T>>* list() const { return reinterpret_cast<std::vector<TvxEntityPtr<T>>*>(bits_ & ~kTags); }

    uintptr_t bits_ = 0;
};

template <class T>
struct TvxKeepsSetFlag<TvxShortRefList<T>> : std::true_type {};

template <class T>
struct TvxCodec<TvxShortRefList<T>> {
    static void put(TvxOut& out, const TvxShortRefList<T>& v)
    {
        out.putU64(v.size());
        for (size_t i = 0; i < v.size(); ++i) out.putEntity(v.at(i));
    }
    static bool get(TvxIn& in, TvxShortRefList<T>& v)
    {
        uint64_t n = 0;
        if (!in.getCount(n, 1)) return false;
        v.clear();
        for (uint64_t i = 0; i < n; ++i) {
            T* e = nullptr;
            if (!TvxGetRef(in, e)) return false;
            v.push_back(e);
        }
        return true;
    }
    static void print(TvxPrinter& p, const TvxShortRefList<T>& v)
    {
        p.raw("[" + std::to_string(v.size()) + "]");
        for (size_t i = 0; i < v.size(); ++i) {
            p.raw(" ");
            p.entity(v.at(i));
        }
    }
};

// A text kept in the entity while it is short (up to 22 units below 0x100, most names,
// or 11 others), else in one block of its length and units, a byte per unit when every
// unit is below 0x100; the field's set flag rides in the first byte. A TEXT field's
// value: set and got as a TvxString, written, read and shown as one.
class TVX_API TvxCompactText {
public:
    // The flag byte's bits from kBehind up are the set flags of the numbers that lie
    // right behind the text (TvxTextNumber): they belong to the text's place, not to
    // the text, and stay where they are when the text changes, goes or moves.
    static constexpr unsigned char kBehind = 8;

    TvxCompactText() = default;
    TvxCompactText(const TvxCompactText&) = delete;
    TvxCompactText& operator=(const TvxCompactText&) = delete;
    TvxCompactText(TvxCompactText&& other) noexcept
    {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        bytes_[0] = static_cast<unsigned char>(bytes_[0] & kOwn);
        other.forget();
    }
    TvxCompactText& operator=(TvxCompactText&& other) noexcept
    {
        if (this != &other) {
            drop();
            const auto behind = static_cast<unsigned char>(bytes_[0] & ~kOwn);
            std::memcpy(bytes_, other.bytes_, sizeof bytes_);
            bytes_[0] = static_cast<unsigned char>((bytes_[0] & kOwn) | behind);
            other.forget();
        }
        return *this;
    }
    ~TvxCompactText() { drop(); }

    // n UTF-16 code units from data (any alignment).
    void assign(const void* data, size_t n);
    void assign(const TvxString& text) { assign(text.units().data(), text.units().size()); }
    // The same text as other's.
    void assign(const TvxCompactText& other);
    // The count of code units.
    size_t size() const { return units().n; }
    void copyTo(TvxString& text) const;
    std::u16string wide() const;
    // As a text field is written: the count, then the units.
    void put(TvxOut& out) const;
    bool isSet() const { return (bytes_[0] & kSet) != 0; }
    void mark(bool set) { bytes_[0] = static_cast<unsigned char>((bytes_[0] & ~kSet) | (set ? kSet : 0)); }

private:
    // bytes_[0]: the flags; kept here: the count in bytes_[1], the units from bytes_[2];
    // else the block's address at bytes_ + 8 (null for no text): a 32-bit head (the count
    // times 2, plus 1 when each unit is kept in one byte), then the units.
    static constexpr unsigned char kSet = 1, kHere = 2, kNarrow = 4;
    static constexpr unsigned char kOwn = kSet | kHere | kNarrow;
    static_assert(kOwn < kBehind);
    static constexpr size_t kRoom = 22;
    struct Units {
        const unsigned char* at;
        size_t n;
        bool narrow;
    };
    Units units() const;
    unsigned char* block() const;
    // The units into out (room for size()).
    void widen(char16_t* out) const;
    void drop();
    // Empty and unset, without freeing: what the text held went elsewhere.
    void forget()
    {
        const auto behind = static_cast<unsigned char>(bytes_[0] & ~kOwn);
        std::memset(bytes_, 0, sizeof bytes_);
        bytes_[0] = behind;
    }

    alignas(8) unsigned char bytes_[24] = {};
};

template <>
struct TvxKeepsSetFlag<TvxCompactText> : std::true_type {};
template <>
struct TvxMayHold<TvxCompactText> : std::false_type {};

template <>
struct TvxCodec<TvxCompactText> {
    static void put(TvxOut& out, const TvxCompactText& v) { v.put(out); }
    static bool get(TvxIn& in, TvxCompactText& v)
    {
        uint32_t n = 0;
        if (!in.getU32(n)) return false;
        if (in.remaining() / 2 < n) return in.fail("text longer than its block");
        v.assign(in.cursor(), n);
        return in.skip(size_t(n) * 2);
    }
    static void print(TvxPrinter& p, const TvxCompactText& v) { p.text(v.wide()); }
};

// A whole number that lies right behind a TEXT field of its entity (Index 0) or behind
// another such number (Index 1), its set flag in a spare bit of the text's flag byte:
// a node's two numbers take a word between them, not a word each. Set and got as an
// int; written, read and shown as one. Assigning carries the number only: its set flag
// belongs to its place.
template <int Index>
class TvxTextNumber {
public:
    static_assert(Index == 0 || Index == 1);
    TvxTextNumber() = default;
    TvxTextNumber(const TvxTextNumber&) = delete;
    TvxTextNumber& operator=(const TvxTextNumber&) = delete;
    TvxTextNumber& operator=(TvxTextNumber&& other) noexcept
    {
        value_ = other.value_;
        return *this;
    }
    TvxTextNumber& operator=(int32_t v)
    {
        value_ = v;
        return *this;
    }
    operator int32_t() const { return value_; }  // NOLINT(google-explicit-constructor): read as the int it is
    bool isSet() const { return (flags() & kBit) != 0; }
    void mark(bool set) { flags() = static_cast<unsigned char>(set ? flags() | kBit : flags() & ~kBit); }

private:
    static constexpr unsigned char kBit = static_cast<unsigned char>(TvxCompactText::kBehind << Index);
    // The first byte of the text in front (its flags: TvxCompactText keeps them there).
    unsigned char& flags() const
    {
        auto* at = reinterpret_cast<unsigned char*>(const_cast<TvxTextNumber*>(this));
        return *(at - sizeof(TvxCompactText) - Index * sizeof(TvxTextNumber));
    }
    int32_t value_ = 0;
};
static_assert(sizeof(TvxTextNumber<0>) == 4 && std::is_standard_layout_v<TvxCompactText>);

template <int Index>
struct TvxKeepsSetFlag<TvxTextNumber<Index>> : std::true_type {};
template <int Index>
struct TvxMayHold<TvxTextNumber<Index>> : std::false_type {};

template <int Index>
struct TvxCodec<TvxTextNumber<Index>> {
    static void put(TvxOut& out, const TvxTextNumber<Index>& v) { out.putPod(int32_t(v)); }
    static bool get(TvxIn& in, TvxTextNumber<Index>& v)
    {
        int32_t n = 0;
        if (!in.getPod(n)) return false;
        v = n;
        return true;
    }
    static void print(TvxPrinter& p, const TvxTextNumber<Index>& v) { p.number(static_cast<long long>(int32_t(v))); }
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
