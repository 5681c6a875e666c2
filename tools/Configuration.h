#pragma once

// The configuration the host hands to the adapter: KEY=VALUE pairs from the command
// line and from files, checked against the keys the adapter knows.

#include <string>
#include <vector>

#include "norix_api/Configuration.h"

namespace plmxmljt {

// Sets KEY=VALUE; false when the text has no '=' or no key.
bool SetPair(const std::string& pair, norix_api::Configuration& out);

// Reads KEY=VALUE lines ('#' starts a comment line) into the configuration.
bool ReadConfigFile(const std::string& path, norix_api::Configuration& out, std::string& error);

// One key the adapter reads: its default text and what it accepts.
struct KnownKey {
    std::string key;
    std::string defaultText;
    std::string accepts;
};

// Every key the adapter reads, in the order of its option table, then the keys it
// reads straight from the configuration. The per-level-of-detail keys are among them
// as far as the configuration asks for levels of detail.
std::vector<KnownKey> KnownKeys(const norix_api::Configuration& configuration);

// A warning for each key under "adapters/JT/" that the adapter does not know,
// naming the closest key it knows.
std::vector<std::string> UnknownKeyWarnings(const norix_api::Configuration& configuration);

}  // namespace plmxmljt
