/*
 * Holds independent helpers for translating between the toolkit, the SDK and the kernel: number
 * text, vector maths, kernel attribute definitions, name tables and unit factors. Number text is
 * parsed under the "C" locale, which a scope object sets and then puts back, and the length scaler
 * builds on that strict parser. The attribute getters share one routine that looks a definition up
 * by name before creating it. The lookups have a fallback for unknown input instead of failing:
 * the text itself, a zero code or a factor of 1.
 */
#include "frame/SharedFunctions.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "norix60/Model.h"
#include "tervex/TvxString.h"

namespace morvane {

using norix_api::String;
using norix_api::Vector;

// ---- Locale and numbers ----

CLocaleScope::CLocaleScope()
{
    // A null second argument only asks for the current locale. The name is copied before the next
    // call because setlocale may overwrite the text it returned.
    if (const char* current = std::setlocale(LC_ALL, nullptr)) savedLocale = current;
    applied = std::setlocale(LC_ALL, "C") != nullptr;
}

CLocaleScope::~CLocaleScope()
{
    // An empty name means the query failed. It must not be passed on, since setlocale takes "" as
    // a request for the environment's locale.
    if (!savedLocale.empty()) std::setlocale(LC_ALL, savedLocale.c_str());
}

// Accepts the text only if strtod uses all of it: "2.5" gives 2.5, while "2.5mm" and "2,5" fail.
// On failure out is 0.
bool ParseDoubleStrict(const String& text, double& out)
{
    out = 0;
    if (text.IsEmpty()) return false;
    CLocaleScope scope;
    std::string bytes = text.ToUtf8();
    const char* begin = bytes.c_str();
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so a value left by an earlier call
    // would be mistaken for one.
    errno = 0;
    double value = std::strtod(begin, &end);
    if (errno == ERANGE) return false;
    if (end == begin || end != begin + bytes.size()) return false;
    out = value;
    return true;
}

// Scales only text that is already in the six-decimal form of "%f". With scale 10, "2.500000"
// becomes "25.000000", but "2.5" comes back unchanged because it would print as "2.500000".
String ScaleNumericText(String text, double scale)
{
    if (text.IsEmpty()) return text;
    double value = std::atof(text.ToUtf8().c_str());
    if (value == 0) return text;
    if (String::Format("%f", value) != text) return text;
    return String::Format("%f", value * scale);
}

String ScaleLengthText(String text, double scale)
{
    // Digits, signs, point and exponent only: no blanks, hexadecimal, infinities or NaN.
    double value = 0;
    // The character test comes first because strtod by itself also takes leading blanks, "0x10",
    // "inf" and "nan". Zero and text that does not parse are returned as they came.
    if (text.ToUtf8().find_first_not_of("0123456789+-.eE") != std::string::npos ||
        !ParseDoubleStrict(text, value) || value == 0)
        return text;
    // The result keeps the style of the input: with scale 10, "2.500000" gives "25.000000" and
    // "2.5" gives "25".
    if (String::Format("%f", value) == text) return String::Format("%f", value * scale);
    return String::Format("%.15g", value * scale);
}

// ---- Vectors and quaternions ----

void AxisAngleToQuaternion(double q[4], const Vector& axis, double degrees)
{
    // Half the angle in radians: degrees * pi / 180, divided by 2. A turn of 90 degrees about z
    // gives q = (0.7071, 0, 0, 0.7071), with the scalar part first.
    double h = degrees * std::numbers::pi / 360.0;
    Vector a = axis;
    a.Normalise();  // a zero axis stays as it is
    double s = std::sin(h);
    q[0] = std::cos(h);
    q[1] = s * a.x;
    q[2] = s * a.y;
    q[3] = s * a.z;
}

void QuaternionToTransf(const double q[4], norix_api::Transf& out)
{
    // The formulas hold for a unit quaternion, scalar part first; q is not normalised here. For
    // (0.7071, 0, 0, 0.7071) the first row becomes (0, 1, 0) and the second (-1, 0, 0).
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double m[16] = {
        2 * (w * w + x * x - 0.5), 2 * (x * y + w * z),       2 * (x * z - w * y),       0,
        2 * (x * y - w * z),       2 * (w * w + y * y - 0.5), 2 * (y * z + w * x),       0,
        2 * (x * z + w * y),       2 * (y * z - w * x),       2 * (w * w + z * z - 0.5), 0,
        0,                         0,                         0,                         1,
    };
    out.FromMatrix4x4(m);
}

void PerpendicularUnitVector(const double p0[3], const double p1[3], Vector& out)
{
    Vector d(p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]);
    double length = d.Length();
    // Coincident points have no direction, so a fixed unit vector is given instead of dividing by
    // zero.
    if (length == 0) {
        out = Vector(0, 1, 0);
        return;
    }
    Vector n = d * (1.0 / length);
    double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    Vector h;
    // The helper axis is one along which d does not have its largest component, so it is never
    // parallel to d and the cross product cannot vanish. For d = (2, 0, 0) it is y, and the result
    // is (0, 0, 1).
    if (ax >= ay && ax >= az) h = Vector(0, 1, 0);
    else if (ay >= ax && ay >= az) h = Vector(-1, 0, 0);
    else h = Vector(1, 0, 0);
    out = n.Cross(h);
    out.Normalise();
}

void CrossProduct3(const double a[3], const double b[3], double out[3])
{
    // All three components are computed before out is written, so out may be the same array as a
    // or b.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void ScaleVector3(const double v[3], double s, double out[3])
{
    for (int i = 0; i < 3; ++i) out[i] = s * v[i];
}

// Compares with an absolute tolerance, whatever the size of the values. Two null arrays are equal;
// a null and a non-null one are not.
bool DoubleArraysEqual(const double* a, const double* b, int n)
{
    if (!a && !b) return true;
    if (!a || !b) return false;
    // The test is written as "not less than" so that a NaN, for which every comparison is false,
    // makes the arrays unequal.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) < 1e-8)) return false;
    return true;
}

int TransformPointsToFrame(norix_api::Array<double>& xyz, const Vector& origin, const Vector& dirA, const Vector& dirB,
                           const Vector& dirC)
{
    // The three directions fill the rows and the translation stays zero, because the origin is
    // subtracted from each point before the transform is applied.
    GX_TRANSF_sf_t sf = {{{dirA.x, dirA.y, dirA.z, 0},
                          {dirB.x, dirB.y, dirB.z, 0},
                          {dirC.x, dirC.y, dirC.z, 0},
                          {0, 0, 0, 1}}};
    GX_TRANSF_t transf = GX_ENTITY_null;
    if (GX_TRANSF_create(&sf, &transf) != GX_ERROR_no_errors) return 0;
    // Adding 3 on the left avoids the unsigned wrap that Count() - 3 would give for a short array.
    // Of 7 values two points are moved and the last value stays.
    for (size_t i = 0; i + 3 <= xyz.Count(); i += 3) {
        GX_VECTOR_t v = {{xyz[i] - origin.x, xyz[i + 1] - origin.y, xyz[i + 2] - origin.z}};
        GX_VECTOR_t result;
        // A point the kernel cannot transform keeps its old coordinates, and the loop goes on with
        // the next.
        if (GX_VECTOR_transform(v, transf, &result) != GX_ERROR_no_errors) continue;
        for (int k = 0; k < 3; ++k) xyz[i + k] = result.coord[k];
    }
    GX_ENTITY_delete(1, &transf);
    return 0;
}

// ---- Kernel attribute definitions ----

namespace {

struct AttdefField {
    const char* name;
    int type;
};

// An existing definition of that name is returned as it is, without comparing its owners or
// fields, so the lists given here count only when it is created. The null entity means that
// creation failed.
GX_ATTDEF_t FindOrCreateAttdef(const char* name, std::initializer_list<GX_CLASS_t> owners,
                               std::initializer_list<AttdefField> fields)
{
    GX_ATTDEF_t attdef = GX_ENTITY_null;
    if (GX_ATTDEF_find(name, &attdef) == GX_ERROR_no_errors && attdef != GX_ENTITY_null) return attdef;
    std::vector<int> types;
    std::vector<const char*> names;
    for (const AttdefField& f : fields) {
        types.push_back(f.type);
        names.push_back(f.name);
    }
    // The structure only points at the name, the owner list and the two vectors, so they must stay
    // alive and unchanged until the create call returns. Types and names are parallel arrays in
    // the order of the fields.
    GX_ATTDEF_sf_t sf{};
    sf.name = name;
    sf.attdef_class = 5806;
    sf.n_owner_types = static_cast<int>(owners.size());
    sf.owner_types = owners.begin();
    sf.n_fields = static_cast<int>(types.size());
    sf.field_types = types.data();
    sf.field_names = names.data();
    attdef = GX_ENTITY_null;
    if (GX_ATTDEF_create_2(&sf, &attdef) != GX_ERROR_no_errors) return GX_ENTITY_null;
    return attdef;
}

}  // namespace

GX_ATTDEF_t GetDrawStyleAttdef()
{
    return FindOrCreateAttdef("TRANSLATOR/DRAW_STYLE", {5002, 2501, 5001}, {{"style", 5903}, {"width", 5902}});
}

GX_ATTDEF_t GetFgidAttdef()
{
    return FindOrCreateAttdef("TRANSLATOR/FGID", {5004, 5002, 2501, 5001}, {{"group id", 5901}});
}

GX_ATTDEF_t GetVisibilityAttdef()
{
    return FindOrCreateAttdef("TRANSLATOR/VISIBILITY", {5002, 2501, 5001}, {{"visible", 5901}});
}

bool IsInstanceOrProductInstance(norix_api::Object* object)
{
    return object && (object->Is(norix60::norixClassInstance) || object->Is(norix60::norixClassProductInstance));
}

// Translates the toolkit's outline name through a table, so "RECTANGLE" gives the box outline.
// "TRIANGLE" and "FIX_TRIANGLE" share one value, so the name cannot be recovered from it.
norix60::eAnn3DOutlineEnum OutlineNameToEnum(const TvxString& name)
{
    using E = norix60::eAnn3DOutlineEnum;
    static const struct {
        const char* name;
        norix60::eAnn3DOutlineEnumValue value;
    } kOutlines[] = {
        {"RECTANGLE", norix60::eAnn3DOutlineEnumBox},
        {"SQUARE", norix60::eAnn3DOutlineEnumSquare},
        {"CIRCLE", norix60::eAnn3DOutlineEnumCircle},
        {"RIGHT_FLAG", norix60::eAnn3DOutlineEnumFlagRight},
        {"SCORED_CIRCLE", norix60::eAnn3DOutlineEnumScoredCircle},
        {"DIAMOND", norix60::eAnn3DOutlineEnumDiamond},
        {"TRIANGLE", norix60::eAnn3DOutlineEnumTriangle},
        {"FIX_TRIANGLE", norix60::eAnn3DOutlineEnumTriangle},
        {"ELLIPSE", norix60::eAnn3DOutlineEnumEllipse},
        {"OBLONG", norix60::eAnn3DOutlineEnumOblong},
        {"BOTH_FLAG", norix60::eAnn3DOutlineEnumFlagBoth},
        {"LEFT_FLAG", norix60::eAnn3DOutlineEnumFlagLeft},
        {"RIGHT_OBLONG", norix60::eAnn3DOutlineEnumOblongRight},
        {"LEFT_OBLONG", norix60::eAnn3DOutlineEnumOblongLeft},
        {"SCORED_RECTANGLE", norix60::eAnn3DOutlineEnumScoredRectangle},
        {"PARALLELOGRAM", norix60::eAnn3DOutlineEnumParallelogram},
        {"FIXED_SUPPORT", norix60::eAnn3DOutlineEnumFixedSupport},
        {"NOTA", norix60::eAnn3DOutlineEnumNota},
        {"SET", norix60::eAnn3DOutlineEnumSet},
        {"SYMMETRICAL_SET", norix60::eAnn3DOutlineEnumSymmetricalSet},
        {"SYMMETRICAL_PART", norix60::eAnn3DOutlineEnumSymmetricalPart},
        {"STICKING", norix60::eAnn3DOutlineEnumSticking},
        {"UNDERLINED", norix60::eAnn3DOutlineEnumUnderline},
    };
    for (const auto& outline : kOutlines)
        if (name == outline.name) return E(outline.value);
    // A name outside the table is handed to the enum as text.
    return E(String(name.units()));
}

// ---- The class-name table ----

namespace {

struct ClassNameRow {
    String documentName;
    int code;
    String toolkitName;
};

// Built on the first call and kept. Row order matters where a name occurs twice: "RefPoint" and
// "Point" both map to "ReferencePoint", and the way back finds "RefPoint" because its row comes
// first.
const std::vector<ClassNameRow>& ClassNameTable()
{
    static const std::vector<ClassNameRow> rows = {
        {"CoordinateSystem", 157, "CoordinateSystem"},
        {"Line", 155, "ReferenceAxis"},
        {"Circle", 163, "ReferenceCircle"},
        {"Plane", 156, "ReferencePlane"},
        {"Cylinder", 164, "ReferenceCylinder"},
        {"RefPoint", 154, "ReferencePoint"},
        {"Point", 154, "ReferencePoint"},
        {"Dimension", 124, "Dimension"},
        {"DatumFeatureSymbol", 128, "DatumFeatureSymbol"},
        {"DatumTarget", 129, "DatumTarget"},
        {"FeatureControlFrame", 127, "FeatureControlFrame"},
        {"Locator", 139, "Locator"},
        {"LineWeld", 131, "LineWeld"},
        {"MeasurementPoint", 138, "MeasurementPoint"},
        {"UserDefinedSymbol", 140, "UserDefinedSymbol"},
        {"Note", 136, "Note"},
        {"SurfaceFinish", 126, "SurfaceFinish"},
        {"SpotWeld", 130, "SpotWeld"},
        {"Section", 159, "Section"},
        {"FitDesignation", 161, "FitDesignation"},
        {"ProductView", 148, "ModelView"},
        {"Folder", 152, "ViewSet"},
        {"ModelViewList", 149, "ModelViewList"},
        {"GDEInstanceGroup", 151, "DesignGroup"},
        {"Ann3DRegion", 158, "Region"},
        {"Ann3DOrganisation", 135, "Organisation"},
        {"Chamfer", 167, "Chamfer"},
        {"Ann3DeMarking", 147, "eMarking"},
        {"CuttingPlaneSymbol", 145, "CuttingPlaneSymbol"},
        {"BundleDressingNote", 144, "BundleDressingNote"},
        {"AttributeNote", 143, "AttributeNote"},
        {"CoordinateNote", 142, "CoordinateNote"},
        {"Balloon", 137, "Balloon"},
        {"PartSpec", 134, "PartSpec"},
        {"ProcessSpec", 133, "ProcessSpec"},
        {"MaterialSpec", 132, "MaterialSpec"},
        {"Fastener", 125, "Fastener"},
        {"CircleCentre", 141, "CircleCentre"},
        {"Centerline", 160, "Centerline"},
    };
    return rows;
}

}  // namespace

// Searches one name column and gives the other: from the document side, "Line" yields
// "ReferenceAxis" and 155. When no row matches, it returns 0, a code no row uses, and leaves other
// untouched.
int MapPmiClassName(const String& name, String& other, bool fromDocumentName)
{
    for (const ClassNameRow& row : ClassNameTable()) {
        if ((fromDocumentName ? row.documentName : row.toolkitName) == name) {
            other = fromDocumentName ? row.toolkitName : row.documentName;
            return row.code;
        }
    }
    return 0;
}

// ---- Units ----

norix_api::Result UnitScale(int unitCode, double& scale)
{
    // Indexed directly by unit code, so the order of the entries must not change. Each is the
    // number of units in one metre: 0.0254 metres times entry 7 is 1 inch.
    static constexpr double kUnitsPerMetre[] = {
        1.0,                   // 0 unknown
        1000000.0,             // 1 micrometres
        1000.0,                // 2 millimetres
        100.0,                 // 3 centimetres
        10.0,                  // 4 decimetres
        1.0,                   // 5 metres
        0.001,                 // 6 kilometres
        39.37007874015748,     // 7 inches
        3.280839895013124,     // 8 feet
        1.0936132983377078,    // 9 yards
        0.000621371192237334,  // 10 miles
        39370.078740157485,    // 11 mils
    };
    scale = 1.0;
    // Codes outside 1 to 11 keep the factor 1.0, the same as metres, and no error is reported for
    // them.
    if (unitCode >= 1 && unitCode <= 11) scale = kUnitsPerMetre[unitCode];
    return norix_api::Result();
}

}  // namespace morvane
