#pragma once

// PMI family: reference geometry (points, axes, planes, coordinate systems, circles,
// cylinders). Fields every piece of reference geometry carries go into
// TVX_FIELDS_PMIReferenceGeometry.

#define TVX_CLASSES_PMI_REFERENCE_GEOMETRY(CLASS)                                                            \
    CLASS(TvxPMIReferencePoint, TvxPMIReferenceGeometry, 154, TVX_FIELDS_TvxPMIReferencePoint, TVX_NONE)       \
    CLASS(TvxPMIReferenceAxis, TvxPMIReferenceGeometry, 155, TVX_FIELDS_TvxPMIReferenceAxis, TVX_NONE)         \
    CLASS(TvxPMIReferencePlane, TvxPMIReferenceGeometry, 156, TVX_FIELDS_TvxPMIReferencePlane, TVX_NONE)       \
    CLASS(TvxPMICoordinateSystem, TvxPMIReferenceGeometry, 157, TVX_FIELDS_TvxPMICoordinateSystem,            \
          TVX_EXTRAS_TvxPMICoordinateSystem)                                                                   \
    CLASS(TvxPMIReferenceCircle, TvxPMIReferenceGeometry, 163, TVX_FIELDS_TvxPMIReferenceCircle,              \
          TVX_EXTRAS_TvxPMIReferenceCircle)                                                                    \
    CLASS(TvxPMIReferenceCylinder, TvxPMIReferenceGeometry, 164, TVX_FIELDS_TvxPMIReferenceCylinder,          \
          TVX_EXTRAS_TvxPMIReferenceCylinder)

// Visibility (1 shown), the material's colours (red, green, blue, alpha each) and
// shininess, the draw style (a draw type and a width code), the line width and the
// layer number the toolkit keeps itself.
#define TVX_FIELDS_PMIReferenceGeometry(F)      \
    F(VAL, int, Visibility)                     \
    F(VAL, TvxDouble4, MaterialAmbientColour)   \
    F(VAL, TvxDouble4, MaterialDiffuseColour)   \
    F(VAL, TvxDouble4, MaterialSpecularColour)  \
    F(VAL, TvxDouble4, MaterialEmissionColour)  \
    F(VAL, double, MaterialShininess)           \
    F(VAL, int, DrawStyleType)                  \
    F(VAL, int, DrawStyleWidth)                 \
    F(DATA, TvxWidthValue, Width)               \
    F(VAL, int, Layer)

// The width by measurement type (0 metres, 1 pixels), or its name.
#define TVX_EXTRAS_PMIReferenceGeometry()                               \
    enum TvxWidthMeasurementType { kWidthMetres = 0, kWidthPixels = 1 }; \
    int setWidth(int measurementType, double value);                    \
    int setWidth(const TvxString& name);                                \
    int getWidth(int measurementType, double& value) const;             \
    int getWidth(TvxString& name) const;

#define TVX_FIELDS_TvxPMIReferencePoint(F) F(XYZ, double, Point)
// Start and end point.
#define TVX_FIELDS_TvxPMIReferenceAxis(F) F(VAL, TvxDouble6, Axis)
// Four corners.
#define TVX_FIELDS_TvxPMIReferencePlane(F) F(VAL, TvxDouble12, Plane)
// Origin, x axis and y axis.
#define TVX_FIELDS_TvxPMICoordinateSystem(F) F(VAL, TvxDouble9, CoordinateFrame)
#define TVX_EXTRAS_TvxPMICoordinateSystem()                                                    \
    int setCoordinateFrame(const double origin[3], const double xAxis[3], const double yAxis[3]); \
    int getCoordinateFrame(double origin[3], double xAxis[3], double yAxis[3]) const;

// Circles and cylinders: radius, centre, reference axis and normal, the parameter
// range (a circle's t, a cylinder's u then v) and the points that draw them.
#define TVX_FIELDS_PMIRoundGeometry(F) \
    F(PVAL, double, Radius)            \
    F(PXYZ, double, Origin)            \
    F(PXYZ, double, Axis)              \
    F(PXYZ, double, Normal)
#define TVX_FIELDS_TvxPMIReferenceCircle(F) \
    TVX_FIELDS_PMIRoundGeometry(F)          \
    F(PVAL, TvxDouble2, Parameters)         \
    F(DATA, std::vector<double>, CirclePoints)
#define TVX_FIELDS_TvxPMIReferenceCylinder(F) \
    TVX_FIELDS_PMIRoundGeometry(F)            \
    F(PVAL, TvxDouble4, Parameters)           \
    F(DATA, std::vector<double>, CylinderPoints)

// n points, three values each; the getter's array is the caller's
// (TvxEntityFactory::deleteMemory).
#define TVX_EXTRAS_TvxPMIReferenceCircle()                 \
    int setCirclePoints(int n, const double* points);      \
    int getCirclePoints(int& n, double*& points) const;
#define TVX_EXTRAS_TvxPMIReferenceCylinder()               \
    int setCylinderPoints(int n, const double* points);    \
    int getCylinderPoints(int& n, double*& points) const;
