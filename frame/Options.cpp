/*
 * Turns option texts into typed values and back, and keeps the options of an operation in an
 * owning set. A value's type is fixed when it is built; the setters then check it, store the
 * payload and rewrite the text, so the two stay in step. Configured texts come in through
 * ReadOptionsFromConfiguration, which looks up each option's key and hands the text to
 * SetFromText, where the type picks the scanner and the setter. Defaults must therefore be in the
 * set before the configuration is read, since only keys already present are looked up.
 */
#include "frame/Options.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace morvane {

using norix_api::Array;
using norix_api::String;

namespace {

// Numbers are formatted into 100 characters; a longer text is cut, never overrun.
constexpr size_t kNumberBuffer = 100;

String FormatInt(int32_t value)
{
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return String(buffer);
}

// Gives six decimals, so the text may hold less than the payload: 0.0000001 reads "0.000000" while
// the stored number keeps its value.
String FormatReal(double value)
{
    char buffer[kNumberBuffer];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return String(buffer);
}

// Commas go between items only, so an empty list gives an empty text. Integers 1, 2, 3 become
// "1,2,3".
template <class T, class Format>
String JoinNumbers(const Array<T>& items, Format format)
{
    String text;
    for (size_t i = 0; i < items.Count(); ++i) {
        if (i) text += u',';
        text += format(items[i]);
    }
    return text;
}

// An item that does not scan becomes zero instead of being dropped, so later items keep their
// positions: "1,x,3" as integers gives 1, 0, 3.
template <class T, class Scan>
Array<T> ScanItems(const String& text, Scan scan)
{
    Array<T> items;
    for (const String& item : text.Split(",")) {
        T value{};
        if (!scan(item, value)) value = T{};
        items.Append(value);
    }
    return items;
}

// A real read as an integer: cut toward zero, clamped to 32 bits as scanned integers are; NaN gives 0.
int32_t ClampToInt(double value)
{
    // NaN and the bounds have to be dealt with before the cast, because converting a double
    // outside the 32-bit range is undefined. Within range 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

bool ScanInt(const String& text, int32_t& value)
{
    std::string bytes = text.ToUtf8();
    char* end = nullptr;
    long v = std::strtol(bytes.c_str(), &end, 10);
    // An unmoved end pointer means no digits were read. This differs from a real "0", which
    // succeeds. Trailing characters do not matter: "12.7" gives 12.
    if (end == bytes.c_str()) return false;
    // Where long has 64 bits, strtol can return more than an int32_t holds, so 3000000000 becomes
    // 2147483647 here instead of wrapping in the cast.
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    value = static_cast<int32_t>(v);
    return true;
}

bool ScanFloat(const String& text, float& value)
{
    std::string bytes = text.ToUtf8();
    char* end = nullptr;
    float v = std::strtof(bytes.c_str(), &end);
    if (end == bytes.c_str()) return false;
    value = v;
    return true;
}

bool ScanDouble(const String& text, double& value)
{
    std::string bytes = text.ToUtf8();
    char* end = nullptr;
    double v = std::strtod(bytes.c_str(), &end);
    if (end == bytes.c_str()) return false;
    value = v;
    return true;
}

// ---- ConfigEnumValue ----

ConfigEnumValue::ConfigEnumValue(int32_t current, int count, const ConfigOptionEnum* pairs, bool anyCase)
    : current_(current), anyCase_(anyCase)
{
    // A null pairs pointer leaves the list empty whatever count says; every name lookup then finds
    // nothing.
    for (int i = 0; pairs && i < count; ++i) pairs_.Append(pairs[i]);
}

String ConfigEnumValue::GetName(int32_t value) const
{
    for (const ConfigOptionEnum& p : pairs_)
        if (p.value == value) return p.name;
    return String();
}

// The exact pass covers all pairs before letter case is ignored, so an exact match late in the
// list wins over a case-insensitive one earlier.
int32_t ConfigEnumValue::GetValue(const String& name) const
{
    for (const ConfigOptionEnum& p : pairs_)
        if (p.name == name) return p.value;
    if (anyCase_)
        for (const ConfigOptionEnum& p : pairs_)
            if (p.name.UpperCase() == name.UpperCase()) return p.value;
    return -1;
}

// ---- OptionValue ----

OptionValue::OptionValue(const String& text) : type_(OptionType::String) { SetFromText(text); }

// The type is set before the body runs because the setter looks at it to decide whether and how to
// store; with type None it would ignore the value.
OptionValue::OptionValue(int32_t value) : type_(OptionType::Int), payload_(int32_t{0}) { SetInt(value); }

OptionValue::OptionValue(float value) : type_(OptionType::Float), payload_(0.0f) { SetFloat(value); }

OptionValue::OptionValue(double value) : type_(OptionType::Double), payload_(0.0) { SetDouble(value); }

OptionValue::OptionValue(const ConfigEnumValue& value) : type_(OptionType::Enum), payload_(value)
{
    // The text is the name of the current value, and is empty when no pair has that value.
    text_ = value.GetName(value.Get());
}

OptionValue::OptionValue(const Array<String>& items) : type_(OptionType::StringList) { SetStringList(items); }
OptionValue::OptionValue(const Array<int32_t>& items) : type_(OptionType::IntList) { SetIntList(items); }
OptionValue::OptionValue(const Array<float>& items) : type_(OptionType::FloatList) { SetFloatList(items); }
OptionValue::OptionValue(const Array<double>& items) : type_(OptionType::DoubleList) { SetDoubleList(items); }

OptionValue& OptionValue::operator=(const OptionValue& other)
{
    // The copy constructor also comes through here, with members already at their defaults.
    if (this == &other) return *this;
    type_ = other.type_;
    payload_ = other.payload_;
    // The text of a String is the value; every other text follows from the payload.
    text_ = other.text_;
    return *this;
}

// Relies on type_ naming the alternative held in payload_; std::get throws if they differ. A
// String value gives 0 even if its text is a number, as texts are not parsed here.
int32_t OptionValue::GetInt() const
{
    switch (type_) {
    case OptionType::Int: return std::get<int32_t>(payload_);
    case OptionType::Float: return ClampToInt(std::get<float>(payload_));
    case OptionType::Double: return ClampToInt(std::get<double>(payload_));
    case OptionType::Enum: return std::get<ConfigEnumValue>(payload_).Get();
    default: return 0;
    }
}

float OptionValue::GetFloat() const
{
    switch (type_) {
    case OptionType::Float: return std::get<float>(payload_);
    case OptionType::Double: return static_cast<float>(std::get<double>(payload_));
    case OptionType::Int:
    case OptionType::Enum: return static_cast<float>(GetInt());
    default: return 0.0f;
    }
}

double OptionValue::GetDouble() const
{
    switch (type_) {
    case OptionType::Double: return std::get<double>(payload_);
    case OptionType::Float: return std::get<float>(payload_);
    case OptionType::Int:
    case OptionType::Enum: return GetInt();
    default: return 0.0;
    }
}

// An Enum whose configured text matched no name gives -1 here.
int32_t OptionValue::GetEnum() const { return GetInt(); }

void OptionValue::GetStringList(Array<String>& out) const
{
    if (type_ == OptionType::StringList) out = std::get<Array<String>>(payload_);
    else out.Clear();
}

// An integer is also accepted by the real types: 3 set on a Double is stored as 3.0 with the text
// "3.000000". String and list values ignore it.
void OptionValue::SetInt(int32_t value)
{
    switch (type_) {
    case OptionType::Int:
        payload_ = value;
        text_ = FormatInt(value);
        break;
    case OptionType::Float:
    case OptionType::Double:
        SetDouble(value);
        break;
    case OptionType::Enum: {
        // Taken by reference so that only the selected value changes and the allowed pairs stay in
        // the payload.
        auto& e = std::get<ConfigEnumValue>(payload_);
        e.Set(value);
        text_ = e.GetName(value);
        break;
    }
    default: break;
    }
}

// Unlike SetInt, this does not cross over to other kinds of number: an Int or Enum value is left
// unchanged.
void OptionValue::SetFloat(float value)
{
    if (type_ == OptionType::Float || type_ == OptionType::Double) SetDouble(value);
}

void OptionValue::SetDouble(double value)
{
    if (type_ == OptionType::Float) {
        // Narrowed first, so the text shows the number really kept: 16777217 is stored as a float
        // 16777216 and reads "16777216.000000".
        float stored = static_cast<float>(value);
        payload_ = stored;
        text_ = FormatReal(stored);
    } else if (type_ == OptionType::Double) {
        payload_ = value;
        text_ = FormatReal(value);
    }
}

void OptionValue::SetEnum(const ConfigEnumValue& value)
{
    if (type_ != OptionType::Enum) return;
    payload_ = value;
    text_ = value.GetName(value.Get());
}

// The type passed in must belong to T, because RebuildListText picks the payload alternative from
// type_ alone. A value of another type is left as it was.
template <class T>
void OptionValue::SetList(OptionType type, const Array<T>& items)
{
    if (type_ != type) return;
    payload_ = items;
    RebuildListText();
}

void OptionValue::SetIntList(const Array<int32_t>& items) { SetList(OptionType::IntList, items); }
void OptionValue::SetFloatList(const Array<float>& items) { SetList(OptionType::FloatList, items); }
void OptionValue::SetDoubleList(const Array<double>& items) { SetList(OptionType::DoubleList, items); }
void OptionValue::SetStringList(const Array<String>& items) { SetList(OptionType::StringList, items); }

void OptionValue::RebuildListText()
{
    switch (type_) {
    case OptionType::IntList:
        text_ = JoinNumbers(std::get<Array<int32_t>>(payload_), FormatInt);
        break;
    case OptionType::FloatList:
        text_ = JoinNumbers(std::get<Array<float>>(payload_), [](float v) { return FormatReal(v); });
        break;
    case OptionType::DoubleList:
        text_ = JoinNumbers(std::get<Array<double>>(payload_), FormatReal);
        break;
    case OptionType::StringList:
        // Each item is put in quotes in the text only, so items a and b read "a","b" while the
        // payload keeps them bare.
        text_ = JoinNumbers(std::get<Array<String>>(payload_),
                            [](const String& s) { return String(u"\"") + s + String(u"\""); });
        break;
    default: break;
    }
}

// Each case starts from zero and ignores the scanner's result, so a text that is no number sets 0
// and does not keep the default.
void OptionValue::SetFromText(const String& text)
{
    switch (type_) {
    case OptionType::String:
        text_ = text;
        break;
    case OptionType::Int: {
        int32_t v = 0;
        ScanInt(text, v);
        SetInt(v);
        break;
    }
    case OptionType::Float: {
        float v = 0.0f;
        ScanFloat(text, v);
        SetFloat(v);
        break;
    }
    case OptionType::Double: {
        double v = 0.0;
        ScanDouble(text, v);
        SetDouble(v);
        break;
    }
    case OptionType::Enum: {
        auto& e = std::get<ConfigEnumValue>(payload_);
        // An unknown name selects -1, and the text is then looked up from that value, so the
        // configured wording is not kept in the option.
        e.Set(e.GetValue(text));
        text_ = e.GetName(e.Get());
        break;
    }
    case OptionType::IntList: SetIntList(ScanItems<int32_t>(text, ScanInt)); break;
    case OptionType::FloatList: SetFloatList(ScanItems<float>(text, ScanFloat)); break;
    case OptionType::DoubleList: SetDoubleList(ScanItems<double>(text, ScanDouble)); break;
    case OptionType::StringList: SetStringList(text.Split(",")); break;
    case OptionType::None: break;
    }
}

// ---- ConfigOption and the set ----

ConfigOption::ConfigOption(const String& key, const OptionValue& value) : key_(key) { value_ = value; }

Array<String>& ConfigOption::GetStringList(Array<String>& out) const
{
    value_.GetStringList(out);
    return out;
}

void ConfigOptionSet::Add(ConfigOption* option)
{
    if (!option) return;
    // The position is taken before the append, so it is the index the option is about to get. A
    // second option with the same key still joins the list and is owned and counted, but Find does
    // not return it.
    index_.emplace(option->GetKey(), options_.Count());  // a later equal key keeps the first
    options_.Append(option);
}

ConfigOption* ConfigOptionSet::Find(const String& key) const
{
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : options_[it->second];
}

void ConfigOptionSet::Clear()
{
    // Pointers obtained from Find or the index operator are dangling after this.
    for (ConfigOption* o : options_) delete o;
    options_.Clear();
    index_.clear();
}

// Takes over the option in either case: without a set it is deleted, so callers must not use the
// pointer afterwards unless they know the set exists.
void AddOption(ConfigOptionSet* set, ConfigOption* option)
{
    if (set) set->Add(option);
    else delete option;
}

ConfigOption* FindOption(const ConfigOptionSet* set, const String& key) { return set ? set->Find(key) : nullptr; }

void ReadOptionsFromConfiguration(ConfigOptionSet* set, const norix_api::Configuration* configuration,
                                  norix_api::Result* warnings)
{
    if (!set || !configuration) return;
    String text;
    for (size_t i = 0; i < set->Count(); ++i) {
        ConfigOption* option = (*set)[i];
        // A key the configuration lacks leaves the option at its default.
        if (!configuration->Get(option->GetKey(), text)) continue;
        option->SetText(text);
        // Warns only for an enumerated option left at -1 by a text that is not empty. The type
        // test also ensures that GetEnumPairs below does not return null.
        if (!warnings || text.IsEmpty() || option->GetValue().GetType() != OptionType::Enum || option->GetEnum() != -1)
            continue;
        String accepted;
        for (const ConfigOptionEnum& pair : *option->GetValue().GetEnumPairs())
            accepted += (accepted.IsEmpty() ? String("\"") : String(", \"")) + pair.name + "\"";
        String warning = String("The value \"") + text + "\" of \"" + option->GetKey() + "\" is none of " + accepted +
                         "; it is not used";
        // The same Result may be passed for several option sets, so an equal message already in it
        // is not added again.
        bool known = false;
        for (const norix_api::Error& e : *warnings) known = known || e.message == warning;
        if (!known) warnings->AddError(1, 1, warning);
    }
}

}  // namespace morvane
