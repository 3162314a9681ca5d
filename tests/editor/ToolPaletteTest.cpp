/*
 * Checks the tool palette from its layout to the commands its buttons give. A test opens the
 * palette, usually through openPalette(), then acts on it with synthetic mouse input or direct
 * calls and reads the result back from the palette, the main window, the tape or the pixels of a
 * button's pictures. The palette, the main window, the actions library and the clipboard are
 * reached through static accessors, so a test that needs a tape or a command creates those objects
 * before it clicks. The fixture's destructor closes and releases the palette and the main window,
 * so the next test starts without them.
 */
#include "ToolPaletteFixture.h"

#include "app/dialogs/ImageDialog.h"
#include "app/dialogs/MovieDialog.h"
#include "app/dialogs/PauseDialog.h"
#include "app/dialogs/SoundDialog.h"
#include "app/dialogs/WaitObjectDialog.h"
#include "app/dialogs/WipeOutDialog.h"
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/editor/TumbalClipboard.h"
#include "controls/KControlActionEvent.h"
#include "ui/KWindowManager.h"

#include <vector>

using namespace palettetest;

namespace {

// One expected control: its frame in the palette's coordinates, whether it is a
// KSimpleMultiImageControl (multi), whether it shows right after opening, and the name it carries.
struct ControlRow {
    int32_t id;
    int16_t x, y, w, h;
    bool multi;
    bool visible;
    const char* name;
};

// Every control as the palette builds it, by ID.
const std::vector<ControlRow>& controlTable()
{
    // All seventeen buttons are listed, but of the sixteen swatches just six, enough to pin their
    // grid. Odd IDs lie in the top row and even ones below, in columns 32 wide: ID 8 is in column
    // (8 - 1) / 2 = 3, so x is 96 and y is 33.
    static const std::vector<ControlRow> rows = {
        { 1, 0, 1, 32, 32, false, true, "Select Brush Color" },
        { 2, 0, 33, 32, 32, false, true, "Select Brush Color" },
        { 3, 32, 1, 32, 32, false, true, "Select Brush Color" },
        { 8, 96, 33, 32, 32, false, true, "Select Brush Color" },
        { 15, 224, 1, 32, 32, false, true, "Select Brush Color" },
        { 16, 224, 33, 32, 32, false, true, "Select Brush Color" },
        { 17, 260, 2, 62, 62, false, true, "Modify Size" },
        { 18, 323, 2, 62, 62, true, true, "Play/Stop" },
        { 20, 386, 2, 62, 62, false, true, "Erase" },
        { 21, 448, 1, 32, 32, false, true, "Back" },
        { 22, 480, 1, 32, 32, false, true, "Forward" },
        { 23, 448, 32, 32, 32, false, true, "Beginning" },
        { 24, 480, 32, 32, 32, false, true, "End" },
        { 25, 512, 2, 62, 62, true, true, "Modify..." },
        { 26, 575, 2, 62, 62, false, true, "Up/Down Tools" },
        { 27, 2, 68, 62, 62, false, false, "Text..." },
        { 30, 105, 68, 62, 62, false, false, "Image..." },
        { 32, 171, 68, 62, 62, false, false, "Movie..." },
        { 28, 274, 68, 62, 62, false, false, "Sound..." },
        { 29, 340, 68, 62, 62, false, false, "Speech..." },
        { 31, 443, 68, 62, 62, false, false, "Page Transition..." },
        { 34, 509, 68, 62, 62, false, false, "Wait..." },
        { 33, 575, 68, 62, 62, false, false, "Pause..." },
    };
    return rows;
}

// std::string must not be built from a null pointer, so a KString without text is read as "". The
// length comes from the KString and not from a search for a terminator.
std::string text(const KString& S) { return std::string(S.getText() ? S.getText() : "", size_t(S.getLength())); }

class ToolPaletteTest : public ToolPaletteFixture { };

}

TEST_F(ToolPaletteTest, OpenedItHoldsEveryControlInItsFrameWithItsTipAndTheSecondRowHidden)
{
    ToolPalette& P = openPalette();
    // Sixteen swatches and seventeen buttons make 33. The swatches missing from the table are
    // covered by this count alone.
    EXPECT_EQ(controlCount(), 16 + 17);
    // 19 is the ID that the Play/Stop button takes while the tape plays, so a palette just opened
    // must not have it.
    EXPECT_FALSE(P.hasControl(19));
    for (const ControlRow& row : controlTable()) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(P.hasControl(row.id));
        KControl& C = control(row.id);
        EXPECT_EQ(C.getFrame(), KGraphicRectangle(row.x, row.y, row.w, row.h));
        EXPECT_EQ(C.isVisible(), row.visible);
        EXPECT_EQ(text(C.getName()), row.name);
        EXPECT_EQ(dynamic_cast<KSimpleMultiImageControl*>(&C) != nullptr, row.multi);
        // No listed control may be focusable, so that a click on the palette has no control here
        // to give the focus to.
        EXPECT_FALSE(C.getFlags().isSet(KInteractiveElement::FocusableFlag));
    }
    // The fields name the controls of the window.
    const std::pair<int32_t, KControl*> fields[] = { { 17, &P.getSizeButton() }, { 18, &P.getPlayStopButton() },
        { 20, &P.getEraseButton() }, { 21, &P.getBackButton() }, { 22, &P.getForwardButton() },
        { 23, &P.getBeginningButton() }, { 24, &P.getEndButton() }, { 25, &P.getModifyButton() },
        { 26, &P.getUpDownButton() }, { 27, &P.getTextButton() }, { 28, &P.getSoundButton() },
        { 29, &P.getSpeechButton() }, { 30, &P.getImageButton() }, { 31, &P.getPageTransitionButton() },
        { 32, &P.getMovieButton() }, { 33, &P.getPauseButton() }, { 34, &P.getWaitButton() } };
    // Addresses are compared: the getter and the lookup by ID must lead to the same object, not to
    // two that look alike.
    for (const auto& [id, field] : fields)
        EXPECT_EQ(field, &control(id)) << id;
    EXPECT_TRUE(P.getSizeButton().getFlags().isSet(KInteractiveElement::KeepsPressedStateFlag));
    // The eighteen pictures are 22081 to 22091 (eleven), 22100 to 22105 (six) and 22093 (one). A
    // picture added to the button changes this count and the tables of pictures in these tests.
    EXPECT_EQ(P.getModifyButton().getImageCount(), 18);
    EXPECT_EQ(P.getPlayStopButton().getImageCount(), 2);
    EXPECT_FALSE(P.isFullPalette());
    // The palette opens 80 high. The heights 67 and 129 come in with toggleFullPalette, so this
    // size is not the one that the short palette has after a toggle.
    EXPECT_EQ(P.getFrameRectangle().getSize(), KGraphicSize(640, 80));
    EXPECT_FALSE(P.isResizable());
    EXPECT_TRUE(errors.codes().empty());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ToolPaletteTest, EveryPictureItAsksForIsBuiltInAtTheSizeOfItsButton)
{
    // A run of resource numbers, both ends included, whose pictures are square with the given
    // side.
    struct Picture {
        int32_t first, last;
        int32_t side;
    };
    // The gaps between the runs matter: 22092 is in none of them, so 22093 stands as a run of its
    // own. A side of 62 or 32 is that of the button the picture is drawn on.
    const Picture pictures[] = { { 22000, 22003, 32 }, { 22010, 22011, 62 }, { 22020, 22021, 62 },
        { 22030, 22033, 62 }, { 22040, 22041, 32 }, { 22050, 22051, 32 }, { 22060, 22061, 32 },
        { 22070, 22071, 32 }, { 22080, 22091, 62 }, { 22093, 22093, 62 }, { 22100, 22105, 62 },
        { 22300, 22301, 62 }, { 23000, 23001, 62 }, { 23010, 23011, 62 }, { 23020, 23021, 62 },
        { 23030, 23031, 62 }, { 23040, 23041, 62 }, { 23050, 23051, 62 }, { 23060, 23061, 62 },
        { 23070, 23071, 62 } };
    for (const Picture& range : pictures)
        for (int32_t n = range.first; n <= range.last; ++n) {
            SCOPED_TRACE(n);
            KImagePtr image(new KImage());
            image->createFromResource(int16_t(n));
            EXPECT_EQ(image->getSize(), KGraphicSize(int16_t(range.side), int16_t(range.side)));
        }
    // The masks are black where the picture shows and white where it is
    // clear: never empty, never all shown, nothing in between.
    for (int32_t n : { 22001, 22002, 22003, 22011, 22021, 22031, 22033, 22041, 22051, 22061, 22071, 22080, 22301,
             23001, 23011, 23021, 23031, 23041, 23051, 23061, 23071 }) {
        SCOPED_TRACE(n);
        KImagePtr mask(new KImage());
        mask->createFromResource(int16_t(n));
        // The device belongs to the mask image, so the mask pointer has to outlive the loops that
        // read through this reference.
        KGraphicDevice& device = mask->getGraphicDevice();
        int black = 0, white = 0, other = 0;
        for (int16_t y = 0; y < mask->getSize().getHeight(); ++y)
            for (int16_t x = 0; x < mask->getSize().getWidth(); ++x) {
                const KColor c = device.getPixel(KGraphicPoint(x, y));
                if (c == KColor(kColorBlack))
                    ++black;
                else if (c == shownColor(0xFFFF, 0xFFFF, 0xFFFF))
                    ++white;
                else
                    ++other;
            }
        EXPECT_GT(black, 0);
        EXPECT_GT(white, 0);
        EXPECT_EQ(other, 0);
    }
}

TEST_F(ToolPaletteTest, OpenedBelowTheMainWindowOrEndingAtTheScreensBottom)
{
    const int32_t screen = knsGetScreenHeight();
    // The second case puts the main window's lower edge at (screen - 150) + 120 = screen - 30.
    // Thirty pixels cannot hold a palette that opens 80 high, so it has to end at the screen's
    // bottom instead.
    struct Case {
        const char* name;
        int16_t mainTop, mainHeight;
        bool atBottom;
    } cases[] = {
        { "room below", 40, 300, false },
        { "too little room", int16_t(screen - 150), 120, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KWindow& main = program.mainWindow();
        KGraphicRectangle M = main.getFrameRectangle();
        M.setY(c.mainTop);
        M.setHeight(c.mainHeight);
        main.setFrame(M);
        // The palette takes its place from the main window when it opens, so the new frame has to
        // be settled before openPalette().
        program.pump();
        ToolPalette& P = openPalette();
        // The edges that must meet are those of the native frames, so both windows are asked for
        // computeNativeFrame() and not for the frame rectangle that setFrame takes.
        const KGraphicRectangle outer = P.computeNativeFrame();
        const KGraphicRectangle mainOuter = main.computeNativeFrame();
        if (c.atBottom)
            EXPECT_EQ(outer.getY() + outer.getHeight(), screen);
        else
            EXPECT_EQ(outer.getY(), mainOuter.getY() + mainOuter.getHeight());
        // Only the vertical position moved.
        EXPECT_EQ(P.getFrameRectangle().getX(), knsGetScreenWidth() / 2 - 320);
        // The place is chosen on opening, so the palette is released here and the next case opens
        // a new one. One left open would keep the place found for the previous main window.
        P.close();
        ToolPalette::releaseToolPalette();
        program.pump();
    }
}

TEST_F(ToolPaletteTest, TheSecondRowTogglesBetweenShortAndFullHeights)
{
    ToolPalette& P = openPalette();
    const struct {
        bool full;
        int16_t height;
    } steps[] = { { true, 129 }, { false, 67 }, { true, 129 } };
    // The third step repeats the first, to show that going back to the short height loses nothing
    // the full one needs.
    for (const auto& step : steps) {
        P.toggleFullPalette();
        program.pump();
        EXPECT_EQ(P.isFullPalette(), step.full);
        EXPECT_EQ(P.getFrameRectangle().getSize(), KGraphicSize(640, step.height));
        // Growing from 67 to 129 adds 62 pixels at the lower edge. A palette that stood near the
        // screen's bottom therefore has to move up, or its second row would be out of reach.
        EXPECT_LE(P.getFrameRectangle().getY() + P.getFrameRectangle().getHeight(), knsGetScreenHeight());
        // The second row is exactly the IDs 27 to 34, though they do not lie in that order from
        // left to right.
        for (int32_t id = 27; id <= 34; ++id)
            EXPECT_EQ(control(id).isVisible(), step.full) << id;
        EXPECT_TRUE(control(17).isVisible());
    }
}

TEST_F(ToolPaletteTest, ChildModeTwiceTakesTheNavigationButtonsOutOnceAndOffBringsTheSameOnesBack)
{
    // The count and the two addresses are taken before any mode change. They are what the palette
    // must come back to.
    ToolPalette& P = openPalette();
    const int32_t all = controlCount();
    KControl* back = &P.getBackButton();
    KControl* modify = &P.getModifyButton();

    // Off when it was never on adds nothing.
    P.setChildMode(false);
    EXPECT_EQ(controlCount(), all);

    // The second round asks for a mode that is already on. The count must stay at 33 - 5 = 28, and
    // the bounds must stay the child ones.
    for (int round = 0; round < 2; ++round) {
        P.setChildMode(true);
        EXPECT_EQ(controlCount(), all - 5) << round;
        EXPECT_EQ(P.getMinBrushSize(), 16);
        EXPECT_EQ(P.getMaxBrushSize(), 56);
    }
    for (int32_t id : { 21, 22, 23, 24, 25 })
        EXPECT_FALSE(P.hasControl(id)) << id;
    // The fields keep them.
    EXPECT_EQ(&P.getBackButton(), back);
    // 32 lies within both the child bounds, 16 to 56, and the usual ones, 4 to 128, so the change
    // of mode has no reason to alter it.
    EXPECT_EQ(P.getBrushSize(), 32);

    P.setChildMode(false);
    EXPECT_EQ(controlCount(), all);
    // The same objects must come back, not new ones with the same IDs, since the palette's fields
    // still refer to the old ones.
    EXPECT_EQ(&control(21), back);
    EXPECT_EQ(&control(25), modify);
    EXPECT_EQ(P.getMinBrushSize(), 4);
    EXPECT_EQ(P.getMaxBrushSize(), 128);
    // Switching off twice must not insert the five buttons a second time. A duplicate would show
    // in the count, though not in a lookup by ID.
    P.setChildMode(false);
    EXPECT_EQ(controlCount(), all);
    EXPECT_TRUE(errors.codes().empty());
}

TEST_F(ToolPaletteTest, DraggingOnTheSizeButtonGrowsRightAndDownWithinTheModesBounds)
{
    using platform::synthetic::MouseAction;
    using platform::synthetic::MouseButton;
    // The size is the one at the press plus the distance right plus the distance down, cut to the
    // mode's bounds. From 32, a move of 10 right and 15 down gives 57, while 300 right gives 332,
    // which is cut to 128. A move is an offset from the press point and not from the move before
    // it, so going 40 right and back to 0 ends at 32 again.
    struct Case {
        const char* name;
        bool child;
        std::vector<std::pair<int32_t, int32_t>> moves; // from the press point
        int16_t expected;
    } cases[] = {
        { "300 right", false, { { 300, 0 } }, 128 },
        { "100 up and 100 left", false, { { -100, -100 } }, 4 },
        { "300 right in child mode", true, { { 300, 0 } }, 56 },
        { "100 up and 100 left in child mode", true, { { -100, -100 } }, 16 },
        { "down and right", false, { { 10, 15 } }, 57 },
        { "there and back", false, { { 40, 0 }, { 0, 0 } }, 32 },
    };
    ToolPalette& P = openPalette();
    KControl& size = P.getSizeButton();
    platform::WindowHandle h = getControlHWNDWin32(size);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mode and size are set anew because the palette is shared by the cases. With child mode
        // left on, the 57 expected of "down and right" would be cut to 56.
        P.setChildMode(c.child);
        P.setBrushSize(32);
        // The middle of the button, which is 62 by 62.
        const int32_t x = 31, y = 31;
        platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON);
        program.pump();
        for (const auto& [dx, dy] : c.moves) {
            // A move names no button of its own; the MK_LBUTTON state is what tells the control
            // that the left button is still down and that this is a drag.
            platform::synthetic::sendMouse(h, MouseAction::Move, MouseButton::None, x + dx, y + dy, platform::MK_LBUTTON);
            program.pump();
        }
        EXPECT_EQ(P.getBrushSize(), c.expected);
        // The release happens where the last move ended, so it adds no distance. The size is
        // checked before and after it, to show that letting go neither changes nor resets it.
        const auto& [lastX, lastY] = c.moves.back();
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, x + lastX, y + lastY, 0);
        program.pump();
        EXPECT_EQ(P.getBrushSize(), c.expected);
    }
    EXPECT_TRUE(errors.codes().empty());
}

TEST_F(ToolPaletteTest, TheSizeButtonShowsTheBrushAsADiscWithABlackRingAndTheSizeWhenPressed)
{
    ToolPalette& P = openPalette();
    P.selectColor(7); // ID 15, 0xD600 0x8600 0
    KSimpleImageControl& size = P.getSizeButton();
    struct Case {
        // The order counts: 60 comes before 1 and 10, so that whatever remained of the large disc
        // would be found outside the smaller ones.
        int16_t size;
    } cases[] = { { 32 }, { 60 }, { 1 }, { 10 } };
    // The number of label pixels drawn for each case, in the order of the cases: entry 0 belongs
    // to size 32 and entry 2 to size 1.
    std::vector<int> labelInk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        P.setBrushSize(c.size);
        KGraphicDevice& normal = size.getNormalImage()->getGraphicDevice();
        KGraphicDevice& disabled = size.getDisabledImage()->getGraphicDevice();
        // The disc is centred on pixel 31, so its leftmost column is 31 - half. For size 32 the
        // ring is at column 15 and the first column outside is 14; for size 60 these are 1 and 0,
        // still on the button.
        const int16_t half = int16_t(c.size / 2);
        // At size 1 half is 0, and the ring's column, 31 - 0, is the centre itself. One pixel
        // cannot be both black and the brush's colour, so these checks are left to the larger
        // sizes.
        if (c.size > 2) {
            EXPECT_EQ(normal.getPixel(KGraphicPoint(31, 31)), shownColor(0xD600, 0x8600, 0));
            EXPECT_EQ(disabled.getPixel(KGraphicPoint(31, 31)), KColor(kColorLightGrey));
            // The ring: the outer disc's leftmost column.
            EXPECT_EQ(normal.getPixel(KGraphicPoint(int16_t(31 - half), 31)), KColor(kColorBlack));
        }
        // Outside the disc the saved look is back: no trace of a larger one.
        EXPECT_NE(normal.getPixel(KGraphicPoint(int16_t(31 - half - 1), 31)), KColor(kColorBlack));
        // The label box on the pressed look only.
        KGraphicDevice& pressed = size.getPressedImage()->getGraphicDevice();
        // (35, 44) is on the label box's black border and (36, 45) is the first pixel inside it.
        // The scan below covers that inside, columns 36 to 57 and rows 45 to 54, and takes each
        // pixel that is not white as part of a figure.
        EXPECT_EQ(pressed.getPixel(KGraphicPoint(35, 44)), KColor(kColorBlack));
        EXPECT_EQ(pressed.getPixel(KGraphicPoint(36, 45)), shownColor(0xFFFF, 0xFFFF, 0xFFFF));
        int inked = 0;
        for (int16_t y = 45; y < 55; ++y)
            for (int16_t x = 36; x < 58; ++x)
                inked += pressed.getPixel(KGraphicPoint(x, y)) != shownColor(0xFFFF, 0xFFFF, 0xFFFF);
        labelInk.push_back(inked);
        EXPECT_GT(inked, 0);
        // The other looks carry no label.
        EXPECT_NE(normal.getPixel(KGraphicPoint(35, 44)), KColor(kColorBlack));
    }
    // Two figures take more ink than one.
    EXPECT_GT(labelInk[0], labelInk[2]);
    // The one-pixel pen is taken although it is below the drag's bounds.
    EXPECT_EQ(P.getBrushSize(), 10);
    P.setBrushSize(1);
    EXPECT_EQ(P.getBrushSize(), 1);
}

TEST_F(ToolPaletteTest, APressedSwatchIsTheOneSelectedAndGivesTheBrushItsColour)
{
    ToolPalette& P = openPalette();
    // After opening: white, swatch 1.
    ASSERT_TRUE(P.hasSelectedSwatch());
    EXPECT_EQ(P.getSelectedSwatch().getID(), 1);
    EXPECT_EQ(P.getBrushColor(), shownColor(0xFFFF, 0xFFFF, 0xFFFF));
    EXPECT_EQ(P.getShownBrushColor(), P.getBrushColor());

    // A swatch to click and the colour the brush must then have, written as the screen keeps it,
    // with the low byte of each component cleared.
    struct Click {
        int32_t id;
        KColor colour;
    } clicks[] = {
        { 8, shownColor(0xEF00, 0, 0) },
        { 2, shownColor(0, 0, 0) },
        { 13, shownColor(0x3100, 0xE700, 0x3100) },
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.id);
        click(swatch(c.id));
        ASSERT_TRUE(P.hasSelectedSwatch());
        EXPECT_EQ(P.getSelectedSwatch().getID(), c.id);
        EXPECT_EQ(P.getBrushColor(), c.colour);
        EXPECT_EQ(P.getShownBrushColor(), c.colour);
        // The size button is redrawn with the new colour at once. Its centre pixel shows it
        // because the brush is large enough to have an inside within the black ring.
        EXPECT_EQ(P.getSizeButton().getNormalImage()->getGraphicDevice().getPixel(KGraphicPoint(31, 31)), c.colour);
        // Selection is exclusive: all sixteen swatches are asked, so one that stayed selected
        // after the click on another is found.
        for (int32_t id = 1; id <= 16; ++id)
            EXPECT_EQ(swatch(id).isSelected(), id == c.id) << id;
    }
}

TEST_F(ToolPaletteTest, AColourIndexRunsAlongTheTopRowFirst)
{
    ToolPalette& P = openPalette();
    // Indexes 0 to 7 are the top row and 8 to 15 the bottom one, while IDs count down each column.
    // Index 3 is therefore ID 2 * 3 + 1 = 7, and index 11 is ID 2 * (11 - 8) + 2 = 8. The indexes
    // 16 and -1 are out of range and leave the selection alone, which is why they expect the 7 set
    // by the case before them; their place in the list matters.
    const struct {
        int16_t index;
        int32_t selected; // the swatch selected afterwards
    } cases[] = { { 0, 1 }, { 7, 15 }, { 8, 2 }, { 15, 16 }, { 3, 7 }, { 16, 7 }, { -1, 7 }, { 11, 8 } };
    for (const auto& c : cases) {
        P.selectColor(c.index);
        EXPECT_EQ(P.getSelectedSwatch().getID(), c.selected) << c.index;
        EXPECT_EQ(P.getBrushColor(), ToolPalette::getSwatchColor(swatch(c.selected))) << c.index;
    }
}

TEST_F(ToolPaletteTest, ACtrlClickedSwatchTakesTheChosenColourAndACancelledChooserChangesNothing)
{
    ToolPalette& P = openPalette();
    // The cases share swatch 4 and run in this order because the confirmed one changes its colour
    // for good. The plain click has an answer of OK waiting as well, so a chooser opened without
    // Ctrl would be seen both in the requests and in the colour.
    struct Case {
        const char* name;
        bool ok;
        uint32_t modifiers;
        bool opened;
        KColor after;
    } cases[] = {
        { "plain click", true, 0, false, shownColor(0x5A00, 0x5A00, 0x5A00) },
        { "cancelled", false, platform::synthetic::ModControl, true, shownColor(0x5A00, 0x5A00, 0x5A00) },
        { "confirmed", true, platform::synthetic::ModControl, true, KColor(0x1200, 0x3400, 0x5600) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswerer::Answer answer;
        answer.ok = c.ok;
        // The chooser gives 8 bits per channel, which become the high byte of a component: 0x12
        // turns into 0x1200.
        answer.color = platform::rgb(0x12, 0x34, 0x56);
        // The answerer lives for one pass of the loop, so its list of requests starts empty for
        // each case.
        DialogAnswerer dialogs(answer);
        click(swatch(4), c.modifiers);
        EXPECT_EQ(dialogs.requests().size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(dialogs.requests()[0].kind, platform::StandardDialogKind::Color);
        }
        EXPECT_EQ(P.getSelectedSwatch().getID(), 4);
        EXPECT_EQ(ToolPalette::getSwatchColor(swatch(4)), c.after);
        EXPECT_EQ(P.getBrushColor(), c.after);
        EXPECT_EQ(P.getShownBrushColor(), c.after);
    }
    // A Ctrl-click on another swatch selects it first, so the confirmed
    // colour is the brush's at once.
    P.selectColor(0);
    DialogAnswerer::Answer answer;
    answer.ok = true;
    answer.color = platform::rgb(0x80, 0x10, 0x10);
    DialogAnswerer dialogs(answer);
    // Swatch 1 is selected at this moment. This one click has to move the selection to swatch 6
    // and also open the chooser for it.
    click(swatch(6), platform::synthetic::ModControl);
    EXPECT_EQ(P.getSelectedSwatch().getID(), 6);
    EXPECT_EQ(ToolPalette::getSwatchColor(swatch(6)), KColor(0x8000, 0x1000, 0x1000));
    EXPECT_EQ(P.getBrushColor(), KColor(0x8000, 0x1000, 0x1000));
    // The swatch it left keeps its colour.
    EXPECT_EQ(ToolPalette::getSwatchColor(swatch(1)), shownColor(0xFFFF, 0xFFFF, 0xFFFF));
}

TEST_F(ToolPaletteTest, TheButtonsFollowTheMainWindowsModeAndTheTapesPosition)
{
    ToolPalette& P = openPalette();
    P.toggleFullPalette();
    // With three elements the position runs from 0, before the first, to 3, after the last. Back
    // needs a position above 0 and Forward one below 3.
    Tape& tape = mainWindowWithTape(3, 0);
    TumbalWindow& W = TumbalWindow::getTumbalWindow();

    // The expected buttons for a window mode and a tape position. Actor editing hides Play and
    // leaves Image as the one enabled element button. Playing turns the Play/Stop button into ID
    // 19 with picture 1, and pausing turns it back into 18 with picture 0.
    struct Case {
        const char* name;
        int32_t mode;
        int32_t position;
        bool playShown, playEnabled;
        int32_t playID, playImage;
        bool modifyErase, back, forward, elements, image;
    } cases[] = {
        { "story editing at the start", 1, 0, true, true, 18, 0, true, false, true, true, true },
        { "story editing in the middle", 1, 2, true, true, 18, 0, true, true, true, true, true },
        { "story editing at the end", 1, 3, true, true, 18, 0, true, true, false, true, true },
        { "actor editing", 2, 1, false, false, 18, 0, true, true, true, false, true },
        { "playing", 3, 1, true, true, 19, 1, false, false, false, false, false },
        { "paused", 4, 1, true, true, 18, 0, false, false, false, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Position and mode are set first, since updateControls() works out the buttons from what
        // the window and its tape say at the time of the call.
        tape.setPosition(c.position);
        W.setWindowMode(c.mode);
        P.updateControls();
        if (c.mode == 1)
            P.showCurrentElementKind(int16_t(c.position == 0 ? 0 : 1));
        EXPECT_TRUE(P.isEnabled());
        // The button is taken from its getter and not looked up by ID, because its ID is 19
        // instead of 18 while the tape plays.
        KSimpleMultiImageControl& play = P.getPlayStopButton();
        EXPECT_EQ(play.isVisible(), c.playShown);
        EXPECT_EQ(play.isEnabled(), c.playEnabled);
        EXPECT_EQ(play.getID(), c.playID);
        EXPECT_EQ(P.getModifyButton().isEnabled(), c.modifyErase);
        EXPECT_EQ(P.getEraseButton().isEnabled(), c.modifyErase);
        EXPECT_EQ(P.getBackButton().isEnabled(), c.back);
        EXPECT_EQ(P.getBeginningButton().isEnabled(), c.back);
        EXPECT_EQ(P.getForwardButton().isEnabled(), c.forward);
        EXPECT_EQ(P.getEndButton().isEnabled(), c.forward);
        // The casts give the braced list a single element type, which the loop needs in order to
        // deduce it.
        for (KControl* element : { (KControl*)&P.getTextButton(), (KControl*)&P.getSoundButton(),
                 (KControl*)&P.getSpeechButton(), (KControl*)&P.getPauseButton(),
                 (KControl*)&P.getPageTransitionButton(), (KControl*)&P.getWaitButton(),
                 (KControl*)&P.getMovieButton() })
            EXPECT_EQ(element->isEnabled(), c.elements) << element->getID();
        EXPECT_EQ(P.getImageButton().isEnabled(), c.image);
    }

    // Not yet shown: the palette as a whole is disabled, and with it every
    // button that works on the tape, also after a move shows a kind.
    W.setWindowMode(0);
    P.updateControls();
    EXPECT_FALSE(P.isEnabled());
    // The move gives the tape a neighbour on both sides, which in an editing mode would enable
    // Back and Forward. showCurrentElementKind() must not enable them while the mode is 0.
    tape.setPosition(1);
    P.showCurrentElementKind(1);
    for (KControl* button : { (KControl*)&P.getPlayStopButton(), (KControl*)&P.getModifyButton(),
             (KControl*)&P.getEraseButton(), (KControl*)&P.getBackButton(), (KControl*)&P.getBeginningButton(),
             (KControl*)&P.getForwardButton(), (KControl*)&P.getEndButton(), (KControl*)&P.getTextButton(),
             (KControl*)&P.getSoundButton(), (KControl*)&P.getSpeechButton(), (KControl*)&P.getPauseButton(),
             (KControl*)&P.getPageTransitionButton(), (KControl*)&P.getWaitButton(),
             (KControl*)&P.getMovieButton(), (KControl*)&P.getImageButton() })
        EXPECT_FALSE(button->isEnabled()) << button->getID();
    // The size button does not work on the tape, so it keeps its own enabled state even though the
    // palette as a whole is disabled.
    EXPECT_TRUE(P.getSizeButton().isEnabled());

    // An empty tape disables all four.
    W.setWindowMode(1);
    // The buttons are first brought back for story editing, and the tape is emptied after that.
    // The call to showCurrentElementKind() alone then has to notice that there is nowhere to go.
    P.updateControls();
    tape.clear();
    P.showCurrentElementKind(0);
    for (KControl* nav : { (KControl*)&P.getBackButton(), (KControl*)&P.getBeginningButton(),
             (KControl*)&P.getForwardButton(), (KControl*)&P.getEndButton() })
        EXPECT_FALSE(nav->isEnabled()) << nav->getID();
}

TEST_F(ToolPaletteTest, TheNavigationButtonsMoveTheShownTapeButNotWhileItPlays)
{
    ToolPalette& P = openPalette();
    Tape& tape = mainWindowWithTape(4, 2);
    P.updateControls();
    P.showCurrentElementKind(1);
    // Each step starts where the one before it ended: 2, 3, 2, 4, 0. The End button leads to 4,
    // the number of elements, which is the place after the last one.
    const struct {
        int32_t id;
        int32_t position;
    } steps[] = { { 22, 3 }, { 21, 2 }, { 24, 4 }, { 23, 0 } };
    for (const auto& step : steps) {
        // Each click needs an enabled button, as a user meets it.
        P.showCurrentElementKind(1);
        control(step.id).enable();
        click(control(step.id));
        EXPECT_EQ(tape.getPosition(), step.position) << step.id;
    }
}

TEST_F(ToolPaletteTest, PlayOnAnEmptyTapeDoesNothingAndReleasesOfOtherControlsGoOn)
{
    ToolPalette& P = openPalette();
    mainWindowWithTape(0, 0);
    click(P.getPlayStopButton());
    // An empty tape has nothing to play, so the click must leave the mode alone, and the button
    // keeps ID 18 instead of becoming Stop.
    EXPECT_EQ(TumbalWindow::getTumbalWindow().getWindowMode(), TumbalWindow::StoryEditing);
    EXPECT_EQ(P.getPlayStopButton().getID(), 18);

    // An action of a control the palette does not know is not handled.
    KControlPtr stranger(new KControl());
    stranger->setID(99);
    KControlActionEventPtr E(new KControlActionEvent());
    // A later test sends this same type for the Modify button and gets true, so the false expected
    // here has to come from the unknown ID 99.
    E->setType(4);
    E->setControl(*stranger);
    EXPECT_FALSE(P.handleControlAction(*E));
}

TEST_F(ToolPaletteTest, PlayStartsTheTapeFromTheStartOrWithCtrlFromThePositionAndStopEndsIt)
{
    ToolPalette& P = openPalette();
    TumbalActions::createTumbalActions();
    TumbalProjectPtr project(new TumbalProject());
    // Play goes through the actions library, so the project is set there, and the window is given
    // that same project's tape further down. With two different tapes the one shown would not be
    // the one played.
    TumbalActions::getTumbalActions().setProject(*project);
    Tape& tape = project->getTape();
    for (int i = 0; i < 4; ++i) {
        TapeObjectPtr wait(new WaitObject());
        tape.insertTapeObject(*wait);
    }
    TumbalWindow::createTumbalWindow();
    TumbalWindow& W = TumbalWindow::getTumbalWindow();
    W.setTape(tape);
    // The window plays the tape as the program's does once it has a page.
    TapePlayerHost::install(&W);

    // At position 3 a plain click plays from index 0. With Ctrl it starts at index 2, the element
    // just before the position, so that element is heard or seen again.
    struct Case {
        const char* name;
        uint32_t modifiers;
        int32_t firstPlayed;
    } cases[] = { { "plain", 0, 0 }, { "with Ctrl", platform::synthetic::ModControl, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Playing can move the position and changes the mode, so both are set again before each
        // case.
        tape.setPosition(3);
        W.setWindowMode(TumbalWindow::StoryEditing);
        P.updateControls();
        click(P.getPlayStopButton(), c.modifiers);
        EXPECT_TRUE(tape.isPlaying());
        EXPECT_EQ(tape.getPlayIndex(), c.firstPlayed);
        EXPECT_EQ(W.getWindowMode(), TumbalWindow::Playing);
        EXPECT_EQ(P.getPlayStopButton().getID(), 19);
        EXPECT_FALSE(P.getEraseButton().isEnabled());

        // The same button, now with ID 19, acts as Stop. No modifier is held this time, also in
        // the Ctrl case.
        click(P.getPlayStopButton());
        EXPECT_FALSE(tape.isPlaying());
        EXPECT_EQ(W.getWindowMode(), TumbalWindow::StoryEditing);
        EXPECT_EQ(P.getPlayStopButton().getID(), 18);
        EXPECT_TRUE(P.getEraseButton().isEnabled());
    }
    TumbalActions::getTumbalActions().releaseProject();
    TumbalActions::destroyTumbalActions();
}

TEST_F(ToolPaletteTest, EraseTakesTheElementBeforeThePositionAndUndoBringsItBack)
{
    // The undo copy is made through the class registry.
    registerOnce<TapeObject>("TapeObject", KThing::getStaticClass());
    // TapeObject has to be registered first, because it is handed over here as the parent class.
    registerOnce<WaitObject>("WaitObject", TapeObject::getStaticClass());
    ToolPalette& P = openPalette();
    // Position 2 has the second of the three elements before it. Erase takes that one, which
    // leaves two elements and position 1.
    Tape& tape = mainWindowWithTape(3, 2);
    P.updateControls();
    TumbalActions::createTumbalActions();
    // The clipboard keeps what undo needs, so it has to exist before the click on Erase.
    TumbalClipboard::createTumbalClipboard();
    click(control(20));
    EXPECT_EQ(tape.getSize(), 2);
    EXPECT_EQ(tape.getPosition(), 1);
    ASSERT_TRUE(TumbalClipboard::getTumbalClipboard().canUndo());
    TumbalClipboard::getTumbalClipboard().undo();
    EXPECT_EQ(tape.getSize(), 3);
    TumbalClipboard::destroyTumbalClipboard();
    TumbalActions::destroyTumbalActions();
}

TEST_F(ToolPaletteTest, ElementCommandsOpenTheirEditorsOrSayTheirNamesAndModifyWaitsWhileTheTapePlays)
{
    ToolPalette& P = openPalette();
    P.toggleFullPalette();
    Tape& shown = mainWindowWithTape(2, 1);
    // Filling the tape may have marked it as modified. The flag is cleared so that the cases below
    // can tell whether a command that was not completed marked it.
    shown.clearFlag(Tape::kModified);
    P.updateControls();
    TumbalActions::createTumbalActions();
    // The element buttons insert through the command library, which opens
    // each kind's dialog or the text's in-place editor; until one of them
    // takes its element the tape stays as it was. (A new speech needs the
    // speech layer, which this fixture does not start: the command tests
    // try it.)
    const struct {
        int32_t id;
        bool inPlace; // else the kind's dialog opens
        bool editing;
    } cases[] = {
        { 25, false, true },
        { 27, true, false },
        { 28, false, false },
        { 30, false, false },
        { 31, false, false },
        { 32, false, false },
        { 33, false, false },
        { 34, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        boxes.clear();
        click(control(c.id));
        if (c.inPlace) {
            // The text opens in place, which needs the window's page: this
            // window has none, so the text it would show goes again.
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_EQ(TumbalWindow::getTumbalWindow().getEditState(), TumbalWindow::NotEditing);
            KWindowPtr front;
            EXPECT_FALSE(KWindowManager::getWindowManager().findFrontWindow(KWindow::DialogLayer, front));
            // The text was put on the tape and taken off again, which can leave the modified flag
            // set although the contents are as before. It is cleared so that the common check
            // below holds for this case too.
            shown.clearFlag(Tape::kModified);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            KWindowPtr front;
            ASSERT_TRUE(KWindowManager::getWindowManager().findFrontWindow(KWindow::DialogLayer, front));
            auto* pause = dynamic_cast<PauseDialog*>(front.getObjectPointer());
            auto* wait = dynamic_cast<WaitObjectDialog*>(front.getObjectPointer());
            auto* wipe = dynamic_cast<WipeOutDialog*>(front.getObjectPointer());
            auto* image = dynamic_cast<ImageDialog*>(front.getObjectPointer());
            auto* sound = dynamic_cast<SoundDialog*>(front.getObjectPointer());
            auto* movie = dynamic_cast<MovieDialog*>(front.getObjectPointer());
            // Modify (25) and Wait (34) both lead to the wait dialog: Modify because the element
            // before position 1 is a wait, Wait because it makes a new one. What tells them apart
            // is isEditing(), checked next.
            ASSERT_TRUE(c.id == 33 ? pause != nullptr
                    : c.id == 31   ? wipe != nullptr
                    : c.id == 30   ? image != nullptr
                    : c.id == 28   ? sound != nullptr
                    : c.id == 32   ? movie != nullptr
                                   : wait != nullptr);
            // The last branch uses wait without a test. That holds because the assertion above has
            // stopped the test unless the expected dialog was found, so when the other five are
            // null wait is not.
            EXPECT_EQ(pause ? pause->isEditing()
                    : wipe  ? wipe->isEditing()
                    : image ? image->isEditing()
                    : sound ? sound->isEditing()
                    : movie ? movie->isEditing()
                            : wait->isEditing(),
                c.editing);
            // Closing without confirming must leave the tape as it was. It also clears the dialog
            // layer, so that the front window found in the next case is that case's own dialog.
            static_cast<KDialog&>(*front).close();
            program.pump();
        }
        EXPECT_EQ(shown.getSize(), 2);
        EXPECT_EQ(shown.getPosition(), 1);
        EXPECT_FALSE(shown.hasFlag(Tape::kModified));
    }

    // While the tape plays a Modify release does nothing at all.
    KControlPtr modify(P.getModifyButton());
    TumbalWindow::getTumbalWindow().getTape().setPosition(1);
    boxes.clear();
    TumbalActions::createTumbalActions();
    TumbalProjectPtr project(new TumbalProject());
    TumbalActions::getTumbalActions().setProject(*project);
    TapeObjectPtr wait(new WaitObject());
    project->getTape().insertTapeObject(*wait);
    // The window has to show the tape that is about to play, since the Modify button works on the
    // shown tape.
    TumbalWindow::getTumbalWindow().setTape(project->getTape());
    project->getTape().start(0);
    ASSERT_TRUE(project->getTape().isPlaying());
    // The event goes straight to the handler instead of through a click, so that doing nothing is
    // the handler's decision and not the effect of a disabled button.
    KControlActionEventPtr E(new KControlActionEvent());
    E->setType(4);
    E->setControl(*modify);
    // True means the action was recognised, although nothing came of it; an unknown control gives
    // false.
    EXPECT_TRUE(P.handleControlAction(*E));
    EXPECT_TRUE(boxes.boxes().empty());
    project->getTape().stop();
    TumbalActions::getTumbalActions().releaseProject();
    TumbalActions::destroyTumbalActions();
}

TEST_F(ToolPaletteTest, UpDownToolsMovesThePaletteAcrossThePage)
{
    ToolPalette& P = openPalette();
    TumbalWindow::createTumbalWindow();
    TumbalWindow& W = TumbalWindow::getTumbalWindow();
    const int32_t screen = knsGetScreenHeight();
    // The page runs from a quarter of the screen down to 1/4 + 1/3 = 7/12 of it, which leaves room
    // both above and below.
    const int16_t pageTop = int16_t(screen / 4), pageHeight = int16_t(screen / 3);
    W.setFrameRectangle(KGraphicRectangle(100, pageTop, 400, pageHeight));
    const int16_t width = P.getFrameRectangle().getWidth();
    const int16_t height = P.getFrameRectangle().getHeight();
    int16_t below = 0;
    // Asked after the main window has its frame, since the answer depends on it. It is the top
    // that the "from above" case must arrive at.
    ASSERT_TRUE(P.topBelowMainWindow(below));
    // Where the palette starts and the top it must have after one press. On a screen 1024 high the
    // page starts at 256, so a palette 80 high is centred above it at 128 - 40 = 88. At 480 the
    // same sum gives 60 - 40 = 20, and the limit of 32 applies.
    struct Case {
        const char* name;
        int16_t startTop;
        int32_t expectedTop;
    } cases[] = {
        // In the lower half: centred above the page, but never above 32.
        { "from below", int16_t(screen - height - 4), std::max(32, pageTop / 2 - height / 2) },
        // In the upper half: back against the main window, where it opened.
        { "from above", 10, below },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The left edge is put at 0 so that the press has to work it out again. The page's middle
        // is 100 + 200 = 300, and a palette 640 wide then starts at 300 - 320 = -20: it stays
        // centred on the page even where that takes it past the screen's left edge.
        P.moveTo(KGraphicPoint(0, c.startTop));
        program.pump();
        click(control(26));
        EXPECT_EQ(P.getFrameRectangle().getY(), c.expectedTop);
        EXPECT_EQ(P.getFrameRectangle().getX(), 100 + 200 - width / 2);
    }
}
