#pragma once

// The stroking frames: the text metrics of one annotation display and the driver
// that turns what a frame lays out into "Text_Stroking" polylines under the display.
// The text frame carries a single text for the glyph routines; it is never
// tessellated: its caller strokes the text (StrokeString) and writes the strokes.

#include "norix_api/Array.h"
#include "norix_api/String.h"
#include "stroking/TextMetrics.h"

namespace norix_api {
class Object;
}
namespace norix60 {
class Ann3DDisplay;
class ConstructionGeometry;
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
    // plane; zList gets one z per point unless the output is flat. The points are
    // not yet placed: they stay flat where they were laid out.
    virtual int Place(norix_api::Array<int>* breaks, norix_api::Array<float>* points, norix_api::Array<float>* zList);
    // Adjusts the display's leaders to the laid-out content; here nothing, 1.
    virtual int AddLeaderStubs();

    // Reads text height, width and spacing of display again as the constructor does,
    // and adds its line factor, when it has one, to the line spacing once more.
    void ReadDisplayMetrics(const norix60::Ann3DDisplay* display);

    // BuildContent, Place, AddLeaderStubs (its result is returned), StrokeLeaders,
    // WriteTextStroking.
    int Tessellate();
    // Draws the arrowheads of the display's leaders; none are drawn yet.
    void StrokeLeaders();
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
