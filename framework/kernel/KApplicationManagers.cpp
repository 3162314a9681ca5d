#include "kernel/KApplicationManagers.h"

// The managers these stand for arrive with their own classes.

void applicationCreateClipboardManager() { }
void applicationDestroyClipboardManager() { }
bool applicationImportClipboard() { return false; }
void applicationExportClipboard() { }

void applicationCreateCursorManager() { }
void applicationDestroyCursorManager() { }
void applicationSetArrowCursor() { }
void applicationTrackMouse(int16_t x, int16_t y)
{
    (void)x;
    (void)y;
}

void applicationCreateKeyboardManager() { }
void applicationReleaseKeyboardManager() { }
void applicationClearKeyboardFocus() { }

void applicationCreateMenuManager() { }
void applicationDestroyMenuManager() { }
void applicationCreatePrintingManager() { }
void applicationDestroyPrintingManager() { }
void applicationCreateDialogHandler() { }
void applicationDestroyDialogHandler() { }
void applicationCloseOtherWindows() { }
