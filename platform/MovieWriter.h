#pragma once

#include <cstdint>

#include "platform/File.h"

namespace platform {

// A four-character code as the movie toolbox spells codec types: the first
// character in the high byte.
constexpr uint32_t fourCharCode(const char (&code)[5])
{
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16
        | uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

// How the pictures of a new movie are compressed.
struct MovieCompression {
    uint32_t codecType = fourCharCode("rpza");
    int32_t timeScale = 25; // units per second of the track; each frame lasts one unit
    int32_t keyFrameRate = 25; // a key frame every this many frames; 0 or 1 makes every frame one
};

// Writes a QuickTime movie with one video track. Pictures come as 32-bit
// pixels (0x00RRGGBB, rows top first) and reach the encoder with 5 bits a
// component, as a 16-bit frame buffer holds them. Nothing here is a whole
// movie until finishMovieWriter answered true. One thread at a time.
using MovieWriterHandle = struct MovieWriterRecord*;

// The largest side of a movie's pictures.
constexpr int32_t kMaxMovieSide = 8192;

// Takes over the file (open for writing, empty) and closes it whatever
// happens. Null when the codec type has no encoder, the size is not one
// the encoder takes, or the movie's header cannot be written.
MovieWriterHandle createMovieWriter(
    FileHandle file, int32_t width, int32_t height, const MovieCompression& settings);

// Compresses one picture of the movie's size; rowPixels is the distance
// between rows in pixels. False when it was not added (the frame is left
// out and later frames still go in).
bool addMovieWriterFrame(MovieWriterHandle writer, const uint32_t* pixels, int32_t rowPixels);
// Frames added so far.
int32_t getMovieWriterFrameCount(MovieWriterHandle writer);
// Bytes of the last compressed frame.
int32_t getMovieWriterLastFrameSize(MovieWriterHandle writer);

// Drains the encoder, writes the movie's index, waits for the disk and
// closes the file. False when any byte of the movie failed to reach the
// file; the errno value of the first failure goes to error (EIO when the
// encoder or muxer failed without one).
bool finishMovieWriter(MovieWriterHandle writer, int& error);
// Closes the file without finishing the movie.
void discardMovieWriter(MovieWriterHandle writer);

}
