/*
 * Checks how KUiElementRouting hands mouse and key events to a layer, how it finds the layer and
 * window an element belongs to, and that it stays the installed input routing next to a window
 * manager. A recording layer receives the events: offerMouse or offerKey picks one hook by event
 * type, and the hook's answer travels back as the routing's result. The last test works on shared
 * static routing instead, so it resets that before each round and again at the end.
 */
#include "UiTestSupport.h"

#include "kernel/KActionEvent.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"
#include "ui/KUiElementRouting.h"
#include "ui/KWindow.h"
#include "ui/KWindowInputRouting.h"
#include "ui/KWindowManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using uitest::KThingPtrOf;

namespace {

// A layer whose hooks record their names and answer as told.
class HookLayer : public KLayer {
public:
    int32_t mouseEntered(KMouseEvent&) override { return hook("entered"); }
    int32_t mouseExited(KMouseEvent&) override { return hook("exited"); }
    int32_t mouseDown(KMouseEvent&) override { return hook("down"); }
    int32_t mouseDrag(KMouseEvent&) override { return hook("drag"); }
    int32_t mouseStillDown(KMouseEvent&) override { return hook("stillDown"); }
    int32_t mouseUp(KMouseEvent&) override { return hook("up"); }
    // The key hooks return bool, so the shared answer is reduced to zero or non-zero; the default
    // 4 becomes true.
    bool handleKeyEvent(KKeyEvent&) override { return hook("key") != 0; }
    bool handleFocusIn(KKeyEvent&) override { return hook("focusIn") != 0; }
    bool handleFocusOut(KKeyEvent&) override { return hook("focusOut") != 0; }

    int32_t hook(const char* name)
    {
        calls.push_back(name);
        return answer;
    }
    std::vector<std::string> calls;
    // Neither 0 nor 1, so a 4 from offerMouse shows that the hook's own number came back, not a
    // bool or a bare layer's 0.
    int32_t answer = 4;
};

TEST(LayerRoutingTest, EachMouseAndKeyTypeReachesItsLayerHook)
{
    // Declared first so that it is destroyed last, after the routing and the layer.
    uitest::ClassRegistration registration;
    KUiElementRouting routing;
    KThingPtrOf<HookLayer> layer(new HookLayer());

    // The index is the event type, so the order is the mapping under test: type 3 must reach
    // mouseDrag and record "drag".
    const char* mouseHooks[] = { "entered", "exited", "down", "drag", "stillDown", "up" };
    for (int32_t type = 0; type <= 5; ++type) {
        // One layer serves all rounds; without this the list would still hold the names of earlier
        // types. Comparing the whole list then also rules out a second hook call.
        layer->calls.clear();
        KMouseEvent event;
        event.setType(type);
        EXPECT_EQ(routing.offerMouse(*layer, event), 4) << type;
        EXPECT_EQ(layer->calls, (std::vector<std::string> { mouseHooks[type] })) << type;
    }
    const char* keyHooks[] = { "key", "focusIn", "focusOut" };
    for (int32_t type = 0; type <= 2; ++type) {
        layer->calls.clear();
        KKeyEvent event;
        event.setType(type);
        EXPECT_TRUE(routing.offerKey(*layer, event)) << type;
        EXPECT_EQ(layer->calls, (std::vector<std::string> { keyHooks[type] })) << type;
    }
}

TEST(LayerRoutingTest, BareLayerTakesNothing)
{
    uitest::ClassRegistration registration;
    KUiElementRouting routing;
    KLayerPtr layer(new KLayer());
    for (int32_t type = 0; type <= 5; ++type) {
        KMouseEvent event;
        event.setType(type);
        EXPECT_EQ(routing.offerMouse(*layer, event), 0) << type;
    }
    KKeyEvent key;
    EXPECT_FALSE(routing.offerKey(*layer, key));
    EXPECT_FALSE(routing.hitTest(*layer, KWidePoint(0, 0)));
    EXPECT_EQ(&layer->asLayer(), layer.getObjectPointer());
}

TEST(LayerRoutingTest, AnElementsLayerIsItsOwnOrItsNearestParents)
{
    uitest::ClassRegistration registration;
    KUiElementRouting routing;
    KThingPtrOf<KWindow> window(new KWindow());
    KLayerPtr layer(new KLayer());
    window->addLayer(*layer);
    KInteractiveElementPtr group(new KInteractiveElement());
    // Only the group gets a layer. The member has just a parent, so its lookup must climb one
    // step, and loose has neither and ends in null.
    group->setLayer(layer.getObjectPointer());
    KInteractiveElementPtr member(new KInteractiveElement());
    member->setParent(group.getObjectPointer());
    KInteractiveElementPtr loose(new KInteractiveElement());

    EXPECT_EQ(routing.getLayerOf(*member), layer.getObjectPointer());
    EXPECT_EQ(routing.getLayerOf(*group), layer.getObjectPointer());
    EXPECT_EQ(routing.getLayerOf(*loose), nullptr);
    EXPECT_TRUE(routing.isLayer(*layer));
    EXPECT_FALSE(routing.isLayer(*member));
    EXPECT_EQ(routing.getWindowOf(*layer), window.getObjectPointer());
    // The member's layer is in the window, yet the answer is null: getWindowOf does not go by way
    // of getLayerOf.
    EXPECT_EQ(routing.getWindowOf(*member), nullptr);
}

}

namespace {

TEST(LayerRoutingTest, ElementRoutingStaysInstalledBesideTheWindowManager)
{
    uitest::ClassRegistration registration;
    for (bool elementsFirst : { true, false }) {
        setInputRouting(nullptr);
        if (elementsFirst)
            installElementRouting();
        KWindowManager::createWindowManager();
        // With elementsFirst this is a second install, which must do no harm; otherwise it is the
        // first, made after the manager exists.
        installElementRouting();
        installWindowRouting();
        // A pointer cast gives null for a routing of another type, so this fails if the window
        // manager's routing has displaced the element routing.
        EXPECT_NE(dynamic_cast<KUiElementRouting*>(&getInputRouting()), nullptr) << elementsFirst;
        KWindowManager::destroyWindowManager();
    }
    // Both settings are static and outlive the test, so they go back to null for the tests that
    // follow.
    setInputRouting(nullptr);
    KActionEvent::setElementRoute(nullptr);
}

}
