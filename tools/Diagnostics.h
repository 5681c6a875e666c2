#pragma once

// What the host tells its user: every diagnostic goes to standard error, so that
// standard output holds only the results of info, options and dump.

#include <sstream>
#include <string>

#include "norix_api/Configuration.h"
#include "norix_api/Result.h"

namespace plmxmljt {

// --quiet: errors only; the default: warnings too; --verbose: information as well,
// and every text the toolkit reported.
enum class Verbosity { Quiet, Normal, Verbose };

class Diagnostics {
public:
    explicit Diagnostics(Verbosity verbosity) : verbosity_(verbosity) {}

    Verbosity Level() const { return verbosity_; }

    // The host's own: "plmxml-jt: ...", "plmxml-jt: warning: ...".
    void Error(const std::string& text) const;
    void Warning(const std::string& text) const;
    void Info(const std::string& text) const;

    // The errors of an adapter's result by severity: "info N: ...", "warning N: ...", "error N: ...".
    void Print(const norix_api::Result& result) const;

private:
    Verbosity verbosity_;
};

// For the length of one operation: the adapter's named messages come to the host's
// diagnostics, the toolkit's fault texts are kept, and what the adapter writes to
// standard output goes to standard error.
class OperationReport {
public:
    OperationReport(const Diagnostics& diagnostics, norix_api::Configuration& configuration);
    ~OperationReport();
    OperationReport(const OperationReport&) = delete;
    OperationReport& operator=(const OperationReport&) = delete;

    // The result, then the toolkit's texts: all of them when verbose, else only when
    // the adapter reported that a JT file could not be imported or exported.
    void Print(const norix_api::Result& result);

private:
    const Diagnostics& diagnostics_;
    std::ostringstream toolkitFaults_;
    int savedStdout_ = -1;
};

}  // namespace plmxmljt
