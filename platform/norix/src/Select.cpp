// Object::SelectElements: the small path language the Parts use
// ("//ProductRevisionView", "//Ann3DInstance[@instancedRef='#id']").

#include <string>
#include <unordered_set>
#include <vector>

#include "ModelSupport.h"
#include "norix_api/Object.h"

namespace norix_api {

namespace {

// One step of a path: //A[@k='v'] sets descendants, name A, attribute k, hasValue and value v.
// hasValue keeps [@k], which asks only that the attribute can be read, apart from [@k=''], which
// asks for an empty value.
struct Step {
    bool descendants = false;
    std::string name;        // "*" for any element
    std::string attribute;   // empty: no filter
    bool hasValue = false;
    std::string value;
};

// Returns false for an empty or malformed path; steps may then already hold the steps read before
// the error.
bool ParseSteps(const std::string& path, std::vector<Step>& steps)
{
    std::size_t i = 0, n = path.size();
    while (i < n) {
        Step step;
        // The double slash is tested first, since a single-slash test would match it too. A first
        // step without a slash selects direct children, just as one slash does.
        if (path.compare(i, 2, "//") == 0) {
            step.descendants = true;
            i += 2;
        } else if (path[i] == '/') {
            ++i;
        }
        std::size_t b = i;
        while (i < n && path[i] != '/' && path[i] != '[') ++i;
        step.name = path.substr(b, i - b);
        if (step.name.empty()) return false;
        if (i < n && path[i] == '[') {
            // The filter is cut out up to its bracket before the scan goes on, so a slash inside a
            // quoted value does not start a new step.
            std::size_t close = path.find(']', i);
            if (close == std::string::npos || path[i + 1] != '@') return false;
            std::string filter = path.substr(i + 2, close - i - 2);
            std::size_t eq = filter.find('=');
            step.attribute = filter.substr(0, eq);
            if (eq != std::string::npos) {
                std::string v = filter.substr(eq + 1);
                // The length test stops a lone quote from counting as both the opening and the
                // closing one. For '#id' with its quotes, five characters, substr(1, 3) leaves
                // #id.
                if (v.size() < 2 || (v.front() != '\'' && v.front() != '"') || v.back() != v.front()) return false;
                step.hasValue = true;
                step.value = v.substr(1, v.size() - 2);
            }
            if (step.attribute.empty()) return false;
            i = close + 1;
        }
        steps.push_back(std::move(step));
    }
    return !steps.empty();
}

bool Matches(const Object* o, const Step& step)
{
    if (step.name != "*" && o->GetClassName().ToUtf8() != step.name) return false;
    if (step.attribute.empty()) return true;
    String value;
    if (!o->GetAttributeValue(String(step.attribute), value).Ok()) return false;
    return !step.hasValue || value.ToUtf8() == step.value;
}

}  // namespace

// The search starts below this object, which is itself never tested against the first step.
// Matches are appended to out, whose earlier content stays.
Result Object::SelectElements(const String& path, Array<Object*>& out) const
{
    if (model::AccessorFails(this, "SelectElements")) return model::Refused(this, "SelectElements");
    std::vector<Step> steps;
    if (!ParseSteps(path.ToUtf8(), steps)) return Result(kErrorRefused, String("not a path: ") + path);
    std::vector<const Object*> current{this};
    for (const Step& step : steps) {
        std::vector<const Object*> next;
        // Nested matches reach the same element more than once: for //A//B, a B inside two nested
        // A elements is found from both, but kept once.
        std::unordered_set<const Object*> seen;
        for (const Object* c : current) {
            if (step.descendants) {
                std::vector<const Object*> work;
                // Children are pushed last to first, so that the first is popped first and its
                // whole subtree is visited before its next sibling: results come in document order
                // below each starting element.
                for (std::size_t i = c->NumberOfElements(); i-- > 0;) work.push_back(c->GetElement(i));
                while (!work.empty()) {
                    const Object* o = work.back();
                    work.pop_back();
                    if (Matches(o, step) && seen.insert(o).second) next.push_back(o);
                    for (std::size_t i = o->NumberOfElements(); i-- > 0;) work.push_back(o->GetElement(i));
                }
            } else {
                for (std::size_t i = 0; i < c->NumberOfElements(); ++i) {
                    const Object* o = c->GetElement(i);
                    if (Matches(o, step) && seen.insert(o).second) next.push_back(o);
                }
            }
        }
        // When nothing matched, the remaining steps run over an empty list and the call still
        // succeeds, with nothing appended.
        current = std::move(next);
    }
    for (const Object* o : current) out.Append(const_cast<Object*>(o));
    return Result();
}

}  // namespace norix_api
