/*
 * Turns engine voice names into translated ones and back. A name is split into its language and
 * its bracketed regions, each looked up by itself, and put together again with the same
 * punctuation. The way back translates nothing in reverse: it builds the shown name of each
 * candidate voice and compares.
 */
#include "multimedia/KVoiceNames.h"

#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KTree.h"
#include "kernel/KApplication.h"
#include "multimedia/KSpeechSupport.h"

#include <string>

namespace {

// Only words the texts hold: a voice's own name (a test voice, a voice
// of another engine) is shown as it is and never collected as missing.
std::string translated(const std::string& English)
{
    KLocalizerPtr localizer;
    KTreeNodePtr entry;
    const KApplication* application = KApplication::getApplication();
    if (!application || !application->getLocalizer(localizer)
        || !localizer->getEntries().find(KLocalizerString(KString(English.c_str())), entry))
        return English;
    const KString t = localizer->translate(KString(English.c_str()));
    // getText can be null, which a std::string must not be built from.
    return t.getText() ? t.getText() : "";
}

}

KString KVoiceNames::getShownName(const KString& Voice)
{
    const std::string name = Voice.getText() ? Voice.getText() : "";
    const size_t open = name.find(" (");
    // An empty name has no " (", so back() is not reached for it.
    if (open == std::string::npos || name.back() != ')')
        return KString(translated(name).c_str());
    std::string shown = translated(name.substr(0, open)) + " (";
    // Drops the " (" and the final bracket: "English (America, New York City)" has 32 characters
    // and open is 7, so 22 are taken from position 9.
    const std::string regions = name.substr(open + 2, name.size() - open - 3);
    // A single region passes once; in the example the comma is at 7 and the second region starts
    // at 9.
    for (size_t start = 0;;) {
        const size_t comma = regions.find(", ", start);
        shown += translated(regions.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        shown += ", ";
        start = comma + 2;
    }
    return KString((shown + ")").c_str());
}

KString KVoiceNames::getVoiceOfShownName(const KString& Shown)
{
    std::vector<KString> installed;
    // Without speech support the list stays empty and Shown comes back unchanged.
    if (KSpeechSupport::hasSpeechSupport()) {
        const KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
        for (int32_t i = 0; i < support.voices.getSize(); ++i)
            installed.push_back(support.getVoiceAt(static_cast<int16_t>(i)));
    }
    return getVoiceOfShownName(Shown, installed);
}

KString KVoiceNames::getVoiceOfShownName(const KString& Shown, const std::vector<KString>& Voices)
{
    // When two voices have the same shown name, the earlier one in the list is returned.
    for (const KString& voice : Voices)
        if (getShownName(voice) == Shown)
            return voice;
    return Shown;
}
