/*
 * Drives the actors submenu of the editor's Edit menu against a live window, with a project saved
 * in a temporary folder. The tests change the window, the tape or the Media folder, open the menu,
 * and compare the enabled state, titles and marks it shows with tables; others pick items or send
 * keys and check what the window, the actor and the disk hold afterwards. The rows of the state
 * and background tables work on one window and build on each other, so their order is part of the
 * test. The fixture owns the folder, the actor and the dialog, and undoes them in a fixed order.
 */
#include "MenuFixture.h"

#include "app/dialogs/ImageSelectorDialog.h"
#include "app/editor/ActorsMenu.h"
#include "core/KFileType.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Input.h"
#include "support/DialogAnswerer.h"
#include "ui/KDialog.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

using namespace menutest;
namespace fs = std::filesystem;

namespace {

using IDs = std::vector<int32_t>;

// The editor's bar over a saved project of its own, with the actor file
// kind the start-up registers; Bob is an actor of that project.
class ActorsMenuTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The process ID and the test's name keep the folders of tests running at the same time
        // apart.
        folder = fs::temp_directory_path()
            / ("kelvaro-actorsmenu-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process ID may have left; a path that does not
        // exist is no error here.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The kind is registered before its type ID is looked up on the next line.
        Actor::registerFileKind();
        app().actorType = KFileTypeHandler::getFileTypeID(KString("ACT"));
        makeProject(folder.string());
        // Read from the project made just above, so it must follow makeProject; the assertion
        // stops the set-up if the folder is not there.
        media = text(TumbalActions::getTumbalActions().getProject().getMediaDirectory().getPath().getAsNativeString(0));
        ASSERT_TRUE(fs::is_directory(media));
        // Bob is only created here; he reaches the window when a test calls editBob.
        bob = new Actor();
        bob->setName(KString("Bob"));
    }
    // Undoes the state from the inside out: dialog, actor editing, playing tape, then the base
    // fixture, and the folder last because the project's files lie in it.
    void TearDown() override
    {
        // A test that opened no dialog leaves the pointer empty, so it is asked before it is
        // followed.
        if (dialog.hasObject() && dialog->isOpen())
            dialog->close();
        dialog.releaseObject();
        window().endEditActor();
        if (tape().getState() != Tape::kStopped)
            tape().stop();
        bob.releaseObject();
        MenuFixture::TearDown();
        fs::remove_all(folder);
    }
    // Finds the menu by its type rather than by a fixed position, so items added to the Edit menu
    // do not disturb the tests. Items count from 1.
    static ActorsMenu& actors()
    {
        for (int32_t p = 1; p <= edit().getNumberOfItems(); ++p) {
            KMenuItem& item = edit().getItemAt(p);
            if (item.hasSubMenu())
                if (auto* found = dynamic_cast<ActorsMenu*>(&item.getSubMenu()))
                    return *found;
        }
        ADD_FAILURE() << "no Actors menu in the Edit menu";
        // Static, so the returned reference stays valid after the failure is recorded; it is made
        // on the first miss only.
        static ActorsMenuPtr stand(new ActorsMenu());
        return *stand;
    }
    static KMenu& sub(int32_t ID) { return actors().getSubMenuOfItem(ID); }
    // The check marks of a menu as its native entries show them.
    static IDs checkedIDs(KMenu& M)
    {
        // The IDs come out in the menu's order, so the expected lists must be written in that
        // order too.
        IDs out;
        for (int32_t p = 1; p <= M.getNumberOfItems(); ++p) {
            KMenuItem& item = M.getItemAt(p);
            int32_t native = -1;
            // The native position is filled in by the first half of the condition, so the order of
            // the two halves matters; an item without a native entry is passed over.
            if (item.isShownNatively(&native) && platform::getMenuEntry(M.getNativeMenu(), native).checked)
                out.push_back(item.getID());
        }
        return out;
    }
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    // Both numbers count from 0 while the titles count from 1: editBob(1, 1) edits the second
    // movement and shows Frame "2". A failed assertion leaves only this helper, and the calling
    // test runs on.
    void editBob(int32_t Movement = 0, int32_t Frame = 0)
    {
        window().startEditActor(*bob, bob->getSequenceAt(Movement), Frame);
        ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
    }
    void putActorFile(const char* Name)
    {
        // The temporary stream is closed at the end of the statement, so the file is on disk when
        // the helper returns.
        std::ofstream(media / Name) << "actor";
    }

    // What the menu's item with that ID shows, submenu items too.
    static Shown entry(KMenu& M, int32_t ID)
    {
        EXPECT_TRUE(platform::openMenuForTest(M.getNativeMenu()));
        int32_t native = -1;
        // An item without a native entry gives an empty result instead of a lookup at position -1.
        if (!M.getItemWithID(ID).isShownNatively(&native))
            return {};
        const platform::MenuEntry e = platform::getMenuEntry(M.getNativeMenu(), native);
        // Drops the shortcut after the tab: "Save\tCtrl+S" would give "Save". Without a tab, find
        // returns npos and the whole text is kept.
        return Shown { e.text.substr(0, e.text.find('\t')), e.enabled };
    }

    // Held by the fixture because one table row opens it and the next one closes it; TearDown
    // closes it if the test ends in between.
    KDialogPtr dialog;
    fs::path folder;
    fs::path media;
    ActorPtr bob;
};

// What opening Edit > Actors shows in each state of the window and the
// project: the enabled items, and the titles that follow the actor.
TEST_F(ActorsMenuTest, ItemsAndTitlesFollowTheEditedActor)
{
    using A = ActorsMenu;
    // Each row's arrange step starts from the state the row before has left, so rows cannot be
    // moved or run alone.
    struct Case {
        const char* state;
        std::function<void()> arrange;
        IDs enabled;
        std::string save, saveAs, movement, frame;
    };
    const std::string untitledSaveAs = "Save \"No Name\" As...";
    const Case cases[] = {
        { "the story, no actor file", [] {}, IDs { A::NewActorID, A::ImportActorID }, "Save", "Save As...",
            "Movement", "Frame..." },
        { "the story, a folder named like an actor",
            [this] { fs::create_directories(media / "Dir.ACT"); }, IDs { A::NewActorID, A::ImportActorID },
            "Save", "Save As...", "Movement", "Frame..." },
        { "the story, an actor file in Media", [this] { putActorFile("Bob.ACT"); },
            IDs { A::NewActorID, A::ImportActorID, A::DuplicateActorID, A::EditActorID }, "Save", "Save As...",
            "Movement", "Frame..." },
        { "a new, empty actor",
            [this] {
                // Bob.ACT from the row before still lies in Media, which is why Duplicate and Edit
                // stay enabled here.
                editBob();
                window().nameNewActor();
                // Unmodified and empty, the actor leaves New disabled; the next row adds a stroke
                // and the mark of a change, and New comes back.
                window().clearActorModified();
            },
            IDs { A::ImportActorID, A::DuplicateActorID, A::EditActorID, A::SaveAsID, A::EndActorEditingID,
                A::MovementMenuID, A::FrameMenuID, A::BackgroundMenuID },
            "Save", untitledSaveAs, "Movement \"Movement1\"", "Frame \"1\"" },
        { "the new actor drawn on",
            [] {
                StrokePtr stroke(new Stroke());
                stroke->addPoint(1, 1);
                tape().insertTapeObject(*stroke);
                window().setActorModified();
            },
            IDs { A::NewActorID, A::ImportActorID, A::DuplicateActorID, A::EditActorID, A::SaveAsID,
                A::EndActorEditingID, A::MovementMenuID, A::FrameMenuID, A::BackgroundMenuID },
            "Save", untitledSaveAs, "Movement \"Movement1\"", "Frame \"1\"" },
        { "an actor read from its file, unchanged",
            [this] {
                // A fresh actor replaces the one drawn on, so neither its stroke nor its "No Name"
                // title carries over.
                bob = new Actor();
                bob->setName(KString("Bob"));
                KPath path;
                path.setFromNativeString(KString((media / "Bob.ACT").string().c_str()));
                // The actor carries the flag and the window the file; with both, the titles name
                // Bob, and Save waits only for a change.
                bob->getFlags().add(Actor::kFromFile);
                editBob();
                window().setActorFile(KFileReference(path));
            },
            IDs { A::NewActorID, A::ImportActorID, A::DuplicateActorID, A::EditActorID, A::SaveAsID,
                A::EndActorEditingID, A::MovementMenuID, A::FrameMenuID, A::BackgroundMenuID },
            "Save \"Bob\"", "Save \"Bob\" As...", "Movement \"Movement1\"", "Frame \"1\"" },
        { "that actor changed", [] { window().setActorModified(); },
            IDs { A::NewActorID, A::ImportActorID, A::DuplicateActorID, A::EditActorID, A::SaveID, A::SaveAsID,
                A::EndActorEditingID, A::MovementMenuID, A::FrameMenuID, A::BackgroundMenuID },
            "Save \"Bob\"", "Save \"Bob\" As...", "Movement \"Movement1\"", "Frame \"1\"" },
        { "that actor saved", [] { ASSERT_TRUE(actions().saveActor()); },
            IDs { A::NewActorID, A::ImportActorID, A::DuplicateActorID, A::EditActorID, A::SaveAsID,
                A::EndActorEditingID, A::MovementMenuID, A::FrameMenuID, A::BackgroundMenuID },
            "Save \"Bob\"", "Save \"Bob\" As...", "Movement \"Movement1\"", "Frame \"1\"" },
        { "another frame of a second movement",
            [this] {
                // The new movement starts with one frame, so two more make three, and the frame at
                // index 1 has a neighbour on either side.
                actions().newMovement();
                actions().newFrame();
                actions().newFrame();
                editBob(1, 1);
                // Renamed after editing began, so the title "Walk" shows that the name is read
                // when the menu opens.
                bob->getSequenceAt(1).setName(KString("Walk"));
            },
            IDs { A::NewActorID, A::ImportActorID, A::DuplicateActorID, A::EditActorID, A::SaveID, A::SaveAsID,
                A::EndActorEditingID, A::MovementMenuID, A::FrameMenuID, A::BackgroundMenuID },
            "Save \"Bob\"", "Save \"Bob\" As...", "Movement \"Walk\"", "Frame \"2\"" },
        { "child mode", [this] { app().setChildMode(true); }, IDs {}, "Save \"Bob\"", "Save \"Bob\" As...",
            "Movement \"Walk\"", "Frame \"2\"" },
        { "a dialog open",
            [this] {
                // Child mode goes off first; otherwise it would disable the items by itself and
                // the dialog's effect could not be seen.
                app().setChildMode(false);
                dialog = KDialogPtr(new KDialog());
                dialog->open(OpenAndShow);
                pump();
            },
            IDs {}, "Save \"Bob\"", "Save \"Bob\" As...", "Movement \"Walk\"", "Frame \"2\"" },
        { "playing",
            [this] {
                // The dialog must go before the tape starts, so that playing alone disables the
                // items. The stroke gives the story something to play, and the titles keep the
                // last actor's names.
                dialog->close();
                pump();
                window().endEditActor();
                addStroke();
                tape().start(0);
            },
            IDs {}, "Save \"Bob\"", "Save \"Bob\" As...", "Movement \"Walk\"", "Frame \"2\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        c.arrange();
        std::map<int32_t, Shown> shown = open(actors());
        // The entries that carry submenus are read one by one and put into the same map, so the
        // expected lists cover them too.
        for (int32_t id : { A::MovementMenuID, A::FrameMenuID, A::BackgroundMenuID })
            shown[id] = entry(actors(), id);
        EXPECT_EQ(enabledIDs(shown), c.enabled);
        EXPECT_EQ(shown[A::SaveID].title, c.save);
        EXPECT_EQ(shown[A::SaveAsID].title, c.saveAs);
        EXPECT_EQ(shown[A::MovementMenuID].title, c.movement);
        EXPECT_EQ(shown[A::FrameMenuID].title, c.frame);
    }
}

// Edit Other Movement and Edit Other Frame need another to go to.
TEST_F(ActorsMenuTest, EditOtherNeedsAnotherMovementOrFrame)
{
    using A = ActorsMenu;
    // The counts are totals, including the one movement and one frame a new actor already has.
    struct Case {
        const char* what;
        int32_t movements, frames;
        bool otherMovement, otherFrame;
    };
    const Case cases[] = {
        { "one movement of one frame", 1, 1, false, false },
        { "one movement of two frames", 1, 2, false, true },
        { "two movements of one frame", 2, 1, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new actor for each row, or the movements and frames of the row before would add up.
        bob = new Actor();
        editBob();
        // Starts at 1 for the movement already there: a total of 2 calls newMovement once. The
        // window then edits the new movement, so the frames below go into that one.
        for (int32_t m = 1; m < c.movements; ++m)
            actions().newMovement();
        for (int32_t f = 1; f < c.frames; ++f)
            actions().newFrame();
        open(actors());
        // at() throws for an ID that is missing, so an absent item fails the test instead of
        // reading as a disabled one.
        EXPECT_EQ(open(sub(A::MovementMenuID)).at(A::EditOtherMovementID).enabled, c.otherMovement);
        EXPECT_EQ(open(sub(A::FrameMenuID)).at(A::EditOtherFrameID).enabled, c.otherFrame);
    }
}

// The background submenu marks the window's mode; Stretch is only for the
// custom picture, and Custom Image reads its mark.
TEST_F(ActorsMenuTest, TheBackgroundItemsMarkTheWindowsMode)
{
    using A = ActorsMenu;
    editBob();
    // As built: Black Chequered and Stretch.
    EXPECT_EQ(checkedIDs(sub(A::BackgroundMenuID)), (IDs { A::BlackChequeredID, A::StretchID }));
    // Stretch's mark carries over from row to row: 4 sets it, 0, 1 and 2 leave it, 3 removes it,
    // the second 1 leaves it off, and 7 brings it back.
    struct Case {
        int32_t mode;
        IDs checked;
        bool stretchEnabled;
    };
    const Case cases[] = {
        { 4, { A::CustomImageID, A::StretchID }, true },
        { 0, { A::BackgroundNoneID, A::StretchID }, false },
        { 1, { A::BlackChequeredID, A::StretchID }, false },
        { 2, { A::WhiteChequeredID, A::StretchID }, false },
        { 3, { A::CustomImageID }, true },
        { 1, { A::BlackChequeredID }, false },
        { 7, { A::CustomImageID, A::StretchID }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        window().setActorBackgroundMode(c.mode);
        open(actors());
        KMenu& background = sub(A::BackgroundMenuID);
        EXPECT_EQ(open(background).at(A::StretchID).enabled, c.stretchEnabled);
        EXPECT_EQ(checkedIDs(background), c.checked);
    }

    // Picked from the menu: the items run their commands.
    pick(sub(A::BackgroundMenuID), A::WhiteChequeredID);
    // The last row left mode 7, so 2 can only come from the pick.
    EXPECT_EQ(window().getActorBackgroundMode(), 2);
    const fs::path picture = folder / "Back.BMP";
    {
        // A 1 x 1 BMP.
        const unsigned char bmp[] = { 'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0,
            0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0,
            0 };
        // Binary mode keeps the bytes from being changed as line ends, and the stream closes with
        // the statement, before the dialog is given the file.
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
    }
    // The mode 3 shown last took Stretch's mark away: the picture is tiled.
    window().setActorBackgroundMode(3);
    open(actors());
    {
        // The answerer lives only for this block, so it answers for this one pick.
        DialogAnswerer answer(DialogAnswerer::Answer { true, picture.string() });
        pick(sub(A::BackgroundMenuID), A::CustomImageID);
    }
    EXPECT_EQ(window().getActorBackgroundMode(), 3);
    pick(sub(A::BackgroundMenuID), A::StretchID);
    // Picking Stretch while the tiled picture shows changes the mode at once, from 3 to 4.
    EXPECT_EQ(window().getActorBackgroundMode(), 4);
    open(actors());
    {
        DialogAnswerer answer(DialogAnswerer::Answer { true, picture.string() });
        pick(sub(A::BackgroundMenuID), A::CustomImageID);
    }
    // The same pick with the same file gave 3 above; with Stretch marked it gives 4.
    EXPECT_EQ(window().getActorBackgroundMode(), 4);
}

// The items run their commands, those of the submenus climbing here: a new
// actor made, given a movement and a frame, and left without saving.
TEST_F(ActorsMenuTest, ItemsRunTheirCommands)
{
    using A = ActorsMenu;
    open(actors());
    pick(actors(), A::NewActorID);
    ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
    Actor& made = window().getActor();
    EXPECT_EQ(text(made.getName()), "No Name");

    open(actors());
    pick(sub(A::MovementMenuID), A::NewMovementID);
    // A new actor has one movement, so one more makes two; the assertion guards the access at
    // index 1 that follows.
    ASSERT_EQ(made.getSequenceCount(), 2);
    EXPECT_EQ(&window().getActorSequence(), &made.getSequenceAt(1));
    pick(sub(A::FrameMenuID), A::DuplicateFrameID);
    EXPECT_EQ(made.getSequenceAt(1).getFrameCount(), 2);
    // The window moves on to the copy, which lies at index 1 behind the frame it was made from.
    EXPECT_EQ(window().getCurrentFrame(), 1);
    // Stands from here to the end of the test, so the picks below run with No as the answer to
    // message boxes.
    MessageBoxAnswerer boxes(platform::MessageBoxButton::No);
    open(actors());
    pick(sub(A::FrameMenuID), A::EditOtherFrameID);
    EXPECT_TRUE(boxes.boxes().empty());
    auto* frames = front<ImageSelectorDialog>();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->getList().getItemCount(), 2);
    // Closed before the next pick, because an open dialog disables the menu's items.
    frames->close();
    pump();

    // The save question answered No: the story is back.
    boxes.clear();
    open(actors());
    pick(actors(), A::EndActorEditingID);
    // The new movement and frame changed the actor, so leaving it asks, and asks once.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
}

// In actor editing Ctrl+S reaches the actor's Save, the project's being
// greyed there.
TEST_F(ActorsMenuTest, ControlSSavesTheEditedActor)
{
    // The folder was emptied in SetUp, so the file can exist at the end only if Save wrote it.
    const fs::path file = media / "Bob.ACT";
    KPath path;
    path.setFromNativeString(KString(file.string().c_str()));
    bob->getFlags().add(Actor::kFromFile);
    editBob();
    window().setActorFile(KFileReference(path));
    // Without this change Save would be disabled and the shortcut would have nothing to run.
    window().setActorModified();
    ASSERT_EQ(text(window().getActorFile().getPath().getAsNativeString(0)), file.string());

    namespace t = platform::synthetic;
    const platform::WindowHandle w = window().getNativeWindow();
    t::sendKey(w, true, platform::VK_CONTROL, {}, t::ModControl);
    t::sendKey(w, true, 'S', {}, t::ModControl);
    // Runs until no message is waiting, with a limit of 200 so that a steady flow of messages
    // cannot hang the test.
    for (int i = 0; i < 200 && kksProcessNextMessage(false, nullptr, 0); ++i) { }
    // S is released while Control is still held, so its message still carries the modifier;
    // Control's own release carries none.
    t::sendKey(w, false, 'S', {}, t::ModControl);
    t::sendKey(w, false, platform::VK_CONTROL, {}, 0);
    for (int i = 0; i < 200 && kksProcessNextMessage(false, nullptr, 0); ++i) { }

    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(window().isActorModified());
}

}
