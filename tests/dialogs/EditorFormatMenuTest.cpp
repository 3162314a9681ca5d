/*
 * Installs the application's Format menu in a menu bar and follows a pick from the native menu to
 * the text the application keeps. A pick is delivered as an event that collects in app->events.
 * The test hands that event to EditorFormatMenu, which stores its values as text for getLastFormat
 * to return. Events are cleared before each pick, so exactly one must arrive.
 */
#include "../widgets/TextMenusFixture.h"

#include "app/dialogs/EditorFormatMenu.h"
#include "platform/Menus.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuManager.h"
#include "widgets/KTextFormatMenu.h"

namespace {

using namespace formattest;

class EditorFormatMenuTest : public TextMenusFixture {
protected:
    void SetUp() override
    {
        TextMenusFixture::SetUp();
        KMenuBarPtr bar(new KMenuBar());
        controls = KMenuPtr(new KMenu());
        bar->append(*controls, KString("Controls"));
        // The bar is installed before the Format menu, because the tests look that menu up through
        // the manager's bar.
        KMenuManager::getMenuManager().installMenuBar(*bar);
        EditorFormatMenu::installMenu(*window);
        pump();
    }
    static KTextFormatMenu& format()
    {
        const KBag& menus = KMenuManager::getMenuManager().getMenuBar().getMenus();
        // Takes the last menu of the bar to be Format. The cast is unchecked, so a menu appended
        // after it would be misread as a KTextFormatMenu.
        return static_cast<KTextFormatMenu&>(menus.getAt(menus.getSize() - 1));
    }
    KMenuPtr controls;
    // A user's pick in one of the bar's submenus.
    static void pick(KMenu& submenu, int32_t position)
    {
        // A failed ASSERT here leaves only this helper and the test goes on; the event count
        // checked by the caller then fails as well.
        ASSERT_TRUE(platform::openMenuForTest(submenu.getNativeMenu()));
        // Positions count from 1, like getItemAt, while the platform call counts from 0: position
        // 2 picks entry 1.
        ASSERT_TRUE(platform::pickMenuItemForTest(submenu.getNativeMenu(), position - 1));
        pump();
    }
};

TEST_F(EditorFormatMenuTest, TheBarHoldsTheApplicationsFormatMenu)
{
    KTextFormatMenu& menu = format();
    EXPECT_EQ(text(menu.getTitle()), "Format");
    // The bar's menu has no item for the dialog; the sample menu in the next test has one.
    EXPECT_FALSE(menu.hasItemWithID(KTextFormatMenu::kTextFormatID));
    EXPECT_TRUE(menu.hasFaceMenu() && menu.hasSizeMenu() && menu.hasStyleMenu() && menu.hasAlignmentMenu()
        && menu.hasFontColorMenu() && menu.hasBackgroundColorMenu());
    EXPECT_FALSE(menu.getAlignmentMenu().isJustifiedAllowed());
    EXPECT_EQ(menu.getAlignmentMenu().getNumberOfItems(), 3);
}

// What the application does with them: it takes each and keeps its values.
TEST_F(EditorFormatMenuTest, PicksReachTheApplicationAsFormatEvents)
{
    // Function pointers let the table name a submenu before any menu is at hand; each case fetches
    // it from the installed menu when it runs.
    struct Case {
        KMenu& (*submenu)(KTextFormatMenu&);
        int32_t position;
        std::string kept;
    };
    const Case cases[] = {
        { [](KTextFormatMenu& m) -> KMenu& { return m.getStyleMenu(); }, 2, "FontStyle=1" },
        { [](KTextFormatMenu& m) -> KMenu& { return m.getAlignmentMenu(); }, 3, "Alignment=2" },
        { [](KTextFormatMenu& m) -> KMenu& { return m.getSizeMenu(); }, 5, "FontSize=" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        app->events.clear();
        pick(c.submenu(format()), c.position);
        ASSERT_EQ(app->events.size(), 1u);
        EXPECT_TRUE(EditorFormatMenu::takeFormatEvent(*app->events[0]));
        // Compares only the beginning, as long as the expected text, so "FontSize=" accepts any
        // size.
        EXPECT_EQ(EditorFormatMenu::getLastFormat().substr(0, c.kept.size()), c.kept);
    }
    // The samples' Format menu opens the dialog, and its OK is one event
    // the application takes whole.
    ASSERT_EQ(controls->getNumberOfItems(), 1);
    auto& sample = static_cast<KTextFormatMenu&>(controls->getItemAt(1).getSubMenu());
    EXPECT_TRUE(sample.hasItemWithID(KTextFormatMenu::kTextFormatID));
    EXPECT_FALSE(sample.hasAlignmentMenu() || sample.hasBackgroundColorMenu());
    app->events.clear();
    pick(sample, 1);
    KDialog* dialog = frontDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(text(dialog->getTitle()), "Text Format");
    // OK must give a single event with several values in it: the text starts with the face and
    // also contains the colour.
    press(dialog->getOKButton());
    ASSERT_EQ(app->events.size(), 1u);
    EXPECT_TRUE(EditorFormatMenu::takeFormatEvent(*app->events[0]));
    EXPECT_EQ(EditorFormatMenu::getLastFormat().substr(0, 9), "FontFace=");
    EXPECT_NE(EditorFormatMenu::getLastFormat().find(" FontColor="), std::string::npos);

    // An event of another kind is answered with false.
    KEventPtr other(new KEvent());
    EXPECT_FALSE(EditorFormatMenu::takeFormatEvent(*other));
}

}
