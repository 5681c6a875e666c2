#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace norix_api {

// A text of one word: up to seven bytes stand in the word itself, longer ones in one
// block of their own (the length, then the bytes). The document model keeps its
// attribute texts, references and contents so, since a large document holds millions.
class CompactText {
public:
    CompactText() = default;
    CompactText(std::string_view text) { Assign(text); }  // NOLINT: texts convert
    CompactText(const CompactText& other) { Assign(other.View()); }
    CompactText(CompactText&& other) noexcept : word_(other.word_) { other.word_ = kEmpty; }
    CompactText& operator=(const CompactText& other)
    {
        if (this != &other) Assign(other.View());
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept
    {
        std::swap(word_, other.word_);
        return *this;
    }
    CompactText& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    ~CompactText() { Release(); }

    std::string_view View() const
    {
        if (word_ & 1) return std::string_view(reinterpret_cast<const char*>(&word_) + 1, (word_ & 0xff) >> 1);
        const auto* block = reinterpret_cast<const std::uint32_t*>(word_);
        return std::string_view(reinterpret_cast<const char*>(block + 1), *block);
    }
    operator std::string_view() const { return View(); }  // NOLINT: reads as a text
    std::string Str() const { return std::string(View()); }
    bool empty() const { return word_ == kEmpty; }
    std::size_t size() const { return View().size(); }
    char operator[](std::size_t i) const { return View()[i]; }
    std::size_t find(char c, std::size_t from = 0) const { return View().find(c, from); }
    int compare(std::size_t pos, std::size_t n, const char* text) const { return View().compare(pos, n, text); }
    bool operator==(std::string_view text) const { return View() == text; }

    void Assign(std::string_view text)
    {
        Release();
        if (text.size() <= kInline) {
            std::uint64_t word = (std::uint64_t(text.size()) << 1) | 1;
            if (!text.empty()) std::memcpy(reinterpret_cast<char*>(&word) + 1, text.data(), text.size());
            word_ = word;
            return;
        }
        void* block = ::operator new(sizeof(std::uint32_t) + text.size());
        *static_cast<std::uint32_t*>(block) = static_cast<std::uint32_t>(text.size());
        std::memcpy(static_cast<std::uint32_t*>(block) + 1, text.data(), text.size());
        word_ = reinterpret_cast<std::uintptr_t>(block);
    }

private:
    // Little-endian: the word's lowest byte holds the inline length and the flag bit,
    // which a block's address (aligned) never has.
    static constexpr std::uint64_t kEmpty = 1;
    static constexpr std::size_t kInline = 7;
    void Release()
    {
        if (!(word_ & 1)) ::operator delete(reinterpret_cast<void*>(word_));
        word_ = kEmpty;
    }

    std::uint64_t word_ = kEmpty;
    static_assert(std::endian::native == std::endian::little && sizeof(void*) == sizeof(std::uint64_t));
};

}  // namespace norix_api
