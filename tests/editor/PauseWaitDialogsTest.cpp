/*
 * Opens the pause and wait editors from the menus, works them with clicks and keys, and checks
 * what reaches the element and the tape once the dialog closes. A table round clears the shared
 * tape, puts two strokes on it, opens a dialog on a new or an inserted element and takes a counted
 * reference to that element before closing. The reference has to come first because a closed
 * dialog gives its element up. The modified flag is cleared before an edit, so that afterwards it
 * tells whether the dialog changed the story. The last tests cover Modify by kind of element, the
 * colour chooser for strokes, and a dialog closed before its activation arrives.
 */
#include "ElementDialogFixture.h"

#include "app/dialogs/PauseDialog.h"
#include "app/dialogs/WaitObjectDialog.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/WaitObject.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Input.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "ui/KWindowManager.h"

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace elementtest;

namespace {

// The pause and wait editors as the user reaches them: a new element through
// the Items menu, the current one through Edit > Modify, each dialog then
// driven by the layer's clicks and keys.
class PauseWaitDialogsTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        // Named explicitly, so MenuFixture's set-up runs here even if ElementDialogFixture has a
        // SetUp of its own.
        MenuFixture::SetUp();
        // The remembered frames are static and outlive a test; without this a dialog could open
        // where an earlier test left it.
        PauseDialog::rememberedFrame().forget();
        WaitObjectDialog::rememberedFrame().forget();
        useFolder("pausewait");
        makeProject(folder.string());
    }

public:
    // Clicks near one end of the arrows control: 4 from the top for up, 4 from the bottom for
    // down, so the result does not depend on the control's height.
    static void arrow(KEditValueControl& Field, bool Up)
    {
        click(Field.getArrowsControl(), 7, Up ? 4 : Field.getArrowsControl().getHeight() - 4);
    }
    static PauseDialog& insertPause() { return opened<PauseDialog>(toolbox(), ItemsMenu::PauseID); }
    static WaitObjectDialog& insertWait() { return opened<WaitObjectDialog>(toolbox(), ItemsMenu::WaitID); }
};

using PauseAction = std::function<void(PauseDialog&)>;

// Builds a table action that types Text into the value field. Only the pointer is captured, so
// Text must outlive the action, as the string literals in the table do.
PauseAction typed(const char* Text)
{
    return [Text](PauseDialog& D) { PauseWaitDialogsTest::type(D.getValueField(), Text); };
}

}

// Seconds in the field to milliseconds in the element: both bounds, the one
// decimal shown, the filter, the arrows' step and Return, for a new pause
// and for one already in the tape.
TEST_F(PauseWaitDialogsTest, PauseSecondsBecomeMillisecondsOnOK)
{
    // A null act leaves the field as the dialog filled it. The field's text is compared before OK
    // and the element after it, so a row can show "75" and still store 60000. An untouched edit is
    // rewritten as well: 2345 ms is shown as 2.3 and comes back as 2300.
    struct Case {
        const char* what;
        int32_t before; // -1: a new pause
        PauseAction act;
        const char* shown; // the field before OK
        int32_t stored;
    } cases[] = {
        { "new, untouched", -1, nullptr, "2.0", 2000 },
        { "new, two and a half", -1, typed("2.5"), "2.5", 2500 },
        { "new, zero takes the minimum", -1, typed("0"), "0", 100 },
        { "new, beyond the maximum", -1, typed("75"), "75", 60000 },
        { "new, spaces and letters refused", -1, typed(" 2a.5 "), "2.5", 2500 },
        // 32.3 x 1000 falls just under 32300 in binary.
        { "new, a tenth not exact in binary", -1, typed("32.3"), "32.3", 32300 },
        // OK takes the focus from the field, which then shows one decimal.
        { "new, more decimals than shown", -1, typed("1.25"), "1.25", 1300 },
        { "new, arrow up", -1, [](PauseDialog& D) { arrow(D.getValueField(), true); }, "2.1", 2100 },
        { "new, arrow down twice", -1,
            [](PauseDialog& D) {
                // Two steps of a tenth from the default: 2.0, 1.9, 1.8, stored as 1800.
                arrow(D.getValueField(), false);
                arrow(D.getValueField(), false);
            },
            "1.8", 1800 },
        { "edited, 30 ms shows the minimum", 30, nullptr, "0.1", 100 },
        { "edited, 90 s shows the maximum", 90000, nullptr, "60.0", 60000 },
        { "edited, one decimal shown and taken", 2345, nullptr, "2.3", 2300 },
        { "edited, typed", 5000, typed("7"), "7", 7000 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds share one tape. Starting again from two strokes keeps the sizes, the index 1
        // and the position 2 expected below the same for each row.
        story().clear();
        twoStrokes();
        // Catches message boxes during the round, so that one shown for a corrected value is
        // noticed at the end.
        MessageBoxAnswerer boxes;
        TumbalPausePtr old;
        PauseDialog* dialog = nullptr;
        if (c.before >= 0) {
            old.setObject(new TumbalPause());
            old->setDuration(c.before);
            // The insertion leaves the tape standing on the new element, which is what makes
            // Modify open the pause editor.
            story().insertTapeObject(*old);
            // Cleared so that the flag checked after OK comes from the dialog and not from this
            // insertion.
            story().clearFlag(Tape::kModified);
            dialog = &modify<PauseDialog>();
        } else {
            dialog = &insertPause();
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->isEditing(), c.before >= 0);
        // A new pause is not in the tape while its dialog is open; only an edited one already
        // counts.
        EXPECT_EQ(story().getSize(), c.before >= 0 ? 3 : 2);
        if (c.act)
            c.act(*dialog);
        EXPECT_EQ(text(dialog->getValueField().getEditControl().getText()), c.shown);
        // Taken before OK: the dialog lets go of its element on closing, and this reference keeps
        // the pause alive for the checks.
        TumbalPausePtr pause;
        ASSERT_TRUE(dialog->getPause(pause));
        click(dialog->getOKButton());
        EXPECT_EQ(front<PauseDialog>(), nullptr);
        // Values out of range are pulled to the nearer bound: 0 becomes 100 and 75 seconds become
        // 60000.
        EXPECT_EQ(pause->getDuration(), c.stored);
        // A new pause enters once, at the position; an edited one stays.
        ASSERT_EQ(story().getSize(), 3);
        // Compares identity, not contents: the very object the dialog held lies between the two
        // strokes, and the tape stands just after it.
        EXPECT_EQ(&story().getTapeObjectAt(1), pause.getObjectPointer());
        EXPECT_EQ(story().getPosition(), 2);
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
        // Clamped or filtered input is corrected without a message.
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

TEST_F(PauseWaitDialogsTest, ReturnInThePauseFieldEntersTheValueAndTakesIt)
{
    twoStrokes();
    PauseDialog& dialog = insertPause();
    TumbalPausePtr pause;
    ASSERT_TRUE(dialog.getPause(pause));
    type(dialog.getValueField(), "4.5");
    // Return goes to the native edit control, so the typed text must be taken over with no click
    // on OK to move the focus first.
    key(getControlHWNDWin32(dialog.getValueField().getEditControl()), platform::VK_RETURN, "\r");
    pump();
    EXPECT_EQ(front<PauseDialog>(), nullptr);
    EXPECT_EQ(pause->getDuration(), 4500);
    EXPECT_EQ(story().getSize(), 3);
}

// Cancel, the close box and Escape leave the tape and the element as they
// were, whatever was typed.
TEST_F(PauseWaitDialogsTest, PauseClosedOtherwiseThanByOKChangesNothing)
{
    const std::vector<std::pair<const char*, std::function<void(PauseDialog&)>>> closers = {
        { "Cancel", [](PauseDialog& D) { click(D.getCancelButton()); } },
        { "close box",
            [](PauseDialog& D) { closeBox(D); } },
    };
    // Two ways of closing, for a new pause and for an edited one: four rounds.
    for (bool existing : { false, true }) {
        for (const auto& [what, closeIt] : closers) {
            SCOPED_TRACE(std::string(what) + (existing ? ", edited" : ", new"));
            story().clear();
            twoStrokes();
            TumbalPausePtr old(new TumbalPause());
            old->setDuration(3000);
            // In a new round old stays out of the tape, and the pause under test is the one the
            // dialog made.
            if (existing) {
                story().insertTapeObject(*old);
                story().clearFlag(Tape::kModified);
            }
            PauseDialog& dialog = existing ? modify<PauseDialog>() : insertPause();
            TumbalPausePtr pause;
            ASSERT_TRUE(dialog.getPause(pause));
            // Would be stored as 9000 if closing took the field over, which differs from both
            // expected durations.
            type(dialog.getValueField(), "9");
            // Keeps the dialog object alive past its closing, so that hasPause() can still be
            // asked.
            PauseDialogPtr held(dialog);
            closeIt(dialog);
            EXPECT_EQ(front<PauseDialog>(), nullptr);
            // An edited pause keeps its 3000; a new one keeps the default it was created with.
            EXPECT_EQ(pause->getDuration(), existing ? 3000 : TumbalPause::kDefaultDuration);
            EXPECT_EQ(story().getSize(), existing ? 3 : 2);
            EXPECT_FALSE(story().hasFlag(Tape::kModified));
            // Closed, the dialog let go of its element.
            EXPECT_FALSE(held->hasPause());
        }
    }
}

// The plain open has no element: OK only marks the document changed.
TEST_F(PauseWaitDialogsTest, APauseDialogOpenedWithoutAnElementInsertsNothing)
{
    twoStrokes();
    PauseDialogPtr dialog(new PauseDialog());
    // The pause dialog accepts the plain open, where WaitObjectDialog refuses it with an error.
    dialog->open(OpenAndShow);
    pump();
    ASSERT_EQ(front<PauseDialog>(), dialog.getObjectPointer());
    EXPECT_EQ(text(dialog->getTitle()), "Pause");
    EXPECT_EQ(text(dialog->getValueField().getLabel()), "Pause (Seconds):");
    EXPECT_EQ(dialog->getIcon().getSize(), KGraphicSize(48, 48));
    click(dialog->getOKButton());
    EXPECT_FALSE(dialog->isOpen());
    EXPECT_EQ(story().getSize(), 2);
    EXPECT_TRUE(story().hasFlag(Tape::kModified));
}

namespace {

using Boxes = std::array<bool, WaitObjectDialog::kBoxCount>;
using B = WaitObjectDialog::Box;

// The order has to be that of WaitObjectDialog::Box, because these arrays are compared with ones
// indexed by Box.
Boxes optionsOf(const WaitObject& W)
{
    return { W.getWaitSoundCompletion(), W.getWaitSpeechCompletion(), W.getWaitUserInput(),
        W.getVisualWarning(), W.getStopPlayingSounds(), W.getStopSpeech() };
}

// Reads the ticks alone. A disabled box may still be ticked, which is why the enabling is read
// separately.
Boxes marksOf(const WaitObjectDialog& D)
{
    Boxes out {};
    for (int32_t i = 0; i < WaitObjectDialog::kBoxCount; ++i)
        out[i] = D.getBox(B(i)).isSelected();
    return out;
}

Boxes enablingOf(const WaitObjectDialog& D)
{
    Boxes out {};
    for (int32_t i = 0; i < WaitObjectDialog::kBoxCount; ++i)
        out[i] = D.getBox(B(i)).isEnabled();
    return out;
}

}

// Boxes clicked by the user, then OK: the enabling each click leaves, and
// what OK stores or why it refuses. A refused OK keeps the dialog open and
// the element as it was.
TEST_F(PauseWaitDialogsTest, WaitBoxesAreStoredOnOKAndAtLeastOneMustBeChecked)
{
    constexpr bool T = true, F = false;
    // Input, its warning and both stops are on, waiting for sounds and for speech is off. A new
    // WaitObject and a new dialog agree on this.
    const Boxes defaults { F, F, T, T, T, T };
    struct Case {
        const char* what;
        bool existing;
        std::vector<B> clicks;
        // Ticking a wait for sounds or speech disables the matching stop box, and unticking the
        // wait for input disables the warning. The disabled box keeps its mark.
        Boxes enabled; // after the clicks
        // In both refused rows the warning is the only mark left, and it does not count as
        // something to wait for. A lone stop speech is enough.
        bool refused;
        // For a refused row these are the options right after the refusal, so they are still the
        // defaults although the boxes have changed.
        Boxes stored; // after OK: the element's options
    } cases[] = {
        { "new, untouched", F, {}, { T, T, T, T, T, T }, F, defaults },
        { "only the warning ticked", F, { B::kWaitInput, B::kStopSounds, B::kStopSpeech },
            { T, T, T, F, T, T }, T, defaults },
        { "only stop speech ticked", F, { B::kVisualWarning, B::kWaitInput, B::kStopSounds },
            { T, T, T, F, T, T }, F, { F, F, F, F, F, T } },
        // A click on a disabled box does nothing.
        { "the warning disabled first", F, { B::kWaitInput, B::kVisualWarning }, { T, T, T, F, T, T }, F,
            { F, F, F, T, T, T } },
        { "waiting for sounds keeps stop sounds, disabled", F, { B::kWaitSound }, { T, T, T, T, F, T }, F,
            { T, F, T, T, T, T } },
        { "waiting for speech keeps stop speech, disabled", T, { B::kWaitSpeech }, { T, T, T, T, T, F }, F,
            { F, T, T, T, T, T } },
        { "no input wait keeps the warning's mark", T, { B::kWaitInput }, { T, T, T, F, T, T }, F,
            { F, F, F, T, T, T } },
        { "a disabled box counts by its mark", T,
            { B::kWaitSound, B::kWaitInput, B::kStopSpeech, B::kWaitSound }, { T, T, T, F, T, T }, F,
            { F, F, F, T, T, F } },
        { "all cleared, edited", T, { B::kWaitInput, B::kVisualWarning, B::kStopSounds, B::kStopSpeech },
            { T, T, T, F, T, T }, T, defaults },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        story().clear();
        twoStrokes();
        // Used by the edited rows only; a new row tests the element the dialog creates.
        WaitObjectPtr old(new WaitObject());
        if (c.existing) {
            story().insertTapeObject(*old);
            story().clearFlag(Tape::kModified);
        }
        MessageBoxAnswerer boxes;
        WaitObjectDialog& dialog = c.existing ? modify<WaitObjectDialog>() : insertWait();
        EXPECT_EQ(dialog.isEditing(), c.existing);
        WaitObjectPtr wait;
        ASSERT_TRUE(dialog.getWaitObject(wait));
        EXPECT_EQ(marksOf(dialog), defaults);
        for (B b : c.clicks)
            click(dialog.getBox(b));
        EXPECT_EQ(enablingOf(dialog), c.enabled);
        // Kept to show that a refused OK leaves the user's ticks alone.
        const Boxes marks = marksOf(dialog);
        click(dialog.getOKButton());
        // Checked before the branches, since a refused OK must not have written to the element
        // either.
        EXPECT_EQ(optionsOf(*wait), c.stored);
        if (c.refused) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
            EXPECT_EQ(boxes.boxes()[0].text, "Please check at least one item to wait for.");
            // The clicks below need this dialog still open, so the test stops here if it is not.
            ASSERT_EQ(front<WaitObjectDialog>(), &dialog);
            EXPECT_EQ(marksOf(dialog), marks);
            EXPECT_EQ(story().getSize(), c.existing ? 3 : 2);
            // Neither the refusal nor the clicks before it may mark the story.
            EXPECT_FALSE(story().hasFlag(Tape::kModified));
            // Still usable: one more box and OK takes it.
            click(dialog.getBox(B::kWaitSpeech));
            // With speech ticked there is something to wait for, so this OK closes the dialog and
            // a refused row meets the same final checks as an accepted one.
            click(dialog.getOKButton());
            EXPECT_TRUE(wait->getWaitSpeechCompletion());
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
        EXPECT_EQ(front<WaitObjectDialog>(), nullptr);
        ASSERT_EQ(story().getSize(), 3);
        EXPECT_EQ(&story().getTapeObjectAt(1), wait.getObjectPointer());
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
    }
}

TEST_F(PauseWaitDialogsTest, WaitCancelledOrClosedChangesNothing)
{
    for (bool existing : { false, true }) {
        for (bool byCloseBox : { false, true }) {
            SCOPED_TRACE(
                std::string(byCloseBox ? "close box" : "Cancel") + (existing ? ", edited" : ", new"));
            story().clear();
            twoStrokes();
            WaitObjectPtr old(new WaitObject());
            if (existing) {
                story().insertTapeObject(*old);
                story().clearFlag(Tape::kModified);
            }
            WaitObjectDialog& dialog = existing ? modify<WaitObjectDialog>() : insertWait();
            WaitObjectPtr wait;
            ASSERT_TRUE(dialog.getWaitObject(wait));
            // These two clicks would give sounds on and stop speech off if they leaked into the
            // element, so the defaults expected below would not match.
            click(dialog.getBox(B::kWaitSound));
            click(dialog.getBox(B::kStopSpeech));
            WaitObjectDialogPtr held(dialog);
            if (byCloseBox) {
                closeBox(dialog);
            } else {
                click(dialog.getCancelButton());
            }
            EXPECT_EQ(front<WaitObjectDialog>(), nullptr);
            EXPECT_EQ(optionsOf(*wait), (Boxes { false, false, true, true, true, true }));
            EXPECT_EQ(story().getSize(), existing ? 3 : 2);
            EXPECT_FALSE(story().hasFlag(Tape::kModified));
            EXPECT_FALSE(held->hasWaitObject());
        }
    }
}

TEST_F(PauseWaitDialogsTest, TheWaitDialogsPlainOpenRefusesAndItsLayoutIndentsTheWarning)
{
    WaitObjectDialogPtr dialog(new WaitObjectDialog());
    // The macro ends the test if the helper fails fatally; otherwise the checks below would run on
    // a dialog in an unknown state.
    ASSERT_NO_FATAL_FAILURE(expectPlainOpenRefused(*dialog, "WaitObjectDialog::open()", "Please Use WaitObjectDialog::open(const WaitObject&)!"));

    EXPECT_EQ(text(dialog->getTitle()), "Wait");
    EXPECT_EQ(text(dialog->getBox(B::kVisualWarning).getTitle()), "Visual Warning");
    // The rows are computed from the control's real height, 14 apart: were h 20, the tops would be
    // 16, 50, 84 and so on. The warning is indented by 16 and narrower by 16, so its right edge,
    // 32 + 284 = 316, meets that of the box above, 16 + 300.
    const int16_t h = dialog->getBox(B::kWaitSound).getHeight();
    const struct {
        B box;
        int16_t left, top, width;
    } frames[] = {
        { B::kWaitSound, 16, 16, 250 },
        { B::kWaitSpeech, 16, int16_t(16 + (h + 14)), 250 },
        { B::kWaitInput, 16, int16_t(16 + 2 * (h + 14)), 300 },
        { B::kVisualWarning, 32, int16_t(16 + 3 * (h + 14)), 284 },
        { B::kStopSounds, 16, int16_t(16 + 4 * (h + 14)), 300 },
        { B::kStopSpeech, 16, int16_t(16 + 5 * (h + 14)), 300 },
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.box);
        EXPECT_EQ(dialog->getBox(f.box).getFrame(), KGraphicRectangle(f.left, f.top, f.width, h));
    }
    EXPECT_EQ(dialog->getIcon().getSize(), KGraphicSize(48, 48));
}

// Edit > Modify opens the editor of the current element's kind; before the
// first element there is nothing to edit.
TEST_F(PauseWaitDialogsTest, ModifyOpensTheCurrentElementsEditorOnIt)
{
    WaitObjectPtr wait(new WaitObject());
    TumbalPausePtr pause(new TumbalPause());
    story().insertTapeObject(*wait);
    story().insertTapeObject(*pause);
    // Position n stands after n elements, so the current one has index n - 1: here the wait at
    // index 0, at position 2 the pause.
    story().setPosition(1);
    WaitObjectDialog& waitDialog = modify<WaitObjectDialog>();
    WaitObjectPtr edited;
    ASSERT_TRUE(waitDialog.getWaitObject(edited));
    EXPECT_EQ(edited.getObjectPointer(), wait.getObjectPointer());
    // Closed before the next Modify; the last check also needs no dialog of any kind left open.
    click(waitDialog.getCancelButton());

    story().setPosition(2);
    PauseDialog& pauseDialog = modify<PauseDialog>();
    TumbalPausePtr editedPause;
    ASSERT_TRUE(pauseDialog.getPause(editedPause));
    EXPECT_EQ(editedPause.getObjectPointer(), pause.getObjectPointer());
    EXPECT_TRUE(pauseDialog.isEditing());
    click(pauseDialog.getCancelButton());

    MessageBoxAnswerer boxes;
    story().setPosition(0);
    // Calls the tape's own edit step directly, which must do nothing at position 0 and show no
    // message.
    window().getTape().editCurrentTapeObject();
    pump();
    EXPECT_EQ(front<KDialog>(), nullptr);
    EXPECT_TRUE(boxes.boxes().empty());
}

// Modify on a stroke asks for its colour: a confirmed one recolours it and
// marks the story changed, a cancelled chooser changes nothing.
TEST_F(PauseWaitDialogsTest, ModifyOnAStrokeRecoloursItThroughTheColourChooser)
{
    twoStrokes();
    // The cast holds because twoStrokes() puts a stroke at index 0, which is also the current
    // element.
    Stroke& stroke = static_cast<Stroke&>(story().getTapeObjectAt(0));
    stroke.setColor(KColor(0x1000, 0x2000, 0x3000));
    struct Case {
        const char* name;
        bool ok;
        KColor after;
        bool modified;
    } cases[] = {
        { "cancelled", false, KColor(0x1000, 0x2000, 0x3000), false },
        { "confirmed", true, KColor(0x8000, 0x4000, 0x2000), true },
    };
    // The order of the rows matters: stroke and flag are not reset between them, so the cancelled
    // round has to run first, while both are untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogAnswerer::Answer answer;
        answer.ok = c.ok;
        // Given for the cancelled round too, where it must be ignored. A confirmed 8-bit part
        // becomes the high byte of the 16-bit one: 0x80 gives 0x8000.
        answer.color = platform::rgb(0x80, 0x40, 0x20);
        DialogAnswerer dialogs(answer);
        pick(edit(), EditMenu::ModifyID);
        pump();
        ASSERT_EQ(dialogs.requests().size(), 1u);
        EXPECT_EQ(dialogs.requests()[0].kind, platform::StandardDialogKind::Color);
        EXPECT_EQ(stroke.getColor(), c.after);
        EXPECT_EQ(story().hasFlag(Tape::kModified), c.modified);
    }
}

// Closed before the desktop's activation of it came through: the late
// activation must not hand the focus back into the closed dialog, which is
// freed while the activation holds it.
TEST_F(PauseWaitDialogsTest, ADialogClosedBeforeItsActivationArrivesGoesQuietly)
{
    for (int32_t kind : { TapeObject::kPause, TapeObject::kWait, TapeObject::kWipeOut, TapeObject::kImage }) {
        SCOPED_TRACE(kind);
        story().clear();
        twoStrokes();
        ErrorRecorder errors;
        // Called directly and without pumping, so the activation is still waiting when the dialog
        // is closed below.
        TumbalActions::getTumbalActions().insertTapeObject(kind);
        // Not a counted reference, so it does not keep the dialog alive; the pointer must not be
        // used once pump() has run.
        KDialog* dialog = front<KDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->close();
        // Delivers the late activation to the dialog that is already closed.
        pump();
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.reports()[0].signature);
        EXPECT_EQ(front<KDialog>(), nullptr);
        EXPECT_EQ(story().getSize(), 2);
    }
}
