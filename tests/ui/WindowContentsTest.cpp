/*
 * Exercises a window's contents: the stacking of its layers, hit testing, keyboard focus, dialog
 * buttons, the path of action events and the controls edit mode. The fixture sets up the event
 * queue, the managers and the input routing that the tests share, then makes one window active.
 * Tests fill that window with layers and elements, drive it by direct calls, key events or routed
 * actions, and compare what the recording layer, window and routing have noted. Because the
 * managers and the routing are reached through global functions, they must exist before the window
 * is used and are taken down after the test.
 */
#include "UiTestSupport.h"

#include "core/KBag.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/KActionEvent.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "support/ErrorRecorder.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"
#include "ui/KUiElementRouting.h"
#include "ui/KWindow.h"
#include "ui/KWindowContents.h"
#include "ui/KWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using uitest::KThingPtrOf;

namespace {

// A layer that offers its visible, enabled, focusable elements to the
// focus search, as the controls layer does, and claims a rectangle.
class FocusLayer : public KLayer {
public:
    // The default rectangle has no width or height, so a layer made without one never claims a
    // point.
    explicit FocusLayer(KGraphicRectangle claimed = KGraphicRectangle(0, 0, 0, 0))
        : hit(claimed)
    {
    }
    // Elements are offered to the focus search in the order they are added here. The returned
    // reference lets a test hide or disable the element afterwards, which counts from the next
    // search on.
    KInteractiveElement& add(const char* name, bool focusable = true)
    {
        auto* E = new KInteractiveElement();
        E->setName(KString(name));
        if (focusable)
            E->getFlags().set(KInteractiveElement::FocusableFlag);
        E->setLayer(this);
        elements.append(*E);
        return *E;
    }
    // Appends to the bag without emptying it, so the elements of several layers can be gathered in
    // one bag.
    void collectFocusable(KBag& B) override
    {
        for (int32_t i = 0; i < elements.getSize(); ++i) {
            // The cast holds because add() puts nothing but KInteractiveElement objects into the
            // bag.
            auto& E = static_cast<KInteractiveElement&>(elements.getAt(i));
            if (E.isVisible() && E.isEnabled() && E.isFocusable())
                B.append(E);
        }
    }
    bool hitTest(const KGraphicPoint& P) override
    {
        // The right and bottom edges are outside. A rectangle (50, 50, 100, 100) claims 50 to 149
        // on both axes, so 149 hits and 150 misses.
        return P.getX() >= hit.getX() && P.getX() < hit.getX() + hit.getWidth() && P.getY() >= hit.getY()
            && P.getY() < hit.getY() + hit.getHeight();
    }
    bool handleAction(KActionEvent&) override
    {
        // Logged before the answer, so an action the layer refuses still leaves its trace.
        log.push_back("layer");
        return takesAction;
    }

    KBag elements;
    KGraphicRectangle hit;
    std::vector<std::string> log;
    bool takesAction = false;
};

// A window whose key and action hooks record what reaches them.
class TestWindow : public KWindow {
public:
    // Takes the key whatever it is. An entry in keys therefore means that nothing earlier on the
    // path consumed the event.
    bool doKey(KKeyEvent& E) override
    {
        keys.push_back(E.getKeyCode());
        return true;
    }
    bool doAction(KActionEvent&) override
    {
        actions++;
        return takesAction;
    }
    std::vector<int32_t> keys;
    int32_t actions = 0;
    bool takesAction = false;
};

// The element routing, with the front window and the button press as the
// test sets them.
class TestRouting : public KUiElementRouting {
public:
    // Null until a test sets it. Together with getWindowBelow(), which finds nothing, this makes
    // the routing see one window at most.
    KThing* getFrontWindow() override { return front; }
    KThing* getWindowBelow(KThing&) override { return nullptr; }
    // Notes the button's address instead of running the press, so a test can tell which button was
    // chosen by comparing pointers.
    int32_t pressButton(KThing& button) override
    {
        pressed.push_back(&button);
        return 1;
    }
    KThing* front = nullptr;
    std::vector<KThing*> pressed;
};

// The argument must really be a KInteractiveElement, since the cast is unchecked. The length is
// passed along, so the text need not end in a null character.
std::string nameOf(const KThing& E)
{
    const KString& name = static_cast<const KInteractiveElement&>(E).getName();
    return std::string(name.getText(), static_cast<size_t>(name.getLength()));
}

class WindowContentsTest : public ::testing::Test {
protected:
    // Runs after the members are constructed, so the classes are already registered. The window is
    // created here and not as a member initializer because the managers have to come first.
    void SetUp() override
    {
        createEventQueue();
        createKeyboardManager();
        KWindowManager::createWindowManager();
        setInputRouting(&routing);
        window = new TestWindow();
        KWindowManager::getWindowManager().setActiveWindow(*window);
    }
    void TearDown() override
    {
        // The window member is still held at this point and is let go later, when the fixture is
        // destroyed.
        releaseKeyboardManager();
        KWindowManager::destroyWindowManager();
        // The routing is a member of the fixture, so the global pointer to it must be cleared
        // before the fixture goes.
        setInputRouting(nullptr);
        destroyEventQueue();
    }

    // Each call places the new layer above those added before. The returned holder keeps the layer
    // usable after removeLayer().
    KThingPtrOf<FocusLayer> addFocusLayer(KGraphicRectangle claimed = KGraphicRectangle(0, 0, 0, 0))
    {
        KThingPtrOf<FocusLayer> L(new FocusLayer(claimed));
        window->addLayer(*L);
        return L;
    }
    // An empty string stands for no focus. The manager is asked first whether it has an element,
    // so the getter isn't called without one.
    std::string focused()
    {
        return getKeyboardManager().hasFocusElement() ? nameOf(getKeyboardManager().getFocusElement()) : "";
    }
    // Callers check the focus or the records right after this returns, so they rely on the key
    // being handled within sendEvent().
    void pressKey(int32_t code, bool shift = false)
    {
        auto* key = new KKeyEvent();
        key->setKeyCode(code);
        if (shift)
            key->getModifiers().set(KKeyEvent::ShiftDown);
        sendEvent(*key);
    }
    // Lists the layers from bottom to top.
    std::vector<KThing*> layerList()
    {
        std::vector<KThing*> list;
        for (int32_t i = 0; i < window->getLayers().getSize(); ++i)
            list.push_back(&window->getLayers().getAt(i));
        return list;
    }

    // Declared first and so destroyed last: the classes stay registered until the window and the
    // routing are gone.
    uitest::ClassRegistration registration;
    TestRouting routing;
    KThingPtrOf<TestWindow> window;
};

TEST_F(WindowContentsTest, AddedLayersStayBelowTheTwoStandardLayers)
{
    KLayer& controls = window->getControlsLayer();
    KLayer& drag = window->getDragObjectsLayer();
    EXPECT_EQ(layerList(), (std::vector<KThing*> { &controls, &drag }));

    KLayerPtr first(new KLayer());
    KLayerPtr second(new KLayer());
    window->addLayer(*first);
    window->addLayer(*second);
    // Adding a layer that is already in the window neither duplicates nor moves it: first stays
    // below second.
    window->addLayer(*first);
    EXPECT_EQ(layerList(), (std::vector<KThing*> { &*first, &*second, &controls, &drag }));
    for (KThing* L : layerList())
        EXPECT_EQ(static_cast<KLayer*>(L)->getWindowPointer(), window.getObjectPointer());

    window->removeLayer(*second);
    EXPECT_FALSE(second->hasWindow());
    EXPECT_FALSE(window->containsLayer(*second));
    // Removing a layer that is no longer there changes nothing.
    window->removeLayer(*second);
    EXPECT_EQ(layerList(), (std::vector<KThing*> { &*first, &controls, &drag }));
}

TEST_F(WindowContentsTest, ResetControlsLayerLeavesTheLayerInTheList)
{
    KLayerPtr old(window->getControlsLayer());
    // Clears the window's reference to its controls layer, while the layer itself stays in the
    // list and keeps its window.
    window->resetControlsLayer();
    EXPECT_FALSE(window->hasControlsLayer());
    EXPECT_TRUE(window->containsLayer(*old));
    EXPECT_EQ(old->getWindowPointer(), window.getObjectPointer());

    ErrorRecorder errors;
    window->getControlsLayer();
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" } }));
    // Starts out filled, so the check below proves that a failed lookup empties the holder.
    KLayerPtr out(*old);
    EXPECT_FALSE(window->getControlsLayer(out));
    EXPECT_FALSE(out.hasObject());

    KLayerPtr replacement(new KLayer());
    window->setControlsLayer(*replacement);
    EXPECT_EQ(&window->getControlsLayer(), replacement.getObjectPointer());
    // The replacement goes to the end of the list, which puts it above the drag layer too.
    EXPECT_EQ(layerList().back(), replacement.getObjectPointer());
    EXPECT_EQ(replacement->getWindowPointer(), window.getObjectPointer());
}

TEST_F(WindowContentsTest, HitTestAsksTheLayersFromTheTopDown)
{
    KThingPtrOf<FocusLayer> low = addFocusLayer(KGraphicRectangle(0, 0, 100, 100));
    KThingPtrOf<FocusLayer> high = addFocusLayer(KGraphicRectangle(50, 50, 100, 100));

    struct Case {
        int16_t x, y;
        FocusLayer* expected;
    };
    // The low layer covers 0 to 99 and the high one 50 to 149. The point (60, 60) lies in both and
    // goes to the high layer, while (300, 10) lies in neither.
    const Case cases[]
        = { { 10, 10, &*low }, { 60, 60, &*high }, { 140, 140, &*high }, { 300, 10, nullptr } };
    ErrorRecorder errors;
    for (const Case& c : cases) {
        KGraphicPoint P(c.x, c.y);
        KLayerPtr found;
        EXPECT_EQ(window->getLayer(P, found), c.expected != nullptr) << c.x << "," << c.y;
        EXPECT_EQ(found.getObjectPointer(), c.expected) << c.x << "," << c.y;
        EXPECT_EQ(window->hasLayer(P), c.expected != nullptr);
    }
    // A miss is an ordinary answer for the form that fills a holder and for hasLayer(). The form
    // that returns a reference has nothing to return, so it reports an error.
    EXPECT_TRUE(errors.empty());

    KGraphicPoint nowhere(300, 10);
    window->getLayer(nowhere);
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KLayer& KWindow::getLayer(KGraphicPoint& P) const" } }));
}

TEST_F(WindowContentsTest, LayerBoundsAreTheWindowsDrawingBounds)
{
    KLayerPtr outside(new KLayer());
    // Without a window the bounds are empty. Once added, the layer takes the 400 by 250 bounds of
    // a window whose size the test never sets.
    EXPECT_TRUE(outside->getBounds() == KGraphicRectangle(0, 0, 0, 0));
    window->addLayer(*outside);
    EXPECT_TRUE(outside->getBounds() == KGraphicRectangle(0, 0, 400, 250));
}

TEST_F(WindowContentsTest, FocusableElementsListTheTopLayerFirst)
{
    KThingPtrOf<FocusLayer> low = addFocusLayer();
    KThingPtrOf<FocusLayer> high = addFocusLayer();
    low->add("a");
    low->add("b");
    high->add("c");
    high->add("hidden").hide();
    low->add("plain", false);

    KBag B;
    // A leftover entry, to show that the window empties the bag before it collects. If it stayed,
    // the names below would not match.
    B.append(*low);
    window->getFocusableElements(B);
    std::vector<std::string> names;
    for (int32_t i = 0; i < B.getSize(); ++i)
        names.push_back(nameOf(B.getAt(i)));
    // The high layer gives c and leaves out the hidden element; the low layer then gives a and b,
    // without the unfocusable one.
    EXPECT_EQ(names, (std::vector<std::string> { "c", "a", "b" }));
}

TEST_F(WindowContentsTest, TabMovesTheFocusCyclicallySkippingDisabledElements)
{
    KThingPtrOf<FocusLayer> L = addFocusLayer();
    KInteractiveElement& first = L->add("first");
    L->add("disabled").disable();
    L->add("second");
    L->add("last");

    struct Case {
        const char* from;
        bool shift;
        const char* to;
    };
    // The ring is first, second, last. Tab from last wraps to first, and Shift-Tab from first
    // wraps to last.
    const Case cases[] = {
        { "first", false, "second" },
        { "second", false, "last" },
        { "last", false, "first" },
        { "first", true, "last" },
        { "second", true, "first" },
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < L->elements.getSize(); ++i)
            if (nameOf(L->elements.getAt(i)) == c.from)
                getKeyboardManager().setFocusElement(L->elements.getAt(i));
        // Stops the test if the starting focus is wrong, since the move would then prove nothing.
        ASSERT_EQ(focused(), c.from);
        pressKey(kKeyTab, c.shift);
        EXPECT_EQ(focused(), c.to) << c.from << (c.shift ? " shift" : "");
        // The window remembers the element that last had the focus.
        EXPECT_EQ(nameOf(window->getFocusElement()), c.to);
    }
    EXPECT_TRUE(window->hasFocusElement());
    (void)first;
}

TEST_F(WindowContentsTest, TabWithOneFocusableElementKeepsTheFocus)
{
    KThingPtrOf<FocusLayer> L = addFocusLayer();
    getKeyboardManager().setFocusElement(L->add("only"));
    pressKey(kKeyTab);
    EXPECT_EQ(focused(), "only");
    pressKey(kKeyTab, true);
    EXPECT_EQ(focused(), "only");
}

TEST_F(WindowContentsTest, WithoutAFocusElementTabMovesNothingButFocusNextTakesTheFirst)
{
    KThingPtrOf<FocusLayer> L = addFocusLayer();
    L->add("first");
    L->add("second");
    pressKey(kKeyTab);
    EXPECT_EQ(focused(), "");
    window->focusNextElement();
    EXPECT_EQ(focused(), "first");
    getKeyboardManager().clearFocus();
    // Without a focus, going backwards also lands on the first element, not on the last.
    window->focusPreviousElement();
    EXPECT_EQ(focused(), "first");
}

TEST_F(WindowContentsTest, FocusMovesOnlyInTheActiveWindow)
{
    KThingPtrOf<FocusLayer> L = addFocusLayer();
    L->add("first");
    L->add("second");
    KThingPtrOf<TestWindow> other(new TestWindow());
    // Tried first with another window active and then with none; in both cases the focus calls
    // must do nothing.
    KWindowManager::getWindowManager().setActiveWindow(*other);
    window->focusFirstElement();
    window->focusNextElement();
    EXPECT_EQ(focused(), "");
    KWindowManager::getWindowManager().resetActiveWindow();
    window->focusNextElement();
    EXPECT_EQ(focused(), "");
}

TEST_F(WindowContentsTest, RememberedElementGetsTheFocusBackUnlessItWasHiddenOrDisabled)
{
    struct Case {
        const char* name;
        void (*change)(KInteractiveElement&);
        const char* expected;
    };
    const Case cases[] = {
        { "unchanged", [](KInteractiveElement&) {}, "second" },
        { "hidden", [](KInteractiveElement& E) { E.hide(); }, "first" },
        { "disabled", [](KInteractiveElement& E) { E.disable(); }, "first" },
    };
    for (const Case& c : cases) {
        KThingPtrOf<FocusLayer> L = addFocusLayer();
        L->add("first");
        KInteractiveElement& second = L->add("second");
        getKeyboardManager().setFocusElement(second);
        ASSERT_EQ(&window->getFocusElement(), &second) << c.name;
        // Clearing the keyboard focus leaves the window's memory intact. The element is changed
        // only afterwards, so restoreFocus() has to check its state itself.
        getKeyboardManager().clearFocus();
        c.change(second);
        window->restoreFocus();
        EXPECT_EQ(focused(), c.expected) << c.name;
        EXPECT_EQ(nameOf(window->getFocusElement()), c.expected) << c.name;
        // Each case builds its own layer, so focus, memory and layer are all undone before the
        // next one.
        getKeyboardManager().clearFocus();
        window->resetFocusElement();
        window->removeLayer(*L);
    }
}

TEST_F(WindowContentsTest, RememberedElementOfAnotherWindowIsForgotten)
{
    KThingPtrOf<FocusLayer> mine = addFocusLayer();
    mine->add("mine");
    KThingPtrOf<TestWindow> other(new TestWindow());
    KThingPtrOf<FocusLayer> theirs(new FocusLayer());
    other->addLayer(*theirs);
    // Sets what the window remembers, not the keyboard focus. The element's layer belongs to the
    // other window, so the search falls back to this window's first focusable element.
    window->setFocusElement(theirs->add("theirs"));
    window->focusRememberedElement();
    EXPECT_EQ(focused(), "mine");
}

TEST_F(WindowContentsTest, KeyboardFocusIsDroppedOnlyWhenItIsInTheWindow)
{
    KThingPtrOf<FocusLayer> L = addFocusLayer();
    KThingPtrOf<TestWindow> other(new TestWindow());
    KThingPtrOf<FocusLayer> theirs(new FocusLayer());
    other->addLayer(*theirs);
    KInteractiveElement& elsewhere = theirs->add("elsewhere");

    EXPECT_FALSE(window->hasKeyboardFocus());
    getKeyboardManager().setFocusElement(L->add("here"));
    EXPECT_TRUE(window->hasKeyboardFocus());
    EXPECT_FALSE(other->hasKeyboardFocus());
    // The focus lies in the first window, so dropping it through the other one has no effect.
    other->dropKeyboardFocus();
    EXPECT_EQ(focused(), "here");
    window->dropKeyboardFocus();
    EXPECT_EQ(focused(), "");

    getKeyboardManager().setFocusElement(elsewhere);
    EXPECT_FALSE(window->hasKeyboardFocus());
    // Before the other window and its layer go.
    getKeyboardManager().clearFocus();
}

TEST_F(WindowContentsTest, ReturnAndEscapePressTheDialogsButtons)
{
    KThingPtrOf<FocusLayer> L = addFocusLayer();
    KInteractiveElement& ok = L->add("ok");
    KInteractiveElement& cancel = L->add("cancel");
    routing.front = window.getObjectPointer();

    struct Case {
        const char* name;
        // Tells dialogs from ordinary windows; it has nothing to do with the KLayer objects in the
        // window.
        int32_t windowLayer;
        bool buttons;
        int32_t key;
        KThing* pressed;
    };
    const Case cases[] = {
        { "Return in a dialog", KWindow::DialogLayer, true, kKeyReturn, &ok },
        { "Escape in a dialog", KWindow::DialogLayer, true, kKeyEscape, &cancel },
        { "Return without buttons", KWindow::DialogLayer, false, kKeyReturn, nullptr },
        { "Return in an ordinary window", KWindow::OrdinaryLayer, true, kKeyReturn, nullptr },
        { "another key in a dialog", KWindow::DialogLayer, true, 'x', nullptr },
    };
    for (const Case& c : cases) {
        // The window and the routing serve all cases, so records and buttons are reset each time.
        routing.pressed.clear();
        window->keys.clear();
        window->setWindowLayer(c.windowLayer);
        window->resetDefaultButton();
        window->resetCancelButton();
        if (c.buttons) {
            window->setDefaultButton(ok);
            window->setCancelButton(cancel);
        }
        pressKey(c.key);
        // A key either presses a button or reaches doKey(), never both. Return in an ordinary
        // window reaches doKey() even though a default button is set.
        if (c.pressed) {
            EXPECT_EQ(routing.pressed, (std::vector<KThing*> { c.pressed })) << c.name;
            EXPECT_TRUE(window->keys.empty()) << c.name;
        } else {
            EXPECT_TRUE(routing.pressed.empty()) << c.name;
            EXPECT_EQ(window->keys, (std::vector<int32_t> { c.key })) << c.name;
        }
    }
}

TEST_F(WindowContentsTest, ButtonGettersReportEmptyMembers)
{
    ErrorRecorder errors;
    window->getDefaultButton();
    window->getCancelButton();
    window->getFocusElement();
    // One report for each of the three empty members.
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18, 18 }));
    KInteractiveElementPtr out(new KInteractiveElement());
    EXPECT_FALSE(window->getDefaultButton(out));
    EXPECT_FALSE(out.hasObject());
}

TEST_F(WindowContentsTest, ActionEventsClimbFromTheElementToTheWindow)
{
    struct Element : KInteractiveElement {
        bool handleAction(KActionEvent&) override
        {
            // The log pointer must be set before an event is routed here, as it is used unchecked.
            log->push_back(nameOf(*this));
            return takes;
        }
        std::vector<std::string>* log = nullptr;
        bool takes = false;
    };
    struct Case {
        const char* taker;
        std::vector<std::string> seen;
        int32_t windowActions;
        KEventReturn answer;
    };
    // The climb ends at the first taker. With outer as taker, inner is asked and refuses, outer
    // accepts, and neither layer nor window hears of it. With no taker the window is still asked
    // once and the answer is 0.
    const Case cases[] = {
        { "inner", { "inner" }, 0, 1 },
        { "outer", { "inner", "outer" }, 0, 1 },
        { "layer", { "inner", "outer", "layer" }, 0, 1 },
        { "window", { "inner", "outer", "layer" }, 1, 1 },
        { "nobody", { "inner", "outer", "layer" }, 1, 0 },
    };
    for (const Case& c : cases) {
        KThingPtrOf<FocusLayer> L = addFocusLayer();
        std::vector<std::string> log;
        KThingPtrOf<Element> outer(new Element());
        outer->setName(KString("outer"));
        outer->setLayer(L.getObjectPointer());
        KThingPtrOf<Element> inner(new Element());
        inner->setName(KString("inner"));
        // The inner element gets a parent but no layer of its own, so the way to the layer leads
        // through outer.
        inner->setParent(outer.getObjectPointer());
        inner->log = outer->log = &log;
        const std::string taker = c.taker;
        inner->takes = taker == "inner";
        outer->takes = taker == "outer";
        L->takesAction = taker == "layer";
        window->takesAction = taker == "window";
        window->actions = 0;

        KActionEvent event;
        KEventReturn answer = routeActionToElement(event, *inner);
        // The layer writes to its own log, so its entries are joined to those of the elements
        // before the comparison.
        for (const std::string& s : L->log)
            log.push_back(s);
        EXPECT_EQ(log, c.seen) << c.taker;
        EXPECT_EQ(window->actions, c.windowActions) << c.taker;
        EXPECT_EQ(answer, c.answer) << c.taker;
        window->removeLayer(*L);
    }
}

TEST_F(WindowContentsTest, ControlsEditModeSwitchesOnceEachWay)
{
    // Static, so that the lambdas can reach the counters without a capture. They outlive the test
    // run and are therefore set to zero first.
    static int begun = 0;
    static int ended = 0;
    begun = ended = 0;
    setControlsEditSteps([](KWindow&) { begun++; }, [](KWindow&) { ended++; });
    // Ending a mode that was never begun must not run the end step.
    window->endControlsEditMode();
    EXPECT_EQ(ended, 0);
    window->setControlsEditMode(true);
    // The mode is already on, so the begin step isn't run again and the count stays at 1.
    window->beginControlsEditMode();
    EXPECT_EQ(begun, 1);
    EXPECT_TRUE(window->isInControlsEditMode());
    window->setControlsEditMode(false);
    window->endControlsEditMode();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(window->isInControlsEditMode());
    // The steps are set globally, not per window, so they are removed for the tests that follow.
    setControlsEditSteps(nullptr, nullptr);
}

}
