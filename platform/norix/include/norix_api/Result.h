#pragma once

#include <memory>
#include <vector>

#include "norix_api/Export.h"
#include "norix_api/String.h"

namespace norix_api {

// Severities on the SDK's scale: 0 and 1 are notes, 2 an error, 3 and above severe.
struct Error {
    int code = 0;
    int severity = 2;
    String message;
};

// The outcome of a step: a list of errors. It is ok while it holds no error of
// severity 2 or higher. Copies share their list until one of them changes.
class NORIX_API Result {
public:
    static constexpr int kDefaultSeverity = 2;

    Result() = default;
    Result(int code, const String& message, int severity = kDefaultSeverity);

    void AddError(int code, int severity, const String& message);
    // Appends the errors of other, in order.
    Result& Merge(const Result& other);

    bool Ok() const { return maxSeverity_ < 2; }
    bool IsEmpty() const { return Count() == 0; }
    size_t Count() const { return errors_ ? errors_->size() : 0; }
    const Error& GetError(size_t i) const { return (*errors_)[i]; }
    int MaxSeverity() const { return maxSeverity_; }
    // First error with this code, or null.
    const Error* FindCode(int code) const;
    void Clear();

    std::vector<Error>::const_iterator begin() const;
    std::vector<Error>::const_iterator end() const;

private:
    std::vector<Error>& Own();

    std::shared_ptr<std::vector<Error>> errors_;
    int maxSeverity_ = -1;
};

}  // namespace norix_api
