// The structure levels above the parts: documents, product definitions, instance
// graphs and product views. Each collects the nodes of its children and turns them
// into one node with a file name of its own.

#include "frame/MessageHandler.h"
#include "frame/SharedFunctions.h"
#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::Result;
using norix_api::String;

namespace {

// The frame every structure level shares: the messages around the conversion, the
// child list and its assembly.
class StructureLevel {
public:
    StructureLevel(JTWriter& writer, Object* object, const char* word, TvxUnitHierarchy** node)
        : writer_(writer), object_(object), word_(word), node_(node)
    {
        descriptor_ = writer.GetObjectDescriptor(object).ToUtf8();
        writer.Info(15, word, "TvxUnitHierarchy", descriptor_.c_str());
        *node = nullptr;
    }

    // Converts one child with convert(node); false once the level has failed.
    template <class Node, class F>
    bool Add(F&& convert)
    {
        Node* child = nullptr;
        r_.Merge(convert(&child));
        if (!r_.Ok()) return false;
        if (child) children_.Append(child);
        return true;
    }

    // The part of the level's own representations, numbered by the level's name.
    bool AddOwnRepresentations(norix60::DescriptionObject* object)
    {
        return Add<TvxUnitHierarchy>([&](TvxUnitHierarchy** own) {
            int number = -1;
            Result r = writer_.ConvertRepsToPart(object, *own, String(), number);
            if (*own) {
                int instance = writer_.GetInstanceNumber(object, object->GetName());
                if (instance > 0) (*own)->setInstanceNumber(instance);
            }
            return r;
        });
    }

    Result Finish(bool documentLevel)
    {
        r_.Merge(writer_.AssembleChildren(children_, object_, node_));
        if (!r_.Ok()) return r_;
        if (*node_) writer_.NameStructureNode(*node_, object_);
        writer_.Info(16, word_, "TvxUnitHierarchy", documentLevel ? "" : descriptor_.c_str());
        return r_;
    }

    Result& result() { return r_; }

private:
    JTWriter& writer_;
    Object* object_;
    const char* word_;
    TvxUnitHierarchy** node_;
    std::string descriptor_;
    Result r_;
    norix_api::Array<TvxHierarchy*> children_;
};

}  // namespace

void JTWriter::NameStructureNode(TvxHierarchy* node, Object* object)
{
    // Levels that collapse onto one node (a graph with one child, its product
    // definition, its document) name it once: the innermost level does.
    TvxString existing;
    if (node->getFileName(existing) && !existing.isEmpty()) return;
    SetFileHeaderProperties(node, GetFileName(node, object));
}

Result JTWriter::ConvertDocument(norix60::Document* document, TvxUnitHierarchy** node)
{
    StructureLevel level(*this, document, "Document", node);
    if (!document || !level.AddOwnRepresentations(document)) return level.result();
    for (size_t i = 0; i < document->NumberOfProductDefs(); ++i) {
        norix60::ProductDef* productDef = document->GetProductDef(i);
        if (productDef && !level.Add<TvxUnitHierarchy>([&](TvxUnitHierarchy** n) { return ConvertProductDef(productDef, n); }))
            return level.result();
    }
    return level.Finish(true);
}

Result JTWriter::ConvertProductDef(norix60::ProductDef* productDef, TvxUnitHierarchy** node)
{
    StructureLevel level(*this, productDef, "ProductDef", node);
    if (!productDef || !level.AddOwnRepresentations(productDef)) return level.result();
    for (size_t i = 0; i < productDef->NumberOfParts(); ++i) {
        norix60::ProductRevisionView* part = productDef->GetPart(i);
        // Views the writer made for an assembly's own representations are reached
        // through that assembly.
        if (part && !IsSubnodeView(part) &&
            !level.Add<TvxHierarchy>([&](TvxHierarchy** n) { return ConvertNode(part, n); }))
            return level.result();
    }
    for (size_t i = 0; i < productDef->NumberOfInstanceGraphs(); ++i) {
        norix60::InstanceGraph* graph = productDef->GetInstanceGraph(i);
        if (graph && !level.Add<TvxUnitHierarchy>([&](TvxUnitHierarchy** n) { return ConvertInstanceGraph(graph, n); }))
            return level.result();
    }
    for (size_t i = 0; i < productDef->NumberOfProductViews(); ++i) {
        norix60::ProductView* view = productDef->GetProductView(i);
        // Model views become JT model views through the PMI writer.
        if (view && view->GetUsage() != norix60::eProductViewUsageTypeModelView &&
            !level.Add<TvxUnitHierarchy>([&](TvxUnitHierarchy** n) { return ConvertProductView(view, n); }))
            return level.result();
    }
    return level.Finish(false);
}

Result JTWriter::ConvertInstanceGraph(norix60::InstanceGraph* graph, TvxUnitHierarchy** node)
{
    StructureLevel level(*this, graph, "InstanceGraph", node);
    ResetGraphState();
    if (!graph) return level.result();
    auto convert = [&](Object* object, bool namePart) {
        return level.Add<TvxHierarchy>([&](TvxHierarchy** n) {
            Result r = ConvertNode(object, n);
            if (namePart && *n) NameStructureNode(*n, object);
            return r;
        });
    };
    if (Object* rootInstance = graph->ResolveRootInstanceRef()) {
        if (IsInstanceOrProductInstance(rootInstance) || rootInstance->Is(norix60::norixClassPart)) {
            if (!convert(rootInstance, false)) return level.result();
        } else {
            ReportUnexpected("Object for Material", rootInstance);
        }
    }
    for (size_t i = 0; i < graph->NumberOfRootRefs(); ++i) {
        Object* root = graph->ResolveRootRef(i);
        if (!root) continue;
        if (IsInstanceOrProductInstance(root) || root->Is(norix60::norixClassPart)) {
            // A part among the roots gets a file of its own.
            if (!convert(root, root->Is(norix60::norixClassPart))) return level.result();
        } else {
            ReportUnexpected("Object for Material", root);
        }
    }
    return level.Finish(false);
}

Result JTWriter::ConvertProductView(norix60::ProductView* productView, TvxUnitHierarchy** node)
{
    StructureLevel level(*this, productView, "ProductView", node);
    ResetGraphState();
    if (!productView) return level.result();
    auto convert = [&](Object* object) {
        return level.Add<TvxHierarchy>([&](TvxHierarchy** n) { return ConvertNode(object, n); });
    };
    if (Object* primary = productView->ResolvePrimaryOccurrenceRef(); primary && !convert(primary))
        return level.result();
    for (size_t i = 0; i < productView->NumberOfRootRefs(); ++i)
        if (Object* root = productView->ResolveRootRef(i); root && !convert(root)) return level.result();
    return level.Finish(false);
}

}  // namespace morvane
