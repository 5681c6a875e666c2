// The PLM XML model: hand-written documents read through the accessors, written back
// and read again; broken files; references; class tests; failure injection.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "gxkernel/gx.h"
#include "gxkernel/testing.h"
#include "jtcore/JtFrustrum.h"
#include "norix60/Model.h"
#include "norix_api/Errors.h"
#include "norix_api/testing.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

using namespace norix60;
using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

namespace {

// The header takes two lines, so the first line of the body is the third line of the text. The
// line numbers expected from error messages count on this: a body whose second line is wrong is
// reported at 4. Another header line would shift them all.
std::string Doc(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\" author=\"test\">\n" +
           body + "</PLMXML>\n";
}

// The document and the result are independent: an unresolved reference makes the result fail while
// the document is still there, and malformed XML leaves doc null. A test therefore checks both
// before it goes on.
struct Loaded {
    std::unique_ptr<Document> doc;
    Result result;
};

// The loader hands a raw pointer through its last argument, and the caller owns it; it goes into a
// unique_ptr at once. The pointer starts as null, so a load that makes no document gives an empty
// one. Nothing is asserted here because many tests want the load to fail. The name is the one that
// messages put before the line number.
Loaded Load(const std::string& text, const char* name = "case.plmxml")
{
    Document* d = nullptr;
    Result r = Document::LoadFromBuffer(text.data(), text.size(), name, &d);
    return Loaded{std::unique_ptr<Document>(d), r};
}

// A save can change the document: an element that something refers to and that has no id is given
// one, and it keeps that id afterwards. A failed save is recorded but does not stop the test, and
// the text comes back as far as it was filled.
std::string Save(Document& d)
{
    std::string out;
    EXPECT_TRUE(d.SaveToString(out).Ok());
    return out;
}

// One line for each entry, its code and its text. It serves as the explanation of a failed
// assertion and also as a way to compare two results for equality, where the order of the entries
// counts too.
std::string Messages(const Result& r)
{
    std::string out;
    for (const auto& e : r) out += std::to_string(e.code) + " " + e.message.ToUtf8() + "\n";
    return out;
}

// Searches below root at any depth, not just among its direct children, and returns the first
// match or null. The cast is unchecked, so T has to be the class that className names or one of
// its bases.
template <class T>
T* First(Object* root, const char* className)
{
    Array<Object*> found = root->GetElementsByClass(className);
    return found.IsEmpty() ? nullptr : static_cast<T*>(found[0]);
}

// ---- a table of small documents, each showing one feature of the model

struct Case {
    // Test names are made from this text with everything but letters and digits turned into
    // underscores. Two cases must still differ after that, because GoogleTest refuses a repeated
    // name.
    const char* name;
    std::string body;
    // Runs twice, on the document as first read and on the one read back from its save. It must
    // hold for both, and it should only read: whatever it changed in the first document would go
    // into the saved text.
    std::function<void(Document&)> check;
};

const Case kCases[] = {
    {"assembly with instances and transforms",
     R"XML(<ProductDef id="pd1" name="Bike">
  <InstanceGraph id="ig1" rootRefs="inst1">
    <Instance id="inst1" name="frame" partRef="#asm"/>
    <ProductRevisionView id="asm" name="Frame" type="assembly" instanceRefs="inst2 inst3"/>
    <Instance id="inst2" partRef="#wheel" transformRef="#t2"/>
    <Instance id="inst3" partRef="#wheel">
      <Transform id="t3">1 0 0 0 0 1 0 0 0 0 1 0 0.5 0 0.25 1</Transform>
    </Instance>
    <ProductRevisionView id="wheel" name="Wheel" type="solid"/>
    <Transform id="t2">1 0 0 0 0 1 0 0 0 0 1 0 -0.5 0 0.25 1</Transform>
  </InstanceGraph>
</ProductDef>
)XML",
     [](Document& d) {
         // A fatal assertion in here leaves only the lambda. The test that called it carries on
         // with the save and the second load, so one broken check can be followed by further
         // failures.
         ASSERT_EQ(d.NumberOfProductDefs(), 1u);
         ProductDef* pd = d.GetProductDef(0);
         EXPECT_EQ(pd->GetName(), String("Bike"));
         InstanceGraph* ig = pd->GetInstanceGraph(0);
         ASSERT_NE(ig, nullptr);
         ASSERT_EQ(ig->NumberOfRootRefs(), 1u);
         // The rootRefs list names "inst1" without a '#', while partRef writes "#asm"; both forms
         // lead to the element with that id. The resolving accessors return the base class, which
         // is why each result is cast to the class that the document gives it.
         auto* root = static_cast<Instance*>(ig->ResolveRootRef(0));
         ASSERT_NE(root, nullptr);
         auto* frame = static_cast<ProductRevisionView*>(root->ResolvePartURI());
         ASSERT_NE(frame, nullptr);
         EXPECT_TRUE(frame->IsAssembly());
         EXPECT_EQ(frame->GetType(), ePartTypeAssembly);
         ASSERT_EQ(frame->NumberOfInstanceRefs(), 2u);
         auto* i2 = static_cast<Instance*>(frame->ResolveInstanceRef(0));
         auto* i3 = static_cast<Instance*>(frame->ResolveInstanceRef(1));
         ASSERT_TRUE(i2 && i3);
         // Two instances of one part resolve to the same object, not to two copies of it.
         EXPECT_EQ(i2->ResolvePartURI(), i3->ResolvePartURI());
         EXPECT_FALSE(static_cast<ProductRevisionView*>(i2->ResolvePartURI())->IsAssembly());
         // A transform by reference and one inline; the translation stands in column 3.
         EXPECT_EQ(i2->GetTransform(), nullptr);
         // GetTransform finds only a Transform standing inside the instance, so it gave null for
         // this one; the reference has its own accessor. The roles are the other way round for
         // inst3 below.
         auto* t2 = static_cast<Transform*>(i2->ResolveTransformRef());
         ASSERT_NE(t2, nullptr);
         // The text lists sixteen numbers with the translation in places 13 to 15, "-0.5 0 0.25"
         // for t2. At takes row and column, so these are read as At(0, 3), At(1, 3) and At(2, 3).
         norix_api::Transf m;
         ASSERT_TRUE(t2->GetContent(m).Ok());
         EXPECT_DOUBLE_EQ(m.At(0, 3), -0.5);
         EXPECT_DOUBLE_EQ(m.At(2, 3), 0.25);
         ASSERT_NE(i3->GetTransform(), nullptr);
         ASSERT_TRUE(i3->GetTransform()->GetContent(m).Ok());
         EXPECT_DOUBLE_EQ(m.At(0, 3), 0.5);
         // Only the two ProductRevisionView elements count as parts, in document order, although
         // instances stand between them. That makes the wheel number 1.
         EXPECT_EQ(ig->NumberOfParts(), 2u);
         EXPECT_EQ(ig->GetPart(1)->GetName(), String("Wheel"));
     }},
    {"user data and application references",
     R"XML(<ProductRevisionView id="p1" name="Bolt" type="solid">
  <UserData id="ud1" name="PartInfo" type="TvxProperties">
    <UserValue title="Number" value="12" type="int"/>
    <UserValue title="Made" value="2021-03-04T05:06:07Z" type="dateTime"/>
  </UserData>
  <ApplicationRef application="Morvane" label="id=7" version="1"/>
</ProductRevisionView>
)XML",
     [](Document& d) {
         auto* p = First<ProductRevisionView>(&d, "ProductRevisionView");
         ASSERT_NE(p, nullptr);
         // The attributes counted here are child elements such as UserData, not the XML attributes
         // of the start tag. The ApplicationRef beside it is not among them and has a list of its
         // own.
         ASSERT_EQ(p->NumberOfAttributes(), 1u);
         ASSERT_TRUE(p->GetAttribute(0)->Is(norixClassUserData));
         auto* ud = static_cast<UserData*>(p->GetAttribute(0));
         EXPECT_EQ(ud->GetName(), String("PartInfo"));
         EXPECT_EQ(ud->GetType(), String("TvxProperties"));
         ASSERT_EQ(ud->NumberOfUserValues(), 2u);
         EXPECT_EQ(ud->GetUserValue(0)->GetTitle(), String("Number"));
         EXPECT_EQ(ud->GetUserValue(0)->GetType(), eUserValueDataTypeInt);
         // The type comes from the type attribute of the UserValue; the value itself is not looked
         // at here.
         EXPECT_EQ(ud->GetUserValue(1)->GetType(), eUserValueDataTypeDateTime);
         ASSERT_EQ(p->NumberOfApplicationRefs(), 1u);
         EXPECT_EQ(p->GetApplicationRef(0)->GetLabel(), String("id=7"));
         // The Has accessors tell an absent entry apart from an empty one, which the plain getter
         // cannot do.
         EXPECT_FALSE(p->HasDescription());
     }},
    {"representation with compound representations and a material",
     R"XML(<ProductDef>
  <Material id="steel" name="Steel" ambient="0.2 0.2 0.2" diffuse="0.5 0.5 0.55" alpha="1" shininess="0.3"/>
  <ProductRevisionView id="p1" name="Housing" type="solid" materialRef="#steel">
    <Representation id="r1" name="Housing_LOD0" format="XT" location="parts/housing.xt">
      <CompoundRep id="c1" format="XT" location="parts/housing.xt#body1"/>
    </Representation>
    <PropertyGroup>
      <Colour name="red" diffuse="1 0 0" alpha="0.5" diffuseOverride="final"/>
    </PropertyGroup>
  </ProductRevisionView>
</ProductDef>
)XML",
     [](Document& d) {
         auto* p = First<ProductRevisionView>(&d, "ProductRevisionView");
         ASSERT_EQ(p->NumberOfRepresentations(), 1u);
         Representation* r = p->GetRepresentation(0);
         EXPECT_EQ(r->GetFormat(), eRepresentationFormatTypeXT);
         // The location is given back as the text that was read. Nothing is opened at this point;
         // only ResolveExternalRef goes to the file.
         EXPECT_EQ(r->GetExternalRefURI(), String("parts/housing.xt"));
         ASSERT_EQ(r->NumberOfCompoundReps(), 1u);
         EXPECT_EQ(r->GetCompoundRep(0)->GetFormat(), eRepresentationFormatTypeXT);
         // The material is a neighbour of the part inside the ProductDef and is reached by its id,
         // not by its place in the tree.
         auto* steel = static_cast<Material*>(p->ResolveMaterialRef());
         ASSERT_NE(steel, nullptr);
         EXPECT_EQ(steel->GetDiffuse(), (Array<double>{0.5, 0.5, 0.55}));
         EXPECT_DOUBLE_EQ(steel->GetShininess(), 0.3);
         ASSERT_NE(p->GetPropertyGroup(), nullptr);
         auto* colour = static_cast<Colour*>(p->GetPropertyGroup()->GetProperty(0));
         // The property comes back as the base class, so its exact class is asserted before the
         // accessors of Colour are trusted with it.
         ASSERT_TRUE(colour->IsExactly(norixClassColour));
         EXPECT_TRUE(colour->HasDiffuse());
         EXPECT_FALSE(colour->HasAmbient());
         EXPECT_EQ(colour->GetDiffuseOverride(), ePropertyOverrideEnumFinal);
         EXPECT_EQ(colour->GetAmbientOverride(), ePropertyOverrideEnumDefault);  // absent: the first value
     }},
    {"occurrences and a product view",
     R"XML(<ProductDef>
  <InstanceGraph>
    <Instance id="i1" partRef="#p1"/>
    <ProductRevisionView id="p1" name="Plate" type="solid"/>
  </InstanceGraph>
  <ProductView id="pv1" name="Design" usage="design" primaryOccurrenceRef="#o1" rootRefs="o1">
    <Occurrence id="o1" instanceRefs="#i1" occurrenceRefs="o2"/>
    <Occurrence id="o2" instanceRefs="#PLMXML(PLMXML-doc/id=e1/NGID-doc)">
      <Material name="paint"/>
    </Occurrence>
  </ProductView>
</ProductDef>
)XML",
     [](Document& d) {
         auto* pv = First<ProductView>(&d, "ProductView");
         EXPECT_EQ(pv->GetUsage(), eProductViewUsageTypeDesign);
         // The view names o1 twice, as its primary occurrence and in rootRefs, while o2 is reached
         // only through the occurrenceRefs of o1.
         auto* o1 = static_cast<Occurrence*>(pv->ResolvePrimaryOccurrenceRef());
         ASSERT_NE(o1, nullptr);
         ASSERT_EQ(o1->NumberOfInstanceURIs(), 1u);
         EXPECT_EQ(o1->ResolveInstanceURI(0), d.ResolveId("i1"));
         ASSERT_EQ(o1->NumberOfOccurrenceRefs(), 1u);
         auto* o2 = static_cast<Occurrence*>(o1->ResolveOccurrenceRef(0));
         ASSERT_NE(o2, nullptr);
         // A location text is kept as it is and leads to no object.
         EXPECT_EQ(o2->GetInstanceURI(0), String("#PLMXML(PLMXML-doc/id=e1/NGID-doc)"));
         // This overload reports through a Result, so a reference that leads nowhere can be seen
         // as an error. The overload without a handle can only return null.
         Handle h;
         EXPECT_FALSE(o2->ResolveInstanceURI(0, h).Ok());
         EXPECT_EQ(o2->NumberOfMaterials(), 1u);
         // Both occurrences count, although rootRefs lists only o1: the view counts the elements
         // it contains, not those it refers to.
         EXPECT_EQ(pv->GetOccurrences().Count(), 2u);
     }},
    {"design features",
     R"XML(<FeatureDescriptions id="fd1" ownerRef="#p1">
  <ArcWeldDesignFeature id="w1" subType="FilletWeld" beadRadius="0.002" grooveType="flaredBevel" contour="flush" hasFillet="true">
    <GDEReference type="implementation" targetRef="#cg1"/>
  </ArcWeldDesignFeature>
  <HoleFeature id="h1" orientation="coaxial" direction="0 0 -1" sequenceRefs="cb1 hc1">
    <HolePosition position="0.01 0 0.005" direction="0 0 1"/>
    <CounterBore id="cb1" diameter="0.012" length="0.004"><Thread pitch="0.0015" extent="finite"/></CounterBore>
    <HoleComponent id="hc1" diameter="0.008" extent="fromTo"/>
  </HoleFeature>
  <DatumDesignFeature id="dt1" controlDirections="1 0 0" derived="true"/>
</FeatureDescriptions>
<ProductRevisionView id="p1" type="solid"/>
<ConstructionGeometry id="cg1"><PolyTriangle dimension="3" type="strip" points="0 0 0 1 0 0 0 1 0"/></ConstructionGeometry>
)XML",
     [](Document& d) {
         auto* fd = First<FeatureDescriptions>(&d, "FeatureDescriptions");
         // The owner stands after the element that refers to it. References are resolved against
         // the whole document, so the order of the elements does not matter.
         EXPECT_EQ(fd->ResolveOwnerURI(), d.ResolveId("p1"));
         ASSERT_EQ(fd->NumberOfContinuousJoinDesignFeatures(), 1u);
         // The arc weld is listed under its base class, continuous joins. The exact class test
         // after the cast makes the accessors of the derived class usable.
         auto* weld = static_cast<ArcWeldDesignFeature*>(fd->GetContinuousJoinDesignFeature(0));
         EXPECT_TRUE(weld->IsExactly(norixClassArcWeldDesignFeature));
         EXPECT_EQ(weld->GetSubType(), String("FilletWeld"));
         EXPECT_DOUBLE_EQ(weld->GetBeadRadius(), 0.002);
         EXPECT_EQ(weld->GetGrooveType(), eGrooveEnumFlaredBevel);
         EXPECT_EQ(weld->GetContour(), eContourEnumFlush);
         EXPECT_TRUE(weld->GetHasFillet());
         // An attribute that the file leaves out is reported as absent, unlike hasFillet above,
         // which is there with the value true.
         EXPECT_FALSE(weld->HasStaggered());
         ASSERT_EQ(weld->NumberOfReferences(), 1u);
         EXPECT_EQ(weld->GetReference(0)->GetType(), eGDERelationshipTypeImplementation);
         auto* cg = static_cast<ConstructionGeometry*>(weld->GetReference(0)->ResolveTargetURI());
         ASSERT_NE(cg, nullptr);
         auto* strip = static_cast<PolyTriangle*>(cg->GetSurface(0));
         EXPECT_EQ(strip->GetType(), ePolyTriangleEnumStrip);
         // Three points of dimension 3 give nine coordinates in one flat list.
         EXPECT_EQ(strip->GetPoints().Count(), 9u);
         // Only the hole is a Feature. The weld and the datum are design features, a separate
         // branch of the class tree, and each is counted by its own accessor.
         ASSERT_EQ(fd->NumberOfFeatures(), 1u);
         auto* hole = static_cast<HoleFeature*>(fd->GetFeature(0));
         EXPECT_EQ(hole->GetOrientation(), eHoleOrientationTypeCoaxial);
         EXPECT_EQ(hole->GetDirection(), norix_api::Vector(0, 0, -1));
         Array<Handle> seq;
         // The sequence is resolved in the order of the attribute, "cb1 hc1". HolePosition stands
         // first among the children but is not named there, so the counterbore is item 0.
         ASSERT_TRUE(hole->ResolveSequenceRefs(seq).Ok());
         ASSERT_EQ(seq.Count(), 2u);
         EXPECT_TRUE(seq[0].GetObject()->IsExactly(norixClassCounterBore));
         auto* cb = static_cast<CounterBore*>(seq[0].GetObject());
         ASSERT_NE(cb->GetThread(), nullptr);
         EXPECT_DOUBLE_EQ(cb->GetThread()->GetPitch(), 0.0015);
         EXPECT_EQ(static_cast<HoleComponent*>(seq[1].GetObject())->GetExtent(), eHoleExtentTypeFromTo);
         auto* datum = static_cast<DatumDesignFeature*>(fd->GetDatumDesignFeature(0));
         // The text "1 0 0" is read as whole numbers here, while the direction attribute of the
         // hole gives a vector of doubles.
         EXPECT_EQ(datum->GetControlDirections(), (Array<int>{1, 0, 0}));
     }},
    {"units, properties and layers",
     R"XML(<Unit id="mm"><Metre prefix="milli"/></Unit>
<Unit id="dens"><Kilogram/><Metre exponent="-3"/></Unit>
<ProductRevisionView id="p1" type="solid" propertyRefs="#lay">
  <PropertyGroup>
    <MassProperty determination="asserted"><ValueWithUnit value="2.5" unitRef="#dens"/></MassProperty>
    <CentreOfMass value="0.1 0.2 0.3"/>
    <DisplayPreferences unitRef="#mm"/>
    <LayerVisibility name="F" default="1"><LayerRange start="3" end="5"/></LayerVisibility>
  </PropertyGroup>
</ProductRevisionView>
<Layer id="lay" value="4"/>
)XML",
     [](Document& d) {
         auto* p = First<ProductRevisionView>(&d, "ProductRevisionView");
         PropertyGroup* g = p->GetPropertyGroup();
         // The four children of the group are numbered in document order, and the casts below rely
         // on that: 0 mass, 1 centre, 2 display preferences, 3 layer visibility. The layer that
         // propertyRefs names is not one of them.
         ASSERT_EQ(g->NumberOfProperties(), 4u);
         auto* mass = static_cast<MassProperty*>(g->GetProperty(0));
         EXPECT_EQ(mass->GetDetermination(), ePropertyDeterminationEnumAsserted);
         ASSERT_NE(mass->GetValueWithUnit(), nullptr);
         EXPECT_DOUBLE_EQ(mass->GetValueWithUnit()->GetValue(), 2.5);
         // The density is built from base units, one Kilogram and one Metre with exponent -3,
         // which together are kilograms per cubic metre. A Metre with a prefix, as in "mm", scales
         // instead.
         auto* dens = static_cast<Unit*>(mass->GetValueWithUnit()->ResolveUnitURI());
         ASSERT_NE(dens, nullptr);
         EXPECT_EQ(dens->NumberOfKilograms(), 1u);
         EXPECT_DOUBLE_EQ(dens->GetMetre(0)->GetExponent(), -3);
         EXPECT_EQ(static_cast<CentreOfMass*>(g->GetProperty(1))->GetValue(), norix_api::Vector(0.1, 0.2, 0.3));
         auto* mm = static_cast<Unit*>(static_cast<DisplayPreferences*>(g->GetProperty(2))->ResolveUnitURI());
         EXPECT_EQ(mm->GetMetre(0)->GetPrefix(), eUnitPrefixTypeMilli);
         EXPECT_EQ(mm->GetMetre(0)->GetPrefix().ToString(), String("milli"));
         auto* vis = static_cast<LayerVisibility*>(g->GetProperty(3));
         EXPECT_EQ(vis->GetLayerRanges()[0]->GetEnd(), 5);
         Array<Handle> props;
         // An attribute can be resolved by its name as well as by an accessor. The answer is a
         // list of handles even when only one element is named.
         ASSERT_TRUE(p->ResolveAttributeValue("propertyRefs", props).Ok());
         ASSERT_EQ(props.Count(), 1u);
         EXPECT_EQ(static_cast<Layer*>(props[0].GetObject())->GetValue(), 4);
     }},
    {"annotation instance and display",
     R"XML(<UserDefinedSymbol id="uds"><Ann3DUserDefinedSymbolText><Ann3DText><Ann3DTextItem>M8 x 1.25</Ann3DTextItem></Ann3DText></Ann3DUserDefinedSymbolText></UserDefinedSymbol>
<UserDefinedSymbolDisplay id="disp" parallelToScreen="true" textHeight="0.005">
  <Plane origin="0 0 0" xAxis="1 0 0" zAxis="0 0 1"/>
  <ConstructionGeometry><Line origin="0 0 0" direction="1 0 0" startT="0" endT="0.01"/></ConstructionGeometry>
</UserDefinedSymbolDisplay>
<Ann3DInstance id="ai" instancedRef="#uds" displayRef="#disp"/>
)XML",
     [](Document& d) {
         auto* ai = First<Ann3DInstance>(&d, "Ann3DInstance");
         auto* uds = static_cast<UserDefinedSymbol*>(ai->ResolveInstancedURI());
         // The display is a UserDefinedSymbolDisplay, handled here through its base class; the
         // class test below confirms that it is one.
         auto* disp = static_cast<Ann3DDisplay*>(ai->ResolveDisplayURI());
         ASSERT_TRUE(uds && disp);
         EXPECT_TRUE(disp->Is(norixClassAnn3DDisplay));
         // Each level of the nested text is fetched as the first child of the one above. There is
         // no null check between the steps, so the body has to keep all of these levels.
         Ann3DText* text = uds->GetUserDefinedSymbolText(0)->GetText(0);
         String item;
         ASSERT_TRUE(text->GetItem(0)->GetContent(item).Ok());
         EXPECT_EQ(item, String("M8 x 1.25"));
         ASSERT_NE(disp->GetDisplayPlane(), nullptr);
         EXPECT_EQ(disp->GetDisplayPlane()->GetZAxis(), norix_api::Vector(0, 0, 1));
         EXPECT_TRUE(disp->GetParallelToScreen());
         auto* line = static_cast<Line*>(disp->GetGeometry(0)->GetCurve(0));
         EXPECT_DOUBLE_EQ(line->GetEndT(), 0.01);
         // The filter compares the attribute with the text as it was written, '#' included; it
         // does not follow the reference.
         Array<Object*> sel;
         ASSERT_TRUE(d.SelectElements("//Ann3DInstance[@instancedRef='#uds']", sel).Ok());
         ASSERT_EQ(sel.Count(), 1u);
         EXPECT_EQ(sel[0], ai);
     }},
    {"elements and attributes the model does not describe are kept",
     R"XML(<ProductRevisionView id="p1" type="solid" vendorFlag="x&amp;y">
  <VendorBlock id="vb" level="2">some <![CDATA[text]]><Instance id="inner" partRef="#p1"/></VendorBlock>
</ProductRevisionView>
)XML",
     [](Document& d) {
         auto* p = First<ProductRevisionView>(&d, "ProductRevisionView");
         String v;
         // An attribute that the model has no accessor for is still readable by name, and its
         // "&amp;" has been turned back into '&'.
         ASSERT_TRUE(p->GetAttributeValue("vendorFlag", v).Ok());
         EXPECT_EQ(v, String("x&y"));
         Object* block = p->GetElement(0);
         EXPECT_EQ(block->GetClassName(), String("VendorBlock"));
         // An element of an unknown name is kept as a plain Object. Its class name is the tag, and
         // its class number is the one for no class.
         EXPECT_EQ(block->GetClassId(), norixClassNone);
         // The content joins the plain text "some " with the CDATA section "text". The Instance
         // that follows adds nothing to it.
         ASSERT_TRUE(block->GetContent(v).Ok());
         EXPECT_EQ(v, String("some text"));
         // A known element inside an unknown one is still part of the model.
         auto* inner = static_cast<Instance*>(d.ResolveId("inner"));
         ASSERT_NE(inner, nullptr);
         // A known element below the unknown block is indexed by its id and resolves its own
         // references like any other.
         EXPECT_EQ(inner->ResolvePartURI(), p);
     }},
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a case would be
// shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Documents : public ::testing::TestWithParam<Case> {};

TEST_P(Documents, ReadThroughTheAccessorsAndSurviveSaveAndLoad)
{
    const Case& c = GetParam();
    Loaded first = Load(Doc(c.body));
    ASSERT_NE(first.doc, nullptr) << Messages(first.result);
    // Notes do not make a result fail, so the case with the unknown VendorBlock passes here
    // although the loader may have something to say about it.
    ASSERT_TRUE(first.result.Ok()) << Messages(first.result);
    c.check(*first.doc);

    // Saved and read again: the same objects, attributes and references, and the
    // second save writes the same bytes as the first.
    std::string saved = Save(*first.doc);
    Loaded second = Load(saved, "saved.plmxml");
    ASSERT_NE(second.doc, nullptr) << Messages(second.result) << saved;
    ASSERT_TRUE(second.result.Ok()) << Messages(second.result);
    // The same checks on the reloaded document catch anything that the first save dropped or
    // altered, which comparing two saves with each other would miss.
    c.check(*second.doc);
    EXPECT_EQ(Save(*second.doc), saved);
}

INSTANTIATE_TEST_SUITE_P(Model, Documents, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n;
                             // Test names may hold only letters, digits and underscores. The cast
                             // is needed because isalnum is undefined for a negative char.
                             for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

// ---- broken files

struct Broken {
    // One damaged text and what the loader must say about it. The field where is looked for inside
    // the message, so an entry ending in a colon leaves the line open. documentKept separates
    // texts that give no document from those that load with errors reported.
    const char* name;
    std::string text;
    int code;
    const char* where;  // "file:line" the message names
    bool documentKept;
};

// The lines follow from the two header lines. In "mismatched tags" the wrong end tag is on the
// third line of the body, so 5 is expected. Where an element is spread over two lines, as
// "partRef" is in the unresolved reference, the message names the line on which the element
// starts, 3 and not 4. The cut at 150 characters falls inside the InstanceGraph start tag.
const Broken kBroken[] = {
    {"truncated", Doc("<ProductDef>\n<InstanceGraph>\n").substr(0, 150), norix_api::kErrorXml, "broken.plmxml:", false},
    {"mismatched tags", Doc("<ProductDef>\n  <InstanceGraph>\n  </ProductDef>\n"), norix_api::kErrorXml, "broken.plmxml:5", false},
    {"not xml", "this is not a document", norix_api::kErrorXml, "broken.plmxml:1", false},
    {"empty file", "", norix_api::kErrorXml, "broken.plmxml:", false},
    {"other root element", "<?xml version=\"1.0\"?>\n<Assembly/>\n", norix_api::kErrorNotADocument, "broken.plmxml:2", false},
    {"other namespace", "<PLMXML xmlns=\"urn:other\"/>", norix_api::kErrorNotADocument, "broken.plmxml:1", false},
    {"unresolved reference", Doc("<Instance id=\"i1\"\n partRef=\"#missing\"/>\n"), norix_api::kErrorUnresolved,
     "broken.plmxml:3", true},
    {"unresolved reference in a list", Doc("<ProductDef>\n<ProductRevisionView instanceRefs=\"i1 nowhere\"/>\n<Instance id=\"i1\"/></ProductDef>\n"),
     norix_api::kErrorUnresolved, "broken.plmxml:4", true},
    {"duplicate id", Doc("<Instance id=\"a\"/>\n<Instance id=\"a\"/>\n"), norix_api::kErrorDuplicateId, "broken.plmxml:4", true},
    {"unresolved reference of a referenced element",
     Doc("<ProductDef>\n<ProductRevisionView instanceRefs=\"i1\"/>\n<Instance id=\"i1\"\n partRef=\"#missing\"/></ProductDef>\n"),
     norix_api::kErrorUnresolved, "broken.plmxml:5", true},
};

void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

class BrokenFiles : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenFiles, GiveAnErrorNamingFileAndLine)
{
    const Broken& b = GetParam();
    Loaded l = Load(b.text, "broken.plmxml");
    EXPECT_FALSE(l.result.Ok());
    // A load may report several things, so the entry is picked out by its code rather than taken
    // from the front.
    const norix_api::Error* e = l.result.FindCode(b.code);
    ASSERT_NE(e, nullptr) << Messages(l.result);
    EXPECT_NE(e->message.ToUtf8().find(b.where), std::string::npos) << e->message.ToUtf8();
    // Malformed XML and a wrong root leave nothing to return. A missing target or a repeated id is
    // an error too, yet the rest of the document is usable and comes back.
    EXPECT_EQ(l.doc != nullptr, b.documentKept);
}

INSTANTIATE_TEST_SUITE_P(Model, BrokenFiles, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<Broken>& info) {
                             std::string n;
                             for (char ch : std::string(info.param.name)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

TEST(BrokenFiles, AnUnknownElementIsANoteAndTheLoadGoesOn)
{
    Loaded l = Load(Doc("<Gizmo a=\"1\"/>\n<Gizmo/>\n"), "notes.plmxml");
    ASSERT_NE(l.doc, nullptr);
    EXPECT_TRUE(l.result.Ok());
    ASSERT_EQ(l.result.Count(), 1u) << Messages(l.result);  // one note per unknown element name
    // Severity 1 marks a note, which leaves Ok() true. The note names the first Gizmo, on the
    // third line of the text; the second one adds no entry.
    EXPECT_EQ(l.result.GetError(0).severity, 1);
    EXPECT_NE(l.result.GetError(0).message.ToUtf8().find("notes.plmxml:3"), std::string::npos);
}

TEST(BrokenFiles, AnUnknownElementNameOfAnyBytesIsSavedAsItWasRead)
{
    // Not UTF-8: an overlong form of a control character, and a byte no text has.
    const std::string name = "Gizmo\xC0\x92\xFF";
    Loaded l = Load(Doc("<" + name + " a=\"1\"/>\n"));
    ASSERT_NE(l.doc, nullptr) << Messages(l.result);
    std::string saved = Save(*l.doc);
    // The tag has to come out byte for byte, without escaping or replacing the bytes that are not
    // UTF-8. The loader must then accept its own output again, which the second round shows.
    EXPECT_NE(saved.find("<" + name + " a=\"1\"/>"), std::string::npos) << saved;
    Loaded again = Load(saved);
    ASSERT_NE(again.doc, nullptr) << Messages(again.result);
    EXPECT_EQ(Save(*again.doc), saved);
}

TEST(BrokenFiles, AValueOfTheWrongTypeIsKeptAsText)
{
    Loaded l = Load(Doc("<Layer id=\"l\" value=\"four\"/>\n"));
    ASSERT_NE(l.doc, nullptr);
    EXPECT_TRUE(l.result.Ok());
    // The bad value is reported although Ok() holds, so a caller has to look for the code to learn
    // of it.
    ASSERT_NE(l.result.FindCode(norix_api::kErrorBadValue), nullptr);
    auto* layer = static_cast<Layer*>(l.doc->ResolveId("l"));
    int v = -1;
    // Reading the value as a number fails, while the text stays in the element and is saved
    // unchanged. A load followed by a save therefore loses nothing that it could not understand.
    EXPECT_FALSE(layer->GetValue(v).Ok());
    EXPECT_NE(Save(*l.doc).find("value=\"four\""), std::string::npos);
}

TEST(BrokenFiles, DeepNestingDoesNotExhaustTheStack)
{
    std::string body;
    // At this depth a function that called itself once for each level would run out of stack. The
    // limit applies to the load, to the save and to the destruction of the tree when the test
    // ends.
    const int depth = 200000;
    for (int i = 0; i < depth; ++i) body += "<Wrap>";
    for (int i = 0; i < depth; ++i) body += "</Wrap>";
    Loaded l = Load(Doc(body));
    ASSERT_NE(l.doc, nullptr) << Messages(l.result);
    std::string saved = Save(*l.doc);
    // One level takes 13 bytes, 6 for "<Wrap>" and 7 for "</Wrap>", so all levels come to
    // 2,600,000. The header more than makes up for an innermost element written in the short form.
    EXPECT_GT(saved.size(), static_cast<std::size_t>(depth) * 13);
}

TEST(BrokenFiles, AMissingFileOrAFolderIsAnError)
{
    auto dir = testsupport::ScratchDir("missing");
    std::filesystem::create_directories(dir / "parts");
    // One path that does not exist and two folders. On some systems a folder can be opened like a
    // file and fails only when it is read, so both the open and the read have to be checked.
    for (const auto& path : {dir / "none.plmxml", dir / "parts", dir}) {
        Document* d = nullptr;
        Result r = Document::Load(String(path.string()), &d);
        EXPECT_EQ(d, nullptr) << path;
        EXPECT_NE(r.FindCode(norix_api::kErrorFile), nullptr) << path;
    }
    // A reference whose file part names a folder resolves to nothing, with an error.
    std::ofstream(dir / "top.plmxml") << Doc("<Instance id=\"i\" partRef=\"parts/#wheel\"/>\n");
    Document* d = nullptr;
    // The load succeeds because a reference into another file is not followed until someone
    // resolves it. The error appears only in the ResolvePartURI call below.
    ASSERT_TRUE(Document::Load(String((dir / "top.plmxml").string()), &d).Ok());
    std::unique_ptr<Document> doc(d);
    Handle h;
    EXPECT_FALSE(static_cast<Instance*>(doc->ResolveId("i"))->ResolvePartURI(h).Ok());
}

// ---- building a document the way the JT reader does, then saving and loading it

TEST(Building, NumberListsKeepTheirLongestNumbersWhole)
{
    // Each number at the longest shortest form a double has, and the words of the
    // values that have no digits.
    const double inf = std::numeric_limits<double>::infinity();
    Array<double> numbers{-2.2250738585072014e-308, -4.9406564584124654e-324, -1.7976931348623157e308,
                          -0.0, std::nan(""), inf, -inf, -1.2345678901234567e-100};
    auto doc = std::make_unique<Document>();
    ProductDef* pd = doc->AddProductDef();
    // An element made with an owner is placed under it and belongs to it from then on, so the
    // tests never delete such an element themselves.
    auto* t = new Transform(pd);
    ASSERT_TRUE(t->SetContent(numbers).Ok());
    std::string scratch;
    // The smallest double is given with 17 digits above but comes out as "-5e-324", since one
    // digit is enough to read back the same value. Negative zero keeps its sign, and the last text
    // has all 17 digits because none can be dropped.
    EXPECT_EQ(t->ContentText(scratch), "-2.2250738585072014e-308 -5e-324 -1.7976931348623157e+308 -0 NaN INF -INF "
                                "-1.2345678901234567e-100");
    Array<double> back;
    ASSERT_TRUE(t->GetContent(back).Ok());
    ASSERT_EQ(back.Count(), numbers.Count());
    for (std::size_t i = 0; i < back.Count(); ++i) {
        // A NaN has many bit patterns, and its text keeps only that it is one. It is still covered
        // by the count and by the expected text.
        if (std::isnan(numbers[i])) continue;
        // Bits are compared instead of values because -0.0 == 0.0 would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i]), std::bit_cast<std::uint64_t>(numbers[i])) << i;
    }
}

TEST(Building, WholeNumbersSaveInTheShortestFormThatReadsBack)
{
    // Every whole number around the point where the exponent form becomes the shorter,
    // and the values next to whole ones, as the C++ library writes them.
    Array<double> numbers;
    // Items() gives access to the array's own vector, so what is pushed here ends up in numbers.
    std::vector<double>& values = numbers.Items();
    // The change of form lies inside this range. For 100000 the exponent form "1e+05" is one
    // character shorter and is used. For 10000 both forms take five characters and the plain one
    // is kept, and 100001 cannot be shortened.
    for (int i = -100001; i <= 100001; ++i) values.push_back(i);
    for (double v : {-0.0, 0.5, -0.5, 99999.5, 1e5, -1e5, 1e6, 2147483648.0, -2147483649.0, 1e300})
        values.push_back(v);
    // nextafter towards -1e300 and 1e300 gives the nearest double below and above each value.
    // Around 0 these are the smallest numbers there are. A shortcut that takes nearly whole
    // numbers for whole ones would fail here.
    for (double v : {0.0, 1.0, 99999.0, -99999.0, 1e5})
        for (double to : {-1e300, 1e300}) values.push_back(std::nextafter(v, to));
    std::string expected;
    for (double v : values) {
        // The shortest form of a double needs at most 24 characters, so the error code of to_chars
        // is not looked at.
        char text[32];
        if (!expected.empty()) expected += ' ';
        expected.append(text, std::to_chars(text, text + sizeof text, v).ptr);
    }
    auto doc = std::make_unique<Document>();
    auto* t = new Transform(doc->AddProductDef());
    ASSERT_TRUE(t->SetContent(numbers).Ok());
    std::string scratch;
    // Compared outside EXPECT_EQ, since a failure would otherwise print two texts of more than
    // 200,000 numbers each.
    EXPECT_TRUE(t->ContentText(scratch) == expected);
}

TEST(Building, TransformsSaveAsLoadedWhateverTheRoundingMode)
{
    // A host may change the rounding mode between a load and a save.
    const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 ";
    // Values such as 0.31 or 123.456 have no exact double. Arithmetic on the way between text and
    // number could therefore end on a neighbouring value, or on other digits, when the processor
    // rounds in another direction.
    const std::vector<std::string> contents = {
        identity + "0.31 5.34 -1.44 1",
        identity + "0.1 0.2 0.7 1",
        identity + "1e-07 -1.2345678 0.1234567 1",
        identity + "16383 -0.0016383 3.15 1",
        identity + "0.1 123.456 0.7 1",
    };
    std::string body = "<ProductDef id=\"pd\">\n";
    for (const std::string& c : contents) body += "<Transform>" + c + "</Transform>\n";
    body += "</ProductDef>\n";
    Loaded l = Load(Doc(body));
    ASSERT_NE(l.doc, nullptr) << Messages(l.result);
    for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(std::fesetround(mode), 0);
        const std::string saved = Save(*l.doc);
        // The normal mode comes back directly after the save, before anything is compared. The
        // mode belongs to the whole thread and would otherwise reach the code of the test itself
        // and the tests after it.
        std::fesetround(FE_TONEAREST);
        for (const std::string& c : contents) EXPECT_NE(saved.find("<Transform>" + c + "</Transform>"), std::string::npos) << c;
        // And loaded under it, saved under round-to-nearest.
        ASSERT_EQ(std::fesetround(mode), 0);
        // The opposite order: the numbers are read under the changed mode and written under the
        // normal one. A value that was read one step off would show in the saved text.
        Loaded other = Load(Doc(body));
        std::fesetround(FE_TONEAREST);
        ASSERT_NE(other.doc, nullptr) << Messages(other.result);
        const std::string back = Save(*other.doc);
        for (const std::string& c : contents) EXPECT_NE(back.find("<Transform>" + c + "</Transform>"), std::string::npos) << c;
    }
}

TEST(Building, MovesOfEveryNumberFormSaveAsTheyWereLoaded)
{
    // A translation's number as the C++ library writes it and in the forms close to it: each
    // must save as it was loaded, whether the load kept it as three numbers or as text.
    std::vector<std::string> numbers = {"0.0", "00.1", ".5", "5.", "+5", "1e2", "1E2", "0.10", "-0", "1.50", "01",
                                        "0.000", "-.5", "1..2", "1.2.3", "--1", "0x10"};
    // The decimal point is moved through and beyond each row of digits. For "105" the point at -2
    // gives "0.00105", at 0 "0.105", at 2 "10.5", at 3 "105" and at 5 "10500". The rows of 15 to
    // 17 digits reach the limit of what a double can hold.
    for (const std::string digits : {"1", "12", "105", "1001", "123456789012345", "1234567890123456",
                                     "12345678901234567", "999999999999999", "3", "30"})
        for (int point = -20; point <= 20; ++point) {
            std::string text;
            if (point <= 0) text = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
            else if (static_cast<std::size_t>(point) >= digits.size())
                text = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
            else text = digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
            double value = 0;
            // The value is needed only for its shortest spelling, which is tested beside the
            // written one. For "12" with the point at -5 these are "0.0000012" and "1.2e-06". With
            // both signs that makes four entries for each place of the point.
            std::from_chars(text.data(), text.data() + text.size(), value);
            char shortest[32];
            for (const std::string& form : {text, std::string(shortest, std::to_chars(shortest, shortest + 32, value).ptr)})
                for (const char* sign : {"", "-"}) numbers.push_back(sign + form);
        }
    const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 ";
    std::string body = "<ProductDef id=\"pd\">\n";
    // Each number stands as the first and as the third part of the translation, so both places are
    // tried within one element.
    for (const std::string& n : numbers) body += "<Transform>" + identity + n + " 0 " + n + " 1</Transform>\n";
    body += "</ProductDef>\n";
    Loaded l = Load(Doc(body));
    ASSERT_NE(l.doc, nullptr) << Messages(l.result);
    const std::string saved = Save(*l.doc);
    for (const std::string& n : numbers)
        EXPECT_NE(saved.find("<Transform>" + identity + n + " 0 " + n + " 1</Transform>"), std::string::npos) << n;
}

TEST(Building, TransformsComeBackBitForBitThroughLoadAndSave)
{
    // Pure moves and their near misses: each must read and save as its text does when
    // it is set as text.
    const std::string identity = "1 0 0 0 0 1 0 0 0 0 1 0 ";
    // The list mixes contents that are plain moves with some that only look like them: another
    // spelling of a number, a doubled space, a tab, a trailing space, a last number other than 1,
    // a -0 in the matrix, too few or too many numbers, and a letter. A compact form for moves must
    // leave each text as it was.
    const std::vector<std::string> contents = {
        identity + "0 0 0 1",
        identity + "0.01 -0 1e-05 1",
        identity + "-2.2250738585072014e-308 5e-324 1.7976931348623157e+308 1",
        // Around what a move packs into: short decimals of at most seven places.
        identity + "16383 -16383 0.0016383 1",
        identity + "16384 -16384 1638.4 1",
        identity + "1e-07 -1.2345678 0.1234567 1",
        identity + "0.1 0.2 0.30000000000000004 1",
        identity + "1.36 -3.15 0.5 1",
        identity + "0.010 0 0 1",  // not the shortest form
        identity + "+5 0 0 1",
        identity + "NaN INF -INF 1",
        identity + "1  2 3 1",
        identity + "1\t2 3 1",
        identity + "1 2 3 1 ",
        identity + "1 2 3 2",
        identity + "1 2 1",
        identity + "1 2 3 4 1",
        identity + "a 2 3 1",
        "1 0 0 0 0 1 0 0 0 0 1 -0 1 2 3 1",
        "1.0 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1",
        "0 1 0 0 -1 0 0 0 0 0 1 0 4 5 6 1",
    };
    std::string body = "<ProductDef id=\"pd\">\n";
    for (const std::string& c : contents) body += "<Transform>" + c + "</Transform>\n";
    body += "</ProductDef>\n";
    Loaded l = Load(Doc(body));
    ASSERT_NE(l.doc, nullptr) << Messages(l.result);
    const std::string saved = Save(*l.doc);
    for (const std::string& c : contents) EXPECT_NE(saved.find("<Transform>" + c + "</Transform>"), std::string::npos) << c;

    // Turns doubles into their bit patterns, so that -0 and NaN can be compared exactly; as
    // values, a NaN would not even equal itself.
    auto bits = [](const double* v, std::size_t n) {
        std::vector<std::uint64_t> out;
        for (std::size_t i = 0; i < n; ++i) out.push_back(std::bit_cast<std::uint64_t>(v[i]));
        return out;
    };
    auto matrix = [&](const norix_api::Transf& t) {
        double m[16];
        t.ToMatrix4x4(m);
        return bits(m, 16);
    };
    Object* pd = l.doc->GetElement(0);
    // The loop below pairs element i with text i, which holds only if every content became exactly
    // one element.
    ASSERT_EQ(pd->NumberOfElements(), contents.size());
    auto memory = std::make_unique<Document>();
    ProductDef* made = memory->AddProductDef();
    for (std::size_t i = 0; i < contents.size(); ++i) {
        SCOPED_TRACE(contents[i]);
        Object* loaded = pd->GetElement(i);
        // Holds the same text as the loaded element but was set through the API, so the two must
        // agree in everything that can be read from them.
        auto* text = new Transform(made);
        ASSERT_TRUE(text->SetContent(String(contents[i])).Ok());
        String a, b;
        ASSERT_TRUE(loaded->GetContent(a).Ok());
        ASSERT_TRUE(text->GetContent(b).Ok());
        EXPECT_EQ(a.ToUtf8(), b.ToUtf8());
        Array<double> na, nb;
        // For contents that do not read as numbers both calls fail, and then the messages have to
        // be the same as well. The arrays are compared either way.
        EXPECT_EQ(Messages(loaded->GetContent(na)), Messages(text->GetContent(nb)));
        EXPECT_EQ(bits(na.Data(), na.Count()), bits(nb.Data(), nb.Count()));
        norix_api::Transf ta, tb;
        Result ra = loaded->GetContent(ta), rb = text->GetContent(tb);
        EXPECT_EQ(Messages(ra), Messages(rb));
        EXPECT_EQ(matrix(ta), matrix(tb));
        // A content that makes no transform, such as one with 15 or 17 numbers, has been compared
        // in its failure and has nothing more to offer.
        if (!ra.Ok()) continue;
        // Set as a transform, it reads back bit for bit and saves as its numbers do.
        auto* set = new Transform(made);
        auto* numbers = new Transform(made);
        ASSERT_TRUE(set->SetContent(ta).Ok());
        ASSERT_TRUE(numbers->SetContent(nb).Ok());
        norix_api::Transf back;
        ASSERT_TRUE(set->GetContent(back).Ok());
        EXPECT_EQ(matrix(back), matrix(ta));
        std::string scratch, other;
        // One element was filled from a transform and the other from sixteen numbers, and they
        // must print the same text. How a value was put in may not show in the file.
        EXPECT_EQ(set->ContentText(scratch), numbers->ContentText(other));
    }
    // The document built in memory now holds the odd texts as well as the two extra elements for
    // each valid transform. Its save has to survive a load and a second save unchanged.
    const std::string inMemory = Save(*memory);
    Loaded again = Load(inMemory);
    ASSERT_NE(again.doc, nullptr) << Messages(again.result);
    EXPECT_EQ(Save(*again.doc), inMemory);
}

TEST(Building, ObjectsMadeInMemoryGetIdsForTheirReferences)
{
    auto doc = std::make_unique<Document>();
    doc->SetAuthor("Morvane");
    ProductDef* pd = doc->AddProductDef();
    ASSERT_TRUE(pd->SetRevision("1.0").Ok());
    InstanceGraph* ig = pd->AddInstanceGraph();
    // Made without an owner, so it belongs to nobody until AddPart places it in the graph.
    auto* view = new ProductRevisionView();
    ASSERT_TRUE(ig->AddPart(view).Ok());
    view->SetType(ePartTypeSolid);
    view->SetName("Bracket");
    Instance* inst = ig->AddInstance();
    // The reference is made to the object itself. Neither the view nor the instance has an id yet;
    // the save has to give them one before it can write partRef and rootRefs.
    ASSERT_TRUE(inst->SetPartURI(Handle(view)).Ok());
    ASSERT_TRUE(ig->AddRootRef(inst).Ok());
    auto* t = new Transform(inst);
    norix_api::Transf m;
    // Written row by row, with the translation at the end of the first three rows. This is the
    // layout that At(row, 3) reads; in the saved text the three values stand together near the
    // end.
    double v[16] = {1, 0, 0, 0.1, 0, 1, 0, 0.2, 0, 0, 1, 0.3, 0, 0, 0, 1};
    m.FromMatrix4x4(v);
    ASSERT_TRUE(t->SetContent(m).Ok());
    // A representation carries in-memory handles beside its location; they are not written.
    Representation* rep = view->AddRepresentation();
    rep->SetFormat(eRepresentationFormatTypeXT);
    rep->SetName("XTBrep");
    CompoundRep* cr = rep->AddCompoundRep();
    cr->SetExternalRefURI("#PLMXML(JT/type[@name='XT']/part[@name='Bracket']/body[@index='0'])");
    // Its address alone matters: it stands for some object in memory that a handle can point to.
    // The variable has to outlive the document's use of the handle.
    int body = 42;
    ASSERT_TRUE(cr->AddHandle(Handle(&body, "XT")).Ok());
    ASSERT_EQ(cr->NumberOfHandles(), 1u);
    EXPECT_EQ(cr->GetHandle(0).GetData(), &body);
    norix_api::Reference loc;
    // The one location attribute carries both things at once, the URI as text and the handle as a
    // pointer. Reading it as a Reference shows both parts.
    ASSERT_TRUE(cr->GetAttributeValue("location", loc).Ok());
    ASSERT_EQ(loc.GetHandles().Count(), 1u);
    EXPECT_EQ(loc.GetURIs().Count(), 1u);
    // A data set that points at the JT model in memory.
    auto* ads = new AssociatedDataSet(view);
    ads->SetRole("source");
    auto* ds = new DataSet(doc.get());
    // The data set is a child of the document and is only referred to from here, so this reference
    // also depends on an id given by the save.
    ads->SetDataSetURI(Handle(ds));
    auto* file = new ExternalFile(doc.get());
    ds->AddMemberURI(Handle(file));
    file->SetFormat("JT");
    file->SetLocationURI(Handle(&body, "JT"));

    std::string saved = Save(*doc);
    // The whole text is searched, so no other value in this document may contain these two digits.
    // What is kept in memory must not leak into the file.
    EXPECT_EQ(saved.find("42"), std::string::npos);
    Loaded back = Load(saved);
    ASSERT_TRUE(back.result.Ok()) << Messages(back.result) << saved;
    InstanceGraph* ig2 = back.doc->GetProductDef(0)->GetInstanceGraph(0);
    auto* inst2 = static_cast<Instance*>(ig2->ResolveRootRef(0));
    ASSERT_NE(inst2, nullptr);
    auto* view2 = static_cast<ProductRevisionView*>(inst2->ResolvePartURI());
    ASSERT_NE(view2, nullptr);
    EXPECT_EQ(view2->GetName(), String("Bracket"));
    EXPECT_EQ(view2->GetType(), ePartTypeSolid);
    norix_api::Transf m2;
    ASSERT_TRUE(inst2->GetTransform()->GetContent(m2).Ok());
    // The comparison is exact, which works because the saved digits read back to the same doubles.
    EXPECT_TRUE(m2 == m);
    EXPECT_EQ(back.doc->GetAuthor(), String("Morvane"));
    CompoundRep* cr2 = view2->GetRepresentation(0)->GetCompoundRep(0);
    EXPECT_EQ(cr2->GetExternalRefURI(), String("#PLMXML(JT/type[@name='XT']/part[@name='Bracket']/body[@index='0'])"));
    // After the reload only the URI is left. Whoever needs the handles has to add them again.
    EXPECT_EQ(cr2->NumberOfHandles(), 0u);
    auto* ads2 = First<AssociatedDataSet>(back.doc.get(), "AssociatedDataSet");
    auto* ds2 = static_cast<DataSet*>(ads2->ResolveDataSetURI());
    ASSERT_NE(ds2, nullptr);
    // The file's format is an ordinary attribute and survives, unlike the handle that was set as
    // its location.
    EXPECT_EQ(static_cast<ExternalFile*>(ds2->ResolveMemberURI(0))->GetFormat(), String("JT"));
}

TEST(Building, AnElementReferringToItselfGetsAnIdOnSave)
{
    // The id's slot comes after the attributes the save is walking; it must not move
    // them under the walk (the sanitizers see it when their storage grows).
    auto doc = std::make_unique<Document>();
    auto* ds = new DataSet(doc.get());
    // The only reference to this element comes from the element itself, so the need for an id is
    // discovered while its own attributes are being written.
    ASSERT_TRUE(ds->AddMemberURI(Handle(ds)).Ok());
    ds->SetType("loop");
    std::string saved = Save(*doc);
    Loaded back = Load(saved);
    ASSERT_TRUE(back.result.Ok()) << Messages(back.result) << saved;
    auto* ds2 = First<DataSet>(back.doc.get(), "DataSet");
    ASSERT_NE(ds2, nullptr) << saved;
    EXPECT_EQ(ds2->ResolveMemberURI(0), ds2) << saved;
    EXPECT_EQ(ds2->GetType(), String("loop"));
}

TEST(Building, ElementsMoveAndDeletedTargetsResolveToNothing)
{
    Loaded l = Load(Doc("<ProductDef id=\"a\"><Material id=\"m\"/></ProductDef><ProductDef id=\"b\"/>\n"
                        "<Instance id=\"i\" materialRef=\"#m\"/>\n"));
    ASSERT_TRUE(l.result.Ok());
    auto* inst = static_cast<Instance*>(l.doc->ResolveId("i"));
    auto* mat = static_cast<Material*>(l.doc->ResolveId("m"));
    auto* b = static_cast<ProductDef*>(l.doc->ResolveId("b"));
    // Setting a new owner also takes the element out of the old one, as the two counts show. The
    // reference by id still finds it, because the move stays within the same document.
    ASSERT_TRUE(mat->SetOwner(b).Ok());
    EXPECT_EQ(mat->GetOwner(), b);
    EXPECT_EQ(b->NumberOfMaterials(), 1u);
    EXPECT_EQ(static_cast<ProductDef*>(l.doc->ResolveId("a"))->NumberOfMaterials(), 0u);
    EXPECT_EQ(inst->ResolveMaterialRef(), mat);
    // Removing destroys the element, so mat must not be used after this line. The reference and
    // the id index both have to forget it instead of keeping a stale pointer.
    ASSERT_TRUE(b->RemoveElement(mat).Ok());
    EXPECT_EQ(inst->ResolveMaterialRef(), nullptr);
    EXPECT_EQ(l.doc->ResolveId("m"), nullptr);
    // An element cannot be moved under itself.
    EXPECT_FALSE(b->SetOwner(b).Ok());
    // The document cannot go below one of its own elements either, since that would close a circle
    // of owners.
    EXPECT_FALSE(l.doc->SetOwner(b).Ok());
}

// A loaded document's elements share the memory of their document: each still goes on its
// own when removed, moved into another document or kept after its document is gone.
TEST(Building, ElementsOfALoadedDocumentLiveOnTheirOwn)
{
    const std::string longName = "a name longer than a word";
    Loaded l = Load(Doc("<ProductDef id=\"pd\" name=\"" + longName + "\">"
                        "<Instance id=\"gone\" name=\"" + longName + " 1\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Transform></Instance>"
                        "<Instance id=\"kept\" name=\"" + longName + " 2\" partRef=\"#pd\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1</Transform></Instance>"
                        "<Instance id=\"moved\" name=\"" + longName + " 3\"/>"
                        "</ProductDef>\n"));
    ASSERT_TRUE(l.result.Ok()) << Messages(l.result);
    auto* pd = static_cast<ProductDef*>(l.doc->ResolveId("pd"));
    // The element is destroyed while its neighbours from the same memory live on.
    ASSERT_TRUE(pd->RemoveElement(l.doc->ResolveId("gone")).Ok());
    auto* kept = static_cast<Instance*>(l.doc->ResolveId("kept"));
    auto* moved = static_cast<Instance*>(l.doc->ResolveId("moved"));
    // Detaching, unlike removing, leaves the element alive and gives it to the caller. That is why
    // a unique_ptr takes it over on the next line.
    ASSERT_TRUE(pd->DetachElement(kept).Ok());
    std::unique_ptr<Instance> keeper(kept);
    auto other = std::make_unique<Document>();
    // Adding to another document moves the element without a separate detach. From here on the
    // other document owns it.
    ASSERT_TRUE(other->AddElement(moved).Ok());
    // The loaded document goes while two of its elements are still in use; their names and
    // transforms must stay readable.
    l.doc.reset();

    EXPECT_EQ(kept->GetName(), String(longName + " 2"));
    // The element now belongs to no document, and the element that "#pd" named is gone, so there
    // is nothing to find.
    EXPECT_EQ(kept->ResolvePartURI(), nullptr);
    norix_api::Transf m;
    ASSERT_TRUE(kept->GetTransform()->GetContent(m).Ok());
    EXPECT_DOUBLE_EQ(m.At(2, 3), 7);
    ASSERT_TRUE(kept->SetName(String("renamed")).Ok());
    EXPECT_EQ(moved->GetName(), String(longName + " 3"));
    EXPECT_EQ(other->ResolveId("moved"), moved);
    // Deleting one survivor must not take away memory that the other one still uses. The save that
    // follows reads the name of the moved element.
    keeper.reset();
    EXPECT_NE(Save(*other).find(longName + " 3"), std::string::npos);
}

// A loaded document keeps its texts in its arena in two forms, by their length, and the
// anchors of the elements it refers to there too: each outlives its document while a
// reference from elsewhere holds it.
TEST(Building, LoadedTextsAndAnchorsKeepTheirValuesAndLifetimes)
{
    // Pairs on either side of 8 and of 65536, where the way a text is stored may change, and one
    // length well beyond. Each name is filled with its own letter, so a mix-up between neighbours
    // would show.
    const std::size_t lengths[] = {7, 8, 65535, 65536, 70000};
    std::string body = "<ProductDef id=\"pd\">";
    for (std::size_t k = 0; k < std::size(lengths); ++k)
        body += "<Instance id=\"i" + std::to_string(k) + "\" name=\"" + std::string(lengths[k], char('a' + k)) +
                "\" partRef=\"#pd\"/>";
    Loaded l = Load(Doc(body + "</ProductDef>\n"));
    ASSERT_TRUE(l.result.Ok()) << Messages(l.result);
    norix_api::Object* pd = l.doc->ResolveId("pd");
    const std::string saved = Save(*l.doc);
    for (std::size_t k = 0; k < std::size(lengths); ++k) {
        const std::string name(lengths[k], char('a' + k));
        auto* instance = static_cast<Instance*>(l.doc->ResolveId(String("i" + std::to_string(k))));
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->GetName().ToUtf8(), name) << lengths[k];
        EXPECT_EQ(instance->ResolvePartURI(), pd);
        EXPECT_NE(saved.find(" name=\"" + name + "\""), std::string::npos) << lengths[k];
    }

    // pd's anchor was made while loading (the instances refer to it), i0's after.
    norix_api::WeakObject toReferenced(pd), toPlain(l.doc->ResolveId("i0"));
    Document other;
    auto* instance = new Instance(&other);
    // The target lives in another document and is held as an object; resolving gives that object
    // and does not search the document of the instance.
    ASSERT_TRUE(instance->SetPartURI(pd).Ok());
    EXPECT_EQ(instance->ResolvePartURI(), pd);
    l.doc.reset();
    // Both weak references have to notice the end of their targets, whether the target had been
    // referred to before or not.
    EXPECT_EQ(toReferenced.Get(), nullptr);
    EXPECT_EQ(toPlain.Get(), nullptr);
    EXPECT_EQ(instance->ResolvePartURI(), nullptr);
    // With the target gone the reference leads to nothing, yet its text is still written out as
    // the id that pd had.
    EXPECT_NE(Save(other).find("partRef=\"#pd\""), std::string::npos);
}

// A loaded element's attributes, elements and reference lists stand in its document's
// arena at the sizes read; they grow past them, shrink and move to another document whole.
TEST(Building, ALoadedElementGrowsPastWhatItWasReadWith)
{
    Loaded l = Load(Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\">\n"
                        "<ProductRevisionView id=\"a\" type=\"assembly\" instanceRefs=\"x\ty z\"/>\n"
                        "<Instance id=\"x\" partRef=\"#a\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1</Transform></Instance>"
                        "<Instance id=\"y\"/><Instance id=\"z\" name=\"Z\"/>\n"
                        "</InstanceGraph></ProductDef>\n"));
    ASSERT_TRUE(l.result.Ok()) << Messages(l.result);
    auto* a = static_cast<ProductRevisionView*>(l.doc->ResolveId("a"));
    auto* x = static_cast<Instance*>(l.doc->ResolveId("x"));
    // A tab parts the items of a list as a space does.
    ASSERT_EQ(a->NumberOfInstanceRefs(), 3u);
    // The list had x y z and becomes x y z y z x, twice the size it was read with. The same
    // element may stand in it more than once.
    for (const char* id : {"y", "z", "x"}) ASSERT_TRUE(a->AddInstanceRef(l.doc->ResolveId(id)).Ok());
    ASSERT_TRUE(a->SetName(String("assembly A")).Ok());
    ASSERT_TRUE(a->SetAttributeValue("note", String("kept beside the model's attributes")).Ok());
    ASSERT_TRUE(x->SetName(String("the instance named after loading")).Ok());
    ASSERT_TRUE(x->SetPartURI(String("#a")).Ok());
    // Without its id x can no longer be found by name, so the entries that mean it have to hold on
    // to the object. The save below must find a new id for it.
    ASSERT_TRUE(x->RemoveAttributeValue("id").Ok());
    auto* first = new Instance();
    ASSERT_TRUE(first->SetName(String("first")).Ok());
    // Index 0 puts the new child before the Transform that was read, so the existing one moves up.
    ASSERT_TRUE(x->InsertElement(0, first).Ok());

    auto* graph = a->GetOwner();
    // Only these two leave; y and z stay behind and are destroyed together with the loaded
    // document.
    ASSERT_TRUE(graph->DetachElement(a).Ok());
    ASSERT_TRUE(graph->DetachElement(x).Ok());
    Document other;
    ASSERT_TRUE(other.AddElement(a).Ok());
    ASSERT_TRUE(other.AddElement(x).Ok());
    l.doc.reset();

    EXPECT_EQ(a->NumberOfInstanceRefs(), 6u);
    // The entry at 5 was added as an object and still leads to x after the move to the other
    // document.
    EXPECT_EQ(a->ResolveInstanceRef(5), x);
    EXPECT_EQ(a->ResolveInstanceRef(3), nullptr);  // y stayed behind and is gone
    // This reference was set as the text "#a" and finds its target again in the new document,
    // since a moved there as well.
    EXPECT_EQ(x->ResolvePartURI(), a);
    ASSERT_EQ(x->NumberOfElements(), 2u);
    EXPECT_EQ(x->GetElement(0), first);
    norix_api::Transf m;
    ASSERT_TRUE(x->GetTransform()->GetContent(m).Ok());
    EXPECT_DOUBLE_EQ(m.At(2, 3), 7);
    const std::string saved = Save(other);
    EXPECT_NE(saved.find("name=\"assembly A\" note=\"kept beside the model's attributes\""), std::string::npos) << saved;
    // The id comes last because the old one was removed and the new one was added by the save,
    // after the attributes that were already there.
    EXPECT_NE(saved.find("<Instance partRef=\"#a\" name=\"the instance named after loading\" id=\"id1\">"), std::string::npos) << saved;
    // The entry that was read as "x" follows the element to its new id, as does the last one. The
    // ids y and z that were read stay as they are, while the entries added later for the destroyed
    // elements are written with a '#'.
    EXPECT_NE(saved.find("instanceRefs=\"id1 y z #y #z id1\""), std::string::npos) << saved;
}

TEST(Building, TextsWithMarkupAndControlCharactersComeBackUnchanged)
{
    Document doc;
    // A parser turns a raw tab or line end in an attribute into a space, and "\r\n" in content
    // into "\n". These texts can come back whole only if the save writes such characters as
    // references.
    const String name("a\"b<c>&d\n\te\r'f \xc3\xa9 \xe2\x89\xa4");
    const String content("x<&>\r\ny\tz");
    auto* view = new ProductRevisionView(&doc);
    ASSERT_TRUE(view->SetName(name).Ok());
    auto* item = new Ann3DTextItem(view);
    ASSERT_TRUE(item->SetContent(content).Ok());
    Loaded back = Load(Save(doc));
    ASSERT_TRUE(back.result.Ok()) << Messages(back.result);
    auto* v = First<ProductRevisionView>(back.doc.get(), "ProductRevisionView");
    EXPECT_EQ(v->GetName(), name);
    String c;
    ASSERT_TRUE(v->GetElement(0)->GetContent(c).Ok());
    EXPECT_EQ(c, content);
}

// Exactly the bytes that need it become references: every control character, the markup
// characters, the quote in attributes; other bytes (UTF-8 included) go out as they are, also
// in a text longer than the save's buffer.
TEST(Building, SavedTextsEscapeExactlyTheBytesThatNeedIt)
{
    std::string raw, inAttribute, inContent;
    // Starts at 1, so the zero byte is left out. Tab and newline are the two exceptions: in
    // content they are written as they are, in an attribute as "&#9;" and "&#10;".
    for (int c = 1; c < 32; ++c) {
        raw += static_cast<char>(c);
        inAttribute += "&#" + std::to_string(c) + ";";
        inContent += c == '\t' || c == '\n' ? std::string(1, static_cast<char>(c)) : "&#" + std::to_string(c) + ";";
    }
    const struct {
        std::string text, attribute, content;
    } cases[] = {
        {raw, inAttribute, inContent},
        {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f", "a&amp;b&lt;c&gt;d\"e'f"},
        {"plain \xc3\xa9 \xe2\x89\xa4 \xf0\x9f\x98\x80", "plain \xc3\xa9 \xe2\x89\xa4 \xf0\x9f\x98\x80",
         "plain \xc3\xa9 \xe2\x89\xa4 \xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        Document doc;
        auto* view = new ProductRevisionView(&doc);
        ASSERT_TRUE(view->SetName(String(c.text)).Ok());
        auto* item = new Ann3DTextItem(view);
        ASSERT_TRUE(item->SetContent(String(c.text)).Ok());
        const std::string saved = Save(doc);
        // The tag ends with ">" and not "/>" because the view has a child. The closing quote and
        // the '>' in the search make sure that nothing follows the expected text.
        EXPECT_NE(saved.find(" name=\"" + c.attribute + "\">"), std::string::npos) << saved;
        EXPECT_NE(saved.find(">" + c.content + "</Ann3DTextItem>"), std::string::npos) << saved;
    }
    // Every byte at every place of a block of sixteen and next to one, in runs the save
    // looks at by blocks.
    {
        Document doc;
        std::vector<std::pair<std::string, std::string>> expected;  // attribute, content
        // Each of the 127 bytes is tried at eight places of a text of 39, which makes 1016
        // elements in one document. The places lie at the start, next to the borders at 16 and 32,
        // and at the very end.
        for (int b = 1; b < 128; ++b)
            for (std::size_t at : {0, 1, 15, 16, 17, 31, 32, 38}) {
                std::string text(39, 'x');
                text[at] = static_cast<char>(b);
                // States the rule a second time, independent of the save: the text before the
                // byte, the byte itself escaped or not, and the text after it. The quote and the
                // characters below 32 depend on where the text is going. Byte 127 goes out as it
                // is.
                auto escaped = [&](bool attribute) {
                    const char c = static_cast<char>(b);
                    std::string e = text.substr(0, at);
                    if (c == '&') e += "&amp;";
                    else if (c == '<') e += "&lt;";
                    else if (c == '>') e += "&gt;";
                    else if (c == '"' && attribute) e += "&quot;";
                    else if (b < 32 && (attribute || (c != '\t' && c != '\n'))) e += "&#" + std::to_string(b) + ";";
                    else e += c;
                    return e + text.substr(at + 1);
                };
                auto* view = new ProductRevisionView(&doc);
                ASSERT_TRUE(view->SetName(String(text)).Ok());
                ASSERT_TRUE((new Ann3DTextItem(view))->SetContent(String(text)).Ok());
                expected.emplace_back(escaped(true), escaped(false));
            }
        // UTF-8 across the blocks' ends.
        const std::string wide = std::string(15, 'x') + "\xc3\xa9" + std::string(13, 'y') + "\xf0\x9f\x98\x80&";
        // In wide the two bytes of the first letter stand at 15 and 16, and the four bytes of the
        // last one at 30 to 33, so both lie across a border of sixteen. The '&' after them makes
        // sure that the text needs some escaping.
        auto* view = new ProductRevisionView(&doc);
        ASSERT_TRUE(view->SetName(String(wide)).Ok());
        ASSERT_TRUE((new Ann3DTextItem(view))->SetContent(String(wide)).Ok());
        const std::string wideEscaped = wide.substr(0, wide.size() - 1) + "&amp;";
        expected.emplace_back(wideEscaped, wideEscaped);
        const std::string saved = Save(doc);
        // Each search starts at the previous match. This proves the order of the elements, keeps
        // one match from serving two entries and saves going through the long text from the start
        // each time.
        std::size_t from = 0;
        for (const auto& [attribute, content] : expected) {
            const std::size_t a = saved.find(" name=\"" + attribute + "\">", from);
            ASSERT_NE(a, std::string::npos) << attribute;
            const std::size_t c = saved.find(">" + content + "</Ann3DTextItem>", a);
            ASSERT_NE(c, std::string::npos) << content;
            from = c;
        }
    }
    // Longer than the buffer, with references on both sides of its pieces' ends.
    std::string longText, longSaved;
    for (int i = 0; longText.size() < (std::size_t(3) << 20); ++i) {
        // Both kinds of piece are five bytes long, and the first kind comes every seventh time,
        // beginning with the very first piece. Saved, it grows to 20 bytes, so the text repeats
        // every 50 bytes and goes on for more than three megabytes.
        longText += i % 7 ? "word " : "<&\"\x01 ";
        longSaved += i % 7 ? "word " : "&lt;&amp;&quot;&#1; ";
    }
    Document doc;
    auto* view = new ProductRevisionView(&doc);
    ASSERT_TRUE(view->SetName(String(longText)).Ok());
    const std::string saved = Save(doc);
    // This view has no child, so its tag ends with "/>". The texts are too long to print, which is
    // why no message is attached.
    EXPECT_NE(saved.find(" name=\"" + longSaved + "\"/>"), std::string::npos);
    Loaded back = Load(saved);
    // XML 1.0 does not allow a reference such as "&#1;". The round trip works because the loader
    // accepts what the save writes here.
    ASSERT_TRUE(back.result.Ok()) << Messages(back.result);
    EXPECT_EQ(First<ProductRevisionView>(back.doc.get(), "ProductRevisionView")->GetName().ToUtf8(), longText);
}

// A document built in memory has no id index until a save needs one: the ids its elements
// were given then still count, and every id the save gives is new, also after edits.
TEST(Building, IdsGivenOnSaveNeverRepeatAnIdSetBefore)
{
    Document doc;
    ProductDef* pd = doc.AddProductDef();
    InstanceGraph* ig = pd->AddInstanceGraph();
    auto* named = new ProductRevisionView();
    ASSERT_TRUE(ig->AddPart(named).Ok());
    // Takes by hand the very id that the save would give out first.
    ASSERT_TRUE(named->SetId("id1").Ok());
    auto* unnamed = new ProductRevisionView();
    ASSERT_TRUE(ig->AddPart(unnamed).Ok());
    Instance* first = ig->AddInstance();
    ASSERT_TRUE(first->SetPartURI(Handle(unnamed)).Ok());
    Instance* second = ig->AddInstance();
    ASSERT_TRUE(second->SetPartURI(Handle(named)).Ok());
    std::string saved = Save(doc);
    // The save skipped "id1" because it was taken, and the id it gave stays on the element. From
    // then on ResolveId finds it too.
    EXPECT_EQ(unnamed->GetId(), String("id2")) << saved;
    EXPECT_NE(saved.find("<Instance partRef=\"#id2\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Instance partRef=\"#id1\"/>"), std::string::npos) << saved;
    EXPECT_EQ(doc.ResolveId("id2"), unnamed);
    // After edits: an element that takes the next free id by hand, one moved in without an
    // id, the first one renamed.
    ASSERT_TRUE(first->SetId("id3").Ok());
    auto* moved = new ProductRevisionView();
    ASSERT_TRUE(ig->AddPart(moved).Ok());
    Instance* third = ig->AddInstance();
    ASSERT_TRUE(third->SetPartURI(Handle(moved)).Ok());
    // The second instance holds the object and not the text "#id1", so the next save writes the
    // new name for it.
    ASSERT_TRUE(named->SetId("x").Ok());
    saved = Save(doc);
    // "id3" went to the first instance, so the moved part gets the number after it.
    EXPECT_EQ(moved->GetId(), String("id4")) << saved;
    EXPECT_NE(saved.find("<Instance partRef=\"#x\"/>"), std::string::npos) << saved;
    Loaded back = Load(saved);
    ASSERT_TRUE(back.result.Ok()) << Messages(back.result) << saved;
    EXPECT_EQ(Save(*back.doc), saved);
}

TEST(Building, ReferencesByNameListsAndPaths)
{
    Loaded l = Load(Doc("<ProductDef id=\"pd\"><InstanceGraph id=\"ig\">\n"
                        "<ProductRevisionView id=\"a\" type=\"assembly\" instanceRefs=\"#x y\"/>\n"
                        "<Instance id=\"x\" name=\"X\"/><Instance id=\"y\"/><Instance id=\"z\" name=\"Z\"/>\n"
                        "</InstanceGraph></ProductDef>\n"));
    ASSERT_TRUE(l.result.Ok()) << Messages(l.result);
    auto* a = static_cast<ProductRevisionView*>(l.doc->ResolveId("a"));
    // Either form is read; a list is written back as ids, its URIs read as "#id".
    EXPECT_EQ(a->GetInstanceRef(0), String("#x"));
    EXPECT_NE(Save(*l.doc).find("instanceRefs=\"x y\""), std::string::npos);
    // The reader's pattern: take the references out and add them again, last one first.
    Array<Handle> refs;
    // The handles are taken before the list is emptied, and they stay valid because removing
    // references does not touch the elements.
    ASSERT_TRUE(a->ResolveInstanceRefs(refs).Ok());
    ASSERT_TRUE(a->RemoveInstanceRefs().Ok());
    EXPECT_EQ(a->NumberOfInstanceRefs(), 0u);
    ASSERT_TRUE(a->AddInstanceRef(l.doc->ResolveId("z")).Ok());
    for (const Handle& h : refs) ASSERT_TRUE(a->AddInstanceRef(h).Ok());
    String text;
    ASSERT_TRUE(a->GetAttributeValue("instanceRefs", text).Ok());
    EXPECT_EQ(text, String("z x y"));
    // By name: a reference attribute set as text resolves like one read from a file.
    auto* z = static_cast<Instance*>(l.doc->ResolveId("z"));
    // Set by name and as plain text, the value is still understood as a reference and can be
    // resolved at once.
    ASSERT_TRUE(z->SetAttributeValue("partRef", "#a").Ok());
    EXPECT_EQ(z->ResolvePartURI(), a);
    // An id that another element holds is refused and changes nothing.
    EXPECT_FALSE(z->SetAttributeValue("id", "x").Ok());
    EXPECT_EQ(z->GetId(), String("z"));
    EXPECT_EQ(l.doc->ResolveId("z"), z);
    // A free id is accepted, and the index follows: the new name finds the element and the old one
    // finds nothing.
    ASSERT_TRUE(z->SetAttributeValue("id", "zz").Ok());
    EXPECT_EQ(l.doc->ResolveId("zz"), z);
    EXPECT_EQ(l.doc->ResolveId("z"), nullptr);
    Array<Handle> resolved;
    EXPECT_FALSE(a->ResolveAttributeValue("name", resolved).Ok());  // no such attribute
    // Paths: element steps, descendants and attribute filters.
    Array<Object*> sel;
    // The path starts below the document. Of the three instances y has no name, so x and z are
    // left, in document order.
    ASSERT_TRUE(l.doc->SelectElements("ProductDef/InstanceGraph/Instance[@name]", sel).Ok());
    ASSERT_EQ(sel.Count(), 2u);
    EXPECT_EQ(sel[1], z);
    // Emptied first, so the count below belongs to the second query alone.
    sel.Clear();
    ASSERT_TRUE(l.doc->SelectElements("//Instance[@name=\"X\"]", sel).Ok());
    ASSERT_EQ(sel.Count(), 1u);
    // Without the '@' the filter does not name an attribute. It is refused as an error instead of
    // quietly finding nothing.
    EXPECT_FALSE(l.doc->SelectElements("//Instance[name='X']", sel).Ok());
}

// ---- classes

TEST(Classes, IsFollowsTheHierarchyAndExactTestsDoNot)
{
    // Elements can be made on the stack as long as nobody owns them. A datum is a design feature
    // and through that also an Instance and a StructureUsage, but it is not a Feature.
    DatumDesignFeature datum;
    EXPECT_TRUE(datum.Is(norixClassDesignFeature));
    EXPECT_TRUE(datum.Is(norixClassModelElement));
    EXPECT_TRUE(datum.Is(norixClassInstance));
    EXPECT_TRUE(datum.Is(norixClassStructureUsage));
    EXPECT_FALSE(datum.Is(norixClassFeature));
    Ann3DInstance ann;
    EXPECT_TRUE(ann.Is(norixClassGDEInstance));
    EXPECT_FALSE(ann.IsExactly(norixClassGDEInstance));
    EXPECT_TRUE(GDEInstance().IsExactly(norixClassGDEInstance));
    // The reverse of the datum: a hole is a GDE and not a design feature, so code that handles one
    // branch will not see the other.
    HoleFeature hole;
    EXPECT_TRUE(hole.Is(norixClassGDE));
    EXPECT_FALSE(hole.Is(norixClassDesignFeature));
    ResistanceWeldDesignFeature rw;
    EXPECT_TRUE(rw.Is(norixClassDiscreteJoinDesignFeature));
    EXPECT_TRUE(ProductRevisionView().Is(norixClassPart));
    // The test takes a class name as well as a class number.
    EXPECT_TRUE(Instance().Is("StructureUsage"));
    // The similar name means nothing: a ProductInstance does not derive from Instance, and casting
    // one to the other would be wrong.
    EXPECT_FALSE(ProductInstance().Is(norixClassInstance));
    EXPECT_EQ(ProductRevisionView().GetClassName(), String("ProductRevisionView"));
    FeatureDescriptions fd;
    // One class can belong to two others at the same time, so Is cannot be answered by a single
    // chain of numbers.
    EXPECT_TRUE(fd.Is(norixClassAttribOwner));
    EXPECT_TRUE(fd.Is(norixClassDescriptionObject));
}

TEST(Classes, EnumerationsCarryTheirTexts)
{
    EXPECT_EQ(eUnitPrefixType(String("micro")), eUnitPrefixTypeMicro);
    // A text that names no value gives the unset value and no error, so a caller has to check for
    // it.
    EXPECT_EQ(eUnitPrefixType(String("unknown prefix")), eUnitPrefixTypeUnset);
    EXPECT_EQ(eMeasureEnum(eMeasureEnumMagneticFluxDensity).ToString(), String("magneticFluxDensity"));
    // The distance fixes how many values lie between the two. Adding, dropping or moving an entry
    // among them changes the numbers and fails here.
    EXPECT_EQ(static_cast<int>(eMeasureEnumMagneticFluxDensity) - static_cast<int>(eMeasureEnumLength), 83);
    eGDERelationshipType t = eGDERelationshipTypeStart;
    EXPECT_EQ(t.ToString(), String("start"));
}

// ---- references to other files

TEST(References, AnotherFileIsOpenedRelativeToTheDocument)
{
    auto dir = testsupport::ScratchDir("references");
    std::ofstream(dir / "parts.plmxml") << Doc("<ProductRevisionView id=\"bolt\" name=\"Bolt\" type=\"solid\"/>\n");
    // The stream is a temporary and is closed at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir / "top.plmxml") << Doc("<Instance id=\"i\" partRef=\"parts.plmxml#bolt\"/>\n<Instance id=\"j\" partRef=\"parts.plmxml#nut\"/>\n");
    Document* d = nullptr;
    Result r = Document::Load(String((dir / "top.plmxml").string()), &d);
    std::unique_ptr<Document> doc(d);
    // The load is clean although parts.plmxml has no element "nut". Other files are opened only
    // when a reference is resolved, and then the second instance fails.
    ASSERT_TRUE(r.Ok()) << Messages(r);
    auto* bolt = static_cast<ProductRevisionView*>(static_cast<Instance*>(doc->ResolveId("i"))->ResolvePartURI());
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->GetName(), String("Bolt"));
    Handle h;
    EXPECT_FALSE(static_cast<Instance*>(doc->ResolveId("j"))->ResolvePartURI(h).Ok());
    // The reference is written back as it was read.
    EXPECT_NE(Save(*doc).find("partRef=\"parts.plmxml#bolt\""), std::string::npos);
}

// The file part of an external representation's URI ends at its first '#'; a '#' or a
// '%' of the file's name comes escaped ("%23", "%25"), other '%' signs as they are.
TEST(References, TheFilePartOfARepresentationsUriTakesItsEscapes)
{
    auto dir = testsupport::ScratchDir("escaped");
    // The second name really contains "%20". Only the escapes for '#' and '%' are decoded, so it
    // must not be turned into a name with a space.
    for (const char* name : {"we#ird 100%.plmxml", "plain%20.plmxml"})
        std::ofstream(dir / name) << Doc("<Circle id=\"c\" radius=\"2\"/>\n");
    std::ofstream(dir / "top.plmxml") << Doc(
        "<Representation id=\"a\" format=\"PLMXML\" location=\"we%23ird 100%25.plmxml#c\"/>\n"
        "<Representation id=\"b\" format=\"PLMXML\" location=\"plain%20.plmxml#c\"/>\n");
    Document* d = nullptr;
    ASSERT_TRUE(Document::Load(String((dir / "top.plmxml").string()), &d).Ok());
    std::unique_ptr<Document> doc(d);
    for (const char* id : {"a", "b"}) {
        Array<Handle> content;
        // For "a" the file part "we%23ird 100%25.plmxml" becomes "we#ird 100%.plmxml", and the '#'
        // that was written plainly separates the id c. Decoding before splitting would cut the
        // name at its own '#'.
        ASSERT_TRUE(static_cast<Representation*>(doc->ResolveId(id))->ResolveExternalRef(content).Ok()) << id;
        ASSERT_EQ(content.Count(), 1u);
        EXPECT_DOUBLE_EQ(static_cast<Circle*>(content[0].GetObject())->GetRadius(), 2);
    }
}

// ---- the shipped example

TEST(Example, TheBicycleLoadsAndItsWheelFileResolves)
{
    std::string dir = PLMXMLJT_EXAMPLES_DIR;
    Document* d = nullptr;
    Result r = Document::Load(String(dir + "/bicycle.plmxml"), &d);
    std::unique_ptr<Document> doc(d);
    ASSERT_TRUE(r.Ok()) << Messages(r);
    InstanceGraph* ig = doc->GetProductDef(0)->GetInstanceGraph(0);
    auto* bike = static_cast<ProductRevisionView*>(static_cast<Instance*>(ig->ResolveRootRef(0))->ResolvePartURI());
    ASSERT_TRUE(bike && bike->IsAssembly());
    ASSERT_EQ(bike->NumberOfInstanceRefs(), 4u);
    // Items 2 and 3 are the two wheels, both instances of one part, while item 0 is the frame with
    // its own transform.
    auto* front = static_cast<Instance*>(bike->ResolveInstanceRef(2));
    auto* wheel = static_cast<ProductRevisionView*>(front->ResolvePartURI());
    EXPECT_EQ(wheel, static_cast<Instance*>(bike->ResolveInstanceRef(3))->ResolvePartURI());
    auto* frame = static_cast<ProductRevisionView*>(static_cast<Instance*>(bike->ResolveInstanceRef(0))->ResolvePartURI());
    EXPECT_EQ(static_cast<Material*>(frame->ResolveMaterialRef())->GetName(), String("Steel"));
    norix_api::Transf m;
    ASSERT_TRUE(static_cast<Transform*>(static_cast<Instance*>(bike->ResolveInstanceRef(0))->ResolveTransformRef())->GetContent(m).Ok());
    EXPECT_DOUBLE_EQ(m.At(2, 3), 0.34);
    // The wheel's external representation is a PLM XML file beside the document.
    Representation* rep = wheel->GetRepresentation(0);
    EXPECT_EQ(rep->GetFormat(), eRepresentationFormatTypePLMXML);
    Array<Handle> content;
    ASSERT_TRUE(rep->ResolveExternalRef(content).Ok());
    ASSERT_EQ(content.Count(), 1u);
    // The location names no element within the file, so the content is the whole document, and the
    // tyre is looked up in it by its id.
    Object* wheelDoc = content[0].GetObject();
    ASSERT_NE(wheelDoc, nullptr);
    EXPECT_DOUBLE_EQ(static_cast<Circle*>(wheelDoc->ResolveId("tyre"))->GetRadius(), 0.34);
    norix_api::Reference location;
    // Resolving has put the opened document beside the URI as a handle. The save that follows must
    // still write the location as text only.
    ASSERT_TRUE(rep->GetAttributeValue("location", location).Ok());
    EXPECT_EQ(location.GetHandles().Count(), 1u);
    std::string saved = Save(*doc);
    Loaded again = Load(saved);
    ASSERT_TRUE(again.result.Ok()) << Messages(again.result);
    EXPECT_EQ(Save(*again.doc), saved);
}

// ---- external XT files, received into the kernel stand-in

// A kernel session whose file callbacks read and write real files.
struct FileHost {
    // A static inside a function, since the callbacks are plain function pointers and have no
    // object to keep the open files in.
    static std::map<int, std::FILE*>& Streams()
    {
        static std::map<int, std::FILE*> streams;
        return streams;
    }
    static void Open(const char* name, const int* length, const char* mode, int* stream, int* status)
    {
        // The callback gets the name together with its length, so the string is built from exactly
        // that many characters before fopen needs a terminated one.
        std::FILE* f = std::fopen(std::string(name, static_cast<std::size_t>(*length)).c_str(), mode);
        if (!f) {
            *status = 2;
            return;
        }
        *stream = static_cast<int>(Streams().size()) + 1;
        Streams()[*stream] = f;
        *status = 0;
    }
    static void OpenRead(const int*, const int*, const char* name, const int* length, const int*, int* stream, int* status)
    {
        Open(name, length, "rb", stream, status);
    }
    static void OpenWrite(const int*, const int*, const char* name, const int* length, const char*, const int*, int* stream,
                          int* status)
    {
        Open(name, length, "wb", stream, status);
    }
    static void Close(const int*, const int* stream, const int*, int* status)
    {
        std::fclose(Streams()[*stream]);
        Streams().erase(*stream);
        *status = 0;
    }
    // The end of the file is reported by a read that gets no bytes. The last read with data still
    // returns 0, so the reader needs one more call to learn that the file is finished.
    static void Read(const int*, const int* stream, const int* max, char* buffer, int* count, int* status)
    {
        *count = static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(*max), Streams()[*stream]));
        *status = *count ? 0 : GX_FILE_status_nothing_read;
    }
    // Fewer bytes written than asked for, as on a full disk, gives a non-zero status.
    static void Write(const int*, const int* stream, const int* count, const char* bytes, int* status)
    {
        *status = std::fwrite(bytes, 1, static_cast<std::size_t>(*count), Streams()[*stream]) == static_cast<std::size_t>(*count) ? 0 : 12;
    }
    static void Start()
    {
        GX_TEST_reset();
        // The braces set every entry to null, and only the five file functions are filled in. The
        // reset before it drops what an earlier test left in the kernel.
        GX_SESSION_frustrum_t record{};
        record.open_read = OpenRead;
        record.open_write = OpenWrite;
        record.close = Close;
        record.read = Read;
        record.write = Write;
        ASSERT_EQ(GX_TEST_start_host_session(&record, nullptr), 0);
    }
};

TEST(ExternalFiles, AnXTRepresentationIsReceivedIntoTheKernel)
{
    FileHost::Start();
    GX_POINT_sf_t p{{{0.01, 0, 0}}};
    GX_POINT_t point = 0;
    GX_BODY_t body = 0;
    ASSERT_EQ(GX_POINT_create(&p, &point), 0);
    ASSERT_EQ(GX_POINT_make_minimum_body(point, &body), 0);
    auto dir = testsupport::ScratchDir("xt");
    std::filesystem::create_directories(dir / "parts");
    GX_PART_transmit_o_t options{GX_format_text};
    // Goes through the write callbacks above, so a real file exists for the document to name.
    ASSERT_EQ(GX_PART_transmit(1, &body, (dir / "parts" / "pin.xt").string().c_str(), &options), 0);
    std::ofstream(dir / "pin.plmxml") << Doc("<ProductRevisionView id=\"p\" type=\"solid\">\n"
                                             "<Representation id=\"r\" format=\"XT\" location=\"parts/pin.xt\"/>\n"
                                             "<Representation id=\"gone\" format=\"XT\" location=\"parts/none.xt\"/>\n"
                                             "</ProductRevisionView>\n");
    Document* d = nullptr;
    ASSERT_TRUE(Document::Load(String((dir / "pin.plmxml").string()), &d).Ok());
    std::unique_ptr<Document> doc(d);
    auto* rep = static_cast<Representation*>(doc->ResolveId("r"));
    Array<Handle> bodies;
    ASSERT_TRUE(rep->ResolveExternalRef(bodies).Ok());
    ASSERT_EQ(bodies.Count(), 1u);
    EXPECT_EQ(bodies[0].GetType(), String("XT"));
    // For a body the handle does not point anywhere: its data is the kernel's tag, stored as if it
    // were an address. It may be turned back into a number but never followed.
    auto tag = static_cast<GX_BODY_t>(reinterpret_cast<std::uintptr_t>(bodies[0].GetData()));
    GX_CLASS_t cls = 0;
    ASSERT_EQ(GX_ENTITY_ask_class(tag, &cls), 0);
    EXPECT_EQ(cls, GX_CLASS_body);
    EXPECT_NE(tag, body);  // a body of its own, received from the file
    // The bodies stay beside the location; asking again receives nothing new.
    EXPECT_EQ(rep->NumberOfHandles(), 1u);
    Array<Handle> again;
    ASSERT_TRUE(rep->ResolveExternalRef(again).Ok());
    // The second call gives the same tags, so the file was not received a second time.
    EXPECT_TRUE(again == bodies);
    Array<Handle> none;
    // The load did not complain about this missing file. The error comes only now, and the list of
    // bodies stays empty.
    Result r = static_cast<Representation*>(doc->ResolveId("gone"))->ResolveExternalRef(none);
    EXPECT_NE(r.FindCode(norix_api::kErrorFile), nullptr);
    EXPECT_TRUE(none.IsEmpty());
    GX_TEST_reset();
}

TEST(ExternalFiles, AJTRepresentationIsReadByTheToolkitAndHeldWhileTheDocumentHoldsIt)
{
    FileHost::Start();
    ASSERT_GE(TvxEntityFactory::init(), 1);
    auto dir = testsupport::ScratchDir("jt");
    // Counted before the test makes its own entities, so that the figure at the end shows whether
    // all of them were released.
    long before = tervex::testing::LiveEntities();
    {
        // A part with a kernel body, saved while JT core's file functions are the kernel's.
        GX_SESSION_frustrum_t host{};
        // The host's functions are read first and kept. core starts as a copy of them, and fill
        // replaces the file entries, so everything else still points to the host.
        GX_SESSION_ask_frustrum(&host);
        GX_SESSION_frustrum_t core = host;
        JtFrustrumStore::fill(core);
        GX_SESSION_register_frustrum(&core);
        GX_POINT_sf_t p{{{0.01, 0, 0}}};
        GX_POINT_t point = 0;
        GX_BODY_t body = 0;
        ASSERT_EQ(GX_POINT_create(&p, &point), 0);
        ASSERT_EQ(GX_POINT_make_minimum_body(point, &body), 0);
        TvxEntityPtr<TvxPart> part(TvxEntityFactory::createPart("Gear"));
        part->setUnits(7);
        part->addXTBody(body);
        part->setFileName("gear.jt");
        TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
        exporter->setOutputDirectory(dir.string().c_str());
        ASSERT_EQ(exporter->exportNode(part.get()), 1);
        // Puts the host's functions back before the document is loaded, so the check further down
        // can show that reading the JT file leaves them in place.
        GX_SESSION_register_frustrum(&host);
    }
    std::ofstream(dir / "gears.plmxml") << Doc("<ProductRevisionView id=\"p\" type=\"solid\">\n"
                                               "<Representation id=\"r\" format=\"JT\" location=\"gear.jt\"/>\n"
                                               "<Representation id=\"bad\" format=\"JT\" location=\"gears.plmxml\"/>\n"
                                               "</ProductRevisionView>\n");
    Document* d = nullptr;
    ASSERT_TRUE(Document::Load(String((dir / "gears.plmxml").string()), &d).Ok());
    std::unique_ptr<Document> doc(d);
    auto* rep = static_cast<Representation*>(doc->ResolveId("r"));
    Array<Handle> content;
    ASSERT_TRUE(rep->ResolveExternalRef(content).Ok());
    ASSERT_EQ(content.Count(), 1u);
    EXPECT_EQ(content[0].GetType(), String("JT"));
    // Unlike the XT handle, this one holds a real pointer. The document owns the entity, so the
    // pointer is valid only as long as the document is.
    auto* root = static_cast<TvxEntity*>(content[0].GetData());
    ASSERT_TRUE(root && root->isOfType(TvxPart::classTypeID()));
    auto* gear = static_cast<TvxPart*>(root);
    int units = 0, bodies = 0;
    gear->getUnits(units);
    gear->getXTBodyCount(bodies);
    EXPECT_EQ(units, 7);
    EXPECT_EQ(bodies, 1);  // the body came back into the kernel from inside the file
    // The one reference is the document's own. The pointers taken in this test do not count.
    EXPECT_EQ(tervex::testing::RefCount(gear), 1);
    // The host's file callbacks are back in place.
    GX_SESSION_frustrum_t after{};
    GX_SESSION_ask_frustrum(&after);
    EXPECT_EQ(after.open_read, &FileHost::OpenRead);
    Array<Handle> again;
    ASSERT_TRUE(rep->ResolveExternalRef(again).Ok());
    EXPECT_TRUE(again == content);

    Array<Handle> none;
    // This representation names the PLM XML document itself, a file that exists but is no JT file.
    // The message must say which file could not be read.
    Result r = static_cast<Representation*>(doc->ResolveId("bad"))->ResolveExternalRef(none);
    EXPECT_NE(r.FindCode(norix_api::kErrorFile), nullptr);
    EXPECT_NE(r.GetError(0).message.ToUtf8().find("gears.plmxml"), std::string::npos) << r.GetError(0).message.ToUtf8();
    EXPECT_TRUE(none.IsEmpty());
    // The document's end releases what it held.
    doc.reset();
    EXPECT_EQ(tervex::testing::LiveEntities(), before);
    TvxEntityFactory::fini();

    // Without a toolkit nothing can read the file.
    ASSERT_TRUE(Document::Load(String((dir / "gears.plmxml").string()), &d).Ok());
    // Loading needs no toolkit, since the JT file is not touched until it is resolved. That step
    // then reports that it is not supported rather than that the file is missing.
    doc.reset(d);
    r = static_cast<Representation*>(doc->ResolveId("r"))->ResolveExternalRef(none);
    EXPECT_NE(r.FindCode(norix_api::kErrorNotSupported), nullptr);
    GX_TEST_reset();
}

// ---- failure injection

class Failures : public ::testing::Test {
protected:
    // The failure rules are global, so they are cleared after each test, even one that stopped at
    // a fatal assertion. Otherwise they would make later tests fail.
    void TearDown() override { norix_api::testing::ClearFailures(); }
};

TEST_F(Failures, AChosenAccessorFails)
{
    ProductRevisionView view;
    // The last argument is the number of calls that still succeed. With 1 the first SetName works
    // and the second is refused, leaving the old name in place.
    norix_api::testing::FailAccessor("SetName", "ProductRevisionView", 1);
    EXPECT_TRUE(view.SetName("first").Ok());
    Result r = view.SetName("second");
    EXPECT_FALSE(r.Ok());
    EXPECT_NE(r.FindCode(norix_api::kErrorRefused), nullptr);
    EXPECT_EQ(view.GetName(), String("first"));
    Instance other;
    EXPECT_TRUE(other.SetName("unaffected").Ok());
    // With no class and no count given, the very next call fails, whatever object it is made on.
    // An accessor that returns a pointer answers with null and adds nothing.
    norix_api::testing::FailAccessor("AddInstanceGraph");
    ProductDef pd;
    EXPECT_EQ(pd.AddInstanceGraph(), nullptr);
    EXPECT_EQ(pd.NumberOfInstanceGraphs(), 0u);
}

TEST_F(Failures, ElementCreationFails)
{
    norix_api::testing::FailCreation("Instance", 1);
    auto* a = new Instance();
    ASSERT_NE(a, nullptr);
    delete a;
    // The new expression itself gives null and runs no constructor. C++ allows that only for an
    // allocation function declared not to throw, so callers have to test the pointer.
    EXPECT_EQ(new Instance(), nullptr);
    a = new Instance();  // the rule asked for one failure only
    ASSERT_NE(a, nullptr);
    delete a;
    // Now no creation of an Instance succeeds, not even the first. The load gives up at that
    // element, on the fourth line of the text, and returns no document.
    norix_api::testing::FailCreation("Instance", 0, -1);
    Loaded l = Load(Doc("<ProductDef>\n<Instance/>\n</ProductDef>\n"), "nomem.plmxml");
    EXPECT_EQ(l.doc, nullptr);
    const norix_api::Error* e = l.result.FindCode(norix_api::kErrorNoMemory);
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->message.ToUtf8().find("nomem.plmxml:4"), std::string::npos);
}

// ---- a large document

TEST(Large, TenThousandInstancesLoadAndSave)
{
    const int n = 10000;
    std::string body = "<ProductDef><InstanceGraph rootRefs=\"root\">\n"
                       "<Instance id=\"root\" partRef=\"#asm\"/>\n"
                       "<ProductRevisionView id=\"asm\" type=\"assembly\" instanceRefs=\"";
    // Writes "i0 i1 i2" and so on. The elements themselves come later in the text, so all ten
    // thousand references point forwards.
    for (int i = 0; i < n; ++i) body += (i ? " i" : "i") + std::to_string(i);
    body += "\"/>\n<ProductRevisionView id=\"leaf\" type=\"solid\" name=\"Leaf\"/>\n";
    for (int i = 0; i < n; ++i)
        body += "<Instance id=\"i" + std::to_string(i) + "\" partRef=\"#leaf\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 " +
                std::to_string(i) + " 0 0 1</Transform></Instance>\n";
    body += "</InstanceGraph></ProductDef>\n";
    Loaded l = Load(Doc(body));
    ASSERT_TRUE(l.result.Ok()) << Messages(l.result);
    InstanceGraph* ig = l.doc->GetProductDef(0)->GetInstanceGraph(0);
    // One more than n, because the root instance stands in the same graph.
    EXPECT_EQ(ig->NumberOfInstances(), static_cast<std::size_t>(n + 1));
    auto* assembly = static_cast<ProductRevisionView*>(static_cast<Instance*>(ig->ResolveRootRef(0))->ResolvePartURI());
    ASSERT_EQ(assembly->NumberOfInstanceRefs(), static_cast<std::size_t>(n));
    auto* last = static_cast<Instance*>(assembly->ResolveInstanceRef(n - 1));
    norix_api::Transf m;
    ASSERT_TRUE(last->GetTransform()->GetContent(m).Ok());
    // Instance k is moved by k along the first axis, so the last one must show 9999. A shift by
    // one between the list and the elements would be seen here.
    EXPECT_DOUBLE_EQ(m.At(0, 3), n - 1);
    // The root has index 0, which puts i0 at 1 and i9999 at n.
    EXPECT_EQ(ig->GetInstance(n)->GetId(), String("i9999"));
    std::string saved = Save(*l.doc);
    Loaded again = Load(saved);
    ASSERT_TRUE(again.result.Ok());
    EXPECT_EQ(Save(*again.doc), saved);
}

}  // namespace
