#pragma once

// Registration of the native window classes at the kernel's start, in the
// order the kernel calls them. A refused class ends the program with the
// fatal stop (caption "problem creating winClass", the function's name).
void registerSplashWindowClassWin32();
void registerKWindowClassesWin32();
void registerDragObjectWindowClassWin32();
void registerMacStyleMenuWindowClassWin32();

// These do nothing.
void unregisterKWindowClassesWin32();
void unregisterSplashWindowClassWin32();
void unregisterDragObjectWindowClassWin32();
void unregisterMacStyleMenuWindowClassWin32();
