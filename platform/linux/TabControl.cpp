/*
 * Builds the tab control on a QTabBar that fills the whole window: its tabs take the top row and a
 * painted frame surrounds the rest. Tab messages arrive in tabProc, which finds the TabWidget
 * behind the handle and turns them into QTabBar calls; what it does not answer goes to
 * defaultWindowProc. Selection changes travel the other way, as WM_NOTIFY to the parent, unless
 * the change was made inside quietly(). The query functions at the end read the same widget
 * directly.
 */
#include "platform/TabControl.h"

#include <QPainter>
#include <QTabBar>

#include <algorithm>

#include "NativeControlsInternal.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"
#include "platform/Text.h"

namespace platform {

namespace {

// The tabs are the top row of the window; the display area below is framed
// and left to the children.
class TabWidget : public QTabBar {
public:
    TabWidget(WindowHandle window, QWidget* parent) : QTabBar(parent), window_(window)
    {
        setExpanding(false);
        setDrawBase(false);
        setUsesScrollButtons(true);
        setElideMode(Qt::ElideNone);
        setContextMenuPolicy(Qt::NoContextMenu);
        setFocusPolicy(Qt::TabFocus);
        // Sent straight from Qt's signal, so the parent sees the new selection already in place
        // when it asks for TCM_GETCURSEL.
        connect(this, &QTabBar::currentChanged, this, [this](int) {
            if (setting_)
                return;
            WindowHandle parent = getParent(window_);
            if (!parent || !platform::isWindow(window_))
                return;
            NotifyHeader header;
            header.hwndFrom = window_;
            header.code = TCN_SELCHANGE;
            sendMessage(parent, WM_NOTIFY, 0, reinterpret_cast<LParam>(&header));
        });
    }

    // Every tab beside the others, none scrolled away.
    int fittingWidth() const
    {
        int width = 0;
        for (int i = 0; i < count(); ++i)
            width += tabSizeHint(i).width();
        return width;
    }

    // Changes that are the program's, not the user's.
    template <class F> void quietly(F&& change)
    {
        // The earlier value is put back instead of false, so a quiet change made inside another
        // does not end the outer one's silence.
        const bool was = setting_;
        setting_ = true;
        change();
        setting_ = was;
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        // Only the height is fixed; the width stays Qt's own, and fittingWidth() adds up these
        // same hints.
        QSize size = QTabBar::tabSizeHint(index);
        size.setHeight(TabRowHeight);
        return size;
    }

    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner block ends this painter before QTabBar opens its own: a widget takes one
            // active painter at a time.
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::Mid));
            // drawRect puts its right and bottom lines at x + width and y + height. In a widget of
            // 100 by 80 they land on column 99 and row 79, the last visible ones.
            painter.drawRect(QRect(0, TabRowHeight - 1, width() - 1, height() - TabRowHeight));
        }
        QTabBar::paintEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent*) override { }

private:
    WindowHandle window_;
    bool setting_ = false;
};

TabWidget* tabsOf(WindowHandle window) { return dynamic_cast<TabWidget*>(qt::windowWidget(window)); }

LResult tabProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    TabWidget* tabs = tabsOf(window);
    if (tabs) {
        switch (message) {
        case TCM_GETITEMCOUNT:
            return tabs->count();
        case TCM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const TabItem*>(lParam);
            if (!item)
                return -1;
            // Narrowed by way of the signed type, so that a -1 passed in the unsigned wParam is
            // negative again and gets refused.
            const auto at = static_cast<int32_t>(static_cast<intptr_t>(wParam));
            if (at < 0)
                return -1;
            const QString title = (item->mask & TCIF_TEXT) && item->pszText
                                      ? QString::fromStdString(cp1252ToUtf8(item->pszText))
                                      : QString();
            int index = -1;
            // The first tab inserted becomes the current one and makes Qt emit currentChanged,
            // hence quietly. A position past the end is brought back to the end: 9 with three tabs
            // inserts at 3.
            tabs->quietly([&] { index = tabs->insertTab(std::min(at, tabs->count()), title); });
            return index;
        }
        case TCM_GETCURSEL:
            return tabs->currentIndex();
        case TCM_SETCURSEL: {
            const auto index = static_cast<int32_t>(static_cast<intptr_t>(wParam));
            const int previous = tabs->currentIndex();
            if (index < 0 || index >= tabs->count())
                return -1;
            tabs->quietly([&] { tabs->setCurrentIndex(index); });
            return previous;
        }
        case TCM_ADJUSTRECT: {
            auto* rect = reinterpret_cast<NativeRect*>(lParam);
            if (!rect)
                return 0;
            // A zero wParam turns the window's rectangle into the display area, any other value
            // does the reverse. For 0, 0, 100, 80 the first gives left 2, right 98, bottom 78 and
            // top TabRowHeight.
            const int32_t sign = wParam ? -1 : 1;
            rect->left += sign * 2;
            rect->right -= sign * 2;
            rect->bottom -= sign * 2;
            rect->top += sign * TabRowHeight;
            return 0;
        }
        default:
            break;
        }
    }
    return defaultWindowProc(window, message, wParam, lParam);
}

}

namespace detail {

// Gives -1 when the handle has no tab widget, since 0 is the honest width of a control without
// tabs.
int32_t tabControlFittingWidth(WindowHandle window)
{
    TabWidget* tabs = tabsOf(window);
    return tabs ? tabs->fittingWidth() : -1;
}

bool registerTabControlClass()
{
    return registerNativeControlClass("SysTabControl32", tabProc,
                                      [](WindowHandle w, QWidget* p) -> QWidget* { return new TabWidget(w, p); });
}

}

int32_t tabControlCount(WindowHandle window)
{
    TabWidget* tabs = tabsOf(window);
    return tabs ? tabs->count() : 0;
}

std::string tabControlTitle(WindowHandle window, int32_t index)
{
    TabWidget* tabs = tabsOf(window);
    if (!tabs || index < 0 || index >= tabs->count())
        return {};
    return utf8ToCp1252(tabs->tabText(index).toStdString());
}

int32_t tabControlShownIndex(WindowHandle window)
{
    TabWidget* tabs = tabsOf(window);
    return tabs ? tabs->currentIndex() : -1;
}

NativeRect tabControlTabRect(WindowHandle window, int32_t index)
{
    TabWidget* tabs = tabsOf(window);
    if (!tabs || index < 0 || index >= tabs->count())
        return {};
    const QRect r = tabs->tabRect(index);
    // QRect's right() and bottom() name the last pixel inside, the native rectangle the first one
    // outside. A tab at x 10 that is 50 wide has right() 59 and is returned with 60.
    return { r.left(), r.top(), r.right() + 1, r.bottom() + 1 };
}

}
