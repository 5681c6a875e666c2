// Leaders and visual polylines read from JT files built with the toolkit stand-in:
// codes outside their tables set nothing, lengths come in metres, and polylines that
// do not fit (coordinates that are no numbers, runs of odd counts, more leader lines
// than leaders) cost only themselves.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

using Build = std::function<void(TvxPMIAnnotation*)>;

class PmiLeadersRead : public PmiRoundTrip {
protected:
    // The display read from a millimetre part with one entity of the type, its plane the
    // default one.
    std::string ReadOne(const Build& setup, int type = TvxPMINote::classTypeID())
    {
        {
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            auto* entity = static_cast<TvxPMIAnnotation*>(TvxEntityFactory::createPMI(type, part.get()));
            entity->setId(1);
            setup(entity);
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        std::vector<ReadAnnotation> read = Annotations(ReadBack());
        if (read.size() != 1) return "?";
        auto* display = dynamic_cast<norix60::Ann3DDisplay*>(read[0].instance->ResolveDisplayURI());
        if (!display) return "-";
        // The leaders and construction geometry only.
        std::string out;
        for (norix_api::Object* child : display->GetElements())
            if (child->Is(norix60::norixClassAnn3DLeader) || child->Is(norix60::norixClassConstructionGeometry))
                out += DescribeElement(child);
        return RoundedNumbers(out);
    }
};

// Polylines of two points each along x, in millimetres, with the ranges given.
void Polylines(TvxPMIAnnotation* a, int count, const std::vector<int>& ranges, const double* colours = nullptr,
               int components = 4, double poison = 0)
{
    std::vector<int> offsets{0};
    std::vector<double> xyz;
    for (int k = 0; k < count; ++k) {
        for (double x : {0.0, 1.0}) xyz.insert(xyz.end(), {x + k, k == 1 ? poison : 0.0, 0.0});
        offsets.push_back(offsets.back() + 2);
    }
    a->setVisualPolylines(3, count + 1, static_cast<int>(ranges.size()), offsets.data(), ranges.data(), xyz.data(),
                          nullptr, nullptr, components, colours, nullptr);
}

}  // namespace

TEST_F(PmiLeadersRead, LeaderCodesOutsideTheirTablesSetNothing)
{
    struct Case {
        const char* what;
        Build setup;
        const char* leader;
    };
    const Case cases[] = {
        {"none set", [](TvxPMIAnnotation* a) { a->addLeader(); }, "Ann3DLeader\n"},
        {"codes past the tables",
         [](TvxPMIAnnotation* a) {
             a->addLeader();
             a->setLeaderArrowType(0, 28, 1);
             a->setLeaderStubAttachment(0, 2, 1);
             a->setLeaderExtensionJogging(0, 1, 1);
             a->setLeaderStubDirection(0, 3, 1);
             a->setLeaderHalfArrow(0, -1, 1);
             a->setLeaderLeaderAttachment(0, 7, 1);
             a->setLeaderExtensionJogDefinition(0, 0, 1);
             a->setLeaderLineType(0, 99, 1);
             a->setLeaderLineThickness(0, 5, 1);
             a->setLeaderColour(0, "#FF0000", 1);
             a->setLeaderSuppressed(0, 0, 1);
         },
         "Ann3DLeader\n"},
        {"codes at the tables' edges",
         [](TvxPMIAnnotation* a) {
             a->addLeader();
             a->setLeaderArrowType(0, 27, 1);
             a->setLeaderArrowPlacement(0, 5, 1);
             a->setLeaderRadiusToCentre(0, 0, 1);
             a->setLeaderHalfArrow(0, 2, 1);
             a->setLeaderLeaderAttachment(0, 1, 1);
             a->setLeaderStubAttachment(0, 0, 1);
         },
         "Ann3DLeader arrowPlacement=in arrowType=filledRoundBackDart halfArrow=full leaderAttachment=middle "
         "radiusToCentre=false stubAttachment=side\n"},
        {"lengths in metres, the rest as read",
         [](TvxPMIAnnotation* a) {
             a->addLeader();
             a->setLeaderStubLength(0, 4, 1);
             a->setLeaderExtensionLineExtension(0, 4, 1);
             a->setLeaderDotDiameter(0, 2, 1);
             a->addLeaderJog(0, 10, 0, 0, 1);
             a->setLeaderDirection(0, 0, 0, 1, 1);
         },
         "Ann3DLeader direction=0 0 1 dotDiameter=0.002 extensionLineExtension=4 stubLength=0.004\n"
         "  Ann3DLeaderJog \"0.01 0 0\"\n"},
        {"widths of nothing",
         [](TvxPMIAnnotation* a) {
             a->addLeader();
             a->setLeaderWidth(0, 1, 0.0, 1);
             a->setLeaderArrowWidth(0, 0, -1.0, 1);
         },
         "Ann3DLeader\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOne(c.setup), c.leader);
    }
}

TEST_F(PmiLeadersRead, PolylinesThatDoNotFitCostOnlyThemselves)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double rgb[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    struct Case {
        const char* what;
        Build setup;
        const char* read;
    };
    const Case cases[] = {
        // Runs (0, 2) and no further pair: three leader lines, the third leader added.
        {"more leader lines than leaders",
         [](TvxPMIAnnotation* a) {
             a->addLeader();
             a->addLeader();
             Polylines(a, 3, {0, 2});
         },
         "Ann3DLeader\n  PolyLine dimension=3 points=0 0 0 0.001 0 0\n"
         "Ann3DLeader\n  PolyLine dimension=3 points=0.001 0 0 0.002 0 0\n"
         "Ann3DLeader\n  PolyLine dimension=3 points=0.002 0 0 0.003 0 0\n"},
        // An odd count of range numbers: the half pair is no run, so the lines are text.
        {"half a run",
         [](TvxPMIAnnotation* a) { Polylines(a, 2, {0}); },
         "ConstructionGeometry\n  PolyLine dimension=3 points=0 0 0 0.001 0 0\n"
         "  PolyLine dimension=3 points=0.001 0 0 0.002 0 0\n"},
        // A start repeated is dropped; the leader part ends at the second line.
        {"runs repeated",
         [](TvxPMIAnnotation* a) { Polylines(a, 2, {2, 0, 2, 0, 3, 8}); },
         "Ann3DLeader\n  PolyLine dimension=3 points=0 0 0 0.001 0 0\n"
         "ConstructionGeometry\n  PolyLine dimension=3 points=0.001 0 0 0.002 0 0\n"},
        {"a coordinate that is no number",
         [nan](TvxPMIAnnotation* a) { Polylines(a, 3, {4, 8}, nullptr, 4, nan); },
         "ConstructionGeometry\n  PolyLine dimension=3 points=0 0 0 0.001 0 0\n"
         "  PolyLine dimension=3 points=0.002 0 0 0.003 0 0\n"},
        // Three colour components per line: opaque.
        {"colours of three components",
         [&rgb](TvxPMIAnnotation* a) { Polylines(a, 3, {4, 8}, rgb, 3); },
         "ConstructionGeometry\n  PolyLine colour=1 0 0 1 dimension=3 points=0 0 0 0.001 0 0\n"
         "  PolyLine colour=0 1 0 1 dimension=3 points=0.001 0 0 0.002 0 0\n"
         "  PolyLine colour=0 0 1 1 dimension=3 points=0.002 0 0 0.003 0 0\n"},
        // Colours of five components per line are no colours.
        {"colours of five components",
         [&rgb](TvxPMIAnnotation* a) {
             static const double five[10] = {1, 0, 0, 1, 0, 0, 1, 0, 1, 0};
             Polylines(a, 2, {3, 8}, five, 5);
         },
         "ConstructionGeometry\n  PolyLine dimension=3 points=0 0 0 0.001 0 0\n"
         "  PolyLine dimension=3 points=0.001 0 0 0.002 0 0\n"},
        // An empty piece between two lines is left out; the line after it keeps its colour.
        {"an empty piece",
         [](TvxPMIAnnotation* a) {
             const int offsets[] = {0, 2, 2, 4};
             const int ranges[] = {4, 8};
             const double xyz[] = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0};
             const double colours[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
             a->setVisualPolylines(3, 4, 2, offsets, ranges, xyz, nullptr, nullptr, 4, colours, nullptr);
         },
         "ConstructionGeometry\n  PolyLine colour=1 0 0 1 dimension=3 points=0 0 0 0.001 0 0\n"
         "  PolyLine colour=0 0 1 1 dimension=3 points=0.002 0 0 0.003 0 0\n"},
        // A centreline's lines are construction geometry whatever their runs.
        {"a centreline", [](TvxPMIAnnotation* a) { Polylines(a, 1, {0, 0}); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.read) {
            EXPECT_EQ(ReadOne(c.setup, 160), "ConstructionGeometry\n  PolyLine dimension=3 points=0 0 0 0.001 0 0\n");
            continue;
        }
        EXPECT_EQ(ReadOne(c.setup), c.read);
    }
}
