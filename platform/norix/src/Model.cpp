// The model's classes, registry and enumeration texts, expanded from norix60/Model.def.

#include "norix60/Model.h"

#include <cstring>
#include <iterator>
#include <type_traits>
#include <mutex>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "ModelSupport.h"
#include "ObjectInternal.h"

namespace norix60 {

namespace model = norix_api::model;
using norix_api::AttributeInfo;
using norix_api::AttributeKind;
using norix_api::ClassInfo;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;

// ---- enumeration texts
#include "norix60/ModelReset.h"
#undef NX_ENUM
#undef NX_VALUE
#undef NX_ENUM_END
// The texts of an enumeration stand in the table's order, and ValueOf and ToString use a text's
// index as its value. The enumerators must therefore count up from 0 in that same order; V itself
// is not used here.
#define NX_ENUM(E) static const char* const E##Texts[] = {
#define NX_VALUE(E, V, T) T,
// The count is taken from the array, so it follows the table: three texts give 3 and the valid
// values 0 to 2.
#define NX_ENUM_END(E) \
    }                  \
    ;                  \
    const norix_api::EnumInfo E##Info{#E, E##Texts, static_cast<int>(sizeof E##Texts / sizeof E##Texts[0])};
#include "norix60/Model.def"

// ---- class tests: which classes each class is (itself and its bases), worked out by the
// compiler from the table, so that Object::Is is one look-up and needs no registry.
template <class B>
constexpr norix_api::ClassId ClassIdOf()
{
    // Object is the root and has no entry in the table, so it is given norixClassNone. The choice
    // must be made with if constexpr: the branch not taken is discarded, and B::kClassId is never
    // looked up in Object.
    if constexpr (std::is_same_v<B, Object>) return norixClassNone;
    else return B::kClassId;
}

// Gives the base's id for a class id. The first entry is the root's own and the others follow the
// table, so class ids must number the classes in the table's order for kBaseOf[c] to be the base
// of c.
constexpr norix_api::ClassId kBaseOf[] = {
    norixClassNone,
#include "norix60/ModelReset.h"
#undef NX_CLASS
#define NX_CLASS(C, B) ClassIdOf<B>(),
#include "norix60/Model.def"
};
// Stops the build when the ids and the table differ in number. It compares counts only, not the
// order.
static_assert(std::size(kBaseOf) == norixClassCount);

// rows[c][b] is true when class c is b or derives from it. The size grows with the square of the
// class count: 100 classes would take 10000 bools.
struct IsATable {
    bool rows[norixClassCount][norixClassCount] = {};
};

// Walks from each class up its chain of bases and marks every class it meets. If class 5 has base
// 2 and class 2 derives from Object, row 5 becomes true at 5, at 2 and at norixClassNone.
constexpr IsATable MakeIsA()
{
    IsATable table;
    for (int c = 0; c < norixClassCount; ++c)
        for (int b = c;; b = kBaseOf[b]) {
            table.rows[c][b] = true;
            // The end is tested after the mark, so that the root's column is set in every row, its
            // own included. The loop has no other end: each chain of bases must reach
            // norixClassNone.
            if (b == norixClassNone) break;
        }
    return table;
}

// Being constexpr, the table is complete before any code runs and needs no lock.
constexpr IsATable kIsA = MakeIsA();

// ---- class infos (declared), then the attribute descriptions
#include "norix60/ModelReset.h"
#undef NX_CLASS
// Attributes point to the info of their class, and each info points to the list of its attributes.
// Declaring the infos first breaks that circle.
#define NX_CLASS(C, B) extern const ClassInfo kClass_##C;
#include "norix60/Model.def"

// NX_ATTR pastes the table's kind onto NX_KIND_, so a kind without a line here does not compile.
// Enumerations and references have macros of their own that name their kind directly.
#define NX_KIND_String AttributeKind::String
#define NX_KIND_Int AttributeKind::Int
#define NX_KIND_Double AttributeKind::Double
#define NX_KIND_Bool AttributeKind::Bool
#define NX_KIND_Vector AttributeKind::Vector
#define NX_KIND_Doubles AttributeKind::Doubles
#define NX_KIND_Ints AttributeKind::Ints

#include "norix60/ModelReset.h"
#undef NX_ATTR
#undef NX_ENUM_ATTR
#undef NX_REF
#undef NX_REFS
// Each attribute gets one static description, and its address is the key by which the accessors
// find the attribute's slot in an object. Extra arguments of the table fill the members after the
// class pointer; __VA_OPT__ drops the comma when there are none.
#define NX_ATTR(C, K, S, X, ...) \
    static const AttributeInfo kA_##C##_##S{X, NX_KIND_##K, nullptr, &kClass_##C __VA_OPT__(, __VA_ARGS__)};
// The enumeration's info travels with the attribute, so the shared enum functions can turn texts
// into values without knowing the C++ type.
#define NX_ENUM_ATTR(C, E, S, X, ...) \
    static const AttributeInfo kA_##C##_##S{X, AttributeKind::Enum, &E##Info, &kClass_##C __VA_OPT__(, __VA_ARGS__)};
// The kind URI makes the shared functions ignore the index and take the first item that is not a
// foreign handle, whereas URIs makes them go by index.
#define NX_REF(C, S, X) static const AttributeInfo kA_##C##_##S{X, AttributeKind::URI, nullptr, &kClass_##C};
#define NX_REFS(C, S, X) static const AttributeInfo kA_##C##_##S{X, AttributeKind::URIs, nullptr, &kClass_##C};
#include "norix60/Model.def"

// ---- per class, the list of its own attributes
#include "norix60/ModelReset.h"
#undef NX_CLASS
#undef NX_END
#undef NX_ATTR
#undef NX_ENUM_ATTR
#undef NX_REF
#undef NX_REFS
// NX_CLASS opens a list that NX_END closes, so a class's attributes must stand between the two in
// the table. Attributes S and T of class C give {&kA_C_S, &kA_C_T, nullptr}; a class with none
// still has a list, holding just the nullptr.
#define NX_CLASS(C, B) static const AttributeInfo* const kAttrs_##C[] = {
#define NX_END(C) nullptr};
#define NX_ATTR(C, K, S, X, ...) &kA_##C##_##S,
#define NX_ENUM_ATTR(C, E, S, X, ...) &kA_##C##_##S,
#define NX_REF(C, S, X) &kA_##C##_##S,
#define NX_REFS(C, S, X) &kA_##C##_##S,
#include "norix60/Model.def"

static constexpr const char* ElementNameOf(const char* className)
{
    // Document is the one class whose element name differs from its class name. FindClass knows it
    // as "Document", FindElementClass as "PLMXML".
    return std::string_view(className) == "Document" ? "PLMXML" : className;
}

// ---- class infos, constructors, destructors
#include "norix60/ModelReset.h"
#undef NX_CLASS
// The info reaches its base through a function, so Object, whose info lives in another namespace,
// is handled like any other base. Create_ returns a bare new object: NewElement, which calls it,
// hands the object to the owner or deletes it.
#define NX_CLASS(C, B)                                                                           \
    static norix_api::Object* Create_##C() { return new C(); }                                   \
    static const ClassInfo* Base_##C() { return B::StaticClassInfo(); }                          \
    const ClassInfo kClass_##C{#C, ElementNameOf(#C), norixClass##C, &Base_##C, &Create_##C, kAttrs_##C}; \
    C::~C() = default;                                                                           \
    const ClassInfo& C::GetClassInfo() const { return kClass_##C; }                              \
    const ClassInfo* C::StaticClassInfo() { return &kClass_##C; }
#include "norix60/Model.def"

// ---- accessors
#define NX_DEF_String(C, S)                                                                              \
    String C::Get##S() const { return model::GetString(this, &kA_##C##_##S); }                            \
    Result C::Get##S(String& value) const { return model::GetString(this, &kA_##C##_##S, value); }        \
    Result C::Set##S(const String& value) { return Object::SetStringText(&kA_##C##_##S, value, "Set" #S); }
// The value kinds share one pattern. The getter that returns a value gives the type's empty value,
// here 0, both for an absent attribute and for unreadable text; the one with a Result tells the
// two apart. The setter stores text, so 7 is kept as "7".
#define NX_DEF_Int(C, S)                                                                                 \
    int C::Get##S() const { return model::GetInt(this, &kA_##C##_##S); }                                  \
    Result C::Get##S(int& value) const { return model::GetInt(this, &kA_##C##_##S, value); }              \
    Result C::Set##S(int value) { return Object::SetText(&kA_##C##_##S, std::to_string(value), "Set" #S); }
// FormatDouble writes the shortest text that reads back as the same double: 0.1 becomes "0.1" and
// 5.0 becomes "5". std::to_string would cut the value to six decimals.
#define NX_DEF_Double(C, S)                                                                              \
    double C::Get##S() const { return model::GetDouble(this, &kA_##C##_##S); }                            \
    Result C::Get##S(double& value) const { return model::GetDouble(this, &kA_##C##_##S, value); }        \
    Result C::Set##S(double value) { return Object::SetText(&kA_##C##_##S, model::FormatDouble(value), "Set" #S); }
// Reading also takes "1" and "0". Any other text, "TRUE" for one, reads as false with
// kErrorBadValue.
#define NX_DEF_Bool(C, S)                                                                                \
    bool C::Get##S() const { return model::GetBool(this, &kA_##C##_##S); }                                \
    Result C::Get##S(bool& value) const { return model::GetBool(this, &kA_##C##_##S, value); }            \
    Result C::Set##S(bool value) { return Object::SetText(&kA_##C##_##S, value ? "true" : "false", "Set" #S); }
// A vector is stored as three numbers with spaces between, (1, 0, 2.5) as "1 0 2.5". Text with
// more or fewer numbers is a bad value and reads as a default Vector. The overload with three
// doubles goes through the other setter and so fails under the same name.
#define NX_DEF_Vector(C, S)                                                                              \
    norix_api::Vector C::Get##S() const { return model::GetVector(this, &kA_##C##_##S); }                 \
    Result C::Get##S(norix_api::Vector& value) const { return model::GetVector(this, &kA_##C##_##S, value); } \
    Result C::Set##S(const norix_api::Vector& value)                                                      \
    {                                                                                                    \
        return Object::SetText(&kA_##C##_##S, model::FormatVector(value), "Set" #S);                      \
    }                                                                                                    \
    Result C::Set##S(double x, double y, double z) { return Set##S(norix_api::Vector(x, y, z)); }
// Commas and white space both separate numbers when read, but one space is written: "1,2 3" reads
// as 1, 2, 3. One unreadable number fails the whole list, and the getter then gives an empty
// array, not the numbers before it.
#define NX_DEF_Doubles(C, S)                                                                             \
    norix_api::Array<double> C::Get##S() const { return model::GetDoubles(this, &kA_##C##_##S); }         \
    Result C::Get##S(norix_api::Array<double>& value) const { return model::GetDoubles(this, &kA_##C##_##S, value); } \
    Result C::Set##S(const norix_api::Array<double>& value)                                               \
    {                                                                                                    \
        return Object::SetText(&kA_##C##_##S, model::FormatDoubles(value.Data(), value.Count()), "Set" #S); \
    }
// Each item must be a whole number to its last character, so "1 2.5 3" is a bad value and not 1,
// 2, 3.
#define NX_DEF_Ints(C, S)                                                                                \
    norix_api::Array<int> C::Get##S() const { return model::GetInts(this, &kA_##C##_##S); }               \
    Result C::Get##S(norix_api::Array<int>& value) const { return model::GetInts(this, &kA_##C##_##S, value); } \
    Result C::Set##S(const norix_api::Array<int>& value)                                                  \
    {                                                                                                    \
        return Object::SetText(&kA_##C##_##S, model::FormatInts(value.Data(), value.Count()), "Set" #S);  \
    }

#include "norix60/ModelReset.h"
#undef NX_ATTR
#undef NX_ENUM_ATTR
#undef NX_REF
#undef NX_REFS
#undef NX_CHILD
#undef NX_CHILD1
// Adds presence and removal to the getters and setters of the kind. Has looks at the slot alone,
// so an absent attribute with a default text reads as that default while Has is false.
#define NX_ATTR(C, K, S, X, ...)                                                   \
    NX_DEF_##K(C, S) bool C::Has##S() const { return model::Has(this, &kA_##C##_##S); } \
    Result C::Remove##S() { return model::Remove(this, &kA_##C##_##S, "Remove" #S); }
// An absent attribute without a default, or a text the enumeration lacks, reads as value 0; the
// getter with a Result assigns that too and reports the failure. The setter refuses values outside
// the texts: with three of them, -1 and 3 are turned down.
#define NX_ENUM_ATTR(C, E, S, X, ...)                                                                   \
    E C::Get##S() const { return E(static_cast<E##Value>(model::GetEnum(this, &kA_##C##_##S))); }       \
    Result C::Get##S(E& value) const                                                                     \
    {                                                                                                    \
        int v = 0;                                                                                       \
        Result r = model::GetEnum(this, &kA_##C##_##S, v);                                               \
        value = E(static_cast<E##Value>(v));                                                             \
        return r;                                                                                        \
    }                                                                                                    \
    Result C::Set##S(E value) { return model::SetEnum(this, &kA_##C##_##S, value.GetValue(), "Set" #S); } \
    bool C::Has##S() const { return model::Has(this, &kA_##C##_##S); }                                    \
    Result C::Remove##S() { return model::Remove(this, &kA_##C##_##S, "Remove" #S); }
// A URI text or an object replaces the current reference, but a foreign handle is added beside it
// and stays when the URI is set again. Has counts handles as well, so it can be true while Get
// returns an empty text. Only the Resolve that fills a Handle passes its name on for the failure
// rules and reports why it failed.
#define NX_REF(C, S, X)                                                                                  \
    String C::Get##S() const { return model::GetURI(this, &kA_##C##_##S, 0); }                            \
    bool C::Has##S() const { return model::CountURIs(this, &kA_##C##_##S) != 0; }                         \
    Result C::Set##S(const String& uri) { return model::SetURI(this, &kA_##C##_##S, uri, "Set" #S); }      \
    Result C::Set##S(norix_api::Object* object) { return model::SetURI(this, &kA_##C##_##S, object, "Set" #S); } \
    Result C::Set##S(const Handle& handle) { return model::SetURI(this, &kA_##C##_##S, handle, "Set" #S); } \
    Result C::Remove##S() { return model::Remove(this, &kA_##C##_##S, "Remove" #S); }                     \
    norix_api::Object* C::Resolve##S() const { return model::ResolveURI(this, &kA_##C##_##S, 0); }        \
    Result C::Resolve##S(Handle& handle, const norix_api::Configuration*) const                          \
    {                                                                                                    \
        return model::ResolveURI(this, &kA_##C##_##S, 0, handle, "Resolve" #S);                           \
    }
// Indexes count URIs and foreign handles alike: after one of each, the number is 2 and Get(1)
// returns an empty text. The plural Resolve appends one handle per item, resolved or not, so
// positions match the indexes only if the array came in empty. The plural Remove drops the whole
// list.
#define NX_REFS(C, S, X)                                                                                 \
    std::size_t C::NumberOf##S##s() const { return model::CountURIs(this, &kA_##C##_##S); }              \
    String C::Get##S(std::size_t i) const { return model::GetURI(this, &kA_##C##_##S, i); }               \
    Result C::Add##S(const String& uri) { return model::AddURI(this, &kA_##C##_##S, uri, "Add" #S); }      \
    Result C::Add##S(norix_api::Object* object) { return model::AddURI(this, &kA_##C##_##S, object, "Add" #S); } \
    Result C::Add##S(const Handle& handle) { return model::AddURI(this, &kA_##C##_##S, handle, "Add" #S); } \
    Result C::Remove##S##s() { return model::Remove(this, &kA_##C##_##S, "Remove" #S "s"); }               \
    norix_api::Object* C::Resolve##S(std::size_t i) const { return model::ResolveURI(this, &kA_##C##_##S, i); } \
    Result C::Resolve##S(std::size_t i, Handle& handle, const norix_api::Configuration*) const            \
    {                                                                                                    \
        return model::ResolveURI(this, &kA_##C##_##S, i, handle, "Resolve" #S);                           \
    }                                                                                                    \
    Result C::Resolve##S##s(norix_api::Array<Handle>& handles, const norix_api::Configuration*) const    \
    {                                                                                                    \
        return model::ResolveURIs(this, &kA_##C##_##S, handles, "Resolve" #S "s");                        \
    }
// The casts rely on the element functions returning only objects of the class asked for. Add
// without an argument returns null when the element can't be made or inserted, and deletes it in
// the latter case. Add with an element refuses null or another class before touching it, so the
// caller still owns it.
#define NX_CHILD(C, T, S, P)                                                                             \
    std::size_t C::NumberOf##P() const { return CountElements(norixClass##T); }                          \
    T* C::Get##S(std::size_t i) const { return static_cast<T*>(FindElement(norixClass##T, i)); }          \
    norix_api::Array<T*> C::Get##P() const                                                               \
    {                                                                                                    \
        norix_api::Array<T*> out;                                                                        \
        for (norix_api::Object* o : CollectElements(norixClass##T)) out.Append(static_cast<T*>(o));      \
        return out;                                                                                      \
    }                                                                                                    \
    T* C::Add##S() { return static_cast<T*>(model::NewElement(this, norixClass##T, "Add" #S)); }          \
    Result C::Add##S(T* element) { return model::AdoptElement(this, element, norixClass##T, "Add" #S); }
// The single child is the first element of its class. Set accepts null and passes it to
// ReplaceElement, while Add refuses null and does not itself look for a child already there.
#define NX_CHILD1(C, T, S)                                                                               \
    T* C::Get##S() const { return static_cast<T*>(FindElement(norixClass##T, 0)); }                       \
    bool C::Has##S() const { return FindElement(norixClass##T, 0) != nullptr; }                           \
    Result C::Set##S(T* element) { return model::SetSingleElement(this, element, norixClass##T, "Set" #S); } \
    T* C::Add##S() { return static_cast<T*>(model::NewElement(this, norixClass##T, "Add" #S)); }          \
    Result C::Add##S(T* element) { return model::AdoptElement(this, element, norixClass##T, "Add" #S); }
#include "norix60/Model.def"

}  // namespace norix60

// ---- the registry
namespace norix_api {

namespace {

// The root of the classes. Its null base ends the walk up the bases, and its null create function
// makes NewElement return null for id 0.
const ClassInfo kObjectClass{"Object", "", 0, nullptr, nullptr, nullptr};

// Filled once by the constructor and only read afterwards, so look-ups take no lock. The keys are
// views of the infos' own texts, which must live as long as the registry.
struct Registry {
    std::vector<const ClassInfo*> byId;
    // Flat tables: a load asks for the class of every element and each of its attributes.
    template <class T>
    using ByText = absl::flat_hash_map<std::string_view, T>;
    ByText<const ClassInfo*> byName;
    ByText<const ClassInfo*> byElement;
    // Each class's map holds the inherited attributes too. That repeats entries, but finding one
    // takes a single look-up and no walk up the bases.
    std::vector<ByText<const AttributeInfo*>> attributes;  // by class id
    std::size_t n = 0;

    Registry()
    {
        // Places are filled by id, and the loop below dereferences each one, so every id under
        // norixClassCount needs a class in the table.
        byId.assign(norix60::norixClassCount, nullptr);
        byId[0] = &kObjectClass;
#include "norix60/ModelReset.h"
#undef NX_CLASS
#define NX_CLASS(C, B) byId[norix60::norixClass##C] = &norix60::kClass_##C;
#include "norix60/Model.def"
        n = byId.size();
        attributes.resize(n);
        for (const ClassInfo* c : byId) {
            // Object stays out of both maps: FindClass("Object") returns null, and its empty
            // element name matches nothing.
            if (c->id != 0) {
                byName.emplace(c->name, c);
                byElement.emplace(c->elementName, c);
            }
            auto& attrs = attributes[static_cast<std::size_t>(c->id)];
            // emplace keeps the entry that is already there. Going in first, "id" leads to
            // kIdAttribute in every class, Object included, even if the table describes an
            // attribute of that name.
            attrs.emplace("id", &model::kIdAttribute);
            // Goes from the class itself upwards, so when a class and its base both describe an
            // attribute of one name, the class's own is kept.
            for (const ClassInfo* b = c; b; b = b->base ? b->base() : nullptr) {
                // Object has no list at all; the other lists end at their nullptr.
                if (b->attributes)
                    for (const AttributeInfo* const* a = b->attributes; *a; ++a) attrs.emplace((*a)->xmlName, *a);
            }
        }
    }
};

const Registry& GetRegistry()
{
    // Built on the first call. The language makes threads that arrive meanwhile wait until it is
    // complete.
    static const Registry registry;
    return registry;
}

}  // namespace

const ClassInfo* Object::StaticClassInfo() { return &kObjectClass; }

const ClassInfo& Object::GetClassInfo() const { return kObjectClass; }

bool Object::Is(ClassId id) const
{
    // The id is used as a column, so it must be checked first: -1 or norixClassCount answers
    // false.
    if (id < 0 || id >= norix60::norixClassCount) return false;
    // The row is the object's own class. Asking for norixClassNone is true of every object, since
    // each row has that column set.
    return norix60::kIsA.rows[GetClassId()][id];
}

// The temporary text lives until the call returns, and the result points to a class info, not into
// it.
const ClassInfo* FindClass(const String& name) { return FindClass(name.ToUtf8().c_str()); }

// The name must not be null, as a string_view is made from it. Case counts, and an unknown name
// gives null.
const ClassInfo* FindClass(const char* name)
{
    const Registry& r = GetRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

// The view needs no terminating zero, so a piece of a larger text will do.
const ClassInfo* FindElementClass(std::string_view elementName)
{
    const Registry& r = GetRegistry();
    auto it = r.byElement.find(elementName);
    return it == r.byElement.end() ? nullptr : it->second;
}

const ClassInfo* GetClass(ClassId id)
{
    const Registry& r = GetRegistry();
    // Id 0 gives Object's info; a negative id or one past the end gives null.
    return id >= 0 && static_cast<std::size_t>(id) < r.n ? r.byId[static_cast<std::size_t>(id)] : nullptr;
}

// Object is counted, so the valid ids run from 0 to one less than this.
std::size_t ClassCount() { return GetRegistry().n; }

// The id of cls is used as an index unchecked, so cls must be one of the registry's own infos.
// Inherited attributes are found as well, and a name the class lacks gives null.
const AttributeInfo* FindAttribute(const ClassInfo& cls, const char* name, std::size_t length)
{
    const Registry& r = GetRegistry();
    const auto& attrs = r.attributes[static_cast<std::size_t>(cls.id)];
    auto it = attrs.find(std::string_view(name, length));
    return it == attrs.end() ? nullptr : it->second;
}

// Compares the whole text, case included, and returns its index: among "a", "b", "c" the text "c"
// gives 2. The -1 for no match is what GetEnum and ValidText take as a bad value.
int EnumInfo::ValueOf(const char* text, std::size_t length) const
{
    std::string_view t(text, length);
    for (int i = 0; i < count; ++i)
        if (t == texts[i]) return i;
    return -1;
}

String EnumBase::ToString() const
{
    // A value without a text must not index the array, so it is shown as a fixed word.
    if (value_ < 0 || value_ >= info_->count) return String("unset");
    return String(info_->texts[value_]);
}

int EnumBase::FromText(const EnumInfo& info, const String& text)
{
    // Kept in a variable because ValueOf reads the bytes through a pointer.
    std::string t = text.ToUtf8();
    int v = info.ValueOf(t.data(), t.size());
    // An unknown text becomes 0, the same as the first text. A caller that must tell them apart
    // has to use ValueOf.
    return v < 0 ? 0 : v;
}

}  // namespace norix_api
