#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "WindowInternal.h"
#include "platform/DisplayModes.h"

namespace platform::detail {

namespace {

    int64_t floorDiv(int64_t a, int64_t b)
    {
        int64_t q = a / b;
        return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
    }

    // The first widget pixel that shows image pixel c, so that mapping it
    // back gives c again.
    int scaleUp(int c, int target, int logical)
    {
        return static_cast<int>(-floorDiv(-int64_t(c) * target, logical));
    }

    int scaleDown(int w, int target, int logical)
    {
        return static_cast<int>(floorDiv(int64_t(w) * logical, target));
    }

    bool covers(const WindowRecord& r, const DisplayMode& mode)
    {
        if (!r.widget || r.isChild() || r.widgetClass || r.destroying)
            return false;
        if (r.widget->isHidden() || r.widget->isMinimized())
            return false;
        const QRect screen(0, 0, mode.width, mode.height);
        // The program places a full-screen window by its client area, the
        // decorations outside the screen, or by its whole frame.
        if (r.presented)
            return r.presentedFrame == screen || r.presentedClient == screen;
        // Maximized, it would fill the presented screen.
        const QRect geometry = r.widget->geometry();
        const QRect client(geometry.topLeft() + QPoint(0, r.menuBarRows),
            QSize(geometry.width(), std::max(geometry.height() - r.menuBarRows, 0)));
        return r.widget->isMaximized() || r.widget->frameGeometry() == screen || client == screen;
    }

    void enterPresentation(WindowRecord& r, const DisplayMode& mode)
    {
        QWidget* w = r.widget;
        r.presentedMaximized = w->isMaximized();
        r.presentedFrame = r.presentedMaximized ? QRect(0, 0, mode.width, mode.height) : w->frameGeometry();
        r.presentedClient = r.presentedMaximized ? r.presentedFrame : w->geometry().adjusted(0, r.menuBarRows, 0, 0);
        r.presented = true;
        showSizeHold(*w);
        // The image fills the whole screen; the bar comes back with the window.
        if (r.menuBar)
            r.menuBar->hide();
        r.changingPresentation = true;
        // A desktop that makes a placed window full screen does not always
        // tell Qt of the new size: the widget is given the screen first (a
        // new geometry would end the full-screen and maximized states).
        QScreen* screen = w->screen();
        if (!r.presentedMaximized && screen && w->geometry() != screen->geometry())
            w->setGeometry(screen->geometry());
        w->setWindowState(w->windowState() | Qt::WindowFullScreen);
        r.changingPresentation = false;
        w->update();
    }

    QPoint widgetToClient(const WindowRecord& r, QPoint p)
    {
        QRect t = presentedTarget(r);
        QSize logical = r.presentedClient.size();
        if (t.isEmpty() || logical.isEmpty())
            return p;
        int x = scaleDown(p.x() - t.x(), t.width(), logical.width());
        int y = scaleDown(p.y() - t.y(), t.height(), logical.height());
        // The program's screen ends at the mode's edges; the bars are not on it.
        return { std::clamp(x, 0, logical.width() - 1), std::clamp(y, 0, logical.height() - 1) };
    }

    QPoint clientToWidget(const WindowRecord& r, QPoint c)
    {
        QRect t = presentedTarget(r);
        QSize logical = r.presentedClient.size();
        if (t.isEmpty() || logical.isEmpty())
            return c;
        return { t.x() + scaleUp(c.x(), t.width(), logical.width()),
            t.y() + scaleUp(c.y(), t.height(), logical.height()) };
    }

}

QSize clientSize(const WindowRecord& record)
{
    if (record.presented)
        return record.presentedClient.size();
    if (!record.widget)
        return QSize();
    const QSize widget = record.widget->size();
    return QSize(widget.width(), std::max(widget.height() - clientOffset(record).y(), 0));
}

WindowRecord* presentedWindow()
{
    for (WindowRecord* r : allWindows())
        if (r->presented && r->widget && !r->destroying)
            return r;
    return nullptr;
}

void updatePresentation(WindowRecord& record)
{
    DisplayMode mode;
    bool should = getPresentedDisplayMode(mode) && covers(record, mode);
    // One window is the presented screen; another covering one stays as it is.
    if (should && !record.presented && presentedWindow())
        should = false;
    if (should == record.presented)
        return;
    if (should)
        enterPresentation(record, mode);
    else
        leavePresentation(record);
    // A maximized window changes size with the screen it fills.
    syncGeometry(record);
}

void leavePresentation(WindowRecord& record)
{
    if (!record.presented)
        return;
    QWidget* w = record.widget;
    record.presented = false;
    if (!w)
        return;
    record.changingPresentation = true;
    w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
    // A maximized window fills the real screen again.
    if (!record.presentedMaximized) {
        w->move(record.presentedFrame.topLeft());
        w->resize(record.presentedClient.size() + QSize(0, record.menuBarRows));
    }
    if (record.menuBar)
        record.menuBar->show();
    // A held window is held where it is put back.
    showSizeHold(*w, true);
    record.changingPresentation = false;
    w->update();
}

void presentedModeChanged()
{
    // Ending a presentation first lets a window of the new mode's size take over.
    // Procedures told of a new size may destroy windows: go by handle.
    std::vector<WindowHandle> windows;
    for (WindowRecord* r : allWindows())
        if (!r->isChild())
            windows.push_back(r->handle());
    for (bool presentedFirst : { true, false })
        for (WindowHandle h : windows)
            if (WindowRecord* r = findWindow(h); r && r->presented == presentedFirst)
                updatePresentation(*r);
}

QRect presentedTarget(const WindowRecord& record)
{
    if (!record.widget)
        return {};
    QSize area = record.widget->size();
    QSize logical = record.presentedClient.size();
    if (!record.presented || logical.isEmpty())
        return QRect(QPoint(0, 0), area);
    QSize scaled = logical.scaled(area, Qt::KeepAspectRatio);
    return QRect(QPoint((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2), scaled);
}

QPoint clientFromGlobal(const WindowRecord& record, QPoint global)
{
    QPoint local = record.widget->mapFromGlobal(global);
    return record.presented ? widgetToClient(record, local) : local - clientOffset(record);
}

QPoint realToProgramScreen(QPoint real)
{
    WindowRecord* p = presentedWindow();
    if (!p)
        return real;
    return clientFromGlobal(*p, real) + p->presentedClient.topLeft();
}

QPoint programToRealScreen(QPoint point)
{
    WindowRecord* p = presentedWindow();
    if (!p)
        return point;
    return p->widget->mapToGlobal(clientToWidget(*p, point - p->presentedClient.topLeft()));
}

void showImageArea(WindowRecord& record, const QRegion& area)
{
    if (!record.widget || area.isEmpty())
        return;
    if (!record.presented) {
        record.widget->update(area.translated(clientOffset(record)));
        return;
    }
    for (const QRect& r : area)
        showImageArea(record, r);
}

void showImageArea(WindowRecord& record, const QRect& area)
{
    if (!record.widget || area.isEmpty())
        return;
    if (!record.presented) {
        record.widget->update(area.translated(clientOffset(record)));
        return;
    }
    QPoint topLeft = clientToWidget(record, area.topLeft());
    QPoint end = clientToWidget(record, area.bottomRight() + QPoint(1, 1));
    // Smooth scaling reaches one pixel past the mapped edges.
    record.widget->update(
        QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())).adjusted(-1, -1, 1, 1));
}

void paintPresented(WindowRecord& record, QWidget& widget, const QRegion& region)
{
    QPainter p(&widget);
    QRect target = presentedTarget(record);
    for (const QRect& bar : region - QRegion(target))
        p.fillRect(bar, Qt::black);
    QRegion inside = region & QRegion(target);
    if (inside.isEmpty())
        return;
    p.setClipRegion(inside);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, record.image);
}

}
