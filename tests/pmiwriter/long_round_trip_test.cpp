// The annotated bench of the examples through both roads: every annotation of the
// document written to JT, read back and compared with what the document says, kind by
// kind. A kind the adapter comes to convert is one more annotation in the example; one
// whose values are not read yet goes into kKindOnly until they are.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Kinds whose values the reader does not read yet come back as their kind and name
// only (none today).
const std::set<std::string> kKindOnly = {};

// A definition as DescribeElement gives it, without the lines the round trip adds
// (application references) and with its numbers rounded.
std::string Described(const norix_api::Object* definition)
{
    std::string out;
    const std::string text = RoundedNumbers(DescribeElement(definition));
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at + 1);
        at = end + 1;
        if (line.find("ApplicationRef ") == std::string::npos) out += line;
    }
    return out;
}

class PmiLongRoundTrip : public PmiRoundTrip {};

}  // namespace

TEST_F(PmiLongRoundTrip, EveryKindOfTheAnnotatedBenchComesBack)
{
    const std::string path = std::string(PLMXMLJT_EXAMPLES_DIR) + "/annotated_assembly.plmxml";
    norix60::Document* source = nullptr;
    ASSERT_TRUE(norix60::Document::Load(path, &source).Ok());
    std::map<std::string, norix60::Annotation3D*> byName;
    for (const ReadAnnotation& a : Annotations(source)) byName[a.name] = a.definition;
    ASSERT_GE(byName.size(), 32u);

    ASSERT_TRUE(WriteFile(path).Ok()) << testsupport::Codes(writeResult_);
    std::set<std::string> written;
    for (const WrittenEntity& e : WrittenEntities(WrittenPart())) written.insert(e.name);
    norix60::Document* read = ReadBack();
    ASSERT_NE(read, nullptr);
    std::map<std::string, norix60::Annotation3D*> readByName;
    for (const ReadAnnotation& a : Annotations(read)) readByName[a.name] = a.definition;

    for (const auto& [name, definition] : byName) {
        const std::string kind = definition->GetClassName().ToUtf8();
        SCOPED_TRACE(kind + " " + name);
        EXPECT_TRUE(written.count(name)) << "not written";
        auto found = readByName.find(name);
        ASSERT_NE(found, readByName.end()) << "not read back";
        EXPECT_EQ(found->second->GetClassName().ToUtf8(), kind);
        if (!kKindOnly.count(kind)) {
            EXPECT_EQ(Described(found->second), Described(definition));
        }
    }
    delete source;
}

namespace {

// The bounds of the points of a display's geometries in its plane (metres): of the
// "Text_Stroking" strokes, or of the polylines and triangle sets of its text geometry.
struct Drawn {
    size_t strokings = 0, lines = 0;
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    void Add(const norix60::Geometry* g)
    {
        norix_api::Array<double> points;
        size_t step = 3;
        if (auto* line = dynamic_cast<const norix60::PolyLine*>(g)) {
            points = line->GetPoints();
            step = line->GetDimension() == 2 ? 2 : 3;
        } else if (auto* triangles = dynamic_cast<const norix60::PolyTriangle*>(g)) {
            points = triangles->GetPoints();
            step = triangles->GetDimension() == 2 ? 2 : 3;
        } else {
            return;
        }
        ++lines;
        for (size_t p = 0; p + 1 < points.Count(); p += step) {
            left = std::min(left, points[p]);
            right = std::max(right, points[p]);
            bottom = std::min(bottom, points[p + 1]);
            top = std::max(top, points[p + 1]);
        }
    }
};

Drawn DrawnOf(const norix60::Ann3DDisplay* display)
{
    Drawn d;
    for (norix60::ConstructionGeometry* g : display->GetGeometries()) {
        const bool stroking = g->GetName() == "Text_Stroking";
        if (!stroking && g->GetPurpose() != norix60::eGeometryPurposeEnumText) continue;
        if (stroking) ++d.strokings;
        for (norix_api::Object* child : g->GetElements()) {
            if (auto* geometry = dynamic_cast<norix60::Geometry*>(child)) d.Add(geometry);
            if (auto* composition = dynamic_cast<norix60::GeometryComposition*>(child))
                for (norix_api::Object* part : composition->GetElements())
                    if (auto* geometry = dynamic_cast<norix60::Geometry*>(part)) d.Add(geometry);
        }
    }
    return d;
}

}  // namespace

TEST_F(PmiLongRoundTrip, TheAnnotatedExamplesComeBackWithTheirTextAndFramesDrawn)
{
    // What the read side draws: frames, stroked at their text origin, and the text the
    // document drew (character compositions), back where it was. A text the document
    // only names (a note's text items) has nothing that draws it in JT, so it comes back
    // as text only: of the shipped examples, the note "Deburr".
    struct Example {
        const char* file;
        std::set<std::string> undrawn;  // displays of the document that come back undrawn
        size_t frames, texts;
    };
    const Example examples[] = {
        {"annotated.plmxml", {"Deburr"}, 1, 1},
        {"annotated_assembly.plmxml",
         {"Deburr", "Length", "Datum A", "Target A1", "Seat finish", "Item 4", "Harness", "Axis", "Chamfer", "Fit",
          "Hole", "Callout fit", "Edge", "Hole centre", "Mass", "A-A", "Parts list", "Hole 1", "Seam", "Spot",
          "Bolt", "RPS 1", "MP 1"},
         1, 0},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.file);
        const std::string path = std::string(PLMXMLJT_EXAMPLES_DIR) + "/" + example.file;
        norix60::Document* source = nullptr;
        ASSERT_TRUE(norix60::Document::Load(path, &source).Ok());
        std::map<std::string, Drawn> given;  // what each display of the document draws
        for (const ReadAnnotation& a : Annotations(source))
            if (auto* display = dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI()))
                given[a.name] = DrawnOf(display);
        ASSERT_TRUE(WriteFile(path).Ok()) << testsupport::Codes(writeResult_);
        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr);
        std::set<std::string> undrawn;
        size_t frames = 0, texts = 0;
        for (const ReadAnnotation& a : Annotations(read)) {
            SCOPED_TRACE(a.name);
            auto* display = dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI());
            if (!display || !given.count(a.name)) continue;
            const Drawn d = DrawnOf(display);
            if (a.className == "FeatureControlFrame") {
                // One row: from the text origin to the right, a text height above and below it.
                ++frames;
                const norix60::Plane* plane = display->GetDisplayPlane();
                ASSERT_NE(plane, nullptr);
                const norix_api::Vector at = display->GetTextOrigin() - plane->GetOrigin();
                const double x = at.Dot(plane->GetXAxis()), y = at.Dot(plane->GetZAxis().Cross(plane->GetXAxis()));
                const double h = display->GetTextHeight();
                EXPECT_GT(h, 0);
                EXPECT_EQ(d.strokings, 1u);
                EXPECT_NEAR(d.left, x, 1e-9);
                EXPECT_NEAR(d.bottom, y - h, 1e-9);
                EXPECT_NEAR(d.top, y + h, 1e-9);
                EXPECT_GT(d.right - d.left, 4 * h);
            } else if (given[a.name].lines > 0) {
                // The glyphs' outlines, over the place the document's glyphs took.
                ++texts;
                const Drawn& was = given[a.name];
                EXPECT_EQ(d.lines, was.lines);
                EXPECT_NEAR(d.left, was.left, 1e-9);
                EXPECT_NEAR(d.right, was.right, 1e-9);
                EXPECT_NEAR(d.bottom, was.bottom, 1e-9);
                EXPECT_NEAR(d.top, was.top, 1e-9);
            } else {
                EXPECT_EQ(d.lines, 0u);
                undrawn.insert(a.name);
            }
        }
        EXPECT_EQ(frames, example.frames);
        EXPECT_EQ(texts, example.texts);
        EXPECT_EQ(undrawn, example.undrawn);
        delete source;
    }
}
