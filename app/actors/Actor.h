#pragma once

#include "animation/KSprite.h"
#include "app/actors/ActorSequence.h"
#include "core/KBag.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KTimer.h"

#include <cstdint>

class KDirectory;
class KFileReference;
class KPath;
class KStringBag;
class Tape;

// An animated character: a sprite whose frame images are rendered from
// frame tapes of its movement sequences, stepped by a timer of its own in
// the playing sequence's play mode. One actor lives in one actor file.
class Actor : public KSprite {
    K_DECLARE_CLASS(Actor)
public:
    enum Flag : uint32_t {
        kChangedInEditor = 1,
        kFromFile = 2,
        kForwards = 3,
    };
    static constexpr int32_t kFileTypeCode = ('T' << 24) | ('U' << 16) | ('A' << 8) | 'C';
    static constexpr int32_t kFileVersion = 2;
    static constexpr int32_t kDefaultPageWidth = 640;
    static constexpr int32_t kDefaultPageHeight = 480;

    // The actor file kind: extension "ACT", Mac type "TSXA", creator "TSUX".
    static void registerFileKind();
    // The registered kind's extension, which actor elements add to the
    // actor's name.
    static KString getFileExtension();

    Actor();
    Actor(const Actor& Other);
    ~Actor() override;
    // Sprite part, sequences deep-copied, bounds, name and page size; the
    // timer and the playing state stay.
    void copyFrom(const Actor& Other);

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
    // True when the document was written; the actor takes the file's name
    // either way.
    bool save(const KFileReference& File);
    // Locate: in, whether to look for missing media files in Folder; out,
    // false when the user chose to ignore all of them.
    bool load(const KFileReference& File, const KDirectory& Folder, bool& Locate);
    // load with the current project's "Media" folder.
    bool loadWithProjectMedia(const KFileReference& File, bool& Locate);

    void setName(const KString& N) { name = N; }
    const KString& getName() const { return name; }
    KBag& getSequences() { return sequences; }
    const KBag& getSequences() const { return sequences; }
    int32_t getSequenceCount() const { return sequences.getSize(); }
    ActorSequence& getSequenceAt(int32_t Index) const;
    bool hasSequence(const KString& SequenceName) const;
    // Error 18 when no sequence has the name.
    ActorSequence& getSequence(const KString& SequenceName) const;
    Tape& getFrameTape(const KString& SequenceName, int32_t FrameIndex) const;
    Tape& getFrame(int32_t SequenceIndex, int32_t FrameIndex) const;
    // A new bag of new names, in order.
    KBag* getSequenceNames() const;
    // The named sequence's index range in the list buildImages makes.
    bool getFrameRange(const KString& SequenceName, int32_t& First, int32_t& Last) const;

    void computeBounds();
    const KGraphicRectangle& getActorBounds() const { return bounds; }
    void setActorBounds(const KGraphicRectangle& R) { bounds = R; }
    int32_t getPageWidth() const { return pageWidth; }
    int32_t getPageHeight() const { return pageHeight; }
    KSet& getFlags() { return flags; }
    const KSet& getFlags() const { return flags; }
    KTimer& getTimer() const { return timer.getObject(); }
    int32_t getPlayMode() const { return playMode; }
    int32_t getFirstFrame() const { return firstFrame; }
    int32_t getLastFrame() const { return lastFrame; }
    const KString& getBuiltSequenceName() const { return builtSequenceName; }

    // Every frame of every sequence, masked; the timer stays stopped.
    void buildImages();
    // The frames of one sequence, without masks.
    void buildSequenceImages(const KString& SequenceName);
    void discardImages();
    void detachTimer();
    void playSequence(const KString& SequenceName);
    void playAllFrames(int32_t Delay, int32_t Mode);
    // An active actor is shown by the sprite system it is in.
    void activate() { show(); }
    void deactivate() { hide(); }
    bool isActive() const { return isVisible(); }

    // Position less hot spot times scale, the actor's bounds times the
    // scale, whatever frame it shows.
    KGraphicRectangle getBounds() override;
    void handleTimer(KTimer& T) override;

    void copyMediaFiles(const KPath& Source, const KPath& Destination);
    bool replaceFileReference(const KPath& Old, const KPath& New);
    void collectMediaFiles(KStringBag& Names);
    bool referencesFile(const KString& Name);
    // True when the user chose to ignore all further missing files.
    bool locateMediaFiles(const KPath& Folder, const KPath& LastFound);

private:
    void makeFields();
    void stopTimer();
    // One frame tape into an image the size of bounds, masked or not.
    void renderFrame(Tape& Frame, bool Masked);
    void clearImages();
    // The frames refer back to this actor, at its page size.
    void adoptFrames();
    void copyContents(const Actor& Other);

    KString name;
    KBag sequences;
    KGraphicRectangle bounds;
    KTimerPtr timer;
    int32_t firstFrame = 0;
    int32_t lastFrame = 0;
    int32_t playMode = ActorSequence::kStaticImage;
    KSet flags;
    int32_t pageWidth = kDefaultPageWidth;
    int32_t pageHeight = kDefaultPageHeight;
    KString builtSequenceName;
};

K_DECLARE_PTR(Actor, KSpritePtr);
