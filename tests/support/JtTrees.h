#pragma once

// JT trees built with the toolkit stand-in, saved to files, and read back through the
// loaded adapter; and a short outline of the PLM XML documents that come back.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "norix60/Model.h"
#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "gxkernel/testing.h"
#include "norix_api/testing.h"
#include "support/ModuleHost.h"
#include "support/Numbers.h"
#include "support/Operations.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"
#include "tervex/testing.h"

namespace testsupport {

// Saves the tree under the file name into the folder; the path of the root file.
inline std::string SaveTree(TvxUnitHierarchy* root, const std::filesystem::path& dir, const char* fileName)
{
    root->setFileName(fileName);
    TvxEntityPtr<TvxCADExporter> exporter(TvxEntityFactory::createCADExporter());
    exporter->setOutputDirectory(dir.string().c_str());
    EXPECT_EQ(exporter->exportNode(root), 1) << fileName;
    return (dir / fileName).string();
}

// A node with a translation (and a quarter turn about z when asked).
inline TvxTransform* Placement(double x, double y, double z, bool quarterTurn = false)
{
    double e[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    if (quarterTurn) {
        e[0] = 0, e[1] = 1, e[4] = -1, e[5] = 0;
    }
    return TvxEntityFactory::createTransform(e);
}

inline TvxPart* Part(const char* name, int units = 0)
{
    TvxPart* part = TvxEntityFactory::createPart(name);
    if (units) part->setUnits(units);
    return part;
}

inline TvxAssembly* Assembly(const char* name, int units = 0)
{
    TvxAssembly* assembly = TvxEntityFactory::createAssembly(name);
    if (units) assembly->setUnits(units);
    return assembly;
}

// The document's first product revision view of the name; null when there is none.
inline norix60::ProductRevisionView* View(norix60::Document* document, const char* name)
{
    if (!document) return nullptr;
    for (norix_api::Object* o : document->GetElementsByClass("ProductRevisionView")) {
        auto* view = static_cast<norix60::ProductRevisionView*>(o);
        if (view->GetName() == norix_api::String(name)) return view;
    }
    return nullptr;
}

// One line per instance, depth first from the graph's root: the view's name and
// type, the translation of the instance's transform (" rot" when it also turns), and
// the view's "JtFileName" user values.
inline std::string Outline(norix60::Document* document)
{
    if (!document || !document->GetProductDef(0) || !document->GetProductDef(0)->GetInstanceGraph(0)) return "-";
    norix60::InstanceGraph* graph = document->GetProductDef(0)->GetInstanceGraph(0);
    std::string out;
    std::function<void(norix_api::Object*, int)> walk = [&](norix_api::Object* o, int depth) {
        auto* instance = dynamic_cast<norix60::Instance*>(o);
        if (!instance) return;
        auto* view = dynamic_cast<norix60::ProductRevisionView*>(instance->ResolvePartURI());
        out += std::string(size_t(depth) * 2, ' ');
        if (!view) {
            out += "?\n";
            return;
        }
        out += view->GetName().ToUtf8() + " " + view->GetType().ToString().ToUtf8();
        if (norix60::Transform* t = instance->GetTransform()) {
            norix_api::Transf m;
            t->GetContent(m);
            out += " @" + Number(m.At(0, 3)) + "," + Number(m.At(1, 3)) + "," + Number(m.At(2, 3));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    if (m.At(r, c) != (r == c ? 1.0 : 0.0)) {
                        out += " rot";
                        r = c = 3;
                    }
        }
        for (norix60::Attribute* a : view->GetAttributes()) {
            auto* data = dynamic_cast<norix60::UserData*>(a);
            if (!data || data->GetName() != "JtFileName") continue;
            for (norix60::UserValue* v : data->GetUserValues())
                out += " " + v->GetTitle().ToUtf8() + "=" + v->GetValue().ToUtf8();
        }
        out += "\n";
        for (size_t i = 0; i < view->NumberOfInstanceRefs(); ++i) walk(view->ResolveInstanceRef(i), depth + 1);
    };
    for (size_t i = 0; i < graph->NumberOfRootRefs(); ++i) walk(graph->ResolveRootRef(i), 0);
    return out;
}

// The codes and severities of a result, "code/severity " each.
inline std::string Codes(const norix_api::Result& result)
{
    std::string s;
    for (const norix_api::Error& e : result) s += std::to_string(e.code) + "/" + std::to_string(e.severity) + " ";
    return s;
}

// A test with the toolkit started, a folder of its own, an adapter of the loaded
// module, and the check that no toolkit entity is left at its end.
class JtFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        ASSERT_GE(TvxEntityFactory::init(), 1);
        liveBefore_ = tervex::testing::LiveEntities();
        dir_ = ScratchDir("jt");
        adapter_ = NewAdapter();
    }
    void TearDown() override
    {
        norix_api::testing::ClearFailures();
        tervex::testing::ClearRefusals();
        norix_api::Result r;
        norix_api::Configuration c;
        Handles none;
        RunOperation(adapter_.get(), 11, r, c, none);
        EXPECT_EQ(tervex::testing::LiveEntities(), liveBefore_) << "toolkit entities left over";
        TvxEntityFactory::fini();
        GX_TEST_reset();
    }
    std::string Codes() const { return testsupport::Codes(result_); }
    // Reads the file through operation 1 on an adapter whose location it is; the
    // document handed back, or null.
    norix60::Document* Read(const std::string& path)
    {
        adapter_->SetLocation(path.c_str());
        result_ = norix_api::Result();
        Handles handles;
        RunOperation(adapter_.get(), 1, result_, configuration_, handles);
        if (handles.Count() == 0) return nullptr;
        EXPECT_EQ(handles.Count(), 1u);
        return static_cast<norix60::Document*>(handles[0].GetObject());
    }

    AdapterPtr adapter_;
    norix_api::Configuration configuration_;
    norix_api::Result result_;
    std::filesystem::path dir_;
    long liveBefore_ = 0;
};

}  // namespace testsupport
