/*
 * Looks up named messages in a catalogue, formats them with the caller's arguments and hands the
 * text to a callback or to standard output. SetupMessageHandler drives a set-up: it reads the
 * configuration, has the process-wide handler replaced, and only then sets callbacks and reporting
 * words on the new one. Building a handler fills the catalogue from the given pairs first, because
 * the message file may only change names that are already there. The signal switch and the saved
 * signal actions are process-wide, so they outlive the handler whose text turned them on.
 */
#include "frame/MessageHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/OptionTable.h"
#include "norix_api/Array.h"
#include "tervex/TvxInfo.h"

namespace morvane {

using norix_api::String;

// Names and texts alternate, so an entry must be added as a pair. Each text is the printf format
// for the variable arguments its callers pass: a changed conversion here needs the same change at
// each call that reports the name.
const char* const kBuiltInMessages[] = {
    "MRV_BEGIN_CONVERT", "Conversion of %s to %s (beginning). Name = %s.",
    "MRV_BEGIN_PROCESSING", "Processing %s (beginning).",
    "MRV_CREATE_JTBREP", "Creating JTBrep for %s.",
    "MRV_CREATE_TVXTRISTRIPSET", "\nCreating TvxTriStripSet for %s.",
    "MRV_CREATE_TVXSHAPE", "\nCreating TvxShape for %s.",
    "MRV_END_CONVERT", "Conversion of %s to %s (complete).  Name = %s.",
    "MRV_END_PROCESSING", "Processing %s (complete).",
    "MRV_QELVARIK_GPS", "Calling %s in file: %s, Line = %d",
    "MRV_NODE_LOOKUP_FAILED", "Node lookup failed in file: %s, line: %d",
    "MRV_NEW_MEM_ALLOC_FAILED", "Memory allocation (using new) failed in file: %s, line = %d",
    "MRV_NOT_IMPLEMENTED", "Not Implemented %s",
    "MRV_PART_LOOKUP_FAILED", "Part lookup failed in file: %s, line: %d",
    "MRV_PART_UNITS", "Cannot overwrite JT part units. Use original units (%s) instead.",
    "MRV_STATIC_STRING", "%s",
    "MRV_UNEXPECTED_CASE", "Unexpected case encountered: %s = %d",
    "MRV_UNEXPECTED_OBJECT_TYPE", "Unexpected object type encountered: %s = %s",
    "MRV_UNHANDLED_DATA_TYPE", "Unhandled data type encountered: %s",
    "MRV_UNKNOWN_ANNOT_TYPE", "Unknown annotation type encountered.",
    "MRV_XTBREP_FAILED", "Creation of XTBrep failed for %s.",
    "MRV_TESSELLARION_TIME", "Tessellation time: %d",
    "DBG_IN_ERROR_HANDLER", "MRV IN ERROR HANDLER: %s",
    "DBG_VARIABLE_DVALUE", "%s has a value of: %d",
    "DBG_VARIABLE_DXVALUE", "%s has a value of: %d [%x]",
};
// Halved because a message takes two strings: 46 strings make 23 pairs.
const int kBuiltInMessageCount = static_cast<int>(sizeof kBuiltInMessages / sizeof kBuiltInMessages[0] / 2);

namespace {

// The handler keeps these pointers without copying the strings, which works because literals live
// as long as the process. SetupMessageHandler passes the count as a literal 2, so the two must
// change together.
const char* const kBuiltInFilters[] = {
    "Filter message out if it contains this string",
    "Unwanted 3rd party message to filter out",
};

// ---- Conversion specifications ----

// The conversion specifications of a format in order ("%s", "%d" ...); none when the
// format is malformed or has one that reads or writes beyond its arguments (%n, '*',
// positions).
std::optional<std::vector<std::string>> ParseConversions(const char* format)
{
    // "%s = %d" gives {"%s", "%d"}. Flags, width, precision and length stay in the string, so
    // "%5d" and "%d" count as different.
    std::vector<std::string> out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        const char* begin = p++;
        // For "%%" p now stands on the second sign and the loop steps past it, so the pair takes
        // no argument and adds nothing.
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0'", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '$' || *p == '*') return std::nullopt;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
            if (*p == '*' || *p == '$') return std::nullopt;
        }
        while (*p && std::strchr("hljztL", *p)) ++p;
        // Reaching the end here means the format stops inside a conversion, as "100%" does. The
        // test for the end comes first because strchr also finds the terminating zero and would
        // accept it.
        if (!*p || !std::strchr("diouxXcfFeEgGaAsp", *p)) return std::nullopt;
        out.emplace_back(begin, p + 1);
    }
    return out;
}

// ---- Signal handler ----

bool g_signalHandlerEnabled = false;
// True while g_replacedHandlers holds the actions to put back; it guards both against saving twice
// and against restoring nothing.
bool g_signalHandlersInstalled = false;
constexpr int kSignals[] = {SIGABRT, SIGSEGV, SIGTERM};
// One slot for each entry of kSignals, at the same index; a further signal needs a further slot.
struct sigaction g_replacedHandlers[3];

// ---- The current handler ----

std::unique_ptr<MessageHandler>& Current()
{
    // Created at the first call, so it can be used whatever the order of static initialisation. It
    // owns the handler, and callers get plain pointers.
    static std::unique_ptr<MessageHandler> handler;
    return handler;
}

}  // namespace

bool ConversionsMatch(const char* format, const char* reference)
{
    if (!format || !reference) return false;
    auto a = ParseConversions(format);
    auto b = ParseConversions(reference);
    // Two malformed formats do not match each other: both must parse before the lists are
    // compared. Two formats without conversions do match, as their lists are both empty.
    return a && b && *a == *b;
}

// ---- MessageCatalogue ----

void MessageCatalogue::Set(const char* name, const char* text)
{
    if (!name) return;
    // emplace leaves an existing entry alone, so the first of two pairs with the same name wins.
    // Replacing a text therefore takes an Erase before the Set.
    entries_.emplace(name, text ? text : "");
}

bool MessageCatalogue::Get(const char* name, std::string& out) const
{
    out.clear();
    if (!name) return false;
    auto it = entries_.find(name);
    if (it == entries_.end()) return false;
    out = it->second;
    return true;
}

void MessageCatalogue::Erase(const char* name)
{
    if (name) entries_.erase(name);
}

// ---- Message file ----

namespace {

// The message file when it is a plain file; a pipe or a device would hold the operation
// (a pipe without a writer already at its opening).
std::FILE* OpenPlainText(const char* fileName)
{
    // O_NONBLOCK lets the opening of a pipe return at once, so that fstat can then turn it down.
    int fd = ::open(fileName, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    std::FILE* file = nullptr;
    // Clearing the status flags brings back blocking reads for the plain file. Once fdopen
    // succeeds the stream owns the descriptor and fclose closes both; on any failure before that
    // it is closed by hand below.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fcntl(fd, F_SETFL, 0) == 0) file = ::fdopen(fd, "r");
    if (!file) ::close(fd);
    return file;
}

}  // namespace

// Lines that do not fit the form are passed over one by one, and a file that cannot be opened
// changes nothing. The snapshot is separate from the catalogue being changed, so each line is
// checked against the text from before the file, even when an earlier line has already replaced
// it.
void LoadMessageFile(const MessageCatalogue& snapshot, const char* fileName, MessageCatalogue& catalogue)
{
    if (!fileName) return;
    std::FILE* file = OpenPlainText(fileName);
    if (!file) return;
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file)) {
        std::string line(buffer);
        // Read as text: a carriage return before the line feed is part of the line end.
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n') line.erase(line.size() - 2, 1);
        // Two slashes anywhere in a line, even within the quotes, make the whole line a comment.
        if (line == "\n" || line.find("//") != std::string::npos || line.find(':') == std::string::npos) continue;

        size_t begin = line.find_first_not_of(' ');
        if (begin == std::string::npos) continue;
        // The name ends at the first blank, so one must stand between the name and the colon;
        // "NAME:" would be looked up with its colon and not be found.
        size_t end = line.find(' ', begin);
        std::string name = line.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        std::string builtIn;
        if (!snapshot.Get(name.c_str(), builtIn)) continue;

        size_t quote = line.find('"');
        if (quote == std::string::npos) continue;
        std::string raw = line.substr(quote + 1);
        if (raw.size() < 2) continue;
        // For the line MRV_PART_UNITS : "Keep %s" the rest after the first quote has 9 characters
        // with the closing quote and line feed. Cutting 2 leaves "Keep %s", which has the single
        // %s of the built-in text and is accepted.
        raw.resize(raw.size() - 2);  // the closing quote and the line feed

        std::string text;
        for (size_t i = 0; i < raw.size(); ++i) {
            // Only a backslash before n or t is an escape; any other backslash is copied as it
            // stands.
            if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == 'n' || raw[i + 1] == 't')) {
                text += raw[i + 1] == 'n' ? '\n' : '\t';
                ++i;
            } else {
                text += raw[i];
            }
        }
        // The text becomes the format of the message's own arguments: it must take
        // exactly those, or the built-in text stays.
        if (text != builtIn && ConversionsMatch(text.c_str(), builtIn.c_str())) {
            // Set does not overwrite, so without the Erase the old text would stay.
            catalogue.Erase(name.c_str());
            catalogue.Set(name.c_str(), text.c_str());
        }
    }
    std::fclose(file);
}

// ---- MessageHandler ----

MessageHandler::MessageHandler(const char* const* pairs, int pairCount, const char* const* filters, int filterCount,
                               const char* messageFileName, const char* signalText)
{
    // Only a configuration that asks for the handler installs it; no text asks for nothing.
    ParseEnableSignalHandler(signalText);
    // The switch is process-wide: when the text leaves it alone, an earlier "TRUE" still makes
    // this handler install. Turning it off installs nothing but does not undo an earlier
    // installation; that takes RestoreSignalHandlers.
    if (SignalHandlerEnabled()) InstallSignalHandlers();
    for (int i = 0; pairs && i < pairCount; ++i) catalogue_.Set(pairs[2 * i], pairs[2 * i + 1]);
    for (int i = 0; filters && i < filterCount; ++i) filters_.push_back(filters[i]);
    if (messageFileName) {
        MessageCatalogue snapshot = catalogue_;
        LoadMessageFile(snapshot, messageFileName, catalogue_);
    }
}

// The order of the tests decides when words are combined. "none" comes last and beats "error" or
// "all", so "none error" leaves errors off. Debug is touched only by its own word: "none debug"
// turns the other three off and debug on. Kinds that no word names keep their flag.
void MessageHandler::ApplyWords(const char* words, unsigned char* flags)
{
    if (std::strstr(words, "error")) flags[kErrorMessage] = 1;
    if (std::strstr(words, "warning")) flags[kWarningMessage] = 1;
    if (std::strstr(words, "info")) flags[kInfoMessage] = 1;
    if (std::strstr(words, "debug")) flags[kDebugMessage] = 1;
    if (std::strstr(words, "all")) flags[kErrorMessage] = flags[kWarningMessage] = flags[kInfoMessage] = 1;
    if (std::strstr(words, "none")) flags[kErrorMessage] = flags[kWarningMessage] = flags[kInfoMessage] = 0;
}

void MessageHandler::SetConsoleReporting(const char* words)
{
    if (!words) return;
    ApplyWords(words, console_);
    // "none_tvx_off" also contains "none", so ApplyWords has already turned errors, warnings and
    // information off.
    if (std::strstr(words, "none_tvx_off"))
        for (int code : {1, 16, 256, 4096}) TvxInfo::setFilter(code);
}

void MessageHandler::SetLogReporting(const char* words)
{
    if (words) ApplyWords(words, log_);
}

// Compares with the name of the message, not with its formatted text, and needs a name that is not
// null; Report puts an empty one in its place before calling.
bool MessageHandler::IsFiltered(const char* name) const
{
    for (const char* filter : filters_)
        if (filter && std::strcmp(filter, name) == 0) return true;
    return false;
}

void MessageHandler::Report(MessageKind kind, const char* name, va_list args)
{
    // The two sets of flags do not lead to separate outputs. A message goes on when either allows
    // its kind, so silencing a kind takes both flags at 0.
    if (!console_[kind] && !log_[kind]) return;
    if (!name) name = "";
    if (IsFiltered(name)) return;

    std::string text;
    auto entry = catalogue_.Entries().find(name);
    if (entry != catalogue_.Entries().end()) {
        const std::string& format = entry->second;
        if (!format.empty()) {
            // Room for the format plus 1000 bytes: "Tessellation time: %d" has 21 characters and
            // gets 1021. vsnprintf cuts longer results and still terminates them.
            std::vector<char> buffer(format.size() + 1000);
            std::vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
            text = buffer.data();
        }
    } else if (kind == kErrorMessage) {
        // An unknown name is itself the text of an error. For the other kinds the text stays
        // empty, which gives the callback an empty string or prints a blank line.
        text = name;
    }

    if (MessageCallback callback = callbacks_[kind]) {
        // Debug messages without a callback are dropped instead of printed.
        callback(text.c_str());
    } else if (kind != kDebugMessage) {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
    }
}

void MessageHandler::Error(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    Report(kErrorMessage, name, args);
    va_end(args);
}

void MessageHandler::Warning(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    Report(kWarningMessage, name, args);
    va_end(args);
}

void MessageHandler::Info(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    Report(kInfoMessage, name, args);
    va_end(args);
}

void MessageHandler::Debug(const char* name, ...)
{
    va_list args;
    va_start(args, name);
    Report(kDebugMessage, name, args);
    va_end(args);
}

// ---- The process-wide handler ----

MessageHandler* CreateMessageHandler(const char* const* pairs, int pairCount, const char* const* filters,
                                     int filterCount, const char* messageFileName, const char* signalText)
{
    auto handler =
        std::make_unique<MessageHandler>(pairs, pairCount, filters, filterCount, messageFileName, signalText);
    // The new handler is complete before the old one is destroyed here. Pointers that
    // GetMessageHandler returned earlier are invalid from this point on.
    Current() = std::move(handler);
    return Current().get();
}

MessageHandler* GetMessageHandler() { return Current().get(); }

void SetupMessageHandler(const norix_api::Configuration* configuration)
{
    using Callbacks = norix_api::Array<MessageCallback>;
    const Callbacks* callbacks = nullptr;
    // A copy of its own, since text is used again for the reporting words further down.
    std::string fileName;
    String text;
    if (configuration) {
        callbacks = static_cast<const Callbacks*>(configuration->GetPointer(
            "adapters/JT/logging/MessageHandlingFunctions", norix_api::Configuration::kCallbackLabel));
        if (configuration->Get("adapters/JT/logging/MessageFileName", text) && !text.IsEmpty())
            fileName = text.ToUtf8();
    }

    ConfigOptionSet options;
    BuildOptions(&options, configuration);
    // FindOption's result is used without a check because BuildOptions adds this option to each
    // set it builds, with or without a configuration. Its default "FALSE" switches the signal
    // handler off.
    std::string signalText = FindOption(&options, "adapters/JT/general/EnableSignalHandler")->GetString().ToUtf8();

    MessageHandler* handler =
        CreateMessageHandler(kBuiltInMessages, kBuiltInMessageCount, kBuiltInFilters, 2,
                             fileName.empty() ? nullptr : fileName.c_str(), signalText.c_str());

    // The host's array holds the debug, information, warning and error reporters in
    // this order; a shorter array sets only what it holds.
    if (callbacks) {
        const size_t n = callbacks->Count();
        if (n > 0) handler->SetDebugCallback((*callbacks)[0]);
        if (n > 1) handler->SetInfoCallback((*callbacks)[1]);
        if (n > 2) handler->SetWarningCallback((*callbacks)[2]);
        if (n > 3) handler->SetErrorCallback((*callbacks)[3]);
    }
    if (configuration && configuration->Get("adapters/JT/logging/LogReporting", text) && !text.IsEmpty())
        handler->SetLogReporting(text.ToUtf8().c_str());
    if (configuration && configuration->Get("adapters/JT/logging/ConsoleReporting", text) && !text.IsEmpty())
        handler->SetConsoleReporting(text.ToUtf8().c_str());
}

// ---- Signal handler ----

void ParseEnableSignalHandler(const char* text)
{
    if (!text) return;
    if (std::strcmp(text, "true") == 0 || std::strcmp(text, "TRUE") == 0) g_signalHandlerEnabled = true;
    else if (std::strcmp(text, "false") == 0 || std::strcmp(text, "FALSE") == 0) g_signalHandlerEnabled = false;
}

bool SignalHandlerEnabled() { return g_signalHandlerEnabled; }

void InstallSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // A repeated call passes no place for the old action. Otherwise OnSignal itself would be saved
    // as the replaced handler and the host's own would be lost.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, g_signalHandlersInstalled ? nullptr : &g_replacedHandlers[i]);
    g_signalHandlersInstalled = true;
}

void RestoreSignalHandlers()
{
    if (!g_signalHandlersInstalled) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &g_replacedHandlers[i], nullptr);
    g_signalHandlersInstalled = false;
}

void OnSignal(int signal)
{
    // Only async-signal-safe calls here: the text is built by hand and written at once.
    static constexpr char kPrefix[] = " Caught signal = ";
    // The prefix takes 17 bytes, the number at most 10 and the line feed 1, so 28 of the 64 are
    // ever used.
    char text[64];
    size_t n = 0;
    for (; n + 1 < sizeof kPrefix; ++n) text[n] = kPrefix[n];
    char digits[12];
    size_t d = 0;
    unsigned value = signal < 0 ? 0u : static_cast<unsigned>(signal);
    do {
        // Digits come out last first: 15 is stored as '5', '1', and the loop below copies them
        // backwards. The do loop makes sure that 0 still gives one digit.
        digits[d++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && d < sizeof digits);
    while (d) text[n++] = digits[--d];
    text[n++] = '\n';
    ssize_t written = ::write(STDOUT_FILENO, text, n);
    (void)written;
    // _exit ends the process without running exit handlers or flushing stdio, neither of which may
    // be done from a signal handler; text still buffered in stdout is lost.
    _exit(1);
}

}  // namespace morvane
