#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <vector>

#include "WindowInternal.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

// Windows whose widget is a Qt widget of its own kind: their events go to
// the window procedure at once, and what the procedure leaves to default
// processing goes on to the widget.
namespace platform::detail {

namespace {

struct Pass {
    WindowHandle window;
    uint32_t message;
    bool reached;
};

std::vector<Pass>& passes()
{
    static std::vector<Pass> p;
    return p;
}

class WidgetClassFilter : public QObject {
public:
    WidgetClassFilter(WindowHandle window, QObject* parent) : QObject(parent), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        WindowRecord* r = findWindow(window_);
        if (!r || r->destroying || watched != r->widget)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
            syncGeometry(*r);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A control inside a disabled window hears nothing, as the
            // window itself does not.
            if (r->isChild() && !takesInput(findWindow(r->parent))) {
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const bool taken = mouse(*r, static_cast<QMouseEvent*>(event));
            noteInputDelivered();
            finishInput(watched, event, taken);
            return true;
        }
        case QEvent::Wheel: {
            const bool taken = wheel(static_cast<QWheelEvent*>(event));
            noteInputDelivered();
            finishInput(watched, event, taken);
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return key(watched, static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn:
            focusMovedTo(window_);
            return false;
        case QEvent::Paint:
            return paint(*r, static_cast<QPaintEvent*>(event));
        default:
            return false;
        }
    }

private:
    // The procedure has had the event: what it left to default processing
    // is the widget's own, and there the event ends. Qt would hand what the
    // widget ignores on to the parent widgets, and their windows (or,
    // through the queue, the focus window) would be told the same input
    // again. Answers whether the procedure or the widget took it.
    bool finishInput(QObject* watched, QEvent* event, bool taken)
    {
        bool took = taken;
        if (!taken) {
            WindowRecord* r = findWindow(window_);
            if (r && !r->destroying && r->widget == watched) {
                event->accept();
                watched->event(event);
                took = event->isAccepted();
            }
        }
        event->accept();
        return took;
    }

    bool mouse(WindowRecord& r, QMouseEvent* me)
    {
        WindowHandle capture = getCapture();
        if (capture && capture != window_) {
            handleInputEvent(r, me);  // queued for the capturing window
            return true;
        }
        QPoint global = me->globalPosition().toPoint();
        noteCursorPos(global);
        noteModifiers(me->modifiers());
        noteButtons(me->buttons());
        uint32_t message = mouseMessageFor(me, r.cls.style);
        if (!message)
            return false;
        QPoint local = me->position().toPoint();
        setCurrentMessageInfo(tickCount(), global.x(), global.y());
        return !sendToWidgetClass(window_, message, mouseKeyFlags(me->buttons(), me->modifiers()),
                                  makeLParam(local.x(), local.y()));
    }

    bool wheel(QWheelEvent* we)
    {
        QPoint global = we->globalPosition().toPoint();
        noteCursorPos(global);
        setCurrentMessageInfo(tickCount(), global.x(), global.y());
        WParam wParam = makeWParam(mouseKeyFlags(we->buttons(), we->modifiers()),
                                   static_cast<uint16_t>(we->angleDelta().y()));
        return !sendToWidgetClass(window_, WM_MOUSEWHEEL, wParam, makeLParam(global.x(), global.y()));
    }

    bool key(QObject* watched, QKeyEvent* ke)
    {
        KeyMessage k = keyMessageFor(ke);
        setCurrentMessageInfo(tickCount(), 0, 0);
        bool leftToWidget = sendToWidgetClass(window_, k.message, k.virtualKey,
                                              static_cast<LParam>(static_cast<int32_t>(k.lParam)));
        uint32_t charMessage = k.message == WM_KEYDOWN ? WM_CHAR : k.message == WM_SYSKEYDOWN ? WM_SYSCHAR : 0;
        if (leftToWidget && charMessage)
            for (char c : k.text)
                if (findWindow(window_))
                    leftToWidget &= sendToWidgetClass(window_, charMessage, static_cast<unsigned char>(c),
                                                      static_cast<LParam>(static_cast<int32_t>(k.lParam)));
        noteInputDelivered();
        // The toolkit's own focus chain would move the focus a second time:
        // Tab belongs to whoever reads the key messages.
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab) {
            ke->accept();
            return true;
        }
        if (!finishInput(watched, ke, !leftToWidget))
            offerUntakenKey(k);
        return true;
    }

    bool paint(WindowRecord& r, QPaintEvent* pe)
    {
        r.invalid += pe->region();
        r.inQtPaint = true;
        bool leftToWidget = sendToWidgetClass(window_, WM_PAINT, 0, 0);
        WindowRecord* again = findWindow(window_);
        if (!again)
            return true;
        again->inQtPaint = false;
        if (leftToWidget) {
            again->invalid = QRegion();
            again->erasePending = false;
            return false;
        }
        // The procedure painted into the image: show it instead.
        QPainter p(again->widget);
        for (const QRect& rect : pe->region())
            p.drawImage(rect.topLeft(), again->image, rect);
        return true;
    }

    WindowHandle window_;
};

}

bool sendToWidgetClass(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    passes().push_back({window, message, false});
    sendMessage(window, message, wParam, lParam);
    bool reached = passes().back().reached;
    passes().pop_back();
    return reached;
}

bool noteDefaultReached(WindowHandle window, uint32_t message)
{
    if (passes().empty())
        return false;
    Pass& top = passes().back();
    if (top.window != window || top.message != message || top.reached)
        return false;
    top.reached = true;
    return true;
}

void installWidgetClassFilter(WindowRecord& record)
{
    record.widget->installEventFilter(new WidgetClassFilter(record.handle(), record.widget));
}

}
