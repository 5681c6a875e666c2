// Placement of laid-out strokes in the display plane, and the leader stub that makes
// a display's first leader end on the content.

#include <optional>

#include "Strokes.h"
#include "norix60/Model.h"
#include "stroking/PMITessFrame.h"

namespace {

using morvane::PMITessFrame;
using morvane::PMITessTextFrame;
using norix_api::Array;
using norix_api::Vector;

// The y axis is never given: it follows from the normal and the x axis as z cross x. With z (0,
// -2, 0) and x (1, 0, 0) it points along model z. With withXAxis false the x axis stays unset,
// which is how the cases make a plane that cannot be read.
struct Plane {
    Vector origin, x, z;
    bool withXAxis = true;
};

// An empty member means its setter is never called, so a case can tell an unset direction from one
// set to (0, 0, 0).
struct DisplaySetup {
    std::optional<Vector> origin, direction;
    std::optional<Plane> plane;
};

// The frames under test get only the raw pointer, so the caller has to hold the returned display
// for as long as its frame is in use.
std::unique_ptr<norix60::Ann3DDisplay> Display(const DisplaySetup& s)
{
    auto display = std::make_unique<norix60::Ann3DDisplay>();
    if (s.origin) display->SetTextOrigin(*s.origin);
    if (s.direction) display->SetTextDirection(*s.direction);
    if (s.plane) {
        norix60::Plane* plane = display->AddDisplayPlane();
        plane->SetOrigin(s.plane->origin);
        if (s.plane->withXAxis) plane->SetXAxis(s.plane->x);
        plane->SetZAxis(s.plane->z);
    }
    return display;
}

TEST(Placement, CarriesPointsIntoTheDisplayPlane)
{
    const Vector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // The points (1, 0) and (0, 2) of the text.
    struct Case {
        const char* name;
        DisplaySetup display;
        std::vector<Vector> placed;  // z 0 throughout: flat output
    };
    // The origin is a model point, but the direction counts in the plane's own axes. For "plane,
    // the origin elsewhere" the plane's y is model -x, so (3, 0, 1) lies at (0, -3) in the plane
    // and the text point (0, 2) lands on (0, -1). For "plane, turned text" the direction (0, 1, 0)
    // is a quarter turn within the plane, although model y is the plane's x axis. Lengths do not
    // scale: the direction (0, 2, 0) only turns, and the normal (0, -2, 0) gives a z of -5, not
    // -10.
    const Case cases[] = {
        {"neither origin nor direction", {{}, {}, Plane{{0, 0, 9}, y, z}}, {{1, 0, 0}, {0, 2, 0}}},
        {"origin", {Vector(10, 20, 0), {}, {}}, {{11, 20, 0}, {10, 22, 0}}},
        {"origin off the model plane", {Vector(10, 20, 5), {}, {}}, {{11, 20, 5}, {10, 22, 5}}},
        {"direction along x", {{}, x, {}}, {{1, 0, 0}, {0, 2, 0}}},
        {"direction along y", {{}, y, {}}, {{0, 1, 0}, {-2, 0, 0}}},
        // Turned the other way from +y, not the same way.
        {"direction along -y", {{}, Vector(0, -1, 0), {}}, {{0, -1, 0}, {2, 0, 0}}},
        {"direction along -x", {{}, Vector(-3, 0, 0), {}}, {{-1, 0, 0}, {0, -2, 0}}},
        {"direction of no length", {{}, Vector(0, 0, 0), {}}, {{1, 0, 0}, {0, 2, 0}}},
        {"origin and direction", {Vector(1, 1, 0), Vector(0, 2, 0), {}}, {{1, 2, 0}, {-1, 1, 0}}},
        // Coordinates in a plane of its own: origin (0, 0, 1), x along model y.
        {"plane", {Vector(0, 0, 1), {}, Plane{{0, 0, 1}, y, z}}, {{1, 0, 0}, {0, 2, 0}}},
        {"plane, the origin elsewhere", {Vector(3, 0, 1), {}, Plane{{0, 0, 1}, y, z}}, {{1, -3, 0}, {0, -1, 0}}},
        {"plane, turned text", {Vector(0, 0, 1), y, Plane{{0, 0, 1}, y, z}}, {{0, 1, 0}, {-2, 0, 0}}},
        {"plane, turned the other way", {Vector(0, 0, 1), Vector(0, -1, 0), Plane{{0, 0, 1}, y, z}},
         {{0, -1, 0}, {2, 0, 0}}},
        // A vertical plane: x along model x, normal -y, so its y is model z.
        {"upright plane, origin in front of it", {Vector(0, 5, 0), {}, Plane{{0, 0, 0}, x, Vector(0, -2, 0)}},
         {{1, 0, -5}, {0, 2, -5}}},
        // A plane that cannot be read leaves the points flat where they were laid out.
        {"plane without x axis", {Vector(10, 20, 5), {}, Plane{{0, 0, 0}, x, z, false}}, {{1, 0, 0}, {0, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto display = Display(c.display);
        PMITessTextFrame frame(nullptr, display.get());
        // Breaks count points, not values: {0, 2} is one stroke of two points, held in four
        // floats.
        Array<int> breaks{0, 2};
        Array<float> points{1, 0, 0, 2};
        Array<float> zList;
        // The result is 1 even for the cases whose points stay where they were, so it does not
        // tell whether anything was moved.
        EXPECT_EQ(frame.Place(&breaks, &points, &zList), 1);
        // Flat output is marked by an empty z list, not by a list of zeros. Otherwise the list
        // holds one z for each point, as with the origin (10, 20, 5), where both are 5.
        bool flat = true;
        for (size_t i = 0; i < c.placed.size(); ++i) {
            EXPECT_NEAR(points[2 * i], c.placed[i].x, 1e-6) << "point " << i;
            EXPECT_NEAR(points[2 * i + 1], c.placed[i].y, 1e-6) << "point " << i;
            flat = flat && c.placed[i].z == 0;
        }
        if (flat) {
            EXPECT_TRUE(zList.IsEmpty());
        } else {
            ASSERT_EQ(zList.Count(), c.placed.size());
            for (size_t i = 0; i < c.placed.size(); ++i) EXPECT_NEAR(zList[i], c.placed[i].z, 1e-6);
        }
        // Placement moves points but neither adds nor splits strokes, so the breaks must come back
        // unchanged.
        EXPECT_EQ(breaks, (Array<int>{0, 2}));
    }
}

TEST(Placement, OnePointAtATime)
{
    auto display = Display({Vector(0, 5, 0), {}, Plane{{0, 0, 0}, Vector(1, 0, 0), Vector(0, -1, 0)}});
    PMITessTextFrame frame(nullptr, display.get());
    Vector p(1, 2, 0);
    // The last two arguments say whether the origin and the direction count. Unlike Place, the
    // result here is 1 only when the point was carried over; both calls below that leave it alone
    // give 0.
    EXPECT_EQ(frame.BuildPlacementTransform(&p, Vector(0, 5, 0), Vector(1, 0, 0), 1, 0), 1);
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    EXPECT_NEAR(p.z, -5, 1e-12);
    // Neither origin nor direction, or a plane that cannot be read: left as it is.
    Vector q(1, 2, 3);
    EXPECT_EQ(frame.BuildPlacementTransform(&q, Vector(0, 5, 0), Vector(1, 0, 0), 0, 0), 0);
    auto unreadable = Display({Vector(1, 1, 1), {}, Plane{{0, 0, 0}, {}, Vector(0, 0, 1), false}});
    PMITessTextFrame other(nullptr, unreadable.get());
    EXPECT_EQ(other.BuildPlacementTransform(&q, Vector(1, 1, 1), Vector(1, 0, 0), 1, 0), 0);
    // q goes through both refused calls, so this one check covers them both, its z of 3 included.
    EXPECT_EQ(q, Vector(1, 2, 3));
}

// The points of a leader, three values each.
using Leader = std::vector<Vector>;

// With dimension 2 the z values are dropped, so the number of values appended for a point agrees
// with the dimension set on the line.
norix60::Ann3DLeader* AddLeader(norix60::Ann3DDisplay& display, const Leader& points, int dimension = 3)
{
    norix60::Ann3DLeader* leader = display.AddLeader();
    auto* line = new norix60::PolyLine();
    Array<double> values;
    for (const Vector& p : points) {
        values.Append(p.x);
        values.Append(p.y);
        if (dimension == 3) values.Append(p.z);
    }
    line->SetPoints(values);
    line->SetDimension(dimension);
    leader->SetCurve(line);
    return leader;
}

// No value means that the leader has no curve or one that is not a polyline. That differs from an
// empty list, which is a polyline without points.
std::optional<Leader> PointsOf(const norix60::Ann3DLeader& leader)
{
    auto* line = dynamic_cast<norix60::PolyLine*>(leader.GetCurve());
    if (!line) return std::nullopt;
    const size_t stride = line->GetDimension() == 2 ? 2 : 3;
    Array<double> values = line->GetPoints();
    Leader out;
    // The bound stops before an incomplete last point, and a flat line reads back with z 0 so that
    // both kinds compare with the same expected points.
    for (size_t i = 0; i + stride <= values.Count(); i += stride)
        out.emplace_back(values[i], values[i + 1], stride == 3 ? values[i + 2] : 0.0);
    return out;
}

// The first check also fails when only one side has a curve. A failed ASSERT leaves just this
// helper, so the caller's remaining cases still run.
void ExpectLeader(const std::optional<Leader>& actual, const std::optional<Leader>& expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    if (!actual) return;
    ASSERT_EQ(actual->size(), expected->size());
    for (size_t i = 0; i < actual->size(); ++i) {
        EXPECT_NEAR((*actual)[i].x, (*expected)[i].x, 1e-6) << "point " << i;
        EXPECT_NEAR((*actual)[i].y, (*expected)[i].y, 1e-6) << "point " << i;
        EXPECT_NEAR((*actual)[i].z, (*expected)[i].z, 1e-6) << "point " << i;
    }
}

// A leader that starts inside loses its curve. Otherwise the first segment to reach the box is cut
// at the edge and the points after it are dropped. If none reaches it, the last point is moved
// along the line of the last segment to the edge, or stays if that line misses the box.
TEST(LeaderStub, EndsTheLeaderOnTheBox)
{
    // The box -1 < x < 1, -1 < y < 1.
    struct Case {
        const char* name;
        Leader leader;
        std::optional<Leader> after;  // none: the curve is gone
    };
    // For the top edge, the line from (1, 8) to (0.5, 3) falls 10 for each unit of x, so it meets
    // y = 1 at x = 0.3. For the segment that crosses, the cut point takes the z of the segment's
    // end, 2, not the 0.8 found by interpolating. A start on the edge does not count as inside:
    // (-1, 0, 0) keeps its curve, with one point left.
    const Case cases[] = {
        {"starting inside", {{0.5, 0, 0}, {-5, 0, 0}}, std::nullopt},
        {"cut at the segment that enters", {{-10, 0, 0}, {-5, 0, 0}, {0, 0, 0}}, Leader{{-10, 0, 0}, {-5, 0, 0}, {-1, 0, 0}}},
        {"cut at the segment that crosses", {{-10, 0, 0}, {-5, 0, 0}, {5, 0, 2}, {9, 9, 9}},
         Leader{{-10, 0, 0}, {-5, 0, 0}, {-1, 0, 2}}},
        {"stretched to the box", {{-10, 0, 0}, {-5, 0, 0}}, Leader{{-10, 0, 0}, {-1, 0, 0}}},
        {"shortened from the right", {{10, 0, 7}, {0.5, 0, 7}, {0, 0, 7}}, Leader{{10, 0, 7}, {1, 0, 7}}},
        {"from above", {{0, 10, 0}, {0, 5, 0}}, Leader{{0, 10, 0}, {0, 1, 0}}},
        {"from below", {{0.5, -10, 3}, {0.5, -5, 3}}, Leader{{0.5, -10, 3}, {0.5, -1, 3}}},
        // The line through the last segment meets the right edge at (1, 0).
        {"slanting onto the right edge", {{3, 10, 0}, {2, 5, 0}}, Leader{{3, 10, 0}, {1, 0, 0}}},
        {"slanting onto the top edge", {{1, 8, 0}, {0.5, 3, 0}}, Leader{{1, 8, 0}, {0.3, 1, 0}}},
        {"slanting from the left onto the left edge", {{-3, -10, 0}, {-2, -5, 0}}, Leader{{-3, -10, 0}, {-1, 0, 0}}},
        {"slanting from the left onto the bottom edge", {{-1, -8, 0}, {-0.5, -3, 0}}, Leader{{-1, -8, 0}, {-0.3, -1, 0}}},
        // The last segment points past the box: nothing changes.
        {"passing by", {{-10, 5, 0}, {-5, 5, 0}}, Leader{{-10, 5, 0}, {-5, 5, 0}}},
        // The cut falls on the segment's start: no point is added there.
        {"cut at its start", {{-1, 0, 0}, {0, 0, 0}, {5, 5, 0}}, Leader{{-1, 0, 0}}},
        {"a single point", {{-10, 0, 0}}, Leader{{-10, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        norix60::Ann3DDisplay display;
        norix60::Ann3DLeader* leader = AddLeader(display, c.leader);
        PMITessFrame::BuildLeaderStub(leader, -1, 1, 1, -1);
        ExpectLeader(PointsOf(*leader), c.after);
    }
}

TEST(LeaderStub, OnlyTheFirstLeaderOfTheDisplay)
{
    norix60::Ann3DDisplay display;
    AddLeader(display, {{-10, 0, 0}, {-5, 0, 0}});
    // The second leader has the same points as the first, so it would visibly change if it were
    // cut too.
    AddLeader(display, {{-10, 0, 0}, {-5, 0, 0}});
    // A flat leader keeps its two values a point.
    norix60::Ann3DDisplay flat;
    AddLeader(flat, {{-10, 0, 0}, {-5, 0, 0}, {0, 0, 0}}, 2);
    for (norix60::Ann3DDisplay* d : {&display, &flat}) {
        PMITessTextFrame frame(nullptr, d);
        frame.AddLeaderStub(-1, 1, 1, -1);
    }
    ExpectLeader(PointsOf(*display.GetLeader(0)), Leader{{-10, 0, 0}, {-1, 0, 0}});
    ExpectLeader(PointsOf(*display.GetLeader(1)), Leader{{-10, 0, 0}, {-5, 0, 0}});
    ExpectLeader(PointsOf(*flat.GetLeader(0)), Leader{{-10, 0, 0}, {-5, 0, 0}, {-1, 0, 0}});
    EXPECT_EQ(flat.GetLeader(0)->GetCurve()->Is(norix60::norixClassPolyLine), true);

    // Leaders without a polyline are left alone; a display without leaders is no fault.
    norix60::Ann3DDisplay other;
    other.AddLeader();
    norix60::Ann3DLeader* withLine = other.AddLeader();
    withLine->SetCurve(new norix60::Line());
    PMITessTextFrame frame(nullptr, &other);
    frame.AddLeaderStub(-1, 1, 1, -1);
    // The frame's call above concerns only the first leader, which has no curve, so the one with a
    // plain line is passed directly.
    PMITessFrame::BuildLeaderStub(withLine, -1, 1, 1, -1);
    // The curve must not be removed here, as it is for a leader starting inside the box.
    EXPECT_TRUE(withLine->HasCurve());
    norix60::Ann3DDisplay none;
    PMITessTextFrame bare(nullptr, &none);
    // Nothing is left to compare in these last two calls; the test passes if they return normally.
    bare.AddLeaderStub(-1, 1, 1, -1);
    PMITessTextFrame noDisplay;
    noDisplay.AddLeaderStub(-1, 1, 1, -1);
}

}  // namespace
