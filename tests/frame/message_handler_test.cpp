// The message handler: its catalogue, the message file, the reporting words, the
// routing to the host's callbacks and the optional signal handler.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "FreshProcess.h"
#include "frame/MessageHandler.h"
#include "support/Scratch.h"
#include "tervex/TvxInfo.h"

using frametest::InFreshProcess;
using morvane::CreateMessageHandler;
using morvane::GetMessageHandler;
using morvane::MessageCallback;
using morvane::MessageHandler;
using morvane::SetupMessageHandler;
using norix_api::Configuration;

namespace {

// What the host's four reporters received, in order, as "kind:text".
std::vector<std::string> g_received;
void OnDebug(const char* text) { g_received.push_back(std::string("debug:") + text); }
void OnInfo(const char* text) { g_received.push_back(std::string("info:") + text); }
void OnWarning(const char* text) { g_received.push_back(std::string("warning:") + text); }
void OnError(const char* text) { g_received.push_back(std::string("error:") + text); }

// The position in the array decides the kind: debug, info, warning, error. Swapping two entries
// would send messages to the wrong callback.
norix_api::Array<MessageCallback> g_reporters{OnDebug, OnInfo, OnWarning, OnError};

// The configuration carries only the address of the array. It can be returned by value because
// g_reporters is a global and outlives it.
Configuration WithReporters()
{
    Configuration c;
    c.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &g_reporters);
    return c;
}

std::string Text(const char* name)
{
    std::string text;
    GetMessageHandler()->GetCatalogue().Get(name, text);
    return text;
}

// Binary mode keeps carriage returns and a missing final line feed exactly as the test wrote them.
// The stream is a temporary, so the file is flushed and closed before the path is returned.
std::filesystem::path WriteMessageFile(const std::string& name, const std::string& content)
{
    auto path = testsupport::ScratchDir("message-files") / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// Passes the built-in texts and the file directly, without a Configuration. Callers can ignore the
// result, because Text reads through GetMessageHandler.
MessageHandler* HandlerWithFile(const std::filesystem::path& file)
{
    return CreateMessageHandler(morvane::kBuiltInMessages, morvane::kBuiltInMessageCount, nullptr, 0,
                                file.c_str(), "FALSE");
}

}  // namespace

TEST(MessageHandler, BuiltInCatalogue)
{
    Configuration none;
    SetupMessageHandler(&none);
    // The entries are compared by position, so this list must keep the order of the catalogue,
    // which is sorted by name. A new message belongs at its sorted place; put elsewhere, it would
    // make the entries around it fail as well.
    const std::pair<const char*, const char*> expected[] = {
        {"DBG_IN_ERROR_HANDLER", "MRV IN ERROR HANDLER: %s"},
        {"DBG_VARIABLE_DVALUE", "%s has a value of: %d"},
        {"DBG_VARIABLE_DXVALUE", "%s has a value of: %d [%x]"},
        {"MRV_BEGIN_CONVERT", "Conversion of %s to %s (beginning). Name = %s."},
        {"MRV_BEGIN_PROCESSING", "Processing %s (beginning)."},
        {"MRV_CREATE_JTBREP", "Creating JTBrep for %s."},
        {"MRV_CREATE_TVXSHAPE", "\nCreating TvxShape for %s."},
        {"MRV_CREATE_TVXTRISTRIPSET", "\nCreating TvxTriStripSet for %s."},
        {"MRV_END_CONVERT", "Conversion of %s to %s (complete).  Name = %s."},
        {"MRV_END_PROCESSING", "Processing %s (complete)."},
        {"MRV_NEW_MEM_ALLOC_FAILED", "Memory allocation (using new) failed in file: %s, line = %d"},
        {"MRV_NODE_LOOKUP_FAILED", "Node lookup failed in file: %s, line: %d"},
        {"MRV_NOT_IMPLEMENTED", "Not Implemented %s"},
        {"MRV_PART_LOOKUP_FAILED", "Part lookup failed in file: %s, line: %d"},
        {"MRV_PART_UNITS", "Cannot overwrite JT part units. Use original units (%s) instead."},
        {"MRV_QELVARIK_GPS", "Calling %s in file: %s, Line = %d"},
        {"MRV_STATIC_STRING", "%s"},
        {"MRV_TESSELLARION_TIME", "Tessellation time: %d"},
        {"MRV_UNEXPECTED_CASE", "Unexpected case encountered: %s = %d"},
        {"MRV_UNEXPECTED_OBJECT_TYPE", "Unexpected object type encountered: %s = %s"},
        {"MRV_UNHANDLED_DATA_TYPE", "Unhandled data type encountered: %s"},
        {"MRV_UNKNOWN_ANNOT_TYPE", "Unknown annotation type encountered."},
        {"MRV_XTBREP_FAILED", "Creation of XTBrep failed for %s."},
    };
    std::vector<std::pair<std::string, std::string>> catalogue(GetMessageHandler()->GetCatalogue().Entries().begin(),
                                                                GetMessageHandler()->GetCatalogue().Entries().end());
    // Must be an ASSERT: with more entries than expected, the loop below would read past the end
    // of the array.
    ASSERT_EQ(catalogue.size(), std::size(expected));
    for (size_t i = 0; i < catalogue.size(); ++i) {
        EXPECT_EQ(catalogue[i].first, expected[i].first);
        EXPECT_EQ(catalogue[i].second, expected[i].second) << expected[i].first;
    }
    // A filter string given in full is filtered, but a text that is only the beginning of one is
    // not.
    EXPECT_TRUE(GetMessageHandler()->IsFiltered("Unwanted 3rd party message to filter out"));
    EXPECT_TRUE(GetMessageHandler()->IsFiltered("Filter message out if it contains this string"));
    EXPECT_FALSE(GetMessageHandler()->IsFiltered("Unwanted 3rd party message"));
}

TEST(MessageHandler, MessageFileLines)
{
    const std::string builtIn = "Cannot overwrite JT part units. Use original units (%s) instead.";
    struct Case {
        const char* what;
        std::string content;
        // Equal to builtIn when the line must be ignored. Callers pass the arguments that the
        // built-in text asks for, so a replacement with other conversions would make the
        // formatting read arguments that are missing or of another type.
        std::string stored;
    };
    // In the escapes case the file holds \x\\t at the end. \x is no escape and stays, the next
    // backslash stays too, and the last one joins the t to form a tab. The closing quote and line
    // feed are cut by position, so without a line feed the quote and the full stop before it go. A
    // line that repeats the built-in text changes nothing, which is why "two %s" outlasts the
    // third line.
    const Case cases[] = {
        {"name, blank, colon, blank, quoted text", "MRV_PART_UNITS : \"Units (%s) kept.\"\n", "Units (%s) kept."},
        {"leading blanks before the name", "   MRV_PART_UNITS : \"Units (%s) kept.\"\n", "Units (%s) kept."},
        {"escapes", "MRV_PART_UNITS : \"a\\tb\\n%s\\x\\\\t\"\n", "a\tb\n%s\\x\\\t"},
        {"a carriage return before the line feed", "MRV_PART_UNITS : \"kept (%s)\"\r\n", "kept (%s)"},
        {"no final line feed: the last character goes", "MRV_PART_UNITS : \"Units (%s).\"", "Units (%s)"},
        {"the last differing line wins",
         "MRV_PART_UNITS : \"one %s\"\nMRV_PART_UNITS : \"two %s\"\nMRV_PART_UNITS : \"" + builtIn + "\"\n", "two %s"},
        {"a literal percent sign", "MRV_PART_UNITS : \"100%% (%s)\"\n", "100%% (%s)"},
        {"colon right after the name", "MRV_PART_UNITS: \"Units (%s) kept.\"\n", builtIn},
        {"a tab after the name", "MRV_PART_UNITS\t: \"Units (%s) kept.\"\n", builtIn},
        {"a comment mark anywhere", "MRV_PART_UNITS : \"see //here (%s)\"\n", builtIn},
        {"no colon", "MRV_PART_UNITS \"Units (%s) kept.\"\n", builtIn},
        {"no double quote", "MRV_PART_UNITS : Units (%s) kept.\n", builtIn},
        {"text shorter than the closing quote and line feed", "MRV_PART_UNITS : \"", builtIn},
        {"another argument type", "MRV_PART_UNITS : \"Units %d\"\n", builtIn},
        {"one argument more", "MRV_PART_UNITS : \"Units %s and %s\"\n", builtIn},
        {"one argument fewer", "MRV_PART_UNITS : \"Units kept\"\n", builtIn},
        {"a conversion that writes", "MRV_PART_UNITS : \"%n%s\"\n", builtIn},
        {"a width taken from the arguments", "MRV_PART_UNITS : \"%*s\"\n", builtIn},
        {"a positional argument", "MRV_PART_UNITS : \"%1$s\"\n", builtIn},
        {"a dangling percent sign", "MRV_PART_UNITS : \"%s %\"\n", builtIn},
        {"a width of its own", "MRV_PART_UNITS : \"%999999999s\"\n", builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is overwritten and a new handler is made in each round, so every case starts
        // from the built-in texts and not from what the case before it stored.
        HandlerWithFile(WriteMessageFile("case.txt", c.content));
        EXPECT_EQ(Text("MRV_PART_UNITS"), c.stored);
        // The 23 built-in names, whether the line was accepted or not: a message file never
        // changes the number of entries.
        EXPECT_EQ(GetMessageHandler()->GetCatalogue().Count(), 23u);
    }
}

TEST(MessageHandler, MessageFileChangesTextsButAddsNoNames)
{
    auto file = WriteMessageFile("names.txt",
                                 "MRV_NEW_MESSAGE : \"never added\"\n"
                                 "\n"
                                 "MRV_STATIC_STRING : \"[%s]\"\n"
                                 "MRV_UNEXPECTED_CASE : \"case %s is %d\"\n");
    Configuration config = WithReporters();
    config.Set("adapters/JT/logging/MessageFileName", file.string());
    SetupMessageHandler(&config);
    std::string unused;
    EXPECT_FALSE(GetMessageHandler()->GetCatalogue().Get("MRV_NEW_MESSAGE", unused));
    g_received.clear();
    GetMessageHandler()->Info("MRV_STATIC_STRING", "text");
    GetMessageHandler()->Warning("MRV_UNEXPECTED_CASE", "kind", 4);
    EXPECT_EQ(g_received, (std::vector<std::string>{"info:[text]", "warning:case kind is 4"}));

    // A file that cannot be read leaves the built-in texts.
    config.Set("adapters/JT/logging/MessageFileName", (file.parent_path() / "missing.txt").string());
    // The text "[%s]" from the first file must not survive this second setup, so "%s" below shows
    // that the catalogue was built again from the built-in texts.
    SetupMessageHandler(&config);
    EXPECT_EQ(Text("MRV_STATIC_STRING"), "%s");
}

TEST(MessageHandler, ReportingWordsSetTheFlags)
{
    struct Case {
        const char* console;  // null: not configured
        const char* log;
        const char* flags;  // console E W I D, then log E W I D
    };
    // The word none closes the gate for errors, warnings and information but leaves debug messages
    // open, hence 0001. It wins over other words beside it, as in "all none", and none_tvx_off
    // closes the gate in the same way. A text without it, such as "error", the upper-case "NONE"
    // or an empty one, leaves everything open, as does a missing setting.
    const Case cases[] = {
        {nullptr, nullptr, "1111 1111"},
        {"none", nullptr, "0001 1111"},
        {"none", "none", "0001 0001"},
        {"error", nullptr, "1111 1111"},
        {"all none", "none warning", "0001 0001"},
        {"NONE", "", "1111 1111"},
        {"none_tvx_off", "none", "0001 0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.console ? c.console : "-") + " / " + (c.log ? c.log : "-"));
        Configuration config;
        // A null word leaves the setting out altogether, which is a different case from setting it
        // to an empty text.
        if (c.console) config.Set("adapters/JT/logging/ConsoleReporting", c.console);
        if (c.log) config.Set("adapters/JT/logging/LogReporting", c.log);
        SetupMessageHandler(&config);
        // The order has to match the flags strings: error, warning, information, debug. With
        // "none" for the console and no log word, the two loops build "0001 1111".
        const morvane::MessageKind kinds[] = {morvane::kErrorMessage, morvane::kWarningMessage,
                                              morvane::kInfoMessage, morvane::kDebugMessage};
        std::string flags;
        for (auto kind : kinds) flags += GetMessageHandler()->ConsoleFlag(kind) ? '1' : '0';
        flags += ' ';
        for (auto kind : kinds) flags += GetMessageHandler()->LogFlag(kind) ? '1' : '0';
        EXPECT_EQ(flags, c.flags);
    }
}

TEST(MessageHandler, NoneTvxOffAlsoFiltersTheToolkitsStreams)
{
    const int codes[] = {1, 16, 256, 4096};
    // The toolkit's filters are static and shared by the whole process. They are cleared first so
    // that earlier settings cannot decide the result, and again at the end so that later tests
    // still get their messages.
    for (int code : codes) TvxInfo::setFilter(code, 0);
    Configuration config;
    config.Set("adapters/JT/logging/ConsoleReporting", "none");
    SetupMessageHandler(&config);
    // Plain none acts only on the handler's own gates and leaves the toolkit's filters alone.
    for (int code : codes) EXPECT_FALSE(TvxInfo::isFiltered(code)) << code;
    config.Set("adapters/JT/logging/ConsoleReporting", "none_tvx_off");
    SetupMessageHandler(&config);
    for (int code : codes) EXPECT_TRUE(TvxInfo::isFiltered(code)) << code;
    // Code 2 is not among the four codes, so it shows that the word filters those streams and not
    // simply everything.
    EXPECT_FALSE(TvxInfo::isFiltered(2));
    for (int code : codes) TvxInfo::setFilter(code, 0);
}

TEST(MessageHandler, CallbacksReceiveTheirKindOnly)
{
    Configuration config = WithReporters();
    SetupMessageHandler(&config);
    MessageHandler* h = GetMessageHandler();
    g_received.clear();
    testing::internal::CaptureStdout();
    h->Error("MRV_XTBREP_FAILED", "Body 1");
    // The percent sign here is in an argument, not in the format, so it must arrive unchanged
    // instead of being expanded a second time.
    h->Warning("MRV_UNEXPECTED_OBJECT_TYPE", "Instance", "Bracket %s");
    h->Info("MRV_UNKNOWN_ANNOT_TYPE");
    // The value is passed twice because the text has two conversions for it: %d gives 255 and %x
    // gives ff.
    h->Debug("DBG_VARIABLE_DXVALUE", "count", 255, 255);
    // For a name that is not in the catalogue, Error hands on the name itself, while Info delivers
    // an empty text.
    h->Error("MRV_NOT_A_MESSAGE");
    h->Info("MRV_NOT_A_MESSAGE");
    // This text matches a filter string, so nothing arrives. That is why seven calls leave only
    // six entries.
    h->Warning("Unwanted 3rd party message to filter out");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g_received, (std::vector<std::string>{
                              "error:Creation of XTBrep failed for Body 1.",
                              "warning:Unexpected object type encountered: Instance = Bracket %s",
                              "info:Unknown annotation type encountered.",
                              "debug:count has a value of: 255 [ff]",
                              "error:MRV_NOT_A_MESSAGE",
                              "info:",
                          }));

    // Both gates closed: only debug messages remain.
    config.Set("adapters/JT/logging/ConsoleReporting", "none");
    config.Set("adapters/JT/logging/LogReporting", "none");
    // The reporters are still set in this configuration, so the missing error below is due to the
    // closed gates and not to a missing callback.
    SetupMessageHandler(&config);
    g_received.clear();
    GetMessageHandler()->Error("MRV_XTBREP_FAILED", "Body 1");
    GetMessageHandler()->Debug("DBG_VARIABLE_DVALUE", "n", 3);
    EXPECT_EQ(g_received, (std::vector<std::string>{"debug:n has a value of: 3"}));
}

TEST(MessageHandler, WithoutCallbacksMessagesGoToStandardOutput)
{
    Configuration config;
    // One open gate is enough: the console gate is closed for errors, warnings and information
    // here, and they are still printed.
    config.Set("adapters/JT/logging/ConsoleReporting", "none");  // the log gate stays open
    SetupMessageHandler(&config);
    MessageHandler* h = GetMessageHandler();
    testing::internal::CaptureStdout();
    h->Error("MRV_NOT_IMPLEMENTED", "curves");
    h->Warning("MRV_PART_UNITS", "mm");
    h->Info("MRV_STATIC_STRING", "note");
    h->Debug("DBG_VARIABLE_DVALUE", "n", 1);
    h->Warning("MRV_NOT_A_MESSAGE");
    // Five calls leave four lines. The debug text is not among them, since without a callback
    // Debug does not print its text, and the unknown name ends up as an empty line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Not Implemented curves\n"
              "Cannot overwrite JT part units. Use original units (mm) instead.\n"
              "note\n"
              "\n");
}

TEST(MessageHandler, AShortCallbackArraySetsOnlyWhatItHolds)
{
    norix_api::Array<MessageCallback> two{OnDebug, OnInfo};
    Configuration config;
    config.SetPointer("adapters/JT/logging/MessageHandlingFunctions", &two);
    SetupMessageHandler(&config);
    EXPECT_EQ(GetMessageHandler()->Callback(morvane::kDebugMessage), &OnDebug);
    EXPECT_EQ(GetMessageHandler()->Callback(morvane::kInfoMessage), &OnInfo);
    // The array has no third or fourth entry, so these callbacks stay null, and reading the array
    // must stop at its count.
    EXPECT_EQ(GetMessageHandler()->Callback(morvane::kWarningMessage), nullptr);
    EXPECT_EQ(GetMessageHandler()->Callback(morvane::kErrorMessage), nullptr);
}

TEST(MessageHandler, LongTextsAreCutToTheFormatLengthAndAThousand)
{
    Configuration config = WithReporters();
    SetupMessageHandler(&config);
    g_received.clear();
    std::string name(5000, 'x');
    GetMessageHandler()->Info("MRV_CREATE_JTBREP", name.c_str());
    ASSERT_EQ(g_received.size(), 1u);
    // The prefix has 5 characters and the format 23, so 5 + 23 + 999 = 1027 are expected. Uncut,
    // the message alone would have 5021. What is left of it is the 20 characters before the name
    // and 1002 times x; the final full stop is lost.
    EXPECT_EQ(g_received[0].size(), std::string("info:").size() + std::string("Creating JTBrep for %s.").size() + 999);
}

// ---- The signal handler ----

namespace {

void Unrelated(int) {}

// With a null new action, sigaction only reads the current handler. std::signal could not do this
// without replacing it.
bool OursInstalled(int signal)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler == morvane::OnSignal;
}

}  // namespace

TEST(SignalHandler, InstalledOnlyWhenAConfigurationAsksForIt)
{
    // Signal handlers belong to the whole process, and the switch stays on once set, so the test
    // needs a process in which no earlier test has turned it on.
    InFreshProcess([] {
        // Not at load, nor for a configuration that does not ask.
        EXPECT_FALSE(morvane::SignalHandlerEnabled());
        // None of these texts turns the handler on. Further down, "true" does, and the other tests
        // use "TRUE", so the mixed-case "True" is not recognised.
        for (const char* text : {"", "True", "1"}) {
            Configuration config;
            config.Set("adapters/JT/general/EnableSignalHandler", text);
            SetupMessageHandler(&config);
            EXPECT_FALSE(morvane::SignalHandlerEnabled()) << text;
            EXPECT_FALSE(OursInstalled(SIGTERM)) << text;
        }
        CreateMessageHandler(nullptr, 0, nullptr, 0, nullptr, nullptr);
        EXPECT_FALSE(OursInstalled(SIGSEGV));

        Configuration config;
        SetupMessageHandler(&config);  // the default "FALSE"
        EXPECT_FALSE(morvane::SignalHandlerEnabled());
        EXPECT_FALSE(OursInstalled(SIGTERM));

        config.Set("adapters/JT/general/EnableSignalHandler", "True");  // no word: keeps the switch
        SetupMessageHandler(&config);
        EXPECT_FALSE(OursInstalled(SIGTERM));

        config.Set("adapters/JT/general/EnableSignalHandler", "true");
        SetupMessageHandler(&config);
        for (int s : {SIGABRT, SIGSEGV, SIGTERM}) EXPECT_TRUE(OursInstalled(s)) << s;

        // The same unrecognised word as before, but now the switch is on, so it has to stay on.
        config.Set("adapters/JT/general/EnableSignalHandler", "True");
        SetupMessageHandler(&config);
        EXPECT_TRUE(morvane::SignalHandlerEnabled());
    });
}

TEST(SignalHandler, PutsBackTheHandlersItReplaced)
{
    InFreshProcess([] {
        // Set before the first setup, so that there is a handler to put back that can be told from
        // the default.
        std::signal(SIGTERM, Unrelated);
        Configuration config;
        config.Set("adapters/JT/general/EnableSignalHandler", "TRUE");
        SetupMessageHandler(&config);
        // At this point the current handler for SIGTERM is already OnSignal. Saving it as the one
        // to restore would lose Unrelated, and RestoreSignalHandlers would put OnSignal back.
        SetupMessageHandler(&config);  // installing again keeps the first handlers it replaced
        EXPECT_TRUE(OursInstalled(SIGTERM));
        morvane::RestoreSignalHandlers();
        struct sigaction current {};
        sigaction(SIGTERM, nullptr, &current);
        EXPECT_EQ(current.sa_handler, &Unrelated);
        // Nobody set a handler for SIGABRT beforehand, so restoring must bring back the default
        // action.
        sigaction(SIGABRT, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL);
    });
}

TEST(SignalHandler, ACaughtSignalPrintsItsNumberAndEndsWithStatusOne)
{
    // In this style the child process runs the test program anew, so it does not inherit handlers
    // or threads from tests that ran before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // EXPECT_EXIT matches only standard error, so dup2 first sends standard output there. SIGTERM
    // is 15, and the space before "Caught" is part of the printed text. The status of 1 shows that
    // the handler ends the process itself; the default action would kill it by the signal, which
    // ExitedWithCode does not accept.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Configuration config;
            config.Set("adapters/JT/general/EnableSignalHandler", "TRUE");
            SetupMessageHandler(&config);
            std::raise(SIGTERM);
        },
        testing::ExitedWithCode(1), "^ Caught signal = 15\n$");
}
