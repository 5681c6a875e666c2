// Datum feature symbols and datum targets both ways: a target of each kind with its
// area in the part's units, the symbols with the targets that define them, checked in
// the JT file written and in the document read back, in a millimetre and a metre part.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Numbers.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// The unnamed namespace keeps this local to the file, so the helper of the same name in the
// annotation tests does not clash with it.
std::string Text(const TvxString& s) { return s.toUtf8(); }

// A written target, its lengths and points times the metres in the part's length unit
// (so in metres); the stub lengths and the angle as they are.
std::string TargetText(TvxPMIDatumTarget* t, double unit)
{
    std::string out;
    int n = 0, visibility = 0;
    double v = 0, x = 0, y = 0, z = 0;
    TvxString s;
    // Takes the getter as a pointer to member, so one lambda serves all integer values. It prints
    // name=value/visibility when the getter reports a value and nothing otherwise.
    auto number = [&](const char* name, int (TvxPMIDatumTarget::*get)(int&, int&) const) {
        if ((t->*get)(n, visibility)) out += std::string(name) + "=" + std::to_string(n) + "/" + std::to_string(visibility) + " ";
    };
    // The factor turns a value into metres: a diameter of 4 in a millimetre part becomes 4 * 0.001
    // = 0.004, the same text a metre part gives with factor 1.
    auto length = [&](const char* name, int (TvxPMIDatumTarget::*get)(double&, int&) const, double factor) {
        if ((t->*get)(v, visibility)) out += std::string(name) + "=" + Number(v * factor) + "/" + std::to_string(visibility) + " ";
    };
    if (t->getLabel(s)) out += "label=" + Text(s) + " ";
    number("index", &TvxPMIDatumTarget::getIndex);
    number("type", &TvxPMIDatumTarget::getType);
    number("planar", &TvxPMIDatumTarget::getPlanar);
    length("diameter", &TvxPMIDatumTarget::getDiameter, unit);
    length("length", &TvxPMIDatumTarget::getLength, unit);
    length("width", &TvxPMIDatumTarget::getWidth, unit);
    if (t->getPoint1(x, y, z)) out += "point1=" + Number(x * unit) + "," + Number(y * unit) + "," + Number(z * unit) + " ";
    if (t->getPoint2(x, y, z)) out += "point2=" + Number(x * unit) + "," + Number(y * unit) + "," + Number(z * unit) + " ";
    length("inner", &TvxPMIDatumTarget::getInnerDiameter, unit);
    number("movable", &TvxPMIDatumTarget::getMovable);
    number("movableStub", &TvxPMIDatumTarget::getMovableTargetStubDirection);
    // Factor 1 leaves the number as written, since this length does not follow the part's units;
    // the text stub length and the angle below are treated the same way.
    length("movableStubLength", &TvxPMIDatumTarget::getMovableTargetStubLength, 1);
    number("textStub", &TvxPMIDatumTarget::getTextStubDirection);
    length("textStubLength", &TvxPMIDatumTarget::getTextStubLength, 1);
    number("shape", &TvxPMIDatumTarget::getAreaShape);
    number("outside", &TvxPMIDatumTarget::getShapeTextOutsideSymbol);
    // The size is a text, not a number, so it is compared as it stands in both units.
    if (t->getSize(s)) out += "size=" + Text(s) + " ";
    number("precision", &TvxPMIDatumTarget::getPrecision);
    length("angle", &TvxPMIDatumTarget::getMovableModifierAngle, 1);
    number("terminator", &TvxPMIDatumTarget::getTerminator);
    length("radius", &TvxPMIDatumTarget::getRadius, unit);
    return out;
}

// The names map must already hold every written entity, as targets are shown by name instead of by
// id. A reference to an id that is not in it makes at() throw, which fails the test.
std::string SymbolText(TvxPMIDatumFeatureSymbol* d, const std::map<int, std::string>& names)
{
    std::string out;
    int n = 0, visibility = 0, cadType = 0;
    TvxString s;
    if (d->getLabel(s)) out += "label=" + Text(s) + " ";
    if (d->getIndividuallyApplied(n, visibility)) out += "individually=" + std::to_string(n) + "/" + std::to_string(visibility) + " ";
    if (d->getDatumOnLeader(n, visibility)) out += "onLeader=" + std::to_string(n) + "/" + std::to_string(visibility) + " ";
    if (d->getAllAround(n, visibility)) out += "allAround=" + std::to_string(n) + "/" + std::to_string(visibility) + " ";
    for (int i = 0; i < d->numDatumTargetReferences(); ++i)
        if (d->getDatumTargetReference(i, n, cadType, s)) out += "target=" + names.at(n) + " ";
    for (int i = 0; i < d->numDatumFeatureSymbolText(); ++i) {
        TvxPMIDimensionText* text = nullptr;
        if (!d->getDatumFeatureSymbolText(i, text)) continue;
        out += "text";
        // The position is added only if it was written, so a text with an unset position shows as
        // plain "text" between "text@1" and "text@3".
        if (text->getPosition(n, visibility)) out += "@" + std::to_string(n);
        out += " ";
    }
    return out;
}

class Datums : public PmiRoundTrip {};

}  // namespace

TEST_F(Datums, SymbolsAndTargetsOfEachKindAreWrittenAndReadBack)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("frames/datums.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // Only warnings that mention "Datum" count as failures; others from the same export are
        // ignored.
        for (const std::string& w : Warnings()) EXPECT_EQ(w.find("Datum"), std::string::npos) << w;
        // Metres per length unit of the part. With it both passes produce the same texts and can
        // share one table of expected values.
        const double unit = units == PartUnits::Millimetres ? 0.001 : 1.0;
        std::map<int, std::string> names;
        std::map<std::string, std::string> written;
        // A pass of its own, because a symbol may refer to a target that comes later in the list;
        // SymbolText needs all the names before the first symbol is described.
        for (const WrittenEntity& e : WrittenEntities(WrittenPart())) names[e.id] = e.name;
        for (const WrittenEntity& e : WrittenEntities(WrittenPart())) {
            // Keyed by name, so the names in the fixture must be unique or one entity would
            // replace another. Entities of other kinds are left out of the comparison.
            if (auto* t = dynamic_cast<TvxPMIDatumTarget*>(e.entity)) written[e.name] = TargetText(t, unit);
            if (auto* d = dynamic_cast<TvxPMIDatumFeatureSymbol*>(e.entity)) written[e.name] = SymbolText(d, names);
        }
        const std::map<std::string, std::string> expected = {
            // An all-around value other than 1 is not written.
            // Its texts by position (above 1, after 3); unset gives none.
            {"Datum A", "label=A individually=1/0 onLeader=2/1 allAround=1/0 text@1 text text@3 "},
            {"Datum B", "label=B individually=0/0 target=Point target=Line target=Circle "},
            {"Datum D", "label=D target=Circle "},
            {"Cylinder", "label=A1 index=1/0 type=0/0 diameter=0.004/0 length=0.02/0 point1=0.01,0,0 point2=0.01,0,0.02 "
                         "movable=1/0 movableStub=1/1 movableStubLength=0.004/1 textStub=0/1 textStubLength=0.003/1 "
                         "precision=2/0 angle=30/0 terminator=1/0 radius=0.002/1 "},
            {"Line", "label=B2 index=2/0 type=1/0 planar=1/0 point1=0,0,0 point2=0.05,0,0 textStub=2/1 "},
            {"Arbitrary", "label=C1 index=1/0 type=2/0 size=free form "},
            {"Circle", "label=B3 index=3/0 type=3/0 diameter=0.0125/0 point1=0,0.02,0 precision=1/0 terminator=2/0 "},
            {"Point", "label=B1 index=1/0 type=4/0 point1=0.01,0.02,0.03 "},
            {"Ring", "label=C2 index=2/0 type=5/0 diameter=0.02/0 inner=0.01/0 shape=0/0 precision=3/0 "},
            {"Area", "label=C3 index=3/0 type=6/0 length=0.005/0 width=0.005/0 shape=2/0 outside=1/0 size=5x5 "},
            {"Rectangle", "label=C4 index=4/0 type=7/0 planar=0/0 length=0.03/0 width=0.01/0 shape=1/0 "},
            {"Ball", "label=C5 index=5/0 type=8/0 diameter=0.008/0 precision=0/0 radius=0.004/1 "},
            {"Tip", "label=B4 index=4/0 type=4/0 "},
        };
        EXPECT_EQ(written, expected);

        // The source is loaded a second time as its own document, to compare each definition and
        // display with the one that came back.
        norix60::Document* original = nullptr;
        ASSERT_TRUE(norix60::Document::Load((dir_ / "pmi.plmxml").string(), &original).Ok());
        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr);
        std::map<std::string, ReadAnnotation> back;
        for (const ReadAnnotation& a : Annotations(read)) back[a.name] = a;
        ASSERT_EQ(back.size(), expected.size());
        for (const ReadAnnotation& sent : Annotations(original)) {
            // For a name that did not come back, operator[] inserts an empty entry; the assertion
            // on its definition then stops the test and names the annotation.
            const ReadAnnotation& came = back[sent.name];
            ASSERT_NE(came.definition, nullptr) << sent.name;
            // What the toolkit does not take: an all-around value other than 1, false
            // flags, a terminator of none.
            auto sendable = [](std::string text) {
                // Removes the first occurrence of each text with its leading blank, so the
                // remaining attributes stay separated by one space. It is applied to the source
                // side only: if such a value did come back, the comparison would fail.
                for (const std::string unsent : {" allAround=2", " individuallyApplied=false", " movable=false",
                                                 " terminator=none", " position=unset"})
                    if (size_t at = text.find(unsent); at != std::string::npos) text.erase(at, unsent.size());
                return text;
            };
            // From here on this string hides the map of the same name, which is needed no more in
            // the loop.
            std::string expected = sendable(DescribeElement(sent.definition));
            // A target without a point of its own takes the end of its first leader.
            if (sent.name == "Tip") expected.insert(expected.find(" type="), " point1=0.01 0.03 0.005");
            // Tip is the case with the inserted point: the JT table above has no point1 for it,
            // yet the definition read back has one. The text goes in before " type=" to match the
            // order of the description.
            EXPECT_EQ(DescribeElement(came.definition), expected) << sent.name;
            if (sent.instance->HasDisplayURI()) {
                // The display's own values; those every display has are the display's tests'.
                auto own = [](std::string text) {
                    // Keeps the first line only, or the whole text if there is no line break. The
                    // pattern then drops three attributes with their values, which may contain
                    // spaces: a value ends where the next " name=" begins or at the end of the
                    // line.
                    text = std::regex_replace(text.substr(0, text.find('\n')),
                                              std::regex(" (attachmentType|textDirection|textOrigin)=[^=]*?(?= [a-zA-Z]+=|$)"), "");
                    return text;
                };
                std::string expected = own(sendable(DescribeElement(sent.instance->ResolveDisplayURI())));
                // A target's display says the part's units.
                if (expected.starts_with("DatumTargetDisplay"))
                    expected += unit == 1.0 ? " units=metres" : " units=millimetres";
                // The units stay in the text of the display read back and come last there, which
                // is why they are appended to the expected text and not inserted.
                EXPECT_EQ(own(DescribeElement(came.instance->ResolveDisplayURI())), expected) << sent.name;
            }
        }
        // The symbols' targets are the targets read back, each made once.
        EXPECT_EQ(read->GetElementsByClass("DatumTarget").Count(), 10u);
        // Together with the ten targets this gives the 13 entries of the expected table, so a
        // target shared by two symbols, as Circle is by Datum B and Datum D, was not duplicated.
        EXPECT_EQ(read->GetElementsByClass("DatumFeatureSymbol").Count(), 3u);
        // Load handed the document out through a raw pointer, and each pass of the loop loads a
        // new one.
        delete original;
    }
}
