#pragma once

// The field machinery behind the entity tables: every field an entity class
// declares is a TvxField<T>, and one codec per value type writes it to a JT file,
// reads it back and prints it. Entities hand their fields to a visitor, so the
// file format, the dump and the comparisons all come from the tables.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "tervex/TvxString.h"

static_assert(std::endian::native == std::endian::little, "the JT file format is little-endian");

class TvxEntity;

using TvxVec3 = std::array<double, 3>;
using TvxMatrix = std::array<double, 16>;
using TvxRGBA = std::array<float, 4>;

// Value types that keep the field's set flag in a spare bit of their own (isSet() and
// mark(bool)), so that the field is the value alone. They sit in the entity.
template <class T>
struct TvxKeepsSetFlag : std::false_type {};

// A field of an entity: its value and whether it was ever set. Entities declare many
// fields and set few, so a value bigger than a word lives in a box of its own, made
// when the field is first written; the set flag rides in the box pointer's low bit.
template <class T>
class TvxField {
public:
    TvxField() = default;
    TvxField(const TvxField&) = delete;
    TvxField& operator=(const TvxField&) = delete;
    TvxField(TvxField&& other) noexcept : store_(std::exchange(other.store_, Store{})) {}
    TvxField& operator=(TvxField&& other) noexcept
    {
        if (this != &other) {
            drop();
            store_ = std::exchange(other.store_, Store{});
        }
        return *this;
    }
    ~TvxField() { drop(); }

    // The value to change (made, unset, on first use).
    T& value()
    {
        if constexpr (kOwnFlag) {
            return store_;
        } else if constexpr (kInline) {
            return store_.value;
        } else {
            if (!box()) store_.bits = reinterpret_cast<uintptr_t>(new T{}) | (store_.bits & 1);
            return *box();
        }
    }
    // The value as it is; a field never written reads as the type's default.
    const T& value() const
    {
        if constexpr (kOwnFlag) {
            return store_;
        } else if constexpr (kInline) {
            return store_.value;
        } else {
            static const T empty{};
            return box() ? *box() : empty;
        }
    }
    bool isSet() const
    {
        if constexpr (kOwnFlag)
            return store_.isSet();
        else if constexpr (kInline)
            return store_.set;
        else
            return (store_.bits & 1) != 0;
    }
    // Back to unset, dropping what the field holds.
    void reset()
    {
        if constexpr (kOwnFlag) {
            store_ = T{};
            store_.mark(false);
        } else {
            drop();
            store_ = Store{};
        }
    }
    void mark(bool set)
    {
        if constexpr (kOwnFlag) {
            store_.mark(set);
        } else if constexpr (kInline) {
            store_.set = set;
        } else {
            if (set) value();
            store_.bits = (store_.bits & ~uintptr_t(1)) | uintptr_t(set);
        }
    }

private:
    static constexpr bool kInline = sizeof(T) <= sizeof(void*) && std::is_nothrow_move_constructible_v<T>;
    struct InlineStore {
        T value{};
        bool set = false;
    };
    struct BoxStore {
        uintptr_t bits = 0;  // the box's address, and whether the field is set
    };
    static constexpr bool kOwnFlag = TvxKeepsSetFlag<T>::value;
    static_assert(!kOwnFlag || !std::is_move_constructible_v<T> || std::is_nothrow_move_constructible_v<T>);
    using Store = std::conditional_t<kOwnFlag, T, std::conditional_t<kInline, InlineStore, BoxStore>>;
    static_assert(kOwnFlag || kInline || alignof(T) >= 2, "the set flag needs a free low bit of the box address");

    T* box() const
    {
        if constexpr (kOwnFlag || kInline)
            return nullptr;
        else
            return reinterpret_cast<T*>(store_.bits & ~uintptr_t(1));
    }
    void drop()
    {
        if constexpr (!kOwnFlag && !kInline) delete box();
    }

    Store store_;
};

// How a visitor reaches a class's block of rarely set fields (TvxRareFields), whatever
// the block's type.
struct TvxRareGroup {
    // The block, made if the entity has none yet.
    void* (*made)(void* holder);
    // The block, or null while none was made.
    const void* (*existing)(const void* holder);
    // A block of unset fields, read in place of a block not made.
    const void* empty;
};

// A class's rarely set fields, in a block of their own made when one of them is first
// written: an entity that sets none of them pays one pointer for them all.
template <class Block, bool Any>
class TvxRareFields {
public:
    TvxRareFields() = default;
    TvxRareFields(const TvxRareFields&) = delete;
    TvxRareFields& operator=(const TvxRareFields&) = delete;
    ~TvxRareFields() { delete block_; }

    Block& made()
    {
        if (!block_) block_ = new Block{};
        return *block_;
    }
    const Block& get() const { return block_ ? *block_ : empty(); }
    // False while no rarely set field was written: every one reads as its default.
    bool any() const { return block_ != nullptr; }
    static const TvxRareGroup& group()
    {
        static const TvxRareGroup g{
            [](void* h) -> void* { return &static_cast<TvxRareFields*>(h)->made(); },
            [](const void* h) -> const void* { return static_cast<const TvxRareFields*>(h)->block_; },
            &empty(),
        };
        return g;
    }
    // Where a field lies in the block.
    template <class F>
    static std::ptrdiff_t offsetOf(F Block::*field)
    {
        const Block& e = empty();
        return reinterpret_cast<const char*>(&(e.*field)) - reinterpret_cast<const char*>(&e);
    }

private:
    static const Block& empty()
    {
        static const Block e{};
        return e;
    }
    Block* block_ = nullptr;
};

// A class without rarely set fields keeps nothing for them.
template <class Block>
class TvxRareFields<Block, false> {};

// Bytes of one field or object being written.
class TVX_API TvxOut {
public:
    // Writes a reference to another entity (the exporter decides how).
    class EntitySink {
    public:
        virtual ~EntitySink() = default;
        virtual void put(TvxOut& out, const TvxEntity* entity) = 0;
        // A reference that does not hold its entity (links into the structure).
        virtual void putWeak(TvxOut& out, const TvxEntity* entity) { put(out, entity); }
        // Kernel bodies go by the tag unless the writer stores them otherwise.
        virtual void putBody(TvxOut& out, int tag) { out.putPod(tag); }
    };

    // A discarding writer only follows references (to gather what a tree refers to).
    explicit TvxOut(EntitySink* sink = nullptr, bool discard = false) : sink_(sink), discard_(discard) {}

    // The bytes written: a put of a few bytes is a test for room and a copy.
    class Bytes {
    public:
        Bytes() = default;
        Bytes(const Bytes&) = delete;
        Bytes& operator=(const Bytes&) = delete;
        ~Bytes()
        {
            if (data_) ::operator delete(data_);
        }
        unsigned char* data() { return data_; }
        const unsigned char* data() const { return data_; }
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        // Keeps the room for what comes next.
        void clear() { size_ = 0; }
        // n more bytes at the end, for the caller to fill.
        unsigned char* extend(size_t n)
        {
            if (room_ - size_ < n) grow(n);
            unsigned char* at = data_ + size_;
            size_ += n;
            return at;
        }

    private:
        // Twice the room, as a vector grows, or more if n needs it.
        void grow(size_t n)
        {
            const size_t room = std::max(room_ * 2, std::max(size_ + n, size_t(64)));
            auto* made = static_cast<unsigned char*>(::operator new(room));
            if (size_) std::memcpy(made, data_, size_);
            ::operator delete(data_);
            data_ = made;
            room_ = room;
        }
        unsigned char* data_ = nullptr;
        size_t size_ = 0;
        size_t room_ = 0;
    };

    void putBytes(const void* data, size_t n)
    {
        if (discard_) {
            discarded_ += n;
            return;
        }
        if (n == 0) return;
        if (keepBlocks_ && n >= kBlockSize) {
            // Big blocks stay where they are and are written from there.
            blocks_.push_back(Block{bytes_.size(), data, n});
            blockBytes_ += n;
            return;
        }
        std::memcpy(bytes_.extend(n), data, n);
    }
    // Room for n bytes at the end, for the caller to fill; null from a discarding
    // writer, which only counts them.
    unsigned char* extend(size_t n)
    {
        if (!discard_) return bytes_.extend(n);
        discarded_ += n;
        return nullptr;
    }
    template <class T>
    void putPod(const T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if constexpr (sizeof v < kBlockSize) {
            // Most puts are a number or two: a copy of known size, inline.
            if (discard_)
                discarded_ += sizeof v;
            else
                std::memcpy(bytes_.extend(sizeof v), &v, sizeof v);
        } else {
            putBytes(&v, sizeof v);
        }
    }
    // Pads with zeros to a multiple of the alignment from the start of the output, so
    // that a block read from a mapped file can be taken as it lies.
    void align(size_t alignment)
    {
        static constexpr unsigned char zeros[8] = {};
        putBytes(zeros, (alignment - (start_ + size()) % alignment) % alignment);
    }
    void putU8(uint8_t v) { putPod(v); }
    void putU32(uint32_t v) { putPod(v); }
    void putU64(uint64_t v) { putPod(v); }
    void putEntity(const TvxEntity* entity);
    void putWeakEntity(const TvxEntity* entity);
    void putKernelBody(int tag)
    {
        if (sink_)
            sink_->putBody(*this, tag);
        else
            putPod(tag);
    }

    // The bytes written here; with kept blocks, the blocks go in between them.
    Bytes& bytes() { return bytes_; }
    const Bytes& bytes() const { return bytes_; }
    // Everything written, kept blocks included.
    size_t size() const { return bytes_.size() + blockBytes_; }

    // A big block that is written from the caller's memory, before bytes()[at].
    struct Block {
        size_t at;
        const void* data;
        size_t size;
    };
    static constexpr size_t kBlockSize = 1 << 16;
    // From now on, blocks of kBlockSize bytes or more are not copied: they must stay
    // alive until the bytes are written out.
    void keepBlocks(bool keep) { keepBlocks_ = keep; }
    const std::vector<Block>& blocks() const { return blocks_; }
    EntitySink* sink() const { return sink_; }
    // What a discarding writer would have written.
    size_t discarded() const { return discarded_; }
    // Forgets what was written (once it is stored elsewhere); later bytes are aligned
    // as if they followed it.
    void clear()
    {
        start_ += size();
        bytes_.clear();
        blocks_.clear();
        blockBytes_ = 0;
    }

private:
    Bytes bytes_;
    EntitySink* sink_;
    bool discard_;
    size_t discarded_ = 0;
    bool keepBlocks_ = false;
    std::vector<Block> blocks_;
    size_t blockBytes_ = 0;
    size_t start_ = 0;  // what was written before the last clear()
};

// Bytes of one field or object being read; every read is bounded, and the first
// failure sticks with its message.
class TVX_API TvxIn {
public:
    class EntitySource {
    public:
        virtual ~EntitySource() = default;
        // False when the reference is malformed or points nowhere.
        virtual bool get(TvxIn& in, TvxEntity*& entity) = 0;
        // A reference that does not hold its entity: the source may set it later.
        virtual bool getWeak(TvxIn& in, std::function<void(TvxEntity*)> set)
        {
            TvxEntity* e = nullptr;
            if (!get(in, e)) return false;
            set(e);
            return true;
        }
        virtual bool getBody(TvxIn& in, int& tag) { return in.getPod(tag); }
    };

    // base is where the whole file starts (for the alignment of blocks).
    TvxIn(const unsigned char* data, size_t size, EntitySource* source = nullptr, const unsigned char* base = nullptr)
        : p_(data), end_(data + size), base_(base ? base : data), source_(source)
    {
    }

    bool getBytes(void* data, size_t n)
    {
        if (!ok_ || remaining() < n) return fail("unexpected end of data");
        if (n) std::memcpy(data, p_, n);
        p_ += n;
        return true;
    }
    template <class T>
    bool getPod(T& v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return getBytes(&v, sizeof v);
    }
    bool getU8(uint8_t& v) { return getPod(v); }
    bool getU32(uint32_t& v) { return getPod(v); }
    bool getU64(uint64_t& v) { return getPod(v); }
    // A count of elements of the given size that must fit in what is left.
    bool getCount(uint64_t& n, size_t elementSize);
    bool skip(size_t n)
    {
        if (!ok_ || remaining() < n) return fail("unexpected end of data");
        p_ += n;
        return true;
    }
    bool align(size_t alignment) { return skip((alignment - size_t(p_ - base_) % alignment) % alignment); }
    bool getEntity(TvxEntity*& entity);
    bool getWeakEntity(std::function<void(TvxEntity*)> set);
    bool getKernelBody(int& tag) { return source_ ? source_->getBody(*this, tag) : getPod(tag); }

    bool fail(const std::string& message);
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    size_t remaining() const { return static_cast<size_t>(end_ - p_); }
    const unsigned char* cursor() const { return p_; }
    EntitySource* source() const { return source_; }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    const unsigned char* base_;
    EntitySource* source_;
    bool ok_ = true;
    std::string error_;
};

// The readable form of fields, for the dump and for comparing trees.
class TVX_API TvxPrinter {
public:
    class EntityNamer {
    public:
        virtual ~EntityNamer() = default;
        virtual std::string name(const TvxEntity* entity) = 0;
    };

    explicit TvxPrinter(EntityNamer* namer, bool full) : namer_(namer), full_(full) {}

    void raw(const std::string& text) { out_ += text; }
    void number(long long v);
    void number(unsigned long long v);
    void number(double v, bool single);
    void text(const std::u16string& units);
    void entity(const TvxEntity* e) { out_ += namer_ ? namer_->name(e) : std::string("?"); }
    // Tags change with every kernel session, so full (comparing) mode leaves them out.
    void kernelBody(int tag) { out_ += full_ ? std::string("<kernel body>") : "<kernel body " + std::to_string(tag) + ">"; }
    // Number arrays are shown whole only in full mode; otherwise their count and a few values.
    bool full() const { return full_; }
    std::string& out() { return out_; }

private:
    EntityNamer* namer_;
    bool full_;
    std::string out_;
};

// One codec per value type: put, get and print.
template <class T, class Enable = void>
struct TvxCodec;

template <class T>
struct TvxCodec<T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>> {
    static void put(TvxOut& out, const T& v) { out.putPod(v); }
    static bool get(TvxIn& in, T& v) { return in.getPod(v); }
    static void print(TvxPrinter& p, const T& v)
    {
        if constexpr (std::is_signed_v<T> || std::is_enum_v<T>)
            p.number(static_cast<long long>(v));
        else
            p.number(static_cast<unsigned long long>(v));
    }
};

template <class T>
struct TvxCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void put(TvxOut& out, const T& v) { out.putPod(v); }
    static bool get(TvxIn& in, T& v) { return in.getPod(v); }
    static void print(TvxPrinter& p, const T& v) { p.number(static_cast<double>(v), sizeof(T) == 4); }
};

template <>
struct TvxCodec<TvxString> {
    static void put(TvxOut& out, const TvxString& v)
    {
        out.putU32(static_cast<uint32_t>(v.units().size()));
        out.putBytes(v.units().data(), v.units().size() * 2);
    }
    static bool get(TvxIn& in, TvxString& v)
    {
        uint32_t n = 0;
        if (!in.getU32(n)) return false;
        if (in.remaining() / 2 < n) return in.fail("text longer than its block");
        std::u16string units(n, u'\0');
        if (!in.getBytes(units.data(), size_t(n) * 2)) return false;
        v = TvxString(std::move(units));
        return true;
    }
    static void print(TvxPrinter& p, const TvxString& v) { p.text(v.units()); }
};

template <class T, size_t N>
struct TvxCodec<std::array<T, N>> {
    // Numbers lie one after another, so they go as one block.
    static constexpr bool kBlock = std::is_arithmetic_v<T>;
    static void put(TvxOut& out, const std::array<T, N>& v)
    {
        if constexpr (kBlock)
            out.putBytes(v.data(), N * sizeof(T));
        else
            for (const T& e : v) TvxCodec<T>::put(out, e);
    }
    static bool get(TvxIn& in, std::array<T, N>& v)
    {
        if constexpr (kBlock) return in.getBytes(v.data(), N * sizeof(T));
        for (T& e : v)
            if (!TvxCodec<T>::get(in, e)) return false;
        return true;
    }
    static void print(TvxPrinter& p, const std::array<T, N>& v)
    {
        p.raw("(");
        for (size_t i = 0; i < N; ++i) {
            if (i) p.raw(" ");
            TvxCodec<T>::print(p, v[i]);
        }
        p.raw(")");
    }
};

template <class T>
struct TvxCodec<std::vector<T>> {
    static constexpr bool kBlock = std::is_arithmetic_v<T>;
    static void put(TvxOut& out, const std::vector<T>& v)
    {
        out.putU64(v.size());
        if constexpr (kBlock) {
            // Geometry arrays go as one block, aligned in the file.
            out.align(sizeof(T));
            out.putBytes(v.data(), v.size() * sizeof(T));
        } else {
            for (const T& e : v) TvxCodec<T>::put(out, e);
        }
    }
    static bool get(TvxIn& in, std::vector<T>& v)
    {
        uint64_t n = 0;
        // Every element takes at least one byte, so the count is bounded by the block.
        if (!in.getCount(n, kBlock ? sizeof(T) : 1)) return false;
        v.clear();
        if constexpr (kBlock) {
            if (!in.align(sizeof(T)) || in.remaining() / sizeof(T) < n) return in.fail("an array longer than its block");
            const unsigned char* at = in.cursor();
            if (reinterpret_cast<uintptr_t>(at) % alignof(T) == 0) {
                const T* first = reinterpret_cast<const T*>(at);
                v.assign(first, first + n);
                return in.skip(size_t(n) * sizeof(T));
            }
            v.resize(static_cast<size_t>(n));
            return in.getBytes(v.data(), v.size() * sizeof(T));
        } else {
            // A damaged count must not reserve more than the data can fill.
            v.reserve(static_cast<size_t>(std::min<uint64_t>(n, 4096)));
            for (uint64_t i = 0; i < n; ++i) {
                v.emplace_back();
                if (!TvxCodec<T>::get(in, v.back())) return false;
            }
            return true;
        }
    }
    static void print(TvxPrinter& p, const std::vector<T>& v)
    {
        p.raw("[" + std::to_string(v.size()) + "]");
        // Only number blocks are cut short: every entity a list holds is named.
        size_t shown = p.full() || !kBlock ? v.size() : std::min<size_t>(v.size(), 6);
        for (size_t i = 0; i < shown; ++i) {
            p.raw(" ");
            TvxCodec<T>::print(p, v[i]);
        }
        if (shown < v.size()) p.raw(" ...");
    }
};

template <class... Ts>
struct TvxCodec<std::tuple<Ts...>> {
    static void put(TvxOut& out, const std::tuple<Ts...>& v)
    {
        std::apply([&](const Ts&... e) { (TvxCodec<Ts>::put(out, e), ...); }, v);
    }
    static bool get(TvxIn& in, std::tuple<Ts...>& v)
    {
        return std::apply([&](Ts&... e) { return (TvxCodec<Ts>::get(in, e) && ...); }, v);
    }
    static void print(TvxPrinter& p, const std::tuple<Ts...>& v)
    {
        p.raw("{");
        bool first = true;
        std::apply([&](const Ts&... e) { ((p.raw(first ? "" : ", "), first = false, TvxCodec<Ts>::print(p, e)), ...); },
                   v);
        p.raw("}");
    }
};

// Whether values of a type can hold entities or kernel bodies (what a file must carry
// along with them): only numbers and texts, and collections of them, never do.
template <class T, class Enable = void>
struct TvxMayHold : std::true_type {};
template <class T>
struct TvxMayHold<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> : std::false_type {};
template <>
struct TvxMayHold<TvxString> : std::false_type {};
template <class T, size_t N>
struct TvxMayHold<std::array<T, N>> : TvxMayHold<T> {};
template <class T>
struct TvxMayHold<std::vector<T>> : TvxMayHold<T> {};
template <class... Ts>
struct TvxMayHold<std::tuple<Ts...>> : std::bool_constant<(TvxMayHold<Ts>::value || ...)> {};

// What the visitors know of one field, independent of its type.
struct TvxFieldOps {
    void (*put)(TvxOut&, const void* field);
    bool (*get)(TvxIn&, void* field);
    void (*print)(TvxPrinter&, const void* field);
    bool (*isSet)(const void* field);
    // Back to unset, dropping what the field holds.
    void (*reset)(void* field);
    // False when the field's values never hold entities or kernel bodies.
    bool mayHold;
};

template <class T>
const TvxFieldOps& TvxFieldOpsOf()
{
    static constexpr TvxFieldOps ops{
        [](TvxOut& out, const void* f) { TvxCodec<T>::put(out, static_cast<const TvxField<T>*>(f)->value()); },
        [](TvxIn& in, void* f) {
            auto* field = static_cast<TvxField<T>*>(f);
            if (!TvxCodec<T>::get(in, field->value())) return false;
            field->mark(true);
            return true;
        },
        [](TvxPrinter& p, const void* f) { TvxCodec<T>::print(p, static_cast<const TvxField<T>*>(f)->value()); },
        [](const void* f) { return static_cast<const TvxField<T>*>(f)->isSet(); },
        [](void* f) { static_cast<TvxField<T>*>(f)->reset(); },
        TvxMayHold<T>::value,
    };
    return ops;
}

class TVX_API TvxFieldVisitor {
public:
    virtual ~TvxFieldVisitor() = default;
    virtual void field(const char* name, void* field, const TvxFieldOps& ops) = 0;
    // A field of the class's block of rarely set fields, at offset in the block; the
    // holder is the entity's TvxRareFields. By default the block is made and the field
    // handed on: a visitor that only reads overrides this with group.existing, or it makes
    // a block on every entity it visits.
    virtual void rareField(const char* name, void* holder, const TvxRareGroup& group, std::ptrdiff_t offset,
                           const TvxFieldOps& ops)
    {
        field(name, static_cast<char*>(group.made(holder)) + offset, ops);
    }
};
