#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/KBag.h"
#include "core/KString.h"
#include "multimedia/win32/SpeechEngineRecord.h"

// The speech API 5 layer: one speaker per medium, polled by the medium's
// update. Positions are byte positions of the medium's cp1252 text.
bool speech5LoadVoices(KBag& Voices);
bool speech5CreateVoice(SpeechEngineRecord* Record, const KString& Name);
void speech5ReleaseVoice(SpeechEngineRecord* Record);
void speech5Speak(SpeechEngineRecord* Record, const KString& Text);
void speech5Stop(SpeechEngineRecord* Record);
void speech5Pause(SpeechEngineRecord* Record);
void speech5Resume(SpeechEngineRecord* Record);
bool speech5IsSpeaking(SpeechEngineRecord* Record);
void speech5Poll(SpeechEngineRecord* Record);
bool speech5SetVolume(SpeechEngineRecord* Record, uint16_t Percent);
void speech5SetRate(SpeechEngineRecord* Record, uint16_t Percent);
int32_t speech5GetWordStart(SpeechEngineRecord* Record);
int32_t speech5GetWordLength(SpeechEngineRecord* Record);
uint16_t speech5GetSpeed(SpeechEngineRecord* Record);

// The engine's rate step (-10..10) as espeak-ng words a minute.
uint32_t speech5WordsPerMinute(int32_t Rate);

// Tests give the engine named voices, each spoken by an espeak-ng voice
// (pairs of name and espeak-ng name), or none with an empty list; null
// brings back the installed voices.
void speech5SetTestVoices(const std::vector<std::pair<std::string, std::string>>* Voices);
