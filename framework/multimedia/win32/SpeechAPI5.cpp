#include "multimedia/win32/SpeechAPI5.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "multimedia/KSpeech.h"
#include "platform/Messages.h"

namespace {

// The voice tables: entry i of both belongs to the same voice.
std::vector<std::string> tokenTable; // the espeak-ng voice that speaks it
KBag nameTable;
std::optional<std::vector<std::pair<std::string, std::string>>> testVoices;

std::string textOf(const KString& S)
{
    return S.getText() ? std::string(S.getText(), static_cast<size_t>(S.getLength())) : std::string();
}

}

void speech5SetTestVoices(const std::vector<std::pair<std::string, std::string>>* Voices)
{
    if (Voices)
        testVoices = *Voices;
    else
        testVoices.reset();
}

bool speech5LoadVoices(KBag& Voices)
{
    Voices.removeAll();
    tokenTable.clear();
    nameTable.removeAll();
    if (!platform::isSpeechOpen())
        return false;
    std::vector<std::pair<std::string, std::string>> listed;
    if (testVoices) {
        listed = *testVoices;
    } else {
        for (const platform::SpeechVoice& v : platform::listSpeechVoices())
            listed.push_back({ v.name, v.name });
    }
    for (const auto& [name, spoken] : listed) {
        KStringPtr entry(new KString());
        entry->setText(name.data(), static_cast<int32_t>(name.size()));
        Voices.append(*entry);
        nameTable.append(*entry);
        tokenTable.push_back(spoken);
    }
    return true;
}

bool speech5CreateVoice(SpeechEngineRecord* Record, const KString& Name)
{
    if (!Record)
        return false;
    if (Record->voiceReady)
        speech5ReleaseVoice(Record);
    Record->voice = platform::createSpeaker();
    if (!Record->voice)
        return false;
    // Every word is queued as it falls due, so that a pass that comes late
    // still tells each word heard since the last one, in order.
    platform::setSpeakerNotify(Record->voice, nullptr, platform::WM_NULL);
    Record->wordStart = Record->wordLength = -1;
    Record->state = 1;
    Record->voiceReady = false;
    int32_t found = -1;
    for (int32_t i = 0; i < nameTable.getSize(); ++i) {
        if (static_cast<const KString&>(nameTable[i]) == Name) {
            found = i;
            break;
        }
    }
    // A voice the tables do not hold, or one the speaker cannot take, leaves
    // no voice behind: the medium stays closed instead of silently loaded.
    if (found < 0 || !platform::setSpeakerVoice(Record->voice, tokenTable[static_cast<size_t>(found)])) {
        speech5ReleaseVoice(Record);
        return false;
    }
    Record->voiceReady = true;
    return true;
}

void speech5ReleaseVoice(SpeechEngineRecord* Record)
{
    if (!Record)
        return;
    platform::releaseSpeaker(Record->voice);
    Record->voice = nullptr;
    Record->wordStart = Record->wordLength = -1;
    Record->voiceReady = false;
}

void speech5Speak(SpeechEngineRecord* Record, const KString& Text)
{
    if (!Record)
        return;
    Record->wordStart = Record->wordLength = -1;
    if (!Record->voiceReady)
        return;
    // The whole text goes to the engine, however long.
    platform::speakerSpeak(Record->voice, textOf(Text));
    Record->streamNumber += 1;
    Record->state = 2;
}

void speech5Stop(SpeechEngineRecord* Record)
{
    if (!Record || !Record->voiceReady)
        return;
    platform::stopSpeaker(Record->voice);
    Record->state = 1;
}

void speech5Pause(SpeechEngineRecord* Record)
{
    if (!Record || (Record->state != 2 && Record->state != 3))
        return;
    platform::pauseSpeaker(Record->voice);
    Record->state = 4;
}

void speech5Resume(SpeechEngineRecord* Record)
{
    if (!Record || Record->state != 4)
        return;
    platform::resumeSpeaker(Record->voice);
    Record->state = 3;
}

bool speech5IsSpeaking(SpeechEngineRecord* Record)
{
    return Record && (Record->state == 2 || Record->state == 3 || Record->state == 4);
}

namespace {

// The word runs to the first separator after its first character, the
// separator counted; a one-character word thus gets its separator too.
void tellWord(SpeechEngineRecord* Record, int32_t Position)
{
    Record->wordStart = Position;
    Record->wordLength = 0;
    if (!Record->owner)
        return;
    const KString& text = Record->owner->getText();
    const int32_t n = text.getLength();
    const char* bytes = text.getText();
    int32_t q = Position + 1;
    while (q < n && !isWordSeparator(bytes[q]))
        ++q;
    Record->wordLength = q < n ? q - Position + 1 : n - Position;
    if (Record->owner->getFlags().isSet(KAbstractMedia::WordFeedbackFlag))
        Record->owner->sendWordEvent(Record->wordStart, Record->wordLength);
}

}

void speech5Poll(SpeechEngineRecord* Record)
{
    if (!Record || !Record->voiceReady)
        return;
    switch (platform::getSpeakerStatus(Record->voice)) {
    case platform::SpeakerStatus::Queued:
        Record->state = 2;
        break;
    case platform::SpeakerStatus::Speaking:
        Record->state = 3;
        break;
    case platform::SpeakerStatus::Done:
        Record->state = 1;
        break;
    }
    // Words that fell due before the end are told even by a pass that
    // already sees the speaker done.
    platform::SpeakerNotification heard;
    bool told = false;
    while (platform::takeSpeakerNotification(Record->voice, heard)) {
        if (heard.event != platform::SpeakerEvent::Word)
            continue;
        const auto p = static_cast<int32_t>(heard.position);
        if (p == Record->wordStart)
            continue;
        tellWord(Record, p);
        told = true;
    }
    if (Record->state != 3 && !told)
        Record->wordStart = Record->wordLength = -1;
}

bool speech5SetVolume(SpeechEngineRecord* Record, uint16_t Percent)
{
    if (!Record)
        return false;
    if (!Record->voiceReady)
        return true;
    platform::setSpeakerVolume(Record->voice, Percent);
    return true;
}

uint32_t speech5WordsPerMinute(int32_t Rate)
{
    const double wpm = platform::kSpeechNormalRate * std::pow(3.0, Rate / 10.0);
    return std::clamp<uint32_t>(static_cast<uint32_t>(std::lround(wpm)), platform::kSpeechMinimumRate,
        platform::kSpeechMaximumRate);
}

void speech5SetRate(SpeechEngineRecord* Record, uint16_t Percent)
{
    if (!Record || !Record->voiceReady)
        return;
    const int32_t rate = static_cast<int32_t>(Percent) / 5 - 10;
    platform::setSpeakerRate(Record->voice, speech5WordsPerMinute(rate));
}

int32_t speech5GetWordStart(SpeechEngineRecord* Record) { return Record ? Record->wordStart : 0; }

int32_t speech5GetWordLength(SpeechEngineRecord* Record) { return Record ? Record->wordLength : 0; }

uint16_t speech5GetSpeed(SpeechEngineRecord*) { return 50; }
