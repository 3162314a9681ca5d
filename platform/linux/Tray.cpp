/*
 * Puts the program's icons into the desktop's notification area and reports clicks on them as
 * posted window messages. An entry is known by its window and id, and owns a QSystemTrayIcon. A
 * click comes in as Qt's activated signal, is turned into a TrayClick and goes out through deliver
 * as the entry's callback message. Entries of destroyed windows are dropped by prune, which runs
 * at the start of the ordinary lookups. The synthetic functions override the availability and send
 * clicks along the same path.
 */
#include "platform/Tray.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "QtApplication.h"
#include "WindowInternal.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace platform {

namespace {

    using synthetic::TrayClick;

    struct TrayEntry {
        WindowHandle window = nullptr;
        uint32_t id = 0;
        uint32_t callbackMessage = 0;
        std::string tip;
        std::unique_ptr<QSystemTrayIcon> icon;
    };

    // Never destroyed: the icons must not outlive the Qt application at exit.
    std::vector<std::unique_ptr<TrayEntry>>& entries()
    {
        static auto* all = new std::vector<std::unique_ptr<TrayEntry>>();
        return *all;
    }

    // Three states: empty asks the desktop, while true or false answers in its place.
    std::optional<bool>& availabilityOverride()
    {
        static std::optional<bool> value;
        return value;
    }

    // Hidden at once, deleted once no signal of it can be under way.
    void dispose(TrayEntry& e)
    {
        e.icon->hide();
        // The unique_ptr gives the icon up first, so erasing the entry afterwards does not delete
        // it at once.
        e.icon.release()->deleteLater();
    }

    // Icons of windows that are gone go with them.
    void prune()
    {
        std::erase_if(entries(), [](const std::unique_ptr<TrayEntry>& e) {
            // The test also disposes of the icon: each entry is visited once, and what is disposed
            // of is erased in the same pass.
            if (detail::findWindow(e->window))
                return false;
            dispose(*e);
            return true;
        });
    }

    // Without pruning: safe while an icon's own signal is delivered.
    TrayEntry* lookUp(WindowHandle window, uint32_t id)
    {
        for (auto& e : entries())
            if (e->window == window && e->id == id)
                return e.get();
        return nullptr;
    }

    // For calls from outside a signal. The pointer holds until the entry is removed, which a later
    // prune can also do.
    TrayEntry* find(WindowHandle window, uint32_t id)
    {
        prune();
        return lookUp(window, id);
    }

    // The reverse of clickOf for the four clicks; a value outside the enumeration gives no reason.
    std::optional<QSystemTrayIcon::ActivationReason> reasonOf(TrayClick click)
    {
        switch (click) {
        case TrayClick::Left:
            return QSystemTrayIcon::Trigger;
        case TrayClick::Double:
            return QSystemTrayIcon::DoubleClick;
        case TrayClick::Right:
            return QSystemTrayIcon::Context;
        case TrayClick::Middle:
            return QSystemTrayIcon::MiddleClick;
        }
        return std::nullopt;
    }

    // The program's own icon, or a plain one when it has none: the area
    // shows nothing for an empty icon.
    QIcon applicationIcon()
    {
        QIcon icon = QApplication::windowIcon();
        if (!icon.isNull())
            return icon;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setBrush(QColor(40, 80, 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(1, 1, 14, 14);
        return QIcon(pixmap);
    }

    void post(const TrayEntry& e, std::initializer_list<uint32_t> mouseMessages)
    {
        // The id travels as wParam and the mouse message as lParam, so a window can serve several
        // icons with one callback message.
        for (uint32_t m : mouseMessages)
            postMessage(e.window, e.callbackMessage, e.id, static_cast<LParam>(m));
    }

    void deliver(const TrayEntry& e, TrayClick click)
    {
        switch (click) {
        case TrayClick::Left:
            post(e, { WM_LBUTTONDOWN, WM_LBUTTONUP });
            break;
        // Only the second press is sent here, as a double-click message with its release.
        case TrayClick::Double:
            post(e, { WM_LBUTTONDBLCLK, WM_LBUTTONUP });
            break;
        case TrayClick::Right:
            post(e, { WM_RBUTTONDOWN, WM_RBUTTONUP });
            break;
        case TrayClick::Middle:
            post(e, { WM_MBUTTONDOWN, WM_MBUTTONUP });
            break;
        }
    }

    std::optional<TrayClick> clickOf(QSystemTrayIcon::ActivationReason reason)
    {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            return TrayClick::Left;
        case QSystemTrayIcon::DoubleClick:
            return TrayClick::Double;
        case QSystemTrayIcon::Context:
            return TrayClick::Right;
        case QSystemTrayIcon::MiddleClick:
            return TrayClick::Middle;
        // Reasons without a matching click, such as Unknown, end here and are not reported to the
        // window.
        default:
            return std::nullopt;
        }
    }

}

bool isTrayAvailable()
{
    // Tested before the Qt application is made, so an overridden answer does not need one.
    if (availabilityOverride())
        return *availabilityOverride();
    ensureQtApplication();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool addTrayIcon(const TrayIconInfo& info)
{
    // Refused without an area, without a living window, or when the window already has an icon of
    // this id. The later findWindow(...)->widget relies on the second test.
    if (!isTrayAvailable() || !detail::findWindow(info.window) || find(info.window, info.id))
        return false;
    auto entry = std::make_unique<TrayEntry>();
    entry->window = info.window;
    entry->id = info.id;
    entry->callbackMessage = info.callbackMessage;
    entry->tip = info.tip;
    entry->icon = std::make_unique<QSystemTrayIcon>(applicationIcon());
    if (!info.tip.empty())
        entry->icon->setToolTip(QString::fromStdString(cp1252ToUtf8(info.tip)));
    // The lambdas keep the window and id instead of a pointer to the entry, which may be gone by
    // the time a signal arrives.
    const WindowHandle window = info.window;
    const uint32_t id = info.id;
    // The icon is also the context object, so deleting it ends the connection.
    QObject::connect(entry->icon.get(), &QSystemTrayIcon::activated, entry->icon.get(),
        [window, id](QSystemTrayIcon::ActivationReason reason) {
            const std::optional<TrayClick> click = clickOf(reason);
            // Looked up without pruning, as pruning here could dispose of icons in the middle of a
            // signal. The window is therefore checked separately.
            if (TrayEntry* e = lookUp(window, id); e && click && detail::findWindow(window))
                deliver(*e, *click);
        });
    // The icon goes with its window's widget; until then the queries drop it.
    if (QWidget* widget = detail::findWindow(window)->widget)
        QObject::connect(
            widget, &QObject::destroyed, entry->icon.get(), [window, id] { removeTrayIcon(window, id); });
    // Shown only where there is a real area: under the override there is
    // nothing to show it in.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        entry->icon->show();
    entries().push_back(std::move(entry));
    return true;
}

bool removeTrayIcon(WindowHandle window, uint32_t id)
{
    // Also drops the asked-for entry when its window is already gone; the loop then finds nothing
    // and the result is false.
    prune();
    auto& all = entries();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if ((*it)->window == window && (*it)->id == id) {
            dispose(**it);
            // The iterator is invalid after this, so the loop has to end with the return.
            all.erase(it);
            return true;
        }
    }
    return false;
}

bool hasTrayIcon(WindowHandle window, uint32_t id) { return find(window, id) != nullptr; }

std::string trayIconTip(WindowHandle window, uint32_t id)
{
    const TrayEntry* e = find(window, id);
    return e ? e->tip : std::string();
}

namespace synthetic {

    void setTrayAvailable(bool available) { availabilityOverride() = available; }

    void resetTrayAvailable() { availabilityOverride().reset(); }

    // Returns whether the click was handed to the icon; the window itself hears of it through the
    // messages deliver posts.
    bool clickTrayIcon(WindowHandle window, uint32_t id, TrayClick click)
    {
        TrayEntry* e = find(window, id);
        const std::optional<QSystemTrayIcon::ActivationReason> reason = reasonOf(click);
        if (!e || !reason)
            return false;
        // The way a real click takes.
        emit e->icon->activated(*reason);
        return true;
    }

}

}
