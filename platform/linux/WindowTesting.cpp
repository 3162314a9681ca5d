/*
 * Builds Qt input, close, drop and activation events by hand and delivers them to the program's
 * windows, and reads back how those windows look and what reached them. A window handle is first
 * resolved to its record and widget, and an unknown handle makes the call do nothing or give a
 * neutral answer. The send functions run the handlers before they return, while the post functions
 * leave the event in Qt's queue until an event loop runs. Mouse input can enter at the window's
 * widget, at the child under the point, or at the native window found from a screen point.
 */
#include "platform/WindowTesting.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QEventLoop>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>

#include "DesktopFrame.h"
#include "QtApplication.h"
#include "WindowInternal.h"
#include "WindowSurface.h"
#include "platform/Messages.h"

namespace platform::synthetic {

using namespace detail;

namespace {

// Bits other than these three are dropped, so ModShift | ModControl gives ShiftModifier |
// ControlModifier and 0 gives no modifiers.
Qt::KeyboardModifiers qtModifiers(uint32_t modifiers)
{
    Qt::KeyboardModifiers m;
    if (modifiers & ModShift)
        m |= Qt::ShiftModifier;
    if (modifiers & ModControl)
        m |= Qt::ControlModifier;
    if (modifiers & ModAlt)
        m |= Qt::AltModifier;
    return m;
}

// Only the three button bits are read. Shift or Control held during a mouse event must be passed
// as modifiers instead.
Qt::MouseButtons qtButtons(uint32_t held)
{
    Qt::MouseButtons b;
    if (held & MK_LBUTTON)
        b |= Qt::LeftButton;
    if (held & MK_RBUTTON)
        b |= Qt::RightButton;
    if (held & MK_MBUTTON)
        b |= Qt::MiddleButton;
    return b;
}

// Counts the input and paint events that reach it, so a test can tell whether an event got through
// to the widget. Double clicks and wheel turns are not counted; they take the default path.
class CountingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int input = 0;
    int paints = 0;

protected:
    bool event(QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Returning true without calling QWidget, whose mouse and key handlers ignore the
            // event, leaves it accepted, so Qt does not offer it to the parent widgets and one
            // input is counted once.
            ++input;
            return true;
        default:
            return QWidget::event(e);
        }
    }
    void paintEvent(QPaintEvent*) override { ++paints; }
};

CountingWidget* countingWidget(WindowHandle window)
{
    // The cast gives null both for a window without a widget and for a widget of another class, so
    // callers need one check.
    return dynamic_cast<CountingWidget*>(qt::windowWidget(window));
}

QWidget* widgetOf(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? r->widget : nullptr;
}

}

namespace {

QEvent::Type qtMouseType(MouseAction action)
{
    // Whatever is neither a move nor a press becomes a release.
    return action == MouseAction::Move    ? QEvent::MouseMove
           : action == MouseAction::Press ? QEvent::MouseButtonPress
                                          : QEvent::MouseButtonRelease;
}

Qt::MouseButton qtButton(MouseButton button)
{
    // A button outside the three becomes NoButton, which is what Qt expects as the button of a
    // move.
    return button == MouseButton::Left     ? Qt::LeftButton
           : button == MouseButton::Right  ? Qt::RightButton
           : button == MouseButton::Middle ? Qt::MiddleButton
                                           : Qt::NoButton;
}

// Client points lie below the window's menu bar in its widget.
QPoint widgetPoint(WindowHandle window, int32_t x, int32_t y)
{
    // With a client offset of (0, 20), client point (5, 5) becomes widget point (5, 25). An
    // unknown window adds no offset.
    WindowRecord* r = findWindow(window);
    return QPoint(x, y) + (r ? clientOffset(*r) : QPoint(0, 0));
}

// Returns a new event that the caller must own or hand on: postMouse gives it to Qt's queue,
// sendMouse deletes it after delivery. w must not be null, as it is used to work out the global
// position.
QMouseEvent* mouseEventFor(WindowHandle window, QWidget* w, MouseAction action, MouseButton button, int32_t x,
                           int32_t y, uint32_t buttonsHeld, uint32_t modifiers)
{
    QPointF local(widgetPoint(window, x, y));
    QPointF global = w->mapToGlobal(local.toPoint());
    return new QMouseEvent(qtMouseType(action), local, local, global, qtButton(button), qtButtons(buttonsHeld),
                           qtModifiers(modifiers));
}

}

void postMouse(WindowHandle window, MouseAction action, MouseButton button, int32_t x, int32_t y,
               uint32_t buttonsHeld, uint32_t modifiers)
{
    // The queue takes ownership of the event and deletes it after delivery, so it has to come from
    // the heap.
    if (QWidget* w = widgetOf(window))
        QCoreApplication::postEvent(w, mouseEventFor(window, w, action, button, x, y, buttonsHeld, modifiers));
}

void sendMouse(WindowHandle window, MouseAction action, MouseButton button, int32_t x, int32_t y,
               uint32_t buttonsHeld, uint32_t modifiers)
{
    QWidget* w = widgetOf(window);
    if (!w)
        return;
    // sendEvent does not take ownership, so the pointer here frees the event once the handlers
    // have run.
    std::unique_ptr<QMouseEvent> event(mouseEventFor(window, w, action, button, x, y, buttonsHeld, modifiers));
    QApplication::sendEvent(w, event.get());
}

namespace {

// Delivers to the native window under a screen point given in the program's coordinates. False
// means there was no window or no native window there; true means only that the event was handed
// over, not that a widget used it.
bool mouseAtScreen(bool post, MouseAction action, MouseButton button, int32_t x, int32_t y, uint32_t buttonsHeld,
                   uint32_t modifiers)
{
    ensureQtApplication();
    // Qt works in real screen coordinates, while the window lookup below takes the program's own,
    // so both forms of the point are needed.
    const QPoint global = programToRealScreen(QPoint(x, y));
    WindowRecord* r = findWindow(windowFromPoint(NativePoint { x, y }));
    // The point may hit a child window, so its top-level widget is looked up. That widget has no
    // window handle until its native window has been created.
    QWidget* top = r && r->widget ? r->widget->window() : nullptr;
    QWindow* native = top ? top->windowHandle() : nullptr;
    if (!native)
        return false;
    // The desktop hands the event to the native window; Qt passes it on to
    // whatever widget is under the point, as it does with real input.
    const QPointF local = native->mapFromGlobal(QPointF(global));
    auto* event = new QMouseEvent(qtMouseType(action), local, local, QPointF(global), qtButton(button),
                                  qtButtons(buttonsHeld), qtModifiers(modifiers));
    // A posted event belongs to the queue and must not be touched again; a sent one is still ours
    // to delete.
    if (post) {
        QCoreApplication::postEvent(native, event);
    } else {
        QCoreApplication::sendEvent(native, event);
        delete event;
    }
    return true;
}

}

bool sendMouseAtScreen(MouseAction action, MouseButton button, int32_t x, int32_t y, uint32_t buttonsHeld,
                       uint32_t modifiers)
{
    return mouseAtScreen(false, action, button, x, y, buttonsHeld, modifiers);
}

bool postMouseAtScreen(MouseAction action, MouseButton button, int32_t x, int32_t y, uint32_t buttonsHeld,
                       uint32_t modifiers)
{
    return mouseAtScreen(true, action, button, x, y, buttonsHeld, modifiers);
}

// Sends to the innermost child widget under the client point, or to the window's own widget when
// no child is there, without going through the native window.
void sendMouseInside(WindowHandle window, MouseAction action, MouseButton button, int32_t x, int32_t y,
                     uint32_t buttonsHeld, uint32_t modifiers)
{
    QWidget* w = widgetOf(window);
    if (!w)
        return;
    const QPoint at = widgetPoint(window, x, y);
    QWidget* inner = w->childAt(at);
    QWidget* target = inner ? inner : w;
    // The point is made relative to the receiver: for a child at (10, 30) in the window's widget,
    // (15, 40) becomes (5, 10).
    const QPointF local(target->mapFrom(w, at));
    QMouseEvent event(qtMouseType(action), local, local, QPointF(target->mapToGlobal(local.toPoint())),
                      qtButton(button), qtButtons(buttonsHeld), qtModifiers(modifiers));
    QApplication::sendEvent(target, &event);
}

void sendKey(WindowHandle window, bool press, uint32_t virtualKey, const std::string& utf8Text, uint32_t modifiers)
{
    QWidget* w = widgetOf(window);
    if (!w)
        return;
    quint32 nativeVirtualKey = 0;
    Qt::KeyboardModifiers extra;
    // The call also fills in the native key code and any extra modifiers, so it has to come before
    // the event is built.
    int key = virtualKeyToQtKey(virtualKey, nativeVirtualKey, extra);
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, qtModifiers(modifiers) | extra, 0,
                    nativeVirtualKey, 0, QString::fromStdString(utf8Text));
    QApplication::sendEvent(w, &event);
}

// The key goes to the focus widget or, without one, to the active window. Nothing is sent when
// that widget has no window handle.
void sendKeyToFocus(bool press, uint32_t virtualKey, const std::string& utf8Text, uint32_t modifiers)
{
    ensureQtApplication();
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    WindowHandle window = target ? qt::windowFromWidget(target) : nullptr;
    if (!window)
        return;
    // Qt gives a disabled widget no keys; the desktop would not either.
    if (!target->isEnabled())
        return;
    quint32 nativeVirtualKey = 0;
    Qt::KeyboardModifiers extra;
    int key = virtualKeyToQtKey(virtualKey, nativeVirtualKey, extra);
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, qtModifiers(modifiers) | extra, 0,
                    nativeVirtualKey, 0, QString::fromStdString(utf8Text));
    QApplication::sendEvent(target, &event);
}

// Only the close event is delivered. QWidget::close is not called, so its hiding of the window
// after an accepted event does not happen here.
void sendClose(WindowHandle window)
{
    QWidget* w = widgetOf(window);
    if (!w)
        return;
    QCloseEvent event;
    QApplication::sendEvent(w, &event);
}

void sendDrop(WindowHandle window, const std::vector<std::string>& paths, int32_t x, int32_t y)
{
    QWidget* w = widgetOf(window);
    if (!w)
        return;
    // The drag and drop events only point at this data, so it must stay alive until both have been
    // sent.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
    data.setUrls(urls);
    // The desktop hands a drag to the top-level window under it, as a
    // point in that window; Qt passes it on to the widget that takes it.
    QObject* target = w;
    QPoint at = widgetPoint(window, x, y);
    // With a native window the point is converted by way of global coordinates; without one, the
    // widget gets the events directly at its own point.
    if (QWindow* desktopWindow = w->window()->windowHandle()) {
        target = desktopWindow;
        at = desktopWindow->mapFromGlobal(w->mapToGlobal(at));
    }
    // A drop reaches only the widget that accepted the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The desktop drops only on a window that took the drag.
    if (!enter.isAccepted())
        return;
    QDropEvent event(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// An unknown window or a child widget gets the default look, since the desktop shows only
// top-level windows.
DesktopLook desktopLook(WindowHandle window)
{
    DesktopLook look;
    QWidget* w = widgetOf(window);
    if (!w || !w->isWindow())
        return look;
    const Qt::WindowFlags flags = w->windowFlags();
    // Qt's window types share bits: Tool contains the bits of both Popup and Dialog. The type is
    // therefore masked out and compared whole rather than tested bit by bit.
    const Qt::WindowType type = Qt::WindowType(int(flags & Qt::WindowType_Mask));
    look.framed = !(flags & Qt::FramelessWindowHint) && type != Qt::Popup;
    look.staysOnTop = (flags & Qt::WindowStaysOnTopHint) != 0;
    // Tool, pop-up and owned windows are left out of the taskbar.
    look.inTaskbar = type == Qt::Window && !w->parentWidget()
        && !(w->windowHandle() && w->windowHandle()->transientParent());
    look.takesDrops = w->acceptDrops();
    look.fullScreen = (w->windowState() & Qt::WindowFullScreen) != 0;
    // The desktop is told of the owner only for the kinds of window Qt
    // links to their transient parent.
    const bool linkedKind = type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool || type == Qt::Popup
        || type == Qt::SplashScreen || type == Qt::ToolTip || type == Qt::Drawer;
    look.keptAboveOwner = linkedKind && w->windowHandle() && w->windowHandle()->transientParent();
    return look;
}

// Tells only this widget that it was activated; Qt's own active window stays as it was.
void sendActivate(WindowHandle window)
{
    QWidget* w = widgetOf(window);
    if (!w)
        return;
    QEvent event(QEvent::WindowActivate);
    QApplication::sendEvent(w, &event);
}

void postActivate(WindowHandle window)
{
    if (QWidget* w = widgetOf(window))
        QCoreApplication::postEvent(w, new QEvent(QEvent::WindowActivate));
}

void sendApplicationActive(bool active)
{
    setApplicationActive(active);
}

bool registerCountingWidgetClass(const WindowClassInfo& info)
{
    // The counters below work only for windows whose widget is created here; others answer -1.
    return qt::registerWidgetClass(info, [](WindowHandle, QWidget* parent) { return new CountingWidget(parent); });
}

int widgetInputCount(WindowHandle window)
{
    CountingWidget* w = countingWidget(window);
    // -1 means there is no counting widget, which keeps it apart from a widget that has received
    // nothing.
    return w ? w->input : -1;
}

int widgetPaintCount(WindowHandle window)
{
    CountingWidget* w = countingWidget(window);
    return w ? w->paints : -1;
}

void setForeignClipboard(const std::vector<std::pair<std::string, std::string>>& formats)
{
    auto* data = new QMimeData;
    // The length is passed along, so bytes after a zero are kept. A type listed twice keeps its
    // last data.
    for (const auto& [type, bytes] : formats)
        data->setData(QString::fromStdString(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

// Runs a plain Qt event loop for the given time. Posted events are delivered during it, and the
// call returns after the timer has ended the loop.
void runForeignLoop(uint32_t milliseconds)
{
    ensureQtApplication();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(milliseconds), &loop, &QEventLoop::quit);
    loop.exec();
}

DesktopDecoration desktopDecoration(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget || r->isChild())
        return DesktopDecoration::None;
    // Asked before the frameless flag, so a border-only window answers Border whatever that flag
    // says.
    if (isBorderOnly(*r->widget))
        return DesktopDecoration::Border;
    return (r->widget->windowFlags() & Qt::FramelessWindowHint) ? DesktopDecoration::None : DesktopDecoration::TitleBar;
}

}
