#pragma once

// The stroking frames: the text metrics of one annotation display and the driver
// that places what a frame lays out in the display plane, fits the display's leaders
// to it with their arrowheads, and writes it as "Text_Stroking" polylines under the
// display.
// The text frame carries a single text for the glyph routines; it is never
// tessellated: its caller strokes the text (StrokeString) and writes the strokes.

#include "norix_api/Array.h"
#include "norix_api/Geometry.h"
#include "norix_api/String.h"
#include "stroking/TextMetrics.h"

namespace norix_api {
class Object;
}
namespace norix60 {
class Ann3DDisplay;
class Ann3DLeader;
class ConstructionGeometry;
class eAnn3DArrow;
}  // namespace norix60

namespace morvane {

class PMITessFrame : public TextMetrics {
public:
    // The metrics of display, or the defaults without one. Neither object is owned.
    PMITessFrame(norix_api::Object* annotation, norix60::Ann3DDisplay* display);
    virtual ~PMITessFrame();
    PMITessFrame(const PMITessFrame&) = delete;
    PMITessFrame& operator=(const PMITessFrame&) = delete;

    // Lays the content out into the stroke lists.
    virtual int BuildContent(norix_api::Array<int>* breaks, norix_api::Array<float>* points) = 0;
    // Carries the laid-out points from the frame's text coordinates into the display
    // plane (PlaceInDisplayPlane). 1.
    virtual int Place(norix_api::Array<int>* breaks, norix_api::Array<float>* points, norix_api::Array<float>* zList);
    // Adjusts the display's leaders to the laid-out content; here nothing, 1.
    virtual int AddLeaderStubs();

    // Reads text height, width and spacing of display again as the constructor does,
    // and adds its line factor, when it has one, to the line spacing once more.
    void ReadDisplayMetrics(const norix60::Ann3DDisplay* display);

    // BuildContent, Place, AddLeaderStubs (its result is returned), StrokeLeaders,
    // WriteTextStroking.
    int Tessellate();
    // Places points (x, y pairs relative to the text origin) in the display plane by the
    // display's text origin and direction: each becomes its first two coordinates in
    // the plane, and zList gets one z per point, or stays empty when every z is 0 (the
    // output is then flat). A display with neither origin nor direction leaves the
    // points as they are. The text's x axis is the plane's x axis turned about the
    // plane's normal by the angle of the direction from (1, 0, 0), towards the plane's
    // y axis for a direction with y above or at 0, away from it below. 1.
    int PlaceInDisplayPlane(norix_api::Array<float>* points, norix_api::Array<float>* zList);
    // Maps one point from text to plane coordinates: the text frame is textOrigin (the
    // plane's origin without hasOrigin) and textXAxis (the plane's x axis without
    // hasDirection) in the plane; 0 with the point unchanged when there is neither or
    // the plane's origin or axes cannot be read.
    int BuildPlacementTransform(norix_api::Vector* point, const norix_api::Vector& textOrigin,
                                const norix_api::Vector& textXAxis, int hasOrigin, int hasDirection);

    // A point from text to plane coordinates and back, as placement maps the strokes;
    // false with the point unchanged where placement leaves points as laid out. The way
    // back takes the text frame in the plane, read once for a run of points.
    struct TextFrame {
        norix_api::Vector origin;
        norix_api::Vector axes[3];  // at right angles
        bool placed = false;        // false where placement leaves points as laid out
    };
    bool TextToPlane(norix_api::Vector* point);
    TextFrame ReadTextFrame();
    static bool PlaneToText(const TextFrame& frame, norix_api::Vector* point);

    // Cuts or stretches the display's first leader to end on the box xMin < x < xMax,
    // yMin < y < yMax in text coordinates (BuildLeaderStub on the leader brought into
    // text coordinates, so that it meets the frame where placement puts it).
    void AddLeaderStub(float xMin, float xMax, float yMax, float yMin);
    // Makes a leader end on the box: a leader that starts inside it loses its curve;
    // else it is cut at the first segment that reaches the box, or its last point is
    // moved onto the box when the last segment points at it. A leader without a
    // polyline of two points or more is left as it is.
    static void BuildLeaderStub(norix60::Ann3DLeader* leader, float xMin, float xMax, float yMax, float yMin);

    // Draws the arrowhead of each leader of the display that has an arrow type: the
    // leader's first point, its tip, gives way to the arrowhead's path, from which the
    // leader goes on to its second point. Leaders of fewer than two points, without a
    // polyline or with the arrow type none or unset are left as they are.
    void StrokeLeaders();
    // Appends the points (x, y, z triples) of one arrowhead of the given type, size and
    // half opening angle at tip, pointing along the leader towards next (away from it
    // for sign -1).
    static void StrokeArrowhead(norix60::eAnn3DArrow type, double size, double halfAngle, int sign,
                                const double tip[3], const double next[3], norix_api::Array<double>& out);
    // A new "Text_Stroking" construction geometry under the display, with one polyline
    // per stroke: dimension 3 when zList holds the z of each point, else 2.
    void WriteTextStroking(const norix_api::Array<int>* breaks, const norix_api::Array<float>* points,
                           const norix_api::Array<float>* zList);

    norix60::ConstructionGeometry* frameGeometry = nullptr;  // the display's own frame geometry, if kept
    norix_api::Object* annotation;
    norix60::Ann3DDisplay* display;
};

// A single text with its cell size and origin, for the glyph routines.
class PMITessTextFrame : public PMITessFrame {
public:
    explicit PMITessTextFrame(norix_api::Object* annotation = nullptr, norix60::Ann3DDisplay* display = nullptr)
        : PMITessFrame(annotation, display)
    {
    }
    int BuildContent(norix_api::Array<int>*, norix_api::Array<float>*) override { return 1; }

    norix_api::String text;
    float cellHeight = 0.0f;  // model height (and width) of one character cell
    float originX = 0.0f;     // model position of the text's origin
    float originY = 0.0f;
};

}  // namespace morvane
