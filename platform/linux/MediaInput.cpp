#include "platform/linux/MediaInput.h"

#include "platform/File.h"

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
    return format;
}

}
