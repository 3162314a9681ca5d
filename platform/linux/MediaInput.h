#pragma once

#include <string>

struct AVFormatContext;

namespace platform {

// Opens a media file for the demuxers: only a regular file, checked without
// blocking (a FIFO would hold the open for ever), and only through a demuxer
// that reads its bytes from the opened file. Null when refused.
AVFormatContext* openMediaInput(const std::string& path);

}
