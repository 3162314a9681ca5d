// The string dialogs as the user meets them: opened over the program's main
// window and answered through the native input, boxes answered by the test.
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ProgramFixture.h"
#include "support/Watchdog.h"

#include "core/KVariable.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "widgets/KEditStringDialog.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KPopUpListDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <time.h>
#include <vector>

using namespace programtest;
using watchdogtest::Watchdog;
using platform::MessageBoxButton;

namespace {

// Processor time used by the whole process, not time passed: a process asleep in a wait adds
// almost nothing. Nanoseconds are scaled to seconds, so 1 s and 500000000 ns give 1.5.
double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A string without a buffer becomes "", since building a std::string from a null pointer is not
// allowed. The length is taken from the KString, not from a terminator.
std::string text(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

// Runs the dialogs on top of the program's main window. Since the calls that open them are modal,
// a test first arms its clicks with after(), then opens the dialog, and checks results once the
// call has returned.
class StringDialogTest : public ::testing::Test, public ProgramFixture {
protected:
    StringDialogTest()
    {
        KClass* control = KControl::getStaticClass();
        KLabelEditTextControl::registerClass("KLabelEditTextControl", control, 1);
        KLabelPopUpListControl::registerClass("KLabelPopUpListControl", control, 1);
        KClass* dialog = KDialog::getStaticClass();
        KEditStringDialog::registerClass("KEditStringDialog", dialog, 1);
        KPopUpListDialog::registerClass("KPopUpListDialog", dialog, 1);
    }
    // The dialog is stored in held, so the returned reference stays valid for the rest of the
    // test, including after the dialog has closed.
    template <class T> T& make()
    {
        auto* D = new T();
        held.emplace_back(*D);
        return *D;
    }
    // The dialogs hand out their buttons as KInteractiveElement, while click is given a control.
    // The reference cast throws if the element is not one.
    static KControl& control(KInteractiveElement& E) { return dynamic_cast<KControl&>(E); }
    // What the user types into the field, then OK.
    static void typeAndOK(KEditStringDialog& D, const char* typed)
    {
        // The outer control is the label with its field, the inner one the field itself. Its text
        // is set directly, and only the click on OK goes through input.
        D.getEditControl().getEditControl().setText(KString(typed));
        click(control(D.getOKButton()));
    }
    static KStringBagPtr bagOf(std::initializer_list<const char*> names)
    {
        KStringBagPtr bag(new KStringBag());
        for (const char* n : names)
            bag->append(*KStringPtr(new KString(n)));
        return bag;
    }
    std::vector<KThingPtr> held;
};

}

TEST_F(StringDialogTest, ForbiddenAndWarningListsByCaseRule)
{
    struct Case {
        const char* name;
        std::vector<const char*> forbidden;
        std::vector<const char*> warning;
        bool caseSensitive;
        const char* typed;
        MessageBoxButton answer;
        bool accepted;
        std::vector<std::string> boxes; // texts of the boxes shown, in order
    };
    // Forbidden strings are tested before warnings: with "Bob" forbidden and "bob" a warning,
    // typing "bob" shows only "In use!" and the prepared Yes is never used. In the row with case
    // kept, "ANN" does not match "Ann", so no question appears; had one been asked, the answer No
    // would have refused the string.
    const std::vector<Case> cases {
        { "forbidden, case ignored", { "Bob" }, {}, false, "BOB", MessageBoxButton::Ok, false, { "In use!" } },
        { "forbidden, case kept", { "Bob" }, {}, true, "BOB", MessageBoxButton::Ok, true, {} },
        { "forbidden exactly", { "Bob" }, {}, true, "Bob", MessageBoxButton::Ok, false, { "In use!" } },
        { "in both lists: no question", { "Bob" }, { "bob" }, false, "bob", MessageBoxButton::Yes, false,
            { "In use!" } },
        { "warning answered No", {}, { "Ann" }, false, "ANN", MessageBoxButton::No, false, { "Sure?" } },
        { "warning answered Yes", {}, { "Ann" }, false, "ANN", MessageBoxButton::Yes, true, { "Sure?" } },
        { "warning, case kept", {}, { "Ann" }, true, "ANN", MessageBoxButton::No, true, {} },
        { "no list", {}, {}, false, "Zed", MessageBoxButton::Ok, true, {} },
    };
    for (const Case& c : cases) {
        Watchdog watchdog(5000);
        MessageBoxAnswerer boxes(c.answer);
        KEditStringDialog& D = make<KEditStringDialog>();
        D.setTitle(KString("Name the Actor"));
        D.setCaseSensitive(c.caseSensitive);
        D.setErrorMessage(KString("In use!"));
        D.setWarningMessage(KString("Sure?"));
        if (!c.forbidden.empty()) {
            KStringBagPtr bag(new KStringBag());
            for (const char* n : c.forbidden)
                bag->append(*KStringPtr(new KString(n)));
            D.setForbiddenStrings(*bag);
        }
        if (!c.warning.empty()) {
            KStringBagPtr bag(new KStringBag());
            for (const char* n : c.warning)
                bag->append(*KStringPtr(new KString(n)));
            D.setWarningStrings(*bag);
        }
        bool openAfterOK = false;
        std::string fieldAfterOK;
        // Each step armed by the one before: on a slow machine two due
        // timers fire in one pass, before the first one's click is handled.
        after(30, [&] {
            typeAndOK(D, c.typed);
            // After a refused OK the dialog is still open, so this step records its state and
            // cancels it; otherwise editString would not return. After an accepted OK there is
            // nothing left to cancel, and openAfterOK is expected to be false.
            after(120, [&] {
                openAfterOK = D.isOpen();
                fieldAfterOK = text(D.getEditControl().getText());
                if (D.isOpen())
                    click(control(D.getCancelButton()));
            });
        });
        KString S("Proposed");
        EXPECT_EQ(D.editString(S), c.accepted) << c.name;
        EXPECT_FALSE(D.isOpen()) << c.name;
        // Cancel after a refused OK leaves the caller's string as given.
        EXPECT_EQ(text(S), c.accepted ? std::string(c.typed) : std::string("Proposed")) << c.name;
        EXPECT_EQ(openAfterOK, !c.accepted) << c.name;
        // The field must still hold the refused text so that the user can mend it. For accepted
        // rows its content is not examined.
        EXPECT_TRUE(c.accepted || fieldAfterOK == c.typed) << c.name << ": " << fieldAfterOK;
        std::vector<std::string> shown;
        for (const auto& box : boxes.boxes()) {
            shown.push_back(box.text);
            // Error and question boxes alike carry the dialog's own title.
            EXPECT_EQ(box.caption, "Name the Actor") << c.name;
        }
        EXPECT_EQ(shown, c.boxes) << c.name;
        EXPECT_FALSE(watchdog.hasFired()) << c.name;
        // Through editString no variable is stored.
        EXPECT_FALSE(D.hasVariable(KString("NewValue"))) << c.name;
    }
}

TEST_F(StringDialogTest, CancelWithoutOKLeavesTheStringAndARefusedOKCanBeMendedThenAccepted)
{
    Watchdog watchdog(5000);
    MessageBoxAnswerer boxes;
    KEditStringDialog& D = make<KEditStringDialog>();
    after(30, [&] { click(control(D.getCancelButton())); });
    KString S("Kept");
    EXPECT_FALSE(D.editString(S));
    EXPECT_EQ(text(S), "Kept");

    KEditStringDialog& E = make<KEditStringDialog>();
    KStringBagPtr forbidden = bagOf({ "Bob" });
    E.setForbiddenStrings(*forbidden);
    after(30, [&] {
        // The case rule is left at its default, under which "bob" matches "Bob" and is refused.
        // "Bobby" is then accepted, because a forbidden string has to match as a whole and not as
        // a beginning.
        typeAndOK(E, "bob");
        after(70, [&] { typeAndOK(E, "Bobby"); });
    });
    KString T("Proposed");
    EXPECT_TRUE(E.editString(T));
    EXPECT_EQ(text(T), "Bobby");
    // One box for two attempts: the first was refused with a message, the second raised none.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    // An empty error message shows an empty box.
    EXPECT_EQ(boxes.boxes()[0].text, "");
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(StringDialogTest, ReturnFromTheKeyboardGoesThroughTheSameChecksAsOK)
{
    Watchdog watchdog(5000);
    MessageBoxAnswerer boxes;
    KEditStringDialog& D = make<KEditStringDialog>();
    KStringBagPtr forbidden = bagOf({ "Bob" });
    D.setForbiddenStrings(*forbidden);
    D.setErrorMessage(KString("In use!"));
    bool fieldHasFocus = false;
    after(30, [&] {
        // Keys go to the window with the focus, so this is recorded before Return is typed;
        // without it a failure further down would be hard to explain.
        fieldHasFocus = platform::getFocus() == getControlHWNDWin32(D.getEditControl().getEditControl());
        D.getEditControl().getEditControl().setText(KString("bob"));
        typeKey(platform::VK_RETURN);
        after(70, [&] {
            D.getEditControl().getEditControl().setText(KString("Carl"));
            typeKey(platform::VK_RETURN);
            // A way out if the second Return does not end the dialog: closing it lets editString
            // come back, so the test can fail on its checks and not hang.
            after(1000, [&] { D.close(); });
        });
    });
    KString S("Proposed");
    EXPECT_TRUE(D.editString(S));
    EXPECT_TRUE(fieldHasFocus);
    EXPECT_EQ(text(S), "Carl");
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "In use!");
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(StringDialogTest, ThroughRunModalOKStoresNewValueAndCancelStoresNothing)
{
    for (bool ok : { true, false }) {
        Watchdog watchdog(5000);
        KEditStringDialog& D = make<KEditStringDialog>();
        // A starting text, different from the typed one, so that a stored "Typed" can only come
        // from the field as it was when OK was clicked.
        D.getEditControl().setText(KString("Before"));
        after(30, [&] {
            if (ok)
                typeAndOK(D, "Typed");
            else
                click(control(D.getCancelButton()));
        });
        EXPECT_EQ(D.runModal(OpenAndShow), ok ? 1 : 2);
        // An ASSERT, because the lookup below makes sense only if the variable is there exactly
        // when OK was clicked.
        ASSERT_EQ(D.hasVariable(KString("NewValue")), ok);
        if (ok) {
            KVariablePtr V;
            ASSERT_TRUE(D.getVariable(KString("NewValue"), V));
            EXPECT_EQ(text(V->getString()), "Typed");
        }
        EXPECT_FALSE(watchdog.hasFired());
    }

    KPopUpListDialog& L = make<KPopUpListDialog>();
    KBagPtr strings(new KBag());
    for (const char* s : { "one.wav", "two.wav" })
        strings->append(*KStringPtr(new KString(s)));
    L.setStrings(*strings);
    // Selected before the dialog opens; OK without any pick must store this second entry and not
    // the first.
    L.getPopUpListControl().selectItem(KString("two.wav"));
    after(30, [&] { click(control(L.getOKButton())); });
    EXPECT_EQ(L.runModal(OpenAndShow), 1);
    KVariablePtr V;
    ASSERT_TRUE(L.getVariable(KString("NewValue"), V));
    EXPECT_EQ(text(V->getString()), "two.wav");
}

TEST_F(StringDialogTest, LabelAndFieldWidthsReframeTheDialog)
{
    KEditStringDialog& D = make<KEditStringDialog>();
    KLabelEditTextControl& field = D.getEditControl();
    // Read from the control and not written as a number, because the expected dialog heights are
    // built on it.
    const int16_t h = field.getHeight();
    EXPECT_EQ(text(D.getTitle()), "Edit String");
    EXPECT_EQ(text(field.getLabel()), "Edit String:");
    EXPECT_EQ(field.getFrame(), KGraphicRectangle(16, 16, 350, h));
    // The dialog is 32 wider than the control, 16 on either side: 350 + 32 = 382.
    EXPECT_EQ(D.getFrameRectangle().getSize(), KGraphicSize(382, int16_t(h + 72)));

    struct Case {
        const char* name;
        bool label; // setLabelWidth, else setFieldWidth
        int16_t width;
        int16_t labelWidth, total;
    };
    // The rows build on one another, so their order matters. Label and field widths are kept
    // separately and add up to the total: the 255 wide field with a label of 150 gives 405, and
    // narrowing the field to 200 gives 150 + 200 = 350. Negative widths count as 0, so a label of
    // -40 leaves 200, and a field of -5 after that leaves 0.
    const std::vector<Case> cases {
        { "no label: the field keeps 255", true, 0, 0, 255 },
        { "wide label", true, 150, 150, 405 },
        { "field of 200", false, 200, 150, 350 },
        { "negative label width", true, -40, 0, 200 },
        { "negative field width", false, -5, 0, 0 },
    };
    for (const Case& c : cases) {
        if (c.label)
            D.setLabelWidth(c.width);
        else
            D.setFieldWidth(c.width);
        EXPECT_EQ(field.getLabelWidth(), c.labelWidth) << c.name;
        EXPECT_EQ(field.getWidth(), c.total) << c.name;
        EXPECT_EQ(D.getFrameRectangle().getSize(), KGraphicSize(int16_t(c.total + 32), int16_t(h + 72))) << c.name;
    }

    KPopUpListDialog& L = make<KPopUpListDialog>();
    EXPECT_EQ(text(L.getTitle()), "Select String");
    EXPECT_EQ(text(L.getPopUpListControl().getLabel()), "Select String:");
    L.setFieldWidth(200);
    // Without an earlier label setting, 295 - 200 leaves 95 for the label. Removing the label then
    // gives 200, and the dialog becomes 200 + 32 = 232 wide.
    EXPECT_EQ(L.getPopUpListControl().getWidth(), 295);
    L.setLabelWidth(0);
    EXPECT_EQ(L.getPopUpListControl().getWidth(), 200);
    EXPECT_EQ(L.getFrameRectangle().getWidth(), 232);
}

TEST_F(StringDialogTest, AnOpenStringDialogWaitsWithoutSpinning)
{
    Watchdog watchdog(5000);
    KEditStringDialog& D = make<KEditStringDialog>();
    after(300, [&] { click(control(D.getCancelButton())); });
    KString S("Idle");
    // Measured around the modal call alone. A loop that kept polling while the dialog was open
    // would use processor time for the whole wait and pass the limit, whereas one that sleeps
    // until input arrives stays far below it.
    const double cpuAtStart = cpuSeconds();
    D.editString(S);
    EXPECT_LT(cpuSeconds() - cpuAtStart, 0.1);

    KPopUpListDialog& L = make<KPopUpListDialog>();
    after(300, [&] { click(control(L.getCancelButton())); });
    const double listStart = cpuSeconds();
    L.selectString(S);
    EXPECT_LT(cpuSeconds() - listStart, 0.1);
    EXPECT_FALSE(watchdog.hasFired());
}

TEST_F(StringDialogTest, SelectStringPicksTheGivenStringOrKeepsTheListsSelection)
{
    struct Case {
        const char* name;
        const char* given;
        bool ok;
        bool result;
        const char* after;
    };
    // A string missing from the list changes no selection, so "z.wav" with OK comes back as
    // "a.wav", the entry the list already had selected. Cancel returns false and leaves the
    // caller's string alone, whether or not the list contains it.
    const std::vector<Case> cases {
        { "in the list, OK", "b.wav", true, true, "b.wav" },
        { "not in the list, OK gives the list's selection", "z.wav", true, true, "a.wav" },
        { "in the list, Cancel", "c.wav", false, false, "c.wav" },
        { "not in the list, Cancel leaves it", "z.wav", false, false, "z.wav" },
    };
    for (const Case& c : cases) {
        Watchdog watchdog(5000);
        KPopUpListDialog& L = make<KPopUpListDialog>();
        KBagPtr strings(new KBag());
        for (const char* s : { "a.wav", "b.wav", "c.wav" })
            strings->append(*KStringPtr(new KString(s)));
        L.setStrings(*strings);
        // setStrings empties the list first.
        L.setStrings(*strings);
        // Two calls with three strings give 3 items, not 6, because the second call replaces the
        // first one's entries.
        EXPECT_EQ(L.getPopUpListControl().getNumberOfItems(), 3) << c.name;
        after(30, [&] { click(control(c.ok ? L.getOKButton() : L.getCancelButton())); });
        KString S(c.given);
        EXPECT_EQ(L.selectString(S), c.result) << c.name;
        EXPECT_EQ(text(S), c.after) << c.name;
        EXPECT_FALSE(L.isOpen()) << c.name;
        // The answer travels through the caller's string here, so no variable is stored, unlike a
        // run through runModal.
        EXPECT_FALSE(L.hasVariable(KString("NewValue"))) << c.name;
        EXPECT_FALSE(watchdog.hasFired()) << c.name;
    }
}

TEST_F(StringDialogTest, ListGettersReportOnlyFromTheReferenceForm)
{
    KEditStringDialog& D = make<KEditStringDialog>();
    ErrorRecorder errors;
    // Starts out holding a bag, so the check that it is empty afterwards shows that the failed
    // getter cleared it.
    KStringBagPtr out = bagOf({ "x" });
    EXPECT_FALSE(D.hasForbiddenStrings());
    EXPECT_FALSE(D.getForbiddenStrings(out));
    EXPECT_FALSE(out.hasObject());
    EXPECT_FALSE(D.getWarningStrings(out));
    EXPECT_TRUE(errors.empty());
    // The results are ignored on purpose; the two calls are made for the error that each of them
    // reports while no list is set.
    D.getForbiddenStrings();
    D.getWarningStrings();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18 }));

    KStringBagPtr names = bagOf({ "Bob" });
    D.setForbiddenStrings(*names);
    // The dialog gives back the very object it was handed, not a copy, so the addresses are equal.
    EXPECT_EQ(&D.getForbiddenStrings(), names.getObjectPointer());
    D.resetForbiddenStrings();
    EXPECT_FALSE(D.hasForbiddenStrings());
}
