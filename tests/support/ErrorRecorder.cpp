/*
 * Keeps a stack of recorders linked through outer, with the innermost in activeRecorder. The
 * reporter takes a plain function, so record() finds its object through that global.
 */
#include "support/ErrorRecorder.h"

#include "core/KError.h"

#include <algorithm>

namespace {

ErrorRecorder* activeRecorder = nullptr;

}

ErrorRecorder::ErrorRecorder()
    : outer(activeRecorder)
    , previousMode(getErrorMode())
    , previousCallback(getErrorCallback())
{
    activeRecorder = this;
    setErrorCallback(&ErrorRecorder::record);
    setErrorMode(kErrorModeCallback);
}

ErrorRecorder::~ErrorRecorder()
{
    // Recorders must end in reverse order of creation, or activeRecorder would point at one
    // already gone.
    activeRecorder = outer;
    if (previousCallback)
        setErrorCallback(previousCallback);
    else
        clearErrorCallback();
    setErrorMode(previousMode);
}

std::vector<int32_t> ErrorRecorder::codes() const
{
    std::vector<int32_t> result;
    for (const auto& report : recorded)
        result.push_back(report.code);
    return result;
}

bool ErrorRecorder::hasCode(int32_t code) const
{
    return std::any_of(recorded.begin(), recorded.end(), [code](const Report& r) { return r.code == code; });
}

void ErrorRecorder::record(int32_t code, const char* signature)
{
    // A null signature is stored as empty text.
    if (activeRecorder)
        activeRecorder->recorded.push_back({ code, signature ? signature : "" });
}
