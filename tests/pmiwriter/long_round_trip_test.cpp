// The annotated bench of the examples through both roads: every annotation of the
// document written to JT, read back and compared with what the document says, kind by
// kind. A kind the adapter comes to convert is one more annotation in the example; one
// whose values are not read yet goes into kKindOnly until they are.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/Elements.h"
#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Kinds whose values the reader does not read yet come back as their kind and name
// only (none today).
const std::set<std::string> kKindOnly = {};

// A definition as DescribeElement gives it, without the lines the round trip adds
// (application references) and with its numbers rounded.
std::string Described(const norix_api::Object* definition)
{
    std::string out;
    const std::string text = RoundedNumbers(DescribeElement(definition));
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at + 1);
        at = end + 1;
        if (line.find("ApplicationRef ") == std::string::npos) out += line;
    }
    return out;
}

class PmiLongRoundTrip : public PmiRoundTrip {};

}  // namespace

TEST_F(PmiLongRoundTrip, EveryKindOfTheAnnotatedBenchComesBack)
{
    const std::string path = std::string(PLMXMLJT_EXAMPLES_DIR) + "/annotated_assembly.plmxml";
    norix60::Document* source = nullptr;
    ASSERT_TRUE(norix60::Document::Load(path, &source).Ok());
    std::map<std::string, norix60::Annotation3D*> byName;
    for (const ReadAnnotation& a : Annotations(source)) byName[a.name] = a.definition;
    ASSERT_GE(byName.size(), 32u);

    ASSERT_TRUE(WriteFile(path).Ok()) << testsupport::Codes(writeResult_);
    std::set<std::string> written;
    for (const WrittenEntity& e : WrittenEntities(WrittenPart())) written.insert(e.name);
    norix60::Document* read = ReadBack();
    ASSERT_NE(read, nullptr);
    std::map<std::string, norix60::Annotation3D*> readByName;
    for (const ReadAnnotation& a : Annotations(read)) readByName[a.name] = a.definition;

    for (const auto& [name, definition] : byName) {
        const std::string kind = definition->GetClassName().ToUtf8();
        SCOPED_TRACE(kind + " " + name);
        EXPECT_TRUE(written.count(name)) << "not written";
        auto found = readByName.find(name);
        ASSERT_NE(found, readByName.end()) << "not read back";
        EXPECT_EQ(found->second->GetClassName().ToUtf8(), kind);
        if (!kKindOnly.count(kind)) {
            EXPECT_EQ(Described(found->second), Described(definition));
        }
    }
    delete source;
}
