#pragma once

// Numeric, geometric and lookup functions shared by the writers and the readers.

#include <string>
#include <type_traits>

#include "gxkernel/gx.h"
#include "norix_api/Array.h"
#include "norix_api/Geometry.h"
#include "norix_api/Map.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"

class TvxString;
namespace norix_api {
class Object;
}
namespace norix60 {
class eAnn3DOutlineEnum;
}

namespace morvane {

// Runs its scope under the "C" locale for all categories and puts the saved locale
// back at its end.
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;
    bool Applied() const { return applied; }

private:
    std::string savedLocale;
    bool applied = false;
};

// A whole decimal number in the "C" locale: leading blanks are allowed, trailing
// characters and range errors are not. out is 0 unless the text is accepted.
bool ParseDoubleStrict(const norix_api::String& text, double& out);
// A text written with "%f" (exactly six decimals) and not 0 comes back as "%f" of its
// value times scale; any other text comes back unchanged.
norix_api::String ScaleNumericText(norix_api::String text, double scale);
// A length kept as a text, scaled when the whole text is a number in any format: the
// six-decimal form stays so, other numbers are printed shortest ("3.2" in metres is
// "3200" in millimetres and back). Any other text is kept as it is.
norix_api::String ScaleLengthText(norix_api::String text, double scale);

// q = (w, x, y, z) of a rotation by degrees about axis (normalised unless its length is 0).
void AxisAngleToQuaternion(double q[4], const norix_api::Vector& axis, double degrees);
// The matrix of q, not normalised first, rows as the writers expect them.
void QuaternionToTransf(const double q[4], norix_api::Transf& out);
// A unit vector perpendicular to p0 - p1; (0, 1, 0) when the points coincide.
void PerpendicularUnitVector(const double p0[3], const double p1[3], norix_api::Vector& out);
void CrossProduct3(const double a[3], const double b[3], double out[3]);
void ScaleVector3(const double v[3], double s, double out[3]);
// True when both are null, or neither and every pair of the n values is within 1e-8.
bool DoubleArraysEqual(const double* a, const double* b, int n);

// Appends the value to the key's list, the list made on the key's first value (the
// map's owner deletes the lists).
template <class K, class V>
void AppendToListOf(norix_api::Map<K, norix_api::Array<V>*>& map, const std::type_identity_t<K>& key,
                    const std::type_identity_t<V>& value)
{
    norix_api::Array<V>** list = map.Find(key);
    if (!list) {
        map.Insert(key, new norix_api::Array<V>());
        list = map.Find(key);
    }
    (*list)->Append(value);
}

// Expresses every point of xyz (whole points, three values each) in the frame of the
// origin and the three directions, through a kernel transformation. Returns 0.
int TransformPointsToFrame(norix_api::Array<double>& xyz, const norix_api::Vector& origin,
                           const norix_api::Vector& dirA, const norix_api::Vector& dirB, const norix_api::Vector& dirC);

// False for null; true for a norix60 Instance or ProductInstance.
bool IsInstanceOrProductInstance(norix_api::Object* object);

// The JT PMI type code of an annotation class name (fromDocumentName) or of a
// toolkit PMI class name (otherwise), with the other name of its row in other.
// 0 and other unchanged for an unknown name.
int MapPmiClassName(const norix_api::String& name, norix_api::String& other, bool fromDocumentName);

// The outline of a toolkit outline name ("RECTANGLE" is Box ...); any other name
// gives the value the SDK reads from the same text.
norix60::eAnn3DOutlineEnum OutlineNameToEnum(const TvxString& name);

// The kernel attribute definitions "TRANSLATOR/DRAW_STYLE", "TRANSLATOR/FGID" and
// "TRANSLATOR/VISIBILITY", created in the kernel session by the first caller; 0 when
// the kernel creates none.
GX_ATTDEF_t GetDrawStyleAttdef();
GX_ATTDEF_t GetFgidAttdef();
GX_ATTDEF_t GetVisibilityAttdef();

// The number of units of a JT unit code (the numbering of "adapters/JT/export/Units")
// in one metre; 1 for unknown codes. The result is always ok.
norix_api::Result UnitScale(int unitCode, double& scale);

}  // namespace morvane
