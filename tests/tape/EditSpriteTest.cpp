#include "tape/TapeTestSupport.h"

#include "app/tape/EditSprite.h"
#include "app/tape/EditSpriteLayer.h"
#include "controls/KEditFieldControl.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "kernel/KMouseEvent.h"

#include <optional>
#include <ostream>
#include <string>

// Failures show rectangles as (x,y,w,h).
void PrintTo(const KGraphicRectangle& R, std::ostream* Out)
{
    *Out << "(" << R.getX() << "," << R.getY() << "," << R.getWidth() << "," << R.getHeight() << ")";
}

namespace {

// A point inside the grip of the frame on R, with the grips of the start
// values (10 outside the rectangle, 10 square).
KWidePoint gripOf(const KGraphicRectangle& R, int16_t Grip)
{
    const int32_t X = R.getX() - 10, Y = R.getY() - 10, W = R.getWidth() + 20, H = R.getHeight() + 20;
    switch (Grip) {
    case EditSprite::kTopBar:
        return KWidePoint(X + (W - 30) / 2 + 15, Y + 4);
    case EditSprite::kTopLeft:
        return KWidePoint(X + 5, Y + 5);
    case EditSprite::kTopRight:
        return KWidePoint(X + W - 5, Y + 5);
    case EditSprite::kBottomRight:
        return KWidePoint(X + W - 5, Y + H - 5);
    case EditSprite::kBottomLeft:
        return KWidePoint(X + 5, Y + H - 5);
    case EditSprite::kBottom:
        return KWidePoint(X + (W - 10) / 2 + 5, Y + H - 5);
    case EditSprite::kLeft:
        return KWidePoint(X + 5, Y + (H - 10) / 2 + 5);
    case EditSprite::kRight:
        return KWidePoint(X + W - 5, Y + (H - 10) / 2 + 5);
    case EditSprite::kOutline:
        return KWidePoint(R.getX() + R.getWidth() + 3, R.getY() + 3);
    default:
        return KWidePoint(R.getX() + R.getWidth() / 2, R.getY() + R.getHeight() / 2);
    }
}

KMouseEvent mouseAt(const KWidePoint& P, bool Shift = false)
{
    KMouseEvent e;
    e.setPosition(P);
    e.setButtonDown(true);
    if (Shift)
        e.getModifiers().set(1);
    return e;
}

// One drag of the frame on Start by one grip: press, move by (Dx, Dy),
// release; the rectangle the frame is left with.
KGraphicRectangle dragOnce(
    EditSprite& Frame, const KGraphicRectangle& Start, int16_t Grip, int32_t Dx, int32_t Dy, bool Shift = false)
{
    Frame.setEditRectangle(Start);
    const KWidePoint from = gripOf(Start, Grip);
    EXPECT_EQ(Frame.hitTest(KGraphicPoint(int16_t(from.getX()), int16_t(from.getY()))), Grip) << "press point";
    KMouseEvent press = mouseAt(from, Shift);
    EXPECT_EQ(Frame.mouseDown(press), 4);
    KMouseEvent to = mouseAt(KWidePoint(from.getX() + Dx, from.getY() + Dy), Shift);
    EXPECT_EQ(Frame.mouseDragged(to), 1);
    KMouseEvent release = mouseAt(to.getPosition(), Shift);
    release.setButtonDown(false);
    EXPECT_EQ(Frame.mouseUp(release), 0);
    EXPECT_EQ(Frame.getCurrentHandle(), EditSprite::kNoHandle);
    return Frame.getEditRectangle();
}

class EditFrameTest : public TapeFixture { };

const KGraphicRectangle square(10, 10, 100, 100);
const KGraphicRectangle wide(10, 10, 100, 50); // twice as wide as high
const KGraphicRectangle oversized(10, 10, 400, 300);

struct ResizeCase {
    const char* what;
    KGraphicRectangle start;
    int16_t grip;
    int32_t dx, dy;
    bool shift;
    std::optional<KGraphicSize> maximum;
    KGraphicRectangle expected;
};

// Each grip moves only its own edges; a resize never ends below 31 x 1,
// nor above the maximum when there is one; Shift keeps width to height.
TEST_F(EditFrameTest, ResizeByEachGripWithinTheLimits)
{
    const KGraphicSize actorLimit(320, 240);
    const ResizeCase cases[] = {
        { "left grows", square, EditSprite::kLeft, -10, 7, false, {}, { 0, 10, 110, 100 } },
        { "left past the minimum keeps its right edge", square, EditSprite::kLeft, 90, 0, false, {},
            { 79, 10, 31, 100 } },
        { "top-left grows", square, EditSprite::kTopLeft, -10, -5, false, {}, { 0, 5, 110, 105 } },
        { "top-left past both minima", square, EditSprite::kTopLeft, 200, 200, false, {}, { 79, 109, 31, 1 } },
        { "top-right", square, EditSprite::kTopRight, 10, -10, false, {}, { 10, 0, 110, 110 } },
        { "top-right past both minima", square, EditSprite::kTopRight, -200, 200, false, {}, { 10, 109, 31, 1 } },
        { "bottom-left", square, EditSprite::kBottomLeft, -10, 10, false, {}, { 0, 10, 110, 110 } },
        { "bottom-left past both minima", square, EditSprite::kBottomLeft, 200, -200, false, {},
            { 79, 10, 31, 1 } },
        { "bottom-right", square, EditSprite::kBottomRight, 20, 10, false, {}, { 10, 10, 120, 110 } },
        { "bottom-right past both minima", square, EditSprite::kBottomRight, -200, -200, false, {},
            { 10, 10, 31, 1 } },
        { "bottom takes the height only", square, EditSprite::kBottom, 40, 30, false, {}, { 10, 10, 100, 130 } },
        { "bottom past the minimum", square, EditSprite::kBottom, 0, -500, false, {}, { 10, 10, 100, 1 } },
        { "right takes the width only", square, EditSprite::kRight, 30, 40, false, {}, { 10, 10, 130, 100 } },
        { "right past the minimum", square, EditSprite::kRight, -500, 0, false, {}, { 10, 10, 31, 100 } },

        { "bottom-right to the maximum", square, EditSprite::kBottomRight, 1000, 1000, false, actorLimit,
            { 10, 10, 320, 240 } },
        { "top-left to the maximum", square, EditSprite::kTopLeft, -1000, -1000, false, actorLimit,
            { -210, -130, 320, 240 } },
        { "top-right to the maximum", square, EditSprite::kTopRight, 1000, -1000, false, actorLimit,
            { 10, -130, 320, 240 } },
        { "bottom-left to the maximum", square, EditSprite::kBottomLeft, -1000, 1000, false, actorLimit,
            { -210, 10, 320, 240 } },
        { "right to the maximum", square, EditSprite::kRight, 1000, 0, false, actorLimit, { 10, 10, 320, 100 } },
        { "left to the maximum", square, EditSprite::kLeft, -1000, 0, false, actorLimit, { -210, 10, 320, 100 } },
        { "bottom to the maximum", square, EditSprite::kBottom, 0, 1000, false, actorLimit, { 10, 10, 100, 240 } },
        { "the minimum still holds under a maximum", square, EditSprite::kBottomRight, -500, -500, false,
            actorLimit, { 10, 10, 31, 1 } },

        // From 100 x 50: dx = dy = 15, then w = 115, h = 65, and the width
        // follows the height.
        { "shift bottom-right", wide, EditSprite::kBottomRight, 20, 10, true, {}, { 10, 10, 130, 65 } },
        { "shift top-left", wide, EditSprite::kTopLeft, -20, -10, true, {}, { -20, -5, 130, 65 } },
        { "shift top-right", wide, EditSprite::kTopRight, 20, -10, true, {}, { 10, -5, 130, 65 } },
        // dx = -15 < dy = 15: the height follows the width (115 / 2).
        { "shift bottom-left", wide, EditSprite::kBottomLeft, -20, 10, true, {}, { -5, 10, 115, 57 } },
        { "shift bottom", wide, EditSprite::kBottom, 20, 10, true, {}, { 10, 10, 130, 65 } },
        { "shift right", wide, EditSprite::kRight, 20, 10, true, {}, { 10, 10, 115, 57 } },
        { "shift left", wide, EditSprite::kLeft, -20, 0, true, {}, { -10, 10, 120, 60 } },
        // The maximum fitted to 2:1 is 320 x 160.
        { "shift to the maximum", wide, EditSprite::kBottomRight, 1000, 1000, true, actorLimit,
            { 10, 10, 320, 160 } },
        { "shift right to the maximum", wide, EditSprite::kRight, 1000, 0, true, actorLimit, { 10, 10, 320, 160 } },
        // The minimum fitted to 2:1 is 31 x 15; 2 x 15 would be 30, one
        // below the minimum width.
        { "shift top-left past the minimum", wide, EditSprite::kTopLeft, 200, 200, true, {}, { 79, 45, 31, 15 } },
        { "shift bottom-right past the minimum", wide, EditSprite::kBottomRight, -200, -200, true, {},
            { 10, 10, 31, 15 } },
        // A frame one pixel high has no proportion to keep.
        { "shift on a line", { 10, 10, 100, 1 }, EditSprite::kBottomRight, 20, 10, true, {}, { 10, 10, 120, 11 } },

        // A frame that starts above the maximum (an actor bigger than the
        // limit) leaves every resize within it.
        { "right from above the maximum", oversized, EditSprite::kRight, 10, 0, false, actorLimit,
            { 10, 70, 320, 240 } },
        { "left from above the maximum", oversized, EditSprite::kLeft, -10, 0, false, actorLimit,
            { 90, 10, 320, 240 } },
        { "bottom from above the maximum", oversized, EditSprite::kBottom, 0, 10, false, actorLimit,
            { 10, 10, 320, 240 } },
        { "corner from above the maximum", oversized, EditSprite::kTopLeft, -10, -10, false, actorLimit,
            { 90, 70, 320, 240 } },

        // Sizes are 16-bit: the largest width stops there, its right edge
        // staying, instead of wrapping round to a negative width.
        { "no wrap past 16 bits", { 0, 0, 32000, 100 }, EditSprite::kTopLeft, -32763, 0, false, {},
            { -767, 0, 32767, 100 } },
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditSpritePtr frame(new EditSprite());
        if (c.maximum)
            frame->setMaximumSize(*c.maximum);
        const KGraphicRectangle got = dragOnce(*frame, c.start, c.grip, c.dx, c.dy, c.shift);
        EXPECT_EQ(got, c.expected);
    }
}

struct MoveCase {
    const char* what;
    KGraphicRectangle start;
    int16_t grip;
    int32_t dx, dy;
    bool shift;
    KGraphicRectangle expected;
};

// Inside, on the outline and by the bar the frame moves, keeping its size
// whatever the limits; it keeps touching the 640 x 480 page.
TEST_F(EditFrameTest, MovesKeepTheSizeAndTouchThePage)
{
    const MoveCase cases[] = {
        { "inside", square, EditSprite::kInside, 7, -3, false, { 17, 7, 100, 100 } },
        { "by the top bar", square, EditSprite::kTopBar, 30, 40, false, { 40, 50, 100, 100 } },
        { "by the outline", square, EditSprite::kOutline, -5, 5, false, { 5, 15, 100, 100 } },
        { "shift moves too", wide, EditSprite::kInside, 10, 10, true, { 20, 20, 100, 50 } },
        { "a maximum does not shrink a move", oversized, EditSprite::kInside, 5, 5, false, { 15, 15, 400, 300 } },
        { "right edge at the page's left", square, EditSprite::kTopBar, -5000, 0, false, { -100, 10, 100, 100 } },
        { "left edge at the page's right", square, EditSprite::kOutline, 5000, 0, false, { 640, 10, 100, 100 } },
        { "bottom edge at the page's top", square, EditSprite::kInside, 0, -5000, false, { 10, -100, 100, 100 } },
        { "top edge at the page's bottom", square, EditSprite::kInside, 3, 5000, false, { 13, 480, 100, 100 } },
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditSpritePtr frame(new EditSprite());
        frame->setMaximumSize(KGraphicSize(320, 240));
        const KGraphicRectangle got = dragOnce(*frame, c.start, c.grip, c.dx, c.dy, c.shift);
        EXPECT_EQ(got, c.expected);
    }
}

struct GridCase {
    const char* what;
    int16_t step;
    KGraphicRectangle start;
    int16_t grip;
    int32_t dx, dy;
    KGraphicRectangle expected;
};

// The result loses its remainder modulo the step, toward zero; a size the
// snap would take below the minimum keeps its value.
TEST_F(EditFrameTest, TheGridSnapsTheResult)
{
    const GridCase cases[] = {
        { "move back onto the grid", 10, square, EditSprite::kInside, 7, 3, { 10, 10, 100, 100 } },
        { "negative values toward zero", 10, square, EditSprite::kInside, -27, -33, { -10, -20, 100, 100 } },
        { "a resize snaps its size", 10, square, EditSprite::kBottomRight, 17, 26, { 10, 10, 110, 120 } },
        { "a move snaps an odd size", 10, { 10, 10, 105, 55 }, EditSprite::kInside, 20, 20, { 30, 30, 100, 50 } },
        { "the minimum wins over the snap", 10, square, EditSprite::kLeft, 90, 0, { 70, 10, 31, 100 } },
        { "a step of 1 snaps nothing", 1, square, EditSprite::kBottomRight, 17, 26, { 10, 10, 117, 126 } },
        { "a step of 0 snaps nothing", 0, square, EditSprite::kBottomRight, 17, 26, { 10, 10, 117, 126 } },
        { "a negative step snaps nothing", -5, square, EditSprite::kBottomRight, 17, 26, { 10, 10, 117, 126 } },
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditSpritePtr frame(new EditSprite());
        frame->setGridStep(c.step);
        const KGraphicRectangle got = dragOnce(*frame, c.start, c.grip, c.dx, c.dy);
        EXPECT_EQ(got, c.expected);
    }
}

// The grips' edges: areas include their left and top and exclude their
// right and bottom; the bar stands above the middle of the top side.
TEST_F(EditFrameTest, HitTestAtTheEdgesOfTheGrips)
{
    EditSpritePtr frame(new EditSprite());
    const struct {
        int16_t x, y, handle;
    } cases[] = {
        { 0, 0, EditSprite::kTopLeft },
        { 9, 9, EditSprite::kTopLeft },
        { 10, 10, EditSprite::kInside },
        { 119, 0, EditSprite::kTopRight },
        { 119, 119, EditSprite::kBottomRight },
        { 120, 119, EditSprite::kNoHandle },
        { 0, 119, EditSprite::kBottomLeft },
        { 0, 120, EditSprite::kNoHandle },
        { 45, -2, EditSprite::kTopBar },
        { 74, 9, EditSprite::kTopBar },
        { 75, 0, EditSprite::kNoHandle },
        { 44, 0, EditSprite::kNoHandle },
        { 74, 10, EditSprite::kInside },
        { 55, 110, EditSprite::kBottom },
        { 54, 115, EditSprite::kOutline },
        { 0, 55, EditSprite::kLeft },
        { 4, 64, EditSprite::kLeft },
        { 4, 65, EditSprite::kOutline },
        { 3, 65, EditSprite::kNoHandle },
        { 110, 55, EditSprite::kRight },
        { 115, 66, EditSprite::kOutline },
        { 116, 66, EditSprite::kNoHandle },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(frame->hitTest(KGraphicPoint(c.x, c.y)), c.handle);
        EXPECT_EQ(frame->containsPoint(KGraphicPoint(c.x, c.y)), c.handle != EditSprite::kNoHandle);
    }

    // Smaller grips standing closer: O is (2, 2, 116, 116), s = 6.
    frame->setHandleOutset(8);
    frame->setHandleSize(6);
    const struct {
        int16_t x, y, handle;
    } closer[] = {
        { 2, 2, EditSprite::kTopLeft },
        { 7, 7, EditSprite::kTopLeft },
        { 8, 8, EditSprite::kOutline },
        { 1, 1, EditSprite::kNoHandle },
        { 117, 117, EditSprite::kBottomRight },
        { 112, 57, EditSprite::kRight },
        { 60, -4, EditSprite::kTopBar },
    };
    for (const auto& c : closer) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " closer");
        EXPECT_EQ(frame->hitTest(KGraphicPoint(c.x, c.y)), c.handle);
    }
}

// A press that is not taken leaves no grip: the drags after it must not
// move the frame from where an earlier press started.
TEST_F(EditFrameTest, DragsAfterAPressNotTakenChangeNothing)
{
    EditSpritePtr frame(new EditSprite());
    EXPECT_EQ(dragOnce(*frame, square, EditSprite::kInside, 20, 20), KGraphicRectangle(30, 30, 100, 100));

    frame->setMoveWithShift(false);
    KMouseEvent shifted = mouseAt(KWidePoint(80, 80), true);
    EXPECT_EQ(frame->mouseDown(shifted), 0);
    KMouseEvent drag = mouseAt(KWidePoint(300, 300), true);
    EXPECT_EQ(frame->mouseDragged(drag), 0);
    EXPECT_EQ(frame->getEditRectangle(), KGraphicRectangle(30, 30, 100, 100));

    // Shift on a grip still resizes an actor's frame, keeping proportions.
    EXPECT_EQ(dragOnce(*frame, wide, EditSprite::kBottomRight, 20, 10, true), KGraphicRectangle(10, 10, 130, 65));

    KMouseEvent outside = mouseAt(KWidePoint(400, 400));
    EXPECT_EQ(frame->mouseDown(outside), 0);
    EXPECT_EQ(frame->mouseDragged(drag), 0);
    EXPECT_EQ(frame->getEditRectangle(), KGraphicRectangle(10, 10, 130, 65));
}

// Each Shift-press takes the proportion of the rectangle it starts from.
TEST_F(EditFrameTest, AProportionIsNeverLeftFromAnEarlierPress)
{
    EditSpritePtr frame(new EditSprite());
    EXPECT_EQ(dragOnce(*frame, wide, EditSprite::kBottomRight, 20, 10, true), KGraphicRectangle(10, 10, 130, 65));
    EXPECT_EQ(dragOnce(*frame, { 10, 10, 100, 1 }, EditSprite::kBottomRight, 20, 10, true),
        KGraphicRectangle(10, 10, 120, 11));
    // Without Shift no proportion is kept, whatever came before.
    EXPECT_EQ(dragOnce(*frame, wide, EditSprite::kBottomRight, 20, 10, true), KGraphicRectangle(10, 10, 130, 65));
    EXPECT_EQ(dragOnce(*frame, wide, EditSprite::kBottomRight, 20, 10), KGraphicRectangle(10, 10, 120, 60));
}

TEST_F(EditFrameTest, TheMaximumIsSetAndCleared)
{
    EditSpritePtr frame(new EditSprite());
    EXPECT_FALSE(frame->hasMaximumSize());
    EXPECT_EQ(frame->getMaximumSize(), KGraphicSize(320, 240));
    EXPECT_EQ(frame->getMinimumSize(), KGraphicSize(31, 1));
    frame->setMaximumSize(KGraphicSize(150, 120));
    EXPECT_TRUE(frame->hasMaximumSize());
    EXPECT_EQ(dragOnce(*frame, square, EditSprite::kBottomRight, 100, 100), KGraphicRectangle(10, 10, 150, 120));
    frame->clearMaximumSize();
    EXPECT_EQ(dragOnce(*frame, square, EditSprite::kBottomRight, 100, 100), KGraphicRectangle(10, 10, 200, 200));
}

// The frame drawn on a grey page: the thick outline, black grips outlined
// in white and the bar; the picture inside; for a text field, its
// background under the picture unless the field is transparent.
TEST_F(EditFrameTest, TheFrameDrawsItsOutlineGripsAndPicture)
{
    const uint32_t grey = 0x808080;
    auto rgb = [](const KColor& C) {
        uint16_t r = 0, g = 0, b = 0;
        C.getRGB(r, g, b);
        return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
    };
    auto page = [&] {
        KImagePtr image(new KImage());
        image->create(KGraphicSize(200, 140));
        image->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 200, 140), KColor(0x8000, 0x8000, 0x8000));
        return image;
    };
    EditSpritePtr frame(new EditSprite());
    frame->setEditRectangle(KGraphicRectangle(20, 20, 100, 60));

    KImagePtr plain = page();
    frame->draw(plain->getGraphicDevice());
    const struct {
        int16_t x, y;
        uint32_t rgb;
        const char* what;
    } samples[] = {
        { 19, 30, 0x000000, "inner black line" },
        { 18, 30, 0xFFFFFF, "white band" },
        { 15, 30, 0xFFFFFF, "white band's outer edge" },
        { 14, 30, 0x000000, "outer black line" },
        { 13, 30, grey, "outside the outline" },
        { 60, 50, grey, "inside without a picture" },
        { 10, 10, 0xFFFFFF, "top-left grip's outline" },
        { 12, 12, 0x000000, "top-left grip" },
        { 127, 87, 0x000000, "bottom-right grip" },
        { 12, 50, 0x000000, "left grip" },
        { 70, 87, 0x000000, "bottom grip" },
        { 55, 8, 0xFFFFFF, "bar's outline" },
        { 70, 12, 0x000000, "bar" },
        { 70, 7, grey, "above the bar" },
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(rgb(plain->getGraphicDevice().getPixel(s.x, s.y)), s.rgb);
    }

    KImagePtr red(new KImage());
    red->create(KGraphicSize(10, 10));
    red->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 10, 10), KColor(0xFFFF, 0, 0));
    frame->setGraphicObject(*red);
    KImagePtr pictured = page();
    frame->draw(pictured->getGraphicDevice());
    EXPECT_EQ(rgb(pictured->getGraphicDevice().getPixel(60, 50)), 0xFF0000u);
    EXPECT_EQ(rgb(pictured->getGraphicDevice().getPixel(20, 20)), 0xFF0000u);
    EXPECT_EQ(rgb(pictured->getGraphicDevice().getPixel(119, 79)), 0xFF0000u);
    EXPECT_EQ(rgb(pictured->getGraphicDevice().getPixel(120, 79)), 0x000000u);

    // A text picture that covers nothing shows the field's background.
    KTextBlockObjectPtr empty(new KTextBlockObject());
    KTextBlockPtr nothing(new KTextBlock(KString("")));
    empty->setTextBlock(*nothing);
    frame->setGraphicObject(*empty);
    KEditFieldControlPtr field(new KEditFieldControl());
    field->setBackgroundColor(KColor(0, 0, 0xFFFF));
    frame->setControl(*field);
    KImagePtr filled = page();
    frame->draw(filled->getGraphicDevice());
    EXPECT_EQ(rgb(filled->getGraphicDevice().getPixel(60, 50)), 0x0000FFu);
    // Drawn with the page's origin at (0, 0), the field sits on the frame.
    EXPECT_EQ(field->getFrame(), KGraphicRectangle(20, 20, 100, 60));

    field->setBackgroundColor(KColor(0, 0, 0xFFFF, 1.0));
    KImagePtr seeThrough = page();
    frame->draw(seeThrough->getGraphicDevice());
    EXPECT_EQ(rgb(seeThrough->getGraphicDevice().getPixel(60, 50)), grey);
}

// Switched off, the layer hides its frame, lets go of what the frame held
// and passes the mouse no more; the caller keeps its own references.
TEST_F(EditFrameTest, TheLayerSwitchesItsFrameOnAndOff)
{
    EditSpriteLayerPtr layer(new EditSpriteLayer());
    EditSprite& frame = layer->getEditSprite();
    EXPECT_FALSE(layer->isActive());
    EXPECT_FALSE(frame.isVisible());
    KMouseEvent inside = mouseAt(KWidePoint(60, 60));
    EXPECT_FALSE(layer->containsPoint(KGraphicPoint(60, 60)));
    EXPECT_EQ(layer->mouseDown(inside), 0);
    EXPECT_EQ(layer->getBounds(), KGraphicRectangle(0, -2, 120, 122));

    KEditFieldControlPtr field(new KEditFieldControl());
    const int32_t held = field->getReferenceCount();
    layer->setControl(*field);
    layer->setMaximumSize(KGraphicSize(200, 100));
    layer->setActive(true);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(layer->containsPoint(KGraphicPoint(60, 60)));
    EXPECT_TRUE(layer->hasMaximumSize());
    EXPECT_EQ(layer->getMaximumSize(), KGraphicSize(200, 100));
    EXPECT_EQ(layer->mouseDown(inside), 4);
    KMouseEvent away = mouseAt(KWidePoint(70, 65));
    EXPECT_EQ(layer->mouseDragged(away), 1);

    // Off in the middle of a drag: the drag ends with it.
    layer->setActive(false);
    EXPECT_FALSE(frame.isVisible());
    EXPECT_FALSE(frame.hasGraphicObject());
    EXPECT_FALSE(frame.hasControl());
    EXPECT_EQ(frame.getCurrentHandle(), EditSprite::kNoHandle);
    EXPECT_EQ(field->getReferenceCount(), held);
    EXPECT_EQ(layer->mouseDragged(away), 0);
    layer->clearMaximumSize();
    EXPECT_FALSE(layer->hasMaximumSize());

    layer->setActive(true);
    KMouseEvent further = mouseAt(KWidePoint(90, 90));
    EXPECT_EQ(layer->mouseDragged(further), 0);
    EXPECT_EQ(layer->getEditRectangle(), KGraphicRectangle(20, 15, 100, 100));
    layer->deactivate();
    EXPECT_FALSE(layer->isActive());
}

}
