// Feature control frames onto their toolkit frames: the characteristic and the frame's
// own values, the tolerance compartments with their datums, modifiers and indicators,
// the frame's datum groups, and the display options. A datum reference points at the
// entity of the datum feature symbol it names, made with the frame's entity.

#include <cstdio>

#include "frame/Casts.h"
#include "pmiwriter/DimensionCodes.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

// Refused toolkit calls that are recorded in this file share this number, so the message is what
// tells them apart.
constexpr int kFailed = 518;

// The result is the toolkit's code, or -1 for a value without one. Callers must test for >= 0:
// profile of a line has code 0, and a plain truth test would drop it.
int CharacteristicCode(norix60::eAnn3DFCF value)
{
    using namespace norix60;
    switch (value) {
        case eAnn3DFCFProfileOfALine: return 0;
        case eAnn3DFCFCircularRunout: return 1;
        case eAnn3DFCFPerpendicularity: return 2;
        case eAnn3DFCFPosition: return 3;
        case eAnn3DFCFTotalRunout: return 4;
        case eAnn3DFCFProfileOfASurface: return 5;
        case eAnn3DFCFCylindricity: return 6;
        case eAnn3DFCFSymmetry: return 7;
        case eAnn3DFCFAngularity: return 8;
        case eAnn3DFCFParallelism: return 9;
        case eAnn3DFCFConcentricity: return 10;
        case eAnn3DFCFFlatness: return 11;
        case eAnn3DFCFCircularity: return 12;
        case eAnn3DFCFStraightness: return 13;
        case eAnn3DFCFAxisIntersection: return 14;
        default: return -1;
    }
}

// Same convention as above: -1 means that the profile type is not set on the frame, and 0,
// bilateral, is a real code.
int ProfileTypeCode(norix60::eAnn3DFCFProfileType value)
{
    switch (value) {
        case norix60::eAnn3DFCFProfileTypeBilateral: return 0;
        case norix60::eAnn3DFCFProfileTypeUnilateralInside: return 1;
        case norix60::eAnn3DFCFProfileTypeUnilateralOutside: return 2;
        case norix60::eAnn3DFCFProfileTypeBilateralUnequal: return 3;
        default: return -1;
    }
}

// A zone shape without a code gives -1, and the compartment then gets no zone shape.
int ZoneShapeCode(norix60::eAnn3DFCFZoneShape value)
{
    switch (value) {
        case norix60::eAnn3DFCFZoneShapeDiameter: return 0;
        case norix60::eAnn3DFCFZoneShapeSphericalDiameter: return 1;
        case norix60::eAnn3DFCFZoneShapeSquare: return 2;
        default: return -1;
    }
}

// These codes start at 1, unlike those of the other tables here. Nothing maps to 0, and -1 again
// means that no call is made.
int DatumOnLeaderCode(norix60::eAnn3DDatumOnLeaderEnum value)
{
    switch (value) {
        case norix60::eAnn3DDatumOnLeaderEnumSolid: return 1;
        case norix60::eAnn3DDatumOnLeaderEnumFilled: return 2;
        default: return -1;
    }
}

// Used for indicators both before and after a compartment; -1 leaves the indicator's type unset.
int IndicatorTypeCode(norix60::eAnn3DFCFIndicatorEnum value)
{
    switch (value) {
        case norix60::eAnn3DFCFIndicatorEnumIntersectionPlane: return 0;
        case norix60::eAnn3DFCFIndicatorEnumOrientationPlane: return 1;
        case norix60::eAnn3DFCFIndicatorEnumCollectionPlane: return 2;
        case norix60::eAnn3DFCFIndicatorEnumDirectionFeature: return 3;
        default: return -1;
    }
}

int IndicatorSymbolCode(norix60::eAnn3DFCFIndicatorSymbolEnum value)
{
    switch (value) {
        case norix60::eAnn3DFCFIndicatorSymbolEnumParallel: return 0;
        case norix60::eAnn3DFCFIndicatorSymbolEnumPerpendicular: return 1;
        case norix60::eAnn3DFCFIndicatorSymbolEnumAngular: return 2;
        case norix60::eAnn3DFCFIndicatorSymbolEnumIncluding: return 3;
        default: return -1;
    }
}

// The modifier code of a datum reference: none for "unset" and values without one.
bool DatumModifierCode(const norix60::Ann3DFCFDatumReference* datum, int& code)
{
    const norix60::eAnn3DFCFModifier modifier = datum->GetModifier();
    // The enumeration is compared with a value built from its text form, so an unset modifier is
    // turned away before the mapping is tried.
    if (modifier == norix60::eAnn3DFCFModifier(norix_api::String("unset"))) return false;
    return JTPMIWriterNew::MapFCFModifier(modifier, code) != 0;
}

}  // namespace

// Success is the return value and the code goes out separately, because LMC has code 0 and could
// not be told from a failure otherwise. When 0 is returned, code is untouched.
int JTPMIWriterNew::MapFCFModifier(norix60::eAnn3DFCFModifier value, int& code)
{
    switch (value) {
        case norix60::eAnn3DFCFModifierLMC: code = 0; return 1;
        case norix60::eAnn3DFCFModifierMMC: code = 1; return 1;
        case norix60::eAnn3DFCFModifierRFS: code = 2; return 1;
        default: return 0;
    }
}

// Follows the datum reference to the object it names and looks up the toolkit entity under that
// object's id. The lookup only reads the map, so the symbol's entity must be entered before the
// frame is converted. No reference, one that does not resolve and an id not in the map all give
// null, and callers then leave the reference out.
TvxPMIEntity* JTPMIWriterNew::FindDatumEntity(const norix60::Ann3DFCFDatumReference* datum) const
{
    if (!datum || !datum->HasDatumRef()) return nullptr;
    norix_api::Object* symbol = datum->ResolveDatumRef();
    TvxPMIEntity* entity = nullptr;
    if (!symbol || !datumEntityByLabel.Get(symbol->GetId(), entity)) return nullptr;
    return entity;
}

// Texts, compartments and datum groups are built first, then the frame's own attributes, then the
// display options. Errors of the parts are merged into r without stopping; only a direction that
// fails to read ends the method early.
Result JTPMIWriterNew::ConvertFeatureControlFrame(Definition* definition, Display* display, TvxPMIEntity* target)
{
    Result r;
    auto* frame = NxCast<norix60::FeatureControlFrame>(definition);
    auto* entity = TvxCast<TvxPMIFeatureControlFrame>(target);
    if (!frame || !entity) return r;
    // Recording a failure does not leave the method, so the attributes after it are still tried.
    auto fail = [&r](const char* what) { r.AddError(kFailed, 2, what); };

    // The callable makes the toolkit text, and ConvertAddedText fills it from the source text. The
    // same pattern serves each text below, with only the adding method changing.
    r.Merge(ConvertAddedText(frame->GetText(), [entity](TvxPMIText*& made) { return entity->addText(made); }));
    for (norix60::Ann3DDimensionText* text : frame->GetFCFTexts()) {
        // A null text or a refused add is skipped, so source and toolkit indices can drift apart
        // from here on.
        if (!text || !entity->addFCFText()) continue;
        // The text just added, whatever was refused before.
        int at = 0;
        // The count is read after the add, so the last index is one less. If the second of three
        // texts is refused, the third is added as number 2 and gets index 1, not its source index
        // 2.
        entity->numFCFText(at);
        --at;
        int code = -1;
        const String position = text->GetPosition().ToString();
        // The position goes over only if it is not "unset" and has a code. The text itself is
        // converted either way.
        if (position != "unset" && MapTextPosition(position, code)) entity->setFCFTextPosition(at, code, 0);
        r.Merge(ConvertAddedText(text->GetText(),
                                 [entity, at](TvxPMIText*& made) { return entity->addFCFTextText(at, made); }));
    }

    for (size_t i = 0; i < frame->NumberOfToleranceCompartments(); ++i) {
        // A refused compartment is left out together with its contents, since there would be no
        // index to write them to.
        if (!entity->addToleranceCompartment()) continue;
        int count = 0;
        entity->numToleranceCompartment(count);
        // The compartment just added, whatever was skipped before.
        r.Merge(ConvertToleranceCompartment(frame->GetToleranceCompartment(i), entity, count - 1));
    }
    using AddGroup = int (TvxPMIFeatureControlFrame::*)(TvxPMIFeatureControlFrameDatumGroup*&);
    // The three groups differ only in the method that adds them, so each source group is paired
    // with its own.
    const std::pair<norix60::Ann3DFCFDatumGroup*, AddGroup> groups[] = {
        {frame->GetPrimary(), &TvxPMIFeatureControlFrame::addPrimary},
        {frame->GetSecondary(), &TvxPMIFeatureControlFrame::addSecondary},
        {frame->GetTertiary(), &TvxPMIFeatureControlFrame::addTertiary},
    };
    for (const auto& [group, add] : groups) {
        TvxPMIFeatureControlFrameDatumGroup* made = nullptr;
        // The group is tested before the add, so the toolkit gets no empty group for one the frame
        // does not have.
        if (group && (entity->*add)(made) && made) r.Merge(ConvertDatumGroup(group, made));
    }

    // Shared by the lookups below. Each of them fills it in the same condition that then uses it,
    // so no old code is passed on.
    int code = -1;
    if (frame->GetStandard() != norix60::eAnn3DDimensionStandardTypeUnset &&
        MapDimensionStandard(frame->GetStandard(), code) && !entity->setStandard(code, 0))
        fail("Failed to convert standard attribute");
    // The assignment sits inside the condition so that -1 stops the evaluation before the setter
    // is called.
    if ((code = CharacteristicCode(frame->GetCharacteristic())) >= 0 && !entity->setCharacteristic(code, 0))
        fail("Failed to convert characteristic attribute");
    if (frame->HasDirection()) {
        norix_api::Vector direction;
        r.Merge(frame->GetDirection(direction));
        // Leaving here means that the attributes below and the display options are not converted,
        // while the texts, compartments and groups stay on the entity.
        if (!r.Ok()) return r;
        if (!entity->setDirection(direction.x, direction.y, direction.z, 0)) fail("Failed to convert direction attribute");
    }
    if (frame->HasAllAround() && !entity->setAllAround(frame->GetAllAround() ? 1 : 0, 0))
        fail("Failed to convert allaround attribute");
    // The value depends on the flag being present, not on its being true: with the flag present
    // and false, a bonus value is still passed on, and without the flag it is not.
    if (frame->HasMaxBonus()) {
        if (!entity->setMaxBonus(frame->GetMaxBonus() ? 1 : 0, 0)) fail("Failed to convert max bonus attribute");
        // Only a value the frame has: a flag without one invents no 0.
        if (frame->HasMaxBonusValue() && !entity->setMaxBonusValue(frame->GetMaxBonusValue(), 0))
            fail("Failed to convert max bonus value attribute");
    }
    if ((code = ProfileTypeCode(frame->GetProfileType())) >= 0 && !entity->setProfileType(code, 0))
        fail("Failed to convert profile type attribute");
    // The second profile value is looked at only if the frame has the first.
    if (frame->HasProfileValue()) {
        if (!entity->setProfileValue(frame->GetProfileValue(), 0)) fail("Failed to convert profile value attribute");
        if (frame->HasProfileValue2() && !entity->setProfileValue2(frame->GetProfileValue2(), 0))
            fail("Failed to convert profile value 2 attribute");
    }
    // Only a true value is passed on; false is treated like an absent one.
    if (frame->HasAllOver() && frame->GetAllOver()) entity->setAllOver(1, 0);

    auto* frameDisplay = NxCast<norix60::FeatureControlFrameDisplay>(display);
    // The display is optional, and a frame without one keeps all that was set above.
    if (!frameDisplay) return r;
    if (frameDisplay->HasMaxBonusPrecision()) entity->setMaxBonusPrecision(frameDisplay->GetMaxBonusPrecision(), 0);
    if (frameDisplay->HasProjectedPrecision()) entity->setProjectedPrecision(frameDisplay->GetProjectedPrecision(), 0);
    // Lookup searches the angle format table shared with dimensions and fills code, and the setter
    // runs only when an entry was found.
    if (dimension_codes::Lookup(frameDisplay->GetAngleFormat(), dimension_codes::kAngleFormats, code) &&
        !entity->setAngleFormat(code, 0))
        fail("Failed to convert angle format");
    // Only a zero that the display really has is passed on. A display that turns leading or
    // trailing zeros on makes no call, just like one that says nothing about them.
    if (frameDisplay->HasLeadingZero() && frameDisplay->GetLeadingZero() == 0) entity->setLeadingZero(0, 1);
    if (frameDisplay->HasTrailingZero() && frameDisplay->GetTrailingZero() == 0) entity->setTrailingZero(0, 1);
    if ((code = DatumOnLeaderCode(frameDisplay->GetDatumOnLeader())) >= 0) entity->setDatumOnLeader(code, 1);
    if (frameDisplay->HasProjectedBelow() && frameDisplay->GetProjectedBelow()) entity->setProjectedBelow(1, 1);
    // Top is 1 and all is 2; for other values the underline is left as the entity has it.
    switch (frameDisplay->GetFcfTextUnderline()) {
        case norix60::eAnn3DFCFTextUnderlineEnumTop: entity->setFCFTextUnderline(1, 1); break;
        case norix60::eAnn3DFCFTextUnderlineEnumAll: entity->setFCFTextUnderline(2, 1); break;
        default: break;
    }
    return r;
}

// The compartment must already exist in the toolkit frame, because c is its index there and every
// call below writes through it. A null compartment or frame gives an empty result.
Result JTPMIWriterNew::ConvertToleranceCompartment(norix60::Ann3DFCFToleranceCompartment* compartment,
                                                   TvxPMIFeatureControlFrame* frame, int c)
{
    Result r;
    if (!compartment || !frame) return r;
    auto fail = [&r](const char* what) { r.AddError(kFailed, 2, what); };
    const auto* t = compartment;

    if (t->HasValue() && !frame->setToleranceCompartmentValue(c, TvxText(t->GetValue()), 0))
        fail("Failed to convert tolerance compartment value attribute");
    if (t->HasPrecision() && !frame->setToleranceCompartmentPrecision(c, t->GetPrecision(), 0))
        fail("Failed to convert tolerance compartment precision attribute");
    int code = -1;
    // Unset is sorted out first, and a modifier without a code is passed over without an error.
    if (t->GetModifier() != norix60::eAnn3DFCFModifierUnset && MapFCFModifier(t->GetModifier(), code) &&
        !frame->setToleranceCompartmentModifier(c, code, 0))
        fail("Failed to convert tolerance compartment modifier attribute");
    if ((code = ZoneShapeCode(t->GetZoneShape())) >= 0 && !frame->setToleranceCompartmentZoneShape(c, code, 0))
        fail("Failed to convert tolerance compartment zone shape attribute");
    // Projected is set only when true, whereas the projected value below goes over whenever it is
    // present, whatever this flag says.
    if (t->HasProjected() && t->GetProjected() && !frame->setToleranceCompartmentProjected(c, 1, 0))
        fail("Failed to convert tolerance compartment projected attribute");
    if (t->HasProjectedValue() && !frame->setToleranceCompartmentProjectedValue(c, TvxText(t->GetProjectedValue()), 0))
        fail("Failed to convert tolerance compartment projected value attribute");
    // The vector is passed on as read, without a unit scale. If it cannot be read, the rest of
    // this compartment is left out, datums and indicators included, but the caller goes on to the
    // next compartment.
    if (t->HasProjectionVector()) {
        norix_api::Vector v;
        r.Merge(t->GetProjectionVector(v));
        if (!r.Ok()) return r;
        if (!frame->setToleranceCompartmentProjectionVector(c, v.x, v.y, v.z, 0))
            fail("Failed to convert tolerance compartment projection vector attribute");
    }
    if (t->HasTangentPlane() && t->GetTangentPlane() && !frame->setToleranceCompartmentTangentPlane(c, 1, 0))
        fail("Failed to convert tolerance compartment tangent plane attribute");
    // The optional values from here on follow one pattern: a flag is sent only when true, and a
    // value or text goes by its own presence and not by the flag it belongs to.
    if (t->HasMaxBonus() && t->GetMaxBonus()) frame->setToleranceCompartmentMaxBonus(c, 1, 0);
    if (t->HasMaxBonusValue()) frame->setToleranceCompartmentMaxBonusValue(c, t->GetMaxBonusValue(), 0);
    if (t->HasMaxBonusValueString())
        frame->setToleranceCompartmentMaxBonusValueString(c, TvxText(t->GetMaxBonusValueString()), 0);
    if (t->HasUnitBasis() && t->GetUnitBasis()) frame->setToleranceCompartmentUnitBasis(c, 1, 0);
    if (t->HasUnitBasisValue()) frame->setToleranceCompartmentUnitBasisValue(c, TvxText(t->GetUnitBasisValue()), 0);
    ConvertAddedText(t->GetTextUnitBasisValue(), [frame, c](TvxPMIText*& made) {
        return frame->addToleranceCompartmentTextUnitBasisValue(c, made);
    });
    if (t->HasCommonZone() && t->GetCommonZone()) frame->setToleranceCompartmentCommonZone(c, 1, 0);
    if (t->HasUnequal() && t->GetUnequal()) frame->setToleranceCompartmentUnequal(c, 1, 0);
    if (t->HasUnequalValue()) frame->setToleranceCompartmentUnequalValue(c, TvxText(t->GetUnequalValue()), 0);
    if (t->HasPrefix()) frame->setToleranceCompartmentPrefix(c, TvxText(t->GetPrefix()), 0);
    if (t->HasSuffix()) frame->setToleranceCompartmentSuffix(c, TvxText(t->GetSuffix()), 0);
    // Statistical and free state are added and not set. The toolkit call takes no value from the
    // source, so presence alone decides.
    if (t->HasStatistical() && !frame->addToleranceCompartmentStatistical(c, 0))
        fail("Failed to convert statistical attribute");
    if (t->HasFreeState() && !frame->addToleranceCompartmentFreeState(c, 0)) fail("Failed to convert free state attribute");
    ConvertAddedText(t->GetTextPrefix(),
                     [frame, c](TvxPMIText*& made) { return frame->addToleranceCompartmentTextPrefix(c, made); });
    ConvertAddedText(t->GetTextSuffix(),
                     [frame, c](TvxPMIText*& made) { return frame->addToleranceCompartmentTextSuffix(c, made); });
    ConvertAddedText(t->GetTextMaxBonusValue(), [frame, c](TvxPMIText*& made) {
        return frame->addToleranceCompartmentTextMaxBonusValue(c, made);
    });

    using Flag = bool (norix60::Ann3DFCFToleranceCompartment::*)() const;
    using SetFlag = int (TvxPMIFeatureControlFrame::*)(int, const int&, int);
    using Compartment = norix60::Ann3DFCFToleranceCompartment;
    using Frame = TvxPMIFeatureControlFrame;
    // The table holds nothing but member pointers, so it can be built once for all calls. A
    // further flag of this shape needs only a row.
    static constexpr struct {
        Flag has, get;
        SetFlag set;
    } kFeatures[] = {
        {&Compartment::HasMinimaxFeature, &Compartment::GetMinimaxFeature, &Frame::setToleranceCompartmentMinimaxFeature},
        {&Compartment::HasLeastSquaresFeature, &Compartment::GetLeastSquaresFeature,
         &Frame::setToleranceCompartmentLeastSquaresFeature},
        {&Compartment::HasMinimumCircumscribedFeature, &Compartment::GetMinimumCircumscribedFeature,
         &Frame::setToleranceCompartmentMinimumCircumscribedFeature},
        {&Compartment::HasMaximumInscribedFeature, &Compartment::GetMaximumInscribedFeature,
         &Frame::setToleranceCompartmentMaximumInscribedFeature},
        {&Compartment::HasDerivedFeature, &Compartment::GetDerivedFeature, &Frame::setToleranceCompartmentDerivedFeature},
        {&Compartment::HasDynamicProfile, &Compartment::GetDynamicProfile, &Frame::setToleranceCompartmentDynamicProfile},
        {&Compartment::HasReciprocityRequirement, &Compartment::GetReciprocityRequirement,
         &Frame::setToleranceCompartmentReciprocityRequirement},
    };
    // Both the presence and the value must be true, so a flag that is present but false is not
    // sent.
    for (const auto& feature : kFeatures)
        if ((t->*feature.has)() && (t->*feature.get)()) (frame->*feature.set)(c, 1, 0);

    // The order matters: the place in this array becomes g, the toolkit's group index, so 0 is
    // primary, 1 secondary and 2 tertiary. The callee relies on 2 being tertiary.
    const norix60::Ann3DFCFDatumGroup* groups[] = {t->GetPrimary(), t->GetSecondary(), t->GetTertiary()};
    for (int g = 0; g < 3; ++g)
        if (groups[g]) r.Merge(ConvertCompartmentDatumReferences(groups[g], frame, c, g));

    // Indicators keep their source order. Each is filled only if the toolkit made an object for
    // it, and a refused one does not stop the others.
    for (norix60::Ann3DBeforeIndicator* indicator : t->GetBeforeIndicators()) {
        TvxPMIFeatureControlFrameIndicator* made = nullptr;
        if (frame->addToleranceCompartmentBeforeIndicator(c, made) && made) ConvertFCFIndicator(indicator, made);
    }
    for (norix60::Ann3DAfterIndicator* indicator : t->GetAfterIndicators()) {
        TvxPMIFeatureControlFrameIndicator* made = nullptr;
        if (frame->addToleranceCompartmentAfterIndicator(c, made) && made) ConvertFCFIndicator(indicator, made);
    }
    // UZ is the only value that makes a call; with any other the toolkit's setting stays.
    if (t->GetUnequalDisplay() == norix60::eAnn3DFCFUnequalDisplayEnumUZ) frame->setToleranceCompartmentUnequalDisplay(c, 1, 0);
    return r;
}

// Here datums have no objects of their own: each is addressed by compartment c, group g and place
// at. ConvertDatumReference does the same work for datums that are objects, so a change to one
// usually concerns the other.
Result JTPMIWriterNew::ConvertCompartmentDatumReferences(const norix60::Ann3DFCFDatumGroup* group,
                                                         TvxPMIFeatureControlFrame* frame, int c, int g)
{
    Result r;
    if (!group || !frame) return r;
    auto fail = [&r](const char* what) { r.AddError(kFailed, 2, what); };
    for (size_t i = 0; i < group->NumberOfDatums(); ++i) {
        const norix60::Ann3DFCFDatumReference* datum = group->GetDatum(i);
        // The datum's place in the toolkit's group: the datums it holds before this one.
        int at = 0;
        // Read before the datum is added, so the count is already the new datum's index: a group
        // that holds two gives 2. Reading it after the add would point one place too far.
        frame->numToleranceCompartmentDatum(c, g, at);
        if (g == 2) {
            // Tertiary datums are announced by a property as well; the datum is made all
            // the same, so that its label, modifier and reference have a place to go.
            char name[96];
            // For compartment 1 and the first datum this gives
            // "ToleranceCompartment[1].TertiaryDatum.Reference[0]". The fixed text has 48
            // characters, and two 32-bit numbers add at most 22, so 96 is enough with the ending
            // zero. The last index is the source index i, not at.
            std::snprintf(name, sizeof name, "ToleranceCompartment[%d].TertiaryDatum.Reference[%d]", c, int(i));
            frame->addAttrProperty(TvxString(name), TvxString(), 1);
        }
        // Must come before the calls below, since they all write to the datum at this place.
        frame->addToleranceCompartmentDatum(c, g);
        ConvertAddedText(datum->GetTextLabel(), [frame, c, g, at](TvxPMIText*& made) {
            return frame->addToleranceCompartmentDatumTextLabel(c, g, at, made);
        });
        int code = -1;
        if (DatumModifierCode(datum, code) && !frame->setToleranceCompartmentDatumModifier(c, g, at, code, 0))
            fail("Failed to convert tolerance compartment datum modifier");
        if (datum->HasLabel() && !frame->setToleranceCompartmentDatumLabel(c, g, at, TvxText(datum->GetLabel()), 0))
            fail("Failed to convert datum label");
        // The toolkit refers to the symbol by its id and CAD type together, both read from the
        // entity found. Without an entity the datum keeps its label and modifier but gets no
        // reference.
        if (TvxPMIEntity* symbol = FindDatumEntity(datum)) {
            int id = -1, cadType = -1;
            symbol->getId(id);
            symbol->getCadType(cadType);
            frame->setToleranceCompartmentDatumReference(c, g, at, id, cadType, TvxString(), -1);
        }
        if (datum->HasFreeState()) frame->addToleranceCompartmentDatumFreeState(c, g, at, 0);
        if (datum->HasProjected() && datum->GetProjected()) frame->setToleranceCompartmentDatumProjected(c, g, at, 1, 0);
    }
    // Belongs to the group and not to a datum, so it is added once after the loop, even for a
    // group without datums.
    ConvertAddedText(group->GetExtendedText(), [frame, c, g](TvxPMIText*& made) {
        return frame->addToleranceCompartmentExtendedText(c, g, made);
    });
    return r;
}

// Serves the frame's own groups and those inside indicators. The toolkit returns an object for
// each datum, so no indices are needed, and a datum it refuses is simply passed over.
Result JTPMIWriterNew::ConvertDatumGroup(const norix60::Ann3DFCFDatumGroup* group,
                                         TvxPMIFeatureControlFrameDatumGroup* target)
{
    if (!group || !target) return Result();
    for (norix60::Ann3DFCFDatumReference* datum : group->GetDatums()) {
        TvxPMIFeatureControlFrameDatumReference* made = nullptr;
        if (target->addDatum(made) && made) ConvertDatumReference(datum, made);
    }
    ConvertAddedText(group->GetExtendedText(), [target](TvxPMIText*& made) { return target->addExtendedText(made); });
    return Result();
}

// Fills one datum object in the same order as the compartment version: label text, modifier,
// label, reference, then the free state and projected flags.
Result JTPMIWriterNew::ConvertDatumReference(const norix60::Ann3DFCFDatumReference* datum,
                                             TvxPMIFeatureControlFrameDatumReference* target)
{
    Result r;
    if (!datum || !target) return r;
    ConvertAddedText(datum->GetTextLabel(), [target](TvxPMIText*& made) { return target->addTextLabel(made); });
    int code = -1;
    // The mapping is tried first, so a datum with no modifier, or one without a code, makes no
    // call and records no error.
    if (DatumModifierCode(datum, code) && !target->setModifier(code, 0)) r.AddError(kFailed, 2, "Failed to convert datum modifier");
    if (datum->HasLabel() && !target->setLabel(TvxText(datum->GetLabel()), 0))
        r.AddError(kFailed, 2, "Failed to convert datum label");
    // The reference is written only for a symbol whose entity was found, so the starting values of
    // -1 are just placeholders for the two reads.
    if (TvxPMIEntity* symbol = FindDatumEntity(datum)) {
        int id = -1, cadType = -1;
        symbol->getId(id);
        symbol->getCadType(cadType);
        target->setReference(id, cadType, TvxString(), -1, 1);
    }
    if (datum->HasFreeState()) target->addFreeState(0);
    if (datum->HasProjected() && datum->GetProjected()) target->setProjected(1, 0);
    return r;
}

// Type and symbol are independent: an indicator with a symbol that has no code still gets its type
// and its datums.
Result JTPMIWriterNew::ConvertFCFIndicator(const norix60::Ann3DFCFIndicator* indicator,
                                           TvxPMIFeatureControlFrameIndicator* target)
{
    if (!indicator || !target) return Result();
    // Tested with >= 0 because an intersection plane has code 0, as has the parallel symbol below.
    if (int code = IndicatorTypeCode(indicator->GetType()); code >= 0) target->setType(code, 0);
    if (int code = IndicatorSymbolCode(indicator->GetSymbol()); code >= 0) target->setSymbol(code, 0);
    // The indicator's datums go through the same conversion as the frame's groups, so labels,
    // modifiers and references are handled alike in both.
    if (const norix60::Ann3DFCFDatumGroup* group = indicator->GetDatumGroup()) {
        TvxPMIFeatureControlFrameDatumGroup* made = nullptr;
        if (target->addDatumGroup(made) && made) ConvertDatumGroup(group, made);
    }
    return Result();
}

}  // namespace morvane
