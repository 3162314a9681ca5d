/*
 * Starts the platform's speech, opens the requested engines and gathers their voice names into one
 * sorted list with a default voice. A single shared instance is created and released through
 * static methods, and users ask hasSpeechSupport before fetching it. open fills openEngines, which
 * KSpeech reads to pick an engine; close clears it.
 */
#include "multimedia/KSpeechSupport.h"

#include "multimedia/win32/SpeechAPI4.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "platform/Speech.h"

#include <cstring>

K_DEFINE_CLASS(KSpeechSupport)

namespace {

KSpeechSupportPtr theSupport;

}

KSpeechSupport::KSpeechSupport() = default;

KSpeechSupport::~KSpeechSupport()
{
    if (speechStarted)
        platform::closeSpeech();
}

KSpeechSupport& KSpeechSupport::getSpeechSupport() { return theSupport.getObject(); }

bool KSpeechSupport::hasSpeechSupport() { return theSupport.hasObject(); }

void KSpeechSupport::createSpeechSupport() { theSupport.setObject(new KSpeechSupport()); }

void KSpeechSupport::releaseSpeechSupport() { theSupport.releaseObject(); }

bool KSpeechSupport::isEngineAvailable(uint32_t Engine) const
{
    // Expects a single engine value: the two combined, 3, match neither test and give false.
    if (Engine == SpeechAPI4)
        return speech4IsAvailable();
    return Engine == SpeechAPI5;
}

void KSpeechSupport::open()
{
    // espeak-ng starts with the support; when it cannot, the engine lists
    // no voices.
    if (!speechStarted)
        speechStarted = platform::openSpeech();
    if (engines & SpeechAPI5) {
        openEngines |= SpeechAPI5;
        // Emptied first, so that opening again does not list these voices twice.
        voices.removeAll();
        defaultVoice = "Default";
        speech5LoadVoices(voices);
        voices.setSortOrder(0);
        voices.sort();
        if (voices.getSize() > 0)
            defaultVoice = static_cast<const KString&>(voices[0]);
    }
    // Runs after Speech API 5, so its choice of default voice replaces the one made above.
    if ((engines & SpeechAPI4) && speech4IsAvailable() && speech4LoadVoices()) {
        openEngines |= SpeechAPI4;
        defaultVoice = "Default";
        speech4GetVoices(voices);
        voices.setSortOrder(0);
        voices.sort();
        if (voices.getSize() > 0) {
            defaultVoice = static_cast<const KString&>(voices[0]);
            for (int32_t i = 0; i < voices.getSize(); ++i) {
                const KString& name = static_cast<const KString&>(voices[i]);
                const char* text = name.getText();
                // The first name in sorted order containing this text, case included, is preferred
                // to the first of the list.
                if (text && std::strstr(text, "Enrico")) {
                    defaultVoice = name;
                    break;
                }
            }
        }
    }
}

void KSpeechSupport::close()
{
    if (openEngines & SpeechAPI4)
        speech4Close();
    openEngines = 0;
    if (speechStarted) {
        platform::closeSpeech();
        // Keeps the destructor from closing speech a second time and lets a later open start it
        // again.
        speechStarted = false;
    }
}

KString KSpeechSupport::getVoiceAt(int16_t Index) const
{
    return static_cast<const KString&>(voices[Index]);
}

int16_t KSpeechSupport::indexOfVoice(const KString& Name) const
{
    for (int32_t i = 0; i < voices.getSize(); ++i) {
        if (static_cast<const KString&>(voices[i]) == Name)
            return static_cast<int16_t>(i);
    }
    return -1;
}

bool KSpeechSupport::hasVoice(const KString& Name) const
{
    // indexOfVoice gives -1 for an unknown name, which becomes 65535 as uint16_t and fails the
    // test; index 0 passes.
    return static_cast<uint16_t>(indexOfVoice(Name)) < 65535;
}
