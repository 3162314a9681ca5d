#pragma once

#include <cstdint>

class KThing;

// Where the application reaches the managers that other parts of the
// framework own. Each function is the one place its manager's owner fills
// in; until then it does nothing (and the queries answer as for a manager
// that does not exist).

// Clipboard manager.
void applicationCreateClipboardManager();
void applicationDestroyClipboardManager();
// Imports the system clipboard; true when the content changed. False when
// there is no manager.
bool applicationImportClipboard();
// Puts the held object on the system clipboard when the manager exists.
void applicationExportClipboard();

// Cursor manager.
void applicationCreateCursorManager();
void applicationDestroyCursorManager();
void applicationSetArrowCursor();
// The pointer's screen position, on every pass of the native step.
void applicationTrackMouse(int16_t x, int16_t y);

// Keyboard manager.
void applicationCreateKeyboardManager();
void applicationReleaseKeyboardManager();
// The focus element's window gives up the focus, then the manager clears it.
void applicationClearKeyboardFocus();

// Window layer: menu manager, printing manager, dialog handler, the other
// windows and the activation of the main window.
void applicationCreateMenuManager();
void applicationDestroyMenuManager();
// The menu manager belongs to the window layer, above this one: that layer
// installs how it is made and released before the application runs.
void setMenuManagerHooks(void (*create)(), void (*destroy)());
void applicationCreatePrintingManager();
void applicationDestroyPrintingManager();
// The printing manager belongs to the drawing layer, above this one: that
// layer installs how it is made and released before the application runs.
void setPrintingManagerHooks(void (*create)(), void (*destroy)());
void applicationCreateDialogHandler();
void applicationDestroyDialogHandler();
// The dialog handler belongs to the window layer too: that layer installs
// how it is made and released before the application runs.
void setDialogHandlerHooks(void (*create)(), void (*destroy)());
void applicationCloseOtherWindows();

// The window manager belongs to the window layer, above this one: that
// layer installs how it is made and released and how the other windows are
// closed, before the application runs.
struct KWindowManagerHooks {
    bool (*exists)() = nullptr;
    void (*create)() = nullptr;
    void (*destroy)() = nullptr;
    void (*closeAllButMain)() = nullptr;
    // The last of the manager's windows, or null.
    KThing* (*lastWindow)() = nullptr;
};
void setWindowManagerHooks(const KWindowManagerHooks& hooks);
// Error 93 when a window manager exists already.
void applicationCreateWindowManager();
void applicationDestroyWindowManager();
// The last window of the window manager, or null when it has none.
KThing* applicationGetLastWindow();

// The main window is a window of the window layer, above this one: that
// layer installs what the application does with it, before the application
// runs. Without them the main window is an object and nothing more.
struct KMainWindowHooks {
    void (*showMenuBar)(KThing& window, bool show) = nullptr;
    // Mode 1 makes the native window without showing it.
    void (*open)(KThing& window, int32_t mode) = nullptr;
    void (*close)(KThing& window) = nullptr;
    // 0 while the window has no native window.
    uintptr_t (*nativeWindow)(const KThing& window) = nullptr;
};
void setMainWindowHooks(const KMainWindowHooks& hooks);
void applicationShowMenuBar(KThing& window, bool show);
void applicationOpenWindow(KThing& window, int32_t mode);
void applicationCloseWindow(KThing& window);
uintptr_t applicationNativeWindowOf(const KThing& window);
