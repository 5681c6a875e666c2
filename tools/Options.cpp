/*
 * Turns the command line and configuration files into settings. ParseCommandLine walks argv once,
 * left to right, and applies each --set and --config to the same Configuration as it meets them,
 * both through SetPair. The first failure stops the walk with a message, and whatever was set
 * before it stays set.
 */
#include "Options.h"

#include <fstream>

namespace plmxmljt {

namespace {

bool SetPair(const std::string& pair, norix_api::Configuration& out)
{
    // Only the first '=' splits: "A=B=C" gives key "A" and value "B=C". "A=" sets an empty value,
    // while "=B" is refused.
    size_t eq = pair.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    out.Set(norix_api::String(pair.substr(0, eq)), norix_api::String(pair.substr(eq + 1)));
    return true;
}

}  // namespace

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
        ++number;
        // getline removes only the '\n', so a file with CRLF line ends would otherwise leave '\r'
        // in each value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Leading blanks are dropped; trailing ones stay part of the value.
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        if (!SetPair(line.substr(first), out)) {
            error = path + ":" + std::to_string(number) + ": expected KEY=VALUE";
            return false;
        }
    }
    return true;
}

bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances i past the value, so the loop does not read it again as an option.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--set") {
            std::string pair;
            if (!value(pair)) return false;
            if (!SetPair(pair, out.configuration)) {
                error = "--set expects KEY=VALUE, got '" + pair + "'";
                return false;
            }
        } else if (a == "--config") {
            std::string path;
            if (!value(path) || !ReadConfigFile(path, out.configuration, error)) return false;
        } else if (a == "--module") {
            if (!value(out.modulePath)) return false;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and counts as a command or argument.
            error = "unknown option " + a;
            return false;
        } else if (out.command.empty()) {
            out.command = a;
        } else {
            out.arguments.push_back(a);
        }
    }
    return true;
}

}  // namespace plmxmljt
