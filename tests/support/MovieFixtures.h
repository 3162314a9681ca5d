/*
 * Encodes short test movies through FFmpeg: colours() fills a Spec from a repeating palette and
 * writeMovie() turns it into a file. The order is fixed: open the encoders, write the header, send
 * each picture followed by the silent stereo sound that covers it, flush both encoders, write the
 * trailer. A break on the way leads to the shared cleanup with a false result. One frame and one
 * packet serve both streams.
 */
#pragma once

// Movie files the tests encode with FFmpeg: one solid colour per frame
// (lossless codecs where pixels are compared), optionally with a sound
// track of a steady tone.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace moviefixtures {

struct Spec {
    const char* videoCodec = nullptr; // "ffv1", "png", "mpeg4", "mpeg1video", "wmv2"
    const char* audioCodec = nullptr; // null for none: "pcm_s16le", "mp2", "aac", "wmav2"
    int width = 64;
    int height = 48;
    int fps = 25;
    std::vector<uint32_t> colours; // 0x00RRGGBB, one per frame
    bool indexFirst = false; // MP4 and MOV: the index before the pictures
};

inline uint32_t colourOf(int frame)
{
    static const uint32_t table[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x808080, 0x404040};
    // The palette repeats after eight, so frame 9 is green like frame 1. The frame number must not
    // be negative.
    return table[frame % 8];
}

// False when FFmpeg lacks an encoder or the file cannot be written.
inline bool writeMovie(const std::string& path, const Spec& spec)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0 || !out)
        return false;
    bool ok = false;
    AVCodecContext* v = nullptr;
    AVCodecContext* a = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    do {
        const AVCodec* vc = avcodec_find_encoder_by_name(spec.videoCodec);
        if (!vc)
            break;
        AVStream* vs = avformat_new_stream(out, nullptr);
        v = avcodec_alloc_context3(vc);
        v->width = spec.width;
        v->height = spec.height;
        v->time_base = AVRational{1, spec.fps};
        v->framerate = AVRational{spec.fps, 1};
        v->pix_fmt = vc->pix_fmts ? vc->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        // These two codecs get an RGB format in place of the encoder's first listed one, so no
        // chroma is subsampled and pixels can be compared exactly.
        if (std::string(spec.videoCodec) == "ffv1")
            v->pix_fmt = AV_PIX_FMT_BGR0;
        if (std::string(spec.videoCodec) == "png")
            v->pix_fmt = AV_PIX_FMT_RGB24;
        v->gop_size = 1;
        v->bit_rate = 2000000;
        // Some containers keep the codec headers in their own header. The encoder must know this
        // before it is opened.
        if (out->oformat->flags & AVFMT_GLOBALHEADER)
            v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(v, vc, nullptr) < 0)
            break;
        // Copied only after opening, because the encoder fills in its header data then.
        avcodec_parameters_from_context(vs->codecpar, v);
        vs->time_base = v->time_base;
        AVStream* as = nullptr;
        if (spec.audioCodec) {
            const AVCodec* ac = avcodec_find_encoder_by_name(spec.audioCodec);
            if (!ac)
                break;
            as = avformat_new_stream(out, nullptr);
            a = avcodec_alloc_context3(ac);
            a->sample_rate = 44100;
            av_channel_layout_default(&a->ch_layout, 2);
            a->sample_fmt = ac->sample_fmts ? ac->sample_fmts[0] : AV_SAMPLE_FMT_S16;
            a->bit_rate = 128000;
            a->time_base = AVRational{1, 44100};
            if (out->oformat->flags & AVFMT_GLOBALHEADER)
                a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if (avcodec_open2(a, ac, nullptr) < 0)
                break;
            avcodec_parameters_from_context(as->codecpar, a);
            as->time_base = a->time_base;
        }
        if (!(out->oformat->flags & AVFMT_NOFILE) && avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
            break;
        AVDictionary* options = nullptr;
        // The index is normally written last; this option makes the trailer step move it to the
        // front.
        if (spec.indexFirst)
            av_dict_set(&options, "movflags", "faststart", 0);
        const int written = avformat_write_header(out, &options);
        av_dict_free(&options);
        if (written < 0)
            break;
        auto drain = [&](AVCodecContext* c, AVStream* s, int64_t duration) {
            while (avcodec_receive_packet(c, packet) == 0) {
                if (packet->duration == 0)
                    packet->duration = duration;
                // Encoders count in their own time base, while writing the header may have changed
                // the stream's, so the stream's is read here for each packet.
                av_packet_rescale_ts(packet, c->time_base, s->time_base);
                packet->stream_index = s->index;
                // The muxer takes over the packet's data and leaves it blank, ready for the next
                // receive.
                av_interleaved_write_frame(out, packet);
            }
        };
        sws = sws_getContext(spec.width, spec.height, AV_PIX_FMT_BGR0, spec.width, spec.height, v->pix_fmt, SWS_POINT,
                             nullptr, nullptr, nullptr);
        std::vector<uint32_t> rgb(static_cast<size_t>(spec.width) * spec.height);
        int64_t audioPts = 0;
        // Encoders with a fixed block size need exactly that many samples; PCM reports 0 and gets
        // 1024.
        const int audioFrame = a && a->frame_size > 0 ? a->frame_size : 1024;
        for (size_t i = 0; i < spec.colours.size(); ++i) {
            std::fill(rgb.begin(), rgb.end(), spec.colours[i]);
            // The encoder may still hold the last buffer, so the frame drops its reference and
            // gets a new one.
            av_frame_unref(frame);
            frame->format = v->pix_fmt;
            frame->width = spec.width;
            frame->height = spec.height;
            av_frame_get_buffer(frame, 0);
            const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(rgb.data())};
            int stride[1] = {spec.width * 4};
            sws_scale(sws, src, stride, 0, spec.height, frame->data, frame->linesize);
            frame->pts = static_cast<int64_t>(i);
            avcodec_send_frame(v, frame);
            drain(v, vs, 1);
            // The sound up to the end of this frame.
            while (a && audioPts < static_cast<int64_t>(i + 1) * 44100 / spec.fps) {
                // Blocks are added until the sound reaches the picture's end. At 25 fps the first
                // picture ends at sample 1764, so blocks of 1024 start at 0 and 1024, and the next
                // picture continues from 2048.
                av_frame_unref(frame);
                frame->format = a->sample_fmt;
                frame->nb_samples = audioFrame;
                av_channel_layout_copy(&frame->ch_layout, &a->ch_layout);
                frame->sample_rate = 44100;
                av_frame_get_buffer(frame, 0);
                av_samples_set_silence(frame->data, 0, audioFrame, 2, a->sample_fmt);
                frame->pts = audioPts;
                audioPts += audioFrame;
                avcodec_send_frame(a, frame);
                drain(a, as, audioFrame);
            }
        }
        // A null frame tells the encoder that input has ended, and the packets it held back must
        // be written before the trailer.
        avcodec_send_frame(v, nullptr);
        drain(v, vs, 1);
        if (a) {
            avcodec_send_frame(a, nullptr);
            drain(a, as, audioFrame);
        }
        ok = av_write_trailer(out) == 0;
    } while (false);
    // Any of these may still be null after an early break, which the free functions accept.
    sws_freeContext(sws);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&v);
    avcodec_free_context(&a);
    // Freeing the format context does not close the file, so that comes first.
    if (out && out->pb && !(out->oformat->flags & AVFMT_NOFILE))
        avio_closep(&out->pb);
    avformat_free_context(out);
    return ok;
}

inline Spec colours(const char* videoCodec, const char* audioCodec, int frames, int fps = 25)
{
    Spec s;
    s.videoCodec = videoCodec;
    s.audioCodec = audioCodec;
    s.fps = fps;
    for (int i = 0; i < frames; ++i)
        s.colours.push_back(colourOf(i));
    return s;
}

}
