#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "multimedia/win32/ComResults.h"
#include "platform/MediaSession.h"

// The filter graph of a sound file: a media session used synchronously.
// It answers the graph's control (run, pause, stop), position (duration
// and current position in seconds, polled) and audio (volume and balance in
// hundredths of a decibel, -10000..0 and -10000..10000).
class CSoundGraph {
public:
    CSoundGraph() = default;
    ~CSoundGraph();
    CSoundGraph(const CSoundGraph&) = delete;
    CSoundGraph& operator=(const CSoundGraph&) = delete;

    // Opens the file and waits until its sound is ready to play.
    HResult renderFile(const char* path);
    HResult setDefaultSyncSource() { return session_ ? S_OK : E_UNEXPECTED; }
    HResult run();
    HResult pause();
    HResult stop();
    HResult getDuration(double* seconds);
    HResult getCurrentPosition(double* seconds);
    HResult putVolume(int32_t level);
    HResult putBalance(int32_t balance);

private:
    static void onEvent(void* context, platform::MediaSessionEvent event, int32_t status);
    void applyLevels();

    platform::MediaSessionHandle session_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool ready_ = false;
    int32_t readyStatus_ = 0;
    bool ended_ = false;
    bool running_ = false;
    int32_t volume_ = 0;
    int32_t balance_ = 0;
};
