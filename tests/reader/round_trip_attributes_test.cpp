// PLM XML to JT and back: the properties, materials, mass properties and layers of
// every example document (and of a small document with layers) come back from a
// write with operation 2 and a read with operation 1.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "norix60/Model.h"
#include "support/JtTrees.h"

namespace {

using namespace testsupport;
using Facts = std::map<std::string, std::set<std::string>>;

// Numbers as the floats of JT files keep them.
std::string Short(double v)
{
    // Five significant digits are fewer than a float carries, so a double and its float copy print
    // the same: 0.7 stored as a float is about 0.69999999, and both give "0.7". The longest such
    // text, with sign and exponent, fits well inside 32 characters.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.5g", v);
    return buffer;
}

// Each number brings its own leading space, so the result can be appended straight to a name: 0.7,
// 0.7, 0.75 give " 0.7 0.7 0.75", and an empty array adds nothing.
std::string Shorts(const norix_api::Array<double>& values)
{
    std::string out;
    for (double v : values) out += " " + Short(v);
    return out;
}

// A property of a view as a text that both sides write alike; empty for others.
std::string Fact(norix60::Property* p)
{
    // Collect gives a view's material the same "looks" prefix, so an appearance written as a
    // colour and read back as a material still matches.
    if (auto* c = dynamic_cast<norix60::Colour*>(p)) return "looks " + c->GetName().ToUtf8() + Shorts(c->GetDiffuse());
    // A mass property without a value prints "-" in its place. The unit is told by the class of
    // its first element, not by an id, since ids need not be the same in the two documents.
    if (auto* m = dynamic_cast<norix60::MassProperty*>(p)) {
        norix60::ValueWithUnit* value = m->GetValueWithUnit();
        norix_api::Object* unit = value ? value->ResolveUnitURI() : nullptr;
        return "mass " + (value ? Short(value->GetValue()) : "-") + " " + p->GetDetermination().ToString().ToUtf8() +
               (unit && unit->NumberOfElements() ? " " + unit->GetElement(0)->GetClassName().ToUtf8() : "");
    }
    if (auto* l = dynamic_cast<norix60::Layer*>(p)) return "layer " + std::to_string(l->GetValue());
    // The ranges are listed in stored order, so a changed order counts as a different fact. Ranges
    // 3 to 5 and 8 to 8 of a default filter "Shown" give "filter Shown active 3-5 8-8".
    if (auto* v = dynamic_cast<norix60::LayerVisibility*>(p)) {
        std::string out = "filter " + v->GetName().ToUtf8() + (v->GetDefault() ? " active" : "");
        for (norix60::LayerRange* r : v->GetLayerRanges())
            out += " " + std::to_string(r->GetStart()) + "-" + std::to_string(r->GetEnd());
        return out;
    }
    return "";
}

// What an instance or a view says of itself: its typed property values, colours and
// materials by name and diffuse colour, mass properties with their unit, and layers.
void Collect(norix60::AttribOwner* owner, const std::string& where, Facts& facts)
{
    // Indexing creates the entry even for an owner with nothing to say, which does no harm because
    // Missing walks the facts and not the keys. Owners with equal keys add to one set.
    std::set<std::string>& out = facts[where];
    for (norix60::Attribute* a : owner->GetAttributes()) {
        auto* data = dynamic_cast<norix60::UserData*>(a);
        if (!data || data->GetType() != "TvxProperties") continue;
        for (norix60::UserValue* v : data->GetUserValues()) {
            std::string value = v->GetValue().ToUtf8();
            // Real values are normalised through Short, so "8.80" and "8.8" compare equal; values
            // of other types are compared as their exact text.
            if (v->GetType() == norix60::eUserValueDataTypeReal) value = Short(std::strtod(value.c_str(), nullptr));
            out.insert("value " + v->GetTitle().ToUtf8() + "=" + value + " " + v->GetType().ToString().ToUtf8());
        }
    }
    // The cast turns null and objects that are not properties into null, and the empty Fact
    // filters out the property kinds that are not compared, so callers can pass whatever they
    // find.
    auto add = [&](norix_api::Object* o) {
        if (auto* p = dynamic_cast<norix60::Property*>(o); p && !Fact(p).empty()) out.insert(Fact(p));
    };
    for (norix_api::Object* e : owner->GetElements())
        if (e->Is(norix60::norixClassPropertyGroup) || e->Is(norix60::norixClassDeterminedPropertyGroup))
            for (norix_api::Object* p : e->GetElements()) add(p);
    // Properties can also be attached by reference instead of inside a group. One reached both
    // ways gives the same text twice, which the set keeps once.
    norix_api::Array<norix_api::Handle> refs;
    owner->ResolveAttributeValue("propertyRefs", refs);
    for (const norix_api::Handle& h : refs) add(h.GetObject());
    if (auto* view = dynamic_cast<norix60::ProductRevisionView*>(owner))
        if (auto* m = dynamic_cast<norix60::Material*>(view->ResolveMaterialRef()))
            out.insert("looks " + m->GetName().ToUtf8() + Shorts(m->GetDiffuse()));
}

// Views by their name, instances by their view's.
std::string Key(norix_api::Object* owner)
{
    // Ids are left out of the key, so the owners of both documents can be matched. Instances of
    // one view share a key: bolt_a and bolt_b are both "instance of Bolt" and their facts are
    // pooled.
    if (auto* view = dynamic_cast<norix60::ProductRevisionView*>(owner)) return view->GetName().ToUtf8();
    if (auto* instance = dynamic_cast<norix60::Instance*>(owner))
        if (auto* view = dynamic_cast<norix60::ProductRevisionView*>(instance->ResolvePartURI()))
            return "instance of " + view->GetName().ToUtf8();
    // An empty key marks an owner that is neither kind, or an instance whose part does not resolve
    // to a view; AllFacts skips it.
    return "";
}

// The facts of every view and instance; layers count for every owner they name.
Facts AllFacts(norix60::Document* document)
{
    Facts facts;
    for (const char* kind : {"ProductRevisionView", "Instance"})
        for (norix_api::Object* o : document->GetElementsByClass(kind))
            if (!Key(o).empty()) Collect(static_cast<norix60::AttribOwner*>(o), Key(o), facts);
    // A layer may sit in its owner's property group, where Collect finds it, or name its owners in
    // ownerRefs, as handled here. Both routes give the same text under the same key, so the two
    // forms compare equal. Fact is never empty for these two classes, so its result is inserted
    // unchecked.
    for (const char* kind : {"Layer", "LayerVisibility"})
        for (norix_api::Object* o : document->GetElementsByClass(kind)) {
            norix_api::Array<norix_api::Handle> owners;
            o->ResolveAttributeValue("ownerRefs", owners);
            for (const norix_api::Handle& h : owners)
                if (!Key(h.GetObject()).empty()) facts[Key(h.GetObject())].insert(Fact(static_cast<norix60::Property*>(o)));
        }
    return facts;
}

// The facts of the original that did not come back.
std::string Missing(const Facts& original, const Facts& back)
{
    // The comparison runs one way: facts that appear just in the document read back are not
    // reported. An empty result means that nothing was lost; otherwise each line reads like "Bolt:
    // layer 3".
    std::string out;
    for (const auto& [where, facts] : original)
        for (const std::string& fact : facts) {
            auto found = back.find(where);
            if (found == back.end() || !found->second.count(fact)) out += where + ": " + fact + "\n";
        }
    return out;
}

class RoundTripAttributes : public JtFixture {
protected:
    // Layers outlive the entities on them: the session's are dropped with the test.
    void TearDown() override
    {
        TvxEntityFactory::getLayerManager()->clear();
        JtFixture::TearDown();
    }

    // Writes the document to a JT file and reads it back; the facts of both.
    void WriteAndRead(const std::filesystem::path& path, Facts& original, Facts& back)
    {
        // A failed ASSERT returns from this helper but not from the calling test, which goes on
        // with whatever the two maps hold by then; the test is still marked as failed.
        norix60::Document* document = nullptr;
        ASSERT_TRUE(norix60::Document::Load(path.string(), &document).Ok());
        // The facts are plain strings, so they outlive the document, which is deleted after the
        // write.
        original = AllFacts(document);
        const std::string jt = (dir_ / (path.stem().string() + ".jt")).string();
        adapter_->SetLocation(jt.c_str());
        // The result is a fixture member used again for each document of a loop, so it starts
        // afresh and Ok speaks for this write alone.
        result_ = norix_api::Result();
        Handles input{norix_api::Handle(document)};
        RunOperation(adapter_.get(), 2, result_, configuration_, input);
        delete document;
        ASSERT_TRUE(result_.Ok()) << Codes();
        // Only the layers of the file are read back.
        TvxEntityFactory::getLayerManager()->clear();
        norix60::Document* read = Read(jt);
        ASSERT_NE(read, nullptr) << Codes();
        EXPECT_TRUE(result_.Ok()) << Codes();
        back = AllFacts(read);
        DropDocument(adapter_.get(), read);
    }
};

}  // namespace

TEST_F(RoundTripAttributes, TheExamplesKeepTheirPropertiesMaterialsAndMass)
{
    // Counts the facts of the originals, so that the test cannot pass by finding nothing to
    // compare.
    size_t compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PLMXMLJT_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".plmxml") continue;
        norix60::Document* document = nullptr;
        ASSERT_TRUE(norix60::Document::Load(entry.path().string(), &document).Ok());
        // This first load just answers whether there are views to write; WriteAndRead loads the
        // document again for itself.
        const bool structured = document->GetElementsByClass("ProductRevisionView").Count() > 0;
        delete document;
        if (!structured) continue;  // nothing to write
        SCOPED_TRACE(entry.path().string());
        Facts original, back;
        WriteAndRead(entry.path(), original, back);
        EXPECT_EQ(Missing(original, back), "");
        for (const auto& [where, facts] : original) compared += facts.size();
    }
    // The bicycle alone has values, colours, a material and a mass.
    EXPECT_GT(compared, 8u);
}

TEST_F(RoundTripAttributes, LayersAndFiltersOfPartsAndInstancesComeBack)
{
    const std::filesystem::path path = dir_ / "layers.plmxml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="utf-8"?>
<PLMXML xmlns="http://www.plmxml.org/Schemas/PLMXMLSchema" schemaVersion="6">
  <ProductDef id="pd"><InstanceGraph id="ig" rootRefs="top_i">
    <Instance id="top_i" partRef="#top"/>
    <ProductRevisionView id="top" name="Top" type="assembly" instanceRefs="bolt_a bolt_b">
      <PropertyGroup><Layer value="2"/></PropertyGroup>
    </ProductRevisionView>
    <Instance id="bolt_a" partRef="#bolt"/>
    <Instance id="bolt_b" partRef="#bolt"><PropertyGroup><Layer value="9"/></PropertyGroup></Instance>
    <ProductRevisionView id="bolt" name="Bolt" type="solid">
      <UserData type="TvxProperties"><UserValue title="Grade" value="8.8" type="real"/></UserData>
      <PropertyGroup><Layer value="3"/>
        <LayerVisibility name="Shown" default="1"><LayerRange start="3" end="5"/><LayerRange start="8" end="8"/></LayerVisibility>
        <Colour name="Zinc" diffuse="0.7 0.7 0.75" alpha="1"/>
      </PropertyGroup>
    </ProductRevisionView>
  </InstanceGraph></ProductDef>
</PLMXML>
)";
    Facts original, back;
    WriteAndRead(path, original, back);
    // The original's facts are checked against literal text first, because Missing would also
    // return an empty string if Collect had found nothing. The set orders itself, so the order of
    // the literals does not matter.
    EXPECT_EQ(original["Bolt"], (std::set<std::string>{"filter Shown active 3-5 8-8", "layer 3", "looks Zinc 0.7 0.7 0.75",
                                                        "value Grade=8.8 real"}));
    EXPECT_EQ(Missing(original, back), "");
}

TEST_F(RoundTripAttributes, DesignFeaturesComeBack)
{
    const std::filesystem::path path = dir_ / "features.plmxml";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="utf-8"?>
<PLMXML xmlns="http://www.plmxml.org/Schemas/PLMXMLSchema" schemaVersion="6">
  <ProductDef id="pd"><InstanceGraph id="ig" rootRefs="top">
    <ProductRevisionView id="top" name="Top" type="assembly" instanceRefs="plate_i"/>
    <Instance id="plate_i" partRef="#plate"/>
    <ProductRevisionView id="plate" name="Plate" type="solid"/>
  </InstanceGraph>
  <FeatureDescriptions ownerRef="#plate">
    <ResistanceWeldDesignFeature name="Spot" subType="ResistanceWeld" weldForce="2.5" weldClass="A" numberOfJoinsInGroup="4"/>
    <HoleFeature name="Bore" orientation="coaxial" direction="0 0 1"><HolePosition position="0.001 0.002 0"/></HoleFeature>
  </FeatureDescriptions></ProductDef>
</PLMXML>
)";
    // Both options go in before the write, because RunOperation is handed configuration_ with each
    // call.
    configuration_.Set("adapters/JT/general/PMIOption", "TRUE");
    configuration_.Set("adapters/JT/general/Features", "TRUE");
    norix60::Document* document = nullptr;
    ASSERT_TRUE(norix60::Document::Load(path.string(), &document).Ok());
    const std::string jt = (dir_ / "features.jt").string();
    adapter_->SetLocation(jt.c_str());
    Handles input{norix_api::Handle(document)};
    RunOperation(adapter_.get(), 2, result_, configuration_, input);
    delete document;
    ASSERT_TRUE(result_.Ok()) << Codes();
    norix60::Document* read = Read(jt);
    ASSERT_NE(read, nullptr) << Codes();

    auto welds = read->GetElementsByClass("ResistanceWeldDesignFeature");
    ASSERT_EQ(welds.Count(), 1u);
    auto* weld = static_cast<norix60::ResistanceWeldDesignFeature*>(welds[0]);
    EXPECT_EQ(weld->GetName().ToUtf8(), "Spot");
    // 2.5 is exact in binary, so it survives a float unchanged and can be compared as a double.
    EXPECT_DOUBLE_EQ(weld->GetWeldForce(), 2.5);
    EXPECT_EQ(weld->GetWeldClass().ToUtf8(), "A");
    EXPECT_EQ(weld->GetNumberOfJoinsInGroup(), 4);
    auto holes = read->GetElementsByClass("HoleFeature");
    ASSERT_EQ(holes.Count(), 1u);
    EXPECT_EQ(static_cast<norix60::HoleFeature*>(holes[0])->GetName().ToUtf8(), "Bore");
    // The features belong to the plate's view.
    auto* descriptions = static_cast<norix60::FeatureDescriptions*>(weld->GetOwner());
    // The path runs from the weld to the FeatureDescriptions that holds it, and from there through
    // its ownerRef to a view. The cast gives null when the reference leads elsewhere, which the
    // next line catches.
    auto* owner = dynamic_cast<norix60::ProductRevisionView*>(descriptions->ResolveOwnerURI());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->GetName().ToUtf8(), "Plate");
    DropDocument(adapter_.get(), read);
}

// The centre of mass of a millimetre part is read in metres with its unit, and written
// back into the part's own units.
TEST_F(RoundTripAttributes, TheCentreOfMassComesBackInItsPartsUnits)
{
    // The 2 is the unit code expected again from the written file below; with it, 10, 20, 30 are
    // millimetres and are read as 0.01, 0.02, 0.03 metres.
    TvxEntityPtr<TvxPart> part(Part("p", 2));
    part->setCentreOfMass(10, 20, 30, 0);
    norix60::Document* read = Read(SaveTree(part.get(), dir_, "in.jt"));
    ASSERT_NE(read, nullptr) << Codes();
    auto centres = read->GetElementsByClass("CentreOfMass");
    ASSERT_EQ(centres.Count(), 1u);
    auto* centre = static_cast<norix60::CentreOfMass*>(centres[0]);
    EXPECT_EQ(centre->GetValue(), norix_api::Vector(0.01, 0.02, 0.03));
    auto* unit = dynamic_cast<norix60::Unit*>(centre->ResolveUnitURI());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->NumberOfMetres(), 1u);

    const std::string out = (dir_ / "out.jt").string();
    adapter_->SetLocation(out.c_str());
    // A separate result keeps the codes of the write apart from those the read left in result_.
    norix_api::Result written;
    Handles input{norix_api::Handle(read)};
    RunOperation(adapter_.get(), 2, written, configuration_, input);
    // The document is the input of the write, so it is dropped after the operation has run.
    DropDocument(adapter_.get(), read);
    EXPECT_EQ(testsupport::Codes(written), "1/2 ");  // a part without geometry, written all the same
    // The written file is opened with the toolkit's importer and not with the adapter, so that a
    // wrong scale in writing cannot be cancelled out by the same wrong scale in reading.
    TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
    TvxEntityPtr<TvxHierarchy> back(importer->importFile(out.c_str()));
    auto* node = dynamic_cast<TvxUnitHierarchy*>(back.get());
    ASSERT_NE(node, nullptr);
    // Starting asserted at -1 shows that the 0 expected below came from the file and not from the
    // initial value.
    int units = 0, asserted = -1;
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(node->getUnits(units) && node->getCentreOfMass(x, y, z, asserted));
    EXPECT_EQ(units, 2);
    // The values went from millimetres to metres and back, which can leave a rounding error in the
    // last digits, hence the small tolerance.
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 20, 1e-9);
    EXPECT_NEAR(z, 30, 1e-9);
    EXPECT_EQ(asserted, 0);
}
