/*
 * Checks the font size menu: its fixed items, the check mark for the current size, and the format
 * events it sends. A listed size is sent at once, while Other opens a dialog and sends nothing
 * until that dialog is confirmed. The dialog's OK comes back to the menu as an event, and the menu
 * takes the size from the dialog's variable. Picking an item goes through choose, and sent gives
 * the format events that reached the application.
 */
#include "TextMenusFixture.h"

#include "kernel/win32/KFontServicesWin32.h"
#include "platform/Input.h"
#include "widgets/KCustomFontSizeDialog.h"
#include "widgets/KFontSizeMenu.h"

using namespace formattest;

namespace {

using FontSizeMenuTest = TextMenusFixture;

TEST_F(FontSizeMenuTest, TheSizeMenuOffersTenSizesAndOther)
{
    KFontSizeMenuPtr menu(new KFontSizeMenu());
    // Ten sizes, one separator and the Other item.
    ASSERT_EQ(menu->getNumberOfItems(), 12);
    const int32_t sizes[] = { 9, 10, 12, 14, 18, 24, 36, 48, 64, 96 };
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(text(menu->getItemAt(i + 1).getTitle()), std::to_string(sizes[i]));
        // The ID is the size plus 10065: size 9 has 10074 and size 96 has 10161. Other has 10064,
        // just below that series, so it cannot be mistaken for a size.
        EXPECT_EQ(menu->getItemAt(i + 1).getID(), sizes[i] + 10065);
    }
    EXPECT_EQ(menu->getItemAt(11).getType(), kSeparatorMenuItem);
    EXPECT_EQ(text(menu->getItemAt(12).getTitle()), "Other...");
    EXPECT_EQ(menu->getItemAt(12).getID(), 10064);
    EXPECT_EQ(menu->getCustomSize(), 72);
    KString face;
    double size = 0;
    // A new menu starts on the size of standard font 0, with any fraction cut off by the
    // conversion to int16_t.
    kksGetStandardFont(0, face, &size);
    EXPECT_EQ(menu->getSize(), int16_t(size));

    struct Case {
        int16_t size;
        std::vector<std::string> checked;
    };
    // A size that is not listed checks Other. Zero, a negative size and 32767, the largest
    // int16_t, are kept as given; the limits on custom sizes do not apply to selectSize.
    const Case cases[] = { { 11, { "Other..." } }, { 12, { "12" } }, { 9, { "9" } }, { 96, { "96" } },
        { 0, { "Other..." } }, { -10, { "Other..." } }, { 32767, { "Other..." } } };
    for (const Case& c : cases) {
        menu->selectSize(c.size);
        EXPECT_EQ(checkedTitles(*menu), c.checked) << c.size;
        EXPECT_EQ(menu->getSize(), c.size);
    }
}

TEST_F(FontSizeMenuTest, TheOtherTitleRenamesTheOtherItemThenItsLastTitle)
{
    KFontSizeMenuPtr menu(new KFontSizeMenu());
    menu->setOtherTitle(KString("More..."));
    EXPECT_EQ(text(menu->getItemAt(12).getTitle()), "More...");
    // The second rename works only if the item is found by its current title, since no item is
    // called Other... any more.
    menu->setOtherTitle(KString("Any size..."));
    EXPECT_EQ(text(menu->getItemAt(12).getTitle()), "Any size...");
    EXPECT_EQ(text(menu->getOtherTitle()), "Any size...");
}

TEST_F(FontSizeMenuTest, ChoosingASizeChecksItAndSendsIt)
{
    KFontSizeMenuPtr menu(new KFontSizeMenu());
    // Positions count from 1, so 6 is the sixth size, 24.
    choose(*menu, 6);
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "24" }));
    // The menu event goes on to the application after the format event.
    EXPECT_EQ(app->log, (Log { "app:8", "app:menu" }));
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "FontSize", "24", false } }));
}

TEST_F(FontSizeMenuTest, ACustomSizeIsBoundedAndReachesTheApplicationTwiceInQueueOrder)
{
    struct Case {
        int32_t offered; // the size menu's custom size before
        const char* typed; // what the user types over it, if anything
        const char* sentSize;
        std::vector<std::string> checked;
    };
    // Custom sizes are held between 6 and 256, whether offered or typed: 1000 and 300 become 256,
    // and 2 and 3 become 6. A custom size that is also listed, such as 12 or 14, checks its own
    // item and not Other.
    const Case cases[] = { { 72, nullptr, "72", { "Other..." } }, { 12, nullptr, "12", { "12" } },
        { 1000, nullptr, "256", { "Other..." } }, { 2, nullptr, "6", { "Other..." } },
        { 72, "14", "14", { "14" } }, { 72, "300", "256", { "Other..." } }, { 72, "3", "6", { "Other..." } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offered) + (c.typed ? std::string(" typed ") + c.typed : ""));
        KFontSizeMenuPtr menu(new KFontSizeMenu());
        if (c.offered != 72) {
            // The custom size the menu offers is the last one taken.
            KDialogPtr earlier(new KCustomFontSizeDialog());
            // The menu reads the size from this variable when the OK event arrives, so it has to
            // be set before the event is handled.
            KVariablePtr v(new KVariable(c.offered));
            earlier->setVariable(KString("CustomFontSize"), *v);
            KEventPtr ok(new KEvent());
            ok->setType(KDialog::OKPressed);
            ok->setTarget(*earlier);
            EXPECT_TRUE(menu->handleEvent(*ok));
            // Takes the events of this preparation out of the log, which is expected to be empty
            // after the next choice.
            sent();
        }
        choose(*menu, 12);
        // Choosing Other only opens the dialog; not even the menu event reaches the application.
        EXPECT_EQ(app->log, (Log {}));
        KDialog* dialog = frontDialog();
        ASSERT_NE(dialog, nullptr);
        auto* custom = dynamic_cast<KCustomFontSizeDialog*>(dialog);
        ASSERT_NE(custom, nullptr);
        EXPECT_EQ(text(custom->getTitle()), "Custom Font Size");
        EXPECT_EQ(custom->getFrameRectangle().getSize(), KGraphicSize(250, 100));
        EXPECT_EQ(text(custom->getSizeEditor().getLabel()), "Custom Size:");
        EXPECT_EQ(custom->getSizeEditor().getLabelWidth(), 100);
        EXPECT_EQ(custom->getSizeEditor().getFrame().getX(), 10);
        EXPECT_EQ(custom->getSizeEditor().getFrame().getWidth(), 230);
        if (c.typed)
            custom->getSizeEditor().getEditControl().setText(KString(c.typed));
        press(custom->getOKButton());
        EXPECT_EQ(frontDialog(), nullptr);
        // First the dialog's own event, aimed at it, then the menu's.
        EXPECT_EQ(sent(),
            (std::vector<Sent> { { 8, "FontSize", c.sentSize, true }, { 8, "FontSize", c.sentSize, false } }));
        EXPECT_EQ(checkedTitles(*menu), c.checked);
        // The size is remembered after it has been limited, so typing 300 leaves 256 as the next
        // one offered.
        EXPECT_EQ(std::to_string(menu->getCustomSize()), c.sentSize);
    }
}

// Return in the dialog is its OK: the typed size is taken the same way.
TEST_F(FontSizeMenuTest, ReturnInTheCustomSizeDialogTakesTheTypedSize)
{
    KFontSizeMenuPtr menu(new KFontSizeMenu());
    choose(*menu, 12);
    auto* custom = dynamic_cast<KCustomFontSizeDialog*>(frontDialog());
    ASSERT_NE(custom, nullptr);
    custom->getSizeEditor().getEditControl().setText(KString("30"));
    // The key goes to whatever has the focus, both down and up as from a keyboard, and the pump
    // lets the dialog act on it and close.
    platform::synthetic::sendKeyToFocus(true, platform::VK_RETURN);
    platform::synthetic::sendKeyToFocus(false, platform::VK_RETURN);
    pump();
    EXPECT_EQ(frontDialog(), nullptr);
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "FontSize", "30", true }, { 8, "FontSize", "30", false } }));
    EXPECT_EQ(menu->getCustomSize(), 30);
}

TEST_F(FontSizeMenuTest, CancellingTheCustomSizeSendsNothing)
{
    KFontSizeMenuPtr menu(new KFontSizeMenu());
    // A listed size is selected first, so the test can tell an unchanged check mark from one that
    // moved to Other.
    menu->selectSize(18);
    choose(*menu, 12);
    KDialog* dialog = frontDialog();
    ASSERT_NE(dialog, nullptr);
    press(dialog->getCancelButton());
    EXPECT_EQ(frontDialog(), nullptr);
    EXPECT_TRUE(sent().empty());
    // The check mark and the custom size change on OK and not when the dialog opens, so cancelling
    // has nothing to undo.
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "18" }));
    EXPECT_EQ(menu->getCustomSize(), 72);

    // An OK from a dialog that lost its variable is taken and sends nothing.
    KDialogPtr bare(new KCustomFontSizeDialog());
    KEventPtr ok(new KEvent());
    ok->setType(KDialog::OKPressed);
    ok->setTarget(*bare);
    // The menu claims the event because its target is a custom size dialog, even with no
    // CustomFontSize variable to read.
    EXPECT_TRUE(menu->handleEvent(*ok));
    EXPECT_TRUE(sent().empty());
    // Another dialog's OK is not the menu's.
    KDialogPtr other(new KDialog());
    // The same event is aimed at a plain dialog, so the target alone decides whether the menu
    // takes it.
    ok->setTarget(*other);
    EXPECT_FALSE(menu->handleEvent(*ok));
}

}
