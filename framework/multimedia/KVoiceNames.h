#pragma once

#include "core/KString.h"

#include <vector>

// Voice names as a reader of the interface language reads them. The speech
// engine names its voices in English, a language and the regions in
// brackets ("English (America, New York City)"); the language and each
// region are translated through the application's texts. What a document
// or a setting keeps is always the engine's name.
class KVoiceNames {
public:
    static KString getShownName(const KString& Voice);
    // The installed voice shown as Shown; Shown itself when none is.
    static KString getVoiceOfShownName(const KString& Shown);
    // The voice of Voices shown as Shown; Shown itself when none is.
    static KString getVoiceOfShownName(const KString& Shown, const std::vector<KString>& Voices);
};
