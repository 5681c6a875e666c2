// Surface finishes, line welds and spot welds, and the maps of weld symbols that line
// welds and annotation texts share. The values of the kinds are not converted yet:
// each reports that once per part.

#include "frame/Casts.h"
#include "pmiwriter/JTPMIWriter.h"
#include "frame/SharedFunctions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Result;
using norix_api::String;

namespace {

template <class Enum>
struct Code {
    Enum value;
    int code;
};

template <class Value, size_t N, class Enum>
bool CodeOf(const Code<Value> (&table)[N], const Enum& value, int& code)
{
    for (const auto& row : table)
        if (row.value == value) {
            code = row.code;
            return true;
        }
    return false;
}

using namespace norix60;

constexpr Code<eAnn3DSurfaceFinishStandardTypeValue> kFinishStandards[] = {
    {eAnn3DSurfaceFinishStandardTypeJIS, 0},           {eAnn3DSurfaceFinishStandardTypeANSI, 1},
    {eAnn3DSurfaceFinishStandardTypeISO, 2},           {eAnn3DSurfaceFinishStandardTypeASME, 3},
    {eAnn3DSurfaceFinishStandardTypeDIN, 4},           {eAnn3DSurfaceFinishStandardTypeGB, 5},
    {eAnn3DSurfaceFinishStandardTypeISO_1302_2002, 6}, {eAnn3DSurfaceFinishStandardTypeESKD, 7},
    {eAnn3DSurfaceFinishStandardTypeDIN_EN_ISO_1302_2002, 8}, {eAnn3DSurfaceFinishStandardTypeJIS_1982, 9},
};
constexpr Code<eAnn3DSurfaceFinishValue> kFinishTypes[] = {
    {eAnn3DSurfaceFinishBasic, 0}, {eAnn3DSurfaceFinishMRR, 1}, {eAnn3DSurfaceFinishMRP, 2}};
constexpr Code<eAnn3DSurfaceFinishLayValue> kFinishLays[] = {
    {eAnn3DSurfaceFinishLayParallel, 0},    {eAnn3DSurfaceFinishLayMultidirectional, 1},
    {eAnn3DSurfaceFinishLayPerpendicular, 2}, {eAnn3DSurfaceFinishLayCircular, 3},
    {eAnn3DSurfaceFinishLayParticulate, 4}, {eAnn3DSurfaceFinishLayAngularBoth, 5},
    {eAnn3DSurfaceFinishLayRadial, 6},      {eAnn3DSurfaceFinishLayUserDefined, 7},
};
constexpr Code<eAnn3DParenthesisEnumValue> kParentheses[] = {
    {eAnn3DParenthesisEnumLeft, 1}, {eAnn3DParenthesisEnumRight, 2}, {eAnn3DParenthesisEnumBoth, 3}};
constexpr Code<eAnn3DDimensionZeroToleranceDisplayValue> kZeroToleranceDisplays[] = {
    {eAnn3DDimensionZeroToleranceDisplayBlank, 1},
    {eAnn3DDimensionZeroToleranceDisplaySuppressTrailingZero, 2},
    {eAnn3DDimensionZeroToleranceDisplayOmit, 3},
};

// The roughness and waviness texts, scaled like other lengths when they are numbers.
struct FinishText {
    bool (SurfaceFinish::*has)() const;
    String (SurfaceFinish::*get)() const;
    int (TvxPMISurfaceFinish::*set)(const TvxString&, int);
};
constexpr FinishText kRoughnessTexts[] = {
    {&SurfaceFinish::HasRoughness, &SurfaceFinish::GetRoughness, &TvxPMISurfaceFinish::setRoughness},
    {&SurfaceFinish::HasMaxRoughness, &SurfaceFinish::GetMaxRoughness, &TvxPMISurfaceFinish::setMaxRoughness},
    {&SurfaceFinish::HasMinRoughness, &SurfaceFinish::GetMinRoughness, &TvxPMISurfaceFinish::setMinRoughness},
    {&SurfaceFinish::HasRoughnessSpacing, &SurfaceFinish::GetRoughnessSpacing,
     &TvxPMISurfaceFinish::setRoughnessSpacing},
    {&SurfaceFinish::HasRoughnessCutoff, &SurfaceFinish::GetRoughnessCutoff,
     &TvxPMISurfaceFinish::setRoughnessCutoff},
    {&SurfaceFinish::HasWavinessHeight, &SurfaceFinish::GetWavinessHeight, &TvxPMISurfaceFinish::setWavinessHeight},
    {&SurfaceFinish::HasWavinessSpacing, &SurfaceFinish::GetWavinessSpacing,
     &TvxPMISurfaceFinish::setWavinessSpacing},
};
constexpr FinishText kSecondRoughnessTexts[] = {
    {&SurfaceFinish::HasRoughness2, &SurfaceFinish::GetRoughness2, &TvxPMISurfaceFinish::setRoughness2},
    {&SurfaceFinish::HasMaxRoughness2, &SurfaceFinish::GetMaxRoughness2, &TvxPMISurfaceFinish::setMaxRoughness2},
    {&SurfaceFinish::HasMinRoughness2, &SurfaceFinish::GetMinRoughness2, &TvxPMISurfaceFinish::setMinRoughness2},
    {&SurfaceFinish::HasRoughness3, &SurfaceFinish::GetRoughness3, &TvxPMISurfaceFinish::setRoughness3},
};

template <size_t N>
void WriteFinishTexts(const FinishText (&texts)[N], const SurfaceFinish* source, TvxPMISurfaceFinish* target,
                      double scale)
{
    for (const FinishText& text : texts)
        if ((source->*text.has)()) (target->*text.set)(TvxText(ScaleLengthText((source->*text.get)(), scale)), 0);
}

}  // namespace

Result JTPMIWriterNew::ConvertSurfaceFinish(Definition* definition, Display* display, TvxPMIEntity* entity)
{
    Result r;
    auto* finish = NxCast<SurfaceFinish>(definition);
    auto* target = TvxCast<TvxPMISurfaceFinish>(entity);
    if (!finish || !target) return r;
    int code = 0;
    if (Ann3DProcessText* text = finish->GetProcessText()) {
        TvxPMIText* made = nullptr;
        if (target->addProcessText(made) && made) r.Merge(ConvertText(text, made));
    }
    if (const auto standard = finish->GetStandard(); standard != eAnn3DSurfaceFinishStandardTypeUnset) {
        if (CodeOf(kFinishStandards, standard, code))
            target->setStandard(code, 0);
        else
            target->addAttrProperty(TvxString("standard"), TvxText(standard.ToString()), 0);
    }
    if (CodeOf(kFinishTypes, finish->GetType(), code)) target->setType(code, 0);
    if (finish->HasModifier()) target->setModifier(finish->GetModifier(), 0);
    if (finish->HasAllAround()) target->setAllAround(finish->GetAllAround() ? 1 : 0, 0);
    if (CodeOf(kFinishLays, finish->GetLay(), code)) target->setLay(code, 0);
    double scale = 1.0;
    UnitScale(writer->GetCurrentUnits(), scale);
    if (finish->HasMachiningAllowance()) target->setMachiningAllowance(TvxText(finish->GetMachiningAllowance()), 0);
    if (finish->HasUpperDelta()) target->setUpperDelta(finish->GetUpperDelta() * scale, 0);
    if (finish->HasLowerDelta()) target->setLowerDelta(finish->GetLowerDelta() * scale, 0);
    WriteFinishTexts(kRoughnessTexts, finish, target, scale);
    if (finish->HasDirection()) {
        norix_api::Vector direction;
        r.Merge(finish->GetDirection(direction));
        if (!r.Ok()) return r;
        target->setDirection(direction.x, direction.y, direction.z, 0);
    }
    WriteFinishTexts(kSecondRoughnessTexts, finish, target, scale);
    if (auto* shown = NxCast<SurfaceFinishDisplay>(display)) {
        if (shown->HasBottomExtensionLine() && shown->GetBottomExtensionLine()) target->setBottomExtensionLine(1, 1);
        if (shown->HasPrecision()) target->setPrecision(shown->GetPrecision(), 0);
        if (shown->HasSingleLine() && shown->GetSingleLine()) target->setSingleLine(1, 1);
        if (shown->HasInvertSymbol() && shown->GetInvertSymbol()) target->setInvertSymbol(1, 1);
        if (CodeOf(kParentheses, shown->GetParenthesis(), code)) target->setParenthesis(code, 1);
        if (shown->HasToleranceTrailingZero() && !shown->GetToleranceTrailingZero())
            target->setToleranceTrailingZero(0, 1);
        if (shown->HasToleranceLeadingZero() && !shown->GetToleranceLeadingZero()) target->setToleranceLeadingZero(0, 1);
        if (shown->HasInvertText() && shown->GetInvertText()) target->setInvertText(1, 1);
        if (CodeOf(kZeroToleranceDisplays, shown->GetZeroToleranceDisplay(), code))
            target->setZeroToleranceDisplay(code, 1);
    }
    if (finish->GetAllAroundLeader()) target->setAllAroundLeader(1, 0);
    if (Ann3DLayText* text = finish->GetLayText()) {
        TvxPMIText* made = nullptr;
        if (target->addLayText(made) && made) ConvertText(text, made);
    }
    if (const int texture = finish->GetJisSurfaceTexture(); texture != 1)
        target->setJisSurfaceTexture(static_cast<unsigned>(texture), 1);
    return r;
}
Result JTPMIWriterNew::ConvertLineWeld(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}
Result JTPMIWriterNew::ConvertSpotWeld(Definition* definition, Display*, TvxPMIEntity*)
{
    ReportNotConverted(definition);
    return Result();
}

namespace {

// The toolkit codes of the weld enumerations follow their values: the first value
// after Unset is 1, and so on to the last.
template <class Enum, class Value>
int MapByPosition(Enum value, Value first, Value last, int& code)
{
    const int position = static_cast<int>(Value(value));
    if (position < first || position > last) return 0;
    code = position - first + 1;
    return 1;
}

}  // namespace

int JTPMIWriterNew::MapWeldSymbol(norix60::eAnn3DLineWeldSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldSymbolJisSeam, norix60::eAnn3DLineWeldSymbolIsoEdge, code);
}

int JTPMIWriterNew::MapWeldSupplementalSymbol(norix60::eAnn3DLineWeldSupplementalSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldSupplementalSymbolConvex,
                         norix60::eAnn3DLineWeldSupplementalSymbolMeltThrough, code);
}

int JTPMIWriterNew::MapWeldFinishSymbol(norix60::eAnn3DLineWeldFinishSymbol value, int& code)
{
    return MapByPosition(value, norix60::eAnn3DLineWeldFinishSymbolUnspecified,
                         norix60::eAnn3DLineWeldFinishSymbolRolling, code);
}

}  // namespace morvane
