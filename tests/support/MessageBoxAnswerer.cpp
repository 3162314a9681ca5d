/*
 * Logs each message box through an installed callback, which reads answer last, so a whileOpen
 * hook may still change it with setAnswer().
 */
#include "support/MessageBoxAnswerer.h"

MessageBoxAnswerer::MessageBoxAnswerer(platform::MessageBoxButton button)
    : answer(button)
{
    platform::setMessageBoxAnswerer([this](const platform::MessageBoxRequest& request) {
        shown.push_back(
            { request.caption, request.text, request.icon, request.buttons, request.defaultButton });
        if (whileOpen)
            whileOpen(request);
        return answer;
    });
}

MessageBoxAnswerer::~MessageBoxAnswerer() { platform::setMessageBoxAnswerer({}); }
