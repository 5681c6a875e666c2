/*
 * Generates the model's class numbers, enumerations and class declarations by including
 * norix60/Model.def several times, each time with different row macros defined. Before each
 * expansion ModelReset.h blanks the row macros, then the ones needed are redefined. The order of
 * the passes matters: classes are forward declared first, then numbered, then the enumerations are
 * defined, and the class bodies come last because they use all three. The macros are removed at
 * the end so that they don't leak into including files.
 */
#pragma once

// The classes of the PLM XML 6.0 model, expanded from norix60/Model.def (read that
// table for the classes, their bases, attributes, elements and enumerations).

#include <cstddef>
#include <string>

#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/EnumBase.h"
#include "norix_api/Export.h"
#include "norix_api/Geometry.h"
#include "norix_api/Handle.h"
#include "norix_api/Object.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"


namespace norix60 {

using norix_api::Object;

// ---- forward declarations
#include "norix60/ModelReset.h"
#undef NX_CLASS
// Lets a class body name any other class of the table by pointer, whatever the order of their
// rows.
#define NX_CLASS(C, B) class C;
#include "norix60/Model.def"

// ---- class numbers: norixClass<Class>
enum norixClassIds : norix_api::ClassId {
    // Zero is taken here, so the first class row gets 1 and no class shares the number of "none".
    norixClassNone = 0,
#include "norix60/ModelReset.h"
#undef NX_CLASS
// Row order decides the numbers: a row inserted in the middle of the table raises the number of
// each class after it.
#define NX_CLASS(C, B) norixClass##C,
#include "norix60/Model.def"
    // One more than the number of classes, since zero is used: three class rows give 1 to 3 and a
    // count of 4. An array of this size can be indexed directly by class number.
    norixClassCount
};
// The class of the PLM XML Part element, as the Parts name it.
inline constexpr norix_api::ClassId norixClassPart = norixClassProductRevisionView;

// ---- enumerations: E##Value constants and the class E with its texts
#include "norix60/ModelReset.h"
#undef NX_ENUM
#undef NX_VALUE
#undef NX_ENUM_END
// Leaves the enum open: the NX_VALUE rows that follow fill it and NX_ENUM_END closes it, so the
// three kinds of row must stay together in that order.
#define NX_ENUM(E) enum E##Value : int {
// Values count from 0 in row order, which is also the index into EnumInfo's texts, so both must
// follow the same order. The text T is not used in this pass. A row (Kind, Open, "open") declares
// KindOpen.
#define NX_VALUE(E, V, T) E##V,
// Closes the enum before declaring class E, whose constructor and conversion operator use it. A
// default-made E holds value 0, the first row. Constants convert to E and back implicitly, while a
// text must be converted explicitly and goes through FromText.
#define NX_ENUM_END(E)                                                                      \
    }                                                                                       \
    ;                                                                                       \
    extern NORIX_API const norix_api::EnumInfo E##Info;                                     \
    class NORIX_API E : public norix_api::EnumBase {                                        \
    public:                                                                                 \
        E() : EnumBase(E##Info, 0) {}                                                       \
        E(E##Value value) : EnumBase(E##Info, value) {} /* NOLINT: constants convert */     \
        explicit E(const norix_api::String& text) : EnumBase(E##Info, FromText(E##Info, text)) {} \
        operator E##Value() const { return static_cast<E##Value>(value_); }                 \
        static const norix_api::EnumInfo& Info() { return E##Info; }                        \
    };
#include "norix60/Model.def"

// ---- classes
#define NX_DECL_String(S)                                             \
    norix_api::String Get##S() const;                                 \
    norix_api::Result Get##S(norix_api::String& value) const;         \
    norix_api::Result Set##S(const norix_api::String& value);
// The K column of an NX_ATTR row selects one of these macros by token pasting: K of Int expands to
// NX_DECL_Int(S). A new kind of attribute therefore needs a macro of matching name here and an
// #undef at the end of the header. The getter that returns a Result can report a failure, which
// the plain one has no channel for.
#define NX_DECL_Int(S)                                                \
    int Get##S() const;                                               \
    norix_api::Result Get##S(int& value) const;                       \
    norix_api::Result Set##S(int value);
#define NX_DECL_Double(S)                                             \
    double Get##S() const;                                            \
    norix_api::Result Get##S(double& value) const;                    \
    norix_api::Result Set##S(double value);
#define NX_DECL_Bool(S)                                               \
    bool Get##S() const;                                              \
    norix_api::Result Get##S(bool& value) const;                      \
    norix_api::Result Set##S(bool value);
#define NX_DECL_Vector(S)                                             \
    norix_api::Vector Get##S() const;                                 \
    norix_api::Result Get##S(norix_api::Vector& value) const;         \
    norix_api::Result Set##S(const norix_api::Vector& value);         \
    norix_api::Result Set##S(double x, double y, double z);
#define NX_DECL_Doubles(S)                                            \
    norix_api::Array<double> Get##S() const;                          \
    norix_api::Result Get##S(norix_api::Array<double>& value) const;  \
    norix_api::Result Set##S(const norix_api::Array<double>& value);
#define NX_DECL_Ints(S)                                               \
    norix_api::Array<int> Get##S() const;                             \
    norix_api::Result Get##S(norix_api::Array<int>& value) const;     \
    norix_api::Result Set##S(const norix_api::Array<int>& value);

#include "norix60/ModelReset.h"
#undef NX_CLASS
#undef NX_END
#undef NX_ATTR
#undef NX_ENUM_ATTR
#undef NX_REF
#undef NX_REFS
#undef NX_CHILD
#undef NX_CHILD1
#undef NX_METHOD
// The base is built with kNoOwner, so only the constructor of the class actually created calls
// AttachTo, once, after its bases are complete. The protected tag constructor passes that request
// up the chain. Because operator new is noexcept, a null from Allocate makes the new expression
// yield null without running the constructor, so callers must check the pointer. The base B needs
// an earlier row, since deriving requires a complete class.
#define NX_CLASS(C, B)                                                                  \
    class NORIX_API C : public B {                                                      \
    public:                                                                             \
        static constexpr norix_api::ClassId kClassId = norixClass##C;                   \
        explicit C(norix_api::Object* owner = nullptr) : B(kNoOwner) { AttachTo(owner); } \
        ~C() override;                                                                  \
        static void* operator new(std::size_t size) noexcept { return Allocate(size, kClassId); } \
        static void operator delete(void* p) noexcept { norix_api::Object::operator delete(p); } \
        const norix_api::ClassInfo& GetClassInfo() const override;                      \
        static const norix_api::ClassInfo* StaticClassInfo();                           \
                                                                                        \
    protected:                                                                          \
        explicit C(NoOwnerTag tag) : B(tag) {}                                          \
                                                                                        \
    public:
// Rows between NX_CLASS and this one become public members, as the class head ends in a public
// section.
#define NX_END(C) };
#define NX_ATTR(C, K, S, X, ...)           \
    NX_DECL_##K(S) bool Has##S() const;   \
    norix_api::Result Remove##S();
// E is the class made by the enumeration pass, which must therefore come before this one.
#define NX_ENUM_ATTR(C, E, S, X, ...)             \
    E Get##S() const;                             \
    norix_api::Result Get##S(E& value) const;     \
    norix_api::Result Set##S(E value);            \
    bool Has##S() const;                          \
    norix_api::Result Remove##S();
// Get gives the reference as text, while Resolve looks for the object it leads to. Set accepts a
// URI, an object or a handle.
#define NX_REF(C, S, X)                                                                        \
    norix_api::String Get##S() const;                                                          \
    bool Has##S() const;                                                                       \
    norix_api::Result Set##S(const norix_api::String& uri);                                    \
    norix_api::Result Set##S(norix_api::Object* object);                                       \
    norix_api::Result Set##S(const norix_api::Handle& handle);                                 \
    norix_api::Result Remove##S();                                                             \
    norix_api::Object* Resolve##S() const;                                                     \
    norix_api::Result Resolve##S(norix_api::Handle& handle, const norix_api::Configuration* config = nullptr) const;
// Plurals are made by adding an s, so S must be a singular that allows it: Item gives
// NumberOfItems, AddItem and RemoveItems.
#define NX_REFS(C, S, X)                                                                       \
    std::size_t NumberOf##S##s() const;                                                        \
    norix_api::String Get##S(std::size_t i) const;                                             \
    norix_api::Result Add##S(const norix_api::String& uri);                                    \
    norix_api::Result Add##S(norix_api::Object* object);                                       \
    norix_api::Result Add##S(const norix_api::Handle& handle);                                 \
    norix_api::Result Remove##S##s();                                                          \
    norix_api::Object* Resolve##S(std::size_t i) const;                                        \
    norix_api::Result Resolve##S(std::size_t i, norix_api::Handle& handle,                     \
                                 const norix_api::Configuration* config = nullptr) const;      \
    norix_api::Result Resolve##S##s(norix_api::Array<norix_api::Handle>& handles,              \
                                    const norix_api::Configuration* config = nullptr) const;
// The plural P is a column of its own, for names where adding an s would not do.
#define NX_CHILD(C, T, S, P)                       \
    std::size_t NumberOf##P() const;               \
    T* Get##S(std::size_t i) const;                \
    norix_api::Array<T*> Get##P() const;           \
    T* Add##S();                                   \
    norix_api::Result Add##S(T* element);
// For an element held at most singly, hence no index or count.
#define NX_CHILD1(C, T, S)                         \
    T* Get##S() const;                             \
    bool Has##S() const;                           \
    norix_api::Result Set##S(T* element);          \
    T* Add##S();                                   \
    norix_api::Result Add##S(T* element);
// Variadic because a comma outside parentheses, as in a return type std::pair<int, int>, splits
// the declaration into several arguments; __VA_ARGS__ joins them again.
#define NX_METHOD(C, ...) __VA_ARGS__;

#include "norix60/Model.def"

}  // namespace norix60

#include "norix60/ModelUndef.h"
#undef NX_DECL_String
#undef NX_DECL_Int
#undef NX_DECL_Double
#undef NX_DECL_Bool
#undef NX_DECL_Vector
#undef NX_DECL_Doubles
#undef NX_DECL_Ints
