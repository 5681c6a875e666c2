/*
 * Fills a configuration from KEY=VALUE text and reports adapter keys that nothing reads. Each line
 * of a file goes through the same SetPair that serves single pairs. The known keys come from the
 * adapter's option table, built once with defaults and again with the given configuration, plus a
 * fixed list of keys read directly. Warnings compare the entries with that list and suggest the
 * nearest key. The configuration must be filled first, because the number of levels of detail set
 * in it decides which keys are known.
 */
#include "Configuration.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "frame/OptionTable.h"

namespace plmxmljt {

namespace {

// Keys the adapter reads straight from the configuration, outside its option table.
const KnownKey kDirectKeys[] = {
    {"adapters/JT/Initialised", "", "TRUE when the calling program has started the toolkit itself"},
    {"adapters/JT/Tervex/Initialised", "", "TRUE when the calling program has started the toolkit itself"},
    {"adapters/JT/logging/Switch", "", "ON writes the message log to adapters/JT/logging/FileName"},
    {"adapters/JT/logging/FileName", "Morvane.log", "a file name"},
    {"adapters/JT/logging/ErrorLevel", "1", "an integer"},
    {"adapters/JT/logging/WarningLevel", "0", "an integer"},
    {"adapters/JT/logging/InfoLevel", "0", "an integer"},
    {"adapters/JT/logging/DebugLevel", "0", "an integer"},
    {"adapters/JT/logging/MessageFileName", "", "a file of NAME : \"text\" lines"},
    {"adapters/JT/logging/LogReporting", "", "words: error, warning, info, debug, all, none"},
    {"adapters/JT/logging/ConsoleReporting", "", "words: error, warning, info, debug, all, none, none_tvx_off"},
    {"adapters/JT/logging/MessageHandlingFunctions", "", "set by a calling program (callbacks)"},
    {"adapters/JT/export/ProgressReportingFunctions", "", "set by a calling program (a callback)"},
};

// Entries outside this prefix are passed over by the check and give no warning.
constexpr const char* kPrefix = "adapters/JT/";

std::string Accepts(const morvane::OptionValue& value)
{
    using morvane::OptionType;
    // Every type but Enum returns from the switch. Enum breaks out of it, so that its names can be
    // listed below.
    switch (value.GetType()) {
    case OptionType::Int: return "an integer";
    case OptionType::Float:
    case OptionType::Double: return "a number";
    case OptionType::StringList: return "texts separated by commas";
    case OptionType::IntList:
    case OptionType::FloatList:
    case OptionType::DoubleList: return "numbers separated by commas";
    case OptionType::Enum: break;
    default: return "a text";
    }
    // The names of an enumerated option, each once, in their order.
    std::vector<std::string> names;
    if (const auto* pairs = value.GetEnumPairs())
        for (const morvane::ConfigOptionEnum& pair : *pairs) {
            std::string name = pair.name.ToUtf8();
            // A linear search keeps the names in table order, which a sorted set would lose.
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        }
    std::string text = "one of";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : " ") + names[i];
    return text;
}

// The options of a level of detail start from the zero of their type.
std::string ZeroText(const morvane::OptionValue& value)
{
    if (const auto* pairs = value.GetEnumPairs()) {
        // The first name with value 0 is taken. If no name has that value, the default is shown as
        // empty.
        for (const morvane::ConfigOptionEnum& pair : *pairs)
            if (pair.value == 0) return pair.name.ToUtf8();
        return "";
    }
    // Text is handled first, because setting it from "0" would give the character 0 and not an
    // empty text.
    if (value.GetType() == morvane::OptionType::String) return "";
    // Works on a copy that keeps the type, so the zero is formatted as that type prints it and the
    // caller's option is not changed.
    morvane::OptionValue zero = value;
    zero.SetFromText("0");
    return zero.GetText().ToUtf8();
}

// Letters compared without case: a key mistyped in case is still found.
size_t Distance(const std::string& a, const std::string& b)
{
    // Edit distance in a single row: after round i, row[j] is the cost of turning the first i
    // letters of a into the first j letters of b. From "lod" to "LODs" it is 1, for the added s.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value is saved before it is overwritten, as the next column needs it as its
            // diagonal.
            size_t above = row[j];
            // The casts matter, since std::tolower is undefined for a negative char.
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

bool SetPair(const std::string& pair, norix_api::Configuration& out)
{
    // Splits at the first equals sign, so "A=b=c" gives key A and value "b=c". "A=" sets an empty
    // value.
    size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    out.Set(norix_api::String(pair.substr(0, eq)), norix_api::String(pair.substr(eq + 1)));
    return true;
}

// Stops at the first bad line. Pairs read before it stay in the output even though the result is
// false.
bool ReadConfigFile(const std::string& path, norix_api::Configuration& out, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read configuration file " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in the error matches the file.
        ++number;
        // Removes the carriage return left by Windows line ends, which would otherwise become part
        // of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!SetPair(line.substr(first), out)) {
            error = path + ":" + std::to_string(number) + ": expected KEY=VALUE";
            return false;
        }
    }
    return true;
}

std::vector<KnownKey> KnownKeys(const norix_api::Configuration& configuration)
{
    morvane::ConfigOptionSet defaults, configured;
    morvane::BuildOptions(&defaults, nullptr);
    // Every option of each level of detail asked for, configured or not.
    morvane::BuildOptions(&configured, &configuration);
    // The probe is a copy in which missing level keys are set to empty text, so the table builds
    // their options while the caller's configuration stays as it is.
    norix_api::Configuration probe = configuration;
    const morvane::ConfigOption* levels = configured.Find("adapters/JT/Tervex/exporter/NumLODs");
    // A missing option counts as no levels, and the cap limits how many keys a huge number can
    // add. A negative count runs no rounds.
    const int32_t count = std::min(levels ? levels->GetInt() : 0, morvane::kMaxLevelsOfDetail);
    for (int32_t level = 0; level < count; ++level)
        for (const norix_api::String& key : morvane::PerLodOptionKeys(level))
            if (!probe.Has(key)) probe.Set(key, "");
    morvane::BuildOptions(&configured, &probe);
    std::vector<KnownKey> keys;
    for (size_t i = 0; i < configured.Count(); ++i) {
        const morvane::ConfigOption* option = configured[i];
        const morvane::ConfigOption* byDefault = defaults.Find(option->GetKey());
        // An option that exists only for a configured level has no entry in the default table, so
        // its default is shown as the zero of its type.
        std::string defaultText = byDefault ? byDefault->GetString().ToUtf8() : ZeroText(option->GetValue());
        keys.push_back({option->GetKey().ToUtf8(), defaultText, Accepts(option->GetValue())});
    }
    for (const KnownKey& direct : kDirectKeys) keys.push_back(direct);
    return keys;
}

std::vector<std::string> UnknownKeyWarnings(const norix_api::Configuration& configuration)
{
    std::vector<KnownKey> known = KnownKeys(configuration);
    std::vector<std::string> warnings;
    for (const auto& entry : configuration.Entries()) {
        std::string key = entry.key.ToUtf8();
        if (key.rfind(kPrefix, 0) != 0) continue;
        // The match is exact, so a key wrong only in letter case is reported, with the right
        // spelling at distance 0.
        auto same = [&key](const KnownKey& k) { return k.key == key; };
        if (std::any_of(known.begin(), known.end(), same)) continue;
        const KnownKey* closest = nullptr;
        size_t best = 0;
        for (const KnownKey& k : known) {
            size_t d = Distance(key, k.key);
            // On a tie the earlier key stays. The pointer remains valid because the list is not
            // changed while it is used.
            if (!closest || d < best) closest = &k, best = d;
        }
        std::string text = "unknown configuration key " + key;
        if (closest) text += "; the closest known key is " + closest->key;
        warnings.push_back(text);
    }
    return warnings;
}

}  // namespace plmxmljt
