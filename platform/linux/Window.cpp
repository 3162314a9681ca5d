/*
 * Gives the program handle-based windows with message procedures on top of Qt widgets. One
 * registry owns a WindowRecord for each window, and the record is tied to a widget. Calls from the
 * program change the widget and tell the procedure through sendMessage; Qt's events enter at
 * NativeWidget::event and become messages too. A class must be registered before createWindow uses
 * it. A procedure may destroy windows, so many functions look a handle up again after a message. A
 * destroyed window's widget waits in the graveyard until no Qt event is running.
 */
#include "platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "DesktopFrame.h"
#include "QtApplication.h"
#include "WindowInternal.h"
#include "WindowSurface.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/Text.h"

namespace platform {

namespace detail {

namespace {

// A null factory means the window is a NativeWidget drawn by its procedure; with a factory the
// class brings a Qt widget of its own.
struct ClassEntry {
    WindowClassInfo info;
    qt::WidgetFactory factory;
};

// The active, focused and capturing windows are kept as handles, not pointers. One that has been
// destroyed then fails findWindow, and the getters return null for it.
struct Registry {
    std::unordered_map<std::string, ClassEntry> classes;
    std::unordered_map<const QWidget*, uintptr_t> widgets;
    // Handles grow with each window, so this order is the creation order.
    std::map<uintptr_t, std::unique_ptr<WindowRecord>> windows;
    uintptr_t nextId = 0x100;  // small numbers stay free for the special handles
    // Top-level windows from the front one to the back one. The desktop
    // stacks top-level windows only by raising and lowering them, so the
    // order asked for is kept here and applied through raises.
    std::vector<uintptr_t> stacking;
    WindowHandle active = nullptr;
    WindowHandle focus = nullptr;
    WindowHandle capture = nullptr;
    uint32_t messageTime = 0;
    NativePoint messagePos;
};

Registry& registry()
{
    static Registry r;
    return r;
}

}

// A handle is a record's id cast to a pointer type and is never dereferenced. Ids only count up,
// so a stale handle finds nothing instead of a newer window.
WindowRecord* findWindow(WindowHandle window)
{
    if (!window)
        return nullptr;
    auto& windows = registry().windows;
    auto it = windows.find(reinterpret_cast<uintptr_t>(window));
    if (it == windows.end() || !it->second)
        return nullptr;
    return it->second.get();
}

namespace {

// Does nothing for an id that is not in the list.
void unstack(uintptr_t id)
{
    auto& order = registry().stacking;
    order.erase(std::remove(order.begin(), order.end(), id), order.end());
}

// Null goes in and comes out as null, and a child whose parent is gone gives null as well. The
// climb in frontOwnedWindow ends on that.
WindowRecord* topLevelOf(WindowRecord* r)
{
    while (r && r->isChild())
        r = findWindow(r->parent);
    return r;
}

// Position in the stacking order, the front one 0; the back for unknown.
size_t stackingRank(const WindowRecord* top)
{
    auto& order = registry().stacking;
    auto it = top ? std::find(order.begin(), order.end(), top->id) : order.end();
    return static_cast<size_t>(it - order.begin());
}

bool staysOnTop(const WindowRecord& record)
{
    return record.widget && (record.widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

// Where a window coming to the front goes: the very front for one that
// stays on top, else just behind the last of those, as the desktop keeps
// them.
std::vector<uintptr_t>::iterator frontSlot(const WindowRecord& record)
{
    auto& order = registry().stacking;
    auto slot = order.begin();
    if (staysOnTop(record))
        return slot;
    // The whole list is walked, so the slot ends behind the last window that stays on top. With
    // T1, T2, A in the list, T1 and T2 staying on top, an ordinary window goes to position 2.
    for (auto it = order.begin(); it != order.end(); ++it)
        if (WindowRecord* r = findWindow(reinterpret_cast<WindowHandle>(*it)); r && staysOnTop(*r))
            slot = it + 1;
    return slot;
}

// The window comes to the front of the stacking order; raise: also on the
// screen (the desktop raised it itself otherwise).
void stackAtFront(WindowRecord& record, bool raise)
{
    if (!record.isChild()) {
        // Taken out before frontSlot is asked, because erasing would shift the slot it returns.
        // Children have no place in this list and are only raised inside their parent.
        unstack(record.id);
        auto& order = registry().stacking;
        order.insert(frontSlot(record), record.id);
    }
    if (raise && record.widget)
        record.widget->raise();
}

void stackAtBack(WindowRecord& record)
{
    if (!record.isChild()) {
        unstack(record.id);
        registry().stacking.push_back(record.id);
    }
    if (record.widget)
        record.widget->lower();
}

// Directly below the other window. Children are siblings in their parent's
// widget and stack there; top-level windows are raised from this one up to
// the front, so that those above it stay above in their order.
void stackBelow(WindowRecord& record, WindowRecord& above)
{
    if (record.isChild() || above.isChild()) {
        if (record.widget && above.widget)
            record.widget->stackUnder(above.widget);
        return;
    }
    // Removed before the other window is searched for, as the erase moves what lies behind it.
    unstack(record.id);
    auto& order = registry().stacking;
    auto it = std::find(order.begin(), order.end(), above.id);
    if (it == order.end()) {
        order.push_back(record.id);
        // push_back may move the storage, so the iterator is taken anew. A window missing from the
        // order puts this one at the very back.
        it = order.end() - 1;
    } else {
        it = order.insert(it + 1, record.id);
    }
    // With A, B, R, C from front to back and R just placed, R, B and A are raised in turn: A ends
    // on top and C stays below. The exit is tested before the step, as an iterator must not go
    // below begin().
    for (auto i = it;; --i) {
        if (WindowRecord* r = findWindow(reinterpret_cast<WindowHandle>(*i)); r && r->widget)
            r->widget->raise();
        if (i == order.begin())
            break;
    }
}

// The front visible and enabled top-level window owned, directly or through
// others, by the given one.
WindowRecord* frontOwnedWindow(const WindowRecord& owner)
{
    // The list runs from front to back, so the first match is the front one.
    for (uintptr_t id : registry().stacking) {
        WindowRecord* r = findWindow(reinterpret_cast<WindowHandle>(id));
        if (!r || r == &owner || !r->enabled || !r->widget || r->widget->isHidden())
            continue;
        // An owner may be a child window; topLevelOf moves on to the window that holds it before
        // the comparison.
        for (WindowRecord* o = topLevelOf(findWindow(r->parent)); o; o = topLevelOf(findWindow(o->parent))) {
            if (o == &owner)
                return r;
            // Ends the climb should the chain of owners lead back to where it began.
            if (o == r)
                break;
        }
    }
    return nullptr;
}

}

// Pointers in creation order, each good until its window is destroyed. destroyRecord copies
// handles out of this list for that reason.
std::vector<WindowRecord*> allWindows()
{
    std::vector<WindowRecord*> out;
    out.reserve(registry().windows.size());
    for (auto& [id, record] : registry().windows)
        out.push_back(record.get());
    return out;
}

void setCurrentMessageInfo(uint32_t time, int32_t x, int32_t y)
{
    registry().messageTime = time;
    registry().messagePos = {x, y};
}

QPoint clientOffset(const WindowRecord& record)
{
    // A presented window shows its image over the whole widget.
    if (record.isChild() || record.presented)
        return QPoint(0, 0);
    // Client row 0 lies below the menu bar. With 20 menu rows the client point 5, 3 is the widget
    // point 5, 23.
    return QPoint(0, record.menuBarRows);
}

// Children are placed in the parent's whole widget, menu rows included, while the program counts
// from the parent's client area. This is the difference between the two.
QPoint parentClientOffset(const WindowRecord& record)
{
    const WindowRecord* parent = record.isChild() ? findWindow(record.parent) : nullptr;
    return parent ? clientOffset(*parent) : QPoint(0, 0);
}

// In the parent's client coordinates for a child, on the screen for a top-level window.
// syncGeometry reports this value with WM_MOVE. The widget must exist.
QPoint clientOrigin(const WindowRecord& record)
{
    QWidget* w = record.widget;
    if (record.isChild())
        return w->pos() - parentClientOffset(record);
    if (record.presented)
        return record.presentedClient.topLeft();
    return w->geometry().topLeft() + clientOffset(record);
}

void setMenuBarWidget(WindowRecord& record, QWidget* bar, int rows)
{
    if (!record.widget || record.isChild())
        return;
    const int before = record.menuBarRows;
    record.menuBar = bar;
    // Without a bar there are no rows, whatever number was passed.
    record.menuBarRows = bar ? std::max(rows, 0) : 0;
    if (bar) {
        bar->setGeometry(0, 0, record.widget->width(), record.menuBarRows);
        bar->setVisible(!record.presented);
    }
    // Going from no bar to one of 20 rows moves the children down by 20, and taking it away moves
    // them back up.
    const int delta = record.menuBarRows - before;
    if (delta == 0)
        return;
    // The children keep their place in the client area.
    for (WindowRecord* child : allWindows())
        if (child->isChild() && child->parent == record.handle() && child->widget)
            child->widget->move(child->widget->pos() + QPoint(0, delta));
    record.widget->update();
    // The client area's origin has shifted although the widget itself did not move, so no Qt event
    // would report it.
    syncGeometry(record);
}

// Compares the client area with what the procedure was last told and sends only the difference, so
// it can be called after anything that may have changed the geometry. The first call sends both
// WM_SIZE and WM_MOVE.
void syncGeometry(WindowRecord& record)
{
    if (!record.widget || record.destroying)
        return;
    WindowHandle h = record.handle();
    QSize size = clientSize(record);
    QPoint origin = clientOrigin(record);
    bool sizeChanged = !record.reportedGeometry || size != record.reportedSize;
    bool moved = !record.reportedGeometry || origin != record.reportedOrigin;
    // Stored before the messages go out: a procedure that causes another call from its WM_SIZE
    // then compares with the new values and is not told the same thing twice.
    record.reportedGeometry = true;
    record.reportedSize = size;
    record.reportedOrigin = origin;
    if (sizeChanged) {
        // At least one pixel each way, since a QImage without area is null and cannot be painted
        // on.
        QImage image(std::max(size.width(), 1), std::max(size.height(), 1), QImage::Format_RGB32);
        image.fill(record.cls.background >= 0 ? QColor(QRgb(record.cls.background)) : QColor(Qt::white));
        // The old picture stays in the top left corner until the window has painted again; any
        // area gained shows the class background, or white.
        if (!record.image.isNull()) {
            QPainter p(&image);
            p.drawImage(0, 0, record.image);
        }
        record.image = image;
        // The whole area is drawn again after a size change.
        record.invalid = QRegion(0, 0, size.width(), size.height());
        record.erasePending = true;
        WParam kind = record.widget->isMinimized() ? SIZE_MINIMIZED
                      : record.widget->isMaximized() ? SIZE_MAXIMIZED
                                                     : SIZE_RESTORED;
        sendMessage(h, WM_SIZE, kind, makeLParam(size.width(), size.height()));
    }
    // WM_SIZE may have destroyed the window. The comparison was made earlier, so the record is not
    // read before this check.
    if (moved && findWindow(h))
        sendMessage(h, WM_MOVE, 0, makeLParam(origin.x(), origin.y()));
}

namespace {
// QPointer, as a buried child may be deleted by its parent widget first; its entry is then null,
// and deleting null does nothing.
std::vector<QPointer<QWidget>>& graveyard()
{
    static std::vector<QPointer<QWidget>> g;
    return g;
}
}

// Detached before it is hidden, because hiding sends the widget events while its record is on the
// way out. Deletion is left to emptyGraveyard.
void buryWidget(QWidget* widget)
{
    if (auto* native = dynamic_cast<NativeWidget*>(widget))
        native->detach();
    widget->hide();
    graveyard().push_back(widget);
}

void emptyGraveyard()
{
    // The widget whose event is being handled may itself be buried here, so nothing is deleted
    // until the last handler has returned.
    if (qtEventDepth() > 0)
        return;
    // Moved to a local list first: deleting a widget can bury others, which would change the list
    // being walked.
    auto dead = std::move(graveyard());
    graveyard().clear();
    for (auto& w : dead)
        delete w.data();
    // Qt's own deferred deletions wait for a loop of Qt's; this is ours.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

NativeWidget::NativeWidget(WindowRecord* record, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), record_(record)
{
    // Without tracking Qt reports movement only while a button is held.
    setMouseTracking(true);
    // Qt is kept from moving the focus on clicks or Tab; focus changes go through setFocus, which
    // also sends the messages.
    setFocusPolicy(Qt::NoFocus);
    // The paint event covers its client area from the stored image, so a background filled in by
    // Qt first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

// Draws nothing new: the window procedure has already painted into the record's image, and this
// copies the exposed part to the widget.
void NativeWidget::paintEvent(QPaintEvent* event)
{
    if (!record_)
        return;
    if (record_->presented) {
        paintPresented(*record_, *this, event->region());
        return;
    }
    // The menu bar draws its own rows.
    const QPoint offset = clientOffset(*record_);
    const QRegion client = event->region() & QRect(offset, clientSize(*record_));
    QPainter p(this);
    // The rectangle is in widget coordinates, the image starts at the client area. With 20 menu
    // rows, widget row 25 is taken from image row 5.
    for (const QRect& r : client)
        p.drawImage(r.topLeft(), record_->image, r.translated(-offset));
}

// Translates Qt events into window messages for the record. Without a record, or with one past its
// last message, Qt's default handling is all that happens.
bool NativeWidget::event(QEvent* event)
{
    if (!record_ || record_->destroying)
        return QWidget::event(event);
    WindowHandle h = record_->handle();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        handleInputEvent(*record_, event);
        // Taken, or Qt hands it on to the parent widget (always so for
        // the wheel), whose window would queue it again.
        event->accept();
        return true;
    case QEvent::Show:
        // Before the desktop sees the window: Qt would ask for no frame.
        askBorderOnly(*this);
        return QWidget::event(event);
    case QEvent::Resize:
    case QEvent::Move:
        // Qt's own handling goes first; then the bar is fitted to the new width and the procedure
        // is told of the change.
        QWidget::event(event);
        if (record_->menuBar)
            record_->menuBar->resize(width(), record_->menuBarRows);
        syncGeometry(*record_);
        return true;
    case QEvent::WindowStateChange:
        QWidget::event(event);
        // Presenting a display mode is not a change the window's procedure
        // sees. The desktop's late echoes of earlier states do not end it.
        if (record_->changingPresentation)
            return true;
        // Before the first geometry report the window is still being created, and a size message
        // would come ahead of WM_CREATE.
        if (record_->reportedGeometry) {
            WParam kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            QSize size = clientSize(*record_);
            sendMessage(h, WM_SIZE, kind, makeLParam(size.width(), size.height()));
        }
        return true;
    case QEvent::Close:
        // Closing is the procedure's decision (its default destroys).
        event->ignore();
        // The close request carries no input event, so the message gets the current time and the
        // position 0, 0.
        setCurrentMessageInfo(tickCount(), 0, 0);
        sendMessage(h, WM_CLOSE, 0, 0);
        return true;
    case QEvent::WindowActivate:
        // A window blocked by its dialog passes the activation on, so the
        // dialog keeps the keys (Return, Escape) a click on the owner
        // would otherwise send nowhere.
        if (!record_->isChild() && !record_->enabled) {
            if (WindowRecord* owned = frontOwnedWindow(*record_)) {
                stackAtFront(*owned, true);
                setActiveWindow(owned->handle());
                return QWidget::event(event);
            }
        }
        // The desktop raised the window it activated.
        stackAtFront(*record_, false);
        // setActiveWindow records the window before the desktop confirms it. The confirmation then
        // finds it active already, and the messages are not sent a second time.
        if (!record_->isChild() && registry().active != h) {
            WindowHandle old = registry().active;
            registry().active = h;
            if (findWindow(old))
                sendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LParam>(h));
            if (findWindow(h))
                sendMessage(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LParam>(old));
        }
        return QWidget::event(event);
    case QEvent::WindowDeactivate:
        // If another window here took over, it is already recorded as active and this one has had
        // its WA_INACTIVE. Only an activation lost to somewhere else is reported from here.
        if (registry().active == h) {
            registry().active = nullptr;
            sendMessage(h, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        return QWidget::event(event);
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Other windows leave drags to Qt's default handling.
        if (record_->acceptFiles) {
            handleInputEvent(*record_, event);
            return true;
        }
        return QWidget::event(event);
    default:
        return QWidget::event(event);
    }
}

}

using namespace detail;

namespace {

// A top-level widget's outer frame, with the decorations the desktop will
// give it while it has not framed it yet.
QRect outerFrame(QWidget* w)
{
    QRect frame = w->frameGeometry();
    QMargins expected;
    if (frame == w->geometry() && expectedDesktopFrame(*w, expected))
        frame = frame.marginsAdded(expected);
    return frame;
}

// Only a child lives inside its parent's widget. An owned window is a
// top-level widget of its own: a Qt parent would pass its owner's enabled
// and shown state down to it, which the owned window keeps for itself.
QWidget* parentWidgetFor(const WindowCreation& c)
{
    WindowRecord* parent = findWindow(c.parent);
    return parent && (c.style & WS_CHILD) ? parent->widget : nullptr;
}

// Keeps an owned window above its owner and lets the desktop place it
// over it, through the desktop's own link between the two.
void setTransientOwner(WindowRecord& owned)
{
    WindowRecord* owner = findWindow(owned.parent);
    if (owned.isChild() || !owner || !owner->widget || !owned.widget)
        return;
    QWidget* ownerTop = owner->widget->window();
    // Asking for the id makes Qt create the native window; before that windowHandle() is null and
    // there is nothing to link.
    ownerTop->winId();
    owned.widget->winId();
    if (owned.widget->windowHandle() && ownerTop->windowHandle())
        owned.widget->windowHandle()->setTransientParent(ownerTop->windowHandle());
}

// A change of window flags makes the desktop window again: the links to
// its owner and to the windows it owns are made again with it.
void relinkOwners(WindowRecord& record)
{
    setTransientOwner(record);
    for (WindowRecord* other : allWindows())
        if (other->parent == record.handle() && !other->isChild())
            setTransientOwner(*other);
}

void destroyRecord(WindowRecord& record);

}

// --- classes -------------------------------------------------------------

bool registerWindowClass(const WindowClassInfo& info)
{
    // A second class of the same name is refused and the first one stays as it was.
    if (info.name.empty() || !info.proc)
        return false;
    auto& classes = registry().classes;
    if (classes.count(info.name))
        return false;
    classes.emplace(info.name, ClassEntry{info, nullptr});
    return true;
}

namespace qt {

bool registerWidgetClass(const WindowClassInfo& info, WidgetFactory factory)
{
    // The class is registered without a factory and given it just below. When the name is taken
    // nothing changes, so an existing class cannot have its factory replaced this way.
    if (!factory || !registerWindowClass(info))
        return false;
    registry().classes[info.name].factory = std::move(factory);
    return true;
}

}

bool unregisterWindowClass(const std::string& name)
{
    // Windows of the class live on: createWindow copied the class data and the procedure into each
    // record.
    return registry().classes.erase(name) > 0;
}

bool isWindowClassRegistered(const std::string& name)
{
    return registry().classes.count(name) > 0;
}

// --- windows -------------------------------------------------------------

namespace detail {

void setApplicationActive(bool active)
{
    // Starts as true, so a first report of being active sends nothing; from then on only real
    // changes reach the windows.
    static bool applicationActive = true;
    if (active == applicationActive)
        return;
    applicationActive = active;
    for (WindowRecord* r : allWindows())
        if (!r->isChild() && findWindow(r->handle()))
            sendMessage(r->handle(), WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

}

// Builds the record and its widget, enters both in the registry, and then lets the procedure
// accept or refuse the window. Null means an unknown class, a child without a living parent, a
// factory that made no widget, a refusal, or a window destroyed by its own procedure on the way.
WindowHandle createWindow(const WindowCreation& c)
{
    ensureQtApplication();
    static bool watching = false;
    // The connection is made once, by the first window, as each further one would repeat the
    // report.
    if (!watching) {
        watching = true;
        QObject::connect(qApp, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
            setApplicationActive(state == Qt::ApplicationActive);
        });
    }
    auto& reg = registry();
    auto cls = reg.classes.find(c.className);
    if (cls == reg.classes.end())
        return nullptr;
    if ((c.style & WS_CHILD) && !findWindow(c.parent))
        return nullptr;

    auto record = std::make_unique<WindowRecord>();
    record->id = reg.nextId++;
    record->cls = cls->second.info;
    record->proc = cls->second.info.proc;
    record->widgetClass = cls->second.factory != nullptr;
    // Visibility is not stored: getWindowStyle reads it from the widget, so the two cannot
    // disagree.
    record->style = c.style & ~WS_VISIBLE;
    record->exStyle = c.exStyle;
    // An owner that no longer exists is dropped and the window is made without one; for a child
    // this was refused above.
    record->parent = findWindow(c.parent) ? c.parent : nullptr;
    record->title = c.title;
    record->enabled = !(c.style & WS_DISABLED);
    record->acceptFiles = (c.exStyle & WS_EX_ACCEPTFILES) != 0;
    WindowRecord* r = record.get();
    WindowHandle h = r->handle();

    Qt::WindowFlags flags;
    QWidget* parentWidget = parentWidgetFor(c);
    if (c.style & WS_CHILD) {
        flags = Qt::Widget;
    } else {
        // A border without the caption's dialog frame: a window without a
        // title bar that keeps its border (see askBorderOnly).
        const uint32_t frame = c.style & WS_CAPTION;
        flags = frame == WS_CAPTION ? Qt::Window
            : frame == WS_BORDER    ? (Qt::Window | Qt::CustomizeWindowHint)
                                    : (Qt::Window | Qt::FramelessWindowHint);
        if (c.exStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
        if (c.exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
    }
    if (r->widgetClass) {
        r->widget = cls->second.factory(h, parentWidget);
        // Nothing has been entered in the registry yet, so there is nothing to undo.
        if (!r->widget)
            return nullptr;
        if (!parentWidget)
            r->widget->setWindowFlags(flags);
        r->widget->setMouseTracking(true);
    } else {
        r->widget = new NativeWidget(r, parentWidget, flags);
    }
    // Lets windowFromWidget get from a Qt widget back to its handle.
    reg.widgets[r->widget] = r->id;
    // A child made hidden stays hidden when its parent is shown.
    if ((c.style & WS_CHILD) && !(c.style & WS_VISIBLE))
        r->widget->setVisible(false);
    r->widget->setWindowTitle(QString::fromStdString(cp1252ToUtf8(c.title)));
    r->widget->setEnabled(r->enabled);
    r->widget->setAcceptDrops(r->acceptFiles);
    // Before it is shown a top-level window has no decorations yet (they
    // are the desktop's), so its given rectangle is its client area, placed
    // as such whatever border the desktop adds later.
    const QPoint inParent = r->isChild() ? parentClientOffset(*r) : QPoint(0, 0);
    r->widget->setGeometry(c.x + inParent.x(), c.y + inParent.y(), std::max(c.width, 0), std::max(c.height, 0));
    if (!r->isChild())
        askDesktopFrame();
    if (r->cls.cursor >= 0)
        r->widget->setCursor(QCursor(qtCursorShape(r->cls.cursor)));
    // Entered before the first message, since sendMessage finds the record through the registry.
    // Moving the unique_ptr leaves the record where it is, so r stays usable.
    reg.windows.emplace(r->id, std::move(record));
    if (!r->isChild())
        reg.stacking.insert(frontSlot(*r), r->id);
    setTransientOwner(*r);
    if (r->widgetClass)
        installWidgetClassFilter(*r);
    applyCursorTo(*r);

    CreateInfo info;
    info.createParam = c.createParam;
    info.parent = r->parent;
    info.style = c.style;
    info.exStyle = c.exStyle;
    info.x = c.x;
    info.y = c.y;
    info.width = c.width;
    info.height = c.height;
    info.className = c.className;
    info.title = c.title;
    // WM_NCCREATE refuses with 0, WM_CREATE with -1, and the second is not sent after the first
    // was refused. A refused window still goes through destroyWindow and so gets WM_DESTROY and
    // WM_NCDESTROY.
    if (sendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LParam>(&info)) == 0 ||
        sendMessage(h, WM_CREATE, 0, reinterpret_cast<LParam>(&info)) == -1) {
        destroyWindow(h);
        return nullptr;
    }
    // The procedure may have destroyed the window and still answered that all is well, in which
    // case r no longer points to anything.
    if (!findWindow(h))
        return nullptr;
    // Reports the size and position to the procedure after WM_CREATE, once it has had the chance
    // to set itself up.
    syncGeometry(*r);
    if (findWindow(h) && (c.style & WS_VISIBLE))
        showWindow(h, SW_SHOW);
    return findWindow(h) ? h : nullptr;
}

namespace {

// Takes a window down in a fixed order: capture, WM_DESTROY, the windows below or owned by it,
// WM_NCDESTROY, then the registry and the widget. Called through destroyWindow, which has checked
// the handle.
void destroyRecord(WindowRecord& record)
{
    auto& reg = registry();
    WindowHandle h = record.handle();
    record.destroying = false;  // messages during WM_DESTROY still reach the procedure
    // Released first, so WM_CAPTURECHANGED comes ahead of WM_DESTROY.
    if (reg.capture == h)
        releaseCapture();
    sendMessage(h, WM_DESTROY, 0, 0);
    // Children and owned windows go after their parent was told. Taken by
    // handle first: destroying one also destroys its own, whose records
    // would be gone by the time a list of records reached them.
    std::vector<WindowHandle> owned;
    for (WindowRecord* other : allWindows())
        if (other->parent == h)
            owned.push_back(other->handle());
    // Destroying an earlier one may have taken this one along, so each handle is looked up again.
    for (WindowHandle other : owned)
        if (WindowRecord* r = findWindow(other); r && r->parent == h)
            destroyWindow(other);
    // The procedure's last message. The windows it owned are already gone, and what follows only
    // clears state.
    sendMessage(h, WM_NCDESTROY, 0, 0);
    record.destroying = true;
    // Cleared without messages, as the procedure has had its last one.
    if (reg.focus == h)
        reg.focus = nullptr;
    if (reg.active == h)
        reg.active = nullptr;
    record.timers.clear();
    unstack(record.id);
    QWidget* widget = record.widget;
    record.widget = nullptr;
    reg.widgets.erase(widget);
    // The extracted node keeps the record alive until the function returns, while the handle
    // already finds nothing. buryWidget can therefore still detach a widget that points to the
    // record.
    auto node = reg.windows.extract(record.id);
    if (widget)
        buryWidget(widget);
}

}

bool destroyWindow(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r || r->destroying)
        return false;
    r->destroying = true;
    destroyRecord(*r);
    return true;
}

bool isWindow(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r && !r->destroying;
}

std::string getClassName(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? r->cls.name : std::string();
}

// The visible bit tells whether the window itself is hidden, not whether it can be seen: a shown
// child of a hidden parent has it. isWindowVisible looks at the parents as well.
uint32_t getWindowStyle(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return 0;
    uint32_t style = r->style;
    if (r->widget && !r->widget->isHidden())
        style |= WS_VISIBLE;
    if (!r->enabled)
        style |= WS_DISABLED;
    return style;
}

uint32_t getWindowExStyle(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? r->exStyle : 0;
}

// For a top-level window this is its owner. A parent that has been destroyed counts as none.
WindowHandle getParent(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r && findWindow(r->parent) ? r->parent : nullptr;
}

WindowProc getWindowProc(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? r->proc : nullptr;
}

// The old procedure is returned so that the new one can pass messages on through callWindowProc. A
// null procedure is refused and the present one stays.
WindowProc setWindowProc(WindowHandle window, WindowProc proc)
{
    WindowRecord* r = findWindow(window);
    if (!r || !proc)
        return nullptr;
    WindowProc old = r->proc;
    r->proc = proc;
    return old;
}

LResult callWindowProc(WindowProc proc, WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

intptr_t getUserData(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? r->userData : 0;
}

intptr_t setUserData(WindowHandle window, intptr_t value)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return 0;
    intptr_t old = r->userData;
    r->userData = value;
    return old;
}

bool setProperty(WindowHandle window, const std::string& name, intptr_t value)
{
    WindowRecord* r = findWindow(window);
    if (!r || name.empty())
        return false;
    // A value of 0 is stored like any other, but getProperty also returns 0 for a missing name, so
    // the two look alike to a reader.
    r->properties[name] = value;
    return true;
}

intptr_t getProperty(WindowHandle window, const std::string& name)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return 0;
    auto it = r->properties.find(name);
    return it == r->properties.end() ? 0 : it->second;
}

intptr_t removeProperty(WindowHandle window, const std::string& name)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return 0;
    auto it = r->properties.find(name);
    if (it == r->properties.end())
        return 0;
    // Copied out before the entry is erased, so the caller still receives what was stored.
    intptr_t value = it->second;
    r->properties.erase(it);
    return value;
}

// A direct call: the procedure has finished when this returns. It may destroy any window, its own
// included, so a record pointer held by the caller has to be looked up again. A missing window
// answers 0, which createWindow reads as a refusal of WM_NCCREATE.
LResult sendMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->proc)
        return 0;
    return r->proc(window, message, wParam, lParam);
}

namespace {

void fillBackground(WindowRecord& r, const QRegion& area)
{
    // A negative background means that the class has none and the pixels are left as they are.
    if (r.cls.background < 0 || area.isEmpty())
        return;
    QPainter p(&r.image);
    QColor colour{QRgb(r.cls.background)};
    for (const QRect& rect : area)
        p.fillRect(rect, colour);
}

}

// What a window does with messages its procedure passes on. Several answers steer other functions
// here: WM_NCCREATE has to give 1 for creation to go on, WM_CLOSE destroys, and WM_ERASEBKGND
// tells beginPaint whether the background was filled.
LResult defaultWindowProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return 0;
    if (r->widgetClass && noteDefaultReached(window, message))
        return 0;
    switch (message) {
    case WM_NCCREATE:
        return 1;
    case WM_CLOSE:
        destroyWindow(window);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 only asks for closing: the window's own procedure sees WM_CLOSE first and may
        // decline.
        if (wParam == VK_F4)
            sendMessage(window, WM_CLOSE, 0, 0);
        return 0;
    // The empty pair still matters: beginPaint takes the invalid area and has the background
    // erased, so the window does not keep asking to be painted.
    case WM_PAINT: {
        PaintInfo info;
        beginPaint(window, info);
        endPaint(window, info);
        return 0;
    }
    case WM_ERASEBKGND: {
        if (r->cls.background < 0)
            return 0;
        // During a paint beginPaint has already emptied the invalid area into paintRegion, so that
        // is the part to fill; at other times it is what is still invalid.
        fillBackground(*r, r->painting ? r->paintRegion : r->invalid);
        return 1;
    }
    case WM_SETTEXT:
        setWindowText(window, lParam ? reinterpret_cast<const char*>(lParam) : "");
        return 1;
    case WM_GETTEXT: {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        // One place is kept for the closing zero: a title of 10 characters and a size of 5 copy 4
        // and return 4. The test for a size of 0 above keeps the subtraction from wrapping round.
        size_t n = std::min<size_t>(r->title.size(), wParam - 1);
        std::memcpy(buffer, r->title.data(), n);
        buffer[n] = 0;
        return static_cast<LResult>(n);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LResult>(r->title.size());
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_SETCURSOR:
        return r->cls.cursor >= 0 ? 1 : 0;
    default:
        return 0;
    }
}

uint32_t getMessageTime()
{
    return registry().messageTime;
}

NativePoint getMessagePos()
{
    return registry().messagePos;
}

// --- text, visibility, enabling ------------------------------------------

bool setWindowText(WindowHandle window, const std::string& cp1252)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    // The title is kept in cp1252 for WM_GETTEXT and getWindowText; Qt gets a converted copy.
    r->title = cp1252;
    if (r->widget)
        r->widget->setWindowTitle(QString::fromStdString(cp1252ToUtf8(cp1252)));
    return true;
}

std::string getWindowText(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? r->title : std::string();
}

// Returns whether the window was shown before, not whether the call succeeded. WM_SHOWWINDOW goes
// out before the widget changes, and size, repaint and activation follow after it.
bool showWindow(WindowHandle window, int32_t command)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return false;
    QWidget* w = r->widget;
    // isHidden is the window's own state. isVisible would also be false for a shown child whose
    // parent is hidden, and the child would be reported as newly shown.
    bool wasVisible = !w->isHidden();
    // Showing a window already up in its normal state changes nothing, not
    // even which window is active.
    const bool alreadyShown = wasVisible &&
                              (command == SW_SHOW || ((command == SW_SHOWNORMAL || command == SW_RESTORE) &&
                                                         !w->isMinimized() && !w->isMaximized()));
    bool show = command != SW_HIDE;
    if (show != wasVisible)
        sendMessage(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window, and the widget with it.
    if (!findWindow(window))
        return wasVisible;
    switch (command) {
    case SW_HIDE:
        w->hide();
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        w->showMinimized();
        break;
    case SW_MAXIMIZE:
        w->showMaximized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (w->isMinimized() || w->isMaximized()) {
            w->showNormal();
        } else {
            // Children have no desktop window of their own whose size could be held.
            if (!r->isChild())
                showSizeHold(*w);
            w->show();
        }
        break;
    default:
        // The desktop reads a fixed size as it maps the window.
        if (!r->isChild())
            showSizeHold(*w);
        w->show();
        break;
    }
    if (!findWindow(window))
        return wasVisible;
    // Brings the presented display mode and the full-screen cover in line with the new state,
    // before the geometry is reported below.
    updatePresentation(*r);
    if (show)
        fitScreenCover(*r);
    // The windows it owns that were shown before it are linked to it now.
    if (show && !wasVisible && !r->isChild())
        for (WindowRecord* owned : allWindows())
            if (owned->parent == window && !owned->isChild() && owned->widget)
                renewOwnerLink(*owned->widget);
    syncGeometry(*r);
    // A window that was hidden is drawn afresh in full, background included.
    if (show && !wasVisible)
        invalidateRect(window, nullptr, true);
    // The commands that leave the active window alone, such as SW_SHOWNA and SW_SHOWMINNOACTIVE,
    // are not in the list. A minimized window given SW_RESTORE does not count as already shown and
    // is activated.
    bool activates = show && !alreadyShown && !r->isChild() &&
                     (command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_MAXIMIZE ||
                      command == SW_SHOWMINIMIZED || command == SW_RESTORE);
    if (activates && findWindow(window))
        setActiveWindow(window);
    return wasVisible;
}

bool isWindowVisible(WindowHandle window)
{
    // Every link from the window up to its top-level one has to be shown. The climb stops there,
    // so a hidden owner does not count, while a child whose parent is gone is not visible.
    for (WindowRecord* r = findWindow(window); r; r = r->isChild() ? findWindow(r->parent) : nullptr) {
        if (!r->widget || r->widget->isHidden())
            return false;
        if (!r->isChild())
            return true;
    }
    return false;
}

bool showOwnedPopups(WindowHandle owner, bool show)
{
    if (!findWindow(owner))
        return false;
    for (WindowRecord* r : allWindows())
        if (!r->isChild() && r->parent == owner && findWindow(r->handle()))
            showWindow(r->handle(), show ? SW_SHOWNA : SW_HIDE);
    return true;
}

bool isIconic(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r && r->widget && r->widget->isMinimized();
}

bool isZoomed(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r && r->widget && r->widget->isMaximized();
}

// Returns whether the window was disabled before. WM_ENABLE is sent only when the state really
// changes.
bool enableWindow(WindowHandle window, bool enable)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    bool wasDisabled = !r->enabled;
    if (r->enabled != enable) {
        r->enabled = enable;
        if (r->widget)
            r->widget->setEnabled(enable);
        // A disabled window must not go on receiving the mouse through its capture.
        if (!enable && registry().capture == window)
            releaseCapture();
        sendMessage(window, WM_ENABLE, enable ? 1 : 0, 0);
    }
    return wasDisabled;
}

bool isWindowEnabled(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r && r->enabled;
}

// --- geometry ------------------------------------------------------------

NativeRect getClientRect(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return {};
    QSize size = clientSize(*r);
    return {0, 0, size.width(), size.height()};
}

// In the coordinates of the program's screen. A presented window answers with the frame the
// program gave it, since its real widget covers something else.
NativeRect getWindowRect(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return {};
    QWidget* w = r->widget;
    QRect frame = r->isChild()   ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size())
                  : r->presented ? r->presentedFrame
                                 : outerFrame(w);
    // Left plus width gives the first column outside, as native rectangles expect; QRect's right()
    // would be one less.
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

bool clientToScreen(WindowHandle window, NativePoint& point)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return false;
    // A presented window lives on a screen of the program's own, so its stored origin is added
    // instead of asking the widget: with origin 10, 30 the point 5, 5 becomes 15, 35.
    // screenToClient does the exact reverse.
    QPoint p = r->presented ? QPoint(point.x, point.y) + clientOrigin(*r)
                            : r->widget->mapToGlobal(QPoint(point.x, point.y) + clientOffset(*r));
    point = {p.x(), p.y()};
    return true;
}

bool screenToClient(WindowHandle window, NativePoint& point)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return false;
    QPoint p = r->presented ? QPoint(point.x, point.y) - clientOrigin(*r)
                            : r->widget->mapFromGlobal(QPoint(point.x, point.y)) - clientOffset(*r);
    point = {p.x(), p.y()};
    return true;
}

namespace {

// Moves and resizes the widget to what the program asked for. The move and size flags tell which
// of the numbers count; the others are not used. Negative sizes become 0. Reporting to the
// procedure is left to the caller's syncGeometry.
void placeWidget(WindowRecord& r, int32_t x, int32_t y, int32_t width, int32_t height, bool move, bool size)
{
    if (r.presented) {
        // Compared as the program's own frame, so asking again for the current place does not end
        // the presentation.
        QRect frame = r.presentedFrame;
        if (move)
            frame.moveTo(x, y);
        if (size)
            frame.setSize(QSize(std::max(width, 0), std::max(height, 0)));
        // Still the whole presented screen: nothing to do on the real one.
        if (frame == r.presentedFrame)
            return;
        leavePresentation(r);
    }
    QWidget* w = r.widget;
    // Shown full screen for covering the screen and now placed elsewhere: it
    // is framed again first, so that the frame it gets back is measured.
    if (r.coversScreen && !r.isChild()) {
        // The whole rectangle asked for, with the present values standing in for the part that is
        // not being changed.
        const QRect asked(move ? x : w->x(), move ? y : w->y(), size ? width : w->width(), size ? height : w->height());
        if (asked != QRect(0, 0, getScreenWidth(), getScreenHeight())) {
            r.coversScreen = false;
            w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
        }
    }
    if (r.isChild()) {
        // The program counts from the parent's client area, the widget from the parent's top edge,
        // menu rows included.
        if (move)
            w->move(QPoint(x, y) + parentClientOffset(r));
        if (size)
            w->resize(std::max(width, 0), std::max(height, 0));
    } else {
        // The given rectangle is the outer frame's; the decorations keep
        // theirs. The widget (menu bar and client area) is placed, never the
        // frame, so that the desktop keeps it where it was put whatever
        // border it adds.
        const QRect frame = outerFrame(w);
        const QRect client = w->geometry();
        // With a frame at 100, 100 of 408 by 334 around a widget at 104, 130 of 400 by 300, left
        // is 4 and top 30. Asking for 0, 0, 500, 400 then places the widget at 4, 30 with 492 by
        // 366.
        const int left = client.x() - frame.x();
        const int top = client.y() - frame.y();
        QRect placed = client;
        if (move)
            placed.moveTopLeft(QPoint(x + left, y + top));
        if (size)
            placed.setSize(QSize(std::max(width - (frame.width() - client.width()), 0),
                std::max(height - (frame.height() - client.height()), 0)));
        if (placed == client)
            return;
        // A size shown to the desktop as fixed goes to the new one without
        // ever reading as resizable on the way: a desktop that maps the
        // window meanwhile would give it a sizing handle for good.
        const QSize next = placed.size();
        // Equal limits mark a fixed size. When neither side shrinks the minimum goes first,
        // otherwise the maximum, so the limits do not cross by way of a range. A change that is
        // wider but lower takes the second way.
        if (next != client.size() && w->minimumSize() == w->maximumSize()) {
            if (next.width() >= client.width() && next.height() >= client.height()) {
                w->setMinimumSize(next);
                w->setMaximumSize(next);
            } else {
                w->setMaximumSize(next);
                w->setMinimumSize(next);
            }
        } else if (next != client.size()) {
            // Limits left from the old size would cut the new geometry down.
            w->setMinimumSize(0, 0);
            w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
        w->setGeometry(placed);
        showSizeHold(*w);
    }
}

}

namespace detail {

// A framed top-level window whose client area the program lays over the
// whole screen has its caption and borders off the screen, where a desktop
// never lets them go (it would push the window down by its caption): such a
// window is shown full screen instead, and framed again once the program
// places it elsewhere.
void fitScreenCover(WindowRecord& r)
{
    QWidget* w = r.widget;
    // Widget classes, children and windows being presented have other rules for their geometry and
    // are left alone.
    if (!w || r.isChild() || r.widgetClass || r.destroying || r.presented || r.changingPresentation)
        return;
    const Qt::WindowFlags flags = w->windowFlags();
    // A frameless window has no caption that the desktop would want to keep on the screen.
    if ((flags & Qt::FramelessWindowHint) || (flags & Qt::WindowType_Mask) == Qt::Popup)
        return;
    // Only on the real screen: a presented display mode shows its own way.
    const QRect screen(0, 0, getScreenWidth(), getScreenHeight());
    // The screen the program sees must be exactly the real one, at 0, 0 and of the same size;
    // otherwise covering it means nothing to the desktop.
    if (!w->screen() || w->screen()->geometry() != screen)
        return;
    const bool fullScreen = (w->windowState() & Qt::WindowFullScreen) != 0;
    const bool onScreen = r.menuBarRows == 0 && w->geometry() == screen;
    // coversScreen notes that the full-screen state was set here, so a full-screen state from
    // elsewhere is not undone. The rest of the function runs only for windows with that note.
    if (!r.coversScreen) {
        if (onScreen && !fullScreen && !w->isMaximized() && !w->isMinimized()) {
            r.coversScreen = true;
            w->setWindowState(w->windowState() | Qt::WindowFullScreen);
        }
        return;
    }
    if (onScreen && fullScreen)
        return;
    // Placed elsewhere (a new geometry may have ended the state already).
    const QRect placed = w->geometry();
    r.coversScreen = false;
    if (fullScreen)
        w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
    if (w->geometry() != placed)
        w->setGeometry(placed);
}

}

// The rectangle is the outer frame of a top-level window, or the place in the parent's client area
// for a child. Unlike setWindowPos it sends no WM_WINDOWPOSCHANGING or WM_WINDOWPOSCHANGED.
bool moveWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, bool repaint)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return false;
    placeWidget(*r, x, y, width, height, true, true);
    updatePresentation(*r);
    fitScreenCover(*r);
    syncGeometry(*r);
    if (repaint && findWindow(window))
        invalidateRect(window, nullptr, true);
    return true;
}

bool setWindowPos(WindowHandle window, WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                  uint32_t flags)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return false;
    // The procedure gets a pointer to this structure and may change it, so from here on its fields
    // count and the arguments do not.
    WindowPos pos{window, insertAfter, x, y, cx, cy, flags};
    sendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LParam>(&pos));
    if (!findWindow(window))
        return false;
    placeWidget(*r, pos.x, pos.y, pos.cx, pos.cy, !(pos.flags & SWP_NOMOVE), !(pos.flags & SWP_NOSIZE));
    if (!(pos.flags & SWP_NOZORDER)) {
        QWidget* w = r->widget;
        if (pos.insertAfter == HWND_TOPMOST || pos.insertAfter == HWND_NOTOPMOST) {
            bool top = pos.insertAfter == HWND_TOPMOST;
            // Without a native window yet the flag can just be set; there is nothing on the screen
            // to bring back.
            if (!r->isChild() && w->testAttribute(Qt::WA_WState_Created) == false) {
                w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
                relinkOwners(*r);
            } else if (!r->isChild()) {
                // Changing a window flag makes Qt hide the widget, so a shown one is shown again
                // afterwards.
                bool shown = !w->isHidden();
                w->setWindowFlag(Qt::WindowStaysOnTopHint, top);
                relinkOwners(*r);
                if (shown)
                    w->show();
            }
            // The flag is already changed here, and frontSlot reads it: a window no longer on top
            // lands behind those that still are.
            stackAtFront(*r, true);
        } else if (pos.insertAfter == HWND_TOP) {
            stackAtFront(*r, true);
        } else if (pos.insertAfter == HWND_BOTTOM) {
            stackAtBack(*r);
        } else if (WindowRecord* after = findWindow(pos.insertAfter); after && after->widget && after != r) {
            stackBelow(*r, *after);
        }
    }
    updatePresentation(*r);
    fitScreenCover(*r);
    syncGeometry(*r);
    if (!findWindow(window))
        return false;
    // With both flags given, showing wins. SW_SHOWNA shows the window without activating it.
    if (pos.flags & SWP_SHOWWINDOW)
        showWindow(window, (pos.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (pos.flags & SWP_HIDEWINDOW)
        showWindow(window, SW_HIDE);
    // Sent last, with the values as the procedure left them, once place, order and visibility are
    // settled.
    if (findWindow(window))
        sendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LParam>(&pos));
    return true;
}

// Borders and caption belong to the desktop and are not counted, so the styles go unused. Only a
// menu bar adds to the client area, above it: with a bar of 20 rows, top 0 becomes -20.
NativeRect adjustWindowRect(const NativeRect& client, uint32_t, bool hasMenu, uint32_t)
{
    NativeRect outer = client;
    if (hasMenu)
        outer.top -= getMenuBarHeight();
    return outer;
}

WindowHandle windowFromPoint(NativePoint screenPoint)
{
    ensureQtApplication();
    QPoint real = programToRealScreen(QPoint(screenPoint.x, screenPoint.y));
    screenPoint = {real.x(), real.y()};
    // Offscreen there is no window system that knows the stacking: our own
    // windows are searched, the top-level ones in their stacking order.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        if (QWidget* w = QApplication::widgetAt(real))
            return qt::windowFromWidget(w);
    WindowHandle best = nullptr;
    size_t bestRank = 0;
    for (WindowRecord* r : allWindows()) {
        // This also makes sure that the window has a widget, which the next line uses.
        if (!isWindowVisible(r->handle()))
            continue;
        QRect area(r->widget->mapToGlobal(QPoint(0, 0)), r->widget->size());
        if (!area.contains(QPoint(screenPoint.x, screenPoint.y)))
            continue;
        // Among windows of one top-level window, later ones (children are
        // made after their parents) win.
        const size_t rank = stackingRank(topLevelOf(r));
        // With A in front of B and a child A1 of A, all under the point, A has rank 0, A1 takes
        // over at an equal 0, and B with rank 1 is passed by.
        if (!best || rank <= bestRank) {
            best = r->handle();
            bestRank = rank;
        }
    }
    return best;
}

// Translates the picture's place within the widget to the real screen. The rectangle is left
// untouched when the window is not presented.
bool getPresentedArea(WindowHandle window, NativeRect& realArea)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->presented || !r->widget)
        return false;
    QRect target = presentedTarget(*r);
    QPoint topLeft = r->widget->mapToGlobal(target.topLeft());
    realArea = {topLeft.x(), topLeft.y(), topLeft.x() + target.width(), topLeft.y() + target.height()};
    return true;
}

// --- activation, focus, capture ------------------------------------------

namespace {

// The desktop takes an activation asked for before a window is mapped
// when the window's mapping is reported, in mapping order, not in the order
// asked: a window shown after the one activated last would win. So only
// the last window asked for is handed to the desktop, once it is mapped.
WindowHandle activateWhenExposed = nullptr;

// Waits for the desktop to map the window noted in activateWhenExposed. Every path returns false,
// so the window still gets its event.
class ExposeWatcher : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !activateWhenExposed)
            return false;
        // The filter is installed only on QWindow objects, which makes the cast valid.
        auto* window = static_cast<QWindow*>(watched);
        WindowRecord* r = findWindow(activateWhenExposed);
        if (!r || !r->widget || r->widget->windowHandle() != window || !window->isExposed())
            return false;
        // Cleared before activating, so a later expose event does not activate the window again.
        activateWhenExposed = nullptr;
        // The program may have activated another window or hidden this one while the mapping was
        // pending.
        if (registry().active == r->handle() && !r->widget->isHidden())
            r->widget->activateWindow();
        return false;
    }
};

// Expects a record with a widget. A window not on the screen yet is only noted, replacing any
// noted before it; an exposed one is activated at once.
void activateNative(WindowRecord& r)
{
    QWindow* desktopWindow = r.widget->windowHandle();
    if (desktopWindow && !desktopWindow->isExposed()) {
        // One watcher serves all windows. Installing it again on the same window does not add a
        // second call.
        static ExposeWatcher* watcher = new ExposeWatcher();
        desktopWindow->installEventFilter(watcher);
        activateWhenExposed = r.handle();
        return;
    }
    // A direct activation overrides an earlier one still waiting, which would otherwise take the
    // activation away later.
    activateWhenExposed = nullptr;
    r.widget->activateWindow();
}

}

// Returns the window that was active before. A child activates the top-level window it is in, and
// an unknown handle changes nothing.
WindowHandle setActiveWindow(WindowHandle window)
{
    auto& reg = registry();
    WindowRecord* r = findWindow(window);
    while (r && r->isChild())
        r = findWindow(r->parent);
    WindowHandle old = findWindow(reg.active) ? reg.active : nullptr;
    if (!r)
        return old;
    WindowHandle h = r->handle();
    if (h != old) {
        // Recorded before the messages, so getActiveWindow called from either procedure already
        // gives the new window.
        reg.active = h;
        if (old)
            sendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LParam>(h));
        if (findWindow(h))
            sendMessage(h, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LParam>(old));
    }
    // Looked up again after the messages. It also runs when the window was active already, so the
    // desktop is asked once more; a hidden window is only recorded as active.
    if (WindowRecord* again = findWindow(h); again && again->widget && !again->widget->isHidden())
        activateNative(*again);
    return old;
}

WindowHandle getActiveWindow()
{
    auto& reg = registry();
    return findWindow(reg.active) ? reg.active : nullptr;
}

bool setForegroundWindow(WindowHandle window)
{
    if (!findWindow(window))
        return false;
    setActiveWindow(window);
    // Activating may have destroyed the window, so the handle is looked up again before its
    // top-level window is raised.
    if (WindowRecord* r = topLevelOf(findWindow(window)))
        stackAtFront(*r, true);
    return true;
}

// Changes the stacking only. Activation is what setForegroundWindow adds to it.
bool bringWindowToTop(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget)
        return false;
    stackAtFront(*r, true);
    return true;
}

WindowHandle getForegroundWindow()
{
    return getActiveWindow();
}

// Null takes the focus away from every window here, while a handle of a destroyed window changes
// nothing. Returns the previous focus.
WindowHandle setFocus(WindowHandle window)
{
    auto& reg = registry();
    WindowHandle old = findWindow(reg.focus) ? reg.focus : nullptr;
    if (window && !findWindow(window))
        return old;
    if (window == old)
        return old;
    // Set before WM_KILLFOCUS, so getFocus called from that handler already names the new window.
    reg.focus = window;
    if (old)
        sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WParam>(window), 0);
    // The WM_KILLFOCUS handler may have destroyed the window that was to get the focus.
    if (window && findWindow(window)) {
        sendMessage(window, WM_SETFOCUS, reinterpret_cast<WParam>(old), 0);
        if (WindowRecord* r = findWindow(window); r && r->widget)
            r->widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

namespace detail {

// The counterpart of setFocus for a focus that has already moved in Qt: it records the window and
// sends the messages but does not touch the widget. If setFocus caused the move, the window is
// already recorded and nothing is sent twice.
void focusMovedTo(WindowHandle window)
{
    auto& reg = registry();
    WindowHandle old = findWindow(reg.focus) ? reg.focus : nullptr;
    if (window == old || !findWindow(window))
        return;
    reg.focus = window;
    if (old)
        sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WParam>(window), 0);
    if (findWindow(window))
        sendMessage(window, WM_SETFOCUS, reinterpret_cast<WParam>(old), 0);
}

}

WindowHandle getFocus()
{
    auto& reg = registry();
    return findWindow(reg.focus) ? reg.focus : nullptr;
}

// Directs the mouse to one window and returns the one that had it. Null or an unknown handle
// changes nothing; releaseCapture is the way to end a capture.
WindowHandle setCapture(WindowHandle window)
{
    auto& reg = registry();
    WindowHandle old = findWindow(reg.capture) ? reg.capture : nullptr;
    WindowRecord* r = findWindow(window);
    if (!r)
        return old;
    if (old == window)
        return old;
    // Another widget may hold Qt's grab by now, and that one must not be released here.
    if (WindowRecord* o = findWindow(old); o && o->widget && QWidget::mouseGrabber() == o->widget)
        o->widget->releaseMouse();
    reg.capture = window;
    // Offscreen has no pointer to grab; the redirection below still holds.
    if (r->widget && r->widget->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        r->widget->grabMouse();
    if (old)
        sendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LParam>(window));
    return old;
}

bool releaseCapture()
{
    auto& reg = registry();
    WindowHandle old = reg.capture;
    // Cleared before WM_CAPTURECHANGED, so a handler that calls releaseCapture again finds nothing
    // to do.
    reg.capture = nullptr;
    WindowRecord* o = findWindow(old);
    if (!o)
        return true;
    if (o->widget && QWidget::mouseGrabber() == o->widget)
        o->widget->releaseMouse();
    sendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return true;
}

WindowHandle getCapture()
{
    auto& reg = registry();
    return findWindow(reg.capture) ? reg.capture : nullptr;
}

// --- invalid areas and painting ------------------------------------------

namespace {

// A null rectangle stands for the whole client area; any other is cut to it, so parts outside
// disappear.
QRegion clientRegion(const WindowRecord& r, const NativeRect* rect)
{
    QRect client(QPoint(0, 0), clientSize(r));
    if (!rect)
        return QRegion(client);
    return QRegion(QRect(rect->left, rect->top, rect->width(), rect->height()).intersected(client));
}

}

// Only notes what has to be painted; areas add up until a paint takes them. An area outside the
// window counts as success with nothing to do.
bool invalidateRect(WindowHandle window, const NativeRect* rect, bool erase)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    QRegion area = clientRegion(*r, rect);
    if (area.isEmpty())
        return true;
    r->invalid += area;
    // Once one call has asked for erasing, later ones without it do not take the request back.
    if (erase)
        r->erasePending = true;
    // A widget of its own kind paints when Qt asks it to.
    if (r->widgetClass && r->widget)
        r->widget->update(area);
    return true;
}

bool validateRect(WindowHandle window, const NativeRect* rect)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    if (!rect) {
        r->invalid = QRegion();
        r->internalPaint = false;
    } else {
        r->invalid -= clientRegion(*r, rect);
    }
    // The request to erase lasts as long as any part is still invalid.
    if (r->invalid.isEmpty())
        r->erasePending = false;
    return true;
}

bool getUpdateRect(WindowHandle window, NativeRect& rect)
{
    WindowRecord* r = findWindow(window);
    if (!r || r->invalid.isEmpty()) {
        rect = {};
        return false;
    }
    // One rectangle round all invalid parts, so valid pixels may lie inside. Two squares of 10 at
    // 0, 0 and 90, 90 give 0, 0, 100, 100.
    QRect b = r->invalid.boundingRect();
    rect = {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return true;
}

// Paints at once instead of waiting for the message loop, but only a visible window that has
// something to paint. In other cases it still returns true.
bool updateWindow(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    // internalPaint asks for a WM_PAINT even when no area is invalid.
    if ((!r->invalid.isEmpty() || r->internalPaint) && isWindowVisible(window)) {
        if (r->widgetClass)
            r->widget->repaint(r->invalid);
        else
            sendMessage(window, WM_PAINT, 0, 0);
    }
    return true;
}

bool redrawWindow(WindowHandle window, const NativeRect* rect, uint32_t flags)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    if (flags & RDW_INVALIDATE)
        invalidateRect(window, rect, (flags & RDW_ERASE) && !(flags & RDW_NOERASE));
    if (flags & RDW_VALIDATE)
        validateRect(window, rect);
    if (flags & RDW_INTERNALPAINT)
        r->internalPaint = true;
    if (flags & RDW_ALLCHILDREN) {
        // Children are marked as a whole, since the rectangle is in this window's coordinates.
        // RDW_UPDATENOW is held back so that the marking is done before any of them paints.
        for (WindowRecord* child : allWindows())
            if (child->isChild() && child->parent == window)
                redrawWindow(child->handle(), nullptr, flags & ~RDW_UPDATENOW);
    }
    if (flags & RDW_UPDATENOW) {
        // The window paints before its children do.
        updateWindow(window);
        if (flags & RDW_ALLCHILDREN)
            for (WindowRecord* child : allWindows())
                if (child->isChild() && child->parent == window)
                    updateWindow(child->handle());
    }
    return true;
}

// Makes painting visible during long work: updateWindow lets the procedure draw into the image,
// and repaint copies that to the widget.
void showPaintedNow(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    if (!r || !r->widget || !isWindowVisible(window))
        return;
    updateWindow(window);
    r->widget->repaint();
    // The display server sees the pixels only once the connection is flushed.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool beginPaint(WindowHandle window, PaintInfo& info)
{
    info = {};
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    // Cut to the present client area, as the invalid area may date from when the window was
    // larger.
    QRegion area = r->invalid & clientRegion(*r, nullptr);
    bool erase = r->erasePending;
    // Emptied before the procedure draws, so whatever is invalidated during this paint is kept for
    // the next one.
    r->invalid = QRegion();
    r->erasePending = false;
    r->internalPaint = false;
    // Set before WM_ERASEBKGND is sent, because the default handling fills this region while
    // painting is true.
    r->paintRegion = area;
    r->painting = true;
    QRect b = area.boundingRect();
    info.paint = {b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    // An answer of 0 means that nobody filled the background, and info.erase then leaves it to the
    // caller.
    if (erase && !area.isEmpty())
        info.erase = sendMessage(window, WM_ERASEBKGND, 0, 0) == 0;
    return true;
}

// Closes what beginPaint opened: the drawn part of the image is shown and the paint region
// emptied. Without it the window would stay marked as painting, and windowPaintRegion would go on
// handing out the old region.
void endPaint(WindowHandle window, const PaintInfo&)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return;
    r->painting = false;
    // Inside Qt's own paint the pixels are shown right after the procedure.
    if (r->widget && !r->paintRegion.isEmpty() && !r->inQtPaint)
        showImageArea(*r, r->paintRegion);
    r->paintRegion = QRegion();
}

// --- window timers -------------------------------------------------------

uintptr_t setTimer(WindowHandle window, uintptr_t id, uint32_t intervalMs)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return 0;
    // An interval of 0 becomes 1, so a timer is never due at the moment it is set.
    uint32_t interval = std::max<uint32_t>(intervalMs, 1);
    uint32_t due = tickCount() + interval;
    auto it = std::find_if(r->timers.begin(), r->timers.end(), [id](const WindowTimer& t) { return t.id == id; });
    // Setting an id that is already running replaces its interval and starts the wait over.
    if (it != r->timers.end())
        *it = {id, interval, due};
    else
        r->timers.push_back({id, interval, due});
    // 0 means failure, so success must read as something else: id 5 returns 5, while id 0 returns
    // 1.
    return id == 0 ? 1 : id;
}

bool killTimer(WindowHandle window, uintptr_t id)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return false;
    auto it = std::find_if(r->timers.begin(), r->timers.end(), [id](const WindowTimer& t) { return t.id == id; });
    // Returns false when no timer has this id, so a second call for the same one does no harm.
    if (it == r->timers.end())
        return false;
    r->timers.erase(it);
    return true;
}

// --- the Qt side, for the other backends -----------------------------------

namespace qt {

// Points into the record and is good until the window is destroyed. A size change puts a new image
// in the same place, so sizes and pixel pointers taken earlier no longer hold.
QImage* windowImage(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? &r->image : nullptr;
}

// Null outside beginPaint and endPaint, which tells a caller that drawing is not limited to an
// update region.
const QRegion* windowPaintRegion(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r && r->painting ? &r->paintRegion : nullptr;
}

// For drawing done straight into the image, outside a paint. The rectangle is in client
// coordinates, like the region endPaint shows.
void windowImageChanged(WindowHandle window, const QRect& rect)
{
    WindowRecord* r = findWindow(window);
    if (r && r->widget)
        showImageArea(*r, rect);
}

QWidget* windowWidget(WindowHandle window)
{
    WindowRecord* r = findWindow(window);
    return r ? r->widget : nullptr;
}

WindowHandle windowFromWidget(const QWidget* widget)
{
    auto& widgets = registry().widgets;
    // Climbs through the parents, so a widget inside a window that has no handle of its own leads
    // to the nearest one that does.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = widgets.find(w);
        if (it != widgets.end())
            return reinterpret_cast<WindowHandle>(it->second);
    }
    return nullptr;
}

}

}
