#pragma once

// The typed option model: every operation works from a set of options, each a
// configuration key with a typed value that keeps a text form beside its payload.

#include <cstdint>
#include <unordered_map>
#include <variant>

#include "norix_api/Array.h"
#include "norix_api/Configuration.h"
#include "norix_api/Result.h"
#include "norix_api/String.h"

namespace morvane {

enum class OptionType : int32_t {
    None = 0,
    String = 1,
    Int = 2,
    Float = 3,
    Double = 4,
    Enum = 5,
    IntList = 6,
    FloatList = 7,
    DoubleList = 8,
    StringList = 9,
};

// One allowed name of an enumerated option.
struct ConfigOptionEnum {
    int32_t value = 0;
    norix_api::String name;
};

// The payload of an Enum value: the selected value and the allowed names in their
// given order. Several names may share a value; current need not be any pair's value.
// With anyCase a name matches in any letter case when none matches exactly.
class ConfigEnumValue {
public:
    ConfigEnumValue(int32_t current, int count, const ConfigOptionEnum* pairs, bool anyCase = false);

    int32_t Get() const { return current_; }
    void Set(int32_t value) { current_ = value; }
    // The name of the first pair with that value, "" when none has it.
    norix_api::String GetName(int32_t value) const;
    // The value of the first pair whose name equals name exactly, -1 when none does.
    int32_t GetValue(const norix_api::String& name) const;
    const norix_api::Array<ConfigOptionEnum>& GetPairs() const { return pairs_; }

private:
    int32_t current_;
    norix_api::Array<ConfigOptionEnum> pairs_;
    bool anyCase_;
};

// A typed value with its text form. The setters accept only the types they name
// and rewrite the text whenever the payload changes.
class OptionValue {
public:
    OptionValue() = default;
    explicit OptionValue(const norix_api::String& text);
    explicit OptionValue(int32_t value);
    explicit OptionValue(float value);
    explicit OptionValue(double value);
    explicit OptionValue(const ConfigEnumValue& value);
    explicit OptionValue(const norix_api::Array<norix_api::String>& items);
    explicit OptionValue(const norix_api::Array<int32_t>& items);
    explicit OptionValue(const norix_api::Array<float>& items);
    explicit OptionValue(const norix_api::Array<double>& items);

    OptionValue(const OptionValue& other) { *this = other; }
    OptionValue& operator=(const OptionValue& other);

    OptionType GetType() const { return type_; }

    // Numeric getters read the stored number of any numeric type (an Enum gives its
    // current value); other types give 0. Callers use the getter of the option's type.
    int32_t GetInt() const;
    float GetFloat() const;
    double GetDouble() const;
    int32_t GetEnum() const;
    // Replaces out's items with the list; a value of another type gives no items.
    void GetStringList(norix_api::Array<norix_api::String>& out) const;
    norix_api::String GetText() const { return text_; }
    // The allowed names of an Enum value; null for the other types.
    const norix_api::Array<ConfigOptionEnum>* GetEnumPairs() const
    {
        const auto* e = std::get_if<ConfigEnumValue>(&payload_);
        return e ? &e->GetPairs() : nullptr;
    }

    void SetInt(int32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetEnum(const ConfigEnumValue& value);
    void SetIntList(const norix_api::Array<int32_t>& items);
    void SetFloatList(const norix_api::Array<float>& items);
    void SetDoubleList(const norix_api::Array<double>& items);
    void SetStringList(const norix_api::Array<norix_api::String>& items);
    // Parses a configured text by the value's type.
    void SetFromText(const norix_api::String& text);

private:
    template <class T>
    void SetList(OptionType type, const norix_api::Array<T>& items);
    void RebuildListText();

    using Payload = std::variant<std::monostate, int32_t, float, double, ConfigEnumValue, norix_api::Array<int32_t>,
                                 norix_api::Array<float>, norix_api::Array<double>,
                                 norix_api::Array<norix_api::String>>;

    OptionType type_ = OptionType::None;
    norix_api::String text_;
    Payload payload_;
};

// A configuration key (compared exactly) with its typed value.
class ConfigOption {
public:
    ConfigOption(const norix_api::String& key, const OptionValue& value);

    norix_api::String GetKey() const { return key_; }
    const OptionValue& GetValue() const { return value_; }
    // The value's text, whatever the type.
    norix_api::String GetString() const { return value_.GetText(); }
    int32_t GetInt() const { return value_.GetInt(); }
    float GetFloat() const { return value_.GetFloat(); }
    double GetDouble() const { return value_.GetDouble(); }
    // Also the truth options: 0 for "FALSE", 1 for "TRUE", -1 for any other text.
    int32_t GetEnum() const { return value_.GetEnum(); }
    norix_api::Array<norix_api::String>& GetStringList(norix_api::Array<norix_api::String>& out) const;

    void SetText(const norix_api::String& text) { value_.SetFromText(text); }
    void SetText(const char* text) { value_.SetFromText(norix_api::String(text ? text : "")); }

private:
    norix_api::String key_;
    OptionValue value_;
};

// The options of one operation in the order they were added. The set owns them.
class ConfigOptionSet {
public:
    ConfigOptionSet() = default;
    ~ConfigOptionSet() { Clear(); }
    ConfigOptionSet(const ConfigOptionSet&) = delete;
    ConfigOptionSet& operator=(const ConfigOptionSet&) = delete;

    void Add(ConfigOption* option);
    // The first option added with exactly this key, or null.
    ConfigOption* Find(const norix_api::String& key) const;
    size_t Count() const { return options_.Count(); }
    ConfigOption* operator[](size_t i) const { return options_[i]; }
    // Deletes every option.
    void Clear();

private:
    norix_api::Array<ConfigOption*> options_;
    std::unordered_map<norix_api::String, size_t> index_;  // first position of each key
};

void AddOption(ConfigOptionSet* set, ConfigOption* option);
ConfigOption* FindOption(const ConfigOptionSet* set, const norix_api::String& key);
// Every option whose key the configuration holds takes the configured text. A text
// that names none of an enumerated option's values leaves it at -1 (the option is not
// acted on) and, with warnings, adds one naming the key, the text and the accepted
// texts (once per result).
void ReadOptionsFromConfiguration(ConfigOptionSet* set, const norix_api::Configuration* configuration,
                                  norix_api::Result* warnings = nullptr);

// The C library's formatted input on an option text: leading white space skipped,
// the longest leading number taken, the rest ignored. False when the text does not
// begin with a number; value is then left alone. Integers beyond 32 bits are clamped.
bool ScanInt(const norix_api::String& text, int32_t& value);
bool ScanFloat(const norix_api::String& text, float& value);
bool ScanDouble(const norix_api::String& text, double& value);

}  // namespace morvane
