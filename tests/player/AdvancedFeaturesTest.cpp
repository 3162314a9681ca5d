// The player's Advanced Features: its dialog run with the speech settings,
// driven by clicks and keys inside its modal run, and the Animate menu's
// item that runs it for the application.
#include "editor/LaterAction.h"
#include "editor/TestSpeech.h"
#include "editor/ProgramBinding.h"

#include "player/AnimMenu.h"
#include "player/TumbalApplication.h"
#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/tape/TumbalSpeech.h"
#include "speechextras/KExtendedSpeech.h"
#include "controls/KNativeControlWin32.h"
#include "core/KClass.h"
#include "core/KError.h"
#include "core/KVariable.h"
#include "kernel/KInputRouting.h"
#include "kernel/KKernel.h"
#include "kernel/KPreferences.h"
#include "kernel/win32/KWindowServicesWin32.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "platform/EventLoop.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/WindowTesting.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "support/EventPump.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace syn = platform::synthetic;

// Handed by useSpeech to the test speech, so the tests that speak find these two voices and no
// installed engine's.
const std::vector<std::pair<std::string, std::string>> kVoices
    = { { "Zeta", "English (Great Britain)" }, { "Alpha", "English (America)" } };

// A KString can hand back a null text pointer, and building a std::string from null is undefined,
// so null is caught here before the comparison.
std::string text(const KString& S) { return S.getText() ? S.getText() : ""; }

// A first key (none for 0), then Count presses of Step.
std::vector<uint32_t> steps(uint32_t First, uint32_t Step, int Count)
{
    // steps(VK_END, VK_LEFT, 27) gives 28 keys: End to reach 100, then 27 single steps down to 73.
    // steps(0, VK_LEFT, 10) gives the ten steps alone, which take a slider from 60 to 50.
    std::vector<uint32_t> out;
    if (First)
        out.push_back(First);
    out.insert(out.end(), static_cast<size_t>(Count), Step);
    return out;
}

// The player's application with its start-up and quit left out: the test
// does what they would.
class PlayerTestApplication : public TumbalApplication {
public:
    // SetUp empties the class registry before it makes the application, so the constructor has to
    // register the classes again before start() calls init.
    PlayerTestApplication()
    {
        registerProgramClasses();
        registerClasses();
    }
    void startUp() override { }
    void quit() override { }
    KEventReturn doQuitRequest(KApplicationEvent&) override { return 0; }
    // The part of the start the tests need: init comes first, then the states are passed through
    // in their order, Starting before Running.
    void start()
    {
        init("TumbalWindow");
        setState(Starting);
        setState(Running);
    }
    void end()
    {
        // Relies on the order of the states: one at or beyond Quitting has begun its shutdown
        // already and must not get a second one.
        if (getState() < Quitting)
            shutdown();
    }
};

// The three values in the order the braced cases write them: speed, custom box, duplicated actors.
// The same struct describes what goes into a dialog, what comes out and what the application
// holds.
struct Settings {
    // A percentage from 0 to 100, or -1 for the engine's own speed. OK gives -1 back for the
    // slider's middle, so 50 does not come back as a result.
    int16_t speed;
    bool custom;
    // The dialog shows no control for this in these tests; it is passed in so that a change on the
    // way through would be noticed.
    bool duplicated;
};

// Gives each test a running application with a main window and menu bar, its registry kept in a
// temporary folder. A dialog test fills the dialog's variables with give, hands runWith the clicks
// and keys to perform inside the modal run, and reads the variables back with results once the run
// has ended. What the controls show has to be copied into locals during the run, since the dialog
// is closed afterwards.
class AdvancedFeaturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test programs running side by side out of each other's folders.
        root = fs::temp_directory_path() / ("kelvaro-advanced-" + std::to_string(::getpid()));
        fs::create_directories(root);
        // Comes before the application is made, so that no setting is read from or written to the
        // user's real registry folders.
        platform::setRegistryFolders((root / "user").string(), (root / "machine").string());
        KClass::unregisterAll();
        // Read before the kernel is entered, so that TearDown can put back the mode in force
        // before this test.
        errorModeBefore = getErrorMode();
        knsEnterKernel();
        bindProgramForTest();
        application = new PlayerTestApplication();
        KApplicationPtr hold(*application);
        application->setName(KString("Kelvaro 3"));
        // The remembered frame belongs to the class and not to one dialog, so it would carry over
        // from an earlier test in the same process.
        AdvancedPrefsDialog::rememberedFrame().forget();
        application->start();
        // A fatal check, because window() dereferences the main window without asking whether
        // there is one.
        ASSERT_TRUE(application->hasMainWindow());
        window().showMenuBar(true);
        window().show(true);
        application->createMenuBar();
        pump();
    }
    // Undoes SetUp roughly in reverse: menu bar, speech and application go while the kernel is
    // still entered, then the kernel, then the process-wide settings. The temporary folder goes
    // last, after the registry has been pointed away from it.
    void TearDown() override
    {
        pump();
        // A SetUp that stopped at its fatal check made no menu bar, so the manager is asked for
        // before it is used.
        if (KMenuManager::hasMenuManager())
            KMenuManager::getMenuManager().removeMenuBar();
        // Runs for the tests that never called useSpeech too.
        elementtest::TestSpeech::close();
        application->end();
        KApplication::releaseApplication();
        setInputRouting(nullptr);
        setWindowServicesWin32(nullptr);
        platform::NativeMessage m;
        // Takes out messages still queued for this test's windows, so that the next test's pump
        // does not meet them.
        while (platform::peekMessage(m, nullptr, true)) { }
        knsExitKernel();
        setErrorMode(errorModeBefore);
        KClass::unregisterAll();
        platform::removeTestPictureResources();
        KPreferences::setApplicationName(KString());
        platform::setRegistryFolders("", "");
        // The overload with an error code does not throw, so a file that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static void pump() { pumpUntilQuiet(); }
    static KWindow& window() { return static_cast<KWindow&>(KApplication::getApplication()->getMainWindow()); }
    // Call it before the dialog is made, as the tests that speak do. TearDown closes the speech
    // again.
    static void useSpeech()
    {
        elementtest::TestSpeech::open(kVoices, 7);
    }
    // A full press and release in the middle of the control. The queue is emptied after each half,
    // so whatever the click sets off has happened when this returns, including the closing of the
    // dialog by OK or Cancel.
    static void click(KInteractiveElement& E)
    {
        // The reference cast throws for an element that is not a control, which has no native
        // window to send the mouse to.
        KControl& C = dynamic_cast<KControl&>(E);
        const platform::WindowHandle h = getControlHWNDWin32(C);
        const int32_t x = C.getWidth() / 2, y = C.getHeight() / 2;
        syn::sendMouse(h, syn::MouseAction::Press, syn::MouseButton::Left, x, y, platform::MK_LBUTTON);
        pump();
        syn::sendMouse(h, syn::MouseAction::Release, syn::MouseButton::Left, x, y, 0);
        pump();
    }
    // The keys go to the native slider inside the graphic one. Pumping after each release lets the
    // slider and its label follow one key before the next arrives; an empty list sends nothing.
    static void keys(KGraphicSliderControl& S, const std::vector<uint32_t>& Keys)
    {
        const platform::WindowHandle h = getControlHWNDWin32(S.getSlider());
        for (uint32_t k : Keys) {
            syn::sendKey(h, true, k);
            syn::sendKey(h, false, k);
            pump();
        }
    }
    // Tells whether the dialog is among the application's idle tasks, which is how it gets the
    // calls that notice the end of a test.
    static bool listed(AdvancedPrefsDialog& D)
    {
        return KApplication::getApplication()->getIdleTasks().has(static_cast<KThing&>(D));
    }
    // Sets the dialog's input before its run. The names are the ones variable() asks for later,
    // and the C++ type of each value picks the kind of KVariable, which results() reads back with
    // getShort and getBool.
    static void give(AdvancedPrefsDialog& D, const Settings& S)
    {
        KVariablePtr speed(new KVariable(S.speed));
        KVariablePtr custom(new KVariable(S.custom));
        KVariablePtr duplicated(new KVariable(S.duplicated));
        D.setVariable(KString("SpeechSpeed"), *speed);
        D.setVariable(KString("CustomSpeechSpeed"), *custom);
        D.setVariable(KString("AllowDuplicatedActors"), *duplicated);
    }
    static KVariable& variable(AdvancedPrefsDialog& D, const char* Name)
    {
        // The cast is unchecked, so Name must be one that give() has set.
        return static_cast<KVariable&>(D.getVariable(KString(Name)));
    }
    // After OK these are the dialog's answers; after Cancel or the close box they are still the
    // values give() put in.
    static Settings results(AdvancedPrefsDialog& D)
    {
        return { variable(D, "SpeechSpeed").getShort(), variable(D, "CustomSpeechSpeed").getBool(),
            variable(D, "AllowDuplicatedActors").getBool() };
    }
    // The steps run inside the dialog's modal run, as a user's presses
    // arrive; a dialog they leave open is closed so the run ends.
    static int32_t runWith(AdvancedPrefsDialog& D, const std::function<void(AdvancedPrefsDialog&)>& Steps)
    {
        KThingPtr later;
        // Set up before the run starts, because loadVariables does not return until the dialog
        // closes; the timer then fires from within the modal loop.
        KTimerPtr timer = runLater(later, 30, [&] {
            Steps(D);
            // A failed ASSERT inside Steps leaves just the lambda and skips its closing click.
            // Without this the modal run would go on for good and the test program would hang.
            if (D.isOpen()) {
                ADD_FAILURE() << "the steps left the dialog open";
                D.close();
            }
        });
        // The tests expect 1 for OK, 2 for Cancel and 0 for the close box.
        const int32_t result = D.loadVariables();
        // The timer's action refers to this call's locals, so it must not fire once the call has
        // returned.
        timer->stop();
        return result;
    }
    // Runs the loop as the modal run does until the test speech ends, with
    // a generous deadline against a hang.
    static void waitForTheTestToEnd(AdvancedPrefsDialog& D)
    {
        // The steady clock does not jump when the system time is set. Running out of time is not
        // reported here: the dialog is then still listed, and the caller's check of that fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (listed(D) && std::chrono::steady_clock::now() < deadline)
            KApplication::getApplication()->waitAndPollEvents();
    }
    // What a modal run's test controls show: which can be used.
    struct Enabling {
        // The order matters: the expected values are written as plain braces, and since all seven
        // are bool a swapped pair would still compile.
        bool text, slider, voice, ok, box, cancel, tryButton;
        bool operator==(const Enabling&) const = default;
    };
    // Lists the states in the order of Enabling's fields; keep the two in step.
    static Enabling enabling(AdvancedPrefsDialog& D)
    {
        return { D.getTextField().isEnabled(), D.getSpeedSlider().isEnabled(), D.getVoiceList().isEnabled(),
            D.getOKButton().isEnabled(), D.getCustomSpeedBox().isEnabled(), D.getCancelButton().isEnabled(),
            D.getTryButton().isEnabled() };
    }

    fs::path root;
    // A plain pointer, not an owner: TearDown lets the application go through
    // KApplication::releaseApplication.
    PlayerTestApplication* application = nullptr;
    int32_t errorModeBefore = 0;
};

// Lets a failed comparison and the case traces print the values, for example {30, 1, 0}, instead
// of raw bytes. It sits in the same namespace as Settings so that the test library finds it.
std::ostream& operator<<(std::ostream& os, const Settings& s)
{
    return os << "{" << s.speed << ", " << s.custom << ", " << s.duplicated << "}";
}

bool operator==(const Settings& a, const Settings& b)
{
    return a.speed == b.speed && a.custom == b.custom && a.duplicated == b.duplicated;
}

}

// The slider starts in the middle; wherever it is left, the label and the
// speed OK returns follow it, the middle being the engine's own speed.
TEST_F(AdvancedFeaturesTest, TheSliderSetsTheLabelAndTheSpeedTheMiddleBeingTheStandard)
{
    using namespace platform;
    // The label is what the dialog shows just before OK; returned is the speed variable after it.
    struct Case {
        const char* what;
        std::vector<uint32_t> keys;
        const char* label;
        int16_t returned;
    };
    // An arrow key moves the slider by one and Home and End go to 0 and 100. So Right from 50
    // gives 51, Right then Left is back at 50 and counts as the standard again, and End with 27
    // Lefts gives 73. The ends have words as labels, but 1 already shows its number.
    const Case cases[] = {
        { "left alone", {}, "Voice Speed: default speed", -1 },
        { "one step slower", { VK_LEFT }, "Voice Speed: 49%", 49 },
        { "one step faster", { VK_RIGHT }, "Voice Speed: 51%", 51 },
        { "away and back to the middle", { VK_RIGHT, VK_LEFT }, "Voice Speed: default speed", -1 },
        { "the slowest", { VK_HOME }, "Voice Speed: min", 0 },
        { "the fastest", { VK_END }, "Voice Speed: max", 100 },
        { "the fastest, then back a few", steps(VK_END, VK_LEFT, 27), "Voice Speed: 73%", 73 },
        { "one step from each end", { VK_HOME, VK_RIGHT }, "Voice Speed: 1%", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
        // The box is ticked so that the slider takes keys, and -1 places it in the middle.
        give(*dialog, { -1, true, false });
        std::string shown;
        // No slider position is -1, so the check below fails if the steps never ran.
        long position = -1;
        const int32_t result = runWith(*dialog, [&](AdvancedPrefsDialog& D) {
            EXPECT_TRUE(D.getSpeedSlider().isEnabled());
            EXPECT_EQ(D.getSpeedSlider().getValue(), 50);
            keys(D.getSpeedSlider(), c.keys);
            // Read before the click on OK, while the dialog still shows its controls.
            shown = text(D.getSpeedLabel().getText());
            position = D.getSpeedSlider().getValue();
            click(D.getOKButton());
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(shown, c.label);
        // A returned -1 stands for the middle, so the slider itself must be at 50; otherwise
        // position and speed are the same number.
        EXPECT_EQ(position, c.returned == -1 ? 50 : c.returned);
        EXPECT_EQ(results(*dialog), (Settings { c.returned, true, false }));
    }
}

// Loaded with the box unticked, the slider waits in the middle, disabled,
// whatever speed came in, and OK gives the standard speed back; the
// duplicated-actors setting goes back exactly as it came, by OK or not.
TEST_F(AdvancedFeaturesTest, LoadingWithoutACustomSpeedShowsTheStandardAndPassesTheOtherSettingThrough)
{
    struct Case {
        Settings given;
        bool ok;
        Settings returned;
    };
    // With the box unticked, 30, 100 and 0 all come back as -1, because loading puts the slider in
    // the middle and OK stores that. With it ticked, 30 survives. The duplicated flag is tried
    // both ways.
    const Case cases[] = {
        { { 30, false, false }, true, { -1, false, false } },
        { { 100, false, true }, true, { -1, false, true } },
        { { 0, false, true }, true, { -1, false, true } },
        { { -1, false, false }, true, { -1, false, false } },
        { { 30, true, true }, true, { 30, true, true } },
        // Cancel stores nothing: the variables stay as given.
        { { 30, false, true }, false, { 30, false, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.given << (c.ok ? " OK" : " Cancel"));
        AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
        give(*dialog, c.given);
        std::string shown;
        long position = -1;
        // Starts as the opposite of what most cases expect, so steps that did not run cannot pass
        // for a disabled slider.
        bool sliderOn = true;
        const int32_t result = runWith(*dialog, [&](AdvancedPrefsDialog& D) {
            shown = text(D.getSpeedLabel().getText());
            position = D.getSpeedSlider().getValue();
            sliderOn = D.getSpeedSlider().isEnabled();
            click(c.ok ? D.getOKButton() : D.getCancelButton());
        });
        EXPECT_EQ(result, c.ok ? 1 : 2);
        // The fixed 30 in the other branch belongs to the one case that comes in with a custom
        // speed; a further such case with another speed needs its own expectation.
        if (!c.given.custom) {
            EXPECT_EQ(shown, "Voice Speed: default speed");
            EXPECT_EQ(position, 50);
            EXPECT_FALSE(sliderOn);
        } else {
            EXPECT_EQ(shown, "Voice Speed: 30%");
            EXPECT_EQ(position, 30);
            EXPECT_TRUE(sliderOn);
        }
        EXPECT_EQ(results(*dialog), c.returned);
    }
}

// Unticking keeps the slider where it was and the speed chosen; ticking
// again brings that speed back into force.
TEST_F(AdvancedFeaturesTest, UntickingTheBoxKeepsTheChosenSpeedForOKAndForTickingAgain)
{
    for (const bool tickAgain : { false, true }) {
        SCOPED_TRACE(tickAgain ? "ticked again" : "left unticked");
        AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
        // Starts ticked at 30, so the first click on the box unticks it.
        give(*dialog, { 30, true, false });
        std::string untickedLabel, finalLabel;
        bool untickedSlider = true;
        long untickedPosition = -1;
        const int32_t result = runWith(*dialog, [&](AdvancedPrefsDialog& D) {
            click(D.getCustomSpeedBox());
            // Taken between the two clicks, since ticking again overwrites the label and enables
            // the slider.
            untickedLabel = text(D.getSpeedLabel().getText());
            untickedSlider = D.getSpeedSlider().isEnabled();
            untickedPosition = D.getSpeedSlider().getValue();
            if (tickAgain)
                click(D.getCustomSpeedBox());
            finalLabel = text(D.getSpeedLabel().getText());
            click(D.getOKButton());
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(untickedLabel, "Voice Speed: default speed");
        EXPECT_FALSE(untickedSlider);
        EXPECT_EQ(untickedPosition, 30);
        EXPECT_EQ(finalLabel, tickAgain ? "Voice Speed: 30%" : "Voice Speed: default speed");
        // Both rounds give 30 back and differ in the box alone. Unticking leaves the slider at 30,
        // and OK stores that position; a dialog loaded unticked has its slider at 50 and gives -1
        // instead.
        EXPECT_EQ(results(*dialog), (Settings { 30, tickAgain, false }));
    }
}

// A test speaks the field's text, its leading blanks taken off, at the
// chosen speed or the engine's own; while it speaks only Stop can be used
// and the dialog is an idle task, and Stop ends both.
TEST_F(AdvancedFeaturesTest, ATestLocksTheDialogUntilStopWhichTakesItOffTheIdleTasks)
{
    useSpeech();
    struct Case {
        Settings given;
        const char* typed;
        const char* spoken;
        // True where the speech should run at the given speed. That takes a ticked box and a speed
        // other than -1; the second and third cases each lack one of the two.
        bool chosenSpeed;
    };
    // Blanks go from the front alone: " a  b" becomes "a  b" with its inner pair kept. The texts
    // are long so that the speech is still running when its state is read.
    const Case cases[] = {
        { { 30, true, false }, "   Hello there, one two three four five six seven", "Hello there, one two three four five six seven", true },
        { { 30, false, false }, "Hello there, one two three four five six seven", "Hello there, one two three four five six seven", false },
        { { -1, true, false }, " a  b c d e f g h i j k l m n o p", "a  b c d e f g h i j k l m n o p", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
        give(*dialog, c.given);
        // Declared outside the steps, so the test holds the speech itself while it watches it
        // start and stop.
        KExtendedSpeechPtr speech;
        std::string field, said, title, stoppedTitle;
        double speed = -1;
        // Each starts at the value that would fail its check, so none passes unless the steps
        // reached it.
        bool playing = false, listedWhile = false, listedAfter = true, playingAfter = true;
        Enabling during {}, after {};
        const int32_t result = runWith(*dialog, [&](AdvancedPrefsDialog& D) {
            ASSERT_TRUE(D.getTestSpeech(speech));
            D.getTextField().setText(KString(c.typed));
            // Try and Stop are the same button: this click starts the speech, and the one further
            // down stops it.
            click(D.getTryButton());
            field = text(D.getTextField().getText());
            said = text(speech->getText());
            // The speed the engine was given when the speech loaded.
            speed = speech->getInnerSpeech().getStoredSpeed();
            playing = speech->isPlaying();
            title = text(D.getTryButton().getTitle());
            listedWhile = listed(D);
            // Everything about the running test is read before the second click, which undoes it.
            during = enabling(D);
            click(D.getTryButton());
            stoppedTitle = text(D.getTryButton().getTitle());
            playingAfter = speech->isPlaying();
            listedAfter = listed(D);
            after = enabling(D);
            click(D.getCancelButton());
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(field, c.spoken);
        EXPECT_EQ(said, c.spoken);
        // Otherwise the speech's own speed, the engine's standard.
        EXPECT_DOUBLE_EQ(speed, c.chosenSpeed ? c.given.speed / 100.0 : 0.5);
        EXPECT_TRUE(playing);
        EXPECT_EQ(title, "Stop");
        EXPECT_TRUE(listedWhile);
        // The one true value is the try button, which now reads Stop. Cancel is locked as well.
        EXPECT_EQ(during, (Enabling { false, false, false, false, false, false, true }));
        EXPECT_EQ(stoppedTitle, "Try Speed");
        EXPECT_FALSE(playingAfter);
        EXPECT_FALSE(listedAfter);
        // The slider does not simply come back: it follows the custom box, so it stays disabled in
        // the case loaded without a custom speed.
        EXPECT_EQ(after, (Enabling { true, c.given.custom, true, true, true, true, true }));
        // Asked again after the run, as an idle task left behind would go on calling a closed
        // dialog.
        EXPECT_FALSE(listed(*dialog));
    }
}

// The dialog sees the test's end from its idle call: the controls come
// back and it leaves the idle tasks without a press.
TEST_F(AdvancedFeaturesTest, TheEndOfATestIsSeenByTheIdleCall)
{
    useSpeech();
    AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
    give(*dialog, { 80, true, false });
    bool started = false, listedAfter = true;
    std::string title;
    Enabling after {};
    const int32_t result = runWith(*dialog, [&](AdvancedPrefsDialog& D) {
        // Short, so that the speech reaches its own end soon; no click stops it.
        D.getTextField().setText(KString("Hi"));
        click(D.getTryButton());
        started = D.isTestPlaying() && listed(D);
        // The loop has to keep running here, because the end of the speech is noticed in an idle
        // call and not by the speech itself.
        waitForTheTestToEnd(D);
        listedAfter = listed(D);
        title = text(D.getTryButton().getTitle());
        after = enabling(D);
        click(D.getOKButton());
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(started);
    EXPECT_FALSE(listedAfter);
    EXPECT_FALSE(dialog->isTestPlaying());
    EXPECT_EQ(title, "Try Speed");
    EXPECT_EQ(after, (Enabling { true, true, true, true, true, true, true }));
    // OK works after a finished test and returns the speed as given, so speaking has not altered
    // the settings.
    EXPECT_EQ(results(*dialog), (Settings { 80, true, false }));
}

// Closed by its close box while a test speaks, the dialog stops the
// speech, stores nothing, and leaves no idle task behind.
TEST_F(AdvancedFeaturesTest, TheCloseBoxDuringATestStopsItAndLeavesTheIdleTasks)
{
    useSpeech();
    AdvancedPrefsDialogPtr dialog(new AdvancedPrefsDialog());
    give(*dialog, { 30, true, true });
    KExtendedSpeechPtr speech;
    bool playing = false;
    const int32_t result = runWith(*dialog, [&](AdvancedPrefsDialog& D) {
        ASSERT_TRUE(D.getTestSpeech(speech));
        // Long enough that the close below arrives while the speech is still playing.
        D.getTextField().setText(KString("one two three four five six seven eight nine ten eleven twelve"));
        click(D.getTryButton());
        playing = speech->isPlaying();
        // Goes to the dialog's native window as a close message, so neither Stop nor Cancel has a
        // part in ending the speech.
        syn::sendClose(D.getNativeWindow());
        pump();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(playing);
    // The test's own pointer keeps the speech alive, so it can be asked although the dialog has
    // let go of it, as the check of getTestSpeech below shows.
    EXPECT_FALSE(speech->isPlaying());
    EXPECT_FALSE(listed(*dialog));
    EXPECT_FALSE(dialog->isTestPlaying());
    KExtendedSpeechPtr left;
    EXPECT_FALSE(dialog->getTestSpeech(left));
    EXPECT_EQ(results(*dialog), (Settings { 30, true, true }));
}

// Picked in the Animate menu as a user does, the dialog opens on the
// application's settings; after OK the application keeps the two speed
// settings and its duplicated-actors setting stays its own; Cancel keeps
// everything.
TEST_F(AdvancedFeaturesTest, TheAnimateMenuItemStoresTheSpeedSettingsInTheApplicationAfterOK)
{
    // before is put into the application, tick and keys are done in the dialog, and after is what
    // the application must hold. tick means one click on the box, so it turns the box off where
    // before had it on.
    struct Case {
        const char* what;
        Settings before;
        std::vector<uint32_t> keys;
        bool tick;
        bool ok;
        Settings after;
    };
    using namespace platform;
    // First case: the click enables the slider and End takes it to 100. Second: the click unticks,
    // and 30 is kept with the box off. Third: 60 less ten steps is 50, the middle, stored as -1.
    // Fourth: the slider goes to 100, but Cancel leaves the 20.
    const Case cases[] = {
        { "a speed chosen", { -1, false, true }, { VK_END }, true, true, { 100, true, true } },
        { "back to the standard", { 30, true, false }, {}, true, true, { 30, false, false } },
        { "steps slower, to the middle", { 60, true, false }, steps(0, VK_LEFT, 10), false, true, { -1, true, false } },
        { "cancelled", { 20, true, true }, { VK_END }, false, false, { 20, true, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        application->setSpeechSpeed(c.before.speed);
        application->setCustomSpeechSpeed(c.before.custom);
        application->setAllowDuplicatedActors(c.before.duplicated);
        KMenuBar& bar = KMenuManager::getMenuManager().getMenuBar();
        AnimMenu* found = nullptr;
        // The menu is found by its type, so neither its place in the bar nor its title matters.
        for (int32_t i = 0; i < bar.getMenus().getSize() && !found; ++i)
            found = dynamic_cast<AnimMenu*>(&bar.getMenus().getAt(i));
        ASSERT_NE(found, nullptr);
        KMenu& anim = *found;

        Settings shown {};
        bool menuOffWhileOpen = false;
        KThingPtr later;
        // Must be waiting before the item is picked, because the pick runs the dialog and comes
        // back after it has closed.
        KTimerPtr timer = runLater(later, 30, [&] {
            const KBag& windows = KWindowManager::getWindowManager().getWindowList();
            AdvancedPrefsDialog* D = nullptr;
            // The application makes this dialog itself, so the test has no pointer to it and looks
            // through the open windows.
            for (int32_t i = 0; i < windows.getSize() && !D; ++i)
                D = dynamic_cast<AdvancedPrefsDialog*>(&windows.getAt(i));
            ASSERT_NE(D, nullptr);
            // The last value is a filler: the dialog has no control to read it from, and it is not
            // compared.
            shown = { static_cast<int16_t>(D->getSpeedSlider().getValue()), D->getCustomSpeedBox().isSelected(), false };
            menuOffWhileOpen = !anim.isEnabled();
            // The box comes before the keys, since in the first case the slider is disabled until
            // it is ticked.
            if (c.tick)
                click(D->getCustomSpeedBox());
            keys(D->getSpeedSlider(), c.keys);
            click(c.ok ? D->getOKButton() : D->getCancelButton());
        });
        // The menu is opened as a user would before its entry is looked up, and the entry's native
        // position is then used for the text, the pick and the last check.
        ASSERT_TRUE(platform::openMenuForTest(anim.getNativeMenu()));
        int32_t native = -1;
        ASSERT_TRUE(anim.getItemWithID(AnimMenu::AdvancedFeaturesID).isShownNatively(&native));
        EXPECT_EQ(text(KString(platform::getMenuEntry(anim.getNativeMenu(), native).text.c_str())),
            "Advanced Features...");
        EXPECT_TRUE(platform::pickMenuItemForTest(anim.getNativeMenu(), native));
        pump();
        timer->stop();
        // The slider stands at the stored speed only if the box is on and the speed is not -1. The
        // first case, -1 with the box off, therefore opens at 50.
        EXPECT_EQ(shown.speed, c.before.custom && c.before.speed != -1 ? c.before.speed : 50);
        EXPECT_EQ(shown.custom, c.before.custom);
        EXPECT_TRUE(menuOffWhileOpen);
        EXPECT_EQ((Settings { application->getSpeechSpeed(), application->getCustomSpeechSpeed(),
                      application->getAllowDuplicatedActors() }),
            c.after);
        // A story's speech hears the choice at once, not after a save.
        KExtendedSpeechPtr heard(new KExtendedSpeech());
        TumbalSpeech::applySpeedRule(*heard);
        // Speed 100 with the box on must give the speech 1.0. With the box off, or the speed at -1
        // or 50, the speech keeps the speed it has of its own.
        const bool own = c.after.custom && c.after.speed != -1 && c.after.speed != 50;
        EXPECT_DOUBLE_EQ(heard->getStoredSpeed(), own ? c.after.speed / 100.0 : heard->getSpeed());
        // With the dialog gone the menu can be used again.
        ASSERT_TRUE(platform::openMenuForTest(anim.getNativeMenu()));
        EXPECT_TRUE(platform::getMenuEntry(anim.getNativeMenu(), native).enabled);
    }
}
