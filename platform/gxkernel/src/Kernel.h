#pragma once

// The kernel's inner model: one process-wide session holding entities by tag.

#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gxkernel/gx.h"

namespace gx {

using Vec = std::array<double, 3>;

inline Vec ToVec(const GX_VECTOR_t& v) { return {v.coord[0], v.coord[1], v.coord[2]}; }
inline GX_VECTOR_t ToGx(const Vec& v) { return {{v[0], v[1], v[2]}}; }
inline Vec operator+(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec operator-(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec operator*(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Inline: the mesh passes call these once or more per facet.
inline double Length(const Vec& v) { return std::sqrt(Dot(v, v)); }
inline bool Finite(double v) { return std::isfinite(v); }
inline bool Finite(const Vec& v) { return Finite(v[0]) && Finite(v[1]) && Finite(v[2]); }

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPrecision = 1e-8;     // the session's linear precision
constexpr double kOnCurve = 1e-6;       // how near a point must be to lie on a curve
constexpr double kSizeBox = 1000.0;     // half the parameter range of a line

// ---- Entities ----

struct Entity {
    int tag = 0;
    int cls = 0;
    int partition = 0;       // 0 for session entities (attribute definitions, partitions)
    int owner = 0;           // body of topology and used geometry; owner of an attribute
    std::vector<int> attribs; // in creation order
    virtual ~Entity() = default;
};

struct Curve : Entity {
    virtual GX_INTERVAL_t Interval() const = 0;
    // Position, and first derivative when d1 is not null.
    virtual void Eval(double t, Vec& p, Vec* d1) const = 0;
};

struct PointG : Entity {
    Vec pos{};
};

struct Line : Curve {
    Vec loc{}, axis{};
    GX_INTERVAL_t Interval() const override { return {{-kSizeBox, kSizeBox}}; }
    void Eval(double t, Vec& p, Vec* d1) const override;
};

struct Conic : Curve {  // circles (r1 == r2) and ellipses
    Vec centre{}, axis{}, ref{};
    double r1 = 0, r2 = 0;
    GX_INTERVAL_t Interval() const override { return {{0.0, kTwoPi}}; }
    void Eval(double t, Vec& p, Vec* d1) const override;
    Vec Yaxis() const { return Cross(axis, ref); }
};

struct Pline : Curve {
    std::vector<Vec> pts;
    bool closed = false;
    double t0 = 0;
    GX_INTERVAL_t Interval() const override { return {{t0, t0 + double(pts.size() - 1)}}; }
    void Eval(double t, Vec& p, Vec* d1) const override;
};

struct BCurve : Curve {
    int degree = 1;
    int dim = 3;              // 4 when rational (homogeneous)
    bool rational = false, periodic = false, closed = false;
    int form = GX_BCURVE_form_unset, knotType = GX_knot_unset, selfInt = GX_self_intersect_unset;
    std::vector<double> cp;   // n * dim
    std::vector<double> knots; // the full knot vector, n + degree + 1 values
    int N() const { return int(cp.size()) / dim; }
    GX_INTERVAL_t Interval() const override { return {{knots[size_t(degree)], knots[size_t(N())]}}; }
    void Eval(double t, Vec& p, Vec* d1) const override;
};

struct Plane : Entity {
    Vec loc{}, axis{}, ref{};
};

struct Mesh : Entity {
    std::vector<double> pos;   // 3 per vertex
    std::vector<double> nrm;   // 3 per vertex, or empty
    std::vector<int> tri;      // 3 per facet; facet i has tag tag + 1 + i
    mutable std::vector<double> derived; // vertex normals made from the facets when none were given
    int Facets() const { return int(tri.size() / 3); }
    Vec P(int v) const { return {pos[size_t(3 * v)], pos[size_t(3 * v + 1)], pos[size_t(3 * v + 2)]}; }
    const std::vector<double>& Normals() const;
};

struct Transf : Entity {
    double m[4][4]{};
};

struct Vertex : Entity {
    int point = 0;
};

struct Edge : Entity {
    int curve = 0;
    double t0 = 0, t1 = 0;
    int v[2]{0, 0};
};

struct Loop : Entity {
    std::vector<int> edges;
};

struct Face : Entity {
    int surf = 0;
    std::vector<int> loops;
};

struct Shell : Entity {
    std::vector<int> faces, edges, vertices; // faces, wire edges, lone vertices
};

struct Region : Entity {
    std::vector<int> shells;
};

struct Body : Entity {
    int type = GX_BODY_type_solid;
    std::vector<int> regions;
    std::vector<int> geoms; // construction geometry
};

struct Attdef : Entity {
    std::string name;
    int klass = GX_ATTDEF_class_06;
    std::vector<int> owners, types;
    std::vector<std::string> names;
    bool notTransmitted = false;
    int uses = 0; // attributes of it alive
};

struct Attrib : Entity {
    struct Field {
        std::vector<int> ints;
        std::vector<double> reals;
        std::string text;
    };
    int attdef = 0;
    std::vector<Field> fields;
};

struct Partition : Entity {
    int type = GX_PARTITION_type_standard;
    std::vector<int> marks; // live marks, oldest first
};

struct Pmark : Entity {
    int preceding = 0;
    bool inStore = false;     // kept through the rollback callbacks
    int number = 0;           // its number there
    std::size_t size = 0;
    std::string kept;         // kept here when no rollback callbacks serve
};

bool IsCurve(int cls);
bool IsSurface(int cls);
bool IsGeometry(int cls);
bool IsTopology(int cls); // regions to vertices, not bodies

// ---- Session ----

struct Block {
    int size = 0;
    GX_MEMORY_release_f_t release = nullptr; // null: the C heap
};

struct Injection {
    int skip = 0;   // calls that still succeed
    int times = 0;  // failures to give then (-1: all)
    GX_ERROR_code_t code = GX_ERROR_failed;
};

struct Session {
    bool running = false;
    GX_SESSION_start_o_t options{};
    int starts = 0;
    int suptCount = 0;
    GX_SESSION_frustrum_t frustrum{};
    GX_ERROR_callbacks_t errors{};
    GX_DELTA_frustrum_t delta{};
    bool inHandler = false;
    GX_ERROR_code_t lastError = 0;
    int facetGeometry = GX_facet_geometry_default;
    int currentPartition = 0;
    int nextTag = 1;
    std::map<int, std::unique_ptr<Entity>> entities;
    std::map<std::string, int> attdefs; // by name
    std::unordered_map<void*, Block> blocks;
    std::map<std::string, Injection> injections;
    int suppliedBlocks = 0, releasedBlocks = 0;
};

Session& S();

// Stops the session and forgets everything but the returned arrays.
void Reset();

// ---- Calls ----

// One kernel call: checks for an injected failure and (unless anyTime) a running
// session; failures go through Fail, which tells the error handler.
class Call {
public:
    Call(const char* function, bool anyTime = false);
    GX_ERROR_code_t Code() const { return code_; }
    GX_ERROR_code_t Fail(GX_ERROR_code_t code, GX_ENTITY_t entity = 0);
    GX_ERROR_code_t Pass(GX_ERROR_code_t code) { return code ? Fail(code) : 0; }
    const char* Function() const { return function_; }

private:
    const char* function_;
    GX_ERROR_code_t code_ = 0;
};

#define GX_ENTER(name)                 \
    gx::Call call(name);               \
    if (call.Code()) return call.Code()
#define GX_ENTER_ANY_TIME(name)        \
    gx::Call call(name, true);         \
    if (call.Code()) return call.Code()
#define GX_CHECK(expr)                                 \
    do {                                               \
        GX_ERROR_code_t gx_check_ = (expr);            \
        if (gx_check_) return call.Fail(gx_check_);    \
    } while (0)
#define GX_NEED(ptr) \
    if (!(ptr)) return call.Fail(GX_ERROR_null_argument)

// A query of one value of an entity of one class (the entity is e in value).
#define GX_ASK_ONE(name, Type, Out, value)                                    \
    GX_ERROR_code_t name(GX_TAG_t tag, Out* out)                              \
    {                                                                         \
        GX_ENTER(#name);                                                      \
        GX_NEED(out);                                                         \
        Type* e;                                                              \
        if (GX_ERROR_code_t code = gx::Get(tag, e)) return call.Fail(code, tag); \
        *out = value;                                                         \
        return 0;                                                             \
    }

// ---- Entity table ----

int NewTag(int reserve = 0); // 0 when tags ran out
Entity* Find(int tag);
Entity* Insert(std::unique_ptr<Entity> e, int cls, int partition, int tag = 0);
// The mesh and facet index of a facet tag, or null.
const Mesh* FindFacet(int tag, int& index);
template <class T>
GX_ERROR_code_t Get(int tag, T*& out)
{
    out = nullptr;
    Entity* e = Find(tag);
    if (!e) {
        int index;
        return FindFacet(tag, index) ? GX_ERROR_wrong_class : GX_ERROR_bad_tag;
    }
    out = dynamic_cast<T*>(e);
    return out ? 0 : GX_ERROR_wrong_class;
}
template <class T>
T* As(int tag)
{
    return dynamic_cast<T*>(Find(tag));
}
// Removes one entity and its attributes (nothing it refers to).
void Erase(int tag);
// Removes a body with all its topology, geometry and attributes.
void EraseBody(int tag);
// Everything a body holds, in a fixed order: topology, then geometry.
void Collect(const Body& b, std::vector<int>& topology, std::vector<int>& geometry);
void SetOwner(int tag, int owner, int partition);
int PartitionOf(int tag);

// ---- Memory ----

GX_ERROR_code_t Allocate(std::size_t n_bytes, void** memory);
template <class T>
GX_ERROR_code_t ReturnArray(const std::vector<T>& v, int* n, T** out)
{
    *n = 0;
    *out = nullptr;
    if (v.empty()) return 0;
    void* p = nullptr;
    if (GX_ERROR_code_t e = Allocate(v.size() * sizeof(T), &p)) return e;
    for (std::size_t i = 0; i < v.size(); ++i) static_cast<T*>(p)[i] = v[i];
    *out = static_cast<T*>(p);
    *n = int(v.size());
    return 0;
}
void FreeBlock(void* memory);

// Arrays handed out together: all of them, or (after a failure) none.
class Arrays {
public:
    template <class T>
    Arrays& Add(const std::vector<T>& v, int* n, T** out)
    {
        if (code_) return *this;
        code_ = ReturnArray(v, n, out);
        if (!code_)
            undo_.push_back([n, out] {
                FreeBlock(*out);
                *out = nullptr;
                *n = 0;
            });
        return *this;
    }
    GX_ERROR_code_t Done()
    {
        if (code_)
            for (auto& u : undo_) u();
        return code_;
    }

private:
    GX_ERROR_code_t code_ = 0;
    std::vector<std::function<void()>> undo_;
};

// ---- Geometry helpers (Geometry.cpp) ----

GX_ERROR_code_t CheckAxis2(const GX_AXIS2_sf_t& in, Vec& loc, Vec& axis, Vec& ref);
int NewPoint(const Vec& p, int partition);
int NewLine(const Vec& loc, const Vec& axis, int partition);
int NewPlane(const Vec& loc, const Vec& axis, const Vec& ref, int partition);
GX_ERROR_code_t CurveArg(int tag, const Curve*& out);
// A free copy of a curve, in the given partition.
int CopyCurve(const Curve& c, int partition);
// Positions along [a, b] (see GX_CURVE_output_vectors).
void Sample(const Curve& c, double a, double b, double chordTol, double maxChord, double angleTol,
            std::vector<Vec>& pts, std::vector<double>& params);

// ---- B-curve algorithms (BCurve.cpp) ----

namespace bspline {
GX_ERROR_code_t FromSf(const GX_BCURVE_sf_t& sf, BCurve& out);
void Eval(const BCurve& c, double t, Vec& p, Vec* d1);
bool Clamp(BCurve& c);                // true when it changed
void InsertKnot(BCurve& c, double t); // once
// Splits at t inside the range: left and right pieces.
void Split(const BCurve& c, double t, BCurve& left, BCurve& right);
// Removes the distinct knot at index once; the deviation it caused, or -1 when impossible.
double RemoveKnot(BCurve& c, int distinctIndex, double tolerance, bool exact);
void Distinct(const BCurve& c, std::vector<double>& values, std::vector<int>& mults);
}  // namespace bspline

// ---- Text form (Format.cpp) ----

// Transmit files use file-local numbers; snapshots keep tags, so a rollback can
// bring the same entities back.
enum class Numbering { File, Tags };
std::string WriteBodies(const std::vector<int>& bodies);
std::string WritePartition(int partition, std::vector<std::pair<int, std::size_t>>* records = nullptr);
// Creates the entities of a text; on any fault nothing stays and the code is returned.
GX_ERROR_code_t ReadText(const std::string& text, Numbering numbering, int partition, std::vector<int>& bodies,
                         std::vector<int>* created = nullptr);

// ---- Partitions (Rollback.cpp) ----

GX_ERROR_code_t CreatePartition(int& tag);
GX_ERROR_code_t MakeMark(Partition& p, int& mark);

// ---- Files (Transmit.cpp) ----

extern const char kPart2Header[];
GX_ERROR_code_t WriteFile(int guise, int format, const char* name, const std::string& bytes, int closeAction,
                          int* status);
GX_ERROR_code_t ReadFile(int guise, int format, const char* name, bool skipHeader, std::string& bytes,
                         int* status, int chunk = 1 << 16);

// ---- Attributes (Attributes.cpp) ----

void DefineSystemAttdefs();
int NewAttdef(const std::string& name, int klass, const std::vector<int>& owners, const std::vector<int>& types,
              const std::vector<std::string>& names, bool notTransmitted);
GX_ERROR_code_t CheckAttdef(const std::string& name, int klass, const std::vector<int>& owners,
                            const std::vector<int>& types);
GX_ERROR_code_t NewAttrib(int owner, int attdef, int& tag);

}  // namespace gx
