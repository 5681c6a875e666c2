#pragma once

#include <string>
#include <vector>

#include "norix_api/Configuration.h"

namespace plmxmljt {

// What the command line asked for.
struct CommandLine {
    std::string command;
    std::vector<std::string> arguments;
    std::string modulePath;
    norix_api::Configuration configuration;
    bool help = false;
    bool version = false;
};

// Parses argv; false with a message on bad usage.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);

// Reads KEY=VALUE lines ('#' starts a comment line) into the configuration.
bool ReadConfigFile(const std::string& path, norix_api::Configuration& out, std::string& error);

}  // namespace plmxmljt
