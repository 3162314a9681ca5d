/*
 * Routes a key press by what the window is doing at that moment. doKey is the entry: text editing
 * in place swallows the key, the menu bar toggle comes next, and after that the tape's state picks
 * the handler for stopped, playing or paused. Each handler answers true when the key is used up.
 * Playing and paused share the stop test and playFromMedium. They also set windowMode beside each
 * pause or resume of the tape, so the two have to be changed together.
 */
#include "app/editor/TumbalWindow.h"

#include "app/document/TumbalActions.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "app/tape/TapeObject.h"
#include "kernel/KApplication.h"
#include "kernel/KKeyCodes.h"
#include "kernel/KKeyEvent.h"
#include "kernel/win32/KNativeServicesWin32.h"

// The main window's single keys: brush colour and size, moves through the
// tape, the current element's dialog, and play, pause and stop. The
// answer false lets the application see the key as well.

namespace {

// Both ends can be reached but not passed: at 127 a plus gives 128 and another plus changes
// nothing, and at 4 a minus changes nothing.
constexpr int16_t kSmallestBrush = 4;
constexpr int16_t kLargestBrush = 128;

// The palette swatch a lower-case letter picks, in the palette's order (the
// top row first); -1 for any other key. "y" stands for "z" on keyboards
// that swap the two.
int16_t swatchOfKey(int32_t Key)
{
    // The position in the string is the swatch number: "q" is 0, "z" is 5, "i" is 7, "a" starts
    // the second eight at 8 and "k" is 15. Moving a letter therefore changes the colour it picks,
    // and the 5 returned for "y" has to follow "z".
    static const char letters[] = "qwertzuiasdfghjk";
    if (Key == 'y')
        return 5;
    for (int16_t i = 0; letters[i]; ++i)
        if (Key == letters[i])
            return i;
    return -1;
}

// Null while no palette exists, so callers test the result before using it.
ToolPalette* toolPalette() { return ToolPalette::existsToolPalette() ? &ToolPalette::getToolPalette() : nullptr; }

void stopPlaying()
{
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().endPlay();
}

// A period stops only with Control held. Control is asked of the keyboard now, not of the key
// event, so this needs only the key code.
bool isStopKey(int32_t Key) { return Key == kKeyEscape || (Key == '.' && knsIsControlKeyDown()); }

}

bool TumbalWindow::doKey(KKeyEvent& E)
{
    // The text field has the keys while a text is edited in place.
    if (editState == EditingText)
        return true;
    const int32_t key = E.getKeyCode();
    auto* application = dynamic_cast<TumbalApplication*>(KApplication::getApplication());
    // Tested before the tape, so it works with no tape and in every tape state. If the application
    // is not a TumbalApplication the cast gives null and the key goes on to the tests below.
    if ((key == 'M' || key == 'm') && E.getModifiers().isSet(KKeyEvent::ShiftDown) && application
        && application->isFullScreenLayout() && !modalDialogOpen()) {
        if (application->menuBarHidden)
            application->showMenuBar();
        else
            application->hideMenuBar();
        return true;
    }
    if (!hasTape())
        return false;
    switch (getTape().getState()) {
    case Tape::kStopped:
        // A stroke being drawn keeps its brush: no key changes it.
        if (hasCurrentStroke() || knsIsMouseButtonDown())
            return false;
        return doEditingKey(key);
    case Tape::kPlaying:
        return doPlayingKey(E);
    case Tape::kPaused:
        return doPausedKey(key);
    default:
        return false;
    }
}

bool TumbalWindow::doEditingKey(int32_t Key)
{
    // While the clipboard is being placed, Return and Escape end it and every other key is
    // swallowed, so no editing command can change the tape in between.
    if (editState == PlacingClipboard) {
        if (Key == kKeyReturn)
            endClipboardPlacement(true);
        else if (Key == kKeyEscape)
            endClipboardPlacement(false);
        return true;
    }
    Tape& tape = getTape();
    switch (Key) {
    case 'X':
    case 'x':
        if (ToolPalette* palette = toolPalette())
            palette->toggleFullPalette();
        // False although the palette was toggled, so the application still gets to see the key.
        return false;
    case kKeyBackspace:
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().eraseCurrentElement();
        return true;
    case ' ':
        // Open editors are closed before the current element's dialog opens, just as they are
        // before the page and text jumps below.
        closeEditors();
        tape.editCurrentTapeObject();
        return true;
    case kKeyTab:
        TumbalActions::placeToolPalette();
        return false;
    case kKeyRight:
    case kKeyLeft: {
        const bool forward = Key == kKeyRight;
        // Read now, not from the event: Shift first.
        if (knsIsShiftKeyDown()) {
            closeEditors();
            if (forward)
                tape.goToNextPage();
            else
                tape.goToPreviousPage();
        } else if (knsIsControlKeyDown()) {
            closeEditors();
            const int32_t p = forward ? tape.findNextOfType(TapeObject::kText)
                                      : tape.findPreviousOfType(TapeObject::kText);
            // The search answers -1 when there is no further text in that direction. The position
            // then stays, but the current element is still refreshed.
            if (p != -1)
                tape.goToPosition(p);
            refreshCurrentElement(true);
        } else if (forward) {
            TumbalActions::stepForward();
        } else {
            TumbalActions::stepBack();
        }
        return true;
    }
    case kKeyHome:
        TumbalActions::goToBeginning();
        return true;
    case kKeyEnd:
        TumbalActions::goToEnd();
        return false;
    case '-':
    case '+':
        if (ToolPalette* palette = toolPalette()) {
            const int16_t size = palette->getBrushSize();
            if (Key == '-' && size > kSmallestBrush)
                palette->changeBrushSize(static_cast<int16_t>(size - 1));
            else if (Key == '+' && size < kLargestBrush)
                palette->changeBrushSize(static_cast<int16_t>(size + 1));
        }
        // Runs even without a palette or at a size limit, and the key counts as used in those
        // cases too.
        rebuildBrushSprite();
        return true;
    case '.':
        if (!highlightActive)
            highlightCurrentElement();
        return true;
    default:
        break;
    }
    // Only keys without a case of their own get here, so a letter given a case above would no
    // longer pick its swatch. Capitals are not in the table and are passed on.
    const int16_t swatch = swatchOfKey(Key);
    if (swatch < 0)
        return false;
    if (ToolPalette* palette = toolPalette())
        palette->selectColor(swatch);
    return true;
}

bool TumbalWindow::doPlayingKey(KKeyEvent& E)
{
    Tape& tape = getTape();
    // An element waiting for a key takes it first.
    if (tape.onKeyDown(E) == 1)
        return true;
    const int32_t key = E.getKeyCode();
    if (isStopKey(key)) {
        stopPlaying();
        return true;
    }
    if (key == ' ') {
        // The medium playing, or the last one before, starts again.
        playFromMedium(tape.findPreviousMediaElement(tape.getPlayIndex() + 1));
        return true;
    }
    if (key == 'P' || key == 'p') {
        tape.pause();
        // Kept in step with the tape by hand. mayStartPlaying reads windowMode, not the tape, and
        // accepts Paused.
        windowMode = Paused;
        return true;
    }
    return false;
}

bool TumbalWindow::doPausedKey(int32_t Key)
{
    if (Key == 'P' || Key == 'p') {
        getTape().resume();
        windowMode = Playing;
        return true;
    }
    if (Key == kKeyRight || Key == kKeyLeft) {
        if (indicatorShown)
            toggleIndicator();
        const Tape& tape = getTape();
        // Left passes the play index itself, where the space bar during play passes one more, so
        // at index 7 it looks before 7 and does not restart the paused medium.
        playFromMedium(Key == kKeyRight ? tape.findNextMediaElement(tape.getPlayIndex() + 1)
                                        : tape.findPreviousMediaElement(tape.getPlayIndex()));
        return true;
    }
    if (isStopKey(Key)) {
        stopPlaying();
        return true;
    }
    return false;
}

// Serves the space bar during play and the arrows during a pause. The old element is left and
// cleared before the play index changes, and the refresh comes last so that it works from the new
// index.
void TumbalWindow::playFromMedium(int32_t Index)
{
    Tape& tape = getTape();
    tape.leavePausedElement();
    tape.clearCurrentTapeObject();
    tape.setPlayIndex(Index);
    refreshCurrentElement(true);
}
