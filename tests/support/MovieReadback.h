#pragma once

// Reads a written movie back with FFmpeg, independently of the code that
// wrote it: the container's view of its one video track and every picture
// decoded to 32-bit pixels (0x00RRGGBB).
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <string>
#include <vector>

namespace moviereadback {

struct Movie {
    bool opened = false;
    std::string container; // the demuxer's names, "mov,mp4,..."
    std::string codec; // the decoder's name, "rpza"
    uint32_t codecTag = 0; // as stored: first character in the low byte
    int width = 0;
    int height = 0;
    int timeScale = 0; // the track's units per second
    int64_t trackDuration = 0; // in track units
    double seconds = 0.0; // the whole movie's duration
    std::vector<int64_t> packetDurations; // in track units
    std::vector<bool> keyPackets;
    std::vector<std::vector<uint32_t>> frames;

    uint32_t pixel(size_t frame, int x, int y) const
    {
        return frames[frame][size_t(y) * size_t(width) + size_t(x)];
    }
};

// With seekTo set, reading starts at the key frame at or before that
// frame number, as a player seeking there would.
inline Movie read(const std::string& path, int64_t seekTo = -1)
{
    Movie m;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return m;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    do {
        if (avformat_find_stream_info(format, nullptr) < 0)
            break;
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (index < 0)
            break;
        AVStream* stream = format->streams[index];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec)
            break;
        decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, stream->codecpar);
        if (avcodec_open2(decoder, codec, nullptr) < 0)
            break;
        m.opened = true;
        m.container = format->iformat->name;
        m.codec = codec->name;
        m.codecTag = stream->codecpar->codec_tag;
        m.width = stream->codecpar->width;
        m.height = stream->codecpar->height;
        m.timeScale = stream->time_base.den / (stream->time_base.num ? stream->time_base.num : 1);
        m.trackDuration = stream->duration;
        m.seconds = format->duration > 0 ? double(format->duration) / AV_TIME_BASE : 0.0;
        if (seekTo >= 0 && av_seek_frame(format, index, seekTo, AVSEEK_FLAG_BACKWARD) < 0)
            break;
        auto take = [&] {
            while (avcodec_receive_frame(decoder, picture) == 0) {
                scaler = sws_getCachedContext(scaler, picture->width, picture->height,
                    AVPixelFormat(picture->format), picture->width, picture->height, AV_PIX_FMT_BGR0,
                    SWS_POINT, nullptr, nullptr, nullptr);
                std::vector<uint32_t> pixels(size_t(picture->width) * size_t(picture->height));
                uint8_t* to[1] = { reinterpret_cast<uint8_t*>(pixels.data()) };
                const int stride[1] = { picture->width * 4 };
                sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, to, stride);
                m.frames.push_back(std::move(pixels));
            }
        };
        while (av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index) {
                m.packetDurations.push_back(packet->duration);
                m.keyPackets.push_back((packet->flags & AV_PKT_FLAG_KEY) != 0);
                avcodec_send_packet(decoder, packet);
                take();
            }
            av_packet_unref(packet);
        }
        avcodec_send_packet(decoder, nullptr);
        take();
    } while (false);
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return m;
}

inline int channel(uint32_t pixel, int shift) { return int((pixel >> shift) & 0xFF); }

// Within what 5 bits a component keep of 8, plus one for blending's rounding.
inline bool near16(uint32_t got, uint32_t want, int slack = 1)
{
    for (int shift : { 0, 8, 16 }) {
        const int d = channel(got, shift) - channel(want, shift);
        if (d < -(7 + slack) || d > 7 + slack)
            return false;
    }
    return true;
}

}
