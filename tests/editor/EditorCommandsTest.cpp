/*
 * Runs the editor's commands through TumbalActions against the tape of a project made afresh for
 * each test, and reads the outcome from the tape's size, position and flags and from the window's
 * mode. SetUp brings up the libraries, then the project; a test seeds the tape with fill() or
 * insertTapeObject(), issues a command and compares. Several tests walk a table of cases over one
 * shared tape, so a row has to put back, or set anew, the state the next one relies on. TearDown
 * takes things down in the reverse order, the tape's elements before the libraries.
 */
#include "MainWindowFixture.h"

#include "app/editor/TumbalClipboard.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "speechextras/KLibraryStartup.h"
#include "ui/KDialog.h"
#include "ui/KMenuManager.h"
#include "ui/KWindowManager.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace mainwindowtest;

namespace {

// The editor's commands on a project of its own, shown in the main window.
class EditorCommandsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base goes first: app() and window(), used from here on, belong to it.
        MainWindowFixture::SetUp();
        // Speeches load their medium when made: the libraries start as the
        // program's start-up starts them.
        startLibraries(app());
        // The process id and the test's name keep two runs, or two tests of one run, out of each
        // other's folder.
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-commands-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // A fatal failure here makes GoogleTest skip the test's body but still call TearDown,
        // which therefore asks hasProject() before it touches the tape.
        ASSERT_TRUE(actions().createProject(
            KString(folder.string().c_str()), KString("Story"), KGraphicSize(320, 240)));
        // Compares addresses: the window must show this very tape, or the commands would be
        // checked on one tape and displayed from another.
        ASSERT_EQ(&window().getTape(), &story());
    }
    void TearDown() override
    {
        // The tape is stopped before it is emptied, and emptied while the libraries still run,
        // since speeches among its elements depend on them. Without a project there is no tape to
        // ask for.
        if (actions().hasProject()) {
            story().stop();
            story().clear();
        }
        endLibraries();
        MainWindowFixture::TearDown();
        // With an error code the removal reports a failure instead of throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    static Tape& story() { return actions().getProject().getTape(); }
    // Count pauses, the position at Position.
    static void fill(int32_t Count, int32_t Position)
    {
        for (int32_t i = 0; i < Count; ++i) {
            TapeObjectPtr pause(new TumbalPause());
            story().insertTapeObject(*pause);
        }
        // Set after the last insertion, so the result doesn't depend on where inserting leaves the
        // position.
        story().setPosition(Position);
    }
    std::filesystem::path folder;
};

// Every kind goes to its editor, which inserts it only when it takes it:
// until then, and when it refuses, the tape is as it was. A text is typed
// in place: it stands in the tape, disabled, while its field is open, and
// goes again when it is closed still empty.
TEST_F(EditorCommandsTest, InsertingByKindHandsEachKindToItsEditorAndLeavesTheTapeAsItWas)
{
    // A row with neither dialog nor inPlace, such as 2, 8, 0 or 99, must do nothing: no message
    // box, no dialog, no edit field, and the same tape afterwards.
    struct Case {
        int32_t type;
        const char* opener; // null: nothing happens, or the dialog opens
        bool dialog = false;
        bool inPlace = false;
    } cases[] = {
        { 1, nullptr, true },
        { 3, nullptr, false, true },
        { 4, nullptr, true },
        { 5, nullptr, true },
        { 6, nullptr, true },
        { 7, nullptr, true },
        { 9, nullptr, true },
        { 10, nullptr, true },
        { 2, nullptr },
        { 8, nullptr },
        { 11, nullptr },
        { 12, nullptr },
        { 0, nullptr },
        { 99, nullptr },
    };
    // Two pauses with the position between them. The tape is filled once for all rows, so the size
    // of 2 and position of 1 checked at the end of a row are also the start of the next.
    fill(2, 1);
    // Filling is not what is tested; the flag starts clear so that a command that marks the tape
    // shows up.
    story().clearFlag(Tape::kModified);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Made anew for each row, so that the boxes counted are this row's alone.
        MessageBoxAnswerer boxes;
        actions().insertTapeObject(c.type);
        if (c.opener) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
            EXPECT_EQ(boxes.boxes()[0].text, c.opener);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
        EXPECT_EQ(window().getEditState(), c.inPlace ? TumbalWindow::EditingText : TumbalWindow::NotEditing);
        if (c.inPlace) {
            // The new text already counts while its field is open: 2 pauses and the text make 3.
            ASSERT_EQ(story().getSize(), 3);
            EXPECT_EQ(story().getCurrentTapeObjectType(), TapeObject::kText);
            EXPECT_FALSE(story().getCurrentTapeObject().isEnabled());
            ASSERT_TRUE(window().hasEditField());
            // The new text's words, all selected, so that typing replaces
            // them.
            KEditFieldControl& field = window().getEditField();
            const std::string words = text(field.getText());
            EXPECT_FALSE(words.empty());
            EXPECT_EQ(field.getSelectionStart(), 0);
            EXPECT_EQ(field.getSelectionEnd(), static_cast<long>(words.size()));
            // The whole text is selected, so one delete empties the field. Closing it empty must
            // take the text out again, which the size of 2 below confirms.
            field.doDelete();
            window().closeEditors();
            EXPECT_FALSE(window().hasEditField());
            // The text stood in the tape for a while, so the flag is reset by hand before the
            // checks that all rows share.
            story().clearFlag(Tape::kModified);
        }
        KWindowPtr front;
        const bool opened = KWindowManager::getWindowManager().findFrontWindow(KWindow::DialogLayer, front);
        EXPECT_EQ(opened, c.dialog);
        if (opened) {
            // A dialog left open would be found again by the next row, so it is closed and the
            // events of closing are pumped before going on.
            static_cast<KDialog&>(*front).close();
            pump();
        }
        EXPECT_EQ(story().getSize(), 2);
        EXPECT_EQ(story().getPosition(), 1);
        EXPECT_FALSE(story().hasFlag(Tape::kModified));
    }
}

TEST_F(EditorCommandsTest, NothingIsInsertedWhileTheTapePlaysOrIsPaused)
{
    // The second pass of the loop pauses the play that the first one left running, so the order
    // false, true matters. Types 1 and 6 would open a dialog and 3 would put a text in the tape at
    // once, as the test above shows.
    fill(2, 2);
    actions().play(false, false, false);
    ASSERT_TRUE(story().isPlaying());
    for (bool paused : { false, true }) {
        SCOPED_TRACE(paused ? "paused" : "playing");
        if (paused)
            story().pause();
        MessageBoxAnswerer boxes;
        for (int32_t type : { 1, 3, 6 })
            actions().insertTapeObject(type);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(story().getSize(), 2);
    }
}

TEST_F(EditorCommandsTest, StepsKeepAboveTheLockAndWaitWhileTheTapePlays)
{
    using Step = void (*)();
    // The last three columns are the position expected after the step in each state. With five
    // elements and the lock at 2, back goes from 3 to 2 but stays at 2, the beginning is 2 + 1 = 3
    // and the end is 5. While playing, the position stays at "from" in every row.
    struct Case {
        const char* what;
        Step step;
        int32_t from;
        int32_t stopped, paused, playing;
    } cases[] = {
        { "forward", &TumbalActions::stepForward, 3, 4, 4, 3 },
        { "back", &TumbalActions::stepBack, 4, 3, 3, 4 },
        { "back onto the lock", &TumbalActions::stepBack, 3, 2, 2, 3 },
        { "back below the lock", &TumbalActions::stepBack, 2, 2, 2, 2 },
        { "beginning: the element after the lock", &TumbalActions::goToBeginning, 5, 3, 3, 5 },
        { "end", &TumbalActions::goToEnd, 2, 5, 5, 2 },
    };
    fill(5, 0);
    story().setLockPosition(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t state : { Tape::kStopped, Tape::kPaused, Tape::kPlaying }) {
            SCOPED_TRACE(state);
            // The state before left the tape playing or paused; it is stopped so that the position
            // is set on a still tape and each state is reached from the same ground.
            story().stop();
            story().setPosition(c.from);
            if (state != Tape::kStopped)
                story().start(0);
            // Paused is reached only by way of playing, so the tape has been started just above.
            if (state == Tape::kPaused)
                story().pause();
            // Makes sure the state was really reached, since it chooses the column compared below.
            ASSERT_EQ(story().getState(), state);
            c.step();
            const int32_t expected = state == Tape::kStopped ? c.stopped
                : state == Tape::kPaused                     ? c.paused
                                                             : c.playing;
            EXPECT_EQ(story().getPosition(), expected);
        }
    }
}

TEST_F(EditorCommandsTest, DeleteTakesTheElementBeforeThePositionUnlessPlayingOrLocked)
{
    // SetUp above makes no clipboard, so the test puts one around its rows and destroys it once
    // the tape is stopped.
    TumbalClipboard::createTumbalClipboard();
    // Each row starts with three pauses. A delete at position 2 leaves 2 elements and position 1;
    // at 3 with the lock at 2 it still works and ends on the lock; at the lock or at 0 nothing
    // goes. A lock of -1 stands for none.
    struct Case {
        const char* what;
        int32_t state;
        int32_t position, lock;
        int32_t size, positionAfter;
    } cases[] = {
        { "stopped", Tape::kStopped, 2, -1, 2, 1 },
        { "paused", Tape::kPaused, 3, -1, 2, 2 },
        { "playing", Tape::kPlaying, 2, -1, 3, 2 },
        { "just above the lock", Tape::kStopped, 3, 2, 2, 2 },
        { "at the lock", Tape::kStopped, 2, 2, 3, 2 },
        { "at the start", Tape::kStopped, 0, -1, 3, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A play, elements or a lock left by the row before would change the outcome, so all three
        // are cleared before the tape is filled again.
        story().stop();
        story().clear();
        story().clearLockPosition();
        fill(3, c.position);
        if (c.lock >= 0)
            story().setLockPosition(c.lock);
        if (c.state != Tape::kStopped)
            story().start(0);
        if (c.state == Tape::kPaused)
            story().pause();
        actions().deleteElement();
        // The pauses are all alike, so the size and the position tell whether one was taken, not
        // which one.
        EXPECT_EQ(story().getSize(), c.size);
        EXPECT_EQ(story().getPosition(), c.positionAfter);
    }
    story().stop();
    TumbalClipboard::destroyTumbalClipboard();
}

TEST_F(EditorCommandsTest, VoicesAreReplacedInTheKindsAskedForMatchingExactly)
{
    auto speech = [](const char* Voice) {
        TapeObjectPtr s(new TumbalSpeech());
        static_cast<TumbalSpeech&>(*s).setVoice(KString(Voice));
        return s;
    };
    auto textOf = [](const char* Voice) {
        TapeObjectPtr t(new TumbalText());
        static_cast<TumbalText&>(*t).setVoice(KString(Voice));
        return t;
    };
    // "anna" beside "Anna" shows that case counts when matching. With onlyMatching false the old
    // voice is ignored: "Nobody" still turns both texts to Zoe. A run that replaces nothing must
    // leave the story unmodified.
    struct Case {
        const char* what;
        bool speech, text, onlyMatching;
        const char* oldVoice;
        std::vector<std::string> after; // speech Anna, text Anna, speech anna, text Bert
        bool modified;
    } cases[] = {
        { "speeches matching", true, false, true, "Anna", { "Zoe", "Anna", "anna", "Bert" }, true },
        { "texts matching", false, true, true, "Anna", { "Anna", "Zoe", "anna", "Bert" }, true },
        { "both matching", true, true, true, "Anna", { "Zoe", "Zoe", "anna", "Bert" }, true },
        { "texts whatever they speak", false, true, false, "Nobody", { "Anna", "Zoe", "anna", "Zoe" }, true },
        { "all of both", true, true, false, "", { "Zoe", "Zoe", "Zoe", "Zoe" }, true },
        { "a voice nobody uses", true, true, true, "Carl", { "Anna", "Anna", "anna", "Bert" }, false },
        { "neither kind", false, false, false, "Anna", { "Anna", "Anna", "anna", "Bert" }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The replaced voices stay in the elements, so each row builds its five anew.
        story().clear();
        // Put in the middle so that the replacing has to pass over an element that is neither
        // speech nor text.
        TapeObjectPtr pause(new TumbalPause());
        for (const TapeObjectPtr& e :
            { speech("Anna"), textOf("Anna"), pause, speech("anna"), textOf("Bert") })
            story().insertTapeObject(*e);
        story().clearFlag(Tape::kModified);
        actions().replaceVoices(c.speech, c.text, c.onlyMatching, KString(c.oldVoice), KString("Zoe"));
        std::vector<std::string> voices;
        // Leaves out 2, the pause: whatever is not a text is cast to a speech below, which would
        // be wrong for it.
        for (int32_t i : { 0, 1, 3, 4 }) {
            const TapeObject& e = story().getTapeObjectAt(i);
            voices.push_back(
                text(e.getType() == TapeObject::kText ? static_cast<const TumbalText&>(e).getVoice()
                                                      : static_cast<const TumbalSpeech&>(e).getVoice()));
        }
        EXPECT_EQ(voices, c.after);
        EXPECT_EQ(story().hasFlag(Tape::kModified), c.modified);
    }
}

TEST_F(EditorCommandsTest, AVoiceChangedWhileAnActorIsEditedStillMarksTheStory)
{
    TapeObjectPtr s(new TumbalSpeech());
    story().insertTapeObject(*s);
    story().clearFlag(Tape::kModified);
    // The speech stays in the story's tape while the window turns to an actor. The change must
    // mark the story, not depend on what the window is showing.
    ActorPtr actor(new Actor());
    window().setActor(*actor);
    window().setWindowMode(TumbalWindow::ActorEditing);
    actions().replaceVoices(true, false, false, KString(), KString("Zoe"));
    EXPECT_TRUE(story().hasFlag(Tape::kModified));
    // The window returns to the story before the actor's handle goes out of scope and TearDown
    // runs.
    window().setWindowMode(TumbalWindow::StoryEditing);
}

TEST_F(EditorCommandsTest, PlayingHidesWhatTheTapeAsksAndTheEndBringsItBack)
{
    if (!KMenuManager::hasMenuManager())
        GTEST_SKIP() << "no menu manager";
    KMenuManager& menus = KMenuManager::getMenuManager();
    // Gives the window a brush sprite, which is checked to vanish during the play and return after
    // it.
    useBrush(8, KColor(kColorRed));
    ToolPalette& palette = ToolPalette::getToolPalette();
    palette.show(true);
    fill(3, 0);
    // The first two flags are what the tape asks for, the third what the user chose before; the
    // rest is what must be seen during and after the play. The last row tells restoring from
    // merely showing: a menu bar hidden beforehand must not appear at the end.
    struct Case {
        const char* what;
        bool hideMenus, hideTools, userHidMenus;
        bool menusWhilePlaying, toolsWhilePlaying, menusAfter;
    } cases[] = {
        { "nothing hidden", false, false, false, true, true, true },
        { "menu bar hidden", true, false, false, false, true, true },
        { "tools hidden", false, true, false, true, false, true },
        // The user hides the menu bar of the full-screen editing layout.
        { "the user's hidden menu bar stays hidden", true, false, true, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are written either way, because the tape keeps those of the row before.
        c.hideMenus ? story().setFlag(Tape::kHideMenuBar) : story().clearFlag(Tape::kHideMenuBar);
        c.hideTools ? story().setFlag(Tape::kHideTools) : story().clearFlag(Tape::kHideTools);
        app().menuBarHidden = c.userHidMenus;
        app().editingWindowMode = c.userHidMenus ? 1 : 0;
        app().applyEditingWindowMode();
        // The bar and the palette are set outright after the layout is applied, so that each row
        // starts from a known display.
        menus.showMenuBar(!c.userHidMenus);
        palette.show(true);
        actions().play(false, false, false);
        ASSERT_TRUE(story().isPlaying());
        EXPECT_EQ(window().getWindowMode(), TumbalWindow::Playing);
        EXPECT_EQ(menus.isMenuBarShown(), c.menusWhilePlaying);
        EXPECT_EQ(palette.isVisible(), c.toolsWhilePlaying);
        EXPECT_FALSE(window().getBrushSprite().isVisible());
        // The menu's Stop ends the play itself, not through the window.
        actions().endPlay();
        EXPECT_FALSE(story().isPlaying());
        EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
        EXPECT_TRUE(window().getBrushSprite().isVisible());
        EXPECT_EQ(menus.isMenuBarShown(), c.menusAfter);
        EXPECT_TRUE(palette.isVisible());
    }
    // The last row leaves the menu bar hidden and the mode at 1; both are put back and applied
    // before the fixture goes down.
    app().menuBarHidden = false;
    app().editingWindowMode = 0;
    app().applyEditingWindowMode();
}

TEST_F(EditorCommandsTest, FullScreenPlayingCoversTheScreenUntilTheEnd)
{
    useBrush(8, KColor(kColorRed));
    ToolPalette::getToolPalette().show(true);
    fill(2, 0);
    // Taken before the play, as the rectangle that ending it has to bring back.
    const KGraphicRectangle editing = window().getSpriteSystem().getSpriteSystem().getRectangle();
    const KGraphicRectangle screen(
        0, 0, int16_t(platform::getScreenWidth()), int16_t(platform::getScreenHeight()));
    // The second argument asks for the full screen. The test sets no hiding flag on the tape, so
    // the palette and the menu bar go because of the full screen alone.
    actions().play(false, true, false);
    ASSERT_TRUE(story().isPlaying());
    EXPECT_EQ(window().getFrameRectangle(), screen);
    EXPECT_EQ(window().getSpriteSystem().getSpriteSystem().getRectangle(), screen);
    EXPECT_FALSE(ToolPalette::getToolPalette().isVisible());
    if (KMenuManager::hasMenuManager()) {
        EXPECT_FALSE(KMenuManager::getMenuManager().isMenuBarShown());
    }
    actions().endPlay();
    EXPECT_EQ(window().getSpriteSystem().getSpriteSystem().getRectangle(), editing);
    EXPECT_TRUE(ToolPalette::getToolPalette().isVisible());
}

TEST_F(EditorCommandsTest, OnlyStoryEditingAndPausedWindowsStartPlaying)
{
    fill(3, 2);
    struct Case {
        int32_t mode;
        bool plays;
    } cases[] = {
        { TumbalWindow::NoProjectTitled, false },
        { TumbalWindow::StoryEditing, true },
        { TumbalWindow::ActorEditing, false },
        { TumbalWindow::Playing, false },
        { TumbalWindow::Paused, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Stopped before the mode is set, so that a tape found playing below can only have been
        // started by this row.
        story().stop();
        window().setWindowMode(c.mode);
        actions().play(true, false, false);
        EXPECT_EQ(story().isPlaying(), c.plays);
        // A refused play leaves the mode as it was, even Playing with a tape that stands still.
        EXPECT_EQ(window().getWindowMode(), c.plays ? TumbalWindow::Playing : c.mode);
        if (c.plays) {
            // The first argument starts the play at the current element, the one before the
            // position: position 2 gives index 1.
            EXPECT_EQ(story().getPlayIndex(), 1);
        }
    }
    // The last row, Paused, did start a play, so there is one to end here.
    actions().endPlay();
    EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
}

}
