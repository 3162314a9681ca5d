#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

// A polled millisecond timer on the tick count (knsGetTicks). While it runs
// it is listed, counted, by the timer manager, whose firing pass calls the
// target's handleTimer when it falls due. Ticks wrap at 32 bits: every
// comparison takes the unsigned difference and reads it as signed.
class KTimer : public KThing {
    K_DECLARE_CLASS(KTimer)
public:
    // How a repeating timer sets its next period after firing.
    enum Mode : int32_t {
        FixedRate = 0, // the next period starts where the last ended
        BoundedCatchUp = 1, // fixed rate, but at most catchUpLimit of lag replayed
        FixedDelay = 2, // the next period starts now
    };

    KTimer();
    // Takes over target, mode, repeat, catch-up limit, start, period and the
    // running flag, but is not listed by the manager: a copy of a running
    // timer fires only after a stop and a start.
    KTimer(const KTimer& other);
    ~KTimer() override;

    // Timers are never stored: both show the not-yet-implemented box, and
    // the file gets (and gives) an empty block in place of one.
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    virtual void setTarget(KThing& object);
    virtual void resetTarget();
    bool hasTarget() const { return target.hasObject(); }
    // Error 18 without a target.
    KThing& getTarget() const;
    // Empties P first; false when there is no target.
    bool getTarget(KThingPtr& P) const;

    // Take effect at the next re-arm.
    void setMode(int32_t M) { mode = M; }
    int32_t getMode() const { return mode; }
    void setRepeat(int32_t R) { repeat = R; }
    int32_t getRepeat() const { return repeat; }
    void setCatchUpLimit(int32_t Limit) { catchUpLimit = Limit; }
    int32_t getCatchUpLimit() const { return catchUpLimit; }

    // Milliseconds; a negative period stops the timer. A running timer keeps
    // its start, so the new period counts from the current period's start.
    void setPeriod(int32_t Milliseconds);
    int32_t getPeriod() const { return period; }

    // A running timer is not restarted; with a negative period the start
    // tick is taken but the timer stays stopped. Both end in error 18 when
    // there is no timer manager; only a heap timer can run (error 3).
    void start();
    void stop();
    bool isRunning() const { return running; }
    // Sets the next period by the mode; nothing when stopped.
    void rearm();
    // True when stopped; otherwise when more than the period has passed.
    bool isDue() const;
    // Milliseconds since the period's start, 0 when stopped. Negative while
    // the start lies ahead (a bounded catch-up can put it there).
    int32_t getElapsed() const;
    uint32_t getStart() const { return startTick; }

    // A quiet timer keeps time for work that only something else can give
    // it (a page's clock): its firing is not the program doing something
    // (KTimerManager::noteActivity).
    void setQuiet(bool Q) { quiet = Q; }
    bool isQuiet() const { return quiet; }
    // Stops a running timer until the program next does something; then it
    // runs again, due at once. A start or a stop before that ends the wait.
    void park();
    bool isParked() const { return parked; }

    void setUserValue(int32_t V) { userValue = V; }
    void clearUserValue() { userValue = 0; }
    int32_t getUserValue() const { return userValue; }

private:
    friend class KTimerManager;

    KThingPtr target;
    int32_t mode = FixedDelay;
    int32_t repeat = 0;
    uint32_t startTick = 0;
    int32_t period = -1;
    int32_t catchUpLimit = 1000;
    bool running = false;
    bool quiet = false;
    bool parked = false;
    uint32_t seenInPass = 0; // the manager's last firing pass that looked at it
    int32_t userValue = 0;
};

K_DECLARE_PTR(KTimer, KThingPtr);
