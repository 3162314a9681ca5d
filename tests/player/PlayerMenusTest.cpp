// The player's File and Animate menus: their items' states as the story's
// state and an open dialog set them, the window-mode and language items,
// and the Animation Setup dialog they open.
#include "PlayerStartFixture.h"

#include "app/dialogs/TumbalAboutDialog.h"
#include "app/document/TumbalProject.h"
#include "app/tape/TumbalPause.h"
#include "controls/KControl.h"
#include "controls/KNativeControlWin32.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "player/AnimMenu.h"
#include "player/FileMenu.h"
#include "player/SetupDialog.h"
#include "support/DialogAnswerer.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"
#include "widgets/KAboutDialog.h"

using namespace playertest;

namespace {

// Looks the menu up in the bar by its C++ type, so its title and place do not matter. The
// reference is to the bar's own menu, so call it once the application has started.
template <class M> M& menu()
{
    KMenuBar& bar = KMenuManager::getMenuManager().getMenuBar();
    for (int32_t i = 0; i < bar.getMenus().getSize(); ++i)
        if (auto* m = dynamic_cast<M*>(&bar.getMenus().getAt(i)))
            return *m;
    ADD_FAILURE() << "no such menu";
    return *static_cast<M*>(nullptr);
}

// Sends the choice straight to the menu's handler without opening a native menu. Menu holds the
// item and Owner handles it: for the window modes and languages Menu is the submenu and Owner the
// File menu, while for an item of the menu itself both are the same.
void choose(KMenu& Menu, KMenu& Owner, int32_t ID)
{
    KMenuEventPtr chosen(new KMenuEvent());
    chosen->setMenuItem(Menu.getItemWithID(ID));
    Owner.doMenuItem(*chosen);
}

// Does what opening the menu does, which brings its items up to date. The result is true when the
// menu is off, so the tests compare it with the opposite of enabled.
bool initialise(KMenu& Menu)
{
    KMenuEventPtr init(new KMenuEvent());
    return Menu.doMenuInit(*init);
}

// Presses and releases in the middle of the control's native window, emptying the queue after
// each, so the click's effects are complete on return.
void click(KInteractiveElement& E)
{
    KControl& C = dynamic_cast<KControl&>(E);
    const platform::WindowHandle h = getControlHWNDWin32(C);
    const int32_t x = C.getWidth() / 2, y = C.getHeight() / 2;
    namespace syn = platform::synthetic;
    syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, x, y, platform::MK_LBUTTON);
    pumpUntilQuiet();
    syn::sendMouse(h, syn::MouseAction::Release, syn::MouseButton::Left, x, y, 0);
    pumpUntilQuiet();
}

// Choosing the menu item gives no dialog back, so it is looked for among the open windows; null
// means none is open.
SetupDialog* openSetupDialog()
{
    const KBag& windows = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = 0; i < windows.getSize(); ++i)
        if (auto* d = dynamic_cast<SetupDialog*>(&windows.getAt(i)))
            return d;
    return nullptr;
}

// Adds to the start fixture a way to put a ready-made story of pauses on show. The tests then send
// menu events straight to the menus and look at the items, the tape and the stored settings.
class PlayerMenusTest : public PlayerStartFixture {
protected:
    // Makes the tape, wraps it in a project and shows that. The local pointers go when this
    // returns, so the reference holds good while the project set here stays the current one; a
    // further call replaces it.
    static Tape& show(int32_t Elements)
    {
        TapePtr tape(new Tape());
        tape->setPageWidth(640);
        tape->setPageHeight(480);
        for (int32_t i = 0; i < Elements; ++i) {
            TumbalPausePtr p(new TumbalPause());
            p->setDuration(60000);
            // Insertion happens at the tape's position, so moving to the end first appends each
            // pause.
            tape->setPosition(tape->getSize());
            tape->insertTapeObject(*p);
        }
        // As a project opens: unchanged.
        tape->clearFlag(Tape::kModified);
        TumbalProjectPtr project(new TumbalProject());
        project->setTape(*tape);
        // The project has to be set before the window is told to show it.
        actions().setProject(*project);
        window().showProject();
        return *tape;
    }
};

}

// What each item allows in each state of the story, and both menus off
// while a modal dialog is open.
TEST_F(PlayerMenusTest, TheItemsFollowTheStorysState)
{
    start();
    // file and anim say whether the whole menu can be used; play, stop and setup are single items
    // and are not checked in the modal case.
    struct Case {
        const char* what;
        int32_t elements;
        int32_t state; // Tape::State
        bool modal;
        bool file, anim, play, stop, setup;
    };
    // A playing and a paused story look the same to the menus: File is off, Stop is on, Play and
    // the set-up are off. An empty story differs from a stopped one in Play alone.
    const Case cases[] = {
        { "an empty story", 0, Tape::kStopped, false, true, true, false, false, true },
        { "a story stopped", 2, Tape::kStopped, false, true, true, true, false, true },
        { "a story playing", 2, Tape::kPlaying, false, false, true, false, true, false },
        { "a story paused", 2, Tape::kPaused, false, false, true, false, true, false },
        { "a modal dialog open", 2, Tape::kStopped, true, false, false, true, false, true },
    };
    FileMenu& file = menu<FileMenu>();
    AnimMenu& anim = menu<AnimMenu>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tape& tape = show(c.elements);
        // The paused case starts playing as well, since a tape is paused from its playing state.
        if (c.state != Tape::kStopped)
            actions().play(false, false, false);
        if (c.state == Tape::kPaused)
            tape.pause();
        KWindowPtr dialog;
        if (c.modal) {
            // A bare window on a dialog's layer, opened hidden, is enough to turn the menus off;
            // no real dialog is needed.
            dialog = new KWindow();
            dialog->setWindowLayer(4);
            dialog->open(OpenHidden);
        }
        // Initialising comes before the items are looked at, because it is what sets their states
        // for the case at hand.
        EXPECT_EQ(initialise(file), !c.file);
        EXPECT_EQ(initialise(anim), c.modal);
        EXPECT_EQ(file.isEnabled(), c.file);
        EXPECT_EQ(anim.isEnabled(), c.anim);
        if (!c.modal) {
            EXPECT_EQ(anim.getItemWithID(AnimMenu::PlayID).isEnabled(), c.play);
            EXPECT_EQ(anim.getItemWithID(AnimMenu::StopID).isEnabled(), c.stop);
            EXPECT_EQ(anim.getItemWithID(AnimMenu::AnimationSetupID).isEnabled(), c.setup);
            EXPECT_TRUE(anim.getItemWithID(AnimMenu::AdvancedFeaturesID).isEnabled());
        }
        if (dialog.hasObject())
            dialog->close();
        // Tape and window both leave the play state, so the next case begins from a stopped
        // player.
        tape.stop();
        window().leavePlayState();
        pumpUntilQuiet();
    }
}

// A window-mode item applies the mode at once, checks its item and stores
// the mode; the File menu checks the item of the mode in force.
TEST_F(PlayerMenusTest, AWindowModeItemAppliesChecksAndStoresItsMode)
{
    platform::setScreenSizeForTest(1024, 768);
    start();
    show(1);
    FileMenu& file = menu<FileMenu>();
    KMenu& modes = file.getWindowModeMenu();
    struct Case {
        int32_t id;
        int32_t mode;
        bool fullScreen;
    };
    // Each mode differs from the one before it, so from the second round on a click that did
    // nothing would show up.
    for (const Case& c : { Case { FileMenu::FullScreenBackdropID, 1, true }, Case { FileMenu::WindowID, 0, false },
             Case { FileMenu::FullScreenResolutionID, 2, true } }) {
        SCOPED_TRACE(c.id);
        choose(modes, file, c.id);
        EXPECT_EQ(app().getEditingWindowMode(), c.mode);
        EXPECT_EQ(app().isFullScreenLayout(), c.fullScreen);
        // Checks the two other items as well, so a mark left over from the last mode is caught.
        for (int32_t id : { FileMenu::WindowID, FileMenu::FullScreenBackdropID, FileMenu::FullScreenResolutionID })
            EXPECT_EQ(modes.getItemWithID(id).isChecked(), id == c.id);
        EXPECT_EQ(*find(storedGroup(), "EditingWindowModePlayer"), longValue("EditingWindowModePlayer", c.mode));
        // Clears the mark the click made, so that the one found below can come only from the
        // menu's initialising, which reads the mode in force.
        modes.uncheckAllItems();
        initialise(file);
        EXPECT_TRUE(modes.getItemWithID(c.id).isChecked());
    }
}

// Another language is stored for the next start after a box; the mark
// stays on the running language, and the running one asks nothing.
TEST_F(PlayerMenusTest, ALanguageItemStoresTheLanguageForTheNextStart)
{
    start();
    FileMenu& file = menu<FileMenu>();
    KMenu& languages = file.getLanguageMenu();
    EXPECT_TRUE(languages.getItemWithID(FileMenu::EnglishID).isChecked());
    // boxes is the running total after the choice, not the number for that choice alone.
    struct Case {
        int32_t id;
        const char* stored;
        int boxes;
    };
    // The total rises when the language differs from the one stored last: the second Deutsch adds
    // none, and going back to English adds one although it is the language running. The French
    // name is split in two because the a after the hex escape would otherwise be read as another
    // of its digits.
    const Case cases[] = {
        { FileMenu::EnglishID, "English_KV", 0 },
        { FileMenu::DeutschID, "Deutsch", 1 },
        { FileMenu::DeutschID, "Deutsch", 1 },
        { FileMenu::FrancaisID, "Fran\xe7" "ais", 2 },
        { FileMenu::EnglishID, "English_KV", 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        choose(languages, file, c.id);
        EXPECT_EQ(boxesWith("Exit and Restart Program to Activate New Language"), c.boxes);
        EXPECT_EQ(*find(storedGroup(), "ApplicationLanguage"), text("ApplicationLanguage", c.stored));
        // The mark is checked after every choice, since storing another language must not move it
        // before a restart.
        EXPECT_TRUE(languages.getItemWithID(FileMenu::EnglishID).isChecked());
        EXPECT_FALSE(languages.getItemWithID(FileMenu::DeutschID).isChecked());
    }
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(answerer.boxes().empty());
    EXPECT_EQ(answerer.boxes().back().caption, "New Language");
}

// The set-up dialog shows the tape's looping, hidden bar and speed, has no
// tools box, sits its slider 16 below the bar's box, and writes the tape
// shown at OK; Cancel writes nothing.
TEST_F(PlayerMenusTest, TheSetupDialogWritesTheShownTapeOnOK)
{
    start();
    Tape& tape = show(1);
    tape.setFlag(Tape::kLooping);
    // The slider runs against the interval: 31 shows as 20, and 41 is written as 10, the two
    // adding up to 51 each time.
    tape.setTimerInterval(31);
    AnimMenu& anim = menu<AnimMenu>();
    // Cancel goes first and must change nothing, so the second round finds the same starting
    // values. The other way round, OK would have altered what the opening checks expect.
    for (const bool ok : { false, true }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        choose(anim, anim, AnimMenu::AnimationSetupID);
        pumpUntilQuiet();
        SetupDialog* dialog = openSetupDialog();
        ASSERT_NE(dialog, nullptr);
        // Keeps the dialog alive past the click that closes it, so that it can still be asked
        // whether it is open.
        KDialogPtr hold(*dialog);
        EXPECT_TRUE(dialog->getLoopingBox().isSelected());
        EXPECT_FALSE(dialog->getHideMenuBarBox().isSelected());
        EXPECT_EQ(dialog->getSpeedSlider().getValue(), 20);
        const KGraphicRectangle bar = dialog->getHideMenuBarBox().getFrame();
        EXPECT_EQ(dialog->getSpeedSlider().getFrame().getY(), bar.getY() + bar.getHeight() + 16);
        // Both boxes are flipped from what the tape had: looping goes off and the hidden bar comes
        // on.
        click(dialog->getLoopingBox());
        click(dialog->getHideMenuBarBox());
        dialog->getSpeedSlider().setValue(41);
        click(ok ? dialog->getOKButton() : dialog->getCancelButton());
        EXPECT_FALSE(dialog->isOpen());
        // After Cancel the tape still loops; after OK it has stopped looping, hides the bar and
        // has the new interval.
        EXPECT_EQ(tape.hasFlag(Tape::kLooping), !ok);
        EXPECT_EQ(tape.hasFlag(Tape::kHideMenuBar), ok);
        EXPECT_EQ(tape.getTimerInterval(), ok ? 10 : 31);
        // Holds after OK too: a change made in the player's set-up does not mark the story as
        // modified.
        EXPECT_FALSE(tape.hasFlag(Tape::kModified));
    }
}

// Open Project starts in the documents folder while the folder of projects
// is missing, shows the chosen project at its start and does not play it.
TEST_F(PlayerMenusTest, OpenProjectShowsTheChosenProjectWithoutPlayingIt)
{
    // Made before the start, while the folder of projects inside it is left out on purpose for
    // this test.
    fs::create_directories(root / "home" / "Documents");
    const fs::path story = root / "story" / "Chosen.TPD";
    writePauses(story, 20);
    start();
    // Has to exist before the item is chosen: it answers the file dialog with the story's path and
    // records what was asked for.
    DialogAnswerer dialogs({ true, story.string(), 0, 0 });
    FileMenu& file = menu<FileMenu>();
    choose(file, file, FileMenu::OpenProjectID);
    pumpUntilQuiet();
    ASSERT_EQ(dialogs.requests().size(), 1u);
    // rfind with position 0 tries the very start alone, so 0 means the folder begins with the
    // documents path.
    EXPECT_EQ(dialogs.requests()[0].folder.rfind((root / "home" / "Documents").string(), 0), 0u)
        << dialogs.requests()[0].folder;
    EXPECT_EQ(dialogs.requests()[0].title, "Open Project:");
    ASSERT_TRUE(actions().hasProject());
    ASSERT_TRUE(window().hasTape());
    // Compares addresses: the window shows the project's own tape and not a copy of it.
    EXPECT_EQ(&window().getTape(), &actions().getProject().getTape());
    EXPECT_EQ(window().getTape().getSize(), 2);
    EXPECT_EQ(window().getTape().getPosition(), 0);
    EXPECT_EQ(window().getMode(), TumbalWindow::Stopped);
    EXPECT_EQ(window().getTape().getState(), Tape::kStopped);
    EXPECT_EQ(window().getTitle().getText(), std::string("Chosen"));
    // Looking for the missing folder must not have created it.
    EXPECT_FALSE(fs::exists(root / "home" / "Documents" / "Tessuma Projects"));
}

// Help > About: the framework's about box, made by its registered name; the
// program's own boxes are there to be made by theirs.
TEST_F(PlayerMenusTest, AboutShowsTheFrameworksAboutBoxAndTheOwnBoxesAreRegistered)
{
    start();
    KMenuEventPtr about(new KMenuEvent());
    about->setType(KMenuEvent::About);
    app().doAbout(*about);
    pumpUntilQuiet();
    KAboutDialog* box = nullptr;
    const KBag& windows = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = 0; i < windows.getSize(); ++i)
        if (auto* found = dynamic_cast<KAboutDialog*>(&windows.getAt(i)))
            box = found;
    ASSERT_NE(box, nullptr);
    // The default language names the product.
    EXPECT_EQ(std::string(box->getTitle().getText()), "About Kelvaro Player");
    ASSERT_TRUE(box->hasTextDisplay());
    EXPECT_TRUE(box->getTextDisplay().isScrolling());
    // Taken while the box is open, so that the text display outlives it and its scroll timer can
    // be checked after the close.
    KTextDisplayControlPtr credits(box->getTextDisplay());
    box->close();
    pumpUntilQuiet();
    EXPECT_FALSE(credits->getScrollTimer().isRunning());

    // Both names must yield an object that is a ZAboutDialog, the second through a class derived
    // from it.
    for (const char* name : { "ZAboutDialog", "TumbalAboutDialog" }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(KClass::isRegistered(name));
        KThingPtr made(KClass::findClass(name)->createObject());
        EXPECT_NE(dynamic_cast<ZAboutDialog*>(made.getObjectPointer()), nullptr);
    }
    auto* banner = dynamic_cast<TumbalAboutDialog*>(KClass::findClass("TumbalAboutDialog")->createObject());
    // The created object is held before it is opened, so that it is still there to be asked about
    // its timer after close().
    TumbalAboutDialogPtr hold(banner);
    banner->open(true);
    pumpUntilQuiet();
    EXPECT_TRUE(banner->isVisible());
    // The banner's timer belongs to the time the box is open: running here, and stopped again
    // after the close below.
    EXPECT_TRUE(banner->getBannerTimer().isRunning());
    banner->close();
    pumpUntilQuiet();
    EXPECT_FALSE(banner->getBannerTimer().isRunning());
    end();
}
