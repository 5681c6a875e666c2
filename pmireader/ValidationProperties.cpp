// Validation properties made from the keys of JT properties.

#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

struct KindWord {
    const char* word;
    norix60::eValidationCountEnumValue count;
};

const KindWord kCountWords[] = {
    {"ATTRIBUTENOTE", norix60::eValidationCountEnumAttributeNote},
    {"BALLOON", norix60::eValidationCountEnumBalloon},
    {"BUNDLEDRESSINGNOTE", norix60::eValidationCountEnumBundleDressingNote},
    {"CALLOUTDIMENSION", norix60::eValidationCountEnumCalloutDimension},
    {"CENTERLINE", norix60::eValidationCountEnumCenterline},
    {"CHAMFER", norix60::eValidationCountEnumChamfer},
    {"CIRCLECENTRE", norix60::eValidationCountEnumCircleCentre},
    {"COORDINATENOTE", norix60::eValidationCountEnumCoordinateNote},
    {"CROSSHATCH", norix60::eValidationCountEnumCrosshatch},
    {"CUTTINGPLANESYMBOL", norix60::eValidationCountEnumCuttingPlaneSymbol},
    {"DATUMFEATURESYMBOL", norix60::eValidationCountEnumDatumFeatureSymbol},
    {"DATUMTARGET", norix60::eValidationCountEnumDatumTarget},
    {"DIMENSION", norix60::eValidationCountEnumDimension},
    {"EMARKING", norix60::eValidationCountEnumEMarking},
    {"FASTENER", norix60::eValidationCountEnumFastener},
    {"FEATURECONTROLFRAME", norix60::eValidationCountEnumFeatureControlFrame},
    {"FITDESIGNATION", norix60::eValidationCountEnumFitDesignation},
    {"LINEWELD", norix60::eValidationCountEnumLineWeld},
    {"LOCATOR", norix60::eValidationCountEnumLocator},
    {"MEASUREMENTPOINT", norix60::eValidationCountEnumMeasurementPoint},
    {"MATERIALSPECIFICATION", norix60::eValidationCountEnumMaterialSpec},
    {"NOTE", norix60::eValidationCountEnumNote},
    {"ORGANISATION", norix60::eValidationCountEnumOrganisation},
    {"PARAMETERDIMENSION", norix60::eValidationCountEnumParameterDimension},
    {"PARTSPECIFICATION", norix60::eValidationCountEnumPartSpec},
    {"PROCESSSPECIFICATION", norix60::eValidationCountEnumProcessSpec},
    {"REGION", norix60::eValidationCountEnumRegion},
    {"SPOTWELD", norix60::eValidationCountEnumSpotWeld},
    {"SURFACEFINISH", norix60::eValidationCountEnumSurfaceFinish},
    {"USERDEFINEDSYMBOL", norix60::eValidationCountEnumUserDefinedSymbol},
};

norix60::Property* Count(norix60::eValidationCountEnumValue kind)
{
    auto* count = new norix60::ValidationCount(nullptr);
    if (count) count->SetCount(kind);
    return count;
}

template <class P>
norix60::Property* Typed(norix60::eValidationEnumValue validation)
{
    auto* property = new P(nullptr);
    if (property) property->SetValidation(validation);
    return property;
}

}  // namespace

norix60::Property* JTReader::CreateValidationProperty(norix_api::Object* owner, const TvxString& key)
{
    if (!pmiValidation || !currentValidationGroup || !owner) return nullptr;
    const String text = PlainText(key);
    if (text == "PMI_FIDELITY_VERSION") return nullptr;
    if (text.Find("COUNT") >= 0) {
        if (text == "CAD_MV_COUNT") return Count(norix60::eValidationCountEnumModelView);
        if (text == "CAD_PMI_COUNT") return Count(norix60::eValidationCountEnumAnnotation);
        if (text.StartsWith("CAD_PMI_COUNT_")) {
            const String word = text.SubString(14);
            for (const KindWord& k : kCountWords)
                if (word == k.word) return Count(k.count);
        }
        return nullptr;
    }
    // Lengths, centroids and areas describe annotations, not views.
    if (owner->IsExactly(norix60::norixClassProductRevisionView)) return nullptr;
    if (text.Find("LENGTH") >= 0) {
        if (text == "CAD_PMI_ASSOCIATED_GEOM_LENGTH")
            return Typed<norix60::ValidationLength>(norix60::eValidationEnumAssociated);
        if (text == "CAD_PMI_ATTACHED_GEOM_LENGTH")
            return Typed<norix60::ValidationLength>(norix60::eValidationEnumAttached);
        if (text == "CAD_PMI_POLYLINE_LENGTH") return Typed<norix60::ValidationLength>(norix60::eValidationEnumPolyline);
        return nullptr;
    }
    if (text.Find("CENTROID") >= 0)
        return text == "CAD_PMI_CENTROID" ? Typed<norix60::ValidationCentroid>(norix60::eValidationEnumPolyline)
                                          : nullptr;
    if (text.Find("AREA") >= 0) {
        if (text == "CAD_PMI_ATTACHED_GEOM_AREA")
            return Typed<norix60::ValidationSurfaceArea>(norix60::eValidationEnumAttached);
        if (text == "CAD_PMI_ASSOCIATED_GEOM_AREA")
            return Typed<norix60::ValidationSurfaceArea>(norix60::eValidationEnumAssociated);
    }
    return nullptr;
}

// The validation data of an annotation is not read yet.
void JTReader::ConvertAnnotationValidation(norix60::Ann3DInstance*, TvxPMIEntity*) {}

}  // namespace morvane
