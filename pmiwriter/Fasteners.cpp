// Fasteners, locators and measurement points: points of manufacture on a part, with
// lengths in the part's units and directions as they are.

#include "frame/Casts.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;
using norix_api::Vector;

namespace {

using namespace norix60;

// A zero from the toolkit becomes an error in r and nothing more: the caller goes on to the next
// attribute, so one refused value does not cost the entity the rest.
void Check(Result& r, int ok, const char* failure)
{
    if (!ok) r.AddError(518, 2, String(failure));
}

// A vector of the document, read; a read that fails ends the converter with its result.
template <class Source>
bool ReadVector(const Source* source, bool (Source::*has)() const, Result (Source::*get)(Vector&) const,
                Result& r, Vector& v, bool& present)
{
    // An absent vector counts as success and leaves v as it was. Callers share one v between
    // several reads, so they must look at present before using it, or they would pass on the
    // previous vector.
    present = (source->*has)();
    if (!present) return true;
    // The test is on the collected result r, and a false return makes the caller leave at once
    // with that result.
    r.Merge((source->*get)(v));
    return r.Ok();
}

// The locator's enumerations: the toolkit codes follow the values, from 0.
template <class Enum>
bool LocatorCode(const Enum& value, int& code)
{
    const int position = value.GetValue();
    // Position 0 has no toolkit code, and neither has anything at or past the count. With a count
    // of 4, positions 1, 2 and 3 give codes 0, 1 and 2, while 0 and 4 are refused and code keeps
    // its old value.
    if (position <= 0 || position >= Enum::Info().count) return false;
    code = position - 1;
    return true;
}

}  // namespace

// Definition attributes come first, then texts and coordinated entities, and the display last,
// because a missing display ends the method. Refused setters are only recorded, while a list or
// vector that cannot be read ends the conversion there, with what was set so far left on the
// target.
Result JTPMIWriterNew::ConvertFastener(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* fastener = NxCast<Fastener>(definition);
    auto* target = TvxCast<TvxPMIFastener>(entity);
    // A definition or entity of another kind gives an empty result, without an error.
    if (!fastener || !target) return r;
    double scale = 1.0;
    // The scale takes lengths from the writer's current units. It applies to diameters, depths and
    // the position, but not to directions.
    UnitScale(writer->GetCurrentUnits(), scale);
    if (fastener->HasSymbolType())
        Check(r, target->setSymbolType(TvxText(fastener->GetSymbolType()), 0),
              "Failed to convert symbol type attribute");
    if (fastener->HasThreaded())
        Check(r, target->setThreaded(fastener->GetThreaded() ? 1 : 0, 0), "Failed to convert threaded attribute");
    if (fastener->HasCounterbored())
        Check(r, target->setCounterbored(fastener->GetCounterbored() ? 1 : 0, 0),
              "Failed to convert counterbored attribute");
    // Each row ties a source list to the toolkit method that takes one value of it, so another
    // list of lengths needs just a row. Everything in this table gets scaled, so a list that is
    // not a length does not belong here.
    const struct {
        bool (Fastener::*has)() const;
        Result (Fastener::*get)(norix_api::Array<double>&) const;
        int (TvxPMIFastener::*add)(const double&, int);
        const char* failure;
    } lists[] = {
        {&Fastener::HasDiameter, &Fastener::GetDiameter, &TvxPMIFastener::addDiameter,
         "Failed to convert diameter attribute"},
        {&Fastener::HasDepth, &Fastener::GetDepth, &TvxPMIFastener::addDepth, "Failed to convert depth attribute"},
    };
    for (const auto& list : lists) {
        if (!(fastener->*list.has)()) continue;
        norix_api::Array<double> values;
        r.Merge((fastener->*list.get)(values));
        if (!r.Ok()) return r;
        // Values are added one by one in source order. With a scale of 25.4, a diameter of 0.5
        // goes in as 12.7. A refused value is recorded and the next one is still tried.
        for (double value : values) Check(r, (target->*list.add)(value * scale, 0), list.failure);
    }
    // Directions have a table of their own because they must reach the toolkit unscaled: (0, 0, 1)
    // stays (0, 0, 1) whatever the units are.
    const struct {
        bool (Fastener::*has)() const;
        Result (Fastener::*get)(Vector&) const;
        int (TvxPMIFastener::*set)(double, double, double, int);
        const char* failure;
    } directions[] = {
        {&Fastener::HasAxisDirection, &Fastener::GetAxisDirection, &TvxPMIFastener::setAxisDirection,
         "Failed to convert axis direction attribute"},
        {&Fastener::HasIndexDirection, &Fastener::GetIndexDirection, &TvxPMIFastener::setIndexDirection,
         "Failed to convert index direction attribute"},
        {&Fastener::HasOptDirection, &Fastener::GetOptDirection, &TvxPMIFastener::setOptDirection,
         "Failed to convert opt diection attribute"},
    };
    // The loop and the position read below share these two, and ReadVector sets present anew at
    // each call.
    Vector v;
    bool present = false;
    for (const auto& direction : directions) {
        if (!ReadVector(fastener, direction.has, direction.get, r, v, present)) return r;
        if (present) Check(r, (target->*direction.set)(v.x, v.y, v.z, 0), direction.failure);
    }
    if (fastener->HasType()) Check(r, target->setType(TvxText(fastener->GetType()), 0), "Failed to convert type attribute");
    if (fastener->HasFastenerSubType())
        Check(r, target->setFastenerSubType(TvxText(fastener->GetFastenerSubType()), 0),
              "Failed to convert fastener subtype attribute");
    // The position is a point, so unlike the directions all three coordinates are scaled.
    if (!ReadVector(fastener, &Fastener::HasPosition, &Fastener::GetPosition, r, v, present)) return r;
    if (present)
        Check(r, target->setPosition(v.x * scale, v.y * scale, v.z * scale, 0), "Failed to convert position attribute");
    if (Ann3DGeneralText* text = fastener->GetGeneralText()) {
        TvxPMIText* made = nullptr;
        // Both the return value and the pointer are tested, since the text is converted into the
        // object the toolkit hands back through made.
        if (target->addGeneralText(made) && made) r.Merge(ConvertText(text, made));
    }
    // This call reports through r, which it takes as an argument, and not through a return value.
    ConvertCoordinatedEntities(fastener->GetCoordinatedEntities(), target, r);
    // The definition's attributes are already on the target here, so a fastener without a fitting
    // display is still converted and only lacks its precision and display type.
    auto* shown = NxCast<FastenerDisplay>(display);
    if (!shown) {
        ReportMissingDisplay(definition, missingDisplayKinds);
        return r;
    }
    if (shown->HasPrecision()) target->setPrecision(shown->GetPrecision(), 0);
    // Flat to screen gives 1 and flat to surface gives 0. Any other value makes no call, so the
    // target keeps the display type it had.
    switch (shown->GetDisplayType()) {
        case eAnn3DFastenerDisplayFlatToScreen: target->setDisplayType(1, 1); break;
        case eAnn3DFastenerDisplayFlatToSurface: target->setDisplayType(0, 1); break;
        default: break;
    }
    return r;
}

// Takes the same path as the fastener, but a vector that fails to read is skipped instead of
// ending the conversion, and r receives only what the coordinated entities report.
Result JTPMIWriterNew::ConvertLocator(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* locator = NxCast<Locator>(definition);
    auto* target = TvxCast<TvxPMILocator>(entity);
    if (!locator || !target) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    TvxString name;
    // The name is set only if its conversion for export succeeds; otherwise the target gets no
    // name at all.
    if (locator->HasName() && ToTvxStringForExport(locator->GetName(), name, this)) target->setName(name);
    // One variable serves all the lookups below. That works because LocatorCode writes it whenever
    // it returns true, and each setter runs only in that case.
    int code = 0;
    if (LocatorCode(locator->GetSymbol(), code)) target->setSymbol(code, 0);
    if (LocatorCode(locator->GetMainRectSlotFreeformType(), code)) target->setMainRectSlotFreeformType(code, 0);
    if (LocatorCode(locator->GetMainEdgeType(), code)) target->setMainEdgeType(code, 0);
    if (LocatorCode(locator->GetMainHoleType(), code)) target->setMainHoleType(code, 0);
    if (LocatorCode(locator->GetMainSurfaceType(), code)) target->setMainSurfaceType(code, 0);
    if (LocatorCode(locator->GetSubtype(), code)) target->setSubType(code, 0);
    if (LocatorCode(locator->GetCoordinatePlane(), code)) target->setCoordinatePlane(code, 0);
    if (LocatorCode(locator->GetChangeLevel(), code)) target->setChangeLevel(code, 0);
    // The source can hold the word "unset" as the subscript's text. It means that there is no
    // subscript, and without this test it would be exported as one.
    if (locator->HasFunctionalSubscript() && locator->GetFunctionalSubscript() != String("unset"))
        target->setFunctionalSubscript(TvxText(locator->GetFunctionalSubscript()), 0);
    // A vector that does not read is left out: the toolkit would get a point nobody gave.
    const struct {
        bool (Locator::*has)() const;
        Result (Locator::*get)(Vector&) const;
        int (TvxPMILocator::*set)(double, double, double, int);
        bool position;
    } vectors[] = {
        {&Locator::HasPunchDirection, &Locator::GetPunchDirection, &TvxPMILocator::setPunchDirection, false},
        {&Locator::HasPinDirection, &Locator::GetPinDirection, &TvxPMILocator::setPinDirection, false},
        {&Locator::HasNormalDirection, &Locator::GetNormalDirection, &TvxPMILocator::setNormalDirection, false},
        {&Locator::HasHotSpotPosition, &Locator::GetHotSpotPosition, &TvxPMILocator::setHotSpotPosition, true},
    };
    for (const auto& vector : vectors) {
        Vector v;
        // Has is asked before get, and a failed read moves on to the next row, so the other
        // vectors still reach the target.
        if (!(locator->*vector.has)() || !(locator->*vector.get)(v).Ok()) continue;
        // Only the hot spot is a point. With a scale of 25.4, a hot spot at x = 2 goes out as
        // 50.8, while a pin direction with x = 1 stays at 1.
        const double s = vector.position ? scale : 1.0;
        (target->*vector.set)(v.x * s, v.y * s, v.z * s, 0);
    }
    TvxPMIText* made = nullptr;
    // The source text is tested first, so no empty part number is added to the target when the
    // locator has none.
    if (Ann3DPartNumber* text = locator->GetPartNumber(); text && target->addPartNumber(made) && made)
        ConvertText(text, made);
    // Cleared so that the pointer left by the part number cannot pass for a note the toolkit did
    // not make.
    made = nullptr;
    if (Ann3DLocatorNote* text = locator->GetNote(); text && target->addNote(made) && made) ConvertText(text, made);
    ConvertCoordinatedEntities(locator->GetCoordinatedEntities(), target, r);
    auto* shown = NxCast<LocatorDisplay>(display);
    if (!shown) {
        ReportMissingDisplay(definition, missingDisplayKinds);
        return r;
    }
    if (shown->HasPrecision()) target->setPrecision(shown->GetPrecision(), 0);
    return r;
}

// Level, vectors, coordinated entities and display follow in that order. A vector that cannot be
// read ends the method before the last two.
Result JTPMIWriterNew::ConvertMeasurementPoint(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* point = NxCast<MeasurementPoint>(definition);
    auto* target = TvxCast<TvxPMIMeasurementPoint>(entity);
    if (!point || !target) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    if (point->HasLevel()) Check(r, target->setLevel(TvxText(point->GetLevel()), 0), "Failed to convert level");
    // Here each row carries its own factor: 1.0 for the three directions and the unit scale for
    // the position. The loop can then multiply without asking which kind it has.
    const struct {
        bool (MeasurementPoint::*has)() const;
        Result (MeasurementPoint::*get)(Vector&) const;
        int (TvxPMIMeasurementPoint::*set)(double, double, double, int);
        double scale;
        const char* failure;
    } vectors[] = {
        {&MeasurementPoint::HasMeasurementDirection, &MeasurementPoint::GetMeasurementDirection,
         &TvxPMIMeasurementPoint::setMeasurementDirection, 1.0, "Failed to convert measurement direction"},
        {&MeasurementPoint::HasCoordinationDirection, &MeasurementPoint::GetCoordinationDirection,
         &TvxPMIMeasurementPoint::setCoordinationDirection, 1.0, "Failed to convert coordination direction"},
        {&MeasurementPoint::HasNormalDirection, &MeasurementPoint::GetNormalDirection,
         &TvxPMIMeasurementPoint::setNormalDirection, 1.0, "Failed to convert normal direction"},
        {&MeasurementPoint::HasPosition, &MeasurementPoint::GetPosition, &TvxPMIMeasurementPoint::setPosition, scale,
         "Failed to convert position"},
    };
    Vector v;
    bool present = false;
    for (const auto& vector : vectors) {
        // An absent vector passes this test and is dropped by the next one; only a failure
        // returns.
        if (!ReadVector(point, vector.has, vector.get, r, v, present)) return r;
        if (present) Check(r, (target->*vector.set)(v.x * vector.scale, v.y * vector.scale, v.z * vector.scale, 0),
                           vector.failure);
    }
    ConvertCoordinatedEntities(point->GetCoordinatedEntities(), target, r);
    auto* shown = NxCast<MeasurementPointDisplay>(display);
    if (!shown) {
        ReportMissingDisplay(definition, missingDisplayKinds);
        return r;
    }
    // As for fasteners, 1 is flat to screen and 0 flat to surface, and other values leave the
    // target alone.
    switch (shown->GetDisplayType()) {
        case eAnn3DMeasurementPointDisplayFlatToScreen: target->setDisplayType(1, 1); break;
        case eAnn3DMeasurementPointDisplayFlatToSurface: target->setDisplayType(0, 1); break;
        default: break;
    }
    return r;
}

}  // namespace morvane
