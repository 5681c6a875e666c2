// A feature control frame read from a PLM XML file: stroked as the same frame made
// through the document model is, and the strokes saved with the document.

#include <memory>
#include <string>

#include "FcfDocument.h"

namespace {

using namespace fcf;
using morvane::FcfTessRequest;
using morvane::TessellateFeatureControlFrame;

// The test looks up the ids "fcf" and "display", and builds the same frame by hand from these
// attributes. A value changed here must be changed there too, or the strokes no longer match.
const char* const kFrames = R"(<?xml version="1.0" encoding="utf-8"?>
<PLMXML xmlns="http://www.plmxml.org/Schemas/PLMXMLSchema" schemaVersion="6">
  <FeatureControlFrame id="fcf" characteristic="profileOfASurface" allAround="true">
    <Ann3DFCFToleranceCompartment prefix="2X" value="0.05" precision="3" zoneShape="sphericalDiameter"
        modifier="LMC" unequal="true" unequalValue="0.1" projected="true" projectedValue="12" tangentPlane="true"
        suffix="CZ" unitBasisValue="25X25">
      <Ann3DFCFStatistical/>
      <Ann3DFCFFreeState/>
      <Ann3DPrimaryDatums><Ann3DFCFDatumReference label="A" modifier="MMC"/></Ann3DPrimaryDatums>
      <Ann3DTertiaryDatums>
        <Ann3DFCFDatumReference label="B"/><Ann3DFCFDatumReference label="C" modifier="RFS"/>
      </Ann3DTertiaryDatums>
    </Ann3DFCFToleranceCompartment>
    <Ann3DFCFToleranceCompartment value="0.01">
      <Ann3DUnitBasisText><Ann3DTextItem>per 100</Ann3DTextItem></Ann3DUnitBasisText>
    </Ann3DFCFToleranceCompartment>
    <Ann3DPrimaryDatums><Ann3DFCFDatumReference label="D"/></Ann3DPrimaryDatums>
    <Ann3DText><Ann3DTextItem justification="above">6 HOLES</Ann3DTextItem></Ann3DText>
    <Ann3DDimensionText position="after">
      <Ann3DText justification="right"><Ann3DTextItem>UNLESS</Ann3DTextItem></Ann3DText>
    </Ann3DDimensionText>
  </FeatureControlFrame>
  <FeatureControlFrameDisplay id="display" textHeight="0.0035" textAspect="1" leadingZero="0" trailingZero="1"
      textOrigin="0.01 0.02 0">
    <Ann3DLeader stubDirection="right" arrowType="filled">
      <PolyLine points="-0.1 -0.05 0 -0.05 0 0 0.001 0 0" dimension="3"/>
    </Ann3DLeader>
  </FeatureControlFrameDisplay>
</PLMXML>
)";

// The caller owns the result. A failed load is only recorded by EXPECT_TRUE and does not end the
// test, so each caller asserts that the pointer is not null before using it.
std::unique_ptr<norix60::Document> Load(const std::string& text)
{
    norix60::Document* d = nullptr;
    const norix_api::Result r = norix60::Document::LoadFromBuffer(text.data(), text.size(), "frames.plmxml", &d);
    EXPECT_TRUE(r.Ok());
    return std::unique_ptr<norix60::Document>(d);
}

// Gathers one flat coordinate list per curve, in the order the display holds them, and skips
// geometries of other names. The cast is to a reference, so a curve that is no PolyLine throws and
// fails the test instead of being passed over.
std::vector<std::vector<double>> Stroking(const norix60::Ann3DDisplay& display)
{
    std::vector<std::vector<double>> out;
    for (norix60::ConstructionGeometry* g : display.GetGeometries())
        if (g->GetName() == "Text_Stroking")
            for (norix60::Curve* c : g->GetCurves())
                out.push_back(dynamic_cast<norix60::PolyLine&>(*c).GetPoints().Items());
    return out;
}

TEST(FeatureControlFrameDocuments, StrokedAsRead)
{
    std::unique_ptr<norix60::Document> doc = Load(kFrames);
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<norix60::FeatureControlFrame*>(doc->ResolveId("fcf"));
    auto* display = dynamic_cast<norix60::FeatureControlFrameDisplay*>(doc->ResolveId("display"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(display, nullptr);
    // The strokes are left in the display itself, which is where Stroking finds them below.
    TessellateFeatureControlFrame(FcfTessRequest{frame, display});

    // The same frame made through the model.
    Document made(0.0035);
    made.frame.SetCharacteristic(norix60::eAnn3DFCFProfileOfASurface);
    made.frame.SetAllAround(true);
    auto* c = made.Compartment("0.05");
    c->SetPrefix("2X");
    c->SetPrecision(3);
    c->SetZoneShape(norix60::eAnn3DFCFZoneShapeSphericalDiameter);
    c->SetModifier(norix60::eAnn3DFCFModifierLMC);
    c->SetUnequal(true);
    c->SetUnequalValue("0.1");
    c->SetProjected(true);
    c->SetProjectedValue("12");
    c->SetTangentPlane(true);
    c->SetSuffix("CZ");
    c->SetUnitBasisValue("25X25");
    c->AddStatistical();
    c->AddFreeState();
    // "A(M)" stands for label A with modifier MMC in the XML, "C(S)" for C with RFS, and a bare
    // "B" for a reference without a modifier.
    Document::Fill(c->AddPrimary(), {"A(M)"});
    Document::Fill(c->AddTertiary(), {"B", "C(S)"});
    // This unit basis is a text element, where the first compartment has it as a plain value, so
    // both forms are covered.
    made.Compartment("0.01")->AddTextUnitBasisValue()->AddItem()->SetContent(String("per 100"));
    Document::Fill(made.frame.AddPrimary(), {"D"});
    // One text hangs directly on the frame and the other sits inside a dimension text with a
    // position, matching the two ways they are nested in the XML.
    made.SideItem(u"6 HOLES", "above");
    made.SideText(norix60::eAnn3DDimensionTextPositionAfter, u"UNLESS", norix60::eTextJustificationTypeRight);
    made.display.SetLeadingZero(0);
    made.display.SetTrailingZero(1);
    made.display.SetTextOrigin(norix_api::Vector(0.01, 0.02, 0));
    // Nine numbers make three points: (-0.1, -0.05, 0), (-0.05, 0, 0) and (0.001, 0, 0).
    norix60::Ann3DLeader* leader = made.Leader({-0.1, -0.05, 0, -0.05, 0, 0, 0.001, 0, 0});
    leader->SetStubDirection(norix60::eAnn3DDimensionStubDirectionRight);
    leader->SetArrowType(norix60::eAnn3DArrow(String("filled")));
    TessellateFeatureControlFrame(FcfTessRequest{&made.frame, &made.display});

    const auto strokes = Stroking(*display);
    // Two empty results would compare equal, so the comparison below means something only once
    // there are strokes.
    ASSERT_FALSE(strokes.empty());
    // Compared without a tolerance: the same input through the same calculation must give
    // identical doubles.
    EXPECT_EQ(strokes, Stroking(made.display));
    EXPECT_EQ(display->GetLeader(0)->GetCurve()->GetClassName(), String("PolyLine"));
    // Both leaders are compared after tessellation, so whatever it does to their curves must come
    // out the same for the read and the made frame.
    EXPECT_EQ(dynamic_cast<norix60::PolyLine&>(*display->GetLeader(0)->GetCurve()).GetPoints(),
              dynamic_cast<norix60::PolyLine&>(*leader->GetCurve()).GetPoints());

    // Saved and read again, the strokes stay with the display.
    std::string saved;
    ASSERT_TRUE(doc->SaveToString(saved).Ok());
    std::unique_ptr<norix60::Document> again = Load(saved);
    ASSERT_NE(again, nullptr);
    auto* display2 = dynamic_cast<norix60::FeatureControlFrameDisplay*>(again->ResolveId("display"));
    ASSERT_NE(display2, nullptr);
    const auto reread = Stroking(*display2);
    // The loop below indexes both lists by the size of the first, so a difference in size has to
    // stop the test here.
    ASSERT_EQ(reread.size(), strokes.size());
    // Exact again, so writing the coordinates as text and reading them back must not lose digits.
    for (std::size_t i = 0; i < strokes.size(); ++i) EXPECT_EQ(reread[i], strokes[i]);
}

}  // namespace
