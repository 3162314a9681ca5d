#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KGraphicPoint;
class KWindow;
class KWindowPtr;

// The one object that knows every open framework window: its list runs
// from the back (first) to the front (last), grouped by stacking group
// (ordinary windows, palettes, dialogs). It remembers the active window,
// makes dialogs modal by blocking the windows behind them, answers which
// window lies at a screen point or in front, and keeps the native stacking
// order in step with its list while window layering is on.
class KWindowManager : public KThing {
    K_DECLARE_CLASS(KWindowManager)
public:
    KWindowManager();
    KWindowManager(const KWindowManager&) = delete;
    KWindowManager& operator=(const KWindowManager&) = delete;
    // Releases the windows and the active window.
    ~KWindowManager() override;

    // --- the one manager ---
    // Makes it (releasing an older one) and installs the window layer's
    // answers to the kernel's questions.
    static void createWindowManager();
    static void destroyWindowManager();
    // Error 18 when there is none.
    static KWindowManager& getWindowManager();
    static bool hasWindowManager();

    virtual void setActiveWindow(KWindow& W);
    virtual void resetActiveWindow();
    virtual void addWindow(KWindow& W);
    virtual void removeWindow(KWindow& W);

    // Error 18 when none.
    KWindow& getActiveWindow() const;
    bool hasActiveWindow() const { return activeWindow.hasObject(); }
    bool getActiveWindow(KWindowPtr& Out) const;

    KBag& getWindowList() { return windows; }
    const KBag& getWindowList() const { return windows; }
    bool containsWindow(const KWindow& W) const;
    // The dialog windows open, and one more while a system modal run (a
    // message box, a standard dialog) is up.
    int32_t getDialogCount() const { return dialogCount; }
    // The system's modal run counts as a dialog: the menu bar goes off while
    // it is up, as for the first dialog window, and comes back after.
    void beginModalRun();
    void endModalRun();

    // Screen coordinates; the front-most visible window whose outer
    // rectangle holds the point.
    bool findWindowAt(const KGraphicPoint& P, KWindowPtr& Out) const;
    bool hasWindowAt(const KGraphicPoint& P) const;
    bool findFrontWindow(KWindowPtr& Out) const;
    bool hasFrontWindow() const;
    // Error 91 when no window is visible.
    KWindow& getFrontWindow() const;
    bool findFrontWindow(int32_t Layer, KWindowPtr& Out) const;
    bool hasFrontWindow(int32_t Layer) const;
    KWindow& getFrontWindow(int32_t Layer) const;
    // The nearest visible window behind (in front of) W; false also when W
    // is not listed.
    bool findWindowBelow(const KWindow& W, KWindowPtr& Out) const;
    bool hasWindowBelow(const KWindow& W) const;
    KWindow& getWindowBelow(const KWindow& W) const;
    bool findWindowAbove(const KWindow& W, KWindowPtr& Out) const;
    bool hasWindowAbove(const KWindow& W) const;
    KWindow& getWindowAbove(const KWindow& W) const;

    void bringToFront(KWindow& W);
    void restackWindows();

    void closeAllButMain();
    void minimizeAll();
    void maximizeAll();
    void restoreAll();
    void hideAll();
    void showAll();

    // Whether the window is a dialog: a KDialog, or any window of the
    // dialogs' stacking group.
    static bool isDialog(const KWindow& W);

    // Whether the window is the application's main window.
    static bool isMainWindow(const KWindow& W);

private:
    KWindow& windowAt(int32_t Position) const;
    int32_t positionOf(const KWindow& W) const;
    // Unblocks the front-most dialog and everything in front of it, blocks
    // everything behind it.
    void recomputeBlocking();
    // On the Windows 95 family the shown separate menu-bar window is put
    // on top and kept topmost after each restacking.
    static void keepMenuBarWindowOnTop(bool win95Family);

    KThingPtr activeWindow;
    KBag windows;
    int32_t dialogCount = 0;
    bool modalRunOpen = false;
};

K_DECLARE_PTR(KWindowManager, KThingPtr);
