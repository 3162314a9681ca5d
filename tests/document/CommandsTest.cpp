/*
 * Runs the project commands of the TumbalActions singleton against real project folders on disk
 * and checks three things after each: the files, the current project and the message boxes. Each
 * test builds its input with savedProject or a "newDocument" dialog, sends a command through
 * actions(), and lets MessageBoxAnswerer and DialogAnswerer stand in for the user. MediaProbe
 * elements carry one media name each, so that probeMedia can show what a command did to the
 * references. SetUp must have registered MediaProbe and created the singletons before a test
 * touches them, and TearDown takes the singletons down again.
 */
#include "document/ProjectBytes.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/document/TumbalActions.h"
#include "app/tape/ActorAction.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "platform/Screen.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KDialog.h"
#include "ui/KDialogHandler.h"

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tapebytes;
using platform::MessageBoxButton;
namespace fs = std::filesystem;

namespace {

// A string without text gives "" here, because building a std::string from a null pointer is
// undefined. The length is passed along, so the copy does not stop at a zero byte.
std::string str(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

// An element naming one media file, stored with its name.
class MediaProbe : public TapeObject {
    K_DECLARE_CLASS(MediaProbe)
public:
    MediaProbe() { setType(kPause); }
    void start() override { }
    // Writes one section with tag 1: first the base class data, then the media name. readFromFile
    // depends on this tag and this order, so the two must change together.
    void writeToFile(KFile& F, int32_t) override
    {
        KClassWriter writer;
        writer.begin(F, MediaProbe::getStaticClass());
        writer.newSection(1);
        TapeObject::writeToFile(F, 1);
        media.writeToFile(F, 1);
        writer.end();
    }
    void readFromFile(KFile& F) override
    {
        KClassReader reader;
        // The tag starts at -1, so only a section read as 1 fills the probe; with another tag both
        // the base data and the name stay as they are.
        int32_t version = 0, sections = 0, tag = -1;
        reader.begin(F, MediaProbe::getStaticClass(), version, sections);
        reader.nextSection(tag);
        if (tag == 1) {
            TapeObject::readFromFile(F);
            media.readFromFile(F);
        }
        // Called whether or not the section was read, so that the reader is past it before end().
        reader.skipSection();
        reader.end();
    }
    void collectMediaFiles(KStringBag& Names) override { Names.append(media); }
    // The probe holds a bare file name while Old and New are whole paths, so it puts its name into
    // Old's folder and compares the results. With media "Drum.WAV", an Old ending in
    // Media/Drum.WAV matches, and a New ending in Media/Drum-3.WAV leaves "Drum-3.WAV". The answer
    // tells whether this probe was changed.
    bool replaceFileReference(const KPath& Old, const KPath& New) override
    {
        KPath mine = Old;
        mine.setFileNameWithExtension(media);
        if (mine != Old)
            return false;
        media = New.getFileName() + KString(".") + New.getExtension();
        return true;
    }
    KString media;
};

K_DEFINE_CLASS(MediaProbe)

std::string bytesOf(const fs::path& p)
{
    // A file that cannot be opened reads as "", so comparing it with expected content fails the
    // check and throws nothing.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes the parent folders that are missing and replaces a file already there.
void writeFile(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a command reads it.
    std::ofstream(p, std::ios::binary) << bytes;
}

class CommandsTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        // Registered with TapeObject as its parent before any test stores or loads a probe.
        MediaProbe::registerClass("MediaProbe", KClass::findClass("TapeObject"), 1);
        TumbalActions::createTumbalActions();
        KDialogHandler::createDialogHandler();
        // A fixed screen makes the size checks independent of the machine; the refusal texts in
        // the tests quote this 1024x768.
        platform::setScreenSizeForTest(1024, 768);
    }
    void TearDown() override
    {
        // The handler and the actions go in the reverse order of their creation, and the base
        // fixture goes last.
        KDialogHandler::destroyDialogHandler();
        TumbalActions::destroyTumbalActions();
        platform::setScreenSizeForTest(0, 0);
        TapeFixture::TearDown();
    }
    TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    static KString native(const fs::path& p) { return KString(p.string().c_str()); }
    // Builds the dialog in memory with the variables a project command gets, without showing it.
    // Directory is the parent folder and Name the project in it: "Fables" in folder leads to
    // folder/Fables/Fables.TPD. W and H are the page size for a new document.
    KDialogPtr projectDialog(const char* action, const fs::path& where, const char* name, int32_t w = 640,
        int32_t h = 480)
    {
        KDialogPtr dialog(new KDialog());
        dialog->setVariable(KString("Action"), *new KVariable(KString(action)));
        dialog->setVariable(KString("Directory"), *new KVariable(native(where)));
        dialog->setVariable(KString("Name"), *new KVariable(KString(name)));
        dialog->setVariable(KString("W"), *new KVariable(w));
        dialog->setVariable(KString("H"), *new KVariable(h));
        return dialog;
    }
    // A saved project at where/Name/Name.TPD with one probe per media name.
    fs::path savedProject(const fs::path& where, const char* name, const std::vector<const char*>& media,
        int16_t w = 640, int16_t h = 480)
    {
        TumbalProjectPtr p(new TumbalProject());
        TapePtr t(new Tape());
        p->setTape(*t);
        t->setPageWidth(w);
        t->setPageHeight(h);
        for (const char* m : media) {
            auto* probe = new MediaProbe();
            // Holds the new probe while it is named and inserted; from then on the tape keeps it.
            TapeObjectPtr keep(probe);
            probe->media = KString(m);
            // The probes end up on the tape in the order of the list, which the expected lists in
            // the insert tests rely on.
            t->insertTapeObject(*probe);
            // The content tells the file's first name, so a copy under another name can still be
            // traced: Drum-3.WAV holding "bytes of Drum.WAV" came from a Drum.WAV.
            writeFile(where / name / "Media" / m, std::string("bytes of ") + m);
        }
        const fs::path doc = where / name / (std::string(name) + ".TPD");
        // With an empty media list nothing has made the project folder yet, and it has to be there
        // for the save.
        fs::create_directories(doc.parent_path());
        KPath path;
        path.setFromNativeString(native(doc));
        KFileReferencePtr ref(new KFileReference(path));
        // An ASSERT would not compile in a function that returns a value, so a failed save is
        // recorded and the path is returned all the same.
        EXPECT_TRUE(p->save(*ref));
        return doc;
    }
    // Tests pass *ref(p) straight into a call; the temporary pointer lives until that whole
    // expression ends, so the reference stays valid during the call.
    KFileReferencePtr ref(const fs::path& p)
    {
        KPath path;
        path.setFromNativeString(native(p));
        return KFileReferencePtr(new KFileReference(path));
    }
    // Reads the current project's tape from front to back and passes over elements that are not
    // probes. Each probe needs a name, since getText() may be null for a string without text.
    std::vector<std::string> probeMedia()
    {
        std::vector<std::string> names;
        Tape& t = actions().getProject().getTape();
        for (int32_t i = 0; i < t.getSize(); ++i)
            if (auto* probe = dynamic_cast<MediaProbe*>(&t.getTapeObjectAt(i)))
                names.push_back(probe->media.getText());
        return names;
    }
};

TEST_F(CommandsTest, NewProjectMakesItsFoldersAndDocumentAndBecomesCurrent)
{
    KDialogPtr dialog = projectDialog("newDocument", folder, "Fables", 800, 600);
    ASSERT_TRUE(actions().handleProjectDialog(*dialog));
    EXPECT_TRUE(fs::is_regular_file(folder / "Fables" / "Fables.TPD"));
    EXPECT_TRUE(fs::is_directory(folder / "Fables" / "Media"));
    TumbalProject& p = actions().getProject();
    EXPECT_EQ(p.getTape().getPageSize(), KGraphicSize(800, 600));
    // Creating a project writes its document at once, so it starts as written and unmodified.
    EXPECT_TRUE(p.getTape().hasFlag(Tape::kWritten));
    EXPECT_FALSE(p.getTape().hasFlag(Tape::kModified));
    EXPECT_EQ(p.getMediaDirectory().getPath().getAsNativeString(0), native(folder / "Fables" / "Media") + KString("/"));
    // What was written reads back as the project.
    EXPECT_TRUE(actions().openProject(*ref(folder / "Fables" / "Fables.TPD")));
    // Fetched anew, because p may refer to the project that the opening replaced.
    EXPECT_EQ(actions().getProject().getTape().getPageSize(), KGraphicSize(800, 600));
}

// Refused names and pages make no folder and keep the project in hand.
TEST_F(CommandsTest, NewProjectRefusals)
{
    ASSERT_TRUE(actions().handleProjectDialog(*projectDialog("newDocument", folder, "First")));
    TumbalProject* before = &actions().getProject();
    const std::string firstBytes = bytesOf(folder / "First" / "First.TPD");
    // Each case breaks one rule and keeps the rest valid, so its text can have only one cause. The
    // sizes lie just past the 1024x768 screen: 1025 is one too wide and 769 one too high. A height
    // of 0 is refused with the same text as a page that is too large.
    struct Case {
        const char* what;
        const char* name;
        int32_t w, h;
        const char* text;
    } cases[] = {
        { "too wide", "Wide", 1025, 768,
            "This document's resolution (1025x768) exceeds screen resolution (1024x768); this document cannot be "
            "opened." },
        { "too high", "High", 640, 769,
            "This document's resolution (640x769) exceeds screen resolution (1024x768); this document cannot be "
            "opened." },
        { "no pixels", "Flat", 640, 0,
            "This document's resolution (640x0) exceeds screen resolution (1024x768); this document cannot be "
            "opened." },
        { "parent", "..", 640, 480, "This name cannot be used for a project: \"..\"" },
        { "separator", "a/b", 640, 480, "This name cannot be used for a project: \"a/b\"" },
        { "empty", "", 640, 480, "This name cannot be used for a project: \"\"" },
        { "existing", "First", 640, 480, "A project of this name exists already: \"First\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the command, so a folder left behind by a refused one would show as one
        // entry more.
        const auto entries = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
        // A new answerer in each turn, so the single box expected below belongs to this case.
        MessageBoxAnswerer boxes;
        EXPECT_FALSE(actions().handleProjectDialog(*projectDialog("newDocument", folder, c.name, c.w, c.h)));
        // Must stop the test on failure, because the next line reads the first box.
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(&actions().getProject(), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), entries);
    }
    EXPECT_EQ(bytesOf(folder / "First" / "First.TPD"), firstBytes);
    MessageBoxAnswerer boxes;
    // An unknown action is turned down without a box and without a folder.
    EXPECT_FALSE(actions().handleProjectDialog(*projectDialog("somethingElse", folder, "Other")));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(fs::exists(folder / "Other"));
}

// Full screen adapts the display mode: a new page is not checked, an opened
// one must fit a mode the screen offers.
TEST_F(CommandsTest, FullScreenChecksPagesAgainstTheDisplayModes)
{
    actions().setEditingWindowMode(2);
    // 2000x1000 is larger than the 1024x768 screen from SetUp, so this succeeds only because a new
    // page is not checked in this mode.
    ASSERT_TRUE(actions().handleProjectDialog(*projectDialog("newDocument", folder, "Huge", 2000, 1000)));
    TumbalProject* before = &actions().getProject();
    const fs::path fits = savedProject(folder, "Fits", {}, 700, 500);
    EXPECT_TRUE(actions().openProject(*ref(fits)));
    before = &actions().getProject();
    MessageBoxAnswerer boxes;
    // The file made above without complaint is refused when opened. The 700x500 page found a
    // display mode; for 2000x1000 there is none, and the text then gives 0x0 as the screen size.
    EXPECT_FALSE(actions().openProject(*ref(folder / "Huge" / "Huge.TPD")));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
        "This document's resolution (2000x1000) exceeds screen resolution (0x0); this document cannot be opened.");
    EXPECT_EQ(&actions().getProject(), before);
}

// Save As takes the Media folder along, files and folders; the old place
// stays as it was.
TEST_F(CommandsTest, SaveAsCopiesTheMediaAndMovesTheProject)
{
    const fs::path old = savedProject(folder, "Old", { "Drum.WAV" });
    // No element names this file, so its copy shows that the whole Media folder is taken along and
    // not just the files the tape refers to.
    writeFile(folder / "Old" / "Media" / "Sub" / "Deep.BMP", "deep");
    ASSERT_TRUE(actions().openProject(*ref(old)));
    const std::string oldBytes = bytesOf(old);
    // Marked so that the cleared flag checked further down can only come from the Save As.
    actions().getProject().getTape().markModified();
    fs::create_directories(folder / "Elsewhere");
    ASSERT_TRUE(actions().handleProjectDialog(*projectDialog("saveProjectAs", folder / "Elsewhere", "Copy")));
    const fs::path now = folder / "Elsewhere" / "Copy";
    EXPECT_TRUE(fs::is_regular_file(now / "Copy.TPD"));
    EXPECT_EQ(bytesOf(now / "Media" / "Drum.WAV"), "bytes of Drum.WAV");
    EXPECT_EQ(bytesOf(now / "Media" / "Sub" / "Deep.BMP"), "deep");
    EXPECT_EQ(bytesOf(old), oldBytes);
    TumbalProject& p = actions().getProject();
    // The project in hand now belongs to the new place; getFileName() gives the name without
    // ".TPD".
    EXPECT_EQ(p.getFileReference().getPath().getFileName(), KString("Copy"));
    EXPECT_FALSE(p.getTape().hasFlag(Tape::kModified));
    // Saving to its own place again is no clash.
    EXPECT_TRUE(actions().handleProjectDialog(*projectDialog("saveProjectAs", folder / "Elsewhere", "Copy")));
}

// A Media folder that cannot be copied leaves the project where it was.
TEST_F(CommandsTest, SaveAsWithoutTheMediaSavesNothing)
{
    const fs::path old = savedProject(folder, "Old", { "Drum.WAV" });
    ASSERT_TRUE(actions().openProject(*ref(old)));
    // A folder where the file should go stops the copy, also for root.
    fs::create_directories(folder / "Locked" / "Copy" / "Media" / "Drum.WAV");
    MessageBoxAnswerer boxes;
    EXPECT_FALSE(actions().handleProjectDialog(*projectDialog("saveProjectAs", folder / "Locked", "Copy")));
    // The document must not appear when the media failed, or a project without its media would
    // stand at the new place.
    EXPECT_FALSE(fs::exists(folder / "Locked" / "Copy" / "Copy.TPD"));
    EXPECT_EQ(actions().getProject().getFileReference().getPath().getFileName(), KString("Old"));
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

// A Save As killed while it copies the media leaves nothing at the new
// place, and the same Save As afterwards succeeds and clears the leftover.
TEST_F(CommandsTest, SaveAsKilledMidwayLeavesNothingAndTheRetrySucceeds)
{
    const fs::path old = savedProject(folder, "Old", { "Drum.WAV" });
    {
        // Big enough that the copy is still under way when the child is
        // killed.
        std::ofstream big(folder / "Old" / "Media" / "Big.AVI", std::ios::binary);
        // Seeking to 256 << 20, which is 268435456, and writing one byte there gives a file of
        // 268435457 bytes without writing out the rest. The enclosing block closes it before the
        // project is opened.
        big.seekp(256 << 20);
        big.put('x');
    }
    ASSERT_TRUE(actions().openProject(*ref(old)));
    const fs::path place = folder / "Elsewhere";
    fs::create_directories(place);
    // The watch is in place before the fork, so the child's first folder cannot be missed.
    // IN_CREATE reports entries made directly in the watched folder.
    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, place.c_str(), IN_CREATE), 0);

    // The child gets its own copy of the open project, so the killed Save As changes nothing in
    // the parent's memory, and the parent can repeat the command from the same state.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, which skips destructors and the fixture's TearDown; otherwise it
    // would go on running the tests as a second process.
    if (child == 0) {
        actions().handleProjectDialog(*projectDialog("saveProjectAs", place, "Copy"));
        ::_exit(0);
    }
    // Killed as soon as the Save As made its first folder there.
    pollfd ready { watch, POLLIN, 0 };
    // Waits 60000 ms at most. The result is checked only after the kill and the wait, so a timeout
    // does not leave the child running.
    const int seen = ::poll(&ready, 1, 60000);
    ::kill(child, SIGKILL);
    int status = 0;
    // Once the child has been waited for, it can write nothing more, and the folder checks below
    // see a settled state.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(watch);
    ASSERT_EQ(seen, 1);
    // A child that reached _exit had finished its Save As, and the test would then say nothing
    // about an interrupted one.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the Save As ended before it was killed";

    // The child had already made an entry in this folder, yet none named "Copy": the final name
    // must not show before the copy is complete.
    EXPECT_FALSE(fs::exists(place / "Copy"));
    MessageBoxAnswerer boxes;
    ASSERT_TRUE(actions().handleProjectDialog(*projectDialog("saveProjectAs", place, "Copy")));
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(fs::is_regular_file(place / "Copy" / "Copy.TPD"));
    EXPECT_EQ(fs::file_size(place / "Copy" / "Media" / "Big.AVI"), (256u << 20) + 1);
    std::vector<std::string> there;
    for (const auto& entry : fs::directory_iterator(place))
        there.push_back(entry.path().filename().string());
    // Lists the whole parent folder, so anything the killed run left beside the new project would
    // be found here.
    EXPECT_EQ(there, std::vector<std::string> { "Copy" });
    // Looks through all levels of the finished project for names that contain ".part".
    for (const auto& entry : fs::recursive_directory_iterator(place / "Copy"))
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
}

// A folder of the name with something in it is not taken over.
TEST_F(CommandsTest, SaveAsIntoAFolderThatHoldsFilesSavesNothing)
{
    const fs::path old = savedProject(folder, "Old", { "Drum.WAV" });
    ASSERT_TRUE(actions().openProject(*ref(old)));
    writeFile(folder / "Taken" / "Copy" / "notes.txt", "mine");
    MessageBoxAnswerer boxes;
    EXPECT_FALSE(actions().handleProjectDialog(*projectDialog("saveProjectAs", folder / "Taken", "Copy")));
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(bytesOf(folder / "Taken" / "Copy" / "notes.txt"), "mine");
    EXPECT_FALSE(fs::exists(folder / "Taken" / "Copy" / "Copy.TPD"));
    std::vector<std::string> there;
    for (const auto& entry : fs::directory_iterator(folder / "Taken"))
        there.push_back(entry.path().filename().string());
    // Beside the folder that was already there, the refused command must leave nothing of its own.
    EXPECT_EQ(there, std::vector<std::string> { "Copy" });
    EXPECT_EQ(actions().getProject().getFileReference().getPath().getFileName(), KString("Old"));
}

// Yes for a project never saved asks for its place at once and saves
// there; the answer is Yes only when it was saved.
TEST_F(CommandsTest, YesForANeverSavedProjectRunsSaveAs)
{
    ASSERT_TRUE(actions().handleProjectDialog(*projectDialog("newDocument", folder, "Seed")));
    TumbalProjectPtr fresh(new TumbalProject());
    // This project lives only in memory and has no document on disk, so saving it needs a place
    // first.
    actions().setProject(*fresh);
    // There must be changes, or there would be nothing to ask about.
    fresh->getTape().markModified();
    MessageBoxAnswerer boxes(MessageBoxButton::Yes);
    // The chosen file gives the project its name and parent folder: folder/Saved.TPD becomes
    // folder/Saved/Saved.TPD with a Media folder next to it.
    DialogAnswerer dialogs(DialogAnswerer::Answer { true, (folder / "Saved.TPD").string() });
    EXPECT_EQ(actions().askSaveProjectChanges(), kAskYes);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].kind, platform::StandardDialogKind::SaveFile);
    EXPECT_TRUE(fs::is_regular_file(folder / "Saved" / "Saved.TPD"));
    EXPECT_TRUE(fs::is_directory(folder / "Saved" / "Media"));
    // Checked through the test's own pointer, so it is this same project object that was saved.
    EXPECT_FALSE(fresh->getTape().hasFlag(Tape::kModified));
}

TEST_F(CommandsTest, NewAndOpenStopOnCancelAndGoOnOtherwise)
{
    const fs::path story = savedProject(folder, "Story", {});
    ASSERT_TRUE(actions().openProject(*ref(story)));
    TumbalProject* before = &actions().getProject();
    // Makes the commands below ask about the changes, which gives the answers Cancel and No their
    // effect.
    actions().getProject().getTape().markModified();
    {
        MessageBoxAnswerer boxes(MessageBoxButton::Cancel);
        DialogAnswerer dialogs(DialogAnswerer::Answer { true, (folder / "New.TPD").string() });
        EXPECT_FALSE(actions().newProject());
        EXPECT_FALSE(actions().openProjectCommand());
        // The question comes before the file dialog, so after Cancel neither command gets as far
        // as asking for a file.
        EXPECT_TRUE(dialogs.requests().empty());
        EXPECT_EQ(&actions().getProject(), before);
    }
    {
        MessageBoxAnswerer boxes(MessageBoxButton::No);
        DialogAnswerer dialogs(DialogAnswerer::Answer { true, (folder / "New.TPD").string() });
        EXPECT_TRUE(actions().newProject());
        EXPECT_TRUE(fs::is_regular_file(folder / "New" / "New.TPD"));
        EXPECT_NE(&actions().getProject(), before);
        // The file dialog offers no page size, so a project made this way gets 640x480.
        EXPECT_EQ(actions().getProject().getTape().getPageSize(), KGraphicSize(640, 480));
    }
    {
        MessageBoxAnswerer boxes(MessageBoxButton::No);
        // A separate answerer for this block, so the one request counted below is the open
        // command's.
        DialogAnswerer dialogs(DialogAnswerer::Answer { true, story.string() });
        EXPECT_TRUE(actions().openProjectCommand());
        ASSERT_EQ(dialogs.requests().size(), 1u);
        EXPECT_EQ(dialogs.requests()[0].title, "Open Project:");
        EXPECT_EQ(actions().getProject().getFileReference().getPath().getFileName(), KString("Story"));
    }
}

// Inserted media take free names in the current Media folder; no file of
// it is replaced, and the inserted elements name the copies.
TEST_F(CommandsTest, InsertProjectNumbersClashingMedia)
{
    const fs::path here = savedProject(folder, "Here", { "Drum.WAV", "Drum-2.WAV" });
    const fs::path there = savedProject(folder / "Other", "There", { "Drum.WAV", "Bell.WAV" });
    ASSERT_TRUE(actions().openProject(*ref(here)));
    // Moves past the two elements already there, so the inserted ones follow them in the expected
    // list.
    actions().getProject().getTape().goToPosition(2);
    DialogAnswerer dialogs(DialogAnswerer::Answer { true, there.string() });
    MessageBoxAnswerer boxes;
    ASSERT_TRUE(actions().insertProject());
    EXPECT_TRUE(boxes.boxes().empty());
    const fs::path media = folder / "Here" / "Media";
    EXPECT_EQ(bytesOf(media / "Drum.WAV"), "bytes of Drum.WAV");
    EXPECT_EQ(bytesOf(media / "Drum-2.WAV"), "bytes of Drum-2.WAV");
    // Drum.WAV and Drum-2.WAV are both taken here, so the incoming Drum.WAV gets 3 as the first
    // free number, while Bell.WAV clashes with nothing and keeps its name.
    EXPECT_EQ(bytesOf(media / "Drum-3.WAV"), "bytes of Drum.WAV");
    EXPECT_EQ(bytesOf(media / "Bell.WAV"), "bytes of Bell.WAV");
    const std::vector<std::string> expected = { "Drum.WAV", "Drum-2.WAV", "Drum-3.WAV", "Bell.WAV" };
    // The third probe was stored as "Drum.WAV" and has to name its numbered copy now; otherwise it
    // would use the other project's sound.
    EXPECT_EQ(probeMedia(), expected);
    EXPECT_TRUE(actions().getProject().getTape().hasFlag(Tape::kModified));
}

// A media file that cannot be copied is named in an alert and its element
// keeps its reference; a larger page is refused whole.
TEST_F(CommandsTest, InsertProjectFailures)
{
    const fs::path here = savedProject(folder, "Here", {}, 640, 480);
    const fs::path there = savedProject(folder / "Other", "There", { "Gone.WAV", "Bell.WAV" });
    // Removed after the save, so the document still names a file that is no longer there.
    fs::remove(folder / "Other" / "There" / "Media" / "Gone.WAV");
    // One side is enough for a refusal: 800 is wider than the current 640, though the height is
    // the same.
    const fs::path big = savedProject(folder / "Big", "Big", {}, 800, 480);
    ASSERT_TRUE(actions().openProject(*ref(here)));
    {
        MessageBoxAnswerer boxes;
        EXPECT_FALSE(actions().insertProjectFile(*ref(big)));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text,
            "This document's resolution (800x480) exceeds current resolution (640x480); this document cannot be "
            "imported");
        // The refusal comes before any element has reached the tape.
        EXPECT_EQ(actions().getProject().getTape().getSize(), 0);
    }
    MessageBoxAnswerer boxes;
    // A missing media file does not fail the insert: the answer is true, both elements arrive, and
    // one box names the file.
    ASSERT_TRUE(actions().insertProjectFile(*ref(there)));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "These media files could not be copied into the project: Gone.WAV");
    const std::vector<std::string> expected = { "Gone.WAV", "Bell.WAV" };
    EXPECT_EQ(probeMedia(), expected);
    EXPECT_FALSE(fs::exists(folder / "Here" / "Media" / "Gone.WAV"));
    EXPECT_TRUE(fs::exists(folder / "Here" / "Media" / "Bell.WAV"));
}

// The story's actors come from the actor files of its "Media" folder, at
// opening and after an insert brought more; other files are left alone.
TEST_F(CommandsTest, OpeningAndInsertingLoadTheMediaFoldersActors)
{
    // The name of the first sequence marks whose actor it is, since both files are called
    // Hero.ACT. The ASSERT inside leaves only the lambda, not the test.
    auto saveActor = [&](const fs::path& File, const char* Movement) {
        ActorPtr actor(new Actor());
        actor->getSequenceAt(0).setName(KString(Movement));
        fs::create_directories(File.parent_path());
        ASSERT_TRUE(actor->save(*ref(File)));
    };
    const fs::path here = savedProject(folder, "Here", {});
    saveActor(folder / "Here" / "Media" / "Hero.ACT", "Walk");
    writeFile(folder / "Here" / "Media" / "Notes.txt", "not an actor");

    // A story whose action names its own Hero, whose file clashes with ours.
    const fs::path there = savedProject(folder / "Other", "There", {});
    saveActor(folder / "Other" / "There" / "Media" / "Hero.ACT", "Jump");
    {
        // The stored project is loaded, given one action and saved to the same place; the block
        // ends before the commands run, so they see only the file.
        TumbalProjectPtr p(new TumbalProject());
        ASSERT_TRUE(p->load(*ref(there)));
        ActorActionPtr enter(new ActorAction());
        enter->setActorName(KString("Hero"));
        enter->setKind(ActorAction::kEnter);
        p->getTape().insertTapeObject(*enter);
        ASSERT_TRUE(p->save(*ref(there)));
    }

    MessageBoxAnswerer boxes;
    ASSERT_TRUE(actions().openProject(*ref(here)));
    Tape& tape = actions().getProject().getTape();
    ActorPtr found;
    // One actor, although the folder holds two files: Notes.txt is passed over.
    ASSERT_EQ(tape.getActorList().getSize(), 1);
    ASSERT_TRUE(tape.findActor(KString("Hero"), found));
    EXPECT_EQ(str(found->getSequenceAt(0).getName()), "Walk");
    // Loading an actor does not put it on show.
    EXPECT_FALSE(found->isVisible());

    // Both Media folders have a Hero.ACT, so the incoming actor becomes "Hero-2", and the inserted
    // action must follow that name or it would address the Hero already here. The tape reference
    // taken above stays in use, as an insert keeps the current project.
    ASSERT_TRUE(actions().insertProjectFile(*ref(there)));
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_EQ(tape.getSize(), 1);
    // The cast to a reference throws if the element is of another type, which ends the test at
    // this point.
    auto& inserted = dynamic_cast<ActorAction&>(tape.getTapeObjectAt(0));
    EXPECT_EQ(str(inserted.getActorName()), "Hero-2");
    ASSERT_EQ(tape.getActorList().getSize(), 2);
    ASSERT_TRUE(tape.findActor(KString("Hero-2"), found));
    EXPECT_EQ(str(found->getSequenceAt(0).getName()), "Jump");
    // The actor that was here first keeps its own movement, so the insert did not overwrite it.
    ASSERT_TRUE(tape.findActor(KString("Hero"), found));
    EXPECT_EQ(str(found->getSequenceAt(0).getName()), "Walk");
}

// A damaged actor file is reported by the actor and left out; the story
// opens with the others.
TEST_F(CommandsTest, ADamagedActorFileIsLeftOutOfTheStory)
{
    const fs::path here = savedProject(folder, "Here", {});
    writeFile(folder / "Here" / "Media" / "Broken.ACT", "TUAC but nothing after");
    // Answers any box the damaged file brings up; how many there are is not checked.
    MessageBoxAnswerer boxes;
    ASSERT_TRUE(actions().openProject(*ref(here)));
    // The folder's only actor file is the damaged one, so the list stays empty while the project
    // itself still has its tape.
    EXPECT_EQ(actions().getProject().getTape().getActorList().getSize(), 0);
    EXPECT_TRUE(actions().getProject().hasTape());
}

}
