#pragma once

#include "app/tape/TapeObject.h"
#include "kernel/KTimer.h"

// Holds the story for a fixed time, measured by a one-shot timer.
class TumbalPause : public TapeObject {
    K_DECLARE_CLASS(TumbalPause)
public:
    static constexpr int32_t kDefaultDuration = 2000;

    TumbalPause();
    ~TumbalPause() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // The duration only: the copy's own flag and bookmark stay.
    void copyFrom(const TumbalPause& Other) { duration = Other.duration; }
    void copyElementFrom(const TapeObject& Other) override;
    void setDuration(int32_t Milliseconds) { duration = Milliseconds; }
    int32_t getDuration() const { return duration; }
    KTimer& getPauseTimer() const { return pauseTimer.getObject(); }

    // A timer still running from an earlier start is not restarted.
    void start() override;
    void poll() override;
    void renderOnRedraw() override { }

private:
    int32_t duration = kDefaultDuration;
    KTimerPtr pauseTimer;
};

K_DECLARE_PTR(TumbalPause, TapeObjectPtr);
