/*
 * Checks a text display control from the outside: by its line list, by the pixels it draws, and by
 * its scroll offset and timer. The shared window W comes from the fixture, display() places a
 * control with a green background in it, and a test then sets text, calls draw() and reads pixels
 * back. Red and blue lines show which part of a text is visible. Scrolling tests move a fake clock
 * and call the timer manager's idle(), since scrolling advances only when both happen, and they
 * stop scrolling before they end.
 */
#include "ImageWidgetsFixture.h"

#include "graphics/KFont.h"
#include "graphics/KTextLine.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace widgetstest;

namespace {

// With these sizes the text area covers columns 4 to 195 and rows 4 to 55. kRight and kBottom are
// one past the last pixel, so the lowest text row is kBottom - 1.
constexpr int16_t kW = 200, kH = 60;
// The text area: the control inset by 4.
constexpr int kTop = 4, kBottom = kH - 4, kLeft = 4, kRight = kW - 4;
// Green has no red or blue in it, so it cannot be mistaken for the white area or for red or blue
// text, and in the fade test the red channel alone gives the share of white.
const Rgb kBackground { 0, 128, 0 };
const platform::ColorRef kWhiteRef = platform::rgb(255, 255, 255);

// Red sits in the low byte, green in the next and blue in the third, so 0x0000FF is pure red.
uint8_t redOf(platform::ColorRef c) { return uint8_t(c & 0xFF); }
uint8_t greenOf(platform::ColorRef c) { return uint8_t((c >> 8) & 0xFF); }
uint8_t blueOf(platform::ColorRef c) { return uint8_t((c >> 16) & 0xFF); }

// The margin of 60 leaves out white, grey, black and the green background, whose red and blue are
// equal. Half-covered red on white, about (255, 127, 127), still counts because 255 is more than
// 187.
bool reddish(platform::ColorRef c) { return redOf(c) > blueOf(c) + 60; }
bool bluish(platform::ColorRef c) { return blueOf(c) > redOf(c) + 60; }

class TextDisplayTest : public ::testing::Test, public ImageWidgetsFixture {
protected:
    TextDisplayTest()
        : W(openWindow())
    {
    }
    // A test that calls this in a loop takes the old control out of the layer before the next
    // call, or two controls would share one frame.
    KTextDisplayControl& display(const KGraphicRectangle& frame = { 10, 10, kW, kH })
    {
        auto& D = place(W, new KTextDisplayControl(), frame);
        D.setBackgroundColor(colorOf(kBackground));
        return D;
    }
    // The control's pixels, rows top first.
    static std::vector<platform::ColorRef> shot(const KControl& C)
    {
        // Pixel (x, y) lands at index y * width + x, so two shots compare equal only if the
        // controls have the same size and the same pixels.
        std::vector<platform::ColorRef> out;
        for (int y = 0; y < C.getHeight(); ++y)
            for (int x = 0; x < C.getWidth(); ++x)
                out.push_back(pixel(C, x, y));
        return out;
    }
    // Looks at rows y0 up to but not including y1, and only at the text area's columns, so the
    // side margins and the frame's sides never count. The columns come from kW, which ties this to
    // controls of the default width.
    static bool anyIn(const KControl& C, int y0, int y1, const std::function<bool(platform::ColorRef)>& test)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = kLeft; x < kRight; ++x)
                if (test(pixel(C, x, y)))
                    return true;
        return false;
    }
    // Lines of one colour each, as an owner's styled block.
    static KTextBlockPtr colouredLines(int red, int blue)
    {
        // Red lines come first and blue ones last, so blue marks the end of the text:
        // colouredLines(20, 1) gives 21 lines with the single blue one at index 20.
        KTextBlockPtr block(new KTextBlock());
        auto add = [&](const KColor& colour) {
            KTextLinePtr line(new KTextLine());
            line->appendText(KString("MMMMMMMM"), KFont(KString("Arial"), 14, 2), colour);
            block->appendLine(*line);
        };
        for (int i = 0; i < red; ++i)
            add(KColor(0xFFFF, 0, 0));
        for (int i = 0; i < blue; ++i)
            add(KColor(0, 0, 0xFFFF));
        return block;
    }
    static std::vector<std::string> lines(const KTextDisplayControl& D)
    {
        // The text pointer may be null for an empty line, and a std::string must not be built from
        // null, hence the fallback to an empty literal.
        std::vector<std::string> out;
        for (int32_t i = 0; i < D.getLineCount(); ++i) {
            const KString& t = D.getTextBlock().getLine(i).getText();
            out.emplace_back(t.getText() ? t.getText() : "", size_t(t.getLength()));
        }
        return out;
    }
    ActionWindow& W;
};

}

TEST_F(TextDisplayTest, TextJoinsItsLinesAndTheLogKeepsTheNewest101)
{
    KTextDisplayControl& D = display();
    EXPECT_EQ(std::string(D.getText().getText() ? D.getText().getText() : ""), "");
    D.appendLine(KString("Hello"));
    D.appendLine(KString("World"));
    // One space goes between two lines and none after the last.
    EXPECT_EQ(std::string(D.getText().getText()), "Hello World");

    // Each line is one run: Arial 12 in platform 1 units, black.
    const KTextLine& first = D.getTextBlock().getLine(0);
    ASSERT_EQ(first.getStyleRuns().getSize(), 1);

    D.setText(KString("one"));
    EXPECT_EQ(lines(D), (std::vector<std::string> { "one" }));
    // Starting from no lines makes the count exact: of 0 to 149 the newest 101 remain, so 0 to 48
    // are dropped and 49 is in front.
    D.clearText();
    EXPECT_EQ(D.getLineCount(), 0);
    for (int i = 0; i < 150; ++i)
        D.appendLine(KString(std::to_string(i).c_str()));
    // This has to stop the test on failure, because front() and back() below are undefined on an
    // empty vector.
    ASSERT_EQ(D.getLineCount(), 101);
    EXPECT_EQ(lines(D).front(), "49");
    EXPECT_EQ(lines(D).back(), "149");
}

TEST_F(TextDisplayTest, SetLineTextReplacesTheLineAtItsIndexAndRefusesOthersWithABox)
{
    // Index -1 stands for the last line, or adds one when the text is empty. Otherwise the index
    // must lie from 0 to the count less one; anything else leaves the lines alone and brings up a
    // box.
    const struct {
        const char* name;
        std::vector<std::string> before;
        int32_t index;
        std::vector<std::string> after;
        bool box;
    } cases[] = {
        { "last", { "a", "b", "c" }, -1, { "a", "b", "X" }, false },
        { "first", { "a", "b", "c" }, 0, { "X", "b", "c" }, false },
        { "middle", { "a", "b", "c" }, 1, { "a", "X", "c" }, false },
        { "end index", { "a", "b", "c" }, 2, { "a", "b", "X" }, false },
        { "past the end", { "a", "b", "c" }, 3, { "a", "b", "c" }, true },
        { "below -1", { "a", "b", "c" }, -2, { "a", "b", "c" }, true },
        { "empty text, -1", {}, -1, { "X" }, false },
        { "empty text, 0", {}, 0, {}, true },
    };
    for (const auto& c : cases) {
        // Made anew for each case, so boxes()[0] can only be the box of the case at hand.
        MessageBoxAnswerer boxes;
        KTextDisplayControl& D = display();
        for (const std::string& text : c.before)
            D.appendLine(KString(text.c_str()));
        D.setLineText(KString("X"), c.index);
        EXPECT_EQ(lines(D), c.after) << c.name;
        // Asserted rather than expected, since the next lines index the list of boxes.
        ASSERT_EQ(boxes.boxes().size(), c.box ? 1u : 0u) << c.name;
        if (c.box) {
            EXPECT_EQ(boxes.boxes()[0].caption, "KTextDisplayControl::setLineText()");
            EXPECT_EQ(boxes.boxes()[0].text, "No such line");
        }
        layerOf(W).removeControl(D);
    }
}

TEST_F(TextDisplayTest, TheStaticLookShowsTheLastLinesOfATallTextAndStartsAShortOneAtTheTop)
{
    KTextDisplayControl& D = display();
    D.setTextBlock(*colouredLines(20, 1));
    D.draw();
    // The area is 52 rows high, too low for 21 lines of this size. The blue last line must show in
    // rows 34 to 55, while rows 4 to 23 hold red lines only.
    EXPECT_TRUE(anyIn(D, kBottom - 22, kBottom, bluish));
    EXPECT_FALSE(anyIn(D, kTop, kTop + 20, bluish));
    EXPECT_TRUE(anyIn(D, kTop, kTop + 20, reddish));

    // A single line fits, so it must sit at the top and not be pushed to the bottom as the end of
    // the tall text was.
    D.setTextBlock(*colouredLines(0, 1));
    D.draw();
    EXPECT_TRUE(anyIn(D, kTop, kTop + 22, bluish));
    // Below the text the area is white; the margin shows the background.
    EXPECT_FALSE(anyIn(D, kTop + 30, kBottom, [](platform::ColorRef c) { return c != kWhiteRef; }));
    // Column 2 lies between the frame at the control's edge and the text area, which starts at
    // column 4.
    EXPECT_EQ(pixel(D, 2, kH / 2), kBackground.ref());
}

TEST_F(TextDisplayTest, TheEtchedFrameIsDrawnUntilItIsTurnedOff)
{
    KTextDisplayControl& D = display();
    EXPECT_TRUE(D.isFramed());
    D.draw();
    EXPECT_NE(pixel(D, 0, kH / 2), kBackground.ref());
    D.resetFramed();
    D.draw();
    EXPECT_EQ(pixel(D, 0, kH / 2), kBackground.ref());
    EXPECT_EQ(pixel(D, kW - 1, kH - 1), kBackground.ref());

    // A background picture stands in for the colour, scaled to the control.
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(4, 4));
    // Colour channels here have 16 bits, so 0xFFFF reads back from the drawn pixel as 255.
    picture->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 4, 4), KColor(0xFFFF, 0, 0xFFFF));
    D.setBackgroundImage(picture.getObjectPointer());
    D.draw();
    EXPECT_EQ(pixel(D, 1, 1), platform::rgb(255, 0, 255));
    // Taking the picture away brings the green back, so setting a picture must not overwrite the
    // stored colour.
    D.setBackgroundImage(nullptr);
    D.draw();
    EXPECT_EQ(pixel(D, 1, 1), kBackground.ref());
}

TEST_F(TextDisplayTest, TheScrollingLookFadesTheOutermost16RowsIntoTheBackground)
{
    KTextDisplayControl& D = display();
    D.resetFramed();
    // Lines of blanks: a white text picture without ink.
    for (int i = 0; i < 10; ++i)
        D.appendLine(KString("      "));
    D.setScrolling(true);
    D.draw();
    const int x = kW / 2;
    // The outermost row at either end is pure background and the seventeenth, row 20 from above
    // and row 39 from below, is the first that is fully white.
    EXPECT_EQ(pixel(D, x, kTop), kBackground.ref());
    EXPECT_EQ(pixel(D, x, kBottom - 1), kBackground.ref());
    EXPECT_EQ(pixel(D, x, kTop + 16), kWhiteRef);
    EXPECT_EQ(pixel(D, x, kBottom - 17), kWhiteRef);
    // Row i lets the white through by i x 4096 / 65535, to the channel step.
    for (int i = 1; i < 16; ++i) {
        // For i = 5 the share is 20480 / 65535, about 0.3125, which gives a red of about 79.7. The
        // background adds no red, so 255 times the share is the whole value; the tolerance of 2
        // covers rounding.
        const double through = double(i * 4096) / 65535.0;
        const double red = 255.0 * through;
        EXPECT_NEAR(redOf(pixel(D, x, kTop + i)), red, 2.0) << i;
        EXPECT_NEAR(redOf(pixel(D, x, kBottom - 1 - i)), red, 2.0) << i;
        EXPECT_LE(redOf(pixel(D, x, kTop + i - 1)), redOf(pixel(D, x, kTop + i))) << i;
    }
    // Every column alike.
    EXPECT_EQ(pixel(D, kLeft, kTop + 5), pixel(D, kRight - 1, kTop + 5));
    D.stopScrolling();
}

TEST_F(TextDisplayTest, EachTimerTickMovesTheTextUpOnePixelUntilScrollingStops)
{
    // Has to exist before scrolling starts, so that the timer takes its starting time from the
    // fake clock.
    FakeTicks ticks;
    KTextDisplayControl& D = display();
    for (int i = 0; i < 20; ++i)
        D.appendLine(KString("Credits"));
    D.setScrolling(true);
    KTimer& timer = D.getScrollTimer();
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(timer.getPeriod(), 70);
    EXPECT_TRUE(timer.hasTarget());
    KTimerManager& manager = KTimerManager::getTimerManager();

    // A step needs more than a full period: 70 ticks are not enough, 71 are.
    ticks.advance(70);
    manager.idle();
    EXPECT_EQ(D.getScrollOffset(), 0) << "not yet more than a period";
    ticks.advance(1);
    manager.idle();
    EXPECT_EQ(D.getScrollOffset(), 1);
    // The clock now runs from 141 to 701 in steps of 70. Each time is one tick past a multiple of
    // 70, so the spare tick from the first step makes every advance count.
    for (int i = 0; i < 9; ++i) {
        ticks.advance(70);
        manager.idle();
    }
    EXPECT_EQ(D.getScrollOffset(), 10);

    // A new period while scrolling restarts the timer with it.
    D.setScrollPeriod(35);
    EXPECT_EQ(timer.getPeriod(), 35);
    // Each advance of 36 exceeds the period of 35 by one. The four spare ticks add up to far less
    // than a period, so there are exactly four steps, from 10 to 14.
    for (int i = 0; i < 4; ++i) {
        ticks.advance(36);
        manager.idle();
    }
    EXPECT_EQ(D.getScrollOffset(), 14);

    D.stopScrolling();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.hasTarget());
    // More than 28 periods of 35 pass here, so a timer that was still running would show in the
    // offset.
    ticks.advance(1000);
    manager.idle();
    EXPECT_EQ(D.getScrollOffset(), 14);
    // Switching back keeps counting from where it stood.
    D.setScrolling(true);
    ticks.advance(36);
    manager.idle();
    EXPECT_EQ(D.getScrollOffset(), 15);
    D.stopScrolling();
}

TEST_F(TextDisplayTest, OnceTheWholeTextHasPassedItShowsAgainFromItsFirstLine)
{
    FakeTicks ticks;
    KTextDisplayControl& D = display();
    D.resetFramed();
    D.setText(KString("Thanks to everyone"));
    D.setScrolling(true);
    D.draw();
    // The picture at offset 0, kept to compare with the one drawn after the text has gone round.
    const std::vector<platform::ColorRef> first = shot(D);
    // Without dark ink in the first picture, the final comparison could succeed on two blank ones.
    ASSERT_TRUE(anyIn(D, kTop, kBottom, [](platform::ColorRef c) { return redOf(c) < 100 && greenOf(c) < 100; }));

    KTimerManager& manager = KTimerManager::getTimerManager();
    int passes = 0;
    bool moved = false;
    // The offset is 0 at the start as well as after the wrap, so the body must run before the
    // condition is tested. The limit of 500 ends the loop if the offset never comes back.
    do {
        ticks.advance(71);
        manager.idle();
        moved = moved || D.getScrollOffset() > 0;
        ++passes;
    } while (D.getScrollOffset() != 0 && passes < 500);
    // If the offset never left 0, the loop would end after one pass; this and the lower bound on
    // passes catch that.
    EXPECT_TRUE(moved);
    EXPECT_GT(passes, 10);
    EXPECT_LT(passes, 100);
    D.draw();
    EXPECT_EQ(shot(D), first);
    D.stopScrolling();
}

TEST_F(TextDisplayTest, ATextChangeWhileScrollingShowsTheNewText)
{
    KTextDisplayControl& D = display();
    D.setText(KString("      "));
    D.setScrolling(true);
    D.draw();
    auto ink = [](platform::ColorRef c) { return redOf(c) < 100 && blueOf(c) < 100 && greenOf(c) < 100; };
    // Only rows 20 to 39 are searched, the part the fade leaves untouched. The blank text must
    // have no ink there, so ink found later comes from the new text.
    EXPECT_FALSE(anyIn(D, kTop + 16, kBottom - 16, ink));
    D.setText(KString("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    D.draw();
    EXPECT_TRUE(anyIn(D, kTop, kBottom, ink));
    D.stopScrolling();
}

TEST_F(TextDisplayTest, AResizedControlRemakesItsPictures)
{
    for (bool scrolling : { false, true }) {
        KTextDisplayControl& D = display();
        D.setText(KString("Resized"));
        D.setScrolling(scrolling);
        D.draw();
        // The bottom right pixel belongs to the etched frame, so it shows where the frame was
        // drawn. At 120 by 40 the same colour must turn up at (119, 39).
        const platform::ColorRef corner = pixel(D, kW - 1, kH - 1);
        ASSERT_NE(corner, kBackground.ref());
        D.setFrame(KGraphicRectangle(10, 10, 120, 40));
        pump();
        D.draw();
        EXPECT_EQ(pixel(D, 119, 39), corner) << scrolling;
        // At height 40 the text area ends with row 35, which must be faded out completely. With
        // the fade of the old height, row 35 would be plain white.
        if (scrolling) {
            // The fade follows the new height.
            EXPECT_EQ(pixel(D, 60, 39 - 4), kBackground.ref());
            D.stopScrolling();
        }
        layerOf(W).removeControl(D);
    }
}

TEST_F(TextDisplayTest, ClicksChangeNothingAndPostNoAction)
{
    KTextDisplayControl& D = display();
    EXPECT_FALSE(D.isFocusable());
    EXPECT_FALSE(D.getFlags().isSet(KControl::EraseBackgroundFlag));
    // The pointer moves in first, so the state compared below already includes any effect of
    // hovering and only the click can change it.
    mouse(W, KMouseEvent::Moved, 50, 30);
    const int32_t state = D.getState();
    EXPECT_EQ(mouse(W, KMouseEvent::ButtonDown, 50, 30), 0);
    EXPECT_EQ(mouse(W, KMouseEvent::ButtonUp, 50, 30), 0);
    pump();
    EXPECT_EQ(D.getState(), state);
    EXPECT_FALSE(D.getFlags().isSet(KInteractiveElement::PressedFlag));
    EXPECT_TRUE(app().log.empty());
}

TEST_F(TextDisplayTest, TinyAndZeroSizedControlsAndLongTextsDrawWithoutFault)
{
    ErrorRecorder errors;
    MessageBoxAnswerer boxes;
    // One text has no place to break, the other has a space after every word, so both ways of
    // fitting a line to a narrow width are tried.
    const std::string longWord(250, 'W');
    std::string longWords;
    for (int i = 0; i < 50; ++i)
        longWords += "word ";
    // With 4 pixels off each side, the first two frames leave less than nothing, 8 by 8 leaves
    // exactly nothing, and 9 by 40 leaves one column. The last leaves 12 rows, fewer than one fade
    // of 16.
    for (const KGraphicRectangle& frame : { KGraphicRectangle(0, 0, 0, 0), KGraphicRectangle(0, 0, 5, 5),
             KGraphicRectangle(0, 0, 8, 8), KGraphicRectangle(0, 0, 9, 40), KGraphicRectangle(0, 0, 40, 20) }) {
        for (bool scrolling : { false, true }) {
            KTextDisplayControl& D = display(frame);
            D.appendLine(KString(longWord.c_str()));
            D.appendLine(KString(longWords.c_str()));
            D.setScrolling(scrolling);
            D.draw();
            // Called directly, so a scroll step runs without waiting for the clock, and also in
            // the round where scrolling is off.
            D.handleTimer(D.getScrollTimer());
            D.clearText();
            D.draw();
            D.stopScrolling();
            layerOf(W).removeControl(D);
        }
    }
    // Outside any window nothing is drawn.
    KTextDisplayControlPtr loose(new KTextDisplayControl());
    loose->setText(KString(longWord.c_str()), 18, 2);
    loose->draw();
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(boxes.boxes().empty());
}
