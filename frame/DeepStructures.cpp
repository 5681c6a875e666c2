#include "frame/DeepStructures.h"

#include <pthread.h>

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frame/HeldJt.h"

namespace morvane {

namespace {

// Room for kMaxStructureLevels levels of either walk with frames several times those
// of the plain build (the sanitizers' are about six times larger); only the pages a
// walk touches are used.
constexpr size_t kWalkStackBytes = size_t(256) << 20;

// The assembly whose children are one level below node (an instance stands for the
// node it instances), or null.
TvxAssembly* Parent(TvxHierarchy* node)
{
    while (auto* instance = TvxCast<TvxInstance>(node)) node = instance->getInstancedNode();
    return TvxCast<TvxAssembly>(node);
}

}  // namespace

norix_api::Result StructureTooDeep()
{
    return norix_api::Result(2, "The product structure is more than " + std::to_string(kMaxStructureLevels) +
                                    " levels deep");
}

norix_api::Result CheckStructureLevels(TvxHierarchy* root)
{
    if (!root) return {};
    // The levels of each node's subtree, worked out once per node, children first.
    std::unordered_map<TvxHierarchy*, int> levels;  // 0 while the node's subtree is open
    struct Open {
        TvxHierarchy* node;
        TvxAssembly* parent;
        int next;
        int deepest;
    };
    std::vector<Open> stack{{root, Parent(root), 0, 0}};
    levels[root] = 0;
    while (!stack.empty()) {
        Open& top = stack.back();
        if (top.parent && top.next < top.parent->numChildren()) {
            TvxHierarchy* child = top.parent->getChild(top.next++);
            if (!child) continue;
            auto [at, fresh] = levels.emplace(child, 0);
            if (!fresh) {
                if (at->second == 0) return StructureTooDeep();  // it holds itself
                top.deepest = std::max(top.deepest, at->second);
                continue;
            }
            if (stack.size() >= size_t(kMaxStructureLevels)) return StructureTooDeep();
            stack.push_back({child, Parent(child), 0, 0});
            continue;
        }
        const int height = top.deepest + 1;
        levels[top.node] = height;
        stack.pop_back();
        if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, height);
    }
    return levels[root] > kMaxStructureLevels ? StructureTooDeep() : norix_api::Result();
}

void RunOnWalkStack(const std::function<void()>& work)
{
    struct Job {
        const std::function<void()>* work;
        std::exception_ptr thrown;
    } job{&work, nullptr};
    auto run = [](void* data) -> void* {
        auto* j = static_cast<Job*>(data);
        try {
            (*j->work)();
        } catch (...) {
            j->thrown = std::current_exception();
        }
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = pthread_attr_init(&attributes) == 0;
    started = started && pthread_attr_setstacksize(&attributes, kWalkStackBytes) == 0 &&
              pthread_create(&thread, &attributes, run, &job) == 0;
    pthread_attr_destroy(&attributes);
    // Without a thread of its own (no memory for its stack) the work runs here.
    if (!started) {
        run(&job);
    } else {
        pthread_join(thread, nullptr);
    }
    if (job.thrown) std::rethrow_exception(job.thrown);
}

}  // namespace morvane
