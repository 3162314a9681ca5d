#pragma once

#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "app/tape/TapeObject.h"
#include "core/KBag.h"
#include "core/KNamedBag.h"
#include "core/KSet.h"
#include "graphics/KGraphicSize.h"
#include "kernel/KTimer.h"

#include <cstdint>

class ActorPtr;
class KDirectory;
class KFileReference;
class KMediaPublisher;
class KStringBag;
class ZTape;

// The story, or one frame of an actor: elements in playing order, an
// editing position between them (0 before the first, up to the count; the
// current element is the one at position - 1), an optional lock below which
// nothing is edited, and the player's settings.
class Tape : public KBag {
    K_DECLARE_CLASS(Tape)
public:
    enum State : int32_t {
        kStopped = 0,
        kPlaying = 1,
        kPaused = 2,
    };
    enum Flag : uint32_t {
        kModified = 0,
        kWritten = 1,
        kLooping = 2,
        kHideMenuBar = 3,
        kHideTools = 4,
    };
    static constexpr int32_t kDefaultInterval = 20;
    static constexpr int16_t kDefaultPageWidth = 640;
    static constexpr int16_t kDefaultPageHeight = 480;

    Tape();
    // Members empty, then copyFrom; no timer, so the copy is only written.
    Tape(const Tape& Other);
    ~Tape() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const Tape& Other);
    void clear();
    // Fills this tape from an old one: its settings, then each old element
    // converted, its media copied by the publisher from the data folder.
    void convertFrom(ZTape& Old, KMediaPublisher& Publisher, KDirectory& DataFolder);

    void setActorTape(int32_t B) { actorTape = B; }
    // A frame's weak back-reference to the actor it belongs to.
    void setActor(KThing& A) { actor.setNativePtr(A); }
    bool hasActor() const { return actor.isValid(); }
    KThing& getActor() const { return actor.getNativePtr(); }
    int32_t isActorTape() const { return actorTape; }
    void setPageWidth(int16_t W) { pageSize.setWidth(W); }
    void setPageHeight(int16_t H) { pageSize.setHeight(H); }
    const KGraphicSize& getPageSize() const { return pageSize; }
    void setFlag(uint32_t Bit) { flags.add(Bit); }
    void clearFlag(uint32_t Bit) { flags.remove(Bit); }
    bool hasFlag(uint32_t Bit) const { return flags.has(Bit); }
    const KSet& getFlags() const { return flags; }
    void setTimerInterval(int32_t Milliseconds) { timerInterval = Milliseconds; }
    int32_t getTimerInterval() const { return timerInterval; }
    void setLockPosition(int32_t P) { lockPosition = P; }
    void clearLockPosition() { lockPosition = -1; }
    int32_t getLockPosition() const { return lockPosition; }
    int32_t getPosition() const { return position; }
    // Only within 0 to the count.
    void setPosition(int32_t P);
    int32_t getState() const { return state; }
    void markModified();

    virtual void setCurrentTapeObject(TapeObject& Object);
    virtual void clearCurrentTapeObject();
    virtual void setTimer(KTimer& T);
    virtual void clearTimer();
    virtual void setSpriteSystem(KSpriteSystem& System);
    virtual void clearSpriteSystem();
    virtual void setProject(KThing& Project);
    virtual void clearProject();
    // True when the user asked to stop searching.
    virtual bool locateMediaFiles(const KPath& MediaFolder);

    // The element at index position - 1; error 7 when there is none.
    TapeObject& getCurrentTapeObject() const { return getTapeObjectAtPosition(position); }
    TapeObject& getTapeObjectAtPosition(int32_t P) const;
    TapeObject& getTapeObjectAt(int32_t Index) const { return static_cast<TapeObject&>(getAt(Index)); }
    bool hasCurrentTapeObject() const { return position >= 1 && position <= getSize(); }
    bool hasPlayingObject() const { return currentTapeObject.hasObject(); }
    TapeObject& getPlayingObject() const { return currentTapeObject.getObject(); }
    bool hasSpriteSystem() const { return spriteSystem.hasObject(); }
    KSpriteSystem& getSpriteSystem() const { return spriteSystem.getObject(); }
    bool hasTimer() const { return timer.hasObject(); }
    KTimer& getTimer() const { return timer.getObject(); }
    bool hasProject() const { return project.isValid(); }
    KThing& getProject() const { return project.getNativePtr(); }

    void insertTapeObject(TapeObject& Object);
    // Takes the other tape's elements over at the position.
    void insertTape(Tape& Other);
    void removeCurrentTapeObject();
    void removeRange(int32_t First, int32_t Last);
    void clearDrawnFlagsFrom(int32_t P);
    // The last element cleared; none when nothing was.
    TapeObject* clearDrawnFlagsUntilNextPage(int32_t P, bool OnlyNewPages);

    bool hasBookmark(const KString& Name) const;
    // New bags, nobody holding them yet.
    KBag* getBookmarkNames() const;
    KNamedBag* getBookmarkTable() const;

    bool replaceFileReference(const KPath& Old, const KPath& New);
    KStringBag* collectMediaFiles() const;
    bool referencesFile(const KString& Name) const;
    void copyMediaFiles(const KPath& Source, const KPath& Destination);
    void prepareMediaFiles(bool&) { }

    KGraphicRectangle getBounds() const;
    void moveElements(int32_t DX, int32_t DY);
    void scaleElements(double SX, double SY);
    void flipElements(bool Horizontal, int32_t Axis);
    void resizeElements(const KGraphicRectangle& From, const KGraphicRectangle& To);

    // Playing: one element started or polled per tick of the timer.
    static constexpr int32_t kCatchUpLimit = 200;
    void start(int32_t Index);
    void handleTimer(KTimer& T) override;
    void onTimer();
    // Pausing holds every playing medium where it is, and keeps the element
    // playing one of its own (it goes on at the resume); any other element
    // is dropped and starts again at the resume.
    void pause();
    void resume();
    void stop();
    // While paused: the held element ends and the held media stop, so that
    // the story can go on from another element.
    void leavePausedElement();
    void setPlayIndex(int32_t Index);
    int32_t getPlayIndex() const { return playIndex; }
    bool isPlaying() const { return state == kPlaying; }
    // Each passes the event to the current element; 0 without one.
    virtual int32_t onKeyDown(KKeyEvent& Event);
    virtual int32_t onMouseDrag(KMouseEvent& Event);
    // Only the answer 4 (capture the mouse) is passed on.
    virtual int32_t onMouseDown(KMouseEvent& Event);
    virtual int32_t onMouseMove(KMouseEvent& Event);
    virtual int32_t onMouseUp(KMouseEvent& Event);
    // The page image for the play index while playing, else the position.
    void redrawCurrentPage();
    void rebuildSceneAtPosition();

    // Moves of the editing position; a move the lock refuses changes
    // nothing. Each shows the page at the new position.
    void goToPosition(int32_t P);
    void goToLockOrStart();
    void goToEnd();
    void stepBack();
    void stepForward();
    void goToPreviousPage();
    void goToNextPage();
    // A tool-palette kind index 0 to 9.
    void goToPreviousOfKind(int32_t Kind);
    void goToNextOfKind(int32_t Kind);
    void setPositionAndShowKind(int32_t P);
    // Opens the current element's editor; the editor's shell defines it,
    // since the editors live there.
    void editCurrentTapeObject();
    int32_t getTypeAtPosition(int32_t P) const;
    int32_t getCurrentTapeObjectType() const { return getTypeAtPosition(position); }
    bool isBeforeLock(int32_t P) const { return lockPosition != -1 && lockPosition > P; }
    // Positions (index + 1), -1 when there is none.
    int32_t findPreviousOfType(int32_t Type) const;
    int32_t findNextOfType(int32_t Type) const;
    // Indexes; 0 and the count when there is none.
    int32_t findPreviousPageTransition(int32_t P) const;
    int32_t findNextPageTransition(int32_t I) const;
    static int32_t typeOfKind(int32_t Kind);
    // From the element before the position; after it.
    int32_t findPreviousPageTransitionFromCurrent() const { return findPreviousPageTransition(position); }
    int32_t findNextPageTransitionFromCurrent() const { return findNextPageTransition(position + 1); }
    // Page transitions, movies, speeches, sounds and texts read aloud: the
    // elements whose medium plays on. Indexes as the page searches give.
    static bool isMediaElement(const TapeObject& Element);
    int32_t findPreviousMediaElement(int32_t P) const;
    int32_t findNextMediaElement(int32_t I) const;
    int32_t findPreviousMediaElementFromCurrent() const { return findPreviousMediaElement(position); }
    int32_t findNextMediaElementFromCurrent() const { return findNextMediaElement(position); }
    // Opens the in-place editor of the current element, while stopped
    // (editor only).
    void autoEditCurrent();
    // The bookmark dialog on the current element (editor only).
    void editBookmark();
    // Stopped: the position just after the element with that bookmark.
    // Playing or paused: that element plays next, from a page and scene
    // rebuilt for it. An unknown name changes nothing.
    void goToBookmark(const KString& Name);
    // The names of the listed actors now on the page; a new bag.
    KStringBag* getShownActorNames() const;

    // The actors that the tape's actor elements use, by name, letter case
    // ignored. Releasing stops each one's timer, which holds its actor.
    KNamedBag& getActorList() { return actors; }
    // Reads the actor files of the project's "Media" folder into the list;
    // names already held are not read again. Locate lets each actor look
    // for its missing pictures.
    void loadProjectActors(bool Locate);
    void loadActorsFromFolder(const KDirectory& Folder, bool Locate);
    // One actor file into the list, replacing an actor of its name.
    bool loadActor(const KFileReference& File, const KDirectory& Folder, bool Locate);
    void releaseActors();
    void removeAllActors();
    // The page's layer where actors show, given by the page view that shows
    // the tape; a new page empties it and hides every actor.
    void setActorLayer(KSpriteLayer& Layer) { actorLayer.setObject(Layer); }
    void clearActorLayer() { actorLayer.releaseObject(); }
    bool hasActorLayer() const { return actorLayer.hasObject(); }
    void removeActorsFromPage();
    // True with Out set when the list holds an actor of the name.
    bool findActor(const KString& Name, ActorPtr& Out) const;
    // An actor of the list on the page: active and in the page's layer, or
    // taken off both, its timer stopped. Without a page only its state
    // changes. Names not in the list change nothing.
    void showActor(const KString& Name);
    void hideActor(const KString& Name);
    bool isActorShown(const KString& Name) const;
    // Whether the actor elements before the position leave the actor on the
    // scene: an entry met, going back from the position, before an exit
    // and before a transition that starts a new page.
    bool isActorOnSceneAt(const KString& Name, int32_t Position) const;

    // Refreshes a visible navigation palette after a bookmark came or went;
    // the editor installs it.
    using BookmarksChanged = void (*)();
    static void setBookmarksChangedHook(BookmarksChanged Hook) { bookmarksChanged = Hook; }


    // A new element of a kind's registered class; null for the kinds never
    // made, or whose class is not registered.
    static TapeObject* makeTapeObject(int32_t Type);
    // A new element of Source's own class holding Source's settings, so
    // that a copy of a story keeps every element as it is, those of no kind
    // (the base classes read from a file) too; null when the class makes
    // none.
    static TapeObject* copyOfElement(const TapeObject& Source);

protected:
    void bookmarksHaveChanged() const;
    void markMoved();
    void showNewPosition();
    // The whole page image in black, or white for an actor tape.
    void clearPage();
    // The index the page and the scene are shown for.
    int32_t shownIndex() const { return state == kStopped ? position : playIndex; }

    TapeObjectPtr currentTapeObject;
    KTimerPtr timer;
    KSpriteSystemPtr spriteSystem;
    KSpriteLayerPtr actorLayer;
    KNativePtr actor;
    KNativePtr project;
    KSet flags;
    int32_t state = 0;
    int32_t actorTape = 0;
    KGraphicSize pageSize;
    int32_t position = 0;
    int32_t timerInterval = kDefaultInterval;
    int32_t lockPosition = -1;
    int32_t playIndex = 0;
    KNamedBag actors;
    // The media the pause holds, resumed with the tape.
    KBag pausedMedia;

private:
    struct NoTimer { };
    explicit Tape(NoTimer);
    static BookmarksChanged bookmarksChanged;
};

K_DECLARE_PTR(Tape, KBagPtr);
