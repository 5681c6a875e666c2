// Surface finishes, line welds and spot welds, and the weld-symbol vocabulary that line
// welds and annotation texts share (by toolkit code and by name). The values of the
// kinds are not read yet: each kind reports that once per part.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

#include "frame/Casts.h"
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
    TvxString value;
    if (!entity->getAttrProperty(TvxString(name), value)) return false;
    text = value.toUtf8();
    return true;
}

bool ScanInt(const std::string& text, int& value)
{
    char rest = 0;
    return std::sscanf(text.c_str(), "%d%c", &value, &rest) == 1;
}

// Counted texts give the display precision: the digits after the last '.' of any.
String CountedScaled(const std::string& text, double scale, int& decimals)
{
    if (const size_t dot = text.rfind('.'); dot != std::string::npos)
        decimals = std::max(decimals, static_cast<int>(text.size() - dot - 1));
    return ScaleLengthText(String(text), scale);
}

constexpr eAnn3DSurfaceFinishStandardTypeValue kFinishStandards[] = {
    eAnn3DSurfaceFinishStandardTypeJIS,           eAnn3DSurfaceFinishStandardTypeANSI,
    eAnn3DSurfaceFinishStandardTypeISO,           eAnn3DSurfaceFinishStandardTypeASME,
    eAnn3DSurfaceFinishStandardTypeDIN,           eAnn3DSurfaceFinishStandardTypeGB,
    eAnn3DSurfaceFinishStandardTypeISO_1302_2002, eAnn3DSurfaceFinishStandardTypeESKD,
    eAnn3DSurfaceFinishStandardTypeDIN_EN_ISO_1302_2002, eAnn3DSurfaceFinishStandardTypeJIS_1982,
};
constexpr eAnn3DSurfaceFinishValue kFinishTypes[] = {eAnn3DSurfaceFinishBasic, eAnn3DSurfaceFinishMRR,
                                                     eAnn3DSurfaceFinishMRP};
constexpr const char* kFinishTypeTexts[] = {"basic", "MRR", "MRP"};
constexpr eAnn3DSurfaceFinishLayValue kFinishLays[] = {
    eAnn3DSurfaceFinishLayParallel,    eAnn3DSurfaceFinishLayMultidirectional, eAnn3DSurfaceFinishLayPerpendicular,
    eAnn3DSurfaceFinishLayCircular,    eAnn3DSurfaceFinishLayParticulate,      eAnn3DSurfaceFinishLayAngularBoth,
    eAnn3DSurfaceFinishLayRadial,      eAnn3DSurfaceFinishLayUserDefined,
};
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
    if (code < 0 || static_cast<size_t>(code) >= N) return false;
    value = table[code];
    return true;
}

template <size_t N>
int IndexOfText(const char* const (&texts)[N], const std::string& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text == texts[i]) return static_cast<int>(i);
    return -1;
}

// The roughness and waviness texts: typed texts as they are, attribute texts scaled
// (and, for the first seven, counted for the precision).
struct FinishText {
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
    for (const FinishText& text : texts) {
        std::string attribute;
        if (TvxString value; (entity->*text.get)(value))
            (target->*text.set)(ScaleLengthText(PlainText(value), scale));
        else if (text.attribute && Attribute(entity, text.attribute, attribute)) {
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
    if (!entity || !Attribute(entity, "ProcessText_NumTextItems", text) || !ScanInt(text, count)) return 0;
    // Every item is one attribute: a larger count read from a file is not believed.
    return count < 1 || count > entity->numProperties() ? 0 : count;
}

void JTReader::ConvertProcessTextProperties(const TvxPMIGenericEntity* entity, int count, norix60::Ann3DText* target)
{
    if (!entity || !target) return;
    for (int i = 1; i <= count; ++i) {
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
    if (TvxString value; entity->getMachiningAllowance(value))
        finish->SetMachiningAllowance(PlainText(value));
    else if (Attribute(entity, "MachiningAllowance", text))
        finish->SetMachiningAllowance(CountedScaled(text, scale, decimals));
    // A delta is a length: the attribute's number is scaled like the entity's own, and
    // never replaces it.
    const auto delta = [&](int (TvxPMISurfaceFinish::*get)(double&) const, const char* name,
                           Result (SurfaceFinish::*set)(double)) {
        double value = 0;
        if ((entity->*get)(value) || (Attribute(entity, name, text) && ParseDoubleStrict(String(text), value)))
            (finish->*set)(value * scale);
    };
    delta(&TvxPMISurfaceFinish::getUpperDelta, "UpperDelta", &SurfaceFinish::SetUpperDelta);
    delta(&TvxPMISurfaceFinish::getLowerDelta, "LowerDelta", &SurfaceFinish::SetLowerDelta);
    ReadFinishTexts(kFinishTexts, entity, finish, scale, decimals);
    double x = 0, y = 0, z = 0;
    char rest = 0;
    if (entity->getDirection(x, y, z) ||
        (Attribute(entity, "Direction", text) && std::sscanf(text.c_str(), "%lf,%lf,%lf%c", &x, &y, &z, &rest) == 3))
        finish->SetDirection(norix_api::Vector(x, y, z));
    ReadFinishTexts(kSecondFinishTexts, entity, finish, scale, decimals);

    TvxPMIText* processText = nullptr;
    if (entity->getProcessText(processText) && processText) {
        if (processText->numItem() >= 1) ConvertText(processText, finish->AddProcessText(), false);
    } else if (const int count = ProcessTextItemCount(entity)) {
        ConvertProcessTextProperties(entity, count, finish->AddProcessText());
    }

    if (auto* shown = NxCast<SurfaceFinishDisplay>(display)) {
        if (entity->getPrecision(code))
            shown->SetPrecision(code);
        else if (decimals)
            shown->SetPrecision(decimals);
        if (entity->getBottomExtensionLine(code)) out.Merge(shown->SetBottomExtensionLine(code != 0));
        if (entity->getToleranceLeadingZero(code)) out.Merge(shown->SetToleranceLeadingZero(code != 0));
        if (entity->getToleranceTrailingZero(code)) out.Merge(shown->SetToleranceTrailingZero(code != 0));
        eAnn3DDimensionZeroToleranceDisplayValue zero;
        if (entity->getZeroToleranceDisplay(code) && ByIndex(kZeroToleranceDisplays, code, zero))
            out.Merge(shown->SetZeroToleranceDisplay(zero));
        if (entity->getInvertText(code)) out.Merge(shown->SetInvertText(code != 0));
        if (entity->getSingleLine(code)) out.Merge(shown->SetSingleLine(code != 0));
        if (entity->getInvertSymbol(code) && code) out.Merge(shown->SetInvertSymbol(true));
        eAnn3DParenthesisEnumValue parenthesis;
        if (entity->getParenthesis(code) && ByIndex(kParentheses, code, parenthesis))
            out.Merge(shown->SetParenthesis(parenthesis));
    }
    if (entity->getAllAroundLeader(code) && code) finish->SetAllAroundLeader(true);
    TvxPMIText* layText = nullptr;
    if (entity->getLayText(layText) && layText) ConvertText(layText, finish->AddLayText(), false);
    if (unsigned texture = 0; entity->getJisSurfaceTexture(texture))
        finish->SetJisSurfaceTexture(static_cast<int>(texture));
    return out;
}

Result& JTReader::ConvertLineWeld(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

Result& JTReader::ConvertSpotWeld(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
    return out;
}

namespace {

// The toolkit's weld codes follow the enumerations: 1 is the first value after Unset,
// and so on to the last.
template <class Value>
Value ByCode(int code, Value first, Value last, Value unset)
{
    return code >= 1 && code <= last - first + 1 ? Value(first + code - 1) : unset;
}

}  // namespace

norix60::eAnn3DLineWeldSymbol JTReader::GetWeldSymbol(int code)
{
    using namespace norix60;
    return ByCode(code, eAnn3DLineWeldSymbolJisSeam, eAnn3DLineWeldSymbolIsoEdge, eAnn3DLineWeldSymbolUnset);
}

norix60::eAnn3DLineWeldSupplementalSymbol JTReader::GetWeldSupplementalSymbol(int code)
{
    using namespace norix60;
    return ByCode(code, eAnn3DLineWeldSupplementalSymbolConvex, eAnn3DLineWeldSupplementalSymbolMeltThrough,
                  eAnn3DLineWeldSupplementalSymbolUnset);
}

norix60::eAnn3DLineWeldFinishSymbol JTReader::GetWeldFinishSymbol(int code)
{
    using namespace norix60;
    return ByCode(code, eAnn3DLineWeldFinishSymbolUnspecified, eAnn3DLineWeldFinishSymbolRolling,
                  eAnn3DLineWeldFinishSymbolUnset);
}

norix60::eAnn3DLineWeldSymbol JTReader::GetWeldSymbolByName(const TvxString& name)
{
    using namespace norix60;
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
    const norix_api::String key = PlainText(name).LowerCase();
    for (const auto& n : kNames)
        if (key == n.name) return n.symbol;
    return eAnn3DLineWeldSymbolUnset;
}

norix60::eAnn3DLineWeldSupplementalSymbol JTReader::GetWeldSupplementalSymbolByName(const TvxString& name)
{
    using namespace norix60;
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
    const norix_api::String key = PlainText(name).LowerCase();
    for (const auto& n : kNames)
        if (key == n.name) return n.symbol;
    return eAnn3DLineWeldSupplementalSymbolUnset;
}

}  // namespace morvane
