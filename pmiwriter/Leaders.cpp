// Leaders of an annotation display: every attribute of the document's leader onto a
// leader of the entity, with what its reference became; and the map of line types that
// leaders, outlines and symbols share.

#include <cmath>

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/ConvertedPMITargets.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Handle;
using norix_api::Result;

namespace {

// Maps a document arrow type to the toolkit's arrow code, 0 to 27. Closed is 0, which is a real
// code, so failure is -1 and the caller must test for code >= 0 rather than for non-zero. An unset
// type or one not listed falls to the default and leaves the leader without an arrow type.
int ArrowTypeCode(norix60::eAnn3DArrow arrow)
{
    using namespace norix60;
    switch (arrow) {
        case eAnn3DArrowClosed: return 0;
        case eAnn3DArrowOpen: return 1;
        case eAnn3DArrowFilled: return 2;
        case eAnn3DArrowNone: return 3;
        case eAnn3DArrowOrigin: return 4;
        case eAnn3DArrowCross: return 5;
        case eAnn3DArrowDot: return 6;
        case eAnn3DArrowFilledDot: return 7;
        case eAnn3DArrowWedge: return 8;
        case eAnn3DArrowPlus: return 9;
        case eAnn3DArrowX: return 10;
        case eAnn3DArrowClosedSolid: return 11;
        case eAnn3DArrowClosedDouble: return 12;
        case eAnn3DArrowClosedDoubleSolid: return 13;
        case eAnn3DArrowOpenDouble: return 14;
        case eAnn3DArrowFilledDouble: return 15;
        case eAnn3DArrowIntegral: return 16;
        case eAnn3DArrowBox: return 17;
        case eAnn3DArrowFilledBox: return 18;
        case eAnn3DArrowDatum: return 19;
        case eAnn3DArrowFilledDatum: return 20;
        case eAnn3DArrowSolidOrigin: return 21;
        case eAnn3DArrowFilledOrigin: return 22;
        case eAnn3DArrowXOrigin: return 23;
        case eAnn3DArrowSolidBox: return 24;
        case eAnn3DArrowRoundBackDart: return 25;
        case eAnn3DArrowSolidRoundBackDart: return 26;
        case eAnn3DArrowFilledRoundBackDart: return 27;
        default: return -1;
    }
}

// A colour read by read(values), its components starting at 1.
template <class Read>
TvxString LeaderColour(Read read, Result* out)
{
    // The array starts empty, so components the read does not deliver stay at 1: a read that gives
    // only three leaves the fourth, rgba[3], at 1.0. A text comes back even when the read fails; a
    // caller that must not write it then passes out and tests the result. With a null out the
    // result is dropped.
    norix_api::Array<double> values;
    Result r = read(values);
    if (out) out->Merge(r);
    double rgba[4];
    ColourComponents(values, 1.0, rgba);
    return ColourTvxText(rgba);
}

}  // namespace

// Adds one leader to the annotation and copies to it the attributes the document leader has; those
// it lacks are mostly not written at all, so the toolkit's own values stand. A null leader or
// annotation gives an empty result and adds nothing. The references must already be in
// convertedIntersectionTargets, since this method only looks them up.
Result JTPMIWriterNew::ConvertLeader(const norix60::Ann3DLeader* leader, TvxPMIAnnotation* annotation)
{
    using namespace norix60;
    Result r;
    if (!leader || !annotation) return r;
    // A leader the toolkit does not add gets nothing, so that no attribute lands on the
    // leader before it.
    if (!annotation->addLeader()) return r;
    // The new leader is the last one, so its index is the count less one: 0 for the annotation's
    // first leader. Every setter below addresses the leader by this index, so no other leader may
    // be added before the method ends.
    const int i = annotation->numLeaders() - 1;
    // Factor from document lengths to the units of the current node. Positions and plain lengths
    // are multiplied by it; angles, curve parameters, directions and factors are not. With s at
    // 1000, a stub length of 0.01 is written as 10.
    double s = 1.0;
    UnitScale(writer->GetCurrentUnits(), s);
    constexpr int v = 1;
    // True only for a set type that MapLineType knows. The return value decides whether to write,
    // and code is meaningful only when it is true.
    auto lineType = [](eAnn3DLineType type, int& code) { return type != eAnn3DLineTypeUnset && MapLineType(type, code); };

    // The leader points at what one of the annotation's references became; the
    // references were converted before the display. One the writer never met, or could
    // not resolve, is left out.
    if (leader->HasReferenceRef()) {
        Handle handle;
        leader->ResolveReferenceRef(handle);
        ConvertedPMITargets* targets = nullptr;
        // The cast gives null for an empty handle or an object of another class, and the map
        // lookup then never runs. The record must also hold a non-empty first target before a
        // reference is set.
        if (auto* reference = NxCast<IdObject>(handle.GetObject());
            reference && convertedIntersectionTargets.Get(reference, targets) && targets && !targets->first.isEmpty()) {
            // A reference may have become one target or a pair; the second is passed on only when
            // it is there.
            if (targets->second.isEmpty()) annotation->setLeaderReference(i, targets->first, v);
            else annotation->setLeaderReference(i, targets->first, targets->second, v);
        }
    }
    if (leader->HasTParm()) annotation->setLeadertParm(i, leader->GetTParm(), v);
    // Both parameters are needed, so an array with fewer than two values writes nothing; values
    // past the second are ignored.
    if (leader->HasUvParms())
        if (const norix_api::Array<double> uv = leader->GetUvParms(); uv.Count() >= 2)
            annotation->setLeaderuvParm(i, uv[0], uv[1], v);
    if (leader->HasTerminator()) {
        const norix_api::Vector t = leader->GetTerminator() * s;
        annotation->setLeaderTerminator(i, t.x, t.y, t.z, v);
    }
    // Right is 1, left 0 and inferred 2. There is no presence test here: any other value, such as
    // an unset one, reaches the default and writes nothing.
    switch (leader->GetStubDirection()) {
        case eAnn3DDimensionStubDirectionRight: annotation->setLeaderStubDirection(i, 1, v); break;
        case eAnn3DDimensionStubDirectionLeft: annotation->setLeaderStubDirection(i, 0, v); break;
        case eAnn3DDimensionStubDirectionInferred: annotation->setLeaderStubDirection(i, 2, v); break;
        default: break;
    }
    if (leader->HasStubLength()) annotation->setLeaderStubLength(i, leader->GetStubLength() * s, v);
    if (leader->HasColour()) {
        // This read gets a result of its own, because r could already hold something else by the
        // time it is tested. A failed read is reported through r and skips the colour, but the
        // remaining attributes are still converted.
        Result read;
        const TvxString colour =
            LeaderColour([&](norix_api::Array<double>& values) { return leader->GetColour(values); }, &read);
        r.Merge(read);
        if (read.Ok()) {
            annotation->setLeaderColour(i, colour, v);
            // The annotation has a single geometry colour property, so only the first leader
            // supplies it; later leaders set just their own colour.
            if (i == 0) annotation->addAttrProperty("PMIGeometryColor", colour, 1);
        }
    }
    if (int code = 0; lineType(leader->GetLineType(), code)) annotation->setLeaderLineType(i, code, v);
    // The map's return value is tested, not the code, because Normal thickness is itself code 0.
    if (int code = 0; MapTextThickness(leader->GetThickness(), code)) annotation->setLeaderLineThickness(i, code, v);
    // The URI is resolved to an object, and one that is not a line width writes nothing. Otherwise
    // each form it holds is set by a separate call: pixels as type 1, metres as type 0, and the
    // name. The metre value is passed without the unit scale. Arrow and extension widths below
    // work the same way.
    if (leader->HasWidthURI())
        WriteLineWidth(
            Resolved([&](Handle& h) { return leader->ResolveWidthURI(h); }),
            [&](int type, double value) { annotation->setLeaderWidth(i, type, value, v); },
            [&](const TvxString& name) { annotation->setLeaderWidth(i, name, v); });
    if (const int code = ArrowTypeCode(leader->GetArrowType()); code >= 0) annotation->setLeaderArrowType(i, code, v);
    if (leader->HasArrowColour())
        annotation->setLeaderArrowColour(
            i, LeaderColour([&](norix_api::Array<double>& values) { return leader->GetArrowColour(values); }, nullptr),
            v);
    if (int code = 0; lineType(leader->GetArrowLineType(), code)) annotation->setLeaderArrowLineType(i, code, v);
    if (int code = 0; MapTextThickness(leader->GetArrowThickness(), code))
        annotation->setLeaderArrowLineThickness(i, code, v);
    if (leader->HasArrowWidthURI())
        WriteLineWidth(
            Resolved([&](Handle& h) { return leader->ResolveArrowWidthURI(h); }),
            [&](int type, double value) { annotation->setLeaderArrowWidth(i, type, value, v); },
            [&](const TvxString& name) { annotation->setLeaderArrowWidth(i, name, v); });
    if (leader->HasArrowAngle()) annotation->setLeaderArrowAngle(i, leader->GetArrowAngle(), v);
    if (leader->HasArrowLength()) annotation->setLeaderArrowLength(i, leader->GetArrowLength() * s, v);
    if (leader->HasDotDiameter()) annotation->setLeaderDotDiameter(i, leader->GetDotDiameter() * s, v);
    // An unset placement is left out; In becomes 1 and every other set value 0.
    if (const eAnn3DDimensionArrowPlacement placement = leader->GetArrowPlacement();
        placement != eAnn3DDimensionArrowPlacementUnset)
        annotation->setLeaderArrowPlacement(i, placement == eAnn3DDimensionArrowPlacementIn ? 1 : 0, v);
    if (leader->HasArrowOutsideLength())
        annotation->setLeaderArrowOutsideLength(i, leader->GetArrowOutsideLength() * s, v);
    if (leader->HasLineTextGap()) annotation->setLeaderLineTextGap(i, leader->GetLineTextGap() * s, v);
    if (leader->HasExtensionLineGap()) annotation->setLeaderExtensionLineGap(i, leader->GetExtensionLineGap() * s, v);
    if (leader->HasExtensionColour())
        annotation->setLeaderExtensionLineColour(
            i,
            LeaderColour([&](norix_api::Array<double>& values) { return leader->GetExtensionColour(values); }, nullptr),
            v);
    if (int code = 0; lineType(leader->GetExtensionLineType(), code))
        annotation->setLeaderExtensionLineType(i, code, v);
    if (int code = 0; MapTextThickness(leader->GetExtensionThickness(), code))
        annotation->setLeaderExtensionLineThickness(i, code, v);
    if (leader->HasExtensionWidthURI())
        WriteLineWidth(
            Resolved([&](Handle& h) { return leader->ResolveExtensionWidthURI(h); }),
            [&](int type, double value) { annotation->setLeaderExtensionWidth(i, type, value, v); },
            [&](const TvxString& name) { annotation->setLeaderExtensionWidth(i, name, v); });
    if (leader->HasExtensionLineExtension())
        annotation->setLeaderExtensionLineExtension(i, leader->GetExtensionLineExtension(), v);
    // These four flags are written only when true; a false one makes no call.
    if (leader->GetRadiusToCentre()) annotation->setLeaderRadiusToCentre(i, 1, v);
    if (leader->GetSuppressed()) annotation->setLeaderSuppressed(i, 1, v);
    if (leader->GetPerpendicularToStub()) annotation->setLeaderPerpendicularToStub(i, 1, v);
    if (leader->GetPerpendicularToTerminator()) annotation->setLeaderPerpendicularToTerminator(i, 1, v);
    // Top is 0 and bottom 2; any other attachment is not written.
    if (const eAnn3DLeaderAttachmentEnum attachment = leader->GetLeaderAttachment();
        attachment == eAnn3DLeaderAttachmentEnumTop || attachment == eAnn3DLeaderAttachmentEnumBottom)
        annotation->setLeaderLeaderAttachment(i, attachment == eAnn3DLeaderAttachmentEnumTop ? 0 : 2, v);
    // On is 0, not 1, and Application is 2, so these codes cannot be read as a boolean.
    if (const eAnn3DExtensionJoggingEnum jogging = leader->GetExtensionJogging();
        jogging == eAnn3DExtensionJoggingEnumOn || jogging == eAnn3DExtensionJoggingEnumApplication)
        annotation->setLeaderExtensionJogging(i, jogging == eAnn3DExtensionJoggingEnumOn ? 0 : 2, v);
    if (const eAnn3DExtensionJogDefinitionEnum definition = leader->GetExtensionJogDefinition();
        definition == eAnn3DExtensionJogDefinitionEnumStartAngle || definition == eAnn3DExtensionJogDefinitionEnumEndAngle)
        annotation->setLeaderExtensionJogDefinition(i, definition == eAnn3DExtensionJogDefinitionEnumStartAngle ? 1 : 2,
                                                    v);
    if (leader->GetExtensionJogOut()) annotation->setLeaderExtensionJogOut(i, 1, v);
    if (leader->HasExtensionJogStart()) annotation->setLeaderExtensionJogStart(i, leader->GetExtensionJogStart(), v);
    if (leader->HasExtensionJogEnd()) annotation->setLeaderExtensionJogEnd(i, leader->GetExtensionJogEnd(), v);
    if (leader->HasExtensionJogAngle()) annotation->setLeaderExtensionJogAngle(i, leader->GetExtensionJogAngle(), v);
    // The value must be present and also true; an explicit false is treated like a missing one.
    if (leader->HasOffsetCentre() && leader->GetOffsetCentre()) annotation->setLeaderOffsetCentre(i, 1, v);
    // A jog is a point of the leader: scaled like the terminator, so that it stays on
    // the leader in a part of any unit.
    for (const Ann3DLeaderJog* jog : leader->GetJogs()) {
        // A fresh array for each jog keeps one jog's coordinates out of the next. Fewer than three
        // values add no jog. With s at 1000, (0.01, 0.02, 0) becomes (10, 20, 0).
        norix_api::Array<double> p;
        jog->GetContent(p);
        if (p.Count() >= 3) annotation->addLeaderJog(i, p[0] * s, p[1] * s, p[2] * s, v);
    }
    // A size within 1e-10 of 0.0035 is not written. The comparison uses the document's unscaled
    // value, so the outcome does not depend on the part's units; scaling first would break it.
    // With s at 1000, a size of 0.004 passes the test and is written as 4.
    if (leader->HasAllAroundSymbolSize())
        if (const double size = leader->GetAllAroundSymbolSize(); std::fabs(size - 0.0035) > 1e-10)
            annotation->setLeaderAllAroundSymbolSize(i, size * s, v);
    if (const eAnn3DHalfArrowEnum half = leader->GetHalfArrow();
        half == eAnn3DHalfArrowEnumLeft || half == eAnn3DHalfArrowEnumRight)
        annotation->setLeaderHalfArrow(i, half == eAnn3DHalfArrowEnumLeft ? 0 : 1, v);
    // A direction is not a position, so it is copied without the unit scale, unlike the
    // terminator.
    if (leader->HasDirection()) {
        const norix_api::Vector d = leader->GetDirection();
        annotation->setLeaderDirection(i, d.x, d.y, d.z, v);
    }
    if (leader->HasTextOverStubFactor())
        annotation->setLeaderTextOverStubFactor(i, leader->GetTextOverStubFactor(), v);
    if (leader->HasTextOverLeaderFactor())
        annotation->setLeaderTextOverLeaderFactor(i, leader->GetTextOverLeaderFactor(), v);
    // Only the underline attachment has a code here, 1; other values write nothing.
    if (leader->GetStubAttachment() == eAnn3DStubAttachmentEnumUnderline) annotation->setLeaderStubAttachment(i, 1, v);
    return r;
}

// Returns 1 and sets code for a known line type, else returns 0 and leaves code as the caller had
// it.
int JTPMIWriterNew::MapLineType(norix60::eAnn3DLineType value, int& code)
{
    // LongDashed 1 ... Railway 14: the enumeration's order after Unset.
    const int position = static_cast<int>(norix60::eAnn3DLineTypeValue(value));
    // The range test and the subtraction below rely on the values from LongDashed to Railway being
    // consecutive and in the toolkit's order. A value inserted between them would shift the codes
    // after it.
    if (position < norix60::eAnn3DLineTypeLongDashed || position > norix60::eAnn3DLineTypeRailway) return 0;
    // The first type becomes 1, so a type two places after LongDashed gives 3.
    code = position - norix60::eAnn3DLineTypeLongDashed + 1;
    return 1;
}

}  // namespace morvane
