#pragma once

#include "app/document/PageIndicator.h"
#include "app/tape/Tape.h"
#include "app/tape/TapePlayerHost.h"
#include "app/tape/TumbalSpriteSystem.h"
#include "kernel/KTimer.h"
#include "ui/KWindow.h"

#include <cstdint>

// The player's one main window: the page of the shown story, its wait and
// pause signs, and the keys and mouse moves of playing. It is the playing
// tape's host: the play commands lay it out and put it in and out of the
// play state through it.
class TumbalWindow : public KWindow, public TapePlayerHost {
    K_DECLARE_CLASS(TumbalWindow)
public:
    enum Mode : int32_t {
        NoTape = 0,
        Stopped = 1,
        Playing = 3,
        Paused = 4,
    };
    static constexpr int32_t kPointerMilliseconds = 3000;

    TumbalWindow();
    TumbalWindow(const TumbalWindow&) = delete;
    TumbalWindow& operator=(const TumbalWindow&) = delete;
    ~TumbalWindow() override;

    // The application's main window when it is the player's; null otherwise.
    static TumbalWindow* getPlayerWindow();

    void open(OpenMode Mode) override;
    void close() override;
    void handleTimer(KTimer& Timer) override;
    void erase(const KGraphicRectangle&) override { }
    bool doUpdate(KWindowEvent& E) override;
    bool doActivated(KWindowEvent&) override { return true; }
    bool doDeactivated(KWindowEvent&) override { return true; }
    bool doKey(KKeyEvent& E) override;
    int32_t doMouseEntered(KMouseEvent&) override { return 1; }
    int32_t doMouseExited(KMouseEvent&) override { return 1; }
    int32_t doMouseDown(KMouseEvent&) override { return 0; }
    int32_t doMouseMoved(KMouseEvent& E) override;
    int32_t doMouseUp(KMouseEvent&) override { return 1; }

    // The page view over the client area; the commands show their
    // projects there from now on.
    void createView();
    // Lets the command library go before it is destroyed.
    void detachFromCommands();
    // The command library's current project in the window: its tape, the
    // window mode applied, its title and its start.
    void showProject();
    void updateTitle();
    void resetForNewTape();
    void enterPlayState();
    void leavePlayState();
    void saveWindowedFrame() { windowedFrame = getFrameRectangle(); }
    const KGraphicRectangle& getWindowedFrame() const { return windowedFrame; }

    void setTape(Tape& T);
    bool hasTape() const { return tape.hasObject(); }
    Tape& getTape() const { return tape.getObject(); }
    bool hasSpriteSystem() const { return spriteSystem.hasObject(); }
    TumbalSpriteSystem& getSpriteSystem() const { return spriteSystem.getObject(); }
    int32_t getMode() const { return mode; }
    bool hasIndicator() const { return indicator.hasObject(); }
    PageIndicator& getIndicator() const { return indicator.getObject(); }
    // Any dialog open: the menus and the menu bar's key wait for it.
    static bool modalDialogOpen();
    KTimer* getPointerTimer() const { return pointerTimer.getObjectPointer(); }

    // The playing tape's host.
    void endHighlight(bool) override { }
    void refreshCurrentElement(bool Redraw) override;
    void setWaitWarning(int32_t Kind) override;
    void stopWaitWarning() override;
    void updateMenus() override;
    void endPlay() override;
    bool mayStartPlaying() override { return mode == Stopped || mode == Paused; }
    void layOutForPlaying(bool FullScreen, bool HideMenuBar, bool HideTools) override;
    void enterPlayMode() override { enterPlayState(); }
    void layOutForEditing() override;
    void leavePlayMode() override { leavePlayState(); }

private:
    // Paused: to the next or the previous media element; playing, Back:
    // the media element playing or played last is played again.
    void moveWithin(bool Forward, bool Repeat);

    static inline KWindowPtr singleton;

    TumbalSpriteSystemPtr spriteSystem;
    KPtrOf<PageIndicator, KThingPtr> indicator;
    TapePtr tape;
    int32_t mode = NoTape;
    KTimerPtr pointerTimer;
    KGraphicRectangle windowedFrame;
};

K_DECLARE_PTR(TumbalWindow, KWindowPtr);
