#include "app/tape/TumbalPause.h"

#include "app/tape/Tape.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

K_DEFINE_CLASS(TumbalPause)

TumbalPause::TumbalPause()
    : pauseTimer(new KTimer())
{
    setType(kPause);
}

TumbalPause::~TumbalPause()
{
    if (pauseTimer->isRunning())
        pauseTimer->stop();
}

// The tape's copy makes a new pause and copies into it, so the copy keeps
// the source's enabled flag as well as its duration; the bookmark stays
// the copy's own.
void TumbalPause::copyElementFrom(const TapeObject& Other)
{
    if (!Other.isEnabled())
        disable();
    if (const auto* pause = dynamic_cast<const TumbalPause*>(&Other))
        copyFrom(*pause);
}

// Section 1: the base block, then the duration.
void TumbalPause::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, TumbalPause::getStaticClass());
    writer.newSection(1);
    TapeObject::writeToFile(F, 1);
    F.writeLong(duration);
    writer.end();
}

void TumbalPause::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TumbalPause::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeObject::readFromFile(F);
        setType(kPause);
        if (reader.fits(4))
            F.readLong(duration);
    }
    reader.skipSection();
    reader.end();
}

void TumbalPause::start()
{
    KTimer& t = getPauseTimer();
    if (t.isRunning())
        return;
    t.setPeriod(duration);
    t.setRepeat(0);
    t.start();
}

void TumbalPause::poll()
{
    if (getPauseTimer().isRunning())
        return;
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}
