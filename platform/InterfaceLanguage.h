#pragma once

#include <string>

// The language of the system's own texts: the standard buttons of message
// boxes and dialogs, and the file, colour, print and page set-up dialogs.
namespace platform {

// code is a two-letter language code ("fr", "de", "it"); "en", an empty or
// an unknown code is English. False when the system holds no translation
// of its texts for the language: they are then shown in English.
bool setInterfaceLanguage(const std::string& code);
// The code last set; "en" before any.
std::string getInterfaceLanguage();

// The system's text (cp1252) in the interface language, or English when it
// has none: English is a text of the toolkit's context (the class of the
// toolkit that shows it), e.g. ("QFileDialog", "&Open").
std::string translateSystemText(const char* context, const char* english);

}
