// Small conversions the PMI writer's converters share: the drawable geometry of
// construction geometry, angles of vectors and camera up vectors, polyline widths and
// styles, annotation text split into runs and symbols, unit names, addresses and the
// visibility of a usage.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;
using norix_api::Vector;

// ---- construction geometry ----

namespace {

// The drawable curves, the points and the poly-triangle surfaces of a composition or
// of a construction geometry; count grows by the curves and points.
template <class Owner>
void CollectDrawable(Owner* owner, JTPMIWriter::Curves& curves, JTPMIWriter::Points& points,
                     JTPMIWriter::Surfaces& surfaces, int& count)
{
    // Curves of other classes are passed over and left out of count, so count rises by exactly
    // what is appended to curves and points. It is added to, not reset: the caller sets its start
    // value, and calls for several owners sum up.
    for (norix60::Curve* curve : owner->GetCurves())
        if (curve->Is(norix60::norixClassLine) || curve->Is(norix60::norixClassPolyLine) ||
            curve->Is(norix60::norixClassCircle) || curve->Is(norix60::norixClassEllipse) ||
            curve->Is(norix60::norixClassBSplineCurve)) {
            curves.Append(curve);
            ++count;
        }
    for (norix60::Point* point : owner->GetPoints()) {
        points.Append(point);
        ++count;
    }
    // Surfaces do not raise count: two lines, one point and one poly-triangle surface add 3. A
    // count of 0 therefore does not mean that surfaces is empty.
    for (norix60::Surface* surface : owner->GetSurfaces())
        if (surface->Is(norix60::norixClassPolyTriangle)) surfaces.Append(surface);
}

}  // namespace

void JTPMIWriter::CollectCompositionGeometry(norix60::GeometryComposition* composition, Curves& curves,
                                             Points& points, Surfaces& surfaces, int& count)
{
    if (composition) CollectDrawable(composition, curves, points, surfaces, count);
}

// The geometry's own curves, points and surfaces are collected first. Then each composition goes
// one of two ways: whole onto glyphs, or taken apart into the three lists and count. A composition
// that becomes a glyph adds nothing to count.
void JTPMIWriter::CollectConstructionGeometry(norix60::ConstructionGeometry* geometry, Curves& curves, Points& points,
                                              Surfaces& surfaces, int& count, Compositions& glyphs) const
{
    if (!geometry) return;
    CollectDrawable(geometry, curves, points, surfaces, count);

    const bool text = geometry->GetPurpose() == norix60::eGeometryPurposeEnumText;
    auto outlineOnly = [](norix60::GeometryComposition* c) {
        return c->NumberOfSurfaces() == 0 && c->NumberOfPoints() == 0 && c->NumberOfCurves() > 0;
    };
    // Glyph outlines whose names a pre-version-10 target cannot take are drawn as curves.
    bool blocked = false;
    // This pass runs over the compositions before any of them is sorted, because one name that
    // cannot be exported changes the treatment of all outline-only glyphs of the geometry.
    // Deciding inside the loop below would leave the glyphs ahead of the bad name as glyphs and
    // turn only the later ones into curves.
    if (text && TargetIsPreV10)
        for (norix60::GeometryComposition* c : geometry->GetCompositions()) {
            TvxString name;
            if (outlineOnly(c) && c->HasName() && !ToTvxStringForExport(c->GetName(), name, nullptr) &&
                IsFilledOutline(c)) {
                blocked = true;
                break;
            }
        }
    for (norix60::GeometryComposition* c : geometry->GetCompositions()) {
        bool glyph = false;
        // A named composition of a text is a glyph when it has surfaces, whatever blocked says.
        // Without surfaces it needs no points, at least one curve, a filled outline and an
        // unblocked geometry. An unnamed one needs an entity URI. Outside a text nothing becomes a
        // glyph.
        if (text && c->HasName())
            glyph = c->NumberOfSurfaces() > 0 || (c->NumberOfPoints() == 0 && !blocked && c->NumberOfCurves() > 0 &&
                                                  IsFilledOutline(c));
        else if (text)
            glyph = c->NumberOfEntityURIs() > 0;
        if (glyph) glyphs.Append(c);
        else CollectCompositionGeometry(c, curves, points, surfaces, count);
    }
}

// Gives 1 when every curve is a closed polyline and at least one of them is filled. A filled outer
// loop with an unfilled inner loop gives 1; two closed but unfilled loops give 0, and so does a
// filled loop beside a single line or open polyline.
int JTPMIWriter::IsFilledOutline(norix60::GeometryComposition* composition)
{
    if (!composition || composition->NumberOfCurves() == 0) return 0;
    bool filled = false;
    for (norix60::Curve* curve : composition->GetCurves()) {
        auto* polyline = NxCast<norix60::PolyLine>(curve);
        if (!polyline || !polyline->GetClosed()) return 0;
        filled = filled || polyline->GetFilled();
    }
    return filled ? 1 : 0;
}

// ---- angles ----

void JTPMIWriter::SignedAngle(const Vector& a, const Vector& b, const Vector& axis, double& degrees)
{
    // The result lies between 0 and 360. An arc cosine tells only 0 to 180, so a is turned by that
    // angle on trial to learn which way round b lies. A vector of zero length has no direction and
    // leaves the result at 0.
    degrees = 0;
    const double la = a.Length(), lb = b.Length();
    if (la == 0 || lb == 0) return;
    // Nearly parallel vectors can give a cosine just past 1: never an angle of NaN.
    const float cosine = std::clamp(static_cast<float>((a.Dot(b) / la) / lb), -1.0f, 1.0f);
    const double angle = std::acos(cosine) * (180 / std::numbers::pi);
    double q[4];
    // The trial turn goes about the reversed axis; reversing it here without swapping the two
    // outcomes at the end would turn every angle into its complement to 360.
    AxisAngleToQuaternion(q, -axis, angle);
    norix_api::Transf turn;
    QuaternionToTransf(q, turn);
    Vector turned = turn.TransformDirection(a);
    // The turned vector is brought to unit length and then compared with b component by component,
    // so b has to come in as a unit vector. If acos gives 90 and the trial turn lands on b, the
    // result is 90; if it lands elsewhere, the result is 270.
    turned.Normalise();
    const bool same = std::fabs(turned.x - b.x) < 1e-5 && std::fabs(turned.y - b.y) < 1e-5 &&
                      std::fabs(turned.z - b.z) < 1e-5;
    degrees = same ? angle : 360 - angle;
}

// Measures how far up is rolled about the view direction from a reference r. The reference is +Y,
// or a Z axis when the view runs along Y, since +Y then has no part across the view. The direction
// is expected at unit length, as the tests on distances and cosines rely on it.
void JTPMIWriter::CameraUpAngle(const Vector& direction, const Vector& up, double& degrees)
{
    degrees = 0;
    Vector r(0, 1, 0);
    // For unit vectors this distance runs from 0 (same direction) to 2 (opposite). Direction (0,
    // 1, 0) gives 0 and picks r = (0, 0, -1); direction (0, -1, 0) gives 2 and picks r = (0, 0,
    // 1).
    const double length = (r - direction).Length();
    if (length * length < 1e-5) r = Vector(0, 0, -1);
    else if (length > 1.99999) r = Vector(0, 0, 1);
    auto near = [](const Vector& p, const Vector& q) {
        return std::fabs(p.x - q.x) <= 1e-5 && std::fabs(p.y - q.y) <= 1e-5 && std::fabs(p.z - q.z) <= 1e-5;
    };
    // An up vector on the reference, or straight against it, is answered here with 0 or 180,
    // without a projection or a trial turn.
    if (near(up, r)) return;
    if (near(-up, r)) {
        degrees = 180;
        return;
    }
    // c is the cosine between view direction and reference. Near 0 the reference already lies in
    // the plane across the view and can be compared with up directly; otherwise it has to be
    // projected first.
    const double c = direction.Dot(r);
    if (std::fabs(c) <= 1e-5) {
        SignedAngle(up, r, direction, degrees);
        return;
    }
    // p: the unit projection of r onto the plane across the view direction, from
    // direction . p = 0, (direction x r) . p = 0 and r . p = sqrt(1 - c^2).
    const Vector n = direction.Cross(r);
    const double m[3][3] = {{direction.x, direction.y, direction.z}, {n.x, n.y, n.z}, {r.x, r.y, r.z}};
    // The max keeps the root real when rounding takes c * c just past 1. For direction (0, 0.6,
    // 0.8) and r = (0, 1, 0), c is 0.6 and the last entry is 0.8.
    const double rhs[3] = {0, 0, std::sqrt(std::max(0.0, 1 - c * c))};
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    // Without a unique solution there is no projection to measure from, and degrees keeps the 0
    // set at the start.
    if (d == 0) return;
    double p[3];
    // Cramer's rule: each component of p is the determinant of m with that column replaced by the
    // right-hand side, divided by d. With direction (0, 0.6, 0.8) and r = (0, 1, 0) this gives p =
    // (0, 0.8, -0.6), a unit vector across the view, as SignedAngle needs for its second argument.
    for (int column = 0; column < 3; ++column) {
        double k[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) k[i][j] = j == column ? rhs[i] : m[i][j];
        p[column] = det(k) / d;
    }
    SignedAngle(up, Vector(p[0], p[1], p[2]), direction, degrees);
}

// ---- polyline widths and styles ----

int JTPMIWriter::GetPolylineDisplay(norix60::Geometry* geometry, norix_api::Array<int>& widths, int& widthFlag,
                                    norix_api::Array<int>& styles, int& styleFlag, int defaultWidth, int defaultStyle,
                                    int addDefaults)
{
    return GetLineDisplay(geometry, widths, widthFlag, styles, styleFlag, defaultWidth, defaultStyle, addDefaults != 0);
}

namespace {

// The polyline style of an annotation line type, by its text.
int PolylineStyleFromText(const String& text)
{
    static const struct {
        const char* text;
        int style;
    } kStyles[] = {
        {"dashed", 1},           {"dotted", 2},
        {"dottedDashed", 3},     {"phantom", 4},
        {"longDashed", 5},       {"centreline", 6},
        {"longDashedDotted", 9}, {"longDashedDoubleDotted", 10},
        {"longDashedTripleDotted", 11}, {"longDashedDoubleShortDashed", 12},
        {"undulating", 13},      {"solidWithZigzags", 14},
        {"railway", 15},
    };
    // A text outside the table gives 0, so a caller cannot tell an unknown line type from one that
    // has style 0.
    for (const auto& s : kStyles)
        if (text == s.text) return s.style;
    return 0;
}

}  // namespace

void JTPMIWriter::PolylineStyleFromLineType(norix60::eAnn3DLineType type, int& style)
{
    style = PolylineStyleFromText(type.ToString());
}

void JTPMIWriter::PolylineStyleFromLineStyle(norix60::eLineStyleEnum style, int& code)
{
    // As the JT writer draws line styles, so that a dot-dash line stays one.
    code = PolylineStyleCode(style);
}

// ---- text segments, units, addresses, visibility ----

int JTPMIWriterNew::SplitTextSegments(const String& text, norix_api::Array<TextSegment>& out)
{
    // The text is cut at each UTF-16 unit that has a symbol. The units U+2300, "10", U+00B1, "0.1"
    // give four segments: symbol, text, symbol, text. The symbol table holds single units, so the
    // two halves of a surrogate pair match nothing and stay together in a plain run.
    const std::u16string& units = text.Units();
    size_t start = 0;
    bool any = false;
    auto plain = [&](size_t from, size_t to) {
        // An empty range makes no segment, so a symbol at the start or end, or two symbols side by
        // side, leave no empty runs behind.
        if (to <= from) return;
        TextSegment segment;
        segment.text = String(units.substr(from, to - from));
        out.Append(segment);
        any = true;
    };
    for (size_t i = 0; i < units.size(); ++i) {
        norix60::eAnn3DTextSymbol symbol = CodePointToTextSymbol(units[i]);
        if (symbol == norix60::eAnn3DTextSymbolUnset) continue;
        plain(start, i);
        TextSegment segment;
        segment.textSymbol = symbol;
        segment.kind = 1;
        out.Append(segment);
        any = true;
        start = i + 1;
    }
    // No symbol was found, as plain runs are cut in the loop only ahead of one. The text goes out
    // whole, even when empty, so each call appends at least one segment.
    if (!any) {
        TextSegment whole;
        whole.text = text;
        out.Append(whole);
    } else {
        plain(start, units.size());
    }
    // The count covers all of out, including segments that were there before the call.
    return static_cast<int>(out.Count());
}

Result JTPMIWriterNew::ConvertAnn3DUnit(norix60::Ann3DDisplay* display, TvxPMIEntity* entity, norix60::Unit* unit,
                                        String& name, norix_api::Array<norix60::Ann3DText*>& symbols)
{
    // The name is cleared before the checks, so a caller does not keep an old name when an
    // argument is null. The symbols are appended to what the array already holds.
    name = String();
    if (!display || !entity || !unit) return Result();
    if (auto* annotationUnit = NxCast<norix60::Ann3DUnit>(unit))
        for (norix60::Ann3DText* symbol : annotationUnit->GetSymbols()) symbols.Append(symbol);
    auto prefix = [](norix60::UnitComponent* component) {
        return component->GetPrefix() == norix60::eUnitPrefixTypeUnset ? String() : component->GetPrefix().ToString();
    };
    // Metres take precedence over general units, and only the first component counts. The prefix
    // text is set directly before the name without a space; a unit with neither kind of component
    // leaves the name empty.
    if (unit->NumberOfMetres() == 0) {
        if (norix60::GeneralUnitComponent* general = unit->NumberOfGeneralUnits() > 0 ? unit->GetGeneralUnit(0) : nullptr)
            name = prefix(general) + general->GetName();
    } else {
        name = prefix(unit->GetMetre(0)) + String("meters");
    }
    return Result();
}

void JTPMIWriterNew::ConvertAddress(norix60::Address* address, TvxAddress* target)
{
    if (!address || !target) return;
    auto text = [](const String& s) { return TvxString(s.Units()); };
    // Each part is written only when the source has it, so that a missing part is not turned into
    // an empty one on the target.
    if (address->HasInternalLocation()) target->setInternalLocation(text(address->GetInternalLocation()), 0);
    if (address->HasStreetNumber()) target->setStreetNumber(text(address->GetStreetNumber()), 0);
    if (address->HasStreet()) target->setStreet(text(address->GetStreet()), 0);
    if (address->HasTown()) target->setTown(text(address->GetTown()), 0);
    if (address->HasRegion()) target->setRegion(text(address->GetRegion()), 0);
    if (address->HasPostalCode()) target->setPostalCode(text(address->GetPostalCode()), 0);
    if (address->HasCountry()) target->setCountry(text(address->GetCountry()), 0);
    if (address->HasEMailAddress()) target->setEMailAddress(text(address->GetEMailAddress()), 0);
    if (address->HasTelephone()) target->setTelephone(text(address->GetTelephone()), 0);
    if (address->HasWeb()) target->setWeb(text(address->GetWeb()), 0);
}

int JTPMIWriterNew::GetUsageVisibility(norix60::StructureUsage* usage)
{
    // A usage counts as visible unless a property says otherwise: no usage, no property group or a
    // Visibility without a value all give 1. The first Visibility that holds false decides,
    // whatever follows it.
    norix60::PropertyGroup* group = usage ? usage->GetPropertyGroup() : nullptr;
    if (!group) return 1;
    for (norix60::Property* property : group->GetProperties())
        if (auto* visibility = NxCast<norix60::Visibility>(property);
            visibility && visibility->HasValue() && !visibility->GetValue())
            return 0;
    return 1;
}

}  // namespace morvane
