#pragma once

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

class QMouseEvent;
class QKeyEvent;

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"

// State shared by the window, loop, input and clipboard backends. GUI thread
// only, except where marked.
namespace platform::detail {

class NativeWidget;

struct WindowTimer {
    uintptr_t id = 0;
    uint32_t interval = 1;
    uint32_t due = 0;
};

struct WindowRecord {
    uintptr_t id = 0;
    WindowClassInfo cls;
    WindowProc proc = nullptr;
    intptr_t userData = 0;
    std::map<std::string, intptr_t> properties;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    WindowHandle parent = nullptr;  // parent of a child, owner of an owned window
    std::string title;
    QWidget* widget = nullptr;  // owned; deleted when the window is destroyed
    bool widgetClass = false;   // a widget of its own kind, see registerWidgetClass
    bool inQtPaint = false;
    QImage image;
    QRegion invalid;
    bool erasePending = false;
    bool internalPaint = false;
    bool painting = false;
    QRegion paintRegion;
    bool enabled = true;
    bool destroying = false;
    bool acceptFiles = false;
    bool reportedGeometry = false;
    QSize reportedSize;
    QPoint reportedOrigin;
    std::vector<WindowTimer> timers;
    // Shown full-screen and scaled for the presented display mode. Its own
    // frame and client area (screen pixels) stay what they were meanwhile.
    bool presented = false;
    bool changingPresentation = false;
    bool presentedMaximized = false;
    QRect presentedFrame;
    QRect presentedClient;
    // Shown full screen because the program laid its client area over the
    // whole real screen (see fitScreenCover in Window.cpp).
    bool coversScreen = false;
    // A top-level window's menu bar runs across the top of its widget; the
    // client area starts below its rows.
    QPointer<QWidget> menuBar;
    int menuBarRows = 0;

    bool isChild() const { return (style & WS_CHILD) != 0; }
    WindowHandle handle() const { return reinterpret_cast<WindowHandle>(id); }
};

// The record of a live window; null for null, unknown or destroyed handles.
WindowRecord* findWindow(WindowHandle window);
// All live windows in creation order.
std::vector<WindowRecord*> allWindows();

// Brings the image size, WM_SIZE and WM_MOVE in line with the widget.
void syncGeometry(WindowRecord& record);
// Where the client origin is in the parent's client (child) or screen.
QPoint clientOrigin(const WindowRecord& record);
// Where the client area starts in the window's own widget (below its menu
// bar), and where a child's widget sits in its parent's for a client point.
QPoint clientOffset(const WindowRecord& record);
QPoint parentClientOffset(const WindowRecord& record);
// Puts a menu bar widget (null: none) across the top of a top-level window.
// The widget keeps its size: the client area gives up the bar's rows, and
// the window is told of its new client size and origin.
void setMenuBarWidget(WindowRecord& record, QWidget* bar, int rows);

// The presented display mode (PresentedMode.cpp). While a window is
// presented, its own coordinates differ from its widget's: these map between
// them, and between real screen points and the program's, which are the
// presented mode's.
QSize clientSize(const WindowRecord& record);
WindowRecord* presentedWindow();
// Starts or ends the record's presentation as the mode and its frame ask.
void updatePresentation(WindowRecord& record);
void leavePresentation(WindowRecord& record);
// Shows a framed top-level window laid over the whole screen full screen,
// and frames it again once it is placed elsewhere.
void fitScreenCover(WindowRecord& record);
// Shows a top-level window's held size, or the size of one without a
// sizing border, to the desktop as fixed while the window is neither
// presented nor maximized (WindowPlacement.cpp); HoldHere first holds it at
// its present place and size.
void showSizeHold(QWidget& widget, bool holdHere = false);
// Every top-level window again, after the presented mode changed.
void presentedModeChanged();
// Where in its widget a presented window's image is shown.
QRect presentedTarget(const WindowRecord& record);
QPoint clientFromGlobal(const WindowRecord& record, QPoint global);
QPoint realToProgramScreen(QPoint real);
QPoint programToRealScreen(QPoint point);
// Asks the widget to show changed pixels of the image.
void showImageArea(WindowRecord& record, const QRegion& area);
void showImageArea(WindowRecord& record, const QRect& area);
void paintPresented(WindowRecord& record, QWidget& widget, const QRegion& region);

// Input handed to a widget's procedure runs inside the desktop's delivery,
// often inside the program's own wait for a message: whatever the
// procedure did (events it posted, a dialog it closed) ends that wait, so
// that the program's loop looks again.
void noteInputDelivered();

// The loop's queue (any thread) and its wake-up.
void enqueueMessage(const NativeMessage& message, bool atFront = false);
// The time and position given to messages sent from input now.
void setCurrentMessageInfo(uint32_t time, int32_t x, int32_t y);

// Input arriving from Qt.
void handleInputEvent(WindowRecord& record, QEvent* event);
// Key state and pointer position bookkeeping (Input.cpp).
void noteKey(uint32_t virtualKey, bool down);
void noteModifiers(Qt::KeyboardModifiers modifiers);
void noteButtons(Qt::MouseButtons buttons);
void noteCursorPos(QPoint global);
// Starts following the pointer through every window's input (once).
void watchPointer();
uint32_t qtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey);
int virtualKeyToQtKey(uint32_t virtualKey, quint32& nativeVirtualKey, Qt::KeyboardModifiers& extra);

// The characters a key-down typed, kept until translateMessage asks.
uint32_t rememberKeyText(uint32_t virtualKey, uint32_t time, const std::string& cp1252);
bool takeKeyText(uint32_t slot, uint32_t virtualKey, uint32_t time, std::string& cp1252);

// Widgets of destroyed windows are deleted once no widget event is running.
void buryWidget(QWidget* widget);
void emptyGraveyard();

// Mouse message numbers and key flags of a Qt mouse event; 0 for buttons
// that have none.
uint32_t mouseMessageFor(const QMouseEvent* event, uint32_t classStyle);
uint32_t mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The message number and lParam of a Qt key event (it notes the key state).
struct KeyMessage {
    uint32_t message = 0;
    uint32_t virtualKey = 0;
    uint32_t lParam = 0;
    std::string text;  // cp1252, for presses
};
KeyMessage keyMessageFor(const QKeyEvent* event);
// A key press that a widget's procedure and the widget itself both left:
// queued for no window, so that the program's loop still sees it (its
// accelerators) while no window is told it again.
void offerUntakenKey(const KeyMessage& key);
// A window takes input while it and every window it lies in are enabled.
bool takesInput(const WindowRecord* record);

// Widget classes: sends a message from a widget's own event and answers
// whether it reached defaultWindowProc, which leaves it to the widget.
bool sendToWidgetClass(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
bool noteDefaultReached(WindowHandle window, uint32_t message);
void installWidgetClassFilter(WindowRecord& record);
// Keyboard focus moved by the desktop (a click into a widget).
void focusMovedTo(WindowHandle window);

// Applies the current cursor shape to a new window.
void applyCursorTo(WindowRecord& record);
// The Qt shape of a cursor shape number (out of range: the arrow).
Qt::CursorShape qtCursorShape(int32_t shape);

// The application-activation state, announced with WM_ACTIVATEAPP.
void setApplicationActive(bool active);

class NativeWidget : public QWidget {
public:
    NativeWidget(WindowRecord* record, QWidget* parent, Qt::WindowFlags flags);
    WindowRecord* record() const { return record_; }
    void detach() { record_ = nullptr; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowRecord* record_;
};

}
