// The preferences dialog in the program as it starts: opened from the Edit
// menu, read from and written to the registry group, whose values are
// compared with bytes built from the group's layout.
#include "LaterAction.h"
#include "StartUpFixture.h"

#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/dialogs/PrefsDialog.h"
#include "app/editor/EditMenu.h"
#include "app/tape/Stroke.h"
#include "controls/KNativeControlWin32.h"
#include "graphics/KGraphicSize.h"
#include "platform/DisplayModes.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/NativeValueControls.h"
#include "platform/Screen.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"

#include <functional>
#include <string>
#include <vector>

using namespace startuptest;
namespace syn = platform::synthetic;

namespace {

// Guards against a null text, from which a std::string cannot be built.
std::string textOf(const KString& S) { return std::string(S.getText() ? S.getText() : "", S.getLength()); }

// Runs the whole program, often several times in one test. A round stores its registry group
// first, then starts, because the program reads the group as it starts, and calls end() before the
// next start. The static helpers act on whatever dialog is open, so they need a running program.
class PrefsDialogTest : public StartUpFixture {
protected:
    void SetUp() override
    {
        StartUpFixture::SetUp();
        // These frames are static and would otherwise carry a dialog's place from one test into
        // the next.
        PrefsDialog::rememberedFrame().forget();
        AdvancedPrefsDialog::rememberedFrame().forget();
    }
    void TearDown() override
    {
        // A failed assertion can leave dialogs open; they are closed while the program still runs.
        // Without a running program there is no window list to search.
        if (application)
            while (KDialog* open = front<KDialog>()) {
                open->close();
                // Lets the closing finish before the next search, which skips windows no longer
                // open and so ends the loop.
                pumpUntilQuiet();
            }
        StartUpFixture::TearDown();
        // Gives up the screen size a test may have set, which belongs to the process and not to
        // the fixture.
        platform::setScreenSizeForTest(0, 0);
    }

    // The program started on a project of its own, the start-up dialog
    // gone, as after Start New Project.
    void startOnProject()
    {
        start();
        app().closeStartupDialog();
        // The counter gives docs1, docs2 and so on, so a test that starts the program several
        // times never meets the project of an earlier round.
        const fs::path folder = root / ("docs" + std::to_string(++projects));
        fs::create_directories(folder);
        ASSERT_TRUE(TumbalActions::getTumbalActions().createProject(
            KString(folder.c_str()), KString("Story"), KGraphicSize(640, 480)));
        window().showProject();
        pumpUntilQuiet();
        // Setting the project up may count as a change; cleared, the flag later shows only what
        // the dialog did.
        TumbalWindow::getProjectTape().clearFlag(Tape::kModified);
    }

    // Gives the last open window of type D in the window list, or null. Closed windows can still
    // be listed, hence the isOpen() test. The caller does not own the result.
    template <class D> static D* front()
    {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        for (int32_t i = windows.getSize() - 1; i >= 0; --i)
            if (auto* found = dynamic_cast<D*>(&windows.getAt(i)); found && found->isOpen())
                return found;
        return nullptr;
    }
    // Edit > Preferences picked in the open menu, as a user does.
    static PrefsDialog* openFromMenu()
    {
        // Found by its type and not by its title, which changes with the stored language.
        EditMenu* edit = nullptr;
        const KBag& menus = KMenuManager::getMenuManager().getMenuBar().getMenus();
        for (int32_t i = 0; i < menus.getSize() && !edit; ++i)
            edit = dynamic_cast<EditMenu*>(&menus.getAt(i));
        if (!edit)
            return nullptr;
        EXPECT_TRUE(platform::openMenuForTest(edit->getNativeMenu()));
        // The native menu counts its items in its own way, so the item's ID is first turned into
        // the native index.
        int32_t native = -1;
        EXPECT_TRUE(edit->getItemWithID(EditMenu::PreferencesID).isShownNatively(&native));
        EXPECT_TRUE(platform::pickMenuItemForTest(edit->getNativeMenu(), native));
        pumpUntilQuiet();
        // Null if the dialog did not come up, so callers assert on it before use.
        return front<PrefsDialog>();
    }
    static void click(KInteractiveElement& E)
    {
        // The dialogs hand out their buttons as KInteractiveElement, while the native window
        // belongs to KControl. The cast throws if an element is not a control.
        KControl& C = dynamic_cast<KControl&>(E);
        const platform::WindowHandle h = getControlHWNDWin32(C);
        // The middle of the control, in the coordinates of its own window.
        const int32_t x = C.getWidth() / 2, y = C.getHeight() / 2;
        syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, x, y, platform::MK_LBUTTON);
        // The press is handled completely before the release is sent, as with a real click.
        pumpUntilQuiet();
        syn::sendMouse(h, syn::MouseAction::Release, syn::MouseButton::Left, x, y, 0);
        pumpUntilQuiet();
    }
    // Reads the texts by selecting the items one after another, so the last item is left selected.
    // A caller that needs the old choice must save and restore it.
    static std::vector<std::string> items(const KLabelPopUpListControl& L)
    {
        std::vector<std::string> out;
        // Items count from 1, so the last index is the number of items itself.
        for (long i = 1; i <= L.getNumberOfItems(); ++i) {
            L.getListControl().selectItem(i);
            out.push_back(textOf(L.getSelectedItem()));
        }
        return out;
    }
    // The value stored under Name, or a stand-in that matches nothing.
    static Stored stored(const std::string& Name)
    {
        // The group is a local copy and find() points into it, so the value is returned by copy.
        const std::vector<Stored> group = storedGroup();
        const Stored* s = find(group, Name);
        return s ? *s : Stored { Name + " missing", 0, {} };
    }

    // Counts the projects made in this test, for their folder names.
    int projects = 0;
};

}

// What the dialog shows is what the group holds; a value that matches no
// item leaves its control without a choice.
TEST_F(PrefsDialogTest, TheDialogShowsTheStoredPreferences)
{
    // The file has to exist: a stored palette that is gone is shown as none selected, as the last
    // case expects.
    const fs::path palette = root / "Palettes" / "Sunset.TUC";
    fs::create_directories(palette.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(palette) << "colours";
    struct Case {
        const char* what;
        std::vector<Stored> group; // none: a first run's defaults
        std::string language; // the chosen item, "" none
        // The index counts from 0, and -1 means no button chosen: a stored 1 selects the second
        // button, a stored 7 selects none.
        long windowMode;
        bool child, autoEdit, highlight;
        std::string paletteShown;
        // The texts as the stored language shows them.
        std::string title, advanced;
    };
    // The accented words are split into two literals because a hex escape takes every hex digit
    // after it: \xE7 followed directly by "ais" would be read as \xE7a, too large for a char.
    const Case cases[] = {
        { "first run", {}, "English", 0, false, false, true, "No Color Palette Selected.", "Preferences",
            "Advanced Features..." },
        { "all set",
            { text("ApplicationLanguage", "Deutsch"), longValue("EditingWindowMode", 1),
                boolValue("ChildMode", true), boolValue("AutoEdit", true), boolValue("HighlightElements", false),
                text("DefaultColorPalette", palette.string()) },
            "Deutsch", 1, true, true, false, "Standard-Farbpalette: Sunset", "Einstellungen",
            "Erweiterte Funktionen..." },
        { "French, missing keys keep their defaults",
            { text("ApplicationLanguage",
                "Fran\xE7"
                "ais") },
            "Fran\xE7"
            "ais",
            0, false, false, true, "Aucune palette de couleurs choisie.",
            "Pr\xE9"
            "f\xE9rences",
            "Fonctions avanc\xE9"
            "es..." },
        { "unknown language and mode, a palette that is gone",
            { text("ApplicationLanguage", "Klingon"), longValue("EditingWindowMode", 7),
                text("DefaultColorPalette", (root / "gone.TUC").string()) },
            "", -1, false, false, true, "No Color Palette Selected.", "Preferences", "Advanced Features..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the round before stored, so that keys missing from this case really are
        // missing.
        freshStore();
        // Must come before the start, which is when the program reads the group.
        storeGroup(c.group);
        startOnProject();
        PrefsDialog* dialog = openFromMenu();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(textOf(dialog->getTitle()), c.title);
        EXPECT_EQ(textOf(dialog->getLanguageList().getSelectedItem()), c.language);
        EXPECT_EQ(dialog->getWindowModeGroup().getSelectedIndex(), c.windowMode);
        EXPECT_EQ(dialog->getChildModeBox().isSelected(), c.child);
        EXPECT_EQ(dialog->getAutoEditBox().isSelected(), c.autoEdit);
        EXPECT_EQ(dialog->getHighlightBox().isSelected(), c.highlight);
        // The lock belongs to the project and not to the group, and the new project has none.
        EXPECT_FALSE(dialog->getLockEditingBox().isSelected());
        EXPECT_EQ(textOf(dialog->getPaletteDisplay().getText()), c.paletteShown);
        // The advanced button sits at the left end of the standard buttons.
        auto& ok = dynamic_cast<KControl&>(dialog->getOKButton());
        EXPECT_EQ(dialog->getAdvancedButton().getLeft(), 16);
        // Compares the vertical middles, so the two buttons may differ in height.
        EXPECT_EQ(dialog->getAdvancedButton().getTop() + dialog->getAdvancedButton().getHeight() / 2,
            ok.getTop() + ok.getHeight() / 2);
        EXPECT_EQ(textOf(dialog->getAdvancedButton().getTitle()), c.advanced);
        dialog->close();
        // The program has to be gone before the next round stores another group and starts again.
        end();
    }
}

// OK writes the whole group in its layout; a changed language is told
// once and kept for the next start, the texts staying as they were.
TEST_F(PrefsDialogTest, OKStoresTheChoicesInThePreferenceLayout)
{
    // Set before the start so that the size list is built for this screen. Its fifth item is then
    // 1024 x 768.
    platform::setScreenSizeForTest(1024, 768);
    startOnProject();
    PrefsDialog* dialog = openFromMenu();
    ASSERT_NE(dialog, nullptr);
    click(dialog->getChildModeBox());
    click(dialog->getAutoEditBox());
    click(dialog->getHighlightBox());
    dialog->getLanguageList().selectItem(KString("Italiano"));
    // The list counts from 1 and takes an index or a text. The button group below counts from 0,
    // so its 1 is the second button, stored as EditingWindowMode 1.
    dialog->getDocSizeList().selectItem(5L);
    dialog->getWindowModeGroup().selectButton(1L);
    pumpUntilQuiet();
    // Forgets boxes shown earlier, so the one counted below comes from OK.
    answerer.clear();
    click(dialog->getOKButton());

    EXPECT_EQ(front<PrefsDialog>(), nullptr);
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].caption, "New Language");
    EXPECT_EQ(answerer.boxes()[0].text, "Exit and Restart Program to Activate New Language");
    // OK writes the settings left alone as well: the palette and the speech values are stored
    // although nobody touched them.
    const Stored expected[] = {
        text("ApplicationLanguage", "Italiano"),
        boolValue("ChildMode", true),
        boolValue("AutoEdit", true),
        boolValue("HighlightElements", false),
        longValue("NewDocW", 1024),
        longValue("NewDocH", 768),
        longValue("EditingWindowMode", 1),
        text("DefaultColorPalette", "Color Palettes/Varnel Colors.TUC"),
        shortValue("SpeechSpeed", -1),
        boolValue("CustomSpeechSpeed", false),
    };
    for (const Stored& s : expected)
        EXPECT_EQ(stored(s.name), s);
    // Unlike the language, these settings take effect in the running program at once.
    EXPECT_TRUE(app().getChildMode());
    EXPECT_TRUE(app().isFullScreenLayout());
    EXPECT_TRUE(TumbalWindow::getProjectTape().hasFlag(Tape::kModified));
    EXPECT_EQ(textOf(KApplication::translate("Preferences")), "Preferences");
    end();

    // The next start speaks the new language and offers the new size.
    start();
    // No fresh store in between: this start reads what OK wrote in the run before.
    EXPECT_EQ(textOf(KApplication::translate("Preferences")), "Preferenze");
    EXPECT_EQ(app().getNewDocW(), 1024);
    EXPECT_EQ(app().getNewDocH(), 768);
}

// OK with nothing changed tells nothing, stores English under the
// localiser's name again and still marks the project changed; Cancel
// stores nothing at all.
TEST_F(PrefsDialogTest, OKUnchangedKeepsTheGroupAndCancelStoresNothing)
{
    startOnProject();
    // Writes a complete group first. OK stores every setting it knows, so a comparison with a
    // partly filled group would fail even though nothing was changed.
    app().savePreferences();
    const std::vector<Stored> before = storedGroup();
    // The list offers this language as "English", so the unchanged OK below has to turn the item
    // back into the stored name for the groups to match.
    ASSERT_EQ(stored("ApplicationLanguage"), text("ApplicationLanguage", "English_KV"));

    PrefsDialog* dialog = openFromMenu();
    ASSERT_NE(dialog, nullptr);
    // Two real changes, one of them the language, so that a Cancel which stored anything would
    // show in the group.
    click(dialog->getChildModeBox());
    dialog->getLanguageList().selectItem(KString("Deutsch"));
    click(dialog->getCancelButton());
    EXPECT_EQ(front<PrefsDialog>(), nullptr);
    EXPECT_EQ(storedGroup(), before);
    EXPECT_FALSE(app().getChildMode());
    EXPECT_FALSE(TumbalWindow::getProjectTape().hasFlag(Tape::kModified));

    answerer.clear();
    dialog = openFromMenu();
    ASSERT_NE(dialog, nullptr);
    click(dialog->getOKButton());
    // The language is the same as before, so there is nothing to tell.
    EXPECT_TRUE(answerer.boxes().empty());
    EXPECT_EQ(storedGroup(), before);
    EXPECT_TRUE(TumbalWindow::getProjectTape().hasFlag(Tape::kModified));
}

// The size list is the display's presented modes of at least 640 x 480:
// the stored size is chosen, else 800 x 600, else nothing, and OK with
// nothing chosen keeps the stored size.
TEST_F(PrefsDialogTest, TheSizeListFollowsTheDisplaysModes)
{
    // The selected index counts from 1, and the kept size is what the group holds after OK. In the
    // second case no mode is 1000 x 700, so item 4 is chosen and OK replaces the stored size with
    // 800 x 600. In the third nothing is chosen and 1000 x 700 stays.
    struct Case {
        const char* what;
        int32_t screenW, screenH;
        int32_t storedW, storedH;
        std::vector<std::string> items;
        long selected; // 0: none
        int32_t keptW, keptH;
    };
    const std::vector<std::string> at1024 = { "640 x 480", "720 x 480", "720 x 576", "800 x 600 Recommended",
        "1024 x 768" };
    const Case cases[] = {
        { "the stored size", 1024, 768, 720, 576, at1024, 3, 720, 576 },
        { "a size no mode has: the recommended one", 1024, 768, 1000, 700, at1024, 4, 800, 600 },
        { "no recommended size and no stored one", 700, 500, 1000, 700, { "640 x 480", "700 x 500" }, 0, 1000, 700 },
        { "the screen's own size", 700, 500, 700, 500, { "640 x 480", "700 x 500" }, 2, 700, 500 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStore();
        storeGroup({ longValue("NewDocW", c.storedW), longValue("NewDocH", c.storedH) });
        // The modes depend on the screen, so its size is set before the program starts.
        platform::setScreenSizeForTest(c.screenW, c.screenH);
        startOnProject();
        PrefsDialog* dialog = openFromMenu();
        ASSERT_NE(dialog, nullptr);
        KLabelPopUpListControl& list = dialog->getDocSizeList();
        EXPECT_EQ(list.getSelectedIndex(), c.selected);
        EXPECT_EQ(dialog->getScreenSizes().getSize(), static_cast<int32_t>(c.items.size()));
        // What the native list shows as chosen.
        const platform::WindowHandle h = getControlHWNDWin32(list.getListControl());
        // The native list counts from 0 and answers CB_ERR without a choice: the list's item 3 is
        // 2 here.
        EXPECT_EQ(platform::sendMessage(h, platform::CB_GETCURSEL, 0, 0),
            c.selected == 0 ? platform::CB_ERR : c.selected - 1);
        // items() moves the selection to the last item. Without saving the choice here and
        // restoring it below, OK would store that item's size.
        const long chosen = list.getSelectedIndex();
        EXPECT_EQ(items(list), c.items);
        if (chosen > 0)
            list.selectItem(chosen);
        else
            list.clearSelection();
        click(dialog->getOKButton());
        EXPECT_EQ(stored("NewDocW"), longValue("NewDocW", c.keptW));
        EXPECT_EQ(stored("NewDocH"), longValue("NewDocH", c.keptH));
        end();
    }
}

// The lock is the project's: ticked, it moves to the current position;
// unticked, it goes; also while an actor's tape is shown.
TEST_F(PrefsDialogTest, TheLockBoxSetsAndClearsTheProjectsLock)
{
    // A lock position of -1 means no lock, before and after. The tick is the state wanted at OK,
    // not a click: in the second case the box is already ticked, nothing is clicked, and OK alone
    // moves the lock from 0 to 1.
    struct Case {
        const char* what;
        int32_t lockBefore;
        bool tick; // the box as OK finds it
        bool actor;
        int32_t lockAfter;
    };
    const Case cases[] = {
        { "ticked without a lock", -1, true, false, 1 },
        { "ticked with a lock elsewhere", 0, true, false, 1 },
        { "unticked with a lock", 0, false, false, -1 },
        { "ticked while an actor is edited", -1, true, true, 1 },
        { "unticked while an actor is edited", 2, false, true, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshStore();
        startOnProject();
        // Fetched again in each round, because the program and its project end with the round.
        Tape& story = TumbalWindow::getProjectTape();
        // Three elements make position 1 and a lock at 2 both valid places on the tape.
        for (int i = 0; i < 3; ++i)
            story.insertTapeObject(*StrokePtr(new Stroke()));
        // The place a ticked box moves the lock to, hence the 1 expected in the ticked cases.
        story.setPosition(1);
        if (c.lockBefore >= 0)
            story.setLockPosition(c.lockBefore);
        story.clearFlag(Tape::kModified);
        if (c.actor) {
            // From here the window shows the actor's tape, while story is still the project's. The
            // assertions make sure the two differ, otherwise the case would prove nothing.
            TumbalActions::getTumbalActions().startActorEditing();
            ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
            ASSERT_NE(&window().getTape(), &story);
        }
        PrefsDialog* dialog = openFromMenu();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLockEditingBox().isSelected(), c.lockBefore >= 0);
        // A click toggles the box, so it is made only when the box is not yet as the case wants
        // it.
        if (dialog->getLockEditingBox().isSelected() != c.tick)
            click(dialog->getLockEditingBox());
        click(dialog->getOKButton());
        EXPECT_EQ(story.getLockPosition(), c.lockAfter);
        // OK marks the project even when the box was left as it was.
        EXPECT_TRUE(story.hasFlag(Tape::kModified));
        if (c.actor) {
            // The actor's own tape must not receive the lock meant for the project.
            EXPECT_EQ(window().getTape().getLockPosition(), -1);
        }
        end();
    }
}

// A chosen palette is shown by its name and stored as a POSIX path; a
// cancelled choice leaves the palette and what shows it as they were.
TEST_F(PrefsDialogTest, ThePaletteChoiceIsShownAndStoredAndACancelChangesNothing)
{
    // Two palettes with different names, the second with a space, so a mix-up would be seen in the
    // text and in the stored path.
    const fs::path first = root / "Palettes" / "Sunset.TUC";
    const fs::path second = root / "Palettes" / "Sea Side.TUC";
    fs::create_directories(first.parent_path());
    std::ofstream(first) << "colours";
    std::ofstream(second) << "colours";
    storeGroup({ text("DefaultColorPalette", first.string()) });
    startOnProject();
    PrefsDialog* dialog = openFromMenu();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(textOf(dialog->getPaletteDisplay().getText()), "Default Color Palette: Sunset");
    {
        // Answers the file dialog with a cancel. The block ends its life before the next answerer
        // is created, so only one is at work at a time.
        DialogAnswerer cancelled;
        click(dialog->getSetDefaultColorsButton());
        ASSERT_EQ(cancelled.requests().size(), 1u);
        const platform::StandardDialogRequest& asked = cancelled.requests()[0];
        EXPECT_EQ(asked.kind, platform::StandardDialogKind::OpenFile);
        EXPECT_TRUE(asked.title.empty());
        // Going through c_str() cuts the list at its first null character, so only the leading
        // description is compared.
        EXPECT_EQ(std::string(asked.filterList.c_str()), "Kelvaro Color Palette (*.tuc)");
        EXPECT_EQ(asked.fileName, "Sunset.TUC");
        // The added slash makes parent_path() give the folder itself, whether or not the request
        // ended in a slash: both "a/b" and "a/b/" become "a/b".
        EXPECT_EQ(fs::path(asked.folder + "/").parent_path(), first.parent_path());
    }
    EXPECT_EQ(textOf(dialog->getPaletteDisplay().getText()), "Default Color Palette: Sunset");
    // The file behind the text is checked too, since the text alone shows only its name.
    EXPECT_EQ(textOf(dialog->getPaletteFile().getPath().getAsNativeString(0)), first.string());
    {
        DialogAnswerer chosen(DialogAnswerer::Answer { true, second.string() });
        click(dialog->getSetDefaultColorsButton());
    }
    EXPECT_EQ(textOf(dialog->getPaletteDisplay().getText()), "Default Color Palette: Sea Side");
    click(dialog->getOKButton());
    EXPECT_EQ(stored("DefaultColorPalette"), text("DefaultColorPalette", second.string()));
}

// The advanced dialog runs modally inside this one; what it confirmed is
// kept until this dialog's OK, and lost by its Cancel.
TEST_F(PrefsDialogTest, TheAdvancedSettingsReachTheApplicationOnlyThroughOK)
{
    startOnProject();
    // Not touched in the advanced dialog; it has to pass through both dialogs unchanged.
    app().setAllowDuplicatedActors(true);
    // Cancel goes first, because OK changes the application's speed for good and the -1 expected
    // after a cancel would no longer hold.
    for (bool confirm : { false, true }) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        PrefsDialog* dialog = openFromMenu();
        ASSERT_NE(dialog, nullptr);
        std::vector<std::string> seen;
        KThingPtr later;
        // Planned before the click on the advanced button, because that click does not return
        // until the modal dialog has closed. The action runs inside the dialog's own message loop
        // and must close it, or the test would hang there.
        KTimerPtr timer = runLater(later, 30, [&] {
            AdvancedPrefsDialog* advanced = front<AdvancedPrefsDialog>();
            if (!advanced) {
                ADD_FAILURE() << "no advanced dialog";
                return;
            }
            seen.push_back(textOf(advanced->getTitle()));
            // Toggles the box, so both rounds need it unticked at the start: the cancelled round
            // must have left nothing behind.
            click(advanced->getCustomSpeedBox());
            const platform::WindowHandle h = getControlHWNDWin32(advanced->getSpeedSlider().getSlider());
            // Home takes the slider to its lowest value, 0, which differs from the -1 the
            // application starts with.
            syn::sendKey(h, true, platform::VK_HOME);
            syn::sendKey(h, false, platform::VK_HOME);
            pumpUntilQuiet();
            click(advanced->getOKButton());
        });
        click(dialog->getAdvancedButton());
        // Stopped so that the action cannot run later, when its captured variables may be gone.
        timer->stop();
        // One title shows that the action ran exactly once and found the advanced dialog.
        EXPECT_EQ(seen, std::vector<std::string> { "Advanced Features" });
        ASSERT_EQ(front<PrefsDialog>(), dialog);
        // The confirmed values now wait in this dialog, while the application still has its old
        // speed.
        EXPECT_EQ(dialog->getSpeechSpeed(), 0);
        EXPECT_TRUE(dialog->getCustomSpeechSpeed());
        EXPECT_TRUE(dialog->getAllowDuplicatedActors());
        EXPECT_EQ(app().getSpeechSpeed(), -1);
        click(confirm ? dialog->getOKButton() : dialog->getCancelButton());
        EXPECT_EQ(app().getSpeechSpeed(), confirm ? 0 : -1);
        EXPECT_EQ(app().getCustomSpeechSpeed(), confirm);
        EXPECT_TRUE(app().getAllowDuplicatedActors());
        // The group follows the application: 0 after OK, still -1 after Cancel.
        EXPECT_EQ(stored("SpeechSpeed"), shortValue("SpeechSpeed", confirm ? 0 : -1));
    }
}

// A voice chosen earlier in the run is offered before the settings are
// saved: the stored group still names another one.
TEST_F(PrefsDialogTest, TheAdvancedDialogOffersTheVoiceChosenInThisRun)
{
    startOnProject();
    const std::vector<KString> voices = ApplicationDialogFrame::installedVoiceNames();
    // With fewer than two voices there would be none to choose other than the current one.
    ASSERT_GE(voices.size(), 2u);
    // Takes the last voice unless it is the current one, then the first, so the choice differs
    // from the voice in use.
    const KString chosen = voices.back() == app().getLastUsedVoice() ? voices.front() : voices.back();
    app().setLastUsedVoice(chosen);
    // Makes sure the group does not name the chosen voice yet; otherwise the dialog could have
    // found it there.
    ASSERT_NE(stored("LastUsedVoice"), text("LastUsedVoice", textOf(chosen)));
    PrefsDialog* dialog = openFromMenu();
    ASSERT_NE(dialog, nullptr);
    // Stays as it is if the action finds no dialog, so a failure tells the reason.
    std::string offered = "no advanced dialog";
    KThingPtr later;
    KTimerPtr timer = runLater(later, 30, [&] {
        if (AdvancedPrefsDialog* advanced = front<AdvancedPrefsDialog>()) {
            offered = textOf(advanced->getVoiceList().getSelectedItem());
            // Ends the modal dialog; until then the click on the advanced button below does not
            // return.
            click(advanced->getCancelButton());
        }
    });
    click(dialog->getAdvancedButton());
    timer->stop();
    EXPECT_EQ(offered, textOf(chosen));
}
