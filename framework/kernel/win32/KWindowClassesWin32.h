#pragma once

// Registration of the native window classes at the kernel's start, in the
// order the kernel calls them. A refused class ends the program with the
// fatal stop (caption "problem creating winClass", the function's name). A
// class already registered in this process stays as it is.
void registerSplashWindowClassWin32();
void registerKWindowClassesWin32();
void registerDragObjectWindowClassWin32();
void registerMacStyleMenuWindowClassWin32();

// These do nothing: the classes live as long as the process.
void unregisterKWindowClassesWin32();
void unregisterSplashWindowClassWin32();
void unregisterDragObjectWindowClassWin32();
void unregisterMacStyleMenuWindowClassWin32();

// The framework classes' names, which the windows pass when they create
// their native windows.
extern const char* KWindowClassName;
extern const char* KPaletteClassName;
extern const char* KDialogClassName;
extern const char* KOverlayWindowClassName;
inline constexpr const char* kSplashWindowClassName = "SplashWindowClass";
inline constexpr const char* kMacStyleMenuWindowClassName = "MacStyleMenuWindowClass";
inline constexpr const char* kDragObjectWindowClassName = "DragObjectWindowClass";
