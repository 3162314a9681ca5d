/*
 * Drives the dialog that helps a user find a missing file, using real files in a temporary folder
 * and scripted answers to the file chooser and message boxes. Most tests run the dialog modally,
 * with clicks queued beforehand and run from its own loop; the others open it without blocking and
 * pump events. An accepted file sets a remembered folder that later dialogs search and browse
 * from, so several tests first accept one file to set it. The results seen here are 1 for OK, 2
 * for Ignore and 4 for Ignore All.
 */
#include "../controls/DialogFixture.h"

#include "core/KLocalizer.h"
#include "core/KPath.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KDialogHandler.h"
#include "widgets/KFindMissingFileDialog.h"
#include "widgets/KToolsLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

// Folders are written with their closing separator.
std::string folder(const fs::path& P) { return P.string() + "/"; }

// A null text pointer becomes an empty string, since building a std::string from null is
// undefined. The stored length is used, so the copy does not depend on a terminator.
std::string text(const KString& S) { return S.getText() ? std::string(S.getText(), S.getLength()) : std::string(); }

class FindMissingFileDialogTest : public ::testing::Test, public DialogFixture {
protected:
    FindMissingFileDialogTest()
    {
        KDialogHandler::createDialogHandler();
        KToolsLibrary::createToolsLibrary();
        // The process ID keeps test programs that run at the same time out of each other's
        // folders. Leftovers under the same name are removed first, because a stray file could be
        // offered as found.
        root = fs::temp_directory_path() / ("missing-file-" + std::to_string(::getpid()));
        fs::remove_all(root);
        for (const char* folder : { "project/Media", "elsewhere", "other" })
            fs::create_directories(root / folder);
    }
    ~FindMissingFileDialogTest() override
    {
        // Taken down in the reverse order of creation, and the folder tree is removed last.
        KToolsLibrary::destroyToolsLibrary();
        KDialogHandler::destroyDialogHandler();
        fs::remove_all(root);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return. The parent folder must exist already, because an ofstream does not create it and
    // fails without a message.
    void touch(const fs::path& P) { std::ofstream(P) << "x"; }

    static KFileReferencePtr reference(const fs::path& P)
    {
        KPath path;
        path.setFromNativeString(KString(P.string().c_str()));
        return KFileReferencePtr(new KFileReference(path));
    }

    // Makes a dialog that looks for Expected but does not open it. The smart pointer added to held
    // keeps the dialog alive after this function returns a plain reference to it.
    KFindMissingFileDialog& makeDialog(const fs::path& Expected)
    {
        auto* D = new KFindMissingFileDialog();
        KDialogPtr hold(*D);
        held.push_back(hold);
        KFileReferencePtr expected = reference(Expected);
        D->setFileReference(*expected);
        return *D;
    }

    static KTextDisplayControl& foundDisplay(KFindMissingFileDialog& D)
    {
        // The fourth control: label, display, label, display, button.
        return static_cast<KTextDisplayControl&>(layerOf(D).getControls().getAt(3));
    }
    // The button is the fifth and last control. The cast is unchecked, so a change in the order of
    // the controls has to be followed here and in foundDisplay.
    static KPushButtonControl& browse(KFindMissingFileDialog& D)
    {
        return static_cast<KPushButtonControl&>(layerOf(D).getControls().getAt(4));
    }

    // Runs the dialog for Expected with the clicks given, from the loop.
    int32_t run(KFindMissingFileDialog& D, std::function<void()> Clicks)
    {
        // Ends a run whose clicks fail to close the dialog, which would otherwise block the whole
        // test program; the check below turns that into a failure.
        Watchdog watchdog(10000);
        // The clicks are queued before runModal, because that call does not return until the
        // dialog is closed.
        after(30, std::move(Clicks));
        const int32_t result = D.runModal(OpenAndShow);
        EXPECT_FALSE(watchdog.hasFired());
        return result;
    }

    // A first dialog in which the user picks File and accepts it.
    void acceptOnce(const fs::path& Expected, const fs::path& File)
    {
        DialogAnswerer answerer({ true, File.string() });
        KFindMissingFileDialog& D = makeDialog(Expected);
        // Capturing by reference works because run blocks until the dialog has closed, so the
        // locals outlive the clicks. OK is pressed from a later callback, once the browse click
        // has been dealt with.
        const int32_t result = run(D, [&] {
            sendClick(browse(D));
            after(50, [&] { sendClick(buttonOf(D.getOKButton())); });
        });
        // A failed ASSERT leaves only this helper. The calling test goes on, though it is still
        // marked as failed.
        ASSERT_EQ(result, 1);
    }

    // The folder is asked of the class and not of a dialog, as it outlives the dialog that set it.
    // An empty string stands for no remembered folder.
    static std::string lastFolder()
    {
        KDirectoryPtr last;
        return KFindMissingFileDialog::getLastFoundDirectory(last) ? text(last->getPath().getAsNativeString(0)) : "";
    }

    fs::path root;
};

}

TEST_F(FindMissingFileDialogTest, TheFirstMissingFileIsPickedByBrowsingFromItsOwnFolder)
{
    touch(root / "elsewhere" / "Other.png");
    DialogAnswerer answerer({ true, (root / "elsewhere" / "Other.png").string() });
    KFindMissingFileDialog& D = makeDialog(root / "project" / "Media" / "Pic.png");
    // Each variable starts at a value the checks reject, so a click sequence that never ran cannot
    // pass.
    bool okBefore = true, okAfter = false;
    std::string shownBefore = "?", shownAfter;
    const int32_t result = run(D, [&] {
        // The state has to be read from inside the loop: before browsing there is no file and OK
        // is disabled, and the pick changes both.
        okBefore = D.getOKButton().isEnabled();
        shownBefore = text(foundDisplay(D).getText());
        sendClick(browse(D));
        after(50, [&] {
            okAfter = D.getOKButton().isEnabled();
            shownAfter = text(foundDisplay(D).getText());
            sendClick(buttonOf(D.getOKButton()));
        });
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(okBefore);
    EXPECT_EQ(shownBefore, "");
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(shownAfter, (root / "elsewhere" / "Other.png").string());
    ASSERT_EQ(answerer.requests().size(), 1u);
    // No folder is remembered yet, so the chooser starts in the folder where the missing file was
    // expected.
    EXPECT_EQ(answerer.requests()[0].folder, folder(root / "project" / "Media"));
    EXPECT_EQ(text(D.getFileReference().getPath().getAsNativeString(0)), (root / "elsewhere" / "Other.png").string());
    // Accepting the file moves the remembered folder to where the file was found.
    EXPECT_EQ(lastFolder(), folder(root / "elsewhere"));
}

TEST_F(FindMissingFileDialogTest, TheRememberedFolderOffersOnlyTheExactNameAndBrowsingStartsThere)
{
    touch(root / "elsewhere" / "First.png");
    // Sets the remembered folder to elsewhere, which all the cases below rely on.
    acceptOnce(root / "project" / "Media" / "First.png", root / "elsewhere" / "First.png");
    touch(root / "elsewhere" / "Second.png");
    touch(root / "elsewhere" / "Third.bmp");
    struct Case {
        const char* expected;
        bool offered;
    };
    // Only Second.png exists there under exactly the expected name. Third exists as a bmp, and
    // SECOND.png differs from the real file in case alone.
    const Case cases[] = {
        { "Second.png", true },
        // Another extension, another case: not the same file.
        { "Third.png", false },
        { "SECOND.png", false },
    };
    for (const Case& c : cases) {
        DialogAnswerer answerer; // cancels
        KFindMissingFileDialog& D = makeDialog(root / "project" / "Media" / c.expected);
        // Starts as the opposite of what is expected, so the check depends on the value read in
        // the loop.
        bool ok = !c.offered;
        std::string shown;
        const int32_t result = run(D, [&] {
            ok = D.getOKButton().isEnabled();
            shown = text(foundDisplay(D).getText());
            // The chooser is cancelled, so this click records the starting folder and leaves the
            // found file, if there was one, in place.
            sendClick(browse(D));
            after(50, [&] {
                // OK when a file was offered, otherwise Cancel. Both close the dialog, so the
                // modal loop ends in each case and the result, 1 or 2, tells which was pressed.
                if (D.getOKButton().isEnabled())
                    sendClick(buttonOf(D.getOKButton()));
                else
                    sendClick(buttonOf(D.getCancelButton()));
            });
        });
        EXPECT_EQ(ok, c.offered) << c.expected;
        EXPECT_EQ(shown, c.offered ? (root / "elsewhere" / c.expected).string() : "") << c.expected;
        EXPECT_EQ(result, c.offered ? 1 : 2) << c.expected;
        ASSERT_EQ(answerer.requests().size(), 1u);
        // Browsing starts in the remembered folder even when no matching file was found in it.
        EXPECT_EQ(answerer.requests()[0].folder, folder(root / "elsewhere")) << c.expected;
    }
}

TEST_F(FindMissingFileDialogTest, IgnoreAndIgnoreAllLeaveTheReferenceAndTheRememberedFolder)
{
    touch(root / "elsewhere" / "First.png");
    acceptOnce(root / "project" / "Media" / "First.png", root / "elsewhere" / "First.png");
    // The file exists, but in a folder that is not the remembered one, so it is not offered and
    // both buttons act with nothing found.
    touch(root / "other" / "Second.png");
    struct Case {
        int32_t button;
        int32_t result;
    };
    // The button numbers equal the results: Cancel, shown as Ignore, gives 2, and Apply, shown as
    // Ignore All, gives 4.
    for (const Case& c : { Case { 2, 2 }, Case { 4, 4 } }) {
        KFindMissingFileDialog& D = makeDialog(root / "project" / "Media" / "Second.png");
        const int32_t result = run(D, [&] {
            sendClick(buttonOf(c.button == 2 ? D.getCancelButton() : D.getApplyButton()));
        });
        EXPECT_EQ(result, c.result);
        // The reference still names the missing file, so the caller gets back the path it passed
        // in.
        EXPECT_EQ(text(D.getFileReference().getPath().getAsNativeString(0)),
            (root / "project" / "Media" / "Second.png").string());
        EXPECT_EQ(lastFolder(), folder(root / "elsewhere"));
    }
}

// A stored name is never joined to the folder unless it is one plain entry,
// and a path over the system's limit is simply not found.
TEST_F(FindMissingFileDialogTest, UnsafeOrOverlongNamesAreNeverOffered)
{
    touch(root / "elsewhere" / "First.png");
    acceptOnce(root / "project" / "Media" / "First.png", root / "elsewhere" / "First.png");
    touch(root / "secret.txt");
    // 5000 characters exceed the usual Linux limits of 255 for one name and 4096 for a path,
    // before any folder is added.
    const std::string longName(5000, 'a');
    struct Case {
        const char* label;
        KString fileName;
        KString extension;
    };
    const Case cases[] = {
        { "parent", KString(".."), KString() },
        { "separator", KString("../secret"), KString("txt") },
        { "backslash", KString("..\\secret"), KString("txt") },
        { "over the limit", KString(longName.c_str()), KString("png") },
    };
    for (const Case& c : cases) {
        // A new recorder for each case, so an error is reported under the label of the case that
        // raised it.
        ErrorRecorder errors;
        auto* D = new KFindMissingFileDialog();
        KDialogPtr hold(*D);
        KPath path;
        path.setFromNativeString(KString((root / "project" / "Media").string().c_str()));
        // Name and extension are set separately so that separators and dots go into the name as
        // given. In one native string they would be read as part of the path, which is why
        // makeDialog is not used here.
        path.setFileName(c.fileName);
        path.setExtension(c.extension);
        KFileReferencePtr expected(new KFileReference(path));
        D->setFileReference(*expected);
        // Nothing needs clicking, so the dialog is opened without a modal loop and pumping is
        // enough.
        D->open(OpenAndShow);
        pump();
        KFileReferencePtr found;
        EXPECT_FALSE(D->getFoundFile(found)) << c.label;
        EXPECT_FALSE(D->getOKButton().isEnabled()) << c.label;
        D->close();
        // A name that is refused or too long counts as not found; it must not be reported as an
        // error.
        EXPECT_TRUE(errors.codes().empty()) << c.label;
    }
}

TEST_F(FindMissingFileDialogTest, OKWithoutAFileSaysSoAndTheDialogStaysOpen)
{
    MessageBoxAnswerer boxes;
    KFindMissingFileDialog& D = makeDialog(root / "project" / "Media" / "Pic.png");
    D.open(OpenAndShow);
    pump();
    // OK is disabled while no file is found, so the action is passed straight to the dialog
    // instead of being sent as a click.
    KControlActionEvent pressed;
    pressed.setControl(dynamic_cast<KControl&>(D.getOKButton()));
    // True means the dialog dealt with the action, although it showed a message and did not close.
    EXPECT_TRUE(D.doControlAction(pressed));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Find Missing File");
    EXPECT_EQ(boxes.boxes()[0].text, "No File Found!");
    EXPECT_TRUE(D.isOpen());
    D.close();
}

// Refuses picks whose name begins with "Bad", naming the missing file.
bool refuseBad(const KFileReference& Picked, const KFileReference& Missing, KString& Why)
{
    // With 0 as the position, rfind can match only at the start, so this is a prefix test. The
    // name comes without its extension: Bad.png is compared as Bad.
    if (text(Picked.getPath().getFileName()).rfind("Bad", 0) != 0)
        return true;
    // Why is written only on refusal, and the dialog shows it as the text of the message box.
    Why = KString((text(Picked.getPath().getFileName()) + " cannot stand in for "
        + text(Missing.getPath().getFileName())).c_str());
    return false;
}

TEST_F(FindMissingFileDialogTest, APickTheCheckRefusesIsExplainedAndTheDialogStaysOpen)
{
    touch(root / "other" / "Bad.png");
    touch(root / "other" / "Good.png");
    MessageBoxAnswerer boxes;
    DialogAnswerer answerer({ true, (root / "other" / "Bad.png").string() });
    KFindMissingFileDialog& D = makeDialog(root / "project" / "Media" / "Pic.png");
    // The check has to be in place before the dialog runs, as the first pick must already go
    // through it.
    D.setFileCheck(refuseBad);
    bool openAfterRefusal = false;
    size_t boxesAfterRefusal = 0;
    const int32_t result = run(D, [&] {
        sendClick(browse(D));
        after(50, [&] {
            sendClick(buttonOf(D.getOKButton()));
            after(50, [&] {
                openAfterRefusal = D.isOpen();
                boxesAfterRefusal = boxes.boxes().size();
                // The chooser's answer is replaced before the second browse, so the same open
                // dialog first gets Bad.png and then Good.png.
                answerer.setAnswer({ true, (root / "other" / "Good.png").string() });
                sendClick(browse(D));
                after(50, [&] { sendClick(buttonOf(D.getOKButton())); });
            });
        });
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(boxesAfterRefusal, 1u);
    // Still one box at the end, so the accepted pick brought up no message of its own.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Find Missing File");
    EXPECT_EQ(boxes.boxes()[0].text, "Bad cannot stand in for Pic");
    EXPECT_EQ(text(D.getFileReference().getPath().getAsNativeString(0)), (root / "other" / "Good.png").string());
}

TEST_F(FindMissingFileDialogTest, WithoutAReferenceBrowseAndOKDoNothing)
{
    // The answerer has a file ready, so an empty request list shows that the chooser was not
    // opened at all, not that it was cancelled.
    DialogAnswerer answerer({ true, "/tmp/x.png" });
    auto* D = new KFindMissingFileDialog();
    KDialogPtr hold(*D);
    D->open(OpenAndShow);
    pump();
    EXPECT_FALSE(D->getOKButton().isEnabled());
    KControlActionEvent pressed;
    pressed.setControl(browse(*D));
    // False means the dialog left the action alone, since there is no reference to find a file
    // for.
    EXPECT_FALSE(D->doControlAction(pressed));
    EXPECT_TRUE(answerer.requests().empty());
    D->close();
}

TEST_F(FindMissingFileDialogTest, TheCursorShownBeforeIsBackAfterClosing)
{
    KCursorManager& cursors = KCursorManager::getCursorManager();
    // Cursor 1 differs from the 0 expected while the dialog is open, so both the change and the
    // return can be seen.
    cursors.setCursor(1);
    KFindMissingFileDialog& D = makeDialog(root / "project" / "Media" / "Pic.png");
    int32_t during = -1;
    run(D, [&] {
        during = cursors.getCursor();
        sendClick(buttonOf(D.getCancelButton()));
    });
    EXPECT_EQ(during, 0);
    EXPECT_EQ(cursors.getCursor(), 1);
}

TEST_F(FindMissingFileDialogTest, LaysOutItsControlsAndSpeaksTheChosenLanguage)
{
    KLocalizer& words = KToolsLibrary::getToolsLibrary().getLocalizer();
    struct Case {
        const char* language;
        const char* title;
        const char* browse;
        const char* ignore;
        const char* ignoreAll;
    };
    // The French name is split into two literals because a hex escape takes in every hex digit
    // that follows, and the a after \xE7 would become part of it.
    const Case cases[] = {
        { "English", "Find Missing File", "Browse...", "Ignore", "Ignore All" },
        { "Italiano", "Cerca il file mancante", "Sfoglia...", "Ignora", "Ignora tutti" },
        { "Fran\xE7" "ais", "Rechercher le fichier manquant", "Parcourir...", "Ignorer", "Tout ignorer" },
    };
    for (const Case& c : cases) {
        // The language is set before the dialog is made, so its title and controls are built with
        // the chosen words.
        words.setLanguage(KString(c.language, 2));
        KFindMissingFileDialog& D = makeDialog(root / "project" / "Media" / "Pic.png");
        D.open(OpenAndShow);
        pump();
        EXPECT_EQ(text(D.getTitle()), c.title);
        EXPECT_EQ(text(browse(D).getTitle()), c.browse);
        EXPECT_EQ(text(buttonOf(D.getCancelButton()).getTitle()), c.ignore);
        EXPECT_EQ(text(buttonOf(D.getApplyButton()).getTitle()), c.ignoreAll);
        // Labels and displays stacked 14 apart, the button 10 below.
        const KBag& controls = layerOf(D).getControls();
        // Frames are looked up by position: label, display, label, display, button.
        auto frame = [&](int32_t i) { return static_cast<KControl&>(controls.getAt(i)).getFrame(); };
        EXPECT_EQ(frame(0).getX(), 10);
        EXPECT_EQ(frame(0).getY(), 35);
        for (int32_t i = 1; i < 4; ++i) {
            EXPECT_EQ(frame(i).getX(), 10);
            // Each place is worked out from the control above. With a first label of height h, the
            // first display is at 35 + h + 14 and, being 80 high, puts the second label at 143 +
            // h.
            EXPECT_EQ(frame(i).getY(), frame(i - 1).getY() + frame(i - 1).getHeight() + 14);
            EXPECT_EQ(frame(i).getWidth(), 300);
        }
        EXPECT_EQ(frame(1).getHeight(), 80);
        EXPECT_EQ(frame(4).getY(), frame(3).getY() + 80 + 10);
        EXPECT_EQ(frame(4).getWidth(), 80);
        D.close();
    }
}
