// Surface finishes read from JT files built with the toolkit stand-in: the entity's
// generic attributes where its own values are missing, their length texts in metres and
// the precision their decimals give, and attribute values that do not read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;
using Build = std::function<void(TvxPMISurfaceFinish*)>;

// Each ReadOne call builds a part, saves it as pmi.jt under dir_ and reads that file back, so a
// test compares what survived the file and not what the setup set on the entity.
class PmiSurfaceFinishRead : public PmiRoundTrip {
protected:
    // The finish and its display read from a millimetre part with one surface finish.
    std::string ReadOne(const Build& setup)
    {
        {
            // The inner block ends the part's life before the file is read, so nothing below can
            // lean on the entity still in memory. The setup runs before SaveTree, because a value
            // set later would not be in the file.
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            auto* entity = static_cast<TvxPMISurfaceFinish*>(
                TvxEntityFactory::createPMI(TvxPMISurfaceFinish::classTypeID(), part.get()));
            entity->setId(1);
            setup(entity);
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        // Anything but exactly one finish gives "?", which no case expects. A lost or doubled
        // finish thus fails the comparison, and read[0] is not reached on an empty list.
        std::vector<ReadAnnotation> read = Annotations(ReadBack(), "SurfaceFinish");
        if (read.size() != 1) return "?";
        return DescribeElement(read[0].definition) + DescribeDisplay(read[0]);
    }
};

}  // namespace

TEST_F(PmiSurfaceFinishRead, AttributesStandInForMissingValues)
{
    // The expected text stops after the display's own line. The plane line that follows is the
    // same for all cases and is added in the loop.
    struct Case {
        const char* what;
        Build setup;
        const char* read;
    };
    const Case cases[] = {
        {"nothing", [](TvxPMISurfaceFinish*) {}, "SurfaceFinish\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"six-decimal roughness in metres, its decimals the precision",
         [](TvxPMISurfaceFinish* f) { f->addAttrProperty("Roughness", "0.800000", 1); }, "SurfaceFinish roughness=0.000800\nSurfaceFinishDisplay attachmentType=noLeader precision=6 textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"short roughness, one decimal",
         [](TvxPMISurfaceFinish* f) {
             // Lengths are millimetres, so 3.2 becomes 0.0032 and 1.25 becomes 0.00125. The
             // precision is 1, from the one decimal of Roughness; the two decimals of
             // MaxRoughness2 do not raise it.
             f->addAttrProperty("Roughness", "3.2", 1);
             f->addAttrProperty("MaxRoughness2", "1.25", 1);
         },
         "SurfaceFinish maxRoughness2=0.00125 roughness=0.0032\nSurfaceFinishDisplay attachmentType=noLeader precision=1 textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"the entity's own precision first, even 0",
         [](TvxPMISurfaceFinish* f) {
             // The two decimals of 3.25 would give precision 2. The typed 0 wins, so a precision
             // of 0 counts as given and must not be taken for a missing value.
             f->addAttrProperty("Roughness", "3.25", 1);
             f->setPrecision(0, 0);
         },
         "SurfaceFinish roughness=0.00325\nSurfaceFinishDisplay attachmentType=noLeader precision=0 textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"own roughness, scaled but not counted",
         [](TvxPMISurfaceFinish* f) {
             // The typed 3.2 hides the attribute's 9.999. The display gets no precision at all,
             // neither 1 from the typed text nor 3 from the attribute.
             f->setRoughness("3.2", 0);
             f->addAttrProperty("Roughness", "9.999", 1);
         },
         "SurfaceFinish roughness=0.0032\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"texts of the enumerations",
         [](TvxPMISurfaceFinish* f) {
             // The expected text lists the values by name, allAround first and type last, whatever
             // the order in which they were added.
             f->addAttrProperty("Standard", "ISO", 1);
             f->addAttrProperty("Type", "MRP", 1);
             f->addAttrProperty("Lay", "radial", 1);
             f->addAttrProperty("Modifier", "1", 1);
             f->addAttrProperty("AllAround", "true", 1);
         },
         "SurfaceFinish allAround=true lay=radial modifier=1 standard=ISO type=MRP\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"texts that are no values",
         [](TvxPMISurfaceFinish* f) {
             // Case matters: "mrp" is dropped where "MRP" was read above. A direction needs three
             // numbers, so "0,1" gives none. Each bad text leaves its value out and the finish
             // itself is still read.
             f->addAttrProperty("Standard", "unset", 1);
             f->addAttrProperty("Type", "mrp", 1);
             f->addAttrProperty("Lay", "userDefined", 1);
             f->addAttrProperty("Modifier", "2", 1);
             f->addAttrProperty("Direction", "0,1", 1);
         },
         "SurfaceFinish\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"direction and deltas",
         [](TvxPMISurfaceFinish* f) {
             // Only lengths are scaled: 0.1 becomes 1e-04 while the direction stays 0 0 1. The
             // typed lower delta of -0.2 goes before the attribute's -0.5.
             f->addAttrProperty("Direction", "0,0,1", 1);
             f->addAttrProperty("UpperDelta", "0.1", 1);
             f->setLowerDelta(-0.2, 0);
             f->addAttrProperty("LowerDelta", "-0.5", 1);
         },
         "SurfaceFinish direction=0 0 1 lowerDelta=-2e-04 upperDelta=1e-04\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"process text from attributes",
         [](TvxPMISurfaceFinish* f) {
             // Item keys count from 1. An item may have only a content or only a symbol, and the
             // symbol loses its parentheses on the way, "(phi)" to phi.
             f->addAttrProperty("ProcessText_NumTextItems", "2", 1);
             f->addAttrProperty("ProcessText_Item_1_Content", "LAPPED", 1);
             f->addAttrProperty("ProcessText_Item_2_Symbol", "(phi)", 1);
         },
         "SurfaceFinish\n  Ann3DProcessText\n    Ann3DTextItem \"LAPPED\"\n    Ann3DTextItem symbol=phi\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        // Every item is one attribute: a count beyond them is not believed.
        {"a process-text count past the attributes",
         [](TvxPMISurfaceFinish* f) { f->addAttrProperty("ProcessText_NumTextItems", "2000000000", 1); }, "SurfaceFinish\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"a process-text count that is no number",
         [](TvxPMISurfaceFinish* f) { f->addAttrProperty("ProcessText_NumTextItems", "two", 1); }, "SurfaceFinish\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
        {"codes outside the tables",
         [](TvxPMISurfaceFinish* f) {
             // Codes below and above the tables are both tried, and none may turn into a default
             // or a neighbouring value.
             f->setStandard(10, 0);
             f->setType(-1, 0);
             f->setLay(8, 0);
             f->setParenthesis(4, 1);
             f->setZeroToleranceDisplay(9, 1);
         },
         "SurfaceFinish\nSurfaceFinishDisplay attachmentType=noLeader textDirection=0 0 0 textOrigin=0 0 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOne(c.setup), std::string(c.read) + "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n");
    }
}
