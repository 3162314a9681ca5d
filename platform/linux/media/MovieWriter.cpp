/*
 * Encodes 32-bit pictures, one call each, into a QuickTime movie through FFmpeg's encoder and mov
 * muxer. One record carries the whole pipeline: pixels are cut to 16 bits, converted when the
 * encoder wants another format, encoded, and the packets muxed into the caller's file by two I/O
 * callbacks. Creation writes the header, each added picture drains the encoder, and finishing
 * flushes it, writes the trailer, syncs and closes. A stored I/O error or a refusal by the muxer
 * stops further pictures. A handle ends with either finish or discard, and both free it.
 */
#include "platform/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <string>
#include <vector>

namespace platform {

namespace {

    constexpr int kIoBufferSize = 64 * 1024;

    // The container's own spelling of a four-character code: first character
    // in the low byte.
    uint32_t containerTag(uint32_t codecType)
    {
        // Reverses the four bytes: 0x72707A61, 'rpza', becomes 0x617A7072, whose low byte 0x72 is
        // the 'r'.
        return (codecType >> 24) | ((codecType >> 8) & 0xFF00) | ((codecType << 8) & 0xFF0000)
            | (codecType << 24);
    }

    // The rpza encoder overruns its output on pictures one pixel wide or high,
    // or of fewer than six pixels.
    bool encoderTakesSize(AVCodecID id, int32_t width, int32_t height)
    {
        // A picture of 2 by 2 passes the side test but has only four pixels and is refused; 2 by 3
        // is the smallest accepted.
        if (id == AV_CODEC_ID_RPZA)
            return width >= 2 && height >= 2 && width * height >= 6;
        return true;
    }

}

// The I/O context keeps this record's address as its opaque pointer, so the record must not move
// while io exists.
struct MovieWriterRecord {
    FileHandle file = kNoFile;
    int error = 0; // errno of the first failed write or seek
    bool failed = false; // the encoder or muxer refused something
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr; // from 16-bit pixels when the encoder wants another format
    std::vector<uint16_t> staging; // the 16-bit picture for the scaler
    int32_t width = 0;
    int32_t height = 0;
    // At least 1, because it is the divisor that picks the key frames.
    int32_t keyFrameRate = 1;
    // Counts in units of the encoder's time base, one unit a picture.
    int64_t nextPts = 0;
    int32_t frames = 0;
    int32_t packets = 0;
    int32_t lastFrameSize = 0;
    // The encoder leaves out blocks that match its previous picture and
    // marks no packet as a key frame: those it began afresh are the keys.
    bool refersToPrevious = false;
};

namespace {

    int writeToFile(void* opaque, uint8_t* buffer, int size)
    {
        auto* w = static_cast<MovieWriterRecord*>(opaque);
        // After the first failure the file is left alone and the same error is returned, so the
        // original cause survives until finishMovieWriter.
        if (w->error)
            return AVERROR(w->error);
        size_t done = 0;
        int r = writeFile(w->file, buffer, size_t(size), done);
        if (r != 0) {
            w->error = r;
            return AVERROR(r);
        }
        return size;
    }

    int64_t seekInFile(void* opaque, int64_t offset, int whence)
    {
        auto* w = static_cast<MovieWriterRecord*>(opaque);
        int64_t position = 0;
        int r = 0;
        // AVSEEK_FORCE is a flag mixed into whence, so it is masked off before the comparison.
        switch (whence & ~AVSEEK_FORCE) {
        // A question about the size only: the file position does not move.
        case AVSEEK_SIZE:
            r = getFileSize(w->file, position);
            return r == 0 ? position : AVERROR(r);
        case SEEK_SET:
            position = offset;
            break;
        case SEEK_CUR:
            r = getFilePosition(w->file, position);
            // From position 100 an offset of -20 gives 80. If the position could not be read, r
            // skips the seek below.
            position += offset;
            break;
        case SEEK_END:
            r = getFileSize(w->file, position);
            position += offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        if (r == 0)
            r = seekFile(w->file, position);
        if (r != 0) {
            if (!w->error)
                w->error = r;
            return AVERROR(r);
        }
        return position;
    }

    // Takes a record at any stage of construction, since FFmpeg's free functions accept null
    // pointers. It closes the file too, unless finishMovieWriter has already done so.
    void release(MovieWriterRecord* w)
    {
        sws_freeContext(w->scaler);
        av_packet_free(&w->packet);
        av_frame_free(&w->frame);
        avcodec_free_context(&w->encoder);
        if (w->io) {
            // The buffer is freed through the context because FFmpeg may have replaced the one
            // first given to it, and avio_context_free leaves it alone.
            av_freep(&w->io->buffer);
            avio_context_free(&w->io);
        }
        if (w->format)
            w->format->pb = nullptr;
        avformat_free_context(w->format);
        if (w->file != kNoFile)
            closeFile(w->file);
        delete w;
    }

    // Hands every packet the encoder has ready to the muxer, each lasting
    // one unit: without a duration the container drops the last picture.
    bool drainPackets(MovieWriterRecord* w)
    {
        for (;;) {
            int r = avcodec_receive_packet(w->encoder, w->packet);
            // EAGAIN means the encoder wants another picture, EOF that it is empty after the
            // closing flush; both are a normal end.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0) {
                w->failed = true;
                return false;
            }
            w->packet->duration = 1;
            if (w->refersToPrevious) {
                // With a key frame rate of 10, packets 0, 10 and 20 are marked. These match the
                // pictures for which addMovieWriterFrame makes a new encoder, as an encoder
                // without delay gives its packet at once.
                if (w->packets % w->keyFrameRate == 0)
                    w->packet->flags |= AV_PKT_FLAG_KEY;
                else
                    w->packet->flags &= ~AV_PKT_FLAG_KEY;
            }
            ++w->packets;
            // Read before the write, because av_interleaved_write_frame takes over the packet's
            // data and leaves the packet blank.
            w->lastFrameSize = w->packet->size;
            av_packet_rescale_ts(w->packet, w->encoder->time_base, w->stream->time_base);
            w->packet->stream_index = w->stream->index;
            if (av_interleaved_write_frame(w->format, w->packet) < 0) {
                w->failed = true;
                return false;
            }
        }
    }

    // Five bits a component, the low bits dropped, as drawing into a 16-bit
    // frame buffer leaves them.
    inline uint16_t to555(uint32_t p)
    {
        // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xFF8040 gives
        // 0x7C00, 0x0200 and 0x0008, together 0x7E08.
        return uint16_t(((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F));
    }

    // A fresh encoder for the stream; the first picture after it is whole.
    bool openEncoder(MovieWriterRecord* w, const AVCodec* codec)
    {
        avcodec_free_context(&w->encoder);
        w->encoder = avcodec_alloc_context3(codec);
        if (!w->encoder)
            return false;
        AVCodecContext* e = w->encoder;
        e->width = w->width;
        e->height = w->height;
        // Timestamps continue across a reopening, so the stream's time base must still be the one
        // nextPts counts in.
        e->time_base = w->stream->time_base;
        e->framerate = AVRational { w->stream->time_base.den, 1 };
        e->gop_size = w->keyFrameRate;
        e->pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_RGB555LE;
        // RGB555LE wins wherever the encoder lists it, since the pictures are already in that form
        // and need no scaler; otherwise the first listed format stays.
        for (const AVPixelFormat* f = codec->pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
            if (*f == AV_PIX_FMT_RGB555LE)
                e->pix_fmt = AV_PIX_FMT_RGB555LE;
        // Such a container wants the codec's setup data in its header instead of in the packets.
        if (w->format->oformat->flags & AVFMT_GLOBALHEADER)
            e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return avcodec_open2(e, codec, nullptr) >= 0;
    }

}

// The record owns the file from the start, so even a call refused for bad arguments closes it. The
// result is null on any failure.
MovieWriterHandle createMovieWriter(
    FileHandle file, int32_t width, int32_t height, const MovieCompression& settings)
{
    auto* w = new MovieWriterRecord;
    w->file = file;
    w->width = width;
    w->height = height;
    w->keyFrameRate = settings.keyFrameRate > 1 ? settings.keyFrameRate : 1;
    if (file == kNoFile || width <= 0 || height <= 0 || width > kMaxMovieSide || height > kMaxMovieSide
        || settings.timeScale <= 0) {
        release(w);
        return nullptr;
    }
    // This level holds for FFmpeg in the whole process, not just for this writer.
    av_log_set_level(AV_LOG_FATAL);
    const AVCodecTag* const tags[] = { avformat_get_mov_video_tags(), nullptr };
    const AVCodecID id = av_codec_get_id(tags, containerTag(settings.codecType));
    const AVCodec* codec = id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
    if (!codec || !encoderTakesSize(id, width, height)
        || avformat_alloc_output_context2(&w->format, nullptr, "mov", nullptr) < 0 || !w->format) {
        release(w);
        return nullptr;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
    w->io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 1, w, nullptr, &writeToFile, &seekInFile)
                   : nullptr;
    if (!w->io) {
        // Without a context nothing else owns the buffer; av_free accepts null if the first
        // allocation failed.
        av_free(buffer);
        release(w);
        return nullptr;
    }
    w->format->pb = w->io;
    w->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    w->stream = avformat_new_stream(w->format, nullptr);
    w->frame = av_frame_alloc();
    w->packet = av_packet_alloc();
    if (!w->stream || !w->frame || !w->packet) {
        release(w);
        return nullptr;
    }
    // Must be set before openEncoder, which copies it into the encoder.
    w->stream->time_base = AVRational { 1, settings.timeScale };
    if (!openEncoder(w, codec) || avcodec_parameters_from_context(w->stream->codecpar, w->encoder) < 0) {
        release(w);
        return nullptr;
    }
    // Set after the parameters are copied, as the copy overwrites it; the file then carries the
    // code the caller asked for.
    w->stream->codecpar->codec_tag = containerTag(settings.codecType);
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(id);
    // True only for an encoder that returns packets without delay and whose codec can refer to
    // other pictures. Otherwise the encoder's own key flags are kept.
    w->refersToPrevious = !(codec->capabilities & AV_CODEC_CAP_DELAY) && descriptor
        && !(descriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    w->frame->format = w->encoder->pix_fmt;
    w->frame->width = width;
    w->frame->height = height;
    if (av_frame_get_buffer(w->frame, 0) < 0) {
        release(w);
        return nullptr;
    }
    if (w->encoder->pix_fmt != AV_PIX_FMT_RGB555LE) {
        w->staging.resize(size_t(width) * size_t(height));
        w->scaler = sws_getContext(width, height, AV_PIX_FMT_RGB555LE, width, height, w->encoder->pix_fmt,
            SWS_POINT, nullptr, nullptr, nullptr);
        if (!w->scaler) {
            release(w);
            return nullptr;
        }
    }
    // The track counts in the movie's own units, not the muxer's finer ones.
    AVDictionary* options = nullptr;
    // The mov muxer would otherwise multiply a small time scale, and an encoder reopened later
    // would take over the changed unit.
    av_dict_set_int(&options, "video_track_timescale", settings.timeScale, 0);
    const int r = avformat_write_header(w->format, &options);
    av_dict_free(&options);
    // The write callback can store an error that the muxer's result does not show, so both are
    // tested.
    if (r < 0 || w->error) {
        release(w);
        return nullptr;
    }
    return w;
}

bool addMovieWriterFrame(MovieWriterHandle w, const uint32_t* pixels, int32_t rowPixels)
{
    if (!w || !pixels || rowPixels < w->width || w->error || w->failed)
        return false;
    // Picture 0 and then each multiple of the key frame rate.
    const bool key = w->frames % w->keyFrameRate == 0;
    if (key && w->frames > 0 && w->refersToPrevious) {
        // Made anew, the encoder forgets its previous picture.
        const AVCodec* codec = w->encoder->codec;
        if (!openEncoder(w, codec)) {
            w->failed = true;
            return false;
        }
    }
    // The encoder may still hold a reference to the last picture's buffer; in that case the frame
    // gets a new one.
    if (av_frame_make_writable(w->frame) < 0)
        return false;
    const int32_t width = w->width;
    for (int32_t y = 0; y < w->height; ++y) {
        const uint32_t* from = pixels + size_t(y) * size_t(rowPixels);
        // Rows go straight into the frame when no scaler is needed. The source row length counts
        // pixels, the frame's linesize bytes.
        uint16_t* to = w->scaler
            ? w->staging.data() + size_t(y) * size_t(width)
            : reinterpret_cast<uint16_t*>(w->frame->data[0] + size_t(y) * w->frame->linesize[0]);
        for (int32_t x = 0; x < width; ++x)
            to[x] = to555(from[x]);
    }
    if (w->scaler) {
        const uint8_t* source[1] = { reinterpret_cast<const uint8_t*>(w->staging.data()) };
        const int stride[1] = { w->width * 2 };
        sws_scale(w->scaler, source, stride, 0, w->height, w->frame->data, w->frame->linesize);
    }
    w->frame->pts = w->nextPts;
    w->frame->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    // A refused picture leaves the counters as they were, so the next call uses the same timestamp
    // and key decision.
    if (avcodec_send_frame(w->encoder, w->frame) < 0)
        return false;
    ++w->nextPts;
    ++w->frames;
    return drainPackets(w) && !w->error;
}

int32_t getMovieWriterFrameCount(MovieWriterHandle w) { return w ? w->frames : 0; }

int32_t getMovieWriterLastFrameSize(MovieWriterHandle w) { return w ? w->lastFrameSize : 0; }

// On failure error holds the stored errno, or EIO when only the encoder or muxer failed. The
// handle is gone in either case.
bool finishMovieWriter(MovieWriterHandle w, int& error)
{
    error = 0;
    if (!w) {
        error = EINVAL;
        return false;
    }
    bool ok = !w->failed && !w->error;
    // A null frame tells the encoder that no more pictures come, so drainPackets can run to the
    // end of the stream.
    if (ok && avcodec_send_frame(w->encoder, nullptr) < 0)
        ok = false;
    ok = ok && drainPackets(w);
    if (ok && av_write_trailer(w->format) < 0)
        ok = false;
    if (ok) {
        // The trailer may still sit in the I/O buffer; only after the flush do the error fields
        // tell whether it reached the file.
        avio_flush(w->io);
        ok = !w->error && w->io->error == 0;
    }
    if (ok) {
        const int r = syncFile(w->file);
        if (r != 0)
            w->error = r;
    }
    // The file is closed even after a failure, and the handle cleared so that release does not
    // close it again.
    const int c = closeFile(w->file);
    w->file = kNoFile;
    if (!w->error && c != 0)
        w->error = c;
    ok = ok && !w->error;
    if (!ok)
        error = w->error ? w->error : EIO;
    release(w);
    return ok;
}

// Writes no trailer, so the file is closed without becoming a finished movie.
void discardMovieWriter(MovieWriterHandle w)
{
    if (w)
        release(w);
}

}
