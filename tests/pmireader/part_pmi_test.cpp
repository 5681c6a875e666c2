// JT PMI of parts read into PLM XML annotations: which entities become which
// annotations, what each kind of entity gives in the part's view, and what the reader
// says about what it does not convert (once per part, not per entity).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

class PartPmi : public PmiRoundTrip {
protected:
    // Saves the tree build makes and reads it back; null when no document came.
    norix60::Document* SaveAndRead(const std::function<TvxUnitHierarchy*()>& build)
    {
        {
            // The inner block ends the holder's life before ReadBack runs, so what the tests check
            // has gone through the file and not through the tree in memory.
            TvxEntityPtr<TvxUnitHierarchy> root(build());
            written_ = SaveTree(root.get(), dir_, "pmi.jt");
        }
        return ReadBack();
    }
};

// The type must be the class ID of the class a caller later casts the result to, because those
// casts are static and unchecked. Without a name setName is not called, and such entities come
// back with an empty name, as in "Crosshatch()".
TvxPMIEntity* Add(TvxUnitHierarchy* node, int type, int id, const char* name = nullptr)
{
    TvxPMIEntity* entity = TvxEntityFactory::createPMI(type, node);
    entity->setId(id);
    if (name) entity->setName(name);
    return entity;
}

// The static cast holds because the entity is created with this very class's type ID. Code and
// type text are set as a pair, and the tests vary them separately to show that both decide what
// the symbol becomes.
TvxPMIUserDefinedSymbol* Symbol(TvxUnitHierarchy* node, int id, int code, const char* type, const char* name = "S")
{
    auto* symbol = static_cast<TvxPMIUserDefinedSymbol*>(Add(node, TvxPMIUserDefinedSymbol::classTypeID(), id, name));
    symbol->setPMIType(code, type);
    return symbol;
}

// Counts messages, not occurrences: a message that holds the text twice still counts once. The
// text is matched anywhere in the message, case-sensitively.
int Count(const std::vector<std::string>& messages, const std::string& text)
{
    return int(std::count_if(messages.begin(), messages.end(),
                             [&](const std::string& m) { return m.find(text) != std::string::npos; }));
}

// Every entry ends with a space, the last one too, so expected strings need that trailing space.
// Entries keep the order in which Annotations returns them, which makes the comparisons sensitive
// to order.
std::string Classes(norix60::Document* document)
{
    std::string out;
    for (const ReadAnnotation& a : PmiRoundTrip::Annotations(document)) out += a.className + "(" + a.name + ") ";
    return out;
}

}  // namespace

// Two parts with two entities of each kind tell the ways of counting apart: once per file would
// give 1 message, once per entity 4, and once per part gives the expected 2.
TEST_F(PartPmi, WhatIsNotConvertedIsReportedOncePerPart)
{
    norix60::Document* document = SaveAndRead([] {
        TvxAssembly* assembly = Assembly("Frame");
        for (const char* name : {"A", "B"}) {
            TvxPart* part = Part(name);
            // The abstract annotation class is no kind the reader knows.
            Add(part, TvxPMIAnnotation::classTypeID(), 1);
            Add(part, TvxPMIAnnotation::classTypeID(), 2);
            Add(part, TvxPMICrosshatch::classTypeID(), 3);
            Add(part, TvxPMICrosshatch::classTypeID(), 4);
            Add(part, TvxPMICompositeFeatureControlFrame::classTypeID(), 5);
            Add(part, TvxPMICompositeFeatureControlFrame::classTypeID(), 6);
            // Reference geometry passes without a word; model views belong to the node.
            Add(part, TvxPMIReferencePoint::classTypeID(), 7);
            Add(part, TvxPMIModelView::classTypeID(), 8);
            assembly->addChild(part);
        }
        return assembly;
    });
    ASSERT_NE(document, nullptr) << Codes();
    // Crosshatches are converted although their values are not: two in each of two parts make four
    // annotations, while the warning about the values comes only twice.
    EXPECT_EQ(Classes(document), "Crosshatch() Crosshatch() Crosshatch() Crosshatch() ");
    EXPECT_EQ(Count(Infos(), "Unknown annotation type encountered."), 2);
    EXPECT_EQ(Count(Warnings(), "values of Crosshatch"), 2);
    // A composite frame without members makes nothing and is no kind left out.
    EXPECT_EQ(Count(Warnings(), "composite feature control frames"), 0);
}

// Only the first three symbols become annotations. "Section" gives a warning instead, and the
// unknown type text gives neither an annotation nor an info message.
TEST_F(PartPmi, UserDefinedSymbolsAreReadByTheirPmiType)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        Symbol(part, 1, 276, "User Defined Symbol", "Arrow");
        Symbol(part, 2, 276, "Cutting Plane Symbol", "Cut");
        Symbol(part, 3, 276, "cross Hatch", "Hatch");
        Symbol(part, 4, 276, "Section", "Section");
        Symbol(part, 5, 276, "Something else", "Other");
        // The type text is the one that worked for "Arrow", so only the code 100 in place of 276
        // can keep this symbol out.
        Symbol(part, 6, 100, "User Defined Symbol", "Wrong code");
        return part;
    });
    ASSERT_NE(document, nullptr) << Codes();
    EXPECT_EQ(Classes(document), "UserDefinedSymbol(Arrow) CuttingPlaneSymbol(Cut) Crosshatch(Hatch) ");
    EXPECT_EQ(Count(Warnings(), "sections"), 1);
    EXPECT_TRUE(Infos().empty());
}

// The entity's own name counts only when no components are set: "Own" appears in neither of the
// first two results, even where the first component is empty.
TEST_F(PartPmi, NamesAndNameComponents)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        static_cast<TvxPMIAnnotation*>(Add(part, TvxPMINote::classTypeID(), 1, "Own"))
            ->setNameComponents(TvxString(), TvxString("Front view"), 1);
        static_cast<TvxPMIAnnotation*>(Add(part, TvxPMINote::classTypeID(), 2, "Own"))
            ->setNameComponents(TvxString("Given"), TvxString(), 1);
        Add(part, TvxPMINote::classTypeID(), 3, "Plain");
        return part;
    });
    std::vector<ReadAnnotation> read = Annotations(document);
    ASSERT_EQ(read.size(), 3u) << Codes();
    // Gives "-" when the instance leads to no display, so a missing display fails the comparison
    // instead of dereferencing null.
    auto display = [](const ReadAnnotation& a) {
        auto* d = dynamic_cast<norix60::Ann3DDisplay*>(a.instance->ResolveDisplayURI());
        return d ? d->GetClassName().ToUtf8() + "(" + d->GetName().ToUtf8() + ")" : std::string("-");
    };
    // An empty first component leaves the definition unnamed; the second names the display.
    EXPECT_EQ(std::string(read[0].definition->HasName() ? "named" : "unnamed") + " " + display(read[0]),
              "unnamed NoteDisplay(Front view)");
    EXPECT_EQ(read[1].name + " " + display(read[1]), "Given NoteDisplay()");
    EXPECT_EQ(read[2].name + " " + display(read[2]), "Plain NoteDisplay()");
}

TEST_F(PartPmi, AnEntityOfAKnownTrackerUsesItsDefinitionAgain)
{
    // Entities are found again by node, id and CAD type: two dimensions of one id are one
    // definition; a note of an id a dimension comes with later gives way to it.
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        Add(part, TvxPMIDimension::classTypeID(), 7, "Width");
        Add(part, TvxPMIDimension::classTypeID(), 7, "Width");
        Add(part, TvxPMINote::classTypeID(), 9, "First");
        Add(part, TvxPMIDimension::classTypeID(), 9, "Second");
        Add(part, TvxPMIDimension::classTypeID(), 9, "Second");
        return part;
    });
    std::vector<ReadAnnotation> read = Annotations(document);
    ASSERT_EQ(read.size(), 5u) << Codes();
    // These compare pointers, so they ask for the same definition object and not merely an equal
    // one. The indices rely on annotations coming back in the order they were added.
    EXPECT_EQ(read[0].definition, read[1].definition);
    // Sharing a definition does not merge the occurrences: each of the two instances keeps a
    // display of its own.
    EXPECT_NE(read[0].instance->ResolveDisplayURI(), read[1].instance->ResolveDisplayURI());
    EXPECT_EQ(read[3].definition, read[4].definition);
    // Five entities leave three definitions: dimension 7, dimension 9 and note 9.
    EXPECT_EQ(document->GetElementsByClass("Dimension").Count(), 2u);
    EXPECT_EQ(document->GetElementsByClass("Note").Count(), 1u);
}

// Both instances refer to one part object, so its note must appear once and not once per
// placement.
TEST_F(PartPmi, APartPlacedTwiceGivesItsPmiOnce)
{
    norix60::Document* document = SaveAndRead([] {
        TvxAssembly* assembly = Assembly("Frame");
        TvxPart* part = Part("Bolt");
        Add(part, TvxPMINote::classTypeID(), 1, "Torque");
        assembly->addChild(TvxEntityFactory::createInstance(part));
        assembly->addChild(TvxEntityFactory::createInstance(part));
        return assembly;
    });
    EXPECT_EQ(Classes(document), "Note(Torque) ") << Codes();
}

TEST_F(PartPmi, AssociativeUpdateTypesOfTheNodeBecomeUserData)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part");
        // Entries are separated by commas and their fields by colons. Of the five, two survive:
        // "ModelView:all" comes out under the title ProductView, and "Dimension:none:all" keeps
        // only its first value, "none". The Note and Bogus entries and the second Dimension entry
        // leave nothing.
        TvxEntityPtr<TvxProperty> types(TvxEntityFactory::createProperty(
            "PMI_ASSOCIATIVE_UPDATE_TYPES", "ModelView:all,Dimension:none:all,Note:x:y,Bogus:1,Dimension:2:3:4"));
        part->addProperty(types.get());
        return part;
    });
    norix60::ProductRevisionView* view = View(document, "Part");
    ASSERT_NE(view, nullptr) << Codes();
    // The text of all matching user data is joined, so a second element of this type would make
    // the comparison fail as well.
    std::string out;
    for (norix60::Attribute* a : view->GetAttributes())
        if (auto* data = dynamic_cast<norix60::UserData*>(a); data && data->GetType() == "PMI_ASSOCIATIVE_UPDATE_TYPES")
            out += DescribeElement(data);
    EXPECT_EQ(out,
              "UserData type=PMI_ASSOCIATIVE_UPDATE_TYPES\n"
              "  UserValue title=ProductView value=all\n"
              "  UserValue title=Dimension value=none\n");
}

TEST_F(PartPmi, ConstructionPolylinesBecomePointsLinesAndPolylinesInMetres)
{
    norix60::Document* document = SaveAndRead([] {
        TvxPart* part = Part("Part", 2);  // millimetres
        // Pieces of one, two and three points.
        const int offsets[] = {0, 1, 3, 6};
        const double xyz[] = {1, 2, 3, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 5, 0, 5, 5, 0};
        Symbol(part, 1, 264, "Construction", "Sketch")
            ->setVisualPolylines(3, 4, 0, offsets, nullptr, xyz, nullptr, nullptr, 0, nullptr, nullptr);
        // Centre marks of their own and CAD type 60 are not construction geometry.
        Symbol(part, 2, 264, "Center Line", "CP1")
            ->setVisualPolylines(3, 4, 0, offsets, nullptr, xyz, nullptr, nullptr, 0, nullptr, nullptr);
        // Points of two coordinates lie in z = 0.
        const int flatOffsets[] = {0, 1, 3};
        const double xy[] = {1, 2, 0, 0, 3, 4};
        Symbol(part, 4, 264, "Construction", "Flat")
            ->setVisualPolylines(2, 3, 0, flatOffsets, nullptr, xy, nullptr, nullptr, 0, nullptr, nullptr);
        TvxPMIUserDefinedSymbol* skipped = Symbol(part, 3, 264, "Construction", "Hidden");
        skipped->setVisualPolylines(3, 4, 0, offsets, nullptr, xyz, nullptr, nullptr, 0, nullptr, nullptr);
        // Apart from id and name this symbol equals "Sketch", so the CAD type alone keeps it out.
        skipped->setCadType(60);
        return part;
    });
    norix60::ProductRevisionView* view = View(document, "Part");
    ASSERT_NE(view, nullptr) << Codes();
    // All construction symbols of the part share one geometry element, with one composition per
    // symbol inside it.
    ASSERT_EQ(view->NumberOfGeometryURIs(), 1u);
    // Millimetres are scaled by 0.001, so x = 10 becomes 0.01. A line's direction is its end less
    // its start and is not brought to unit length: (0, 0) to (3, 4) gives 0.003 0.004 0.
    EXPECT_EQ(DescribeElement(view->ResolveGeometryURI(0)),
              "ConstructionGeometry\n"
              "  GeometryComposition name=Sketch\n"
              "    RefPoint position=0.001 0.002 0.003\n"
              "    Line direction=0.01 0 0 endPoint=0.01 0 0 origin=0 0 0 startPoint=0 0 0\n"
              "    PolyLine dimension=3 name=Sketch points=0 0 0 0 0.005 0 0.005 0.005 0 type=Construction\n"
              "  GeometryComposition name=Flat\n"
              "    RefPoint position=0.001 0.002 0\n"
              "    Line direction=0.003 0.004 0 endPoint=0.003 0.004 0 origin=0 0 0 startPoint=0 0 0\n");
    // None of the four symbols becomes an annotation, including the two that gave no geometry.
    EXPECT_TRUE(Annotations(document).empty());
}

TEST_F(PartPmi, NoteTextsComeFromTheVisualText)
{
    // Both reads build a fresh tree from the same function, so only the environment differs
    // between them.
    auto build = [] {
        TvxPart* part = Part("Part");
        auto* note = static_cast<TvxPMIVisualEntity*>(Add(part, TvxPMINote::classTypeID(), 1, "Note"));
        // The second text has the same first, third and fifth numbers, but its others are 5 lower
        // (10 to 5, 12 to 7), which puts it below the first.
        const double first[6] = {0, 10, 1, 10, 0, 12}, second[6] = {0, 5, 1, 5, 0, 7};
        note->addVisualTextData(1, "Deburr", first, 0, nullptr, 0, 0);
        note->addVisualTextData(1, "all edges", second, 0, nullptr, 0, 0);
        return part;
    };
    auto items = [](norix60::Document* document) {
        std::string out;
        for (norix_api::Object* o : document->GetElementsByClass("Ann3DTextItem")) {
            norix_api::String text;
            o->GetContent(text);
            out += text.ToUtf8() + "|";
        }
        return out;
    };
    // This read has to come before setenv, as it shows the result without the flag. Its items are
    // collected before the second save writes pmi.jt again.
    EXPECT_EQ(items(SaveAndRead(build)), "Deburr|all edges|");
    // With the import flag of the environment, a text below the one before starts a line.
    setenv("KQII_JT2KQ_IMPORT_PMI", "1", 1);
    norix60::Document* flagged = SaveAndRead(build);
    // The environment belongs to the whole process, so the flag is removed right after the read
    // and before the check, or later tests would read with it set.
    unsetenv("KQII_JT2KQ_IMPORT_PMI");
    // The line start is a text item of its own, holding a slash and an n and not a newline
    // character.
    EXPECT_EQ(items(flagged), "Deburr|/n|all edges|");
}
