/*
 * Checks how a window finds, orders and removes its controls through its controls layer. The first
 * test builds two overlapping controls and a nested child, looks them up by point and by ID, then
 * changes their order and takes one out. The second checks that a getControl that finds nothing
 * reports error 18, and that without a layer hasControl answers false with no report.
 */
#include "ControlsFixture.h"

#include "controls/KPushButtonControl.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

using namespace controlstest;

namespace {

class WindowControlsTest : public ::testing::Test, public ControlsFixture { };

// Adds a newly made control and returns it by reference. The local pointer holds it until the
// window does, so the reference is good only while the window or another pointer keeps the
// control.
KControl& placed(KWindow& W, KControl* control, const KGraphicRectangle& frame, int32_t ID)
{
    KControlPtr hold(*control);
    control->setFrame(frame);
    control->setID(ID);
    W.addControl(*control);
    return *control;
}

}

TEST_F(WindowControlsTest, TheWindowReachesItsControlsThroughItsControlsLayer)
{
    ActionWindow& W = openWindow();
    KControl& lower = placed(W, new KPushButtonControl(), { 10, 10, 60, 20 }, 1);
    KControl& upper = placed(W, new WindowlessControl(), { 40, 10, 60, 20 }, 2);
    KControl& child = *new WindowlessControl();
    {
        KControlPtr hold(child);
        child.setFrame({ 2, 2, 10, 10 });
        child.setID(3);
        upper.addChild(child);
    }

    // The child inside upper is found by the searches below but is not a third entry here.
    EXPECT_EQ(W.getControls().getSize(), 2);
    EXPECT_TRUE(layerOf(W).containsControl(lower));
    EXPECT_TRUE(W.containsControl(lower));
    EXPECT_TRUE(W.containsControl(child));
    EXPECT_TRUE(lower.hasNativeControl());

    // Where both lie the later one is hit, until the first is brought to
    // the front; a point inside a child finds the child.
    KControlPtr found;
    // lower spans x 10 to 70 and upper 40 to 100, so x 60 lies in both and 90 in upper alone. The
    // child's frame is relative to upper, which puts it at x 42 to 52.
    ASSERT_TRUE(W.hasControl(KGraphicPoint(60, 25), found));
    EXPECT_EQ(found.getObjectPointer(), &upper);
    EXPECT_EQ(&W.getControl(KGraphicPoint(44, 14)), &child);
    W.bringControlToFront(lower);
    EXPECT_EQ(&W.getControl(KGraphicPoint(60, 25)), &lower);
    EXPECT_EQ(&W.getControl(KGraphicPoint(90, 15)), &upper);
    EXPECT_FALSE(W.hasControl(KGraphicPoint(200, 150)));

    ASSERT_TRUE(W.hasControl(3, found));
    EXPECT_EQ(found.getObjectPointer(), &child);
    EXPECT_EQ(&W.getControl(1), &lower);
    EXPECT_FALSE(W.hasControl(9));

    // Taking out the remembered focus element forgets it.
    KControlPtr keepLower(lower);
    W.setFocusElement(lower);
    W.removeControl(lower);
    // keepLower keeps the object alive here, so it can still be asked about its native control.
    EXPECT_FALSE(W.containsControl(lower));
    EXPECT_FALSE(W.hasFocusElement());
    EXPECT_FALSE(lower.hasNativeControl());
    EXPECT_EQ(W.getControls().getSize(), 1);
}

TEST_F(WindowControlsTest, MissingControlsAndAMissingControlsLayerAreReported)
{
    ActionWindow& W = openWindow();
    placed(W, new WindowlessControl(), { 10, 10, 60, 20 }, 1);
    ErrorRecorder errors;
    W.getControl(KGraphicPoint(200, 150));
    W.getControl(7);
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> {
            { 18, "KControl& KControlsLayer::getControl(KGraphicPoint& P) const" },
            { 18, "KControl& KControlsLayer::getControl(long ID) const" },
        }));

    // The reset layer still holds its controls, but the window no longer
    // reaches them.
    errors.clear();
    W.resetControlsLayer();
    EXPECT_FALSE(W.hasControl(1));
    EXPECT_FALSE(W.hasControl(KGraphicPoint(20, 15)));
    // Two reports are expected in all, so the hasControl calls above must have made none.
    W.getControl(1);
    W.getControls();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18 }));
}
