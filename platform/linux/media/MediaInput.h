#pragma once

#include <string>

struct AVFormatContext;

namespace platform {

// Opens a media file for the demuxers: only a regular file, checked without
// blocking (a FIFO would hold the open for ever), read through our own
// input, and only by a demuxer that reads its bytes from it. Null when
// refused.
//
// The input stops (reads fail, as at the file's end) once the demuxer has
// read kMediaReadWithoutPacket bytes of zeros without delivering a packet:
// a parser looking for its next frame in gigabytes of zeros would gather
// them all. Reads that bring anything else are not counted.
AVFormatContext* openMediaInput(const std::string& path);
// Tells the input that a packet came: the reading budget starts again.
void noteMediaPacket(AVFormatContext* format);
// Closes what openMediaInput opened, and sets format to null.
void closeMediaInput(AVFormatContext*& format);

constexpr long long kMediaReadWithoutPacket = 16ll << 20;
// The same while the header is read, before any packet: a header walking
// through a sparse file's holes meets nothing but zeros.
constexpr long long kMediaHeaderRead = 4ll << 20;

}
