#include "kernel/KTimer.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KError.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimerManager.h"

K_DEFINE_CLASS(KTimer)

namespace {

// Ticks wrap at 32 bits: the unsigned difference read as signed stays right
// across the wrap for spans under about 24 days.
int32_t ticksBetween(uint32_t from, uint32_t to) { return static_cast<int32_t>(to - from); }

}

KTimer::KTimer() = default;

KTimer::KTimer(const KTimer& other)
    : KThing(other)
    , target(other.target)
    , mode(other.mode)
    , repeat(other.repeat)
    , startTick(other.startTick)
    , period(other.period)
    , catchUpLimit(other.catchUpLimit)
    , running(other.running)
    , quiet(other.quiet)
{
}

KTimer::~KTimer() { resetTarget(); }

void KTimer::readFromFile(KFile& F)
{
    knsNotYetImplemented("KTimer::readFromFile");
    // Nothing is taken from the block; one that holds sections (not written
    // here) leaves its document partly read.
    KClassReader reader;
    int32_t version = 0, sections = 0;
    reader.begin(F, getStaticClass(), version, sections);
    reader.end();
}

void KTimer::writeToFile(KFile& F, int32_t)
{
    knsNotYetImplemented("KTimer::writeToFile");
    // Nothing is stored, but a container has written the class ID already:
    // an empty block keeps what follows it readable.
    KClassWriter writer;
    writer.begin(F, getStaticClass());
    writer.end();
}

void KTimer::setTarget(KThing& object) { target.setObject(object); }

void KTimer::resetTarget() { target.releaseObject(); }

KThing& KTimer::getTarget() const { return target.getObject(); }

bool KTimer::getTarget(KThingPtr& P) const
{
    P.releaseObject();
    if (!target.hasObject())
        return false;
    P.setObject(target);
    return true;
}

void KTimer::setPeriod(int32_t Milliseconds)
{
    period = Milliseconds;
    if (period < 0)
        stop();
}

void KTimer::start()
{
    if (parked)
        KTimerManager::getTimerManager().unparkTimer(*this);
    if (running)
        return;
    startTick = knsGetTicks();
    if (period < 0)
        return;
    if (!KTimerManager::hasTimerManager()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return;
    }
    // The list counts its timers; a timer that cannot be counted is refused
    // instead of being listed without a reference.
    if (!isOnHeap()) {
        reportError(3, "void KTimer::start()");
        return;
    }
    running = true;
    KTimerManager::getTimerManager().addTimer(*this);
}

void KTimer::stop()
{
    if (parked)
        KTimerManager::getTimerManager().unparkTimer(*this);
    if (!running)
        return;
    if (!KTimerManager::hasTimerManager()) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        return;
    }
    running = false;
    // May release the list's reference to this timer: nothing after it.
    KTimerManager::getTimerManager().removeTimer(*this);
}

void KTimer::park()
{
    if (!running || !KTimerManager::hasTimerManager())
        return;
    KThingPtr hold(*this);
    stop();
    KTimerManager::getTimerManager().parkTimer(*this);
}

void KTimer::rearm()
{
    if (!running)
        return;
    const uint32_t now = knsGetTicks();
    const int32_t lag = ticksBetween(startTick, now);
    switch (mode) {
    case FixedRate:
        startTick += static_cast<uint32_t>(period);
        break;
    case BoundedCatchUp:
        startTick += static_cast<uint32_t>(period);
        if (lag > catchUpLimit)
            startTick = now - static_cast<uint32_t>(catchUpLimit) + static_cast<uint32_t>(period);
        break;
    case FixedDelay:
        startTick = now;
        break;
    default:
        break;
    }
}

bool KTimer::isDue() const
{
    if (!running)
        return true;
    return getElapsed() > period;
}

int32_t KTimer::getElapsed() const
{
    if (!running)
        return 0;
    return ticksBetween(startTick, knsGetTicks());
}
