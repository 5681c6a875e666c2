// The writer's lookups the PMI conversion calls: the model views of a context view,
// node paths, locators when the target takes no associations, and the feature
// description cache.

#include <gtest/gtest.h>

#include <string>

#include "RulesFixture.h"
#include "norix_api/Result.h"

namespace {

using namespace writerules;

// Flattens a result into one "code message" line per entry, in the order reported, so a single
// string comparison checks codes, texts, order and count together. An empty string means that
// nothing was reported.
std::string Messages(const norix_api::Result& r)
{
    std::string out;
    for (const auto& e : r) out += std::to_string(e.code) + " " + e.message.ToUtf8() + "\n";
    return out;
}

// Assembly "a" holds solid "b" through instance "ib". The tests wrap this in a ProductDef and look
// elements up by these ids, so renaming one means changing the ResolveId calls and the Occurrence
// references too.
const std::string kStructure =
    "<InstanceGraph id=\"ig\"><ProductRevisionView id=\"a\" name=\"A\" type=\"assembly\" instanceRefs=\"ib\"/>"
    "<Instance id=\"ib\" partRef=\"#b\"/><ProductRevisionView id=\"b\" name=\"B\" type=\"solid\"/></InstanceGraph>";

class References : public WriterFixture {};

}  // namespace

TEST_F(References, ModelViewsAreListedByTheirContextView)
{
    auto document = Load("<ProductDef id=\"pd\">" + kStructure +
                         "<ProductView id=\"mv1\" usage=\"modelView\"><Occurrence id=\"o1\" instanceRefs=\"#ib\"/>"
                         "</ProductView><ProductView id=\"design\" usage=\"design\"><Occurrence instanceRefs=\"#ib\"/>"
                         "</ProductView><ProductView id=\"mv2\" usage=\"modelView\"/></ProductDef>");
    ASSERT_TRUE(document);
    JTWriter& writer = Writer();
    // The writer gets a plain pointer here while the local variable keeps the document, so the
    // document has to outlive the lookups below.
    writer.documentRoot = document.get();
    norix_api::Array<norix60::ProductView*>* views = nullptr;
    // "mv1" shows an occurrence of "ib", which sits under "a", so "a" is its context. "design" has
    // the same occurrence but another usage, and "mv2" has no occurrence to derive a context from.
    // That leaves one view in the list.
    norix_api::Result r = writer.GetModelViews(document->ResolveId("a"), views);
    // The view without occurrences has no context (the lookup of contexts may note
    // more before that).
    EXPECT_NE(Messages(r).find("526 Failed to find any Occurrences in the ProductView.\n"
                               "526 Failed to establish ProductView context/PRV.\n"),
              std::string::npos)
        << Messages(r);
    ASSERT_TRUE(views);
    ASSERT_EQ(views->Count(), 1u);
    EXPECT_EQ((*views)[0], document->ResolveId("mv1"));
    // Built once: the next lookup reports nothing again.
    views = nullptr;
    // "b" is the part behind the instance, not the context, so it gets no list. The pointer was
    // reset first because it still held the list of "a".
    EXPECT_EQ(Messages(writer.GetModelViews(document->ResolveId("b"), views)), "");
    EXPECT_FALSE(views);
}

TEST_F(References, ModelViewLookupWithoutViewsOrDocument)
{
    struct Case {
        std::string body;
        std::string messages;
    };
    // A document with only a design view gives no list and no message; the message is for a
    // document with no ProductView at all.
    const Case cases[] = {
        {"<ProductDef id=\"pd\">" + kStructure + "<ProductView usage=\"design\"/></ProductDef>", ""},
        {"<ProductDef id=\"pd\">" + kStructure + "</ProductDef>",
         "526 Failed to find any ProductViews in the document.\n"},
    };
    for (const Case& c : cases) {
        auto document = Load(c.body);
        ASSERT_TRUE(document);
        // The second case can only report its message if nothing remembered from the first
        // document carries over.
        JTWriter& writer = Writer();
        writer.documentRoot = document.get();
        norix_api::Array<norix60::ProductView*>* views = nullptr;
        EXPECT_EQ(Messages(writer.GetModelViews(document->ResolveId("a"), views)), c.messages) << c.body;
        EXPECT_FALSE(views);
    }
    auto document = Load("<ProductDef id=\"pd\">" + kStructure + "</ProductDef>");
    JTWriter& writer = Writer();
    // The root is now the ProductDef element instead of the document, and the view passed is null.
    // Only the root is reported.
    writer.documentRoot = document->ResolveId("pd");
    norix_api::Array<norix60::ProductView*>* views = nullptr;
    EXPECT_EQ(Messages(writer.GetModelViews(nullptr, views)), "526 Failed to find the document root.\n");
}

TEST_F(References, NodePathsAndLocatorsWithoutAssociations)
{
    JTWriter& writer = Writer();
    TvxPart* part = Node("Leaf");
    TvxEntityPtr<TvxAssembly> top(TvxEntityFactory::createAssembly("Top"));
    TvxEntityPtr<TvxAssembly> middle(TvxEntityFactory::createAssembly("Middle"));
    top->addChild(middle.get());
    middle->addChild(part);
    TvxReference reference;
    // The return value counts the links added: none from a node to itself, so the reference can be
    // used again below. From "Top" to the leaf it is 2, "Middle" and then the leaf, as the start
    // node gets no link.
    EXPECT_EQ(writer.AddNodePathLinks(part, part, reference), 0);
    EXPECT_EQ(writer.AddNodePathLinks(top.get(), part, reference), 2);
    EXPECT_EQ(reference.getLink(0)->getNode(), middle.get());
    EXPECT_EQ(reference.getLastLinkNode(), part);
    TvxString path;
    EXPECT_GT(writer.GetNodePath(top.get(), part, path), 0);
    TvxReference back;
    ASSERT_TRUE(back.setPath(path));
    // The path is relative to "Top", so it has to be resolved from that same node to reach the
    // leaf again.
    ASSERT_TRUE(back.resolve(top.get()));
    EXPECT_EQ(back.getLastLinkNode(), part);

    auto document = Load("<ProductDef id=\"pd\"><GDEReference id=\"g\"><LocatorRef id=\"l\" "
                         "locationRef=\"type[@name='face']/face[@ID='17']\"/></GDEReference></ProductDef>");
    writer.documentRoot = document.get();
    auto* locator = static_cast<norix60::LocatorRef*>(document->ResolveId("l"));
    int group = 0, entity = 1;
    TvxPMIReference pmi;
    // The two calls differ only in the fourth argument. With 0 nothing is resolved and the
    // reference stays empty; with 1 it is filled, its entity id 17 taken from the ID in the
    // locator's locationRef.
    EXPECT_EQ(writer.ResolveLocatorRef(locator, pmi, part, 0, &group, &entity, -1), 0);
    EXPECT_TRUE(pmi.isEmpty());
    EXPECT_EQ(writer.ResolveLocatorRef(locator, pmi, part, 1, &group, &entity, -1), 1);
    EXPECT_EQ(pmi.getEntityId(), 17);
    EXPECT_EQ(pmi.getEntityType(), 49);
}

TEST_F(References, FeatureDescriptionsAreLookedForOncePerWrite)
{
    auto document = Load("<ProductDef id=\"pd\">" + kStructure + "</ProductDef>");
    JTWriter& writer = Writer();
    auto* view = static_cast<norix60::ProductRevisionView*>(document->ResolveId("b"));
    writer.documentRoot = document.get();
    norix_api::Array<norix60::FeatureDescriptions*>* out = nullptr;
    EXPECT_TRUE(writer.GetFeatureDescriptions(view, out).Ok());
    EXPECT_FALSE(out);
    // "None" is remembered too: the document is not searched again for the next node.
    auto* descriptions = new norix60::FeatureDescriptions(document.get());
    // Ties the new element to the view already asked about. Without an owner, the second null
    // would not show that the remembered answer was used.
    descriptions->SetOwnerURI(view);
    EXPECT_TRUE(writer.GetFeatureDescriptions(view, out).Ok());
    EXPECT_FALSE(out);
}
