#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KPath;
class KStringBag;
class Tape;

// One movement of an actor: its frames (each a tape of graphic elements
// drawn on an empty page) in playing order, the speed and the play mode.
class ActorSequence : public KThing {
    K_DECLARE_CLASS(ActorSequence)
public:
    enum PlayMode : int32_t {
        kStaticImage = 1,
        kPlayOnce = 2,
        kOnceReverse = 3,
        kOnceForwardAndReverse = 4,
        kPlayRepeated = 5,
        kRepeatedReverse = 6,
        kRepeatedForwardAndReverse = 7,
    };
    static constexpr int32_t kDefaultDelay = 10;

    ActorSequence();
    // Shares the frame tapes.
    ActorSequence(const ActorSequence& Other);
    ~ActorSequence() override;

    void copyFrom(const ActorSequence& Other);
    // Every frame copied into a new tape.
    KThing* deepCopy() const override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void setName(const KString& N) { name = N; }
    const KString& getName() const { return name; }
    // The timer's period is Delay x Delay milliseconds.
    void setDelay(int32_t D) { delay = D; }
    int32_t getDelay() const { return delay; }
    void setPlayMode(int32_t M) { playMode = M; }
    int32_t getPlayMode() const { return playMode; }
    // Empty outside 1 to 7.
    static KString getPlayModeName(int32_t Mode);

    KBag& getFrames() { return frames; }
    const KBag& getFrames() const { return frames; }
    int32_t getFrameCount() const { return frames.getSize(); }
    Tape& getFrameAt(int32_t Index) const;
    void appendFrame(Tape& Frame);

    void copyMediaFiles(const KPath& Source, const KPath& Destination);
    // Every frame is asked; true when any changed.
    bool replaceFileReference(const KPath& Old, const KPath& New);
    void collectMediaFiles(KStringBag& Names);
    bool referencesFile(const KString& Name);

private:
    KString name;
    KBag frames;
    int32_t delay = kDefaultDelay;
    int32_t playMode = kPlayRepeated;
};

K_DECLARE_PTR(ActorSequence, KThingPtr);
