/*
 * Writes numbered messages as single lines to a file or standard output, and turns reported errors
 * into results. A JTBase object asks its log for the format of a number, then hands number and
 * format back to the log, which compares the number with a threshold before it formats and writes.
 * SetupMessageLog decides which log new objects borrow. It keeps a replaced log alive, because
 * objects hold plain pointers to it.
 */
#include "frame/MessageLog.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

using norix_api::String;

// The id finds the row, and the order of rows does not matter. Numbers may be missing: there is no
// row 2, so a message reported as 2 has no format. The level is only what GetLevel returns; the
// thresholds are compared with the id that JTBase passes.
const JTMessageRow JTMessageTable[] = {
    {0, 0, "None"},
    {1, 0, "%s"},
    {3, 0, "Calling %s File = %s line = %d"},
    {4, 0, "New Failed File = %s line = %d"},
    {5, 0, "Part Lookup Failed File = %s line = %d"},
    {6, 0, "Node Lookup Failed File = %s line = %d"},
    {7, 1, "%s"},
    {8, 1, "Unhandled Data Type %s"},
    {9, 1, "Unexpected Case %s = %d"},
    {10, 1, "Unexpected Object Type %s = %s"},
    {11, 1, "Not Implemented %s"},
    {12, 1, "%s"},
    {13, 1, "Processing %s"},
    {14, 1, "Processed %s"},
    {15, 1, "Converting %s to %s name = %s"},
    {16, 1, "Converted %s to %s name = %s"},
    {17, 1, "%s"},
};
const int JTMessageTableCount = static_cast<int>(sizeof JTMessageTable / sizeof JTMessageTable[0]);

namespace {

const JTMessageRow* FindRow(int id)
{
    for (const JTMessageRow& row : JTMessageTable)
        if (row.id == id) return &row;
    return nullptr;
}

// Uses up args, so a caller that needs the arguments again must start a new list.
std::string FormatMessage(const char* format, va_list args)
{
    char buffer[MessageLog::kMessageLength];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

// Wraps an argument list around text that is already formatted, as MessageLog::Error takes only a
// va_list.
void LogError(MessageLog* log, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    log->Error(level, format, args);
    va_end(args);
}

}  // namespace

const char* FindMessageFormat(int id)
{
    const JTMessageRow* row = FindRow(id);
    return row ? row->format : nullptr;
}

// ---- MessageLog ----

MessageLog::MessageLog(std::ostream* stream)
    : errorStream(stream), warningStream(stream), infoStream(stream), debugStream(stream)
{
}

MessageLog::~MessageLog() = default;

void MessageLog::GetLevel(int, int&) const {}
void MessageLog::GetFormat(int, const char*&) const {}

void MessageLog::Error(int level, const char* format, va_list args)
{
    // JTBase passes the message id as the level: with an error threshold of 9, message 8 is
    // dropped and message 9 is written.
    if (level >= errorLevel) Write(errorStream, format, args);
}

void MessageLog::Warning(int level, const char* format, va_list args)
{
    if (level >= warningLevel) Write(warningStream, format, args);
}

void MessageLog::Info(int level, const char* format, va_list args)
{
    if (level >= infoLevel) Write(infoStream, format, args);
}

void MessageLog::Write(std::ostream* stream, const char* format, va_list args)
{
    // A number without a format ends here and leaves no line, not even an empty one.
    if (!format) return;
    std::string text = FormatMessage(format, args);
    if (stream) {
        *stream << text << std::endl;
    } else {
        std::fputs(text.c_str(), stdout);
        std::fputc('\n', stdout);
    }
}

void JTMessageLog::GetLevel(int id, int& level) const
{
    if (const JTMessageRow* row = FindRow(id)) level = row->level;
}

void JTMessageLog::GetFormat(int id, const char*& format) const
{
    if (const JTMessageRow* row = FindRow(id)) format = row->format;
}

// ---- JTBase ----

namespace {

const char* LogFormat(const MessageLog* log, int id)
{
    // Set to null first because GetFormat leaves it untouched for an unknown number.
    const char* format = nullptr;
    log->GetFormat(id, format);
    return format;
}

}  // namespace

void JTBase::Error(int id, ...)
{
    if (!log) return;
    va_list args;
    va_start(args, id);
    log->Error(id, LogFormat(log, id), args);
    va_end(args);
}

void JTBase::Warning(int id, ...)
{
    if (!log) return;
    va_list args;
    va_start(args, id);
    log->Warning(id, LogFormat(log, id), args);
    va_end(args);
}

void JTBase::Info(int id, ...)
{
    if (!log) return;
    va_list args;
    va_start(args, id);
    log->Info(id, LogFormat(log, id), args);
    va_end(args);
}

norix_api::Result JTBase::ReportError(norix_api::Result& result, int id, ...)
{
    // Without a log the error is still reported: the log only decides what is written.
    const char* format = log ? LogFormat(log, id) : FindMessageFormat(id);
    // Stays empty when the number has no format; the result still gets the number as its code, but
    // nothing is logged.
    std::string text;
    if (format) {
        va_list args;
        va_start(args, id);
        text = FormatMessage(format, args);
        va_end(args);
    }
    // Passed as an argument of "%s", since names within the text may contain percent signs that
    // must not be read as conversions again.
    if (log && format) LogError(log, id, "%s", text.c_str());
    result.Merge(norix_api::Result(id, String(text)));
    return result;
}

// ---- The process-wide log ----

namespace {

struct LogState {
    // Declared before the logs so that it is destroyed after them; they hold a plain pointer to
    // this stream.
    std::unique_ptr<std::ofstream> file;
    std::unique_ptr<MessageLog> current;
    // A standard-output log that a file log replaced; objects of the operation that
    // made it may still hold it.
    std::unique_ptr<MessageLog> retired;
    bool fileSetUp = false;
};

LogState& State()
{
    static LogState state;
    return state;
}

int Threshold(const norix_api::Configuration* configuration, const char* key, int fallback)
{
    String text;
    int32_t value = fallback;
    if (configuration->Get(key, text) && ScanInt(text, value)) return value;
    // Returns the fallback itself, not value, which a failed scan might have changed.
    return fallback;
}

}  // namespace

MessageLog* CurrentMessageLog() { return State().current.get(); }

void SetupMessageLog(const norix_api::Configuration* configuration)
{
    LogState& state = State();
    // Once "ON" has been handled, later configurations change neither the log nor its thresholds.
    if (!configuration || state.fileSetUp) return;
    String sw;
    if (!configuration->Get("adapters/JT/logging/Switch", sw)) return;

    if (sw != String("ON")) {
        // A standard-output log has thresholds 0 and no stream, so the one in force
        // already is a fresh one; keeping it leaves no object of an enclosing
        // operation with a dangling log.
        if (!state.current) state.current = std::make_unique<JTMessageLog>();
        return;
    }

    String name("Morvane.log");
    configuration->Get("adapters/JT/logging/FileName", name);
    auto file = std::make_unique<std::ofstream>(name.ToUtf8(), std::ios::out | std::ios::trunc);
    std::ostream* stream = nullptr;
    // If the file cannot be opened the stream stays null and the log writes to standard output.
    // The set-up still counts as done, so no later operation tries again.
    if (file->is_open()) {
        stream = file.get();
        state.file = std::move(file);
    }
    auto log = std::make_unique<JTMessageLog>(stream);
    log->SetErrorLevel(Threshold(configuration, "adapters/JT/logging/ErrorLevel", 1));
    log->SetWarningLevel(Threshold(configuration, "adapters/JT/logging/WarningLevel", 0));
    log->SetInfoLevel(Threshold(configuration, "adapters/JT/logging/InfoLevel", 0));
    log->SetDebugLevel(Threshold(configuration, "adapters/JT/logging/DebugLevel", 0));
    // One slot is enough: this line runs at most once in a process, because fileSetUp is set right
    // after.
    state.retired = std::move(state.current);
    state.current = std::move(log);
    state.fileSetUp = true;
}

}  // namespace morvane
