/*
 * Adds, removes and clicks notification area icons on an offscreen desktop. That desktop has no
 * notification area, so the tests that need one switch it on first, and the fixture resets the
 * setting after each test because it outlives the windows. A simulated click comes back through
 * the message queue as the icon's callback message, which the tests pick out of the shared log.
 */
#include "WindowTestSupport.h"

#include "platform/Tray.h"

#include <utility>

using namespace windowtest;
using platform::synthetic::TrayClick;

namespace {

// Must differ from the other messages the windows receive, since callbacks() tells the icon's
// messages apart by this number.
constexpr uint32_t kCallback = 0x463;

class TrayTest : public WindowFixture {
protected:
    void TearDown() override
    {
        platform::synthetic::resetTrayAvailable();
        WindowFixture::TearDown();
    }

    static platform::TrayIconInfo icon(platform::WindowHandle w, uint32_t id, std::string tip = {})
    {
        platform::TrayIconInfo info;
        info.window = w;
        info.id = id;
        info.callbackMessage = kCallback;
        info.tip = std::move(tip);
        return info;
    }

    // The callback messages the window got: (wParam, lParam).
    static std::vector<std::pair<platform::WParam, platform::LParam>> callbacks(platform::WindowHandle w)
    {
        // Keeps the order of the log, so a press and its release can be compared as a sequence.
        std::vector<std::pair<platform::WParam, platform::LParam>> out;
        for (const Logged& l : log())
            if (l.window == w && l.message == kCallback)
                out.emplace_back(l.wParam, l.lParam);
        return out;
    }
};

}

TEST_F(TrayTest, WithoutANotificationAreaNoIconIsAdded)
{
    // The offscreen desktop has none.
    EXPECT_FALSE(platform::isTrayAvailable());
    platform::WindowHandle w = make();
    // The refusal leaves nothing behind: finding, removing and clicking the icon fail as well.
    EXPECT_FALSE(platform::addTrayIcon(icon(w, 1, "Tip")));
    EXPECT_FALSE(platform::hasTrayIcon(w, 1));
    EXPECT_FALSE(platform::removeTrayIcon(w, 1));
    EXPECT_FALSE(platform::synthetic::clickTrayIcon(w, 1, TrayClick::Left));
}

TEST_F(TrayTest, AnIconIsOnePerWindowAndIdAndGoesWithItsWindow)
{
    platform::synthetic::setTrayAvailable(true);
    platform::WindowHandle w = make();
    platform::WindowHandle other = make();
    EXPECT_FALSE(platform::addTrayIcon(icon(nullptr, 1)));
    ASSERT_TRUE(platform::addTrayIcon(icon(w, 1, "Caf\xE9")));
    // Window and id together form the key: (w, 1) is taken, while (w, 2) and (other, 1) are free.
    // The refused call has an empty tip and must not replace the first one, which is read back
    // below.
    EXPECT_FALSE(platform::addTrayIcon(icon(w, 1)));
    EXPECT_TRUE(platform::addTrayIcon(icon(w, 2)));
    EXPECT_TRUE(platform::addTrayIcon(icon(other, 1)));
    EXPECT_EQ(platform::trayIconTip(w, 1), "Caf\xE9");
    EXPECT_EQ(platform::trayIconTip(w, 2), "");

    EXPECT_TRUE(platform::removeTrayIcon(w, 2));
    EXPECT_FALSE(platform::removeTrayIcon(w, 2));
    EXPECT_TRUE(platform::hasTrayIcon(w, 1));

    platform::destroyWindow(other);
    EXPECT_FALSE(platform::hasTrayIcon(other, 1));
    EXPECT_FALSE(platform::synthetic::clickTrayIcon(other, 1, TrayClick::Left));
}

TEST_F(TrayTest, ClicksArePostedAsTheCallbackWithIdAndMouseMessages)
{
    using namespace platform;
    // Each expected pair holds the icon's id as wParam and the mouse message as lParam. A double
    // click yields the double-click message and a release, without an earlier press.
    struct Case {
        const char* name;
        TrayClick click;
        std::vector<std::pair<WParam, LParam>> expected;
    };
    const Case cases[] = {
        { "left", TrayClick::Left, { { 7, WM_LBUTTONDOWN }, { 7, WM_LBUTTONUP } } },
        { "double", TrayClick::Double, { { 7, WM_LBUTTONDBLCLK }, { 7, WM_LBUTTONUP } } },
        { "right", TrayClick::Right, { { 7, WM_RBUTTONDOWN }, { 7, WM_RBUTTONUP } } },
        { "middle", TrayClick::Middle, { { 7, WM_MBUTTONDOWN }, { 7, WM_MBUTTONUP } } },
    };
    synthetic::setTrayAvailable(true);
    WindowHandle w = make();
    ASSERT_TRUE(addTrayIcon(icon(w, 7)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's messages, so the comparison covers this click alone.
        log().clear();
        ASSERT_TRUE(synthetic::clickTrayIcon(w, 7, c.click));
        // Posted, not sent: nothing arrives before the loop delivers it.
        EXPECT_TRUE(callbacks(w).empty());
        pump();
        EXPECT_EQ(callbacks(w), c.expected);
    }
    EXPECT_TRUE(removeTrayIcon(w, 7));
    EXPECT_FALSE(synthetic::clickTrayIcon(w, 7, TrayClick::Left));
}
