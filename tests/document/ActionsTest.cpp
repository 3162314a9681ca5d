/*
 * Exercises opening and saving of projects on real files, with message boxes and file dialogs
 * answered by prepared replies. Document bytes are built in memory, written to the test folder and
 * opened through TumbalActions; the tape is then marked modified by hand so that a save has
 * something to do. Helpers change the file behind the project's back, and the tests compare the
 * answer, the box text, the bytes on disk and the modified flag. The last two tests are a pair:
 * one starts this same executable as a second process that runs the other, and they meet through a
 * pipe, a file lock and a log.
 */
#include "document/ProjectBytes.h"

#include "app/document/TumbalActions.h"
#include "kernel/KNativeOS.h"
#include "platform/Screen.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "ui/KDialogHandler.h"
#include "support/MessageBoxAnswerer.h"
#include "support/DesktopServer.h"
#include "app/document/TumbalProject.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace tapebytes;
using platform::MessageBoxButton;
using desktoptest::environmentWith;
using desktoptest::spawn;
using desktoptest::waitForExit;

namespace {

// Creates the actions after the tape fixture is up and destroys them before it goes down, so the
// current project is gone before the base cleans up. The forced screen size is reset as well,
// because it would otherwise last into the next test.
class ActionsTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        TumbalActions::createTumbalActions();
    }
    void TearDown() override
    {
        TumbalActions::destroyTumbalActions();
        platform::setScreenSizeForTest(0, 0);
        TapeFixture::TearDown();
    }
    // Writes the bytes under the given name in the test folder and returns a reference to that
    // path. An existing file is truncated, so a loop can reuse one name.
    KFileReferencePtr documentWith(const char* name, const Bytes& bytes)
    {
        const std::filesystem::path p = folder / name;
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the buffered bytes, so the whole document is on disk before a test opens
        // it.
        out.close();
        KPath path;
        path.setFromNativeString(KString(p.string().c_str()));
        return KFileReferencePtr(new KFileReference(path));
    }
    TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
};

TEST_F(ActionsTest, OpenedProjectBecomesCurrentAtItsSavedPosition)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape(2)));
    ASSERT_TRUE(actions().openProject(*file));
    Tape& tape = actions().getProject().getTape();
    // The position comes from the file, and restoring it must not count as a change.
    EXPECT_EQ(tape.getPosition(), 2);
    EXPECT_FALSE(tape.hasFlag(Tape::kModified));
}

// A refused page leaves the project that was current before.
TEST_F(ActionsTest, PagesTheScreenCannotShowAreRefused)
{
    platform::setScreenSizeForTest(800, 600);
    KFileReferencePtr first = documentWith("First.TPD", projectDocument(storyTape(), 3, true, 640, 480));
    ASSERT_TRUE(actions().openProject(*first));
    // The address is kept because the very same project object has to remain current after each
    // refusal.
    TumbalProject* before = &actions().getProject();
    // The limits are inclusive: 600 rows and 800 columns pass, so the first row fails on width
    // alone and the second on a single extra line. Sizes of zero or less are reported as a bad
    // file and not as too large.
    struct Case {
        const char* what;
        int16_t w, h;
        const char* text;
    } cases[] = {
        { "too wide", 1024, 600,
            "This document's resolution (1024x600) exceeds screen resolution (800x600); this document cannot be opened." },
        { "too high", 800, 601,
            "This document's resolution (800x601) exceeds screen resolution (800x600); this document cannot be opened." },
        { "no pixels", 0, 480, "This file is not a Tessuma Document File!" },
        { "negative", 640, -3, "This file is not a Tessuma Document File!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new answerer for each case, so the count of 1 covers this open alone.
        MessageBoxAnswerer boxes;
        KFileReferencePtr file = documentWith("Big.TPD", projectDocument(storyTape(), 3, true, c.w, c.h));
        EXPECT_FALSE(actions().openProject(*file));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(&actions().getProject(), before);
    }
}

TEST_F(ActionsTest, SaveChangesAnswers)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
    ASSERT_TRUE(actions().openProject(*file));
    Tape& tape = actions().getProject().getTape();
    {
        MessageBoxAnswerer boxes;
        // With nothing modified there is no question, and the answer is the same as for a user's
        // No.
        EXPECT_EQ(actions().askSaveProjectChanges(), kAskNo);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    struct Case {
        MessageBoxButton answer;
        int32_t result;
        bool saved;
    } cases[] = { { MessageBoxButton::Cancel, kAskCancel, false }, { MessageBoxButton::No, kAskNo, false },
        { MessageBoxButton::Yes, kAskYes, true } };
    for (const Case& c : cases) {
        // Yes clears the mark, so it is set again for each row. Cancel and No both leave it:
        // declining to save does not make the tape unmodified.
        tape.markModified();
        MessageBoxAnswerer boxes(c.answer);
        EXPECT_EQ(actions().askSaveProjectChanges(), c.result);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Save Changes To \"Story\"?");
        EXPECT_EQ(tape.hasFlag(Tape::kModified), !c.saved);
    }
}

// Yes whose save does not complete answers Cancel, so nothing that asked
// goes on to drop the changes.
TEST_F(ActionsTest, YesWithoutACompleteSaveAnswersCancel)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
    ASSERT_TRUE(actions().openProject(*file));
    actions().getProject().getTape().markModified();
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Passing the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write fail with an error that the save can handle.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without extra rights.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    MessageBoxAnswerer boxes(MessageBoxButton::Yes);
    ErrorRecorder errors;
    // The answer is stored so that the limit and the handler are restored before any expectation
    // runs; a test log written to a file would hit the same 64 bytes.
    const int32_t answer = actions().askSaveProjectChanges();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(answer, kAskCancel);
    EXPECT_TRUE(actions().getProject().getTape().hasFlag(Tape::kModified));

    // A project never saved asks for its place; cancelling that saves
    // nothing.
    TumbalProjectPtr fresh(new TumbalProject());
    actions().setProject(*fresh);
    fresh->getTape().markModified();
    KDialogHandler::createDialogHandler();
    // The newest answerer gets the question while the earlier one still exists, which is why the
    // count is taken from this one.
    MessageBoxAnswerer more(MessageBoxButton::Yes);
    DialogAnswerer cancelled;
    EXPECT_EQ(actions().askSaveProjectChanges(), kAskCancel);
    KDialogHandler::destroyDialogHandler();
    ASSERT_EQ(more.boxes().size(), 1u);
    // The question carries no name, because a project that was never saved has none yet.
    EXPECT_EQ(more.boxes()[0].text, "Save Changes?");
    ASSERT_EQ(cancelled.requests().size(), 1u);
    EXPECT_TRUE(fresh->getTape().hasFlag(Tape::kModified));
}

// A file that cannot be opened gives an empty result and no failure.
Bytes fileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites in place: an existing file keeps its identity and loses its old contents.
void writeBytes(const std::filesystem::path& p, const Bytes& bytes)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// If the call fails, the expectation is recorded and a zeroed structure is returned, so the caller
// carries on. The struct keyword is needed because stat is also the name of a function.
struct stat statOf(const std::filesystem::path& p)
{
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    return st;
}

// Sets access and modification time alike, to the nanosecond. It returns void because ASSERT needs
// that.
void setModified(const std::filesystem::path& p, const timespec& t)
{
    const timespec times[2] = { t, t };
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

// Two editors on one story: what the other one's save may look like on
// disk, each time with the same story of another position.
const Bytes othersStory = projectDocument(storyTape(2));

void grown(const std::filesystem::path& p)
{
    // The sixteen extra bytes make the file longer than the story's own document.
    writeBytes(p, cat({ othersStory, Bytes(16, 0) }));
}

// Same size and contents of the same length; only the time tells.
void rewrittenLater(const std::filesystem::path& p)
{
    // Read before the write, which would set a new time.
    timespec t = statOf(p).st_mtim;
    Bytes same = fileBytes(p);
    // Flipping the lowest bit of the last byte changes the contents and keeps the length.
    same[same.size() - 1] ^= 1;
    writeBytes(p, same);
    // One nanosecond is enough to differ. The remainder keeps the field within its valid range:
    // 999999999 becomes 0, which is still another time.
    t.tv_nsec = (t.tv_nsec + 1) % 1000000000;
    setModified(p, t);
}

// A new file renamed over the old one, as safe saves do, with the old one's
// size and time: only its identity differs.
void replacedAlike(const std::filesystem::path& p)
{
    const struct stat before = statOf(p);
    Bytes same = fileBytes(p);
    same[same.size() - 1] ^= 1;
    const std::filesystem::path fresh = p.string() + ".new";
    // The old file still exists while this one is written, so the two cannot have the same inode
    // number. Deleting first could let the number be used again.
    writeBytes(fresh, same);
    // Set before the rename, which keeps the modification time of the file it moves.
    setModified(fresh, before.st_mtim);
    std::filesystem::rename(fresh, p);
    const struct stat after = statOf(p);
    // Confirms the setup itself: equal size and another inode, or the case would not test what it
    // claims.
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_NE(after.st_ino, before.st_ino);
}

const char* const changedText = "The document \"Story\" was changed on disk since it was opened or last saved "
                                "here.\n\nYes replaces it, No saves the project under another name, Cancel saves "
                                "nothing.";

TEST_F(ActionsTest, SavingOverADocumentChangedOnDiskAsksFirst)
{
    struct Case {
        const char* what;
        void (*change)(const std::filesystem::path&);
    };
    const Case cases[] = {
        { "grown", grown },
        { "rewritten, same size, later time", rewrittenLater },
        { "replaced by a file of the same size and time", replacedAlike },
    };
    const std::filesystem::path document = folder / "Story.TPD";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes and opens the document anew, so what the project remembers about the
        // file comes from this round and not from the last save.
        KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
        ASSERT_TRUE(actions().openProject(*file));
        Tape& tape = actions().getProject().getTape();
        tape.markModified();
        c.change(document);
        // Taken after the change and before the save, so it shows whether the other editor's bytes
        // survive Cancel and are gone after Yes.
        const Bytes theirs = fileBytes(document);

        MessageBoxAnswerer cancelled(MessageBoxButton::Cancel);
        EXPECT_FALSE(actions().saveProject());
        ASSERT_EQ(cancelled.boxes().size(), 1u);
        EXPECT_EQ(cancelled.boxes()[0].text, changedText);
        EXPECT_EQ(cancelled.boxes()[0].buttons, platform::MessageBoxButtons::YesNoCancel);
        EXPECT_EQ(fileBytes(document), theirs);
        EXPECT_TRUE(tape.hasFlag(Tape::kModified));

        MessageBoxAnswerer replaced(MessageBoxButton::Yes);
        EXPECT_TRUE(actions().saveProject());
        EXPECT_EQ(replaced.boxes().size(), 1u);
        EXPECT_NE(fileBytes(document), theirs);
        EXPECT_FALSE(tape.hasFlag(Tape::kModified));

        // The file is now this project's own save: saving again asks nothing.
        tape.markModified();
        // Cancel is prepared on purpose: if a question did come up, the save would fail too.
        MessageBoxAnswerer again(MessageBoxButton::Cancel);
        EXPECT_TRUE(actions().saveProject());
        EXPECT_TRUE(again.boxes().empty());
    }
}

TEST_F(ActionsTest, NoToAChangedDocumentSavesUnderAnotherName)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
    ASSERT_TRUE(actions().openProject(*file));
    actions().getProject().getTape().markModified();
    grown(folder / "Story.TPD");
    KDialogHandler::createDialogHandler();
    MessageBoxAnswerer boxes(MessageBoxButton::No);
    // Answers the file dialog with a confirmed path in the test folder.
    DialogAnswerer saveAs({ true, (folder / "Copy.TPD").string() });
    // The result is kept so that the dialog handler is destroyed before the checks.
    const bool saved = actions().saveProject();
    KDialogHandler::destroyDialogHandler();
    EXPECT_TRUE(saved);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, changedText);
    EXPECT_EQ(saveAs.requests().size(), 1u);
    // The other editor's save stays; this project is now the copy.
    EXPECT_EQ(fileBytes(folder / "Story.TPD"), cat({ othersStory, Bytes(16, 0) }));
    // Saving as Copy.TPD puts the document in a new folder of that name, Copy/Copy.TPD, and the
    // project's file name is then given without the extension.
    EXPECT_TRUE(std::filesystem::exists(folder / "Copy" / "Copy.TPD"));
    EXPECT_EQ(actions().getProject().getFileReference().getPath().getFileName(), KString("Copy"));
    EXPECT_FALSE(actions().getProject().getTape().hasFlag(Tape::kModified));
}

TEST_F(ActionsTest, AnUnchangedDocumentIsSavedWithoutAQuestion)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
    ASSERT_TRUE(actions().openProject(*file));
    Tape& tape = actions().getProject().getTape();
    MessageBoxAnswerer boxes(MessageBoxButton::Cancel);
    // The second round matters: the first save changes the file itself, and the project must
    // recognise that state as its own.
    for (int i = 0; i < 2; ++i) {
        tape.markModified();
        EXPECT_TRUE(actions().saveProject());
    }
    // Gone from disk: nothing there is lost by writing it again.
    std::filesystem::remove(folder / "Story.TPD");
    tape.markModified();
    EXPECT_TRUE(actions().saveProject());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "Story.TPD"));
}


// These environment variables carry the paths to the second process. The document's variable is
// also the switch: when it is unset, the other editor's test skips itself.
constexpr const char* kRaceDocument = "KELVARO_TEST_RACE_DOCUMENT";
constexpr const char* kRaceGo = "KELVARO_TEST_RACE_GO";
constexpr const char* kRaceLog = "KELVARO_TEST_RACE_LOG";

// Whether pid waits for a lock of its own in /proc/locks.
bool waitsForALock(pid_t Pid)
{
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream words(line);
        // A waiting entry reads like "3: -> POSIX ADVISORY WRITE 4711 ...", so the sixth word is
        // the waiting process, despite the variable's name. A granted lock has its kind in place
        // of the arrow and is passed over.
        std::string number, arrow, kind, advisory, mode;
        pid_t holder = 0;
        if (words >> number >> arrow && arrow == "->" && words >> kind >> advisory >> mode >> holder && holder == Pid)
            return true;
    }
    return false;
}

// The other editor saves the moment this one has checked the document and
// is about to replace it. Its save must wait for the replace and then ask;
// slipping in between, it would be replaced unasked and its work lost.
TEST_F(ActionsTest, AnotherEditorsSaveCannotSlipBetweenTheCheckAndTheReplace)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
    ASSERT_TRUE(actions().openProject(*file));
    const std::filesystem::path go = folder / "go", log = folder / "other.log";
    // Opening a named pipe for writing blocks until a reader opens it, which makes it a meeting
    // point for the two processes.
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Runs this executable again, filtered to the one test that plays the other editor, with the
    // paths in its environment.
    const pid_t other = spawn({ self, "--gtest_filter=ActionsTest.OtherEditorSavesOnceWhenTold" },
        environmentWith({ std::string(kRaceDocument) + "=" + (folder / "Story.TPD").string(),
            std::string(kRaceGo) + "=" + go.string(), std::string(kRaceLog) + "=" + log.string() }));
    ASSERT_GT(other, 0);

    bool otherSavedMeanwhile = false;
    // The hook runs inside saveProject and captures this test's locals by reference, so it has to
    // be removed before they go out of scope.
    TumbalProject::setReplaceHookForTest([&] {
        // Opening the pipe waits for the other editor to have its project
        // open; then it is told to save.
        { std::ofstream(go) << "go\n"; }
        // Limits the polling to 60 seconds. It ends early in two ways: the log exists, so the
        // other save got through, or the other process is seen waiting for a lock, so this save
        // may go on.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            if (std::filesystem::exists(log)) {
                otherSavedMeanwhile = true;
                return;
            }
            if (waitsForALock(other))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    actions().getProject().getTape().markModified();
    MessageBoxAnswerer boxes(MessageBoxButton::Cancel);
    const bool saved = actions().saveProject();
    TumbalProject::setReplaceHookForTest({});
    EXPECT_TRUE(saved);
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(otherSavedMeanwhile);
    // Waiting for the exit also means that the log is complete before it is read. An exit code of
    // 0 says the other process's own assertions held.
    EXPECT_EQ(waitForExit(other, std::chrono::seconds(60)), 0);
    std::ifstream told(log);
    std::string line;
    std::getline(told, line);
    // The other editor was asked once, because the replace had changed the document by then, and
    // its prepared Cancel saved nothing.
    EXPECT_EQ(line, "asked 1 saved 0");
}

// Runs only as the other editor of the test above.
TEST_F(ActionsTest, OtherEditorSavesOnceWhenTold)
{
    const char* document = std::getenv(kRaceDocument);
    if (!document)
        GTEST_SKIP() << "the other editor of the save race";
    KPath path;
    path.setFromNativeString(KString(document));
    KFileReferencePtr file(new KFileReference(path));
    // The project is opened before the pipe, since opening the pipe tells the first process that
    // this one is ready.
    ASSERT_TRUE(actions().openProject(*file));
    std::string word;
    { std::ifstream(std::getenv(kRaceGo)) >> word; }
    // Reached only once the word has arrived, when the first process is between its check and its
    // replace.
    actions().getProject().getTape().markModified();
    MessageBoxAnswerer boxes(MessageBoxButton::Cancel);
    const bool saved = actions().saveProject();
    // Written under another name and then renamed, because the first process looks only for the
    // log's existence and must not find it half written.
    const std::string temporary = std::string(std::getenv(kRaceLog)) + ".part";
    { std::ofstream(temporary) << "asked " << boxes.boxes().size() << " saved " << saved << "\n"; }
    std::filesystem::rename(temporary, std::getenv(kRaceLog));
}

}
