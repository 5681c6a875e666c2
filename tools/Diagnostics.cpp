/*
 * Sends diagnostics to standard error, filtered by verbosity. An OperationReport brackets one
 * adapter operation: its constructor publishes the Diagnostics for the message callbacks, writes
 * the callback table and the fault stream into the configuration, and redirects standard output.
 * It must therefore exist before the operation runs, with that same configuration, and Print is
 * called while it still lives.
 */
#include "Diagnostics.h"

#include <unistd.h>

#include <cstdio>

#include "norix_api/Array.h"
#include "tervex/Tvx.h"

namespace plmxmljt {

namespace {

// The adapter's reporters of named messages, in the order it reads them.
using MessageCallback = void (*)(const char* text);
// Non-null only while an OperationReport lives; without it OnDebug, OnInfo and OnWarning stay
// silent. The destructor clears it rather than restoring an earlier value, so reports must not
// nest.
const Diagnostics* g_current = nullptr;

void Line(const char* kind, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", kind, text);
}

void OnDebug(const char* text)
{
    if (g_current && g_current->Level() == Verbosity::Verbose) Line("debug", text);
}
void OnInfo(const char* text)
{
    if (g_current && g_current->Level() == Verbosity::Verbose) Line("info", text);
}
void OnWarning(const char* text)
{
    if (g_current && g_current->Level() != Verbosity::Quiet) Line("warning", text);
}
void OnError(const char* text) { Line("error", text); }

const norix_api::Array<MessageCallback>& Reporters()
{
    // Static, because the configuration keeps only this array's address.
    static const norix_api::Array<MessageCallback> reporters = [] {
        norix_api::Array<MessageCallback> a;
        for (MessageCallback c : {OnDebug, OnInfo, OnWarning, OnError}) a.Append(c);
        return a;
    }();
    return reporters;
}

constexpr int kToolkitErrors = 1;

}  // namespace

void Diagnostics::Error(const std::string& text) const { std::fprintf(stderr, "plmxml-jt: %s\n", text.c_str()); }

void Diagnostics::Warning(const std::string& text) const
{
    if (verbosity_ != Verbosity::Quiet) std::fprintf(stderr, "plmxml-jt: warning: %s\n", text.c_str());
}

void Diagnostics::Info(const std::string& text) const
{
    if (verbosity_ == Verbosity::Verbose) std::fprintf(stderr, "plmxml-jt: %s\n", text.c_str());
}

void Diagnostics::Print(const norix_api::Result& result) const
{
    for (const norix_api::Error& e : result) {
        // RunOperation's severity 3 prints as "error"; errors pass both filters below, so even
        // Quiet shows them.
        const char* kind = e.severity >= 2 ? "error" : e.severity == 1 ? "warning" : "info";
        if (e.severity == 1 && verbosity_ == Verbosity::Quiet) continue;
        if (e.severity <= 0 && verbosity_ != Verbosity::Verbose) continue;
        std::fprintf(stderr, "%s %d: %s\n", kind, e.code, e.message.ToUtf8().c_str());
    }
}

OperationReport::OperationReport(const Diagnostics& diagnostics, norix_api::Configuration& configuration)
    : diagnostics_(diagnostics)
{
    g_current = &diagnostics;
    configuration.SetPointer("adapters/JT/logging/MessageHandlingFunctions",
                             const_cast<norix_api::Array<MessageCallback>*>(&Reporters()));
    configuration.SetPointer("adapters/JT/Tervex/InfoStreams/Error", static_cast<std::ostream*>(&toolkitFaults_));
    // Text already buffered belongs to the real standard output; flushed after dup2, it would land
    // on standard error.
    std::fflush(stdout);
    savedStdout_ = dup(STDOUT_FILENO);
    if (savedStdout_ >= 0) dup2(STDERR_FILENO, STDOUT_FILENO);
}

OperationReport::~OperationReport()
{
    // The adapter's buffered text must leave while descriptor 1 still points at standard error.
    std::fflush(stdout);
    if (savedStdout_ >= 0) {
        dup2(savedStdout_, STDOUT_FILENO);
        close(savedStdout_);
    }
    // The toolkit keeps the stream it was given; this one ends here.
    if (TvxInfo::getStream(kToolkitErrors) == &toolkitFaults_) TvxInfo::setStream(kToolkitErrors, nullptr);
    g_current = nullptr;
}

void OperationReport::Print(const norix_api::Result& result)
{
    diagnostics_.Print(result);
    const bool verbose = diagnostics_.Level() == Verbosity::Verbose;
    if (result.Ok() && !verbose) return;
    std::istringstream lines(toolkitFaults_.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) std::fprintf(stderr, "  %s: %s\n", result.Ok() ? "toolkit" : "cause", line.c_str());
    // Emptied so that a second Print does not repeat these lines; the early return above leaves
    // them stored.
    toolkitFaults_.str("");
}

}  // namespace plmxmljt
