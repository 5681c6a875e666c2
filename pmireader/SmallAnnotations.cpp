// Centrelines: their positions, centre and sizes (into metres), kinds, method, display
// option and line width.

#include "frame/Casts.h"
#include "pmiwriter/DimensionCodes.h"
#include "reader/JTReader.h"

namespace morvane {

using namespace norix60;
using namespace dimension_codes;

// The geometry goes to the definition and the display option and line width go to the display. If
// either source or definition has the wrong kind, nothing is written.
Result& JTReader::ConvertCenterline(Result& out, TvxPMIAnnotation* entity, Annotation3D* definition,
                                    Ann3DDisplay* display, Ann3DInstance*)
{
    auto* jt = TvxCast<TvxPMICenterline>(entity);
    auto* centerline = NxCast<Centerline>(definition);
    if (!jt || !centerline) return out;
    // Positions, the centre and the sizes are lengths of the part, the angle is not.
    const double scale = CurrentUnitScale();
    double x = 0, y = 0, z = 0, real = 0;
    int code = 0;
    for (int i = 0; i < jt->numPosition(); ++i) {
        x = y = z = 0;
        // A position that can't be read is skipped, so the centreline may get fewer positions than
        // numPosition states.
        if (!jt->getPosition(i, x, y, z)) continue;
        if (VectorField* position = centerline->AddPosition())
            position->SetContent(norix_api::Array<double>{x * scale, y * scale, z * scale});
    }
    eAnn3DCenterlineEnumValue type = eAnn3DCenterlineEnumUnset;
    // ValueOf looks the code up in a table. A code it does not find leaves the type unwritten, and
    // the method and display option follow the same rule.
    if (jt->getCenterlineType(code) && ValueOf(code, kCenterlineTypes, type)) centerline->SetCenterlineType(type);
    if (jt->getIndividualExtensions(code)) centerline->SetIndividualExtensions(code != 0);
    if (jt->getFullCircle(code)) centerline->SetFullCircle(code != 0);
    if (jt->getCentercrossSize(real)) centerline->SetCentercrossSize(real * scale);
    if (jt->getOverrun(real)) centerline->SetOverrun(real * scale);
    if (jt->getShortDash(real)) centerline->SetShortDash(real * scale);
    if (jt->getAngle(real)) centerline->SetAngle(real);
    if (jt->getCenter(x, y, z)) centerline->SetCenter(x * scale, y * scale, z * scale);
    eAnn3DCircularCenterlineMethodEnumValue method = eAnn3DCircularCenterlineMethodEnumUnset;
    if (jt->getCircularCenterlineMethod(code) && ValueOf(code, kCircularCenterlineMethods, method))
        centerline->SetCircularCenterlineMethod(method);
    // Without a matching display the definition is already complete, and only the option and width
    // are left out.
    auto* centerlineDisplay = NxCast<CenterlineDisplay>(display);
    if (!centerlineDisplay) return out;
    eAnn3DCenterlineDisplayEnumValue option = eAnn3DCenterlineDisplayEnumUnset;
    if (jt->getDisplayOption(code) && ValueOf(code, kCenterlineDisplays, option))
        centerlineDisplay->SetDisplayOption(option);
    // The value -1 marks a width that was not given. One positive number or a name is enough to
    // make a LineWidth, and all three values are passed on. The width in metres takes no scale.
    double pixels = -1, metres = -1;
    TvxString name;
    jt->getWidth(1, pixels);
    jt->getWidth(0, metres);
    jt->getWidth(name);
    if (pixels > 0 || metres > 0 || !name.isEmpty())
        if (LineWidth* width = ConvertLineWidth(pixels, metres, name)) centerlineDisplay->SetWidthURI(width);
    return out;
}

}  // namespace morvane
