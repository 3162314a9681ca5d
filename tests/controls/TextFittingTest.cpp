/*
 * Checks that opening a dialog makes room for texts that don't fit: the control widens, what
 * stands beside it moves right, and the dialog grows to hold the row. The tests build a small
 * dialog around one control, note the frames, open it, pump messages and compare. Widths of text
 * depend on the font, so most checks are relations such as "at least" or a kept gap, and exact
 * numbers appear where nothing should move or a margin is fixed.
 */
#include "DialogFixture.h"

#include "controls/KCheckBoxControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KRadioButtonControl.h"
#include "controls/KRadioButtonGroup.h"
#include "controls/KStaticTextNativeControl.h"
#include "kernel/KNativeDisplay.h"
#include "platform/NativeControls.h"

#include <gtest/gtest.h>

using namespace controlstest;
using namespace dialogtest;

namespace {

// The edge is the first pixel past the control: x 16 and width 60 give 76.
int32_t rightOf(const KGraphicRectangle& R) { return int32_t(R.getX()) + R.getWidth(); }

// A dialog of client size 300 x 160: a control at (16, 16), a neighbour 8
// pixels to its right and a button under it, OK and Cancel along the
// bottom.
class RowDialog : public KDialog {
public:
    RowDialog() { setFrame(KGraphicRectangle(60, 60, 300, 160)); }
};

// The two pointers refer to controls of the dialog made last, so a second makeDialog in one test
// replaces them. The earlier dialogs stay alive in the held list.
class TextFittingTest : public ::testing::Test, public DialogFixture {
protected:
    // Lays out the row around the given control. A control 60 wide ends at 76, so its neighbour
    // starts at 84.
    RowDialog& makeDialog(KControl& First)
    {
        auto* D = new RowDialog();
        held.emplace_back(*D);
        // Must come before the neighbour is placed, since the neighbour's position is worked out
        // from this frame.
        First.setPosition(KGraphicPoint(16, 16));
        D->addControl(First);
        neighbour = new KPushButtonControl();
        neighbour->setTitle(KString("Go"));
        neighbour->setFrame(KGraphicRectangle(static_cast<int16_t>(rightOf(First.getFrame()) + 8), 16, 40, 20));
        D->addControl(*neighbour);
        below = new KPushButtonControl();
        below->setTitle(KString("Below"));
        // At y 60 it is clear of a row 20 high, which ends at 36, and of a two-line label, which
        // ends at 52, so widening in the row has no reason to move it.
        below->setFrame(KGraphicRectangle(16, 60, 60, 20));
        D->addControl(*below);
        return *D;
    }
    // The standard buttons come back as interactive elements, which have no frame to ask for here.
    // The cast throws if one isn't a control, which fails the test.
    static KControl& control(KInteractiveElement& E) { return dynamic_cast<KControl&>(E); }

    KPushButtonControl* neighbour = nullptr;
    KPushButtonControl* below = nullptr;
};

// The makers return a new control at the origin; makeDialog moves it into place and adds it to the
// dialog.
KControl* button(const char* Title, int16_t Width)
{
    auto* made = new KPushButtonControl();
    made->setTitle(KString(Title));
    made->setFrame(KGraphicRectangle(0, 0, Width, 20));
    return made;
}

KControl* checkBox(const char* Title, int16_t Width)
{
    auto* made = new KCheckBoxControl();
    made->setTitle(KString(Title));
    made->setFrame(KGraphicRectangle(0, 0, Width, 20));
    return made;
}

// One line of height, or two.
KControl* label(const char* Text, int16_t Width, int16_t Height)
{
    auto* made = new KStaticTextNativeControl();
    made->setText(KString(Text));
    made->setFrame(KGraphicRectangle(0, 0, Width, Height));
    return made;
}

// Runs the same layout with three kinds of control, all 60 wide with a longer text.
TEST_F(TextFittingTest, ATextWiderThanItsFrameGrowsItAndWhatStandsBesideItMakesRoom)
{
    struct Case {
        const char* what;
        // A plain function pointer with two arguments. A label also needs a height, so its case
        // wraps the maker in a lambda without captures, which converts to this type.
        KControl* (*make)(const char*, int16_t);
        const char* text;
        int16_t width;
    };
    const Case cases[] = {
        { "button", button, "Geschwindigkeit testen", 60 },
        { "check box", checkBox, "Sprachausgabe verwenden", 60 },
        { "one-line label", [](const char* T, int16_t W) { return label(T, W, 16); }, "Couleur de surlignage:", 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KControl* first = c.make(c.text, c.width);
        RowDialog& D = makeDialog(*first);
        // Taken before opening, because opening is what changes the layout.
        const KGraphicRectangle belowBefore = below->getFrame();
        const int16_t height = first->getHeight();
        D.open(OpenAndShow);
        pump();
        EXPECT_GT(first->getWidth(), c.width);
        // The new width has to be enough for the text, not just larger than before.
        EXPECT_LE(first->getFittingWidth(), first->getWidth());
        EXPECT_EQ(first->getHeight(), height);
        // The neighbour keeps its gap; what is not beside it stays.
        EXPECT_EQ(neighbour->getLeft(), rightOf(first->getFrame()) + 8);
        EXPECT_EQ(below->getFrame(), belowBefore);
        // The dialog holds the row with its margin, the standard buttons at
        // its right edge.
        const int32_t width = D.getFrameRectangle().getWidth();
        // A lower bound, as the row needs this much but other parts of the dialog may ask for
        // more.
        EXPECT_GE(width, rightOf(neighbour->getFrame()) + 16);
        EXPECT_EQ(rightOf(control(D.getCancelButton()).getFrame()), width - 10);
        EXPECT_EQ(control(D.getCancelButton()).getLeft() - rightOf(control(D.getOKButton()).getFrame()), 10);
        // Closes this dialog before the next case builds its own.
        D.close();
    }
}

// The counterpart to the test above: with nothing too narrow, no frame may change by even a pixel.
TEST_F(TextFittingTest, ALayoutWhoseTextsFitIsLeftAsItWas)
{
    KControl* first = button("OK", 80);
    RowDialog& D = makeDialog(*first);
    const KGraphicRectangle firstBefore = first->getFrame(), neighbourBefore = neighbour->getFrame();
    D.open(OpenAndShow);
    pump();
    EXPECT_EQ(first->getFrame(), firstBefore);
    EXPECT_EQ(neighbour->getFrame(), neighbourBefore);
    EXPECT_EQ(D.getFrameRectangle().getWidth(), 300);
    // In a width of 300 Cancel ends at 290, so the two buttons and the gap of 10 between them fill
    // 100 to 290.
    EXPECT_EQ(control(D.getOKButton()).getLeft(), 100);
}

// A label high enough for two lines is measured wrapped. Three labels with one text show it: one
// that fits as it is, one that must grow, and one with a single line to compare against.
TEST_F(TextFittingTest, ALabelGivenTwoLinesWrapsWithinThemBeforeItGrows)
{
    // Two words that fit two lines of 90 pixels, one of them wider than 50.
    KControl* roomy = label("Dimensioni dei nuovi", 90, 36);
    RowDialog& D = makeDialog(*roomy);
    D.open(OpenAndShow);
    pump();
    EXPECT_EQ(roomy->getWidth(), 90);
    EXPECT_LE(roomy->getFittingWidth(), 90);
    D.close();

    // 20 pixels are too few for even one of the words, so wrapping alone can't help here.
    KControl* narrow = label("Dimensioni dei nuovi", 20, 36);
    RowDialog& E = makeDialog(*narrow);
    E.open(OpenAndShow);
    pump();
    // Wider, but no wider than the longer line of two needs.
    EXPECT_GT(narrow->getWidth(), 20);
    EXPECT_LE(narrow->getFittingWidth(), narrow->getWidth());
    EXPECT_EQ(narrow->getHeight(), 36);
    // With height for one line the whole text must stand in a row, which gives the upper measure
    // for the label above.
    KControl* oneLine = label("Dimensioni dei nuovi", 20, 16);
    RowDialog& F = makeDialog(*oneLine);
    F.open(OpenAndShow);
    pump();
    // Both dialogs are still held, so the two widths can be compared side by side.
    EXPECT_LT(narrow->getWidth(), oneLine->getWidth());
}

// Follows growth from the inside out: the button widens, then its group, then the group's
// neighbour moves.
TEST_F(TextFittingTest, RadioButtonsWidenTheirGroupAndAControlAddedToAnOpenDialogFindsRoom)
{
    auto* group = new KRadioButtonGroup();
    group->setTitle(KString("Mode:"));
    group->setFrame(KGraphicRectangle(0, 0, 120, 50));
    auto* radio = new KRadioButtonControl();
    // The literal is split because a hex escape takes as many hex digits as follow, and the "c" of
    // "cran" would be read as one. The later escape is followed by "s" and needs no split.
    radio->setTitle(KString("Plein \xE9" "cran avec changement de r\xE9solution"));
    radio->setFrame(KGraphicRectangle(16, 20, 90, 20));
    group->addButton(*radio);
    RowDialog& D = makeDialog(*group);
    D.open(OpenAndShow);
    pump();
    EXPECT_LE(radio->getFittingWidth(), radio->getWidth());
    // The button's frame is relative to its group, so its right edge can be compared with the
    // group's width, with a margin of 8.
    EXPECT_GE(group->getWidth(), rightOf(radio->getFrame()) + 8);
    EXPECT_EQ(neighbour->getLeft(), rightOf(group->getFrame()) + 8);

    // As a dialog adds a button beside its OK once open.
    auto* late = new KPushButtonControl();
    late->setTitle(KString("Erweiterte Funktionen..."));
    late->setFrame(KGraphicRectangle(16, control(D.getOKButton()).getTop(), 40, 20));
    // Adding to an open dialog fits the control during the call, so the checks follow without a
    // pump.
    D.addControl(*late);
    EXPECT_LE(late->getFittingWidth(), late->getWidth());
    // The new button starts on the same line as OK and must not run into it, however much it grew.
    EXPECT_LE(rightOf(late->getFrame()), control(D.getOKButton()).getLeft());
    EXPECT_GE(D.getFrameRectangle().getWidth(), rightOf(control(D.getCancelButton()).getFrame()) + 10);
}

// The width here comes from the title bar, so the dialog has no controls to push it.
TEST_F(TextFittingTest, ADialogNarrowerThanItsTitleWidensUpToTheScreen)
{
    for (const char* title : { "Load File", "Exception de synth\xE8se vocale \xE0 enregistrer sous un autre nom" }) {
        SCOPED_TRACE(title);
        auto* D = new KDialog();
        // This dialog isn't made by makeDialog and so isn't in the held list; the pointer keeps it
        // alive for the round.
        KDialogPtr hold(*D);
        D->setTitle(KString(title));
        D->setFrame(KGraphicRectangle(0, 0, 60, 80));
        // Takes away the row of standard buttons, which would ask for a width of its own.
        D->setStandardButtons(0);
        D->open(OpenAndShow);
        pump();
        const int32_t needed = platform::windowTitleFittingWidth(D->getNativeWindow());
        // Makes sure that the title really needs more than the 60 pixels set above; otherwise the
        // next check would prove nothing.
        EXPECT_GT(needed, 60);
        // A title that needs more than the screen stops at the screen's width.
        EXPECT_EQ(D->getFrameRectangle().getWidth(), std::min<int32_t>(needed, knsGetScreenWidth()));
        // The dialog was placed at x 0, and widening must not push its left edge off the screen.
        EXPECT_GE(D->getFrameRectangle().getX(), 0);
        D->close();
    }
}

}
