// The speech exceptions dialogs as the user meets them: opened over the
// program's main window, buttons pressed through the native input, the
// one-pair dialog answered while its modal run waits, boxes answered by the
// test. The shared data folder is a fresh one per test.
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ProgramFixture.h"
#include "support/StoredBytes.h"
#include "support/Watchdog.h"

#include "core/KFileSystem.h"
#include "core/KTree.h"
#include "core/KVariable.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "ui/KScreenFit.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KLibraryStartup.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionAddDialog.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "speechextras/KSpeechExceptionsDialog.h"
#include "speechextras/KSpeechExceptionsFile.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KWindowManager.h"
#include "widgets/KWidgetClassBinding.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace programtest;
using namespace storedbytes;
using watchdogtest::Watchdog;
namespace fs = std::filesystem;

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The boxes are compared whole, so these texts must match the dialogs' own wording character for
// character.
constexpr const char* kCannotRead
    = "The speech exceptions file cannot be read. The list starts empty; OK replaces the file.";
constexpr const char* kDamaged
    = "The speech exceptions file is damaged. The list holds the exceptions before the damage.";
constexpr const char* kNotSaved = "The speech exceptions could not be saved. The file is left as it was.";
constexpr const char* kAlreadyDefined = "Exception already defined";
constexpr const char* kNoBlanks
    = "Spaces are not allowed in the \"Written As:\" field, please remove any spaces before trying again.";

// The length comes from the string itself rather than from a terminating zero, and a string
// without text gives an empty result instead of a null pointer going into std::string.
std::string shown(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

// Each stored string block carries a character set. The expected bytes take it from a string built
// in this process, so they agree with what the program writes here instead of fixing one number.
int16_t runningSet() { return static_cast<int16_t>(KString("x").getCharacterSet()); }

// One exception block as the file's layout gives it: class ID 0x237E0000,
// version 1, one section 1 holding the two string blocks.
Bytes exceptionBlock(const std::string& Written, const std::string& Spoken)
{
    return block(0x237E0000, 1, { section(1, cat({ stringBlock(Written, runningSet()), stringBlock(Spoken, runningSet()) })) });
}

// Means "as many as there are entries". It lies outside the counts the tests plant on purpose, so
// -3 and 0x7FFFFFFF still reach the header as given.
constexpr int32_t kTheirCount = INT32_MIN;

// Builds the expected or planted file: a 12-byte header (0x4B535058 is the text KSPX, then 0, then
// the count) followed by one block per entry in the order given. A Count that differs from the
// number of entries makes a header that disagrees with its blocks, which is how the damaged files
// are made.
Bytes fileOf(const Pairs& Entries, int32_t Count = kTheirCount)
{
    Bytes out
        = cat({ longBE(0x4B535058), longBE(0), longBE(Count == kTheirCount ? int32_t(Entries.size()) : Count) });
    for (const auto& [written, spoken] : Entries) {
        const Bytes b = exceptionBlock(written, spoken);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

// A file that cannot be opened reads as no bytes rather than failing here, so a missing file shows
// up as a mismatch in the caller's comparison.
Bytes readBytes(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The folder must already exist: a stream that fails to open writes nothing and reports nothing.
// Opening follows a link, so a case that plants a link writes the target first and links to it
// afterwards.
void writeBytes(const fs::path& P, const Bytes& B)
{
    std::ofstream out(P, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
}

// Set before the program starts, as the desktop would have it.
class SharedFolder {
public:
    SharedFolder()
    {
        // Requires a running test: googletest names the current one while it constructs the
        // fixture. Together with the process number the name keeps parallel runs apart, and a
        // slash, which parameterized names contain, would otherwise add a directory level.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        root = fs::temp_directory_path() / ("kelvaro-spxd-" + std::to_string(::getpid()) + "-" + name);
        // Clears what an earlier process with the same number may have left, so each test begins
        // without a folder or file.
        fs::remove_all(root);
        fs::create_directories(root);
        if (const char* before = std::getenv("XDG_DATA_DIRS"))
            dirsBefore = before;
        ::setenv("XDG_DATA_DIRS", root.c_str(), 1);
    }
    ~SharedFolder()
    {
        ::setenv("XDG_DATA_DIRS", dirsBefore.c_str(), 1);
        std::error_code ignored;
        // A test may leave the folder at 0555, and its entries could then not be unlinked by an
        // ordinary user. The write right is given back first; the folder may also be absent, so
        // errors are dropped, as a destructor must not throw.
        fs::permissions(folder(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    fs::path folder() const { return root / "KSpeechExceptions"; }
    fs::path file() const { return folder() / "KSpeechExceptions.DAT"; }
    // Writes the entries in the order given, without sorting them, and replaces a file that is
    // already there.
    void plant(const Pairs& Entries) const
    {
        fs::create_directories(folder());
        writeBytes(file(), fileOf(Entries));
    }
    // What the folder holds besides the file: a save's temporary left
    // behind would show here.
    std::vector<std::string> entries() const
    {
        // A folder that does not exist yields an empty list, because the error code form of the
        // iterator ends at once instead of throwing.
        std::vector<std::string> out;
        std::error_code ignored;
        for (const auto& e : fs::directory_iterator(folder(), ignored))
            out.push_back(e.path().filename().string());
        return out;
    }

    fs::path root;
    // Stays empty when the variable was not set. The destructor then leaves it set but empty,
    // which the XDG base directory rules treat like an unset one.
    std::string dirsBefore;
};

// The order of the bases matters. SharedFolder is constructed before ProgramFixture, so
// XDG_DATA_DIRS already points at the test's folder when the program side comes up, and it is
// destroyed after it, so the folder outlives the program.
class SpeechExceptionsDialogTest : public ::testing::Test, public SharedFolder, public ProgramFixture {
public:
    SpeechExceptionsDialogTest()
    {
        bindWidgetClasses();
        bindMultimediaClasses();
        // As the programs' application does.
        registerMediaClasses();
        registerLibraryClasses();
    }
    // Takes down in reverse what start() built: the library, the media manager, then the speech
    // support. Each is asked for first, since a test may end before creating it or may have
    // replaced it on the way.
    ~SpeechExceptionsDialogTest() override
    {
        if (KSpeechExtrasLibrary::hasSpeechExtrasLibrary())
            KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
        if (KMediaManager::hasMediaManager())
            KMediaManager::deleteMediaManager();
        if (KSpeechSupport::hasSpeechSupport()) {
            KSpeechSupport::getSpeechSupport().close();
            KSpeechSupport::releaseSpeechSupport();
        }
        // The speech layer was handed the address of the voices member, which goes away right
        // after this body, so the pointer is withdrawn here.
        speech5SetTestVoices(nullptr);
    }

    // The library (and with it the handler reading the file) as start-up
    // makes it, over the given voices.
    void start(const Pairs& Voices = { { "Brit", "English (Great Britain)" }, { "Yank", "English (America)" } })
    {
        // The copy into the member is needed because only a pointer is passed on: the argument may
        // be the default temporary, which is gone once start() returns.
        voices = Voices;
        speech5SetTestVoices(&voices);
        KSpeechSupport::createSpeechSupport();
        KSpeechSupport::getSpeechSupport().setEngines(KSpeechSupport::SpeechAPI5);
        KSpeechSupport::getSpeechSupport().open();
        if (!KMediaManager::hasMediaManager())
            KMediaManager::createMediaManager();
        // Creating the library makes the handler, which reads the file at that moment. A test that
        // wants the running list filled plants its file before start(); a file planted later is
        // seen by the next dialog, which reads it for itself on opening.
        KSpeechExtrasLibrary::createSpeechExtrasLibrary();
    }

    // File > Speech Exceptions: made, opened and left to its window.
    KSpeechExceptionsDialog& openList()
    {
        KSpeechExceptionsDialogPtr made(new KSpeechExceptionsDialog());
        made->open(OpenAndShow);
        pump();
        list = made;
        return *made;
    }
    // The dialogs hand out their OK and Cancel buttons as interactive elements while click() takes
    // a control. The cast to a reference throws if the element is something else, so the test
    // fails there instead of pressing nothing.
    static KControl& control(KInteractiveElement& E) { return dynamic_cast<KControl&>(E); }

    // Gives null when there is no dialog window, when another kind of dialog is in front, such as
    // the list itself, or when the pair has closed. That makes it serve both to find the pair and
    // to wait for its end. The pointer is borrowed and keeps nothing alive.
    static KSpeechExceptionAddDialog* frontPair()
    {
        KWindowPtr front;
        if (!KWindowManager::getWindowManager().findFrontWindow(KWindow::DialogLayer, front))
            return nullptr;
        auto* pair = dynamic_cast<KSpeechExceptionAddDialog*>(front.getObjectPointer());
        return pair && pair->isOpen() ? pair : nullptr;
    }

    // Presses the button; Answer runs on the pair dialog once its modal
    // run waits, and the press is over when that dialog has closed.
    void pressAndAnswer(KControl& Button, std::function<void(KSpeechExceptionAddDialog&)> Answer)
    {
        bool answered = false;
        // Scheduled before the click, because the pair's modal run takes over event handling once
        // the button is pressed and the answer has to come from inside it. The callback refers to
        // locals of this function, which is one reason the loop below waits for answered.
        after(30, [&] {
            answered = true;
            if (KSpeechExceptionAddDialog* pair = frontPair())
                Answer(*pair);
        });
        click(Button);
        while (!answered || frontPair())
            if (!app().waitAndPollEvents())
                break;
        pump();
    }
    // Typed into the two fields, then OK.
    static std::function<void(KSpeechExceptionAddDialog&)> typed(const std::string& Written, const std::string& Spoken)
    {
        return [Written, Spoken](KSpeechExceptionAddDialog& D) {
            D.getWrittenAsField().setText(KString(Written.c_str()));
            D.getSpokenAsField().setText(KString(Spoken.c_str()));
            click(control(D.getOKButton()));
        };
    }
    static void cancelled(KSpeechExceptionAddDialog& D) { click(control(D.getCancelButton())); }

    // Reads each row twice, as the text the list shows and as the exception behind it, and expects
    // both to agree. A KSpeechException is itself the written form as a string, with the spoken
    // form beside it. A row without an exception is reported and left out, so the caller's
    // comparison fails too.
    static Pairs rows(const KSpeechExceptionsDialog& D)
    {
        Pairs out;
        for (int32_t i = 0; i < D.getExceptionList().getItemCount(); ++i) {
            const KSpeechException* e = D.getRowException(i);
            EXPECT_NE(e, nullptr);
            EXPECT_EQ(shown(D.getExceptionList().getItemText(i)), e ? shown(*e) : "");
            if (e)
                out.push_back({ shown(*e), shown(e->getSpokenAs()) });
        }
        return out;
    }
    // Joins caption and text so that one comparison checks the number of boxes, their order,
    // captions and wording.
    static std::vector<std::string> boxTexts(const MessageBoxAnswerer& Boxes)
    {
        std::vector<std::string> out;
        for (const auto& box : Boxes.boxes())
            out.push_back(box.caption + ": " + box.text);
        return out;
    }
    static std::string listBox(const char* Text) { return std::string("Speech Exceptions: ") + Text; }

    // The events are pumped after the click so that the save and the closing, or the box about a
    // failed save, have happened before the caller looks.
    void pressOK(KSpeechExceptionsDialog& D)
    {
        click(control(D.getOKButton()));
        pump();
    }

    // Read by the speech layer through the pointer given in start(), so it must stay in place
    // while speech support is open.
    Pairs voices;
    KSpeechExceptionsDialogPtr list;
};

}

// OK writes the rows as the layout says, with a folder and file every user
// reads whatever the umask; a list without a file starts empty.
TEST_F(SpeechExceptionsDialogTest, OKWritesTheFileTheLayoutDescribes)
{
    // With add set, the pair is accepted exactly as offered, which is why the wanted bytes hold
    // USA without anything being typed.
    struct Case {
        const char* name;
        bool add;
        Bytes want;
    };
    // The lengths are written out by hand instead of coming from the block helpers. Each counts
    // the content behind it plus 8. For USA the content is 2 + 4 + 3 + 1 = 10 bytes, giving 18;
    // for the 24 letters of the spoken form it is 31, giving 39. The two string blocks with their
    // 24 leading bytes each are 34 + 55 = 89, giving 97 for the exception.
    const Case cases[] = {
        { "none: the folder and a file with the count 0", false,
            cat({ text("KSPX"), longBE(0), longBE(0) }) },
        { "one entry", true,
            cat({ text("KSPX"), longBE(0), longBE(1),
                longBE(0x237E0000), longBE(1), longBE(89 + 8), longBE(1), longBE(1), longBE(89 + 8),
                longBE(0x66CFCAD0), longBE(1), longBE(18), longBE(1), longBE(1), longBE(18), shortBE(runningSet()),
                longBE(3), text("USA"), Bytes { 0 },
                longBE(0x66CFCAD0), longBE(1), longBE(39), longBE(1), longBE(1), longBE(39), shortBE(runningSet()),
                longBE(24), text("United States Of America"), Bytes { 0 } }) },
    };
    start();
    // With this mask a plainly created folder would end as 0700 and a file as 0600. The checks for
    // 0755 and 0644 pass only if the save sets the rights itself.
    const mode_t umaskBefore = ::umask(077);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watchdog watchdog(10000);
        // Removing the whole folder, not just the file, makes each save create both.
        fs::remove_all(folder());
        MessageBoxAnswerer boxes;
        KSpeechExceptionsDialog& D = openList();
        EXPECT_TRUE(rows(D).empty());
        if (c.add)
            pressAndAnswer(D.getAddButton(), [](KSpeechExceptionAddDialog& P) { click(control(P.getOKButton())); });
        pressOK(D);
        EXPECT_FALSE(D.isOpen());
        EXPECT_EQ(hex(readBytes(file())), hex(c.want));
        EXPECT_EQ(fs::status(folder()).permissions() & fs::perms::all, fs::perms(0755));
        EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms(0644));
        EXPECT_EQ(entries(), std::vector<std::string> { "KSpeechExceptions.DAT" });
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_FALSE(watchdog.hasFired());
    }
    ::umask(umaskBefore);
}

// What the file holds shows in the order of the written forms; a file that
// is not the exceptions file, or is damaged, is told and the list holds
// what could be read; its OK writes a valid file.
TEST_F(SpeechExceptionsDialogTest, OpeningReadsTheFileAndTellsWhatItCannotRead)
{
    const Pairs two = { { "etc", "et cetera" }, { "USA", "United States Of America" } };
    // The order goes by character code, so capitals come first: U (0x55) stands before e (0x65),
    // although the file holds etc first.
    const Pairs sorted = { { "USA", "United States Of America" }, { "etc", "et cetera" } };
    // Five bytes off the end remove "rica" and the closing zero of the second spoken form. The
    // first block, etc, is still whole and is therefore the one entry the list is expected to
    // hold.
    const Bytes truncated = [&] {
        Bytes b = fileOf(two);
        b.resize(b.size() - 5);
        return b;
    }();
    struct Case {
        const char* name;
        std::function<void()> plant;
        Pairs want;
        std::vector<std::string> told;
    };
    // Two outcomes are told apart. A file that is not accepted at all gives an empty list, and
    // this includes a link whose target is a perfectly valid file. A file that ends too early
    // keeps the entries before the break, so a count of 0x7FFFFFFF over two blocks still lists
    // both. A negative count lists nothing and is not told.
    const Case cases[] = {
        { "no file", [] {}, {}, {} },
        { "two entries, in order", [&] { writeBytes(file(), fileOf(two)); }, sorted, {} },
        { "another kind of file", [&] { writeBytes(file(), cat({ text("JUNK"), longBE(0), longBE(0) })); }, {},
            { listBox(kCannotRead) } },
        { "an empty file", [&] { writeBytes(file(), {}); }, {}, { listBox(kCannotRead) } },
        { "a folder in its place", [&] { fs::create_directory(file()); }, {}, { listBox(kCannotRead) } },
        { "a link in its place", [&] {
             writeBytes(root / "elsewhere", fileOf(two));
             fs::create_symlink(root / "elsewhere", file());
         },
            {}, { listBox(kCannotRead) } },
        { "the last block cut short", [&] { writeBytes(file(), truncated); }, { { "etc", "et cetera" } },
            { listBox(kDamaged) } },
        { "a count beyond the blocks", [&] { writeBytes(file(), fileOf(two, 0x7FFFFFFF)); }, sorted,
            { listBox(kDamaged) } },
        { "a negative count", [&] { writeBytes(file(), fileOf(two, -3)); }, {}, {} },
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        // Removing the folder deletes only the link in it and not what it points to, so the target
        // is removed separately. It is no error when it does not exist.
        fs::remove(root / "elsewhere");
        fs::create_directories(folder());
        // Planted after start(), so the running handler has not read this file: the rows below can
        // only come from the dialog's own reading.
        c.plant();
        MessageBoxAnswerer boxes;
        KSpeechExceptionsDialog& D = openList();
        EXPECT_TRUE(D.isOpen());
        EXPECT_EQ(rows(D), c.want);
        EXPECT_EQ(boxTexts(boxes), c.told);
        // The tree behind the dialog has to hold as many entries as the list shows, also after a
        // partial read.
        EXPECT_EQ(D.getWorkingList().getCount(), int32_t(c.want.size()));
        click(control(D.getCancelButton()));
        pump();
        EXPECT_FALSE(D.isOpen());
    }
    // Its OK replaces a file of another kind by a valid one.
    writeBytes(file(), text("JUNK"));
    // The box about the unreadable file comes up here as well and is answered, but was checked
    // above. What counts is that the file afterwards holds the added entry alone.
    MessageBoxAnswerer boxes;
    KSpeechExceptionsDialog& D = openList();
    pressAndAnswer(D.getAddButton(), typed("etc", "et cetera"));
    pressOK(D);
    EXPECT_EQ(hex(readBytes(file())), hex(fileOf({ { "etc", "et cetera" } })));
}

// A folder or file that cannot be written is told, the dialog stays open
// with its rows, and the old file is byte for byte as it was: nothing is
// written through a link, and no temporary is left behind.
TEST_F(SpeechExceptionsDialogTest, AFailedSaveKeepsTheOldFileAndTheDialog)
{
    // These exact bytes are planted in each case and compared after the failed save, so a rewrite
    // with other content would show.
    const Bytes old = fileOf({ { "USA", "United States Of America" } });
    struct Case {
        const char* name;
        std::function<void()> plant;
        std::function<void()> undo;
        fs::path kept; // the old bytes stay here
        bool asRootToo; // the superuser writes a read-only folder
        int32_t saved; // entries written once mended: the old one only when it could be read
    };
    const fs::path aside = root / "aside";
    // The saved counts follow from what opening could read. A link at the file is refused and a
    // file in the folder's place cannot be read, so the list starts empty and the added etc makes
    // 1. A file inside a linked folder is read although saving there is refused, so USA and etc
    // make 2. The size limit and the read-only folder leave reading alone, which also gives 2.
    const Case cases[] = {
        { "a link planted at the file",
            [&] {
                fs::create_directories(folder());
                writeBytes(aside, old);
                fs::create_symlink(aside, file());
            },
            [] {}, aside, true, 1 },
        { "a link planted at the folder",
            [&] {
                fs::create_directories(aside);
                writeBytes(aside / "KSpeechExceptions.DAT", old);
                fs::create_symlink(aside, folder());
            },
            [] {}, aside / "KSpeechExceptions.DAT", true, 2 },
        { "a file where the folder goes", [&] { writeBytes(folder(), old); }, [] {}, folder(), true, 1 },
        { "a write the file size limit stops",
            [&] {
                // Planted before the limit, as the old file alone is longer than 40 bytes. Going
                // over the limit raises SIGXFSZ, which ends the process by default; with the
                // signal ignored the write fails with an error the save can report.
                plant({ { "USA", "United States Of America" } });
                ::signal(SIGXFSZ, SIG_IGN);
                // Just the soft limit is lowered. The hard one stays unlimited, so the undo step
                // may raise the soft limit again without special rights.
                rlimit small { 40, RLIM_INFINITY };
                ::setrlimit(RLIMIT_FSIZE, &small);
            },
            [] {
                rlimit unlimited { RLIM_INFINITY, RLIM_INFINITY };
                ::setrlimit(RLIMIT_FSIZE, &unlimited);
            },
            file(), true, 2 },
        { "a read-only folder",
            [&] {
                plant({ { "USA", "United States Of America" } });
                // Without the write right on the folder no entry can be created, renamed or
                // removed in it, while the file can still be read.
                fs::permissions(folder(), fs::perms(0555));
            },
            [&] { fs::permissions(folder(), fs::perms(0755)); }, file(), false, 2 },
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The superuser may write into the folder despite 0555, so the save would succeed and the
        // case would prove nothing. SpeechExceptionsFileTest below covers that user.
        if (!c.asRootToo && ::geteuid() == 0)
            continue;
        std::error_code ignored;
        // Depending on the case before, a link, a plain file or a filled directory may stand here.
        // This call takes a link or file and fails on a filled directory, which the next call
        // removes.
        fs::remove(folder(), ignored);
        fs::remove_all(folder(), ignored);
        fs::remove_all(aside, ignored);
        c.plant();
        MessageBoxAnswerer boxes;
        KSpeechExceptionsDialog& D = openList();
        // Drops the box that opening may have brought up about an unreadable file, so that the
        // check below sees only what the save told.
        boxes.clear();
        pressAndAnswer(D.getAddButton(), typed("etc", "et cetera"));
        pressOK(D);
        // Undone before the checks, since the size limit holds for every regular file this process
        // writes, including test output sent to one.
        c.undo();
        EXPECT_TRUE(D.isOpen());
        EXPECT_EQ(boxTexts(boxes), std::vector<std::string> { listBox(kNotSaved) });
        EXPECT_EQ(hex(readBytes(c.kept)), hex(old));
        ASSERT_FALSE(rows(D).empty());
        // The new entry is the last row whether or not the old one was read, since USA sorts
        // before etc.
        EXPECT_EQ(rows(D).back(), (std::pair<std::string, std::string> { "etc", "et cetera" }));
        if (fs::is_directory(c.kept.parent_path())) {
            for (const auto& e : fs::directory_iterator(c.kept.parent_path()))
                EXPECT_EQ(e.path().filename().string().find(".part"), std::string::npos) << e.path();
        }
        // Mended, the same OK saves.
        if (fs::is_symlink(folder()) || fs::is_regular_file(folder()))
            fs::remove(folder());
        else if (fs::is_symlink(file()))
            fs::remove(file());
        // The obstacle is gone and the dialog is the same one, still holding its rows, so pressing
        // OK again needs no new input.
        boxes.clear();
        pressOK(D);
        EXPECT_FALSE(D.isOpen());
        EXPECT_TRUE(boxes.boxes().empty());
        KTree read;
        EXPECT_EQ(KSpeechExceptionsFile::read(KSpeechExceptionHandler::getExceptionsPath(), read),
            KSpeechExceptionsFile::Complete);
        EXPECT_EQ(read.getCount(), c.saved);
        // In the two link cases the old bytes lie outside the real folder. They must be untouched
        // after the successful save too, which creates a new folder or file in place of the
        // removed link.
        if (c.kept.parent_path() == aside || c.kept == aside) {
            EXPECT_EQ(hex(readBytes(c.kept)), hex(old));
        }
    }
}

// Add, Edit and Delete on the dialog's own copy of the list: each case
// starts from a file, runs its steps and leaves its rows (the written and
// spoken forms, in the rows' order), the selected row and the boxes told.
TEST_F(SpeechExceptionsDialogTest, AddEditAndDeleteRules)
{
    using Step = std::function<void(SpeechExceptionsDialogTest&, KSpeechExceptionsDialog&)>;
    // The steps are stored in the table and run much later, so the lambdas hold their texts by
    // value.
    const auto add = [](std::string W, std::string S) -> Step {
        return [W, S](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
            T.pressAndAnswer(D.getAddButton(), typed(W, S));
        };
    };
    const auto edit = [](int32_t Row, std::string W, std::string S) -> Step {
        return [Row, W, S](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
            D.getExceptionList().selectItem(Row);
            T.pressAndAnswer(D.getEditButton(), typed(W, S));
        };
    };
    // Delete opens no pair dialog, so it is pressed directly and only the pending events are
    // worked off.
    const auto remove = [](int32_t Row) -> Step {
        return [Row](SpeechExceptionsDialogTest&, KSpeechExceptionsDialog& D) {
            D.getExceptionList().selectItem(Row);
            click(D.getDeleteButton());
            pump();
        };
    };
    struct Case {
        const char* name;
        Pairs file;
        std::vector<Step> steps;
        Pairs want;
        int32_t selected;
        std::vector<std::string> told;
    };
    const Pairs abc = { { "a", "A" }, { "b", "B" }, { "c", "C" } };
    // The selected row follows from how the list is updated. An accepted Add refills it in order
    // and selects nothing, hence -1. An Edit changes the row where it stands and keeps it
    // selected, and an entry's own written form does not count as already defined. Delete goes to
    // the row before: removing row 2 selects 1, removing row 0 leaves -1.
    const std::vector<Case> cases = {
        { "Add offers USA", {},
            { [](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
                T.pressAndAnswer(D.getAddButton(), [](KSpeechExceptionAddDialog& P) {
                    EXPECT_EQ(shown(P.getTitle()), "Add Exception");
                    EXPECT_EQ(shown(P.getWrittenAsField().getText()), "USA");
                    EXPECT_EQ(shown(P.getSpokenAsField().getText()), "United States Of America");
                    click(control(P.getOKButton()));
                });
            } },
            { { "USA", "United States Of America" } }, -1, {} },
        { "accepting USA twice is told the second time", {}, { add("USA", "x"), add("USA", "y") }, { { "USA", "x" } },
            -1, { listBox(kAlreadyDefined) } },
        { "an added entry takes its place in order", { { "b", "B" }, { "d", "D" } }, { add("c", "C") },
            { { "b", "B" }, { "c", "C" }, { "d", "D" } }, -1, {} },
        { "forms differing in case are different entries", { { "usa", "u" } }, { add("USA", "U") },
            { { "USA", "U" }, { "usa", "u" } }, -1, {} },
        { "an empty written form is accepted", {}, { add("", "nothing") }, { { "", "nothing" } }, -1, {} },
        { "a cancelled Add changes nothing", abc,
            { [](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
                T.pressAndAnswer(D.getAddButton(), cancelled);
            } },
            abc, -1, {} },
        { "a space in Written As is refused and the pair stays open as typed", {},
            { [](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
                T.pressAndAnswer(D.getAddButton(), [&T](KSpeechExceptionAddDialog& P) {
                    typed("New York", "Big Apple")(P);
                    // The refusal's box has to be answered before the pair can be looked at, hence
                    // the second timer. Holding P by reference works because the refused pair
                    // stays open, and pressAndAnswer keeps waiting until the second, accepted
                    // input closes it.
                    T.after(60, [&P] {
                        EXPECT_TRUE(P.isOpen());
                        EXPECT_EQ(shown(P.getWrittenAsField().getText()), "New York");
                        EXPECT_EQ(shown(P.getSpokenAsField().getText()), "Big Apple");
                        typed("NY", "Big Apple")(P);
                    });
                });
            } },
            { { "NY", "Big Apple" } }, -1, { "No blanks allowed!: " + std::string(kNoBlanks) } },
        { "an edited entry keeps its place", abc, { edit(0, "z", "Z") },
            { { "z", "Z" }, { "b", "B" }, { "c", "C" } }, 0, {} },
        { "editing only the spoken form is accepted", abc, { edit(1, "b", "Bee") },
            { { "a", "A" }, { "b", "Bee" }, { "c", "C" } }, 1, {} },
        { "editing to another row's form is told and changes nothing", abc, { edit(0, "b", "X") }, abc, 0,
            { listBox(kAlreadyDefined) } },
        { "the Edit dialog is titled and filled from the row", abc,
            { [](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
                D.getExceptionList().selectItem(2);
                T.pressAndAnswer(D.getEditButton(), [](KSpeechExceptionAddDialog& P) {
                    EXPECT_EQ(shown(P.getTitle()), "Edit Exception");
                    EXPECT_EQ(shown(P.getWrittenAsField().getText()), "c");
                    EXPECT_EQ(shown(P.getSpokenAsField().getText()), "C");
                    cancelled(P);
                });
            } },
            abc, 2, {} },
        { "Edit without a selected row opens nothing", abc,
            { [](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
                click(D.getEditButton());
                T.pump();
                EXPECT_EQ(frontPair(), nullptr);
            } },
            abc, -1, {} },
        // The tree is built again from the rows: the edited form is sorted
        // by its new key at the next refill, the deleted one never returns.
        { "an edited entry sorts by its new form when an Add refills", abc, { edit(0, "z", "Z"), add("m", "M") },
            { { "b", "B" }, { "c", "C" }, { "m", "M" }, { "z", "Z" } }, -1, {} },
        { "a deleted entry does not come back with an Add", abc, { remove(0), add("d", "D") },
            { { "b", "B" }, { "c", "C" }, { "d", "D" } }, -1, {} },
        { "deleting the first row selects none", abc, { remove(0) }, { { "b", "B" }, { "c", "C" } }, -1, {} },
        { "deleting a later row selects the one before", abc, { remove(2) }, { { "a", "A" }, { "b", "B" } }, 1, {} },
        { "Delete without a selected row deletes nothing", abc,
            { [](SpeechExceptionsDialogTest& T, KSpeechExceptionsDialog& D) {
                click(D.getDeleteButton());
                T.pump();
            } },
            abc, -1, {} },
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watchdog watchdog(10000);
        fs::remove_all(folder());
        // An empty list of entries means no file at all rather than a file with the count 0.
        if (!c.file.empty())
            plant(c.file);
        MessageBoxAnswerer boxes;
        KSpeechExceptionsDialog& D = openList();
        for (const Step& step : c.steps)
            step(*this, D);
        EXPECT_TRUE(D.isOpen());
        EXPECT_EQ(rows(D), c.want);
        // Looked at before OK, while the dialog is still open.
        EXPECT_EQ(D.getExceptionList().getSelectedIndex(), c.selected);
        EXPECT_EQ(boxTexts(boxes), c.told);
        EXPECT_EQ(D.getWorkingList().getCount(), int32_t(c.want.size()));
        // OK writes the rows in their order.
        pressOK(D);
        // An edited row is also written where it stands: after a becomes z the file holds z, b, c,
        // not the sorted order.
        EXPECT_EQ(hex(readBytes(file())), hex(fileOf(c.want)));
        EXPECT_FALSE(watchdog.hasFired());
    }
}

// After OK the new list is what every text is spoken with: the running
// handler has read it again, a speech set afterwards speaks it, and the
// player, reading the file as it starts, gets the same. Cancel changes
// neither the file nor the running list.
TEST_F(SpeechExceptionsDialogTest, TheNewListReachesSpeechAfterOKOnly)
{
    // Has to precede start(), because the running handler reads the file while it is being
    // created.
    plant({ { "USA", "United States Of America" } });
    const Bytes before = readBytes(file());
    start();
    // A new speech is made for each call, as the exceptions are applied when the text is set; one
    // made earlier would still hold the old wording. The result ends with a blank, which the
    // expected texts include.
    const auto spoken = [](const char* Text) {
        KExtendedSpeechPtr speech(new KExtendedSpeech());
        speech->setText(KString(Text));
        return shown(speech->getInnerSpeech().getText());
    };
    ASSERT_EQ(spoken("Bob and USA"), "Bob and United States Of America ");

    MessageBoxAnswerer boxes;
    KSpeechExceptionsDialog& cancelled = openList();
    pressAndAnswer(cancelled.getAddButton(), typed("Bob", "Robert"));
    click(control(cancelled.getCancelButton()));
    pump();
    EXPECT_FALSE(cancelled.isOpen());
    EXPECT_EQ(hex(readBytes(file())), hex(before));
    EXPECT_EQ(spoken("Bob and USA"), "Bob and United States Of America ");

    KSpeechExceptionsDialog& D = openList();
    pressAndAnswer(D.getAddButton(), typed("Bob", "Robert"));
    // After the Add the rows are Bob and USA in that order, so row 1 is the entry to edit.
    D.getExceptionList().selectItem(1);
    pressAndAnswer(D.getEditButton(), typed("USA", "the States"));
    pressOK(D);
    EXPECT_EQ(spoken("Bob and USA"), "Robert and the States ");
    EXPECT_EQ(KSpeechExceptionHandler::getSpeechExceptionHandler().getExceptionCount(), 2);

    // The other program's start: its library makes a handler of its own,
    // which reads the file.
    KSpeechExceptionHandler::destroySpeechExceptionHandler();
    // The new handler knows nothing of the edits made in memory, so the same replacements can only
    // come from the saved file. This text also has punctuation next to the words, which must
    // survive the replacement.
    KSpeechExceptionHandler::createSpeechExceptionHandler();
    EXPECT_EQ(spoken("Bob, USA!"), "Robert, the States! ");
    EXPECT_TRUE(boxes.boxes().empty());
}

// The pair dialog's voices are the speech support's, the default one first
// chosen; "Test" and a valid OK remember the choice for the next one. With
// no voice the list and "Test" are off and OK still works.
TEST_F(SpeechExceptionsDialogTest, ThePairDialogsVoices)
{
    start();
    // The remembered voice belongs to the class and outlives each dialog, so a test run earlier in
    // this process may have set it. It is cleared to make the first pair fall back to the default
    // voice.
    KSpeechExceptionAddDialog::rememberedVoice() = KString();
    KSpeechExceptionsDialog& D = openList();
    std::vector<std::string> listed;
    std::string first, selected;
    pressAndAnswer(D.getAddButton(), [&](KSpeechExceptionAddDialog& P) {
        first = shown(P.getVoiceList().getSelectedItem());
        // The voice list counts its items from 1, unlike the rows of the exception list, which
        // count from 0.
        for (long i = 1; i <= P.getVoiceList().getNumberOfItems(); ++i) {
            P.getVoiceList().selectItem(i);
            listed.push_back(shown(P.getVoiceList().getSelectedItem()));
        }
        P.getVoiceList().selectItem(KString("Yank"));
        click(P.getTestButton());
        // The timer lets the press of Test take effect before the state is read. This pair is
        // cancelled afterwards, so Yank can only have been remembered through Test.
        after(20, [&P] {
            EXPECT_EQ(P.getTestSpeech().getState(), KAbstractMedia::Playing);
            EXPECT_EQ(shown(P.getTestSpeech().getText()), "United States Of America");
            cancelled(P);
        });
    });
    EXPECT_EQ(listed, (std::vector<std::string> { "Brit", "Yank" }));
    EXPECT_EQ(first, shown(KSpeechSupport::getSpeechSupport().getDefaultVoice()));
    EXPECT_EQ(shown(KSpeechExceptionAddDialog::rememberedVoice()), "Yank");
    pressAndAnswer(D.getAddButton(), [&](KSpeechExceptionAddDialog& P) {
        selected = shown(P.getVoiceList().getSelectedItem());
        EXPECT_TRUE(P.getTestButton().isEnabled());
        cancelled(P);
    });
    EXPECT_EQ(selected, "Yank");
    D.close();
    pump();

    // The support is closed and released before the vector is emptied, because it was opened over
    // these voices. A new one is then opened over the empty list, which the assertion confirms
    // before the dialog is tried.
    KSpeechSupport::getSpeechSupport().close();
    KSpeechSupport::releaseSpeechSupport();
    voices.clear();
    speech5SetTestVoices(&voices);
    KSpeechSupport::createSpeechSupport();
    KSpeechSupport::getSpeechSupport().setEngines(KSpeechSupport::SpeechAPI5);
    KSpeechSupport::getSpeechSupport().open();
    ASSERT_EQ(KSpeechSupport::getSpeechSupport().voices.getSize(), 0);
    KSpeechExceptionsDialog& none = openList();
    bool off = false;
    pressAndAnswer(none.getAddButton(), [&](KSpeechExceptionAddDialog& P) {
        off = !P.getVoiceList().isEnabled() && !P.getTestButton().isEnabled();
        click(control(P.getOKButton()));
    });
    EXPECT_TRUE(off);
    EXPECT_EQ(rows(none), (Pairs { { "USA", "United States Of America" } }));
    // Accepting a pair without a voice must not overwrite the earlier choice with an empty one.
    EXPECT_EQ(shown(KSpeechExceptionAddDialog::rememberedVoice()), "Yank");
}

// Both dialogs are framed and laid out as given, and keep the frame they
// were left with for the next one of the run.
TEST_F(SpeechExceptionsDialogTest, FramesAndControls)
{
    start();
    // Turns a rectangle into "x,y,width,height", so a mismatch prints readable numbers and one
    // comparison covers all four.
    const auto rect = [](const KGraphicRectangle& R) {
        return std::to_string(R.getX()) + "," + std::to_string(R.getY()) + "," + std::to_string(R.getWidth()) + ","
            + std::to_string(R.getHeight());
    };
    KSpeechExceptionsDialog& D = openList();
    EXPECT_EQ(shown(D.getTitle()), "Speech Exceptions");
    // Of its own size, on the screen (the run's first list centred).
    EXPECT_EQ(D.getFrameRectangle().getWidth(), 430);
    EXPECT_EQ(D.getFrameRectangle().getHeight(), 400);
    EXPECT_TRUE(KScreenFit::liesOnScreen(D.getFrameRectangle()));
    // The height is taken from the button itself and only required to be positive, while the other
    // numbers are fixed. They fit the width of 430: the list ends at 310, the buttons run from 320
    // to 420, and a margin of 10 remains.
    const int32_t h = D.getAddButton().getHeight();
    EXPECT_GT(h, 0);
    EXPECT_EQ(rect(D.getAddButton().getFrame()), "320,10,100," + std::to_string(h));
    EXPECT_EQ(rect(D.getEditButton().getFrame()), "320,40,100," + std::to_string(h));
    EXPECT_EQ(rect(D.getDeleteButton().getFrame()), "320,70,100," + std::to_string(h));
    EXPECT_EQ(rect(D.getExceptionList().getFrame()), "10,10,300,350");
    std::string pairFrame;
    pressAndAnswer(D.getAddButton(), [&](KSpeechExceptionAddDialog& P) {
        EXPECT_EQ(P.getWrittenAsField().getFrame().getX(), 10);
        EXPECT_EQ(P.getSpokenAsField().getFrame().getY(), 45);
        EXPECT_EQ(P.getVoiceList().getFrame().getX(), 100);
        EXPECT_EQ(P.getWrittenAsField().getLabelWidth(), 80);
        EXPECT_EQ(P.getVoiceList().getLabelWidth(), 50);
        EXPECT_EQ(shown(P.getVoiceList().getLabel()), "Voice:");
        P.moveTo(KGraphicPoint(200, 220));
        // Takes the frame the window reports after the move rather than the point asked for, so
        // the comparison also holds if the window ends up elsewhere.
        pairFrame = rect(P.getFrameRectangle());
        cancelled(P);
    });
    EXPECT_EQ(rect(KSpeechExceptionAddDialog::rememberedFrame()), pairFrame);
    // The same check for the list dialog, this time through a second dialog that has to open at
    // the frame the first one was closed with.
    D.moveTo(KGraphicPoint(150, 160));
    const std::string listFrame = rect(D.getFrameRectangle());
    click(control(D.getCancelButton()));
    pump();
    KSpeechExceptionsDialog& again = openList();
    EXPECT_EQ(rect(again.getFrameRectangle()), listFrame);
}

// The file layer's own refusal of a read-only folder, for the superuser
// too: run as nobody in a child, which starts no window.
TEST(SpeechExceptionsFileTest, AReadOnlyFolderKeepsTheOldFile)
{
    SharedFolder shared;
    // This test has no fixture to register classes. An earlier test in the same process may have
    // done so already, hence the question first. Parents must come before children, since each
    // parent is looked up by name.
    auto reg = [](const char* name, auto registerProc, const char* parent) {
        if (!KClass::isRegistered(name))
            registerProc(name, parent ? KClass::findClass(parent) : nullptr, 1);
    };
    reg("KThing", &KThing::registerClass, nullptr);
    reg("KComparable", &KComparable::registerClass, "KThing");
    reg("KString", &KString::registerClass, "KComparable");
    reg("KSpeechException", &KSpeechException::registerClass, "KString");
    shared.plant({ { "USA", "United States Of America" } });
    const Bytes old = readBytes(shared.file());
    // Opens the outer folder to the other user whatever the umask made of it, so that a refusal
    // can only come from the 0555 on the inner folder.
    fs::permissions(shared.root, fs::perms(0777));
    fs::permissions(shared.folder(), fs::perms(0555));
    // Gives 0 when the write is refused and the folder still holds just the old file unchanged, 1
    // when the write reports success, and 2 when the bytes changed or another entry appeared. The
    // child adds 10 for not being able to change its user.
    const auto run = [&]() -> int {
        KSpeechExceptionPtr e(new KSpeechException());
        *e = KString("etc");
        KPath path;
        path.setFromNativeString(KString(shared.file().c_str()));
        if (KSpeechExceptionsFile::write(path, { e.getObjectPointer() }) == 0)
            return 1;
        return readBytes(shared.file()) == old && shared.entries().size() == 1 ? 0 : 2;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(run(), 0);
        return;
    }
    // Giving up the superuser's rights cannot be taken back in the same process, so it happens in
    // a child. That child leaves through _exit, which runs no destructors, so the shared folder is
    // removed by the parent alone.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user has changed, the process no longer has the right to
        // change its group.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped ? run() : 10);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to read, so that is ruled out first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// Counts the nodes on the longest path down: 0 for no node, 1 for a single one.
int32_t heightOf(const KTreeNode* N)
{
    return N ? 1 + std::max(heightOf(N->getLeft()), heightOf(N->getRight())) : 0;
}

// Finds the smallest h with 2^h greater than Count, the fewest levels that can hold that many
// nodes. 20000 lies between 2^14 = 16384 and 2^15 = 32768, giving 15; 100000 gives 17; 0 gives 0.
// The shift is done in 64 bits because h reaches 31 for the largest counts, where a 32-bit value
// would overflow.
int32_t minimalHeight(int32_t Count)
{
    int32_t h = 0;
    while ((int64_t(1) << h) <= Count)
        ++h;
    return h;
}

}

// Lists as the dialog writes them (sorted) or of one word repeated used to
// build a chain one entry at a time: the start stalled before any window
// and the dialog took minutes. Both are now built at minimal height, and
// the dialog lists and saves them whole.
TEST_F(SpeechExceptionsDialogTest, LargeListsAreReadAtMinimalHeightAndListedWhole)
{
    struct Case {
        const char* name;
        int32_t count;
        std::function<std::string(int32_t)> written;
    };
    // The number is padded to six digits so that text order equals number order and the entries
    // arrive already sorted. The second list repeats one written form 100000 times: the rule
    // against defining a form twice belongs to the dialog's Add and Edit, and reading must keep
    // every entry.
    const Case cases[] = {
        { "sorted", 20000, [](int32_t I) { char b[16]; std::snprintf(b, sizeof b, "w%06d", I); return std::string(b); } },
        { "one word", 100000, [](int32_t) { return std::string("same"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pairs entries;
        for (int32_t i = 0; i < c.count; ++i)
            entries.push_back({ c.written(i), "x" + std::to_string(i) });
        plant(entries);
        // The first pass plants its file before start(), so creating the handler reads it. In the
        // second the library already exists, and the handler is told to read again.
        if (!KSpeechExtrasLibrary::hasSpeechExtrasLibrary())
            start();
        else
            KSpeechExceptionHandler::getSpeechExceptionHandler().reloadExceptions();
        const KTree& read = KSpeechExceptionHandler::getSpeechExceptionHandler().getExceptions();
        ASSERT_EQ(read.getCount(), c.count);
        KTreeNodePtr top;
        ASSERT_TRUE(read.getRoot(top));
        // Equality is required, not just a bound: one level more than needed already fails.
        EXPECT_EQ(heightOf(top.getObjectPointer()), minimalHeight(c.count));

        MessageBoxAnswerer boxes;
        KSpeechExceptionsDialog& D = openList();
        // Stops the test if the count differs, because the last row is addressed by it just below.
        ASSERT_EQ(D.getExceptionList().getItemCount(), c.count);
        EXPECT_EQ(shown(D.getExceptionList().getItemText(0)), c.written(0));
        EXPECT_EQ(shown(D.getExceptionList().getItemText(c.count - 1)), c.written(c.count - 1));
        pressOK(D);
        EXPECT_FALSE(D.isOpen());
        // Comparing sizes is enough to show that no entry was lost, and it does not depend on the
        // order in which entries with the same written form are listed.
        EXPECT_EQ(readBytes(file()).size(), fileOf(entries).size());
        EXPECT_TRUE(boxes.boxes().empty());
    }
}
