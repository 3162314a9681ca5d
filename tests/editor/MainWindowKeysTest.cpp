/*
 * Sends synthetic key presses to the editor's main window and checks what they change on the tape,
 * the window and the tool palette. The fixture builds one small story in a temporary project, and
 * the first test walks a table whose cases are reset, arranged, given their key and checked. The
 * keys the application receives land in a shared recording, which tells whether the window kept a
 * key or let it go on. baseline() has to run before a case is arranged, since it stops the tape,
 * resets the modes and empties that recording. The second test tries the colour letters with the
 * same helpers.
 */
#include "MenuFixture.h"

#include "app/dialogs/PauseDialog.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "app/tape/WipeOut.h"
#include "kernel/win32/KNativeMessagePumpWin32.h"
#include "platform/Input.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

namespace {

using namespace menutest;
namespace fs = std::filesystem;
namespace t = platform::synthetic;

// A key as the keyboard gives it: the key, the text it types, the
// modifiers held, and the code the main window gets for it.
struct Key {
    uint32_t vk;
    std::string text;
    uint32_t modifiers;
    // The value looked up in the recorded keys. It leaves the modifiers out: "." and Ctrl+"." both
    // have '.' here and differ in the modifiers alone.
    int32_t code;
};

// Takes a lower-case letter: 'q' - 'a' + 'A' gives the key 'Q', while the text and the expected
// code stay 'q'.
Key letter(char C) { return { uint32_t(C - 'a' + 'A'), std::string(1, C), 0, C }; }
// This and the next two send no text, so the key and its modifiers alone tell the window what was
// pressed.
Key shifted(uint32_t VK, int32_t Code) { return { VK, {}, t::ModShift, Code }; }
Key withControl(uint32_t VK, int32_t Code) { return { VK, {}, t::ModControl, Code }; }
Key plain(uint32_t VK, int32_t Code) { return { VK, {}, 0, Code }; }

const Key kSpace { platform::VK_SPACE, " ", 0, ' ' };
const Key kPlus { platform::VK_OEM_PLUS, "+", t::ModShift, '+' };
const Key kMinus { platform::VK_OEM_MINUS, "-", 0, '-' };
const Key kDot { platform::VK_OEM_PERIOD, ".", 0, '.' };
const Key kControlDot { platform::VK_OEM_PERIOD, ".", t::ModControl, '.' };
const Key kCapitalQ { 'Q', "Q", t::ModShift, 'Q' };
const Key kRight = plain(platform::VK_RIGHT, kKeyRight);
const Key kLeft = plain(platform::VK_LEFT, kKeyLeft);
const Key kEscape = plain(platform::VK_ESCAPE, kKeyEscape);
const Key kReturn = plain(platform::VK_RETURN, kKeyReturn);

// The story every case starts from, its position 4 (on the second stroke):
//   0 stroke, 1 text, 2 page transition, 3 stroke, 4 text, 5 page
//   transition, 6 long pause, 7 wait for a click or a key.
constexpr int32_t kStart = 4;
constexpr int32_t kCount = 8;
// Indices count elements from 0. At position P the current element is P - 1, so position 4 is on
// the stroke at index 3, and this pause is current at position 7.
constexpr int32_t kPauseIndex = 6;
constexpr int32_t kWaitIndex = 7;
constexpr int16_t kBrush = 10;
// Must differ from 0, the swatch "q" picks, or a case expecting the colour to stay could not tell
// an ignored "q" from one that acted.
constexpr int16_t kSwatch = 3;

// The cases of a test share one tape, window and palette. baseline() resets the modes, position,
// brush and colour between them, but not the story's elements or the palette's layout and place.
class MainWindowKeysTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The process id keeps test programs running side by side apart. A folder left by an
        // earlier process with the same id is removed first; with none there, remove_all does
        // nothing.
        folder = fs::temp_directory_path() / ("kelvaro-keys-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        makeProject(folder.string());
        useBrush(kBrush, KColor(kColorBlack));
        for (int32_t type : { TapeObject::kStroke, TapeObject::kText, TapeObject::kWipeOut, TapeObject::kStroke,
                 TapeObject::kText, TapeObject::kWipeOut }) {
            TapeObjectPtr element(Tape::makeTapeObject(type));
            // A failure here ends SetUp; googletest then skips the test body but still runs
            // TearDown.
            ASSERT_TRUE(element.hasObject()) << type;
            tape().insertTapeObject(*element);
        }
        TumbalPausePtr pause(new TumbalPause());
        // Long enough that a play started on this element is still on it when a case's effect is
        // checked.
        pause->setDuration(600000);
        tape().insertTapeObject(*pause);
        WaitObjectPtr wait(new WaitObject());
        wait->setWaitUserInput(true);
        tape().insertTapeObject(*wait);
        // The indices and positions in the cases count on exactly these eight elements.
        ASSERT_EQ(tape().getSize(), kCount);
        pump();
    }
    void TearDown() override
    {
        // A test may end with the tape playing or paused, so it is stopped before the base fixture
        // is taken down. The folder goes last, since the project was made in it.
        if (tape().getState() != Tape::kStopped)
            tape().stop();
        MenuFixture::TearDown();
        fs::remove_all(folder);
    }

    static ToolPalette& palette() { return ToolPalette::getToolPalette(); }
    // The colour index of the selected swatch, -1 for none.
    static int32_t swatch()
    {
        // The palette gives the selected swatch, not its index, so its ID is compared with those
        // of the sixteen swatches in turn.
        for (int32_t i = 0; i < 16; ++i)
            if (ToolPalette::swatchIDOfIndex(i) == palette().getSelectedSwatch().getID())
                return i;
        return -1;
    }

    // Stopped at the start position, nothing edited, the brush as set up.
    void baseline()
    {
        if (tape().getState() != Tape::kStopped)
            tape().stop();
        window().setWindowMode(TumbalWindow::StoryEditing);
        window().setEditState(TumbalWindow::NotEditing);
        // Takes away the mark that the "." case leaves on the current element.
        window().endHighlight(true);
        tape().goToPosition(kStart);
        palette().changeBrushSize(kBrush);
        palette().selectColor(kSwatch);
        // Comes after the size change, so that the sprite is 10 by 10 again and a later 11 or 9 is
        // the key's work.
        window().rebuildBrushSprite();
        pump();
        // Emptied after the pump, so that nothing delivered during the reset counts as the case's
        // key.
        recording->keys.clear();
    }
    void playFrom(int32_t Index, int32_t Mode)
    {
        // The tape's state and the window's mode are set separately, the mode after the start. A
        // failed assertion leaves just this helper: the mode then stays as it was and the case
        // goes on to its key.
        tape().start(Index);
        ASSERT_TRUE(tape().isPlaying());
        window().setWindowMode(Mode);
    }

    // Pressed and released through the window's native input, the
    // modifiers held around it.
    static void type(const Key& K)
    {
        const platform::WindowHandle w = window().getNativeWindow();
        // A modifier's own press already carries its bit and its release no longer does. With
        // Shift and Control together the presses would carry Shift, then both, and the releases,
        // in reverse order, Shift, then none.
        uint32_t held = 0;
        for (auto [bit, vk] : { std::pair { t::ModShift, platform::VK_SHIFT }, { t::ModControl, platform::VK_CONTROL } })
            if (K.modifiers & bit)
                t::sendKey(w, true, vk, {}, held |= bit);
        t::sendKey(w, true, K.vk, K.text, K.modifiers);
        // The press is worked through before the release is sent, so that an effect such as an
        // opened dialog is in place by then.
        runMessageSteps();
        t::sendKey(w, false, K.vk, {}, K.modifiers);
        if (held & t::ModControl)
            t::sendKey(w, false, platform::VK_CONTROL, {}, held &= ~t::ModControl);
        if (held & t::ModShift)
            t::sendKey(w, false, platform::VK_SHIFT, {}, 0);
        runMessageSteps();
    }
    static void runMessageSteps()
    {
        // Ends when kksProcessNextMessage returns false. The limit of 200 keeps messages that post
        // new ones from holding the test for ever.
        for (int i = 0; i < 200 && kksProcessNextMessage(false, nullptr, 0); ++i) {
        }
        pump();
    }
    bool reachedApplication(int32_t Code) const
    {
        return std::count(recording->keys.begin(), recording->keys.end(), Code) > 0;
    }

    fs::path folder;
};

// Each key by the tape's state and the edit state: what it does, and
// whether the application sees it as well.
TEST_F(MainWindowKeysTest, KeysActByTheTapeStateAndTheEditState)
{
    MessageBoxAnswerer boxes;
    // Handed to the tape by the case of the wait element, to run one step of the play by hand.
    KTimerPtr beat(new KTimer());
    // Filled when the Tab case is arranged and read by its effect, so it has to outlive both
    // lambdas.
    KGraphicRectangle paletteFrame;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Key key;
        std::function<void()> effect;
        // Checked both ways: true demands the key's code in the recording, false demands its
        // absence.
        bool reachesApplication;
    };
    // The closures made by these helpers run after the helper has returned, so they copy its
    // parameter; a reference to it would dangle.
    auto at = [](int32_t P) { return [P] { EXPECT_EQ(tape().getPosition(), P); }; };
    auto brush = [](int16_t S) {
        return [S] {
            // The palette's size and the sprite have to agree: after "+" from 10 both are 11.
            EXPECT_EQ(palette().getBrushSize(), S);
            ASSERT_TRUE(window().hasBrushSprite());
            EXPECT_EQ(window().getBrushSprite().getSize(), KGraphicSize(S, S));
        };
    };
    auto state = [](int32_t TapeState, int32_t Mode) {
        return [TapeState, Mode] {
            EXPECT_EQ(tape().getState(), TapeState);
            EXPECT_EQ(window().getWindowMode(), Mode);
        };
    };
    auto keepsSwatch = [] { EXPECT_EQ(swatch(), kSwatch); };
    auto nothing = [] {};
    auto size = [](int16_t S) { return [S] { palette().changeBrushSize(S); }; };
    auto position = [](int32_t P) { return [P] { tape().goToPosition(P); }; };
    auto edit = [](int32_t S) { return [S] { window().setEditState(S); }; };
    // The play stays where the key finds it: no tick moves it on.
    auto hold = [] { tape().getTimer().stop(); };
    auto pausedAt = [&](int32_t Index) {
        return [&, Index] {
            playFrom(Index, TumbalWindow::Paused);
            tape().pause();
        };
    };
    auto paused = pausedAt(kPauseIndex);
    // Read once, before the table runs. As baseline() does not reset the layout, no case ahead of
    // the X case may switch it, and the cases after that one run in the switched layout.
    const bool fullBefore = palette().isFullPalette();
    // The moves follow from the story above. Shift+Right from 0 stops at 2, in front of the
    // transition at index 2, and Shift+Left from 4 goes back past the same transition to 2.
    // Ctrl+Right from 2 leaves the text that is current there and goes to 5, making the text at
    // index 4 current. Ctrl+Left from 4 goes to 2, on the text at index 1.
    const Case cases[] = {
        // Stopped, nothing edited.
        { "Q with Shift picks nothing", nothing, kCapitalQ, keepsSwatch, true },
        { "+ grows the brush", nothing, kPlus, brush(kBrush + 1), false },
        { "- shrinks it", nothing, kMinus, brush(kBrush - 1), false },
        { "- stops at 4", size(4), kMinus, brush(4), false },
        { "+ stops at 128", size(128), kPlus, brush(128), false },
        { "X switches the palette's layout", nothing, letter('x'),
            [&] { EXPECT_NE(palette().isFullPalette(), fullBefore); }, true },
        { "Tab moves the palette across the page", [&] { paletteFrame = palette().getFrameRectangle(); },
            plain(platform::VK_TAB, kKeyTab), [&] { EXPECT_FALSE(palette().getFrameRectangle() == paletteFrame); },
            true },
        { "End goes to the end", nothing, plain(platform::VK_END, kKeyEnd), at(kCount), true },
        { "Home goes to the start", nothing, plain(platform::VK_HOME, kKeyHome), at(0), false },
        { "Right steps forward", nothing, kRight, at(kStart + 1), false },
        { "Left steps back", nothing, kLeft, at(kStart - 1), false },
        { "Shift+Right goes before the next page transition", position(0),
            shifted(platform::VK_RIGHT, kKeyRight), at(2), false },
        { "Shift+Left goes before the page's transition", nothing, shifted(platform::VK_LEFT, kKeyLeft), at(2),
            false },
        { "Ctrl+Right goes to the next text", position(2), withControl(platform::VK_RIGHT, kKeyRight), at(5),
            false },
        { "Ctrl+Left goes to the text before", nothing, withControl(platform::VK_LEFT, kKeyLeft), at(2), false },
        { "Ctrl+Left with no text before stays", position(1), withControl(platform::VK_LEFT, kKeyLeft), at(1),
            false },
        { ". marks the current element", nothing, kDot, [] { EXPECT_TRUE(window().isHighlightActive()); },
            false },
        { "Escape with no placement does nothing", nothing, kEscape, at(kStart), true },
        { "an unknown letter does nothing", nothing, letter('b'), keepsSwatch, true },
        { "Space opens the current element's dialog, closing the image editor",
            [] {
                tape().goToPosition(kPauseIndex + 1);
                window().setEditState(TumbalWindow::EditingImage);
            },
            kSpace,
            [] {
                EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
                PauseDialog* dialog = front<PauseDialog>();
                ASSERT_NE(dialog, nullptr);
                // Closed here so that the next case starts without a dialog in front.
                dialog->close();
            },
            false },
        { "Ctrl+S in actor editing does not save the project",
            [] {
                window().setWindowMode(TumbalWindow::ActorEditing);
                // Set before the key, so that the flag still standing afterwards shows that
                // nothing was saved.
                tape().markModified();
            },
            withControl('S', 0), [] { EXPECT_TRUE(tape().hasFlag(Tape::kModified)); }, false },
        // A text edited in place has every key.
        { "a text edited in place takes a colour letter", edit(TumbalWindow::EditingText), letter('q'),
            keepsSwatch, false },
        { "a text edited in place takes Escape", edit(TumbalWindow::EditingText), kEscape,
            [] { EXPECT_EQ(window().getEditState(), TumbalWindow::EditingText); }, false },
        // A placement waits for Return or Escape.
        { "Return places the paste", edit(TumbalWindow::PlacingClipboard), kReturn,
            [] { EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing); }, false },
        { "Escape cancels it", edit(TumbalWindow::PlacingClipboard), kEscape,
            [] { EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing); }, false },
        { "any other key is swallowed during a placement", edit(TumbalWindow::PlacingClipboard), letter('q'),
            [&] {
                EXPECT_EQ(window().getEditState(), TumbalWindow::PlacingClipboard);
                keepsSwatch();
            },
            false },
        // Playing.
        { "P pauses", [&] { playFrom(kPauseIndex, TumbalWindow::Playing); }, letter('p'),
            state(Tape::kPaused, TumbalWindow::Paused), false },
        { "Escape stops the play", [&] { playFrom(kPauseIndex, TumbalWindow::Playing); }, kEscape,
            [] { EXPECT_EQ(tape().getState(), Tape::kStopped); }, false },
        { "Ctrl+. stops it too", [&] { playFrom(kPauseIndex, TumbalWindow::Playing); }, kControlDot,
            [] { EXPECT_EQ(tape().getState(), Tape::kStopped); }, false },
        { ". alone goes on playing", [&] { playFrom(kPauseIndex, TumbalWindow::Playing); }, kDot,
            state(Tape::kPlaying, TumbalWindow::Playing), true },
        { "Right does nothing while playing", [&] { playFrom(kPauseIndex, TumbalWindow::Playing); }, kRight,
            state(Tape::kPlaying, TumbalWindow::Playing), true },
        { "Space plays the last medium again",
            [&] {
                playFrom(kPauseIndex, TumbalWindow::Playing);
                hold();
            },
            kSpace,
            [] {
                EXPECT_EQ(tape().getState(), Tape::kPlaying);
                // The last medium before the pause at index 6 is the transition at 5. It is not
                // playing yet, because with the tape's timer stopped no tick has started it.
                EXPECT_EQ(tape().getPlayIndex(), 5);
                EXPECT_FALSE(tape().hasPlayingObject());
            },
            false },
        { "Space plays a playing medium from its start",
            [&] {
                // The play starts on the transition itself, so Space has to leave the index at 5
                // and not go back to the one at 2.
                playFrom(5, TumbalWindow::Playing);
                hold();
            },
            kSpace, [] { EXPECT_EQ(tape().getPlayIndex(), 5); }, false },
        { "colour letters wait for the stop", [&] { playFrom(kPauseIndex, TumbalWindow::Playing); }, letter('q'),
            keepsSwatch, true },
        { "a wait for a key takes P before the pause does",
            [&] {
                playFrom(kWaitIndex, TumbalWindow::Playing);
                // One step by hand brings the element to its waiting state, and the assertion
                // makes sure the key finds it there.
                tape().handleTimer(*beat);
                ASSERT_EQ(static_cast<WaitObject&>(tape().getTapeObjectAt(kWaitIndex)).getWaitState(),
                    WaitObject::kWaitingForInput);
            },
            letter('p'),
            [] {
                EXPECT_EQ(static_cast<WaitObject&>(tape().getTapeObjectAt(kWaitIndex)).getWaitState(),
                    WaitObject::kInputReceived);
                // The wait uses the key up, so the tape is not paused as it is by "P" on the pause
                // element.
                EXPECT_EQ(tape().getState(), Tape::kPlaying);
            },
            false },
        // Paused.
        { "P resumes", paused, letter('p'),
            state(Tape::kPlaying, TumbalWindow::Playing), false },
        { "Escape stops a paused play", paused,
            kEscape, [] { EXPECT_EQ(tape().getState(), Tape::kStopped); }, false },
        { "Right goes on to the next medium, or the last element", pausedAt(5), kRight,
            [] {
                EXPECT_EQ(tape().getState(), Tape::kPaused);
                // No medium follows index 5, the pause and the wait not counting as such, so the
                // play goes to the last element, 8 - 1 = 7.
                EXPECT_EQ(tape().getPlayIndex(), kCount - 1);
            },
            false },
        { "Left goes back to the medium before", pausedAt(5), kLeft,
            [] {
                EXPECT_EQ(tape().getState(), Tape::kPaused);
                // Going back from 5 passes over the text at 4 and the stroke at 3 to the
                // transition at 2.
                EXPECT_EQ(tape().getPlayIndex(), 2);
            },
            false },
        { "Space does nothing while paused", paused,
            kSpace, state(Tape::kPaused, TumbalWindow::Paused), true },
        // Last, since they change the story.
        { "Backspace erases the current element", nothing, plain(platform::VK_BACK, kKeyBackspace),
            [] {
                EXPECT_EQ(tape().getSize(), kCount - 1);
                // Erasing the stroke at index 3 moves the text from 4 to 3. The pause and the wait
                // move down by one too, so cases using their indices have to stand before this
                // one.
                EXPECT_EQ(tape().getTapeObjectAt(kStart - 1).getType(), TapeObject::kText);
            },
            false },
        { "a stroke being drawn keeps its colour",
            [] {
                // The button stays down while the key is typed; the effect sends the release,
                // which ends the drag.
                t::sendMouse(window().getNativeWindow(), t::MouseAction::Press, t::MouseButton::Left, 100, 100,
                    platform::MK_LBUTTON);
                pump();
                ASSERT_TRUE(window().hasCurrentStroke());
            },
            letter('q'),
            [&] {
                keepsSwatch();
                t::sendMouse(window().getNativeWindow(), t::MouseAction::Release, t::MouseButton::Left, 100, 100, 0);
                pump();
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        baseline();
        c.arrange();
        type(c.key);
        // A fatal assertion inside an effect leaves that lambda alone, so the check below and the
        // remaining cases still run.
        c.effect();
        EXPECT_EQ(reachedApplication(c.key.code), c.reachesApplication);
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

// The lower-case letters of the keyboard's three letter rows pick the
// palette's sixteen colours, top row first; "y" stands in for "z".
TEST_F(MainWindowKeysTest, LetterKeysPickTheSixteenColours)
{
    const std::pair<char, int32_t> letters[] = { { 'q', 0 }, { 'w', 1 }, { 'e', 2 }, { 'r', 3 }, { 't', 4 },
        { 'z', 5 }, { 'y', 5 }, { 'u', 6 }, { 'i', 7 }, { 'a', 8 }, { 's', 9 }, { 'd', 10 }, { 'f', 11 },
        { 'g', 12 }, { 'h', 13 }, { 'j', 14 }, { 'k', 15 } };
    baseline();
    for (const auto& [c, index] : letters) {
        // Starts from a different swatch, 1 for "q" and 0 for the others, so that a letter that
        // did nothing would fail.
        palette().selectColor(index == 0 ? 1 : 0);
        // baseline() ran once before the loop, so the recording is emptied here for each letter.
        recording->keys.clear();
        type(letter(c));
        EXPECT_EQ(swatch(), index) << c;
        EXPECT_FALSE(reachedApplication(c)) << c;
    }
}

}
