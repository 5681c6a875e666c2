#include "ModelSupport.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ObjectInternal.h"
#include "norix_api/Exception.h"
#include "norix_api/testing.h"

namespace norix_api {

std::atomic<bool> internal::g_anyFailureRule{false};

namespace {
std::atomic<bool>& g_anyRule = internal::g_anyFailureRule;

struct FailureRule {
    std::string accessor;   // empty for a creation rule
    ClassId cls;            // 0: any class
    int skip;
    int count;              // -1: without end
    int throwCode = 0;      // not 0: the call throws the SDK's exception with this code
};

std::mutex g_rulesMutex;
std::vector<FailureRule> g_rules;
// Bytes documents may still write before their saves fail; -1 without a limit.
std::atomic<long long> g_writeBudget{-1};

// Consumes one matching call of a rule; true when that call is to fail. A rule
// with a throw code makes the call throw instead.
bool Consume(const char* accessor, const Object* object, ClassId created)
{
    std::unique_lock<std::mutex> lock(g_rulesMutex);
    for (FailureRule& rule : g_rules) {
        bool match;
        if (accessor) match = !rule.accessor.empty() && rule.accessor == accessor && (rule.cls == 0 || object->Is(rule.cls));
        else match = rule.accessor.empty() && rule.cls == created;
        if (!match || rule.count == 0) continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        if (rule.count > 0) --rule.count;
        if (int code = rule.throwCode) {
            lock.unlock();
            throw Exception(code, String(std::string(accessor ? accessor : "creation") + " threw"));
        }
        return true;
    }
    return false;
}

ClassId ClassOf(const char* className)
{
    const ClassInfo* c = className ? FindClass(className) : nullptr;
    return c ? c->id : 0;
}

}  // namespace

namespace testing {

void FailCreation(const char* className, int skip, int count)
{
    std::lock_guard<std::mutex> lock(g_rulesMutex);
    g_rules.push_back(FailureRule{std::string(), ClassOf(className), skip, count, 0});
    g_anyRule = true;
}

void FailAccessor(const char* accessor, const char* className, int skip, int count)
{
    std::lock_guard<std::mutex> lock(g_rulesMutex);
    g_rules.push_back(FailureRule{accessor ? accessor : "", ClassOf(className), skip, count, 0});
    g_anyRule = true;
}

void ThrowFromAccessor(const char* accessor, int code, const char* className, int skip, int count)
{
    std::lock_guard<std::mutex> lock(g_rulesMutex);
    g_rules.push_back(FailureRule{accessor ? accessor : "", ClassOf(className), skip, count, code});
    g_anyRule = true;
}

void FailFileWritesAfter(long long bytes) { g_writeBudget = bytes; }

void ClearFailures()
{
    std::lock_guard<std::mutex> lock(g_rulesMutex);
    g_rules.clear();
    g_anyRule = false;
    g_writeBudget = -1;
}

}  // namespace testing

namespace internal {

bool CreationFails(ClassId id)
{
    if (!g_anyRule.load(std::memory_order_relaxed) || id == 0) return false;
    return Consume(nullptr, nullptr, id);
}

}  // namespace internal

namespace model {

const AttributeInfo kIdAttribute{"id", AttributeKind::String, nullptr, nullptr};

bool AccessorRuleFails(const Object* object, const char* accessor) { return Consume(accessor, object, 0); }

bool WriteAllowed(std::size_t bytes)
{
    long long budget = g_writeBudget.load(std::memory_order_relaxed);
    if (budget < 0) return true;
    if (static_cast<unsigned long long>(budget) < bytes) return false;
    g_writeBudget -= static_cast<long long>(bytes);
    return true;
}

Result Refused(const Object* object, const char* accessor)
{
    return Result(kErrorRefused, String(object->GetClassName().ToUtf8() + "::" + accessor + " refused"));
}

// ---- texts of values

// The shortest text that reads back as the same double is at most 24 characters.
constexpr std::size_t kDoubleChars = 24;

char* PutDouble(char* at, double value)
{
    if (!std::isfinite(value)) {
        std::string_view word = std::isnan(value) ? "NaN" : (value > 0 ? "INF" : "-INF");
        return std::copy(word.begin(), word.end(), at);
    }
    // A whole number under 100000 is its digits in the shortest form too (the exponent form
    // is never shorter there), and far cheaper to write: transforms are full of them.
    if (value > -1e5 && value < 1e5) {
        const int whole = static_cast<int>(value);
        if (static_cast<double>(whole) == value && (whole != 0 || !std::signbit(value)))
            return std::to_chars(at, at + kDoubleChars, whole).ptr;
    }
    return std::to_chars(at, at + kDoubleChars, value).ptr;
}

std::string FormatDouble(double value)
{
    char buf[kDoubleChars];
    return std::string(buf, PutDouble(buf, value));
}

bool ParseDouble(std::string_view text, double& value)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\n' || text[b] == '\r')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\n' || text[e - 1] == '\r')) --e;
    if (b == e) return false;
    // One digit, signed or not, as from_chars reads it ("-0" is -0): transforms are full of them.
    if (const std::size_t n = e - b; n <= 2 && text[e - 1] >= '0' && text[e - 1] <= '9') {
        const double digit = text[e - 1] - '0';
        if (n == 1) { value = digit; return true; }
        if (text[b] == '-') { value = -digit; return true; }
        if (text[b] == '+') { value = digit; return true; }
    }
    if (text[b] == '+') ++b;
    std::string_view t = text.substr(b, e - b);
    if (t == "INF") { value = HUGE_VAL; return true; }
    if (t == "-INF") { value = -HUGE_VAL; return true; }
    if (t == "NaN") { value = std::nan(""); return true; }
    auto res = std::from_chars(t.data(), t.data() + t.size(), value);
    return res.ec == std::errc() && res.ptr == t.data() + t.size();
}

bool ParseInt(std::string_view text, int& value)
{
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    if (b < e && text[b] == '+') ++b;
    auto res = std::from_chars(text.data() + b, text.data() + e, value);
    return b < e && res.ec == std::errc() && res.ptr == text.data() + e;
}

bool ParseBool(std::string_view text, bool& value)
{
    if (text == "true" || text == "1") { value = true; return true; }
    if (text == "false" || text == "0") { value = false; return true; }
    return false;
}

namespace {

template <class T, class Parse, class Take>
bool ParseList(std::string_view text, Parse parse, Take take)
{
    std::size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == ',')) ++i;
        std::size_t b = i;
        while (i < n && !(text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == ',')) ++i;
        if (b == i) break;
        T v{};
        if (!parse(text.substr(b, i - b), v)) return false;
        take(v);
    }
    return true;
}

template <class T, class Parse>
bool ParseList(std::string_view text, Array<T>& values, Parse parse)
{
    values.Clear();
    return ParseList<T>(text, parse, [&values](T v) { values.Append(v); });
}

}  // namespace

bool ParseDoubles(std::string_view text, Array<double>& values) { return ParseList(text, values, ParseDouble); }
bool ParseInts(std::string_view text, Array<int>& values) { return ParseList(text, values, ParseInt); }

bool ParseDoublesInto(std::string_view text, double* values, std::size_t room, std::size_t& count)
{
    count = 0;
    return ParseList<double>(text, ParseDouble, [&](double v) {
        if (count < room) values[count] = v;
        ++count;
    });
}

std::string FormatDoubles(const double* values, std::size_t count)
{
    // One buffer for the whole list (a transform is sixteen numbers per instance).
    std::string out(count * (kDoubleChars + 1), '\0');
    char* at = out.data();
    for (std::size_t i = 0; i < count; ++i) {
        if (i) *at++ = ' ';
        at = PutDouble(at, values[i]);
    }
    out.resize(static_cast<std::size_t>(at - out.data()));
    return out;
}

namespace {
constexpr std::string_view kMoveStart = "1 0 0 0 0 1 0 0 0 0 1 0 ";
constexpr std::string_view kMoveEnd = " 1";
constexpr std::size_t kMoveAt = 12;  // the translation's first number
}  // namespace

bool IsMove(const double* matrix)
{
    for (std::size_t i = 0; i < 16; ++i) {
        if (i >= kMoveAt && i < kMoveAt + 3) {
            if (!std::isfinite(matrix[i])) return false;
        } else if (std::bit_cast<std::uint64_t>(matrix[i]) != std::bit_cast<std::uint64_t>(i % 5 == 0 ? 1.0 : 0.0)) {
            return false;
        }
    }
    return true;
}

void MoveMatrix(const double* move, double* matrix)
{
    for (std::size_t i = 0; i < 16; ++i) matrix[i] = i % 5 == 0 ? 1.0 : 0.0;
    std::copy(move, move + 3, matrix + kMoveAt);
}

namespace {

// Whether a number's text is, without writing it, known to be the shortest form PutDouble
// writes for the double it reads as: a plain decimal (no sign but a minus, no leading or
// trailing zeros) of at most 15 significant digits, and at most 15 before its point, reads
// as a double whose shortest form has exactly those digits, and the plain form is written
// when it is no longer than the exponent form. False says nothing: the number must then be written to be compared.
bool KnownShortest(std::string_view t)
{
    const std::size_t sign = !t.empty() && t[0] == '-' ? 1 : 0;
    auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
    std::size_t i = sign;
    while (digit(i)) ++i;
    const std::size_t whole = i - sign;
    if (whole == 0 || (whole > 1 && t[sign] == '0')) return false;
    std::size_t fraction = 0;
    if (i < t.size()) {
        if (t[i] != '.') return false;
        for (++i; digit(i); ++i) ++fraction;
        if (i != t.size() || fraction == 0 || t.back() == '0') return false;
    }
    std::size_t significant = 0;
    int exponent = 0;  // of the first significant digit
    if (t[sign] != '0') {
        significant = whole + fraction;
        if (fraction == 0)
            while (t[sign + significant - 1] == '0') --significant;
        exponent = static_cast<int>(whole) - 1;
    } else {
        if (fraction == 0) return false;
        std::size_t zeros = 0;
        while (t[sign + 2 + zeros] == '0') ++zeros;
        significant = fraction - zeros;
        exponent = -static_cast<int>(zeros) - 1;
    }
    // A whole number is written exactly, and only those below 2^53 are all the zeros they show.
    if (significant > 15 || whole > 15) return false;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const std::size_t exponentForm = significant + (significant > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    return t.size() - sign <= exponentForm;
}

}  // namespace

bool ReadMove(std::string_view text, double* move)
{
    if (text.size() <= kMoveStart.size() + kMoveEnd.size() || !text.starts_with(kMoveStart) || !text.ends_with(kMoveEnd))
        return false;
    std::string_view rest = text.substr(kMoveStart.size(), text.size() - kMoveStart.size() - kMoveEnd.size());
    // A text reads as the double its digits name only under round-to-nearest.
    const bool nearest = std::fegetround() == FE_TONEAREST;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t end = k < 2 ? rest.find(' ') : rest.size();
        if (end == std::string_view::npos) return false;
        const std::string_view number = rest.substr(0, end);
        if (!ParseDouble(number, move[k]) || !std::isfinite(move[k])) return false;
        char shortest[kDoubleChars];
        if (!(nearest && KnownShortest(number)) &&
            std::string_view(shortest, static_cast<std::size_t>(PutDouble(shortest, move[k]) - shortest)) != number)
            return false;
        rest.remove_prefix(k < 2 ? end + 1 : end);
    }
    return true;
}

namespace {
// One number of a move as the digits of a short decimal and its places, when its text is
// the one the shortest form of that decimal's double takes (as PutMoveText writes it):
// "-"? the integer part without leading zeros, a fraction without trailing zeros, fixed
// where that is not longer than the number in scientific form.
bool ReadShortDecimal(std::string_view text, int& digits, int& places)
{
    const bool negative = !text.empty() && text[0] == '-';
    std::size_t i = negative ? 1 : 0;
    const std::size_t n = text.size();
    if (i == n || text[i] < '0' || text[i] > '9' || (text[i] == '0' && i + 1 < n && text[i + 1] != '.')) return false;
    int m = 0;
    std::size_t significant = 0;  // digits from the first one not 0
    std::size_t lastNonZero = 0;  // of those, up to the last one not 0
    std::size_t point = n;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point != n) return false;
            point = i;
            continue;
        }
        if (c < '0' || c > '9') return false;
        m = 10 * m + (c - '0');
        if (m > kLargestShortDigits) return false;
        if (m != 0) ++significant;
        if (c != '0') lastNonZero = significant;
    }
    const std::size_t fraction = point == n ? 0 : n - point - 1;
    if (point != n && (fraction == 0 || text[n - 1] == '0')) return false;
    if (fraction > kMostShortPlaces || (negative && m == 0)) return false;
    if (m != 0) {
        // The scientific form: the digits up to the last one not 0, a point after the
        // first one when there are more, and an exponent of a sign and two digits.
        const std::size_t scientific = (negative ? 1 : 0) + lastNonZero + (lastNonZero > 1 ? 1 : 0) + 4;
        if (n > scientific) return false;
    }
    digits = negative ? -m : m;
    places = static_cast<int>(fraction);
    return true;
}
}  // namespace

bool ReadShortMove(std::string_view text, int* digits, int* places)
{
    if (text.size() <= kMoveStart.size() + kMoveEnd.size() || !text.starts_with(kMoveStart) || !text.ends_with(kMoveEnd))
        return false;
    std::string_view rest = text.substr(kMoveStart.size(), text.size() - kMoveStart.size() - kMoveEnd.size());
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t end = k < 2 ? rest.find(' ') : rest.size();
        if (end == std::string_view::npos || !ReadShortDecimal(rest.substr(0, end), digits[k], places[k])) return false;
        rest.remove_prefix(k < 2 ? end + 1 : end);
    }
    return true;
}

namespace {
// The texts of the moves' numbers written last on the thread, by their bits: the moves of a
// structure repeat their numbers (those of a row, of a column), and the shortest form of a
// double is costly to find. A number is its text whatever wrote it, so what a save writes
// does not depend on what was cached.
class MoveNumberTexts {
public:
    char* Put(char* at, double value)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        Entry& e = entries_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15u) >> (64 - kBits))];
        if (e.length && e.bits == bits) return std::copy_n(e.text, e.length, at);
        char* end = PutDouble(at, value);
        e.bits = bits;
        e.length = static_cast<std::uint8_t>(end - at);
        std::copy(at, end, e.text);
        return end;
    }

private:
    static constexpr unsigned kBits = 10;
    struct Entry {
        std::uint64_t bits;
        std::uint8_t length;  // 0: empty
        char text[kDoubleChars];
    };
    Entry entries_[std::size_t(1) << kBits] = {};
};
// Made on a thread's first such number and held by a pointer, so that the library's own
// thread-local data stay a few words: a table this large among them would be every
// thread's, saving or not.
thread_local std::unique_ptr<MoveNumberTexts> t_moveNumbers __attribute__((tls_model("initial-exec")));
MoveNumberTexts& MoveNumbers()
{
    std::unique_ptr<MoveNumberTexts>& numbers = t_moveNumbers;
    if (!numbers) numbers = std::make_unique<MoveNumberTexts>();
    return *numbers;
}
}  // namespace

void PutMoveText(const double* move, std::string& out)
{
    // The matrix's other numbers are exactly one and zero: their text is always the same.
    char text[kMoveStart.size() + 3 * (kDoubleChars + 1) + kMoveEnd.size()];
    char* at = std::copy(kMoveStart.begin(), kMoveStart.end(), text);
    for (std::size_t k = 0; k < 3; ++k) {
        if (k) *at++ = ' ';
        // Zero and other short whole numbers are cheaper written than looked up.
        const double v = move[k];
        at = v > -1e5 && v < 1e5 && static_cast<double>(static_cast<int>(v)) == v ? PutDouble(at, v) : MoveNumbers().Put(at, v);
    }
    at = std::copy(kMoveEnd.begin(), kMoveEnd.end(), at);
    out.assign(text, static_cast<std::size_t>(at - text));
}

std::string FormatInts(const int* values, std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += std::to_string(values[i]);
    }
    return out;
}

std::string FormatVector(const Vector& v)
{
    double d[3] = {v.x, v.y, v.z};
    return FormatDoubles(d, 3);
}

bool ValidText(const AttributeInfo& info, std::string_view text)
{
    double d;
    int i;
    bool b;
    Array<double> ds;
    Array<int> is;
    switch (info.kind) {
    case AttributeKind::Int: return ParseInt(text, i);
    case AttributeKind::Double: return ParseDouble(text, d);
    case AttributeKind::Bool: return ParseBool(text, b);
    case AttributeKind::Enum: return info.enumInfo->ValueOf(text.data(), text.size()) >= 0;
    case AttributeKind::Vector: return ParseDoubles(text, ds) && ds.Count() == 3;
    case AttributeKind::Doubles: return ParseDoubles(text, ds);
    case AttributeKind::Ints: return ParseInts(text, is);
    default: return true;
    }
}

Result NotSet(const Object* object, const AttributeInfo* info)
{
    return Result(kErrorNotSet, String(object->GetClassName().ToUtf8() + " has no \"" + info->xmlName + "\""));
}

// ---- plain attributes

bool Has(const Object* object, const AttributeInfo* info) { return object->FindSlot(info) != nullptr; }

Result Remove(Object* object, const AttributeInfo* info, const char* accessor)
{
    if (AccessorFails(object, accessor)) return Refused(object, accessor);
    object->EraseSlot(info);
    return Result();
}

namespace {

// The attribute's text, or its schema default while it is absent; null without either.
const CompactText* TextOrDefault(const Object* object, const AttributeInfo* info, CompactText& fallback)
{
    if (const CompactText* t = object->FindText(info)) return t;
    if (!info->defaultText) return nullptr;
    fallback = std::string_view(info->defaultText);
    return &fallback;
}

}  // namespace

String GetString(const Object* object, const AttributeInfo* info)
{
    CompactText fallback;
    const CompactText* t = TextOrDefault(object, info, fallback);
    return t ? String(t->View()) : String();
}

Result GetString(const Object* object, const AttributeInfo* info, String& value)
{
    CompactText fallback;
    const CompactText* t = TextOrDefault(object, info, fallback);
    value = t ? String(t->View()) : String();
    return t ? Result() : NotSet(object, info);
}

namespace {

template <class T, class Parse>
Result GetParsed(const Object* object, const AttributeInfo* info, T& value, Parse parse)
{
    value = T{};
    CompactText fallback;
    const CompactText* t = TextOrDefault(object, info, fallback);
    if (!t) return NotSet(object, info);
    if (!parse(t->View(), value)) {
        value = T{};
        return Result(kErrorBadValue, String(std::string("\"") + info->xmlName + "\" does not read as its type: " + t->Str()));
    }
    return Result();
}

}  // namespace

int GetInt(const Object* object, const AttributeInfo* info)
{
    int v = 0;
    GetInt(object, info, v);
    return v;
}
Result GetInt(const Object* object, const AttributeInfo* info, int& value) { return GetParsed(object, info, value, ParseInt); }

double GetDouble(const Object* object, const AttributeInfo* info)
{
    double v = 0;
    GetDouble(object, info, v);
    return v;
}
Result GetDouble(const Object* object, const AttributeInfo* info, double& value)
{
    return GetParsed(object, info, value, ParseDouble);
}

bool GetBool(const Object* object, const AttributeInfo* info)
{
    bool v = false;
    GetBool(object, info, v);
    return v;
}
Result GetBool(const Object* object, const AttributeInfo* info, bool& value) { return GetParsed(object, info, value, ParseBool); }

Vector GetVector(const Object* object, const AttributeInfo* info)
{
    Vector v;
    GetVector(object, info, v);
    return v;
}
Result GetVector(const Object* object, const AttributeInfo* info, Vector& value)
{
    return GetParsed(object, info, value, [](std::string_view t, Vector& v) {
        Array<double> d;
        if (!ParseDoubles(t, d) || d.Count() != 3) return false;
        v = Vector(d[0], d[1], d[2]);
        return true;
    });
}

Array<double> GetDoubles(const Object* object, const AttributeInfo* info)
{
    Array<double> v;
    GetDoubles(object, info, v);
    return v;
}
Result GetDoubles(const Object* object, const AttributeInfo* info, Array<double>& value)
{
    return GetParsed(object, info, value, ParseDoubles);
}

Array<int> GetInts(const Object* object, const AttributeInfo* info)
{
    Array<int> v;
    GetInts(object, info, v);
    return v;
}
Result GetInts(const Object* object, const AttributeInfo* info, Array<int>& value)
{
    return GetParsed(object, info, value, ParseInts);
}

int GetEnum(const Object* object, const AttributeInfo* info)
{
    int v = 0;
    GetEnum(object, info, v);
    return v;
}

Result GetEnum(const Object* object, const AttributeInfo* info, int& value)
{
    value = 0;
    CompactText fallback;
    const CompactText* t = TextOrDefault(object, info, fallback);
    if (!t) return NotSet(object, info);
    std::string_view text = *t;
    int v = info->enumInfo->ValueOf(text.data(), text.size());
    if (v < 0) {
        std::string message = "\"";
        message.append(text).append("\" is no value of ").append(info->enumInfo->name);
        return Result(kErrorBadValue, String(message));
    }
    value = v;
    return Result();
}

Result SetEnum(Object* object, const AttributeInfo* info, int value, const char* accessor)
{
    if (value < 0 || value >= info->enumInfo->count)
        return Result(kErrorRefused, String(std::string("no such value of ") + info->enumInfo->name));
    return object->SetText(info, info->enumInfo->texts[value], accessor);
}

// ---- references

namespace {

const RefList* Items(const Object* object, const AttributeInfo* info)
{
    const AttributeSlot* s = object->FindSlot(info);
    return s && s->refs ? &s->refs : nullptr;
}

RefList& MutableItems(Object* object, const AttributeInfo* info)
{
    AttributeSlot& s = object->MakeSlot(info);
    // A list's first item beside an object made in an open arena.
    if (!s.refs) object->StartRefs(s.refs);
    return s.refs;
}

// The items that a list counts: URIs and handles alike.
std::size_t VisibleCount(const RefList* items) { return items ? items->size() : 0; }

Result AddItem(Object* object, const AttributeInfo* info, RefItem item, bool replace, const char* accessor)
{
    if (AccessorFails(object, accessor)) return Refused(object, accessor);
    RefList& items = MutableItems(object, info);
    if (replace) {
        // A single URI keeps the foreign handles that live beside it (the content of a
        // representation's location) and replaces its URI.
        if (item.Foreign()) {
            items.push_back(std::move(item));
            return Result();
        }
        auto it = std::find_if(items.begin(), items.end(), [](const RefItem& i) { return !i.Foreign(); });
        if (it != items.end()) *it = std::move(item);
        else items.insert(items.begin(), std::move(item));
    } else {
        items.push_back(std::move(item));
    }
    return Result();
}

RefItem TextItem(const String& uri)
{
    RefItem item;
    item.text = uri.ToUtf8();
    return item;
}

RefItem ObjectItem(Object* target)
{
    RefItem item;
    if (target) {
        item.SetTarget(target);
        if (target->HasId()) item.text = std::string(1, '#').append(target->GetId().ToUtf8());
    }
    return item;
}

RefItem HandleItem(const Handle& handle)
{
    if (handle.IsObject()) return ObjectItem(handle.GetObject());
    RefItem item;
    item.SetForeign(ForeignRef{handle, nullptr});
    return item;
}

}  // namespace

void AppendItemText(const RefItem& item, bool bareId, std::string& out)
{
    if (item.Foreign()) return;
    // A reference into another file keeps its text; one into this document follows
    // its target's id.
    bool local = item.text.find('#') == std::string::npos || item.text[0] == '#';
    if (Object* t = item.Target())
        if (const CompactText* id = local ? t->FindText(&kIdAttribute) : nullptr) {
            if (!bareId) out += '#';
            out += id->View();
            return;
        }
    out += item.text.View();
}

std::string ItemText(const RefItem& item, bool bareId)
{
    std::string out;
    AppendItemText(item, bareId, out);
    return out;
}

namespace {
bool IsRefSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

std::size_t CountRefs(std::string_view text, bool list)
{
    if (!list) return 1;
    std::size_t words = 0;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (!IsRefSeparator(text[k]) && (k == 0 || IsRefSeparator(text[k - 1]))) ++words;
    return words;
}

void ParseRefs(std::string_view text, bool list, RefList& items)
{
    if (list) items.reserve(items.size() + CountRefs(text, list));
    ParseRefsInto(text, list, items);
}

void ParseRefsInto(std::string_view text, bool list, RefList& items)
{
    if (!list) {
        RefItem item;
        item.text = text;
        items.push_back(std::move(item));
        return;
    }
    std::size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && IsRefSeparator(text[i])) ++i;
        std::size_t b = i;
        while (i < n && !IsRefSeparator(text[i])) ++i;
        if (b == i) break;
        RefItem item;
        item.text = text.substr(b, i - b);
        items.push_back(std::move(item));
    }
}

std::size_t CountURIs(const Object* object, const AttributeInfo* info) { return VisibleCount(Items(object, info)); }

String GetURI(const Object* object, const AttributeInfo* info, std::size_t i)
{
    const RefList* items = Items(object, info);
    if (!items) return String();
    if (info->kind == AttributeKind::URI) {
        for (const RefItem& item : *items)
            if (!item.Foreign()) return String(ItemText(item, false));
        return String();
    }
    return i < items->size() ? String(ItemText((*items)[i], false)) : String();
}

Result SetURI(Object* object, const AttributeInfo* info, const String& uri, const char* accessor)
{
    return AddItem(object, info, TextItem(uri), true, accessor);
}
Result SetURI(Object* object, const AttributeInfo* info, Object* target, const char* accessor)
{
    return AddItem(object, info, ObjectItem(target), true, accessor);
}
Result SetURI(Object* object, const AttributeInfo* info, const Handle& handle, const char* accessor)
{
    return AddItem(object, info, HandleItem(handle), true, accessor);
}
Result AddURI(Object* object, const AttributeInfo* info, const String& uri, const char* accessor)
{
    return AddItem(object, info, TextItem(uri), false, accessor);
}
Result AddURI(Object* object, const AttributeInfo* info, Object* target, const char* accessor)
{
    return AddItem(object, info, ObjectItem(target), false, accessor);
}
Result AddURI(Object* object, const AttributeInfo* info, const Handle& handle, const char* accessor)
{
    return AddItem(object, info, HandleItem(handle), false, accessor);
}

Object* ResolveURI(const Object* object, const AttributeInfo* info, std::size_t i)
{
    // Absent or already resolved: no result to build.
    const RefList* items = Items(object, info);
    if (!items) return nullptr;
    const RefItem* item = nullptr;
    if (info->kind == AttributeKind::URI) {
        for (const RefItem& it : *items)
            if (!it.Foreign()) {
                item = &it;
                break;
            }
    } else if (i < items->size()) {
        item = &(*items)[i];
    } else {
        return nullptr;
    }
    if (item && !item->Foreign())
        if (Object* target = item->Target()) return target;
    Handle h;
    if (!ResolveURI(object, info, i, h, nullptr).Ok()) return nullptr;
    return h.IsObject() ? h.GetObject() : nullptr;
}

Result ResolveURI(const Object* object, const AttributeInfo* info, std::size_t i, Handle& handle, const char* accessor)
{
    handle = Handle();
    if (accessor && AccessorFails(object, accessor)) return Refused(object, accessor);
    const RefList* items = Items(object, info);
    if (!items) return NotSet(object, info);
    if (info->kind == AttributeKind::URI) {
        for (const RefItem& item : *items)
            if (!item.Foreign()) return ResolveItem(object, item, handle);
        // Only handles: the first one is what the reference leads to.
        handle = items->front().Foreign()->handle;
        return Result();
    }
    if (i >= items->size()) return Result(kErrorNotSet, String(std::string("no URI ") + std::to_string(i) + " in \"" + info->xmlName + "\""));
    return ResolveItem(object, (*items)[i], handle);
}

Result ResolveURIs(const Object* object, const AttributeInfo* info, Array<Handle>& handles, const char* accessor)
{
    if (AccessorFails(object, accessor)) return Refused(object, accessor);
    Result r;
    const RefList* items = Items(object, info);
    if (!items) return r;
    for (const RefItem& item : *items) {
        Handle h;
        r.Merge(ResolveItem(object, item, h));
        handles.Append(h);
    }
    return r;
}

// ---- elements

Object* NewElement(Object* owner, ClassId cls, const char* accessor)
{
    if (AccessorFails(owner, accessor)) return nullptr;
    const ClassInfo* info = GetClass(cls);
    Object* o = info && info->create ? info->create() : nullptr;
    if (!o) return nullptr;
    if (!owner->AddElement(o).Ok()) {
        delete o;
        return nullptr;
    }
    return o;
}

Result AdoptElement(Object* owner, Object* element, ClassId cls, const char* accessor)
{
    if (AccessorFails(owner, accessor)) return Refused(owner, accessor);
    if (!element) return Result(kErrorRefused, "no element to add");
    if (!element->Is(cls)) return Result(kErrorRefused, "an element of another class");
    return owner->AddElement(element);
}

Result SetSingleElement(Object* owner, Object* element, ClassId cls, const char* accessor)
{
    if (AccessorFails(owner, accessor)) return Refused(owner, accessor);
    if (element && !element->Is(cls)) return Result(kErrorRefused, "an element of another class");
    return owner->ReplaceElement(cls, element);
}

}  // namespace model
}  // namespace norix_api
