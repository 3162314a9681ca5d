/*
 * Backs the native window layer with scripted windows, menus and controls, while platform windows
 * carry the messages. FakeServices implements both the window services and the input routing and
 * answers from its public fields. The events it makes append to dispatched() when they are
 * dispatched, so a test triggers a message and then reads that list; MouseApplication records
 * mouse events at the application's hooks in the same spirit. WindowFixture installs all of this,
 * ties each native window to its FakeWindow through user data, and holds the added objects until
 * teardown.
 */
#pragma once

#include "TestApplication.h"
#include "core/KThing.h"
#include "core/KThingPtr.h"
#include "kernel/KEvent.h"
#include "kernel/KInputRouting.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "platform/Window.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

// Stand-ins for the window layer above the kernel: windows, menus and
// controls that the native window layer finds through its services, and
// events that record their dispatch in one shared log.
namespace fakewin {

// A window event fills in window and leaves the other two null; a menu event does the reverse. The
// plain pointers serve to compare identity and keep nothing alive.
struct Dispatched {
    std::string kind; // "window", "menu"
    int32_t type = 0;
    KThing* window = nullptr;
    KThing* menu = nullptr;
    KThing* item = nullptr;
};

// Shared by the whole program and carried over between tests until the WindowFixture constructor
// empties it.
inline std::vector<Dispatched>& dispatched()
{
    static std::vector<Dispatched> log;
    return log;
}

// Answers given to window events, by type.
inline std::map<int32_t, KEventReturn>& windowAnswers()
{
    static std::map<int32_t, KEventReturn> answers;
    return answers;
}

// Dispatching records the event first and then answers from windowAnswers(), so an event without a
// set answer is still seen.
class FakeWindowEvent : public KEvent {
public:
    KThingPtr window;
    KEventReturn dispatch() override
    {
        dispatched().push_back({ "window", getType(), &window.getObject(), nullptr, nullptr });
        // find leaves the map as the test wrote it, where operator[] would add an entry; a type
        // not listed answers 0.
        auto it = windowAnswers().find(getType());
        return it == windowAnswers().end() ? 0 : it->second;
    }
};

// menu and item are passed on as makeMenuEvent received them, so either may be null in the record.
class FakeMenuEvent : public KEvent {
public:
    KThing* menu = nullptr;
    KThing* item = nullptr;
    KEventReturn dispatch() override
    {
        dispatched().push_back({ "menu", getType(), nullptr, menu, item });
        return 0;
    }
};

// A separate type from the FakeObject in fakeinput; the namespaces let both headers live in one
// program.
class FakeObject : public KThing {
public:
    explicit FakeObject(std::string n = {})
        : name(std::move(n))
    {
    }
    std::string name;
};

// A framework window with its native window, screen origin and attributes.
class FakeWindow : public FakeObject {
public:
    using FakeObject::FakeObject;
    platform::WindowHandle native = nullptr;
    bool open = true;
    // Clearing this makes isListedWindow deny the window while it keeps its place in the list, so
    // getWindowInFront still counts it.
    bool listed = true;
    uint32_t flags = 0;
    // The origin used by localToGlobal. addWindow gives it the same values as the native position,
    // but moving the native window later does not update it.
    int32_t originX = 0;
    int32_t originY = 0;
    int backgroundFills = 0;
};

// The order of items decides what getItemPosition returns. nativeHandle starts at 0, so a lookup
// for 0 matches a menu whose handle was not set.
class FakeMenu : public FakeObject {
public:
    using FakeObject::FakeObject;
    bool enabled = true;
    uintptr_t nativeHandle = 0;
    std::vector<FakeObject*> items;
};

// The link to the menu and the menu's items list are independent, so a test that needs both
// directions sets both.
class FakeItem : public FakeObject {
public:
    using FakeObject::FakeObject;
    bool enabled = true;
    FakeMenu* menu = nullptr;
    uint16_t id = 0;
};

// Each message number handed to processControlEvent is kept in order, and answer is what the
// caller gets back.
class FakeControl : public FakeObject {
public:
    using FakeObject::FakeObject;
    platform::WindowHandle native = nullptr;
    KEventReturn answer = 0;
    std::vector<uint32_t> messages;
};

class FakeServices : public KWindowServicesWin32, public KInputRouting {
public:
    bool manager = true;
    // The next index is the window in front, the opposite of the front-first list in fakeinput's
    // Routing.
    std::vector<FakeWindow*> windows; // back to front
    FakeWindow* active = nullptr;
    std::vector<FakeMenu*> menus;
    std::vector<FakeItem*> items;
    bool menuBar = true;
    FakeMenu* helpMenu = nullptr;
    bool about = false;
    FakeItem* exitItem = nullptr;
    FakeMenu* popup = nullptr;
    std::vector<FakeControl*> controls;
    platform::WindowHandle standardDialog = nullptr;
    platform::WindowHandle shownMenuBar = nullptr;
    struct DrawCall {
        uintptr_t itemData;
        bool highlighted;
    };
    std::vector<DrawCall> draws;
    int32_t customWidth = 0;
    int32_t customHeight = 0;

    bool hasWindowManager() override { return manager; }
    // The argument is only compared as an address and not dereferenced, so a value that points to
    // no live object can be asked about.
    bool isListedWindow(const void* w) override
    {
        return std::any_of(
            windows.begin(), windows.end(), [&](FakeWindow* f) { return f == w && f->listed; });
    }
    KThing* getActiveWindow() override { return active; }
    KThing* getWindowInFront(KThing& window) override
    {
        // With windows a, b, c, asking for a gives b, and asking for c gives null because nothing
        // is in front of it. An empty list skips the loop.
        for (size_t i = 0; i + 1 < windows.size(); ++i)
            if (windows[i] == &window)
                return windows[i + 1];
        return nullptr;
    }
    // static_cast checks nothing at run time, so the object passed here must really be a
    // FakeWindow; the other casts in this class carry the same condition.
    bool isOpen(KThing& window) override { return static_cast<FakeWindow&>(window).open; }
    KEvent* makeWindowEvent(KThing& window, int32_t type) override
    {
        auto* event = new FakeWindowEvent();
        event->setType(type);
        event->window.setObject(window);
        return event;
    }
    void fillBackground(KThing& window) override { ++static_cast<FakeWindow&>(window).backgroundFills; }

    KThing* getMenuItemWithID(uint16_t id) override
    {
        // Ids are not checked for duplicates; the first item with the id wins.
        for (FakeItem* item : items)
            if (item->id == id)
                return item;
        return nullptr;
    }
    bool isMenuItemEnabled(KThing& item) override { return static_cast<FakeItem&>(item).enabled; }
    KThing* getParentMenu(KThing& item) override { return static_cast<FakeItem&>(item).menu; }
    bool isMenuEnabled(KThing& menu) override { return static_cast<FakeMenu&>(menu).enabled; }
    bool hasMenuBar() override { return menuBar; }
    KThing* getHelpMenu() override { return helpMenu; }
    bool hasAboutItem() override { return about; }
    KThing* getExitItem() override { return exitItem; }
    // Positions count from 1 and 0 means the item is not in the menu: with items a and b, b is at
    // offset 1 and gives 2.
    int32_t getItemPosition(KThing& menu, KThing& item) override
    {
        auto& list = static_cast<FakeMenu&>(menu).items;
        auto it = std::find(list.begin(), list.end(), &item);
        return it == list.end() ? 0 : static_cast<int32_t>(it - list.begin()) + 1;
    }
    int32_t getItemCount(KThing& menu) override
    {
        return static_cast<int32_t>(static_cast<FakeMenu&>(menu).items.size());
    }
    KThing* getPopupMenu() override { return popup; }
    KThing* findMenuWithNativeHandle(uintptr_t handle) override
    {
        KThing* found = nullptr;
        // The loop runs on after a match, so with equal handles the last menu wins, unlike the
        // item lookup by id.
        for (FakeMenu* menu : menus)
            if (menu->nativeHandle == handle)
                found = menu;
        return found;
    }
    KEvent* makeMenuEvent(int32_t type, KThing* menu, KThing* item) override
    {
        auto* event = new FakeMenuEvent();
        event->setType(type);
        event->menu = menu;
        event->item = item;
        return event;
    }
    // The drawing information is dropped; a test can check just which item data came in and
    // whether it was highlighted.
    void drawCustomMenuItem(uintptr_t itemData, const DrawItemInfoWin32&, bool highlighted) override
    {
        draws.push_back({ itemData, highlighted });
    }
    // Reports success for whatever item is asked about, with the sizes the test set, which are 0
    // by default.
    bool getCustomMenuItemSize(uintptr_t, uint32_t, int32_t& width, int32_t& height) override
    {
        width = customWidth;
        height = customHeight;
        return true;
    }
    KThing* findControl(platform::WindowHandle window) override
    {
        // A control whose native window was not set holds null and so matches a null handle.
        for (FakeControl* control : controls)
            if (control->native == window)
                return control;
        return nullptr;
    }
    KEventReturn processControlEvent(KThing& control, KNativeEvent& event) override
    {
        auto& fake = static_cast<FakeControl&>(control);
        fake.messages.push_back(event.getNativeEvent()->message);
        return fake.answer;
    }
    platform::WindowHandle getStandardDialogWindow() override { return standardDialog; }
    platform::WindowHandle getShownMenuBarWindow() override { return shownMenuBar; }

    // KInputRouting
    uint32_t getWindowFlags(KThing& window) override { return static_cast<FakeWindow&>(window).flags; }
    void localToGlobal(KThing& window, KWidePoint& point) override
    {
        auto& fake = static_cast<FakeWindow&>(window);
        point = KWidePoint(point.getX() + fake.originX, point.getY() + fake.originY);
    }
    platform::WindowHandle getNativeWindow(KThing& window) override
    {
        return static_cast<FakeWindow&>(window).native;
    }
};

// A mouse event as the application's hooks saw it.
struct SeenMouse {
    int32_t type;
    int32_t button;
    bool buttonDown;
    int32_t x;
    int32_t y;
    int32_t globalX;
    int32_t globalY;
    uint32_t modifiers;
    KThing* window;
    // The defaulted comparison goes field by field, with window compared by address, so whole
    // lists of events can be checked in one expectation.
    bool operator==(const SeenMouse&) const = default;
};

class MouseApplication : public TestApplication {
public:
    std::vector<SeenMouse> mouse;
    // Copies the values out of the event, so the record does not depend on the event living on.
    // hasWindow is asked before getWindow, and an event without a window is recorded with null.
    KEventReturn see(KMouseEvent& e)
    {
        mouse.push_back({ e.getType(), e.getButton(), e.isButtonDown(), e.getPosition().getX(),
            e.getPosition().getY(), e.getGlobalPosition().getX(), e.getGlobalPosition().getY(),
            e.getModifiers().getFlags(), e.hasWindow() ? &e.getWindow() : nullptr });
        return 1;
    }
    KEventReturn doMouseDown(KMouseEvent& e) override { return see(e); }
    KEventReturn doMouseMove(KMouseEvent& e) override { return see(e); }
    KEventReturn doMouseUp(KMouseEvent& e) override { return see(e); }
};

// An application, the fake services installed, and framework windows of
// the registered classes, each tied to a fake window through its user data.
class WindowFixture {
public:
    // The window classes are registered before addWindow can create windows by class name. The
    // shared lists are emptied because they may still hold entries from an earlier test.
    WindowFixture()
    {
        KClass::unregisterAll();
        application = new MouseApplication();
        registerKWindowClassesWin32();
        registerMacStyleMenuWindowClassWin32();
        registerSplashWindowClassWin32();
        setWindowServicesWin32(&services);
        setInputRouting(&services);
        dispatched().clear();
        windowAnswers().clear();
    }
    // The native windows go first, while the services and the held fakes are still in place, so
    // whatever their destruction sets off can still find them. The holds and the installed
    // pointers follow, and the application is released last.
    ~WindowFixture()
    {
        for (FakeWindow* w : services.windows)
            if (w->native)
                platform::destroyWindow(w->native);
        services.windows.clear();
        holders.clear();
        setWindowServicesWin32(nullptr);
        setInputRouting(nullptr);
        platform::NativeMessage m;
        // Runs until the queue is empty, which is another reason to destroy the windows
        // beforehand: one still shown keeps making paint messages.
        while (platform::peekMessage(m, nullptr, true)) { }
        KApplication::releaseApplication();
    }

    // Creates a native window of a registered class together with its fake. It is appended to the
    // back-to-front list, so the newest window counts as the frontmost.
    FakeWindow& addWindow(const char* className = "KWindowClass", int32_t x = 100, int32_t y = 50)
    {
        auto* w = new FakeWindow(className);
        w->originX = x;
        w->originY = y;
        platform::WindowCreation creation;
        creation.className = className;
        creation.style = platform::WS_OVERLAPPED | platform::WS_CAPTION | platform::WS_SYSMENU;
        creation.x = x;
        creation.y = y;
        creation.width = 200;
        creation.height = 150;
        w->native = platform::createWindow(creation);
        // The cast to KThing* comes before the cast to an integer, so that reading the value back
        // as a KThing* gives the right address whatever the base's offset. Messages sent during
        // creation arrive before this is set.
        platform::setUserData(w->native, reinterpret_cast<intptr_t>(static_cast<KThing*>(w)));
        services.windows.push_back(w);
        return hold(w);
    }

    // Keeps a fake object alive for the test: the framework's own holds
    // would otherwise end it when they let go.
    template <class T> T& hold(T* object)
    {
        holders.emplace_back(*object);
        return *object;
    }

    MouseApplication& app() { return *application; }

    FakeServices services;

private:
    MouseApplication* application;
    std::vector<KThingPtr> holders;
};

inline uintptr_t handleOf(platform::WindowHandle window) { return reinterpret_cast<uintptr_t>(window); }

}
