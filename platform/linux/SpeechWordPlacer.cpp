/*
 * Turns pairs of text position and audio sample into timed events, one per word of the text. The
 * constructor cuts the text into parallel sorted lists of word starts and ends; mark() finds its
 * word there by binary search and leaves the words before it to placeUpTo(). Marks come first,
 * then finish(), after which nothing is left to place.
 */
#include "platform/linux/SpeechWordPlacer.h"

#include <algorithm>

namespace platform {

bool isSpeechWordSeparator(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '-' || c == ';';
}

SpeechWordPlacer::SpeechWordPlacer(std::string_view cp1252)
    : length_(static_cast<uint32_t>(cp1252.size()))
{
    for (uint32_t i = 0; i < length_; ++i) {
        unsigned char c = static_cast<unsigned char>(cp1252[i]);
        if (!isSpeechWordSeparator(c) && (i == 0 || isSpeechWordSeparator(static_cast<unsigned char>(cp1252[i - 1]))))
            starts_.push_back(i);
        if (!isSpeechWordSeparator(c) && (i + 1 == length_ || isSpeechWordSeparator(static_cast<unsigned char>(cp1252[i + 1]))))
            ends_.push_back(i + 1);
    }
}

bool SpeechWordPlacer::isNextWordStart(uint32_t textPosition) const
{
    // The starts are sorted by construction. A word that is not yet placed counts even when others
    // before it are also waiting.
    auto it = std::lower_bound(starts_.begin(), starts_.end(), textPosition);
    return it != starts_.end() && *it == textPosition && static_cast<size_t>(it - starts_.begin()) >= next_;
}

void SpeechWordPlacer::placeUpTo(size_t word, uint32_t position, uint32_t sample, std::vector<SpeechWord>& out)
{
    // Words without a mark share the stretch by their text positions.
    sample = std::max(sample, lastSample_);
    // At least 1, so the division below is defined.
    uint64_t span = position > lastPosition_ ? position - lastPosition_ : 1;
    for (; next_ < word; ++next_) {
        uint64_t into = starts_[next_] > lastPosition_ ? starts_[next_] - lastPosition_ : 0;
        // With the last word at position 0 and sample 1000, a mark at position 8 and sample 3000
        // puts a word at position 4 on 1000 + 2000 * 4 / 8 = 2000. The product is 64 bits wide so
        // that it cannot overflow.
        uint32_t s = lastSample_ + static_cast<uint32_t>((sample - lastSample_) * into / span);
        out.push_back({starts_[next_], s});
    }
    lastPosition_ = position;
    lastSample_ = sample;
}

void SpeechWordPlacer::mark(uint32_t textPosition, uint32_t sample, std::vector<SpeechWord>& out)
{
    // The word holding the position; a mark on the separators after a word
    // belongs to the next one.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), textPosition);
    size_t word = static_cast<size_t>(it - starts_.begin());
    // In "ab cd", position 1 gives "ab" and position 2 gives "cd".
    if (word > 0 && textPosition < ends_[word - 1])
        --word;
    if (word >= starts_.size() || word < next_)
        return; // past the last word, inside a word already placed, or backward
    placeUpTo(word, starts_[word], sample, out);
    // placeUpTo() has raised lastSample_ to the mark's sample or kept a later one, so samples
    // never run backward.
    out.push_back({starts_[word], lastSample_});
    next_ = word + 1;
}

void SpeechWordPlacer::finish(uint32_t endSample, std::vector<SpeechWord>& out)
{
    placeUpTo(starts_.size(), length_, endSample, out);
}

std::vector<SpeechWord> placeSpeechWords(std::string_view cp1252, const std::vector<SpeechMark>& marks,
                                         uint32_t endSample)
{
    SpeechWordPlacer placer(cp1252);
    std::vector<SpeechWord> out;
    for (const SpeechMark& m : marks)
        placer.mark(m.textPosition, m.sample, out);
    placer.finish(endSample, out);
    return out;
}

}
