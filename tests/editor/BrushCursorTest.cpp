// The brush circle that follows the mouse: it is not left drawn on the
// page while a modal dialog is up, and it shows over the page only, not
// over the window around an actor's frame.
#include "RunningEditorFixture.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/tape/TumbalPause.h"

namespace {

using namespace runningeditor;

class BrushCursorTest : public RunningEditorFixture {
protected:
    static void moveTo(int32_t X, int32_t Y)
    {
        syn::sendMouse(window().getNativeWindow(), syn::MouseAction::Move, syn::MouseButton::None, X, Y, 0);
        pumpUntilQuiet();
    }
    static bool brushShown() { return window().hasBrushSprite() && window().getBrushSprite().isVisible(); }
};

TEST_F(BrushCursorTest, AModalDialogTakesTheBrushOffThePage)
{
    startOnProject();
    moveTo(300, 200);
    ASSERT_TRUE(brushShown());
    pick(editMenu(), EditMenu::PreferencesID);
    KDialog* preferences = front<KDialog>();
    ASSERT_NE(preferences, nullptr);
    EXPECT_FALSE(brushShown());
    // Still none while the mouse moves on under the dialog.
    moveTo(310, 210);
    EXPECT_FALSE(brushShown());
    preferences->close();
    pumpUntilQuiet();
}

TEST_F(BrushCursorTest, InActorEditingTheBrushShowsOverTheFrameOnly)
{
    startOnProject();
    ActorPtr bob(new Actor());
    bob->setName(KString("Bob"));
    ActorSequence& movement = bob->getSequenceAt(0);
    Tape& frame = movement.getFrameAt(0);
    frame.setPageWidth(200);
    frame.setPageHeight(100);
    TapeObjectPtr pause(new TumbalPause());
    frame.insertTapeObject(*pause);
    window().startEditActor(*bob, movement, 0);
    ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
    const KGraphicRectangle shown = window().getSpriteSystem().getSpriteSystem().getRectangle();
    ASSERT_EQ(shown.getWidth(), 200);
    struct Step {
        const char* where;
        int32_t x, y;
        bool brush;
    };
    const Step steps[] = {
        { "in the frame", shown.getX() + 100, shown.getY() + 50, true },
        { "left of it", shown.getX() - 20, shown.getY() + 50, false },
        { "above it", shown.getX() + 100, shown.getY() - 20, false },
        { "back in it", shown.getX() + 10, shown.getY() + 10, true },
        { "below it", shown.getX() + 100, shown.getY() + 120, false },
    };
    window().showBrushCursor();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.where);
        moveTo(s.x, s.y);
        EXPECT_EQ(brushShown(), s.brush);
    }
    window().endEditActor();
}

}
