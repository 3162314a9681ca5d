/*
 * Checks saving and loading of a project against document bytes built by hand, on real files in a
 * folder of the test's own. A save is compared byte for byte; a load is judged by the tape it
 * gives, the message boxes it raises and the project's file reference. Loads that fail at first
 * wait before a second try, so those tests put in a clock that moves whenever it is read. That
 * clock's state lives in globals, which a test has to set before it installs the clock.
 */
#include "document/ProjectBytes.h"

#include "app/document/TumbalProject.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/WaitObject.h"
#include "core/KDirectory.h"
#include "platform/Clock.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace tapebytes;

namespace {

// Every reading of the clock moves it on, so that the one-second retry of
// an unreadable document passes without sleeping.
uint32_t now = 0;
// At 50 ticks a reading, a wait of 1000 ticks is over after about twenty readings.
uint32_t movingTicks() { return now += 50; }

// While the load waits before its second try, the document is mended: the
// clock that the wait reads puts the good bytes in place.
std::filesystem::path* mendPath = nullptr;
// Both pointers are borrowed from the running test, so what they point to must last as long as the
// load does.
const Bytes* mendBytes = nullptr;
uint32_t mendingTicks()
{
    if (mendPath && mendBytes) {
        std::ofstream out(*mendPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(mendBytes->data()), std::streamsize(mendBytes->size()));
        // Clearing the path makes the mending happen once; later readings just move the time on.
        mendPath = nullptr;
    }
    return now += 50;
}

class ProjectTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        projectFolder = folder / "Story";
        std::filesystem::create_directories(projectFolder);
        document = projectFolder / "Story.TPD";
    }
    void TearDown() override
    {
        // The tick source is global to the process, so the test's clock is taken out before the
        // next test starts.
        platform::setTickSource(nullptr);
        ::chmod(projectFolder.c_str(), 0755);
        TapeFixture::TearDown();
    }
    static KFileReferencePtr reference(const std::filesystem::path& p)
    {
        KPath path;
        path.setFromNativeString(KString(p.string().c_str()));
        return KFileReferencePtr(new KFileReference(path));
    }
    void put(const std::filesystem::path& p, const Bytes& bytes)
    {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static Bytes contents(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::path projectFolder;
    std::filesystem::path document;
};

TEST_F(ProjectTest, SaveWritesTheDocumentAsLaidOut)
{
    TumbalProjectPtr project(new TumbalProject());
    Tape& tape = project->getTape();
    tape.setPageWidth(800);
    tape.setPageHeight(600);
    WaitObjectPtr wait(new WaitObject());
    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(1500);
    tape.insertTapeObject(*wait);
    tape.insertTapeObject(*pause);
    tape.setPosition(1);
    tape.setFlag(Tape::kLooping);
    tape.clearFlag(Tape::kHideMenuBar);
    tape.setFlag(Tape::kHideTools);
    KFileReferencePtr file = reference(document);
    ASSERT_TRUE(project->save(*file));
    // The expected settings word has just the looping and hide-tools bits, so a hide-menu-bar bit
    // left set would show as a difference. Hex text makes a mismatch readable in the test's
    // output.
    EXPECT_EQ(hex(contents(document)),
        hex(projectDocument(storyTape(1, (1 << Tape::kLooping) | (1 << Tape::kHideTools)))));
    EXPECT_FALSE(tape.hasFlag(Tape::kModified));
    EXPECT_TRUE(tape.hasFlag(Tape::kWritten));
    // The project was given no media folder by hand: the save itself sets it, next to the
    // document, and its native path ends in a slash.
    ASSERT_TRUE(project->hasMediaDirectory());
    EXPECT_EQ(std::string(project->getMediaDirectory().getPath().getAsNativeString(0).getText()),
        (projectFolder / "Media").string() + "/");
}

TEST_F(ProjectTest, LoadReadsTheDocumentAndMakesTheMediaFolder)
{
    // The last field counts the message boxes a load may raise: a version 4 document still loads,
    // but with one. Without page size entries the page comes out as 640 by 480.
    struct Case {
        const char* what;
        Bytes bytes;
        int16_t width;
        int16_t height;
        size_t notes;
    } cases[] = {
        { "as saved", projectDocument(storyTape()), 800, 600, 0 },
        { "no page size entries", projectDocument(storyTape(), 3, false), 640, 480, 0 },
        { "version 4", projectDocument(storyTape(), 4), 800, 600, 1 },
        { "position past the end", projectDocument(storyTape(7), 3, true, 1024, 768), 1024, 768, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to make the folder anew; one left by the case before would let the check
        // below pass for nothing.
        std::filesystem::remove_all(projectFolder / "Media");
        put(document, c.bytes);
        MessageBoxAnswerer boxes;
        TumbalProjectPtr project(new TumbalProject());
        KFileReferencePtr file = reference(document);
        ASSERT_TRUE(project->load(*file));
        EXPECT_EQ(boxes.boxes().size(), c.notes);
        EXPECT_TRUE(std::filesystem::is_directory(projectFolder / "Media"));
        Tape& tape = project->getTape();
        ASSERT_EQ(tape.getSize(), 2);
        EXPECT_EQ(tape.getTapeObjectAt(0).getType(), 1);
        EXPECT_EQ(static_cast<TumbalPause&>(tape.getTapeObjectAt(1)).getDuration(), 1500);
        // The tape has two objects, so 2 is the place after the last. A stored position of 7 must
        // be brought back to at most that.
        EXPECT_LE(tape.getPosition(), 2);
        EXPECT_EQ(tape.getPageSize().getWidth(), c.width);
        EXPECT_EQ(tape.getPageSize().getHeight(), c.height);
        EXPECT_TRUE(tape.hasFlag(Tape::kWritten));
        // The tape must point back to the very project that loaded it, not to a copy.
        EXPECT_EQ(&tape.getProject(), &project.getObject());
    }
}

TEST_F(ProjectTest, UnreadableDocumentsKeepThePreviousProjectFile)
{
    now = 1000;
    platform::setTickSource(&movingTicks);
    const Bytes whole = projectDocument(storyTape());
    // The first case changes just the four signature bytes, the second cuts the document at 40
    // bytes, and the third is well formed but has no "Tape" entry. All three end in the same
    // message.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        { "wrong signature", cat({ text("TUDX"), Bytes(whole.begin() + 4, whole.end()) }) },
        { "truncated", Bytes(whole.begin(), whole.begin() + 40) },
        { "no tape", cat({ text("TUDF"), longBE(3), namedBag({ { "DocumentW", { "KVariable", variableLong(1) } } }) }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(document, c.bytes);
        MessageBoxAnswerer boxes;
        ErrorRecorder errors;
        TumbalProjectPtr project(new TumbalProject());
        // The project starts with a reference to another file, so that a failed load which took
        // over the new one would be noticed. The name is compared without its extension.
        KFileReferencePtr earlier = reference(folder / "Earlier.TPD");
        project->setFileReference(*earlier);
        KFileReferencePtr file = reference(document);
        EXPECT_FALSE(project->load(*file));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "This file is not a Tessuma Document File!");
        EXPECT_EQ(project->getFileReference().getPath().getFileName(), KString("Earlier"));
    }
    // A file that does not exist also fails to load, but without a message box, unlike one that is
    // there and cannot be read.
    MessageBoxAnswerer boxes;
    TumbalProjectPtr project(new TumbalProject());
    KFileReferencePtr missing = reference(folder / "Nowhere.TPD");
    EXPECT_FALSE(project->load(*missing));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProjectTest, ADocumentReadableOnlyOnTheRetryLoadsWithoutAWord)
{
    const Bytes good = projectDocument(storyTape());
    // Just the first 30 bytes are on disk, so the first read has to fail.
    put(document, Bytes(good.begin(), good.begin() + 30));
    TumbalProjectPtr project(new TumbalProject());
    KFileReferencePtr file = reference(document);
    MessageBoxAnswerer boxes;
    now = 1000;
    mendPath = &document;
    mendBytes = &good;
    // Reading reads no clock: the first reading is the wait's, after the
    // first read has failed.
    platform::setTickSource(&mendingTicks);
    EXPECT_TRUE(project->load(*file));
    platform::setTickSource(nullptr);
    // Cleared again in case the clock was never read, since the path belongs to this fixture and
    // goes with it.
    mendPath = nullptr;
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(project->getTape().getSize(), 2);
}

// A failed write leaves the old file byte for byte, the tape still marked
// modified and the project where it was, and says so.
TEST_F(ProjectTest, FailedSaveChangesNothing)
{
    put(document, projectDocument(storyTape()));
    TumbalProjectPtr project(new TumbalProject());
    KFileReferencePtr file = reference(document);
    ASSERT_TRUE(project->load(*file));
    const Bytes before = contents(document);
    // The stored position is 1, so moving to 0 makes the tape differ from the file. Without a
    // difference, a save that did go through could leave the same bytes and hide itself.
    project->getTape().setPosition(0);
    project->getTape().markModified();
    // A file size limit stops the write part way, for the superuser too.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // The hard limit stays as it was, because a process without privileges may raise its soft
    // limit again no further than that.
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    MessageBoxAnswerer boxes;
    ErrorRecorder errors;
    // The result is kept and checked later, so that the limit and the signal handler are back in
    // place before a failing check has to write its own output.
    const bool saved = project->save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(contents(document), before);
    EXPECT_TRUE(project->getTape().hasFlag(Tape::kModified));
}

TEST_F(ProjectTest, FailedSaveToANewPlaceKeepsTheProjectWhereItWas)
{
    TumbalProjectPtr project(new TumbalProject());
    project->getTape().markModified();
    MessageBoxAnswerer boxes;
    ErrorRecorder errors;
    // Neither parent folder exists, so the file cannot be created.
    KFileReferencePtr nowhere = reference(folder / "missing-folder" / "deeper" / "Story.TPD");
    EXPECT_FALSE(project->save(*nowhere));
    // The project had no file and no media folder before, and a failed save must not leave it with
    // either.
    EXPECT_FALSE(project->hasFileReference());
    EXPECT_FALSE(project->hasMediaDirectory());
    EXPECT_TRUE(project->getTape().hasFlag(Tape::kModified));
    EXPECT_FALSE(project->getTape().hasFlag(Tape::kWritten));
}

}
