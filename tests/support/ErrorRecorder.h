#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Switches the error reporter to record every reported code and signature
// instead of acting on it; the previous mode and callback come back at
// destruction. Recorders nest: the innermost one records.
class ErrorRecorder {
public:
    struct Report {
        int32_t code;
        std::string signature;
        bool operator==(const Report&) const = default;
    };

    ErrorRecorder();
    ~ErrorRecorder();
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    const std::vector<Report>& reports() const { return recorded; }
    std::vector<int32_t> codes() const;
    bool empty() const { return recorded.empty(); }
    bool hasCode(int32_t code) const;
    void clear() { recorded.clear(); }

private:
    static void record(int32_t code, const char* signature);

    std::vector<Report> recorded;
    ErrorRecorder* outer;
    int32_t previousMode;
    void (*previousCallback)(int32_t, const char*);
};
