#pragma once

// Every toolkit object is a TvxEntity. Its class, base class, type code and fields
// come from the family tables (tervex/tables/); the macros below turn each table
// line into a class with its accessors, set flags and file serialisation.

#include <cstdint>

#include "tervex/TvxFields.h"
#include "tervex/TvxTables.h"

class TvxRefCounted;
struct TvxImportMarks;

namespace tvx_detail {
// Refusals that tests asked for (tervex/testing.h); 0 keeps every call on its fast path.
TVX_API extern int refusals;
// True when tests made "Class::operation" refuse for the entity's class or a base class.
TVX_API bool Refused(const TvxEntity* entity, const char* operation);
TVX_API bool RefusedCall(const char* className, const char* operation);

// Each type code's place in a walk of the class tree that visits a class before those
// derived from it, and the end of their places (first -1: no class has the code), so
// that a type test, which runs on every entity of a walk, is inline. Codes from
// classRangeCount on are tested out of line, as is every code before the table is made.
struct ClassRange {
    int first = -1;
    int end = -1;
};
TVX_API extern const ClassRange* classRanges;
TVX_API extern int classRangeCount;
TVX_API bool CodeIsOf(int code, int type);
}  // namespace tvx_detail

#define TVX_REFUSED(op) (tvx_detail::refusals != 0 && tvx_detail::Refused(this, op))
#define TVX_REFUSED_CALL(cls, op) (tvx_detail::refusals != 0 && tvx_detail::RefusedCall(cls, op))

#define TVX_TYPEID_ENUM(Class, Base, Code, Fields, Extras) k##Class = Code,

class TVX_API TvxEntity {
public:
    enum TypeID : int {
        kTvxEntity = 1,
        kTvxRefCounted = 2,
        TVX_ALL_CLASSES(TVX_TYPEID_ENUM)
    };

    virtual ~TvxEntity();

    static TypeID classTypeID() { return kTvxEntity; }
    virtual TypeID typeID() const { return kTvxEntity; }
    // The class name, as the toolkit names its types.
    TvxString typeIDName() const { return TvxString(className()); }
    virtual const char* className() const { return "TvxEntity"; }

    // Exactly of the class with that type code.
    bool isOfType(int type) const { return typeID() == type; }
    // Of that class or of a class derived from it.
    bool isOfSubType(int type) const
    {
        const int code = typeID();
        if (code == type) return true;
        const unsigned count = unsigned(tvx_detail::classRangeCount);
        if (unsigned(code) >= count || unsigned(type) >= count) return tvx_detail::CodeIsOf(code, type);
        const tvx_detail::ClassRange* ranges = tvx_detail::classRanges;
        const int at = ranges[code].first;
        return at >= 0 && at >= ranges[type].first && at < ranges[type].end;
    }

    // Hands every field of the entity, base classes first, to the visitor.
    virtual void visitFields(TvxFieldVisitor&) {}
    // Called once all fields of a loaded entity have been read.
    virtual void afterLoad() {}

    // The validation version of entities that carry one; 0 when there is none.
    virtual int getValidationVersion(int& major, int& minor) const
    {
        major = minor = 0;
        return 0;
    }
    virtual int setValidationVersion(int, int) { return 0; }

protected:
    TvxEntity();
    TvxEntity(const TvxEntity&) = delete;
    TvxEntity& operator=(const TvxEntity&) = delete;

private:
    friend class TvxLayer;
    friend class TvxLayerManager;
    friend struct TvxImportMarks;
    friend struct TvxExportSlot;
    // One word beside the class's pointer, so that an entity is no larger for the marks.
    unsigned onLayer_ : 1 = 0;  // the layer manager must forget it when it goes
    // The import under way: on its walk, held by its result.
    unsigned importMarks_ : 2 = 0;
    // The exporter's mark: 1 + the entity's place in the file being gathered or
    // written, 0 at any other time.
    unsigned exportSlot_ : 29 = 0;
};

// Entities that live as long as someone holds a reference. New entities start with
// no reference: the first holder takes one.
class TVX_API TvxRefCounted : public TvxEntity {
public:
    static TypeID classTypeID() { return kTvxRefCounted; }
    TypeID typeID() const override { return kTvxRefCounted; }
    const char* className() const override { return "TvxRefCounted"; }

    void ref() { ++refs_; }
    // Drops one reference and deletes the entity when none is left.
    void unref()
    {
        if (refs_ > 1)
            --refs_;
        else
            release();
    }
    // Drops one reference, never deleting.
    void unrefNoDelete()
    {
        if (refs_ > 0) --refs_;
    }

protected:
    TvxRefCounted() = default;
    ~TvxRefCounted() override;

private:
    friend int TvxRefCountOf(const TvxEntity*);
    // The last reference went: deletes the entity.
    void release();
    int refs_ = 0;
};

// An owning reference to a toolkit entity.
template <class T>
class TvxEntityPtr {
public:
    TvxEntityPtr() = default;
    TvxEntityPtr(T* p) : p_(p)  // NOLINT(google-explicit-constructor)
    {
        if (p_) p_->ref();
    }
    TvxEntityPtr(const TvxEntityPtr& other) : TvxEntityPtr(other.p_) {}
    TvxEntityPtr(TvxEntityPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    TvxEntityPtr& operator=(const TvxEntityPtr& other)
    {
        reset(other.p_);
        return *this;
    }
    TvxEntityPtr& operator=(TvxEntityPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = p_;
            p_ = other.p_;
            other.p_ = nullptr;
            if (old) old->unref();
        }
        return *this;
    }
    ~TvxEntityPtr()
    {
        if (p_) p_->unref();
    }

    void reset(T* p = nullptr)
    {
        if (p == p_) return;
        if (p) p->ref();
        T* old = p_;
        p_ = p;
        if (old) old->unref();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const TvxEntityPtr& other) const { return p_ == other.p_; }

private:
    T* p_ = nullptr;
};

// Reads a reference to an entity of class T (or none).
template <class T>
bool TvxGetRef(TvxIn& in, T*& to)
{
    TvxEntity* e = nullptr;
    if (!in.getEntity(e)) return false;
    if (e && !e->isOfSubType(T::classTypeID())) return in.fail("a reference to an entity of the wrong class");
    to = static_cast<T*>(e);
    return true;
}

// The codec of a holder of one entity of class T (get(), reset()).
template <class Holder, class T>
struct TvxRefCodec {
    static void put(TvxOut& out, const Holder& v) { out.putEntity(v.get()); }
    static bool get(TvxIn& in, Holder& v)
    {
        T* e = nullptr;
        if (!TvxGetRef(in, e)) return false;
        v.reset(e);
        return true;
    }
    static void print(TvxPrinter& p, const Holder& v) { p.entity(v.get()); }
};

template <class T>
struct TvxCodec<TvxEntityPtr<T>> : TvxRefCodec<TvxEntityPtr<T>, T> {};

// The entity a REF field holds, as an owning reference with the field's set flag in the
// low bit of its address (entities are aligned to at least 8): the field is one word.
template <class T>
class TvxHeldRef {
public:
    TvxHeldRef() = default;
    TvxHeldRef(const TvxHeldRef&) = delete;
    TvxHeldRef& operator=(const TvxHeldRef&) = delete;
    TvxHeldRef(TvxHeldRef&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    TvxHeldRef& operator=(TvxHeldRef&& other) noexcept
    {
        if (this != &other) {
            T* old = get();
            bits_ = std::exchange(other.bits_, 0);
            if (old) old->unref();
        }
        return *this;
    }
    ~TvxHeldRef()
    {
        if (T* p = get()) p->unref();
    }

    // Holds p instead (the set flag stays as it is).
    void reset(T* p = nullptr)
    {
        T* old = get();
        if (p == old) return;
        if (p) p->ref();
        bits_ = reinterpret_cast<uintptr_t>(p) | (bits_ & kSet);
        if (old) old->unref();
    }
    T* get() const { return reinterpret_cast<T*>(bits_ & ~kSet); }
    bool isSet() const { return (bits_ & kSet) != 0; }
    void mark(bool set) { bits_ = (bits_ & ~kSet) | (set ? kSet : 0); }

private:
    static constexpr uintptr_t kSet = 1;
    uintptr_t bits_ = 0;
};

template <class T>
struct TvxKeepsSetFlag<TvxHeldRef<T>> : std::true_type {};

template <class T>
struct TvxCodec<TvxHeldRef<T>> : TvxRefCodec<TvxHeldRef<T>, T> {};

// ---- Turning a table line into a class ----
//
// A family table line reads CLASS(Class, Base, Code, Fields, Extras): Fields names a
// macro listing the fields as F(Kind, Type, Name), or TVX_NONE; Extras names a macro
// with the class's further declarations, or TVX_NONE.

#define TVX_NONE(...)

// Storage types by field kind.
#define TVX_T_VAL(T) T
#define TVX_T_TEXT(T) TvxCompactText
#define TVX_T_NUM(Index) TvxTextNumber<Index>
#define TVX_T_XYZ(T) TvxVec3
#define TVX_T_LIST(T) std::vector<T>
#define TVX_T_REF(C) TvxHeldRef<C>
#define TVX_T_REFS(C) std::vector<TvxEntityPtr<C>>
#define TVX_T_DATA(T) T
#define TVX_T_PVAL(T) std::tuple<T, int32_t>
#define TVX_T_PVALS(T) std::vector<std::tuple<T, int32_t>>
#define TVX_T_PXYZ(T) std::tuple<TvxVec3, int32_t>

// Accessors by field kind. Setters answer 1 when they took the value; getters answer
// 1 when the field was set (and tests did not make them fail).
#define TVX_ACC_VAL(T, Name, F)                                               \
    int set##Name(const T& v)                                                 \
    {                                                                         \
        if (TVX_REFUSED("set" #Name)) return 0;                               \
        F.value() = v;                                                        \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    int get##Name(T& v) const                                                 \
    {                                                                         \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        v = F.value();                                                        \
        return 1;                                                             \
    }                                                                         \
    bool has##Name() const { return F.isSet(); }

// A whole number right behind the class's TEXT row (Index 0) or behind the NUM row of
// Index 0 (Index 1), never rare: its set flag rides in the text's flag byte
// (TvxTextNumber). The accessors of an int VAL field.
#define TVX_ACC_NUM(Index, Name, F) TVX_ACC_VAL(int, Name, F)

// A text set on nearly every entity of its class (a node's name): TvxString in and out,
// one block in the entity's keeping (TvxCompactText).
#define TVX_ACC_TEXT(T, Name, F)                                              \
    int set##Name(const TvxString& v)                                         \
    {                                                                         \
        if (TVX_REFUSED("set" #Name)) return 0;                               \
        F.value().assign(v);                                                  \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    int get##Name(TvxString& v) const                                         \
    {                                                                         \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        F.value().copyTo(v);                                                  \
        return 1;                                                             \
    }                                                                         \
    /* The text as kept, to copy to another entity without a TvxString. */    \
    int get##Name(const TvxCompactText*& v) const                             \
    {                                                                         \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        v = &F.value();                                                       \
        return 1;                                                             \
    }                                                                         \
    int set##Name(const TvxCompactText& v)                                    \
    {                                                                         \
        if (TVX_REFUSED("set" #Name)) return 0;                               \
        F.value().assign(v);                                                  \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    bool has##Name() const { return F.isSet(); }

// PMI setters take a property visibility (0 or 1) after their value.
#define TVX_ACC_PVAL(T, Name, F)                                              \
    int set##Name(const T& v, int visibility)                                 \
    {                                                                         \
        if (TVX_REFUSED("set" #Name)) return 0;                               \
        F.value() = {v, visibility};                                          \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    int get##Name(T& v) const                                                 \
    {                                                                         \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        v = std::get<0>(F.value());                                           \
        return 1;                                                             \
    }                                                                         \
    int get##Name(T& v, int& visibility) const                                \
    {                                                                         \
        if (!get##Name(v)) return 0;                                          \
        visibility = std::get<1>(F.value());                                  \
        return 1;                                                             \
    }                                                                         \
    bool has##Name() const { return F.isSet(); }

// PMI values added one after another, each with its property visibility: addX,
// numX (the count) and getX(index).
#define TVX_ACC_PVALS(T, Name, F)                                             \
    int add##Name(const T& v, int visibility)                                 \
    {                                                                         \
        if (TVX_REFUSED("add" #Name)) return 0;                               \
        F.value().emplace_back(v, visibility);                                \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    int num##Name() const { return static_cast<int>(F.value().size()); }      \
    int get##Name(int i, T& v) const                                          \
    {                                                                         \
        if (i < 0 || i >= num##Name() || TVX_REFUSED("get" #Name)) return 0;  \
        v = std::get<0>(F.value()[static_cast<size_t>(i)]);                   \
        return 1;                                                             \
    }                                                                         \
    int get##Name(int i, T& v, int& visibility) const                         \
    {                                                                         \
        if (!get##Name(i, v)) return 0;                                       \
        visibility = std::get<1>(F.value()[static_cast<size_t>(i)]);          \
        return 1;                                                             \
    }

// A PMI point or direction with its property visibility.
#define TVX_ACC_PXYZ(T, Name, F)                                              \
    int set##Name(double x, double y, double z, int visibility)               \
    {                                                                         \
        if (TVX_REFUSED("set" #Name)) return 0;                               \
        F.value() = {TvxVec3{x, y, z}, visibility};                           \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    int get##Name(double& x, double& y, double& z) const                      \
    {                                                                         \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        const TvxVec3& v = std::get<0>(F.value());                            \
        x = v[0];                                                             \
        y = v[1];                                                             \
        z = v[2];                                                             \
        return 1;                                                             \
    }                                                                         \
    bool has##Name() const { return F.isSet(); }

#define TVX_ACC_XYZ(T, Name, F)                                               \
    int set##Name(double x, double y, double z)                               \
    {                                                                         \
        if (TVX_REFUSED("set" #Name)) return 0;                               \
        F.value() = {x, y, z};                                                \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    int set##Name(const double v[3]) { return set##Name(v[0], v[1], v[2]); }  \
    int get##Name(double& x, double& y, double& z) const                      \
    {                                                                         \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        x = F.value()[0];                                                     \
        y = F.value()[1];                                                     \
        z = F.value()[2];                                                     \
        return 1;                                                             \
    }                                                                         \
    int get##Name(double v[3]) const { return get##Name(v[0], v[1], v[2]); } \
    bool has##Name() const { return F.isSet(); }

#define TVX_ACC_LIST(T, Name, F)                                              \
    int set##Name(int count, const T* values)                                 \
    {                                                                         \
        if (count < 0 || (count && !values) || TVX_REFUSED("set" #Name)) return 0; \
        F.value().assign(values, values + count);                             \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    /* A copy released with TvxEntityFactory::deleteMemory (null when empty). */ \
    int get##Name(int& count, T*& values) const                               \
    {                                                                         \
        count = 0;                                                            \
        values = nullptr;                                                     \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        values = tvx_detail::CopyOut(F.value());                              \
        count = static_cast<int>(F.value().size());                           \
        return 1;                                                             \
    }                                                                         \
    bool has##Name() const { return F.isSet(); }

#define TVX_ACC_REF(C, Name, F)                                               \
    int set##Name(C* e)                                                       \
    {                                                                         \
        if (TVX_REFUSED("set" #Name)) return 0;                               \
        F.value().reset(e);                                                   \
        F.mark(e != nullptr);                                                 \
        return 1;                                                             \
    }                                                                         \
    int get##Name(C*& e) const                                                \
    {                                                                         \
        e = nullptr;                                                          \
        if (!F.isSet() || TVX_REFUSED("get" #Name)) return 0;                 \
        e = F.value().get();                                                  \
        return e != nullptr;                                                  \
    }                                                                         \
    C* get##Name() const { return F.value().get(); }

#define TVX_ACC_REFS(C, Name, F)                                              \
    int add##Name(C* e)                                                       \
    {                                                                         \
        if (!e || TVX_REFUSED("add" #Name)) return 0;                         \
        F.value().emplace_back(e);                                            \
        F.mark(true);                                                         \
        return 1;                                                             \
    }                                                                         \
    int num##Name##s() const { return static_cast<int>(F.value().size()); }   \
    C* get##Name(int i) const                                                 \
    {                                                                         \
        if (i < 0 || i >= num##Name##s() || TVX_REFUSED("get" #Name)) return nullptr; \
        return F.value()[static_cast<size_t>(i)].get();                       \
    }                                                                         \
    int get##Name(int i, C*& e) const                                         \
    {                                                                         \
        e = get##Name(i);                                                     \
        return e != nullptr;                                                  \
    }

// DATA fields have their accessors among the class's further declarations.
#define TVX_ACC_DATA(T, Name, F)

// A row F(Kind, T, Name) is a field of the entity itself. A row F##_RARE(Kind, T, Name) is
// a field most entities of the class leave unset: it lives in the class's block of rarely
// set fields (TvxRareFields, made on the first write), and the class's code reaches it
// as f##Name() instead of f##Name. Each use of a row list below has a _RARE twin.
#define TVX_FIELD_ACCESSORS(Kind, T, Name) TVX_ACC_##Kind(T, Name, f##Name)
#define TVX_FIELD_ACCESSORS_RARE(Kind, T, Name) TVX_ACC_##Kind(T, Name, f##Name())
#define TVX_FIELD_STORAGE(Kind, T, Name) TvxField<TVX_T_##Kind(T)> f##Name;
#define TVX_FIELD_STORAGE_RARE(Kind, T, Name)                                          \
    TvxField<TVX_T_##Kind(T)>& f##Name() { return rare_.made().f##Name; }              \
    const TvxField<TVX_T_##Kind(T)>& f##Name() const { return rare_.get().f##Name; }
#define TVX_FIELD_VISIT(Kind, T, Name) v.field(#Name, &f##Name, TvxFieldOpsOf<TVX_T_##Kind(T)>());
#define TVX_FIELD_VISIT_RARE(Kind, T, Name) \
    v.rareField(#Name, &rare_, rare_.group(), rare_.offsetOf(&Rare::f##Name), TvxFieldOpsOf<TVX_T_##Kind(T)>());
#define TVX_RARE_BLOCK(Kind, T, Name)
#define TVX_RARE_BLOCK_RARE(Kind, T, Name) TvxField<TVX_T_##Kind(T)> f##Name;
#define TVX_RARE_COUNT(Kind, T, Name)
#define TVX_RARE_COUNT_RARE(Kind, T, Name) +1

#define TVX_DEFINE_CLASS(Class, Base, Code, Fields, Extras)                   \
    class TVX_API Class : public Base {                                       \
    public:                                                                   \
        static TypeID classTypeID() { return TypeID(Code); }                  \
        TypeID typeID() const override { return TypeID(Code); }               \
        const char* className() const override { return #Class; }             \
        ~Class() override;                                                    \
        void visitFields(TvxFieldVisitor& v) override;                        \
        Fields(TVX_FIELD_ACCESSORS)                                           \
                                                                              \
    protected:                                                                \
        Class() = default;                                                    \
        friend struct TvxClassRegistry;                                       \
        friend class TvxEntityFactory;                                        \
        Fields(TVX_FIELD_STORAGE)                                             \
        struct Rare {                                                         \
            Fields(TVX_RARE_BLOCK)                                            \
        };                                                                    \
        [[no_unique_address]] TvxRareFields<Rare, (0 Fields(TVX_RARE_COUNT)) != 0> rare_; \
                                                                              \
    public:                                                                   \
        Extras()                                                              \
    };

// A class's fields handed to a visitor, base class first. Defined once, in the
// toolkit (FieldVisits.cpp): inline, every file that includes the tables would
// instantiate the codecs of every field type.
#define TVX_DEFINE_VISIT_FIELDS(Class, Base, Code, Fields, Extras) \
    void Class::visitFields(TvxFieldVisitor& v)                    \
    {                                                              \
        Base::visitFields(v);                                      \
        Fields(TVX_FIELD_VISIT)                                    \
    }

#define TVX_FORWARD_CLASS(Class, Base, Code, Fields, Extras) class Class;

namespace tvx_detail {
// Memory the toolkit hands out (released with TvxEntityFactory::deleteMemory).
TVX_API void* Allocate(size_t bytes);
template <class T>
T* CopyOut(const std::vector<T>& v)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (v.empty()) return nullptr;
    T* p = static_cast<T*>(Allocate(v.size() * sizeof(T)));
    if (p) std::memcpy(static_cast<void*>(p), v.data(), v.size() * sizeof(T));
    return p;
}
}  // namespace tvx_detail

// Every table class, declared ahead so that fields may refer to any of them.
TVX_ALL_CLASSES(TVX_FORWARD_CLASS)
