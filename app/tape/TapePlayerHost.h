#pragma once

#include <cstdint>

class Tape;
class KGraphicDevice;
class KGraphicRectangle;

// What a playing tape asks of the main window and of the command library.
// The program's main window installs itself; without one the tape redraws
// its own page and ends playing by stopping.
class TapePlayerHost {
public:
    virtual ~TapePlayerHost() = default;

    // Ends the highlight of the current element; with Restore the page
    // image saved before it comes back.
    virtual void endHighlight(bool Restore) = 0;
    // With Redraw the page of the window's tape up to its position.
    virtual void refreshCurrentElement(bool Redraw) = 0;
    // True while a tape about to play shows the page before its first
    // element: the position it stands at then is not one the user moved to.
    static bool showsPageBeforePlaying();
    // 1 the wait indicator, 2 the pause indicator.
    virtual void setWaitWarning(int32_t Kind) = 0;
    virtual void stopWaitWarning() = 0;
    virtual void updateMenus() = 0;
    // The end of a tape that does not loop.
    virtual void endPlay() = 0;
    // The play command's steps in the window around the tape; the defaults
    // suit a program without an editing window. Playing may start only in
    // story editing or while paused.
    virtual bool mayStartPlaying() { return true; }
    virtual void closeEditors() { }
    // Menu bar and tool palette hidden as the tape's flags ask; full screen
    // puts the window and its page over the whole screen and hides both.
    virtual void layOutForPlaying(bool, bool, bool) { }
    // The play command started the tape.
    virtual void enterPlayMode() { }
    // The editing layout, the tool palette and the menu bar back.
    virtual void layOutForEditing() { }
    virtual void leavePlayMode() { }
    // The tool palette's controls and the menus after the play state changed.
    virtual void updateControls() { updateMenus(); }
    // After a move of T's editing position was shown: the editor opens
    // the element's in-place editor and highlights it as its settings ask.
    virtual void afterMove(Tape&) { }
    // What the page redraw of an actor's frame puts behind the elements,
    // over the black page; a program without an editing window adds none.
    virtual void drawActorBackground(KGraphicDevice&, const KGraphicRectangle&) { }

    static void install(TapePlayerHost* Host) { host = Host; }
    static TapePlayerHost* get() { return host; }

private:
    static inline TapePlayerHost* host = nullptr;
};
