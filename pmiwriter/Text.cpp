// Annotation text: the characters that stand for annotation text symbols.

#include "pmiwriter/JTPMIWriter.h"

namespace morvane {

norix60::eAnn3DTextSymbol JTPMIWriterNew::CodePointToTextSymbol(char16_t unit)
{
    using namespace norix60;
    static constexpr struct {
        char16_t unit;
        eAnn3DTextSymbolValue symbol;
    } kSymbols[] = {
        {0x00B1, eAnn3DTextSymbolPlusMinus},        {0x00B5, eAnn3DTextSymbolMicro},
        {0x03A6, eAnn3DTextSymbolPhi},              {0x2104, eAnn3DTextSymbolCentreline},
        {0x2126, eAnn3DTextSymbolOhm},              {0x2194, eAnn3DTextSymbolBetween},
        {0x2197, eAnn3DTextSymbolCircularRunout},   {0x21A7, eAnn3DTextSymbolDepth},
        {0x2225, eAnn3DTextSymbolParallelism},      {0x2264, eAnn3DTextSymbolLessThanOrEqual},
        {0x2265, eAnn3DTextSymbolGreaterThanOrEqual}, {0x22A5, eAnn3DTextSymbolPerpendicularity},
        {0x2300, eAnn3DTextSymbolPhi},              {0x2312, eAnn3DTextSymbolProfileOfALine},
        {0x2313, eAnn3DTextSymbolProfileOfASurface}, {0x2316, eAnn3DTextSymbolPosition},
        {0x232D, eAnn3DTextSymbolCylindricity},     {0x232F, eAnn3DTextSymbolSymmetry},
        {0x2330, eAnn3DTextSymbolTotalRunout},      {0x2332, eAnn3DTextSymbolConicalTaper},
        {0x2333, eAnn3DTextSymbolSlope},            {0x2334, eAnn3DTextSymbolCounterbore},
        {0x2335, eAnn3DTextSymbolCountersink},      {0x233E, eAnn3DTextSymbolConcentricity},
        {0x2500, eAnn3DTextSymbolStraightness},     {0x25A1, eAnn3DTextSymbolSquare},
        {0x25B1, eAnn3DTextSymbolFlatness},         {0x25B3, eAnn3DTextSymbolTriangle},
        {0x25EF, eAnn3DTextSymbolCircularity},
    };
    for (const auto& s : kSymbols)
        if (s.unit == unit) return s.symbol;
    return eAnn3DTextSymbolUnset;
}

}  // namespace morvane
