/*
 * Keeps one movement as an ordered bag of frame tapes with a name, a delay and a play mode, and
 * stores it in a single file section. Nothing is played here; the actor reads these values and
 * steps the frames. copyFrom shares the tapes with its source while deepCopy makes new ones, so
 * the choice decides whether drawing in one movement also changes the other. Questions about media
 * files are passed down to the frames or their elements.
 */
#include "app/actors/ActorSequence.h"

#include "app/tape/Tape.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KStringBag.h"
#include "kernel/KApplication.h"

K_DEFINE_CLASS(ActorSequence)

namespace {

// In the order of PlayMode, which begins at 1, so mode 3 is found at index 2. The texts are
// translated at each lookup.
const char* const playModeNames[] = { "Static Image", "Play Once", "Once Reverse", "Play Once Forward and Reverse",
    "Play Repeated", "Play Repeated Reverse", "Play Repeated Forward and Reverse" };

}

ActorSequence::ActorSequence()
    : name(KApplication::translate("Movement"))
{
    name += "1";
}

ActorSequence::ActorSequence(const ActorSequence& Other)
    : KThing(Other)
{
    copyFrom(Other);
}

ActorSequence::~ActorSequence() = default;

void ActorSequence::copyFrom(const ActorSequence& Other)
{
    // Copying onto itself would drop the frames before they are read.
    if (this == &Other)
        return;
    frames.removeAll();
    for (int32_t i = 0; i < Other.frames.getSize(); ++i)
        frames.append(Other.frames.getAt(i));
    name = Other.name;
    delay = Other.delay;
    playMode = Other.playMode;
}

// The caller has to tie the new tapes to an actor, as Actor::copyContents does through
// adoptFrames.
KThing* ActorSequence::deepCopy() const
{
    auto* copy = new ActorSequence();
    copy->frames.removeAll();
    copy->name = name;
    copy->delay = delay;
    copy->playMode = playMode;
    for (int32_t i = 0; i < frames.getSize(); ++i) {
        TapePtr frame(new Tape());
        frame->copyFrom(getFrameAt(i));
        copy->frames.append(*frame);
    }
    return copy;
}

KString ActorSequence::getPlayModeName(int32_t Mode)
{
    if (Mode < kStaticImage || Mode > kRepeatedForwardAndReverse)
        return KString();
    return KApplication::translate(playModeNames[Mode - 1]);
}

// The cast is unchecked and relies on the bag holding only tapes, which readFromFile enforces for
// file data.
Tape& ActorSequence::getFrameAt(int32_t Index) const
{
    return static_cast<Tape&>(frames.getAt(Index));
}

void ActorSequence::appendFrame(Tape& Frame)
{
    frames.append(Frame);
}

// Section 1: the frames' bag, the name, the delay and the play mode in 16
// bits.
void ActorSequence::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, ActorSequence::getStaticClass());
    writer.newSection(1);
    frames.writeToFile(F, 1);
    name.writeToFile(F, 1);
    F.writeLong(delay);
    F.writeShort(static_cast<int16_t>(playMode));
    writer.end();
}

void ActorSequence::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, ActorSequence::getStaticClass(), version, sections);
    for (reader.nextSection(tag); tag != -1; reader.nextSection(tag)) {
        if (tag != 1) {
            reader.skipSection();
            continue;
        }
        frames.readFromFile(F);
        // A damaged record may hold anything in the bag: only tapes are frames.
        frames.keepReadObjects([](const KThing& T) { return dynamic_cast<const Tape*>(&T) != nullptr; });
        name.readFromFile(F);
        // A long and a short take 6 bytes. With fewer left, delay and play mode keep the values
        // they had.
        if (reader.fits(6)) {
            // Stored in 16 bits but kept in 32, so the mode is read through a variable of the
            // stored size.
            int16_t mode = 0;
            F.readLong(delay);
            F.readShort(mode);
            playMode = mode;
        }
    }
    reader.end();
}

void ActorSequence::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    for (int32_t i = 0; i < frames.getSize(); ++i)
        getFrameAt(i).copyMediaFiles(Source, Destination);
}

bool ActorSequence::replaceFileReference(const KPath& Old, const KPath& New)
{
    bool changed = false;
    for (int32_t i = 0; i < frames.getSize(); ++i)
        changed = getFrameAt(i).replaceFileReference(Old, New) || changed;
    return changed;
}

void ActorSequence::collectMediaFiles(KStringBag& Names)
{
    for (int32_t i = 0; i < frames.getSize(); ++i) {
        Tape& frame = getFrameAt(i);
        for (int32_t k = 0; k < frame.getSize(); ++k)
            frame.getTapeObjectAt(k).collectMediaFiles(Names);
    }
}

bool ActorSequence::referencesFile(const KString& Name)
{
    for (int32_t i = 0; i < frames.getSize(); ++i)
        if (getFrameAt(i).referencesFile(Name))
            return true;
    return false;
}
