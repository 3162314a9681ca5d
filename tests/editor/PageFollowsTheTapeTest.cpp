// What the page and the palettes show after the user changes or moves the
// tape: an undone erase is on the page again at once, and the navigation
// palette names the element the tape is on after every move.
#include "RunningEditorFixture.h"

#include "app/editor/NavigationPalette.h"
#include "app/editor/ToolPalette.h"

namespace {

using namespace runningeditor;

class PageFollowsTheTapeTest : public RunningEditorFixture { };

TEST_F(PageFollowsTheTapeTest, UndoAndRedoOfAnEraseRedrawThePage)
{
    startOnProject();
    ToolPalette& palette = ToolPalette::getToolPalette();
    palette.selectColor(0);
    const uint32_t brush = 0xFFFFFF;
    const uint32_t before = pagePixel(150, 100);
    ASSERT_NE(before, brush);
    drag(100, 200, 100);
    ASSERT_EQ(tape().getTypeAtPosition(tape().getPosition()), TapeObject::kStroke);
    ASSERT_EQ(pagePixel(150, 100), brush);

    struct Step {
        const char* what;
        bool erase;
        int32_t count;
        uint32_t page;
    };
    const Step steps[] = {
        { "the eraser", true, 2, before },
        { "Ctrl+Z undoes it", false, 3, brush },
        { "Ctrl+Z redoes it", false, 2, before },
        { "Ctrl+Z undoes it again", false, 3, brush },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.erase)
            click(palette.getEraseButton());
        else
            press('Z', true);
        EXPECT_EQ(tape().getSize(), s.count);
        EXPECT_EQ(pagePixel(150, 100), s.page);
        // The brief highlight of the current element runs out, as its
        // timer ends it: the page stays as the step left it.
        if (window().isHighlightActive())
            window().endHighlight(true);
        EXPECT_EQ(pagePixel(150, 100), s.page);
    }
}

TEST_F(PageFollowsTheTapeTest, TheNavigationPaletteFollowsEveryMove)
{
    startOnProject();
    // A stroke after the two pauses: the tape is on it, 3 of 3.
    press(platform::VK_END);
    ToolPalette::getToolPalette().selectColor(0);
    drag(100, 200, 100);
    ASSERT_EQ(tape().getSize(), 3);
    pick(editMenu(), EditMenu::NavigationToolID);
    NavigationPalette& navigation = NavigationPalette::getNavigationPalette();
    ASSERT_TRUE(navigation.isVisible());
    auto shown = [&] {
        const KString& t = navigation.getNavigationControl().getPositionText().getText();
        return std::string(t.getText() ? t.getText() : "", size_t(t.getLength()));
    };
    EXPECT_EQ(shown(), "(3/3) Stroke");

    struct Step {
        const char* what;
        uint32_t key;
        int32_t position;
        const char* text;
    };
    const Step steps[] = {
        { "Home", platform::VK_HOME, 0, "(0/3) " },
        { "Right", platform::VK_RIGHT, 1, "(1/3) Pause" },
        { "Right", platform::VK_RIGHT, 2, "(2/3) Pause" },
        { "End", platform::VK_END, 3, "(3/3) Stroke" },
        { "Left", platform::VK_LEFT, 2, "(2/3) Pause" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        press(s.key);
        EXPECT_EQ(tape().getPosition(), s.position);
        EXPECT_EQ(shown(), s.text);
        EXPECT_EQ(navigation.getNavigationControl().getScrollBar().getValue(), s.position);
    }

    // An element erased where the tape stands: the bar counts it gone.
    press(platform::VK_END);
    click(ToolPalette::getToolPalette().getEraseButton());
    EXPECT_EQ(shown(), "(2/2) Pause");
}

}
