#pragma once

#include "platform/StandardDialogs.h"

#include <functional>
#include <string>
#include <vector>

// Answers every open-file, save-file, colour and folder dialog while it
// lives, recording each request, so that no dialog ever waits under test.
// The previous answerer is not kept: answerers do not nest.
class DialogAnswerer {
public:
    struct Answer {
        bool ok = false; // false: the user cancelled
        std::string path; // file or folder chosen (UTF-8)
        platform::ColorRef color = 0; // colour chosen
        int32_t filterIndex = 0; // filter chosen; 0 keeps the request's
    };

    DialogAnswerer(); // cancels every dialog
    explicit DialogAnswerer(Answer answer);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    void setAnswer(Answer a) { answer = std::move(a); }
    // Runs while a dialog is up, before it is answered: what a user's input
    // to the program's own windows would do meanwhile.
    void setWhileOpen(std::function<void(const platform::StandardDialogRequest&)> f)
    {
        whileOpen = std::move(f);
    }

    const std::vector<platform::StandardDialogRequest>& requests() const { return asked; }
    void clear() { asked.clear(); }

private:
    Answer answer;
    std::function<void(const platform::StandardDialogRequest&)> whileOpen;
    std::vector<platform::StandardDialogRequest> asked;
};
