// Surface finishes, line welds and spot welds, and the weld-symbol vocabulary that line
// welds and annotation texts share (by toolkit code and by name).

#include "pmireader/AttributeNumbers.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace morvane {

using norix_api::String;

namespace {

using namespace norix60;

// A generic attribute of the entity by name, as UTF-8.
bool Attribute(const TvxPMIGenericEntity* entity, const char* name, std::string& text)
{
    // The text is written only on success, so a caller that shares one string between several
    // lookups still holds the earlier value after a miss.
    TvxString value;
    if (!entity->getAttrProperty(TvxString(name), value)) return false;
    text = value.toUtf8();
    return true;
}

bool ScanInt(const std::string& text, int& value)
{
    // The trailing %c catches anything after the number: "12" converts one item and passes, "12mm"
    // converts two and fails, and an empty text converts none. The value may be overwritten even
    // on failure, so it counts only when the result is true.
    char rest = 0;
    return std::sscanf(text.c_str(), "%d%c", &value, &rest) == 1;
}

// Counted texts give the display precision: the digits after the last '.' of any.
String CountedScaled(const std::string& text, double scale, int& decimals)
{
    // For "0.125" the size is 5 and the dot is at 1, which gives 3 digits. The largest count so
    // far is kept, and it is taken from the text before scaling.
    if (const size_t dot = text.rfind('.'); dot != std::string::npos)
        decimals = std::max(decimals, static_cast<int>(text.size() - dot - 1));
    return ScaleLengthText(String(text), scale);
}

// The position in the table is the toolkit's code, so 0 is JIS and 2 is ISO. Inserting or
// reordering entries changes what the files' codes mean; the same holds for the other tables read
// with ByIndex.
constexpr eAnn3DSurfaceFinishStandardTypeValue kFinishStandards[] = {
    eAnn3DSurfaceFinishStandardTypeJIS,           eAnn3DSurfaceFinishStandardTypeANSI,
    eAnn3DSurfaceFinishStandardTypeISO,           eAnn3DSurfaceFinishStandardTypeASME,
    eAnn3DSurfaceFinishStandardTypeDIN,           eAnn3DSurfaceFinishStandardTypeGB,
    eAnn3DSurfaceFinishStandardTypeISO_1302_2002, eAnn3DSurfaceFinishStandardTypeESKD,
    eAnn3DSurfaceFinishStandardTypeDIN_EN_ISO_1302_2002, eAnn3DSurfaceFinishStandardTypeJIS_1982,
};
constexpr eAnn3DSurfaceFinishValue kFinishTypes[] = {eAnn3DSurfaceFinishBasic, eAnn3DSurfaceFinishMRR,
                                                     eAnn3DSurfaceFinishMRP};
// Runs parallel to kFinishTypes: the position of a text found here is used as the index there, so
// both must keep the same order.
constexpr const char* kFinishTypeTexts[] = {"basic", "MRR", "MRP"};
constexpr eAnn3DSurfaceFinishLayValue kFinishLays[] = {
    eAnn3DSurfaceFinishLayParallel,    eAnn3DSurfaceFinishLayMultidirectional, eAnn3DSurfaceFinishLayPerpendicular,
    eAnn3DSurfaceFinishLayCircular,    eAnn3DSurfaceFinishLayParticulate,      eAnn3DSurfaceFinishLayAngularBoth,
    eAnn3DSurfaceFinishLayRadial,      eAnn3DSurfaceFinishLayUserDefined,
};
// Parallel to kFinishLays but one shorter: the last lay, user defined, can be reached only by its
// code 7 and not by a text.
constexpr const char* kFinishLayTexts[] = {"parallel",    "multidirectional", "perpendicular", "circular",
                                           "particulate", "angularBoth",      "radial"};
constexpr eAnn3DParenthesisEnumValue kParentheses[] = {eAnn3DParenthesisEnumNone, eAnn3DParenthesisEnumLeft,
                                                       eAnn3DParenthesisEnumRight, eAnn3DParenthesisEnumBoth};
constexpr eAnn3DDimensionZeroToleranceDisplayValue kZeroToleranceDisplays[] = {
    eAnn3DDimensionZeroToleranceDisplayDisplayZero, eAnn3DDimensionZeroToleranceDisplayBlank,
    eAnn3DDimensionZeroToleranceDisplaySuppressTrailingZero, eAnn3DDimensionZeroToleranceDisplayOmit};

template <class Value, size_t N>
bool ByIndex(const Value (&table)[N], int code, Value& value)
{
    // The negative test comes before the cast, which would turn -1 into a huge index. On failure
    // the value is left untouched, and since several callers pass an uninitialised variable, they
    // may use it only after a true result.
    if (code < 0 || static_cast<size_t>(code) >= N) return false;
    value = table[code];
    return true;
}

template <size_t N>
int IndexOfText(const char* const (&texts)[N], const std::string& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == texts[i]) return static_cast<int>(i);
    // ByIndex refuses -1, so the two can be chained: "MRP" gives 2 and then
    // eAnn3DSurfaceFinishMRP, while an unknown text sets nothing. The comparison is exact,
    // including case.
    return -1;
}

// The roughness and waviness texts: typed texts as they are, attribute texts scaled
// (and, for the first seven, counted for the precision).
struct FinishText {
    // Member pointers let one loop serve all the texts: the getter is tried first, then the
    // attribute name if there is one, and the setter receives the result.
    int (TvxPMISurfaceFinish::*get)(TvxString&) const;
    const char* attribute;
    Result (SurfaceFinish::*set)(const String&);
    bool counted;
};
constexpr FinishText kFinishTexts[] = {
    {&TvxPMISurfaceFinish::getRoughness, "Roughness", &SurfaceFinish::SetRoughness, true},
    {&TvxPMISurfaceFinish::getMaxRoughness, "MaxRoughness", &SurfaceFinish::SetMaxRoughness, true},
    {&TvxPMISurfaceFinish::getMinRoughness, "MinRoughness", &SurfaceFinish::SetMinRoughness, true},
    {&TvxPMISurfaceFinish::getRoughnessSpacing, "RoughnessSpacing", &SurfaceFinish::SetRoughnessSpacing, true},
    {&TvxPMISurfaceFinish::getRoughnessCutoff, "RoughnessCutoff", &SurfaceFinish::SetRoughnessCutoff, true},
    {&TvxPMISurfaceFinish::getWavinessHeight, "WavinessHeight", &SurfaceFinish::SetWavinessHeight, true},
    {&TvxPMISurfaceFinish::getWavinessSpacing, "WavinessSpacing", &SurfaceFinish::SetWavinessSpacing, true},
};
// These are kept apart because they are read after the direction and do not count for the
// precision. The last has no attribute to fall back on.
constexpr FinishText kSecondFinishTexts[] = {
    {&TvxPMISurfaceFinish::getRoughness2, "Roughness2", &SurfaceFinish::SetRoughness2, false},
    {&TvxPMISurfaceFinish::getMaxRoughness2, "MaxRoughness2", &SurfaceFinish::SetMaxRoughness2, false},
    {&TvxPMISurfaceFinish::getMinRoughness2, "MinRoughness2", &SurfaceFinish::SetMinRoughness2, false},
    {&TvxPMISurfaceFinish::getRoughness3, nullptr, &SurfaceFinish::SetRoughness3, false},
};

template <size_t N>
void ReadFinishTexts(const FinishText (&texts)[N], const TvxPMISurfaceFinish* entity, SurfaceFinish* target,
                     double scale, int& decimals)
{
    // A getter that reports success settles the text, even an empty one, and the attribute is then
    // not looked at. Both sources pass through ScaleLengthText, but only attribute texts can raise
    // the decimals.
    for (const FinishText& text : texts) {
        std::string attribute;
        if (TvxString value; (entity->*text.get)(value))
            (target->*text.set)(ScaleLengthText(PlainText(value), scale));
        else if (text.attribute && Attribute(entity, text.attribute, attribute)) {
            // Takes the digit count of texts that must not influence the precision.
            int ignored = 0;
            (target->*text.set)(CountedScaled(attribute, scale, text.counted ? decimals : ignored));
        }
    }
}

}  // namespace

int JTReader::ProcessTextItemCount(const TvxPMIGenericEntity* entity) const
{
    std::string text;
    int count = 0;
    // A missing entity, a missing attribute and a text that is not a plain integer all mean no
    // items, so callers can use the result directly as a condition.
    if (!entity || !Attribute(entity, "ProcessText_NumTextItems", text) || !ScanInt(text, count)) return 0;
    // Every item is one attribute: a larger count read from a file is not believed.
    return count < 1 || count > entity->numProperties() ? 0 : count;
}

// Rebuilds a text from numbered attributes, beginning at 1: "ProcessText_Item_1_Content" or
// "ProcessText_Item_1_Symbol". The count should come from ProcessTextItemCount, which limits it,
// because the loop adds an item for every number up to it.
void JTReader::ConvertProcessTextProperties(const TvxPMIGenericEntity* entity, int count, norix60::Ann3DText* target)
{
    if (!entity || !target) return;
    for (int i = 1; i <= count; ++i) {
        // The item is added before its attributes are looked for, so a number with neither content
        // nor symbol leaves an empty item and the later ones keep their positions. Where both
        // exist the content wins.
        norix60::Ann3DTextItem* item = target->AddItem();
        if (!item) continue;
        const std::string n = std::to_string(i);
        TvxString value;
        if (entity->getAttrProperty(TvxString(("ProcessText_Item_" + n + "_Content").c_str()), value))
            item->SetContent(PlainText(value));
        else if (entity->getAttrProperty(TvxString(("ProcessText_Item_" + n + "_Symbol").c_str()), value))
            item->SetSymbol(GetTextSymbolByToken(value));
    }
}

// Each property is taken from the typed getter first and from a named attribute only when the
// getter reports nothing. The decimals gathered from attribute texts on the way become the
// display's precision near the end, so the display part has to stay after the texts that count
// them.
Result& JTReader::ConvertSurfaceFinish(Result& out, TvxPMIAnnotation* annotation, norix60::Annotation3D* definition,
                                       norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* finish = NxCast<SurfaceFinish>(definition);
    auto* entity = TvxCast<TvxPMISurfaceFinish>(annotation);
    if (!finish || !entity) return out;
    const double scale = CurrentUnitScale();
    int decimals = 0;
    int code = 0;
    std::string text;

    // The attribute belongs to the outer condition: a typed code outside the table sets no
    // standard and does not fall back to the text. Type and lay below follow the same rule.
    if (entity->getStandard(code)) {
        eAnn3DSurfaceFinishStandardTypeValue standard;
        if (ByIndex(kFinishStandards, code, standard)) out.Merge(finish->SetStandard(standard));
    } else if ((Attribute(entity, "Standard", text) || Attribute(entity, "standard", text)) && text != "unset") {
        // "standard" is what the writer gives a standard without a toolkit code.
        out.Merge(finish->SetStandard(eAnn3DSurfaceFinishStandardType(String(text))));
    }
    eAnn3DSurfaceFinishValue type;
    if (entity->getType(code)) {
        if (ByIndex(kFinishTypes, code, type)) out.Merge(finish->SetType(type));
    } else if (Attribute(entity, "Type", text) && ByIndex(kFinishTypes, IndexOfText(kFinishTypeTexts, text), type)) {
        out.Merge(finish->SetType(type));
    }
    // The modifier and the all-around mark are only ever switched on; a typed 0 leaves the finish
    // as it is and also keeps the attribute from being read.
    if (entity->getModifier(code)) {
        if (code) out.Merge(finish->SetModifier(1));
    } else if (Attribute(entity, "Modifier", text) && text == "1") {
        out.Merge(finish->SetModifier(1));
    }
    if (entity->getAllAround(code)) {
        if (code) out.Merge(finish->SetAllAround(true));
    } else if (Attribute(entity, "AllAround", text) && (text == "true" || text == "1")) {
        out.Merge(finish->SetAllAround(true));
    }
    eAnn3DSurfaceFinishLayValue lay;
    if (entity->getLay(code)) {
        if (ByIndex(kFinishLays, code, lay)) out.Merge(finish->SetLay(lay));
    } else if (Attribute(entity, "Lay", text) && ByIndex(kFinishLays, IndexOfText(kFinishLayTexts, text), lay)) {
        out.Merge(finish->SetLay(lay));
    }
    // The typed text is taken over without scaling, whereas the attribute's text is scaled and its
    // decimals counted.
    if (TvxString value; entity->getMachiningAllowance(value))
        finish->SetMachiningAllowance(PlainText(value));
    else if (Attribute(entity, "MachiningAllowance", text))
        finish->SetMachiningAllowance(CountedScaled(text, scale, decimals));
    // A delta is a length: the attribute's number is scaled like the entity's own, and
    // never replaces it.
    const auto delta = [&](int (TvxPMISurfaceFinish::*get)(double&) const, const char* name,
                           Result (SurfaceFinish::*set)(double)) {
        // The attribute is parsed only if the getter fails, and nothing is set if both do. With a
        // scale of 0.001 an attribute "0.5" gives 0.0005.
        double value = 0;
        if ((entity->*get)(value) || (Attribute(entity, name, text) && ParseDoubleStrict(String(text), value)))
            (finish->*set)(value * scale);
    };
    delta(&TvxPMISurfaceFinish::getUpperDelta, "UpperDelta", &SurfaceFinish::SetUpperDelta);
    delta(&TvxPMISurfaceFinish::getLowerDelta, "LowerDelta", &SurfaceFinish::SetLowerDelta);
    // Has to run before the display's precision is chosen, since it raises the decimals.
    ReadFinishTexts(kFinishTexts, entity, finish, scale, decimals);
    double x = 0, y = 0, z = 0;
    char rest = 0;
    // The extra %c again refuses trailing characters: "0,0,1" converts three items and passes,
    // "0,0,1x" converts four and does not. A direction has no unit, so it is not scaled.
    if (entity->getDirection(x, y, z) ||
        (Attribute(entity, "Direction", text) && std::sscanf(text.c_str(), "%lf,%lf,%lf%c", &x, &y, &z, &rest) == 3))
        finish->SetDirection(norix_api::Vector(x, y, z));
    ReadFinishTexts(kSecondFinishTexts, entity, finish, scale, decimals);

    TvxPMIText* processText = nullptr;
    // A typed text without items still closes the matter: no process text is added and the
    // attributes are not consulted.
    if (entity->getProcessText(processText) && processText) {
        if (processText->numItem() >= 1) ConvertText(processText, finish->AddProcessText(), false);
    } else if (const int count = ProcessTextItemCount(entity)) {
        ConvertProcessTextProperties(entity, count, finish->AddProcessText());
    }

    // The cast gives null for a missing display or one of another kind, and the definition is then
    // converted without these settings.
    if (auto* shown = NxCast<SurfaceFinishDisplay>(display)) {
        // A precision given by the entity wins. Otherwise the longest fraction among the counted
        // texts is used, so "1.6" and "0.125" give 3; with no decimals found the display's
        // precision is not touched.
        if (entity->getPrecision(code))
            shown->SetPrecision(code);
        else if (decimals)
            shown->SetPrecision(decimals);
        if (entity->getBottomExtensionLine(code)) out.Merge(shown->SetBottomExtensionLine(code != 0));
        // A code that GetDimensionTolerance does not know comes back as unset and is not written.
        if (entity->getToleranceDisplay(code))
            if (const eAnn3DDimensionTolerance tolerance = GetDimensionTolerance(code);
                tolerance != eAnn3DDimensionToleranceUnset)
                shown->SetToleranceDisplay(tolerance);
        if (entity->getToleranceLeadingZero(code)) out.Merge(shown->SetToleranceLeadingZero(code != 0));
        if (entity->getToleranceTrailingZero(code)) out.Merge(shown->SetToleranceTrailingZero(code != 0));
        eAnn3DDimensionZeroToleranceDisplayValue zero;
        if (entity->getZeroToleranceDisplay(code) && ByIndex(kZeroToleranceDisplays, code, zero))
            out.Merge(shown->SetZeroToleranceDisplay(zero));
        if (entity->getInvertText(code)) out.Merge(shown->SetInvertText(code != 0));
        if (entity->getSingleLine(code)) out.Merge(shown->SetSingleLine(code != 0));
        // Unlike the two settings before it, which are written as true or false, this one is
        // written only when it is on.
        if (entity->getInvertSymbol(code) && code) out.Merge(shown->SetInvertSymbol(true));
        eAnn3DParenthesisEnumValue parenthesis;
        if (entity->getParenthesis(code) && ByIndex(kParentheses, code, parenthesis))
            out.Merge(shown->SetParenthesis(parenthesis));
    }
    // The code is tested only after the getter succeeded; otherwise it would still hold the value
    // of an earlier property, because one variable serves them all.
    if (entity->getAllAroundLeader(code) && code) finish->SetAllAroundLeader(true);
    TvxPMIText* layText = nullptr;
    if (entity->getLayText(layText) && layText) ConvertText(layText, finish->AddLayText(), false);
    if (unsigned texture = 0; entity->getJisSurfaceTexture(texture))
        finish->SetJisSurfaceTexture(static_cast<int>(texture));
    return out;
}

namespace {

// The order differs from the surface finish standards: here 0 is ANSI and 2 is JIS. The two tables
// cannot be exchanged.
constexpr eAnn3DLineWeldStandardTypeValue kWeldStandards[] = {
    eAnn3DLineWeldStandardTypeANSI, eAnn3DLineWeldStandardTypeISO,  eAnn3DLineWeldStandardTypeJIS,
    eAnn3DLineWeldStandardTypeDIN,  eAnn3DLineWeldStandardTypeESKD, eAnn3DLineWeldStandardTypeGB};
// Index 0 is the unset contour, so the real shapes begin at code 1 and 3 is the trilateral one.
constexpr eAnn3DLineWeldContourEnumValue kWeldContours[] = {
    eAnn3DLineWeldContourEnumUnset, eAnn3DLineWeldContourEnumClosed, eAnn3DLineWeldContourEnumOpen,
    eAnn3DLineWeldContourEnumTrilateral, eAnn3DLineWeldContourEnumAllAround};
constexpr eAnn3DFieldWeldDirectionEnumValue kFieldWeldDirections[] = {eAnn3DFieldWeldDirectionEnumUp,
                                                                      eAnn3DFieldWeldDirectionEnumDown};
constexpr eAnn3DGrooveGapTextStyleEnumValue kGrooveGapTextStyles[] = {
    eAnn3DGrooveGapTextStyleEnumInside, eAnn3DGrooveGapTextStyleEnumOutside, eAnn3DGrooveGapTextStyleEnumArrow};

// Only these two spellings count; "True" or "yes" are taken as false.
bool IsTrue(const std::string& text) { return text == "true" || text == "1"; }

// A line weld's texts: the typed text, else (where named) the attribute of that name.
struct WeldText {
    // Works like the table of finish texts, but the weld texts are passed on without scaling and
    // without counting decimals.
    int (TvxPMILineWeld::*get)(TvxString&) const;
    const char* attribute;
    Result (LineWeld::*set)(const String&);
    bool keepEmpty;  // a typed text is set even when empty
};
// One name yields both member pointers: ArrowSideMainSize gives getArrowSideMainSize and
// SetArrowSideMainSize. The attribute is a separate argument because many of the texts have none.
#define WELD_TEXT(Name, attribute, keepEmpty) {&TvxPMILineWeld::get##Name, attribute, &LineWeld::Set##Name, keepEmpty}
constexpr WeldText kWeldSizes[] = {
    WELD_TEXT(ArrowSideMainSize, "ArrowSideMainSize", true),
    WELD_TEXT(OtherSideMainSize, "OtherSideMainSize", true),
    WELD_TEXT(ArrowSideLongitudinalSize, "ArrowSideLongitudinalSize", true),
    WELD_TEXT(OtherSideLongitudinalSize, "OtherSideLongitudinalSize", true),
    WELD_TEXT(ArrowSideStaggeredSize, "ArrowSideStaggeredSize", true),
    WELD_TEXT(OtherSideStaggeredSize, "OtherSideStaggeredSize", true),
};
// An empty groove text is treated as absent and not set, and there is no attribute to take its
// place.
constexpr WeldText kWeldGrooves[] = {
    WELD_TEXT(ArrowSideGrooveGap, nullptr, false),   WELD_TEXT(OtherSideGrooveGap, nullptr, false),
    WELD_TEXT(ArrowSideGrooveAngle, nullptr, false), WELD_TEXT(OtherSideGrooveAngle, nullptr, false),
};
// Apart from the compound lengths because ConvertLineWeld reads these sizes earlier and drops
// their results, while the results of the lengths are merged.
constexpr WeldText kWeldCompoundSizes[] = {
    WELD_TEXT(ArrowSideCompoundMainSize, nullptr, true),
    WELD_TEXT(OtherSideCompoundMainSize, nullptr, true),
};
constexpr WeldText kWeldCompoundLengths[] = {
    WELD_TEXT(ArrowSideCompoundLongitudinalSize, nullptr, true),
    WELD_TEXT(OtherSideCompoundLongitudinalSize, nullptr, true),
    WELD_TEXT(ArrowSideCompoundStaggeredSize, nullptr, true),
    WELD_TEXT(OtherSideCompoundStaggeredSize, nullptr, true),
};
#undef WELD_TEXT

template <size_t N>
void ReadWeldTexts(const WeldText (&texts)[N], const TvxPMILineWeld* entity, LineWeld* target, Result* out)
{
    // The result starts afresh for each text, so a text found in neither source contributes only a
    // default result. With a null out pointer the setters still run and what they report is
    // dropped.
    for (const WeldText& text : texts) {
        Result set;
        std::string attribute;
        if (TvxString value; (entity->*text.get)(value)) {
            // A typed text that is empty and not kept also ends the search, because the attribute
            // is read only when the getter itself fails.
            if (text.keepEmpty || !value.isEmpty()) set = (target->*text.set)(PlainText(value));
        } else if (text.attribute && Attribute(entity, text.attribute, attribute)) {
            set = (target->*text.set)(String(attribute));
        }
        if (out) out->Merge(set);
    }
}

// The flags a line weld sets to 1 from the typed value or, when that is absent or 0,
// from a true attribute; never to 0.
struct WeldFlag {
    int (TvxPMILineWeld::*get)(int&) const;
    const char* attribute;
    Result (LineWeld::*set)(int);
};
// All four setters take an int, which allows ConvertLineWeld to handle these flags in one loop.
constexpr WeldFlag kWeldFlags[] = {
    {&TvxPMILineWeld::getAllAround, "AllAround", &LineWeld::SetAllAround},
    {&TvxPMILineWeld::getDelta, "Delta", &LineWeld::SetDelta},
    {&TvxPMILineWeld::getFieldWeld, "FieldWeld", &LineWeld::SetFieldWeld},
    {&TvxPMILineWeld::getReferenceSign, "ReferenceSign", &LineWeld::SetReferenceSign},
};

// Attributes the document has no value for, kept as user data of the weld.
constexpr const char* kWeldUserDataAttributes[][2] = {
    {"ArrowSideAngle", "arrowSideAngle"},         {"OtherSideAngle", "otherSideAngle"},
    {"ArrowSideRootDepth", "arrowSideRootDepth"}, {"OtherSideRootDepth", "otherSideRootDepth"},
    {"ArrowSideSize", "arrowSideSize"},           {"OtherSideSize", "otherSideSize"},
    {"ArrowSidePitch", "arrowSidePitch"},         {"OtherSidePitch", "otherSidePitch"},
};

// Makes one user data object with a single value for each call, so several attributes of a weld
// become several objects rather than values of one.
void AddUserData(Annotation3D* owner, const char* type, const std::string& value)
{
    if (auto* data = new UserData(owner)) {
        data->SetType(String(type));
        if (UserValue* v = data->AddUserValue()) v->SetValue(String(value));
    }
}

// A count of objects read from an attribute: each needs at least one attribute of its
// own, so a larger count is not believed and makes as many as the entity has attributes.
int BoundedWeldCount(const TvxPMIGenericEntity* entity, const char* key, int count)
{
    // With 40 properties a count of 500 is reported and becomes 40. Zero and negative counts pass
    // through, and the callers' loops then do nothing. This differs from ProcessTextItemCount,
    // which turns a count that is too large into 0.
    const int bound = entity->numProperties();
    if (count <= bound) return count;
    // The key tells which of the counts was cut. Without a handler the limit still applies, only
    // silently.
    if (MessageHandler* handler = GetMessageHandler()) handler->Warning("MRV_UNEXPECTED_CASE", key, count);
    return bound;
}

}  // namespace

// A weld's process text: the entity's own, else the one kept as attributes.
template <class Entity, class Target>
void JTReader::ConvertWeldProcessText(const Entity* entity, Target* target)
{
    // Shared by line and spot welds, with the rule of the surface finish: a typed text, even one
    // without items, keeps the attributes from being used.
    TvxPMIText* text = nullptr;
    if (entity->getProcessText(text) && text) {
        if (text->numItem() >= 1) ConvertText(text, target->AddProcessText(), false);
    } else if (const int count = ProcessTextItemCount(entity)) {
        ConvertProcessTextProperties(entity, count, target->AddProcessText());
    }
}

// A weld's coordinated entities: the entity's own texts, else those kept as attributes.
template <class Entity, class Target>
void JTReader::ConvertWeldCoordinatedEntities(const Entity* entity, Target* target)
{
    // As soon as the entity reports one coordinated entity of its own, the attributes are ignored,
    // even if none of the typed texts can be used. A missing or empty text is passed over before
    // anything is added, so this branch makes no empty entities.
    if (const int n = entity->numCoordinatedEntity(); n >= 1) {
        for (int i = 0; i < n; ++i) {
            TvxPMIText* text = nullptr;
            if (entity->getCoordinatedEntity(i, text) && text && text->numItem() >= 1)
                ConvertText(text, target->AddCoordinatedEntity(), false);
        }
        return;
    }
    std::string text;
    int count = 0;
    // The string is reused for the item counts in the loop; that is possible because the number of
    // entities has already been parsed out of it.
    if (!Attribute(entity, "NumCoordinateEntities", text) || !ScanInt(text, count)) return;
    count = BoundedWeldCount(entity, "NumCoordinateEntities", count);
    for (int i = 1; i <= count; ++i) {
        // Here the entity is added before its texts are known. If its item count is missing or
        // unreadable it remains without items, and the numbering of the following ones is
        // unaffected.
        Ann3DCoordinatedEntity* made = target->AddCoordinatedEntity();
        if (!made) continue;
        // The names count from 1 on both levels: the first item of the second entity is
        // "CoordinatedEntityText_2_Item_1_Content", and the number of its items is in
        // "CoordinatedEntityText_2_NumTextItems".
        const std::string prefix = "CoordinatedEntityText_" + std::to_string(i) + "_";
        int items = 0;
        if (!Attribute(entity, (prefix + "NumTextItems").c_str(), text) || !ScanInt(text, items)) continue;
        // Every entity's item count is limited separately, so one inflated number does not affect
        // the others.
        items = BoundedWeldCount(entity, (prefix + "NumTextItems").c_str(), items);
        for (int j = 1; j <= items; ++j) {
            Ann3DTextItem* item = made->AddItem();
            if (!item) continue;
            const std::string key = prefix + "Item_" + std::to_string(j) + "_";
            TvxString value;
            // As in the process text, the content is preferred and the symbol is read only without
            // it.
            if (entity->getAttrProperty(TvxString((key + "Content").c_str()), value))
                item->SetContent(PlainText(value));
            else if (entity->getAttrProperty(TvxString((key + "Symbol").c_str()), value))
                item->SetSymbol(GetTextSymbolByToken(value));
        }
    }
}

// Definition and entity must both be of the line weld kind, or nothing is converted. The display
// is optional: the parts that need it test for it and are skipped otherwise, and the definition is
// filled all the same. The variables for code, text and value are reused throughout, so each is
// valid only right after a successful read.
Result& JTReader::ConvertLineWeld(Result& out, TvxPMIAnnotation* annotation, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* weld = NxCast<LineWeld>(definition);
    auto* entity = TvxCast<TvxPMILineWeld>(annotation);
    if (!weld || !entity) return out;
    auto* shown = NxCast<LineWeldDisplay>(display);
    int code = 0;
    std::string text;
    TvxString value;

    // As with the surface finish, a typed code outside the table sets no standard and does not
    // lead to the attribute.
    if (entity->getStandard(code)) {
        eAnn3DLineWeldStandardTypeValue standard;
        if (ByIndex(kWeldStandards, code, standard)) out.Merge(weld->SetStandard(standard));
    } else if (Attribute(entity, "Standard", text)) {
        // A text the enumeration does not know is no standard.
        if (const eAnn3DLineWeldStandardType standard{String(text)}; standard != eAnn3DLineWeldStandardTypeUnset)
            out.Merge(weld->SetStandard(standard));
    }
    // Reads the symbol of one side, by code or, when the entity gives no code, by name. A code
    // that GetWeldSymbol does not know ends as unset: the name is not tried and the weld keeps
    // what it had.
    const auto symbol = [&](int (TvxPMILineWeld::*get)(int&) const, const char* name,
                            Result (LineWeld::*set)(eAnn3DLineWeldSymbol)) {
        eAnn3DLineWeldSymbol found = eAnn3DLineWeldSymbolUnset;
        if ((entity->*get)(code))
            found = GetWeldSymbol(code);
        else if (entity->getAttrProperty(TvxString(name), value))
            found = GetWeldSymbolByName(value);
        if (found != eAnn3DLineWeldSymbolUnset) out.Merge((weld->*set)(found));
    };
    symbol(&TvxPMILineWeld::getArrowSideSymbol, "ArrowSideSymbol", &LineWeld::SetArrowSideSymbol);
    symbol(&TvxPMILineWeld::getOtherSideSymbol, "OtherSideSymbol", &LineWeld::SetOtherSideSymbol);
    ReadWeldTexts(kWeldSizes, entity, weld, &out);
    // The same procedure with the vocabulary of the supplemental symbols, which has its own codes
    // and names.
    const auto supplemental = [&](int (TvxPMILineWeld::*get)(int&) const, const char* name,
                                  Result (LineWeld::*set)(eAnn3DLineWeldSupplementalSymbol)) {
        eAnn3DLineWeldSupplementalSymbol found = eAnn3DLineWeldSupplementalSymbolUnset;
        if ((entity->*get)(code))
            found = GetWeldSupplementalSymbol(code);
        else if (entity->getAttrProperty(TvxString(name), value))
            found = GetWeldSupplementalSymbolByName(value);
        if (found != eAnn3DLineWeldSupplementalSymbolUnset) out.Merge((weld->*set)(found));
    };
    supplemental(&TvxPMILineWeld::getArrowSideSupplementalSymbol, "ArrowSideSupplementalSymbol",
                 &LineWeld::SetArrowSideSupplementalSymbol);
    supplemental(&TvxPMILineWeld::getOtherSideSupplementalSymbol, "OtherSideSupplementalSymbol",
                 &LineWeld::SetOtherSideSupplementalSymbol);
    // Here, unlike with the symbols, a typed 0 does not settle the matter: with a typed 0 and an
    // attribute "1" the flag is still set.
    for (const WeldFlag& flag : kWeldFlags)
        if (((entity->*flag.get)(code) && code) || (Attribute(entity, flag.attribute, text) && IsTrue(text)))
            out.Merge((weld->*flag.set)(1));
    // Code 0 leaves the contour alone. A nonzero code beyond the table, such as 9, does write the
    // contour, but as unset, because ByIndex leaves the initial value in place.
    if (entity->getContour(code) && code) {
        eAnn3DLineWeldContourEnumValue contour = eAnn3DLineWeldContourEnumUnset;
        ByIndex(kWeldContours, code, contour);
        weld->SetContour(contour);
    }
    if (entity->getSymmetric(code) && code) weld->SetSymmetric(1);
    if (shown) {
        // The attribute must be a bare integer; with "2 digits" the display's precision stays as
        // it is.
        if (entity->getPrecision(code) || (Attribute(entity, "Precision", text) && ScanInt(text, code)))
            shown->SetPrecision(code);
    }
    ConvertWeldProcessText(entity, weld);
    ConvertWeldCoordinatedEntities(entity, weld);
    // A typed code is translated and set if it is known. Only without a typed code is the
    // attribute used, and then its text is not interpreted but kept as user data under the given
    // type.
    const auto finishSymbol = [&](int (TvxPMILineWeld::*get)(int&) const, const char* name, const char* type,
                                  Result (LineWeld::*set)(eAnn3DLineWeldFinishSymbol)) {
        if ((entity->*get)(code)) {
            if (const eAnn3DLineWeldFinishSymbol found = GetWeldFinishSymbol(code);
                found != eAnn3DLineWeldFinishSymbolUnset)
                (weld->*set)(found);
        } else if (Attribute(entity, name, text)) {
            AddUserData(weld, type, text);
        }
    };
    finishSymbol(&TvxPMILineWeld::getArrowSideFinishSymbol, "ArrowSideFinishSymbol", "arrowSideFinishSymbol",
                 &LineWeld::SetArrowSideFinishSymbol);
    finishSymbol(&TvxPMILineWeld::getOtherSideFinishSymbol, "OtherSideFinishSymbol", "otherSideFinishSymbol",
                 &LineWeld::SetOtherSideFinishSymbol);
    // These are copied whenever the attribute exists, whatever the typed getters returned; each
    // pair is the attribute's name and the type of the user data.
    for (const auto& [name, type] : kWeldUserDataAttributes)
        if (Attribute(entity, name, text)) AddUserData(weld, type, text);
    // These three values are handed on as read, so a 0 is written too, unlike the flags that are
    // only switched on.
    if (entity->getJisStaggeredFilletWeld(code)) weld->SetJisStaggeredFilletWeld(code);
    if (entity->getJisArrowSidePartialPenetrationGrooveWeld(code))
        weld->SetJisArrowSidePartialPenetrationGrooveWeld(code);
    if (entity->getJisOtherSidePartialPenetrationGrooveWeld(code))
        weld->SetJisOtherSidePartialPenetrationGrooveWeld(code);
    // The null pointer means that what these setters report does not reach the caller.
    ReadWeldTexts(kWeldGrooves, entity, weld, nullptr);
    if (entity->getStaggeredWeld(code) && code) weld->SetStaggeredWeld(true);
    if (entity->getArrowSideCompoundWeld(code) && code) weld->SetArrowSideCompoundWeld(true);
    if (entity->getOtherSideCompoundWeld(code) && code) weld->SetOtherSideCompoundWeld(true);
    ReadWeldTexts(kWeldCompoundSizes, entity, weld, nullptr);
    double number = 0;
    if (shown) {
        // Only code 1 is translated, here and for the field weld type; with another code the
        // display keeps its own setting.
        if (entity->getReferenceSignType(code) && code == 1)
            shown->SetReferenceSignType(eAnn3DLineWeldReferenceSignEnumBox);
        if (entity->getFieldWeldType(code) && code == 1) shown->SetFieldWeldType(eAnn3DLineWeldFieldWeldEnumEskd);
        if (entity->getArrowSideAboveLine(code) && code) shown->SetArrowSideAboveLine(true);
        if (entity->getIdentificationLine(code) && code) shown->SetIdentificationLine(true);
        if (entity->getIdentificationBelowReference(code) && code) shown->SetIdentificationBelowReference(true);
        if (entity->getFieldSpaceFactor(number)) shown->SetFieldSpaceFactor(number);
        if (entity->getLineGap(number)) shown->SetLineGap(number);
    }
    if (entity->getSolder(code) && code) weld->SetSolder(1);
    if (entity->getGlue(code) && code) weld->SetGlue(1);
    if (shown) {
        // Declared without a value: it is read only after ByIndex has filled it, where 0 is up and
        // 1 is down. The text style below depends on the same order of tests.
        eAnn3DFieldWeldDirectionEnumValue direction;
        if (entity->getFieldWeldDirection(code) && ByIndex(kFieldWeldDirections, code, direction))
            shown->SetFieldWeldDirection(direction);
        eAnn3DGrooveGapTextStyleEnumValue style;
        if (entity->getGrooveGapTextStyle(code) && ByIndex(kGrooveGapTextStyles, code, style))
            shown->SetGrooveGapTextStyle(style);
        // The format is made even when the entity holds none, and then stays empty.
        TvxPMITextFormat* format = nullptr;
        if (entity->getGrooveGapTextFormat(format))
            if (Ann3DGrooveGapTextFormat* made = shown->AddGrooveGapTextFormat())
                if (Ann3DTextFormat* target = made->AddFormat(); target && format) ConvertTextFormat(format, target);
    }
    ConvertWeldSurfaceFinish(entity, weld);
    // The second supplemental symbols differ from the first: there is no name to fall back on, and
    // a code that is not known is written as unset instead of being passed over.
    if (entity->getArrowSideSupplementalSymbol2(code))
        weld->SetArrowSideSupplementalSymbol2(GetWeldSupplementalSymbol(code));
    if (entity->getOtherSideSupplementalSymbol2(code))
        weld->SetOtherSideSupplementalSymbol2(GetWeldSupplementalSymbol(code));
    ReadWeldTexts(kWeldCompoundLengths, entity, weld, &out);
    // The leader text is added to the weld only when the entity delivers one, so a failed index
    // leaves no empty text.
    for (int i = 0; i < entity->numLeaderText(); ++i) {
        TvxPMIDimensionText* leaderText = nullptr;
        if (entity->getLeaderText(i, leaderText) && leaderText)
            ConvertDimensionText(leaderText, weld->AddLeaderText());
    }
    if (shown && entity->getSymbolSizeFactor(number)) shown->SetSymbolSizeFactor(number);
    return out;
}

// A surface finish a line weld carries: a finish and its display in the document,
// placed by a virtual instance the weld refers to.
void JTReader::ConvertWeldSurfaceFinish(const TvxPMILineWeld* entity, LineWeld* weld)
{
    // Builds a chain in the document: the weld refers to a virtual instance, and the instance
    // refers to the finish and, where there is one, to its display. Without a finish, or if no
    // definition can be made for it, the weld stays as it is.
    TvxPMISurfaceFinish* finish = nullptr;
    if (!entity->getSurfaceFinish(finish) || !finish) return;
    Annotation3D* definition = nullptr;
    Ann3DDisplay* finishDisplay = nullptr;
    CreateAnnotationObjects(finish, definition, finishDisplay);
    if (!definition) return;
    // The factory makes a finish without owner: the document holds it from here.
    if (definition->GetOwner() != document) document->AddAttribOwner(definition);
    // The owner is compared first so that a display the document already holds is not added a
    // second time.
    if (finishDisplay && finishDisplay->GetOwner() != document) document->AddAttribOwner(finishDisplay);
    auto* instance = new Ann3DVirtualInstance(document);
    if (!instance) return;
    // The weld is linked before the instance is filled; the following lines complete the object it
    // already refers to.
    weld->SetSurfaceFinishInstanceURI(instance);
    instance->SetInstancedURI(definition);
    if (finishDisplay) instance->SetDisplayURI(finishDisplay);
    ConvertAnnotationValidation(instance, finish);
    // What the finish reports stays with the finish.
    Result dropped;
    // The finish goes through the reader's general annotation conversion, with its own definition,
    // display and instance.
    ConvertAnnotation(dropped, finish, definition, finishDisplay, instance);
}

// Follows the line weld's scheme of typed value first and attribute second, with the display
// optional. Lengths and the position are multiplied by the unit scale; counts, identifiers and
// directions are not.
Result& JTReader::ConvertSpotWeld(Result& out, TvxPMIAnnotation* annotation, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay* display, norix60::Ann3DInstance*)
{
    auto* weld = NxCast<SpotWeld>(definition);
    auto* entity = TvxCast<TvxPMISpotWeld>(annotation);
    if (!weld || !entity) return out;
    auto* shown = NxCast<SpotWeldDisplay>(display);
    const double scale = CurrentUnitScale();
    int code = 0;
    double number = 0;
    std::string text;
    TvxString value;

    // Code 1 is resistance and 2 is projection. Another code sets nothing and does not lead to the
    // attribute, which in turn must match one of the two words exactly.
    if (entity->getType(code)) {
        if (code == 1 || code == 2) weld->SetType(code == 1 ? eAnn3DSpotWeldResistance : eAnn3DSpotWeldProjection);
    } else if (Attribute(entity, "Type", text) && (text == "resistance" || text == "projection")) {
        weld->SetType(text == "resistance" ? eAnn3DSpotWeldResistance : eAnn3DSpotWeldProjection);
    }
    // Lengths in metres, from the typed value or the attribute's number.
    const auto length = [&](int (TvxPMISpotWeld::*get)(double&) const, const char* name,
                            Result (SpotWeld::*set)(double)) {
        // With a scale of 0.001 a diameter of "6" becomes 0.006. If neither source gives a number
        // the setter is not called, so a leftover value in the shared variable does no harm.
        if ((entity->*get)(number) || (Attribute(entity, name, text) && ParseDoubleStrict(String(text), number)))
            (weld->*set)(number * scale);
    };
    length(&TvxPMISpotWeld::getDiameter, "Diameter", &SpotWeld::SetDiameter);
    length(&TvxPMISpotWeld::getThickness, "Thickness", &SpotWeld::SetThickness);
    // This is an integer rather than a length, so it is set without the scale.
    if (entity->getThicknesses(code) || (Attribute(entity, "Thicknesses", text) && ScanInt(text, code)))
        weld->SetThicknesses(code);
    if (shown && (entity->getPrecision(code) || (Attribute(entity, "Precision", text) && ScanInt(text, code))))
        shown->SetPrecision(code);
    // A typed identifier goes through PlainText, while an attribute's text is used as it stands;
    // the group identifier below is handled alike.
    if (entity->getJointId(value))
        weld->SetJointId(PlainText(value));
    else if (Attribute(entity, "JointId", text))
        weld->SetJointId(String(text));
    if (entity->getGroupId(value))
        weld->SetGroupId(PlainText(value));
    else if (Attribute(entity, "GroupId", text))
        weld->SetGroupId(String(text));
    // A typed 0 still lets a true attribute set the flag, as for the flags of a line weld.
    if ((entity->getDelta(code) && code) || (Attribute(entity, "Delta", text) && IsTrue(text)))
        out.Merge(weld->SetDelta(1));
    double xyz[3] = {0, 0, 0};
    // The position is a point and takes the scale on each coordinate: (10, 20, 0) at 0.001 becomes
    // (0.01, 0.02, 0). ScanVectorProperties gets two attribute names, so the vector can be found
    // under either.
    if (entity->getPosition(xyz[0], xyz[1], xyz[2]) ||
        ScanVectorProperties(entity, "Position", "PMI_PROP_ANCHOR_POINT", xyz))
        weld->SetPosition(norix_api::Vector(xyz[0] * scale, xyz[1] * scale, xyz[2] * scale));
    // Lists for each direction its getter, the two attribute names for ScanVectorProperties and
    // its setter, so that the loop below treats the three alike.
    const struct {
        int (TvxPMISpotWeld::*get)(double&, double&, double&) const;
        const char* commas;
        const char* blanks;
        Result (SpotWeld::*set)(const norix_api::Vector&);
    } directions[] = {
        {&TvxPMISpotWeld::getApproachDirection, "ApproachDirection", "PMI_PROP_APPROACH_DIR",
         &SpotWeld::SetApproachDirection},
        {&TvxPMISpotWeld::getNormalDirection, "NormalDirection", "PMI_PROP_NORMAL_DIR", &SpotWeld::SetNormalDirection},
        {&TvxPMISpotWeld::getClampingDirection, "ClampingDirection", "PMI_PROP_CLAMPING_DIR",
         &SpotWeld::SetClampingDirection},
    };
    for (const auto& direction : directions) {
        // The array still holds the position or the previous direction and is cleared so that none
        // of it can slip into this one.
        xyz[0] = xyz[1] = xyz[2] = 0;
        if ((entity->*direction.get)(xyz[0], xyz[1], xyz[2]) ||
            ScanVectorProperties(entity, direction.commas, direction.blanks, xyz))
            (weld->*direction.set)(norix_api::Vector(xyz[0], xyz[1], xyz[2]));
    }
    ConvertWeldProcessText(entity, weld);
    ConvertWeldCoordinatedEntities(entity, weld);
    // Code 0 means flat to the surface; every other value is taken as flat to the screen.
    if (shown && entity->getDisplayType(code))
        shown->SetDisplayType(code == 0 ? eAnn3DSpotWeldDisplayFlatToSurface : eAnn3DSpotWeldDisplayFlatToScreen);
    return out;
}

namespace {

// The toolkit's weld codes follow the enumerations: 1 is the first value after Unset,
// and so on to the last.
template <class Value>
Value ByCode(int code, Value first, Value last, Value unset)
{
    // The last valid code is the number of values in the range. If first were 5 and last 7, codes
    // 1 to 3 would give 5 to 7, and 0 or 4 would give unset. This holds only while the enumeration
    // runs without gaps in the toolkit's order.
    return code >= 1 && code <= last - first + 1 ? Value(first + code - 1) : unset;
}

}  // namespace

// The two ends of the range are named here, so an enumeration value outside them cannot be reached
// by any code. Callers receive unset for an unknown code and decide themselves whether to write
// it.
norix60::eAnn3DLineWeldSymbol JTReader::GetWeldSymbol(int code)
{
    using namespace norix60;
    return ByCode(code, eAnn3DLineWeldSymbolJisSeam, eAnn3DLineWeldSymbolIsoEdge, eAnn3DLineWeldSymbolUnset);
}

// Serves both the first and the second supplemental symbols of a line weld; only the callers
// differ in what they do with unset.
norix60::eAnn3DLineWeldSupplementalSymbol JTReader::GetWeldSupplementalSymbol(int code)
{
    using namespace norix60;
    return ByCode(code, eAnn3DLineWeldSupplementalSymbolConvex, eAnn3DLineWeldSupplementalSymbolMeltThrough,
                  eAnn3DLineWeldSupplementalSymbolUnset);
}

// Used only for typed codes; a finish symbol given as an attribute never comes through here.
norix60::eAnn3DLineWeldFinishSymbol JTReader::GetWeldFinishSymbol(int code)
{
    using namespace norix60;
    return ByCode(code, eAnn3DLineWeldFinishSymbolUnspecified, eAnn3DLineWeldFinishSymbolRolling,
                  eAnn3DLineWeldFinishSymbolUnset);
}

norix60::eAnn3DLineWeldSymbol JTReader::GetWeldSymbolByName(const TvxString& name)
{
    using namespace norix60;
    // The keys must be written in lower case, because the name is lowered before the comparison
    // and an entry with a capital would never match. Some names differ from the enumeration:
    // "flarevbutt" stands for the flare single V groove.
    static const struct {
        const char* name;
        eAnn3DLineWeldSymbolValue symbol;
    } kNames[] = {
        {"backing", eAnn3DLineWeldSymbolBacking},
        {"singlebevel", eAnn3DLineWeldSymbolSingleBevel},
        {"edgeflange", eAnn3DLineWeldSymbolEdgeFlange},
        {"singleu", eAnn3DLineWeldSymbolSingleU},
        {"singlev", eAnn3DLineWeldSymbolSingleV},
        {"singlevbroadrootface", eAnn3DLineWeldSymbolSingleVBroadRootFace},
        {"spot", eAnn3DLineWeldSymbolSpot},
        {"permanentbackingstrip", eAnn3DLineWeldSymbolPermanentBackingStrip},
        {"steepflankedsinglebevel", eAnn3DLineWeldSymbolSteepFlankedSingleBevel},
        {"singlebevelbroadrootface", eAnn3DLineWeldSymbolSingleBevelBroadRootFace},
        {"seam", eAnn3DLineWeldSymbolSeam},
        {"foldjoint", eAnn3DLineWeldSymbolFoldJoint},
        {"edge", eAnn3DLineWeldSymbolEdge},
        {"steepflankedsinglev", eAnn3DLineWeldSymbolSteepFlankedSingleV},
        {"surface", eAnn3DLineWeldSymbolSurface},
        {"fillet", eAnn3DLineWeldSymbolFillet},
        {"inclinedjoint", eAnn3DLineWeldSymbolInclinedJoint},
        {"removablebackingstrip", eAnn3DLineWeldSymbolRemovableBackingStrip},
        {"singlej", eAnn3DLineWeldSymbolSingleJ},
        {"plug", eAnn3DLineWeldSymbolPlug},
        {"flarevbutt", eAnn3DLineWeldSymbolFlareSingleVGroove},
        {"flarebevelbutt", eAnn3DLineWeldSymbolFlareSingleBevelGroove},
        {"square", eAnn3DLineWeldSymbolSquare},
        {"surfacejoint", eAnn3DLineWeldSymbolSurfaceJoint},
    };
    // Case is ignored but nothing else is: "SingleBevel" is found, "single bevel" with a blank is
    // not.
    const norix_api::String key = PlainText(name).LowerCase();
    for (const auto& n : kNames)
        if (key == n.name) return n.symbol;
    // Line welds take unset as no symbol and leave the property alone.
    return eAnn3DLineWeldSymbolUnset;
}

norix60::eAnn3DLineWeldSupplementalSymbol JTReader::GetWeldSupplementalSymbolByName(const TvxString& name)
{
    using namespace norix60;
    // Two names may lead to one symbol: "flush" and "flushfinished" both give flush. The backing
    // names have their words the other way round from the enumeration.
    static const struct {
        const char* name;
        eAnn3DLineWeldSupplementalSymbolValue symbol;
    } kNames[] = {
        {"convex", eAnn3DLineWeldSupplementalSymbolConvex},
        {"concave", eAnn3DLineWeldSupplementalSymbolConcave},
        {"flush", eAnn3DLineWeldSupplementalSymbolFlush},
        {"toesblended", eAnn3DLineWeldSupplementalSymbolToesBlended},
        {"flushfinished", eAnn3DLineWeldSupplementalSymbolFlush},
        {"backingpermanent", eAnn3DLineWeldSupplementalSymbolPermanentBackingStrip},
        {"backingremovable", eAnn3DLineWeldSupplementalSymbolRemovableBackingStrip},
    };
    // The name is lowered as in GetWeldSymbolByName, so the entries of this table must stay in
    // lower case too.
    const norix_api::String key = PlainText(name).LowerCase();
    for (const auto& n : kNames)
        if (key == n.name) return n.symbol;
    return eAnn3DLineWeldSupplementalSymbolUnset;
}

}  // namespace morvane
