#include "platform/linux/MediaInput.h"

#include "platform/File.h"

#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform {

namespace {

    // Counts the bytes read since the last packet, from the input's file
    // position as the library's interruption check sees it. A jump of more
    // than a read can take is a seek, not reading.
    struct ReadBudget {
        AVFormatContext* format = nullptr;
        int64_t seen = -1;
        int64_t spent = 0;
        int64_t limit = 0;
    };

    constexpr int64_t kLongestRead = 4 << 20;

    int overBudget(void* opaque)
    {
        auto* budget = static_cast<ReadBudget*>(opaque);
        const AVIOContext* pb = budget->format ? budget->format->pb : nullptr;
        if (!pb)
            return 0;
        const int64_t at = pb->pos;
        if (budget->seen >= 0 && at > budget->seen && at - budget->seen <= kLongestRead)
            budget->spent += at - budget->seen;
        budget->seen = at;
        return budget->spent > budget->limit ? 1 : 0;
    }

}

AVFormatContext* openMediaInput(const std::string& path)
{
    FileHandle probe = kNoFile;
    if (openFile(path, FileAccess::Read, probe) != 0)
        return nullptr;
    closeFile(probe);
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return nullptr;
    auto* budget = new ReadBudget;
    budget->format = format;
    // A header's reading comes in small steps, each asking the file's size:
    // a WAV whose chunks run on into gigabytes of zeros is walked 8 bytes at
    // a time, so its budget is the smaller one.
    budget->limit = kMediaHeaderRead;
    format->interrupt_callback.callback = overBudget;
    format->interrupt_callback.opaque = budget;
    // The context is freed by a failed open.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        delete budget;
        return nullptr;
    }
    // A picture is no sound nor movie, and its demuxers read without bound:
    // the sequence one takes a whole file as one packet, and the pipe ones
    // gather what follows a picture's bytes while they look for the next, so
    // a sparse 10 GB picture becomes 2 GB in memory before anything decodes.
    const std::string_view name = format->iformat->name ? format->iformat->name : "";
    const bool picture = (format->iformat->flags & AVFMT_NOFILE) || name == "image2"
        || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
    if (picture) {
        closeMediaInput(format);
        return nullptr;
    }
    budget->limit = kMediaReadWithoutPacket;
    budget->spent = 0;
    return format;
}

void noteMediaPacket(AVFormatContext* format)
{
    if (format && format->interrupt_callback.callback == overBudget)
        static_cast<ReadBudget*>(format->interrupt_callback.opaque)->spent = 0;
}

void closeMediaInput(AVFormatContext*& format)
{
    if (!format)
        return;
    ReadBudget* budget = format->interrupt_callback.callback == overBudget
        ? static_cast<ReadBudget*>(format->interrupt_callback.opaque)
        : nullptr;
    avformat_close_input(&format);
    delete budget;
}

}
