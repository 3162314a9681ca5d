/*
 * Installs one process-wide callback that answers dialogs. It captures this, so the destructor
 * must remove it before the object goes.
 */
#include "support/DialogAnswerer.h"

DialogAnswerer::DialogAnswerer(Answer a)
    : answer(std::move(a))
{
    platform::setStandardDialogAnswerer([this](platform::StandardDialogRequest& request) {
        // Copied before the answer is written in, so requests() shows what the program asked.
        asked.push_back(request);
        if (whileOpen)
            whileOpen(request);
        if (!answer.ok)
            return false;
        request.path = answer.path;
        request.color = answer.color;
        if (answer.filterIndex > 0)
            request.filterIndex = answer.filterIndex;
        return true;
    });
}

DialogAnswerer::DialogAnswerer()
    : DialogAnswerer(Answer {})
{
}

DialogAnswerer::~DialogAnswerer() { platform::setStandardDialogAnswerer({}); }
