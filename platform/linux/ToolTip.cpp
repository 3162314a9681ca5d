/*
 * Shows tips for rectangles of a window's client area through Qt's own tool-tip window. Tips live
 * in one map under growing ids, which are also the handles; each window with tips has one
 * TipFilter on its widget. When Qt asks for a tip, the filter turns the position into client
 * coordinates, looks for a matching tip and shows it. The filter comes with a window's first tip
 * and goes with its last.
 */
#include "platform/ToolTip.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>

#include <map>

#include "QtApplication.h"
#include "WindowInternal.h"
#include "platform/Text.h"

namespace platform {

namespace {

    struct Tip {
        WindowHandle owner = nullptr;
        NativeRect area;
        std::string text;
    };

    std::map<uintptr_t, Tip>& tips()
    {
        static std::map<uintptr_t, Tip> all;
        return all;
    }

    uintptr_t nextTip = 1;

    // The right and bottom edges lie outside. Where tips overlap the last match is kept, which is
    // the newest, as the map is ordered by growing id.
    const Tip* tipAt(WindowHandle owner, NativePoint p)
    {
        const Tip* found = nullptr;
        for (const auto& [id, tip] : tips()) {
            if (tip.owner == owner && p.x >= tip.area.left && p.x < tip.area.right && p.y >= tip.area.top
                && p.y < tip.area.bottom)
                found = &tip;
        }
        return found;
    }

    // Watches one window's widget for the desktop's tool-tip requests.
    class TipFilter : public QObject {
    public:
        TipFilter(WindowHandle owner, QObject* parent)
            : QObject(parent)
            , owner(owner)
        {
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::ToolTip)
                return QObject::eventFilter(watched, event);
            auto* help = static_cast<QHelpEvent*>(event);
            const detail::WindowRecord* record = detail::findWindow(owner);
            const QPoint offset = record ? detail::clientOffset(*record) : QPoint(0, 0);
            // Qt gives the position in the widget, which may start with menu rows; tips are stored
            // relative to the client area below them.
            const QPoint at = help->pos() - offset;
            const Tip* tip = tipAt(owner, NativePoint { at.x(), at.y() });
            if (!tip) {
                QToolTip::hideText();
                // Not consumed, so Qt may go on with its own handling of the request.
                return false;
            }
            // Back in widget coordinates. Qt hides the tip once the mouse leaves this rectangle.
            QRect area(tip->area.left, tip->area.top + offset.y(), tip->area.width(), tip->area.height());
            QToolTip::showText(help->globalPos(), QString::fromStdString(cp1252ToUtf8(tip->text)),
                qobject_cast<QWidget*>(watched), area);
            return true;
        }

        WindowHandle owner;
    };

    // QPointer, because a filter is a child of its widget and is deleted along with it; the entry
    // then reads as null.
    std::map<WindowHandle, QPointer<TipFilter>>& filters()
    {
        static std::map<WindowHandle, QPointer<TipFilter>> all;
        return all;
    }

}

ToolTipHandle createToolTip(WindowHandle owner, const NativeRect& area, const std::string& cp1252Text)
{
    ensureQtApplication();
    detail::WindowRecord* record = detail::findWindow(owner);
    if (!record || !record->widget)
        return nullptr;
    // The lookup makes an empty entry for a new owner, so one test covers both no filter yet and a
    // filter gone with its widget.
    QPointer<TipFilter>& filter = filters()[owner];
    if (!filter) {
        filter = new TipFilter(owner, record->widget);
        record->widget->installEventFilter(filter);
    }
    // A palette is seldom the active window, and the desktop asks for tips
    // only over the active one unless told otherwise.
    record->widget->setAttribute(Qt::WA_AlwaysShowToolTips);
    // Counting starts at 1, so a valid handle is never null and null can mean failure.
    const uintptr_t id = nextTip++;
    tips()[id] = Tip { owner, area, cp1252Text };
    return reinterpret_cast<ToolTipHandle>(id);
}

void destroyToolTip(ToolTipHandle tip)
{
    auto it = tips().find(reinterpret_cast<uintptr_t>(tip));
    if (it == tips().end())
        return;
    // Copied before the erase, which ends the tip it is read from.
    const WindowHandle owner = it->second.owner;
    tips().erase(it);
    // The filter is still needed while another tip of this window remains.
    for (const auto& [id, t] : tips())
        if (t.owner == owner)
            return;
    auto f = filters().find(owner);
    if (f == filters().end())
        return;
    // Deleted later: this may run inside the filter's own event.
    if (TipFilter* filter = f->second.data()) {
        if (QObject* widget = filter->parent())
            widget->removeEventFilter(filter);
        filter->deleteLater();
    }
    filters().erase(f);
}

// Answers from the same lookup the filter uses, without showing anything. The text is left
// untouched when there is no tip.
bool toolTipTextAt(WindowHandle owner, NativePoint clientPoint, std::string& cp1252Text)
{
    // Tips of windows gone since are no longer shown.
    if (!detail::findWindow(owner))
        return false;
    const Tip* tip = tipAt(owner, clientPoint);
    if (!tip)
        return false;
    cp1252Text = tip->text;
    return true;
}

}
