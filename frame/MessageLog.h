#pragma once

// The process-wide log of numbered messages and the reporting base of every
// converting object.

#include <cstdarg>
#include <ostream>

#include "frame/Options.h"
#include "norix_api/Configuration.h"
#include "norix_api/Result.h"

namespace morvane {

// One output stream and one threshold per kind of message. A null stream is
// standard output. A message is written when the number it is reported with is at
// least the threshold of its kind.
class MessageLog {
public:
    // Formatted messages longer than this (terminator included) are cut.
    static constexpr size_t kMessageLength = 1000;

    explicit MessageLog(std::ostream* stream = nullptr);
    virtual ~MessageLog();

    // The level and the format of a message; both leave the out-argument alone here.
    virtual void GetLevel(int id, int& level) const;
    virtual void GetFormat(int id, const char*& format) const;

    void SetErrorLevel(int level) { errorLevel = level; }
    void SetWarningLevel(int level) { warningLevel = level; }
    void SetInfoLevel(int level) { infoLevel = level; }
    // Stored only: nothing is written as debug output.
    void SetDebugLevel(int level) { debugLevel = level; }
    int GetErrorLevel() const { return errorLevel; }
    int GetWarningLevel() const { return warningLevel; }
    int GetInfoLevel() const { return infoLevel; }
    int GetDebugLevel() const { return debugLevel; }
    std::ostream* GetStream() const { return errorStream; }

    void Error(int level, const char* format, va_list args);
    void Warning(int level, const char* format, va_list args);
    void Info(int level, const char* format, va_list args);

    // One line holding only the formatted text, flushed.
    static void Write(std::ostream* stream, const char* format, va_list args);

private:
    std::ostream* errorStream;
    std::ostream* warningStream;
    std::ostream* infoStream;
    [[maybe_unused]] std::ostream* debugStream;  // kept beside the others; nothing writes debug lines yet
    int errorLevel = 0;
    int warningLevel = 0;
    int infoLevel = 0;
    int debugLevel = 0;
};

// The log of the adapter's numbered messages (JTMessageTable).
class JTMessageLog : public MessageLog {
public:
    JTMessageLog() : MessageLog(nullptr) {}
    explicit JTMessageLog(std::ostream* stream) : MessageLog(stream) {}

    void GetLevel(int id, int& level) const override;
    void GetFormat(int id, const char*& format) const override;
};

struct JTMessageRow {
    int id;
    int level;
    const char* format;
};
extern const JTMessageRow JTMessageTable[];
extern const int JTMessageTableCount;

// The format of a numbered message, or null when the table has none.
const char* FindMessageFormat(int id);

// Base of the converting objects: the operation's option set and the process-wide
// log, both borrowed, either of them possibly null.
class JTBase {
public:
    JTBase(ConfigOptionSet* options, MessageLog* log) : options(options), log(log) {}

    // Numbered messages with the arguments of their format; nothing without a log.
    void Error(int id, ...);
    void Warning(int id, ...);
    void Info(int id, ...);
    // Adds an error with the message number as its code and the formatted message as
    // its text to result, and logs it as an error when there is a log. Returns a copy
    // of result.
    norix_api::Result ReportError(norix_api::Result& result, int id, ...);

    ConfigOptionSet* GetOptions() const { return options; }
    MessageLog* GetLog() const { return log; }

protected:
    ConfigOptionSet* options;
    MessageLog* log;
};

// Sets up the process-wide log from an operation's configuration: an absent switch
// keeps the log in force; a switch other than "ON" installs a standard-output log;
// "ON" opens the log file and fixes log and thresholds for the rest of the process.
void SetupMessageLog(const norix_api::Configuration* configuration);
// The process-wide log, null until a configuration has asked for one.
MessageLog* CurrentMessageLog();

}  // namespace morvane
