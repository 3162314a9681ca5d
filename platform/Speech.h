#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

// Speech: espeak-ng synthesis, played through the sound output.
//
// espeak-ng is process-wide, so one synthesis thread serves every speaker.
// Texts come in as cp1252 bytes and go to espeak-ng as UTF-8, one character
// per byte, so every text position it reports is a byte position of the
// text. Markup and phoneme input stay off: a text is spoken as written.
//
// A speaker plays 22050 Hz mono 16-bit through one streaming sound buffer
// and keeps at most about 10 s synthesised ahead of what was played. Its
// words fall due when the device has played their first sample (the play
// position less what the mixer took but has not played yet); the layer then
// wakes the GUI loop (a thread WM_NULL) or, when a notification window is
// set, posts its message there.
namespace platform {

inline constexpr uint32_t kSpeechSampleRate = 22050;
inline constexpr uint32_t kSpeechMinimumRate = 80;  // words a minute
inline constexpr uint32_t kSpeechMaximumRate = 450;
inline constexpr uint32_t kSpeechNormalRate = 175;

// Starts espeak-ng on the synthesis thread, or counts one more holder.
// False when espeak-ng cannot start: there are then no voices.
bool openSpeech();
void closeSpeech();
bool isSpeechOpen();

struct SpeechVoice {
    std::string name;       // espeak-ng's name, e.g. "English (Great Britain)"
    std::string identifier; // e.g. "gmw/en"
    std::string language;   // e.g. "en-gb"
};

// The usable English, French, Italian and German voices in espeak-ng's
// order (never an "mb/" one); empty while speech is not open.
std::vector<SpeechVoice> listSpeechVoices();

// Word separators of the word events: white space, hyphen, semicolon.
bool isSpeechWordSeparator(unsigned char c);

// A word of a text and the sample (from the text's first sample) at which
// it is heard.
struct SpeechWord {
    uint32_t textPosition = 0; // byte position of the word's first character
    uint32_t sample = 0;
};

// espeak-ng's own word mark: a 0-based character position and its sample.
struct SpeechMark {
    uint32_t textPosition = 0;
    uint32_t sample = 0;
};

// Turns espeak-ng's marks into one word event per word, in order, each at
// the word's first character: marks that fall into a word already placed
// or that go backwards are dropped; a word that got no mark is placed by
// its text position between its neighbours (the last ones up to
// endSample).
std::vector<SpeechWord> placeSpeechWords(std::string_view cp1252, const std::vector<SpeechMark>& marks,
                                         uint32_t endSample);

// Synthesises a whole text at once on the synthesis thread (no playback).
// False for an unknown voice or when speech is not open.
bool synthesiseSpeech(const std::string& voiceName, uint32_t wordsPerMinute, std::string_view cp1252,
                      std::vector<int16_t>& samples, std::vector<SpeechWord>& words);

using SpeakerHandle = struct SpeakerRecord*;

enum class SpeakerStatus : uint32_t {
    Done = 1,     // nothing to speak, or after the last sample was heard
    Queued = 2,   // speaking asked, the first sample not yet heard
    Speaking = 3, // also while paused
};

// Null when speech is not open or no sound output can be opened. A speaker
// holds its streaming buffer only from a text's start to its end or stop.
SpeakerHandle createSpeaker();
// Stops and frees the speaker; nothing of it arrives later.
void releaseSpeaker(SpeakerHandle speaker);
// Speakers now holding a streaming buffer: those speaking or paused.
uint32_t getLiveSpeakerRingCount();

// False for a name listSpeechVoices does not hold (the voice stays).
bool setSpeakerVoice(SpeakerHandle speaker, const std::string& voiceName);
std::string getSpeakerVoice(SpeakerHandle speaker);
// Words a minute, clamped to 80..450; used from the next text on.
void setSpeakerRate(SpeakerHandle speaker, uint32_t wordsPerMinute);
uint32_t getSpeakerRate(SpeakerHandle speaker);
// Percent, clamped to 0..100: the gain percent / 100, heard at once.
void setSpeakerVolume(SpeakerHandle speaker, uint32_t percent);
uint32_t getSpeakerVolume(SpeakerHandle speaker);

// Starts speaking the text (replacing any text in progress) and returns at
// once. False without a voice.
bool speakerSpeak(SpeakerHandle speaker, std::string_view cp1252);
// Drops the text: nothing more of it is heard or reported.
void stopSpeaker(SpeakerHandle speaker);
// Holds sound and timing; resume goes on where it was.
void pauseSpeaker(SpeakerHandle speaker);
void resumeSpeaker(SpeakerHandle speaker);
bool isSpeakerPaused(SpeakerHandle speaker);

SpeakerStatus getSpeakerStatus(SpeakerHandle speaker);
// Text position of the last word heard; -1 before the first one.
int32_t getSpeakerWord(SpeakerHandle speaker);
// Samples of the current text heard so far, and synthesised so far.
uint64_t getSpeakerPlayedSamples(SpeakerHandle speaker);
uint64_t getSpeakerSynthesisedSamples(SpeakerHandle speaker);

// Notifications in the order they fall due.
enum class SpeakerEvent : uint32_t {
    AudioStart = 1, // the first sample is heard
    Word = 2,       // position: the word's text position
    AudioStop = 3,  // the last sample is heard
};
struct SpeakerNotification {
    SpeakerEvent event = SpeakerEvent::AudioStart;
    uint32_t position = 0;
    uint64_t sample = 0; // of the text, at which it fell due
};
// From now on every notification that falls due is queued and the message
// posted to the window (a thread message for a null window; WM_NULL only
// wakes the loop); the receiver takes them with takeSpeakerNotification.
// Stopping drops those not yet taken. endSpeakerNotify queues no more.
void setSpeakerNotify(SpeakerHandle speaker, WindowHandle window, uint32_t message);
void endSpeakerNotify(SpeakerHandle speaker);
bool takeSpeakerNotification(SpeakerHandle speaker, SpeakerNotification& notification);

// For figures and tests: told of every word of every speaker as it falls
// due, with the moment the device played its first sample (by the sound
// output's play position) and the moment the word was posted. Called on the
// synthesis thread holding the layer: it must not call back into it. Null
// ends it.
struct SpeechWordTiming {
    SpeakerHandle speaker = nullptr;
    uint32_t position = 0;
    std::chrono::steady_clock::time_point played;
    std::chrono::steady_clock::time_point posted;
};
using SpeechWordWatcher = void (*)(void* context, const SpeechWordTiming& timing);
void setSpeechWordWatcher(SpeechWordWatcher watcher, void* context);

// For figures: told on the synthesis thread, holding the layer, when a
// text's first samples are in its speaker's ring, ready to play. Null ends
// it.
using SpeechStartWatcher = void (*)(void* context, SpeakerHandle speaker);
void setSpeechStartWatcher(SpeechStartWatcher watcher, void* context);

}
