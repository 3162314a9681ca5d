#include "platform/linux/media/MediaInput.h"

#include "platform/File.h"

#include <algorithm>
#include <string_view>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform {

namespace {

    constexpr int kReadSize = 32 << 10;

    // The demuxers read the opened file through this. Only bytes that come
    // back all zeros are spent from the budget: a parser or a header's walk
    // running on through the holes of a sparse file reads nothing else,
    // while a long movie's index, read in full before the first packet, is
    // real data however large it is.
    struct MediaReader {
        FileHandle file = kNoFile;
        int64_t size = 0;
        int64_t spent = 0;
        int64_t limit = kMediaHeaderRead;
    };

    bool allZeros(const uint8_t* bytes, int count)
    {
        return std::all_of(bytes, bytes + count, [](uint8_t b) { return b == 0; });
    }

    int readMedia(void* opaque, uint8_t* buffer, int count)
    {
        auto* reader = static_cast<MediaReader*>(opaque);
        if (reader->spent > reader->limit)
            return AVERROR_EOF;
        std::size_t done = 0;
        if (readFile(reader->file, buffer, std::size_t(count), done) != 0)
            return AVERROR(EIO);
        if (done == 0)
            return AVERROR_EOF;
        const int n = int(done);
        if (allZeros(buffer, n))
            reader->spent += n;
        return n;
    }

    int64_t seekMedia(void* opaque, int64_t offset, int whence)
    {
        auto* reader = static_cast<MediaReader*>(opaque);
        // Asked at each step of some headers' walks: the size is known.
        if (whence & AVSEEK_SIZE)
            return reader->size;
        whence &= ~AVSEEK_FORCE;
        int64_t at = offset;
        if (whence == SEEK_CUR) {
            int64_t now = 0;
            if (getFilePosition(reader->file, now) != 0)
                return AVERROR(EIO);
            at = now + offset;
        } else if (whence == SEEK_END) {
            at = reader->size + offset;
        } else if (whence != SEEK_SET) {
            return AVERROR(EINVAL);
        }
        if (at < 0 || seekFile(reader->file, at) != 0)
            return AVERROR(EINVAL);
        return at;
    }

    MediaReader* readerOf(const AVIOContext* pb)
    {
        return pb && pb->read_packet == readMedia ? static_cast<MediaReader*>(pb->opaque) : nullptr;
    }

    void freeInput(AVIOContext*& pb)
    {
        if (!pb)
            return;
        MediaReader* reader = readerOf(pb);
        av_freep(&pb->buffer);
        avio_context_free(&pb);
        if (reader) {
            closeFile(reader->file);
            delete reader;
        }
    }

}

AVFormatContext* openMediaInput(const std::string& path)
{
    auto* reader = new MediaReader;
    if (openFile(path, FileAccess::Read, reader->file) != 0 || getFileSize(reader->file, reader->size) != 0) {
        if (reader->file != kNoFile)
            closeFile(reader->file);
        delete reader;
        return nullptr;
    }
    auto* buffer = static_cast<uint8_t*>(av_malloc(kReadSize));
    AVIOContext* pb = buffer ? avio_alloc_context(buffer, kReadSize, 0, reader, readMedia, nullptr, seekMedia)
                             : nullptr;
    AVFormatContext* format = pb ? avformat_alloc_context() : nullptr;
    if (!format) {
        if (pb) {
            freeInput(pb);
        } else {
            av_free(buffer);
            closeFile(reader->file);
            delete reader;
        }
        return nullptr;
    }
    format->pb = pb;
    // The context is freed by a failed open, the input is not.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) {
        freeInput(pb);
        return nullptr;
    }
    // A picture is no sound nor movie, and its demuxers read without bound:
    // the sequence one opens the file again by its name and takes it whole
    // as one packet, and the pipe ones gather what follows a picture's bytes
    // while they look for the next, so a sparse 10 GB picture becomes 2 GB
    // in memory before anything decodes.
    const std::string_view name = format->iformat->name ? format->iformat->name : "";
    const bool picture = (format->iformat->flags & AVFMT_NOFILE) || name == "image2"
        || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
    if (picture) {
        closeMediaInput(format);
        return nullptr;
    }
    reader->limit = kMediaReadWithoutPacket;
    reader->spent = 0;
    return format;
}

void noteMediaPacket(AVFormatContext* format)
{
    if (MediaReader* reader = format ? readerOf(format->pb) : nullptr)
        reader->spent = 0;
}

void closeMediaInput(AVFormatContext*& format)
{
    if (!format)
        return;
    AVIOContext* pb = format->pb;
    const bool ours = readerOf(pb) != nullptr;
    avformat_close_input(&format);
    if (ours)
        freeInput(pb);
}

}
