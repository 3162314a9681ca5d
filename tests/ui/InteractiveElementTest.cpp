/*
 * Checks how an interactive element turns enable, show, select and mouse calls into a draw state,
 * redraw requests and posted actions. The fixture observes each result where it ends up: redraws
 * in a recording layer, actions in the event queue and the mouse repeat in the timer manager. Most
 * tests call the element's mouse methods directly, so they have to supply the sequence of
 * entering, pressing, leaving and releasing themselves. The last tests cover the links to parent
 * and layer, which are not owning, and the path of key events to interceptKey.
 */
#include "UiTestSupport.h"

#include "kernel/KActionEvent.h"
#include "kernel/KCursorManager.h"
#include "kernel/KEventQueue.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KTimerManager.h"
#include "support/ErrorRecorder.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using uitest::KThingPtrOf;
using uitest::RecordingLayer;
using uitest::Rect;

namespace {

// An element in a layer that records the redraw requests reaching it, with
// the event queue, the timer manager and the cursor manager in place so
// that posted actions and the mouse repeat can be seen.
class ElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        createEventQueue();
        KTimerManager::createTimerManager();
        KCursorManager::createCursorManager();
        layer = new RecordingLayer();
        element = new KInteractiveElement();
        element->setPosition(KWidePoint(10, 20));
        element->setSize(KWideSize(30, 40));
        // The layer is attached last, so setting position and size adds nothing to its redraw
        // record and the tests start with an empty one.
        element->setLayer(layer.getObjectPointer());
    }
    void TearDown() override
    {
        // The element doesn't keep the layer alive, so the link is cut before the members are
        // destroyed. The managers then go in the reverse order of their creation.
        element->resetLayer();
        KCursorManager::destroyCursorManager();
        KTimerManager::destroyTimerManager();
        destroyEventQueue();
    }

    // Tells whether an action of this kind is waiting, not how many.
    int32_t pending(int32_t kind) { return isEventPending(*KActionEvent::getStaticClass(), kind) ? 1 : 0; }
    // Lists the kinds in ascending order, whatever order they were posted in, so it can't show a
    // wrong sequence or a duplicate.
    std::vector<int32_t> pendingKinds()
    {
        std::vector<int32_t> kinds;
        for (int32_t kind = 1; kind <= 4; ++kind)
            if (pending(kind))
                kinds.push_back(kind);
        return kinds;
    }
    int32_t runningTimers() { return KTimerManager::getTimerManager().getTimerCount(); }
    // Replaces the whole set of wanted kinds. In these tests 1 is the press, 2 the drag, 3 the
    // repeat while the button is held and 4 the release.
    void wantOnly(std::initializer_list<uint32_t> kinds)
    {
        element->getActionKinds().removeAll();
        for (uint32_t kind : kinds)
            element->getActionKinds().add(kind);
    }

    void removeAllPendingActions()
    {
        // Replacing the queue drops everything in it, including events that are not actions.
        destroyEventQueue();
        createEventQueue();
    }

    uitest::ClassRegistration registration;
    KThingPtrOf<RecordingLayer> layer;
    KInteractiveElementPtr element;
    KMouseEvent mouse;
    // This point lies outside the element's own rectangle, which starts at (10, 20). That doesn't
    // matter: whether the mouse counts as inside follows from the mouseInside and mouseLeft calls,
    // not from the point.
    KWidePoint at { 5, 5 };
};

TEST_F(ElementTest, NewElementIsVisibleEnabledActiveAndWantsEveryAction)
{
    KInteractiveElementPtr fresh(new KInteractiveElement());
    // The exact default flags, so changing any default makes this line fail.
    EXPECT_EQ(fresh->getFlags().getFlags(), 0x1F384u);
    EXPECT_EQ(fresh->getState(), KInteractiveElement::Normal);
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_TRUE(fresh->isEnabled());
    EXPECT_TRUE(fresh->isActive());
    EXPECT_FALSE(fresh->isSelected());
    EXPECT_FALSE(fresh->isFocusable());
    for (uint32_t kind = 1; kind <= 4; ++kind)
        EXPECT_TRUE(fresh->getActionKinds().has(kind)) << kind;
    EXPECT_EQ(fresh->getPosition(), KWidePoint(0, 0));
    EXPECT_EQ(fresh->getSize(), KWideSize(0, 0));
    EXPECT_FALSE(fresh->hasLayer());
    EXPECT_FALSE(fresh->hasParent());
}

TEST_F(ElementTest, DrawStateRedrawsTheWholeElementOnlyWhenItChangesAndIsAsked)
{
    // A new element is in this state already, so nothing changes and no redraw is asked for.
    element->setDrawState(KInteractiveElement::Normal);
    EXPECT_TRUE(layer->redrawn.empty());

    element->setDrawState(KInteractiveElement::Rollover);
    ASSERT_EQ(layer->redrawn.size(), 1u);
    EXPECT_EQ(layer->redrawn[0], (Rect { 10, 20, 30, 40 }));

    // Without this flag the state still changes, but the layer hears nothing of it.
    element->getFlags().reset(KInteractiveElement::RedrawOnStateFlag);
    element->setDrawState(KInteractiveElement::Pressed);
    EXPECT_EQ(element->getState(), KInteractiveElement::Pressed);
    EXPECT_EQ(layer->redrawn.size(), 1u);
}

TEST_F(ElementTest, EnablingShowingAndActivatingGiveTheirDrawStates)
{
    enum Step { Enable, Disable, Show, Hide, Activate, Deactivate };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int32_t state;
        bool enabled;
        bool visible;
    };
    // State 0 is normal, 3 disabled and 4 hidden. Hidden wins over disabled: after Disable and
    // Hide the state is 4, and Enable leaves it there though the element is now enabled. Showing
    // works the state out again, so an element disabled in the meantime comes back as 3. Being
    // inactive has no state of its own and leaves 0 or 3.
    const Case cases[] = {
        { "disable", { Disable }, 3, false, true },
        { "disable then enable", { Disable, Enable }, 0, true, true },
        { "show a disabled element", { Disable, Hide, Show }, 3, false, true },
        { "enable a hidden element keeps it hidden", { Disable, Hide, Enable }, 4, true, false },
        { "disable a hidden element keeps it hidden", { Hide, Disable }, 4, false, false },
        { "show after hide", { Hide, Show }, 0, true, true },
        { "deactivate redraws normal", { Disable, Enable, Deactivate }, 0, true, true },
        { "deactivate a disabled element", { Disable, Deactivate }, 3, false, true },
        { "activate again", { Deactivate, Disable, Activate }, 3, false, true },
    };
    for (const Case& c : cases) {
        // A new element for each row, so no flags carry over from the steps of the row before.
        KInteractiveElementPtr E(new KInteractiveElement());
        for (Step s : c.steps) {
            switch (s) {
            case Enable:
                E->enable(true);
                break;
            case Disable:
                E->enable(false);
                break;
            case Show:
                E->show(true);
                break;
            case Hide:
                E->show(false);
                break;
            case Activate:
                E->activate(true);
                break;
            case Deactivate:
                E->activate(false);
                break;
            }
        }
        EXPECT_EQ(E->getState(), c.state) << c.name;
        EXPECT_EQ(E->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(E->isVisible(), c.visible) << c.name;
    }
}

TEST_F(ElementTest, SelectionRedrawsOnceAndNeedsAnEnabledElement)
{
    element->select(true);
    // The second call changes nothing and so asks for no second redraw.
    element->select(true);
    EXPECT_TRUE(element->isSelected());
    EXPECT_EQ(layer->redrawn, (std::vector<Rect> { { 10, 20, 30, 40 } }));

    element->disable();
    // Cleared after disabling, because that changes the draw state and asks for a redraw itself.
    // The check below should see only what deselect does.
    layer->redrawn.clear();
    element->deselect();
    EXPECT_TRUE(element->isSelected());
    EXPECT_TRUE(layer->redrawn.empty());

    element->enable();
    layer->redrawn.clear();
    element->select(false);
    EXPECT_FALSE(element->isSelected());
    EXPECT_EQ(layer->redrawn.size(), 1u);

    KInteractiveElementPtr disabled(new KInteractiveElement());
    disabled->disable();
    disabled->select(true);
    EXPECT_FALSE(disabled->isSelected());
}

TEST_F(ElementTest, UpdateBracketSetsAndClearsItsFlag)
{
    // The bracket is a flag and not a counter: after two begins a single endUpdate ends the
    // update, so nested brackets end with the innermost one.
    element->beginUpdate();
    element->beginUpdate();
    EXPECT_TRUE(element->isUpdating());
    element->endUpdate();
    EXPECT_FALSE(element->isUpdating());
}

TEST_F(ElementTest, ContainsPointUsesTheHoldersCoordinates)
{
    // The element covers columns 10 to 39 and rows 20 to 59, with the right and bottom edges
    // outside. In its own coordinates (5, 5) would lie inside, but the point is taken in those of
    // its holder.
    EXPECT_TRUE(element->containsPoint(KWidePoint(10, 20)));
    EXPECT_TRUE(element->containsPoint(KWidePoint(39, 59)));
    EXPECT_FALSE(element->containsPoint(KWidePoint(40, 20)));
    EXPECT_FALSE(element->containsPoint(KWidePoint(5, 5)));
}

TEST_F(ElementTest, PressReleasePostsTheWantedActions)
{
    struct Case {
        const char* name;
        std::initializer_list<uint32_t> wanted;
        bool releaseInside;
        std::vector<int32_t> posted;
    };
    // A release outside posts kind 4 only if the element also wants kind 2, the drag; with { 1, 4
    // } the press alone is posted. The first row wants all four kinds but gets just 1 and 4,
    // because no drag or repeat call is made.
    const Case cases[] = {
        { "released inside", { 1, 2, 3, 4 }, true, { 1, 4 } },
        { "released outside, plain button", { 1, 4 }, false, { 1 } },
        { "released outside, follows dragging", { 1, 2, 4 }, false, { 1, 4 } },
        { "only the release wanted", { 4 }, true, { 4 } },
        { "nothing wanted", {}, true, {} },
    };
    for (const Case& c : cases) {
        removeAllPendingActions();
        wantOnly(c.wanted);
        element->mouseInside(at, true);
        EXPECT_TRUE(element->mouseDown(at, mouse)) << c.name;
        if (!c.releaseInside)
            element->mouseLeft(at);
        element->mouseUp(at);
        EXPECT_EQ(pendingKinds(), c.posted) << c.name;
        // The list of kinds can't show duplicates, so the total is compared too: it fails if an
        // action was posted twice or another event slipped in.
        EXPECT_EQ(getPendingEventCount(), static_cast<int32_t>(c.posted.size())) << c.name;
        // The element is shared by all rows, so the mouse is taken out again before the next one.
        element->mouseLeft(at);
    }
}

TEST_F(ElementTest, DragAndRepeatPostOnlyWhenWanted)
{
    wantOnly({ 2, 3 });
    element->mouseDragged(at);
    element->mouseStillDown(at);
    EXPECT_EQ(pendingKinds(), (std::vector<int32_t> { 2, 3 }));
    // Without this the actions of the first half would still be waiting and hide the result of the
    // second.
    removeAllPendingActions();
    wantOnly({ 1 });
    element->mouseDragged(at);
    element->mouseStillDown(at);
    EXPECT_TRUE(pendingKinds().empty());
}

TEST_F(ElementTest, MouseRepeatRunsFromPressToReleaseInsideOrOutside)
{
    for (bool inside : { true, false }) {
        EXPECT_EQ(runningTimers(), 0);
        // The element still wants every action here, and so the repeat. The press starts one
        // timer, and the release has to stop it even if the mouse has left, or it would go on
        // running without a button held.
        element->mouseInside(at, true);
        element->mouseDown(at, mouse);
        EXPECT_EQ(runningTimers(), 1) << inside;
        if (!inside)
            element->mouseLeft(at);
        element->mouseUp(at);
        EXPECT_EQ(runningTimers(), 0) << inside;
        element->mouseLeft(at);
    }
    // Without kind 3 no repeat action is wanted, so the press starts no timer at all.
    wantOnly({ 1, 4 });
    element->mouseDown(at, mouse);
    EXPECT_EQ(runningTimers(), 0);
    element->mouseUp(at);
}

TEST_F(ElementTest, DrawStatesFollowTheMouse)
{
    element->mouseInside(at, true);
    EXPECT_EQ(element->getState(), KInteractiveElement::Rollover);
    element->mouseDown(at, mouse);
    EXPECT_EQ(element->getState(), KInteractiveElement::Pressed);
    EXPECT_TRUE(element->getFlags().isSet(KInteractiveElement::PressedFlag));
    // Leaving with the button held shows the normal look, but the press is remembered: coming back
    // shows Pressed again without a new mouseDown.
    element->mouseLeft(at);
    EXPECT_EQ(element->getState(), KInteractiveElement::Normal);
    element->mouseInside(at, true);
    EXPECT_EQ(element->getState(), KInteractiveElement::Pressed);
    // The mouse is still inside, so the release falls back to Rollover and not to Normal.
    element->mouseUp(at);
    EXPECT_EQ(element->getState(), KInteractiveElement::Rollover);
    EXPECT_FALSE(element->getFlags().isSet(KInteractiveElement::PressedFlag));
    // Passing false works like leaving and clears the flag as well.
    element->mouseInside(at, false);
    EXPECT_EQ(element->getState(), KInteractiveElement::Normal);
    EXPECT_FALSE(element->getFlags().isSet(KInteractiveElement::MouseInsideFlag));
}

TEST_F(ElementTest, KeepingThePressedStateSurvivesLeavingAndReentering)
{
    element->getFlags().set(KInteractiveElement::KeepsPressedStateFlag);
    element->mouseInside(at, true);
    element->mouseDown(at, mouse);
    // With this flag leaving doesn't change the look. The release then gives Normal and not
    // Rollover, because the mouse is outside by that time.
    element->mouseLeft(at);
    EXPECT_EQ(element->getState(), KInteractiveElement::Pressed);
    element->mouseUp(at);
    EXPECT_EQ(element->getState(), KInteractiveElement::Normal);
}

TEST_F(ElementTest, WithoutRolloverOrPressedLookTheStateStaysNormal)
{
    // Clearing both flags takes away the looks only; the mouse calls are made just as before.
    element->getFlags().reset(KInteractiveElement::ShowsRolloverFlag | KInteractiveElement::ShowsPressedFlag);
    element->mouseInside(at, true);
    EXPECT_EQ(element->getState(), KInteractiveElement::Normal);
    element->mouseDown(at, mouse);
    EXPECT_EQ(element->getState(), KInteractiveElement::Normal);
    element->mouseUp(at);
    EXPECT_EQ(element->getState(), KInteractiveElement::Normal);
}

TEST_F(ElementTest, DisabledHiddenOrInactiveElementsRefuseThePressAndRollover)
{
    struct Case {
        const char* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*make)(KInteractiveElement&);
        int32_t state;
    };
    const Case cases[] = {
        { "disabled", [](KInteractiveElement& E) { E.disable(); }, 3 },
        { "hidden", [](KInteractiveElement& E) { E.hide(); }, 4 },
        { "inactive", [](KInteractiveElement& E) { E.deactivate(); }, 0 },
    };
    for (const Case& c : cases) {
        removeAllPendingActions();
        KInteractiveElementPtr E(new KInteractiveElement());
        c.make(*E);
        E->mouseInside(at, true);
        EXPECT_EQ(E->getState(), c.state) << c.name;
        // A refused press answers false and has to leave no trace: no flag, no action and no timer
        // that a later release would need to stop.
        EXPECT_FALSE(E->mouseDown(at, mouse)) << c.name;
        EXPECT_EQ(E->getState(), c.state) << c.name;
        EXPECT_FALSE(E->getFlags().isSet(KInteractiveElement::PressedFlag)) << c.name;
        EXPECT_TRUE(pendingKinds().empty()) << c.name;
        EXPECT_EQ(runningTimers(), 0) << c.name;
    }
}

TEST_F(ElementTest, RedrawRequestsClimbThroughEveryParentToTheLayer)
{
    KInteractiveElementPtr outer(new KInteractiveElement());
    outer->setPosition(KWidePoint(100, 200));
    outer->setLayer(layer.getObjectPointer());
    KInteractiveElementPtr inner(new KInteractiveElement());
    inner->setPosition(KWidePoint(7, 8));
    // The inner element has both a parent and a layer, and the request has to take the way through
    // the parent. Going straight to the layer would lose the offset (100, 200) and give (11, 14)
    // for the first rectangle.
    inner->setParent(outer.getObjectPointer());
    inner->setLayer(layer.getObjectPointer());
    KInteractiveElementPtr innermost(new KInteractiveElement());
    innermost->setPosition(KWidePoint(1, 2));
    innermost->setSize(KWideSize(5, 6));
    innermost->setParent(inner.getObjectPointer());

    innermost->invalidateRect(KWideRectangle(3, 4, 10, 11));
    innermost->invalidate();
    // Each level adds its own position: x is 3 + 1 + 7 + 100 = 111 and y is 4 + 2 + 8 + 200 = 214.
    // The requested size 10 x 11 arrives uncut, although the element is only 5 x 6. The second
    // entry is the whole element, from (0, 0) within itself.
    EXPECT_EQ(layer->redrawn, (std::vector<Rect> { { 111, 214, 10, 11 }, { 108, 210, 5, 6 } }));
}

TEST_F(ElementTest, ElementWithoutHoldersDropsRedrawsAndReportsMissingHolders)
{
    KInteractiveElementPtr alone(new KInteractiveElement());
    alone->setSize(KWideSize(4, 4));
    // There is no parent or layer to pass the redraw to, so both calls must simply return.
    alone->setDrawState(KInteractiveElement::Rollover);
    alone->invalidate();

    ErrorRecorder errors;
    alone->getLayer();
    alone->getParent();
    // The reports include the full signature of the reporting function, so renaming it or changing
    // its type breaks this check.
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KNativePtr::getNativePtr() const" },
            { 18, "KThing& KNativePtr::getNativePtr() const" } }));

    // The pointers start out filled, which shows that a failed lookup empties them and doesn't
    // just leave them alone.
    KLayerPtr outLayer(layer.getObjectPointer());
    EXPECT_FALSE(alone->getLayer(outLayer));
    EXPECT_FALSE(outLayer.hasObject());
    KInteractiveElementPtr outParent(element);
    EXPECT_FALSE(alone->getParent(outParent));
    EXPECT_FALSE(outParent.hasObject());
}

TEST_F(ElementTest, HoldersAreNotKeptAliveByTheirElements)
{
    const int32_t before = layer->getReferenceCount();
    KInteractiveElementPtr child(new KInteractiveElement());
    child->setLayer(layer.getObjectPointer());
    child->setParent(element.getObjectPointer());
    // An unchanged count means that the child holds no reference to its layer. Whoever links the
    // two must therefore cut the link before the layer goes, as TearDown does.
    EXPECT_EQ(layer->getReferenceCount(), before);
    EXPECT_TRUE(child->hasParent());
    EXPECT_EQ(&child->getParent(), element.getObjectPointer());
    KLayerPtr found;
    EXPECT_TRUE(child->getLayer(found));
    EXPECT_TRUE(found == layer.getObject());
    // Setting a null layer has the same effect as resetting it.
    child->setLayer(nullptr);
    child->resetParent();
    EXPECT_FALSE(child->hasLayer());
    EXPECT_FALSE(child->hasParent());
}

TEST_F(ElementTest, KeyFilterEventsReachInterceptKey)
{
    // Answers true to every key, so an answer of false from handleEvent shows that interceptKey
    // was not asked.
    struct Filter : KInteractiveElement {
        bool interceptKey(KKeyEvent& event) override
        {
            seen = event.getKeyCode();
            return true;
        }
        int32_t seen = 0;
    };
    KThingPtrOf<Filter> filter(new Filter());
    KKeyEvent key;
    key.setKeyCode('a');
    EXPECT_TRUE(filter->handleEvent(key));
    EXPECT_EQ(filter->seen, 'a');
    // An event of another type is not passed on to interceptKey and counts as unhandled.
    KMouseEvent notAKey;
    EXPECT_FALSE(filter->handleEvent(notAKey));
}

}
