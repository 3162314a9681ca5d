#pragma once

#include "platform/MessageBox.h"

#include <functional>
#include <string>
#include <vector>

// Answers every message box while it lives, recording each one, so that no
// box ever waits under test. The previous answerer is not kept: answerers do
// not nest.
class MessageBoxAnswerer {
public:
    struct Box {
        std::string caption;
        std::string text;
        platform::MessageBoxIcon icon;
        platform::MessageBoxButtons buttons;
        platform::MessageBoxButton defaultButton;
    };

    explicit MessageBoxAnswerer(platform::MessageBoxButton answer = platform::MessageBoxButton::Ok);
    ~MessageBoxAnswerer();
    MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
    MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

    void setAnswer(platform::MessageBoxButton button) { answer = button; }
    // Runs while a box is up, before it is answered.
    void setWhileOpen(std::function<void(const platform::MessageBoxRequest&)> f) { whileOpen = std::move(f); }
    const std::vector<Box>& boxes() const { return shown; }
    void clear() { shown.clear(); }

private:
    platform::MessageBoxButton answer;
    std::function<void(const platform::MessageBoxRequest&)> whileOpen;
    std::vector<Box> shown;
};
