// plmxml-jt: runs the JT adapter's operations on files.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Configuration.h"
#include "Diagnostics.h"
#include "Dump.h"
#include "Read.h"
#include "Write.h"
#include "norix_api/Host.h"

namespace {

using plmxmljt::Diagnostics;

// Footer of the general help. main turns parse failures into 2 itself to keep to these three
// codes.
constexpr const char* kExitStatus =
    "Exit status: 0 success, 1 the conversion failed or reported errors, 2 bad usage or set-up.\n"
    "Diagnostics go to standard error; warnings are shown unless --quiet, information with --verbose.";

// The key names in these help texts are plain strings that nothing here checks against KnownKeys,
// so a renamed key has to be changed in both places.
constexpr const char* kWriteHelp =
    "Writes the document's product structure, parts, XT and JT representations, materials,\n"
    "properties and (with PMI on) design features as JT files. Representations of other\n"
    "formats (a PLM XML file of its own, for example) are not followed; a warning names each.\n"
    "Missing folders of OUT are made.\n"
    "\n"
    "Configuration keys that matter here (plmxml-jt options lists them all):\n"
    "  adapters/JT/export/FileFormat                MONOLITHIC (one file) or PER_PART (OUT and a folder of part files)\n"
    "  adapters/JT/export/Units                     the units of the JT files\n"
    "  adapters/JT/general/PMIOption                which nodes get PMI and design features\n"
    "  adapters/JT/Tervex/exporter/JTVersion        the JT version written\n"
    "  adapters/JT/Tervex/exporter/NumLODs          levels of detail tessellated from XT bodies\n"
    "  adapters/JT/export/Textures/SurfaceMapping   TRUE recomputes texture coordinates\n"
    "\n"
    "Example:\n"
    "  plmxml-jt --set adapters/JT/export/FileFormat=PER_PART write examples/bicycle.plmxml out/bicycle.jt";

constexpr const char* kReadHelp =
    "Reads a JT file written by this toolkit (with its part files) into a PLM XML document:\n"
    "product structure, transforms in metres, representations as references into the JT\n"
    "data or as kernel bodies, properties, materials and layers. Missing folders of OUT are made.\n"
    "\n"
    "Configuration keys that matter here (plmxml-jt options lists them all):\n"
    "  adapters/JT/import/IncludeRepresentations   which representations are read (ALL, ...)\n"
    "  adapters/JT/import/ConvertRepresentations   which become kernel bodies (NONE, ALL, BREP, ...)\n"
    "  adapters/JT/import/Depth                    how many levels of the structure are read\n"
    "  adapters/JT/import/HiddenNodes              TRUE reads hidden nodes too\n"
    "  adapters/JT/general/Features                TRUE reads the design features\n"
    "\n"
    "Example:\n"
    "  plmxml-jt --set adapters/JT/import/ConvertRepresentations=ALL read out/bicycle.jt out/bicycle.plmxml";

constexpr const char* kDumpHelp =
    "Lists what a JT file holds: the tree with every field, shapes with their counts, and\n"
    "layers, on standard output; the toolkit's faults on standard error. No configuration\n"
    "key applies.\n"
    "\n"
    "Example:\n"
    "  plmxml-jt dump out/bicycle.jt";

constexpr const char* kInfoHelp =
    "Loads the adapter module and prints the properties it registers (with --verbose, also\n"
    "the module's path). No configuration key applies.\n"
    "\n"
    "Example:\n"
    "  plmxml-jt --verbose info";

constexpr const char* kOptionsHelp =
    "Lists every configuration key the adapter reads as KEY=DEFAULT with what it accepts.\n"
    "The keys of each level of detail (adapters/JT/Tervex/exporter/LOD/N/...) are listed\n"
    "as far as adapters/JT/Tervex/exporter/NumLODs asks for levels.\n"
    "\n"
    "Example:\n"
    "  plmxml-jt --set adapters/JT/Tervex/exporter/NumLODs=2 options";

// The module beside the program (the build tree), else where an install puts it.
std::string DefaultModulePath()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The link names the running executable whatever the working directory or PATH; if it cannot
    // be read, the current folder stands in for the program's.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path dir = ec ? fs::current_path() : self.parent_path();
    fs::path beside = dir / "libmorvane_jt.so";
    // The error-code form makes an unreadable path count as absent instead of throwing.
    if (fs::exists(beside, ec)) return beside.string();
    // Returned without a check that it exists; a missing module shows up when main loads it.
    // lexically_normal folds a relative part: "/opt/bin" with "../lib" would give
    // "/opt/lib/libmorvane_jt.so".
    return (dir / PLMXMLJT_INSTALLED_MODULE_DIR / "libmorvane_jt.so").lexically_normal().string();
}

// Control characters shown as \xNN, so that a default such as the file-name
// cleansing set prints as text.
std::string Printable(const std::string& text)
{
    std::string out;
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as negative and get
    // escaped. A newline becomes the four characters \x0A, while "é" passes unchanged.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out;
}

// Prints the default texts, not the values that were set; the configuration only decides which
// level-of-detail keys are listed. Works without the adapter module.
int ListOptions(const norix_api::Configuration& configuration)
{
    for (const plmxmljt::KnownKey& k : plmxmljt::KnownKeys(configuration))
        std::printf("%s=%s  (%s)\n", k.key.c_str(), Printable(k.defaultText).c_str(), k.accepts.c_str());
    return 0;
}

// Relies on main having found the "JT" descriptor in the loaded module.
int Info(norix_api::PluginHost& host)
{
    norix_api::Configuration properties = host.GetProperties("JT");
    for (auto e : properties.Entries())
        std::printf("%s=%s\n", e.key.ToUtf8().c_str(), e.value.value.ToUtf8().c_str());
    return 0;
}

}  // namespace

// The order matters: parse, then build the configuration, then warn about unknown keys, then run
// the commands that need no module, and only then load the module for the others.
int main(int argc, char** argv)
{
    CLI::App app{"Converts between PLM XML documents and JT files through the JT adapter module.", "plmxml-jt"};
    app.set_version_flag("--version", std::string("plmxml-jt ") + PLMXMLJT_VERSION);
    // Exactly one command must be given, which is what lets the end of main treat the last one
    // left as info.
    app.require_subcommand(1);
    // Lets the general options also follow the command, as in "read a.jt b.plmxml --quiet".
    // Subcommands inherit this setting when they are created, so it has to come before
    // add_subcommand.
    app.fallthrough();
    app.footer(std::string("Run 'plmxml-jt COMMAND --help' for a command's arguments, keys and an example.\n") +
               kExitStatus);

    // Parsing only collects these; they are applied afterwards, files first, so their relative
    // position on the command line does not matter.
    std::vector<std::string> sets, configFiles;
    std::string modulePath;
    bool quiet = false, verbose = false;
    // An option bound to a vector may otherwise take several words. With one value for each
    // occurrence, the words after it stay free for the command and its paths.
    app.add_option("--config", configFiles, "read KEY=VALUE lines from FILE (repeatable)")
        ->type_name("FILE")
        ->allow_extra_args(false);
    app.add_option("--set", sets, "set a configuration key (repeatable; wins over --config)")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false);
    app.add_option("--module", modulePath, "the adapter module (default: beside this program, or where it is installed)")
        ->type_name("PATH");
    CLI::Option* quietFlag = app.add_flag("-q,--quiet", quiet, "show errors only");
    // Giving both flags is a parse error and ends with 2, so the choice of verbosity below never
    // has to rank them.
    app.add_flag("-v,--verbose", verbose, "also show information and every text of the toolkit")->excludes(quietFlag);

    // write and read share input and output; only one command can be parsed, so they cannot
    // overwrite each other.
    std::string input, output, file;
    CLI::App* info = app.add_subcommand("info", "load the adapter module and print its properties");
    info->footer(kInfoHelp);
    CLI::App* options = app.add_subcommand("options", "list every configuration key with its default and accepted values");
    options->footer(kOptionsHelp);
    CLI::App* dump = app.add_subcommand("dump", "list what a JT file holds (tree, properties, shapes, layers)");
    dump->add_option("FILE", file, "the JT file")->required();
    dump->footer(kDumpHelp);
    CLI::App* write = app.add_subcommand("write", "write a PLM XML document as JT files");
    write->add_option("IN", input, "the PLM XML document")->required()->type_name("IN.plmxml");
    write->add_option("OUT", output, "the top JT file; part files go in a folder beside it")->required()->type_name("OUT.jt");
    write->footer(kWriteHelp);
    CLI::App* read = app.add_subcommand("read", "read a JT file into a PLM XML document");
    read->add_option("IN", input, "the JT file")->required()->type_name("IN.jt");
    read->add_option("OUT", output, "the PLM XML document to write")->required()->type_name("OUT.plmxml");
    read->footer(kReadHelp);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Holds the commands recognised before the failure. For "plmxml-jt frob" it is empty and
        // "frob" remains, giving "unknown command 'frob'"; after a known command the parser's own
        // message is used, and the hint names that command's help.
        std::vector<CLI::App*> commands = app.get_subcommands();
        std::vector<std::string> rest = app.remaining();
        std::string what = commands.empty() && !rest.empty() ? "unknown command '" + rest.front() + "'" : e.what();
        std::string help = commands.empty() ? "plmxml-jt --help" : "plmxml-jt " + commands.front()->get_name() + " --help";
        std::fprintf(stderr, "plmxml-jt: %s\nRun '%s' for help.\n", what.c_str(), help.c_str());
        // Not app.exit, whose codes for parse errors lie outside the documented 0, 1 and 2.
        return 2;
    }

    const Diagnostics diagnostics(quiet ? plmxmljt::Verbosity::Quiet
                                        : verbose ? plmxmljt::Verbosity::Verbose : plmxmljt::Verbosity::Normal);
    norix_api::Configuration configuration;
    std::string error;
    // Files are read in the order given, and the --set pairs follow them, which gives --set the
    // precedence its help text promises. The first bad line or pair ends the run before any
    // command starts.
    for (const std::string& path : configFiles)
        if (!plmxmljt::ReadConfigFile(path, configuration, error)) {
            diagnostics.Error(error);
            return 2;
        }
    for (const std::string& pair : sets)
        if (!plmxmljt::SetPair(pair, configuration)) {
            diagnostics.Error("--set expects KEY=VALUE, got '" + pair + "'");
            return 2;
        }
    // Needs the complete configuration, so it follows both loops. An unknown key only draws a
    // warning, which --quiet hides, and the command still runs.
    for (const std::string& warning : plmxmljt::UnknownKeyWarnings(configuration)) diagnostics.Warning(warning);

    // options and dump return before the module is looked for, so they work where it is not
    // installed.
    if (options->parsed()) return ListOptions(configuration);
    if (dump->parsed()) return plmxmljt::DumpJtFile(file, diagnostics);

    norix_api::PluginHost host;
    // A path from --module is taken as it is, with no fallback to the default places.
    std::string module = modulePath.empty() ? DefaultModulePath() : modulePath;
    if (!host.LoadModule(module, &error)) {
        diagnostics.Error("cannot load the adapter module " + module + ": " + error);
        return 2;
    }
    // A library can load and still register no "JT" adapter; told here, the message names the
    // module, before any command asks for that adapter.
    if (!host.FindDescriptor("JT")) {
        diagnostics.Error(module + " registers no adapter \"JT\"");
        return 2;
    }
    // Goes to standard error and only when verbose, so the property list that info prints stays
    // free of it.
    diagnostics.Info("module " + module);
    if (write->parsed()) return plmxmljt::WriteJtFiles(host, input, output, configuration, diagnostics);
    if (read->parsed()) return plmxmljt::ReadJtFile(host, input, output, configuration, diagnostics);
    return Info(host);
}
