#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/FileSystem.h"
#include "platform/MovieStream.h"
#include "platform/MovieWriter.h"
#include "platform/Window.h"

class KImage;

namespace platform {
class Bitmap;
class DeviceContext;
}

// The movie toolbox engine's building of movie files from pictures: a
// movie is written into a temporary file of our own and, once it is closed
// whole, copied to its destination, which no failed build ever touches.
// Frames are drawn into a 32-bit frame buffer and reach the compressor with
// 5 bits a component, as the toolbox's 16-bit buffer held them. Plain
// functions over a record the caller allocates zero-filled and owns; they
// answer false and show nothing. GUI thread only.

constexpr std::size_t kBuildPathCapacity = platform::kMaxPathLength + 1;

struct qt6BuildRecord {
    uint32_t engineKind; // the caller's: the movie maker writes 1 after a begin
    char tempFile[kBuildPathCapacity]; // the temporary movie, empty when none
    platform::MovieWriterHandle movie; // writing into tempFile while a build runs
    platform::Bitmap* frameBitmap; // 32-bit top-down DIB section of the frame size
    platform::DeviceContext* frameDC; // memory device holding frameBitmap
    char destination[kBuildPathCapacity]; // UTF-8 path of the destination file
    int32_t dataSize; // bytes of the last compressed frame
    int32_t width;
    int32_t height;
    int32_t lastError; // errno value of what ended the last build; 0 when it went well
};

// One set for the process; only qt6AskCompressionSettings may change it.
struct qt6CompressionSettings {
    uint32_t codecType; // four characters, the first in the high byte
    uint32_t codec; // 0: any codec of the type
    int32_t spatialQuality;
    int32_t temporalQuality;
    int16_t depth;
    int32_t timeScale; // frames per second: each frame lasts one unit
    int32_t keyFrameRate;
};

const qt6CompressionSettings& qt6GetCompressionSettings();

std::size_t qt6GetBuildRecordSize();
// Begins a movie of the size into a new temporary file. The window is the
// one whose device the frames would be compatible with; memory devices need
// none here. frameImageBitmap is the caller's frame picture, which must
// exist. False, with nothing left behind, when the destination text does
// not fit, the size is not one the compressor takes, or the temporary file,
// frame buffer or compressor cannot be made.
bool qt6CreateMovieOpenWin32(qt6BuildRecord* record, const char* destination, int16_t width, int16_t height,
    int32_t unused, platform::WindowHandle window, const platform::Bitmap* frameImageBitmap);
// Draws the image at (0, 0) of the frame and adds the frame, lasting one
// unit. False when no movie is being built or the frame was left out.
bool qt6CreateMovieAddFrame(qt6BuildRecord* record, KImage& image);
// Ends the movie, checks that it opens again and copies it over the
// destination, then deletes the temporary file. False (lastError set) when
// any step failed; the destination is then as it was.
bool qt6CreateMovieClose(qt6BuildRecord* record);
// 0 when a movie may be written at the path: nothing is there yet, or a
// regular file that may be written; else an errno value.
int qt6CheckMovieDestination(const char* destination);
// Drops an unfinished movie and its temporary file.
void qt6CreateMovieAbandon(qt6BuildRecord* record);

// The movie in a file, opened for reading; null when it cannot be read.
platform::MovieStreamHandle qt6OpenMovieFile(const char* path);
// Asks for a name ("Save Movie as:", "prova.MOV") and copies the movie file
// there: 0 when saved or cancelled, -2010 (invalidMovie) for no readable
// movie, -36 (the toolbox's input/output error) when the copy failed.
int32_t qt6SaveMovieAs(const char* moviePath);
// No compression dialog exists: the settings stay as they are.
int32_t qt6AskCompressionSettings(const platform::Bitmap* testImage);
// No exporter of BMP pictures exists.
bool qt6HasBMPExporter();
