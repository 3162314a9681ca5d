/*
 * Keeps a top-level window at a set place or size by putting it back from within an event filter.
 * holdWindowPlacement records a Hold in the filter's map, the filter consults it on move and
 * resize events, and showSizeHold mirrors a held size into the widget's minimum and maximum size.
 * A hold acts only while the window is in its normal state and not presented. The synthetic
 * functions at the end move or resize the widget directly, then process events before returning.
 */
#include "platform/WindowPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <map>

#include "platform/linux/WindowInternal.h"
#include "platform/linux/WindowSurface.h"

namespace platform {

namespace {

    // Place and extent are both recorded whichever flags are set; each counts only while its own
    // flag is true.
    struct Hold {
        bool position = false;
        bool size = false;
        QPoint place;
        QSize extent;
    };

    // One filter for every held window; it sees a widget's move and resize
    // before the widget itself does.
    class PlacementFilter : public QObject {
    public:
        // An entry also means that the filter and a HoldReleaser are already attached to the
        // widget.
        std::map<QWidget*, Hold> holds;

        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
                return false;
            auto* widget = qobject_cast<QWidget*>(object);
            auto found = widget ? holds.find(widget) : holds.end();
            if (found == holds.end() || !isNormal(*widget))
                return false;
            // Copied, because move and resize can deliver further events before they return, and
            // code run by those may change the map.
            const Hold hold = found->second;
            bool restored = false;
            // Held at (100, 100) and moved to (130, 100), the widget is moved back. The nested
            // move event finds it in place and passes, while the outer one is swallowed.
            if (hold.position && widget->pos() != hold.place) {
                widget->move(hold.place);
                restored = true;
            }
            if (hold.size && widget->size() != hold.extent) {
                widget->resize(hold.extent);
                restored = true;
            }
            // The change never happened as far as the window's procedure knows.
            return restored;
        }

        // Maximized, minimized, full-screen and presented windows get their geometry from
        // elsewhere, so their moves and resizes must pass untouched.
        static bool isNormal(QWidget& widget)
        {
            if (widget.windowState() != Qt::WindowNoState)
                return false;
            WindowHandle window = qt::windowFromWidget(&widget);
            detail::WindowRecord* record = detail::findWindow(window);
            return record && !record->presented && !record->changingPresentation;
        }
    };

    PlacementFilter& filter()
    {
        // Never deleted, so a HoldReleaser destroyed late in the run still has a map to erase
        // from.
        static PlacementFilter* f = new PlacementFilter;
        return *f;
    }

    // A child object of the widget, so Qt deletes it along with the widget. The pointer then
    // serves only as a map key; without the erase, a later widget at the same address would
    // inherit the hold.
    class HoldReleaser : public QObject {
    public:
        explicit HoldReleaser(QWidget* widget)
            : QObject(widget)
            , widget_(widget)
        {
        }
        ~HoldReleaser() override { filter().holds.erase(widget_); }

    private:
        QWidget* widget_;
    };

    QWidget* topLevelWidget(WindowHandle window)
    {
        detail::WindowRecord* record = detail::findWindow(window);
        if (!record || !record->widget || record->isChild())
            return nullptr;
        return record->widget;
    }

    const Hold* holdOf(WindowHandle window)
    {
        QWidget* widget = topLevelWidget(window);
        if (!widget)
            return nullptr;
        auto found = filter().holds.find(widget);
        return found == filter().holds.end() ? nullptr : &found->second;
    }

}

bool holdWindowPlacement(WindowHandle window, bool holdPosition, bool holdSize)
{
    QWidget* widget = topLevelWidget(window);
    if (!widget)
        return false;
    auto& holds = filter().holds;
    auto found = holds.find(widget);
    if (!holdPosition && !holdSize) {
        // The entry is cleared but kept, so that a later hold does not attach a second
        // HoldReleaser.
        if (found != holds.end())
            found->second = Hold {};
        detail::showSizeHold(*widget);
        return true;
    }
    if (found == holds.end()) {
        found = holds.emplace(widget, Hold {}).first;
        widget->installEventFilter(&filter());
        // Forgets the hold with the widget.
        new HoldReleaser(widget);
    }
    // Holding again takes the present place and size as the new ones to return to.
    found->second = Hold { holdPosition, holdSize, widget->pos(), widget->size() };
    detail::showSizeHold(*widget);
    return true;
}

namespace detail {

    void showSizeHold(QWidget& widget, bool holdHere)
    {
        auto found = filter().holds.find(&widget);
        // This comes before the limits are worked out, which would otherwise pin the widget to the
        // old extent.
        if (holdHere && found != filter().holds.end()) {
            found->second.place = widget.pos();
            found->second.extent = widget.size();
        }
        const WindowRecord* record = findWindow(qt::windowFromWidget(&widget));
        // A held size is shown to the desktop as fixed, so that it offers no
        // border or handle to drag; a presented window fills the screen. A
        // window without a sizing border has its size fixed the same way:
        // the desktop decides on the handle when it maps the window.
        const bool held = found != filter().holds.end() && found->second.size;
        const bool noSizingBorder
            = record && !record->isChild() && !record->widgetClass && !(record->style & WS_THICKFRAME);
        // A window held at 640 by 480 gets that as both minimum and maximum; once it is maximized
        // or presented, the limits open to 0 and QWIDGETSIZE_MAX.
        const bool fixed = (held || noSizingBorder) && record && !record->presented
            && widget.windowState() == Qt::WindowNoState;
        const QSize extent = held ? found->second.extent : widget.size();
        const QSize least = fixed ? extent : QSize(0, 0);
        const QSize most = fixed ? extent : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        if (widget.minimumSize() != least)
            widget.setMinimumSize(least);
        if (widget.maximumSize() != most)
            widget.setMaximumSize(most);
    }
}

bool isWindowPositionHeld(WindowHandle window)
{
    const Hold* hold = holdOf(window);
    return hold && hold->position;
}

bool isWindowSizeHeld(WindowHandle window)
{
    const Hold* hold = holdOf(window);
    return hold && hold->size;
}

// Reads the widget's limits, not the hold, so a window fixed for want of a sizing border counts as
// well.
bool isWindowSizeFixedForDesktop(WindowHandle window)
{
    QWidget* widget = topLevelWidget(window);
    return widget && widget->minimumSize() == widget->maximumSize();
}

}

namespace platform::synthetic {

void desktopMoveWindow(WindowHandle window, int32_t x, int32_t y)
{
    if (QWidget* widget = qt::windowWidget(window))
        widget->move(x, y);
    QCoreApplication::processEvents();
}

void desktopResizeWindow(WindowHandle window, int32_t width, int32_t height)
{
    if (QWidget* widget = qt::windowWidget(window))
        widget->resize(width, height);
    QCoreApplication::processEvents();
}

}
