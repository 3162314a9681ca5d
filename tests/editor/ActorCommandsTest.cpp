/*
 * Runs the actor commands of TumbalActions against a real project on disk and checks the message
 * boxes, the dialogs, the window mode and the files they leave in "Media". The fixture writes the
 * project in a folder of its own. Helpers then plant actor files, pictures and story contents for
 * a case. Answers to message boxes, file dialogs and name dialogs must be set up before the
 * command runs, because the command itself opens them. Tests with case tables reuse one project
 * for their rows, so rows reset what an earlier row could have left in "Media", the story or the
 * window.
 */
#include "MainWindowFixture.h"

#include "app/dialogs/StringSelectorDialog.h"

#include "app/tape/TumbalImage.h"
#include "controls/KNativeControlWin32.h"
#include "core/KFileSystem.h"
#include "core/KVariable.h"
#include "speechextras/KLibraryStartup.h"
#include "support/DialogAnswerer.h"
#include "support/ScriptedSteps.h"
#include "ui/KDialog.h"
#include "ui/KWindowManager.h"
#include "widgets/KEditStringDialog.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace mainwindowtest;
namespace fs = std::filesystem;
using platform::MessageBoxButton;

namespace {

// Goes through the native string form, so a test path and a KPath reported by the program can be
// compared with ==.
KPath pathOf(const fs::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.string().c_str()));
    return path;
}

// The stream is a temporary that closes at the end of the statement, so the bytes are on disk
// before the next line runs. An existing file is cut to nothing first.
void writeBytes(const fs::path& P, const std::string& Bytes) { std::ofstream(P, std::ios::binary) << Bytes; }

// A file that cannot be opened reads as an empty string, not as an error. Comparing with a
// non-empty text therefore also checks that the file exists.
std::string readBytes(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The files of a folder by name, for what a command left behind.
std::vector<std::string> filesIn(const fs::path& Folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted by byte value before a
    // comparison. That puts "Pic-2-2.BMP" before "Pic-2.BMP", since '-' comes before '.'.
    std::sort(names.begin(), names.end());
    return names;
}

// What a name dialog showed, and how the test answers it: Typed replaces
// the proposal (null keeps it), then OK or Cancel.
struct NameAnswer {
    // Null and "" are different answers: null leaves the proposed text in the field, "" empties
    // it.
    const char* typed;
    bool ok;
};
// Taken when the dialog is found open and before the answer is typed, so text is the program's
// proposal and not the test's input.
struct NameShown {
    std::string title, label, text;
};

// The actor commands on a written 320 x 240 project shown in the main
// window, with the "Media" folder and a folder elsewhere to import from.
class ActorCommandsTest : public MainWindowFixture {
protected:
    // The process id and the test's name make the folder unique, so tests running side by side do
    // not share files. "Elsewhere" lies beside the project folder "Story", outside the project.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startLibraries(app());
        folder = fs::temp_directory_path()
            / ("kelvaro-actorcmds-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "Elsewhere");
        ASSERT_TRUE(actions().createProject(KString(folder.string().c_str()), KString("Story"), KGraphicSize(320, 240)));
        // Actor editing is refused for a project without this flag, so the other tests depend on
        // createProject having set it.
        ASSERT_TRUE(story().hasFlag(Tape::kWritten));
        media = folder / "Story" / "Media";
        ASSERT_TRUE(fs::is_directory(media));
    }
    // Actor editing ends first, then the story is emptied while the libraries are still up, and
    // the files go last. The step timer is stopped before anything else, so no scripted step can
    // run against a window being taken down.
    void TearDown() override
    {
        // Null in tests that never scripted a dialog.
        if (stepTimer.hasObject())
            stepTimer->stop();
        // Leaves actor editing directly through the window rather than through endActorEditing,
        // which would ask about unsaved changes.
        window().endEditActor();
        if (actions().hasProject()) {
            story().stop();
            story().removeAllActors();
            story().clear();
        }
        endLibraries();
        MainWindowFixture::TearDown();
        std::error_code ignored;
        // The overload with an error code does not throw, so a leftover that cannot be deleted
        // does not turn into a test failure.
        fs::remove_all(folder, ignored);
    }
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    static Tape& story() { return actions().getProject().getTape(); }

    // An actor file whose first frame shows the pictures, each named by its
    // path.
    static void writeActor(const fs::path& File, const std::vector<fs::path>& Pictures = {})
    {
        // The new actor takes its page size from the current project, so the size set on the story
        // at this moment is the one that ends up in the file.
        ActorPtr actor(new Actor());
        Tape& frame = actor->getSequenceAt(0).getFrameAt(0);
        for (const fs::path& picture : Pictures) {
            TumbalImagePtr image(new TumbalImage());
            // Only the reference is stored; the picture file need not exist, which the import test
            // uses for "Gone.BMP".
            image->setFileReference(KFileReference(pathOf(picture)));
            frame.insertTapeObject(*image);
        }
        ASSERT_TRUE(actor->save(KFileReference(pathOf(File))));
    }
    // The picture names the actor file's first frame uses.
    static std::vector<std::string> picturesOf(const fs::path& File)
    {
        // Reads the file into a fresh actor, so the result shows what was saved and not what some
        // open actor holds in memory.
        ActorPtr actor(new Actor());
        bool locate = false;
        MessageBoxAnswerer boxes;
        EXPECT_TRUE(actor->load(KFileReference(pathOf(File)), KDirectory(), locate));
        std::vector<std::string> names;
        Tape& frame = actor->getSequenceAt(0).getFrameAt(0);
        // Tape objects of other kinds are skipped. Names come in frame order and repeats are kept,
        // so two images on one file give the same name twice.
        for (int32_t i = 0; i < frame.getSize(); ++i)
            if (auto* image = dynamic_cast<TumbalImage*>(&frame.getTapeObjectAt(i)))
                names.push_back(text(image->getFileReference().getPath().getName()));
        return names;
    }
    // The story uses the picture, and holds an actor of the name in its list.
    static void storyUses(const char* Picture)
    {
        TumbalImagePtr image(new TumbalImage());
        // The folder does not exist and is not "Media", so only the file name can tie this image
        // to a picture there. That is how an import has to recognise a name the story uses.
        image->setFileReference(KFileReference(pathOf(fs::path("/nowhere") / Picture)));
        story().insertTapeObject(*image);
    }
    // The actor exists only in the story's list, with no file in "Media". This separates a name
    // refused because of the story from one refused because of a file.
    static void storyHoldsActor(const char* Name)
    {
        ActorPtr actor(new Actor());
        actor->setName(KString(Name));
        story().getActorList().putNamedObject(KString(Name), *actor, true);
    }
    // A stand-in for the actor selector, holding its answer.
    static KDialogPtr chose(const char* Name)
    {
        KDialogPtr selector(new KDialog());
        KVariablePtr chosen(new KVariable(KString(Name)));
        selector->setVariable(KString("Selection"), *chosen);
        return selector;
    }
    // Returns null while no name dialog is open. The scripted steps use that as their condition
    // for waiting, and only look the dialog up again once it has been found.
    static KEditStringDialog* nameDialog()
    {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        for (int32_t i = windows.getSize() - 1; i >= 0; --i)
            if (auto* found = dynamic_cast<KEditStringDialog*>(&windows.getAt(i)); found && found->isOpen())
                return found;
        return nullptr;
    }
    // Sends a real press and release at a point inside the button, then lets the messages run, so
    // the dialog's own handling of OK and Cancel is tested too. A button that is no KControl
    // throws from the cast.
    static void press(KInteractiveElement& Button)
    {
        namespace s = platform::synthetic;
        platform::WindowHandle h = getControlHWNDWin32(dynamic_cast<KControl&>(Button));
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
        pump();
    }
    // Each name dialog the command opens is answered in turn, as a user
    // would; what each one showed is kept in shown.
    void answerNames(std::vector<NameAnswer> Answers)
    {
        // Emptied here so that a later look at shown concerns this script alone, even when no
        // dialog ever comes.
        shown.clear();
        std::vector<ScriptedSteps::Step> steps;
        for (const NameAnswer& a : Answers)
            steps.push_back({ [] { return nameDialog() != nullptr; },
                [this, a] {
                    KEditStringDialog& d = *nameDialog();
                    KEditTextControl& field = d.getEditControl().getEditControl();
                    // Recorded before the field is overwritten below, otherwise the proposal would
                    // be lost.
                    shown.push_back({ text(d.getTitle()), text(d.getEditControl().getLabel()), text(field.getText()) });
                    if (a.typed)
                        field.setText(KString(a.typed));
                    press(a.ok ? d.getOKButton() : d.getCancelButton());
                } });
        ScriptedSteps::start(stepHolder, stepTimer, std::move(steps));
    }
    // True once the whole script has run. False after a command means that fewer dialogs came than
    // the test had answers for.
    bool answered() const { return static_cast<const ScriptedSteps&>(*stepHolder).done(); }

    fs::path folder;
    fs::path media;
    std::vector<NameShown> shown;
    // The script and its timer are members because they have to outlive answerNames and stay alive
    // while the command runs.
    KThingPtr stepHolder;
    KTimerPtr stepTimer;
};

// Each command's refusal.
TEST_F(ActorCommandsTest, EachCommandRefusesWhatItCannotDo)
{
    struct Case {
        const char* what;
        bool written;
        bool actorFile;
        // A pointer to the member function lets one loop run different commands; it is called on
        // the one TumbalActions object.
        void (TumbalActions::*command)();
        const char* caption;
        const char* text;
    } cases[] = {
        { "new, project never written", false, false, &TumbalActions::startActorEditing, "Tessuma",
            "Actor editing is possible only after giving a name to current project" },
        { "edit, project never written", false, true, &TumbalActions::editActor, "Tessuma",
            "Actor editing is possible only after giving a name to current project" },
        { "edit, no actor", true, false, &TumbalActions::editActor, "Edit Actor", "No Actor In Project" },
        { "duplicate, no actor", true, false, &TumbalActions::duplicateActor, "Duplicate Actor", "No Actor In Project" },
    };
    // Files of other kinds and folders are no actors.
    writeBytes(media / "Pic.BMP", "BM");
    // A folder with the extension of an actor. With "Pic.BMP" it makes sure that "No Actor In
    // Project" depends on real actor files and not on "Media" being empty.
    fs::create_directories(media / "Folder.ACT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, since the first two rows need the flag cleared and the last two
        // need it set.
        c.written ? story().setFlag(Tape::kWritten) : story().clearFlag(Tape::kWritten);
        fs::remove(media / "Bob.ACT");
        if (c.actorFile)
            writeActor(media / "Bob.ACT");
        MessageBoxAnswerer boxes;
        (actions().*c.command)();
        // Stops the test if the count is wrong, because the next lines index the first box.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, c.caption);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        // A refusal must leave the window as it was: still on the story, and on the very same Tape
        // object.
        EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
        EXPECT_EQ(&window().getTape(), &story());
    }
    // The last row already leaves the flag set; this line keeps that true for the teardown if rows
    // are added or reordered.
    story().setFlag(Tape::kWritten);
}

// Edit and Duplicate offer the project's actors in the actor selector:
// its OK goes on with the chosen one, its Cancel does nothing more.
TEST_F(ActorCommandsTest, EditAndDuplicateGoOnWithTheActorChosenInTheSelector)
{
    struct Case {
        const char* what;
        void (TumbalActions::*command)();
        bool ok;
        const char* title;
        bool editing;
        const char* nameDialogTitle; // null: none comes
    } cases[] = {
        { "edit, OK", &TumbalActions::editActor, true, "Edit Actor", true, nullptr },
        { "edit, Cancel", &TumbalActions::editActor, false, "Edit Actor", false, nullptr },
        { "duplicate, OK", &TumbalActions::duplicateActor, true, "Duplicate Actor", false, "Duplicate Actor'Bob'" },
        { "duplicate, Cancel", &TumbalActions::duplicateActor, false, "Duplicate Actor", false, nullptr },
    };
    writeActor(media / "Ann.ACT");
    writeActor(media / "Bob.ACT");
    // Finds the open selector among the program's windows, or null while there is none, in the
    // same way as nameDialog.
    auto selector = []() -> StringSelectorDialog* {
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        for (int32_t i = windows.getSize() - 1; i >= 0; --i)
            if (auto* found = dynamic_cast<StringSelectorDialog*>(&windows.getAt(i)); found && found->isOpen())
                return found;
        return nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first row ends in actor editing. Without this the "edit, Cancel" row would start
        // there and its check for story editing would fail.
        window().endEditActor();
        // The steps below hold these locals by reference, so the timer has to be stopped before
        // the row ends.
        std::vector<std::string> offered;
        std::string title, label, nameTitle;
        std::vector<ScriptedSteps::Step> steps;
        steps.push_back({ [&] { return selector() != nullptr; },
            [&] {
                StringSelectorDialog& d = *selector();
                title = text(d.getTitle());
                label = text(d.getList().getLabel());
                KLabelPopUpListControl& list = d.getList();
                // The list counts its items from 1 to the count inclusive. Selecting one after the
                // other is how their texts are read.
                for (long i = 1; i <= list.getNumberOfItems(); ++i) {
                    list.selectItem(i);
                    offered.push_back(text(list.getSelectedItem()));
                }
                // Selected by name after the walk, which left the last item selected; "Bob" need
                // not be the last.
                list.selectItem(KString("Bob"));
                press(c.ok ? d.getOKButton() : d.getCancelButton());
            } });
        // Only "duplicate, OK" goes on to a name dialog. It is cancelled at once, since the
        // copying itself is tested elsewhere; only its title matters here.
        if (c.nameDialogTitle) {
            steps.push_back({ [] { return nameDialog() != nullptr; },
                [&] {
                    nameTitle = text(nameDialog()->getTitle());
                    press(nameDialog()->getCancelButton());
                } });
        }
        ScriptedSteps::start(stepHolder, stepTimer, std::move(steps));
        MessageBoxAnswerer boxes;
        (actions().*c.command)();
        stepTimer->stop();
        // Fails if the selector never came, or if the expected name dialog did not follow it.
        EXPECT_TRUE(answered());
        EXPECT_TRUE(boxes.boxes().empty());
        // The order in which the selector offers the actors is not part of the test.
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, (std::vector<std::string> { "Ann", "Bob" }));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(label, "Select Actor:");
        EXPECT_EQ(window().getWindowMode(), c.editing ? TumbalWindow::ActorEditing : TumbalWindow::StoryEditing);
        if (c.editing) {
            EXPECT_EQ(text(window().getActorFile().getPath().getFileName()), "Bob");
        }
        // Stays empty when no name dialog was expected, which matches the "" used for a null
        // title.
        EXPECT_EQ(nameTitle, c.nameDialogTitle ? c.nameDialogTitle : "");
    }
}

// The extension counts in either case and is stripped from the name: "Bob.ACT" and "Ann.act" give
// "Bob" and "Ann". The picture and the folder named like an actor are left out.
TEST_F(ActorCommandsTest, TheActorNamesAreTheActorFilesOfTheMediaFolder)
{
    writeActor(media / "Bob.ACT");
    writeActor(media / "Ann.act");
    writeBytes(media / "Pic.BMP", "BM");
    fs::create_directories(media / "Folder.ACT");
    KStringBag names;
    ASSERT_TRUE(actions().getProjectActorNames(names));
    std::vector<std::string> found;
    for (int32_t i = 0; i < names.getSize(); ++i)
        found.push_back(text(static_cast<const KString&>(names.getAt(i))));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string> { "Ann", "Bob" }));
}

// A new actor is the unchanged "No Name"; ending with nothing changed asks
// nothing and shows the story again.
TEST_F(ActorCommandsTest, ANewActorIsTheUnchangedNoNameAndEndingAsksNothing)
{
    MessageBoxAnswerer boxes;
    actions().startActorEditing();
    ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
    EXPECT_EQ(text(window().getTitle()), "Actor: No Name - Movement1 - Frame 1");
    EXPECT_EQ(text(window().getActor().getName()), "No Name");
    EXPECT_FALSE(window().isActorModified());
    // Zero means that actor editing was left. The Cancel case of the next test gets 1 and stays.
    EXPECT_EQ(actions().endActorEditing(), 0);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
    EXPECT_EQ(&window().getTape(), &story());
}

// Ending with unsaved changes asks first: Cancel stays in actor editing,
// No leaves and drops them, Yes saves first.
TEST_F(ActorCommandsTest, EndingWithChangesAsksAndCancelStays)
{
    writeActor(media / "Bob.act");
    struct Case {
        MessageBoxButton answer;
        int32_t result;
        bool stays;
        bool written;
    } cases[] = {
        { MessageBoxButton::Cancel, 1, true, false },
        { MessageBoxButton::No, 0, false, false },
        { MessageBoxButton::Yes, 0, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Goes through the story again in each row, so each row starts with the actor as it is in
        // the file.
        actions().editChosenActor(*chose("Bob"));
        ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
        // Read anew per row, so that written compares with the file just before this row's change.
        const std::string before = readBytes(media / "Bob.act");
        TapeObjectPtr image(new TumbalImage());
        window().getTape().insertTapeObject(*image);
        // The command decides by this mark whether to ask, so the test sets it along with the
        // inserted image.
        window().setActorModified();
        MessageBoxAnswerer boxes(c.answer);
        EXPECT_EQ(actions().endActorEditing(), c.result);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(window().getWindowMode() == TumbalWindow::ActorEditing, c.stays);
        EXPECT_EQ(readBytes(media / "Bob.act") != before, c.written);
        // After Cancel the window is still in actor editing. A second end, answered No, drops the
        // change so that the next row can open "Bob" again.
        if (c.stays) {
            MessageBoxAnswerer no(MessageBoxButton::No);
            EXPECT_EQ(actions().endActorEditing(), 0);
        }
        EXPECT_EQ(&window().getTape(), &story());
    }
}

// Import copies the actor file and the pictures beside it. A picture name
// that the shown story uses is kept by numbering the copy, and the copied
// actor file names the copies it uses; a name nobody uses is replaced.
TEST_F(ActorCommandsTest, ImportCopiesThePicturesWithoutReplacingTheStorysOwn)
{
    // storyUses names pictures the shown story refers to, inMedia the files already in the folder.
    // A name is avoided only when the story uses it. With "Pic.BMP" used but "Pic-2.BMP" merely
    // present, the copy takes "Pic-2.BMP" and replaces that file; with both used it goes on to
    // "Pic-3.BMP".
    struct Case {
        const char* what;
        std::vector<const char*> storyUses;
        std::vector<const char*> inMedia;
        const char* copiedAs;
        bool storyActorUses = false;
    } cases[] = {
        { "nothing there", {}, {}, "Pic.BMP" },
        { "an unused file of the name is replaced", {}, { "Pic.BMP" }, "Pic.BMP" },
        { "the story's picture is kept", { "Pic.BMP" }, { "Pic.BMP" }, "Pic-2.BMP" },
        { "letter case does not hide the story's picture", { "pic.bmp" }, { "pic.bmp" }, "Pic-2.BMP" },
        { "numbers go on", { "Pic.BMP", "Pic-2.BMP" }, { "Pic.BMP", "Pic-2.BMP" }, "Pic-3.BMP" },
        { "a numbered name nobody uses is taken", { "Pic.BMP" }, { "Pic.BMP", "Pic-2.BMP" }, "Pic-2.BMP" },
        { "an actor of the story keeps its picture", {}, { "Pic.BMP" }, "Pic-2.BMP", true },
    };
    const fs::path elsewhere = folder / "Elsewhere";
    writeBytes(elsewhere / "Pic.BMP", "actor's");
    // The same picture is used twice, so the import must make one copy and point both images at it
    // rather than number the second one.
    writeActor(elsewhere / "Bob.ACT", { elsewhere / "Pic.BMP", elsewhere / "Pic.BMP" });
    ASSERT_TRUE(KFileSystem::hasFileSystem());
    // Where the file dialog is expected to start; compared as a prefix below, so a folder inside
    // it passes too.
    const std::string documents
        = text(KFileSystem::getFileSystem().getDocumentsDirectory().getPath().getAsNativeString(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without emptying the folder, the previous row's "Bob.ACT" would make the import refuse
        // the actor as already in the project.
        for (const auto& entry : fs::directory_iterator(media))
            fs::remove_all(entry.path());
        story().clear();
        for (const char* used : c.storyUses)
            storyUses(used);
        // Removes "Cat" and its picture, so that a row does not inherit a used name from the row
        // before.
        story().removeAllActors();
        if (c.storyActorUses) {
            // Here the story itself shows no picture; the reference sits in a frame of one of its
            // actors. The name must count as used all the same, so the import has to look into the
            // actors as well.
            storyHoldsActor("Cat");
            ActorPtr cat;
            ASSERT_TRUE(story().findActor(KString("Cat"), cat));
            TumbalImagePtr image(new TumbalImage());
            image->setFileReference(KFileReference(pathOf(media / "Pic.BMP")));
            cat->getSequenceAt(0).getFrameAt(0).insertTapeObject(*image);
        }
        for (const char* there : c.inMedia)
            writeBytes(media / there, std::string("story's ") + there);

        MessageBoxAnswerer boxes;
        DialogAnswerer files(DialogAnswerer::Answer { true, (elsewhere / "Bob.ACT").string() });
        actions().importActor();
        EXPECT_TRUE(boxes.boxes().empty());
        ASSERT_EQ(files.requests().size(), 1u);
        EXPECT_EQ(files.requests()[0].kind, platform::StandardDialogKind::OpenFile);
        // rfind with position 0 can match only at the start, so 0 means that the folder begins
        // with the documents path.
        EXPECT_EQ(files.requests()[0].folder.rfind(documents, 0), 0u) << files.requests()[0].folder;
        EXPECT_EQ(files.requests()[0].title, "");

        ASSERT_TRUE(fs::exists(media / "Bob.ACT"));
        EXPECT_EQ(readBytes(media / c.copiedAs), "actor's");
        // The file that the copy replaced is skipped; the other files must keep their contents.
        for (const char* there : c.inMedia)
            if (std::string(there) != c.copiedAs) {
                EXPECT_EQ(readBytes(media / there), std::string("story's ") + there);
            }
        // Both images of the frame name the one copy.
        EXPECT_EQ(picturesOf(media / "Bob.ACT"), (std::vector<std::string> { c.copiedAs, c.copiedAs }));
        EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
    }
}

// Two pictures of one actor never land on one name, and a picture that is
// not beside the actor file is left out.
TEST_F(ActorCommandsTest, ImportGivesEachPictureItsOwnCopy)
{
    // Traced through: the story uses "Pic.BMP", so the first picture becomes "Pic-2.BMP". The
    // actor's own "Pic-2.BMP" then finds that name taken by this same import and is numbered from
    // its full stem, giving "Pic-2-2.BMP". "Gone.BMP" does not lie beside the actor file, so
    // nothing is copied and its name stays in the actor.
    const fs::path elsewhere = folder / "Elsewhere";
    fs::create_directories(elsewhere / "Sub");
    writeBytes(elsewhere / "Pic.BMP", "first");
    writeBytes(elsewhere / "Pic-2.BMP", "second");
    writeActor(elsewhere / "Bob.ACT", { elsewhere / "Pic.BMP", elsewhere / "Pic-2.BMP", folder / "Gone.BMP" });
    storyUses("Pic.BMP");
    writeBytes(media / "Pic.BMP", "story's");
    DialogAnswerer files(DialogAnswerer::Answer { true, (elsewhere / "Bob.ACT").string() });
    actions().importActor();
    // The three contents differ, so these checks show which picture landed under which name.
    EXPECT_EQ(readBytes(media / "Pic.BMP"), "story's");
    EXPECT_EQ(readBytes(media / "Pic-2.BMP"), "first");
    EXPECT_EQ(readBytes(media / "Pic-2-2.BMP"), "second");
    EXPECT_EQ(picturesOf(media / "Bob.ACT"), (std::vector<std::string> { "Pic-2.BMP", "Pic-2-2.BMP", "Gone.BMP" }));
    EXPECT_EQ(filesIn(media), (std::vector<std::string> { "Bob.ACT", "Pic-2-2.BMP", "Pic-2.BMP", "Pic.BMP" }));
}

// An actor already in the project, or a file that is no actor, copies
// nothing; Cancel neither.
TEST_F(ActorCommandsTest, ImportRefusesAnActorAlreadyThereAndAFileThatIsNoActor)
{
    const fs::path elsewhere = folder / "Elsewhere";
    writeBytes(elsewhere / "Pic.BMP", "picture");
    writeActor(elsewhere / "Bob.ACT", { elsewhere / "Pic.BMP" });
    writeBytes(elsewhere / "Junk.ACT", "not an actor at all");
    struct Case {
        const char* what;
        // Empty stands for Cancel in the file dialog, which becomes a default Answer below.
        std::optional<fs::path> chosen;
        const char* inMedia; // null: none
        std::vector<std::string> boxes;
    } cases[] = {
        { "cancelled", std::nullopt, nullptr, {} },
        { "already there", elsewhere / "Bob.ACT", "Bob.ACT", { "Actor Already in project" } },
        { "there in other letters", elsewhere / "Bob.ACT", "bob.act", { "Actor Already in project" } },
        { "no actor", elsewhere / "Junk.ACT", nullptr, { "This file is not an Actor Document File!" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(media))
            fs::remove_all(entry.path());
        if (c.inMedia)
            writeBytes(media / c.inMedia, "kept");
        // The folder afterwards must equal this list, so a refused import must not leave the
        // picture behind either.
        const std::vector<std::string> before = filesIn(media);
        MessageBoxAnswerer boxes;
        DialogAnswerer files(c.chosen ? DialogAnswerer::Answer { true, c.chosen->string() } : DialogAnswerer::Answer {});
        actions().importActor();
        std::vector<std::string> texts;
        for (const auto& b : boxes.boxes())
            texts.push_back(b.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(filesIn(media), before);
        if (c.inMedia) {
            // The file there is not even a real actor, so the refusal goes by its name alone; its
            // bytes must be untouched.
            EXPECT_EQ(readBytes(media / c.inMedia), "kept");
        }
    }
}

// Duplicate proposes the chosen name with the first free number and copies
// the actor file; names in use are refused, and so is a name that is no
// plain file name.
TEST_F(ActorCommandsTest, DuplicateProposesAFreeNumberAndRefusesNamesInUse)
{
    // The proposal is the name with the lowest free number from 2 on: with "Bob2.ACT" or
    // "bob2.act" in the folder it is "Bob3". Captions tell who refused. "Duplicate Actor'Bob'" is
    // the open dialog's title, and there a second answer follows; "Duplicate Actor" comes after
    // the dialog closed, and the command ends with nothing copied.
    struct Case {
        const char* what;
        std::vector<const char*> alsoInMedia;
        std::vector<NameAnswer> answers;
        const char* proposal;
        std::vector<std::string> boxes;
        const char* made; // null: nothing copied
    } cases[] = {
        { "the proposal", {}, { { nullptr, true } }, "Bob2", {}, "Bob2.act" },
        { "the next number", { "Bob2.ACT" }, { { nullptr, true } }, "Bob3", {}, "Bob3.act" },
        { "the next number in other letters", { "bob2.act" }, { { nullptr, true } }, "Bob3", {}, "Bob3.act" },
        { "a typed name", {}, { { "Robert", true } }, "Bob2", {}, "Robert.act" },
        { "an existing file", {}, { { "Bob", true } }, "Bob2",
            { "Duplicate Actor|This Actor Already Exists; please, choose another name!" }, nullptr },
        { "an existing file in other letters", {}, { { "BOB", true } }, "Bob2",
            { "Duplicate Actor|This Actor Already Exists; please, choose another name!" }, nullptr },
        // The dialog refuses the story's actors and stays open.
        { "a story actor, then cancel", {}, { { "cat", true }, { nullptr, false } }, "Bob2",
            { "Duplicate Actor'Bob'|This Actor Already Exists; please, choose another name!" }, nullptr },
        { "a story actor, then another", {}, { { "CAT", true }, { "Robert", true } }, "Bob2",
            { "Duplicate Actor'Bob'|This Actor Already Exists; please, choose another name!" }, "Robert.act" },
        { "cancelled", {}, { { "Robert", false } }, "Bob2", {}, nullptr },
        { "emptied", {}, { { "", true } }, "Bob2", {}, nullptr },
        { "a way out of Media", {}, { { "../Evil", true } }, "Bob2",
            { "Duplicate Actor|This name cannot be used for an actor: \"../Evil\"" }, nullptr },
        { "dots", {}, { { "a..b", true } }, "Bob2",
            { "Duplicate Actor|This name cannot be used for an actor: \"a..b\"" }, nullptr },
        { "a character no file name has", {}, { { "Bob?", true } }, "Bob2",
            { "Duplicate Actor|This name cannot be used for an actor: \"Bob?\"" }, nullptr },
    };
    // Stays in the story for all rows, which is why "cat" and "CAT" are refused though "Media" has
    // no such file.
    storyHoldsActor("Cat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(media))
            fs::remove_all(entry.path());
        // The source is written anew after the clearing, since each row duplicates "Bob".
        writeActor(media / "Bob.ACT");
        for (const char* also : c.alsoInMedia)
            writeBytes(media / also, "other");
        const std::vector<std::string> before = filesIn(media);
        MessageBoxAnswerer boxes;
        answerNames(c.answers);
        actions().duplicateChosenActor(*chose("Bob"));
        stepTimer->stop();
        EXPECT_TRUE(answered());
        // The checks below index the first dialog, so a row without one must stop here.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].title, "Duplicate Actor'Bob'");
        EXPECT_EQ(shown[0].label, "New Name:");
        EXPECT_EQ(shown[0].text, c.proposal);
        std::vector<std::string> texts;
        for (const auto& b : boxes.boxes())
            texts.push_back(b.caption + "|" + b.text);
        EXPECT_EQ(texts, c.boxes);
        // Expected is the old listing plus the one new file, if any; this also catches stray files
        // beside the copy.
        std::vector<std::string> after = before;
        if (c.made) {
            after.push_back(c.made);
            std::sort(after.begin(), after.end());
            // The copy must be identical byte for byte, whatever name it was given.
            EXPECT_EQ(readBytes(media / c.made), readBytes(media / "Bob.ACT"));
        }
        EXPECT_EQ(filesIn(media), after);
        // "../Evil" would land in this folder, one level above "Media", so it is checked as well.
        EXPECT_EQ(filesIn(folder / "Story"), (std::vector<std::string> { "Media", "Story.TPD" }));
    }
}

// Save As names the new actor: the file in "Media" becomes its own, and
// names in use or no plain file name are refused, leaving it unsaved.
TEST_F(ActorCommandsTest, SaveAsNamesTheActorAndRefusesNamesInUse)
{
    // The captions again show where a name was refused: the story's "Cat" inside the open dialog,
    // which then needs a second answer, and the existing "bob" after it closed, under "Save Actor
    // As".
    struct Case {
        const char* what;
        std::vector<NameAnswer> answers;
        std::vector<std::string> boxes;
        const char* saved; // null: nothing saved
    } cases[] = {
        { "a new name", { { "Hero", true } }, {}, "Hero.act" },
        { "an existing file", { { "bob", true } },
            { "Save Actor As|This Actor Already Exists; please, choose another name!" }, nullptr },
        { "a story actor, then cancel", { { "Cat", true }, { nullptr, false } },
            { "Save Actor|This Actor Already Exists; please, choose another name!" }, nullptr },
        { "a way out of Media", { { "../Hero", true } },
            { "Save Actor|This name cannot be used for an actor: \"../Hero\"" }, nullptr },
        { "a path", { { "/tmp/Hero", true } },
            { "Save Actor|This name cannot be used for an actor: \"/tmp/Hero\"" }, nullptr },
        { "cancelled", { { "Hero", false } }, {}, nullptr },
    };
    storyHoldsActor("Cat");
    writeActor(media / "Bob.ACT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first row saves this file; removing it keeps the name free for the rows that follow.
        fs::remove(media / "Hero.act");
        actions().startActorEditing();
        ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
        // Marks the new actor as changed, so that the check after a refusal can tell that it is
        // still unsaved.
        window().setActorModified();
        MessageBoxAnswerer boxes;
        answerNames(c.answers);
        actions().saveActorAs();
        stepTimer->stop();
        EXPECT_TRUE(answered());
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown[0].title, "Save Actor");
        EXPECT_EQ(shown[0].label, "Actor Name:");
        EXPECT_EQ(shown[0].text, "No Name");
        std::vector<std::string> texts;
        for (const auto& b : boxes.boxes())
            texts.push_back(b.caption + "|" + b.text);
        EXPECT_EQ(texts, c.boxes);
        Actor& actor = window().getActor();
        if (c.saved) {
            EXPECT_TRUE(fs::exists(media / c.saved));
            // The window must remember the file just written, since a later Save goes there
            // without asking for a name.
            EXPECT_TRUE(window().getActorFile().getPath() == pathOf(media / c.saved));
            EXPECT_TRUE(actor.getFlags().has(Actor::kFromFile));
            EXPECT_FALSE(window().isActorModified());
            EXPECT_EQ(text(window().getTitle()), "Actor: Hero - Movement1 - Frame 1");
        } else {
            // A refused name must leave no trace in the actor: no link to a file, the old name,
            // and still marked as changed.
            EXPECT_FALSE(actor.getFlags().has(Actor::kFromFile));
            EXPECT_EQ(text(actor.getName()), "No Name");
            EXPECT_TRUE(window().isActorModified());
        }
        EXPECT_EQ(filesIn(folder / "Story"), (std::vector<std::string> { "Media", "Story.TPD" }));
        // Refused rows still hold an unsaved actor, so the end asks; No drops it and the next row
        // can start a new one.
        MessageBoxAnswerer no(MessageBoxButton::No);
        actions().endActorEditing();
    }
    // An absolute path typed as a name must not be written outside the project either.
    EXPECT_FALSE(fs::exists("/tmp/Hero.act"));
}

// Save writes the actor to its own file; an actor never saved is named
// first instead of being written to a file of no folder.
TEST_F(ActorCommandsTest, SaveWritesTheActorsFileAndNamesANewOneFirst)
{
    // The first half saves an actor opened from a file, the second a new one that has no file yet.
    // For the new one, saveActor has to go through the name dialog before it writes.
    writeActor(media / "Bob.act");
    actions().editChosenActor(*chose("Bob"));
    ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
    const std::string before = readBytes(media / "Bob.act");
    TapeObjectPtr image(new TumbalImage());
    window().getTape().insertTapeObject(*image);
    window().setActorModified();
    EXPECT_TRUE(actions().saveActor());
    EXPECT_FALSE(window().isActorModified());
    EXPECT_NE(readBytes(media / "Bob.act"), before);
    // The story plays the saved actor, not the one it read at opening.
    ActorPtr inStory;
    ASSERT_TRUE(story().findActor(KString("Bob"), inStory));
    // The story must hold its own copy. If it shared the window's object, the size check below
    // would pass even if the saved file had never been read again.
    EXPECT_NE(inStory.getObjectPointer(), &window().getActor());
    EXPECT_EQ(inStory->getSequenceAt(0).getFrameAt(0).getSize(), 1);

    actions().startActorEditing();
    ASSERT_EQ(text(window().getActor().getName()), "No Name");
    window().setActorModified();
    answerNames({ { "Hero", true } });
    EXPECT_TRUE(actions().saveActor());
    stepTimer->stop();
    // One dialog for the new actor only; the save of "Bob" above must not have asked for a name.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(fs::exists(media / "Hero.act"));
    EXPECT_FALSE(fs::exists(media / "No Name.act"));
    EXPECT_FALSE(window().isActorModified());
    EXPECT_TRUE(story().findActor(KString("Hero"), inStory));
}

// Edit opens the chosen actor on its first frame, unchanged, with its file
// remembered.
TEST_F(ActorCommandsTest, EditOpensTheChosenActor)
{
    writeActor(media / "Bob.ACT");
    MessageBoxAnswerer boxes;
    actions().editChosenActor(*chose("Bob"));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
    EXPECT_EQ(text(window().getActor().getName()), "Bob");
    EXPECT_TRUE(window().getActor().getFlags().has(Actor::kFromFile));
    EXPECT_FALSE(window().isActorModified());
    EXPECT_TRUE(window().getActorFile().getPath() == pathOf(media / "Bob.ACT"));
    // The same Tape object, not an equal one: edits made through the window go straight into the
    // actor's first frame.
    EXPECT_EQ(&window().getTape(), &window().getActor().getSequenceAt(0).getFrameAt(0));
    EXPECT_EQ(text(window().getTitle()), "Actor: Bob - Movement1 - Frame 1");
}

// What Edit does not open: an actor larger than the screen, a file that is
// no actor (a save would overwrite it), a name that is no plain file name
// even with a file planted where it points, an empty choice.
TEST_F(ActorCommandsTest, EditOpensNoActorItCannotShowOrRead)
{
    platform::setScreenSizeForTest(800, 600);
    // An actor takes the project's page when made.
    story().setPageWidth(1024);
    // "Big" is made on this page of 1024 x 768, which exceeds the 800 x 600 screen in both
    // directions and gives the numbers in the message.
    story().setPageHeight(768);
    writeActor(media / "Big.act");
    // Back to the project's own page, so that the actors written after "Big" are made at 320 x
    // 240.
    story().setPageWidth(320);
    story().setPageHeight(240);
    writeActor(media / "Wide.act");
    writeBytes(media / "Junk.act", "not an actor at all");
    const std::string junk = readBytes(media / "Junk.act");
    // Lies one level above "Media", exactly where "../x" leads. With a real actor there, a refusal
    // can only come from the form of the name.
    writeActor(folder / "Story" / "x.act");
    const fs::path outside = folder / "Elsewhere";
    writeActor(outside / "x.act");
    // Given without the extension, like the names the selector offers, so that adding ".act" would
    // lead to the planted file.
    const std::string absolute = (outside / "x").string();

    // An empty boxes list means that the command ends silently: these names are turned down
    // without a message, unlike an actor that is too large or cannot be read.
    struct Case {
        std::string chosen;
        std::vector<std::string> boxes;
    } cases[] = {
        { "Big",
            { "Tessuma|This actor's resolution (1024x768) exceeds screen resolution (800x600); this actor cannot be "
              "opened for editing" } },
        { "Junk", { "Error while reading file|This file is not an Actor Document File!" } },
        { "../x", {} },
        { absolute, {} },
        { "", {} },
        { "Nobody", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        MessageBoxAnswerer boxes;
        actions().editChosenActor(*chose(c.chosen.c_str()));
        std::vector<std::string> texts;
        for (const auto& b : boxes.boxes())
            texts.push_back(b.caption + "|" + b.text);
        EXPECT_EQ(texts, c.boxes);
        EXPECT_EQ(window().getWindowMode(), TumbalWindow::StoryEditing);
        EXPECT_EQ(&window().getTape(), &story());
    }
    // An actor that failed to load must not be written back over its file.
    EXPECT_EQ(readBytes(media / "Junk.act"), junk);
    // The screen's own size fits.
    actions().editChosenActor(*chose("Wide"));
    EXPECT_EQ(window().getWindowMode(), TumbalWindow::ActorEditing);
}

// The chosen actor of Duplicate is a plain name in "Media" too.
TEST_F(ActorCommandsTest, DuplicateCopiesNothingFromOutsideTheMediaFolder)
{
    // Two real actors outside "Media", one reached by "../x" and one by its absolute path, so that
    // a missing file cannot be the reason why nothing is copied.
    writeActor(folder / "Story" / "x.act");
    writeActor(folder / "Elsewhere" / "x.act");
    for (const std::string& chosen : { std::string("../x"), (folder / "Elsewhere" / "x").string(), std::string() }) {
        SCOPED_TRACE(chosen);
        MessageBoxAnswerer boxes;
        // Ready in case a name dialog comes, though none should. Without the answer, a wrongly
        // opened dialog would leave the command waiting instead of failing the check below.
        answerNames({ { "Copy", true } });
        actions().duplicateChosenActor(*chose(chosen.c_str()));
        stepTimer->stop();
        // answerNames cleared the list for this row, so being empty proves that the name was
        // turned down before any dialog opened.
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_TRUE(filesIn(media).empty());
    }
}

}
