#include "WidgetsFixture.h"

#include "support/MessageBoxAnswerer.h"
#include "widgets/KDisclosureControl.h"
#include "widgets/KWorkingControl.h"

#include <gtest/gtest.h>

using namespace widgetstest;

namespace {

class PlaceholderControlsTest : public ::testing::Test, public WidgetsFixture { };

TEST_F(PlaceholderControlsTest, PlacingOneShowsTheNoticeOnceAndMakesNoNativeWindow)
{
    struct Case {
        const char* className;
        const char* caption;
    };
    for (const Case& c : { Case { "KDisclosureControl", "void KDisclosureControl::createNativeControl()" },
             Case { "KWorkingControl", "void KWorkingControl::createNativeControl()" } }) {
        SCOPED_TRACE(c.className);
        KClass* cls = KClass::findClass(c.className);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->getSuperClass(), KClass::findClass("KControl"));
        KControlPtr control(static_cast<KControl*>(cls->createObject()));
        EXPECT_EQ(rect(control->getFrame()), "5,5,16,16");
        EXPECT_TRUE(control->isFocusable());
        MessageBoxAnswerer boxes;
        // Opening a window that already holds one, and placing one in an
        // open window: one notice each.
        auto* W = new ArrivalWindow();
        KWindowPtr hold(*W);
        held.push_back(hold);
        W->setFrame(KGraphicRectangle(50, 50, 200, 100));
        W->addControl(*control);
        W->open(OpenAndShow);
        KControlPtr second(static_cast<KControl*>(cls->createObject()));
        layerOf(*W).addControl(*second);
        pump();
        ASSERT_EQ(boxes.boxes().size(), 2u);
        for (const MessageBoxAnswerer::Box& box : boxes.boxes()) {
            EXPECT_EQ(box.text, c.caption);
            EXPECT_EQ(box.caption, "Not Yet Implemented!");
        }
        EXPECT_FALSE(control->hasNativeControl());
        EXPECT_FALSE(second->hasNativeControl());
        // Frame, state and children behave as any control's.
        control->setFrame(KGraphicRectangle(1, 2, 30, 40));
        EXPECT_EQ(rect(control->getFrame()), "1,2,30,40");
        control->disable();
        EXPECT_FALSE(control->isEnabled());
        W->close();
    }
    KWorkingControlPtr working(new KWorkingControl());
    working->startIndicator();
    working->stopIndicator();
    EXPECT_EQ(rect(working->getFrame()), "5,5,16,16");
    EXPECT_FALSE(working->hasNativeControl());
}

}
