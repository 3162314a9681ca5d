#include "WidgetsFixture.h"

#include "ui/KDialog.h"
#include "ui/KDialogClassBinding.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <gtest/gtest.h>

using namespace widgetstest;

namespace {

class LabelColumnsTest : public ::testing::Test, public WidgetsFixture {
protected:
    LabelColumnsTest() { bindDialogClasses(); }
};

TEST_F(LabelColumnsTest, CompoundsStackedInAColumnWidenTheirLabelsAlike)
{
    KDialogPtr hold(new KDialog());
    KDialog& D = hold.getObject();
    D.setFrame(KGraphicRectangle(40, 40, 320, 140));
    D.setStandardButtons(0);
    // Two fields and a list in one column, a field elsewhere.
    KLabelEditTextControl* written = new KLabelEditTextControl();
    written->setLabel(KString("Geschrieben als:"));
    written->setLabelWidth(40);
    written->setFrame(KGraphicRectangle(16, 16, 200, 24));
    KLabelEditTextControl* spoken = new KLabelEditTextControl();
    spoken->setLabel(KString("Aus:"));
    spoken->setLabelWidth(40);
    spoken->setFrame(KGraphicRectangle(16, 48, 200, 24));
    KLabelPopUpListControl* voice = new KLabelPopUpListControl();
    voice->setLabel(KString("Stimme:"));
    voice->setLabelWidth(40);
    voice->appendItem(KString("Zeta"));
    voice->setFrame(KGraphicRectangle(16, 80, 200, 22));
    KLabelEditTextControl* apart = new KLabelEditTextControl();
    apart->setLabel(KString("Aus:"));
    apart->setLabelWidth(40);
    apart->setFrame(KGraphicRectangle(240, 48, 60, 24));
    for (KControl* C : std::initializer_list<KControl*> { written, spoken, voice, apart })
        D.addControl(*C);
    D.open(OpenAndShow);
    pump();

    EXPECT_GT(written->getLabelWidth(), 40);
    EXPECT_LE(written->getLabelControl().getFittingWidth(), written->getLabelWidth());
    // The column's parts start at one place, each as wide as it was.
    EXPECT_EQ(spoken->getLabelWidth(), written->getLabelWidth());
    EXPECT_EQ(voice->getLabelWidth(), written->getLabelWidth());
    EXPECT_EQ(spoken->getWidth(), written->getWidth());
    EXPECT_EQ(voice->getListControl().getWidth(), 200 - 40 - 6);
    // The field that stands apart keeps its label, and moved out of the
    // way of the widened one beside it.
    EXPECT_EQ(apart->getLabelWidth(), 40);
    EXPECT_GE(apart->getLeft(), spoken->getLeft() + spoken->getWidth());
    D.close();
}

}
