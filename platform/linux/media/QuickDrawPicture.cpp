/*
 * Decodes a QuickDraw picture held in memory into 32-bit pixels with FFmpeg's qdraw decoder. The
 * size in the picture's header is checked first, then the data is copied into a padded packet,
 * decoded, and converted by the scaler at the same size. The caller's width, height and pixels
 * change only on success.
 */
#include "platform/QuickDrawPicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace platform {

namespace {

constexpr int32_t kLargestSide = 32767;
// 67,108,864 pixels, for example 8192 by 8192.
constexpr int64_t kLargestArea = int64_t(1) << 26;

// The frame's bottom and right as the decoder reads them: a hostile size is
// refused before anything is allocated for it.
bool plausibleFrame(const uint8_t* data, size_t size)
{
    if (size < 10)
        return false;
    // Both values are big-endian: bytes 01 E0 02 80 give a height of 480 and a width of 640.
    const int64_t h = (data[6] << 8) | data[7];
    const int64_t w = (data[8] << 8) | data[9];
    return w > 0 && h > 0 && w * h <= kLargestArea;
}

}

bool decodeQuickDrawPicture(const uint8_t* data, size_t size, int32_t& width, int32_t& height,
                            std::vector<uint32_t>& pixels)
{
    // The size must fit in an int with the padding added, because av_new_packet takes an int.
    if (!data || size > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE || !plausibleFrame(data, size))
        return false;
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_QDRAW);
    if (!codec)
        return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = false;
    // The decoder reads up to the padding past the data.
    if (context && packet && frame && avcodec_open2(context, codec, nullptr) == 0
        && av_new_packet(packet, static_cast<int>(size)) == 0) {
        std::memcpy(packet->data, data, size);
        if (avcodec_send_packet(context, packet) == 0 && avcodec_receive_frame(context, frame) == 0
            && frame->width > 0 && frame->height > 0 && frame->width <= kLargestSide
            && frame->height <= kLargestSide) {
            std::vector<uint32_t> out(size_t(frame->width) * size_t(frame->height));
            SwsContext* scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format),
                                                frame->width, frame->height, AV_PIX_FMT_BGR0, SWS_POINT,
                                                nullptr, nullptr, nullptr);
            if (scaler) {
                uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
                int strides[1] = {frame->width * 4};
                // The conversion counts only if the scaler returned the full number of rows.
                ok = sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides)
                    == frame->height;
                sws_freeContext(scaler);
            }
            if (ok) {
                // BGR0 read as a little-endian word is 0x00RRGGBB; the mask makes the unused top
                // byte zero.
                for (uint32_t& p : out)
                    p &= 0xFFFFFF;
                width = frame->width;
                height = frame->height;
                pixels = std::move(out);
            }
        }
    }
    // Reached on failure as well; the three functions accept null pointers.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    return ok;
}

}
