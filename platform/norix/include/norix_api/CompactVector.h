#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>

namespace norix_api {

// A vector of one pointer and two 32-bit counts, for what every object of the document
// model holds (its elements, its attributes). Its items may stand in a block it does not
// own (AssignKept: the arena of a document being loaded, which knows each count): such a
// block is never freed, and the items move to a block of their own once they outgrow it.
// Neither copied nor moved: it lives in its object.
template <class T>
class CompactVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<T*>;
    using const_reverse_iterator = std::reverse_iterator<const T*>;

    CompactVector() = default;
    CompactVector(const CompactVector&) = delete;
    CompactVector& operator=(const CompactVector&) = delete;
    ~CompactVector() { Reset(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }

    void reserve(std::size_t n)
    {
        if (n > Capacity()) MoveTo(n);
    }
    // Room for n items in block (n * sizeof(T) bytes, aligned for T), which the caller keeps
    // for as long as this vector lives; only while the vector holds no block yet.
    void AssignKept(std::size_t n, void* block)
    {
        if (data_ || n == 0) return reserve(n);
        data_ = static_cast<T*>(block);
        capacity_ = static_cast<std::uint32_t>(n) | kKept;
    }
    static constexpr std::size_t BlockBytes(std::size_t n) { return n * sizeof(T); }
    // Room for one more item. A new block of a few items comes from take(bytes) when it
    // gives one (kept, as AssignKept's: an open arena beside the object that holds the
    // vector), with room for two at first; otherwise the vector grows as it always does.
    template <class Take>
    void MakeRoom(Take take)
    {
        if (size_ < Capacity()) return;
        const std::size_t n = Capacity() ? Grown() : 2;
        if (void* block = take(n * sizeof(T))) return MoveInto(static_cast<T*>(block), n, kKept);
        MoveTo(Grown());
    }

    template <class... A>
    T& emplace_back(A&&... args)
    {
        if (size_ == Capacity()) MoveTo(Grown());
        T* item = new (data_ + size_) T(std::forward<A>(args)...);
        ++size_;
        return *item;
    }
    void push_back(T item) { emplace_back(std::move(item)); }
    T* insert(const T* pos, T item)
    {
        const std::size_t i = static_cast<std::size_t>(pos - data_);
        if (i >= size_) {
            emplace_back(std::move(item));
            return data_ + size_ - 1;
        }
        if (size_ == Capacity()) MoveTo(Grown());
        new (data_ + size_) T(std::move(data_[size_ - 1]));
        ++size_;
        for (std::size_t k = size_ - 2; k > i; --k) data_[k] = std::move(data_[k - 1]);
        data_[i] = std::move(item);
        return data_ + i;
    }
    T* erase(const T* pos)
    {
        const std::size_t i = static_cast<std::size_t>(pos - data_);
        for (std::size_t k = i; k + 1 < size_; ++k) data_[k] = std::move(data_[k + 1]);
        data_[--size_].~T();
        return data_ + i;
    }
    void clear()
    {
        while (size_) data_[--size_].~T();
    }
    // Empty, without a block.
    void Reset()
    {
        clear();
        if (!(capacity_ & kKept)) ::operator delete(data_);
        data_ = nullptr;
        capacity_ = 0;
    }

private:
    static constexpr std::uint32_t kKept = std::uint32_t(1) << 31;  // a block the vector does not own
    std::size_t Capacity() const { return capacity_ & ~kKept; }
    // By half again (1, 2, 3, 4, 6, 9, ...): an object's few attributes and elements,
    // added one by one, leave little room unused; a long list still grows in amortised
    // constant time.
    std::size_t Grown() const { return Capacity() + (Capacity() > 1 ? Capacity() / 2 : 1); }
    void MoveTo(std::size_t n) { MoveInto(static_cast<T*>(::operator new(n * sizeof(T))), n, 0); }
    void MoveInto(T* items, std::size_t n, std::uint32_t kept)
    {
        for (std::uint32_t k = 0; k < size_; ++k) {
            new (items + k) T(std::move(data_[k]));
            data_[k].~T();
        }
        if (!(capacity_ & kKept)) ::operator delete(data_);
        data_ = items;
        capacity_ = static_cast<std::uint32_t>(n) | kept;
    }

    T* data_ = nullptr;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;  // and the kept flag
};

}  // namespace norix_api
