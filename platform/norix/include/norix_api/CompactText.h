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
// A block may also be one the text does not own (AssignKept; the word then holds the
// length of a text shorter than 64 KiB, the block its bytes alone): such a text is copied
// when it is moved, so that it never leaves the holder whose memory keeps it.
class CompactText {
public:
    CompactText() = default;
    CompactText(std::string_view text) { Assign(text); }  // NOLINT: texts convert
    CompactText(const CompactText& other) { Assign(other.View()); }
    CompactText(CompactText&& other) noexcept { *this = std::move(other); }
    CompactText& operator=(const CompactText& other)
    {
        if (this != &other) Assign(other.View());
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept
    {
        if (this == &other) return *this;
        if (other.word_ & kKept) {
            Assign(other.View());
            return *this;
        }
        Release();
        word_ = other.word_;
        other.word_ = kEmpty;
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
        if (word_ & kKept)
            if (const std::size_t n = word_ >> kLengthShift) return std::string_view(reinterpret_cast<const char*>(word_ & kAddress), n);
        const auto* block = reinterpret_cast<const std::uint32_t*>(word_ & ~kKept);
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
        word_ = Fill(::operator new(sizeof(std::uint32_t) + text.size()), text);
    }

    // The bytes a kept text of n bytes takes in its block; none when it stands inline. A
    // kept text shorter than 64 KiB keeps its length in the word, so its block holds the
    // bytes alone.
    static constexpr std::size_t BlockBytes(std::size_t n)
    {
        return n <= kInline ? 0 : n < kShortKept ? n : sizeof(std::uint32_t) + n;
    }
    // Puts a text longer than seven bytes into block (BlockBytes(text.size()) bytes, aligned
    // to 8), which the caller keeps for as long as this text lives; shorter texts stand inline.
    void AssignKept(std::string_view text, void* block)
    {
        if (text.size() <= kInline) return Assign(text);
        // An address beyond the word's room (never a user-space one today) takes a block of
        // the text's own instead.
        const auto address = reinterpret_cast<std::uintptr_t>(block);
        if (address & ~kAddress) return Assign(text);
        Release();
        if (text.size() < kShortKept) {
            std::memcpy(block, text.data(), text.size());
            word_ = address | kKept | (std::uint64_t(text.size()) << kLengthShift);
            return;
        }
        word_ = Fill(block, text) | kKept;
    }

    // The word of an empty text; no text's word has its lowest bit clear and its third set.
    static constexpr std::uint64_t kEmptyWord = 1;
    // Gives back what a text's word owns and makes it empty's (for a holder that keeps a
    // text's word in a place it shares).
    static void ReleaseWord(std::uint64_t& word)
    {
        if (!(word & (1 | kKept))) ::operator delete(reinterpret_cast<void*>(word));
        word = kEmpty;
    }

private:
    // Little-endian: the word's lowest byte holds the inline length and the flag bit,
    // which a block's address (aligned) never has.
    static constexpr std::uint64_t kEmpty = kEmptyWord;
    static constexpr std::uint64_t kKept = 2;  // a block of aligned address the text does not own
    static constexpr std::size_t kInline = 7;
    // A short kept text: its block's address in the low 48 bits, its length in the high 16.
    static constexpr unsigned kLengthShift = 48;
    static constexpr std::size_t kShortKept = std::size_t(1) << 16;
    static constexpr std::uint64_t kAddress = ((std::uint64_t(1) << kLengthShift) - 1) & ~std::uint64_t(7);
    // Out of line: GCC 12 at -O3 warns falsely of a kept long text written into a caller's
    // small block, on a branch that only texts of 64 KiB and more take.
    [[gnu::noinline]] static std::uint64_t Fill(void* block, std::string_view text)
    {
        *static_cast<std::uint32_t*>(block) = static_cast<std::uint32_t>(text.size());
        std::memcpy(static_cast<std::uint32_t*>(block) + 1, text.data(), text.size());
        return reinterpret_cast<std::uintptr_t>(block);
    }
    void Release() { ReleaseWord(word_); }

    std::uint64_t word_ = kEmpty;
    static_assert(std::endian::native == std::endian::little && sizeof(void*) == sizeof(std::uint64_t));
};

}  // namespace norix_api
