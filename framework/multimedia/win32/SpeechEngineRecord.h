#pragma once

#include <cstdint>

#include "platform/Speech.h"

class KSpeech;

// A speech medium's native handle from load to unload. A speech API 5
// record drives its own speaker; a speech API 4 one (engine byte clear)
// only marks the medium as loaded, the engine's state being global.
struct SpeechEngineRecord {
    bool isSpeechAPI5 = false;
    bool voiceReady = false;
    platform::SpeakerHandle voice = nullptr;
    uint32_t streamNumber = 0;
    int32_t wordStart = -1;
    int32_t wordLength = -1;
    uint32_t state = 1; // 1 idle or finished, 2 queued, 3 speaking, 4 paused
    KSpeech* owner = nullptr; // not counted
};

// Space, hyphen and semicolon end a word for the engines' word lengths.
inline bool isWordSeparator(char c)
{
    return c == ' ' || c == '-' || c == ';';
}
