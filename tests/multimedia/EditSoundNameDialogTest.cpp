/*
 * Runs a modal dialog for naming a sound against a folder of real files and checks when it accepts
 * a name. D.run blocks until the dialog closes, so each test hands its key presses over beforehand
 * as a script of steps, each a condition and the action to take once it holds. A
 * MessageBoxAnswerer replies to message boxes and keeps them for the checks, which are made after
 * run has returned.
 */
#include "SoundDialogsFixture.h"

namespace {

using platform::MessageBoxButton;
using sounddialogs::SoundDialogsFixture;
using sounddialogs::Steps;
using sounddialogs::Watchdog;

class EditSoundNameDialogTest : public ::testing::Test, public SoundDialogsFixture {
protected:
    KEditSoundNameDialog& makeDialog()
    {
        auto* d = new KEditSoundNameDialog();
        // The caller gets a plain reference, so the fixture's held list keeps the dialog alive
        // past this function.
        held.emplace_back(*d);
        d->setDirectory(directory(media()));
        d->setWarningTitle(KString("Warning!"));
        d->setOverwriteMessage(KString("Overwrite?"));
        return *d;
    }
    // One byte is enough, because these tests look at names and not at sound data.
    void touch(const char* name) { wavebytes::writeFile(media() / name, wavebytes::Bytes{ 1 }); }
};

TEST_F(EditSoundNameDialogTest, AnExistingSoundIsOverwrittenOnlyAfterYes)
{
    struct Case {
        const char* stored; // media are found by name ignoring case
        MessageBoxButton answer;
        bool accepted;
    };
    for (const Case& c : { Case{ "Take.wav", MessageBoxButton::No, false },
                           Case{ "Take.wav", MessageBoxButton::Yes, true },
                           Case{ "tAKE.WAV", MessageBoxButton::No, false },
                           Case{ "tAKE.WAV", MessageBoxButton::Yes, true } }) {
        SCOPED_TRACE(c.stored);
        // Files of the previous case go first. Where file names are case-sensitive, Take.wav and
        // tAKE.WAV could lie side by side, and the lookup might then match the wrong one.
        for (const auto& entry : std::filesystem::directory_iterator(media()))
            std::filesystem::remove(entry.path());
        touch(c.stored);
        Watchdog watchdog(10000);
        MessageBoxAnswerer boxes(c.answer);
        KEditSoundNameDialog& D = makeDialog();
        bool stayedOpen = false;
        std::string fieldAfterNo;
        // The second step also fires when the dialog has closed without a box, so the script does
        // not wait for a box that will not come. After Yes the dialog is gone and nothing more is
        // pressed; after No it is still open, and Cancel must end run.
        script({ { [&] { return D.isOpen(); }, [&] { press(D.getOKButton()); } },
                 { [&] { return !boxes.boxes().empty() || !D.isOpen(); },
                   [&] {
                       stayedOpen = D.isOpen();
                       if (stayedOpen) {
                           fieldAfterNo = text(D.getNameField().getText());
                           press(D.getCancelButton());
                       }
                   } } });
        KString name("Take");
        EXPECT_EQ(D.run(name), c.accepted);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Warning!");
        EXPECT_EQ(boxes.boxes()[0].text, "Overwrite?");
        EXPECT_EQ(stayedOpen, !c.accepted);
        // NewValue exists on the dialog just when the name was accepted, so it tells the two
        // outcomes apart where name, "Take" before and after, cannot.
        EXPECT_EQ(D.hasVariable(KString("NewValue")), c.accepted);
        EXPECT_EQ(text(name), "Take");
        if (!c.accepted) {
            EXPECT_EQ(fieldAfterNo, "Take");
        }
        EXPECT_FALSE(watchdog.hasFired());
    }
}

TEST_F(EditSoundNameDialogTest, OnlyASoundOfTheRecordingExtensionCounts)
{
    touch("Take.txt");
    // Were Take.txt taken for a clash, this No would keep the dialog open and run could not return
    // true.
    MessageBoxAnswerer boxes(MessageBoxButton::No);
    KEditSoundNameDialog& D = makeDialog();
    script({ { [&] { return D.isOpen(); },
               [&] {
                   D.getNameField().setText(KString("Take"));
                   press(D.getOKButton());
               } } });
    KString name("Other");
    EXPECT_TRUE(D.run(name));
    EXPECT_EQ(text(name), "Take");
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(EditSoundNameDialogTest, CancelLeavesTheNameAsItWas)
{
    KEditSoundNameDialog& D = makeDialog();
    script({ { [&] { return D.isOpen(); },
               [&] {
                   D.getNameField().setText(KString("Changed"));
                   press(D.getCancelButton());
               } } });
    KString name("Sound");
    EXPECT_FALSE(D.run(name));
    EXPECT_EQ(text(name), "Sound");
    EXPECT_EQ(D.getModalResult(), KDialog::CancelResult);
}

TEST_F(EditSoundNameDialogTest, ANameThatIsNoPlainEntryKeepsTheDialogOpen)
{
    // The rejected inputs cover the empty name, the two dot entries, both kinds of slash, a colon
    // and a control character (the \t is a real tab).
    for (const char* typed : { "", ".", "..", "../Take", "a/b", "a\\b", "c:x", "tab\there" }) {
        SCOPED_TRACE(typed);
        Watchdog watchdog(10000);
        MessageBoxAnswerer boxes(MessageBoxButton::Ok);
        KEditSoundNameDialog& D = makeDialog();
        bool stayedOpen = false;
        script({ { [&] { return D.isOpen(); },
                   [&] {
                       D.getNameField().setText(KString(typed));
                       press(D.getOKButton());
                   } },
                 { [&] { return !boxes.boxes().empty() || !D.isOpen(); },
                   [&] {
                       stayedOpen = D.isOpen();
                       // After a rejected name the dialog waits for new input, so run returns only
                       // because of this Cancel. That is also why false alone proves little and
                       // stayedOpen is checked too.
                       press(D.getCancelButton());
                   } } });
        KString name("Sound");
        EXPECT_FALSE(D.run(name));
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_FALSE(D.hasVariable(KString("NewValue")));
    }
}

}
