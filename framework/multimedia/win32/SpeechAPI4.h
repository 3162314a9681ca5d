#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/KBag.h"
#include "core/KString.h"
#include "platform/Speech.h"

// The speech API 4 layer: one engine, one voice, one text and one state for
// the whole program, moved by the engine's notifications. Here the engine is
// one speaker of the speech layer; its notifications are delivered on the
// GUI thread by the first speech API 4 call after they fell due (the layer
// wakes the loop for them, and the medium's update asks every pass).
enum Speech4State : int32_t {
    Speech4NoEngine = 0,
    Speech4StartUp = 1,
    Speech4Ready = 2,
    Speech4Idle = 3,
    Speech4HandedOver = 4,
    Speech4Playing = 5,
    Speech4Paused = 6,
};

bool speech4IsAvailable();
bool speech4LoadVoices();
bool speech4GetVoices(KBag& Voices);
bool speech4SelectVoice(const KString& Name);
// A mode index, or -1 to release only.
void speech4SelectMode(int32_t Mode);
void speech4Speak(const KString& Text);
void speech4Stop();
void speech4Pause();
void speech4Resume();
bool speech4IsSpeaking();
void speech4SetVolume(uint16_t Percent);
void speech4SetSpeed(uint16_t Percent);
uint32_t speech4GetWordStart();
uint32_t speech4GetWordLength();
void speech4Release();
void speech4Close();

int32_t speech4GetState();
platform::SpeakerHandle speech4GetEngine();
uint32_t speech4GetSelectionCount(); // engines made so far, for tests
// Words a minute asked of the engine for a speed percent (80..270).
uint32_t speech4WordsPerMinute(uint16_t Percent);

// Speech API 4 exists here only for tests: named voices, each spoken by an
// espeak-ng voice; null takes them away (the engine is then unavailable).
void speech4SetTestVoices(const std::vector<std::pair<std::string, std::string>>* Voices);
