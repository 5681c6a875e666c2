/*
 * Translates each toolkit fault of a list into one error of the result. The code and category
 * choose the error code, the severity is mapped by a table of its own, and the message is followed
 * by the context when there is one.
 */
#include "frame/ToolkitFaults.h"

#include "frame/TextConversions.h"

namespace morvane {

namespace {

int ErrorCode(int code, int category)
{
    switch (code) {
    case 1: case 34: case 44: case 45: case 46: case 47: case 48: return 17;
    case 2: return 257;
    case 14: return 8;
    case 26: case 62: case 63: case 64: return 19;
    case 27: return 6;
    case 49: return 258;
    default: break;
    }
    // The switch above has taken its exceptions out of this range. Code 10 becomes 5 in category
    // 2, 4 in category 1 and 2 otherwise; code 70 is outside the range and becomes 1.
    if (code >= 3 && code <= 69) return category == 2 ? 5 : category == 1 ? 4 : 2;
    return 1;
}

int ErrorSeverity(int severity)
{
    switch (severity) {
    case 1: return 3;
    case 2: return 2;
    case 3: return 1;
    case 4: return 4;
    default: return 0;
    }
}

}  // namespace

void ReportToolkitFaults(const TvxEntityRef& faults, norix_api::Result* result)
{
    auto* list = faults.As<TvxEntityList>();
    if (!list || !result) return;
    for (int i = 0; i < list->count(); ++i) {
        auto* fault = TvxCast<TvxFault>((*list)[i]);
        if (!fault) continue;
        int code = 0, severity = 0, category = 0;
        TvxString message, context;
        fault->getCode(code);
        fault->getSeverity(severity);
        fault->getCategory(category);
        fault->getMessage(message);
        fault->getContext(context);
        norix_api::String text;
        ToNorixString(message, text, false);
        if (!context.isEmpty()) {
            norix_api::String contextText;
            ToNorixString(context, contextText, false);
            text += norix_api::String("\nContext information: ") + contextText;
        }
        result->AddError(ErrorCode(code, category), ErrorSeverity(severity), text);
    }
}

}  // namespace morvane
