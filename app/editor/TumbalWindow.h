#pragma once

#include "animation/KAnimationPoint.h"
#include "animation/KSprite.h"
#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/editor/HeldObject.h"
#include "app/tape/ActorMotion.h"
#include "app/tape/Stroke.h"
#include "app/tape/Tape.h"
#include "app/tape/TapePlayerHost.h"
#include "app/tape/TumbalSpriteSystem.h"
#include "controls/KEditFieldControl.h"
#include "core/KFileReference.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KTimer.h"
#include "ui/KWindow.h"

#include <cstdint>

class TumbalImage;
class TumbalMovie;
class TumbalText;

// The editor's one main window: the page of the shown tape (the project's,
// or an actor's frame tape while an actor is edited), played, drawn on and
// edited in place, with its indicator and brush sprites, the stroke being
// drawn, the in-place editors' state and three timers. It is the playing
// tape's host as well.
class TumbalWindow : public KWindow, public TapePlayerHost {
    K_DECLARE_CLASS(TumbalWindow)
public:
    enum WindowMode : int32_t {
        NoProjectTitled = 0,
        StoryEditing = 1,
        ActorEditing = 2,
        Playing = 3,
        Paused = 4,
    };
    enum EditState : int32_t {
        NotEditing = 0,
        EditingImage = 1,
        EditingMovie = 2,
        EditingText = 3,
        EditingActorPosition = 4,
        PlacingClipboard = 5,
    };

    TumbalWindow();
    TumbalWindow(const TumbalWindow&) = delete;
    TumbalWindow& operator=(const TumbalWindow&) = delete;
    ~TumbalWindow() override;

    static void createTumbalWindow();
    // Error 18 when there is none.
    static TumbalWindow& getTumbalWindow();
    static bool existsTumbalWindow() { return singleton.hasObject(); }
    static void releaseTumbalWindow() { singleton.releaseObject(); }

    TUMBAL_HELD(TumbalSpriteSystem, SpriteSystem, spriteSystem)
    TUMBAL_HELD(KSprite, BrushSprite, brushSprite)
    TUMBAL_HELD(KAlphaImage, BrushImage, brushImage)
    TUMBAL_HELD(KSprite, WaitSprite, waitSprite)
    TUMBAL_HELD(KSprite, PauseSprite, pauseSprite)
    TUMBAL_HELD(Tape, Tape, tape)
    TUMBAL_HELD(Actor, Actor, actor)
    TUMBAL_HELD(ActorSequence, ActorSequence, actorSequence)
    TUMBAL_HELD(KImage, ActorBackgroundImage, actorBackgroundImage)
    TUMBAL_HELD(KEditFieldControl, EditField, editField)
    TUMBAL_HELD(KImage, ClipboardImage, clipboardImage)
    TUMBAL_HELD(Stroke, CurrentStroke, currentStroke)
    TUMBAL_HELD(ActorMotion, CurrentMotion, currentMotion)
public:
    // The project's tape, whatever the window shows (error 18 without a
    // project).
    static Tape& getProjectTape();
    static void clearProjectModified();
    static bool isProjectModified();

    int32_t getWindowMode() const { return windowMode; }
    void setWindowMode(int32_t Mode) { windowMode = Mode; }
    int32_t getEditState() const { return editState; }
    void setEditState(int32_t State) { editState = State; }
    bool isEditing() const { return editState >= EditingImage && editState <= PlacingClipboard; }

    void setModified();
    void setActorFile(const KFileReference& R);
    const KFileReference& getActorFile() const { return actorFile; }
    void setActorModified();
    void clearActorModified();
    bool isActorModified() const;
    void setActorBackgroundMode(int32_t Mode) { actorBackgroundMode = Mode; }
    int32_t getActorBackgroundMode() const { return actorBackgroundMode; }
    // The mode's picture in a 320 x 240 area centred on the frame's page,
    // with the two guide frames around it (TumbalWindowActorBackground.cpp).
    void drawActorBackground(KGraphicDevice& Device, const KGraphicRectangle& Page) override;
    int32_t getCurrentFrame() const { return currentFrame; }
    void setCurrentFrame(int32_t F) { currentFrame = F; }
    void rememberFrame();
    // Actor editing (TumbalWindowActors.cpp): shows frame F of movement S
    // of A, entering the mode or moving within it; refused with an alert
    // while an in-place editor is open outside it.
    void startEditActor(Actor& A, ActorSequence& S, long F);
    // Back to the project's tape at its position; nothing outside the mode.
    void endEditActor();
    // The edited actor becomes the unsaved "No Name".
    void nameNewActor();
    // Nothing when R is the project's file already.
    void setProjectFile(KFileReference& R);
    const KGraphicRectangle& getSavedFrame() const { return savedFrame; }
    KImage& getMissingImage() const { return missingImage.getObject(); }

    void open(OpenMode Mode) override;
    void close() override;
    void handleTimer(KTimer& Timer) override;
    void erase(const KGraphicRectangle&) override { }
    bool doUpdate(KWindowEvent& E) override;
    bool doResized(KWindowEvent& E) override;
    bool doMoved(KWindowEvent& E) override;
    bool doActivated(KWindowEvent&) override { return true; }
    bool doDeactivated(KWindowEvent& E) override;
    bool doKey(KKeyEvent& E) override;
    int32_t doMouseEntered(KMouseEvent& E) override;
    int32_t doMouseExited(KMouseEvent& E) override;
    int32_t doMouseDown(KMouseEvent& E) override;
    int32_t doMouseMoved(KMouseEvent& E) override;
    int32_t doMouseUp(KMouseEvent& E) override;

    void updateTitle();
    void setUpPage();
    // The current project in the window: its tape, a fresh mode, its title
    // and the editing layout. The command library calls it when another
    // project became current; the start-up calls it after opening the
    // document of the command line.
    void showProject();
    void resetModes();
    void resetForNewTape();
    void enterPlayMode() override;
    void leavePlayMode() override;
    // The play command's layouts (TumbalWindowPlay.cpp).
    bool mayStartPlaying() override;
    void layOutForPlaying(bool FullScreen, bool HideMenuBar, bool HideTools) override;
    void layOutForEditing() override;
    void updateControls() override;
    void restartCursorTimer();

    // Page display and feedback.
    void refreshCurrentElement(bool Redraw) override;
    void highlightCurrentElement();
    void endHighlight(bool Restore) override;
    // The "AutoEdit" and "HighlightElements" settings after a move of the
    // shown tape (TumbalWindowNavigation.cpp).
    void afterMove(Tape& T) override;
    void setWaitWarning(int32_t Kind) override;
    void stopWaitWarning() override;
    void toggleIndicator();
    void stopIndicator();
    void updateMenus() override;
    void endPlay() override;

    // Mouse input and strokes. P is a page point; a Ctrl bit (2) in the
    // modifiers of beginStroke draws with the one-pixel pen.
    void rebuildBrushSprite();
    void showBrushCursor();
    void hideBrushCursor();
    void beginStroke(const KGraphicPoint& P, int32_t Modifiers);
    void continueStroke(const KGraphicPoint& P, int32_t Modifiers);
    void endStroke(const KGraphicPoint& P, int32_t Modifiers);
    // Motion recording: a Shift-press on an actor begins it, the drag moves
    // the actor and the release puts the motion into the tape.
    void doProcessMouseDown(Actor& A, const KGraphicPoint& P);
    void continueMotion(const KGraphicPoint& P);
    void endMotion(const KGraphicPoint& P);
    // The page point of a position in window coordinates.
    KGraphicPoint toPagePoint(const KWidePoint& WindowPoint) const;
    int16_t getPointSpacing() const { return pointSpacing; }
    bool isThinPen() const { return thinPen; }
    int16_t getSavedBrushSize() const { return savedBrushSize; }
    bool isHighlightActive() const { return highlightActive; }
    bool isIndicatorShown() const { return indicatorShown; }
    bool hasSavedPage() const { return savedPage.hasObject(); }
    KImage& getSavedPage() const { return savedPage.getObject(); }
    KTimer* getBlinkTimer() const { return blinkTimer.getObjectPointer(); }
    KTimer* getHighlightTimer() const { return highlightTimer.getObjectPointer(); }
    KTimer* getCursorTimer() const { return cursorTimer.getObjectPointer(); }

    // The in-place editors (TumbalWindowEditors.cpp). Each opener works on
    // the tape's current element and refuses while another editor is open;
    // each closer acts only in its own edit state and writes the frame back
    // into the current element.
    void openEditImage(TumbalImage& E);
    void openEditMovie(TumbalMovie& E);
    void startEditText(TumbalText& E);
    // The frame of an actor action: Name's actor at its place and scale.
    void startEditActor(const KString& Name, long Kind);
    // The Paste Special frame over the picture of the clipboard's elements.
    void startClipboardPlacement();
    // Commits editors 1 to 4, cancels the placement, ends a highlight and
    // leaves the edit state 0.
    void closeEditors() override;
    void endEditText();
    void closeEditImage();
    void closeEditMovie();
    void endEditActorPosition();
    void endClipboardPlacement(bool Place);
    const KGraphicRectangle& getPlacementRect() const { return placementRect; }

private:
    // The command library's hook when another project became current.
    static void projectShown();
    // ... and when it was saved under another name.
    static void projectRenamed();
    void linkTape();
    void unlinkPage();
    bool tapeStopped() const;
    int16_t brushSize() const;
    KColor brushColor() const;
    KImage* pageImage() const;
    void redrawSprites();
    void placeBrushSprite(const KGraphicPoint& Corner);
    bool modalDialogOpen() const;
    // Straight-line mode: the axis is chosen once the drag left the 4-pixel
    // square around the start; false while it is still inside.
    bool constrain(const KGraphicPoint& P, KGraphicPoint& Q);
    // Opens the current element's in-place editor when the press at page
    // point P hits it; true when it did.
    bool openEditorOnHit(const KGraphicPoint& P);
    void commitPictureFrame();
    void clearClipboardUndo();
    // The single keys by the tape's state (TumbalWindowKeys.cpp); true
    // when the key is used up.
    bool doEditingKey(int32_t Key);
    bool doPlayingKey(KKeyEvent& E);
    bool doPausedKey(int32_t Key);
    // The play goes on from the element at that index, the one playing
    // dropped.
    void playFromMedium(int32_t Index);

    static inline KWindowPtr singleton;

    int32_t currentFrame = 0;
    int32_t windowMode = NoProjectTitled;
    int32_t editState = NotEditing;
    KAnimationPoint lastMousePoint;
    KGraphicPoint grabOffset;
    struct LineLock {
        bool vertical = false;
        bool horizontal = false;
        bool decided = false;
        bool free = false;
    } lineLock;
    int16_t strokeStartX = 0;
    int16_t strokeStartY = 0;
    bool thinPen = false;
    int16_t savedBrushSize = 32;
    int16_t pointSpacing = 1;
    KFileReference actorFile;
    KImagePtr missingImage;
    KGraphicRectangle placementRect;
    KTimerPtr blinkTimer;
    KTimerPtr cursorTimer;
    bool indicatorShown = false;
    KTimerPtr highlightTimer;
    KImagePtr savedPage;
    bool highlightActive = false;
    // The brush was hidden because the mouse left the page for the window
    // around it (an actor's frame is smaller than the window).
    bool brushOffPage = false;
    int32_t actorBackgroundMode = 1;
    KGraphicRectangle savedFrame;
};
K_DECLARE_PTR(TumbalWindow, KWindowPtr);
