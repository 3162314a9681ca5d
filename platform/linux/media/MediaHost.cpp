/*
 * Passes the media module's sound and picture calls on to the table of functions supplied by the
 * program that loaded it. The module's entry point stores the table first, and everything else
 * here reads it from there. MediaFrame adds ownership on top, pairing each bitmap the program
 * creates with one call to destroy it.
 */
#include "platform/linux/media/MediaHost.h"

namespace platform {

namespace {

    // The table is not copied, so the program must keep it alive as long as the module is in use.
    const MediaHost* gHost = nullptr;

}

// There is no null check: setMediaHost must have run before this is called.
const MediaHost& mediaHost() { return *gHost; }

void setMediaHost(const MediaHost* host) { gHost = host; }

// An existing bitmap is kept whatever size is asked for: after make(640, 480), make(320, 240)
// answers true and changes nothing. Call reset first to change the size.
bool MediaFrame::make(int32_t width, int32_t height)
{
    if (!frame_)
        frame_ = mediaHost().createFrameBitmap(width, height, &bits_);
    return frame_ != nullptr;
}

// May be called repeatedly. Pointers obtained from bits() must not be used afterwards.
void MediaFrame::reset()
{
    if (frame_)
        mediaHost().destroyFrameBitmap(frame_);
    frame_ = nullptr;
    bits_ = nullptr;
}

bool MediaFrame::draw(DeviceContext& target, int32_t x, int32_t y, int32_t width, int32_t height) const
{
    // Without a bitmap this answers false and the program is not called.
    return frame_ && mediaHost().drawFrameBitmap(frame_, target, x, y, width, height);
}

bool openSoundOutput() { return mediaHost().openSoundOutput(); }

void closeSoundOutput() { mediaHost().closeSoundOutput(); }

SoundStreamHandle createSoundStream(uint32_t capacityFrames)
{
    return mediaHost().createSoundStream(capacityFrames);
}

void releaseSoundStream(SoundStreamHandle stream) { mediaHost().releaseSoundStream(stream); }

uint32_t writeSoundStream(SoundStreamHandle stream, const int16_t* frames, uint32_t count)
{
    return mediaHost().writeSoundStream(stream, frames, count);
}

void interruptSoundStream(SoundStreamHandle stream) { mediaHost().interruptSoundStream(stream); }

void flushSoundStream(SoundStreamHandle stream) { mediaHost().flushSoundStream(stream); }

void endSoundStream(SoundStreamHandle stream) { mediaHost().endSoundStream(stream); }

void setSoundStreamEndCallback(SoundStreamHandle stream, void (*callback)(void* context), void* context)
{
    mediaHost().setSoundStreamEndCallback(stream, callback, context);
}

void setSoundStreamPlaying(SoundStreamHandle stream, bool playing)
{
    mediaHost().setSoundStreamPlaying(stream, playing);
}

void setSoundStreamGains(SoundStreamHandle stream, float left, float right)
{
    mediaHost().setSoundStreamGains(stream, left, right);
}

uint64_t getSoundStreamFramesPlayed(SoundStreamHandle stream)
{
    return mediaHost().getSoundStreamFramesPlayed(stream);
}

void resetSoundStreamFramesPlayed(SoundStreamHandle stream)
{
    mediaHost().resetSoundStreamFramesPlayed(stream);
}

uint32_t getSoundStreamQueued(SoundStreamHandle stream) { return mediaHost().getSoundStreamQueued(stream); }

}
