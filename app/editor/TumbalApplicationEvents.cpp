// The application's answers to the kernel's application events, the mouse
// moves nobody took, the printed pages and the alerts other parts raise.
#include "app/editor/TumbalApplication.h"

#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalTextDefaults.h"

#include "app/document/TumbalActions.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/TumbalText.h"
#include "core/KFileReference.h"
#include "core/KMemory.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KClipboardManager.h"
#include "kernel/KCursorManager.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"

#include <string>
#include <vector>

namespace {

// Null when there is no main window, so callers test the pointer instead of asking for existence
// separately.
TumbalWindow* shownWindow()
{
    return TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr;
}

// The project's tape is playing or paused.
bool projectTapeRuns()
{
    // Each getter is reached after the test that its object exists; a missing command object,
    // project or tape counts as not running.
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject()
        || !TumbalActions::getTumbalActions().getProject().hasTape())
        return false;
    return TumbalActions::getTumbalActions().getProject().getTape().getState() != Tape::kStopped;
}

// Asks the window's tape first; when that is missing or stopped, the project's tape decides.
// Either one running is enough.
bool shownTapeRuns()
{
    TumbalWindow* window = shownWindow();
    if (window && window->hasTape() && window->getTape().getState() != Tape::kStopped)
        return true;
    return projectTapeRuns();
}

void stopProjectTape()
{
    // A true answer also proves that the command object, the project and its tape exist, which the
    // chain of getters below relies on.
    if (projectTapeRuns())
        TumbalActions::getTumbalActions().getProject().getTape().stop();
}

// The document of the event as a file reference of its own.
bool documentOf(KApplicationEvent& Event, KFileReferencePtr& Out)
{
    // Out is left untouched here, so a caller must leave on false and not use its pointer.
    if (!Event.hasDocument())
        return false;
    Out = new KFileReference(Event.getDocument().getPath());
    return true;
}

// The caller needs the command object to exist, as it is fetched without a test. False means that
// the save question was cancelled or the project did not open; in both cases the window is not
// told to show anything.
bool openAsProject(KFileReference& File)
{
    TumbalActions& actions = TumbalActions::getTumbalActions();
    if (actions.askSaveProjectChanges() == kAskCancel)
        return false;
    if (!actions.openProject(File))
        return false;
    if (TumbalWindow* window = shownWindow())
        window->showProject();
    return true;
}

// Takes the untranslated text and translates it here, so callers pass the plain literal.
void alertBox(const char* Message)
{
    knsAlert(KApplication::translate("Tessuma"), KApplication::translate(Message));
}

// Text another program copied: each line break of any platform ends a
// line, whichever kind comes first, so that no line keeps a break.
void splitClipboardText(const std::string& Text, std::vector<std::string>& Lines)
{
    Lines.clear();
    std::string line;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        // A tab becomes four spaces whatever its column, so columns of the copied text may not
        // line up.
        if (c == '\t') {
            line += "    ";
            continue;
        }
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        // Past the end the zero byte matches neither break. Two different breaks in a row are one
        // line end: "a\r\nb" gives "a" and "b". Two equal ones are two: "a\n\nb" gives "a", an
        // empty line and "b".
        const char next = i + 1 < Text.size() ? Text[i + 1] : '\0';
        if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))
            ++i;
        Lines.push_back(line);
        line.clear();
    }
    // A final break adds no empty line: "a\n" gives one line, as "a" does. Empty text gives no
    // lines at all.
    if (!line.empty())
        Lines.push_back(line);
}

}

// The application never joins the idle tasks by itself.
void TumbalApplication::idle() { removeIdleTask(*this); }
KEventReturn TumbalApplication::doWindowUpdate(KWindowEvent&) { return 1; }
KEventReturn TumbalApplication::doControlAction(KControlActionEvent&) { return 0; }
KEventReturn TumbalApplication::doDeactivate(KApplicationEvent&) { return 0; }

// While a tape runs, each move brings the cursor back and starts the window's cursor timer afresh;
// with stopped tapes a move changes nothing.
KEventReturn TumbalApplication::doMouseMove(KMouseEvent&)
{
    TumbalWindow* window = shownWindow();
    if (window && shownTapeRuns()) {
        if (KCursorManager::hasCursorManager())
            KCursorManager::getCursorManager().showCursor();
        window->restartCursorTimer();
    }
    return 1;
}

KEventReturn TumbalApplication::doActivate(KApplicationEvent&)
{
    TumbalWindow* window = shownWindow();
    if (window && window->isEditing())
        window->closeEditors();
    return 0;
}

KEventReturn TumbalApplication::doOpenDocuments(KApplicationEvent& Event)
{
    KFileReferencePtr file;
    if (!documentOf(Event, file))
        return 1;
    // Closed after the document is known, so an event without one leaves the start-up dialog
    // standing.
    closeStartupDialog();
    TumbalWindow* window = shownWindow();
    if (window && window->getWindowMode() != TumbalWindow::NoProjectTitled)
        window->closeEditors();
    // Zero is the field's initial value, so a palette kind that was not registered cannot match a
    // file whose type is also 0. A colour palette goes to the tool palette and leaves the project
    // and a running tape alone.
    if (colorPaletteType != 0 && file->getFileTypeID() == colorPaletteType
        && ToolPalette::existsToolPalette()) {
        ToolPalette::getToolPalette().loadColors(*file);
        return 1;
    }
    // Stopped before the save question is asked, so the tape stays stopped even when the user
    // cancels the opening.
    stopProjectTape();
    if (!openAsProject(*file) || !playAfterOpen)
        return 1;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    actions.play(false, false, quitAfterPlay);
    return 1;
}

KEventReturn TumbalApplication::doPrintDocuments(KApplicationEvent& Event)
{
    closeStartupDialog();
    KFileReferencePtr file;
    // The start-up dialog is already gone at this point, even when the event has no document or a
    // running tape refuses the print.
    if (!documentOf(Event, file) || shownTapeRuns())
        return 1;
    if (!openAsProject(*file))
        return 1;
    // printPage chooses its routine by this mode, so it must be set before the printing starts and
    // put back after it; left in place, it would send later jobs to the book pages too.
    setPrintMode(TumbalActions::kPrintBook);
    TumbalActions::getTumbalActions().printBookPages(false, true, 4);
    setPrintMode(TumbalActions::kPrintNone);
    return 1;
}

// 3 keeps the editor open after a cancelled question, 2 lets it quit.
KEventReturn TumbalApplication::doQuitRequest(KApplicationEvent&)
{
    if (TumbalWindow* window = shownWindow())
        window->closeEditors();
    // Without the command object there is nothing to ask about, and the quit goes on.
    if (!TumbalActions::existsTumbalActions())
        return 2;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    // The actor being edited first: the story's question would not save it.
    if (actions.askSaveActorChanges() == kAskCancel)
        return 3;
    // Reached when the actor's question was not cancelled; cancelling either of the two questions
    // keeps the editor open.
    return actions.askSaveProjectChanges() == kAskCancel ? 3 : 2;
}

KEventReturn TumbalApplication::doClipboardChanged(KApplicationEvent&)
{
    if (!KClipboardManager::hasClipboardManager() || !TumbalClipboard::hasTumbalClipboard())
        return 1;
    KClipboardManager& manager = KClipboardManager::getClipboardManager();
    // The conversion runs once for each change: the branches below clear the mark when they have
    // taken the object. An object of another class keeps its mark and leaves the editor's
    // clipboard as it was.
    if (!manager.hasObject() || !manager.isChanged())
        return 1;
    TumbalClipboard& clipboard = TumbalClipboard::getTumbalClipboard();
    KThing& object = manager.getObject();
    if (object.isEqualOrSubClass("KString")) {
        clipboard.clearPictureAvailable();
        const auto& copied = static_cast<const KString&>(object);
        std::vector<std::string> lines;
        splitClipboardText(std::string(copied.getText() ? copied.getText() : "", copied.getLength()), lines);
        KTextBlockPtr block(new KTextBlock());
        // Emptied first, so that the block holds just the copied lines, whatever a new block
        // starts with.
        block->removeAllLines();
        for (const std::string& text : lines) {
            KTextLinePtr line(new KTextLine());
            // These defaults are the ones handleEvent changes, so text from another program takes
            // the format last chosen in the Format menu.
            line->appendText(KString(text.c_str()), defaultTextFont, defaultTextColor);
            block->appendLine(*line);
            block->setAlignment(defaultTextAlignment);
        }
        TapeObjectPtr element(new TumbalText());
        static_cast<TumbalText&>(*element).setTextBlock(block.getObjectPointer());
        TapePtr tape;
        // An existing clipboard tape is used again and emptied below, so the new text replaces the
        // earlier contents instead of joining them.
        if (!clipboard.getTape(tape)) {
            tape = new Tape();
            clipboard.setTape(*tape);
        }
        tape->removeAll();
        tape->append(*element);
        manager.clearChanged();
    } else if (object.isEqualOrSubClass("KImage")) {
        // For a picture just the availability is noted; the clipboard's tape keeps what it held.
        // The text branch clears this mark again.
        clipboard.setPictureAvailable(true);
        manager.clearChanged();
    }
    return 1;
}

// Routed by the print mode a print command set; without one, by the command
// library's own.
void TumbalApplication::printPage(KGraphicDevice& Printer, const KGraphicRectangle& Printable, int32_t Page)
{
    if (!TumbalActions::existsTumbalActions())
        return;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    if (printMode == TumbalActions::kPrintWindow)
        actions.printWindowPage(Printer, Printable);
    else if (printMode == TumbalActions::kPrintBook)
        actions.printBookPage(Printer, Printable, Page);
    else
        actions.printPage(Printer, Printable, Page);
}

void TumbalApplication::alertNoSpeech()
{
    // The claim comes before the box: when it is refused, the alert is skipped without a word.
    if (!TumbalSpeech::claimMissingEngineReport())
        return;
    alertBox("No Speech Synthesis is installed!");
}

void TumbalApplication::alertNoQuickTime()
{
    // The page's movies tell the same: one report a run between them.
    if (!TumbalMovie::claimMissingEngineReport())
        return;
    alertBox("QuickTime is not installed!");
}

bool TumbalApplication::alertOutOfMemory(uint64_t Bytes)
{
    // The reserve is 262144 bytes (256 KB). A request for 1000000 bytes needs 1262144 free:
    // exactly that much passes, one byte less raises the alert.
    if (KMemory::getFreeMemory() >= Bytes + 262144)
        return false;
    alertBox("Out of memory! The requested operation could not be performed.");
    return true;
}
