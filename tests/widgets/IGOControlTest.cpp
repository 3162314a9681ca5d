#include "GraphicObjectsFixture.h"
#include "ProbeObject.h"

#include "kernel/KNativeEvent.h"
#include "support/ErrorRecorder.h"
#include "widgets/KIGOControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace widgetstest;

namespace {

using Log = std::vector<std::string>;

int liveThings = 0;

// A registered class whose objects are no graphic objects and count
// themselves, so a test sees the control let go of what it made.
class CountedThing : public KThing {
public:
    CountedThing() { ++liveThings; }
    ~CountedThing() override { --liveThings; }
    static KThing* make() { return new CountedThing(); }
};

class IGOControlTest : public ::testing::Test, public GraphicObjectsFixture {
protected:
    IGOControlTest() { KIGOControl::registerClass("KIGOControl", KControl::getStaticClass(), 1); }

    // A control at (30, 40) of 100 x 60 in an open window, hosting a probe.
    KIGOControl& hosted(ActionWindow& W, ProbeObjectPtr& probe, Log* log = nullptr)
    {
        probe.setObject(*new ProbeObject(log));
        KIGOControl& C = place(W, new KIGOControl(), KGraphicRectangle(30, 40, 100, 60));
        C.setIGO(*probe);
        return C;
    }
    static int32_t send(KIGOControl& C, KWindow& W, int32_t type, int32_t x, int32_t y)
    {
        KEventPtr E = mouseAt(W, type, x, y);
        KMouseEvent& M = static_cast<KMouseEvent&>(E.getObject());
        switch (type) {
        case KMouseEvent::Entered:
            return C.mouseEnter(M);
        case KMouseEvent::Left:
            return C.mouseLeave(M);
        case KMouseEvent::ButtonDown:
            return C.mouseDown(M);
        case KMouseEvent::Moved:
            return C.mouseMove(M);
        case KMouseEvent::StillDown:
            return C.mouseStillDown(M);
        default:
            return C.mouseUp(M);
        }
    }
};

TEST_F(IGOControlTest, InstallingPlacesTheRootAtTheOriginAtTheControlsSizeThen)
{
    ActionWindow& W = openWindow();
    ProbeObjectPtr probe;
    KIGOControl& C = hosted(W, probe);
    EXPECT_TRUE(C.getFlags().isSet(KInteractiveElement::ShowsRolloverFlag));
    EXPECT_FALSE(C.isFramed());
    EXPECT_EQ(probe->getPosition(), KWidePoint(0, 0));
    EXPECT_EQ(probe->getSize(), KWideSize(100, 60));
    EXPECT_EQ(probe->getParentPointer(), &C);
    C.setSize(KGraphicSize(150, 90));
    EXPECT_EQ(probe->getSize(), KWideSize(100, 60)) << "resizing later leaves the root's size";
    KInteractiveGraphicObjectPtr out;
    EXPECT_TRUE(C.getIGO(out));
    EXPECT_EQ(out.getObjectPointer(), probe.getObjectPointer());

    // By name, no root; resetting without one changes nothing.
    KThingPtr made(KClass::findClass("KIGOControl")->createObject());
    KIGOControl& empty = static_cast<KIGOControl&>(made.getObject());
    EXPECT_FALSE(empty.hasIGO());
    empty.resetIGO();
    EXPECT_FALSE(empty.getIGO(out));
    EXPECT_FALSE(out.hasObject());
    ErrorRecorder errors;
    empty.getIGO();
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" } }));
}

TEST_F(IGOControlTest, MadeFromAClassItInstallsOnlyAGraphicObjectAndLetsGoOfAnythingElse)
{
    KIGOControlPtr withImage(new KIGOControl(*KImageIGO::getStaticClass()));
    ASSERT_TRUE(withImage->hasIGO());
    EXPECT_EQ(withImage->getIGO().getClass(), KImageIGO::getStaticClass());
    EXPECT_EQ(withImage->getIGO().getReferenceCount(), 2) << "held by the control alone";

    KClass* counted = KClass::registerClass("CountedThing", KThing::getStaticClass(), &CountedThing::make, 1);
    liveThings = 0;
    KIGOControlPtr withOther(new KIGOControl(*counted));
    EXPECT_FALSE(withOther->hasIGO());
    EXPECT_EQ(liveThings, 0);
}

// The root's way back to the control is cleared whenever the control stops
// hosting it: replaced, reset, or the control gone.
TEST_F(IGOControlTest, AReplacedResetOrOrphanedRootNoLongerNamesTheControl)
{
    ProbeObjectPtr first(new ProbeObject()), second(new ProbeObject());
    {
        KIGOControlPtr C(new KIGOControl());
        C->setIGO(*first);
        C->setIGO(*second);
        EXPECT_FALSE(first->hasParent()) << "replaced";
        EXPECT_EQ(second->getParentPointer(), C.getObjectPointer());
        C->setIGO(*second);
        EXPECT_EQ(second->getParentPointer(), C.getObjectPointer()) << "the same root again keeps its link";
        C->resetIGO();
        EXPECT_FALSE(second->hasParent()) << "reset";
        EXPECT_FALSE(C->hasIGO());
        C->setIGO(*first);
    }
    EXPECT_FALSE(first->hasParent()) << "the control is gone";
    EXPECT_EQ(first->getReferenceCount(), 2);
}

TEST_F(IGOControlTest, MousePointsReachTheRootInItsOwnCoordinates)
{
    ActionWindow& W = openWindow();
    Log log;
    ProbeObjectPtr probe;
    KIGOControl& C = hosted(W, probe, &log);
    // The root sits 10 px in: object point = window point - (30, 40) - (10, 5).
    probe->setPosition(KWidePoint(10, 5));
    probe->setSize(KWideSize(50, 40));

    const MouseStep steps[] = {
        { KMouseEvent::Entered, 32, 42, 0, nullptr }, // in the control, off the root
        { KMouseEvent::Entered, 45, 50, 1, "probe inside 5,5" },
        { KMouseEvent::Moved, 46, 51, 1, "probe moved 6,6" },
        { KMouseEvent::Moved, 35, 42, 0, nullptr }, // off the root, button up: no left
        { KMouseEvent::ButtonDown, 35, 42, 0, nullptr }, // a press beside the root
        { KMouseEvent::ButtonDown, 50, 55, 4, "probe down 10,10" },
        { KMouseEvent::Moved, 200, 150, 1, "probe drag 160,105" },
        { KMouseEvent::StillDown, 200, 150, 0, "probe still 160,105" },
        { KMouseEvent::ButtonUp, 200, 150, 0, "probe up 160,105" }, // released outside
        { KMouseEvent::ButtonDown, 50, 55, 4, "probe down 10,10" },
        { KMouseEvent::ButtonUp, 52, 57, 1, "probe up 12,12|probe inside 12,12" },
        { KMouseEvent::Left, 35, 45, 1, "probe left -5,0" },
    };
    for (const MouseStep& s : steps) {
        SCOPED_TRACE(std::to_string(s.type) + " at " + std::to_string(s.x) + "," + std::to_string(s.y));
        log.clear();
        EXPECT_EQ(send(C, W, s.type, s.x, s.y), s.answer);
        EXPECT_EQ(joined(log), s.told ? s.told : "");
    }

    // A refused press is not captured.
    probe->acceptsPress = false;
    EXPECT_EQ(send(C, W, KMouseEvent::ButtonDown, 50, 55), 0);

    // Without a root every handler answers 0.
    C.resetIGO();
    for (int32_t type = KMouseEvent::Entered; type <= KMouseEvent::ButtonUp; ++type)
        EXPECT_EQ(send(C, W, type, 50, 55), 0) << type;
}

// Leaving the control tells the root where the mouse left in the same
// coordinates as every other call, the control's place taken off.
TEST_F(IGOControlTest, LeavingTellsTheRootAPointInItsOwnCoordinates)
{
    ActionWindow& W = openWindow();
    Log log;
    ProbeObjectPtr probe;
    KIGOControl& C = hosted(W, probe, &log);
    EXPECT_EQ(send(C, W, KMouseEvent::Left, 130, 70), 1);
    EXPECT_EQ(log, (Log { "probe left 100,30" }));
}

// Through the window's controls layer: the press is captured, so the drag
// and the release far outside the control still come to it.
TEST_F(IGOControlTest, AnAcceptedPressCapturesTheMouseThroughTheControlsLayer)
{
    ActionWindow& W = openWindow();
    Log log;
    ProbeObjectPtr probe;
    hosted(W, probe, &log);
    EXPECT_EQ(mouse(W, KMouseEvent::ButtonDown, 40, 50), 4);
    mouse(W, KMouseEvent::Moved, 250, 180);
    mouse(W, KMouseEvent::ButtonUp, 250, 180);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "probe down 10,10");
    EXPECT_NE(std::find(log.begin(), log.end(), "probe drag 220,140"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "probe up 220,140"), log.end());
}

TEST_F(IGOControlTest, ActionsOfTheTreeArePostedAgainAsTheControlsOwn)
{
    ActionWindow& W = openWindow();
    ActionLog actions;
    W.log = &actions;
    W.answer = true;
    ProbeObjectPtr probe;
    KIGOControl& C = hosted(W, probe);
    // A child deep in the tree acts; the action climbs to the root and on.
    KThingPtrOf<KArrangementIGO> tree(new KArrangementIGO());
    ProbeObjectPtr leaf(new ProbeObject());
    tree->addIGO(*leaf, KWidePoint(0, 0), KWideSize(10, 10));
    C.setIGO(*tree);
    for (uint32_t kind : { 1u, 4u }) {
        leaf->getActionKinds().add(kind);
        leaf->act(kind);
    }
    pump();
    EXPECT_EQ(actions, (ActionLog { "window:1", "window:4" }));
    // Keys and focus are neither forwarded nor taken.
    KKeyEvent key;
    EXPECT_FALSE(C.handleKeyEvent(key));
    EXPECT_FALSE(C.handleFocusIn(key));
    EXPECT_FALSE(C.handleFocusOut(key));
}

TEST_F(IGOControlTest, TheRootIsDrawnIntoTheControlOrInsideItsFrame)
{
    ActionWindow& W = openWindow();
    pump();
    ProbeObjectPtr probe;
    KIGOControl& C = hosted(W, probe);
    pump();
    probe->drawnInto.clear();
    C.draw();
    ASSERT_EQ(probe->drawnInto.size(), 1u);
    EXPECT_EQ(rectText(probe->drawnInto[0]), "0,0,100,60");
    EXPECT_EQ(pixel(C, 0, 0), platform::rgb(255, 0, 0));

    C.setFramed(true);
    C.draw();
    EXPECT_EQ(rectText(probe->drawnInto.back()), "2,2,96,56");
    EXPECT_NE(pixel(C, 0, 0), platform::rgb(255, 0, 0)) << "the raised frame";
    EXPECT_EQ(pixel(C, 2, 2), platform::rgb(255, 0, 0));
    // Hit testing still starts at the root's own place.
    Log log;
    probe->log = &log;
    EXPECT_EQ(send(C, W, KMouseEvent::ButtonDown, 31, 41), 4);
    EXPECT_EQ(log, (Log { "probe down 1,1" }));

    // An erase is answered without erasing while a root covers the control,
    // and done by the base without one.
    const auto erase = [&] {
        KNativeMessageRecord record;
        record.window = reinterpret_cast<uintptr_t>(getControlHWNDWin32(C));
        record.message = platform::WM_ERASEBKGND;
        KNativeEventPtr hold(*makeNativeEventWin32(record));
        auto& E = static_cast<KNativeEvent&>(hold.getObject());
        C.processNativeEvent(E);
        return E.getResult();
    };
    EXPECT_EQ(erase(), 1);
    EXPECT_EQ(pixel(C, 50, 30), platform::rgb(255, 0, 0));
    C.resetIGO();
    erase();
    EXPECT_NE(pixel(C, 50, 30), platform::rgb(255, 0, 0));
}

}
