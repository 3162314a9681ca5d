#pragma once

#include "platform/linux/MediaEngine.h"

// Inside the media module: the program that loaded it. The sound output's
// functions the module calls are defined here over the program's table, so
// the module's code calls them as the platform's own.
namespace platform {

const MediaHost& mediaHost();
void setMediaHost(const MediaHost* host);

// A movie's current picture, held in a bitmap of the program's.
class MediaFrame {
public:
    MediaFrame() = default;
    MediaFrame(const MediaFrame&) = delete;
    MediaFrame& operator=(const MediaFrame&) = delete;
    ~MediaFrame() { reset(); }

    // Makes the bitmap when there is none; false when it cannot be made.
    bool make(int32_t width, int32_t height);
    void reset();
    explicit operator bool() const { return frame_ != nullptr; }
    uint32_t* bits() const { return bits_; }
    bool draw(DeviceContext& target, int32_t x, int32_t y, int32_t width, int32_t height) const;

private:
    MediaFrameBitmap* frame_ = nullptr;
    uint32_t* bits_ = nullptr;
};

}
