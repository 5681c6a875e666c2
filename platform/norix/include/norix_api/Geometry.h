#pragma once

#include "norix_api/Export.h"

namespace norix_api {

struct NORIX_API Vector {
    double x = 0, y = 0, z = 0;

    Vector() = default;
    Vector(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    Vector operator+(const Vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector operator-(const Vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector operator*(double s) const { return {x * s, y * s, z * s}; }
    Vector operator-() const { return {-x, -y, -z}; }
    bool operator==(const Vector& o) const = default;
    double Dot(const Vector& o) const { return x * o.x + y * o.y + z * o.z; }
    Vector Cross(const Vector& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Length() const;
    // Scales to unit length; a zero vector stays as it is. False then.
    bool Normalise();
};

// A placement as a 4x4 matrix M[row][column] acting on column vectors: the
// translation stands in column 3 and row 3 is (0, 0, 0, 1) for affine placements.
class NORIX_API Transf {
public:
    Transf();  // identity
    // m holds M[row][column] at m[4 * row + column].
    void FromMatrix4x4(const double m[16]);
    void ToMatrix4x4(double m[16]) const;
    double At(int row, int column) const { return m_[4 * row + column]; }
    bool IsIdentity() const;
    Vector TransformPoint(const Vector& p) const;
    Vector TransformDirection(const Vector& d) const;
    // The SDK's product: (a * b) applies b first, then a.
    Transf operator*(const Transf& b) const;
    // False when the matrix is singular; out is then left as it was.
    bool Inverse(Transf& out) const;
    bool operator==(const Transf& o) const;

private:
    double m_[16];
};

}  // namespace norix_api
