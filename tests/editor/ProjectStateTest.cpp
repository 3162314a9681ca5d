// What the editor lets the user do before any project is shown, and what a
// printed project is left as, in the program as it starts.
#include "StartUpFixture.h"

#include "app/editor/ColorPaletteFile.h"
#include "app/editor/EditMenu.h"
#include "app/editor/ItemsMenu.h"
#include "controls/KNativeControlWin32.h"
#include "graphics/KImage.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Clipboard.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/Printing.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"

#include <array>
#include <functional>

using namespace startuptest;
namespace syn = platform::synthetic;

namespace {

KFileReferencePtr referenceTo(const fs::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.c_str()));
    return KFileReferencePtr(new KFileReference(path));
}

class ProjectStateTest : public StartUpFixture {
protected:
    static uint32_t pagePixel(int16_t X, int16_t Y)
    {
        uint16_t r = 0, g = 0, b = 0;
        window().getSpriteSystem().getSpriteSystem().getBackground().getGraphicDevice().getPixel(X, Y).getRGB(
            r, g, b);
        return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    }
    // A drag across the page through the window's native input.
    static void dragAcrossThePage()
    {
        const platform::WindowHandle h = window().getNativeWindow();
        syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, 100, 100, platform::MK_LBUTTON);
        pumpUntilQuiet();
        syn::sendMouse(h, syn::MouseAction::Move, syn::MouseButton::None, 150, 100, platform::MK_LBUTTON);
        pumpUntilQuiet();
        syn::sendMouse(h, syn::MouseAction::Release, syn::MouseButton::Left, 200, 100, 0);
        pumpUntilQuiet();
    }
    static void click(KControl& C)
    {
        const platform::WindowHandle h = getControlHWNDWin32(C);
        const int32_t x = C.getWidth() / 2, y = C.getHeight() / 2;
        syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, x, y, platform::MK_LBUTTON);
        pumpUntilQuiet();
        syn::sendMouse(h, syn::MouseAction::Release, syn::MouseButton::Left, x, y, 0);
        pumpUntilQuiet();
    }
};

// Whatever left the editor without a project, the page's tape is only a
// stand-in for the first project's: nothing drawn or inserted on it may
// look as if it were kept.
TEST_F(ProjectStateTest, WithoutAProjectThePageTakesNoStrokesAndTheTapeButtonsStayGreyed)
{
    const fs::path broken = root / "Broken" / "Broken.TPD";
    fs::create_directories(broken.parent_path());
    std::ofstream(broken) << "not a project";
    // The palette file is written by a run of its own, its classes bound.
    const fs::path colors = root / "Colors.TUC";
    start();
    std::array<KColor, ColorPaletteFile::SwatchCount> swatches;
    swatches.fill(KColor(kColorWhite));
    ASSERT_TRUE(ColorPaletteFile::write(*referenceTo(colors), swatches));
    end();

    struct Case {
        const char* what;
        std::string line;
        std::function<void()> then;
    };
    const Case cases[] = {
        { "the start-up dialog closed", "",
            [this] {
                ASSERT_TRUE(app().startupDialog.hasObject());
                platform::sendMessage(app().startupDialog->getNativeWindow(), platform::WM_CLOSE, 0, 0);
            } },
        { "a document that cannot be read", "\"" + broken.string() + "\"", [] {} },
        { "only a colour palette given", "\"" + colors.string() + "\"", [] {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStore();
        start(c.line);
        pumpUntilQuiet();
        c.then();
        pumpUntilQuiet();
        ASSERT_FALSE(app().hasProject());
        ASSERT_EQ(window().getWindowMode(), TumbalWindow::NoProjectTitled);
        ToolPalette& palette = ToolPalette::getToolPalette();
        // A white brush on the page, which is not white.
        palette.selectColor(0);
        const uint32_t before = pagePixel(150, 100);
        ASSERT_NE(before, 0xFFFFFFu);
        dragAcrossThePage();
        EXPECT_EQ(window().getTape().getSize(), 0);
        EXPECT_EQ(pagePixel(150, 100), before);

        for (KControl* button :
            { (KControl*)&palette.getPlayStopButton(), (KControl*)&palette.getEraseButton(),
                (KControl*)&palette.getBackButton(), (KControl*)&palette.getForwardButton(),
                (KControl*)&palette.getBeginningButton(), (KControl*)&palette.getEndButton(),
                (KControl*)&palette.getTextButton(), (KControl*)&palette.getSoundButton(),
                (KControl*)&palette.getSpeechButton(), (KControl*)&palette.getPauseButton(),
                (KControl*)&palette.getPageTransitionButton(), (KControl*)&palette.getWaitButton(),
                (KControl*)&palette.getMovieButton(), (KControl*)&palette.getImageButton() })
            EXPECT_FALSE(button->isEnabled()) << button->getID();
        // A click on Text reaches no command.
        answerer.clear();
        click(palette.getTextButton());
        EXPECT_EQ(boxesWith("Not Yet Implemented"), 0);
        EXPECT_EQ(window().getTape().getSize(), 0);
        end();
    }
}

// With no project the page's tape is a stand-in: the Edit menu's items that
// insert into it (Paste, Paste Special, the Toolbox and its kinds) are greyed,
// and their shortcuts do nothing, even with something to paste.
TEST_F(ProjectStateTest, WithoutAProjectTheEditMenuInsertsNothing)
{
    // Text on the desktop's clipboard comes in as something to paste.
    ASSERT_TRUE(platform::openClipboard(nullptr));
    platform::emptyClipboard();
    platform::setClipboardText("Left on the clipboard");
    platform::closeClipboard();
    start();
    pumpUntilQuiet();
    ASSERT_TRUE(app().startupDialog.hasObject());
    platform::sendMessage(app().startupDialog->getNativeWindow(), platform::WM_CLOSE, 0, 0);
    pumpUntilQuiet();
    ASSERT_FALSE(app().hasProject());
    ASSERT_EQ(window().getWindowMode(), TumbalWindow::NoProjectTitled);

    // Ctrl with the key on the main window, through the program's own loop.
    auto pressWithControl = [](uint32_t Key) {
        const platform::WindowHandle w = window().getNativeWindow();
        auto steps = [] {
            for (int i = 0; i < 200 && kksProcessNextMessage(false, nullptr, 0); ++i) { }
            pumpUntilQuiet();
        };
        syn::sendKey(w, true, platform::VK_CONTROL, {}, syn::ModControl);
        syn::sendKey(w, true, Key, {}, syn::ModControl);
        steps();
        syn::sendKey(w, false, Key, {}, syn::ModControl);
        syn::sendKey(w, false, platform::VK_CONTROL, {}, 0);
        steps();
    };
    // The keys first: a shortcut is no less greyed for its menu never
    // having been opened.
    answerer.clear();
    for (uint32_t key : { 'V', '5', 'T', 'W', 'Y' }) {
        SCOPED_TRACE(static_cast<char>(key));
        pressWithControl(key);
        EXPECT_EQ(window().getTape().getSize(), 0);
        EXPECT_EQ(boxesWith("Not Yet Implemented"), 0);
    }

    EditMenu* edit = nullptr;
    const KBag& menus = KMenuManager::getMenuManager().getMenuBar().getMenus();
    for (int32_t i = 0; i < menus.getSize() && !edit; ++i)
        edit = dynamic_cast<EditMenu*>(&menus.getAt(i));
    ASSERT_NE(edit, nullptr);
    // Whether the item shows enabled once its menu opens.
    auto shownEnabled = [](KMenu& M, KMenuItem& Item) {
        EXPECT_TRUE(platform::openMenuForTest(M.getNativeMenu()));
        int32_t native = -1;
        EXPECT_TRUE(Item.isShownNatively(&native));
        return platform::getMenuEntry(M.getNativeMenu(), native).enabled;
    };
    EXPECT_FALSE(shownEnabled(*edit, edit->getItemWithID(EditMenu::PasteID)));
    EXPECT_FALSE(shownEnabled(*edit, edit->getItemWithID(EditMenu::PasteSpecialID)));
    for (int32_t p = 1; p <= edit->getNumberOfItems(); ++p) {
        if (edit->getItemAt(p).hasSubMenu() && dynamic_cast<ItemsMenu*>(&edit->getItemAt(p).getSubMenu())) {
            EXPECT_FALSE(shownEnabled(*edit, edit->getItemAt(p))) << "the Toolbox";
        }
    }
    ItemsMenu& toolbox = edit->getToolboxMenu();
    for (int32_t p = 1; p <= toolbox.getNumberOfItems(); ++p)
        EXPECT_FALSE(shownEnabled(toolbox, toolbox.getItemAt(p))) << p;
    end();
}

// The print request's moves through the book's pages leave the story where
// it was, so quitting afterwards asks nothing.
TEST_F(ProjectStateTest, PrintingFromTheCommandLineLeavesTheProjectUnmodified)
{
    // Two pauses, the position between them: the book's pages start at 0.
    const fs::path document = root / "Book" / "Book.TPD";
    writeProject(document);
    int dialogs = 0;
    platform::setPrintDialogAnswerer([&](platform::PrintDialogRequest& r) {
        ++dialogs;
        r.settings.outputFile = (root / "book.pdf").string();
        r.settings.dotsPerInch = 36;
        return true;
    });
    start("\"" + document.string() + "\" /P");
    pumpUntilQuiet();
    platform::setPrintDialogAnswerer(nullptr);
    ASSERT_EQ(dialogs, 1);
    ASSERT_TRUE(app().hasProject());
    const Tape& story = TumbalActions::getTumbalActions().getProject().getTape();
    EXPECT_EQ(story.getPosition(), 1);
    EXPECT_FALSE(story.hasFlag(Tape::kModified));

    answerer.clear();
    KApplicationEvent quit(KApplicationEvent::QuitRequested);
    EXPECT_EQ(app().doQuitRequest(quit), 2);
    EXPECT_EQ(boxesWith("Save Changes"), 0);
}

}
