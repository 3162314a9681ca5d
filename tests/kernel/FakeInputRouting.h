/*
 * Lets a test drive input routing against windows, layers and elements built by hand, then read
 * back the order in which they were asked. Routing answers the KInputRouting queries from the
 * public fields of FakeWindow and FakeLayer, while offerMouse and offerKey log the offer and look
 * up the target's answer by event type. RecordingApplication writes to the same list, so one
 * comparison of log() shows how object and application hooks interleave. A test makes a Fixture,
 * fills routing.windows and the windows' layers, and keeps those objects alive while calls can
 * reach them.
 */
#pragma once

#include "core/KThing.h"
#include "core/KThingPtr.h"
#include "core/KWidePoint.h"
#include "kernel/KApplication.h"
#include "kernel/KInputRouting.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "platform/EventLoop.h"

#include <map>
#include <string>
#include <vector>

// Stand-ins for the window layer's layers, windows and elements: each
// records every hook that reaches it in one shared log as "name:hook", and
// answers what the test sets.
namespace fakeinput {

// The static outlives a test, so entries stay until Fixture clears them. Being inline, the
// function shares one vector among all translation units that include the header.
inline std::vector<std::string>& log()
{
    static std::vector<std::string> entries;
    return entries;
}

// Types 0 to 5 index the table, so 2 gives "down", while -1 or 6 gives "?" instead of reading
// outside the array.
inline const char* mouseHook(int32_t type)
{
    static const char* names[] = { "enter", "leave", "down", "move", "still", "up" };
    return type >= 0 && type <= 5 ? names[type] : "?";
}

// The same bounds rule for three types: a type 1 event offered to an object named "a" is logged as
// "a:focusIn".
inline const char* keyHook(int32_t type)
{
    static const char* names[] = { "key", "focusIn", "focusOut" };
    return type >= 0 && type <= 2 ? names[type] : "?";
}

struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    // The right and bottom edges lie outside: with x = 10 and w = 5, 10 to 14 are in and 15 is
    // not. Adjacent rectangles therefore share no point, and the default empty one contains
    // nothing.
    bool contains(const KWidePoint& p) const
    {
        return p.getX() >= x && p.getX() < x + w && p.getY() >= y && p.getY() < y + h;
    }
};

class FakeWindow;

// The common base lets offerMouse and offerKey treat windows, layers and elements alike through a
// single cast.
class FakeObject : public KThing {
public:
    explicit FakeObject(std::string n)
        : name(std::move(n))
    {
    }
    std::string name;
    // A type without an entry is answered 0.
    std::map<int32_t, int32_t> mouseAnswers; // by mouse-event type
    // A type without an entry is answered false.
    std::map<int32_t, bool> keyAnswers; // by key-event type
};

// An element or a layer; a layer has a window and a hit rectangle (window
// coordinates).
class FakeLayer : public FakeObject {
public:
    using FakeObject::FakeObject;
    // True by default, so a test making a plain element has to clear this as well as set its
    // layer; getLayerOf ignores the layer field while this is true.
    bool isLayer = true;
    FakeLayer* layer = nullptr; // the layer of a plain element
    FakeWindow* window = nullptr;
    Rect hit;
    platform::WindowHandle nativeControl = nullptr;
};

// A window at an origin on the screen, with its layers bottom first.
class FakeWindow : public FakeObject {
public:
    using FakeObject::FakeObject;
    Rect frame; // screen coordinates
    std::vector<FakeLayer*> layers;
    uint32_t flags = 0;
    bool dialog = false;
    FakeObject* defaultButton = nullptr;
    FakeObject* cancelButton = nullptr;
    KThingPtr focusElement;
    bool minimized = false;
    platform::WindowHandle native = nullptr;
};

class Routing : public KInputRouting {
public:
    // The order matters: findWindowAt returns the first hit, and getWindowBelow takes the next
    // index as the window beneath.
    std::vector<FakeWindow*> windows; // front first

    // Null comes back both for a layer itself and for an object that is no FakeLayer, such as a
    // window.
    KThing* getLayerOf(KThing& element) override
    {
        auto* e = dynamic_cast<FakeLayer*>(&element);
        return e && !e->isLayer ? e->layer : nullptr;
    }
    bool isLayer(KThing& object) override
    {
        auto* e = dynamic_cast<FakeLayer*>(&object);
        return e && e->isLayer;
    }
    KThing* getWindowOf(KThing& layer) override
    {
        auto* l = dynamic_cast<FakeLayer*>(&layer);
        return l ? l->window : nullptr;
    }
    bool hitTest(KThing& layer, const KWidePoint& point) override
    {
        auto* l = dynamic_cast<FakeLayer*>(&layer);
        return l && l->hit.contains(point);
    }
    platform::WindowHandle getControlNativeWindow(KThing& element) override
    {
        auto* l = dynamic_cast<FakeLayer*>(&element);
        return l ? l->nativeControl : nullptr;
    }
    // The log entry is made before the answer is looked up, so a target that answers 0 still shows
    // up. The reference cast throws std::bad_cast if the target is not a FakeObject.
    int32_t offerMouse(KThing& target, KMouseEvent& event) override
    {
        auto& o = dynamic_cast<FakeObject&>(target);
        log().push_back(o.name + ":" + mouseHook(event.getType()));
        auto it = o.mouseAnswers.find(event.getType());
        return it == o.mouseAnswers.end() ? 0 : it->second;
    }
    bool offerKey(KThing& target, KKeyEvent& event) override
    {
        auto& o = dynamic_cast<FakeObject&>(target);
        log().push_back(o.name + ":" + keyHook(event.getType()));
        auto it = o.keyAnswers.find(event.getType());
        return it != o.keyAnswers.end() && it->second;
    }
    uint32_t getWindowFlags(KThing& window) override { return win(window).flags; }
    // Changes the point in place: with the frame at (100, 50), global (130, 70) becomes (30, 20).
    // localToGlobal adds the same origin back.
    void globalToLocal(KThing& window, KWidePoint& p) override
    {
        p.set(p.getX() - win(window).frame.x, p.getY() - win(window).frame.y);
    }
    void localToGlobal(KThing& window, KWidePoint& p) override
    {
        p.set(p.getX() + win(window).frame.x, p.getY() + win(window).frame.y);
    }
    // The point is already in window coordinates, so the rectangle starts at 0, 0 and takes just
    // the size from the frame; using the frame's own origin would count the offset twice.
    bool boundsContain(KThing& window, const KWidePoint& p) override
    {
        const Rect& f = win(window).frame;
        return Rect { 0, 0, f.w, f.h }.contains(p);
    }
    int32_t getLayerCount(KThing& window) override { return static_cast<int32_t>(win(window).layers.size()); }
    KThing* getLayerAt(KThing& window, int32_t i) override
    {
        // An index past the end makes at() throw, and so does a negative one, which turns into a
        // huge size_t.
        return win(window).layers.at(static_cast<size_t>(i));
    }
    KThing* findLayerAt(KThing& window, const KWidePoint& p) override
    {
        auto& layers = win(window).layers;
        // Layers are stored bottom first, so walking backwards makes the topmost win where hit
        // rectangles overlap.
        for (auto it = layers.rbegin(); it != layers.rend(); ++it)
            if ((*it)->hit.contains(p))
                return *it;
        return nullptr;
    }
    platform::WindowHandle getNativeWindow(KThing& window) override { return win(window).native; }
    // The log names the window but not the element; which element was chosen has to be read from
    // focusElement.
    void setFocusElement(KThing& window, KThing& element) override
    {
        log().push_back(win(window).name + ":setFocusElement");
        win(window).focusElement.setObject(element);
    }
    // Moving the focus is logged and nothing more: focusElement keeps its value here and in
    // focusPreviousElement.
    void focusNextElement(KThing& window) override { log().push_back(win(window).name + ":focusNext"); }
    void focusPreviousElement(KThing& window) override
    {
        log().push_back(win(window).name + ":focusPrevious");
    }
    bool isDialog(KThing& window) override { return win(window).dialog; }
    KThing* getDefaultButton(KThing& window) override { return win(window).defaultButton; }
    KThing* getCancelButton(KThing& window) override { return win(window).cancelButton; }
    int32_t pressButton(KThing& button) override
    {
        log().push_back(dynamic_cast<FakeObject&>(button).name + ":pressed");
        return 1;
    }
    KThing* findWindowAt(const KWidePoint& p) override
    {
        // Hits are judged by the frame alone; the minimized field and the flags play no part.
        for (FakeWindow* w : windows)
            if (w->frame.contains(p))
                return w;
        return nullptr;
    }
    KThing* getFrontWindow() override { return windows.empty() ? nullptr : windows.front(); }
    KThing* getWindowBelow(KThing& window) override
    {
        // Writing the bound as i + 1 < size() avoids the unsigned wrap that size() - 1 would have
        // on an empty list. The last window and an unknown one both give null.
        for (size_t i = 0; i + 1 < windows.size(); ++i)
            if (windows[i] == &window)
                return windows[i + 1];
        return nullptr;
    }

private:
    // The reference cast throws on anything that is not a FakeWindow, so a layer passed where a
    // window belongs fails at once.
    static FakeWindow& win(KThing& w) { return dynamic_cast<FakeWindow&>(w); }
};

// The application's hooks record into the same log.
class RecordingApplication : public KApplication {
public:
    KEventReturn doMouseEnter(KMouseEvent&) override { return note("app:enter", 0); }
    KEventReturn doMouseLeave(KMouseEvent&) override { return note("app:leave", 0); }
    // mouseAnswer governs down, move, still and up; the enter, leave, key, focus and clipboard
    // hooks answer 0 whatever it holds.
    KEventReturn doMouseDown(KMouseEvent&) override { return note("app:down", mouseAnswer); }
    KEventReturn doMouseMove(KMouseEvent&) override { return note("app:move", mouseAnswer); }
    KEventReturn doMouseStillDown(KMouseEvent&) override { return note("app:still", mouseAnswer); }
    KEventReturn doMouseUp(KMouseEvent&) override { return note("app:up", mouseAnswer); }
    KEventReturn doKey(KKeyEvent&) override { return note("app:key", 0); }
    KEventReturn doFocusIn(KKeyEvent&) override { return note("app:focusIn", 0); }
    KEventReturn doFocusOut(KKeyEvent&) override { return note("app:focusOut", 0); }
    KEventReturn doClipboardChanged(KApplicationEvent&) override { return note("app:clipboardChanged", 0); }
    KEventReturn note(const char* hook, KEventReturn answer)
    {
        log().emplace_back(hook);
        return answer;
    }
    KEventReturn mouseAnswer = 0;
};

// An application made fresh for each test, the routing installed, the log
// emptied; everything undone at the end.
class Fixture {
public:
    Fixture()
    {
        KClass::unregisterAll();
        application = new RecordingApplication();
        setInputRouting(&routing);
        log().clear();
    }
    // The routing is uninstalled while the member still exists, so the installed pointer does not
    // outlive it. Pending messages are drained before the application is released.
    ~Fixture()
    {
        setInputRouting(nullptr);
        platform::NativeMessage m;
        // Bounded: a window still shown keeps making paint messages.
        for (int i = 0; i < 1000 && platform::peekMessage(m, nullptr, true); ++i) { }
        KApplication::releaseApplication();
    }
    RecordingApplication* application;
    Routing routing;
};

}
