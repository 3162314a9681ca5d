/*
 * Plays back a drawn path by moving its actor from point to point. start() finds the actor, holds
 * on to it and starts a timer; poll() does nothing while that timer runs, then walks one segment
 * and starts it again. After the last point a countdown stretches short paths. finish() lets the
 * actor go and clears the tape's current object, while end() does the same but leaves the tape
 * alone. The points lie in one bag as x and y in turn, so point K sits at 2K and 2K + 1.
 */
#include "app/tape/ActorMotion.h"

#include "animation/KBresenham.h"
#include "app/actors/Actor.h"
#include "app/tape/ActorNaming.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KStringBag.h"

#include <algorithm>
#include <cstdlib>

K_DEFINE_CLASS(ActorMotion)

namespace {

void setUpPoints(KBag& Points)
{
    // The bag must be direct before values go in, since its slots carry plain numbers and not
    // objects.
    Points.setIsDirect(true);
    Points.setGrowSize(100);
    Points.setMinSize(100);
}

}

ActorMotion::ActorMotion()
    : timer(new KTimer())
{
    setType(kActorMotion);
    setUpPoints(points);
}

ActorMotion::ActorMotion(const ActorMotion& Other)
    : TapeObject(Other)
    , timer(new KTimer())
{
    setUpPoints(points);
    copyFrom(Other);
}

ActorMotion::~ActorMotion()
{
    if (timer.hasObject() && timer->isRunning())
        timer->stop();
}

void ActorMotion::copyFrom(const ActorMotion& Other)
{
    // Copying onto itself would empty the path before it could be read.
    if (this == &Other)
        return;
    TapeObject::copyFrom(Other);
    setType(kActorMotion);
    points.removeAll();
    points.setSize(0);
    setUpPoints(points);
    for (int32_t i = 0; i < Other.points.getSize(); ++i)
        points.appendDirectData(Other.points.getDirectDataAt(i));
    actorName = Other.actorName;
    // The copy is not playing; start() sets the position and the next index afresh.
    endCountdown = 0;
}

void ActorMotion::copyElementFrom(const TapeObject& Other)
{
    if (const auto* motion = dynamic_cast<const ActorMotion*>(&Other))
        copyFrom(*motion);
    else
        TapeObject::copyFrom(Other);
}

// Section 1: the base block, the points' bag (direct 32-bit values, x and
// y in turn) and the actor's name.
void ActorMotion::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, ActorMotion::getStaticClass());
    writer.newSection(1);
    TapeObject::writeToFile(F, 1);
    points.writeToFile(F, 1);
    actorName.writeToFile(F, 1);
    writer.end();
}

// A bag of objects instead of values leaves no path; a trailing half point
// is dropped and stored values beyond 16 bits saturate, as on the page.
void ActorMotion::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, ActorMotion::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeObject::readFromFile(F);
        setType(kActorMotion);
        points.readFromFile(F);
        if (!points.getIsDirect()) {
            points.removeAll();
            points.setSize(0);
            setUpPoints(points);
        }
        if (points.getSize() % 2 != 0)
            points.removeAt(points.getSize() - 1);
        for (int32_t i = 0; i < points.getSize(); ++i) {
            // getPoint() narrows to 16 bits, where a stored 40000 would turn into -25536; here it
            // becomes 32767 instead.
            const int32_t v = std::clamp<int32_t>(valueAt(i), INT16_MIN, INT16_MAX);
            points.putDirectDataAt(reinterpret_cast<void*>(static_cast<intptr_t>(v)), i);
        }
        actorName.readFromFile(F);
    }
    endCountdown = 0;
    reader.skipSection();
    reader.end();
}

int32_t ActorMotion::valueAt(int32_t I) const
{
    // The number is held in the pointer's own bits, so a slot must never be dereferenced.
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(points.getDirectDataAt(I)));
}

void ActorMotion::addPoint(int16_t X, int16_t Y)
{
    // Both values go in together, x first, which keeps the bag's size even as getPointCount() and
    // poll() expect.
    points.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(int32_t(X))));
    points.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(int32_t(Y))));
}

KGraphicPoint ActorMotion::getPoint(int32_t K) const
{
    // K has to lie between 0 and getPointCount() - 1; the callers here test for an empty path
    // first.
    return KGraphicPoint(static_cast<int16_t>(valueAt(2 * K)), static_cast<int16_t>(valueAt(2 * K + 1)));
}

KGraphicPoint ActorMotion::getFirstPoint() const
{
    return points.getSize() < 2 ? KGraphicPoint(0, 0) : getPoint(0);
}

KGraphicPoint ActorMotion::getLastPoint() const
{
    return points.getSize() < 2 ? KGraphicPoint(0, 0) : getPoint(getPointCount() - 1);
}

// The owning tape's actor; a name that is no plain file name is no actor's.
bool ActorMotion::findActor(ActorPtr& Out) const { return ActorNaming::find(*this, actorName, Out); }

void ActorMotion::finish()
{
    if (timer->isRunning())
        timer->stop();
    actor.releaseObject();
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

void ActorMotion::start()
{
    endCountdown = 0;
    ActorPtr found;
    // Nothing to move, or nobody to move: over at once.
    if (points.getSize() < 2 || !findActor(found)) {
        // Also clears the tape's current object, so an empty path or unknown actor does not hold
        // up the tape.
        finish();
        return;
    }
    // Held for the whole playback, so poll() needs no lookup by name.
    actor.setObject(*found);
    currentX = valueAt(0);
    currentY = valueAt(1);
    // The first segment leads to the first point itself and has no length, so the actor first
    // moves on the second expiry.
    nextPointIndex = 0;
    const int32_t interval = getOwner().getTimerInterval();
    // A tape interval below 1 is no usable period, so the default takes its place.
    timer->setPeriod(interval >= 1 ? interval : Tape::kDefaultInterval);
    // The timer runs once for each start; poll() starts it again after a step, so the next wait
    // begins only when the step is done.
    timer->setRepeat(0);
    timer->start();
    if (getPointCount() == 1) {
        found->setPosition(float(currentX), float(currentY));
        // A single point has no segment to walk: four expiries count 5 down to 1 and the fifth
        // finishes.
        endCountdown = 5;
    }
}

// One segment each time the timer has run out; short paths wait so that
// they end on the sixth expiry.
void ActorMotion::poll()
{
    // Polled more often than the timer runs out, this returns until the wait is over.
    if (timer->isRunning())
        return;
    auto* moved = dynamic_cast<Actor*>(actor.getObjectPointer());
    if (!moved || points.getSize() < 2) {
        finish();
        return;
    }
    if (endCountdown > 0) {
        // Finishing at 1, not 0, makes a countdown of N last N expiries.
        if (endCountdown == 1) {
            finish();
            return;
        }
        endCountdown -= 1;
        timer->start();
        return;
    }
    if (nextPointIndex + 1 >= points.getSize()) {
        finish();
        return;
    }
    const int32_t toX = valueAt(nextPointIndex);
    const int32_t toY = valueAt(nextPointIndex + 1);
    // The longer of the two distances is the number of steps along the line: from (0, 0) to (3,
    // -7) it is 7.
    const int32_t length = std::max(std::abs(toX - currentX), std::abs(toY - currentY));
    KBresenham walk;
    walk.setLine(currentX, currentY, toX, toY);
    int32_t x = currentX, y = currentY;
    for (int32_t i = 0; i < length; ++i) {
        // Every step of the segment is taken within this one call, so a long segment uses up one
        // expiry just like a short one.
        walk.next(x, y);
        moved->setPosition(float(x), float(y));
    }
    if (length > 0) {
        currentX = x;
        currentY = y;
    }
    nextPointIndex += 2;
    if (nextPointIndex >= points.getSize()) {
        // Six or more points have already used six expiries, one for each point, and need no wait.
        if (getPointCount() > 5) {
            finish();
            return;
        }
        // Three points have used three expiries, so 3 is set here: two more count it down to 1 and
        // the sixth finishes.
        endCountdown = static_cast<int16_t>(6 - getPointCount());
    }
    timer->start();
}

void ActorMotion::end()
{
    if (timer->isRunning())
        timer->stop();
    actor.releaseObject();
}

void ActorMotion::render()
{
    if (points.getSize() < 2)
        return;
    // Puts the actor where a full playback would leave it, without the timer or the tape's current
    // object.
    const KGraphicPoint last = getLastPoint();
    currentX = last.getX();
    currentY = last.getY();
    ActorPtr found;
    if (findActor(found))
        found->setPosition(float(currentX), float(currentY));
}

// --- media files: the actor's file, as for an actor action --------------------

KString ActorMotion::actorFileName() const { return ActorNaming::fileName(actorName); }

bool ActorMotion::locateMediaFiles(const KPath& MediaFolder, KPath& LastFound)
{
    // Unlike an actor action, a motion looks for the file in every case, as it has no kinds to
    // tell apart.
    return ActorNaming::locate(actorName, MediaFolder, LastFound);
}

void ActorMotion::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    KPath none;
    locateMediaFiles(Source, none);
    ActorNaming::copy(actorName, Source, Destination);
}

bool ActorMotion::replaceFileReference(const KPath& Old, const KPath& New)
{
    return ActorNaming::replace(*this, actorName, Old, New);
}

void ActorMotion::collectMediaFiles(KStringBag& Names) { ActorNaming::collect(*this, actorName, Names); }

bool ActorMotion::referencesFile(const KString& Name)
{
    return ActorNaming::references(*this, actorName, Name);
}
