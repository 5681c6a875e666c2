// Notes, coordinate notes, circle centres, user-defined symbols, specifications and
// organisations, and the map of value types that table values and text items share.

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "pmiwriter/CoordinateNoteFields.h"
#include "pmiwriter/JTPMIWriter.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

// Hands the API string's units straight to the toolkit string. The setters in these converters
// take the result as it is, so nothing here reports a failed conversion.
TvxString Text(const String& text) { return TvxString(text.Units()); }

// Texts placed on their own (a note's note texts, a symbol's texts). Each is addressed
// by the toolkit's index of the one just added, so that a missing entry before it does
// not move its text and place to a text that does not exist; its origin is a position
// (scaled into the part's units) and is written only when it reads.
template <class Holder, class AddPlaced, class AddText, class SetOrigin, class SetDirection>
void ConvertPlacedTexts(JTPMIWriterNew& w, const norix_api::Array<norix60::Ann3DUserDefinedSymbolText*>& texts,
                        Holder* target, double scale, Result& r, AddPlaced addPlaced, AddText addText,
                        SetOrigin setOrigin, SetDirection setDirection, int (Holder::*count)() const)
{
    // The order of the two tests matters: a null entry never reaches addPlaced, and an add that
    // fails ends the entry before an index is taken. Either way the target gets no index for the
    // entry, and the loop goes on.
    for (norix60::Ann3DUserDefinedSymbolText* placed : texts) {
        if (!placed || !(target->*addPlaced)()) continue;
        // Taken from the target's count after the add, not from the position in texts. For the
        // entries A, null, B the count is 1 after A and 2 after B, so B is addressed as 1, while
        // its source position is 2.
        const int at = (target->*count)() - 1;
        // ConvertAddedText gets its toolkit text by calling the lambda, which binds it to index
        // at. A failure is merged into r but does not skip the origin and direction of this entry.
        r.Merge(
            w.ConvertAddedText(placed->GetText(0), [&](TvxPMIText*& made) { return (target->*addText)(at, made); }));
        // One vector serves both reads: the direction overwrites the origin, which has already
        // been written by then.
        norix_api::Vector v;
        if (placed->HasOrigin() && placed->GetOrigin(v).Ok())
            (target->*setOrigin)(at, v.x * scale, v.y * scale, v.z * scale, 0);
        // A direction carries no length, so it is written without the unit scale that the origin
        // gets.
        if (placed->HasDirection() && placed->GetDirection(v).Ok()) (target->*setDirection)(at, v.x, v.y, v.z, 0);
    }
}

}  // namespace

// The display steps of a converter that needs its display: without one, the caller's
// document lacks what the kind draws with; that is said once per part and class.
void ReportMissingDisplay(norix_api::Object* definition, norix_api::Map<norix_api::ClassId, int>& reported)
{
    // The map serves as a set, and its value 1 is never read here. Three coordinate notes without
    // a display give one warning; a circle centre without one then gives its own, as its class id
    // differs.
    if (!definition || reported.Contains(definition->GetClassId())) return;
    reported.Insert(definition->GetClassId(), 1);
    // The class is already marked at this point, so a call made while no handler is set uses up
    // the warning for that class.
    if (MessageHandler* handler = GetMessageHandler())
        handler->Warning("MRV_STATIC_STRING",
                         (String("an annotation of class ") + definition->GetClassName() +
                          " has no display; its display values are left out")
                             .ToUtf8()
                             .c_str());
}

namespace {

// A note's standard, identifier, category and revision.
void ConvertNoteLabels(const norix60::Note* note, TvxPMINote* target)
{
    // The standard is written only if it is set and MapDimensionStandard accepts it; otherwise the
    // target keeps whatever it had, and the 0 given here is not passed on as a code.
    int code = 0;
    if (note->GetStandard() != norix60::eAnn3DDimensionStandardTypeUnset &&
        JTPMIWriterNew::MapDimensionStandard(note->GetStandard(), code))
        target->setStandard(code, 0);
    // Each label is guarded by its own Has test, so an absent label writes nothing rather than an
    // empty string.
    if (note->HasIdentifier()) target->setIdentifier(Text(note->GetIdentifier()), 0);
    if (note->HasCategory()) target->setCategory(Text(note->GetCategory()), 0);
    if (note->HasRevision()) target->setRevision(Text(note->GetRevision()), 0);
}

}  // namespace

// Writes texts and labels from the definition first, then what only the display knows. If
// definition or entity is null or of another class, nothing is written and the result is returned
// untouched.
Result JTPMIWriterNew::ConvertNote(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* note = NxCast<norix60::Note>(definition);
    auto* target = TvxCast<TvxPMINote>(entity);
    if (!note || !target) return r;
    // In this method the scale matters only to the origins of the placed note texts; it starts at
    // 1.0, so that lengths pass unchanged if UnitScale assigns nothing.
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // The shown texts are the texts of that exact class; alternative texts are texts too.
    for (norix60::Ann3DText* text : note->GetTexts())
        if (text->IsExactly(norix60::norixClassAnn3DText))
            r.Merge(ConvertAddedText(text, [&](TvxPMIText*& made) { return target->addText(made); }));
    for (norix60::Ann3DAltText* text : note->GetAltTexts())
        r.Merge(ConvertAddedText(text, [&](TvxPMIText*& made) { return target->addAltText(made); }));
    // The five member pointers must belong to the same list of the target: the count tells
    // ConvertPlacedTexts the index that the text, origin and direction setters then use. A pointer
    // from another list would address the wrong entry.
    ConvertPlacedTexts(*this, note->GetNoteTexts(), target, scale, r, &TvxPMINote::addNoteText,
                       &TvxPMINote::addNoteTextText, &TvxPMINote::setNoteTextOrigin,
                       &TvxPMINote::setNoteTextDirection, &TvxPMINote::numNoteText);
    ConvertNoteLabels(note, target);
    // The display is optional here. Without a NoteDisplay the note keeps its texts and labels, and
    // unlike a coordinate note it causes no warning.
    if (auto* noteDisplay = NxCast<norix60::NoteDisplay>(display)) {
        // Flat to screen gives 1 and also needs the text-in-plane property; flat to surface gives
        // 0. That 0 is a real code, so the default branch must write nothing instead of falling
        // back to it.
        switch (noteDisplay->GetDisplayType()) {
            case norix60::eAnn3DNoteDisplayEnumFlatToScreen:
                target->addAttrProperty(TvxString("PMITextInPlane"), TvxString("0"), 1);
                target->setDisplayType(1, 1);
                break;
            case norix60::eAnn3DNoteDisplayEnumFlatToSurface: target->setDisplayType(0, 1); break;
            default: break;
        }
        // Filled gives 2 and solid gives 1. Any other value leaves the target's setting alone.
        switch (noteDisplay->GetDatumOnLeader()) {
            case norix60::eAnn3DDatumOnLeaderEnumFilled: target->setDatumOnLeader(2, 1); break;
            case norix60::eAnn3DDatumOnLeaderEnumSolid: target->setDatumOnLeader(1, 1); break;
            default: break;
        }
    }
    // Both flags are written only when present and true, so a false flag and an absent one give
    // the same output.
    if (note->HasAllAround() && note->GetAllAround()) target->setAllAround(1, 0);
    if (note->HasAllOver() && note->GetAllOver()) target->setAllOver(1, 0);
    return r;
}

// Driven by two tables of member pointers, kComponents and kOverrides, so that a further component
// or length is added as a table row and not as code here. The order of the steps is labels,
// components, display, coordinate system, overrides.
Result JTPMIWriterNew::ConvertCoordinateNote(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    using namespace coordinate_note_fields;
    Result r;
    auto* note = NxCast<norix60::CoordinateNote>(definition);
    auto* target = TvxCast<TvxPMICoordinateNote>(entity);
    if (!note || !target) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    ConvertNoteLabels(note, target);
    if (note->HasTextBox() && note->GetTextBox()) target->setTextBox(1, 0);
    // Each row pairs the tests and getters of the source with the setters of the target for one
    // component: an include flag, a prefix and a suffix.
    for (const Component& c : kComponents) {
        if ((note->*c.include.has)() && (note->*c.include.get)()) (target->*c.include.write)(1, 1);
        // The affixes do not depend on the include flag: a prefix that is present is written even
        // when its component is not included.
        for (const Affix* affix : {&c.prefix, &c.suffix})
            if ((note->*affix->has)()) (target->*affix->write)(Text((note->*affix->get)()), 0);
    }
    if (auto* noteDisplay = NxCast<norix60::CoordinateNoteDisplay>(display)) {
        // The precision is held by the display and not by the definition, which is why a
        // coordinate note without its display is worth a warning in the other branch.
        if (noteDisplay->HasPrecision()) target->setPrecision(noteDisplay->GetPrecision(), 0);
    } else {
        ReportMissingDisplay(definition, missingDisplayKinds);
    }
    if (note->HasCoordinateSystemURI()) {
        // The toolkit refers to the coordinate system by its JT id: one that was not
        // written with the part (it has none), or other geometry, leaves the note
        // without it.
        norix_api::Handle handle;
        // The outcome of the call is not tested. A reference that does not resolve shows as a
        // handle without an object, which leaves id at -1 and so ends in the message below.
        note->ResolveCoordinateSystemURI(handle);
        int id = -1;
        if (norix_api::Object* object = handle.GetObject()) {
            // Only a CoordinateSystem is looked up, so for other geometry id is still -1 when it
            // is passed on. When no object was found the setter is not called at all.
            if (NxCast<norix60::CoordinateSystem>(object)) writer->GetApplicationRefId(object, id);
            target->setCoordinateSystemRef(id, 1);
        }
        // One test covers three cases: nothing resolved, other geometry, and a coordinate system
        // without an id. The note itself goes on, and its overrides are still written.
        if (id == -1)
            r.AddError(6, 1, String("The coordinate system of coordinate note ") + note->GetId() +
                                 " is not written with the part; the note refers to none");
    }
    // Every row is multiplied by the unit scale, so kOverrides must hold lengths only; an angle or
    // a count would come out wrong.
    for (const Length& value : kOverrides)
        if ((note->*value.has)()) (target->*value.write)((note->*value.get)() * scale, 0);
    return r;
}

// A direction or position that is present but cannot be read ends the method with that failure, so
// the steps after it are not reached. A direction the target refuses is added to the result as an
// error instead.
Result JTPMIWriterNew::ConvertCircleCentre(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* centre = NxCast<norix60::CircleCentre>(definition);
    auto* target = TvxCast<TvxPMICircleCentre>(entity);
    if (!centre || !target) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    // With a unit scale of 1000, a diameter of 0.5 is written as 500.
    if (centre->HasDiameter()) target->setDiameter(centre->GetDiameter() * scale, 0);
    if (centre->HasDiameterOverride() && centre->GetDiameterOverride()) target->setDiameterOverride(1, 0);
    // Shared by the three reads below; each value is written out before the next read replaces it.
    norix_api::Vector v;
    if (centre->HasAxisDirection()) {
        r.Merge(centre->GetAxisDirection(v));
        if (!r.Ok()) return r;
        if (!target->setAxisDirection(v.x, v.y, v.z, 1)) r.AddError(518, 2, "Failed to convert axis direction attribute");
    }
    if (centre->HasNormalDirection()) {
        r.Merge(centre->GetNormalDirection(v));
        // This tests everything gathered in r so far, so it covers what the axis direction added
        // as well as the read just made.
        if (!r.Ok()) return r;
        if (!target->setNormalDirection(v.x, v.y, v.z, 1)) r.AddError(518, 2, "Failed to convert normal direction");
    }
    if (centre->HasPosition()) {
        r.Merge(centre->GetPosition(v));
        if (!r.Ok()) return r;
        // The position is a point and takes the unit scale; the two directions above do not.
        target->setPosition(v.x * scale, v.y * scale, v.z * scale, 1);
    }
    // The coordinated entities pass through the same text conversion as a note's texts; only the
    // add method of the target differs.
    for (norix60::Ann3DCoordinatedEntity* text : centre->GetCoordinatedEntities())
        r.Merge(ConvertAddedText(text, [&](TvxPMIText*& made) { return target->addCoordinatedEntity(made); }));
    auto* centreDisplay = NxCast<norix60::CircleCentreDisplay>(display);
    // Checked after the geometry and texts, so a centre without a display still keeps those.
    // Whatever is added below this point may rely on centreDisplay.
    if (!centreDisplay) {
        ReportMissingDisplay(definition, missingDisplayKinds);
        return r;
    }
    if (centreDisplay->HasPrecision()) target->setPrecision(centreDisplay->GetPrecision(), 0);
    // The codes are those of a note, 1 for screen and 0 for surface, but no text property goes
    // with the first.
    switch (centreDisplay->GetDisplayType()) {
        case norix60::eAnn3DCircleCentreDisplayFlatToScreen: target->setDisplayType(1, 1); break;
        case norix60::eAnn3DCircleCentreDisplayFlatToSurface: target->setDisplayType(0, 1); break;
        default: break;
    }
    return r;
}

// Takes no display, since all it writes comes from the definition; a symbol without one is
// therefore not reported here.
Result JTPMIWriterNew::ConvertUserDefinedSymbol(Definition* definition, TvxPMIEntity* entity)
{
    Result r;
    auto* symbol = NxCast<norix60::UserDefinedSymbol>(definition);
    auto* target = TvxCast<TvxPMIUserDefinedSymbol>(entity);
    if (!symbol || !target) return r;
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    int code = 0;
    // A mapped code of 0 is written here, whereas ConvertAnnotationOutline leaves a line style of
    // 0 out.
    if (symbol->GetLineStyle() != norix60::eAnn3DLineTypeUnset && MapLineType(symbol->GetLineStyle(), code))
        target->setLineStyle(code, 1);
    // The symbol's own factor is written as read. The local scale converts lengths and is applied
    // only to the origins of the texts below.
    if (symbol->HasScale()) target->setScale(symbol->GetScale(), 1);
    if (symbol->HasFilenameURI()) target->setFilename(Text(symbol->GetFilenameURI()), 1);
    ConvertPlacedTexts(*this, symbol->GetUserDefinedSymbolTexts(), target, scale, r,
                       &TvxPMIUserDefinedSymbol::addUserDefinedSymbolText,
                       &TvxPMIUserDefinedSymbol::addUserDefinedSymbolTextText,
                       &TvxPMIUserDefinedSymbol::setUserDefinedSymbolTextOrigin,
                       &TvxPMIUserDefinedSymbol::setUserDefinedSymbolTextDirection,
                       &TvxPMIUserDefinedSymbol::numUserDefinedSymbolText);
    return r;
}

namespace {

// MaterialSpec and ProcessSpec: identifier, revision, nomenclature and open
// field (what their text conversions report is not added to the annotation's result).
template <class Spec, class Target>
Result ConvertSpecTexts(JTPMIWriterNew& w, Spec* spec, Target* target)
{
    // Works for any pair of classes whose members have these names. A spec or target of the wrong
    // class arrives as null from the callers' casts and ends here with nothing written.
    Result r;
    if (!spec || !target) return r;
    if (spec->HasIdentifier()) target->setIdentifier(Text(spec->GetIdentifier()), 0);
    if (spec->HasRevision()) target->setRevision(Text(spec->GetRevision()), 0);
    // The identifier and revision have Has tests; these two texts have none, so ConvertAddedText
    // receives whatever the getters return.
    w.ConvertAddedText(spec->GetNomenclature(), [&](TvxPMIText*& made) { return target->addNomenclature(made); });
    w.ConvertAddedText(spec->GetOpenField(), [&](TvxPMIText*& made) { return target->addOpenField(made); });
    return r;
}

}  // namespace

Result JTPMIWriterNew::ConvertMaterialSpec(Definition* definition, TvxPMIEntity* entity)
{
    // The casts are made in the arguments, so the template needs only its null test to turn away a
    // wrong class.
    return ConvertSpecTexts(*this, NxCast<norix60::MaterialSpec>(definition), TvxCast<TvxPMIMaterialSpec>(entity));
}

Result JTPMIWriterNew::ConvertProcessSpec(Definition* definition, TvxPMIEntity* entity)
{
    return ConvertSpecTexts(*this, NxCast<norix60::ProcessSpec>(definition), TvxCast<TvxPMIProcessSpec>(entity));
}

Result JTPMIWriterNew::ConvertPartSpec(Definition* definition, TvxPMIEntity* entity)
{
    // Kept apart from ConvertSpecTexts because a part spec has plain strings only, without
    // nomenclature or open field. With no text conversion to report on, the result is an empty one
    // on every path.
    auto* spec = NxCast<norix60::PartSpec>(definition);
    auto* target = TvxCast<TvxPMIPartSpec>(entity);
    if (!spec || !target) return Result();
    if (spec->HasIdentifier()) target->setIdentifier(Text(spec->GetIdentifier()), 0);
    if (spec->HasRevision()) target->setRevision(Text(spec->GetRevision()), 0);
    if (spec->HasNameModifier()) target->setNameModifier(Text(spec->GetNameModifier()), 0);
    if (spec->HasDescriptiveModifier()) target->setDescriptiveModifier(Text(spec->GetDescriptiveModifier()), 0);
    if (spec->HasItemName()) target->setItemName(Text(spec->GetItemName()), 0);
    return Result();
}

namespace {

// The address an organisation or a site refers to, into the toolkit address its holder makes.
template <class Source, class Holder>
void ConvertAddressOf(Source* source, Holder* holder)
{
    // Shared by sites and organisations, which both offer HasAddressURI and ResolveAddressURI.
    if (!source->HasAddressURI()) return;
    norix_api::Handle handle;
    source->ResolveAddressURI(handle);
    auto* address = NxCast<norix60::Address>(handle.GetObject());
    TvxAddress* made = nullptr;
    // The tests run in this order so that the holder makes an address only once the reference has
    // led to one; an unresolved reference leaves no empty address behind.
    if (address && holder->addAddress(made) && made) JTPMIWriterNew::ConvertAddress(address, made);
}

// The argument is put into the message as it stands, so it must be a singular noun such as "site".
void ReportSecond(const char* what)
{
    if (MessageHandler* handler = GetMessageHandler())
        handler->Warning("MRV_STATIC_STRING",
                         (String("an organisation annotation refers to a second ") + what +
                          "; only the first is kept")
                             .ToUtf8()
                             .c_str());
}

}  // namespace

// The content comes from the references of the instance; the definition is only tested for null.
// An entity without locator references therefore stays empty, and the result is an empty one in
// every case.
Result JTPMIWriterNew::ConvertOrganisation(Definition* definition, TvxPMIEntity* entity,
                                           norix60::Ann3DInstance* instance)
{
    auto* target = TvxCast<TvxPMIOrganisation>(entity);
    if (!definition || !target || !instance) return Result();
    bool siteAdded = false, organisationAdded = false;
    for (norix60::GDEReference* reference : instance->GetReferences()) {
        // The path is reference, locator, location, object. A step that gives nothing skips this
        // reference only.
        auto* locator = NxCast<norix60::LocatorRef>(reference->GetEntityRef());
        if (!locator) continue;
        norix_api::Handle handle;
        locator->ResolveLocationURI(handle);
        norix_api::Object* object = handle.GetObject();
        if (!object) continue;
        if (auto* site = NxCast<norix60::Site>(object)) {
            // The toolkit's organisation holds one site and one organisation: a second
            // one would be lost without a word.
            if (siteAdded) {
                ReportSecond("site");
                continue;
            }
            // Raised before the toolkit is asked, so addSite is called at most once for each
            // annotation.
            siteAdded = true;
            TvxSite* made = nullptr;
            if (!target->addSite(made) || !made) continue;
            // A name has no Has test and is judged by being empty; the site id has one.
            if (!site->GetName().IsEmpty()) made->setName(Text(site->GetName()), 0);
            if (site->HasSiteId()) made->setSiteId(Text(site->GetSiteId()), 0);
            ConvertAddressOf(site, made);
        } else if (auto* organisation = NxCast<norix60::Organisation>(object)) {
            // Counted apart from the sites: references to site A, organisation B and site C write
            // A and B, and only C is reported and skipped.
            if (organisationAdded) {
                ReportSecond("organisation");
                continue;
            }
            organisationAdded = true;
            TvxOrganisation* made = nullptr;
            if (!target->addOrganisation(made) || !made) continue;
            if (!organisation->GetName().IsEmpty()) made->setName(Text(organisation->GetName()), 0);
            if (!organisation->GetCageCode().IsEmpty()) made->setCageCode(Text(organisation->GetCageCode()), 0);
            ConvertAddressOf(organisation, made);
        }
    }
    return Result();
}

int JTPMIWriterNew::MapUserValueDataType(norix60::eUserValueDataType value, int& code)
{
    // Int 0, Ints 1 ... None 11: the enumeration's order after Unset.
    const int position = static_cast<int>(norix60::eUserValueDataTypeValue(value));
    // Unset and values past None return 0 and leave code as it was, so a caller must test the
    // return value before using code.
    if (position < norix60::eUserValueDataTypeInt || position > norix60::eUserValueDataTypeNone) return 0;
    // Holds only while the enumerators are contiguous: if Int is n, then Ints is n + 1 and gives
    // 1, and None is n + 11 and gives 11.
    code = position - norix60::eUserValueDataTypeInt;
    return 1;
}

}  // namespace morvane
