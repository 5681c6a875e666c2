// Transforms, materials, texture images and crosshatch patterns.

#include <cstdint>
#include <cstring>

#include "tervex/Tvx.h"

// ---- TvxTransform ----

namespace {

// Stored column by column, so elements 12 to 14 are the translation. setElement and operator*=
// also start from this where no matrix has been set.
constexpr TvxMatrix kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Compares by representation: == on doubles would call -0 and 0 equal, and a NaN different from
// itself.
uint64_t Bits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// The identity but for elements 12 to 14, bit for bit (so -0 is not taken for 0).
bool OnlyMoves(const double elements[16])
{
    // Elements 12 to 14 may hold anything, as the short form stores them as they are. A -0 in
    // element 1 makes this false, so that matrix is kept in full and copyTo gives back the same
    // bits.
    for (size_t i = 0; i < 16; ++i)
        if ((i < 12 || i == 15) && Bits(elements[i]) != Bits(kIdentity[i])) return false;
    return true;
}

}  // namespace

// Picks one of two storage forms: the three values in move_ when the matrix only translates, or a
// heap block of sixteen doubles otherwise. form_ carries the flags and the block's address in one
// word, so the two have to be changed together.
void TvxCompactMatrix::assign(const double elements[16])
{
    if (OnlyMoves(elements)) {
        // A block still held has to go before form_ is marked kMove, because its address sits in
        // the same word as the flag.
        drop();
        form_ |= kMove;
        std::memcpy(move_.data(), elements + 12, sizeof move_);
        return;
    }
    // A block already held is overwritten in place, so a run of general matrices allocates once.
    TvxMatrix* full = block();
    if (!full) {
        full = new TvxMatrix;
        // The block's alignment has to leave the flag bits of its address zero. Only kSet is
        // carried over; kMove must not survive, since the values now live in the block.
        form_ = reinterpret_cast<uintptr_t>(full) | (form_ & kSet);
    }
    std::memcpy(full->data(), elements, sizeof(TvxMatrix));
}

void TvxCompactMatrix::copyTo(double elements[16]) const
{
    if (const TvxMatrix* full = block()) {
        std::memcpy(elements, full->data(), sizeof(TvxMatrix));
    } else if (shape() == kMove) {
        // The identity first, then the move over it: for a move of (5, 0, 2), elements 12 to 14
        // become 5, 0 and 2 while element 15 stays 1.
        std::memcpy(elements, kIdentity.data(), sizeof(TvxMatrix));
        std::memcpy(elements + 12, move_.data(), sizeof move_);
    } else {
        // With neither a block nor a move the result is zeros, not the identity. TvxTransform
        // therefore asks isSet before it reads.
        std::memset(elements, 0, sizeof(TvxMatrix));
    }
}

int TvxTransform::setElements(const double elements[16])
{
    // TVX_REFUSED lets the named call be made to fail. Because of the || it is asked only after
    // the argument has passed, and nothing has been changed by then.
    if (!elements || TVX_REFUSED("setElements")) return 0;
    fElements.value().assign(elements);
    // The getters go by isSet, so a setter has to mark the field as well as store into it.
    fElements.mark(true);
    return 1;
}

int TvxTransform::setElement(int index, double value)
{
    if (index < 0 || index > 15 || TVX_REFUSED("setElement")) return 0;
    // The matrix is expanded, changed and assigned again, because the short form has no slot for
    // most elements and one new value may call for the other form. On an unset transform,
    // setElement(12, 5) gives a move by 5 along x.
    TvxMatrix m = fElements.isSet() ? fElements.value().matrix() : kIdentity;
    m[size_t(index)] = value;
    fElements.value().assign(m.data());
    fElements.mark(true);
    return 1;
}

int TvxTransform::getElements(double elements[16]) const
{
    if (!elements || !fElements.isSet() || TVX_REFUSED("getElements")) return 0;
    fElements.value().copyTo(elements);
    return 1;
}

// Hands the caller a new array of sixteen floats from tvx_detail::Allocate, narrowed from the
// stored doubles. The pointer is null whenever 0 is returned.
int TvxTransform::getElements(float*& elements) const
{
    elements = nullptr;
    if (!fElements.isSet() || TVX_REFUSED("getElements")) return 0;
    elements = static_cast<float*>(tvx_detail::Allocate(sizeof(float) * 16));
    if (!elements) return 0;
    const TvxMatrix m = fElements.value().matrix();
    for (size_t i = 0; i < 16; ++i) elements[i] = static_cast<float>(m[i]);
    return 1;
}

// Sets this to this times other, so for column vectors other acts first. An unset side counts as
// the identity, and the result is marked set even if both were unset.
TvxTransform& TvxTransform::operator*=(const TvxTransform& other)
{
    // Both sides are copied out before the assign, so t *= t works too.
    const TvxMatrix a = fElements.isSet() ? fElements.value().matrix() : kIdentity;
    const TvxMatrix b = other.fElements.isSet() ? other.fElements.value().matrix() : kIdentity;
    // Column by column: element 4c + r is row r of column c.
    TvxMatrix product{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            // Starting from +0 matters: adding a -0 product leaves +0, so two finite moves,
            // negative ones included, multiply to a matrix that OnlyMoves still accepts.
            double sum = 0;
            // Row r of a against column c of b. For moves by 1 and by 2 along x, element 12 is
            // a[0] * b[12] + a[12] * b[15] = 2 + 1 = 3.
            for (int k = 0; k < 4; ++k) sum += a[size_t(4 * k + r)] * b[size_t(4 * c + k)];
            product[size_t(4 * c + r)] = sum;
        }
    fElements.value().assign(product.data());
    fElements.mark(true);
    return *this;
}

// ---- TvxMaterial ----

namespace {

// Copies the four floats and keeps the code beside them, so the caller's array is not needed
// afterwards. A null rgba leaves the field as it was.
int SetColour(TvxField<TvxColour>& field, const float rgba[4], int code)
{
    if (!rgba) return 0;
    field.value() = TvxColour{TvxRGBA{rgba[0], rgba[1], rgba[2], rgba[3]}, code};
    field.mark(true);
    return 1;
}

// Gives the caller a new array of four floats. code may be null, and is written only on success.
int GetColour(const TvxField<TvxColour>& field, float*& rgba, int* code)
{
    rgba = nullptr;
    if (!field.isSet()) return 0;
    rgba = static_cast<float*>(tvx_detail::Allocate(sizeof(float) * 4));
    if (!rgba) return 0;
    std::memcpy(rgba, std::get<0>(field.value()).data(), sizeof(float) * 4);
    if (code) *code = std::get<1>(field.value());
    return 1;
}

}  // namespace

int TvxMaterial::setAmbient(const float rgba[4], int code) { return TVX_REFUSED("setAmbient") ? 0 : SetColour(fAmbient, rgba, code); }

int TvxMaterial::setDiffuse(const float rgba[4], int code, int alphaCode)
{
    // The alpha code is stored only once the colour has been accepted, so a null rgba changes
    // neither field.
    if (TVX_REFUSED("setDiffuse") || !SetColour(fDiffuse, rgba, code)) return 0;
    fDiffuseAlphaCode.value() = alphaCode;
    fDiffuseAlphaCode.mark(true);
    return 1;
}

int TvxMaterial::setSpecular(const float rgba[4], int code) { return TVX_REFUSED("setSpecular") ? 0 : SetColour(fSpecular, rgba, code); }

int TvxMaterial::setEmission(const float rgba[4], int code) { return TVX_REFUSED("setEmission") ? 0 : SetColour(fEmission, rgba, code); }

int TvxMaterial::getAmbient(float*& rgba) const { return TVX_REFUSED("getAmbient") ? 0 : GetColour(fAmbient, rgba, nullptr); }

int TvxMaterial::getAmbient(float*& rgba, int& code) const { return TVX_REFUSED("getAmbient") ? 0 : GetColour(fAmbient, rgba, &code); }

int TvxMaterial::getDiffuse(float*& rgba) const { return TVX_REFUSED("getDiffuse") ? 0 : GetColour(fDiffuse, rgba, nullptr); }

int TvxMaterial::getDiffuse(float*& rgba, int& code, int& alphaCode) const
{
    if (TVX_REFUSED("getDiffuse") || !GetColour(fDiffuse, rgba, &code)) return 0;
    // setDiffuse stores both fields together, so the isSet test on the colour in GetColour answers
    // for the alpha code as well.
    alphaCode = fDiffuseAlphaCode.value();
    return 1;
}

int TvxMaterial::getSpecular(float*& rgba) const { return TVX_REFUSED("getSpecular") ? 0 : GetColour(fSpecular, rgba, nullptr); }

int TvxMaterial::getSpecular(float*& rgba, int& code) const { return TVX_REFUSED("getSpecular") ? 0 : GetColour(fSpecular, rgba, &code); }

int TvxMaterial::getEmission(float*& rgba) const { return TVX_REFUSED("getEmission") ? 0 : GetColour(fEmission, rgba, nullptr); }

int TvxMaterial::getEmission(float*& rgba, int& code) const { return TVX_REFUSED("getEmission") ? 0 : GetColour(fEmission, rgba, &code); }

// The unnamed int has no influence on the result.
int TvxMaterial::getReference(TvxReference& reference, int) const
{
    if (!fReference.isSet() || TVX_REFUSED("getReference")) return 0;
    reference = fReference.value();
    return 1;
}

// ---- TvxTexImage ----

int TvxTexImage::setWrapModes(int s, int t, int r)
{
    if (TVX_REFUSED("setWrapModes")) return 0;
    // One field holds all three modes, so a single mark covers them and they are set and read
    // together.
    fWrapModes.value() = TvxInt3{s, t, r};
    fWrapModes.mark(true);
    return 1;
}

int TvxTexImage::getWrapModes(int& s, int& t, int& r) const
{
    if (!fWrapModes.isSet() || TVX_REFUSED("getWrapModes")) return 0;
    s = fWrapModes.value()[0];
    t = fWrapModes.value()[1];
    r = fWrapModes.value()[2];
    return 1;
}

int TvxTexImage::setSize(float width, float height)
{
    if (TVX_REFUSED("setSize")) return 0;
    fSize.value() = TvxFloat2{width, height};
    fSize.mark(true);
    return 1;
}

int TvxTexImage::getSize(float& width, float& height) const
{
    // The tests come before the first write, so on failure the caller's width and height keep
    // their values.
    if (!fSize.isSet() || TVX_REFUSED("getSize")) return 0;
    width = fSize.value()[0];
    height = fSize.value()[1];
    return 1;
}

int TvxTexImage::setExternalFile(const TvxString& location, int flag)
{
    // An empty location is refused before either setter runs, so the old location and flag stay as
    // a pair.
    if (location.isEmpty() || TVX_REFUSED("setExternalFile")) return 0;
    // This picks the overload with one argument; it does not call itself.
    setExternalFile(location);
    setExternalFileFlag(flag);
    return 1;
}

// ---- TvxTexImageDescription ----

int TvxTexImageDescription::setImageLayout(int dimensions, int width, int height, int depth)
{
    // Zero is allowed where negative sizes are not: setPixelData counts a depth of 0 as one slice,
    // but finds no bytes for a width or height of 0 and returns 0.
    if (width < 0 || height < 0 || depth < 0 || TVX_REFUSED("setImageLayout")) return 0;
    fLayout.value() = TvxInt4{dimensions, width, height, depth};
    fLayout.mark(true);
    return 1;
}

int TvxTexImageDescription::getImageLayout(int& dimensions, int& width, int& height, int& depth) const
{
    if (!fLayout.isSet() || TVX_REFUSED("getImageLayout")) return 0;
    dimensions = fLayout.value()[0];
    width = fLayout.value()[1];
    height = fLayout.value()[2];
    depth = fLayout.value()[3];
    return 1;
}

int TvxTexImageDescription::setPixelFormat(int bitsPerChannel, int formatCode)
{
    if (TVX_REFUSED("setPixelFormat")) return 0;
    fPixelFormat.value() = TvxIntPair{bitsPerChannel, formatCode};
    fPixelFormat.mark(true);
    return 1;
}

int TvxTexImageDescription::getPixelFormat(int& bitsPerChannel, int& formatCode) const
{
    if (!fPixelFormat.isSet() || TVX_REFUSED("getPixelFormat")) return 0;
    bitsPerChannel = fPixelFormat.value()[0];
    formatCode = fPixelFormat.value()[1];
    return 1;
}

// Returns 0 when no format is set or its code is not in the table; the setPixelData that works out
// its own size then refuses the data.
int TvxTexImageDescription::bytesPerPixel() const
{
    if (!fPixelFormat.isSet()) return 0;
    int channels = 0;
    switch (fPixelFormat.value()[1]) {
    case 1: channels = 3; break;   // RGB
    case 2: channels = 4; break;   // RGBA
    case 3: channels = 1; break;   // L
    case 4: channels = 2; break;   // LA
    case 10: channels = 1; break;  // A
    default: return 0;
    }
    // A channel size of 0 or less counts as 8 bits.
    int bits = fPixelFormat.value()[0] > 0 ? fPixelFormat.value()[0] : 8;
    // Each channel is rounded up to whole bytes before multiplying: four channels of 12 bits take
    // 4 * ((12 + 7) / 8) = 8 bytes, not 6.
    return channels * ((bits + 7) / 8);
}

int TvxTexImageDescription::setPixelData(int level, const unsigned char* data)
{
    // The size comes from the layout and the pixel format, so both have to be set before this
    // overload is called.
    if (!fLayout.isSet()) return 0;
    // The leading 1LL keeps the product in 64 bits; in int, 65536 by 32768 pixels would already
    // overflow. An RGB image of 64 by 32 with depth 0 and 8 bits gives 64 * 32 * 1 * 3 = 6144.
    long long bytes = 1LL * fLayout.value()[1] * fLayout.value()[2] * (fLayout.value()[3] > 0 ? fLayout.value()[3] : 1) *
                      bytesPerPixel();
    // The other overload takes an int, so larger counts are turned away before the cast.
    if (bytes <= 0 || bytes > (1LL << 31) - 1) return 0;
    return setPixelData(level, data, static_cast<int>(bytes));
}

int TvxTexImageDescription::setPixelData(int level, const unsigned char* data, int byteCount)
{
    // The cap of 31 also bounds the resize below.
    if (level < 0 || level > 31 || !data || byteCount <= 0 || TVX_REFUSED("setPixelData")) return 0;
    auto& levels = fPixels.value();
    // Levels may come in any order: storing level 3 first makes four entries, and 0 to 2 stay
    // empty until their own data arrives.
    if (levels.size() <= size_t(level)) levels.resize(size_t(level) + 1);
    // Copies the bytes, replacing what the level held before.
    levels[size_t(level)].assign(data, data + byteCount);
    fPixels.mark(true);
    return 1;
}

int TvxTexImageDescription::getPixelData(int level, unsigned char*& data, int& byteCount) const
{
    data = nullptr;
    byteCount = 0;
    if (level < 0 || size_t(level) >= fPixels.value().size() || TVX_REFUSED("getPixelData")) return 0;
    data = tvx_detail::CopyOut(fPixels.value()[size_t(level)]);
    byteCount = static_cast<int>(fPixels.value()[size_t(level)].size());
    return data != nullptr;
}

// ---- Crosshatch patterns ----

TvxCrosshatchGroup* TvxCrosshatchPattern::addGroup()
{
    if (TVX_REFUSED("addGroup")) return nullptr;
    auto* group = TvxEntityFactory::create<TvxCrosshatchGroup>();
    // The field is marked only once a group is in the list, so a failed creation changes nothing.
    if (!group) return nullptr;
    fGroups.value().emplace_back(group);
    fGroups.mark(true);
    return group;
}

TvxCrosshatchGroup* TvxCrosshatchPattern::getGroup(int index) const
{
    if (index < 0 || index >= numGroups() || TVX_REFUSED("getGroup")) return nullptr;
    return fGroups.value()[size_t(index)].get();
}

int TvxCrosshatchGroup::addLine(int count, const TvxCrosshatchLineSegment* segments, float offset)
{
    // A count of 0 is valid and stores a line without segments; only then may the pointer be null.
    if (count < 0 || (count > 0 && !segments) || TVX_REFUSED("addLine")) return 0;
    std::vector<float> pairs;
    // Segments are stored flat as dash, gap, dash, gap, two floats for each.
    pairs.reserve(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        pairs.push_back(segments[i].dash);
        pairs.push_back(segments[i].gap);
    }
    fLines.value().emplace_back(std::move(pairs), offset);
    fLines.mark(true);
    return 1;
}

int TvxCrosshatchGroup::addLine(int count, const float* pairs, float offset)
{
    if (count < 0 || (count > 0 && !pairs)) return 0;
    // Reads 2 * count floats and goes through the overload above, so that storing, marking and
    // refusing happen in one place.
    std::vector<TvxCrosshatchLineSegment> segments(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) segments[size_t(i)] = {pairs[2 * i], pairs[2 * i + 1]};
    return addLine(count, segments.data(), offset);
}

// Turns the flat floats back into segments, in a new array for the caller. A line without segments
// succeeds with count 0 and a null pointer, so go by the return value and not by the pointer.
int TvxCrosshatchGroup::getLine(int index, int& count, TvxCrosshatchLineSegment*& segments, float& offset) const
{
    count = 0;
    segments = nullptr;
    if (index < 0 || index >= numLines() || TVX_REFUSED("getLine")) return 0;
    const auto& [pairs, off] = fLines.value()[size_t(index)];
    count = static_cast<int>(pairs.size() / 2);
    offset = off;
    if (count) {
        segments = static_cast<TvxCrosshatchLineSegment*>(tvx_detail::Allocate(sizeof(TvxCrosshatchLineSegment) * size_t(count)));
        if (!segments) return 0;
        for (int i = 0; i < count; ++i) segments[i] = {pairs[size_t(2 * i)], pairs[size_t(2 * i + 1)]};
    }
    return 1;
}
