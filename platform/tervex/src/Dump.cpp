/*
 * Writes an entity and those its fields name as indented text, numbered #1, #2 and so on as they
 * are first named. A loop takes an entity from a stack and prints its set fields, while the namer
 * collects the entities met for the first time; these go on the stack one level deeper. An entity
 * is thus printed once, and cycles end, since a known one appears only as its number.
 */
#include "tervex/TvxDump.h"

#include <unordered_map>

#include "tervex/testing.h"

namespace {

class Namer : public TvxPrinter::EntityNamer {
public:
    std::string name(const TvxEntity* e) override
    {
        if (!e) return "null";
        // The number is worked out before the insert, so the first entity gets 0 + 1 = 1.
        auto [it, added] = ids_.emplace(e, static_cast<int>(ids_.size()) + 1);
        if (added) fresh_.push_back(e);
        return std::string(1, '#').append(std::to_string(it->second));
    }
    std::vector<const TvxEntity*> takeFresh() { return std::exchange(fresh_, {}); }

private:
    std::unordered_map<const TvxEntity*, int> ids_;
    std::vector<const TvxEntity*> fresh_;
};

}  // namespace

std::string TvxDump::text(const TvxEntity* entity, bool full)
{
    if (!entity) return "null\n";
    Namer namer;
    std::string out;
    namer.name(entity);
    std::vector<std::pair<const TvxEntity*, int>> stack{{entity, 0}};
    // The root is already on the stack; left among the fresh ones, it would be printed twice.
    namer.takeFresh();
    while (!stack.empty()) {
        auto [e, depth] = stack.back();
        stack.pop_back();
        std::string indent(size_t(depth) * 2, ' ');
        out += indent + namer.name(e) + " " + e->className() + "\n";
        struct Fields : TvxFieldVisitor {
            Namer& namer;
            bool full;
            std::string& out;
            std::string indent;
            Fields(Namer& n, bool f, std::string& o, std::string i) : namer(n), full(f), out(o), indent(std::move(i)) {}
            void field(const char* name, void* f, const TvxFieldOps& ops) override
            {
                if (!ops.isSet(f)) return;
                TvxPrinter p(&namer, full);
                ops.print(p, f);
                out += indent + name + ": " + p.out() + "\n";
            }
            // A block of rare fields not made holds nothing to show.
            void rareField(const char* name, void* holder, const TvxRareGroup& group, std::ptrdiff_t offset,
                           const TvxFieldOps& ops) override
            {
                if (const void* block = group.existing(holder))
                    field(name, const_cast<char*>(static_cast<const char*>(block)) + offset, ops);
            }
        } fields(namer, full, out, indent + "  ");
        const_cast<TvxEntity*>(e)->visitFields(fields);
        auto fresh = namer.takeFresh();
        // Pushed in reverse, so that the entity named first is popped and printed first.
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) stack.emplace_back(*it, depth + 1);
    }
    return out;
}

std::string tervex::testing::Describe(const TvxEntity* entity) { return TvxDump::text(entity, true); }
