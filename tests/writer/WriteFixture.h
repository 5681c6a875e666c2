/*
 * Tests hand PLM XML text or a document object to WriteXml or WriteObject, which run operation 2
 * on a new adapter with the settings in configuration_, and then call Read to import the written
 * file. The free functions flatten the imported tree into strings and vectors, so that a whole
 * result compares in one expectation. SetUp starts the toolkit for the test's own reads, and
 * TearDown runs operation 11 before it ends the toolkit again. document_ keeps the last loaded
 * document alive, so a test can look up objects in it and write them once more.
 */
#pragma once

// The ground of the writer's end-to-end tests: PLM XML documents written through the
// loaded adapter (operation 2) and the JT files read back through the toolkit's
// importer, with outlines of what was read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gxkernel/testing.h"
#include "norix60/Model.h"
#include "norix_api/Configuration.h"
#include "norix_api/Handle.h"
#include "norix_api/PluginProcessData.h"
#include "norix_api/Result.h"
#include "support/ModuleHost.h"
#include "support/Operations.h"
#include "support/Outcome.h"
#include "support/Scratch.h"
#include "tervex/Tvx.h"

namespace writetest {

namespace fs = std::filesystem;

inline std::set<std::string> FilesIn(const fs::path& dir) { return testsupport::FilesIn(dir, ".plmxml"); }
using testsupport::ErrorLines;

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">\n";
const char* const kTail = "</PLMXML>\n";

inline std::string Doc(const std::string& body) { return kHead + body + kTail; }

// A 4x4 transform as PLM XML writes it: sixteen numbers, column by column.
inline std::string Translation(double x, double y, double z)
{
    // std::to_string gives six decimals, so a shift of 4 reads "4.000000" and anything finer than
    // a millionth is lost; tests that need exact bits spell the matrix out themselves.
    return "1 0 0 0 0 1 0 0 0 0 1 0 " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + " 1";
}

inline std::string Text(const TvxString& s) { return s.toUtf8(); }

// One line per node: its kind, name, file name and units, children indented below.
inline void Outline(TvxHierarchy* node, int depth, std::string& out)
{
    std::string line(2 * depth, ' ');
    TvxString text;
    // An instance is printed by the name of its target and not descended into, so a shared subtree
    // is listed once, at the node that holds it.
    if (node->isOfType(TvxInstance::classTypeID())) {
        TvxHierarchy* target = nullptr;
        static_cast<TvxInstance*>(node)->getInstancedNode(target);
        if (target) target->getName(text);
        out += line + "Instance of " + Text(text) + "\n";
        return;
    }
    node->getName(text);
    line += (node->isOfType(TvxAssembly::classTypeID()) ? "Assembly " : "Part ") + Text(text);
    if (node->getFileName(text) && !text.isEmpty()) line += " file=" + Text(text);
    int units = 0;
    if (static_cast<TvxUnitHierarchy*>(node)->getUnits(units)) line += " units=" + std::to_string(units);
    out += line + "\n";
    if (node->isOfType(TvxAssembly::classTypeID())) {
        auto* assembly = static_cast<TvxAssembly*>(node);
        for (int i = 0; i < assembly->numChildren(); ++i) Outline(assembly->getChild(i), depth + 1, out);
    }
}

inline std::string Outline(TvxHierarchy* node)
{
    std::string out;
    if (node) Outline(node, 0, out);
    return out;
}

// The keys of a node's properties, in order.
inline std::vector<std::string> Keys(TvxHierarchy* node)
{
    std::vector<std::string> keys;
    for (int i = 0; i < node->numProps(); ++i) {
        TvxString key;
        TvxProperty* p = nullptr;
        node->getProp(i, key, p);
        keys.push_back(Text(key));
    }
    return keys;
}

inline std::string PropertyValue(TvxHierarchy* node, const char* key)
{
    TvxProperty* p = nullptr;
    // A marker rather than an empty string, so that a missing property and one with an empty value
    // stay apart.
    return node->getProperty(key, p) ? Text(p->valueText()) : std::string("<none>");
}

inline std::vector<double> Elements(TvxHierarchy* node)
{
    TvxAttrib* a = nullptr;
    if (!node->getAttrib(0, a, TvxTransform::classTypeID())) return {};
    double e[16];
    static_cast<TvxTransform*>(a)->getElements(e);
    return std::vector<double>(e, e + 16);
}

inline double F(double v) { return static_cast<double>(static_cast<float>(v)); }

// The cast is unchecked: node must be an assembly and index one of its children.
inline TvxHierarchy* Child(TvxHierarchy* node, int index) { return static_cast<TvxAssembly*>(node)->getChild(index); }


class WriteDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        GX_TEST_reset();
        ASSERT_EQ(TvxEntityFactory::init(), 1);  // the test's own reads
    }
    void TearDown() override
    {
        // Operation 11 runs while the toolkit is still up; fini comes after it.
        Stop();
        TvxEntityFactory::fini();
        GX_TEST_reset();
    }
    void Stop()
    {
        auto adapter = testsupport::NewAdapter();
        norix_api::PluginProcessData block;
        block.operation = 11;
        adapter->Process(&block);
    }

    // Loads xml into a document of its own (kept for later looks) and writes it.
    norix_api::Result WriteXml(const std::string& xml, const fs::path& target)
    {
        fs::path source = target.parent_path() / "in.plmxml";
        fs::create_directories(target.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Load opens the file.
        std::ofstream(source) << xml;
        norix60::Document* d = nullptr;
        norix_api::Result load = norix60::Document::Load(norix_api::String(source.string()), &d);
        // Taking over the new document frees the previous one; pointers resolved from that one are
        // dead from here on.
        document_.reset(d);
        // A failed load is recorded but does not stop the write, which then gets whatever d holds,
        // possibly null.
        EXPECT_TRUE(load.Ok() && d) << ErrorLines(load);
        return WriteObject(d, target);
    }

    // result: what the caller's result holds before the write.
    norix_api::Result WriteObject(norix_api::Object* object, const fs::path& target,
                                  norix_api::Result result = norix_api::Result())
    {
        auto adapter = testsupport::NewAdapter(target.string().c_str());
        testsupport::Handles handles{norix_api::Handle(object)};
        testsupport::RunOperation(adapter.get(), 2, result, configuration_, handles);
        return result;
    }

    TvxEntityPtr<TvxHierarchy> Read(const fs::path& file)
    {
        TvxEntityPtr<TvxCADImporter> importer(TvxEntityFactory::createCADImporter());
        return TvxEntityPtr<TvxHierarchy>(importer->importFile(file.string().c_str()));
    }

    // Settings stay from one write to the next within a test; a test that needs the defaults back
    // assigns a new Configuration.
    norix_api::Configuration configuration_;
    std::unique_ptr<norix60::Document> document_;
};

}  // namespace writetest
