// The leaders of an annotation display: one document leader per leader of the entity,
// in the toolkit's order, with its terminator, stub, line, arrow and extension-line
// styles, jogs and attachment; lengths and points in metres. A leader that points at
// geometry is recorded for the annotation's references, which give it its reference.
// Once the display's curves are read, each leader's arrowhead is drawn at its tip.

#include <iterator>

#include "pmireader/DisplayConversions.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "stroking/PMITessFrame.h"

namespace morvane {

using norix_api::Array;
using norix_api::Vector;

// Copies each leader of a toolkit annotation onto a new leader of the output display, and later
// has the display's leaders stroked. ConvertLeaders is the main path: it asks the entity for one
// property at a time by leader index, and a setter runs only when the getter succeeds and its code
// maps to a known value. The small code tables and the colour helper serve that path and report a
// code or text they can't map as unset or false, so the property is left alone. Leaders with a
// reference are also put in a reader-wide map keyed by entity, so those references can be attached
// later. StrokeReadLeaders is a separate step that must wait until the display's curves have been
// read.
norix60::eAnn3DDimensionStubDirection GetStubDirection(unsigned code)
{
    using namespace norix60;
    switch (code) {
        case 0: return eAnn3DDimensionStubDirectionLeft;
        case 1: return eAnn3DDimensionStubDirectionRight;
        case 2: return eAnn3DDimensionStubDirectionInferred;
        default: return eAnn3DDimensionStubDirectionUnset;
    }
}

// Does nothing for a null display or for a feature control frame display. Otherwise it builds a
// temporary text frame around the display, with a null first argument, and uses it just to stroke
// the leaders.
void StrokeReadLeaders(norix60::Ann3DDisplay* display)
{
    if (!display || display->Is(norix60::norixClassFeatureControlFrameDisplay)) return;
    PMITessTextFrame frame(nullptr, display);
    frame.StrokeLeaders();
}

namespace {

// Turns a toolkit arrow code into the output enum by using the code as an index into the table.
norix60::eAnn3DArrow ArrowOfCode(int code)
{
    using namespace norix60;
    // The position of an entry is its code, so reordering or inserting entries changes the arrow
    // of every later code. For example, code 3 gives None and code 27, the last, gives
    // FilledRoundBackDart.
    static const eAnn3DArrowValue kArrows[] = {
        eAnn3DArrowClosed,        eAnn3DArrowOpen,          eAnn3DArrowFilled,
        eAnn3DArrowNone,          eAnn3DArrowOrigin,        eAnn3DArrowCross,
        eAnn3DArrowDot,           eAnn3DArrowFilledDot,     eAnn3DArrowWedge,
        eAnn3DArrowPlus,          eAnn3DArrowX,             eAnn3DArrowClosedSolid,
        eAnn3DArrowClosedDouble,  eAnn3DArrowClosedDoubleSolid, eAnn3DArrowOpenDouble,
        eAnn3DArrowFilledDouble,  eAnn3DArrowIntegral,      eAnn3DArrowBox,
        eAnn3DArrowFilledBox,     eAnn3DArrowDatum,         eAnn3DArrowFilledDatum,
        eAnn3DArrowSolidOrigin,   eAnn3DArrowFilledOrigin,  eAnn3DArrowXOrigin,
        eAnn3DArrowSolidBox,      eAnn3DArrowRoundBackDart, eAnn3DArrowSolidRoundBackDart,
        eAnn3DArrowFilledRoundBackDart,
    };
    // Rejects negative codes and those past the table before indexing. With 28 entries, code 28
    // yields Unset, and the caller then sets no arrow type.
    if (code < 0 || code >= static_cast<int>(std::size(kArrows))) return eAnn3DArrowUnset;
    return kArrows[code];
}

// Parses a colour text into four components. On empty or unparsable text it returns false and
// leaves the array untouched, so callers must test the result before using the array, which they
// share between several properties.
bool Colour(const TvxString& text, Array<double>& colour)
{
    double rgba[4];
    if (text.isEmpty() || !ParseColour(text, rgba)) return false;
    colour = Array<double>{rgba[0], rgba[1], rgba[2], rgba[3]};
    return true;
}

}  // namespace

// Appends to the display's leaders, so a second call with the same display would add them again. A
// null entity or display adds nothing, and the result passed in is returned unchanged in all
// cases.
Result& JTReader::ConvertLeaders(Result& out, TvxPMIAnnotation* entity, norix60::Ann3DDisplay* display, double scale)
{
    using namespace norix60;
    if (!entity || !display) return out;
    const int count = entity->numLeaders();
    for (int i = 0; i < count; ++i) {
        Ann3DLeader* leader = display->AddLeader();
        // Stops at the first leader that can't be created; those already converted stay on the
        // display.
        if (!leader) break;
        // These variables are reused by the getters below, so a value is meaningful only right
        // after its own getter has returned true.
        double x = 0, y = 0, z = 0, value = 0;
        int code = 0;
        TvxString text;
        Array<double> colour;
        // Passes the converted line type to the given setter, but not when the code has no match,
        // so an unknown code never overwrites the leader's line type with Unset.
        auto lineType = [&](int c, auto set) {
            if (const eAnn3DLineType type = GetLineType(c); type != eAnn3DLineTypeUnset) set(type);
        };
        auto thickness = [&](int c, auto set) {
            if (const eTextLineThicknessType t = GetLineThickness(c); t != eTextLineThicknessTypeUnset) set(t);
        };
        // A width of pixels (type 1), metres (type 0) and a name, each when the leader has it.
        auto width = [&](auto get, auto set) {
            // The getters' return values are ignored here. The -1 and the empty name mark what was
            // not supplied, and a width of zero counts as not supplied too. One usable value is
            // enough to attempt a conversion, and a null result sets nothing.
            double pixels = -1, metres = -1;
            TvxString name;
            get(1, pixels);
            get(0, metres);
            get(name);
            if (pixels > 0 || metres > 0 || !name.isEmpty())
                if (LineWidth* made = ConvertLineWidth(pixels, metres, name)) set(made);
        };

        // Lengths and points are multiplied by scale to reach metres: with a scale of 0.001, a
        // terminator at (120, 45, 0) becomes (0.12, 0.045, 0).
        if (entity->getLeaderTerminator(i, x, y, z)) leader->SetTerminator(Vector(x, y, z) * scale);
        // A leader that points at something waits for the annotation's references, which
        // give it its reference.
        if (LeaderTracker record{i, leader, {}, {}}; entity->getLeaderReference(i, record.first, record.second)) {
            // The entity's list is created empty on its first referencing leader, so that the Find
            // below has an entry to append to. Records then follow leader order, and each keeps
            // the toolkit index beside the new leader, which stays matched even when leaders
            // without a reference are skipped.
            if (!pmi.leaderTrackersByAnnotation.Contains(entity)) pmi.leaderTrackersByAnnotation.Insert(entity, {});
            pmi.leaderTrackersByAnnotation.Find(entity)->Append(record);
        }
        if (entity->getLeadertParm(i, value)) leader->SetTParm(value);
        if (double u = 0, v = 0; entity->getLeaderuvParm(i, u, v)) leader->SetUvParms(Array<double>{u, v});
        // A negative code becomes a huge unsigned number in the cast, falls to the default case
        // and sets no direction.
        if (entity->getLeaderStubDirection(i, code))
            if (const auto d = GetStubDirection(static_cast<unsigned>(code)); d != eAnn3DDimensionStubDirectionUnset)
                leader->SetStubDirection(d);
        if (entity->getLeaderStubLength(i, value)) leader->SetStubLength(value * scale);
        if (entity->getLeaderColour(i, text) && Colour(text, colour)) leader->SetColour(colour);
        if (entity->getLeaderLineType(i, code)) lineType(code, [&](eAnn3DLineType t) { leader->SetLineType(t); });
        if (entity->getLeaderLineThickness(i, code))
            thickness(code, [&](eTextLineThicknessType t) { leader->SetThickness(t); });
        width([&](auto&&... a) { return entity->getLeaderWidth(i, a...); },
              [&](LineWidth* w) { leader->SetWidthURI(w); });
        if (entity->getLeaderArrowType(i, code))
            if (const eAnn3DArrow arrow = ArrowOfCode(code); arrow != eAnn3DArrowUnset) leader->SetArrowType(arrow);
        if (entity->getLeaderArrowColour(i, text) && Colour(text, colour)) leader->SetArrowColour(colour);
        if (entity->getLeaderArrowLineType(i, code))
            lineType(code, [&](eAnn3DLineType t) { leader->SetArrowLineType(t); });
        if (entity->getLeaderArrowLineThickness(i, code))
            thickness(code, [&](eTextLineThicknessType t) { leader->SetArrowThickness(t); });
        width([&](auto&&... a) { return entity->getLeaderArrowWidth(i, a...); },
              [&](LineWidth* w) { leader->SetArrowWidthURI(w); });
        if (entity->getLeaderArrowAngle(i, value)) leader->SetArrowAngle(value);
        if (entity->getLeaderArrowLength(i, value)) leader->SetArrowLength(value * scale);
        if (entity->getLeaderDotDiameter(i, value)) leader->SetDotDiameter(value * scale);
        // Code 0 places the arrows outside; any other code places them inside.
        if (entity->getLeaderArrowPlacement(i, code))
            leader->SetArrowPlacement(code == 0 ? eAnn3DDimensionArrowPlacementOut : eAnn3DDimensionArrowPlacementIn);
        if (entity->getLeaderArrowOutsideLength(i, value)) leader->SetArrowOutsideLength(value * scale);
        if (entity->getLeaderLineTextGap(i, value)) leader->SetLineTextGap(value * scale);
        if (entity->getLeaderExtensionLineGap(i, value)) leader->SetExtensionLineGap(value * scale);
        if (entity->getLeaderExtensionLineColour(i, text) && Colour(text, colour)) leader->SetExtensionColour(colour);
        if (entity->getLeaderExtensionLineType(i, code))
            lineType(code, [&](eAnn3DLineType t) { leader->SetExtensionLineType(t); });
        if (entity->getLeaderExtensionLineThickness(i, code))
            thickness(code, [&](eTextLineThicknessType t) { leader->SetExtensionThickness(t); });
        width([&](auto&&... a) { return entity->getLeaderExtensionWidth(i, a...); },
              [&](LineWidth* w) { leader->SetExtensionWidthURI(w); });
        if (entity->getLeaderExtensionLineExtension(i, value)) leader->SetExtensionLineExtension(value);
        // Writes both true and false, unlike the flags that follow, which are written only when
        // the code is non-zero and otherwise leave the leader's existing state.
        if (entity->getLeaderRadiusToCentre(i, code)) leader->SetRadiusToCentre(code != 0);
        if (entity->getLeaderSuppressed(i, code) && code != 0) leader->SetSuppressed(true);
        if (entity->getLeaderPerpendicularToStub(i, code) && code != 0) leader->SetPerpendicularToStub(true);
        if (entity->getLeaderPerpendicularToTerminator(i, code) && code != 0)
            leader->SetPerpendicularToTerminator(true);
        if (entity->getLeaderLeaderAttachment(i, code) && code >= 0 && code <= 2)
            leader->SetLeaderAttachment(code == 0   ? eAnn3DLeaderAttachmentEnumTop
                                        : code == 1 ? eAnn3DLeaderAttachmentEnumMiddle
                                                    : eAnn3DLeaderAttachmentEnumBottom);
        // Only codes 0 and 2 are mapped; code 1 leaves the jogging property unset by this
        // function.
        if (entity->getLeaderExtensionJogging(i, code) && (code == 0 || code == 2))
            leader->SetExtensionJogging(code == 0 ? eAnn3DExtensionJoggingEnumOn
                                                  : eAnn3DExtensionJoggingEnumApplication);
        // The accepted codes start at 1 here, so code 0 sets no jog definition.
        if (entity->getLeaderExtensionJogDefinition(i, code) && (code == 1 || code == 2))
            leader->SetExtensionJogDefinition(code == 1 ? eAnn3DExtensionJogDefinitionEnumStartAngle
                                                        : eAnn3DExtensionJogDefinitionEnumEndAngle);
        if (entity->getLeaderExtensionJogOut(i, code) && code != 0) leader->SetExtensionJogOut(true);
        if (entity->getLeaderExtensionJogStart(i, value)) leader->SetExtensionJogStart(value);
        if (entity->getLeaderExtensionJogEnd(i, value)) leader->SetExtensionJogEnd(value);
        if (entity->getLeaderExtensionJogAngle(i, value)) leader->SetExtensionJogAngle(value);
        if (entity->getLeaderOffsetCentre(i, code) && code != 0) leader->SetOffsetCentre(true);
        // Jogs are points of the leader, in metres like its terminator.
        for (int j = 0; j < entity->numLeaderJogs(i); ++j)
            if (entity->getLeaderJog(i, j, x, y, z))
                if (Ann3DLeaderJog* jog = leader->AddJog())
                    jog->SetContent(Array<double>{x * scale, y * scale, z * scale});
        if (entity->getLeaderAllAroundSymbolSize(i, value)) leader->SetAllAroundSymbolSize(value * scale);
        if (entity->getLeaderHalfArrow(i, code) && code >= 0 && code <= 2)
            leader->SetHalfArrow(code == 0   ? eAnn3DHalfArrowEnumLeft
                                 : code == 1 ? eAnn3DHalfArrowEnumRight
                                             : eAnn3DHalfArrowEnumFull);
        // A direction has no length to convert, so it is passed on without the scale.
        if (entity->getLeaderDirection(i, x, y, z)) leader->SetDirection(Vector(x, y, z));
        if (entity->getLeaderTextOverStubFactor(i, value)) leader->SetTextOverStubFactor(value);
        if (entity->getLeaderTextOverLeaderFactor(i, value)) leader->SetTextOverLeaderFactor(value);
        if (entity->getLeaderStubAttachment(i, code) && (code == 0 || code == 1))
            leader->SetStubAttachment(code == 0 ? eAnn3DStubAttachmentEnumSide : eAnn3DStubAttachmentEnumUnderline);
    }
    return out;
}

}  // namespace morvane
