#pragma once

#include <cstdint>
#include <string>

// Native windows: classes, window procedures, user data and properties,
// subclassing, sending and posting messages, default processing, geometry,
// invalid areas and paint messages, window timers, focus and capture.
//
// Everything here is for the GUI thread, except postMessage and
// postThreadMessage (EventLoop.h), which any thread may call.
//
// A window handle names a window by number; it is never dereferenced. A
// handle of a destroyed window is not reused, so a late message for it finds
// nothing and is dropped, and every call with it answers as for no window.
namespace platform {

using WindowHandle = struct NativeWindowTag*;

// Message parameters are wide enough to carry a pointer or a handle.
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;

using WindowProc = LResult (*)(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// A rectangle with exclusive right and bottom edges.
struct NativeRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const NativeRect&) const = default;
};

struct NativePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const NativePoint&) const = default;
};

// One message as it comes out of the queue. Time is the tick of the clock
// (Clock.h) when the message was made; the cursor position is in screen
// pixels at that moment.
struct NativeMessage {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    WParam wParam = 0;
    LParam lParam = 0;
    uint32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// Packing helpers for the 16-bit halves that messages use.
constexpr uint16_t loWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
constexpr uint16_t hiWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }
constexpr LParam makeLParam(int32_t lo, int32_t hi)
{
    return static_cast<LParam>(static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFF)));
}
constexpr WParam makeWParam(uint32_t lo, uint32_t hi) { return (static_cast<WParam>(hi & 0xFFFF) << 16) | (lo & 0xFFFF); }
// Signed coordinates of a mouse message's lParam.
constexpr int16_t pointX(LParam l) { return static_cast<int16_t>(l & 0xFFFF); }
constexpr int16_t pointY(LParam l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }

// Window styles.
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_TABSTOP = 0x00010000;

constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr uint32_t WS_EX_ACCEPTFILES = 0x00000010;
constexpr uint32_t WS_EX_TRANSPARENT = 0x00000020;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

// Class styles (kept and reported; CS_DBLCLKS also turns a quick second
// press into a double-click message).
constexpr uint32_t CS_DBLCLKS = 0x0008;
constexpr uint32_t CS_OWNDC = 0x0020;
constexpr uint32_t CS_SAVEBITS = 0x0800;

// showWindow commands.
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_MAXIMIZE = 3;
constexpr int32_t SW_SHOWNOACTIVATE = 4;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_SHOWMINNOACTIVE = 7;
constexpr int32_t SW_SHOWNA = 8;
constexpr int32_t SW_RESTORE = 9;

// setWindowPos flags and special insert-after handles.
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr uint32_t SWP_HIDEWINDOW = 0x0080;
inline WindowHandle const HWND_TOP = nullptr;
inline WindowHandle const HWND_BOTTOM = reinterpret_cast<WindowHandle>(intptr_t(1));
inline WindowHandle const HWND_TOPMOST = reinterpret_cast<WindowHandle>(intptr_t(-1));
inline WindowHandle const HWND_NOTOPMOST = reinterpret_cast<WindowHandle>(intptr_t(-2));

// redrawWindow flags.
constexpr uint32_t RDW_INVALIDATE = 0x0001;
constexpr uint32_t RDW_INTERNALPAINT = 0x0002;
constexpr uint32_t RDW_ERASE = 0x0004;
constexpr uint32_t RDW_VALIDATE = 0x0008;
constexpr uint32_t RDW_NOERASE = 0x0020;
constexpr uint32_t RDW_UPDATENOW = 0x0100;
constexpr uint32_t RDW_ERASENOW = 0x0200;
constexpr uint32_t RDW_ALLCHILDREN = 0x0080;

// The lParam of WM_WINDOWPOSCHANGING: a procedure may change insertAfter
// (or add SWP_NOZORDER) before the change is made.
struct WindowPos {
    WindowHandle window = nullptr;
    WindowHandle insertAfter = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    uint32_t flags = 0;
};

// The lParam of WM_NCCREATE and WM_CREATE.
struct CreateInfo {
    void* createParam = nullptr;
    WindowHandle parent = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string className;
    std::string title;
};

// --- classes -----------------------------------------------------------

struct WindowClassInfo {
    std::string name;
    uint32_t style = 0;
    WindowProc proc = nullptr;
    // Filled by the default WM_ERASEBKGND, as 0xRRGGBB; negative: none.
    int32_t background = 0xFFFFFF;
    // The cursor shape shown over the class's windows (Cursor.h numbering);
    // negative: none, the cursor stays as last set.
    int32_t cursor = -1;
};

// Registers a class; false when the name is empty, has no procedure or is
// registered already.
bool registerWindowClass(const WindowClassInfo& info);
bool unregisterWindowClass(const std::string& name);
bool isWindowClassRegistered(const std::string& name);

// --- windows -----------------------------------------------------------

struct WindowCreation {
    uint32_t exStyle = 0;
    std::string className;
    std::string title;  // cp1252
    uint32_t style = 0;
    // Top-level windows: in screen pixels; child windows: in the parent's
    // client area. A negative width or height becomes 0. The decorations of
    // a top-level window are the desktop's, unknown until it shows, so this
    // rectangle is what lies inside them, which stays there once it is
    // framed: the menu bar the window is given (setWindowMenu) and the
    // client area below it (see adjustWindowRect).
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // A child (WS_CHILD) lives inside its parent; another window with a
    // parent is owned by it: a top-level window of its own, kept above it
    // and destroyed with it, whose enabled and shown states stay its own.
    WindowHandle parent = nullptr;
    void* createParam = nullptr;
};

// Sends WM_NCCREATE and WM_CREATE (an answer of FALSE or -1 destroys the
// window again and answers null), then WM_SIZE and WM_MOVE, then shows the
// window when WS_VISIBLE is given. Null for an unknown class.
WindowHandle createWindow(const WindowCreation& creation);

// Sends WM_DESTROY to the window, destroys its children and owned windows
// (each told in the same way), then sends it WM_NCDESTROY; its capture,
// timers and focus go with it, and the handle is invalid afterwards. False
// for no window.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);

std::string getClassName(WindowHandle window);
uint32_t getWindowStyle(WindowHandle window);
uint32_t getWindowExStyle(WindowHandle window);

// Changing the style of a live window: WM_STYLECHANGED follows (wParam
// GWL_STYLE or GWL_EXSTYLE, lParam a StyleChange), and the window's class
// shows what it can of the change (a control's WS_BORDER frame, its
// WS_EX_TRANSPARENT background). Each answers the old style, 0 for no
// window. WS_VISIBLE and WS_DISABLED stay with showWindow and enableWindow.
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
struct StyleChange {
    uint32_t oldStyle = 0;
    uint32_t newStyle = 0;
};
uint32_t setWindowStyle(WindowHandle window, uint32_t style);
uint32_t setWindowExStyle(WindowHandle window, uint32_t exStyle);

// Holds the repaint of one window (and its children) until it is called
// with null or another window; false when another window is held already.
bool lockWindowUpdate(WindowHandle window);

// The parent of a child, or the owner of an owned window.
WindowHandle getParent(WindowHandle window);

// Procedure, user data and properties. setWindowProc answers the procedure
// it replaced, which the new one calls through callWindowProc.
WindowProc getWindowProc(WindowHandle window);
WindowProc setWindowProc(WindowHandle window, WindowProc proc);
LResult callWindowProc(WindowProc proc, WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

intptr_t getUserData(WindowHandle window);
intptr_t setUserData(WindowHandle window, intptr_t value);  // answers the old value

bool setProperty(WindowHandle window, const std::string& name, intptr_t value);
intptr_t getProperty(WindowHandle window, const std::string& name);  // 0 when absent
intptr_t removeProperty(WindowHandle window, const std::string& name);

// Calls the window's procedure now and answers its result; 0 for no window.
LResult sendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// Default processing:
// - WM_CLOSE destroys the window; WM_SYSKEYDOWN with F4 sends WM_CLOSE;
// - WM_PAINT validates the update area (erasing it first when asked);
// - WM_ERASEBKGND fills the update area with the class background, TRUE;
// - WM_NCCREATE answers TRUE; WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH
//   keep the title (WM_GETTEXT: wParam the buffer size, lParam a char*);
// - WM_MOUSEACTIVATE answers MA_ACTIVATE; WM_SETCURSOR sets the class cursor
//   when the class has one and answers whether it did;
// - everything else answers 0.
LResult defaultWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

// The time and cursor position of the message last taken from the queue, or
// of the input being delivered when a message is sent from input.
uint32_t getMessageTime();
NativePoint getMessagePos();

// --- text, visibility, enabling ----------------------------------------

bool setWindowText(WindowHandle window, const std::string& cp1252);
std::string getWindowText(WindowHandle window);

// Answers whether the window was visible before.
bool showWindow(WindowHandle window, int32_t command);
bool isWindowVisible(WindowHandle window);  // it and all its parents shown
// Shows or hides the top-level windows the window owns.
bool showOwnedPopups(WindowHandle owner, bool show);
bool isIconic(WindowHandle window);
bool isZoomed(WindowHandle window);
// Answers whether the window was disabled before; sends WM_ENABLE on change.
bool enableWindow(WindowHandle window, bool enable);
bool isWindowEnabled(WindowHandle window);

// --- geometry ----------------------------------------------------------

NativeRect getClientRect(WindowHandle window);  // (0, 0, width, height)
NativeRect getWindowRect(WindowHandle window);  // outer frame, screen pixels
bool clientToScreen(WindowHandle window, NativePoint& point);
bool screenToClient(WindowHandle window, NativePoint& point);
// Top-level: outer frame in screen pixels; child: in the parent's client.
bool moveWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint);
// Sends WM_WINDOWPOSCHANGING first; the procedure may change the order.
bool setWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags);
// The outer rectangle a window of that style needs around a client area.
// Decorations belong to the desktop's window manager here and are not
// counted; a menu bar adds its rows above the client area.
NativeRect adjustWindowRect(const NativeRect& client, uint32_t style, bool hasMenu, uint32_t exStyle);
// The deepest visible window of ours under a screen point, or null.
WindowHandle windowFromPoint(NativePoint screenPoint);

// While a display mode is presented (DisplayModes.h), the shown top-level
// window whose frame is the whole presented screen (the mode's size at 0,0),
// or that is maximized, is shown full-screen on the real screen, its image scaled to fill it with
// black bars where the shapes differ; its own geometry stays the mode's,
// and screen points (the cursor, messages, the calls above) are in the
// mode's screen. This answers the real-screen area its image fills; false
// for any other window.
bool getPresentedArea(WindowHandle window, NativeRect& realArea);

// --- activation, focus, capture ----------------------------------------

WindowHandle setActiveWindow(WindowHandle window);  // answers the previous one
WindowHandle getActiveWindow();
bool setForegroundWindow(WindowHandle window);
bool bringWindowToTop(WindowHandle window);
WindowHandle getForegroundWindow();
// Keyboard focus: sends WM_KILLFOCUS and WM_SETFOCUS; answers the previous.
WindowHandle setFocus(WindowHandle window);
WindowHandle getFocus();
// Mouse capture: every mouse message goes to the capturing window, in its
// client coordinates, wherever the pointer is. Taking or losing the capture
// sends WM_CAPTURECHANGED to the window that loses it.
WindowHandle setCapture(WindowHandle window);
bool releaseCapture();
WindowHandle getCapture();

// --- invalid areas and painting ----------------------------------------

// A null rectangle means the whole client area. A window whose update area
// is not empty gets one WM_PAINT when its thread's queue holds nothing else.
bool invalidateRect(WindowHandle window, const NativeRect* rect, bool erase);
bool validateRect(WindowHandle window, const NativeRect* rect);
// The bounding box of the update area; false when it is empty.
bool getUpdateRect(WindowHandle window, NativeRect& rect);
// Sends WM_PAINT now when the update area is not empty.
bool updateWindow(WindowHandle window);
bool redrawWindow(WindowHandle window, const NativeRect* rect, uint32_t flags);
// Puts what the window has painted on the screen at once, for a window shown
// while its program handles no messages (the splash during its wait).
void showPaintedNow(WindowHandle window);

struct PaintInfo {
    NativeRect paint;    // bounding box of the area to draw
    bool erase = false;  // WM_ERASEBKGND was not handled: erase it yourself
};
// Starts a paint: takes the update area as this paint's area (drawing is
// clipped to it; see linux/WindowSurface.h) and validates it, sending
// WM_ERASEBKGND (wParam 0) first when erasing was asked for.
bool beginPaint(WindowHandle window, PaintInfo& info);
// Ends it: the drawn pixels are shown.
void endPaint(WindowHandle window, const PaintInfo& info);

// --- window timers -----------------------------------------------------

// A repeating timer: WM_TIMER with the id in wParam when the queue is
// otherwise empty and the interval has passed; setting an existing id again
// replaces it. An interval under 1 ms counts as 1 ms. Answers the id, 0 when
// there is no such window.
uintptr_t setTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs);
bool killTimer(WindowHandle window, uintptr_t id);

// --- dropped files -----------------------------------------------------

// A window that accepts files gets WM_DROPFILES with a drop handle in wParam.
void dragAcceptFiles(WindowHandle window, bool accept);
using DropHandle = uintptr_t;
uint32_t dragQueryFileCount(DropHandle drop);
// The index-th file's path as cp1252 bytes; empty when there is none.
std::string dragQueryFile(DropHandle drop, uint32_t index);
bool dragQueryPoint(DropHandle drop, NativePoint& clientPoint);
// Frees the drop handle; its files are gone afterwards.
void dragFinish(DropHandle drop);

}
