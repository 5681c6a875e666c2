// Balloons, bundle and dressing notes, callout fit designations, centrelines and
// chamfers.

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/DimensionCodes.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;
using namespace norix60;
using namespace dimension_codes;

Result JTPMIWriterNew::ConvertBalloon(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    auto* balloon = NxCast<Balloon>(definition);
    auto* target = TvxCast<TvxPMIBalloon>(entity);
    // A definition or an entity of another class ends the conversion with an empty result, not
    // with an error. The other converters here treat a mismatch the same way.
    if (!balloon || !target) return Result();
    ConvertNote(definition, nullptr, entity);
    if (balloon->HasBalloonId()) target->setBalloonId(TvxText(balloon->GetBalloonId()), 0);
    auto* balloonDisplay = NxCast<BalloonDisplay>(display);
    if (balloonDisplay && balloonDisplay->HasRadius()) {
        // The radius is a length and goes into the units being written: with a scale of 0.001, a
        // radius of 5 becomes 0.005. The start value of 1 stands for no change.
        double scale = 1.0;
        UnitScale(writer->GetCurrentUnits(), scale);
        target->setRadius(balloonDisplay->GetRadius() * scale, 1);
    }
    int code = 0;
    // A circle is not written, and neither is a shape without a code; in both cases the target
    // keeps the shape it has. The plain leader below is handled alike. The code is read only after
    // a successful Lookup, so sharing the variable between lookups is harmless.
    if (balloon->GetShape() != eAnn3DBalloonShapeEnumCircle && Lookup(balloon->GetShape(), kBalloonShapes, code))
        target->setShape(code, 0);
    if (balloonDisplay && balloonDisplay->GetLeaderType() != eAnn3DBalloonLeaderEnumPlain &&
        Lookup(balloonDisplay->GetLeaderType(), kBalloonLeaders, code))
        target->setLeaderType(code, 1);
    return Result();
}

Result JTPMIWriterNew::ConvertBundleDressingNote(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* note = NxCast<BundleDressingNote>(definition);
    auto* target = TvxCast<TvxPMIBundleDressingNote>(entity);
    if (!note || !target) return r;
    // One variable serves all the code maps; its value counts only within the statement whose
    // lookup succeeded.
    int code = 0;
    if (MapDimensionStandard(note->GetStandard(), code)) target->setStandard(code, 0);
    if (Lookup(note->GetType(), kBundleNoteTypes, code)) target->setType(code, 0);
    if (note->HasLocationOnCurve()) target->setLocationOnCurve(note->GetLocationOnCurve(), 1);
    // Content goes through a fresh String for each name, so text from one name cannot carry over
    // to the next.
    for (Ann3DAttributeName* name : note->GetAttributeNames()) {
        String text;
        name->GetContent(text);
        target->addAttributeName(TvxText(text), 0);
    }
    auto* noteDisplay = NxCast<BundleDressingNoteDisplay>(display);
    // The definition's attributes are on the target by now; without a matching display only
    // precision and labels are left out, and that is no error.
    if (!noteDisplay) return r;
    // A refused precision is reported but does not stop the conversion: the labels below are still
    // written.
    if (noteDisplay->HasPrecision() && !target->setPrecision(noteDisplay->GetPrecision(), 1)) {
        // The error keeps the text callers know; the log names the value that failed.
        r.AddError(518, 2, String("Failed to convert diameter attribute"));
        // The handler may be absent. Then the log line is dropped, while the error in r still
        // reaches the caller.
        if (MessageHandler* handler = GetMessageHandler())
            handler->Warning("MRV_STATIC_STRING",
                             ("The precision of bundle or dressing note " + note->GetId().ToUtf8() + " was refused")
                                 .c_str());
    }
    // Only a set flag is written; an absent or false one leaves the target as it is.
    if (noteDisplay->HasIncludeLabels() && noteDisplay->GetIncludeLabels()) target->setIncludeLabels(1, 1);
    return r;
}

Result JTPMIWriterNew::ConvertCalloutFitDesignation(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* callout = NxCast<CalloutFitDesignation>(definition);
    auto* target = TvxCast<TvxPMICalloutFitDesignation>(entity);
    if (!callout || !target) return r;
    // The display is checked before anything is written, so the error goes with an untouched
    // target. This differs from the other converters here, which do without a display.
    if (!display) {
        r.AddError(6, 1, String("A callout fit designation without a display is not converted: ") + callout->GetId());
        return r;
    }
    ConvertFitDesignation(definition, display, entity);
    // A display of another class has still gone through ConvertFitDesignation above; it only lacks
    // the two factors.
    if (auto* calloutDisplay = NxCast<CalloutFitDesignationDisplay>(display)) {
        if (calloutDisplay->HasParameterLineFactor())
            target->setParameterLineFactor(calloutDisplay->GetParameterLineFactor(), 0);
        if (calloutDisplay->HasParameterSpaceFactor())
            target->setParameterSpaceFactor(calloutDisplay->GetParameterSpaceFactor(), 0);
    }
    return r;
}

Result JTPMIWriterNew::ConvertCenterline(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* centerline = NxCast<Centerline>(definition);
    auto* target = TvxCast<TvxPMICenterline>(entity);
    if (!centerline || !target) return r;
    // A point that does not read is left out and reported.
    auto unreadable = [&](const char* what) {
        r.AddError(518, 1, String("Failed to convert ") + what + " of centerline " + centerline->GetId());
    };
    // Positions, the centre and the sizes are lengths in the part's units, as every
    // other length of the part; the angle is not.
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // Each position stands on its own: with three positions of which the second does not read, the
    // target gets the first and the third in order, and r holds one error. A read that succeeds
    // with other than three numbers counts as unreadable too.
    for (VectorField* position : centerline->GetPositions()) {
        norix_api::Array<double> xyz;
        if (position->GetContent(xyz).Ok() && xyz.Count() == 3)
            target->addPosition(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale, 0);
        else
            unreadable("a position");
    }
    int code = 0;
    if (Lookup(centerline->GetCenterlineType(), kCenterlineTypes, code)) target->setCenterlineType(code, 0);
    if (centerline->HasIndividualExtensions())
        target->setIndividualExtensions(centerline->GetIndividualExtensions(), 0);
    if (centerline->HasFullCircle()) target->setFullCircle(centerline->GetFullCircle(), 0);
    // Angle and flags go over as they are, while overrun, cross size and dash are scaled: at
    // 0.001, an overrun of 3 becomes 0.003 and an angle of 90 stays 90.
    if (centerline->HasAngle()) target->setAngle(centerline->GetAngle(), 0);
    if (centerline->HasOverrun()) target->setOverrun(centerline->GetOverrun() * scale, 0);
    if (centerline->HasCentercrossSize()) target->setCentercrossSize(centerline->GetCentercrossSize() * scale, 0);
    if (centerline->HasShortDash()) target->setShortDash(centerline->GetShortDash() * scale, 0);
    if (centerline->HasCenter()) {
        norix_api::Vector center;
        if (centerline->GetCenter(center).Ok()) target->setCenter(center.x * scale, center.y * scale, center.z * scale, 0);
        else unreadable("the center");
    }
    if (Lookup(centerline->GetCircularCenterlineMethod(), kCircularCenterlineMethods, code))
        target->setCircularCenterlineMethod(code, 0);
    auto* centerlineDisplay = NxCast<CenterlineDisplay>(display);
    // r is returned, not an empty result, since it may already hold errors of positions or of the
    // center.
    if (!centerlineDisplay) return r;
    if (Lookup(centerlineDisplay->GetDisplayOption(), kCenterlineDisplays, code)) target->setDisplayOption(code, 0);
    if (centerlineDisplay->HasWidthURI()) {
        norix_api::Handle width;
        centerlineDisplay->ResolveWidthURI(width, nullptr);
        // The two callbacks stand for the two forms of setWidth: a type with a number, or the name
        // of a width. WriteLineWidth chooses by the object the reference led to.
        WriteLineWidth(
            width.GetObject(), [target](int type, double value) { target->setWidth(type, value, 1); },
            [target](const TvxString& name) { target->setWidth(name, 1); });
    }
    return r;
}

Result JTPMIWriterNew::ConvertChamfer(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* target = TvxCast<TvxPMIChamfer>(entity);
    // The cast of the definition only checks its class. The chamfer's own settings come from the
    // display, and the definition itself is read by ConvertDimension at the end.
    if (!NxCast<Chamfer>(definition) || !target) return r;
    if (auto* chamferDisplay = NxCast<ChamferDisplay>(display)) {
        int code = 0;
        if (Lookup(chamferDisplay->GetChamferDisplayType(), kChamferDisplayTypes, code))
            target->setChamferDisplayType(code, 0);
        if (Lookup(chamferDisplay->GetChamferLeaderType(), kChamferLeaderTypes, code))
            target->setChamferLeaderType(code, 0);
        if (Lookup(chamferDisplay->GetChamferSymbolType(), kChamferSymbolTypes, code))
            target->setChamferSymbolType(code, 0);
        // Only an explicit false is written; true or no value leaves the target's setting alone.
        if (chamferDisplay->HasChamferSeparatorCapital() && !chamferDisplay->GetChamferSeparatorCapital())
            target->setChamferSeparatorCapital(0, 0);
        if (chamferDisplay->HasChamferSpacing()) target->setChamferSpacing(chamferDisplay->GetChamferSpacing(), 0);
        TvxPMIText* symbol = nullptr;
        // The text is tested before addChamferSymbol is called, so a display without a symbol text
        // does not leave an empty symbol on the target.
        if (const Ann3DChamferSymbolText* text = chamferDisplay->GetChamferSymbol();
            text && target->addChamferSymbol(symbol) && symbol)
            ConvertText(text, symbol);
    }
    // The dimension part runs even when the display is not a ChamferDisplay, and its errors become
    // the result of the chamfer.
    r.Merge(ConvertDimension(definition, display, entity));
    return r;
}

}  // namespace morvane
