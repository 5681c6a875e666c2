// plmxml-jt: runs the JT adapter's operations on files.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Dump.h"
#include "Options.h"
#include "Read.h"
#include "Write.h"
#include "norix_api/Host.h"

namespace {

constexpr const char* kUsage =
    "usage: plmxml-jt [options] COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  info                  load the adapter and print its properties\n"
    "  dump FILE.jt          list what a JT file holds (tree, properties, shapes, faults)\n"
    "  write IN.plmxml OUT.jt  write a PLM XML document as JT files (OUT.jt is the top file)\n"
    "  read IN.jt OUT.plmxml  read a JT file into a PLM XML document\n"
    "\n"
    "options:\n"
    "  --set KEY=VALUE       set a configuration key (repeatable)\n"
    "  --config FILE         read KEY=VALUE lines from FILE\n"
    "  --module PATH         the adapter module (default: beside this program)\n"
    "  --help, --version\n"
    "\n"
    "exit status: 0 success, 1 the conversion reported errors, 2 bad usage or set-up\n";

std::string DefaultModulePath()
{
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = ec ? std::filesystem::current_path() : self.parent_path();
    return (dir / "libmorvane_jt.so").string();
}

int Info(norix_api::PluginHost& host)
{
    norix_api::Configuration properties = host.GetProperties("JT");
    for (auto e : properties.Entries())
        std::printf("%s=%s\n", e.key.ToUtf8().c_str(), e.value.value.ToUtf8().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    plmxmljt::CommandLine cl;
    std::string error;
    if (!plmxmljt::ParseCommandLine(argc, argv, cl, error)) {
        std::fprintf(stderr, "plmxml-jt: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    if (cl.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("plmxml-jt %s\n", PLMXMLJT_VERSION);
        return 0;
    }
    if (cl.command.empty()) {
        std::fprintf(stderr, "plmxml-jt: no command given\n%s", kUsage);
        return 2;
    }

    struct Command {
        const char* name;
        size_t arguments;
        int (*run)(norix_api::PluginHost&, const plmxmljt::CommandLine&);
    };
    static const Command kCommands[] = {
        {"info", 0, [](norix_api::PluginHost& h, const plmxmljt::CommandLine&) { return Info(h); }},
        {"dump", 1, [](norix_api::PluginHost&, const plmxmljt::CommandLine& c) { return plmxmljt::DumpJtFile(c.arguments[0]); }},
        {"write", 2, plmxmljt::WriteJtFiles},
        {"read", 2, plmxmljt::ReadJtFile},
    };
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (cl.command == c.name) command = &c;
    if (!command) {
        std::fprintf(stderr, "plmxml-jt: unknown command '%s'\n%s", cl.command.c_str(), kUsage);
        return 2;
    }
    if (cl.arguments.size() != command->arguments) {
        std::fprintf(stderr, "plmxml-jt: '%s' takes %zu argument(s)\n%s", command->name, command->arguments, kUsage);
        return 2;
    }

    norix_api::PluginHost host;
    std::string module = cl.modulePath.empty() ? DefaultModulePath() : cl.modulePath;
    if (!host.LoadModule(module, &error)) {
        std::fprintf(stderr, "plmxml-jt: cannot load the adapter module %s: %s\n", module.c_str(), error.c_str());
        return 2;
    }
    if (!host.FindDescriptor("JT")) {
        std::fprintf(stderr, "plmxml-jt: %s registers no adapter \"JT\"\n", module.c_str());
        return 2;
    }
    return command->run(host, cl);
}
