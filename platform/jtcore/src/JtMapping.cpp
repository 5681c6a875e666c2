// Texture-space mappings: vertex positions into texture coordinates.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "jtcore/JtCore.h"
#include "Scratch.h"

namespace Jt {

namespace {

// Computes a texture coordinate pair for each vertex record and stores the pairs in one channel of
// the mesh's pool. genTexCoords drives this: it combines the caller's matrix with the inverse of
// the mapping matrix, lets the derived class's _compTexCoords fill the channel, then applies the
// texture matrix to the result. The derived classes differ in the formula they pass to PerRecord,
// which transforms, sizes and stores. Matrices act on row vectors, with the translation in
// elements 12 to 14, so the left factor of a product acts first.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The fourth column is not used, so there is no perspective divide. An identity matrix with
// element 12 set to 5 takes (1, 2, 3) to (6, 2, 3).
void Transform(const double m[16], const float p[3], double out[3])
{
    for (int c = 0; c < 3; ++c)
        out[c] = p[0] * m[0 * 4 + c] + p[1] * m[1 * 4 + c] + p[2] * m[2 * 4 + c] + m[3 * 4 + c];
}

// Cross product of b - a and c - a, not normalised: its length is twice the triangle's area, and
// zero when the corners lie on a line.
void Cross(const float* a, const float* b, const float* c, float n[3])
{
    const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    n[0] = u[1] * v[2] - u[2] * v[1];
    n[1] = u[2] * v[0] - u[0] * v[2];
    n[2] = u[0] * v[1] - u[1] * v[0];
}

// Calls param once per record in ascending order, which the tri-planar mapping relies on. The
// channel must not be negative, as it is converted to an unsigned size.
template <class Param>
void PerRecord(JtTopoMesh* mesh, const double matrix[16], int channel, Param param)
{
    const std::vector<float> xyz = MappingTriPlanar::s_transVtxCoords(*mesh, matrix);
    std::vector<float> uv(xyz.size() / 3 * 2);
    for (size_t r = 0; r < xyz.size() / 3; ++r) param(&xyz[r * 3], &uv[r * 2]);
    JtVtxRecPool& pool = mesh->vtxRecPool();
    // Channels below the wanted one are created empty: channel 2 on a pool with none makes three,
    // the first two without data.
    if (pool.texCoords.size() <= size_t(channel)) pool.texCoords.resize(size_t(channel) + 1);
    pool.texCoords[size_t(channel)] = std::move(uv);
}

double Longitude(double x, double y)
{
    double a = std::atan2(y, x);
    // atan2 gives minus pi to pi; lifting the negative half gives one turn from 0 to two pi. (0,
    // -1) becomes three quarters of a turn.
    return a < 0 ? a + 2 * std::numbers::pi : a;
}

}  // namespace

TexSpaceObject::TexSpaceObject()
{
    std::memcpy(mapping_, kIdentity, sizeof mapping_);
    std::memcpy(texture_, kIdentity, sizeof texture_);
}

void TexSpaceObject::setMappingCoordSystem(int system)
{
    if (system < 0 || system > 2) throw StdException(StdException::kBadIndex, "no such mapping coordinate system");
    coordSystem_ = system;
}

void TexSpaceObject::setMappingMatrix(const double matrix[16]) { std::memcpy(mapping_, matrix, sizeof mapping_); }

void TexSpaceObject::setTextureMatrix(const double matrix[16]) { std::memcpy(texture_, matrix, sizeof texture_); }

void TexSpaceObject::multiply(const double a[16], const double b[16], double out[16])
{
    // The product is built aside so that out may be the same array as a or b.
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

// Gauss-Jordan elimination on the matrix with the identity beside it: once the left half is
// reduced to the identity, the right half is the inverse.
bool TexSpaceObject::invert(const double m[16], double out[16])
{
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i * 4 + j];
            a[i][j + 4] = i == j;
        }
    for (int c = 0; c < 4; ++c) {
        // Taking the largest entry in the column limits rounding error and lets a matrix with a
        // zero on its diagonal still be inverted.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // Written as a negated test so that a NaN pivot is refused too.
        if (!(std::fabs(a[pivot][c]) > 1e-300)) return false;
        std::swap(a[c], a[pivot]);
        // Copied because the loop below overwrites the pivot itself; the factor f is copied for
        // the same reason.
        const double d = a[c][c];
        for (double& v : a[c]) v /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
            }
    }
    // Reached only on success, so a failed call leaves out untouched, and out may be m itself.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) out[i * 4 + j] = a[i][j + 4];
    return true;
}

void TexSpaceObject::genTexCoords(const double matrix[16], JtTopoMesh* mesh, int channel)
{
    if (!mesh) throw StdException(StdException::kNullMesh, "genTexCoords: no mesh");
    if (channel < 0 || channel > 7) throw StdException(StdException::kBadIndex, "genTexCoords: no such texture channel");
    JtCheckScratch("Jt::TexSpaceObject::genTexCoords");
    double inverse[16], m[16];
    if (!invert(mapping_, inverse)) throw StdException(StdException::kBadMatrix, "genTexCoords: singular mapping matrix");
    // A null matrix stands for the identity. Points go through the caller's matrix first and then
    // into the mapping's own frame: with a mapping shifted by 2 along x, a point at x = 5 is
    // mapped from x = 3.
    multiply(matrix ? matrix : kIdentity, inverse, m);
    _compTexCoords(mesh, m, channel);
    JtVtxRecPool& pool = mesh->vtxRecPool();
    if (pool.texCoords.size() <= size_t(channel)) return;
    for (size_t i = 0; i + 1 < pool.texCoords[size_t(channel)].size(); i += 2) {
        float* uv = &pool.texCoords[size_t(channel)][i];
        // Both values are read before either is written, because the second result still needs the
        // old first coordinate.
        const double u = uv[0], w = uv[1];
        // Only the planar part of the texture matrix counts. With element 0 at 2, element 4 at 0
        // and element 12 at 0.5, a first coordinate of 0.25 becomes 1.
        uv[0] = static_cast<float>(u * texture_[0] + w * texture_[4] + texture_[12]);
        uv[1] = static_cast<float>(u * texture_[1] + w * texture_[5] + texture_[13]);
    }
}

// The object must have been made with new, since dropping the last reference deletes it.
JtRef<TexSpaceObject> TexSpaceObject::SharedSelf() { return JtRef<TexSpaceObject>(this); }

// Writes the type code, the coordinate system and the two matrices as raw memory, in the machine's
// own byte order. _deserializeJT108 reads the same order, so the two must change together.
void TexSpaceObject::_serializeJT108(std::vector<char>& out) const
{
    auto put = [&out](const void* p, size_t n) { out.insert(out.end(), static_cast<const char*>(p), static_cast<const char*>(p) + n); };
    const int type = MappingTypeCode();
    put(&type, sizeof type);
    put(&coordSystem_, sizeof coordSystem_);
    put(mapping_, sizeof mapping_);
    put(texture_, sizeof texture_);
}

bool TexSpaceObject::_deserializeJT108(const std::vector<char>& in, size_t& at)
{
    const size_t need = 2 * sizeof(int) + sizeof mapping_ + sizeof texture_;
    // The position is tested first, as the unsigned subtraction would wrap around if it lay past
    // the end.
    if (at > in.size() || in.size() - at < need) return false;
    int type = 0, system = 0;
    std::memcpy(&type, &in[at], sizeof type);
    std::memcpy(&system, &in[at + sizeof type], sizeof system);
    // Nothing has been assigned yet, so a refused block leaves both the object and the position as
    // they were.
    if (type != MappingTypeCode() || system < 0 || system > 2) return false;
    coordSystem_ = system;
    std::memcpy(mapping_, &in[at + 2 * sizeof(int)], sizeof mapping_);
    std::memcpy(texture_, &in[at + 2 * sizeof(int) + sizeof mapping_], sizeof texture_);
    // Leaves the position just after this block, ready for whatever follows it.
    at += need;
    return true;
}

void TexSpaceObject::_splitVtxRecs(JtVtxRecPool& pool, const std::vector<int>& records, int channel)
{
    if (channel < 0 || channel > 7) throw StdException(StdException::kBadIndex, "no such texture channel");
    // Whole records are duplicated, with all their channels; the channel argument is only checked.
    pool.duplicate(records);
}

void TexSpaceObject::_setTexCoords(JtVtxRecPool& pool, const std::vector<float>& coords, int channel)
{
    if (channel < 0 || channel > 7) throw StdException(StdException::kBadIndex, "no such texture channel");
    // Two floats per record: a pool of 4 records takes exactly 8.
    if (coords.size() != size_t(pool.numRecs()) * 2)
        throw StdException(StdException::kBadIndex, "texture coordinates do not match the vertex records");
    if (pool.texCoords.size() <= size_t(channel)) pool.texCoords.resize(size_t(channel) + 1);
    pool.texCoords[size_t(channel)] = coords;
}

// ---------------------------------------------------------------- tri-planar

std::vector<float> MappingTriPlanar::s_transVtxCoords(const JtTopoMesh& mesh, const double matrix[16])
{
    const std::vector<float>& in = mesh.vtxRecPool().coords;
    std::vector<float> out(in.size());
    for (size_t i = 0; i + 2 < in.size(); i += 3) {
        double q[3];
        Transform(matrix, &in[i], q);
        for (int a = 0; a < 3; ++a) out[i + size_t(a)] = static_cast<float>(q[a]);
    }
    return out;
}

void MappingTriPlanar::s_compTriNormal(const std::vector<float>& coords, int a, int b, int c, float normal[3])
{
    Cross(&coords[size_t(a) * 3], &coords[size_t(b) * 3], &coords[size_t(c) * 3], normal);
}

void MappingTriPlanar::s_compPolyNormal(const std::vector<float>& coords, const std::vector<int>& corners, int begin,
                                        int end, float normal[3])
{
    // Newell's sum, so that non-planar and concave polygons get a fair normal.
    float n[3] = {0, 0, 0};
    // Runs over the edges, the last one going back to the first corner. A counter-clockwise unit
    // square in the xy plane gives (0, 0, 2), twice its area along z.
    for (int k = begin; k < end; ++k) {
        const float* p = &coords[size_t(corners[size_t(k)]) * 3];
        const float* q = &coords[size_t(corners[size_t(k + 1 < end ? k + 1 : begin)]) * 3];
        n[0] += (p[1] - q[1]) * (p[2] + q[2]);
        n[1] += (p[2] - q[2]) * (p[0] + q[0]);
        n[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    // When the sum is zero the caller's normal stays, so callers set a default beforehand.
    if (n[0] != 0 || n[1] != 0 || n[2] != 0) std::copy(n, n + 3, normal);
}

int MappingTriPlanar::s_findProjectAxis(const std::vector<float>& coords, const std::vector<int>& corners, int begin,
                                        int end)
{
    float n[3] = {0, 0, 1};
    if (end - begin == 3) s_compTriNormal(coords, corners[size_t(begin)], corners[size_t(begin + 1)],
                                          corners[size_t(begin + 2)], n);
    else s_compPolyNormal(coords, corners, begin, end, n);
    const float x = std::fabs(n[0]), y = std::fabs(n[1]), z = std::fabs(n[2]);
    // Picks the axis of the largest component. Ties go to the later axis: (1, 1, 0) gives 1 and
    // (1, 0, 1) gives 2.
    return x > y && x > z ? 0 : y > z ? 1 : 2;
}

void MappingTriPlanar::_compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel)
{
    if (!mesh) throw StdException(StdException::kNullMesh, "no mesh");
    const std::vector<float>& normals = mesh->vtxRecPool().normals;
    // The callback gets no record number, so it counts along with PerRecord to find the matching
    // normal.
    size_t r = 0;
    PerRecord(mesh, matrix, channel, [&](const float* q, float* uv) {
        // Records without a normal are projected along z.
        int axis = 2;
        if (normals.size() >= (r + 1) * 3) {
            const float* n = &normals[r * 3];
            const float x = std::fabs(n[0]), y = std::fabs(n[1]), z = std::fabs(n[2]);
            axis = x > y && x > z ? 0 : y > z ? 1 : 2;
        }
        ++r;
        // Drops the coordinate along the chosen axis. A normal of (0, -1, 0) gives axis 1, so the
        // point (4, 5, 6) maps to (4, 6).
        uv[0] = axis == 0 ? q[1] : q[0];
        uv[1] = axis == 2 ? q[1] : q[2];
    });
}

// ---------------------------------------------------------------- the others

void MappingPlane::_compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel)
{
    if (!mesh) throw StdException(StdException::kNullMesh, "no mesh");
    PerRecord(mesh, matrix, channel, [](const float* q, float* uv) {
        uv[0] = q[0];
        uv[1] = q[1];
    });
}

void MappingSphere::_compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel)
{
    if (!mesh) throw StdException(StdException::kNullMesh, "no mesh");
    PerRecord(mesh, matrix, channel, [](const float* q, float* uv) {
        const double r = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2]);
        // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. The
        // centre has no direction and gets 0.
        const double colatitude = r > 0 ? std::acos(std::clamp(q[2] / r, -1.0, 1.0)) : 0;
        // Both results are fractions: of a full turn around z, and of the way from the +z pole to
        // the -z pole. (0, 1, 0) gives (0.25, 0.5).
        uv[0] = static_cast<float>(Longitude(q[0], q[1]) / (2 * std::numbers::pi));
        uv[1] = static_cast<float>(colatitude / std::numbers::pi);
    });
}

void MappingCylinder::_compTexCoords(JtTopoMesh* mesh, const double matrix[16], int channel)
{
    if (!mesh) throw StdException(StdException::kNullMesh, "no mesh");
    PerRecord(mesh, matrix, channel, [](const float* q, float* uv) {
        uv[0] = static_cast<float>(Longitude(q[0], q[1]) / (2 * std::numbers::pi));
        // The height is passed on unscaled, and the distance from the axis has no effect.
        uv[1] = q[2];
    });
}

}  // namespace Jt
