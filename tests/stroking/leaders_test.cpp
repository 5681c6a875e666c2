// Arrowheads: each shape with its points, the arrow parameters a leader gives, and the
// leaders of a display drawn with them, also through a frame's tessellation.

#include <cmath>
#include <optional>

#include "ArrowheadShapes.h"
#include "Strokes.h"
#include "norix60/Model.h"
#include "stroking/PMITessFrame.h"

namespace {

using morvane::PMITessFrame;
using morvane::PMITessTextFrame;
using norix_api::Array;
using norix_api::String;
using norix_api::Vector;

constexpr double kHalfAngle = 0.26179938779914164;  // 15 degrees

norix60::eAnn3DArrow Arrow(const char* text) { return norix60::eAnn3DArrow(String(text)); }

std::vector<Vector> Triples(const Array<double>& values)
{
    std::vector<Vector> out;
    for (size_t i = 0; i + 2 < values.Count(); i += 3) out.emplace_back(values[i], values[i + 1], values[i + 2]);
    return out;
}

// The arrowhead at the tip (0, 0, z) of a leader going on towards next.
std::vector<Vector> Head(const char* type, double halfAngle = kHalfAngle, Vector next = {1, 0, 0}, double z = 0,
                         int sign = 1, double size = 0.002)
{
    const double tip[3] = {0, 0, z};
    const double towards[3] = {next.x, next.y, next.z};
    Array<double> out;
    PMITessFrame::StrokeArrowhead(Arrow(type), size, halfAngle, sign, tip, towards, out);
    EXPECT_EQ(out.Count() % 3, 0u);
    return Triples(out);
}

void ExpectNear(const Vector& actual, const Vector& expected, double tolerance = 1e-7)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Arrowheads, EachShapeWithItsPoints)
{
    for (const strokingtest::ArrowheadShape& c : strokingtest::kArrowheadShapes) {
        SCOPED_TRACE(c.type);
        ASSERT_EQ(Arrow(c.type).ToString(), String(c.type));
        std::vector<Vector> head = Head(c.type);
        ASSERT_EQ(head.size(), c.count);
        ExpectNear(head.front(), c.first);
        ExpectNear(head.back(), c.last);
        // In the tip's plane whatever the leader's z.
        for (const Vector& p : Head(c.type, kHalfAngle, {1, 0, 4}, 3.0)) EXPECT_EQ(p.z, 3.0);
    }
}

TEST(Arrowheads, WholePaths)
{
    const double t = 0.002 * std::tan(kHalfAngle);
    const double w = 0.002 / std::cos(kHalfAngle);
    struct Case {
        const char* type;
        std::vector<Vector> points;
    };
    const Case cases[] = {
        {"box",
         {{0.001, 0, 0}, {0.001, 0.001, 0}, {-0.001, 0.001, 0}, {-0.001, -0.001, 0}, {0.001, -0.001, 0}, {0.001, 0, 0},
          {0, 0, 0}}},
        {"plus", {{0, 0.001, 0}, {0, -0.001, 0}, {0, 0, 0}, {-0.001, 0, 0}}},
        {"x",
         {{-0.000707106781, -0.000707106781, 0}, {0.000707106781, 0.000707106781, 0}, {0, 0, 0},
          {-0.000707106781, 0.000707106781, 0}, {0.000707106781, -0.000707106781, 0}, {0, 0, 0}}},
        {"datum", {{0.002, 0, 0}, {0, t, 0}, {0, -t, 0}, {0.002, 0, 0}}},
        {"open", {{w, t, 0}, {0, 0, 0}, {w, -t, 0}, {0, 0, 0}}},
        {"closed", {{0, 0, 0}, {w, t, 0}, {w, -t, 0}, {0, 0, 0}}},
        {"closedSolid", {{0.002, 0, 0}, {w, t, 0}, {0, 0, 0}, {w, -t, 0}, {0.002, 0, 0}}},
        {"openDouble",
         {{w, t, 0}, {0, 0, 0}, {w, -t, 0}, {0, 0, 0}, {0.002, 0, 0}, {0.002 + w, t, 0}, {0.002, 0, 0},
          {0.002 + w, -t, 0}, {0.002, 0, 0}}},
        {"closedDoubleSolid",
         {{0.002, 0, 0}, {w, t, 0}, {0, 0, 0}, {w, -t, 0}, {0.002, 0, 0}, {0.002 + w, t, 0}, {0.004, 0, 0},
          {0.002 + w, t, 0}, {0.002, 0, 0}, {0.002 + w, -t, 0}, {0.004, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        std::vector<Vector> head = Head(c.type);
        ASSERT_EQ(head.size(), c.points.size());
        for (size_t i = 0; i < head.size(); ++i) ExpectNear(head[i], c.points[i], 1e-12);
    }
    // The integral's lower hook begins with its twelfth point.
    ExpectNear(Head("integral")[11], {0.000965925826, -0.001741180955, 0});
}

TEST(Arrowheads, TurnWithTheLeader)
{
    // A leader straight up: the axis along y, the cross vector along -x. The hatch
    // of the filled box runs from the far side of the box whichever way it points.
    std::vector<Vector> box = Head("filledBox", kHalfAngle, {0, 1, 0});
    ExpectNear(box[0], {0.001, -0.001, 0});
    ExpectNear(box[1], {-0.001, -0.001, 0});
    ExpectNear(Head("integral", kHalfAngle, {0, 1, 0})[0], {-0.002707106781, 0.000707106781, 0});
    ExpectNear(Head("open", kHalfAngle, {0, 5, 0})[0], {-0.0005359, 0.0020706, 0});
    // Seen from above only: a leader going on straight along z points along x.
    ExpectNear(Head("open", kHalfAngle, {0, 0, 1})[0], {0.0020706, 0.0005359, 0});
    // Pointing out: on the far side of the tip, the cross vector unchanged.
    ExpectNear(Head("open", kHalfAngle, {1, 0, 0}, 0, -1)[0], {-0.0020706, 0.0005359, 0});
    ExpectNear(Head("open", kHalfAngle, {1, 0, 0}, 0, -1)[2], {-0.0020706, -0.0005359, 0});
}

TEST(Arrowheads, HalfAnglesAtAndBeyondARightAngle)
{
    for (const char* type : {"datum", "filledDatum", "open", "closed", "filled", "filledDouble", "wedge"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(Head(type, 1.57079632679485).empty());
        EXPECT_TRUE(Head(type, 1.6).empty());
        EXPECT_TRUE(Head(type, 3.2).empty());
        std::vector<Vector> wide = Head(type, 1.5707963267);
        ASSERT_FALSE(wide.empty());
        for (const Vector& p : wide) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
    // The shapes that take no angle draw whatever it is.
    EXPECT_EQ(Head("box", 3.2).size(), 7u);
    EXPECT_EQ(Head("origin", 1.6).size(), 26u);
}

struct LeaderSetup {
    std::vector<Vector> points;
    const char* arrowType = nullptr;  // the PLM XML text; none: unset
    std::optional<double> angle = {}, length = {}, dotDiameter = {};
    const char* placement = nullptr;
    int dimension = 3;
};

norix60::Ann3DLeader* AddLeader(norix60::Ann3DDisplay& display, const LeaderSetup& s)
{
    norix60::Ann3DLeader* leader = display.AddLeader();
    if (s.arrowType) leader->SetAttributeValue("arrowType", s.arrowType);
    if (s.angle) leader->SetArrowAngle(*s.angle);
    if (s.length) leader->SetArrowLength(*s.length);
    if (s.dotDiameter) leader->SetDotDiameter(*s.dotDiameter);
    if (s.placement) leader->SetAttributeValue("arrowPlacement", s.placement);
    auto* line = new norix60::PolyLine();
    Array<double> values;
    for (const Vector& p : s.points) {
        values.Append(p.x);
        values.Append(p.y);
        if (s.dimension == 3) values.Append(p.z);
    }
    line->SetPoints(values);
    line->SetDimension(s.dimension);
    leader->SetCurve(line);
    return leader;
}

Array<double> PointsOf(const norix60::Ann3DLeader& leader)
{
    auto* line = dynamic_cast<norix60::PolyLine*>(leader.GetCurve());
    return line ? line->GetPoints() : Array<double>();
}

// The leader's points after its arrowhead, drawn by a frame of its display.
Array<double> Stroked(const LeaderSetup& setup)
{
    norix60::Ann3DDisplay display;
    norix60::Ann3DLeader* leader = AddLeader(display, setup);
    PMITessTextFrame frame(nullptr, &display);
    frame.StrokeLeaders();
    return PointsOf(*leader);
}

// The arrowhead of a type at the origin towards +x with size and half-angle, then
// the rest of the leader.
Array<double> Expected(const char* type, double size, double halfAngle, const std::vector<Vector>& rest,
                       int sign = 1)
{
    Array<double> out;
    for (const Vector& p : Head(type, halfAngle, {1, 0, 0}, 0, sign, size)) {
        out.Append(p.x);
        out.Append(p.y);
        out.Append(p.z);
    }
    for (const Vector& p : rest) {
        out.Append(p.x);
        out.Append(p.y);
        out.Append(p.z);
    }
    return out;
}

void ExpectValues(const Array<double>& actual, const Array<double>& expected, double tolerance = 1e-12)
{
    ASSERT_EQ(actual.Count(), expected.Count());
    for (size_t i = 0; i < actual.Count(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

TEST(Leaders, TakeTheArrowOfTheirType)
{
    const std::vector<Vector> line = {{0, 0, 0}, {1, 0, 0}};
    const std::vector<Vector> rest = {{1, 0, 0}};
    // The open arrow of the defaults (length 0.002, 15 degrees), then the second point.
    ExpectValues(Stroked({line, "open"}),
                 Array<double>{0.0020706, 0.0005359, 0, 0, 0, 0, 0.0020706, -0.0005359, 0, 0, 0, 0, 1, 0, 0}, 1e-7);
    ExpectValues(Stroked({line, "open", {}, {}, {}, "out"}),
                 Array<double>{-0.0020706, 0.0005359, 0, 0, 0, 0, -0.0020706, -0.0005359, 0, 0, 0, 0, 1, 0, 0}, 1e-7);
    ExpectValues(Stroked({line, "open", {}, {}, {}, "in"}), Expected("open", 0.002, kHalfAngle, rest));
    struct Case {
        const char* name;
        LeaderSetup leader;
        const char* type;
        double size, halfAngle;
        int sign = 1;
    };
    const Case cases[] = {
        {"the full angle halved", {line, "open", 0.5235987755982988}, "open", 0.002, 0.2617993877991494},
        {"a wider angle", {line, "closed", 1.2}, "closed", 0.002, 0.6},
        {"an arrow length", {line, "filled", {}, 0.01}, "filled", 0.01, kHalfAngle},
        // The dot types take half the dot diameter, or 0.001; the others the arrow length.
        {"a dot diameter", {line, "filledDot", {}, 0.05, 0.004}, "filledDot", 0.002, kHalfAngle},
        {"a dot without diameter", {line, "dot", {}, 0.05}, "dot", 0.001, kHalfAngle},
        {"an origin without length", {line, "origin", {}, {}, 0.004}, "origin", 0.002, kHalfAngle},
        {"an origin with a length", {line, "xOrigin", {}, 0.01, 0.004}, "xOrigin", 0.01, kHalfAngle},
        {"a box pointing out", {line, "filledBox", {}, {}, {}, "out"}, "filledBox", 0.002, kHalfAngle, -1},
        {"an integral", {line, "integral"}, "integral", 0.002, kHalfAngle},
        {"a datum", {line, "filledDatum", 0.8}, "filledDatum", 0.002, 0.4},
        {"a double arrow", {line, "closedDoubleSolid"}, "closedDoubleSolid", 0.002, kHalfAngle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectValues(Stroked(c.leader), Expected(c.type, c.size, c.halfAngle, rest, c.sign));
    }
    // A filled dot of diameter 0.004 is a circle of radius 0.001 about the tip.
    Array<double> dot = Stroked({line, "filledDot", {}, {}, 0.004});
    for (size_t i = 0; i + 3 < dot.Count(); i += 3) EXPECT_NEAR(std::hypot(dot[i], dot[i + 1]), 0.001, 1e-9);
}

TEST(Leaders, KeepTheirPointsAfterTheTip)
{
    // The arrowhead takes the place of the tip; the leader goes on from its second point.
    Array<double> stroked = Stroked({{{5, 5, 2}, {5, 9, 7}, {0, 9, 7}}, "plus"});
    ASSERT_EQ(stroked.Count(), 3u * 6);
    ExpectValues(stroked, Array<double>{4.999, 5, 2, 5.001, 5, 2, 5, 5, 2, 5, 4.999, 2, 5, 9, 7, 0, 9, 7});
    // A flat leader gets a flat arrowhead.
    ExpectValues(Stroked({{{0, 0, 0}, {0, 1, 0}}, "cross", {}, {}, {}, nullptr, 2}),
                 Array<double>{0.000707106781, -0.000707106781, -0.000707106781, 0.000707106781, 0, 0, 0, 1}, 1e-12);
}

TEST(Leaders, LeftAsTheyAre)
{
    struct Case {
        const char* name;
        LeaderSetup leader;
    };
    const Case cases[] = {
        {"no arrow type", {{{0, 0, 0}, {1, 0, 0}}}},
        {"arrow type unset", {{{0, 0, 0}, {1, 0, 0}}, "unset"}},
        {"arrow type none", {{{0, 0, 0}, {1, 0, 0}}, "none"}},
        // Too short to have a direction: nothing is read past its points.
        {"a single point", {{{0, 0, 0}}, "open"}},
        {"no point", {{}, "filledDouble"}},
        {"a flat point", {{{0, 0, 0}}, "open", {}, {}, {}, nullptr, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        norix60::Ann3DDisplay display;
        norix60::Ann3DLeader* leader = AddLeader(display, c.leader);
        const Array<double> before = PointsOf(*leader);
        PMITessTextFrame frame(nullptr, &display);
        frame.StrokeLeaders();
        EXPECT_EQ(PointsOf(*leader), before);
    }
    {
        // Five values of a leader in space: one point and part of another.
        norix60::Ann3DDisplay display;
        norix60::Ann3DLeader* leader = AddLeader(display, {{}, "open"});
        const Array<double> values{0, 0, 0, 1, 0};
        dynamic_cast<norix60::PolyLine*>(leader->GetCurve())->SetPoints(values);
        PMITessTextFrame frame(nullptr, &display);
        frame.StrokeLeaders();
        EXPECT_EQ(PointsOf(*leader), values);
    }
    // A leader without a curve, or with a curve that is no polyline, and the others still drawn.
    norix60::Ann3DDisplay display;
    display.AddLeader()->SetAttributeValue("arrowType", "open");
    norix60::Ann3DLeader* line = display.AddLeader();
    line->SetAttributeValue("arrowType", "open");
    line->SetCurve(new norix60::Line());
    norix60::Ann3DLeader* drawn = AddLeader(display, {{{0, 0, 0}, {1, 0, 0}}, "box"});
    PMITessTextFrame frame(nullptr, &display);
    frame.StrokeLeaders();
    EXPECT_FALSE(display.GetLeader(0)->HasCurve());
    EXPECT_FALSE(line->GetCurve()->Is(norix60::norixClassPolyLine));
    EXPECT_EQ(PointsOf(*drawn).Count(), 3u * 8);
    // Nor is a frame without display.
    PMITessTextFrame bare;
    bare.StrokeLeaders();
}

TEST(Leaders, TooWideAnArrowOnlyLosesTheTip)
{
    for (const char* type : {"datum", "open", "closedDouble"}) {
        SCOPED_TRACE(type);
        ExpectValues(Stroked({{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, type, 3.2}), Array<double>{1, 0, 0, 1, 1, 0});
    }
}

// A frame that lays out one square and cuts the display's first leader back to it.
class SquareFrame : public PMITessFrame {
public:
    explicit SquareFrame(norix60::Ann3DDisplay* display) : PMITessFrame(nullptr, display) {}
    int BuildContent(Array<int>* breaks, Array<float>* points) override
    {
        *breaks = {0, 5};
        *points = {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1};
        return 1;
    }
    int AddLeaderStubs() override
    {
        AddLeaderStub(-1, 1, 1, -1);
        return 1;
    }
};

TEST(Leaders, ThroughTheFrameDriver)
{
    // The content is placed, the first leader (in the display plane, as the content once
    // placed) cut back to it where placement put it, then every leader gets its
    // arrowhead, and the strokes are written under the display.
    struct Case {
        const char* name;
        std::optional<Vector> origin;
        int dimension;
        std::vector<double> firstLine;
    };
    const Case cases[] = {
        {"in the plane", Vector(10, 20, 0), 2, {9, 19, 11, 19, 11, 21, 9, 21, 9, 19}},
        {"off the plane", Vector(10, 20, 5), 3, {9, 19, 5, 11, 19, 5, 11, 21, 5, 9, 21, 5, 9, 19, 5}},
        {"not placed", std::nullopt, 2, {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        norix60::Ann3DDisplay display;
        if (c.origin) display.SetTextOrigin(*c.origin);
        const double x = c.origin ? c.origin->x : 0, y = c.origin ? c.origin->y : 0;
        norix60::Ann3DLeader* first =
            AddLeader(display, {{{x - 10, y, 0}, {x - 5, y, 0}, {x, y, 0}}, "open"});
        norix60::Ann3DLeader* second = AddLeader(display, {{{-10, 0, 0}, {-5, 0, 0}}, "datum"});
        SquareFrame frame(&display);
        EXPECT_EQ(frame.Tessellate(), 1);

        Array<double> expected;
        for (const Vector& p : Head("open", kHalfAngle, {1, 0, 0}))
            for (double v : {p.x + x - 10, p.y + y, p.z}) expected.Append(v);
        for (double v : {x - 5, y, 0.0, x - 1, y, 0.0}) expected.Append(v);
        ExpectValues(PointsOf(*first), expected);
        EXPECT_EQ(PointsOf(*second).Count(), 3u * 5);  // not cut: only the first leader is

        std::vector<norix60::ConstructionGeometry*> geometries;
        for (norix60::ConstructionGeometry* g : display.GetGeometries())
            if (g->GetName() == "Text_Stroking") geometries.push_back(g);
        ASSERT_EQ(geometries.size(), 1u);
        auto curves = geometries[0]->GetCurves();
        ASSERT_EQ(curves.Count(), 1u);
        auto* square = dynamic_cast<norix60::PolyLine*>(curves[0]);
        ASSERT_NE(square, nullptr);
        EXPECT_EQ(square->GetDimension(), c.dimension);
        EXPECT_EQ(square->GetPoints().Items(), c.firstLine);
    }
}

}  // namespace
