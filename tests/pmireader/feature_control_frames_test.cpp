// Feature control frames, datum feature symbols and datum targets read from JT files
// built with the toolkit: what a damaged or partial file gives, where the datums a frame
// names end up, and the attribute properties that stand in for missing values.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// CAD type of the annotations the toolkit makes.
constexpr int kCadType = 99;

class FramesRead : public PmiRoundTrip {
protected:
    norix60::Document* SaveAndRead(const std::function<TvxUnitHierarchy*()>& build)
    {
        {
            TvxEntityPtr<TvxUnitHierarchy> root(build());
            written_ = SaveTree(root.get(), dir_, "pmi.jt");
        }
        return ReadBack();
    }

    // The definition of that class and name, as DescribeElement gives it; "" when none.
    static std::string Read(norix60::Document* document, const char* className, const std::string& name)
    {
        for (const ReadAnnotation& a : Annotations(document, className))
            if (a.name == name) return DescribeElement(a.definition);
        return "";
    }
};

template <class T>
T* Add(TvxUnitHierarchy* node, int id, const char* name)
{
    auto* entity = static_cast<T*>(TvxEntityFactory::createPMI(T::classTypeID(), node));
    entity->setId(id);
    entity->setName(name);
    return entity;
}

void Property(TvxPMIGenericEntity* entity, const char* key, const char* value)
{
    entity->addAttrProperty(TvxString(key), TvxString(value), 1);
}

int Count(const std::vector<std::string>& messages, const std::string& text)
{
    return int(std::count_if(messages.begin(), messages.end(),
                             [&](const std::string& m) { return m.find(text) != std::string::npos; }));
}

size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(FramesRead, CountsReadFromPropertiesAreBoundedByWhatTheEntityHolds)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part", 1);
        // A count far beyond what the frame holds makes no more compartments than it has
        // properties, instead of two thousand million empty ones.
        auto* many = Add<TvxPMIFeatureControlFrame>(part, 1, "Many");
        Property(many, "NumToleranceCompartments", "2147483647");
        Property(many, "TolComp1_Value", "0.1");
        Property(many, "TolComp2_Value", "0.25");
        // The datums of a compartment likewise.
        auto* datums = Add<TvxPMIFeatureControlFrame>(part, 2, "Datums");
        datums->addToleranceCompartment();
        Property(datums, "TolComp1_NumPrimaryDatums", "1000000");
        Property(datums, "TolComp1_PrimaryDatum1_Label", "A");
        // A count of none or fewer makes nothing, and says nothing.
        auto* none = Add<TvxPMIFeatureControlFrame>(part, 3, "None");
        Property(none, "NumToleranceCompartments", "-3");
        none->addToleranceCompartment();
        Property(none, "TolComp1_NumSecondaryDatums", "0");
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    const std::string many = Read(document, "FeatureControlFrame", "Many");
    EXPECT_EQ(Occurrences(many, "Ann3DFCFToleranceCompartment"), 3u) << many;
    EXPECT_NE(many.find("Ann3DFCFToleranceCompartment precision=1 value=0.1\n"), std::string::npos) << many;
    EXPECT_NE(many.find("Ann3DFCFToleranceCompartment precision=2 value=0.25\n"), std::string::npos) << many;
    const std::string datums = Read(document, "FeatureControlFrame", "Datums");
    EXPECT_EQ(Occurrences(datums, "Ann3DFCFDatumReference"), 2u) << datums;
    EXPECT_NE(datums.find("Ann3DFCFDatumReference label=A\n"), std::string::npos) << datums;
    EXPECT_EQ(Read(document, "FeatureControlFrame", "None"),
              "FeatureControlFrame name=None\n  Ann3DFCFToleranceCompartment\n");
    EXPECT_EQ(Count(Warnings(), "NumToleranceCompartments"), 1);
    EXPECT_EQ(Count(Warnings(), "TolComp1_NumPrimaryDatums"), 1);
    EXPECT_EQ(Count(Warnings(), "TolComp1_NumSecondaryDatums"), 0);
}

TEST_F(FramesRead, TheDatumsAFrameNamesAreSymbolsOfTheDocumentRead)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part", 1);
        // Two frames name datum 7 before its symbol is read, one in a compartment and one
        // in its own datum group; a third names datum 40, which the file does not hold.
        for (int id : {1, 2}) {
            auto* frame = Add<TvxPMIFeatureControlFrame>(part, id, id == 1 ? "First" : "Second");
            frame->addToleranceCompartment();
            frame->addToleranceCompartmentDatum(0, 0);
            frame->setToleranceCompartmentDatumLabel(0, 0, 0, TvxString("A"), 0);
            frame->setToleranceCompartmentDatumReference(0, 0, 0, 7, kCadType, TvxString(), -1);
        }
        auto* own = Add<TvxPMIFeatureControlFrame>(part, 3, "Own");
        TvxPMIFeatureControlFrameDatumGroup* group = nullptr;
        own->addPrimary(group);
        TvxPMIFeatureControlFrameDatumReference* datum = nullptr;
        group->addDatum(datum);
        datum->setLabel(TvxString("A"), 0);
        datum->setReference(7, kCadType, TvxString(), -1, 1);
        group->addDatum(datum);
        datum->setLabel(TvxString("Z"), 0);
        datum->setReference(40, kCadType, TvxString(), -1, 1);
        // A datum reference whose path leads nowhere keeps its label and modifier.
        auto* lost = Add<TvxPMIFeatureControlFrame>(part, 4, "Lost");
        lost->addToleranceCompartment();
        lost->addToleranceCompartmentDatum(0, 1);
        lost->setToleranceCompartmentDatumLabel(0, 1, 0, TvxString("B"), 0);
        lost->setToleranceCompartmentDatumModifier(0, 1, 0, 1, 0);
        lost->setToleranceCompartmentDatumReference(0, 1, 0, 7, kCadType, TvxString("no/such/node"), -1);
        Add<TvxPMIDatumFeatureSymbol>(part, 7, "Datum A")->setLabel(TvxString("A"), 0);
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    // One symbol for datum 7, the one read with its instance; one for datum 40, which
    // stays a symbol without instance, in the document all the same.
    std::vector<ReadAnnotation> symbols = Annotations(document, "DatumFeatureSymbol");
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(DescribeElement(symbols[0].definition), "DatumFeatureSymbol label=A name=Datum A\n");
    EXPECT_EQ(document->GetElementsByClass("DatumFeatureSymbol").Count(), 2u);
    const std::string toA = "datumRef=->DatumFeatureSymbol(Datum A)";
    for (const std::string name : {"First", "Second"})
        EXPECT_EQ(Read(document, "FeatureControlFrame", name),
                  "FeatureControlFrame name=" + name + "\n  Ann3DFCFToleranceCompartment\n    Ann3DPrimaryDatums\n"
                  "      Ann3DFCFDatumReference " + toA + " label=A\n");
    EXPECT_EQ(Read(document, "FeatureControlFrame", "Own"),
              "FeatureControlFrame name=Own\n  Ann3DPrimaryDatums\n    Ann3DFCFDatumReference " + toA +
                  " label=A\n    Ann3DFCFDatumReference datumRef=->DatumFeatureSymbol label=Z\n");
    EXPECT_EQ(Read(document, "FeatureControlFrame", "Lost"),
              "FeatureControlFrame name=Lost\n  Ann3DFCFToleranceCompartment\n    Ann3DSecondaryDatums\n"
              "      Ann3DFCFDatumReference label=B modifier=MMC\n");

    // Saved, every datum reference resolves within the document.
    const std::string saved = (dir_ / "read.plmxml").string();
    ASSERT_TRUE(document->Save(saved).Ok());
    norix60::Document* again = nullptr;
    ASSERT_TRUE(norix60::Document::Load(saved, &again).Ok());
    EXPECT_EQ(Read(again, "FeatureControlFrame", "Own"), Read(document, "FeatureControlFrame", "Own"));
    delete again;
}
