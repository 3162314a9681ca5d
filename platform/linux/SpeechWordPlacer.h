#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Speech.h"

namespace platform {

// Places one word event per word of a text as espeak-ng's marks come in,
// so that a speaker can report words while the text is still synthesised.
// A mark into a word already placed (mid-word, repeated, backward) is
// dropped; words it jumped over are placed by text position between the
// last placed word and the mark.
class SpeechWordPlacer {
public:
    explicit SpeechWordPlacer(std::string_view cp1252);

    void mark(uint32_t textPosition, uint32_t sample, std::vector<SpeechWord>& out);
    // The words that got no mark up to the text's end, heard by endSample.
    void finish(uint32_t endSample, std::vector<SpeechWord>& out);

    // Whether a mark at the position would place a word there itself.
    bool isNextWordStart(uint32_t textPosition) const;

private:
    void placeUpTo(size_t word, uint32_t position, uint32_t sample, std::vector<SpeechWord>& out);

    std::vector<uint32_t> starts_; // first character of each word
    std::vector<uint32_t> ends_;   // one past its last character
    uint32_t length_ = 0;
    size_t next_ = 0;
    uint32_t lastPosition_ = 0;
    uint32_t lastSample_ = 0;
};

}
