#include "platform/linux/MediaInput.h"

#include "platform/File.h"

#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform {

AVFormatContext* openMediaInput(const std::string& path)
{
    FileHandle probe = kNoFile;
    if (openFile(path, FileAccess::Read, probe) != 0)
        return nullptr;
    closeFile(probe);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    // A picture is no sound nor movie, and its demuxers read without bound:
    // the sequence one takes a whole file as one packet, and the pipe ones
    // gather what follows a picture's bytes while they look for the next, so
    // a sparse 10 GB picture becomes 2 GB in memory before anything decodes.
    const std::string_view name = format->iformat->name ? format->iformat->name : "";
    const bool picture = (format->iformat->flags & AVFMT_NOFILE) || name == "image2"
        || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
    if (picture) {
        avformat_close_input(&format);
        return nullptr;
    }
    return format;
}

}
