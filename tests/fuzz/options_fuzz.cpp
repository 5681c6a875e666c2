// Configuration texts through the option model: key/value lines into a host
// configuration, then BuildOptions, every reader of the options and the toolkit
// set-ups that read them.
//
// Input: lines "key=value". A key "@N" stands for the N-th key the option set
// knows (modulo their number), so that mutations reach real keys.

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "frame/OptionTable.h"
#include "frame/Options.h"
#include "frame/ToolkitSession.h"
#include "frame/ToolkitSetup.h"
#include "norix_api/Configuration.h"
#include "tervex/Tvx.h"

namespace {

using norix_api::String;

const morvane::ConfigOptionSet& Defaults()
{
    static morvane::ConfigOptionSet set;
    if (!set.Count()) morvane::BuildOptions(&set, nullptr);
    return set;
}

String KeyOf(std::string_view key)
{
    if (key.size() > 1 && key[0] == '@') {
        size_t n = 0;
        for (char c : key.substr(1)) {
            if (c < '0' || c > '9') return String(key);
            n = (n * 10 + static_cast<size_t>(c - '0')) % 100000;
        }
        return Defaults()[n % Defaults().Count()]->GetKey();
    }
    return String(key);
}

norix_api::Configuration Parse(std::string_view text)
{
    norix_api::Configuration configuration;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        configuration.Set(KeyOf(line.substr(0, eq)), String(line.substr(eq + 1)));
    }
    return configuration;
}

// Reads every option through every getter; the texts must not depend on the run.
std::string ReadAll(const morvane::ConfigOptionSet& set)
{
    std::string all;
    norix_api::Array<String> items;
    for (size_t i = 0; i < set.Count(); ++i) {
        const morvane::ConfigOption* o = set[i];
        all += o->GetKey().ToUtf8() + "=" + o->GetString().ToUtf8() + "\n";
        volatile double sink = double(o->GetInt()) + double(o->GetEnum()) + o->GetFloat() + o->GetDouble();
        (void)sink;
        o->GetStringList(items);
        for (const String& item : items) all += item.ToUtf8() + ";";
    }
    return all + morvane::EffectivePmiOption(&set).ToUtf8();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = [] {
        TvxInfo::setFilter(1);
        TvxInfo::setFilter(16);
        TvxInfo::setFilter(256);
        TvxInfo::setFilter(4096);
        return TvxEntityFactory::init() == 1;
    }();
    if (!started) fuzzsupport::Fail("the toolkit did not start");

    norix_api::Configuration configuration = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    morvane::ConfigOptionSet options, again;
    morvane::BuildOptions(&options, &configuration);
    morvane::BuildOptions(&again, &configuration);
    if (options.Count() < Defaults().Count()) fuzzsupport::Fail("options went missing");
    if (ReadAll(options) != ReadAll(again)) fuzzsupport::Fail("the same configuration gave other options");

    morvane::ToolkitEnvironmentGuard environment(&configuration);
    morvane::ImporterSetup importer(&options, nullptr);
    morvane::ExporterSetup exporter(&options, nullptr);
    if (!importer.Importer() || !exporter.Exporter()) fuzzsupport::Fail("no importer or exporter");
    return 0;
}
