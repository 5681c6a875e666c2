// Feature control frames both ways: their values, tolerance compartments, modifiers,
// bonus values, datum groups and indicators, and the datum references that point at
// the entities of the datum feature symbols they name, checked in the JT file written
// and in the document read back, in a millimetre and a metre part; and the frames read
// back stroked, with the symbols of their texts and their leaders' arrowheads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../stroking/ArrowheadShapes.h"
#include "support/Elements.h"
#include "support/Numbers.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

std::string Text(const TvxString& s) { return s.toUtf8(); }

// The strings of a written text's items.
std::string Items(TvxPMIText* t)
{
    std::string out;
    for (int i = 0; i < t->numItems(); ++i) {
        TvxString s;
        if (t->getItem(i)->getString(s)) out += (i ? "|" : "") + Text(s);
    }
    return out;
}

// The names of the written entities by JT id.
using NamesById = std::map<int, std::string>;

std::string DatumText(TvxPMIFeatureControlFrameDatumReference* d, const NamesById& names)
{
    std::string out;
    int n = 0, type = 0, subtype = 0;
    TvxString s;
    if (d->getLabel(s)) out += Text(s);
    if (d->getModifier(n)) out += "/" + std::to_string(n);
    if (d->getReference(n, type, s, subtype)) {
        auto name = names.find(n);
        out += "->" + (name == names.end() ? std::to_string(n) : name->second);
    }
    if (d->getFreeState(n)) out += " free=" + std::to_string(n);
    if (d->getProjected(n)) out += " projected=" + std::to_string(n);
    TvxPMIText* t = nullptr;
    if (d->getTextLabel(t)) out += " textLabel=" + Items(t);
    return out;
}

std::string GroupText(TvxPMIFeatureControlFrameDatumGroup* g, const NamesById& names)
{
    std::string out = "[";
    for (int i = 0; i < g->numDatum(); ++i) {
        TvxPMIFeatureControlFrameDatumReference* d = nullptr;
        if (g->getDatum(i, d)) out += (i ? ", " : "") + DatumText(d, names);
    }
    TvxPMIText* t = nullptr;
    if (g->getExtendedText(t)) out += " extended=" + Items(t);
    return out + "]";
}

// What a written frame holds, one line per compartment after the frame's own values.
std::string FrameText(TvxPMIFeatureControlFrame* f, const NamesById& names)
{
    std::string out;
    int n = 0, visibility = 0;
    double v = 0, x = 0, y = 0, z = 0;
    auto flag = [&](const char* name, int (TvxPMIFeatureControlFrame::*get)(int&, int&) const) {
        if ((f->*get)(n, visibility)) out += std::string(name) + "=" + std::to_string(n) + "/" + std::to_string(visibility) + " ";
    };
    flag("characteristic", &TvxPMIFeatureControlFrame::getCharacteristic);
    if (f->getDirection(x, y, z)) out += "direction=" + Number(x) + "," + Number(y) + "," + Number(z) + " ";
    flag("allAround", &TvxPMIFeatureControlFrame::getAllAround);
    flag("maxBonus", &TvxPMIFeatureControlFrame::getMaxBonus);
    if (f->getMaxBonusValue(v)) out += "maxBonusValue=" + Number(v) + " ";
    flag("profileType", &TvxPMIFeatureControlFrame::getProfileType);
    if (f->getProfileValue(v)) out += "profile=" + Number(v) + " ";
    if (f->getProfileValue2(v)) out += "profile2=" + Number(v) + " ";
    flag("allOver", &TvxPMIFeatureControlFrame::getAllOver);
    flag("maxBonusPrecision", &TvxPMIFeatureControlFrame::getMaxBonusPrecision);
    flag("projectedPrecision", &TvxPMIFeatureControlFrame::getProjectedPrecision);
    flag("angleFormat", &TvxPMIFeatureControlFrame::getAngleFormat);
    flag("leadingZero", &TvxPMIFeatureControlFrame::getLeadingZero);
    flag("trailingZero", &TvxPMIFeatureControlFrame::getTrailingZero);
    flag("datumOnLeader", &TvxPMIFeatureControlFrame::getDatumOnLeader);
    flag("projectedBelow", &TvxPMIFeatureControlFrame::getProjectedBelow);
    flag("underline", &TvxPMIFeatureControlFrame::getFCFTextUnderline);
    TvxPMIFeatureControlFrameDatumGroup* g = nullptr;
    if (f->getPrimary(g)) out += "primary=" + GroupText(g, names) + " ";
    if (f->getSecondary(g)) out += "secondary=" + GroupText(g, names) + " ";
    if (f->getTertiary(g)) out += "tertiary=" + GroupText(g, names) + " ";
    for (int i = 0; i < f->numProperties(); ++i) {
        TvxString key, value;
        if (f->getAttrProperty(i, key, value)) out += "property " + Text(key) + "=" + Text(value) + " ";
    }
    TvxPMIText* t = nullptr;
    if (f->getText(t)) out += "text=" + Items(t) + " ";
    int count = 0;
    f->numFCFText(count);
    for (int i = 0; i < count; ++i) {
        out += "fcfText";
        if (f->getFCFTextPosition(i, n)) out += "@" + std::to_string(n);
        if (f->getFCFTextText(i, t)) out += "=" + Items(t);
        out += " ";
    }
    f->numToleranceCompartment(count);
    for (int c = 0; c < count; ++c) {
        out += "\n  [" + std::to_string(c) + "]";
        TvxString s;
        auto text = [&](const char* name, int (TvxPMIFeatureControlFrame::*get)(int, TvxString&) const) {
            if ((f->*get)(c, s)) out += std::string(" ") + name + "=" + Text(s);
        };
        auto number = [&](const char* name, int (TvxPMIFeatureControlFrame::*get)(int, int&) const) {
            if ((f->*get)(c, n)) out += std::string(" ") + name + "=" + std::to_string(n);
        };
        text("value", &TvxPMIFeatureControlFrame::getToleranceCompartmentValue);
        number("precision", &TvxPMIFeatureControlFrame::getToleranceCompartmentPrecision);
        number("modifier", &TvxPMIFeatureControlFrame::getToleranceCompartmentModifier);
        number("zone", &TvxPMIFeatureControlFrame::getToleranceCompartmentZoneShape);
        number("projected", &TvxPMIFeatureControlFrame::getToleranceCompartmentProjected);
        text("projectedValue", &TvxPMIFeatureControlFrame::getToleranceCompartmentProjectedValue);
        if (f->getToleranceCompartmentProjectionVector(c, x, y, z))
            out += " vector=" + Number(x) + "," + Number(y) + "," + Number(z);
        number("tangent", &TvxPMIFeatureControlFrame::getToleranceCompartmentTangentPlane);
        number("maxBonus", &TvxPMIFeatureControlFrame::getToleranceCompartmentMaxBonus);
        if (f->getToleranceCompartmentMaxBonusValue(c, v)) out += " maxBonusValue=" + Number(v);
        text("maxBonusText", &TvxPMIFeatureControlFrame::getToleranceCompartmentMaxBonusValueString);
        number("unitBasis", &TvxPMIFeatureControlFrame::getToleranceCompartmentUnitBasis);
        text("unitBasisValue", &TvxPMIFeatureControlFrame::getToleranceCompartmentUnitBasisValue);
        number("commonZone", &TvxPMIFeatureControlFrame::getToleranceCompartmentCommonZone);
        number("unequal", &TvxPMIFeatureControlFrame::getToleranceCompartmentUnequal);
        text("unequalValue", &TvxPMIFeatureControlFrame::getToleranceCompartmentUnequalValue);
        text("prefix", &TvxPMIFeatureControlFrame::getToleranceCompartmentPrefix);
        text("suffix", &TvxPMIFeatureControlFrame::getToleranceCompartmentSuffix);
        number("statistical", &TvxPMIFeatureControlFrame::getToleranceCompartmentStatistical);
        number("free", &TvxPMIFeatureControlFrame::getToleranceCompartmentFreeState);
        number("minimax", &TvxPMIFeatureControlFrame::getToleranceCompartmentMinimaxFeature);
        number("leastSquares", &TvxPMIFeatureControlFrame::getToleranceCompartmentLeastSquaresFeature);
        number("circumscribed", &TvxPMIFeatureControlFrame::getToleranceCompartmentMinimumCircumscribedFeature);
        number("inscribed", &TvxPMIFeatureControlFrame::getToleranceCompartmentMaximumInscribedFeature);
        number("derived", &TvxPMIFeatureControlFrame::getToleranceCompartmentDerivedFeature);
        number("dynamic", &TvxPMIFeatureControlFrame::getToleranceCompartmentDynamicProfile);
        number("reciprocity", &TvxPMIFeatureControlFrame::getToleranceCompartmentReciprocityRequirement);
        number("unequalDisplay", &TvxPMIFeatureControlFrame::getToleranceCompartmentUnequalDisplay);
        auto texts = [&](const char* name, int (TvxPMIFeatureControlFrame::*get)(int, TvxPMIText*&) const) {
            if ((f->*get)(c, t)) out += std::string(" ") + name + "=" + Items(t);
        };
        texts("textUnitBasis", &TvxPMIFeatureControlFrame::getToleranceCompartmentTextUnitBasisValue);
        texts("textPrefix", &TvxPMIFeatureControlFrame::getToleranceCompartmentTextPrefix);
        texts("textSuffix", &TvxPMIFeatureControlFrame::getToleranceCompartmentTextSuffix);
        texts("textMaxBonus", &TvxPMIFeatureControlFrame::getToleranceCompartmentTextMaxBonusValue);
        for (int group = 0; group < 3; ++group) {
            int datums = 0;
            f->numToleranceCompartmentDatum(c, group, datums);
            for (int i = 0; i < datums; ++i)
                out += " (" + std::to_string(group) + "," + std::to_string(i) + ")" +
                       DatumText(f->compartmentDatum(c, group, i), names);
            if (f->getToleranceCompartmentExtendedText(c, group, t)) out += " extended" + std::to_string(group) + "=" + Items(t);
        }
        for (int after = 0; after < 2; ++after) {
            int indicators = 0;
            after ? f->numToleranceCompartmentAfterIndicator(c, indicators)
                  : f->numToleranceCompartmentBeforeIndicator(c, indicators);
            for (int i = 0; i < indicators; ++i) {
                TvxPMIFeatureControlFrameIndicator* indicator = nullptr;
                after ? f->getToleranceCompartmentAfterIndicator(c, i, indicator)
                      : f->getToleranceCompartmentBeforeIndicator(c, i, indicator);
                out += after ? " after(" : " before(";
                if (indicator->getType(n)) out += "type=" + std::to_string(n);
                if (indicator->getSymbol(n)) out += " symbol=" + std::to_string(n);
                if (indicator->getDatumGroup(g)) out += " " + GroupText(g, names);
                out += ")";
            }
        }
    }
    return out;
}

class FeatureControlFrames : public PmiRoundTrip {
protected:
    // Reads the written file back with the composite frames' option set to mode (or
    // without the option).
    norix60::Document* ReadBackInMode(const char* mode)
    {
        const char* const key = "adapters/JT/import/SeparateCompositeFeatureControlFrames";
        configuration_.Remove(key);
        if (mode) configuration_.Set(key, mode);
        norix60::Document* read = ReadBack();
        configuration_.Remove(key);
        return read;
    }

    // The written frames by name, as FrameText gives them.
    std::map<std::string, std::string> WrittenFrames()
    {
        NamesById names;
        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        for (const WrittenEntity& e : written) names[e.id] = e.name;
        std::map<std::string, std::string> frames;
        for (const WrittenEntity& e : written)
            if (auto* frame = dynamic_cast<TvxPMIFeatureControlFrame*>(e.entity)) frames[e.name] = FrameText(frame, names);
        return frames;
    }
};

// The annotations of the document by name, as DescribeElement gives them.
std::map<std::string, std::string> Described(norix60::Document* document, const char* className)
{
    std::map<std::string, std::string> out;
    for (const ReadAnnotation& a : PmiRoundTrip::Annotations(document, className))
        out[a.name] = DescribeElement(a.definition);
    return out;
}

// The strokes of a display, in its plane's coordinates (metres): how many "Text_Stroking"
// geometries and lines, how far they reach, and the box of their straight lines that
// run along an axis (the frame's outline and separators).
struct Strokes {
    size_t geometries = 0, lines = 0;
    double bottom = 1e9, right = -1e9;
    double boxLeft = 1e9, boxRight = -1e9, boxBottom = 1e9, boxTop = -1e9;
    norix_api::Vector origin;       // the display's text origin
    norix_api::Vector planeOrigin;  // and its plane's
    std::vector<double> leader;     // the points of the first leader's curve, if any
    size_t leaders = 0;
};

Strokes StrokesOf(const norix60::Ann3DInstance* instance)
{
    Strokes s;
    auto* display = dynamic_cast<norix60::Ann3DDisplay*>(instance->ResolveDisplayURI());
    if (!display) return s;
    s.origin = display->GetTextOrigin();
    if (const norix60::Plane* plane = display->GetDisplayPlane()) s.planeOrigin = plane->GetOrigin();
    s.leaders = display->NumberOfLeaders();
    if (s.leaders)
        if (auto* line = dynamic_cast<norix60::PolyLine*>(display->GetLeader(0)->GetCurve()))
            s.leader = line->GetPoints().Items();
    for (norix60::ConstructionGeometry* g : display->GetGeometries()) {
        if (g->GetName() != "Text_Stroking") continue;
        ++s.geometries;
        for (norix_api::Object* child : g->GetElements()) {
            auto* line = dynamic_cast<norix60::PolyLine*>(child);
            if (!line) continue;
            ++s.lines;
            const norix_api::Array<double> points = line->GetPoints();
            const size_t step = line->GetDimension() == 3 ? 3 : 2;
            for (size_t p = 0; p + 1 < points.Count(); p += step) {
                s.right = std::max(s.right, points[p]);
                s.bottom = std::min(s.bottom, points[p + 1]);
            }
            if (points.Count() != 2 * step) continue;
            const double x0 = points[0], y0 = points[1], x1 = points[step], y1 = points[step + 1];
            if (x0 != x1 && y0 != y1) continue;
            s.boxLeft = std::min({s.boxLeft, x0, x1});
            s.boxRight = std::max({s.boxRight, x0, x1});
            s.boxBottom = std::min({s.boxBottom, y0, y1});
            s.boxTop = std::max({s.boxTop, y0, y1});
        }
    }
    return s;
}

}  // namespace

TEST_F(FeatureControlFrames, FramesOfOneToThreeCompartmentsAreWrittenAndReadBack)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        const std::string document = PmiFixture("frames/frames.plmxml", units);
        ASSERT_TRUE(Write(document).Ok()) << testsupport::Codes(writeResult_);
        for (const std::string& w : Warnings()) EXPECT_EQ(w.find("FeatureControlFrame"), std::string::npos) << w;
        std::map<std::string, std::string> frames = WrittenFrames();
        // No value of a frame is scaled; the datums refer to the symbols' entities.
        EXPECT_EQ(frames["Flat"], "characteristic=11/0 allOver=1/0 \n  [0] value=0.05 precision=2");
        EXPECT_EQ(frames["Where"],
                  "characteristic=3/0 direction=0,0,1 allAround=1/0 maxBonus=1/0 maxBonusValue=0.1 \n"
                  "  [0] value=0.2 precision=1 modifier=1 zone=0 projected=1 projectedValue=10 vector=0,0,1 tangent=1"
                  " (0,0)A/1->Datum A (1,0)B->Datum B\n"
                  "  [1] value=0.1 modifier=0 zone=1 (0,0)A/1->Datum A (1,0)B->Datum B");
        EXPECT_EQ(frames["Surface"],
                  "characteristic=5/0 profileType=3/0 profile=0.3 profile2=0.1 maxBonusPrecision=2/0 "
                  "projectedPrecision=1/0 angleFormat=2/0 leadingZero=0/1 trailingZero=0/1 datumOnLeader=2/1 "
                  "projectedBelow=1/1 underline=2/1 primary=[A/1->Datum A free=1 projected=1 textLabel=A] "
                  "secondary=[B->Datum B extended=B*] tertiary=[C/0->Datum C] "
                  "property ToleranceCompartment[0].TertiaryDatum.Reference[0]= "
                  "property ToleranceCompartment[2].TertiaryDatum.Reference[0]= "
                  "property ToleranceCompartment[2].TertiaryDatum.Reference[1]= "
                  "property ToleranceCompartment[2].TertiaryDatum.Reference[2]= "
                  // The texts beside the frame by position (below 2, after 3); unset gives none.
                  "text=SEE NOTE 4 fcfText@2=2 SURFACES fcfText=UNPLACED fcfText@3 \n"
                  "  [0] value=0.3 precision=1 modifier=2 zone=2 maxBonus=1 maxBonusValue=0.25 maxBonusText=0.25"
                  " unitBasis=1 unitBasisValue=25X25 commonZone=1 unequal=1 unequalValue=0.1 prefix=2X suffix=CZ"
                  " statistical=1 free=1 minimax=1 leastSquares=1 circumscribed=1 inscribed=1 derived=1 dynamic=1"
                  " reciprocity=1 unequalDisplay=1 textUnitBasis=25X25 textPrefix=2X textSuffix=CZ textMaxBonus=0.25"
                  " (0,0)A/1->Datum A textLabel=A (0,1)B/0->Datum B (0,2)C/2->Datum C extended0=A-B-C"
                  " (1,0)B->Datum B (2,0)C/0->Datum C free=1 projected=1 textLabel=C\n"
                  "  [1] value=0.2 precision=1 before(type=0 symbol=0 [A->Datum A]) after(type=3 symbol=3 [B/0->Datum B])"
                  " after(type=2 symbol=2)\n"
                  "  [2] value=0.4 precision=1 (2,0)C->Datum C (2,1)A/1->Datum A (2,2)B->Datum B");

        // Read back, each frame is the frame written, its datums the symbols read back.
        norix60::Document* original = nullptr;
        ASSERT_TRUE(norix60::Document::Load((dir_ / "pmi.plmxml").string(), &original).Ok());
        std::map<std::string, std::string> expected = Described(original, "FeatureControlFrame");
        delete original;
        // A compartment without a precision takes the decimals of its value.
        const std::string bare = "modifier=LMC value=0.1";
        expected["Where"].replace(expected["Where"].find(bare), bare.size(), "modifier=LMC precision=1 value=0.1");
        // A text beside the frame without a position reads back without one.
        const std::string unset = " position=unset";
        expected["Surface"].erase(expected["Surface"].find(unset), unset.size());
        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr);
        std::map<std::string, std::string> back = Described(read, "FeatureControlFrame");
        ASSERT_EQ(back.size(), 3u);
        for (const auto& [name, text] : expected) EXPECT_EQ(back[name], text) << name;
        // Each display read back is stroked once; the angle format comes back.
        for (const ReadAnnotation& a : Annotations(read, "FeatureControlFrame")) {
            auto* display = dynamic_cast<norix60::FeatureControlFrameDisplay*>(a.instance->ResolveDisplayURI());
            if (!display) continue;
            size_t strokes = 0;
            for (norix60::ConstructionGeometry* g : display->GetGeometries())
                if (g->GetName() == "Text_Stroking") strokes += g->NumberOfElements() > 0 ? 1 : 100;
            EXPECT_EQ(strokes, 1u) << a.name;
            EXPECT_EQ(display->GetAngleFormat(),
                      a.name == "Surface" ? norix60::eAnn3DAngleFormatMinutes : norix60::eAnn3DAngleFormatUnset)
                << a.name;
        }
    }
}

TEST_F(FeatureControlFrames, OnlyWhatAFrameHoldsIsWritten)
{
    struct Case {
        const char* what;
        const char* frame;    // the frame's attributes and elements (%s: a primary datum A, modifier unset)
        const char* display;  // the display's attributes, or null for none
        const char* written;
    };
    const char* const datumA = "<Ann3DPrimaryDatums><Ann3DFCFDatumReference label=\"A\" modifier=\"unset\" datumRef=\"#A\"/>"
                               "</Ann3DPrimaryDatums>";
    const Case cases[] = {
        {"a datum modifier of unset and a compartment modifier unset",
         "><Ann3DFCFToleranceCompartment modifier=\"unset\">%s</Ann3DFCFToleranceCompartment>", nullptr,
         "\n  [0] (0,0)A->Datum A"},
        {"false flags", " allAround=\"false\" allOver=\"false\"><Ann3DFCFToleranceCompartment projected=\"false\" "
                        "tangentPlane=\"false\" maxBonus=\"false\" unitBasis=\"false\" commonZone=\"false\" "
                        "unequal=\"false\" derivedFeature=\"false\"/>",
         nullptr, "allAround=0/0 \n  [0]"},
        {"a maximum bonus without a value", " maxBonus=\"true\">", nullptr, "maxBonus=1/0 "},
        {"a maximum bonus value with the flag off", " maxBonus=\"false\" maxBonusValue=\"0.2\">", nullptr,
         "maxBonus=0/0 maxBonusValue=0.2 "},
        {"a second profile value needs the first", " profileValue2=\"0.2\">", nullptr, ""},
        {"zeros shown, no underline, no datum on the leader", ">",
         "leadingZero=\"1\" trailingZero=\"1\" fcfTextUnderline=\"none\" datumOnLeader=\"none\"", ""},
        {"zeros hidden, the text underlined at the top, a solid datum on the leader", ">",
         "leadingZero=\"0\" trailingZero=\"0\" fcfTextUnderline=\"top\" datumOnLeader=\"solid\"",
         "leadingZero=0/1 trailingZero=0/1 datumOnLeader=1/1 underline=1/1 "},
        {"the display's values need the display", " characteristic=\"straightness\">", nullptr,
         "characteristic=13/0 "},
        {"a datum that names no datum feature symbol keeps its label and modifier",
         "><Ann3DFCFToleranceCompartment><Ann3DSecondaryDatums><Ann3DFCFDatumReference label=\"N\" modifier=\"LMC\" "
         "datumRef=\"#note\"/><Ann3DFCFDatumReference label=\"X\" datumRef=\"elsewhere.plmxml#A\"/></Ann3DSecondaryDatums>"
         "</Ann3DFCFToleranceCompartment><Ann3DPrimaryDatums><Ann3DFCFDatumReference label=\"N\" datumRef=\"#note\"/>"
         "</Ann3DPrimaryDatums>",
         nullptr, "primary=[N] \n  [0] (1,0)N/0 (1,1)X"},
        {"an indicator without type or symbol", "><Ann3DFCFToleranceCompartment><Ann3DBeforeIndicator/>"
                                                "</Ann3DFCFToleranceCompartment>",
         nullptr, "\n  [0] before()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char frame[1024];
        std::snprintf(frame, sizeof frame, c.frame, datumA);
        std::string annotations = std::string("<FeatureControlFrame id=\"f\" name=\"F\"") + frame + "</FeatureControlFrame>" +
                                  "<DatumFeatureSymbol id=\"A\" name=\"Datum A\"/><Note id=\"note\"/>"
                                  "<Ann3DInstance id=\"i\" instancedRef=\"#f\"" +
                                  (c.display ? " displayRef=\"#d\"" : "") + "/>";
        if (c.display) annotations += std::string("<FeatureControlFrameDisplay id=\"d\" ") + c.display + "/>";
        ASSERT_TRUE(Write(AnnotatedPart(annotations, "i", PartUnits::Millimetres)).Ok())
            << testsupport::Codes(writeResult_);
        EXPECT_EQ(WrittenFrames()["F"], c.written);
    }
}

TEST_F(FeatureControlFrames, CompositeFramesAreReadAsTheirMembersAndStroked)
{
    // A composite of three frames: the second refers to datum A, the others to none.
    const std::string annotations =
        "<FeatureControlFrame id=\"f1\" characteristic=\"position\"><Ann3DFCFToleranceCompartment value=\"0.5\""
        " zoneShape=\"diameter\" modifier=\"MMC\"><Ann3DPrimaryDatums><Ann3DFCFDatumReference label=\"A\""
        " datumRef=\"#A\"/></Ann3DPrimaryDatums></Ann3DFCFToleranceCompartment></FeatureControlFrame>"
        "<FeatureControlFrame id=\"f2\" characteristic=\"position\"><Ann3DFCFToleranceCompartment value=\"0.1\"/>"
        "</FeatureControlFrame>"
        "<FeatureControlFrame id=\"f3\" characteristic=\"flatness\"><Ann3DFCFToleranceCompartment value=\"0.05\"/>"
        "</FeatureControlFrame>"
        "<DatumFeatureSymbol id=\"A\" name=\"Datum A\" label=\"A\"/>"
        "<Ann3DInstance id=\"m1\" instancedRef=\"#f1\"/><Ann3DInstance id=\"m2\" instancedRef=\"#f2\"/>"
        "<Ann3DInstance id=\"m3\" instancedRef=\"#f3\"/>"
        "<Ann3DGroup id=\"c\" name=\"Pattern\" subType=\"compositeFCF\" gdeInstanceRefs=\"m1 m2 m3\"/>"
        "<FeatureControlFrameDisplay id=\"d\"/>"
        "<Ann3DInstanceGroup id=\"g\"><Ann3DInstance id=\"ci\" instancedRef=\"#c\" displayRef=\"#d\"/>"
        "<Ann3DInstance id=\"ai\" instancedRef=\"#A\"/></Ann3DInstanceGroup>";
    auto frameText = [](const ReadAnnotation& a) {
        std::string text = DescribeElement(a.definition);
        return text.substr(text.find('\n') + 1);  // the compartments
    };
    const std::string members[] = {
        "  Ann3DFCFToleranceCompartment modifier=MMC precision=1 value=0.5 zoneShape=diameter\n"
        "    Ann3DPrimaryDatums\n      Ann3DFCFDatumReference datumRef=->DatumFeatureSymbol(Datum A) label=A\n",
        "  Ann3DFCFToleranceCompartment precision=1 value=0.1\n",
        "  Ann3DFCFToleranceCompartment precision=2 value=0.05\n"};
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(AnnotatedPart(annotations, "g", units)).Ok()) << testsupport::Codes(writeResult_);

        // Separate frames (the option absent, or anything but "FALSE").
        for (const char* option : {static_cast<const char*>(nullptr), "false"}) {
            SCOPED_TRACE(option ? option : "no option");
            Warnings().clear();
            norix60::Document* read = ReadBackInMode(option);
            ASSERT_NE(read, nullptr);
            std::vector<ReadAnnotation> frames = Annotations(read, "FeatureControlFrame");
            ASSERT_EQ(frames.size(), 3u);
            for (size_t k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(frames[k].name, "Pattern");
                EXPECT_EQ(frameText(frames[k]), members[k]);
                // Only the first member carries the composite's JT id.
                EXPECT_EQ(frames[k].idLabel.empty(), k != 0) << frames[k].idLabel;
                auto* display = dynamic_cast<norix60::FeatureControlFrameDisplay*>(frames[k].instance->ResolveDisplayURI());
                ASSERT_NE(display, nullptr);
                size_t strokes = 0;
                for (norix60::ConstructionGeometry* g : display->GetGeometries())
                    if (g->GetName() == "Text_Stroking") ++strokes;
                EXPECT_EQ(strokes, 1u);
            }
            EXPECT_EQ(read->GetElementsByClass("Ann3DGroup").Count(), 0u);
            EXPECT_EQ(read->GetElementsByClass("DatumFeatureSymbol").Count(), 1u);
            for (const std::string& w : Warnings()) EXPECT_EQ(w.find("composite"), std::string::npos) << w;
        }

        // Grouped: one group of the subtype, its instance with the first member's display.
        norix60::Document* read = ReadBackInMode("FALSE");
        ASSERT_NE(read, nullptr);
        norix_api::Array<norix_api::Object*> groups = read->GetElementsByClass("Ann3DGroup");
        ASSERT_EQ(groups.Count(), 1u);
        auto* group = static_cast<norix60::Ann3DGroup*>(groups[0]);
        EXPECT_EQ(group->GetName(), "Pattern");
        EXPECT_EQ(group->GetSubType(), "compositeFCF");
        ASSERT_EQ(group->NumberOfGdeInstanceURIs(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            auto* member = dynamic_cast<norix60::Ann3DInstance*>(group->ResolveGdeInstanceURI(k));
            ASSERT_NE(member, nullptr);
            ReadAnnotation a;
            a.definition = dynamic_cast<norix60::Annotation3D*>(member->ResolveInstancedURI());
            ASSERT_NE(a.definition, nullptr);
            EXPECT_EQ(frameText(a), members[k]);
            EXPECT_FALSE(member->HasDisplayURI());
        }
        size_t groupInstances = 0;
        for (norix_api::Object* o : read->GetElementsByClass("Ann3DInstance")) {
            auto* instance = static_cast<norix60::Ann3DInstance*>(o);
            if (instance->ResolveInstancedURI() != group) continue;
            ++groupInstances;
            EXPECT_NE(dynamic_cast<norix60::FeatureControlFrameDisplay*>(instance->ResolveDisplayURI()), nullptr);
        }
        EXPECT_EQ(groupInstances, 1u);
        EXPECT_EQ(read->GetElementsByClass("FeatureControlFrameDisplay").Count(), 1u);
    }
}

TEST_F(FeatureControlFrames, FramesReadAreStrokedOnceWithTheirTexts)
{
    // The same frame alone, with texts below and after it, and as the members of a
    // composite whose first member has the texts.
    const std::string compartment = "<Ann3DFCFToleranceCompartment value=\"0.1\" zoneShape=\"diameter\"/>";
    const std::string texts =
        "<Ann3DDimensionText position=\"below\"><Ann3DText><Ann3DTextItem>2 HOLES</Ann3DTextItem></Ann3DText>"
        "</Ann3DDimensionText><Ann3DDimensionText position=\"after\"><Ann3DText><Ann3DTextItem>CZ</Ann3DTextItem>"
        "</Ann3DText></Ann3DDimensionText>";
    auto frame = [&](const char* id, const char* name, bool withTexts) {
        return std::string("<FeatureControlFrame id=\"") + id + "\" name=\"" + name + "\" characteristic=\"position\">" +
               compartment + (withTexts ? texts : "") + "</FeatureControlFrame>";
    };
    const std::string annotations =
        frame("plain", "Plain", false) + frame("noted", "Noted", true) + frame("m1", "", true) + frame("m2", "", false) +
        "<FeatureControlFrameDisplay id=\"dp\" textHeight=\"0.005\"/><FeatureControlFrameDisplay id=\"dn\" "
        "textHeight=\"0.005\"/><FeatureControlFrameDisplay id=\"dc\" textHeight=\"0.005\"/>"
        "<Ann3DInstance id=\"i1\" instancedRef=\"#m1\"/><Ann3DInstance id=\"i2\" instancedRef=\"#m2\"/>"
        "<Ann3DGroup id=\"c\" name=\"Pattern\" subType=\"compositeFCF\" gdeInstanceRefs=\"i1 i2\"/>"
        "<Ann3DInstanceGroup id=\"g\"><Ann3DInstance id=\"ip\" instancedRef=\"#plain\" displayRef=\"#dp\"/>"
        "<Ann3DInstance id=\"in\" instancedRef=\"#noted\" displayRef=\"#dn\"/>"
        "<Ann3DInstance id=\"ic\" instancedRef=\"#c\" displayRef=\"#dc\"/></Ann3DInstanceGroup>";
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(AnnotatedPart(annotations, "g", units)).Ok()) << testsupport::Codes(writeResult_);
        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr);
        std::map<std::string, Strokes> single;
        std::vector<Strokes> members;
        for (const ReadAnnotation& a : Annotations(read, "FeatureControlFrame")) {
            const Strokes s = StrokesOf(a.instance);
            EXPECT_EQ(s.geometries, 1u) << a.name;
            if (a.name == "Pattern") members.push_back(s);
            else single[a.name] = s;
        }
        ASSERT_EQ(single.size(), 2u);
        ASSERT_EQ(members.size(), 2u);
        // The texts are drawn below the frame and after it.
        EXPECT_GT(single["Noted"].lines, single["Plain"].lines);
        EXPECT_LT(single["Noted"].bottom, single["Plain"].bottom);
        EXPECT_GT(single["Noted"].right, single["Plain"].right);
        EXPECT_GT(members[0].lines, members[1].lines);
        EXPECT_GT(members[0].right, members[1].right);
        // The two members stack one text height above and below the composite's place.
        EXPECT_NEAR(members[0].origin.y - members[1].origin.y, 2 * 0.005, 1e-9);
        EXPECT_NEAR(members[0].origin.y + members[1].origin.y, 0, 1e-9);
    }
}

namespace {

using Stroke = std::vector<std::pair<double, double>>;

// The "Text_Stroking" polylines of a read frame's display, as flat points.
std::vector<Stroke> TextStrokes(const ReadAnnotation& a)
{
    std::vector<Stroke> out;
    auto* display = dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI());
    if (!display) return out;
    for (norix60::ConstructionGeometry* g : display->GetGeometries()) {
        if (g->GetName() != "Text_Stroking") continue;
        for (norix_api::Object* child : g->GetElements()) {
            auto* line = dynamic_cast<norix60::PolyLine*>(child);
            if (!line) continue;
            const norix_api::Array<double> points = line->GetPoints();
            const size_t step = line->GetDimension() == 3 ? 3 : 2;
            Stroke stroke;
            for (size_t p = 0; p + 1 < points.Count(); p += step) stroke.emplace_back(points[p], points[p + 1]);
            out.push_back(stroke);
        }
    }
    return out;
}

// Whether two strokes have the same points, or (moved) the same shape.
bool SameStroke(const Stroke& a, const Stroke& b, bool moved = false)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const double dx = moved ? a[0].first - b[0].first : 0, dy = moved ? a[0].second - b[0].second : 0;
        if (std::abs(a[i].first - b[i].first - dx) > 1e-7 || std::abs(a[i].second - b[i].second - dy) > 1e-7)
            return false;
    }
    return true;
}

double Width(const Stroke& s)
{
    double low = 1e9, high = -1e9;
    for (const auto& [x, y] : s) low = std::min(low, x), high = std::max(high, x);
    return high - low;
}

}  // namespace

TEST_F(FeatureControlFrames, SymbolsBesideAFrameAreStrokedWhenItIsRead)
{
    // One frame alone, with symbol characters after it and with the same symbols as
    // the document's symbol items (diameter, position, circled M, less than or equal,
    // and a euro sign as text), in files of version 9.5, which carry those characters
    // as symbol items, and of version 10, which carry them as they stand.
    const double h = 0.005;  // the text height, in metres in either part
    // The point count of each stroke a symbol draws: the diameter sign (a circle and a
    // stroke), the position sign (a circle and a cross), a circle with an M, the
    // less-than sign on its rule, and a pressed C with two bars.
    const std::vector<size_t> counts = {13, 2, 17, 2, 2, 21, 2, 2, 2, 2, 3, 2, 18, 2, 2};
    std::vector<Stroke> first;  // the strokes of the symbols read first
    for (const char* version : {"95", "100"}) {
        for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
            SCOPED_TRACE(std::string(version) + (units == PartUnits::Millimetres ? " millimetres" : " metres"));
            configuration_.Set("adapters/JT/Tervex/exporter/JTVersion", version);
            ASSERT_TRUE(Write(PmiFixture("frames/symbols.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
            std::map<std::string, std::vector<Stroke>> read;
            for (const ReadAnnotation& a : Annotations(ReadBack(), "FeatureControlFrame")) read[a.name] = TextStrokes(a);
            const std::vector<Stroke>& frame = read["Blank"];
            ASSERT_FALSE(frame.empty());
            // The frame draws the same with texts beside it; the texts' strokes follow.
            auto text = [&](const char* name) {
                const std::vector<Stroke>& all = read[name];
                EXPECT_GE(all.size(), frame.size()) << name;
                for (size_t i = 0; i < frame.size() && i < all.size(); ++i) EXPECT_TRUE(SameStroke(all[i], frame[i])) << name;
                return std::vector<Stroke>(all.begin() + std::min(frame.size(), all.size()), all.end());
            };
            const std::vector<Stroke> characters = text("Characters"), names = text("Names");
            std::vector<size_t> drawn;
            for (const Stroke& s : characters) drawn.push_back(s.size());
            EXPECT_EQ(drawn, counts);
            // The symbol items draw the characters' signs, the circled M a fifth of a cell
            // further right, as a circled name does.
            ASSERT_EQ(names.size(), characters.size());
            for (size_t i = 0; i < names.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_TRUE(SameStroke(names[i], characters[i], true));
                EXPECT_NEAR(names[i][0].first - characters[i][0].first, i < 5 ? 0 : 0.2 * h, 1e-7);
            }
            // In metres: the position sign's cross is 16/22 of the text height across,
            // the circle around the M one text height, and all of it lies after the frame
            // and on its line.
            ASSERT_EQ(characters.size(), counts.size());
            EXPECT_NEAR(Width(characters[4]), 16.0 / 22 * h, 1e-7);
            EXPECT_NEAR(Width(characters[5]), h, 1e-7);
            double frameRight = -1e9;
            for (const Stroke& s : frame)
                for (const auto& p : s) frameRight = std::max(frameRight, p.first);
            for (const Stroke& s : characters)
                for (const auto& [x, y] : s) {
                    EXPECT_GT(x, frameRight);
                    EXPECT_NEAR(y, 0.02, h);
                }
            // The same in both parts and either version.
            if (first.empty()) first = characters;
            for (size_t i = 0; i < first.size(); ++i) EXPECT_TRUE(SameStroke(characters[i], first[i])) << i;
        }
    }
}

TEST_F(FeatureControlFrames, TheLeadersOfAFrameReadAreCutToItAndGetTheirArrowsOnce)
{
    // A frame placed at (0.01, 0.02) with a filled arrow from the origin to a point inside
    // it, and a box arrow from the origin away from it. The first leader is cut where it
    // enters the placed frame, on its left side (x 0.01); each leader begins with its
    // arrowhead, 2 mm long, drawn once; in metres whatever the part's unit.
    auto shape = [](const char* type) {
        for (const strokingtest::ArrowheadShape& a : strokingtest::kArrowheadShapes)
            if (std::string(a.type) == type) return a.count;
        return size_t(0);
    };
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("frames/symbols.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        norix60::Ann3DDisplay* display = nullptr;
        for (const ReadAnnotation& a : Annotations(ReadBack(), "FeatureControlFrame"))
            if (a.name == "Leaders") display = dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI());
        ASSERT_NE(display, nullptr);
        ASSERT_EQ(display->NumberOfLeaders(), 2u);
        size_t strokings = 0;
        for (norix60::ConstructionGeometry* g : display->GetGeometries()) strokings += g->GetName() == "Text_Stroking";
        EXPECT_EQ(strokings, 1u);
        struct Expected {
            const char* type;
            norix_api::Vector last;
        };
        const Expected expected[] = {{"filled", {0.01, 0.02 - 0.02 / 12, 0}}, {"box", {-0.01, 0, 0}}};
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(expected[i].type);
            auto* line = dynamic_cast<norix60::PolyLine*>(display->GetLeader(i)->GetCurve());
            ASSERT_NE(line, nullptr);
            const norix_api::Array<double> p = line->GetPoints();
            const size_t head = shape(expected[i].type);
            ASSERT_GT(head, 0u);
            ASSERT_EQ(p.Count(), 3 * (head + 1));
            // The arrowhead lies about the tip, within its 2 mm and the flare of its back.
            for (size_t k = 0; k < head; ++k) EXPECT_LE(std::hypot(p[3 * k], p[3 * k + 1], p[3 * k + 2]), 0.0025) << k;
            EXPECT_NEAR(p[3 * head], expected[i].last.x, 1e-7);
            EXPECT_NEAR(p[3 * head + 1], expected[i].last.y, 1e-7);
            EXPECT_NEAR(p[3 * head + 2], expected[i].last.z, 1e-7);
        }
    }
}

TEST_F(FeatureControlFrames, FramesReadBackAreStrokedWhereTheirDisplaysPlaceThem)
{
    // Every display of placed.plmxml has the plane's axes for the model's, so a point of
    // the plane is the plane's origin plus its coordinates. The text height h is 5 mm;
    // the text origin lies at (30, 50) mm, the plane's at (10, 20) mm.
    const double h = 0.005;
    // A frame of one row: its outline from the text origin to the right, h above and
    // below it, whatever the part's units.
    auto expectFrameAt = [&](const Strokes& s, double x, double y) {
        EXPECT_EQ(s.geometries, 1u);
        EXPECT_NEAR(s.planeOrigin.x + s.boxLeft, x, 1e-9);
        EXPECT_NEAR(s.planeOrigin.y + s.boxBottom, y - h, 1e-9);
        EXPECT_NEAR(s.planeOrigin.y + s.boxTop, y + h, 1e-9);
        EXPECT_GT(s.boxRight - s.boxLeft, 4 * h);
        EXPECT_LT(s.boxRight - s.boxLeft, 12 * h);
    };
    // The leader from its tip above the frame to a point inside it ends where it enters
    // the frame's top edge (points in the plane).
    auto expectLeaderCut = [&](const Strokes& s) {
        ASSERT_EQ(s.leader.size(), 6u);
        EXPECT_NEAR(s.leader[0], 0.06, 1e-9);
        EXPECT_NEAR(s.leader[1], 0.07, 1e-9);
        EXPECT_NEAR(s.leader[3], 0.03 + h * 3 / 4, 1e-6);
        EXPECT_NEAR(s.leader[4], 0.03 + h, 1e-6);
    };
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("frames/placed.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        for (const char* mode : {static_cast<const char*>(nullptr), "false", "FALSE"}) {
            SCOPED_TRACE(mode ? mode : "no option");
            const bool grouped = mode && std::string(mode) == "FALSE";
            norix60::Document* read = ReadBackInMode(mode);
            ASSERT_NE(read, nullptr);
            std::vector<Strokes> members;
            for (const ReadAnnotation& a : Annotations(read, "FeatureControlFrame")) {
                if (a.name == "Single") {
                    SCOPED_TRACE("single");
                    const Strokes s = StrokesOf(a.instance);
                    expectFrameAt(s, 0.03, 0.05);
                    expectLeaderCut(s);
                } else if (a.instance->HasDisplayURI()) {
                    members.push_back(StrokesOf(a.instance));
                }
            }
            if (grouped) {
                // The group's display draws the first member where the composite stands.
                EXPECT_TRUE(members.empty());
                size_t groups = 0;
                for (norix_api::Object* o : read->GetElementsByClass("Ann3DInstance")) {
                    auto* instance = static_cast<norix60::Ann3DInstance*>(o);
                    if (!dynamic_cast<norix60::Ann3DGroup*>(instance->ResolveInstancedURI())) continue;
                    ++groups;
                    const Strokes s = StrokesOf(instance);
                    expectFrameAt(s, 0.03, 0.05);
                    expectLeaderCut(s);
                    EXPECT_EQ(instance->GetReferences().Count(), 1u);
                }
                EXPECT_EQ(groups, 1u);
                continue;
            }
            // Separate: the members stacked two text heights apart about the composite's
            // place, the first keeping its leader without its curve, each with the
            // composite's reference.
            ASSERT_EQ(members.size(), 3u);
            for (size_t k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                expectFrameAt(members[k], 0.03, 0.05 + h * (2 - 2 * double(k)));
                EXPECT_EQ(members[k].leaders, k == 0 ? 1u : 0u);
                EXPECT_TRUE(members[k].leader.empty());
            }
        }
    }
}

TEST_F(FeatureControlFrames, ACompositeWhoseFirstMemberIsLostStillGivesTheOthersTheirPlace)
{
    // The written composite's list keeps a gap where its first member was, as a file
    // that lost it would.
    struct LoseFirstMember : TvxFieldVisitor {
        void field(const char* name, void* field, const TvxFieldOps&) override
        {
            if (std::string(name) != "Frame") return;
            auto& frames = static_cast<TvxField<TvxRefList<TvxPMIFeatureControlFrame>>*>(field)->value();
            if (!frames.empty()) frames[0].reset(nullptr);
        }
    };
    const double h = 0.005;
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("frames/placed.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        size_t composites = 0;
        for (const WrittenEntity& e : WrittenEntities(WrittenPart()))
            if (auto* composite = dynamic_cast<TvxPMICompositeFeatureControlFrame*>(e.entity)) {
                LoseFirstMember lose;
                composite->visitFields(lose);
                ++composites;
            }
        ASSERT_EQ(composites, 1u);
        SaveTree(WrittenPart(), dir_, "pmi.jt");
        for (const char* mode : {static_cast<const char*>(nullptr), "FALSE"}) {
            SCOPED_TRACE(mode ? mode : "no option");
            norix60::Document* read = ReadBackInMode(mode);
            ASSERT_NE(read, nullptr);
            std::vector<ReadAnnotation> members;
            for (const ReadAnnotation& a : Annotations(read, "FeatureControlFrame"))
                if (a.name == "Pattern") members.push_back(a);
            if (mode) {
                // Grouped: the group has the two members left, and its instance the
                // display (the second member's, stroked), the leader and the reference.
                norix_api::Array<norix_api::Object*> groups = read->GetElementsByClass("Ann3DGroup");
                ASSERT_EQ(groups.Count(), 1u);
                EXPECT_EQ(static_cast<norix60::Ann3DGroup*>(groups[0])->NumberOfGdeInstanceURIs(), 2u);
                size_t found = 0;
                for (norix_api::Object* o : read->GetElementsByClass("Ann3DInstance")) {
                    auto* instance = static_cast<norix60::Ann3DInstance*>(o);
                    if (instance->ResolveInstancedURI() != groups[0]) continue;
                    ++found;
                    const Strokes s = StrokesOf(instance);
                    EXPECT_EQ(s.geometries, 1u);
                    EXPECT_NEAR(s.planeOrigin.y + s.boxTop, 0.05 + h, 1e-9);
                    EXPECT_EQ(s.leader.size(), 6u);
                    EXPECT_EQ(instance->GetReferences().Count(), 1u);
                }
                EXPECT_EQ(found, 1u);
                EXPECT_EQ(read->GetElementsByClass("FeatureControlFrameDisplay").Count(), 2u);  // with the single's
                continue;
            }
            // Separate: the second member leads (the composite's id, its reference, the
            // leader without its curve), the third follows with a copy of the reference;
            // both stay where the composite put them (0 and -2h).
            ASSERT_EQ(members.size(), 2u);
            EXPECT_FALSE(members[0].idLabel.empty());
            EXPECT_TRUE(members[1].idLabel.empty()) << members[1].idLabel;
            for (size_t k = 0; k < 2; ++k) {
                SCOPED_TRACE(k);
                const Strokes s = StrokesOf(members[k].instance);
                EXPECT_EQ(s.geometries, 1u);
                EXPECT_NEAR(s.planeOrigin.y + s.boxTop, 0.05 - 2 * h * double(k) + h, 1e-9);
                EXPECT_EQ(s.leaders, k == 0 ? 1u : 0u);
                EXPECT_TRUE(s.leader.empty());
                ASSERT_EQ(members[k].instance->GetReferences().Count(), 1u);
                EXPECT_EQ(members[k].instance->GetReference(0)->GetType(), norix60::eGDERelationshipTypeAssociated);
            }
        }
    }
}
