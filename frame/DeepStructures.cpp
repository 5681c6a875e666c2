#include "frame/DeepStructures.h"

#include <sys/mman.h>
#include <ucontext.h>

#include <cstdint>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "frame/HeldJt.h"

namespace morvane {

namespace {

// The sanitizers must be told when the stack changes under them.
#if defined(__SANITIZE_ADDRESS__)
#define MORVANE_FIBER_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MORVANE_FIBER_ANNOTATIONS 1
#endif
#endif

#ifdef MORVANE_FIBER_ANNOTATIONS
extern "C" void __sanitizer_start_switch_fiber(void** fakeStackSave, const void* bottom, size_t size);
extern "C" void __sanitizer_finish_switch_fiber(void* fakeStackSave, const void** bottomOld, size_t* sizeOld);
void StartSwitch(void** save, const void* bottom, size_t size) { __sanitizer_start_switch_fiber(save, bottom, size); }
void FinishSwitch(void* save, const void** bottom, size_t* size) { __sanitizer_finish_switch_fiber(save, bottom, size); }
#else
void StartSwitch(void**, const void*, size_t) {}
void FinishSwitch(void*, const void**, size_t*) {}
#endif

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
    absl::flat_hash_map<TvxHierarchy*, int> levels;  // 0 while the node's subtree is open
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
            TvxAssembly* below = Parent(child);
            if (!below) {
                // A leaf is one level and holds nothing: it needs no record. Below as
                // many open levels as the limit it makes the root too deep, as the end
                // would find.
                if (stack.size() >= size_t(kMaxStructureLevels)) return StructureTooDeep();
                top.deepest = std::max(top.deepest, 1);
                continue;
            }
            auto [at, fresh] = levels.emplace(child, 0);
            if (!fresh) {
                if (at->second == 0) return StructureTooDeep();  // it holds itself
                top.deepest = std::max(top.deepest, at->second);
                continue;
            }
            if (stack.size() >= size_t(kMaxStructureLevels)) return StructureTooDeep();
            stack.push_back({child, below, 0, 0});
            continue;
        }
        const int height = top.deepest + 1;
        levels[top.node] = height;
        stack.pop_back();
        if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, height);
    }
    return levels[root] > kMaxStructureLevels ? StructureTooDeep() : norix_api::Result();
}

namespace {
// Initial-exec, as the document model's thread-locals are: a word in the loader's spare
// static room, so that the module never asks for it through the dynamic look-up. The
// sanitizers' runtime guesses the bounds of a block that look-up gives, and on some heap
// layouts its guess is wrong and its leak check breaks down at exit.
thread_local TvxHierarchy* levelsChecked __attribute__((tls_model("initial-exec"))) = nullptr;
}  // namespace

LevelsCheckedScope::LevelsCheckedScope(TvxHierarchy* root) : previous_(levelsChecked) { levelsChecked = root; }

LevelsCheckedScope::~LevelsCheckedScope() { levelsChecked = previous_; }

bool LevelsCheckedScope::Holds(TvxHierarchy* root) { return root && root == levelsChecked; }

void RunOnWalkStack(const std::function<void()>& work)
{
    // A stack of its own, but the caller's thread: the host's callbacks (messages,
    // progress, kernel files) are called on the thread that called the adapter.
    struct Job {
        const std::function<void()>* work;
        std::exception_ptr thrown;
        ucontext_t caller;
        ucontext_t walk;
        void* callerFakeStack;
        const void* callerBottom;
        size_t callerSize;
    } job{&work, nullptr, {}, {}, nullptr, nullptr, 0};

    void* stack = mmap(nullptr, kWalkStackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED || getcontext(&job.walk) != 0) {
        // Without memory for a stack of its own the work runs here.
        if (stack != MAP_FAILED) munmap(stack, kWalkStackBytes);
        work();
        return;
    }
    job.walk.uc_stack.ss_sp = stack;
    job.walk.uc_stack.ss_size = kWalkStackBytes;
    job.walk.uc_link = &job.caller;

    // makecontext passes ints only: the job's address travels in two halves.
    void (*entry)(unsigned, unsigned) = [](unsigned high, unsigned low) {
        auto* j = reinterpret_cast<Job*>((uintptr_t(high) << 32) | uintptr_t(low));
        FinishSwitch(nullptr, &j->callerBottom, &j->callerSize);
        try {
            (*j->work)();
        } catch (...) {
            j->thrown = std::current_exception();
        }
        // Back to the caller when this returns (uc_link); this stack is done with.
        StartSwitch(nullptr, j->callerBottom, j->callerSize);
    };
    const uintptr_t address = reinterpret_cast<uintptr_t>(&job);
    makecontext(&job.walk, reinterpret_cast<void (*)()>(entry), 2, unsigned(address >> 32),
                unsigned(address & 0xffffffffu));

    StartSwitch(&job.callerFakeStack, stack, kWalkStackBytes);
    swapcontext(&job.caller, &job.walk);
    FinishSwitch(job.callerFakeStack, nullptr, nullptr);
    munmap(stack, kWalkStackBytes);
    if (job.thrown) std::rethrow_exception(job.thrown);
}

}  // namespace morvane
