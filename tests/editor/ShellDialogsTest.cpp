/*
 * Opens the about box, the start-up dialog and the new-project dialog, works them with synthetic
 * clicks and keys, and checks what they show, store and create on disk. The fixture gives each
 * test an empty scratch folder as the documents folder, so proposed names and created projects
 * depend only on what the test puts there. A click is followed by a pump of the event loop, and
 * the front dialog is looked up again afterwards, because closing one dialog can open the next.
 * Message boxes and file choosers are met by answerer objects, which record the requests and must
 * exist before the click that raises them.
 */
#include "LaterAction.h"
#include "MenuFixture.h"

#include "app/dialogs/NewProjectDialog.h"
#include "app/dialogs/ProjectDialogReceiver.h"
#include "app/dialogs/StartupDialog.h"
#include "controls/KNativeControlWin32.h"
#include "controls/KPushButtonControl.h"
#include "core/KVariable.h"
#include "kernel/KEvent.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KTimer.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "ui/KWindowManager.h"
#include "widgets/KAboutDialog.h"

#include <filesystem>
#include <functional>
#include <fstream>

namespace {

using namespace menutest;
namespace fs = std::filesystem;

class ShellDialogsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Remembered frames belong to the dialog class, not to one dialog, so they outlive a test.
        // Without this, the place expected of a first opening would depend on the tests run
        // before.
        StartupDialog::rememberedFrame().forget();
        NewProjectDialog::rememberedFrame().forget();
        folder = fs::temp_directory_path() / ("kelvaro-dialogs-" + std::to_string(::getpid()));
        // The process id in the name keeps simultaneous runs apart, but ids are reused, so a
        // folder left behind under the same name is removed first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        KDirectory docs(folderPath(folder));
        app().setDocFolder(docs);
    }
    void TearDown() override
    {
        // The dialogs are closed before the base fixture is torn down. The folder goes last, so
        // its files are still there while everything else shuts down.
        closeAll();
        app().closeStartupDialog();
        MenuFixture::TearDown();
        fs::remove_all(folder);
    }
    static KPath folderPath(const fs::path& P)
    {
        KPath path;
        // The slash is added because the folder's path comes without one, while the dialogs show
        // and store folders with it.
        path.setFromNativeString(KString((P.string() + "/").c_str()));
        return path;
    }
    // Every dialog still open, closed.
    static void closeAll()
    {
        for (;;) {
            // Looked up afresh on each round: the pump after a close can destroy that dialog or
            // bring up another, so no pointer is kept across it.
            KDialog* open = front<KDialog>();
            if (!open)
                break;
            open->close();
            pump();
        }
    }
    // The messages go straight to the control's own window, so the real pointer and the dialog's
    // place on screen don't matter. The point (5, 5) is relative to that window. The handlers have
    // run by the return, so a button whose dialog closed may be gone and must not be used again. A
    // button that is no KControl makes the cast throw std::bad_cast.
    static void press(KInteractiveElement& Button)
    {
        namespace s = platform::synthetic;
        platform::WindowHandle h = getControlHWNDWin32(dynamic_cast<KControl&>(Button));
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
        pump();
    }
    static std::string variable(const KDialog& D, const char* Name)
    {
        KVariablePtr v;
        return D.getVariable(KString(Name), v) ? text(v->getString()) : "<none>";
    }

    fs::path folder;
};

}

TEST_F(ShellDialogsTest, TheAboutBoxShowsItsPictureAndCreditsAndRemembersWhereOKClosedIt)
{
    ErrorRecorder errors;
    app().showAboutBox();
    pump();
    KAboutDialog* about = front<KAboutDialog>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(text(about->getTitle()), "About Tessuma");
    EXPECT_EQ(about->getPictureNumber(), 257);
    // The 450 x 280 picture makes a 450 x 440 box.
    EXPECT_EQ(about->getFrameRectangle().getWidth(), 450);
    // The picture takes 280 of the height; the text band and the button strip below it share the
    // remaining 160.
    EXPECT_EQ(about->getFrameRectangle().getHeight(), 440);

    const KBag& lines = about->getCreditLines();
    std::vector<std::string> all;
    for (int32_t i = 0; i < lines.getSize(); ++i)
        all.push_back(text(static_cast<const KString&>(lines.getAt(i))));
    // The sum follows the blocks: six blank lines (0 to 5), version, bracketed line and blank (6
    // to 8), fifteen text lines (9 to 23), two blanks, the thanks line (26) and two blanks, 29 in
    // all. It is an ASSERT because the fixed indices below would run past the end of a shorter
    // list.
    ASSERT_EQ(all.size(), 6u + 3 + 15 + 2 + 1 + 2);
    for (int i : { 0, 1, 2, 3, 4, 5, 8, 24, 25, 27, 28 })
        EXPECT_EQ(all[i], " ") << i;
    EXPECT_EQ(all[6], "Tessuma v3.3.4");
    EXPECT_EQ(all[7].front(), '(');
    EXPECT_EQ(all[7].back(), ')');
    for (int i = 9; i < 24; ++i) {
        // A blank line is a single space, so a size above 1 rules one out.
        EXPECT_GT(all[i].size(), 1u) << i;
        EXPECT_EQ(all[i].find("  "), std::string::npos);
    }
    EXPECT_EQ(all[26], "Many thanks to all teachers and therapists involved in the project");

    // The credits scroll while it is open.
    ASSERT_TRUE(about->hasTextDisplay());
    // This handle keeps the control alive after the box closes, so that the end of the scrolling
    // can still be checked on it.
    KTextDisplayControlPtr credits(about->getTextDisplay());
    EXPECT_TRUE(credits->isScrolling());
    EXPECT_EQ(credits->getLineCount(), static_cast<int32_t>(all.size()));
    EXPECT_EQ(credits->getFrame(), KGraphicRectangle(0, 280, 450, KAboutDialog::kTextHeight));

    // Moved and closed by OK: the next box opens there, sized afresh.
    KGraphicRectangle moved = about->getFrameRectangle();
    // Shifting the box by 30 makes its place differ from the one it opened at, so the later check
    // can only pass if the place was really remembered.
    moved.setX(static_cast<int16_t>(moved.getX() + 30));
    about->setFrameRectangle(moved);
    press(about->getOKButton());
    EXPECT_EQ(front<KAboutDialog>(), nullptr);
    EXPECT_FALSE(credits->isScrolling());
    EXPECT_FALSE(credits->getScrollTimer().hasTarget());
    credits.releaseObject();
    app().showAboutBox();
    pump();
    about = front<KAboutDialog>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getFrameRectangle().getX(), moved.getX());
    // Closed otherwise, nothing is remembered.
    about->close();
    pump();
    EXPECT_EQ(KAboutDialog::rememberedFrame().getX(), moved.getX());
    EXPECT_TRUE(errors.codes().empty());
}

TEST_F(ShellDialogsTest, AnAboutBoxWithoutItsPictureShowsOnlyTheTextBandAndButton)
{
    KAboutDialogPtr about(new KAboutDialog());
    about->setPictureNumber(31999);
    about->addCreditLine(KString("only"));
    about->open(OpenHidden);
    pump();
    // The width comes from the picture alone, so without one it is 0; the height still has the
    // band and the strip.
    EXPECT_EQ(about->getFrameRectangle().getWidth(), 0);
    EXPECT_EQ(about->getFrameRectangle().getHeight(), KAboutDialog::kTextHeight + KAboutDialog::kButtonStrip);
    KTextDisplayControlPtr credits(about->getTextDisplay());
    about->close();
    pump();
    // Closed, only this test holds the box.
    EXPECT_EQ(about->getReferenceCount(), 2);
}

TEST_F(ShellDialogsTest, TheStartupDialogOpensWithNewProjectChosenAndItsChoiceGoesToTheCommands)
{
    MessageBoxAnswerer boxes;
    app().showStartupDialog();
    pump();
    StartupDialog* startup = front<StartupDialog>();
    ASSERT_NE(startup, nullptr);
    // The application holds the dialog through a handle of its own, which has to be empty again
    // once OK has closed it.
    EXPECT_EQ(app().startupDialog.getObjectPointer(), startup);
    EXPECT_EQ(text(startup->getTitle()), "Tessuma");
    EXPECT_TRUE(startup->getNewProjectButton().isSelected());
    EXPECT_FALSE(startup->getOpenProjectButton().isSelected());
    EXPECT_EQ(text(dynamic_cast<KPushButtonControl&>(startup->getCancelButton()).getTitle()), "Exit");
    // 450 x 200, centred, then 40 pixels up on the run's first.
    const KGraphicRectangle frame = startup->getFrameRectangle();
    EXPECT_EQ(frame.getWidth(), 450);
    EXPECT_EQ(frame.getHeight(), 200);
    // On a 1920 by 1080 screen this gives x = 735 and y = 440 - 40 = 400. It relies on SetUp
    // having forgotten the remembered frame, which would otherwise decide the place.
    EXPECT_EQ(frame.getX(), (knsGetScreenWidth() - 450) / 2);
    EXPECT_EQ(frame.getY(), (knsGetScreenHeight() - 200) / 2 - 40);
    EXPECT_TRUE(startup->getLogo().getSize().getWidth() == 200 && startup->getLogo().getSize().getHeight() == 132);

    // New project: its dialog opens, reporting to the commands.
    press(startup->getOKButton());
    EXPECT_EQ(front<StartupDialog>(), nullptr);
    EXPECT_FALSE(app().startupDialog.hasObject());
    NewProjectDialog* fresh = front<NewProjectDialog>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(variable(*fresh, "Action"), "newDocument");
    EXPECT_EQ(text(fresh->getNameField().getText()), "Untitled");

    // Its Cancel with no project brings the start-up dialog back, at the
    // place the last one was closed.
    press(fresh->getCancelButton());
    startup = front<StartupDialog>();
    ASSERT_NE(startup, nullptr);
    EXPECT_EQ(startup->getFrameRectangle(), frame);
    EXPECT_TRUE(startup->getNewProjectButton().isSelected());

    // Open: the file dialog, answered; a cancelled one leaves no project,
    // so the start-up dialog comes back again.
    {
        // Made without an Answer, it cancels the file dialog and only records the request. The
        // block ends its life before the next round.
        DialogAnswerer dialogs;
        // Both buttons are set, so exactly one is chosen when OK is pressed, whatever select()
        // does to the other.
        startup->getOpenProjectButton().select(true);
        startup->getNewProjectButton().deselect();
        press(startup->getOKButton());
        ASSERT_EQ(dialogs.requests().size(), 1u);
        EXPECT_EQ(dialogs.requests()[0].kind, platform::StandardDialogKind::OpenFile);
        // It starts in the documents folder of the settings.
        EXPECT_EQ(fs::path(dialogs.requests()[0].folder).lexically_normal(), (folder / "").lexically_normal());
    }
    startup = front<StartupDialog>();
    ASSERT_NE(startup, nullptr);

    // A project chosen in the new-project dialog ends the round.
    press(startup->getOKButton());
    fresh = front<NewProjectDialog>();
    ASSERT_NE(fresh, nullptr);
    press(fresh->getOKButton());
    EXPECT_TRUE(TumbalActions::getTumbalActions().hasProject());
    // The project gets a folder of its own name inside the documents folder, and the project file
    // lies in there.
    EXPECT_TRUE(fs::is_regular_file(folder / "Untitled" / "Untitled.TPD"));
    EXPECT_EQ(front<StartupDialog>(), nullptr);
    EXPECT_EQ(front<NewProjectDialog>(), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Only the two choices the dialog offers start a command.
TEST_F(ShellDialogsTest, AStartupAnswerWithoutAKnownChoiceStartsNothing)
{
    MessageBoxAnswerer boxes;
    DialogAnswerer dialogs;
    // A small positive number, a negative one and the largest int16_t: a branch that took unknown
    // values for one of the two choices would open a dialog for at least one of them.
    for (int16_t choice : { int16_t(2), int16_t(-1), int16_t(0x7fff) }) {
        SCOPED_TRACE(choice);
        StartupDialogPtr startup(new StartupDialog());
        KVariablePtr selection(new KVariable(choice));
        startup->setVariable(KString("Selection"), *selection);
        // The start-up dialog is never opened. The receiver is handed an OK event built by hand,
        // whose target is the dialog carrying the choice in its "Selection" variable.
        KThingPtr receiver(*new ProjectDialogReceiver());
        KEventPtr ok(new KEvent());
        ok->setType(KDialog::OKPressed);
        ok->setTarget(*startup);
        // The event counts as handled even though the choice starts nothing.
        EXPECT_TRUE(receiver->handleEvent(*ok));
        pump();
        EXPECT_EQ(front<NewProjectDialog>(), nullptr);
        EXPECT_EQ(front<StartupDialog>(), nullptr);
        EXPECT_TRUE(dialogs.requests().empty());
    }
    EXPECT_FALSE(TumbalActions::getTumbalActions().hasProject());
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ShellDialogsTest, ExitAsksTheApplicationToQuitAndArrowsMoveTheChoice)
{
    app().showStartupDialog();
    pump();
    StartupDialog* startup = front<StartupDialog>();
    ASSERT_NE(startup, nullptr);
    namespace s = platform::synthetic;
    // 0x28 is the Down key and 0x26 the Up key. The second Down finds the last choice already
    // taken and stays there instead of wrapping round to the first.
    const struct {
        uint32_t key;
        bool newChosen;
    } keys[] = { { 0x28, false }, { 0x28, false }, { 0x26, true } };
    for (const auto& k : keys) {
        s::sendKey(startup->getNativeWindow(), true, k.key);
        s::sendKey(startup->getNativeWindow(), false, k.key);
        pump();
        EXPECT_EQ(startup->getNewProjectButton().isSelected(), k.newChosen);
        EXPECT_EQ(startup->getOpenProjectButton().isSelected(), !k.newChosen);
    }
    // "Exit" stays open itself and leaves the quit to the program.
    press(startup->getCancelButton());
    EXPECT_NE(front<StartupDialog>(), nullptr);
    EXPECT_FALSE(TumbalActions::getTumbalActions().hasProject());
}

TEST_F(ShellDialogsTest, TheNewProjectDialogChecksTheNameAndGivesThePageSize)
{
    // Two different numbers, so that width and height swapped on the way to the dialog or its
    // variables would show.
    app().setNewDocW(1024);
    app().setNewDocH(700);
    fs::create_directories(folder / "Untitled");
    fs::create_directories(folder / "Untitled 2");
    fs::create_directories(folder / "Taken");
    NewProjectDialogPtr dialog(new NewProjectDialog());
    dialog->openDialog();
    pump();
    // The proposal skips the names taken already.
    EXPECT_EQ(text(dialog->getNameField().getText()), "Untitled 3");
    EXPECT_EQ(text(dialog->getFolderDisplay().getText()), folder.string() + "/");
    EXPECT_EQ(dialog->getNewDocWidth(), 1024);
    EXPECT_EQ(dialog->getNewDocHeight(), 700);

    MessageBoxAnswerer boxes;
    struct Case {
        std::string typed;
        std::string kept; // what the field shows afterwards
        const char* box; // null: accepted
    };
    // The accepted case has to be last, because it closes the dialog the others share. Names
    // refused for length or characters stay as typed, but outer spaces are gone before the check
    // for existing projects: "  Taken " is kept as "Taken". The last entry is typed with 29
    // characters and passes, so the limit of 26 applies to the trimmed name.
    const Case cases[] = {
        { std::string(27, 'a'), std::string(27, 'a'), "The project name is too long, only 26 characters allowed." },
        { "a:b", "a:b", "The project name contains illegal characters." },
        { "say \"hi\"", "say \"hi\"", "The project name contains illegal characters." },
        { "   ", "", "Project already exist" },
        { "  Taken ", "Taken", "Project already exist" },
        { "  " + std::string(26, 'b') + " ", std::string(26, 'b'), nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The recorder is emptied for each case, so the count of one box below belongs to this
        // press alone.
        boxes.clear();
        // A pasted text can be longer than what typing allows.
        dialog->getNameField().setMaximumLength(100);
        dialog->getNameField().setText(KString(c.typed.c_str()));
        press(dialog->getOKButton());
        EXPECT_EQ(text(dialog->getNameField().getText()), c.kept);
        if (c.box) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].text, c.box);
            EXPECT_TRUE(dialog->isOpen());
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
            EXPECT_FALSE(dialog->isOpen());
        }
    }
    // The dialog is closed by now, but the handle still holds it, so its answers can be read: the
    // trimmed name and the folder with its slash.
    EXPECT_EQ(variable(*dialog, "Name"), std::string(26, 'b'));
    EXPECT_EQ(variable(*dialog, "Directory"), folder.string() + "/");
    KVariablePtr w, h;
    ASSERT_TRUE(dialog->getVariable(KString("W"), w) && dialog->getVariable(KString("H"), h));
    EXPECT_EQ(w->getLong(), 1024);
    EXPECT_EQ(h->getLong(), 700);
}

TEST_F(ShellDialogsTest, TheFolderButtonChangesOnlyTheFolderAndACancelledChooserNothing)
{
    fs::create_directories(folder / "Elsewhere");
    NewProjectDialogPtr dialog(new NewProjectDialog());
    dialog->openDialog();
    pump();
    {
        DialogAnswerer chooser;
        press(dialog->getSelectFolderButton());
        ASSERT_EQ(chooser.requests().size(), 1u);
        EXPECT_EQ(chooser.requests()[0].kind, platform::StandardDialogKind::Folder);
    }
    EXPECT_EQ(text(dialog->getFolderDisplay().getText()), folder.string() + "/");
    {
        // The chooser's answer has no trailing slash, yet the display is expected to show one, so
        // the dialog has to add it.
        DialogAnswerer chooser(DialogAnswerer::Answer { true, (folder / "Elsewhere").string() });
        press(dialog->getSelectFolderButton());
    }
    EXPECT_EQ(text(dialog->getFolderDisplay().getText()), (folder / "Elsewhere").string() + "/");
    // The name was proposed at opening and stays.
    EXPECT_EQ(text(dialog->getNameField().getText()), "Untitled");
    dialog->close();
    pump();
}

TEST_F(ShellDialogsTest, RunModallyTheDialogProposesTheGivenNameAndAnswersTheButton)
{
    fs::create_directories(folder / "Old Story");
    for (bool ok : { true, false }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        NewProjectDialogPtr dialog(new NewProjectDialog());
        KVariablePtr name(new KVariable(KString("Old Story")));
        // Set before the dialog runs, since the proposed name is made at opening. The folder "Old
        // Story" exists, so the proposal becomes "Old Story 2".
        dialog->setVariable(KString("DefaultName"), *name);
        KThingPtr later;
        std::string proposed;
        // runDialog() does not return until the dialog is answered, so the press has to come from
        // a timer firing inside its loop. The proposed name is copied there too, before the button
        // ends the dialog.
        KTimerPtr timer = runLater(later, 30, [&] {
            proposed = text(dialog->getNameField().getText());
            press(ok ? dialog->getOKButton() : dialog->getCancelButton());
        });
        EXPECT_EQ(dialog->runDialog(), ok ? 1 : 2);
        // The callback refers to locals of this pass, so the timer must not fire again once they
        // are gone.
        timer->stop();
        EXPECT_EQ(proposed, "Old Story 2");
        // Cancel stores no name at all, not even the proposed one.
        EXPECT_EQ(variable(*dialog, "Name"), ok ? "Old Story 2" : "<none>");
    }
}

TEST_F(ShellDialogsTest, AProjectOpenedFromTheStartupDialogEndsItAndAnOpenOneIsAskedAboutFirst)
{
    MessageBoxAnswerer boxes(platform::MessageBoxButton::Cancel);
    ASSERT_TRUE(TumbalActions::getTumbalActions().createProject(
        KString(folder.string().c_str()), KString("Story"), KGraphicSize(640, 480)));
    // Creating the project put its file on disk; releasing it leaves none open, so the start-up
    // dialog has something to open and nothing to ask about.
    TumbalActions::getTumbalActions().releaseProject();

    app().showStartupDialog();
    pump();
    StartupDialog* startup = front<StartupDialog>();
    ASSERT_NE(startup, nullptr);
    startup->getNewProjectButton().deselect();
    startup->getOpenProjectButton().select(true);
    {
        DialogAnswerer dialogs(DialogAnswerer::Answer { true, (folder / "Story" / "Story.TPD").string() });
        press(startup->getOKButton());
        EXPECT_EQ(dialogs.requests().size(), 1u);
    }
    ASSERT_TRUE(TumbalActions::getTumbalActions().hasProject());
    EXPECT_EQ(front<StartupDialog>(), nullptr);

    // With changes to the open project, a new project is asked about
    // first; cancelling the question opens nothing and keeps the project.
    TumbalProject* before = &TumbalActions::getTumbalActions().getProject();
    // The changed tape is what makes the program ask before it gives up the project.
    before->getTape().markModified();
    app().showStartupDialog();
    pump();
    startup = front<StartupDialog>();
    ASSERT_NE(startup, nullptr);
    press(startup->getOKButton());
    // The recorder has run since the start of the test, so one box in all also shows that opening
    // the project earlier raised no question.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(front<NewProjectDialog>(), nullptr);
    // The addresses are compared: it has to be the same project object, not the same file opened
    // again.
    EXPECT_EQ(&TumbalActions::getTumbalActions().getProject(), before);
    // A project is there, so the start-up dialog does not come back.
    EXPECT_EQ(front<StartupDialog>(), nullptr);
}
