/*
 * Shows tests which messages reached a window and in what order. One process-wide log joins the
 * parts: the window procedure appends to it, the query functions read it, and the fixture empties
 * it around each test and after each window it makes. Queued messages reach the log only when the
 * queue is pumped, so a test pumps before it looks for them.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Window.h"

// A window class whose procedure records every message it gets, and a
// fixture that makes its windows and destroys them again.
namespace windowtest {

struct Logged {
    platform::WindowHandle window;
    uint32_t message;
    platform::WParam wParam;
    platform::LParam lParam;
};

// The static of an inline function is one object across all files that include this, so procedures
// and queries share a single log.
inline std::vector<Logged>& log()
{
    static std::vector<Logged> l;
    return l;
}

// Messages that every window gets on the way; tests look at the others.
inline bool isHousekeeping(uint32_t m)
{
    using namespace platform;
    return m == WM_NCCREATE || m == WM_CREATE || m == WM_SIZE || m == WM_MOVE || m == WM_SHOWWINDOW ||
           m == WM_ACTIVATE || m == WM_PAINT || m == WM_ERASEBKGND || m == WM_SETCURSOR ||
           m == WM_MOUSEACTIVATE || m == WM_WINDOWPOSCHANGING || m == WM_WINDOWPOSCHANGED || m == WM_NULL;
}

inline platform::LResult recordingProc(platform::WindowHandle w, uint32_t m, platform::WParam wp, platform::LParam lp)
{
    // Logged before default processing, so a message sent from inside that processing comes later
    // in the log.
    log().push_back({w, m, wp, lp});
    return platform::defaultWindowProc(w, m, wp, lp);
}

inline std::vector<uint32_t> loggedMessages(platform::WindowHandle w = nullptr)
{
    std::vector<uint32_t> out;
    for (const Logged& l : log())
        if ((!w || l.window == w) && !isHousekeeping(l.message))
            out.push_back(l.message);
    return out;
}

// Housekeeping messages are found here too. The pointer goes into the log's vector, so it is good
// only until the next message is logged or the log is cleared.
inline const Logged* lastLogged(uint32_t message)
{
    for (auto it = log().rbegin(); it != log().rend(); ++it)
        if (it->message == message)
            return &*it;
    return nullptr;
}

// Delivers everything queued, as the program's loop does.
inline void pump()
{
    platform::NativeMessage m;
    while (platform::peekMessage(m)) {
        platform::translateMessage(m);
        platform::dispatchMessage(m);
    }
}

class WindowFixture : public ::testing::Test {
protected:
    static constexpr const char* kClass = "RecordingWindowClass";

    void SetUp() override
    {
        // The class outlives the fixture, so later tests in the same process find it registered.
        if (!platform::isWindowClassRegistered(kClass)) {
            platform::WindowClassInfo info;
            info.name = kClass;
            info.proc = recordingProc;
            info.background = 0x336699;
            platform::registerWindowClass(info);
        }
        pump();
        log().clear();
    }

    void TearDown() override
    {
        for (platform::WindowHandle w : made_)
            platform::destroyWindow(w);
        pump();
        log().clear();
    }

    platform::WindowHandle make(int x = 100, int y = 100, int w = 200, int h = 150, bool visible = true,
                                platform::WindowHandle parent = nullptr, uint32_t extraStyle = 0)
    {
        platform::WindowCreation c;
        c.className = kClass;
        c.title = "test";
        c.style = (visible ? platform::WS_VISIBLE : 0) | extraStyle | (parent ? platform::WS_CHILD : platform::WS_POPUP);
        c.x = x;
        c.y = y;
        c.width = w;
        c.height = h;
        c.parent = parent;
        platform::WindowHandle handle = platform::createWindow(c);
        made_.push_back(handle);
        pump();
        // Drops whatever the test logged before as well, so make windows before sending the input
        // to be checked.
        log().clear();
        return handle;
    }

private:
    std::vector<platform::WindowHandle> made_;
};

}
