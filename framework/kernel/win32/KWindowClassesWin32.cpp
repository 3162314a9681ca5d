#include "kernel/win32/KWindowClassesWin32.h"

// Window classes are bound to their procedures by the window layer when it
// makes a window; nothing can be refused at start-up yet.
void registerSplashWindowClassWin32() { }
void registerKWindowClassesWin32() { }
void registerDragObjectWindowClassWin32() { }
void registerMacStyleMenuWindowClassWin32() { }

void unregisterKWindowClassesWin32() { }
void unregisterSplashWindowClassWin32() { }
void unregisterDragObjectWindowClassWin32() { }
void unregisterMacStyleMenuWindowClassWin32() { }
