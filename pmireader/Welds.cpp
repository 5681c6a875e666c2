// Surface finishes, line welds and spot welds, and the weld-symbol vocabulary that line
// welds and annotation texts share (by toolkit code and by name). The values of the
// kinds are not read yet: each kind reports that once per part.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

Result& JTReader::ConvertSurfaceFinish(Result& out, TvxPMIAnnotation*, norix60::Annotation3D* definition,
                                       norix60::Ann3DDisplay*, norix60::Ann3DInstance*)
{
    ReportNotConverted(definition);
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
