/*
 * Checks the editor's menu bar as the user meets it: which items can be picked and how they are
 * titled in the various states of project, window, tape and dialogs, where a picked item's event
 * goes, and what its command opens. Several tests walk a table in which a row starts from the
 * state the row before it left, so rows can't be moved or dropped freely. Such a row arranges its
 * state, opens the menu to have it updated, and compares the native entries. MenuFixture supplies
 * window, bar and recording application; the fixture here adds a folder, a plain dialog and
 * synthetic keys.
 */
#include "MenuFixture.h"

#include "app/dialogs/ImageDialog.h"
#include "app/dialogs/KeyListHelpDialog.h"
#include "app/dialogs/NewProjectDialog.h"
#include "app/dialogs/PrefsDialog.h"
#include "app/dialogs/PublishDialog.h"
#include "app/dialogs/SetupDialog.h"
#include "app/tape/WaitObject.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Input.h"
#include "platform/Printing.h"
#include "speechextras/KSpeechExceptionsDialog.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "ui/KDialog.h"
#include "ui/KMenuNativeWin32.h"
#include "ui/KWindowManager.h"
#include "widgets/KTextFormatMenu.h"

#include <filesystem>
#include <functional>

namespace {

using namespace menutest;
namespace fs = std::filesystem;
using IDs = std::vector<int32_t>;

class MenusTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The process ID keeps test processes running side by side out of each other's folder;
        // what an earlier run left under the same name is removed first.
        folder = fs::temp_directory_path() / ("kelvaro-menus-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // A test may end with its dialog open or its tape playing: the Edit menu test leaves the
        // dialog, the test of unopened menus' shortcuts the tape. Both are ended before the
        // fixture is taken down.
        if (dialog.hasObject() && dialog->isOpen())
            dialog->close();
        dialog.releaseObject();
        if (tape().getState() != Tape::kStopped)
            tape().stop();
        MenuFixture::TearDown();
        fs::remove_all(folder);
    }
    void openADialog()
    {
        dialog = KDialogPtr(new KDialog());
        dialog->open(OpenAndShow);
        pump();
    }
    void closeTheDialog()
    {
        dialog->close();
        dialog.releaseObject();
        pump();
    }
    // A wait for a click keeps the tape playing until it is stopped.
    static void playUntilStopped()
    {
        // A call puts one more wait object on the tape, and this code does not take it off again
        // when the tape stops, so a test that counts elements must allow for it.
        WaitObjectPtr wait(new WaitObject());
        tape().insertTapeObject(*wait);
        tape().start(0);
        ASSERT_EQ(tape().getState(), Tape::kPlaying);
    }
    // The dialog of that class in front, closed.
    template <class D> static void closeFrontDialog()
    {
        // A wrong class in front fails here and leaves the window open. ASSERT returns from this
        // helper alone, so the calling test runs on.
        KWindowPtr front;
        ASSERT_TRUE(KWindowManager::getWindowManager().findFrontWindow(KWindow::DialogLayer, front));
        ASSERT_NE(dynamic_cast<D*>(front.getObjectPointer()), nullptr);
        front->close();
        pump();
    }
    // The Help menu's item at a 1-based position, picked.
    static void pickHelp(int32_t Position)
    {
        KMenu* help = getHelpMenuWin32(bar());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(platform::openMenuForTest(help->getNativeMenu()));
        // isShownNatively() gives the item's index among the native entries, which is what picking
        // takes; Position can't be used for it, as it counts from 1.
        int32_t native = -1;
        ASSERT_TRUE(help->getItemAt(Position).isShownNatively(&native));
        EXPECT_TRUE(platform::pickMenuItemForTest(help->getNativeMenu(), native));
        pump();
    }
    static std::string titleOf(const std::map<int32_t, Shown>& Items, int32_t ID)
    {
        auto it = Items.find(ID);
        return it == Items.end() ? "<none>" : it->second.title;
    }

    // Ctrl with the key on the main window, through the program's own
    // message step, as a user's keys arrive.
    static void pressWithControl(uint32_t Key)
    {
        namespace t = platform::synthetic;
        const platform::WindowHandle w = window().getNativeWindow();
        // Both presses are sent first, and the releases wait until the message steps have run:
        // released sooner, Ctrl would no longer count as held when the letter is handled.
        t::sendKey(w, true, platform::VK_CONTROL, {}, t::ModControl);
        t::sendKey(w, true, Key, {}, t::ModControl);
        // The key state is read as the message is handled.
        runMessageSteps();
        t::sendKey(w, false, Key, {}, t::ModControl);
        t::sendKey(w, false, platform::VK_CONTROL, {}, 0);
        runMessageSteps();
    }
    static void runMessageSteps()
    {
        // Stops as soon as a step reports false, and after 200 steps at the latest, so messages
        // that keep producing new ones can't hang the test.
        for (int i = 0; i < 200 && kksProcessNextMessage(false, nullptr, 0); ++i) {
        }
        pump();
    }
    // Whether each title of the bar can be opened, in order, Help last.
    static std::vector<bool> barTitles()
    {
        // Read from the native bar, not from the KMenu objects, so a change that did not reach the
        // platform shows up. The bar's own list has four menus; the native bar has Help as a fifth
        // entry.
        std::vector<bool> out;
        const platform::MenuHandle native = getHMENUWin32(bar());
        for (int32_t i = 0; i < platform::getMenuItemCount(native); ++i)
            out.push_back(platform::getMenuEntry(native, i).enabled);
        return out;
    }

    fs::path folder;
    KDialogPtr dialog;
};

// Compared with enabledIDs(), which walks a map and so returns ascending IDs: these lists must be
// ascending as well. Items 3, 4, 5, 7, 12, 13 and 14 need something on the tape; 3 further needs
// unsaved changes and a document to save to.
const IDs kAllFileItems = { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14 };
const IDs kFileWithoutContent = { 0, 1, 2, 8, 9, 10, 11 };
const IDs kColourSoundSpeech = { 8, 9, 10, 11 };

}

TEST_F(MenusTest, TheBarHoldsFileEditFormatAnimateAndHelp)
{
    const KBag& menus = bar().getMenus();
    ASSERT_EQ(menus.getSize(), 4);
    std::vector<std::string> titles;
    for (int32_t i = 0; i < menus.getSize(); ++i)
        titles.push_back(text(static_cast<KMenu&>(menus.getAt(i)).getTitle()));
    EXPECT_EQ(titles, (std::vector<std::string> { "File", "Edit", "Format", "Animate" }));

    // The exit item closes the File menu, after a separator.
    ASSERT_TRUE(bar().hasExitItem());
    EXPECT_EQ(&file().getItemAt(file().getNumberOfItems()), &bar().getExitItem());
    EXPECT_EQ(file().getItemAt(file().getNumberOfItems() - 1).getType(), kSeparatorMenuItem);

    // The Format menu without its dialog and "Justified", greyed until a
    // text is edited in place.
    auto& format = static_cast<KTextFormatMenu&>(menus.getAt(2));
    EXPECT_EQ(format.getItems().getSize(), 6);
    EXPECT_FALSE(format.hasItemWithID(KTextFormatMenu::kTextFormatID));
    EXPECT_FALSE(format.getAlignmentMenu().isJustifiedAllowed());
    EXPECT_FALSE(format.isEnabled());
    EXPECT_EQ(&format, app().formatMenu.getObjectPointer());

    // The Toolbox hangs in the Edit menu under its own title.
    KMenuItemPtr holder;
    // The chain is walked upwards: the Toolbox knows the item it hangs on, and that item knows the
    // Edit menu as its parent. Menu events take the same way up.
    ASSERT_TRUE(toolbox().getParentMenuItem(holder));
    EXPECT_EQ(text(holder->getTitle()), "Toolbox");
    EXPECT_EQ(&holder->getParentMenu(), &edit());

    // Help: the keyboard summary, a separator, the About item last.
    ASSERT_TRUE(bar().hasHelpMenu() && bar().hasAbout());
    EXPECT_EQ(text(bar().getAboutText()), "About Tessuma...");
}

TEST_F(MenusTest, FileItemsAndSaveTitlesFollowTheProjectAndTheWindow)
{
    MessageBoxAnswerer boxes;
    // arrange changes the state left by the case before; enabled is the complete list of IDs that
    // may be picked, so an item too many fails like a missing one.
    struct Case {
        const char* state;
        std::function<void()> arrange;
        IDs enabled;
        const char* save; // null: not looked at
        const char* saveAs;
    };
    TumbalProjectPtr unnamed;
    // Nothing resets the state between rows: the actor row follows on the saved story, the playing
    // row has to switch back to story editing, and the last one has to close the dialog of the row
    // before it. The saved row clears the modified flag and writes no file. In the last row the
    // tape is modified, yet 3 stays off and the titles name no story, since the project has no
    // document.
    const Case cases[] = {
        { "no project", [] {}, kFileWithoutContent, "Save", "Save As..." },
        { "a new project with nothing drawn", [&] { makeProject(folder.string()); }, kFileWithoutContent, "Save",
            "Save As..." },
        { "drawn on, not saved", [] { addStroke(); tape().markModified(); }, kAllFileItems, "Save \"Story\"",
            "Save \"Story\" As..." },
        { "saved", [] { tape().clearFlag(Tape::kModified); },
            IDs { 0, 1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14 }, "Save \"Story\"", "Save \"Story\" As..." },
        { "editing an actor", [] { window().setWindowMode(TumbalWindow::ActorEditing); }, kColourSoundSpeech,
            "Save \"Story\"", "Save \"Story\" As..." },
        { "playing", [] { window().setWindowMode(TumbalWindow::StoryEditing); playUntilStopped(); }, IDs {},
            nullptr, nullptr },
        { "paused", [] { tape().pause(); }, IDs {}, nullptr, nullptr },
        { "a dialog open", [&] { tape().stop(); openADialog(); }, IDs {}, nullptr, nullptr },
        { "a project without a document",
            [&] {
                closeTheDialog();
                unnamed = TumbalProjectPtr(new TumbalProject());
                TapePtr story(new Tape());
                unnamed->setTape(*story);
                TumbalActions::getTumbalActions().setProject(*unnamed);
                window().showProject();
                addStroke();
                tape().markModified();
            },
            IDs { 0, 1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14 }, "Save", "Save As..." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        const auto shown = open(file());
        EXPECT_EQ(enabledIDs(shown), c.enabled);
        if (c.save) {
            EXPECT_EQ(titleOf(shown, FileMenu::SaveID), c.save);
            EXPECT_EQ(titleOf(shown, FileMenu::SaveAsID), c.saveAs);
        }
    }
    // The greyed title in the bar comes back with the last dialog closed.
    EXPECT_TRUE(file().isEnabled());

    // Playing greys the bar's titles at once, and its end brings them back,
    // without a menu being opened.
    playUntilStopped();
    // The menu objects are asked straight away; calling open() first would update the menus and
    // hide a missing notification. Animate stays usable because it holds the Stop item.
    EXPECT_FALSE(file().isEnabled());
    EXPECT_FALSE(edit().isEnabled());
    EXPECT_TRUE(anim().isEnabled());
    window().endPlay();
    EXPECT_EQ(tape().getState(), Tape::kStopped);
    EXPECT_TRUE(file().isEnabled());
    EXPECT_TRUE(edit().isEnabled());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MenusTest, AnimateItemsFollowThePlayState)
{
    struct Case {
        const char* state;
        std::function<void()> arrange;
        IDs enabled;
    };
    const IDs play = { AnimMenu::PlayID, AnimMenu::PlayFromCurrentID };
    // IDs 0 and 1 need an element on the tape and a stopped tape; playing and paused leave Stop
    // alone. The stroke from the second row stays on the tape, so closing the dialog in the last
    // row brings 0 and 1 back without drawing again.
    const Case cases[] = {
        { "an empty tape", [] {}, IDs { AnimMenu::AnimationSetupID } },
        { "a tape to play", [] { addStroke(); }, IDs { 0, 1, AnimMenu::AnimationSetupID } },
        { "playing", [] { playUntilStopped(); }, IDs { AnimMenu::StopID } },
        { "paused", [] { tape().pause(); }, IDs { AnimMenu::StopID } },
        { "editing an actor",
            [] {
                tape().stop();
                window().setWindowMode(TumbalWindow::ActorEditing);
            },
            IDs {} },
        { "a dialog open",
            [&] {
                window().setWindowMode(TumbalWindow::StoryEditing);
                openADialog();
            },
            IDs {} },
        { "the dialog closed", [&] { closeTheDialog(); }, IDs { 0, 1, AnimMenu::AnimationSetupID } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        EXPECT_EQ(enabledIDs(open(anim())), c.enabled);
    }
}

TEST_F(MenusTest, TheEditMenuGreysAsAWholeAndTitlesItsItemsByTheCurrentElement)
{
    // A story is being edited: without a project nothing can be put in.
    window().setWindowMode(TumbalWindow::StoryEditing);
    struct Expect {
        IDs enabled;
        std::map<int32_t, std::string> titles;
    };
    struct Case {
        const char* state;
        std::function<void()> arrange;
        Expect expect;
    };
    // These four are on in the rows that leave the menu usable, and off with the rest while
    // playing or under a dialog.
    const IDs always = { EditMenu::SetVoiceSpecialID, EditMenu::NavigationToolID, EditMenu::PreferencesID,
        EditMenu::FullPaletteID };
    // Takes its list by value and returns it joined with the four above, sorted to match the
    // ascending order of enabledIDs(). Duplicates are not removed, so a row must not repeat one of
    // the four: with({ 2, 3 }) gives six IDs.
    auto with = [&](IDs more) {
        more.insert(more.end(), always.begin(), always.end());
        std::sort(more.begin(), more.end());
        return more;
    };
    // Set on the window in one row and taken off in the next, so it has to outlive the lambda that
    // makes it.
    KEditFieldControlPtr field;
    // Rows build on each other. Two strokes bring 2, 3, 5, 6, 7 and 8; the copy adds 4 and 9;
    // placing the clipboard takes 9 away again; a text edited in place also takes 8, and the
    // clipboard titles now speak of text. The bookmark row changes a title but no ID. The playing
    // row first ends the editing state, so that what it shows comes from playing alone.
    const Case cases[] = {
        { "before the first element of an empty tape", [] {},
            { with({}),
                { { EditMenu::UndoID, "Can't Undo" }, { EditMenu::ModifyID, "Modify..." },
                    { EditMenu::BookmarkID, "Set Bookmark..." }, { EditMenu::CutID, "Cut" },
                    { EditMenu::FullPaletteID, "Full Palette" },
                    { EditMenu::NavigationToolID, "Show Navigation Tool" } } } },
        { "after a stroke",
            [] {
                addStroke();
                addStroke();
            },
            { with({ 2, 3, 5, 6, 7, 8 }),
                { { EditMenu::ModifyID, "Modify Color..." }, { EditMenu::BookmarkID, "Set Bookmark..." } } } },
        { "the element before the mark has a bookmark",
            [] { tape().getTapeObjectAt(1).setBookmark(KString("Start")); },
            { with({ 2, 3, 5, 6, 7, 8 }), { { EditMenu::BookmarkID, "Edit Bookmark 'Start'..." } } } },
        { "copied", [] { TumbalClipboard::getTumbalClipboard().copy(); },
            { with({ 2, 3, 4, 5, 6, 7, 8, 9 }), {} } },
        { "placing the clipboard", [] { window().setEditState(TumbalWindow::PlacingClipboard); },
            { with({ 2, 3, 4, 5, 6, 7, 8 }), {} } },
        { "a text edited in place",
            [&] {
                window().setEditState(TumbalWindow::EditingText);
                field = KEditFieldControlPtr(new KEditFieldControl());
                window().setEditField(*field);
            },
            { with({ 2, 3, 4, 5, 6, 7 }),
                { { EditMenu::CutID, "Cut Text" }, { EditMenu::CopyID, "Copy Text" },
                    { EditMenu::PasteID, "Paste Text" }, { EditMenu::ClearID, "Clear Text" } } } },
        { "playing",
            [&] {
                window().resetEditField();
                window().setEditState(TumbalWindow::NotEditing);
                playUntilStopped();
            },
            { IDs {}, {} } },
        { "a dialog open",
            [&] {
                tape().stop();
                openADialog();
            },
            { IDs {}, {} } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        const auto shown = open(edit());
        EXPECT_EQ(enabledIDs(shown), c.expect.enabled);
        for (const auto& [id, title] : c.expect.titles)
            EXPECT_EQ(titleOf(shown, id), title) << "item " << id;
    }
}

TEST_F(MenusTest, UndoReadsTheLastClipboardActionAndRedoAfterUndoing)
{
    addStroke();
    addStroke();
    // Of two strokes one is cut, which leaves 1 on the tape; undoing must bring the count back to
    // 2. The label is read after the cut because it names the last clipboard action.
    pick(edit(), EditMenu::CutID);
    EXPECT_EQ(tape().getSize(), 1);
    KString label;
    TumbalClipboard::getTumbalClipboard().getUndoLabel(label);
    ASSERT_FALSE(label.isEmpty());
    auto shown = open(edit());
    EXPECT_EQ(shown[EditMenu::UndoID], (Shown { "Undo " + text(label), true }));

    pick(edit(), EditMenu::UndoID);
    EXPECT_EQ(tape().getSize(), 2);
    // The menu has to be opened again, as shown is a copy from before the undo. The label stays
    // the one read after the cut: undoing swaps the leading word and keeps the action's name.
    shown = open(edit());
    EXPECT_EQ(shown[EditMenu::UndoID], (Shown { "Redo " + text(label), true }));
}

TEST_F(MenusTest, TheToolboxFollowsThePlayStateAndActorEditing)
{
    // A story is being edited: without a project nothing can be put in.
    window().setWindowMode(TumbalWindow::StoryEditing);
    const IDs all = { 1, 2, 3, 4, 5, 6, 7, 8 };
    struct Case {
        const char* state;
        std::function<void()> arrange;
        IDs enabled;
    };
    KEditFieldControlPtr field;
    // With a text edited in place the text item is off; while an actor is edited, text and movie
    // stay on even with the field set. Playing and paused keep the text item. The last row changes
    // nothing but the dialog and the window mode, so it is the mode that greys the menu.
    const Case cases[] = {
        { "stopped", [] {}, all },
        { "a text edited in place",
            [&] {
                field = KEditFieldControlPtr(new KEditFieldControl());
                window().setEditField(*field);
            },
            IDs { 2, 3, 4, 5, 6, 7, 8 } },
        { "editing an actor",
            [&] {
                window().resetEditField();
                window().setWindowMode(TumbalWindow::ActorEditing);
            },
            IDs { ItemsMenu::TextID, ItemsMenu::MovieID } },
        { "editing an actor's text in place",
            [&] { window().setEditField(*field); },
            IDs { ItemsMenu::TextID, ItemsMenu::MovieID } },
        { "playing",
            [] {
                window().resetEditField();
                window().setWindowMode(TumbalWindow::StoryEditing);
                playUntilStopped();
            },
            IDs { ItemsMenu::TextID } },
        { "paused", [] { tape().pause(); }, IDs { ItemsMenu::TextID } },
        { "a dialog open",
            [&] {
                tape().stop();
                openADialog();
            },
            IDs {} },
        { "no project yet",
            [&] {
                closeTheDialog();
                window().setWindowMode(TumbalWindow::NoProjectTitled);
            },
            IDs {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        EXPECT_EQ(enabledIDs(open(toolbox())), c.enabled);
    }
    // What each item inserts.
    const std::pair<int32_t, int32_t> kinds[] = { { 1, TapeObject::kText }, { 2, TapeObject::kImage },
        { 3, TapeObject::kMovie }, { 4, TapeObject::kSound }, { 5, TapeObject::kSpeech },
        { 6, TapeObject::kWipeOut }, { 7, TapeObject::kWait }, { 8, TapeObject::kPause }, { 9, 0 }, { 0, 0 } };
    // 9 and 0 lie just outside the range 1 to 8 and must give 0, the answer for an item that
    // inserts nothing.
    for (const auto& [id, kind] : kinds)
        EXPECT_EQ(ItemsMenu::kindOfItem(id), kind) << id;
}

// Made on its own the menu is "Items"; the Edit menu shows it as "Toolbox",
// its eight kinds in the order of the tool palette, each with its Ctrl key.
TEST_F(MenusTest, TheToolboxIsTheItemsMenuUnderItsEditTitle)
{
    ItemsMenuPtr alone(new ItemsMenu());
    EXPECT_EQ(text(alone->getTitle()), "Items");
    EXPECT_EQ(text(toolbox().getTitle()), "Toolbox");
    std::string shownInEdit;
    // Found by the handle of its submenu, not by its title, so the title can be checked
    // independently. No match leaves the string empty and the comparison fails.
    for (int32_t i = 0; i < platform::getMenuItemCount(edit().getNativeMenu()); ++i) {
        const platform::MenuEntry entry = platform::getMenuEntry(edit().getNativeMenu(), i);
        if (entry.subMenu == toolbox().getNativeMenu())
            shownInEdit = entry.text;
    }
    EXPECT_EQ(shownInEdit, "Toolbox");

    window().setWindowMode(TumbalWindow::StoryEditing);
    // Opened for the update it causes. The result is dropped because open() cuts the text at the
    // tab, and here the shortcut after the tab counts.
    open(toolbox());
    const std::vector<std::string> shown = { "Text...\tCtrl+T", "Image...\tCtrl+U", "Movie...\tCtrl+M",
        "Sound...\tCtrl+D", "Speech...\tCtrl+J", "Page Transition...\tCtrl+H", "Wait...\tCtrl+W",
        "Pause...\tCtrl+Y" };
    std::vector<std::string> entries;
    for (int32_t i = 0; i < platform::getMenuItemCount(toolbox().getNativeMenu()); ++i)
        entries.push_back(platform::getMenuEntry(toolbox().getNativeMenu(), i).text);
    EXPECT_EQ(entries, shown);
    // Ties position to ID, which the tables with plain numbers build on: the Movie item stands at
    // position 3, has ID 3, and kindOfItem(3) is the movie kind.
    for (int32_t position = 1; position <= toolbox().getNumberOfItems(); ++position)
        EXPECT_EQ(toolbox().getItemAt(position).getID(), position);
}

// Item, menu, the menus above it, the bar, the application: the first that
// answers ends the road.
TEST_F(MenusTest, MenuEventsTakeTheRouteFromTheItemToTheApplication)
{
    // A story is being edited: without a project nothing can be put in.
    window().setWindowMode(TumbalWindow::StoryEditing);
    MessageBoxAnswerer boxes;
    // Play is greyed on an empty tape, and the drag row needs it to be there for picking.
    addStroke();
    // reached lists the application's handlers in calling order; an empty list means that an item,
    // a menu or the bar ended the event earlier. captured has the main window hold the mouse while
    // act runs, as during a drag.
    struct Case {
        const char* what;
        bool captured;
        std::function<void()> act;
        std::vector<std::string> reached;
        size_t boxes;
    };
    // In the Play row both words come from one pick: opening the menu sends init, picking the item
    // sends item. In the drag row for the image neither arrives, as the Edit menu ends the
    // Toolbox's update as well as the declined pick.
    const Case cases[] = {
        // The Toolbox declines while the mouse is held; the Edit menu takes it.
        { "a kind picked during a drag", true, [] { pick(toolbox(), ItemsMenu::ImageID); }, {}, 0 },
        // The Animate menu declines; nobody else acts; the application ends it.
        { "Play picked during a drag", true, [] { pick(anim(), AnimMenu::PlayID); }, { "init", "item" }, 0 },
        // The kind's editor opens.
        { "a kind picked", false,
            [] {
                pick(toolbox(), ItemsMenu::ImageID);
                closeFrontDialog<ImageDialog>();
            },
            {}, 0 },
        // The Toolbox's own update goes up to the Edit menu, which ends it.
        { "the Toolbox opened", false, [] { open(toolbox()); }, {}, 0 },
        // The File menu's update lets the application add its own.
        { "the File menu opened", false, [] { open(file()); }, { "init" }, 0 },
        // Help items go to the bar and then the application's command
        // handler, which opens the key list.
        { "the keyboard summary picked", false,
            [] {
                pickHelp(1);
                closeFrontDialog<KeyListHelpDialog>();
            },
            { "command" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recording->reached.clear();
        boxes.clear();
        if (c.captured)
            KCursorManager::getCursorManager().setCaptureWindow(window());
        c.act();
        if (c.captured)
            KCursorManager::getCursorManager().releaseCaptureWindow();
        EXPECT_EQ(recording->reached, c.reached);
        EXPECT_EQ(boxes.boxes().size(), c.boxes);
        EXPECT_EQ(tape().getState(), Tape::kStopped);
    }
}

// What each item does: the command's own dialog, or the box naming what is
// not built yet; never a silent success.
TEST_F(MenusTest, EachItemRunsItsCommandOrNamesWhatIsMissing)
{
    makeProject(folder.string());
    addStroke();
    ToolPalette::createToolPalette();
    ToolPalette::getToolPalette().open(OpenHidden);
    using Kind = platform::StandardDialogKind;
    struct Case {
        const char* item;
        std::function<void()> act;
        std::vector<Kind> asked;
        const char* box; // the text of the one box shown, or null
    };
    const Case cases[] = {
        // The new-project dialog asks for the name and the folder.
        { "New Project",
            [] {
                pick(file(), FileMenu::NewProjectID);
                // Done by hand rather than through closeFrontDialog(), so that the dialog's Action
                // variable can be read while it is still open.
                KWindowPtr front;
                ASSERT_TRUE(KWindowManager::getWindowManager().findFrontWindow(KWindow::DialogLayer, front));
                auto* asked = dynamic_cast<NewProjectDialog*>(front.getObjectPointer());
                ASSERT_NE(asked, nullptr);
                KVariablePtr action;
                ASSERT_TRUE(asked->getVariable(KString("Action"), action));
                EXPECT_EQ(text(action->getString()), "newDocument");
                asked->close();
                pump();
            },
            {}, nullptr },
        { "Open Project", [] { pick(file(), FileMenu::OpenProjectID); }, { Kind::OpenFile }, nullptr },
        { "Insert Project", [] { pick(file(), FileMenu::InsertProjectID); }, { Kind::OpenFile }, nullptr },
        { "Save As Image", [] { pick(file(), FileMenu::SaveAsImageID); }, { Kind::SaveFile }, nullptr },
        { "Load Colors", [] { pick(file(), FileMenu::LoadColorsID); }, { Kind::OpenFile }, nullptr },
        { "Save Colors", [] { pick(file(), FileMenu::SaveColorsID); }, { Kind::SaveFile }, nullptr },
        { "Publish",
            [] {
                pick(file(), FileMenu::PublishID);
                closeFrontDialog<PublishDialog>();
            },
            {}, nullptr },
        { "Speech Exceptions",
            [] {
                // The dialog's words are the speech extras library's.
                KSpeechExtrasLibrary::createSpeechExtrasLibrary();
                // The library has to last from before the pick until the dialog is closed, so it
                // is destroyed after closeFrontDialog().
                pick(file(), FileMenu::SpeechExceptionsID);
                closeFrontDialog<KSpeechExceptionsDialog>();
                KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
            },
            {}, nullptr },
        { "Page Setup",
            [] {
                bool asked = false;
                platform::setPageSetupAnswerer([&](platform::PageSetupRequest&) {
                    asked = true;
                    return false;
                });
                pick(file(), FileMenu::PageSetupID);
                // Taken off at once, since the lambda refers to the local flag, which is gone when
                // the row ends.
                platform::setPageSetupAnswerer(nullptr);
                EXPECT_TRUE(asked);
            },
            {}, nullptr },
        { "Preferences",
            [] {
                pick(edit(), EditMenu::PreferencesID);
                closeFrontDialog<PrefsDialog>();
            },
            {}, nullptr },
        { "Modify", [] { pick(edit(), EditMenu::ModifyID); }, { Kind::Color }, nullptr },
        { "Animation Setup",
            [] {
                pick(anim(), AnimMenu::AnimationSetupID);
                closeFrontDialog<SetupDialog>();
            },
            {}, nullptr },
        // The framework's own item: the quit request, no File command.
        { "Exit", [] {
             // pick() wants an item ID, and the exit item has none to give; it is therefore taken
             // from the bar and picked by its native index.
             EXPECT_TRUE(platform::openMenuForTest(file().getNativeMenu()));
             int32_t native = -1;
             ASSERT_TRUE(bar().getExitItem().isShownNatively(&native));
             EXPECT_TRUE(platform::pickMenuItemForTest(file().getNativeMenu(), native));
             pump();
         },
            {}, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // Nothing to save: no question comes first.
        TumbalActions::getTumbalActions().getProject().getTape().clearFlag(Tape::kModified);
        DialogAnswerer dialogs;
        MessageBoxAnswerer boxes;
        c.act();
        std::vector<Kind> asked;
        for (const auto& request : dialogs.requests())
            asked.push_back(request.kind);
        EXPECT_EQ(asked, c.asked);
        if (c.box) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
            EXPECT_EQ(boxes.boxes()[0].text, c.box);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
    // The palette's second row, twice.
    const bool before = ToolPalette::getToolPalette().isFullPalette();
    // Picking toggles the palette, and the title names what the next pick would give: starting
    // short, one pick makes it full and the item reads Short Palette. The second pick restores the
    // start, so both directions are run.
    pick(edit(), EditMenu::FullPaletteID);
    EXPECT_NE(ToolPalette::getToolPalette().isFullPalette(), before);
    EXPECT_EQ(open(edit())[EditMenu::FullPaletteID].title, before ? "Full Palette" : "Short Palette");
    pick(edit(), EditMenu::FullPaletteID);
    EXPECT_EQ(ToolPalette::getToolPalette().isFullPalette(), before);
}

// Ctrl with an item's letter picks it through the bar's accelerators, and
// the native entry shows the shortcut.
TEST_F(MenusTest, ItemsShowTheirShortcuts)
{
    // menu is a function so that the menu is looked up as the case runs; the lambdas capture
    // nothing and so convert to a plain pointer. shown is the raw native text, with a tab between
    // title and shortcut, or no tab where the item has no shortcut, as with Save As.
    struct Case {
        KMenu& (*menu)();
        int32_t id;
        const char* shown;
    };
    const Case cases[] = {
        { [] () -> KMenu& { return file(); }, FileMenu::NewProjectID, "New Project...\tCtrl+N" },
        { [] () -> KMenu& { return file(); }, FileMenu::SaveAsImageID, "Save As Image...\tCtrl+2" },
        { [] () -> KMenu& { return file(); }, FileMenu::SaveAsID, "Save As..." },
        { [] () -> KMenu& { return edit(); }, EditMenu::UndoID, "Can't Undo\tCtrl+Z" },
        { [] () -> KMenu& { return edit(); }, EditMenu::FullPaletteID, "Full Palette\tCtrl+F" },
        { [] () -> KMenu& { return anim(); }, AnimMenu::StopID, "Stop\tCtrl+1" },
        { [] () -> KMenu& { return toolbox(); }, ItemsMenu::PauseID, "Pause...\tCtrl+Y" },
    };
    for (const Case& c : cases) {
        KMenu& M = c.menu();
        open(M);
        int32_t native = -1;
        ASSERT_TRUE(M.getItemWithID(c.id).isShownNatively(&native));
        EXPECT_EQ(platform::getMenuEntry(M.getNativeMenu(), native).text, c.shown);
    }
}

// A new project, then the shortcuts before any menu was opened: each acts as
// its item would, by the state the item has when the key comes.
TEST_F(MenusTest, ShortcutsActBeforeTheirMenuWasEverOpened)
{
    // The new-project dialog came and went while there was nothing to
    // save, cut, paste, undo or play: the menus' last update greyed those.
    openADialog();
    closeTheDialog();
    makeProject(folder.string());
    addStroke();
    addStroke();
    tape().markModified();
    // Neither a box nor a chooser may come up by the end: the project has its document, so saving
    // needs no name and no question.
    MessageBoxAnswerer boxes;
    DialogAnswerer dialogs;
    struct Step {
        const char* what;
        uint32_t key;
        std::function<void()> check;
    };
    // The counts follow from the two strokes: cut leaves 1, paste gives 2, undo takes it back to
    // 1, and with that one on the tape there is something to play. No menu is opened in between,
    // so a key must act on the state left by the step before.
    const Step steps[] = {
        { "Ctrl+S saves", 'S', [] { EXPECT_FALSE(tape().hasFlag(Tape::kModified)); } },
        { "Ctrl+X cuts", 'X', [] { EXPECT_EQ(tape().getSize(), 1); } },
        { "Ctrl+V pastes", 'V', [] { EXPECT_EQ(tape().getSize(), 2); } },
        { "Ctrl+Z undoes the paste", 'Z', [] { EXPECT_EQ(tape().getSize(), 1); } },
        { "Ctrl+G plays", 'G', [] { EXPECT_EQ(tape().getState(), Tape::kPlaying); } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        pressWithControl(s.key);
        s.check();
    }
    // Playing greys Save: its key does nothing.
    tape().markModified();
    pressWithControl('S');
    EXPECT_TRUE(tape().hasFlag(Tape::kModified));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(dialogs.requests().empty());
}

// While the save question, a file chooser or the page set-up dialog is up,
// every title of the bar is greyed; after it they are as they were.
TEST_F(MenusTest, EveryBarMenuIsGreyedWhileABoxOrChooserIsUp)
{
    makeProject(folder.string());
    addStroke();
    std::vector<std::vector<bool>> whileUp;
    // Answering No to the save question lets Open Project go on to its chooser, so that one pick
    // gives two looks at the bar.
    MessageBoxAnswerer boxes(platform::MessageBoxButton::No);
    boxes.setWhileOpen([&](const platform::MessageBoxRequest&) { whileUp.push_back(barTitles()); });
    DialogAnswerer dialogs;
    dialogs.setWhileOpen([&](const platform::StandardDialogRequest&) { whileUp.push_back(barTitles()); });
    platform::setPageSetupAnswerer([&](platform::PageSetupRequest&) {
        whileUp.push_back(barTitles());
        return false;
    });
    // The page set-up answerer refers to whileUp. Declared after it, reset is destroyed first and
    // takes the answerer away, on an early return from an ASSERT as well.
    struct AnswererReset {
        ~AnswererReset() { platform::setPageSetupAnswerer(nullptr); }
    } reset;
    struct Case {
        const char* what;
        int32_t item;
        size_t runs;
    };
    const Case cases[] = {
        { "the save question, then the file chooser", FileMenu::OpenProjectID, 2 },
        { "the save-file chooser", FileMenu::SaveAsImageID, 1 },
        { "the page set-up dialog", FileMenu::PageSetupID, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again for a row so that Open Project brings up the save question; the other two
        // items don't ask it and give one snapshot.
        tape().markModified();
        open(file());
        const std::vector<bool> before = barTitles();
        ASSERT_EQ(before.size(), 5u);
        // Format at index 2 is left out: with no text edited it is greyed from the start. The
        // final comparison with before checks that it stays so, rather than being switched on with
        // the others.
        ASSERT_TRUE(before[0] && before[1] && before[3] && before[4]);
        whileUp.clear();
        pick(file(), c.item);
        // With runs 2 and five titles this is two lists of five false values, so the number of
        // boxes and the greying are checked in one comparison.
        EXPECT_EQ(whileUp, std::vector<std::vector<bool>>(c.runs, std::vector<bool>(before.size(), false)));
        EXPECT_EQ(barTitles(), before);
    }
}

// The format menus read the edited selection when one is opened, not when
// a dialog or box coming or going updates the bar; a field not yet shown
// reads as nothing.
TEST_F(MenusTest, UpdatingTheWholeBarOpensNoFormatMenu)
{
    // The window takes this as its edit field although it was not opened, so the bar's updates
    // below run while there is a field for the format menu to ask.
    KEditFieldControlPtr field(new KEditFieldControl());
    window().setEditField(*field);
    MessageBoxAnswerer boxes;
    openADialog();
    closeTheDialog();
    knsAlert("Caption", "Text");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Text");
    window().resetEditField();
}
