// What an annotation instance writes besides its entity, and what comes back: the
// attributes every annotation carries, validity and validation strings, the
// dispatcher's own values, regions, callout parameters, composite frames and the
// datum entities made for frames and symbols; a failing annotation costs only itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Adds nothing to PmiRoundTrip: configuration_ and writeResult_ are inherited, and the tests here
// keep no state of their own. GoogleTest builds a new fixture object for each test. Within a test
// Write has to come first, because the entities inspected and the document read back are its
// results.
class PmiAnnotations : public PmiRoundTrip {};

std::string Text(const TvxString& s) { return s.toUtf8(); }

// The common attributes of a written annotation, one "name=value" each.
std::string WrittenAttributes(TvxPMIAnnotation* a)
{
    // A getter's return value decides whether its piece is added, so an attribute that was not
    // written leaves no trace in the string. This lets one string comparison catch missing values
    // as well as unexpected ones.
    std::string out;
    TvxString s, t;
    // Shared by several getters below. After a getter that reports nothing they may still hold the
    // previous value, so they are read only once the call has succeeded.
    int n = 0, visibility = -1;
    if (a->getNameComponents(s, t)) out += "names=" + Text(s) + "/" + Text(t) + " ";
    for (int i = 0; i < a->numKeyword(); ++i)
        if (a->getKeyword(i, s)) out += "keyword=" + Text(s) + " ";
    if (a->getSafetyClassification(s)) out += "safety=" + Text(s) + " ";
    if (a->getValueToCustomer(s)) out += "value=" + Text(s) + " ";
    // Integer values are printed as value/visibility, so 42/1 is the id 42 with visibility 1. The
    // same form is used for the validity, and the description puts its visibility after the text.
    if (a->getAccountabilityId(n, visibility)) out += "accountability=" + std::to_string(n) + "/" + std::to_string(visibility) + " ";
    if (a->getGroup(s)) out += "group=" + Text(s) + " ";
    if (a->getUsage(s)) out += "usage=" + Text(s) + " ";
    for (int i = 0; i < a->numUriRefs(); ++i)
        if (a->getUriRefs(i, s)) out += "uri=" + Text(s) + " ";
    if (a->getDescription(s, visibility)) out += "description=" + Text(s) + "/" + std::to_string(visibility) + " ";
    // The count is added without a condition, so even an annotation with no attributes gives
    // "general=0 ".
    out += "general=" + std::to_string(a->numGeneralAttributes()) + " ";
    if (a->getFeatureIdentification(s)) out += "feature=" + Text(s) + " ";
    if (a->getRevisionModifier(s)) out += "revision=" + Text(s) + " ";
    if (a->getValid(n, visibility)) out += "valid=" + std::to_string(n) + "/" + std::to_string(visibility) + " ";
    // The last piece has no space after it. An annotation without a validation string therefore
    // ends in the space of the piece before, which is why some expected strings below end in a
    // blank.
    if (a->getValidationString(s)) out += "validation=" + Text(s);
    return out;
}

// The same attributes of a read annotation.
std::string ReadAttributes(const ReadAnnotation& a)
{
    // Everything but the validity is taken from the definition; the validity belongs to the
    // instance and is read from there at the end.
    norix60::Annotation3D* d = a.definition;
    std::string out = "name=" + d->GetName().ToUtf8() + " ";
    for (norix60::Ann3DKeyword* k : d->GetKeywords()) {
        norix_api::String text;
        k->GetContent(text);
        out += "keyword=" + text.ToUtf8() + " ";
    }
    // A resolved reference that is null or of another class gives "?" instead of a crash, because
    // dynamic_cast yields null for both. The mismatch then shows up in the compared string.
    auto userEnum = [](norix_api::Object* o) {
        auto* e = dynamic_cast<norix60::UserEnum*>(o);
        return e ? e->GetValue().ToUtf8() : std::string("?");
    };
    if (d->HasSafetyClassification()) out += "safety=" + userEnum(d->ResolveSafetyClassification()) + " ";
    if (d->HasValueToCustomer()) out += "value=" + userEnum(d->ResolveValueToCustomer()) + " ";
    if (d->HasAccountabilityId()) out += "accountability=" + std::to_string(d->GetAccountabilityId()) + " ";
    // Group and usage have no presence check here, and neither have the description and the
    // revision below. Their names appear in the string even if the value is empty, unlike the
    // guarded attributes above.
    out += "group=" + d->GetGroup().ToUtf8() + " usage=" + d->GetUsage().ToUtf8() + " ";
    for (size_t i = 0; i < d->NumberOfUriURIs(); ++i) out += "uri=" + d->GetUriURI(i).ToUtf8() + " ";
    out += "description=" + d->GetDescription().ToUtf8() + " ";
    out += "general=" + std::to_string(d->NumberOfAttributes()) + " ";
    for (size_t i = 0; i < d->NumberOfFeatureIdentifications(); ++i)
        out += "feature=" + userEnum(d->ResolveFeatureIdentification(i)) + " ";
    out += "revision=" + d->GetRevisionModifier().ToUtf8() + " ";
    // Printed as the toolkit's word for the value, where the written side has a number: what
    // WrittenAttributes shows as valid=2 is "unknown" here.
    out += "valid=" + a.instance->GetValid().ToString().ToUtf8();
    return out;
}

}  // namespace

TEST_F(PmiAnnotations, CommonAttributesAreWrittenAndReadBack)
{
    // None of the attributes is a length, so both passes expect exactly the same strings whatever
    // the part's units are.
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        ASSERT_TRUE(Write(PmiFixture("common/attributes.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        TvxPMIAnnotation* note = Entity(0);
        // A fatal assertion, since the next check dereferences the pointer. ASSERT_NE leaves the
        // test at once, where EXPECT_NE would go on.
        ASSERT_NE(note, nullptr);
        // The instance's string wins over the definition's; visibilities as the toolkit takes them.
        EXPECT_EQ(WrittenAttributes(note),
                  "names=Deburr/Front keyword=edges keyword=burr safety=critical value=high accountability=42/1 "
                  "group=Finishing usage=Manufacturing uri=http://example.com/spec#1 uri=spec2.pdf#page "
                  "description=Deburr all edges/1 general=1 feature=F-12 revision=B valid=2/1 validation=NOTE: deburr");
        std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), 1u);
        // Less comes back than was written: the second name "Front", the visibilities and the
        // validation string are not part of this text, while the keywords and URIs must keep their
        // order.
        EXPECT_EQ(ReadAttributes(read[0]),
                  "name=Deburr keyword=edges keyword=burr safety=critical value=high accountability=42 "
                  "group=Finishing usage=Manufacturing uri=http://example.com/spec#1 uri=spec2.pdf#page "
                  "description=Deburr all edges general=1 feature=F-12 revision=B valid=unknown");
    }
}

TEST_F(PmiAnnotations, WithoutValuesAsPropertiesOnlyTheEntityIsWritten)
{
    // Has to be set before Write, which does the export this option governs.
    configuration_.Set("adapters/JT/export/PMIValuesAsProperties", "FALSE");
    ASSERT_TRUE(Write(PmiFixture("common/attributes.plmxml", PartUnits::Metres)).Ok());
    TvxPMIAnnotation* note = Entity(0);
    ASSERT_NE(note, nullptr);
    // The same fixture as in the test above, so what is missing here is what the option controls:
    // names, keywords, safety and the rest are gone and the general count drops from 1 to 0. The
    // validity and the validation string are still written.
    EXPECT_EQ(WrittenAttributes(note), "general=0 valid=2/1 validation=NOTE: deburr");
}

TEST_F(PmiAnnotations, ValidityAndValidationStringsFollowTheInstance)
{
    struct Case {
        const char* instance;  // the attributes of the instance
        const char* definition;
        const char* written;
        const char* read;
    };
    // Validity "true" is written as 0 and "false" as 1, each with visibility 1. An instance with
    // no validity and one that says "unset" behave alike: no validity is written and "unset" comes
    // back. For the validation string the instance's "own" beats the definition's "theirs", which
    // is used only when the instance has none.
    const Case cases[] = {
        {"valid=\"true\"", "", "general=0 valid=0/1 ", "true"},
        {"valid=\"false\" stringRep=\"own\"", "stringRep=\"theirs\"", "general=0 valid=1/1 validation=own", "false"},
        {"", "stringRep=\"theirs\"", "general=0 validation=theirs", "unset"},
        {"valid=\"unset\"", "", "general=0 ", "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        // The case's text is pasted into the tags as it stands, so each entry must be a complete
        // list of XML attributes or empty.
        const std::string annotations = std::string("<Note id=\"n\" ") + c.definition + "/><Ann3DInstance id=\"i\" " +
                                        c.instance + " instancedRef=\"#n\"/>";
        // Each case writes a new part holding the single instance "i", so Entity(0) is always the
        // annotation of the current case.
        ASSERT_TRUE(Write(AnnotatedPart(annotations, "i", PartUnits::Metres)).Ok());
        ASSERT_NE(Entity(0), nullptr);
        EXPECT_EQ(WrittenAttributes(Entity(0)), c.written);
        std::vector<ReadAnnotation> read = Annotations(ReadBack());
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].instance->GetValid().ToString().ToUtf8(), c.read);
    }
}

namespace {

// A region's pattern and areas as written, lengths in the part's units.
std::string RegionValues(TvxPMIRegion* region)
{
    std::string out;
    int i = 0;
    double d = 0, x = 0, y = 0, z = 0;
    // The value goes into the string as the number the getter delivers. A region that reports none
    // gets no "conforms" piece, as the first two regions of the fixture show.
    if (region->getConformsToFaces(i)) out += "conforms=" + std::to_string(i) + " ";
    // The brackets are added for every pattern and only the values inside depend on the getters,
    // so a pattern with nothing set still counts as "pattern[ ] ".
    for (int p = 0; p < region->numPatterns(); ++p) {
        TvxPMICrosshatchPattern* pattern = region->getPattern(p);
        out += "pattern[";
        if (pattern->getRotate(i)) out += " rotate=" + std::to_string(i);
        if (pattern->getPattern(i)) out += " code=" + std::to_string(i);
        if (pattern->getAngle(d)) out += " angle=" + Number(d);
        if (pattern->getSpacing(d)) out += " spacing=" + Number(d);
        out += " ] ";
    }
    for (int a = 0; a < region->numAreas(); ++a) {
        TvxPMIRegionArea* area = region->getArea(a);
        out += "area[";
        if (area->getType(i)) out += " type=" + std::to_string(i);
        // Despite its name, "has" holds the value itself, with -1 standing for a getter that
        // reported nothing. All five calls write to the same d; this works because a braced list
        // is evaluated from left to right and make_pair copies the number before the next call. A
        // length of 0 is still printed, as only negative values are left out.
        for (auto [name, has] : {std::make_pair("length", area->getLength(d) ? d : -1.0),
                                 std::make_pair("width", area->getWidth(d) ? d : -1.0),
                                 std::make_pair("diameter", area->getDiameter(d) ? d : -1.0),
                                 std::make_pair("inner", area->getInnerDiameter(d) ? d : -1.0),
                                 std::make_pair("height", area->getHeight(d) ? d : -1.0)})
            if (has >= 0) out += std::string(" ") + name + "=" + Number(has);
        if (area->getInsidePoint(x, y, z)) out += " inside=" + Number(x) + "," + Number(y) + "," + Number(z);
        if (area->getOriginAnchor(i)) out += " anchor=" + std::to_string(i);
        // The origin is a position and scales with the part's units, while the x axis on the next
        // line is a direction and does not. In the test below the origin is 100,0,0 in millimetres
        // and 0.1,0,0 in metres, with the axis at 1,0,0 in both.
        if (area->getPlaneOrigin(x, y, z)) out += " origin=" + Number(x) + "," + Number(y) + "," + Number(z);
        if (area->getPlaneXAxis(x, y, z)) out += " x=" + Number(x) + "," + Number(y) + "," + Number(z);
        out += " ] ";
    }
    return out;
}

}  // namespace

TEST_F(PmiAnnotations, RegionsWriteTheirPatternsAndAreasInThePartsUnits)
{
    // One fixture is written in both units, so the two rows describe the same regions. Lengths and
    // points differ by a factor of 1000, such as a spacing of 2 against 0.002, while the angle of
    // 45, the codes and the axis stay the same.
    struct Case {
        PartUnits units;
        const char* hatched;
        const char* unset;
    };
    const Case cases[] = {
        {PartUnits::Millimetres,
         "pattern[ rotate=1 code=4 angle=45 spacing=2 ] area[ type=1 diameter=5 anchor=4 ] "
         "area[ type=2 diameter=20 inner=10 inside=1,2,3 origin=100,0,0 x=1,0,0 ] area[ length=30 width=40 height=50 ] ",
         "pattern[ spacing=1 ] area[ diameter=5 ] "},
        {PartUnits::Metres,
         "pattern[ rotate=1 code=4 angle=45 spacing=0.002 ] area[ type=1 diameter=0.005 anchor=4 ] "
         "area[ type=2 diameter=0.02 inner=0.01 inside=0.001,0.002,0.003 origin=0.1,0,0 x=1,0,0 ] "
         "area[ length=0.03 width=0.04 height=0.05 ] ",
         "pattern[ spacing=0.001 ] area[ diameter=0.005 ] "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Write(PmiFixture("common/regions.plmxml", c.units)).Ok()) << testsupport::Codes(writeResult_);
        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        // The checks below go by position, so the fixture must keep its three regions in this
        // order: the hatched one, the one with few values, and the one that only conforms to
        // faces.
        ASSERT_EQ(written.size(), 3u);
        EXPECT_EQ(RegionValues(dynamic_cast<TvxPMIRegion*>(written[0].entity)), c.hatched);
        EXPECT_EQ(RegionValues(dynamic_cast<TvxPMIRegion*>(written[1].entity)), c.unset);
        // This region has no lengths, so its expected text is not part of the cases.
        EXPECT_EQ(RegionValues(dynamic_cast<TvxPMIRegion*>(written[2].entity)), "conforms=1 ");
    }
}

TEST_F(PmiAnnotations, AnAnnotationThatFailsCostsOnlyItself)
{
    // Three regions, the second of which has an inside point that does not read as one,
    // in a part before another part with a note.
    std::string regions;
    // Builds r1 to r3 with their instances i1 to i3, alike except for the inside point: r2 gets "0
    // 0 x", whose last coordinate is not a number. The good regions on both sides show that
    // neither earlier nor later work is lost.
    for (int i = 1; i <= 3; ++i)
        regions += "<Ann3DRegion id=\"r" + std::to_string(i) + "\"><Ann3DArea type=\"circular\" insidePoint=\"" +
                   (i == 2 ? "0 0 x" : "0 0 0") + "\"/></Ann3DRegion><Ann3DInstance id=\"i" + std::to_string(i) +
                   "\" instancedRef=\"#r" + std::to_string(i) + "\"/>";
    // Each pair gives a part and the instances placed in it: A holds the three regions and B the
    // note.
    const std::string xml = AnnotatedAssembly(
        "", {{"A", "i1 i2 i3"}, {"B", "n"}}, regions + "<Ann3DInstance id=\"n\" instancedRef=\"#note\"/><Note id=\"note\"/>");
    norix_api::Result r = Write(xml);
    // The result reports the failure although the assembly is still written and inspected below.
    // The error text has to name the attribute, so that a user can find the cause.
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(ErrorLines(r).find("insidePoint"), std::string::npos) << ErrorLines(r);

    auto* frame = dynamic_cast<TvxAssembly*>(Written());
    // The null check comes first in the condition, so numChildren is not called on a failed cast.
    ASSERT_TRUE(frame && frame->numChildren() == 2);
    std::vector<WrittenEntity> a = WrittenEntities(dynamic_cast<TvxUnitHierarchy*>(frame->getChild(0)));
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(RegionValues(dynamic_cast<TvxPMIRegion*>(a[0].entity)), "area[ type=1 inside=0,0,0 ] ");
    // The region with the bad point is still there and keeps its area and type; only the inside
    // point is missing. That keeps the count at three and the third region at index 2.
    EXPECT_EQ(RegionValues(dynamic_cast<TvxPMIRegion*>(a[1].entity)), "area[ type=1 ] ");
    EXPECT_EQ(RegionValues(dynamic_cast<TvxPMIRegion*>(a[2].entity)), "area[ type=1 inside=0,0,0 ] ");
    // The note in part B proves that the error in part A did not stop the parts after it.
    EXPECT_EQ(WrittenEntities(dynamic_cast<TvxUnitHierarchy*>(frame->getChild(1))).size(), 1u);
}

TEST_F(PmiAnnotations, TheDispatcherWritesTheSmallValuesOfItsOwnKinds)
{
    const std::string annotations =
        "<Ann3DeMarking id=\"mark\" type=\"governmentSecurityInfo\"/>"
        "<AttributeNote id=\"attr\" standard=\"ISO\"><Ann3DAttributeName>Mass</Ann3DAttributeName>"
        "<Ann3DAttributeName>Grade</Ann3DAttributeName></AttributeNote><AttributeNoteDisplay id=\"attrDisplay\" "
        "includeLabels=\"true\"/>"
        "<ParameterDimension id=\"depth\" parameter=\"depth\"/><DimensionDisplay id=\"depthDisplay\"/>"
        "<CalloutDimension id=\"callout\"/><CalloutDimensionDisplay id=\"calloutDisplay\" parameterLineFactor=\"1.5\" "
        "parameterSpaceFactor=\"0.25\"/>"
        "<Ann3DInstance id=\"i1\" instancedRef=\"#mark\"/>"
        "<Ann3DInstance id=\"i2\" instancedRef=\"#attr\" displayRef=\"#attrDisplay\"/>"
        // The callout's parameters: one with a dimension display, one with another display.
        // A parameter makes no entity of its own.
        "<ParameterDimensionInstance id=\"p1\" instancedRef=\"#depth\" displayRef=\"#depthDisplay\"/>"
        "<ParameterDimensionInstance id=\"p2\" instancedRef=\"#depth\" displayRef=\"#attrDisplay\"/>"
        "<CalloutDimensionInstance id=\"i5\" instancedRef=\"#callout\" displayRef=\"#calloutDisplay\" "
        "parameterDimensionInstanceRefs=\"p1 p2\"/>";
    ASSERT_TRUE(Write(AnnotatedPart(annotations, "i1 i2 i5 p1", PartUnits::Metres)).Ok())
        << testsupport::Codes(writeResult_);
    std::vector<WrittenEntity> w = WrittenEntities(WrittenPart());
    // Four instances are placed but three entities are expected: p1 is a parameter of the callout
    // and makes none itself. The order is that of the list, so w[0] is the marking, w[1] the
    // attribute note and w[2] the callout.
    ASSERT_EQ(w.size(), 3u);
    int code = -1, visibility = -1;
    ASSERT_TRUE(dynamic_cast<TvxPMIeMarking*>(w[0].entity)->getType(code, visibility));
    EXPECT_EQ(std::to_string(code) + "/" + std::to_string(visibility), "2/0");

    auto* attribute = dynamic_cast<TvxPMIAttributeNote*>(w[1].entity);
    ASSERT_TRUE(attribute->getStandard(code, visibility));
    EXPECT_EQ(std::to_string(code) + "/" + std::to_string(visibility), "2/0");
    TvxString name;
    // Indexes start at 0, so name 1 is the second of the two, and reading "Grade" there also
    // checks the order.
    ASSERT_EQ(attribute->numAttributeName(), 2);
    attribute->getAttributeName(1, name);
    EXPECT_EQ(name.toUtf8(), "Grade");
    // The definition has no such attribute; the flag comes from attrDisplay, the display that
    // instance i2 refers to.
    ASSERT_TRUE(attribute->getIncludeLabels(code, visibility));
    EXPECT_EQ(std::to_string(code) + "/" + std::to_string(visibility), "1/1");

    auto* callout = dynamic_cast<TvxPMICalloutDimension*>(w[2].entity);
    double factor = 0;
    ASSERT_TRUE(callout->getParameterLineFactor(factor, visibility));
    // An exact comparison is fine here, since 1.5 and 0.25 have exact binary representations.
    EXPECT_EQ(factor, 1.5);
    ASSERT_TRUE(callout->getParameterSpaceFactor(factor));
    EXPECT_EQ(factor, 0.25);
    // The callout refers to p1 and p2, which share a definition and differ only in their display.
    // Just one parameter is written, so the kind of display decides.
    ASSERT_EQ(callout->numParameters(), 1);
    ASSERT_TRUE(callout->getParameter(0)->getParameter(code, visibility));
    EXPECT_EQ(std::to_string(code) + "/" + std::to_string(visibility), "1/1");
}

TEST_F(PmiAnnotations, CompositeFramesComeFromAnnotationGroupsOfTheirSubtype)
{
    const std::string annotations =
        "<FeatureControlFrame id=\"f1\"/><FeatureControlFrame id=\"f2\"/><Note id=\"n\"/>"
        "<Ann3DInstance id=\"m1\" instancedRef=\"#f1\"/><Ann3DInstance id=\"m2\" instancedRef=\"#f2\"/>"
        "<Ann3DInstance id=\"m3\" instancedRef=\"#n\"/>"
        "<Ann3DGroup id=\"composite\" subType=\"compositeFCF\" gdeInstanceRefs=\"m1 m3 m2\"/>"
        "<Ann3DGroup id=\"named\" name=\"Position and form\" subType=\"compositeFCF\" gdeInstanceRefs=\"m1\"/>"
        "<Ann3DGroup id=\"other\" subType=\"stack\" gdeInstanceRefs=\"m1\"/>"
        "<Note id=\"member\" name=\"In the group\"/>"
        "<Ann3DInstanceGroup id=\"g\"><Ann3DInstance id=\"c1\" instancedRef=\"#composite\"/>"
        "<Ann3DInstance id=\"c0\" instancedRef=\"#member\"/>"
        "<Ann3DInstance id=\"c2\" instancedRef=\"#other\"/><Ann3DInstance id=\"c3\" instancedRef=\"#named\"/>"
        "</Ann3DInstanceGroup>";
    ASSERT_TRUE(Write(AnnotatedPart(annotations, "g", PartUnits::Metres)).Ok()) << testsupport::Codes(writeResult_);
    // The group with subtype "stack" yields no line and uses up no id, so the ids run 1, 2, 3. The
    // first composite lists three members but has two frames, because m3 is an instance of a note.
    // A group without a name goes by its subtype, "compositeFCF".
    std::string out;
    for (const WrittenEntity& e : WrittenEntities(WrittenPart())) {
        out += e.className + " " + e.name + " id=" + std::to_string(e.id);
        if (auto* c = dynamic_cast<TvxPMICompositeFeatureControlFrame*>(e.entity))
            out += " frames=" + std::to_string(c->numFrames());
        out += "\n";
    }
    // The members of an instance group in order: groups of their subtype become
    // composites, annotations their entities.
    EXPECT_EQ(out,
              "TvxPMICompositeFeatureControlFrame compositeFCF id=1 frames=2\n"
              "TvxPMINote In the group id=2\n"
              "TvxPMICompositeFeatureControlFrame Position and form id=3 frames=1\n");
}

TEST_F(PmiAnnotations, DatumEntitiesMadeForFramesAndSymbolsTakeTheIdsOfTheirOwnInstances)
{
    // A frame refers to a datum feature symbol that refers to a datum target; both are
    // placed after the frame. A second symbol is placed nowhere.
    const std::string annotations =
        "<FeatureControlFrame id=\"frame\"><Ann3DFCFToleranceCompartment>"
        "<Ann3DPrimaryDatums><Ann3DFCFDatumReference datumRef=\"#symbol\"/></Ann3DPrimaryDatums>"
        "<Ann3DAfterIndicator><Ann3DFCFDatumGroup><Ann3DFCFDatumReference datumRef=\"#loose\"/></Ann3DFCFDatumGroup>"
        "</Ann3DAfterIndicator></Ann3DFCFToleranceCompartment></FeatureControlFrame>"
        "<DatumFeatureSymbol id=\"symbol\" datumTargetRefs=\"target\"/><DatumTarget id=\"target\"/>"
        "<DatumFeatureSymbol id=\"loose\"/>"
        "<Ann3DInstance id=\"i1\" instancedRef=\"#frame\"/><Ann3DInstance id=\"i2\" instancedRef=\"#symbol\"/>"
        "<Ann3DInstance id=\"i3\" instancedRef=\"#target\"/>";
    ASSERT_TRUE(Write(AnnotatedPart(annotations, "i1 i2 i3", PartUnits::Metres)).Ok());
    // Ids are given out in another order than the entities are listed. The frame needs its symbol
    // and the symbol needs its target, so the target gets 1, the symbol 2, the loose symbol 3 and
    // the frame, finished last, 4. The listing still follows the placement i1, i2, i3, with the
    // loose symbol at the end.
    std::string out;
    for (const WrittenEntity& e : WrittenEntities(WrittenPart())) {
        out += e.name + " id=" + std::to_string(e.id);
        if (auto* s = dynamic_cast<TvxPMIDatumFeatureSymbol*>(e.entity)) {
            int id = -1, cadType = -1;
            TvxString path;
            for (int i = 0; i < s->numDatumTargetReferences(); ++i)
                if (s->getDatumTargetReference(i, id, cadType, path))
                    out += " target=" + std::to_string(id) + "/" + std::to_string(cadType);
        }
        out += "\n";
    }
    // Each entity is made once; the loose symbol takes an id of its own.
    EXPECT_EQ(out,
              "FeatureControlFrame1 id=4\nDatumFeatureSymbol1 id=2 target=1/35\nDatumTarget1 id=1\n"
              "DatumFeatureSymbol2 id=3\n");
    // The labels read back must carry the written ids. The loose symbol returns as a fourth
    // annotation although the source placed no instance of it.
    std::string read;
    for (const ReadAnnotation& a : Annotations(ReadBack())) read += a.name + " " + a.idLabel + "\n";
    EXPECT_EQ(read,
              "FeatureControlFrame1 id=4\nDatumFeatureSymbol1 id=2\nDatumTarget1 id=1\nDatumFeatureSymbol2 id=3\n");
}

TEST_F(PmiAnnotations, AnInstancesLayersTakeItsEntity)
{
    // Only the first instance has layers, two of them; the second note is there to show that
    // layers do not spread to its neighbours.
    const std::string annotations =
        "<Note id=\"n\"/><Ann3DInstance id=\"i\" instancedRef=\"#n\"><PropertyGroup><Layer value=\"3\"/>"
        "<Layer value=\"7\"/></PropertyGroup></Ann3DInstance><Note id=\"m\"/><Ann3DInstance id=\"j\" instancedRef=\"#m\"/>";
    ASSERT_TRUE(Write(AnnotatedPart(annotations, "i j", PartUnits::Metres)).Ok()) << testsupport::Codes(writeResult_);
    std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
    ASSERT_EQ(written.size(), 2u);
    TvxLayerManager* layers = TvxEntityFactory::getLayerManager();
    ASSERT_NE(layers, nullptr);
    // Both layers must exist and hold the first entity but not the second, so an instance with
    // several layers is a member of each one.
    for (int number : {3, 7}) {
        TvxLayer* layer = layers->findLayer(number);
        ASSERT_NE(layer, nullptr) << number;
        EXPECT_TRUE(layer->isMember(written[0].entity)) << number;
        EXPECT_FALSE(layer->isMember(written[1].entity)) << number;
    }
    layers->clear();  // the layers the import made are the session's
}
