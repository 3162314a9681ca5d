#pragma once

#include "animation/KSprite.h"
#include "app/tape/Tape.h"
#include "app/tape/TumbalSpriteSystem.h"
#include "core/KThing.h"
#include "kernel/KTimer.h"

#include <cstdint>

// The player's blinking signs in the page's top-right corner: the wait sign
// while a Wait element waits for a key or a click, the pause sign while the
// tape is paused. They live in the page view's tool sprite layer and blink
// once a second until stopped.
class PageIndicator : public KThing {
public:
    PageIndicator();
    PageIndicator(const PageIndicator&) = delete;
    PageIndicator& operator=(const PageIndicator&) = delete;
    ~PageIndicator() override;

    // The signs go into the view's tool layer, hidden; detach takes them
    // out and lets the timer go, which holds the indicator.
    void attach(TumbalSpriteSystem& View);
    void detach();
    // The tape whose pause picks the pause sign at each blink.
    void setTape(Tape& T) { tape.setObject(T); }
    void clearTape() { tape.releaseObject(); }

    // 1 the wait sign, 2 the pause sign; any other kind stops.
    void setWaitWarning(int32_t Kind);
    void toggle();
    void stop();
    void handleTimer(KTimer& Timer) override;

    bool isShown() const { return shown; }
    KSprite& getWaitSprite() const { return waitSprite.getObject(); }
    KSprite& getPauseSprite() const { return pauseSprite.getObject(); }
    KTimer& getBlinkTimer() const { return blinkTimer.getObject(); }

private:
    void redraw();

    TumbalSpriteSystemPtr view;
    TapePtr tape;
    KSpritePtr waitSprite;
    KSpritePtr pauseSprite;
    KTimerPtr blinkTimer;
    bool shown = false;
};
