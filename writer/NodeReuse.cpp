// Reuse of a node built before for an equivalent part, instance or occurrence of the
// same graph, and the registry of node names with the ids of their nodes. The reuse
// comes with its own work; until then every object gets a node of its own.

#include "writer/JTWriter.h"

namespace morvane {

using norix_api::Object;
using norix_api::String;

bool JTWriter::FindConvertedEquivalent(Object*, TvxHierarchy** node)
{
    *node = nullptr;
    return false;
}

void JTWriter::RegisterConvertedNode(Object*, TvxHierarchy*) {}

void JTWriter::RegisterNodeName(const String& name, int id)
{
    NameEntry* entry = nodeNames.Find(name);
    if (!entry) {
        nodeNames.Insert(name, NameEntry());
        entry = nodeNames.Find(name);
    }
    ++entry->count;
    entry->ids.insert(id);
}

}  // namespace morvane
