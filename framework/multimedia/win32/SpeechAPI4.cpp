/*
 * Drives a single speaker through shared globals: speech4State holds its progress, and the sinks
 * move it whenever deliverNotifications drains the speaker's queue. Voices are loaded first; a
 * voice name is then matched to a mode, and speech4SelectMode replaces the speaker and waits for a
 * start-up utterance to end. After that speech4Speak hands over the text, and the state passes
 * from handed over to playing to idle as notifications are taken. Selecting a voice dispatches
 * window messages, so handlers can call back into these functions before it returns.
 */
#include "multimedia/win32/SpeechAPI4.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "kernel/KNativeOS.h"
#include "multimedia/win32/SpeechEngineRecord.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Speech.h"

namespace {

constexpr int32_t kMaximumModes = 100;
constexpr uint32_t kStartUpWaitMs = 3000;
constexpr uint32_t kMinimumWordsPerMinute = 80;
constexpr uint32_t kMaximumWordsPerMinute = 270;
// A thread message that only wakes the loop.
constexpr uint32_t kWakeMessage = platform::WM_NULL;

std::optional<std::vector<std::pair<std::string, std::string>>> testVoices;

int32_t speech4State = Speech4NoEngine;
platform::SpeakerHandle speech4Central = nullptr;
bool speech4AvailabilityChecked = false;
bool speech4Available = false;
bool speech4VoicesLoaded = false;
std::vector<std::string> speech4ModeIds; // the espeak-ng voice of each mode
KBag speech4VoiceNames;
int32_t speech4CurrentMode = -1;
KString speech4CurrentVoice;
int16_t speech4SelectDepth = 0;
bool speech4Reselect = false;
bool speech4PauseRequested = false;
std::string speech4Text;
uint32_t speech4WordStart = 0;
uint32_t speech4WordLength = 0;
bool speech4DefaultSpeed = true;
uint16_t speech4LastSpeed = 0;
bool speech4FullVolume = true;
uint32_t speech4LastVolume = 100;
uint32_t selections = 0;

std::string textOf(const KString& S)
{
    return S.getText() ? std::string(S.getText(), static_cast<size_t>(S.getLength())) : std::string();
}

// The notification sinks.
void audioStart()
{
    if (speech4State == Speech4HandedOver)
        speech4State = Speech4Playing;
    // A pause asked for before the sound began is carried out here. The state must already be
    // Playing, since speech4Pause would otherwise only note the request again.
    if (speech4PauseRequested) {
        speech4Pause();
        speech4PauseRequested = false;
    }
}

void audioStop()
{
    // The end of the start-up utterance gives Ready, which releases the wait in speech4SelectMode;
    // the end of a real text gives Idle.
    if (speech4State == Speech4StartUp)
        speech4State = Speech4Ready;
    else if (speech4State == Speech4Playing || speech4State == Speech4HandedOver)
        speech4State = Speech4Idle;
}

void wordPosition(uint32_t Offset)
{
    speech4WordStart = Offset;
    const size_t n = speech4Text.size();
    size_t q = Offset;
    // The length counts the separator that ends the word. In "one two", offset 0 stops at the
    // space and gives 4, while offset 4 runs to the end of the text and gives 3.
    while (q < n && !isWordSeparator(speech4Text[q]))
        ++q;
    speech4WordLength = q < n ? static_cast<uint32_t>(q - Offset + 1) : static_cast<uint32_t>(n - Offset);
}

// Hands what fell due to the sinks, in order.
void deliverNotifications()
{
    if (!speech4Central)
        return;
    platform::SpeakerNotification n;
    while (speech4Central && platform::takeSpeakerNotification(speech4Central, n)) {
        switch (n.event) {
        case platform::SpeakerEvent::AudioStart:
            audioStart();
            break;
        case platform::SpeakerEvent::Word:
            wordPosition(n.position);
            break;
        case platform::SpeakerEvent::AudioStop:
            audioStop();
            break;
        }
    }
}

// Dispatches one message; a quit taken here is put back for the main loop.
bool dispatchOne(platform::NativeMessage& m)
{
    // The false result must end the caller's loop, because the quit just posted again would
    // otherwise be taken and posted without end.
    if (m.message == platform::WM_QUIT) {
        platform::postQuitMessage(static_cast<int32_t>(m.wParam));
        return false;
    }
    platform::translateMessage(m);
    platform::dispatchMessage(m);
    return true;
}

void dispatchPending()
{
    platform::NativeMessage m;
    while (platform::peekMessage(m, nullptr, true) && dispatchOne(m)) { }
}

void applySpeed(uint16_t Percent)
{
    if (speech4Central)
        platform::setSpeakerRate(speech4Central, speech4WordsPerMinute(Percent));
}

}

void speech4SetTestVoices(const std::vector<std::pair<std::string, std::string>>* Voices)
{
    if (Voices)
        testVoices = *Voices;
    else
        testVoices.reset();
    // The cached answer and both voice lists come from the former test voices, so they are dropped
    // together and built again on the next request.
    speech4AvailabilityChecked = false;
    speech4VoicesLoaded = false;
    speech4ModeIds.clear();
    speech4VoiceNames.removeAll();
}

uint32_t speech4WordsPerMinute(uint16_t Percent)
{
    const uint32_t p = std::min<uint32_t>(Percent, 100);
    // Maps 0 to 100 percent linearly onto the range, rounding down: 0 gives 80, 25 gives 47 + 80 =
    // 127, 50 gives 175 and 100 gives 270. Higher percentages count as 100.
    return p * (kMaximumWordsPerMinute - kMinimumWordsPerMinute) / 100 + kMinimumWordsPerMinute;
}

bool speech4IsAvailable()
{
    if (!speech4AvailabilityChecked) {
        // The first answer is kept, even a false one, until speech4SetTestVoices clears the check.
        speech4Available = testVoices && !testVoices->empty() && platform::isSpeechOpen();
        speech4AvailabilityChecked = true;
    }
    return speech4Available;
}

bool speech4LoadVoices()
{
    if (!speech4IsAvailable())
        return false;
    if (speech4VoicesLoaded)
        return true;
    // The mode table holds 100; further modes are not listed.
    for (const auto& [name, spoken] : *testVoices) {
        if (static_cast<int32_t>(speech4ModeIds.size()) >= kMaximumModes)
            break;
        // Identifier and name are appended in the same pass, so an index into speech4VoiceNames is
        // also the mode index into speech4ModeIds.
        speech4ModeIds.push_back(spoken);
        KStringPtr entry(new KString());
        entry->setText(name.data(), static_cast<int32_t>(name.size()));
        speech4VoiceNames.append(*entry);
    }
    speech4VoicesLoaded = true;
    return true;
}

bool speech4GetVoices(KBag& Voices)
{
    if (!speech4IsAvailable())
        return false;
    speech4LoadVoices();
    // The names are added to whatever the caller's bag already holds; it is not emptied first.
    for (int32_t i = 0; i < speech4VoiceNames.getSize(); ++i)
        Voices.append(speech4VoiceNames[i]);
    return true;
}

bool speech4SelectVoice(const KString& Name)
{
    // Guards against re-entry: speech4SelectMode dispatches messages, and a handler that selects a
    // voice meanwhile gets false instead of replacing the speaker under construction. Every return
    // path has to lower the depth again, or later selections would all be refused.
    speech4SelectDepth += 1;
    if (speech4SelectDepth >= 2) {
        speech4SelectDepth -= 1;
        return false;
    }
    // The same voice on a live engine needs no work, unless speech4Reselect demands a fresh
    // speaker.
    if (!speech4Reselect && Name == speech4CurrentVoice && speech4State != Speech4NoEngine && speech4Central) {
        speech4SelectDepth -= 1;
        return true;
    }
    bool selected = false;
    for (int32_t i = 0; i < speech4VoiceNames.getSize(); ++i) {
        // The first match wins, so of two voices with the same name only the earlier one can be
        // selected. The names must have been loaded before; with an empty list nothing matches and
        // the current engine stays.
        if (static_cast<const KString&>(speech4VoiceNames[i]) == Name) {
            speech4CurrentMode = i;
            speech4SelectMode(speech4CurrentMode);
            speech4CurrentVoice = Name;
            // A selection that left no engine is not a selection.
            selected = speech4Central != nullptr;
            break;
        }
    }
    speech4SelectDepth -= 1;
    return selected;
}

void speech4SelectMode(int32_t Mode)
{
    if (speech4Central) {
        platform::stopSpeaker(speech4Central);
        platform::releaseSpeaker(speech4Central);
        speech4Central = nullptr;
    }
    dispatchPending();
    speech4State = Speech4NoEngine;
    if (Mode < 0)
        return;
    speech4State = Speech4StartUp;
    if (Mode >= static_cast<int32_t>(speech4ModeIds.size()))
        return;
    speech4Central = platform::createSpeaker();
    if (!speech4Central)
        return;
    if (!platform::setSpeakerVoice(speech4Central, speech4ModeIds[static_cast<size_t>(Mode)])) {
        platform::releaseSpeaker(speech4Central);
        speech4Central = nullptr;
        return;
    }
    selections += 1;
    // The notifications only wake the loop; the next speech API 4 call
    // hands them to the sinks.
    platform::setSpeakerNotify(speech4Central, nullptr, kWakeMessage);
    speech4State = Speech4StartUp;
    speech4Text.assign(1, ' '); // one space
    platform::speakerSpeak(speech4Central, speech4Text);
    // The speaker is new, so a speed or volume that was set away from the default earlier has to
    // be sent to it again.
    if (!speech4DefaultSpeed)
        speech4SetSpeed(speech4LastSpeed);
    if (!speech4FullVolume)
        speech4SetVolume(static_cast<uint16_t>(speech4LastVolume));
    // Waits for the start-up utterance's end, dispatching messages as they
    // come and blocking between them.
    const uint32_t t0 = knsGetTicks();
    // The loop ends when audioStop sets Ready, and also when a dispatched handler releases the
    // engine, since that sets NoEngine.
    while (speech4State == Speech4StartUp) {
        const uint32_t waited = knsGetTicks() - t0;
        if (waited > kStartUpWaitMs) {
            speech4State = Speech4Idle;
            break;
        }
        // The extra millisecond keeps the wait from being zero: after 2990 ms it is 11, and after
        // exactly 3000 it is 1, so the next check sees the limit passed.
        platform::waitMessage(kStartUpWaitMs - waited + 1);
        platform::NativeMessage m;
        if (platform::peekMessage(m, nullptr, true) && !dispatchOne(m)) {
            speech4State = Speech4Idle;
            break;
        }
        deliverNotifications();
    }
}

void speech4Speak(const KString& Text)
{
    // Taking notifications first lets a text that has already ended turn Idle, so it does not cost
    // a new speaker below.
    deliverNotifications();
    if (!speech4Central) {
        speech4State = Speech4Idle;
        return;
    }
    if (speech4State == Speech4Playing) {
        speech4Stop();
        speech4Reselect = true;
    }
    if (speech4Reselect) {
        // A copy is needed because selecting dispatches messages, and a handler calling
        // speech4Release would empty speech4CurrentVoice during the search.
        const KString voice = speech4CurrentVoice;
        speech4SelectVoice(voice);
        speech4Reselect = false;
        if (!speech4Central) {
            speech4State = Speech4Idle;
            return;
        }
    }
    // At most the first 9999 bytes are spoken; the rest is dropped.
    speech4Text = textOf(Text).substr(0, 9999);
    speech4State = Speech4HandedOver;
    speech4WordStart = 0;
    const size_t end = speech4Text.find_first_of(" \n");
    speech4WordLength = static_cast<uint32_t>(end == std::string::npos ? speech4Text.size() : end);
    platform::speakerSpeak(speech4Central, speech4Text);
}

void speech4Stop()
{
    speech4State = Speech4Idle;
    if (speech4Central)
        platform::stopSpeaker(speech4Central);
}

void speech4Pause()
{
    deliverNotifications();
    // Before the audio starts there is nothing to pause yet, so the request is kept for
    // audioStart. In the other states the call has no effect.
    if (speech4State == Speech4HandedOver) {
        speech4PauseRequested = true;
    } else if (speech4State == Speech4Playing) {
        platform::pauseSpeaker(speech4Central);
        speech4State = Speech4Paused;
    }
}

void speech4Resume()
{
    if (speech4State == Speech4Paused) {
        platform::resumeSpeaker(speech4Central);
        speech4State = Speech4Playing;
    }
}

bool speech4IsSpeaking()
{
    deliverNotifications();
    return speech4State == Speech4HandedOver || speech4State == Speech4Playing;
}

void speech4SetVolume(uint16_t Percent)
{
    speech4LastVolume = Percent;
    // 100 is sent too, so that a level lowered before comes back to full.
    speech4FullVolume = Percent == 100;
    if (speech4Central)
        platform::setSpeakerVolume(speech4Central, Percent);
}

void speech4SetSpeed(uint16_t Percent)
{
    // 50 stands for the engine's own speed, for which no rate is sent. A speaker that was given
    // another rate gets back to it by being replaced, which the next speech4Speak does.
    if (Percent == 50) {
        speech4DefaultSpeed = true;
        if (speech4LastSpeed != 50 && speech4Central)
            speech4Reselect = true;
    } else {
        speech4DefaultSpeed = false;
        speech4Reselect = false;
        applySpeed(Percent);
    }
    speech4LastSpeed = Percent;
}

uint32_t speech4GetWordStart()
{
    deliverNotifications();
    return speech4WordStart;
}

uint32_t speech4GetWordLength()
{
    deliverNotifications();
    return speech4WordLength;
}

void speech4Release()
{
    // This Idle is only passing: speech4SelectMode(-1) leaves the state at NoEngine.
    speech4State = Speech4Idle;
    speech4PauseRequested = false;
    speech4SelectMode(-1);
    speech4CurrentVoice.makeEmpty();
    speech4Reselect = false;
}

void speech4Close() { speech4SelectMode(-1); }

int32_t speech4GetState()
{
    deliverNotifications();
    return speech4State;
}

uint32_t speech4GetSelectionCount() { return selections; }

platform::SpeakerHandle speech4GetEngine() { return speech4Central; }
