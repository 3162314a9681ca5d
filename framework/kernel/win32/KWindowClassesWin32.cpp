/*
 * Registers the native window classes, each tying a name to the procedure that gets its windows'
 * messages, with a style, a background and a cursor. Every registration runs through
 * registerOrStop, which leaves the work to registerOne and stops the program when a class is
 * refused. A class has to be registered before a window of that name can be created.
 */
#include "kernel/win32/KWindowClassesWin32.h"

#include "kernel/KNativeOS.h"
#include "kernel/win32/KWindowProcWin32.h"
#include "platform/Cursor.h"
#include "platform/Window.h"

const char* KWindowClassName = "KWindowClass";
const char* KPaletteClassName = "KPaletteClass";
const char* KDialogClassName = "KDialogClass";
const char* KOverlayWindowClassName = "KOverlayWindowClass";

namespace {

constexpr int32_t kWhiteBrush = 0xFFFFFF;
constexpr int32_t kGrayBrush = 0x808080;
constexpr int32_t kNoCursor = -1;
constexpr int32_t kArrowCursor = static_cast<int32_t>(platform::CursorShape::Arrow);

// No class asks for double clicks: the framework has no such events.
bool registerOne(
    const char* name, uint32_t style, platform::WindowProc proc, int32_t background, int32_t cursor)
{
    // Makes a repeated call harmless, but the first registration wins: another style or procedure
    // asked for under the same name has no effect.
    if (platform::isWindowClassRegistered(name))
        return true;
    platform::WindowClassInfo info;
    info.name = name;
    info.style = style;
    info.proc = proc;
    info.background = background;
    info.cursor = cursor;
    return platform::registerWindowClass(info);
}

// The function argument serves only the fatal message, where it tells which registration failed.
void registerOrStop(const char* function, const char* name, uint32_t style, platform::WindowProc proc,
    int32_t background, int32_t cursor)
{
    if (!registerOne(name, style, proc, background, cursor))
        knsFatalError("problem creating winClass", function);
}

constexpr uint32_t kSaveBitsOwnDC = platform::CS_SAVEBITS | platform::CS_OWNDC;

}

void registerSplashWindowClassWin32()
{
    registerOrStop("registerSplashWindowClassWin32", kSplashWindowClassName, kSaveBitsOwnDC,
        &splashWindowProcWin32, kWhiteBrush, kArrowCursor);
}

void registerKWindowClassesWin32()
{
    const char* function = "registerKWindowClassesWin32";
    // CS_OWNDC gives each window a device context of its own that keeps its settings between uses.
    registerOrStop(function, KWindowClassName, platform::CS_OWNDC, &windowProcWin32, kWhiteBrush, kNoCursor);
    registerOrStop(
        function, KPaletteClassName, platform::CS_OWNDC, &paletteWindowProcWin32, kWhiteBrush, kNoCursor);
    // Overlay windows share the palette procedure but not its style: they save the bits beneath
    // them and have no device context of their own.
    registerOrStop(function, KOverlayWindowClassName, platform::CS_SAVEBITS, &paletteWindowProcWin32,
        kWhiteBrush, kNoCursor);
    registerOrStop(function, KDialogClassName, kSaveBitsOwnDC, &dialogWindowProcWin32, kGrayBrush, kNoCursor);
}

void registerDragObjectWindowClassWin32()
{
    registerOrStop("registerDragObjectWindowClassWin32", kDragObjectWindowClassName, kSaveBitsOwnDC,
        &dragObjectWindowProcWin32, kWhiteBrush, kArrowCursor);
}

void registerMacStyleMenuWindowClassWin32()
{
    registerOrStop("registerMacStyleMenuWindowClassWin32", kMacStyleMenuWindowClassName, kSaveBitsOwnDC,
        &menuBarWindowProcWin32, kWhiteBrush, kArrowCursor);
}

void unregisterKWindowClassesWin32() { }
void unregisterSplashWindowClassWin32() { }
void unregisterDragObjectWindowClassWin32() { }
void unregisterMacStyleMenuWindowClassWin32() { }
