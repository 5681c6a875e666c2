// Fasteners, locators and measurement points: each value from the entity's own field
// or, where it has none, from its generic attribute of the kind's name. Lengths and
// positions are in metres wherever they are read from; directions as they are.

#include "pmireader/AttributeNumbers.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

#include "frame/Casts.h"

#include <string>

namespace morvane {

using norix_api::String;
using norix_api::Vector;

namespace {

using namespace norix60;

// Leaves text untouched when the entity is null or the toolkit does not report the attribute, so a
// caller can try several names in turn with the same buffer. An empty value that the toolkit
// reports as present still counts as found.
bool Attribute(const TvxPMIGenericEntity* entity, const char* name, std::string& text)
{
    TvxString value;
    if (!entity || !entity->getAttrProperty(TvxString(name), value)) return false;
    text = value.toUtf8();
    return true;
}

// The match is exact: "True" or "yes" reads as false. Since readFlag calls this once the attribute
// is found, such a text stores an explicit false rather than leaving the flag unset.
bool IsTrue(const std::string& text) { return text == "true" || text == "1"; }

// A toolkit text with items into the text a document adder makes.
template <class Add>
void ReadText(JTReader& reader, TvxPMIText* text, Add add)
{
    // add() runs only after the items are checked, so an absent or empty toolkit text leaves no
    // empty text object behind in the document.
    if (text && text->numItem() >= 1) reader.ConvertText(text, add(), false);
}

// Shared by the three converters below. The pointer starts as null for each index, and an index
// whose getter fails, or whose text has no items, is passed over; the target can therefore hold
// fewer texts than the entity counts, in the same order.
template <class Entity, class Target>
void ReadCoordinatedEntities(JTReader& reader, const Entity* entity, Target* target)
{
    for (int i = 0; i < entity->numCoordinatedEntity(); ++i) {
        TvxPMIText* text = nullptr;
        if (entity->getCoordinatedEntity(i, text)) ReadText(reader, text, [&] { return target->AddCoordinatedEntity(); });
    }
}

// The locator's enumerations: a toolkit code is the value's place after Unset, from 0;
// an attribute text is the value's own text, case counting ("h" and "H" differ).
template <class Enum>
Enum LocatorValue(int code)
{
    // The shift by one steps over the Unset text at place 0. With a count of 4, code 0 takes
    // texts[1] and code 2 takes texts[3], while 3 and -1 fall outside and give the default value.
    const norix_api::EnumInfo& info = Enum::Info();
    return code >= 0 && code + 1 < info.count ? Enum(String(info.texts[code + 1])) : Enum();
}

// Reads one property and sets it on the locator. When the typed getter succeeds its code decides
// alone: a code outside the enumeration does not send the search on to the attribute. byText turns
// the attribute's text into the value, because some properties need more than a plain lookup.
template <class Enum>
bool SetLocatorValue(const TvxPMILocator* entity, int (TvxPMILocator::*get)(int&) const, const char* name,
                     Result (Locator::*set)(Enum), Locator* target, Result& out,
                     Enum (*byText)(const std::string&))
{
    int code = 0;
    std::string text;
    Enum value;
    if (entity && (entity->*get)(code))
        value = LocatorValue<Enum>(code);
    else if (Attribute(entity, name, text))
        value = byText(text);
    // Value 0 counts as nothing read. The setter is not called, so an unknown code leaves the
    // property as it was instead of writing Unset into it.
    if (value.GetValue() == 0) return false;
    out.Merge((target->*set)(value));
    return true;
}

// The plain byText for SetLocatorValue, for attributes that hold the enumeration's text unchanged;
// the two functions after it serve the properties where that is not enough.
template <class Enum>
Enum ByOwnText(const std::string& text)
{
    return Enum(String(text));
}

eAnn3DLocatorChangeLevel ChangeLevelByText(const std::string& text)
{
    // Both "soft" and "Soft", never "SOFT".
    std::string lower = text;
    // Folds the first letter alone, with ASCII arithmetic that no locale can change: "Soft"
    // becomes "soft", but "SOFT" becomes "sOFT", which then fails the lookup. The empty test comes
    // first because there is no letter to fold in an empty text.
    if (!lower.empty() && lower[0] >= 'A' && lower[0] <= 'Z') lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    return eAnn3DLocatorChangeLevel(String(lower));
}

// One text is recognised; another gives the default value, which SetLocatorValue takes as nothing
// to set. Codes from getSubType do not pass through here, so they are not narrowed to this one
// subtype.
eAnn3DLocatorSubtype SubtypeByText(const std::string& text)
{
    return text == "mechanicallyFastened" ? eAnn3DLocatorSubtype(eAnn3DLocatorSubtypeMechanicallyFastened)
                                          : eAnn3DLocatorSubtype();
}

// A vector from the entity's own field, else from the attributes (see
// ScanVectorProperties); positions are scaled from either.
template <class Entity>
bool ReadVector(const Entity* typed, int (Entity::*get)(double&, double&, double&) const,
                const TvxPMIGenericEntity* entity, const char* commas, const char* blanks, double scale, Vector& v)
{
    // typed and entity are separate parameters because a fastener may have attributes but no typed
    // entity: typed may then be null, and the attributes alone are scanned. v is written only when
    // one of the two sources succeeds.
    double xyz[3] = {0, 0, 0};
    if (!(typed && (typed->*get)(xyz[0], xyz[1], xyz[2])) && !ScanVectorProperties(entity, commas, blanks, xyz))
        return false;
    // With a scale of 0.001 a coordinate of 250 becomes 0.25. Callers pass 1.0 for directions,
    // whose components must not be changed by the file's unit.
    v = Vector(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale);
    return true;
}

// A fastener's diameters or depths: the entity's own, else the attribute's numbers
// between commas; lengths, so in metres from either.
norix_api::Array<double> ReadLengths(const TvxPMIFastener* typed, int (TvxPMIFastener::*count)() const,
                                     int (TvxPMIFastener::*get)(int, double&) const,
                                     const TvxPMIGenericEntity* entity, const char* name, double scale, bool& found)
{
    // found tells an absent value from an empty list. The caller sets the fastener's array only
    // when it is true, so a fastener without diameters keeps that property unset.
    norix_api::Array<double> values;
    found = false;
    // A typed count of at least 1 settles the source: the attribute is not mixed in, even if
    // single values cannot be read. Such values are dropped, so the array may be shorter than the
    // count.
    if (typed && (typed->*count)() >= 1) {
        found = true;
        for (int i = 0; i < (typed->*count)(); ++i)
            if (double value = 0; (typed->*get)(i, value)) values.Append(value * scale);
        return values;
    }
    std::string text;
    if (!Attribute(entity, name, text)) return values;
    found = true;
    size_t start = 0;
    // The loop ends after the piece that has no comma behind it, so even an empty attribute makes
    // one pass and yields a single 0.
    for (;;) {
        // Each piece as the C library's atof reads it, whatever the locale: 0 when it
        // does not begin with a number.
        const size_t comma = text.find(',', start);
        // With "12,8.5" and a scale of 0.001 the pieces are "12" and "8.5", stored as 0.012 and
        // 0.0085. A trailing comma, as in "12,", adds an empty last piece that is stored as 0.
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        double value = 0;
        // A piece that cannot be read is stored as 0 instead of being dropped, so the numbers
        // after it keep their places in the list.
        if (!attribute_numbers::Scan(piece.data(), piece.data() + piece.size(), value)) value = 0;
        values.Append(value * scale);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return values;
}

}  // namespace

// Chooses the source property by property, so one locator can mix typed fields and attributes.
// Nothing is changed unless the definition is a Locator and the annotation a TvxPMILocator. The
// setters' results gather in out, which is also returned.
Result& JTReader::ConvertLocator(Result& out, TvxPMIAnnotation* annotation, norix60::Annotation3D* definition,
                                 norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* locator = NxCast<Locator>(definition);
    auto* entity = TvxCast<TvxPMILocator>(annotation);
    if (!locator || !entity) return out;
    const double scale = CurrentUnitScale();
    SetLocatorValue(entity, &TvxPMILocator::getSymbol, "symbol", &Locator::SetSymbol, locator, out,
                    &ByOwnText<eAnn3DLocatorSymbol>);
    SetLocatorValue(entity, &TvxPMILocator::getMainRectSlotFreeformType, "mainrectslotfreeformtype",
                    &Locator::SetMainRectSlotFreeformType, locator, out, &ByOwnText<eAnn3DLocatorRectSlotFreeformType>);
    SetLocatorValue(entity, &TvxPMILocator::getMainEdgeType, "mainedgetype", &Locator::SetMainEdgeType, locator, out,
                    &ByOwnText<eAnn3DLocatorEdgeType>);
    SetLocatorValue(entity, &TvxPMILocator::getMainHoleType, "mainholetype", &Locator::SetMainHoleType, locator, out,
                    &ByOwnText<eAnn3DLocatorHoleType>);
    SetLocatorValue(entity, &TvxPMILocator::getMainSurfaceType, "mainsurfacetype", &Locator::SetMainSurfaceType,
                    locator, out, &ByOwnText<eAnn3DLocatorSurfaceType>);
    SetLocatorValue(entity, &TvxPMILocator::getSubType, "subtype", &Locator::SetSubtype, locator, out, &SubtypeByText);
    SetLocatorValue(entity, &TvxPMILocator::getCoordinatePlane, "coordinateplane", &Locator::SetCoordinatePlane,
                    locator, out, &ByOwnText<eAnn3DLocatorCoordinatePlane>);
    TvxString value;
    std::string text;
    // A typed subscript that is present but empty ends the search: nothing is set and the
    // attribute is not consulted. The attribute's text, in contrast, is set as it comes.
    if (entity->getFunctionalSubscript(value)) {
        if (!value.isEmpty()) out.Merge(locator->SetFunctionalSubscript(PlainText(value)));
    } else if (Attribute(entity, "functionalsubscript", text)) {
        out.Merge(locator->SetFunctionalSubscript(String(text)));
    }
    // This attribute name has a capital inside, unlike the other names in this function. It goes
    // to the toolkit as written, so keep the spelling.
    SetLocatorValue(entity, &TvxPMILocator::getChangeLevel, "changeLevel", &Locator::SetChangeLevel, locator, out,
                    &ChangeLevelByText);
    // Each row ties a getter, its attribute name and the setter together, so a further vector
    // needs just one more row. The scale is a column because the hot spot is a position while the
    // other three are directions.
    const struct {
        int (TvxPMILocator::*get)(double&, double&, double&) const;
        const char* name;
        Result (Locator::*set)(const Vector&);
        double scale;
    } vectors[] = {
        {&TvxPMILocator::getPunchDirection, "punchdirection", &Locator::SetPunchDirection, 1.0},
        {&TvxPMILocator::getPinDirection, "pindirection", &Locator::SetPinDirection, 1.0},
        {&TvxPMILocator::getNormalDirection, "normaldirection", &Locator::SetNormalDirection, 1.0},
        {&TvxPMILocator::getHotSpotPosition, "hotspotposition", &Locator::SetHotSpotPosition, scale},
    };
    for (const auto& vector : vectors)
        if (Vector v; ReadVector(entity, vector.get, entity, vector.name, nullptr, vector.scale, v))
            out.Merge((locator->*vector.set)(v));
    TvxPMIText* made = nullptr;
    if (entity->getPartNumber(made)) ReadText(*this, made, [&] { return locator->AddPartNumber(); });
    // Cleared so that a getter which succeeds without filling the pointer cannot hand the part
    // number's text on to the note.
    made = nullptr;
    if (entity->getNote(made)) ReadText(*this, made, [&] { return locator->AddNote(); });
    ReadCoordinatedEntities(*this, entity, locator);
    int code = 0;
    // The precision belongs to the display, not to the definition, so it is skipped without a
    // LocatorDisplay; the definition is complete either way.
    if (auto* shown = NxCast<LocatorDisplay>(display); shown && entity->getPrecision(code)) shown->SetPrecision(code);
    return out;
}

// Works like ConvertLocator, but each value may sit under one of two attribute names. For the
// level the second name is tried only when the first is absent; for the vectors both names go to
// ScanVectorProperties together.
Result& JTReader::ConvertMeasurementPoint(Result& out, TvxPMIAnnotation* annotation,
                                          norix60::Annotation3D* definition, norix60::Ann3DDisplay* display,
                                          norix60::Ann3DInstance*)
{
    auto* point = NxCast<MeasurementPoint>(definition);
    auto* entity = TvxCast<TvxPMIMeasurementPoint>(annotation);
    if (!point || !entity) return out;
    const double scale = CurrentUnitScale();
    TvxString value;
    std::string text;
    if (entity->getLevel(value))
        out.Merge(point->SetLevel(PlainText(value)));
    else if (Attribute(entity, "Level", text) || Attribute(entity, "PMI_PROP_MEAS_LEVEL", text))
        out.Merge(point->SetLevel(String(text)));
    // commas and blanks are the two attribute names of a row, passed on in that order. Swapping
    // them would hand ScanVectorProperties each name in the other's role. The position is the one
    // row that is scaled.
    const struct {
        int (TvxPMIMeasurementPoint::*get)(double&, double&, double&) const;
        const char* commas;
        const char* blanks;
        Result (MeasurementPoint::*set)(const Vector&);
        double scale;
    } vectors[] = {
        {&TvxPMIMeasurementPoint::getMeasurementDirection, "MeasurementDirection", "PMI_PROP_MEAS_DIR",
         &MeasurementPoint::SetMeasurementDirection, 1.0},
        {&TvxPMIMeasurementPoint::getCoordinationDirection, "CoordinationDirection", "PMI_PROP_COORD_DIR",
         &MeasurementPoint::SetCoordinationDirection, 1.0},
        {&TvxPMIMeasurementPoint::getNormalDirection, "NormalDirection", "PMI_PROP_NORMAL_DIR",
         &MeasurementPoint::SetNormalDirection, 1.0},
        {&TvxPMIMeasurementPoint::getPosition, "Position", "PMI_PROP_ANCHOR_POINT", &MeasurementPoint::SetPosition,
         scale},
    };
    for (const auto& vector : vectors)
        if (Vector v; ReadVector(entity, vector.get, entity, vector.commas, vector.blanks, vector.scale, v))
            out.Merge((point->*vector.set)(v));
    ReadCoordinatedEntities(*this, entity, point);
    int code = 0;
    // Code 0 means flat to surface; another code, negative ones included, becomes flat to screen.
    // Without a successful getter the display type stays as it is.
    if (auto* shown = NxCast<MeasurementPointDisplay>(display); shown && entity->getDisplayType(code))
        shown->SetDisplayType(code == 0 ? eAnn3DMeasurementPointDisplayFlatToSurface
                                        : eAnn3DMeasurementPointDisplayFlatToScreen);
    return out;
}

// The fastener's entity may also be a user-defined symbol named a fastener: it has only
// the attributes.
Result& JTReader::ConvertFastener(Result& out, TvxPMIAnnotation* annotation, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* fastener = NxCast<Fastener>(definition);
    // Only the annotation itself is required. typed may be null after the next cast, and the
    // helpers below then go straight to the attributes.
    if (!fastener || !annotation) return out;
    auto* typed = TvxCast<TvxPMIFastener>(annotation);
    const double scale = CurrentUnitScale();
    TvxString value;
    std::string text;
    int code = 0;
    // value and text are shared scratch buffers, filled and used up within one call, so the order
    // of the calls does not matter. A typed text is set even when it is empty.
    const auto readText = [&](int (TvxPMIFastener::*get)(TvxString&) const, const char* name,
                              Result (Fastener::*set)(const String&)) {
        if (typed && (typed->*get)(value))
            out.Merge((fastener->*set)(PlainText(value)));
        else if (Attribute(annotation, name, text))
            out.Merge((fastener->*set)(String(text)));
    };
    // Writes an explicit false when a source exists and says no; the flag stays unset only when
    // neither source has it. A typed code of 2 counts as true.
    const auto readFlag = [&](int (TvxPMIFastener::*get)(int&) const, const char* name,
                              Result (Fastener::*set)(bool)) {
        if (typed && (typed->*get)(code))
            out.Merge((fastener->*set)(code != 0));
        else if (Attribute(annotation, name, text))
            out.Merge((fastener->*set)(IsTrue(text)));
    };
    readText(&TvxPMIFastener::getSymbolType, "symboltype", &Fastener::SetSymbolType);
    readFlag(&TvxPMIFastener::getThreaded, "threaded", &Fastener::SetThreaded);
    readFlag(&TvxPMIFastener::getCounterbored, "counterbored", &Fastener::SetCounterbored);
    // Rewritten by both ReadLengths calls, so the first result must be tested before the second
    // call is made.
    bool found = false;
    norix_api::Array<double> lengths = ReadLengths(typed, &TvxPMIFastener::numDiameter, &TvxPMIFastener::getDiameter,
                                                   annotation, "diameter", scale, found);
    if (found) out.Merge(fastener->SetDiameter(lengths));
    lengths = ReadLengths(typed, &TvxPMIFastener::numDepth, &TvxPMIFastener::getDepth, annotation, "depth", scale,
                          found);
    if (found) out.Merge(fastener->SetDepth(lengths));
    // These rows need no scale column, as all three are directions. The getter works on typed and
    // the attribute scan on annotation, since typed can be null here.
    const struct {
        int (TvxPMIFastener::*get)(double&, double&, double&) const;
        const char* name;
        Result (Fastener::*set)(const Vector&);
    } directions[] = {
        {&TvxPMIFastener::getAxisDirection, "axisdirection", &Fastener::SetAxisDirection},
        {&TvxPMIFastener::getIndexDirection, "indexdirection", &Fastener::SetIndexDirection},
        {&TvxPMIFastener::getOptDirection, "optdirection", &Fastener::SetOptDirection},
    };
    for (const auto& direction : directions)
        if (Vector v; ReadVector(typed, direction.get, annotation, direction.name, nullptr, 1.0, v))
            (fastener->*direction.set)(v);
    readText(&TvxPMIFastener::getType, "type", &Fastener::SetType);
    readText(&TvxPMIFastener::getFastenerSubType, "fastenersubtype", &Fastener::SetFastenerSubType);
    if (Vector v; ReadVector(typed, &TvxPMIFastener::getPosition, annotation, "position", nullptr, scale, v))
        fastener->SetPosition(v);
    // What follows has no attribute to stand in for it, so a fastener without its typed entity
    // ends here and keeps the values set above.
    if (!typed) return out;
    TvxPMIText* general = nullptr;
    if (typed->getGeneralText(general) && general) ConvertText(general, fastener->AddGeneralText(), false);
    ReadCoordinatedEntities(*this, typed, fastener);
    if (auto* shown = NxCast<FastenerDisplay>(display)) {
        if (typed->getPrecision(code)) shown->SetPrecision(code);
        if (typed->getDisplayType(code))
            shown->SetDisplayType(code == 0 ? eAnn3DFastenerDisplayFlatToSurface : eAnn3DFastenerDisplayFlatToScreen);
    }
    return out;
}

}  // namespace morvane
