// Datum feature symbols and datum targets onto their toolkit entities. The lengths
// and points of a target's area are written in the units of the node being written;
// the stub lengths as drawn.

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;

namespace {

// Both conversions below record a refused attribute under this code and then carry on with the
// next attribute, so one result can hold several failures. The toolkit's setters return zero on
// failure, which is why their calls are negated in the conditions.
constexpr int kFailed = 518;

// The result is -1 for a type with no toolkit code. Callers must test for >= 0 and not for
// non-zero, because 0 is a real code: a cylindrical target gives 0 and is written, while an
// unlisted value gives -1 and leaves the attribute alone.
int TargetTypeCode(norix60::eAnn3DDatumTarget value)
{
    using namespace norix60;
    switch (value) {
        case eAnn3DDatumTargetCylindrical: return 0;
        case eAnn3DDatumTargetLine: return 1;
        case eAnn3DDatumTargetArbitrary: return 2;
        case eAnn3DDatumTargetCircular: return 3;
        case eAnn3DDatumTargetPoint: return 4;
        case eAnn3DDatumTargetAnnular: return 5;
        case eAnn3DDatumTargetArea: return 6;
        case eAnn3DDatumTargetRectangular: return 7;
        case eAnn3DDatumTargetSpherical: return 8;
        default: return -1;
    }
}

// Serves both the movable target stub and the text stub, so a change here affects both attributes.
// Left is 0, hence -1 for values without a code.
int StubDirectionCode(norix60::eAnn3DDimensionStubDirection value)
{
    switch (value) {
        case norix60::eAnn3DDimensionStubDirectionLeft: return 0;
        case norix60::eAnn3DDimensionStubDirectionRight: return 1;
        case norix60::eAnn3DDimensionStubDirectionInferred: return 2;
        default: return -1;
    }
}

// Any shape outside these three gives -1, and the caller then leaves the area shape unwritten.
int AreaShapeCode(norix60::eAnn3DDatumTargetAreaShapeEnum value)
{
    switch (value) {
        case norix60::eAnn3DDatumTargetAreaShapeEnumDiameter: return 0;
        case norix60::eAnn3DDatumTargetAreaShapeEnumSphericalDiameter: return 1;
        case norix60::eAnn3DDatumTargetAreaShapeEnumSquare: return 2;
        default: return -1;
    }
}

// Codes start at 1 here, unlike the other tables; -1 still marks a terminator that is not to be
// written.
int TerminatorCode(norix60::eAnn3DDatumTerminatorEnum value)
{
    switch (value) {
        case norix60::eAnn3DDatumTerminatorEnumX: return 1;
        case norix60::eAnn3DDatumTerminatorEnumPlus: return 2;
        default: return -1;
    }
}

}  // namespace

// A definition or entity of another kind ends the conversion with an empty result, not an error.
// Label, standard and the flags come from the definition, while datum on leader comes from the
// display and stays unwritten when the display is of another kind.
Result JTPMIWriterNew::ConvertDatumFeatureSymbol(Definition* definition, Display* display, TvxPMIEntity* target)
{
    Result r;
    auto* symbol = NxCast<norix60::DatumFeatureSymbol>(definition);
    auto* entity = TvxCast<TvxPMIDatumFeatureSymbol>(target);
    if (!symbol || !entity) return r;
    if (symbol->HasLabel()) entity->setLabel(TvxText(symbol->GetLabel()), 0);
    int code = -1;
    if (MapDimensionStandard(symbol->GetStandard(), code) && !entity->setStandard(code, 0))
        r.AddError(kFailed, 2, "Failed to convert standard attribute");
    // A set flag is written even when it is false, so an explicit "no" reaches the toolkit as 0
    // and differs from a flag that was never set.
    if (symbol->HasIndividuallyApplied() && !entity->setIndividuallyApplied(symbol->GetIndividuallyApplied() ? 1 : 0, 0))
        r.AddError(kFailed, 2, "Failed to convert individually applied attribute");
    if (auto* symbolDisplay = NxCast<norix60::DatumFeatureSymbolDisplay>(display)) {
        switch (symbolDisplay->GetDatumOnLeader()) {
            case norix60::eAnn3DDatumOnLeaderEnumSolid: entity->setDatumOnLeader(1, 1); break;
            case norix60::eAnn3DDatumOnLeaderEnumFilled: entity->setDatumOnLeader(2, 1); break;
            default: break;
        }
    }
    // Only the value 1 is written; any other leaves the entity's attribute untouched.
    if (symbol->GetAllAround() == 1) entity->setAllAround(1, 0);
    for (norix60::Ann3DDimensionText* text : symbol->GetDatumFeatureSymbolTexts()) {
        // Reset for each text, so that a pointer from the previous round can't be filled a second
        // time. The entity creates the text and hands it back here, and ConvertDimensionText then
        // fills it.
        TvxPMIDimensionText* made = nullptr;
        if (text && entity->addDatumFeatureSymbolText(made) && made) ConvertDimensionText(text, made);
    }
    return r;
}

// Writes the definition's attributes first and the display's last. As with the feature symbol, a
// mismatched definition or entity gives an empty result without an error.
Result JTPMIWriterNew::ConvertDatumTarget(Definition* definition, Display* display, TvxPMIEntity* target)
{
    Result r;
    auto* datum = NxCast<norix60::DatumTarget>(definition);
    auto* entity = TvxCast<TvxPMIDatumTarget>(target);
    if (!datum || !entity) return r;
    auto fail = [&r](const char* what) { r.AddError(kFailed, 2, what); };
    const auto* d = datum;

    // Shared by all the enumerations below. Each use assigns it before testing it, so a code left
    // over from one attribute never reaches the next.
    int code = -1;
    if (MapDimensionStandard(d->GetStandard(), code) && !entity->setStandard(code, 0))
        fail("Failed to convert standard attribute");
    if (d->HasLabel() && !entity->setLabel(TvxText(d->GetLabel()), 0)) fail("Failed to convert label attribute");
    if (d->HasIndex() && !entity->setIndex(d->GetIndex(), 0)) fail("Failed to convert index attribute");
    if ((code = TargetTypeCode(d->GetType())) >= 0 && !entity->setType(code, 0)) fail("Failed to convert type attribute");
    if (d->HasPlanar() && !entity->setPlanar(d->GetPlanar() ? 1 : 0, 0)) fail("Failed to convert planar attribute");
    // Must be set before the first length is written. With a scale of 0.001, a diameter of 12 is
    // written as 0.012 and a point (10, 20, 0) as (0.01, 0.02, 0).
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    if (d->HasDiameter() && !entity->setDiameter(d->GetDiameter() * scale, 0))
        fail("Failed to convert diameter attribute");
    if (d->HasLength() && !entity->setLength(d->GetLength() * scale, 0)) fail("Failed to convert length attribute");
    if (d->HasWidth() && !entity->setWidth(d->GetWidth() * scale, 0)) fail("Failed to convert width attribute");
    using GetPoint = Result (norix60::DatumTarget::*)(norix_api::Vector&) const;
    using SetPoint = int (TvxPMIDatumTarget::*)(double, double, double, int);
    // Pairs each point's getter with its setter and message, so both points go through the same
    // steps. A further point needs only another row.
    const struct {
        bool present;
        GetPoint get;
        SetPoint set;
        const char* message;
    } points[] = {
        {d->HasPoint1(), &norix60::DatumTarget::GetPoint1, &TvxPMIDatumTarget::setPoint1,
         "Failed to convert point1 attribute"},
        {d->HasPoint2(), &norix60::DatumTarget::GetPoint2, &TvxPMIDatumTarget::setPoint2,
         "Failed to convert point2 attribute"},
    };
    for (const auto& point : points) {
        if (!point.present) continue;
        norix_api::Vector p;
        r.Merge((d->*point.get)(p));
        if (!r.Ok()) return r;
        if (!(entity->*point.set)(p.x * scale, p.y * scale, p.z * scale, 0)) fail(point.message);
    }
    if (d->HasInnerDiameter() && !entity->setInnerDiameter(d->GetInnerDiameter() * scale, 0))
        fail("Failed to convert inner diameter attribute");
    // Written only when true, unlike planar above, which also writes an explicit false as 0.
    if (d->HasMovable() && d->GetMovable()) entity->setMovable(1, 0);
    if ((code = StubDirectionCode(d->GetMovableTargetStubDirection())) >= 0)
        entity->setMovableTargetStubDirection(code, 1);
    if (d->HasMovableTargetStubLength()) entity->setMovableTargetStubLength(d->GetMovableTargetStubLength(), 1);
    if ((code = StubDirectionCode(d->GetTextStubDirection())) >= 0) entity->setTextStubDirection(code, 1);
    if (d->HasTextStubLength()) entity->setTextStubLength(d->GetTextStubLength(), 1);
    if ((code = AreaShapeCode(d->GetAreaShape())) >= 0) entity->setAreaShape(code, 0);
    if (d->HasShapeTextOutsideSymbol() && d->GetShapeTextOutsideSymbol()) entity->setShapeTextOutsideSymbol(1, 0);
    // The size is text and goes over as it stands, so the unit scale does not apply to it.
    if (d->HasSize()) entity->setSize(TvxText(d->GetSize()), 0);

    auto* targetDisplay = NxCast<norix60::DatumTargetDisplay>(display);
    if (targetDisplay && targetDisplay->HasPrecision() && !entity->setPrecision(targetDisplay->GetPrecision(), 0))
        fail("Failed to convert precision");
    // The angle belongs to the definition, so it has to stay ahead of the return for a missing
    // display. It is not a length and takes no scale.
    if (d->HasMovableModifierAngle()) entity->setMovableModifierAngle(d->GetMovableModifierAngle(), 0);
    if (!targetDisplay) return r;
    if ((code = TerminatorCode(targetDisplay->GetTerminator())) >= 0) entity->setTerminator(code, 0);
    // The radius comes from the display but is a length of the target, so it is scaled like the
    // diameter.
    if (targetDisplay->HasRadius()) entity->setRadius(targetDisplay->GetRadius() * scale, 1);
    return r;
}

}  // namespace morvane
