// Model views of JT files built by hand, read into product views: members that name
// nothing the read knows, members in other files, repeated members, and validation
// counts whose text is no number.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Builds small JT files with one part, one note and one model view, reads them back and compares
// the resulting product view as text. ReadPart creates the entities, lets the test's callback add
// associations or properties, saves the tree and returns the document read from it. ReadView then
// finds the product view by its name, and Members turns its occurrences into lines to compare.
// Validation import is switched on in SetUp, before a test reads its file, because the last test
// looks for validation counts.
class ModelViewPmi : public PmiRoundTrip {
protected:
    void SetUp() override
    {
        PmiRoundTrip::SetUp();
        configuration_.Set("adapters/JT/import/PMI/Validation", "TRUE");
    }

    // A part "Part" with a note of id 1 and a model view "V" of id 5, as the callback
    // completes it, saved and read back.
    norix60::Document* ReadPart(const std::function<void(TvxPart*, TvxPMIModelView*)>& complete)
    {
        {
            // The inner block ends the part's handle before ReadBack, so the checks work on what
            // was saved and not on the entities built here.
            TvxEntityPtr<TvxPart> part(Part("Part"));
            TvxEntityFactory::createPMI(TvxPMINote::classTypeID(), part.get())->setId(1);
            auto* view = static_cast<TvxPMIModelView*>(TvxEntityFactory::createPMI(148, part.get()));
            view->setId(5);
            view->setName("V");
            // Runs after the ids are set and before saving, so the callback can refer to note 1
            // and view 5 and its additions still reach the file.
            complete(part.get(), view);
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        return ReadBack();
    }
};

// One end of an association. Without a path it names an entity of the same file; with one, such as
// "other", it is read as a member in another file.
TvxPMIReference End(int type, int id, const char* path = nullptr)
{
    TvxPMIReference r;
    r.setEntityType(type);
    r.setEntityId(id);
    if (path) r.setPath(path);
    return r;
}

// The id must match the setId(5) in ReadPart. References name the view by type 98, although
// createPMI takes 148 for it.
const TvxPMIReference kView = End(98, 5);

norix60::ProductView* ReadView(norix60::Document* document)
{
    // A null document gives an empty array, so a failed read ends in nullptr here and not in a
    // crash.
    for (norix_api::Object* o : document ? document->GetElementsByClass("ProductView") : norix_api::Array<norix_api::Object*>())
        if (static_cast<norix60::ProductView*>(o)->GetName() == norix_api::String("V"))
            return static_cast<norix60::ProductView*>(o);
    return nullptr;
}

// The view's occurrences after its root, one a line: the class and what it names (an
// annotation by its class, a text reference as it stands).
std::string Members(norix60::ProductView* view)
{
    std::string out;
    // Index 0 is the root and is passed over. A null view gives the same empty text as a view
    // without members, so callers check the view first.
    for (size_t i = 1; view && i < view->NumberOfOccurrences(); ++i) {
        norix60::Occurrence* occurrence = view->GetOccurrence(i);
        out += dynamic_cast<norix60::Ann3DOccurrence*>(occurrence) ? "annotation" : "occurrence";
        for (size_t j = 0; j < occurrence->NumberOfInstanceURIs(); ++j) {
            auto* instance = dynamic_cast<norix60::Ann3DInstance*>(occurrence->ResolveInstanceURI(j));
            out += " " + (instance && instance->ResolveInstancedURI()
                              ? instance->ResolveInstancedURI()->GetClassName().ToUtf8()
                              : occurrence->GetInstanceURI(j).ToUtf8());
        }
        out += "\n";
    }
    return out;
}

TEST_F(ModelViewPmi, MembersThatNameNothingKnownAreSkippedAndMembersElsewhereNamedByText)
{
    struct Case {
        const char* what;
        // Both ends in the order they are written; the first case gives the same pair in both
        // orders and still expects one member.
        std::vector<std::pair<TvxPMIReference, TvxPMIReference>> ends;
        std::string members;
        int externals;
    } cases[] = {
        {"a note named twice is one member", {{End(40, 1), kView}, {kView, End(40, 1)}}, "annotation Note\n", 0},
        {"a design group, a container and an entity the node does not have",
         {{End(31, 9), kView}, {End(100, 4), kView}, {End(40, 8), kView}}, "", 0},
        {"the view as its own member, and another view's member", {{kView, kView}, {End(40, 1), End(98, 6)}}, "", 0},
        {"members in another file: one reference per file, unknown types by their code",
         {{End(20, 7, "other"), kView}, {End(77, 3, "other"), kView}},
         "annotation #PLMXML(PLMXML-doc/id=X/NGID-doc/JT-doc/Dimension[@ID='7'])\n"
         "annotation #PLMXML(PLMXML-doc/id=X/NGID-doc/JT-doc/UnknownType(77)[@ID='3'])\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        norix60::Document* document = ReadPart([&](TvxPart* part, TvxPMIModelView*) {
            for (const auto& [first, second] : c.ends) part->addPMIAssociation(10, first, second);
        });
        ASSERT_NE(ReadView(document), nullptr) << Codes();
        // Skipped members must not turn the read into a failure.
        EXPECT_TRUE(result_.Ok()) << Codes();
        // The text of an external member holds a generated id. The loop below turns "id=<id>/"
        // into "id=X/", stepping past "id=" after each match, so the expected text can be
        // constant.
        std::string members = Members(ReadView(document));
        // The external reference's id is the document's own.
        if (c.externals)
            if (auto found = document->GetElementsByClass("ExternalReference"); found.Count() == 1)
                for (size_t at = 0; (at = members.find("id=" + found[0]->GetId().ToUtf8() + "/", at)) != std::string::npos;
                     at += 3)
                    members.replace(at + 3, found[0]->GetId().Length(), "X");
        EXPECT_EQ(members, c.members);
        // Two members with the path "other" share one external reference, so two lines go with a
        // count of 1.
        EXPECT_EQ(document->GetElementsByClass("ExternalReference").Count(), size_t(c.externals));
    }
}

TEST_F(ModelViewPmi, AValidationCountWithoutDigitsIsNoCount)
{
    norix60::Document* document = ReadPart([](TvxPart* part, TvxPMIModelView* view) {
        part->setValidationVersion(2, 0);
        view->addAttrProperty("CAD_PMI_COUNT", "3", 0);
        // Text without digits must leave no ValidationCount at all, not one of zero, while "2 of
        // them" below still counts as 2.
        view->addAttrProperty("CAD_PMI_COUNT_NOTE", "none", 0);
        view->addAttrProperty("CAD_PMI_COUNT_DIMENSION", "2 of them", 0);
        view->addAttrProperty("CAD_MV_COUNT", " -", 0);
    });
    norix60::ProductView* view = ReadView(document);
    ASSERT_NE(view, nullptr) << Codes();
    std::string counts;
    for (norix_api::Object* o : document->GetElementsByClass("ValidationCount")) {
        auto* count = static_cast<norix60::ValidationCount*>(o);
        // Each entry ends in a space, which the expected text keeps after its last count.
        counts += count->GetCount().ToString().ToUtf8() + "=" + std::to_string(count->GetValue()) + " ";
    }
    EXPECT_EQ(counts, "annotation=3 dimension=2 ");
}

}  // namespace
