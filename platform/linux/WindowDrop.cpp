/*
 * Turns files dropped on a window into a posted WM_DROPFILES message that carries a handle to a
 * stored list of names and a point. Drops come in through handleDrop or, for disabled windows,
 * through an application-wide event filter, and both paths end in takeDrop. The program reads the
 * stored entry by its handle, and the entry stays in the map until dragFinish erases it.
 */
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>

#include <map>
#include <vector>

#include "QtApplication.h"
#include "WindowInternal.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace platform {

using namespace detail;

namespace {

struct Drop {
    std::vector<std::string> files;  // cp1252
    NativePoint point;
};

std::map<DropHandle, Drop>& drops()
{
    static std::map<DropHandle, Drop> d;
    return d;
}

DropHandle nextDrop = 1;

std::vector<std::string> localFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    // URLs that are not local files are skipped, so two files and a web link give a count of 2.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(utf8ToCp1252(url.toLocalFile().toStdString()));
    return files;
}

void takeDrop(WindowRecord& record, QDropEvent* event, QPoint widgetPoint)
{
    std::vector<std::string> files = localFiles(event->mimeData());
    if (files.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Drag enter and move events come through here too: they are accepted so that the drop stays
    // possible, but only the drop itself stores files and posts the message.
    if (event->type() != QEvent::Drop)
        return;
    // With a menu bar of 20 rows, the widget point (30, 50) becomes the client point (30, 30).
    QPoint p = widgetPoint - clientOffset(record);
    DropHandle handle = nextDrop++;
    drops()[handle] = Drop{std::move(files), {p.x(), p.y()}};
    postMessage(record.handle(), WM_DROPFILES, handle, 0);
}

// Qt offers no drag to a disabled widget, but a window that its dialog
// blocks still takes the files dropped on it: the drag is taken at the
// desktop's window, before Qt turns it away.
class BlockedWindowDrops : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove && event->type() != QEvent::Drop)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window)
            return false;
        for (WindowRecord* r : allWindows()) {
            if (r->isChild() || !r->widget || r->widget->windowHandle() != window)
                continue;
            // An enabled window is left to Qt's usual delivery.
            if (r->enabled || !r->acceptFiles)
                return false;
            auto* drop = static_cast<QDropEvent*>(event);
            // The event's position is relative to the QWindow, so it goes through screen
            // coordinates to reach the widget's own.
            QPoint global = window->mapToGlobal(drop->position().toPoint());
            takeDrop(*r, drop, r->widget->mapFromGlobal(global));
            return true;
        }
        return false;
    }
};

void watchBlockedWindowDrops()
{
    // The filter stays installed when a window stops accepting files; the acceptFiles test then
    // lets its events pass.
    static BlockedWindowDrops* watcher = nullptr;
    if (watcher)
        return;
    watcher = new BlockedWindowDrops();
    ensureQtApplication()->installEventFilter(watcher);
}

}

namespace detail {

void handleDrop(WindowRecord& record, QDropEvent* event)
{
    takeDrop(record, event, event->position().toPoint());
}

}

void dragAcceptFiles(WindowHandle window, bool accept)
{
    WindowRecord* r = findWindow(window);
    if (!r)
        return;
    r->acceptFiles = accept;
    if (accept)
        r->exStyle |= WS_EX_ACCEPTFILES;
    else
        r->exStyle &= ~WS_EX_ACCEPTFILES;
    if (r->widget)
        r->widget->setAcceptDrops(accept);
    if (accept)
        watchBlockedWindowDrops();
}

uint32_t dragQueryFileCount(DropHandle drop)
{
    auto it = drops().find(drop);
    return it == drops().end() ? 0 : static_cast<uint32_t>(it->second.files.size());
}

std::string dragQueryFile(DropHandle drop, uint32_t index)
{
    auto it = drops().find(drop);
    if (it == drops().end() || index >= it->second.files.size())
        return {};
    return it->second.files[index];
}

bool dragQueryPoint(DropHandle drop, NativePoint& clientPoint)
{
    auto it = drops().find(drop);
    if (it == drops().end())
        return false;
    clientPoint = it->second.point;
    return true;
}

void dragFinish(DropHandle drop)
{
    drops().erase(drop);
}

}
