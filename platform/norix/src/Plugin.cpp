/*
 * Holds the base behaviour of adapters, the instance list of a descriptor, the process-wide list
 * of link nodes and the splitting of a location into folder and file name. A link node enters the
 * shared list in its constructor and leaves it in its destructor, while Registered hands out a
 * copy of that list. The base Process leaves its traces in file-level counters, which the testing
 * functions read back.
 */
#include "norix_api/Plugin.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "norix_api/testing.h"

namespace norix_api {

namespace {

// As a function's static, the list is built when the first node registers, whatever order static
// nodes of different source files are constructed in. It also outlives those static nodes, whose
// destructors still search it.
std::vector<LinkNode*>& Nodes()
{
    static std::vector<LinkNode*> nodes;
    return nodes;
}

std::atomic<size_t> g_baseCalls{0};
std::atomic<int> g_lastBaseOperation{0};
void (*g_destroyHook)(Adapter*) = nullptr;

long LastSeparator(const String& s)
{
    for (size_t i = s.Length(); i > 0; --i)
        if (s[i - 1] == u'/' || s[i - 1] == u'\\') return static_cast<long>(i - 1);
    return -1;
}

}  // namespace

// ---- PluginDescriptor

void PluginDescriptor::AddInstance(Adapter* adapter)
{
    // Null and repeated adapters are ignored, so a single RemoveInstance undoes any number of
    // adds.
    if (adapter && !instances_.Contains(adapter)) instances_.Append(adapter);
}

void PluginDescriptor::RemoveInstance(Adapter* adapter)
{
    long i = instances_.IndexOf(adapter);
    if (i >= 0) instances_.RemoveAt(static_cast<size_t>(i));
}

// ---- LinkNode

LinkNode::LinkNode(DescribeFunction describe, int kind) : describe_(describe), kind_(kind) { Nodes().push_back(this); }

LinkNode::~LinkNode()
{
    auto& nodes = Nodes();
    nodes.erase(std::remove(nodes.begin(), nodes.end(), this), nodes.end());
}

Array<LinkNode*> LinkNode::Registered()
{
    Array<LinkNode*> all;
    for (LinkNode* n : Nodes()) all.Append(n);
    return all;
}

// ---- Pointer

String Pointer::GetPath() const
{
    long sep = LastSeparator(location_);
    return sep < 0 ? String() : location_.SubString(0, static_cast<size_t>(sep) + 1);
}

// For /data/a.x, GetPath gives /data/ and this gives /data.
String Pointer::GetBasePath() const
{
    long sep = LastSeparator(location_);
    if (sep < 0) return String();
    if (sep == 0) return location_.SubString(0, 1);  // the root folder keeps its separator
    return location_.SubString(0, static_cast<size_t>(sep));
}

String Pointer::GetFileName() const
{
    long sep = LastSeparator(location_);
    // With no separator sep is -1, so the name starts at 0. After a trailing separator the start
    // equals the length and SubString returns an empty string.
    return location_.SubString(static_cast<size_t>(sep + 1));
}

// ---- Adapter

PluginDescriptor* Adapter::GetPluginDescriptor() { return GetStaticPluginDescriptor(); }

Adapter::~Adapter()
{
    if (g_destroyHook) g_destroyHook(this);
}

void Adapter::Process(PluginProcessData* data)
{
    ++g_baseCalls;
    // A call without data is recorded as operation 0.
    g_lastBaseOperation = data ? data->operation : 0;
}

PluginDescriptor* Adapter::GetStaticPluginDescriptor()
{
    static PluginDescriptor base = [] {
        PluginDescriptor d;
        d.SetType(1);
        d.SetName("Adapter");
        return d;
    }();
    return &base;
}

namespace testing {
std::size_t BaseProcessCalls() { return g_baseCalls.load(); }
int LastBaseOperation() { return g_lastBaseOperation.load(); }
void SetAdapterDestroyHook(void (*hook)(Adapter*)) { g_destroyHook = hook; }
}  // namespace testing

}  // namespace norix_api
