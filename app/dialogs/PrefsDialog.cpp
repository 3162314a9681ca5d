/*
 * Builds the preferences window in the constructor, fills it from the application object in
 * openWithPreferences and writes the values back in accept. Control events arrive at
 * doControlAction, which sends OK to accept, Cancel to close and the two other buttons to
 * choosePalette and runAdvanced. Those two change only members of the dialog (the palette file,
 * the speech settings and the duplicate-actor flag), so closing without OK drops their results.
 * The size list and screenSizes must keep the same order, because accept turns the selected list
 * index back into an entry of that bag.
 */
#include "app/dialogs/PrefsDialog.h"

#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/document/TumbalActions.h"
#include "app/editor/MenuConditions.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "core/KFileType.h"
#include "core/KPath.h"
#include "core/KVariable.h"
#include "graphics/KGraphicSize.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "ui/KDialogHandler.h"

K_DEFINE_CLASS(PrefsDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kWidth = 370;
constexpr uint16_t kLabelWidth = 150;
constexpr int16_t kButtonWidth = 150;
constexpr int16_t kDisplayWidth = 204;
constexpr int16_t kGap = 14;
constexpr int16_t kBoxGap = 12;
constexpr int16_t kDisplayGap = 16;
constexpr int32_t kLeftCentred = 1;
constexpr int32_t kRightTopAligned = 3;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kRecommendedWidth = 800;
constexpr int16_t kRecommendedHeight = 600;
constexpr int32_t kSmallestWidth = 640;
constexpr int32_t kSmallestHeight = 480;

// The languages offered, in the Windows character set the preference
// holds them in.
const char* const kLanguages[] = { "Deutsch", "Fran\xE7"
                                              "ais",
    "Italiano", "English" };
// The list shows this item for the stored name kEnglishName. openWithPreferences and accept
// translate between the two, so a change to either name has to reach both methods.
const char* const kEnglishItem = "English";

// True when the acting control is C itself or lies inside it; an empty pointer matches nothing.
bool isControl(const KControl& Acting, const KControlPtr& C)
{
    return C.hasObject()
        && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

// Compares addresses. The existence test comes first, so a dialog without that button gives false
// instead of asking for an absent object.
bool isButton(const KControl& Acting, const KDialog& D, bool OK)
{
    if (OK)
        return D.hasOKButton() && &Acting == &D.getOKButton();
    return D.hasCancelButton() && &Acting == &D.getCancelButton();
}

// The story's own tape, also while an actor's tape is shown: the lock is
// the project's.
Tape* projectTape()
{
    // Null when there is no actions object or no project, so callers have to test the result.
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return nullptr;
    return &TumbalWindow::getProjectTape();
}

// While an actor is edited the window's own change mark is the actor's;
// these settings change the project.
void markProjectChanged()
{
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    // With an actor open, the flag is set directly on the project tape; if there is no project
    // then, nothing is marked.
    if (window.getWindowMode() != TumbalWindow::ActorEditing)
        window.setModified();
    else if (Tape* tape = projectTape())
        tape->setFlag(Tape::kModified);
}

KFileType paletteType(const TumbalApplication* Application)
{
    // A type registered for the application's palette code wins. With no application, a code of 0
    // or no association, a type is put together from the extension and the two Mac codes below, so
    // the file dialog still gets one.
    if (Application && Application->colorPaletteType != 0
        && KFileTypeHandler::hasAssociation(Application->colorPaletteType))
        return KFileTypeHandler::getAssociation(Application->colorPaletteType);
    KFileType type;
    type.setExtension(KString("TUC"));
    type.setMacType(KString("TSXP"));
    type.setMacCreator(KString("TSUX"));
    return type;
}

KString pathTextOf(const KFileReference& F) { return F.getPath().getAsNativeString(0); }

}

ApplicationDialogFrame& PrefsDialog::rememberedFrame()
{
    // One frame object serves every PrefsDialog of the run: the constructor places by it, the open
    // applies it and close records into it, which carries the state from one dialog to the next.
    static ApplicationDialogFrame frame;
    return frame;
}

KString PrefsDialog::sizeItemText(int16_t Width, int16_t Height)
{
    KString w, h;
    w.setLong(Width);
    h.setLong(Height);
    KString item = w + " x " + h;
    // 1024 by 768 gives just "1024 x 768"; 800 by 600 gets a space and the localised word for
    // recommended after it.
    if (Width == kRecommendedWidth && Height == kRecommendedHeight)
        item += KString(" ") + ApplicationDialogFrame::text("Recommended");
    return item;
}

PrefsDialog::PrefsDialog()
{
    // May be null here. The controls are still built, and the size list then falls back to the
    // recommended size.
    const TumbalApplication* application = MenuConditions::application();
    setTitle(ApplicationDialogFrame::text("Preferences"));

    languageList.setObject(*new KLabelPopUpListControl());
    // The literal in kLanguages is split after the hex escape because the "a" of "ais" is a hex
    // digit too and would otherwise be read as part of the character code.
    for (const char* language : kLanguages)
        languageList->appendItem(KString(language, kPlatformWindows));
    languageList->setLabel(ApplicationDialogFrame::label("Language"));
    languageList->setLabelWidth(kLabelWidth);
    languageList->setFrame(
        KGraphicRectangle(kMargin, kMargin, kWidth, ApplicationDialogFrame::standardHeight(*languageList)));
    addControl(*languageList);

    // The sizes the display presents, as the full-screen modes offer them.
    docSizeList.setObject(*new KLabelPopUpListControl());
    docSizeList->setLabel(ApplicationDialogFrame::label("New Document Size"));
    docSizeList->setLabelWidth(kLabelWidth);
    docSizeList->setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(*docSizeList)));
    docSizeList->placeRelativeTo(*languageList, kBelowLeftAligned, kGap);
    // Kept as a member because list item n stands for screenSizes[n - 1]. Skipping or sorting
    // entries in the loop below would make accept store the wrong size.
    screenSizes = knsGetScreenSizes(kSmallestWidth, kSmallestHeight, 0);
    // Both are list indices counted from 1, with 0 for not found. Given 640 x 480, 800 x 600 and
    // 1024 x 768 with 1024 x 768 stored, stored becomes 3 and recommended 2.
    long stored = 0, recommended = 0;
    for (int32_t i = 0; i < screenSizes.getSize(); ++i) {
        const auto& size = static_cast<const KGraphicSize&>(screenSizes[i]);
        docSizeList->appendItem(sizeItemText(size.getWidth(), size.getHeight()));
        // The test for 0 keeps the first match if the display reports a size more than once.
        if (application && size.getWidth() == application->getNewDocW() && size.getHeight() == application->getNewDocH()
            && stored == 0)
            stored = i + 1;
        if (size.getWidth() == kRecommendedWidth && size.getHeight() == kRecommendedHeight && recommended == 0)
            recommended = i + 1;
    }
    // A stored size that the display doesn't offer gives way to the recommended one; if that is
    // missing as well, the list opens with nothing selected.
    if (stored == 0)
        stored = recommended;
    if (stored > 0)
        docSizeList->selectItem(stored);
    else
        docSizeList->clearSelection();
    addControl(*docSizeList);

    windowModeGroup.setObject(*new KRadioButtonGroup());
    windowModeGroup->setTitle(ApplicationDialogFrame::label("Editing Window Mode"));
    windowModeGroup->setFrame(KGraphicRectangle(8, 8, kWidth, 90));
    windowModeGroup->placeRelativeTo(*docSizeList, kBelowLeftAligned, kGap);
    addControl(*windowModeGroup);
    // The row order fixes the mode numbers: the buttons join the group as 0, 1 and 2, and that
    // index is exchanged with the application as the editing window mode. Each row refers to a
    // member pointer, so the loop below fills the dialog's own fields.
    const struct {
        KRadioButtonControlPtr& button;
        const char* key;
        int16_t top;
    } modes[] = {
        { windowButton, "Window", 20 },
        { backdropButton, "Full screen (backdrop window)", 40 },
        { resolutionButton, "Full screen with resolution change", 60 },
    };
    for (const auto& m : modes) {
        m.button.setObject(*new KRadioButtonControl());
        m.button->setTitle(ApplicationDialogFrame::text(m.key));
        m.button->setFrame(KGraphicRectangle(16, m.top, 300, 20));
        windowModeGroup->addButton(*m.button);
    }

    setDefaultColorsButton.setObject(
        *ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Set Default Colors"), kButtonWidth));
    setDefaultColorsButton->placeRelativeTo(*windowModeGroup, kBelowLeftAligned, kGap);
    addControl(*setDefaultColorsButton);

    paletteDisplay.setObject(*new KTextDisplayControl());
    paletteDisplay->setFrame(KGraphicRectangle(
        0, 0, kDisplayWidth, static_cast<int16_t>(3 * ApplicationDialogFrame::standardHeight(*paletteDisplay))));
    paletteDisplay->placeRelativeTo(*setDefaultColorsButton, kRightTopAligned, kDisplayGap);
    addControl(*paletteDisplay);

    childModeBox.setObject(*ApplicationDialogFrame::newCheckBox("Child Mode", kWidth));
    // Placed below the display to clear its height, then moved to the left edge of the colour
    // button; the boxes that follow align with this one.
    childModeBox->placeRelativeTo(*paletteDisplay, kBelowLeftAligned, kBoxGap);
    childModeBox->setLeft(setDefaultColorsButton->getLeft());
    addControl(*childModeBox);

    lockEditingBox.setObject(*ApplicationDialogFrame::newCheckBox("Lock Editing Before Current Position", kWidth));
    lockEditingBox->placeRelativeTo(*childModeBox, kBelowLeftAligned, kBoxGap);
    addControl(*lockEditingBox);

    autoEditBox.setObject(*ApplicationDialogFrame::newCheckBox("Auto Edit Current Element", kWidth));
    autoEditBox->deselect();
    autoEditBox->placeRelativeTo(*lockEditingBox, kBelowLeftAligned, kGap);
    addControl(*autoEditBox);

    highlightBox.setObject(*ApplicationDialogFrame::newCheckBox("Highlight Current Element", kWidth));
    highlightBox->deselect();
    highlightBox->placeRelativeTo(*autoEditBox, kBelowLeftAligned, kGap);
    addControl(*highlightBox);

    // Added at open, beside the standard buttons that exist only then.
    advancedButton.setObject(
        *ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Advanced Features"), kButtonWidth));
    advancedButton->setLeft(0);

    rememberedFrame().placeAtConstruction(*this);
}

PrefsDialog::~PrefsDialog()
{
    setDefaultColorsButton.releaseObject();
    paletteDisplay.releaseObject();
    childModeBox.releaseObject();
    lockEditingBox.releaseObject();
    advancedButton.releaseObject();
    docSizeList.releaseObject();
    autoEditBox.releaseObject();
    highlightBox.releaseObject();
    windowButton.releaseObject();
    backdropButton.releaseObject();
    resolutionButton.releaseObject();
    windowModeGroup.releaseObject();
    languageList.releaseObject();
}

void PrefsDialog::showPalette()
{
    // The resolved file decides whether a palette exists, but the name shown comes from
    // paletteFile as stored. A palette that resolves to a file no longer on disk counts as none.
    KFileReferencePtr resolved = ToolPalette::defaultColorPaletteFile(pathTextOf(paletteFile));
    if (resolved.hasObject() && resolved->doesExist())
        paletteDisplay->setText(
            ApplicationDialogFrame::text("Default Color Palette") + ": " + paletteFile.getPath().getFileName());
    else
        paletteDisplay->setText(ApplicationDialogFrame::text("No Color Palette Selected."));
}

void PrefsDialog::openWithPreferences()
{
    // Holds a counted reference for the whole call, so the dialog outlives any other reference
    // dropped on the way.
    KDialogPtr self(*this);
    const TumbalApplication* application = MenuConditions::application();
    // Without an application there is nothing to load, and the dialog doesn't open.
    if (!application)
        return;
    childModeBox->select(application->getChildMode());
    const Tape* tape = projectTape();
    // A lock position of 0 or more means locked. A negative one, or no project, leaves the box
    // clear.
    lockEditingBox->select(tape && tape->getLockPosition() >= 0);

    // Kept as the preference holds it, so that a palette beside the program
    // stays named relative to it.
    KPath palette;
    palette.setFromNativeString(application->getDefaultColorPalette());
    paletteFile.setPath(palette);
    showPalette();

    const KString& language = application->getApplicationLanguage();
    long index = 0;
    // A stored "English_KV" selects the item "English"; other names are looked up as they are, and
    // one that isn't in the list clears the selection.
    if (language == KString(kEnglishName))
        languageList->selectItem(KString(kEnglishItem));
    else if (languageList->findItem(language, index))
        languageList->selectItem(index);
    else
        languageList->clearSelection();

    // Working copies that runAdvanced may change. accept writes them back in either case, so they
    // must be loaded even if the advanced dialog is never opened.
    speechSpeed = application->getSpeechSpeed();
    customSpeechSpeed = application->getCustomSpeechSpeed();
    allowDuplicatedActors = application->getAllowDuplicatedActors();
    autoEditBox->select(application->getAutoEdit());
    highlightBox->select(application->getHighlightElements());
    const int32_t mode = application->getEditingWindowMode();
    // Guards the button index: a stored mode outside 0 to 2 selects nothing here.
    if (mode >= 0 && mode <= 2)
        windowModeGroup->selectButton(static_cast<long>(mode));

    rememberedFrame().applyAtOpen(*this);
    KDialog::open(OpenAndShow);
    if (!isOpen())
        return;
    // Placing the button against OK gives it the height of that row; the left edge is then
    // replaced by the margin. If there is no OK button, or it isn't a KControl, only the left edge
    // is set.
    if (auto* ok = hasOKButton() ? dynamic_cast<KControl*>(&getOKButton()) : nullptr)
        advancedButton->placeRelativeTo(*ok, kLeftCentred, kGap);
    advancedButton->setLeft(kMargin);
    addControl(*advancedButton);
}

void PrefsDialog::close()
{
    // The frame is recorded before the base class closes the dialog.
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

void PrefsDialog::choosePalette()
{
    // The dialog starts at the palette now chosen, wherever it lies.
    KFileReferencePtr resolved = ToolPalette::defaultColorPaletteFile(pathTextOf(paletteFile));
    // A copy for the file dialog to work on, so paletteFile changes only after a confirmed choice.
    // If nothing was resolved, the stored reference is the starting point.
    KFileReference scratch = resolved.hasObject() ? *resolved : paletteFile;
    if (!KDialogHandler::hasDialogHandler())
        return;
    if (!KDialogHandler::getDialogHandler().doOpenFileDialog(
            scratch, paletteType(MenuConditions::application()), KString()))
        return; // a cancelled choice keeps the palette and what shows it
    paletteFile = scratch;
    showPalette();
}

void PrefsDialog::runAdvanced()
{
    // Values travel as named variables, set before loadVariables and read back only when it
    // returns OKResult. LastUsedVoice is passed in but not read back.
    AdvancedPrefsDialogPtr advanced(new AdvancedPrefsDialog());
    advanced->setNamedObject(KString("SpeechSpeed"), *KVariablePtr(new KVariable(speechSpeed)));
    advanced->setNamedObject(KString("CustomSpeechSpeed"), *KVariablePtr(new KVariable(customSpeechSpeed)));
    advanced->setNamedObject(KString("AllowDuplicatedActors"), *KVariablePtr(new KVariable(allowDuplicatedActors)));
    if (const TumbalApplication* application = MenuConditions::application())
        advanced->setNamedObject(
            KString("LastUsedVoice"), *KVariablePtr(new KVariable(application->getLastUsedVoice())));
    if (advanced->loadVariables() != OKResult)
        return;
    KVariablePtr value;
    // getVariable reports whether the name was found; a missing one leaves the member at its
    // earlier value.
    if (advanced->getVariable(KString("SpeechSpeed"), value))
        speechSpeed = value->getShort();
    if (advanced->getVariable(KString("CustomSpeechSpeed"), value))
        customSpeechSpeed = value->getBool();
    if (advanced->getVariable(KString("AllowDuplicatedActors"), value))
        allowDuplicatedActors = value->getBool();
}

void PrefsDialog::accept()
{
    KDialogPtr self(*this);
    TumbalApplication* application = MenuConditions::application();
    if (!application) {
        close();
        return;
    }
    if (Tape* tape = projectTape()) {
        // A ticked box locks at the current tape position, even when a lock already exists
        // elsewhere: with the lock at 5 and the tape at 9, the lock moves to 9. An unticked box
        // clears a lock only if there is one.
        if (lockEditingBox->isSelected() && tape->getLockPosition() != tape->getPosition()) {
            tape->setLockPosition(tape->getPosition());
            markProjectChanged();
        } else if (!lockEditingBox->isSelected() && tape->getLockPosition() >= 0) {
            tape->clearLockPosition();
            markProjectChanged();
        }
    }
    application->setChildMode(childModeBox->isSelected());
    application->setDefaultColorPalette(pathTextOf(paletteFile));
    application->setAutoEdit(autoEditBox->isSelected());
    application->setHighlightElements(highlightBox->isSelected());

    const long size = docSizeList->getSelectedIndex();
    // List indices start at 1 and the bag at 0, so item 2 takes screenSizes[1]. An index outside
    // the list leaves the stored size alone.
    if (size >= 1 && size <= screenSizes.getSize()) {
        const auto& chosen = static_cast<const KGraphicSize&>(screenSizes[static_cast<int32_t>(size - 1)]);
        application->setNewDocW(chosen.getWidth());
        application->setNewDocH(chosen.getHeight());
    }
    const long mode = windowModeGroup->getSelectedIndex();
    // Unlike the list index, the button index starts at 0 and is the mode itself.
    if (mode >= 0 && mode <= 2)
        application->setEditingWindowMode(static_cast<int32_t>(mode));

    // No item chosen keeps the stored language.
    const KString item = languageList->getSelectedItem();
    // Turns the shown "English" back into the stored name before the comparison; otherwise an
    // unchanged English setting would look new and raise the restart message.
    const KString language = item == KString(kEnglishItem) ? KString(kEnglishName) : item;
    if (!language.isEmpty() && !(language == application->getApplicationLanguage())) {
        knsAlert(ApplicationDialogFrame::text("New Language"),
            ApplicationDialogFrame::text("Exit and Restart Program to Activate New Language"));
        application->setApplicationLanguage(language);
    }

    application->setSpeechSpeed(speechSpeed);
    application->setCustomSpeechSpeed(customSpeechSpeed);
    application->setAllowDuplicatedActors(allowDuplicatedActors);
    // Comes after all the setters, so the saved group holds the new values. The tool palette, if
    // there is one, is likewise updated after the child mode has been set.
    application->savePreferences();
    if (ToolPalette::existsToolPalette())
        ToolPalette::getToolPalette().applyChildMode();
    markProjectChanged();
    close();
    // The window mode is applied after close, so this dialog is no longer open when the editing
    // window changes.
    application->applyEditingWindowMode();
}

bool PrefsDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    // An event without a control is the only case that returns false.
    if (!E.getControl(held))
        return false;
    const KControl& acting = held.getObject();
    if (isButton(acting, *this, true)) {
        // OK and Cancel act only when the press ends; their other events are swallowed without
        // effect.
        if (E.getType() == KInteractiveElement::PressEnded)
            accept();
    } else if (isButton(acting, *this, false)) {
        if (E.getType() == KInteractiveElement::PressEnded)
            close();
    } else if (isControl(acting, setDefaultColorsButton)) {
        choosePalette();
    } else if (isControl(acting, advancedButton)) {
        runAdvanced();
    }
    // Handled here in every case: the frame's own OK and Cancel never run.
    return true;
}
