// PLM XML to JT and back: every example document written with operation 2 and read
// back with operation 1 keeps its structure, names and transforms (to the precision
// of the floats JT files hold).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "norix60/Model.h"
#include "support/JtTrees.h"
#include "support/KernelBodies.h"

namespace {

using namespace testsupport;

std::string Rounded(double v)
{
    if (std::fabs(v) < 1e-9) v = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

// The instance tree from the graph's root: names, types and placements (left out
// when they do not move).
std::string Structure(norix60::Document* document)
{
    norix60::ProductDef* def = document ? document->GetProductDef(0) : nullptr;
    norix60::InstanceGraph* graph = def ? def->GetInstanceGraph(0) : nullptr;
    if (!graph) return "-";
    std::string out;
    std::function<void(norix_api::Object*, int)> walk = [&](norix_api::Object* o, int depth) {
        auto* instance = dynamic_cast<norix60::Instance*>(o);
        auto* view = instance ? dynamic_cast<norix60::ProductRevisionView*>(instance->ResolvePartURI()) : nullptr;
        if (!view) return;
        out += std::string(size_t(depth) * 2, ' ') + view->GetName().ToUtf8() + " " + view->GetType().ToString().ToUtf8();
        norix60::Transform* t = instance->GetTransform();
        if (!t) t = dynamic_cast<norix60::Transform*>(instance->ResolveTransformRef());
        norix_api::Transf m;
        if (t && t->GetContent(m).Ok() && !m.IsIdentity()) {
            out += " [";
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) out += Rounded(m.At(r, c)) + (r == 2 && c == 3 ? "]" : " ");
        }
        out += "\n";
        for (size_t i = 0; i < view->NumberOfInstanceRefs(); ++i) walk(view->ResolveInstanceRef(i), depth + 1);
    };
    for (size_t i = 0; i < graph->NumberOfRootRefs(); ++i) walk(graph->ResolveRootRef(i), 0);
    return out;
}

class RoundTrip : public JtFixture {
protected:
    // Reads the adapter's location back with operation 1; null when no document came.
    norix60::Document* ReadBack()
    {
        result_ = norix_api::Result();
        Handles read;
        RunOperation(adapter_.get(), 1, result_, configuration_, read);
        EXPECT_TRUE(result_.Ok()) << Codes();
        return read.Count() == 1 ? static_cast<norix60::Document*>(read[0].GetObject()) : nullptr;
    }
};

}  // namespace

TEST_F(RoundTrip, EveryExampleKeepsItsStructureNamesAndTransforms)
{
    // A part in other units than its assembly is placed with the unit scale folded
    // into its JT transform; reading takes it out again only when asked to.
    configuration_.Set("adapters/JT/import/removeUnitaryScaling", "TRUE");
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(PLMXMLJT_EXAMPLES_DIR)) {
        if (entry.path().extension() != ".plmxml") continue;
        SCOPED_TRACE(entry.path().string());
        norix60::Document* original = nullptr;
        ASSERT_TRUE(norix60::Document::Load(entry.path().string(), &original).Ok());
        const std::string expected = Structure(original);

        const std::string jt = (dir_ / (entry.path().stem().string() + ".jt")).string();
        adapter_->SetLocation(jt.c_str());
        result_ = norix_api::Result();
        Handles input{norix_api::Handle(original)};
        RunOperation(adapter_.get(), 2, result_, configuration_, input);
        delete original;
        if (expected == "-") {
            // A document without a product structure writes nothing to read back.
            EXPECT_FALSE(result_.Ok());
            EXPECT_FALSE(std::filesystem::exists(jt));
            continue;
        }
        ASSERT_TRUE(result_.Ok()) << Codes();

        norix60::Document* back = ReadBack();
        ASSERT_NE(back, nullptr) << Codes();
        EXPECT_EQ(Structure(back), expected);
        DropDocument(adapter_.get(), back);
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

namespace {

// A representation and its compound representations: name, format, and the kernel
// body behind each "XT" handle (its mesh's facets and bounds when it has any).
std::string Geometry(norix60::ProductRevisionView* view)
{
    std::string out;
    for (norix60::Representation* rep : view->GetRepresentations()) {
        out += rep->GetName().ToUtf8() + " " + rep->GetFormat().ToString().ToUtf8() + "\n";
        for (norix60::CompoundRep* c : rep->GetCompoundReps()) {
            out += "  " + (c->HasName() ? c->GetName().ToUtf8() : std::string("-"));
            for (const norix_api::Handle& h : c->GetHandles()) {
                if (h.GetType() != "XT") continue;
                int body = BodyTag(h);
                out += " " + KernelBody(body);
                if (int facets = Facets(body)) out += " facets=" + std::to_string(facets) + " box=" + Bounds(body);
            }
            out += "\n";
        }
    }
    return out;
}

}  // namespace

// The example's saddle has an exact XT body and a tessellated level of detail: both
// come back, the level in JT form or, when asked, as a kernel mesh in metres.
TEST_F(RoundTrip, APartKeepsItsXTBodyAndItsTessellatedLevel)
{
    const std::string jt = (dir_ / "bicycle.jt").string();
    adapter_->SetLocation(jt.c_str());
    norix60::Document* original = nullptr;
    ASSERT_TRUE(norix60::Document::Load(std::string(PLMXMLJT_EXAMPLES_DIR) + "/bicycle.plmxml", &original).Ok());
    Handles input{norix_api::Handle(original)};
    RunOperation(adapter_.get(), 2, result_, configuration_, input);
    delete original;
    ASSERT_TRUE(result_.Ok()) << Codes();

    const std::string exact = "XTBrep XT\n  - solid faces=6 edges=12\n";
    struct Case {
        const char* convert;
        std::string geometry;
    };
    const Case cases[] = {
        {"NONE", exact + "TvxShape - LOD 0 JT\n  TvxTriStripSet\n"},
        {"TRISTRIPSET",
         exact + "TvxShape - LOD 0 JT\n  facet_mesh solid faces=1 facets=12 box=-0.13,-0.07,-0.025..0.13,0.07,0.025\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.convert);
        configuration_.Set("adapters/JT/import/ConvertRepresentations", c.convert);
        norix60::Document* back = ReadBack();
        ASSERT_NE(back, nullptr) << Codes();
        norix60::ProductRevisionView* saddle = nullptr;
        for (norix_api::Object* o : back->GetElementsByClass("ProductRevisionView"))
            if (static_cast<norix60::ProductRevisionView*>(o)->GetName() == norix_api::String("Saddle"))
                saddle = static_cast<norix60::ProductRevisionView*>(o);
        ASSERT_NE(saddle, nullptr);
        EXPECT_EQ(Geometry(saddle), c.geometry);
        DropDocument(adapter_.get(), back);
    }
}
