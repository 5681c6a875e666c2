// Notes and the simple annotations (balloons, specifications, coordinate, attribute
// and bundle notes, user-defined symbols, circle centres, centrelines) and
// organisations. Kinds whose values are not read yet report that once per part.

#include <cstdio>
#include <string>

#include "frame/Casts.h"
#include "pmireader/PartPMI.h"
#include "pmiwriter/CoordinateNoteFields.h"
#include "pmiwriter/DimensionCodes.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

// An attribute property of the entity by key, formatted from a pattern and numbers.
bool Property(const TvxPMIAnnotation* entity, const char* format, int a, int b, TvxString& value)
{
    // The longest key, Text_%d_Item_%d_Underline with two ten-digit numbers, takes 41 characters
    // and the terminator, so 64 bytes hold each key built here. A longer pattern would be cut by
    // snprintf without an error and the lookup would then ask for a different key.
    char key[64];
    // Patterns with a single %d get b as well. The formatting functions ignore surplus arguments,
    // so callers pass 0 for it.
    std::snprintf(key, sizeof key, format, a, b);
    return entity->getAttrProperty(TvxString(key), value) != 0;
}

// A count held as the text of a property: one number, and never more than the entity
// has properties, since every counted element is a property of its own (a file's
// count of 2,147,483,647 would otherwise loop for ever over properties that are not
// there).
bool Count(const TvxPMIAnnotation* entity, const TvxString& text, int& count)
{
    // On a text that does not start with a number the function returns false and leaves count as
    // it was, so a caller must test the result before it loops.
    int n = 0;
    if (std::sscanf(text.toUtf8().c_str(), "%d", &n) != 1) return false;
    // With 40 properties the text "2147483647" gives 40 and "3" gives 3. A negative number passes
    // through unchanged, and the callers' loops then run zero times.
    count = n < entity->numProperties() ? n : entity->numProperties();
    return true;
}

// An item of the text with content and the value format.
void AddContentItem(norix60::Ann3DText* text, const TvxString& content, norix60::eUserValueDataType format)
{
    // When the document gives no item, the content is dropped without a report and the caller goes
    // on with its next property.
    if (norix60::Ann3DTextItem* item = text->AddItem()) {
        item->SetContent(PlainText(content));
        item->SetFormat(format);
    }
}

void AddItem(norix60::Ann3DText* text, const String& content)
{
    if (norix60::Ann3DTextItem* item = text->AddItem()) item->SetContent(content);
}

// A toolkit text object as the text a document adder makes.
template <class Add>
void ReadText(JTReader& reader, TvxPMIText* text, Add add)
{
    // The adder is called only once the source is known to have items, so an absent or empty
    // toolkit text leaves no empty text object in the document. That is why callers hand over a
    // lambda and not a text they have already made.
    if (!text || text->numItem() == 0) return;
    if (norix60::Ann3DText* made = add()) reader.ConvertText(text, made, false);
}

// Texts placed on their own (a note's note texts, a symbol's texts): direction, origin
// (a position, in metres) and text.
template <class Source, class Add>
void ReadPlacedTexts(JTReader& reader, const Source* source, double scale, int (Source::*count)() const,
                     int (Source::*direction)(int, double&, double&, double&) const,
                     int (Source::*origin)(int, double&, double&, double&) const,
                     int (Source::*textOf)(int, TvxPMIText*&) const, Add add)
{
    // The accessors come in as member pointers because the note and the user-defined symbol name
    // them differently. Each index gets its own placed text, which stays even if direction, origin
    // or text cannot be read.
    for (int i = 0; i < (source->*count)(); ++i) {
        norix60::Ann3DUserDefinedSymbolText* placed = add();
        if (!placed) continue;
        double x = 0, y = 0, z = 0;
        // A direction is copied as it is, while the origin is multiplied by the scale: with a
        // scale of 0.001 an origin of (10, 0, 5) becomes (0.01, 0, 0.005), and a direction (0, 0,
        // 1) stays (0, 0, 1).
        if ((source->*direction)(i, x, y, z)) placed->SetDirection(x, y, z);
        if ((source->*origin)(i, x, y, z)) placed->SetOrigin(x * scale, y * scale, z * scale);
        TvxPMIText* text = nullptr;
        if ((source->*textOf)(i, text)) ReadText(reader, text, [&] { return placed->AddText(); });
    }
}

// The standard of a note, when the toolkit's code names one.
template <class Source, class Target>
void ReadStandard(Result& out, const Source* source, Target* target)
{
    // A code without a counterpart comes back as Unset and is not passed on, so the target keeps
    // the standard it had.
    int code = 0;
    if (!source->getStandard(code)) return;
    if (const auto standard = JTReader::GetDimensionStandard(code); standard != norix60::eAnn3DDimensionStandardTypeUnset)
        out.Merge(target->SetStandard(standard));
}

// The attribute names of an attribute note or a bundle note, the empty ones left out.
template <class Source, class Target>
void ReadAttributeNames(const Source* source, Target* target)
{
    TvxString name;
    for (int i = 0; i < source->numAttributeName(); ++i)
        if (source->getAttributeName(i, name) && !name.isEmpty())
            if (norix60::Ann3DAttributeName* field = target->AddAttributeName()) field->SetContent(PlainText(name));
}

// A note's standard, category, identifier and revision.
void ReadNoteLabels(Result& out, const TvxPMINote* source, norix60::Note* note)
{
    // The one string below serves all three labels in turn. Each setter runs only after its own
    // getter succeeded, so a label that is missing never receives the text of the one before.
    ReadStandard(out, source, note);
    TvxString value;
    if (source->getCategory(value) && !value.isEmpty()) out.Merge(note->SetCategory(PlainText(value)));
    if (source->getIdentifier(value) && !value.isEmpty()) out.Merge(note->SetIdentifier(PlainText(value)));
    if (source->getRevision(value) && !value.isEmpty()) out.Merge(note->SetRevision(PlainText(value)));
}

}  // namespace

// Reads a balloon as a note first, through ConvertNote, and then adds what only a balloon has. It
// does not go through ConvertNoteDisplay, so the datum on leader and the flat-to-screen setting
// are not read for balloons. Identifier and shape go to the definition, radius and leader type to
// the display, and the latter two are skipped when the display is not a balloon display.
Result& JTReader::ConvertBalloon(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                 norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance)
{
    using namespace dimension_codes;
    auto* source = TvxCast<TvxPMIBalloon>(entity);
    auto* balloon = NxCast<norix60::Balloon>(definition);
    if (!source || !balloon) return out;
    ConvertNote(out, entity, definition, display, instance);
    TvxString value;
    if (source->getBalloonId(value) && !value.isEmpty()) balloon->SetBalloonId(PlainText(value));
    auto* balloonDisplay = NxCast<norix60::BalloonDisplay>(display);
    double radius = 0;
    if (balloonDisplay && source->getRadius(radius)) {
        // The factor starts at 1, so a length stays unscaled if GetUnitScale leaves it alone. With
        // a factor of 0.001 a radius of 5 is stored as 0.005.
        double scale = 1.0;
        GetUnitScale(out, currentUnits, &scale);
        balloonDisplay->SetRadius(radius * scale);
    }
    // The same variable carries the shape code and then the leader code. A code for which ValueOf
    // reports no match sets nothing, so the zero-initialised enum values never reach the document
    // by accident.
    int code = 0;
    norix60::eAnn3DBalloonShapeEnumValue shape{};
    if (source->getShape(code) && ValueOf(code, kBalloonShapes, shape)) balloon->SetShape(shape);
    norix60::eAnn3DBalloonLeaderEnumValue leader{};
    if (balloonDisplay && source->getLeaderType(code) && ValueOf(code, kBalloonLeaders, leader))
        balloonDisplay->SetLeaderType(leader);
    return out;
}

// Converts the note's contents through ConvertNote and then the two settings that belong to its
// display. The contents are read even when there is no note display, since the check for it comes
// afterwards.
Result& JTReader::ConvertNoteDisplay(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                     norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance)
{
    auto* note = TvxCast<TvxPMINote>(entity);
    if (!note || !NxCast<norix60::Note>(definition)) return out;
    ConvertNote(out, entity, definition, display, instance);
    auto* target = NxCast<norix60::NoteDisplay>(display);
    if (!target) return out;
    // Codes 0, 1 and 2 are mapped one by one and others are ignored, so an unexpected code from a
    // file leaves the display's value untouched.
    int code = -1;
    if (note->getDatumOnLeader(code)) {
        if (code == 0) out.Merge(target->SetDatumOnLeader(norix60::eAnn3DDatumOnLeaderEnumNone));
        else if (code == 1) out.Merge(target->SetDatumOnLeader(norix60::eAnn3DDatumOnLeaderEnumSolid));
        else if (code == 2) out.Merge(target->SetDatumOnLeader(norix60::eAnn3DDatumOnLeaderEnumFilled));
    }
    // The toolkit's own display type takes precedence. The property is consulted only when the
    // getter reports no type at all, not when it reports a code other than 0 or 1. Of the
    // property's values only the text "0" has an effect: it makes the note flat to screen.
    TvxString inPlane;
    if (note->getDisplayType(code)) {
        if (code == 1) target->SetDisplayType(norix60::eAnn3DNoteDisplayEnumFlatToScreen);
        else if (code == 0) target->SetDisplayType(norix60::eAnn3DNoteDisplayEnumFlatToSurface);
    } else if (note->getAttrProperty(TvxString("PMITextInPlane"), inPlane) && inPlane == "0") {
        target->SetDisplayType(norix60::eAnn3DNoteDisplayEnumFlatToScreen);
    }
    return out;
}

// Fills the contents shared by plain notes and balloons: user data, alternative texts, shown
// texts, placed note texts, labels and the two all-around flags. Display and instance are not
// used, so callers may pass null for them. An entity or definition that is not a note is left
// alone without an error.
Result& JTReader::ConvertNote(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                              norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    auto* note = NxCast<norix60::Note>(definition);
    auto* source = TvxCast<TvxPMINote>(entity);
    if (!note || !source) return out;
    double scale = 1.0;
    GetUnitScale(out, currentUnits, &scale);
    TvxString value;

    // The property's name serves as both the type of the user data and the title of its value. The
    // value is stored even when it is an empty text.
    if (source->getAttrProperty(TvxString("PMI_PROP_NOTE_HAS_URL"), value))
        if (auto* data = new norix60::UserData(note)) {
            data->SetType(String("PMI_PROP_NOTE_HAS_URL"));
            if (norix60::UserValue* v = data->AddUserValue()) {
                v->SetValue(PlainText(value));
                v->SetTitle(String("PMI_PROP_NOTE_HAS_URL"));
            }
        }

    // Hidden texts, then URLs, as the items of one alternative text.
    norix60::Ann3DAltText* hidden = nullptr;
    // The pointer outlives the hidden-text block so that the URLs can be added to the same
    // alternative text. It stays null when there are no hidden texts.
    int count = 0;
    if (source->getAttrProperty(TvxString("NumHiddenText"), value)) {
        hidden = note->AddAltText();
        if (hidden && Count(source, value, count))
            for (int i = 0; i < count; ++i)
                if (Property(source, "HiddenText%d", i, 0, value))
                    AddContentItem(hidden, value, norix60::eUserValueDataTypeString);
    }
    // URLs are told apart from the hidden texts only by their Reference format, as both end up in
    // one alternative text. With NumHiddenText 2 and NumURL 1 that text has two String items
    // followed by one Reference item. The numbering of both kinds starts at 0, unlike that of the
    // Text properties below, which starts at 1.
    if (source->getAttrProperty(TvxString("NumURL"), value)) {
        if (!hidden) hidden = note->AddAltText();
        if (hidden && Count(source, value, count))
            for (int i = 0; i < count; ++i)
                if (Property(source, "URL%d", i, 0, value))
                    AddContentItem(hidden, value, norix60::eUserValueDataTypeReference);
    }

    // Alternative texts the toolkit holds as text objects each get one of their own, next to the
    // one made from the properties. The item check comes before AddAltText so that empty ones are
    // not created.
    for (int i = 0; i < source->numAltText(); ++i) {
        TvxPMIText* text = nullptr;
        if (source->getAltText(i, text) && text && text->numItem() != 0)
            if (norix60::Ann3DAltText* alt = note->AddAltText()) ConvertText(text, alt, false);
    }

    // Numbered text properties are read only if the toolkit reports no texts at all, which keeps a
    // text present in both forms from appearing twice. Having toolkit texts that are all empty
    // still rules the properties out. ConvertText gets true here, for the shown texts, and false
    // for the other kinds of text.
    if (source->numText() > 0) {
        for (int i = 0; i < source->numText(); ++i) {
            TvxPMIText* text = nullptr;
            if (source->getText(i, text) && text && text->numItem() > 0)
                if (norix60::Ann3DText* shown = note->AddText()) ConvertText(text, shown, true);
        }
    } else if (source->getAttrProperty(TvxString("NumTexts"), value) && Count(source, value, count)) {
        // Texts kept as numbered properties, by a writer without toolkit texts. The
        // item numbers of all texts together are bounded by the properties too.
        int budget = source->numProperties();
        // Count limits each number on its own, but the nested loops could still multiply: with
        // 1,000 properties, 1,000 texts of 1,000 items would be a million lookups. The shared
        // budget stops after 1,000 item numbers in total, and an item number without any property
        // uses up one as well.
        for (int t = 1; t <= count; ++t) {
            // A missing number is skipped and does not end the loop, so Text_3 is still read if
            // Text_2 has no item count.
            if (!Property(source, "Text_%d_NumTextItems", t, 0, value)) continue;
            norix60::Ann3DText* shown = note->AddText();
            int items = 0;
            if (!shown || !Count(source, value, items)) continue;
            for (int k = 1; k <= items && budget > 0; ++k, --budget) {
                // An item is either a symbol or a content, and the symbol wins: its content and
                // underline are then not looked at. An item with neither is skipped together with
                // its underline.
                if (Property(source, "Text_%d_Item_%d_Symbol", t, k, value)) {
                    if (norix60::Ann3DTextItem* item = shown->AddItem()) item->SetSymbol(GetTextSymbolByToken(value));
                    continue;
                }
                if (!Property(source, "Text_%d_Item_%d_Content", t, k, value)) continue;
                const String content = PlainText(value);
                // Without importPmiEnv a content with line breaks stays one item, breaks included.
                // With it, such a content is split and each line becomes an item of its own.
                if (!importPmiEnv || content.Find(String("\n")) < 0) {
                    AddItem(shown, content);
                } else {
                    const norix_api::Array<String> lines = content.Split(String("\n"));
                    for (std::size_t n = 0; n < lines.Count(); ++n) {
                        if (n > 0) AddItem(shown, String("/n"));
                        AddItem(shown, lines[n]);
                    }
                }
                // The attribute goes to the last item in the text, where the content was just
                // appended. The item count is checked first because AddItem may have given
                // nothing, and an empty text would make the index negative.
                if (Property(source, "Text_%d_Item_%d_Underline", t, k, value) && shown->NumberOfItems() > 0)
                    shown->GetItem(shown->NumberOfItems() - 1)
                        ->SetAttributeValue(String("underline"), PlainText(value));
            }
            if (importPmiEnv) AddItem(shown, String("/n"));
        }
    }

    ReadPlacedTexts(*this, source, scale, &TvxPMINote::numNoteText, &TvxPMINote::getNoteTextDirection,
                    &TvxPMINote::getNoteTextOrigin, &TvxPMINote::getNoteTextText, [&] { return note->AddNoteText(); });
    ReadNoteLabels(out, source, note);
    int code = 0;
    // The flags are only ever switched on. A code of 0 and a failed read both leave the note's own
    // value as it is.
    if (source->getAllAround(code) && code != 0) note->SetAllAround(true);
    if (source->getAllOver(code) && code != 0) note->SetAllOver(true);
    return out;
}

namespace {

// Shared by material and process specifications, whose accessors have the same names. The callers
// pass the results of their casts unchecked, so the null test here is what protects them from an
// entity or definition of another kind.
template <class Source, class Target>
void ReadSpecTexts(JTReader& reader, Source* source, Target* target)
{
    if (!source || !target) return;
    TvxString value;
    if (source->getIdentifier(value) && !value.isEmpty()) target->SetIdentifier(PlainText(value));
    if (source->getRevision(value) && !value.isEmpty()) target->SetRevision(PlainText(value));
    TvxPMIText* text = nullptr;
    if (source->getNomenclature(text)) ReadText(reader, text, [&] { return target->AddNomenclature(); });
    if (source->getOpenField(text)) ReadText(reader, text, [&] { return target->AddOpenField(); });
}

}  // namespace

Result& JTReader::ConvertMaterialSpec(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                      norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReadSpecTexts(*this, TvxCast<TvxPMIMaterialSpec>(entity), NxCast<norix60::MaterialSpec>(definition));
    return out;
}

Result& JTReader::ConvertProcessSpec(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                     norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReadSpecTexts(*this, TvxCast<TvxPMIProcessSpec>(entity), NxCast<norix60::ProcessSpec>(definition));
    return out;
}

// Has its own reader instead of ReadSpecTexts because a part specification is read as five plain
// strings and has no nomenclature or open field here. Empty strings are left out.
Result& JTReader::ConvertPartSpec(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    auto* source = TvxCast<TvxPMIPartSpec>(entity);
    auto* target = NxCast<norix60::PartSpec>(definition);
    if (!source || !target) return out;
    TvxString value;
    if (source->getIdentifier(value) && !value.isEmpty()) target->SetIdentifier(PlainText(value));
    if (source->getRevision(value) && !value.isEmpty()) target->SetRevision(PlainText(value));
    if (source->getNameModifier(value) && !value.isEmpty()) target->SetNameModifier(PlainText(value));
    if (source->getDescriptiveModifier(value) && !value.isEmpty()) target->SetDescriptiveModifier(PlainText(value));
    if (source->getItemName(value) && !value.isEmpty()) target->SetItemName(PlainText(value));
    return out;
}

// Takes only the labels from the note helpers and does not call ConvertNote, so the texts and note
// properties read there are not read for a coordinate note. Its coordinate system is either a
// reference to one of the node's or a frame held by the note itself.
Result& JTReader::ConvertCoordinateNote(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                        norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    using namespace coordinate_note_fields;
    auto* source = TvxCast<TvxPMICoordinateNote>(entity);
    auto* note = NxCast<norix60::CoordinateNote>(definition);
    if (!source || !note) return out;
    double scale = 1.0;
    GetUnitScale(out, currentUnits, &scale);
    ReadNoteLabels(out, source, note);
    int code = 0;
    TvxString value;
    if (source->getTextBox(code)) note->SetTextBox(code != 0);
    // The table pairs a toolkit getter with a document setter for each component's include flag,
    // prefix and suffix. A new component needs only a row there, not another branch here.
    for (const Component& c : kComponents) {
        if ((source->*c.include.read)(code)) (note->*c.include.set)(code != 0);
        for (const Affix* affix : {&c.prefix, &c.suffix})
            if ((source->*affix->read)(value) && !value.isEmpty()) (note->*affix->set)(PlainText(value));
    }
    if (auto* noteDisplay = NxCast<norix60::CoordinateNoteDisplay>(display); noteDisplay && source->getPrecision(code))
        noteDisplay->SetPrecision(code);

    int id = -1;
    TvxDouble9 frame{};
    // A reference takes precedence over the note's own frame. If no coordinate system of the node
    // has the referenced id, the frame is not tried and the note gets no coordinate system.
    if (source->getCoordinateSystemRef(id)) {
        // A coordinate system of the node, converted already or waiting for it.
        auto* unit = TvxCast<TvxUnitHierarchy>(currentPmiNode);
        // The reference is a bare id, so the node's coordinate systems are searched for it in
        // order and the first match ends the loop. The search relies on currentPmiNode, which
        // ConvertNodePMI sets before it reads the entities. If that is not a unit hierarchy, the
        // loop does not run.
        const int type = TvxPMICoordinateSystem::classTypeID();
        TvxPMIEntity* system = nullptr;
        for (int i = 0; unit && !system && i < unit->numPMIEntities(type); ++i) {
            TvxPMIEntity* candidate = unit->getPMIEntity(type, i);
            int candidateId = -1;
            if (candidate && candidate->getId(candidateId) && candidateId == id) system = candidate;
        }
        if (system) {
            // The tracker combines node and entity because PMI ids are unique within a part only;
            // an id alone could name a coordinate system of another part.
            const PMITracker tracker = TrackerOf(currentPmiNode, system);
            norix_api::Object* converted = nullptr;
            if (pmi.geometryByTracker.Get(tracker, converted) && converted) {
                note->SetCoordinateSystemURI(converted);
            } else {
                // Several notes may wait for the same coordinate system, so the list is created
                // once, for the first of them, and later notes are appended to it.
                if (!pmi.coordinateNoteByCoordinateSystem.Contains(tracker))
                    pmi.coordinateNoteByCoordinateSystem.Insert(tracker, {});
                pmi.coordinateNoteByCoordinateSystem.Find(tracker)->Append(note);
            }
        }
    } else if (source->getCoordinateSystem(frame) && document) {
        // A coordinate system of the note's own, its origin a position like any other.
        if (auto* system = new norix60::CoordinateSystem(document)) {
            // The nine numbers are the origin (0 to 2), the X axis (3 to 5) and the Z axis (6 to
            // 8). Only the origin is scaled; scaling the axes would change the length of what are
            // directions.
            system->SetOrigin(frame[0] * scale, frame[1] * scale, frame[2] * scale);
            system->SetXAxis(frame[3], frame[4], frame[5]);
            system->SetZAxis(frame[6], frame[7], frame[8]);
            note->SetCoordinateSystemURI(system);
        }
    }

    // These overrides are lengths and need the same scale as positions. One that the source does
    // not give is not written, so an absent override is not mistaken for a zero.
    double number = 0;
    for (const Length& length : kOverrides)
        if ((source->*length.read)(number)) (note->*length.set)(number * scale);
    return out;
}

namespace {

// The address a toolkit organisation or site holds, as a new address of the document.
template <class Source, class Target>
void ReadAddressOf(norix60::Document* document, const Source* source, Target* target)
{
    // The address object is made only after the source has proved to hold one, so an organisation
    // or site without an address leaves none behind in the document.
    TvxAddress* address = nullptr;
    if (!source->getAddress(address) || !address) return;
    auto* made = new norix60::Address(document);
    target->SetAddressURI(made);
    JTReader::ConvertAddress(address, made);
}

// A reference of the instance to an object of the document.
void ReferTo(norix60::Ann3DInstance* instance, norix_api::Object* object)
{
    // The link is a chain: the instance gets a reference, the reference a locator, and the locator
    // points to the object. Organisation and site each get a chain of their own.
    auto* reference = new norix60::GDEReference(instance);
    auto* locator = new norix60::LocatorRef(reference);
    locator->SetLocationURI(norix_api::Handle(object));
}

}  // namespace

// Copies each field whose getter succeeds, even if it is empty, unlike the note labels, where
// empty texts are left out. A null on either side does nothing.
void JTReader::ConvertAddress(TvxAddress* address, norix60::Address* out)
{
    if (!address || !out) return;
    TvxString v;
    if (address->getInternalLocation(v)) out->SetInternalLocation(PlainText(v));
    if (address->getStreetNumber(v)) out->SetStreetNumber(PlainText(v));
    if (address->getStreet(v)) out->SetStreet(PlainText(v));
    if (address->getTown(v)) out->SetTown(PlainText(v));
    if (address->getRegion(v)) out->SetRegion(PlainText(v));
    if (address->getPostalCode(v)) out->SetPostalCode(PlainText(v));
    if (address->getCountry(v)) out->SetCountry(PlainText(v));
    if (address->getTelephone(v)) out->SetTelephone(PlainText(v));
    if (address->getEMailAddress(v)) out->SetEMailAddress(PlainText(v));
    if (address->getWeb(v)) out->SetWeb(PlainText(v));
}

// Puts organisation and site into the document as objects of their own and ties them to the
// annotation's instance by references; definition and display are not used. Either may be missing
// without stopping the other, but without an instance or a document nothing is read.
Result& JTReader::ConvertOrganisation(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D*,
                                      norix60::Ann3DDisplay*, norix60::Ann3DInstance* instance)
{
    auto* source = TvxCast<TvxPMIOrganisation>(entity);
    if (!source || !instance || !document) return out;
    TvxString value;
    TvxOrganisation* organisation = nullptr;
    if (source->getOrganisation(organisation) && organisation) {
        auto* made = new norix60::Organisation(document);
        ReferTo(instance, made);
        if (organisation->getName(value)) made->SetName(PlainText(value));
        if (organisation->getCageCode(value)) made->SetCageCode(PlainText(value));
        ReadAddressOf(document, organisation, made);
    }
    TvxSite* site = nullptr;
    if (!source->getSite(site) || !site) return out;
    // The site is made on first use, by whichever of name, id and address is found first. A
    // toolkit site with none of the three leaves neither an empty site nor a reference to one.
    norix60::Site* made = nullptr;
    auto made_ = [&] { return made ? made : (made = new norix60::Site(document)); };
    if (site->getName(value)) made_()->SetName(PlainText(value));
    if (site->getSiteId(value)) made_()->SetSiteId(PlainText(value));
    // ReadAddressOf tests the address too, but its argument made_() would already have created the
    // site by then. Testing here first keeps a site without an address from being made for
    // nothing.
    if (TvxAddress* address = nullptr; site->getAddress(address) && address) ReadAddressOf(document, site, made_());
    // The reference comes last because only now is it known whether a site was made.
    if (made) ReferTo(instance, made);
    return out;
}

Result& JTReader::ConvertUserDefinedSymbol(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                           norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    auto* source = TvxCast<TvxPMIUserDefinedSymbol>(entity);
    auto* target = NxCast<norix60::UserDefinedSymbol>(definition);
    if (!source || !target) return out;
    double scale = 1.0;
    GetUnitScale(out, currentUnits, &scale);
    int code = 0;
    if (source->getLineStyle(code))
        if (const auto style = GetLineType(code); style != norix60::eAnn3DLineTypeUnset) target->SetLineStyle(style);
    // The symbol's scale is a plain factor and is stored unconverted. The unit scale applies only
    // to the origins of the texts read below.
    double number = 0;
    if (source->getScale(number)) target->SetScale(number);
    TvxString value;
    if (source->getFilename(value) && !value.isEmpty()) target->SetFilenameURI(PlainText(value));
    ReadPlacedTexts(*this, source, scale, &TvxPMIUserDefinedSymbol::numUserDefinedSymbolText,
                    &TvxPMIUserDefinedSymbol::getUserDefinedSymbolTextDirection,
                    &TvxPMIUserDefinedSymbol::getUserDefinedSymbolTextOrigin,
                    &TvxPMIUserDefinedSymbol::getUserDefinedSymbolTextText,
                    [&] { return target->AddUserDefinedSymbolText(); });
    return out;
}

Result& JTReader::ConvertAttributeNote(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                       norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* source = TvxCast<TvxPMIAttributeNote>(entity);
    auto* target = NxCast<norix60::AttributeNote>(definition);
    if (!source || !target) return out;
    ReadStandard(out, source, target);
    int code = 0;
    ReadAttributeNames(source, target);
    // Label inclusion belongs to the display, so it is skipped when the display is missing or of
    // another kind, while the standard and the attribute names have already been stored.
    if (auto* noteDisplay = NxCast<norix60::AttributeNoteDisplay>(display); noteDisplay && source->getIncludeLabels(code))
        noteDisplay->SetIncludeLabels(code != 0);
    return out;
}

Result& JTReader::ConvertCircleCentre(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                      norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* source = TvxCast<TvxPMICircleCentre>(entity);
    auto* target = NxCast<norix60::CircleCentre>(definition);
    if (!source || !target) return out;
    double scale = 1.0;
    GetUnitScale(out, currentUnits, &scale);
    double number = 0, x = 0, y = 0, z = 0;
    int code = 0;
    // Diameter and position are lengths and take the unit scale, the axis and normal directions do
    // not. With a scale of 0.001 a diameter of 12 is stored as 0.012.
    if (source->getDiameter(number)) target->SetDiameter(number * scale);
    if (source->getDiameterOverride(code)) target->SetDiameterOverride(code != 0);
    if (source->getAxisDirection(x, y, z)) target->SetAxisDirection(x, y, z);
    if (source->getNormalDirection(x, y, z)) target->SetNormalDirection(x, y, z);
    if (source->getPosition(x, y, z)) target->SetPosition(x * scale, y * scale, z * scale);
    // Coordinated entities are texts, and ReadText leaves out the empty ones, so the document may
    // have fewer of them than the source and their indices need not agree.
    for (int i = 0; i < source->numCoordinatedEntity(); ++i) {
        TvxPMIText* text = nullptr;
        if (source->getCoordinatedEntity(i, text)) ReadText(*this, text, [&] { return target->AddCoordinatedEntity(); });
    }
    auto* centreDisplay = NxCast<norix60::CircleCentreDisplay>(display);
    if (!centreDisplay) return out;
    if (source->getPrecision(code)) centreDisplay->SetPrecision(code);
    // Any code other than 0 means flat to screen here. ConvertNoteDisplay differs: it accepts only
    // 0 and 1 and ignores the rest.
    if (source->getDisplayType(code))
        centreDisplay->SetDisplayType(code == 0 ? norix60::eAnn3DCircleCentreDisplayFlatToSurface
                                                : norix60::eAnn3DCircleCentreDisplayFlatToScreen);
    return out;
}

Result& JTReader::ConvertBundleDressingNote(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                            norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* source = TvxCast<TvxPMIBundleDressingNote>(entity);
    auto* target = NxCast<norix60::BundleDressingNote>(definition);
    if (!source || !target) return out;
    ReadStandard(out, source, target);
    int code = 0;
    // Code 0 is a bundle note and every other code a dressing note, so a type that can be read
    // always sets one of the two.
    if (source->getType(code))
        out.Merge(target->SetType(code == 0 ? norix60::eAnn3DBundleOrDressingNoteBundleNote
                                            : norix60::eAnn3DBundleOrDressingNoteDressingNote));
    double location = 0;
    // The location is passed on without the unit scale, unlike the lengths and positions of the
    // other annotations, and this method does not ask for a scale at all.
    if (source->getLocationOnCurve(location)) out.Merge(target->SetLocationOnCurve(location));
    ReadAttributeNames(source, target);
    auto* noteDisplay = NxCast<norix60::BundleDressingNoteDisplay>(display);
    if (!noteDisplay) return out;
    if (source->getPrecision(code)) out.Merge(noteDisplay->SetPrecision(code));
    if (source->getIncludeLabels(code)) out.Merge(noteDisplay->SetIncludeLabels(code != 0));
    return out;
}

}  // namespace morvane
