#pragma once

// Named messages ("MRV_PART_UNITS" ...) reach the host's callbacks, or standard
// output when the host gave none, through the process-wide message handler.

#include <cstdarg>
#include <map>
#include <string>
#include <vector>

#include "norix_api/Configuration.h"

namespace morvane {

// A host's reporter of one kind of message.
using MessageCallback = void (*)(const char* text);

// Message names to format texts, ordered by the bytes of the names.
class MessageCatalogue {
public:
    // Adds the pair unless the name is present already.
    void Set(const char* name, const char* text);
    // True and the text when present; false and an empty text otherwise.
    bool Get(const char* name, std::string& out) const;
    void Erase(const char* name);
    size_t Count() const { return entries_.size(); }
    const std::map<std::string, std::string>& Entries() const { return entries_; }

private:
    std::map<std::string, std::string> entries_;
};

enum MessageKind { kErrorMessage = 0, kWarningMessage = 1, kInfoMessage = 2, kDebugMessage = 3 };

class MessageHandler {
public:
    // pairs holds pairCount (name, text) pairs one after the other. The filters are
    // kept as given, not copied. A null signalText counts as "true".
    MessageHandler(const char* const* pairs, int pairCount, const char* const* filters, int filterCount,
                   const char* messageFileName, const char* signalText);
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    void SetErrorCallback(MessageCallback callback) { callbacks_[kErrorMessage] = callback; }
    void SetWarningCallback(MessageCallback callback) { callbacks_[kWarningMessage] = callback; }
    void SetInfoCallback(MessageCallback callback) { callbacks_[kInfoMessage] = callback; }
    void SetDebugCallback(MessageCallback callback) { callbacks_[kDebugMessage] = callback; }

    // Reporting words ("error", "warning", "info", "debug", "all", "none"; on the
    // console also "none_tvx_off"), each found anywhere in the text, case-sensitively.
    void SetConsoleReporting(const char* words);
    void SetLogReporting(const char* words);

    // Report message name with the arguments of its catalogue text.
    void Error(const char* name, ...);
    void Warning(const char* name, ...);
    void Info(const char* name, ...);
    void Debug(const char* name, ...);

    // True when name equals one of the filter strings.
    bool IsFiltered(const char* name) const;

    const MessageCatalogue& GetCatalogue() const { return catalogue_; }
    bool ConsoleFlag(MessageKind kind) const { return console_[kind] != 0; }
    bool LogFlag(MessageKind kind) const { return log_[kind] != 0; }
    MessageCallback Callback(MessageKind kind) const { return callbacks_[kind]; }

private:
    void Report(MessageKind kind, const char* name, va_list args);
    static void ApplyWords(const char* words, unsigned char* flags);

    std::vector<const char*> filters_;
    MessageCatalogue catalogue_;
    unsigned char console_[4] = {1, 1, 1, 1};
    unsigned char log_[4] = {1, 1, 1, 1};
    MessageCallback callbacks_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Builds the handler of a read or write operation from its configuration and makes
// it the current one.
void SetupMessageHandler(const norix_api::Configuration* configuration);
// Makes a new handler the current one in place of the previous one, and returns it.
MessageHandler* CreateMessageHandler(const char* const* pairs, int pairCount, const char* const* filters,
                                     int filterCount, const char* messageFileName, const char* signalText);
// The current handler; null before the first set-up.
MessageHandler* GetMessageHandler();

// The built-in catalogue: kBuiltInMessageCount (name, text) pairs.
extern const char* const kBuiltInMessages[];
extern const int kBuiltInMessageCount;

// Applies a message file: lines "NAME : "text"" change the texts of names the
// snapshot holds. A text is taken only when its conversion specifications are those
// of the text it replaces, in the same order.
void LoadMessageFile(const MessageCatalogue& snapshot, const char* fileName, MessageCatalogue& catalogue);
// True when format has the conversion specifications of reference, in the same order.
bool ConversionsMatch(const char* format, const char* reference);

// "true"/"TRUE" and "false"/"FALSE" set the process-wide signal-handler switch;
// any other text, an empty one or none leaves it (it is off when the library loads).
void ParseEnableSignalHandler(const char* text);
bool SignalHandlerEnabled();
// Installs OnSignal for SIGABRT, SIGSEGV and SIGTERM, keeping the handlers it replaces.
void InstallSignalHandlers();
// Puts back the handlers that InstallSignalHandlers replaced; run at unload.
void RestoreSignalHandlers();
// Prints " Caught signal = N" and ends the process with status 1 (async-signal-safe).
void OnSignal(int signal);

}  // namespace morvane
