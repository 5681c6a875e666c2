// Welds, fasteners, locators and measurement points read from JT files built with the
// toolkit stand-in: the entity's generic attributes where its own values are missing,
// lengths and positions in metres from either, counts that a file cannot make grow
// past what it holds, and values that do not read.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// The round trip is the same for every kind of entity, so ReadOne is a template: Entity picks the
// class to create, and className picks the annotations to read back.
class PmiWeldsRead : public PmiRoundTrip {
protected:
    // The one annotation of a millimetre part, made as the setup says.
    template <class Entity>
    std::string ReadOne(const char* className, const std::function<void(Entity*)>& setup)
    {
        {
            // The part lives only inside this block, so the values compared below come from the
            // saved file. The setup has to finish before SaveTree writes it.
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            auto* entity = static_cast<Entity*>(TvxEntityFactory::createPMI(Entity::classTypeID(), part.get()));
            entity->setId(1);
            setup(entity);
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        // Filtering by class name also checks the kind: an entity read back as another kind gives
        // an empty list and so "?", which no case expects.
        std::vector<ReadAnnotation> read = Annotations(ReadBack(), className);
        if (read.size() != 1) return "?";
        // The display's placement is the display family's; only the kind's values here.
        std::string out = DescribeElement(read[0].definition) + DescribeDisplay(read[0]);
        // Each text is removed once and only where it stands exactly so; a placement with other
        // values stays in and fails the comparison. The pieces are separate because a display
        // value can stand between them, as displayType does after attachmentType. The check
        // against npos is needed, since erase throws on a position past the end.
        for (const std::string placement :
             {" attachmentType=noLeader", " textDirection=0 0 0 textOrigin=0 0 0", "  Plane origin=0 0 0 xAxis=1 0 0 zAxis=0 0 1\n"})
            if (const size_t at = out.find(placement); at != std::string::npos) out.erase(at, placement.size());
        return out;
    }
};

// Entity ties the setup to the ReadOne of the same type. The expected text is complete here, as
// the placement is already cut out of what was read.
template <class Entity>
struct Case {
    const char* what;
    std::function<void(Entity*)> setup;
    const char* read;
};

}  // namespace

TEST_F(PmiWeldsRead, LineWeldAttributesStandInForMissingValues)
{
    using W = TvxPMILineWeld;
    const Case<W> cases[] = {
        {"a flag from a true attribute when the entity's is 0", [](W* w) {
             // A typed 0 does not settle this flag, so the attribute's "1" is still used. "TRUE"
             // in capitals is no true value and leaves no delta.
             w->setAllAround(0, 0);
             w->addAttrProperty("AllAround", "1", 1);
             w->addAttrProperty("Delta", "TRUE", 1);
         }, "LineWeld allAround=1\nLineWeldDisplay\n"},
        {"contour 0 is none, a code past the table unset", [](W* w) { w->setContour(7, 0); }, "LineWeld contour=unset\nLineWeldDisplay\n"},
        {"second supplemental symbol 0 is unset, the first nothing", [](W* w) {
             // The same code 0 reads differently in the two slots: the first symbol is left out,
             // the second is written as unset. The two must not share one rule for 0.
             w->setArrowSideSupplementalSymbol(0, 0);
             w->setArrowSideSupplementalSymbol2(0, 0);
         }, "LineWeld arrowSideSupplementalSymbol2=unset\nLineWeldDisplay\n"},
        {"symbols by name", [](W* w) {
             // Known names change to the document's spelling, SingleV to singleV and Convex to
             // convex. An unknown name drops only its own symbol.
             w->addAttrProperty("ArrowSideSymbol", "SingleV", 1);
             w->addAttrProperty("OtherSideSymbol", "Nonsense", 1);
             w->addAttrProperty("ArrowSideSupplementalSymbol", "Convex", 1);
         }, "LineWeld arrowSideSupplementalSymbol=convex arrowSideSymbol=singleV\nLineWeldDisplay\n"},
        {"empty coordinated entities from a count", [](W* w) {
             // The count alone makes the entities: two are written although no attribute gives
             // them any content.
             w->addAttrProperty("NumCoordinateEntities", "2", 1);
             w->addAttrProperty("Standard", "ISO", 1);
         }, "LineWeld standard=ISO\n  Ann3DCoordinatedEntity\n  Ann3DCoordinatedEntity\nLineWeldDisplay\n"},
        {"a coordinated-entity count that is no number", [](W* w) { w->addAttrProperty("NumCoordinateEntities", "x", 1); }, "LineWeld\nLineWeldDisplay\n"},
        {"a coordinated-entity count past the attributes", [](W* w) {
             // The weld has three attributes, and both counts of 2000000000 come down to three:
             // three coordinated entities, the first with three text items. Only item 1 has a
             // content, so the other two are empty. Without the bound, one short text in a file
             // could ask for billions of elements.
             w->addAttrProperty("NumCoordinateEntities", "2000000000", 1);
             w->addAttrProperty("CoordinatedEntityText_1_NumTextItems", "2000000000", 1);
             w->addAttrProperty("CoordinatedEntityText_1_Item_1_Content", "plate", 1);
         }, "LineWeld\n  Ann3DCoordinatedEntity\n    Ann3DTextItem \"plate\"\n    Ann3DTextItem\n    Ann3DTextItem\n  Ann3DCoordinatedEntity\n  Ann3DCoordinatedEntity\nLineWeldDisplay\n"},
        {"process-text items from attributes, the first empty", [](W* w) {
             // The missing item 1 is kept as an empty item, so "111" stays second.
             w->addAttrProperty("ProcessText_NumTextItems", "2", 1);
             w->addAttrProperty("ProcessText_Item_2_Content", "111", 1);
         }, "LineWeld\n  Ann3DProcessText\n    Ann3DTextItem\n    Ann3DTextItem \"111\"\nLineWeldDisplay\n"},
        {"a process-text count of 0", [](W* w) { w->addAttrProperty("ProcessText_NumTextItems", "0", 1); }, "LineWeld\nLineWeldDisplay\n"},
        {"the entity's process text without items, and no attributes read", [](W* w) {
             // That the entity has a process text at all decides, not what it holds. The
             // attributes are then ignored, and the text without items leaves nothing in the
             // document.
             TvxPMIText* text = nullptr;
             w->addProcessText(text);
             w->addAttrProperty("ProcessText_NumTextItems", "1", 1);
             w->addAttrProperty("ProcessText_Item_1_Content", "111", 1);
         }, "LineWeld\nLineWeldDisplay\n"},
        {"values without a document attribute kept as user data", [](W* w) {
             // The user data takes the key with a small first letter as its type and the text as
             // it stands, so the pitch stays 50 and is not turned into metres.
             w->addAttrProperty("ArrowSideFinishSymbol", "G", 1);
             w->addAttrProperty("OtherSidePitch", "50", 1);
         }, "LineWeld\n  UserData type=arrowSideFinishSymbol\n    UserValue value=G\n  UserData type=otherSidePitch\n    UserValue value=50\nLineWeldDisplay\n"},
        {"standards", [](W* w) { w->addAttrProperty("Standard", "JIS", 1); }, "LineWeld standard=JIS\nLineWeldDisplay\n"},
        {"standard unset", [](W* w) { w->addAttrProperty("Standard", "unset", 1); }, "LineWeld\n" "LineWeldDisplay\n"},
        {"a standard the document does not know", [](W* w) { w->addAttrProperty("Standard", "BS", 1); }, "LineWeld\nLineWeldDisplay\n"},
        {"codes outside the tables", [](W* w) {
             // These codes leave nothing behind, unlike the contour code 7 above, which is written
             // as unset.
             w->setStandard(6, 0);
             w->setArrowSideSymbol(58, 0);
             w->setArrowSideFinishSymbol(9, 0);
             w->setFieldWeldDirection(2, 1);
             w->setGrooveGapTextStyle(3, 1);
         }, "LineWeld\nLineWeldDisplay\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOne<W>("LineWeld", c.setup), c.read);
    }
    // A count past the attributes is said, naming its key.
    int said = 0;
    // This runs after the loop because it counts over all the cases. A warning adds at most one
    // even if it names both keys. The two expected match the two oversized counts of one case, so
    // the counts "x" and "0" must add none.
    for (const std::string& w : Warnings())
        said += w.find("NumCoordinateEntities") != std::string::npos || w.find("_NumTextItems") != std::string::npos;
    EXPECT_EQ(said, 2);
}

TEST_F(PmiWeldsRead, SpotWeldLengthsAreInMetresWhereverTheyAreRead)
{
    using W = TvxPMISpotWeld;
    const Case<W> cases[] = {
        {"typed diameter", [](W* w) { w->setDiameter(6, 0); }, "SpotWeld diameter=0.006\nSpotWeldDisplay\n"},
        {"diameter attribute", [](W* w) { w->addAttrProperty("Diameter", "6", 1); }, "SpotWeld diameter=0.006\nSpotWeldDisplay\n"},
        {"position between commas", [](W* w) {
             // Position is read between commas, the anchor point between blanks. With both present
             // Position wins, and its 1 mm becomes 0.001.
             w->addAttrProperty("Position", "1,2,3", 1);
             w->addAttrProperty("PMI_PROP_ANCHOR_POINT", "4 5 6", 1);
         }, "SpotWeld position=0.001 0.002 0.003\nSpotWeldDisplay\n"},
        {"position between blanks is none, and the anchor is not read", [](W* w) {
             // A Position that is present but does not read still blocks the anchor point. The
             // fallback asks whether the attribute exists, not whether it gave a value.
             w->addAttrProperty("Position", "1 2 3", 1);
             w->addAttrProperty("PMI_PROP_ANCHOR_POINT", "4 5 6", 1);
         }, "SpotWeld\nSpotWeldDisplay\n"},
        {"anchor point", [](W* w) { w->addAttrProperty("PMI_PROP_ANCHOR_POINT", "1 2 3", 1); }, "SpotWeld position=0.001 0.002 0.003\nSpotWeldDisplay\n"},
        {"directions unscaled", [](W* w) {
             // Directions have no unit, and scaling one like a position would give 0 0 0.001. The
             // two keys also differ in their separator, commas for the first and blanks for the
             // second.
             w->addAttrProperty("ApproachDirection", "0,0,1", 1);
             w->addAttrProperty("PMI_PROP_CLAMPING_DIR", "0 1 0", 1);
         }, "SpotWeld approachDirection=0 0 1 clampingDirection=0 1 0\nSpotWeldDisplay\n"},
        {"a type in capitals", [](W* w) { w->addAttrProperty("Type", "Resistance", 1); }, "SpotWeld\nSpotWeldDisplay\n"},
        {"delta from a true attribute", [](W* w) {
             // As with the line weld's allAround, a typed 0 lets a true attribute through.
             w->setDelta(0, 0);
             w->addAttrProperty("Delta", "true", 1);
         }, "SpotWeld delta=1\nSpotWeldDisplay\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOne<W>("SpotWeld", c.setup), c.read);
    }
}

TEST_F(PmiWeldsRead, LocatorsMeasurementPointsAndFastenersFromAttributes)
{
    using L = TvxPMILocator;
    const Case<L> locators[] = {
        {"types whose letter case differs", [](L* l) {
             // The letter case is part of the value: "ch" here and "CH" in the next case arrive as
             // different types, so the reader must not fold case for them.
             l->addAttrProperty("mainholetype", "ch", 1);
             l->addAttrProperty("mainsurfacetype", "s", 1);
             l->addAttrProperty("mainrectslotfreeformtype", "HK", 1);
         }, "Locator mainHoleType=ch mainRectSlotFreeformType=HK mainSurfaceType=s\nLocatorDisplay\n"},
        {"CH", [](L* l) { l->addAttrProperty("mainholetype", "CH", 1); }, "Locator mainHoleType=CH\nLocatorDisplay\n"},
        {"change level in capitals", [](L* l) { l->addAttrProperty("changeLevel", "SOFT", 1); }, "Locator\nLocatorDisplay\n"},
        {"change level with a capital", [](L* l) { l->addAttrProperty("changeLevel", "Soft", 1); }, "Locator changeLevel=soft\nLocatorDisplay\n"},
        {"subtypes outside the table", [](L* l) {
             // Neither the code 14 nor the text "fixing" gives a subtype. The case does not show
             // which of the two is looked at first.
             l->setSubType(14, 0);
             l->addAttrProperty("subtype", "fixing", 1);
         }, "Locator\nLocatorDisplay\n"},
        {"subtype attribute", [](L* l) { l->addAttrProperty("subtype", "mechanicallyFastened", 1); }, "Locator subtype=mechanicallyFastened\nLocatorDisplay\n"},
        {"typed hot spot", [](L* l) { l->setHotSpotPosition(10, 0, 0, 0); }, "Locator hotSpotPosition=0.01 0 0\nLocatorDisplay\n"},
        {"hot spot attribute", [](L* l) { l->addAttrProperty("hotspotposition", "10,0,0", 1); }, "Locator hotSpotPosition=0.01 0 0\nLocatorDisplay\n"},
        {"empty typed subscript", [](L* l) {
             // An empty typed subscript counts as missing, whereas the empty attribute in the next
             // case is kept as an empty value.
             l->setFunctionalSubscript("", 0);
         }, "Locator\nLocatorDisplay\n"},
        {"empty subscript attribute", [](L* l) { l->addAttrProperty("functionalsubscript", "", 1); }, "Locator functionalSubscript=\nLocatorDisplay\n"},
    };
    for (const auto& c : locators) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOne<L>("Locator", c.setup), c.read);
    }
    using M = TvxPMIMeasurementPoint;
    const Case<M> points[] = {
        {"level and position of the second names", [](M* m) {
             // The level is a plain text and stays 3, while the position beside it is scaled to
             // metres.
             m->addAttrProperty("PMI_PROP_MEAS_LEVEL", "3", 1);
             m->addAttrProperty("PMI_PROP_ANCHOR_POINT", "1 2 3", 1);
         }, "MeasurementPoint level=3 position=0.001 0.002 0.003\nMeasurementPointDisplay\n"},
        {"a direction that does not read", [](M* m) {
             // MeasurementDirection with blanks does not read, and its presence keeps the second
             // key from being tried, the same rule as for the spot weld's Position.
             m->addAttrProperty("MeasurementDirection", "0 0 1", 1);
             m->addAttrProperty("PMI_PROP_MEAS_DIR", "0 0 1", 1);
         }, "MeasurementPoint\nMeasurementPointDisplay\n"},
        {"display type 2", [](M* m) { m->setDisplayType(2, 1); }, "MeasurementPoint\nMeasurementPointDisplay displayType=flatToScreen\n"},
    };
    for (const auto& c : points) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOne<M>("MeasurementPoint", c.setup), c.read);
    }
    using F = TvxPMIFastener;
    const Case<F> fasteners[] = {
        {"diameters between commas", [](F* f) {
             // Blanks after a comma and letters after a number do no harm: "5, 6,7mm" gives 5, 6
             // and 7 mm, in metres. The empty depth becomes 0 instead of being left out.
             f->addAttrProperty("diameter", "5, 6,7mm", 1);
             f->addAttrProperty("depth", "", 1);
         }, "Fastener depth=0 diameter=0.005 0.006 0.007\nFastenerDisplay\n"},
        {"typed diameter", [](F* f) { f->addDiameter(5, 0); }, "Fastener diameter=0.005\nFastenerDisplay\n"},
        {"flags", [](F* f) {
             // A fastener's typed 0 is written as false, not treated as missing as for the weld
             // flags. "yes" is no true text, yet it gives false and not an absent value.
             f->setThreaded(0, 0);
             f->addAttrProperty("counterbored", "yes", 1);
         }, "Fastener counterbored=false threaded=false\nFastenerDisplay\n"},
        {"position attribute", [](F* f) { f->addAttrProperty("position", "1,2,3", 1); }, "Fastener position=0.001 0.002 0.003\nFastenerDisplay\n"},
    };
    for (const auto& c : fasteners) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOne<F>("Fastener", c.setup), c.read);
    }
}
