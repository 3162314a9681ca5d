/*
 * Receives the native messages of the framework's windows, the menu bar, the splash window and the
 * drag windows. For framework windows a message is translated into a KEvent and sent; a result of
 * 1 means handled and generally keeps the message from default processing. The menu bar does the
 * same for a chosen set of messages. The splash window makes no events and paints from file-level
 * variables that the splash setters and getters share, while drag windows pass their messages to
 * an installed handler.
 */
#include "kernel/win32/KWindowProcWin32.h"

#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KDisplayModesWin32.h"
#include "kernel/win32/KMessageTranslationWin32.h"
#include "kernel/win32/KNativeEventsWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/GraphicDevice.h"
#include "platform/Messages.h"
#include "platform/Resources.h"

#include <memory>
#include <string_view>

namespace {

constexpr platform::LResult kTrue = 1;

using DefaultProc
    = platform::LResult (*)(platform::WindowHandle, uint32_t, platform::WParam, platform::LParam);

// A message that has no event gives 0, which the callers read as not handled, so it goes on to
// default processing.
KEventReturn translateAndSend(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    KEvent* event = translateNativeMessageWin32(makeMessageRecordWin32(window, message, wParam, lParam));
    return event ? sendEvent(*event) : 0;
}

platform::LResult frameworkWindowProc(platform::WindowHandle window, uint32_t message,
    platform::WParam wParam, platform::LParam lParam, DefaultProc defaultProc)
{
    KEventReturn result = 0;
    // Without an application object nothing is translated; the result stays 0 and the window gets
    // default processing.
    if (KApplication::getApplication())
        result = translateAndSend(window, message, wParam, lParam);
    // On Win32 default processing of WM_CLOSE destroys the window. Returning here whatever the
    // result was leaves closing to the program, which has already been sent the event.
    if (message == platform::WM_CLOSE)
        return 0;
    // This message reverses the usual answer: the system expects TRUE when the item was measured,
    // while other handled messages return 0.
    if (message == platform::WM_MEASUREITEM)
        return result == 1 ? kTrue : platform::defaultWindowProc(window, message, wParam, lParam);
    if (result == 1)
        return 0;
    return defaultProc(window, message, wParam, lParam);
}

// The dialog manager's processing of a dialog window's messages; there is
// no navigation between native controls of its own here.
platform::LResult defaultDialogProc(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

// Covers the messages whose translation depends on nothing but their number. WM_WINDOWPOSCHANGING
// and WM_EXITMENULOOP have branches of their own in menuBarWindowProcWin32.
bool isMenuBarTranslated(uint32_t message)
{
    switch (message) {
    case platform::WM_CREATE:
    case platform::WM_DRAWITEM:
    case platform::WM_MEASUREITEM:
    case platform::WM_KEYDOWN:
    case platform::WM_CHAR:
    case platform::WM_SYSKEYDOWN:
    case platform::WM_COMMAND:
    case platform::WM_INITMENU:
    case platform::WM_INITMENUPOPUP:
    case platform::WM_MENUCOMMAND:
        return true;
    default:
        return false;
    }
}

// --- splash state ---
std::unique_ptr<platform::Bitmap> splashBitmap;
int32_t splashWidth = 0;
int32_t splashHeight = 0;
const char* splashText = nullptr;
int32_t splashTextLength = 0;
int32_t splashTextX = 0;
int32_t splashTextY = 0;

// A program without the picture keeps the size it was made with.
std::unique_ptr<platform::Bitmap> loadSplashBitmap(int32_t Number)
{
    return platform::loadPictureResource(Number);
}

// The order matters: the picture gives the size, the size gives the centred position and the
// default text line. A 400 by 300 picture on a 1024 by 768 screen is placed at 312, 234, with its
// text at 5, 280.
void createSplash(platform::WindowHandle window)
{
    splashBitmap = loadSplashBitmap(kSplashBitmapID);
    if (splashBitmap) {
        splashWidth = splashBitmap->width();
        splashHeight = splashBitmap->height();
    }
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    int32_t depth = 0;
    getScreenSettingsWin32(screenWidth, screenHeight, depth);
    platform::setWindowPos(window, platform::HWND_TOPMOST, (screenWidth - splashWidth) / 2,
        (screenHeight - splashHeight) / 2, splashWidth, splashHeight, 0);
    // Zero stands for not set, so a coordinate of 0 chosen before the window is created is
    // replaced by the default.
    if (splashTextX == 0)
        splashTextX = 5;
    if (splashTextY == 0)
        splashTextY = splashHeight - 20;
}

void paintSplash(platform::WindowHandle window)
{
    platform::PaintInfo paint;
    platform::beginPaint(window, paint);
    std::unique_ptr<platform::DeviceContext> dc = platform::DeviceContext::createForWindow(window);
    if (dc) {
        // The white fill comes before the picture and only when the background needs erasing.
        if (paint.erase) {
            const platform::NativeRect& r = paint.paint;
            dc->fillRect(
                platform::Rect { r.left, r.top, r.right, r.bottom }, platform::Brush::solid(0xFFFFFF));
        }
        if (splashBitmap) {
            std::unique_ptr<platform::DeviceContext> memory = platform::DeviceContext::createMemory();
            platform::Bitmap* old = memory->selectBitmap(splashBitmap.get());
            dc->bitBlt(0, 0, splashWidth, splashHeight, *memory, 0, 0, platform::kSrcCopy);
            // The earlier bitmap goes back before the memory context is destroyed, so the splash
            // picture is no longer selected anywhere and can be used by the next paint.
            memory->selectBitmap(old);
        }
        dc->setTextColor(0x000000);
        // Only the letters are drawn, so the picture stays visible around them.
        const platform::BkMode oldMode = dc->setBkMode(platform::BkMode::Transparent);
        if (splashTextLength > 0 && splashText)
            dc->textOut(splashTextX, splashTextY,
                std::string_view(splashText, static_cast<size_t>(splashTextLength)));
        dc->setBkMode(oldMode);
    }
    // Must run even when no device context could be made: beginPaint needs its partner, and on
    // Win32 an area left invalid brings WM_PAINT again and again.
    platform::endPaint(window, paint);
}

}

platform::LResult windowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    return frameworkWindowProc(window, message, wParam, lParam, &platform::defaultWindowProc);
}

platform::LResult paletteWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    return frameworkWindowProc(window, message, wParam, lParam, &platform::defaultWindowProc);
}

platform::LResult dialogWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    return frameworkWindowProc(window, message, wParam, lParam, &defaultDialogProc);
}

platform::LResult menuBarWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    KEventReturn result = 0;
    if (message == platform::WM_WINDOWPOSCHANGING) {
        // Without window layering there is nothing to arrange, so the proposed position goes
        // straight to default processing.
        if (!isWindowLayeringWin32())
            return platform::defaultWindowProc(window, message, wParam, lParam);
        result = translateAndSend(window, message, wParam, lParam);
    } else if (message == platform::WM_EXITMENULOOP) {
        // The keys go back to the window in front, or to the main window
        // when the bar's own window took the activation from it.
        KWindowServicesWin32& services = getWindowServicesWin32();
        platform::WindowHandle native = nullptr;
        if (services.hasWindowManager())
            if (KThing* active = services.getActiveWindow())
                native = getInputRouting().getNativeWindow(*active);
        // Reached without a window manager, without an active window, or when the active one has
        // no native window.
        if (!native)
            native = findMainNativeWindowWin32();
        if (native)
            platform::setActiveWindow(native);
    } else if (isMenuBarTranslated(message)) {
        result = translateAndSend(window, message, wParam, lParam);
    }
    if (result == 1)
        return message == platform::WM_MEASUREITEM ? kTrue : 0;
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

platform::LResult splashWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    case platform::WM_CREATE:
        createSplash(window);
        return platform::defaultWindowProc(window, message, wParam, lParam);
    case platform::WM_DESTROY:
        // Only the picture is released; the size and text position keep their last values and can
        // still be asked for.
        splashBitmap.reset();
        return 0;
    case platform::WM_PAINT:
        paintSplash(window);
        return 0;
    case platform::WM_MOUSEACTIVATE:
        // The click neither activates the splash window nor reaches it as a mouse message.
        return platform::MA_NOACTIVATEANDEAT;
    default:
        return platform::defaultWindowProc(window, message, wParam, lParam);
    }
}

namespace {
platform::WindowProc dragObjectWindowHandler = nullptr;
}

void setDragObjectWindowHandlerWin32(platform::WindowProc handler) { dragObjectWindowHandler = handler; }

platform::LResult dragObjectWindowProcWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    // An installed handler gets every message, creation included, and is then responsible for
    // default processing too. To see WM_CREATE it must be set before the window is made.
    if (dragObjectWindowHandler)
        return dragObjectWindowHandler(window, message, wParam, lParam);
    return platform::defaultWindowProc(window, message, wParam, lParam);
}

void setSplashTextWin32(const char* text, int32_t length)
{
    // Only the pointer is kept, so the characters must live until another text is set or the
    // splash is gone. A null text or a length below 1 draws nothing. No repaint is requested here;
    // the new text shows at the next WM_PAINT.
    splashText = text;
    splashTextLength = text && length > 0 ? length : 0;
}

void setSplashTextPositionWin32(int32_t x, int32_t y)
{
    // After creation the values are taken as they are, 0 included, because the defaults are filled
    // in only by WM_CREATE.
    splashTextX = x;
    splashTextY = y;
}

int32_t getSplashWidthWin32() { return splashWidth; }
int32_t getSplashHeightWin32() { return splashHeight; }
int32_t getSplashTextXWin32() { return splashTextX; }
int32_t getSplashTextYWin32() { return splashTextY; }
