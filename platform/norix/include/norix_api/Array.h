/*
 * Wraps a std::vector under the SDK's own method names and adds a linear search. Storage, growth
 * and the invalidation of pointers and iterators are the vector's, so a reference taken from an
 * Array may dangle after an append or insertion. Positions are not checked; callers keep them in
 * range.
 */
#pragma once

#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

namespace norix_api {

// The SDK's array of values or pointers. Removal moves later elements down.
template <class T>
class Array {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Array() = default;
    // Braces list elements: Array<int>{3} holds one item, the value 3, not three items.
    Array(std::initializer_list<T> items) : items_(items) {}

    void Append(const T& item) { items_.push_back(item); }
    void Append(T&& item) { items_.push_back(std::move(item)); }
    void Append(const Array& other) { items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }
    // pos may equal Count(), which appends; anything larger is undefined.
    void Insert(size_t pos, const T& item) { items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), item); }
    void RemoveAt(size_t pos) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(pos)); }
    void Clear() { items_.clear(); }
    void Reserve(size_t n) { items_.reserve(n); }
    // Added elements are value-initialized: zero for numbers, null for pointers. Shrinking drops
    // elements from the end.
    void Resize(size_t n) { items_.resize(n); }

    size_t Count() const { return items_.size(); }
    bool IsEmpty() const { return items_.empty(); }
    T& operator[](size_t i) { return items_[i]; }
    const T& operator[](size_t i) const { return items_[i]; }
    // Requires a non-empty array.
    T& Last() { return items_.back(); }
    const T& Last() const { return items_.back(); }
    T* Data() { return items_.data(); }
    const T* Data() const { return items_.data(); }

    // Position of the first element equal to item, -1 when there is none.
    long IndexOf(const T& item) const
    {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item) return static_cast<long>(i);
        return -1;
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

    bool operator==(const Array& other) const { return items_ == other.items_; }

    // Exposes the vector itself, so changes made through it change this array.
    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }

private:
    std::vector<T> items_;
};

}  // namespace norix_api
