// The edit frame on the editor's page, in its main window as the program
// starts it, driven by the desktop's mouse messages.
#include "MainWindowFixture.h"

#include "app/tape/TumbalSpriteSystem.h"
#include "controls/KControlsLayer.h"
#include "controls/KEditFieldControl.h"
#include "graphics/KImage.h"
#include "kernel/KCursorManager.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"

#include <ostream>

void PrintTo(const KGraphicRectangle& R, std::ostream* Out);

namespace {

using namespace mainwindowtest;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

class EditFrameOnPageTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window().setSize(KGraphicSize(640, 480));
        pump();
        // A page of 400 x 300 at (120, 90) in the window.
        KSpriteSystem& system = view().getSpriteSystem();
        system.setSceneRectangle(KGraphicRectangle(0, 0, 400, 300));
        system.setRectangle(KGraphicRectangle(120, 90, 400, 300));
        system.redrawAll();
        pump();
        ASSERT_EQ(system.getRectangle(), KGraphicRectangle(120, 90, 400, 300));
        picture = new KImage();
        picture->create(KGraphicSize(20, 20));
    }

    static TumbalSpriteSystem& view() { return window().getSpriteSystem(); }
    static platform::WindowHandle native() { return window().getNativeWindow(); }

    // Press at page point (X, Y), move by (Dx, Dy) with the button held,
    // release there: each a desktop message in window coordinates.
    static void drag(int32_t X, int32_t Y, int32_t Dx, int32_t Dy, uint32_t Modifiers = 0)
    {
        const int32_t x = X + 120, y = Y + 90;
        namespace s = platform::synthetic;
        s::sendMouse(native(), MouseAction::Move, MouseButton::None, x, y, 0, Modifiers);
        s::sendMouse(native(), MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON, Modifiers);
        pump();
        s::sendMouse(native(), MouseAction::Move, MouseButton::None, x + Dx / 2, y + Dy / 2, platform::MK_LBUTTON,
            Modifiers);
        s::sendMouse(native(), MouseAction::Move, MouseButton::None, x + Dx, y + Dy, platform::MK_LBUTTON, Modifiers);
        pump();
        s::sendMouse(native(), MouseAction::Release, MouseButton::Left, x + Dx, y + Dy, 0, Modifiers);
        pump();
    }
    static KGraphicRectangle finish()
    {
        KGraphicRectangle out;
        return view().endEdit(out);
    }

    KImagePtr picture;
};

struct PageCase {
    const char* what;
    int32_t x, y, dx, dy;
    uint32_t modifiers;
    bool actor;
    KGraphicRectangle expected;
};

// The frame starts on (50, 40, 100, 50) of a 400 x 300 page.
TEST_F(EditFrameOnPageTest, DragsOfTheMouseMoveAndResizeTheFrame)
{
    const uint32_t shift = platform::synthetic::ModShift;
    const PageCase cases[] = {
        { "inside moves", 100, 65, 30, -20, 0, false, { 80, 20, 100, 50 } },
        { "bottom-right grip resizes", 155, 95, 30, 20, 0, false, { 50, 40, 130, 70 } },
        { "shift keeps two to one", 155, 95, 20, 10, shift, false, { 50, 40, 130, 65 } },
        { "left grip stops at the minimum", 45, 65, 200, 0, 0, false, { 119, 40, 31, 50 } },
        // The page, not 640 x 480, bounds a move.
        { "a move stops at the page's right edge", 100, 65, 1000, 0, 0, false, { 400, 40, 100, 50 } },
        { "a move stops at the page's top", 100, 65, 0, -1000, 0, false, { 50, -50, 100, 50 } },
        { "a press beside the frame is not taken", 300, 200, 30, 30, 0, false, { 50, 40, 100, 50 } },
        // An actor's position: at most 320 x 240, and Shift inside does not
        // move it.
        { "an actor stops at the maximum", 155, 95, 1000, 1000, 0, true, { 50, 40, 320, 240 } },
        { "shift inside an actor does nothing", 100, 65, 30, 30, shift, true, { 50, 40, 100, 50 } },
        { "an actor moves without shift", 100, 65, 30, 30, 0, true, { 80, 70, 100, 50 } },
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.actor) {
            view().setEditMaximumSize(KGraphicSize(320, 240));
            view().setEditMoveWithShift(false);
        }
        view().beginEdit(KGraphicRectangle(50, 40, 100, 50), *picture);
        drag(c.x, c.y, c.dx, c.dy, c.modifiers);
        EXPECT_FALSE(KCursorManager::getCursorManager().hasCaptureWindow());
        EXPECT_EQ(finish(), c.expected);
        view().clearEditMaximumSize();
        view().setEditMoveWithShift(true);
    }
    EXPECT_FALSE(view().hasEditMaximumSize());
}

// The compositor draws the frame where the drag left it, and nothing of it
// once editing ends.
TEST_F(EditFrameOnPageTest, ThePageShowsTheFrameWhereTheDragLeftIt)
{
    picture->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 20, 20), KColor(0xFFFF, 0, 0));
    view().beginEdit(KGraphicRectangle(50, 40, 100, 50), *picture);
    drag(100, 65, 100, 100);
    view().redraw();
    KGraphicDevice& shown = view().getSpriteSystem().getBuffer().getGraphicDevice();
    auto red = [&](int16_t x, int16_t y) {
        uint16_t r = 0, g = 0, b = 0;
        shown.getPixel(x, y).getRGB(r, g, b);
        return (r >> 8) == 0xFF && (g >> 8) == 0 && (b >> 8) == 0;
    };
    EXPECT_TRUE(red(200, 160));
    EXPECT_FALSE(red(100, 65));
    finish();
    view().redraw();
    EXPECT_FALSE(red(200, 160));
}

// Text is edited in a live field over the frame. A press on a grip turns
// its text into a picture that follows the drag with the clock running;
// the release puts the field back over the new rectangle and pauses the
// clock again.
TEST_F(EditFrameOnPageTest, ATextFieldFollowsTheFrame)
{
    KEditFieldControlPtr field(new KEditFieldControl());
    field->setFrame(KGraphicRectangle(0, 0, 50, 20));
    static_cast<KControlsLayer&>(window().getControlsLayer()).addControl(*field);
    pump();
    field->setText(KString("Once upon a time"));
    KSpriteSystem& system = view().getSpriteSystem();
    EditSprite& frame = view().getEditLayer().getEditSprite();

    view().beginEdit(KGraphicRectangle(50, 40, 100, 50), *field);
    EXPECT_TRUE(system.isPaused());
    EXPECT_EQ(field->getFrame(), KGraphicRectangle(170, 130, 100, 50));
    EXPECT_TRUE(field->isVisible());

    namespace s = platform::synthetic;
    // The right grip, beside the field: the press reaches the page.
    s::sendMouse(native(), MouseAction::Press, MouseButton::Left, 275, 155, platform::MK_LBUTTON);
    pump();
    EXPECT_FALSE(system.isPaused());
    EXPECT_FALSE(field->isVisible());
    ASSERT_TRUE(frame.hasGraphicObject());
    auto* text = dynamic_cast<KTextBlockObject*>(&frame.getGraphicObject());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isWrapEnabled());
    EXPECT_EQ(text->getWrapWidth(), 100);
    KString words = text->getTextBlock().getText(KString("\n"));
    EXPECT_STREQ(words.getText(), "Once upon a time");

    s::sendMouse(native(), MouseAction::Move, MouseButton::None, 315, 165, platform::MK_LBUTTON);
    pump();
    EXPECT_EQ(frame.getEditRectangle(), KGraphicRectangle(50, 40, 140, 50));
    s::sendMouse(native(), MouseAction::Release, MouseButton::Left, 315, 165, 0);
    pump();
    EXPECT_TRUE(system.isPaused());
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->getFrame(), KGraphicRectangle(170, 130, 140, 50));
    // The text picture stays under the field.
    EXPECT_TRUE(frame.hasGraphicObject());

    EXPECT_EQ(finish(), KGraphicRectangle(50, 40, 140, 50));
    EXPECT_FALSE(system.isPaused());
    EXPECT_FALSE(frame.hasControl());
    EXPECT_FALSE(frame.hasGraphicObject());
    field->leaveParentOrLayer();
}

// A second begin replaces what the frame shows: a picture after a field
// lets the field go and runs the clock again.
TEST_F(EditFrameOnPageTest, ASecondBeginReplacesTheContent)
{
    KEditFieldControlPtr field(new KEditFieldControl());
    KSpriteSystem& system = view().getSpriteSystem();
    EditSprite& frame = view().getEditLayer().getEditSprite();
    view().beginEdit(KGraphicRectangle(50, 40, 100, 50), *field);
    EXPECT_TRUE(system.isPaused());
    view().beginEdit(KGraphicRectangle(60, 50, 80, 40), *picture);
    EXPECT_FALSE(system.isPaused());
    EXPECT_FALSE(frame.hasControl());
    EXPECT_TRUE(frame.hasGraphicObject());
    view().beginEdit(KGraphicRectangle(60, 50, 80, 40), *field);
    EXPECT_TRUE(frame.hasControl());
    EXPECT_FALSE(frame.hasGraphicObject());
    EXPECT_EQ(finish(), KGraphicRectangle(60, 50, 80, 40));
}

}
