/*
 * Shows one text element's reading settings in a dialog and writes them back on OK. Opening it
 * with an element fills the controls through readText, and updateEnabling then works out which of
 * them can be used; accept stores the marks in the element and redraws the tape. Two things live
 * beside the element until the dialog closes: a speech object for the preview, watched by idle,
 * and a narration copy timed in the highlight editor, which reaches the element only through
 * writeText. close releases the controls, so a closed dialog has none left to be opened with
 * again.
 */
#include "app/dialogs/TextDialogStandard.h"
#include "app/dialogs/MediaLibrary.h"

#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"
#include "kernel/KApplication.h"
#include "core/KFileSystem.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/KVoiceNames.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KWindowEvent.h"

#include <algorithm>
#include <vector>

K_DEFINE_CLASS(TextDialogStandard)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kGap = 14;
constexpr int32_t kRightTopAligned = 3;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int32_t kBelowRightAligned = 11;
constexpr int16_t kIconSide = 48;
// One tick of the preview's watch.
constexpr int32_t kPreviewTickMs = 20;

TumbalApplication* tumbalApplication() { return dynamic_cast<TumbalApplication*>(KApplication::getApplication()); }

// The support object is asked for only after its existence is tested. Support without an open
// engine counts as no speech.
bool speechEngineOpen()
{
    return KSpeechSupport::hasSpeechSupport() && KSpeechSupport::getSpeechSupport().openEngines != 0;
}

// Whether the acting control is C or one of its parts.
bool actedOn(const KControl& Acting, const KControlPtr& C)
{
    // An empty pointer matches nothing, so the test holds even after close has released the
    // controls. A composite control such as the voice list may report one of its parts as acting,
    // hence the search below C.
    return C.hasObject() && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

}

ApplicationDialogFrame& TextDialogStandard::rememberedFrame()
{
    // One frame for the whole run, made at the first call and shared by the dialogs of this class,
    // so what one leaves at closing is there for the next.
    static ApplicationDialogFrame frame;
    return frame;
}


// The inverse of the division by 100 in writeText. The cast cuts off the fraction, and the guard
// is far too small to lift a real one: 0.295 still gives 29.
long TextDialogStandard::sliderValueOf(double Volume)
{
    // 0.29 is 28.999... times 100: the guard keeps it at 29.
    return static_cast<long>(Volume * 100.0 + 1e-6);
}

// The controls are built in placing order: each one is positioned from an earlier one, which must
// already have its frame.
TextDialogStandard::TextDialogStandard()
{
    setTitle(ApplicationDialogFrame::text("Text Settings"));
    // Only made here; the voice is loaded by startPreview, so a dialog that never previews loads
    // none.
    preview.setObject(*new KExtendedSpeech());

    useSpeechBox.setObject(*ApplicationDialogFrame::newCheckBox("Use Speech", 150));
    useSpeechBox->setPosition(KGraphicPoint(kMargin, kMargin));
    addControl(*useSpeechBox);

    voiceList.setObject(*new KLabelPopUpListControl());
    // The list holds shown names, not voice names. Reading and writing must convert with
    // KVoiceNames, or no entry would be found.
    for (const KString& name : ApplicationDialogFrame::installedVoiceNames())
        voiceList->appendItem(KVoiceNames::getShownName(name));
    voiceList->setLabel(ApplicationDialogFrame::label("Voice"));
    voiceList->setLabelWidth(50);
    voiceList->setFrame(KGraphicRectangle(0, 0, 212, ApplicationDialogFrame::standardHeight(*voiceList)));
    voiceList->placeRelativeTo(*useSpeechBox, kBelowLeftAligned, kGap);
    // The slider below is placed from this list, so it takes over the indent of 8.
    voiceList->setLeft(static_cast<int16_t>(voiceList->getLeft() + 8));
    // A first choice only. readText replaces it when the element's own voice is in the list.
    if (const TumbalApplication* application = tumbalApplication())
        voiceList->selectItem(KVoiceNames::getShownName(application->getLastUsedVoice()));
    addControl(*voiceList);

    volumeSlider.setObject(*ApplicationDialogFrame::newVolumeSlider(292));
    volumeSlider->placeRelativeTo(*voiceList, kBelowLeftAligned, kGap);
    volumeSlider->disable();
    addControl(*volumeSlider);

    speakButton.setObject(*new KPushButtonControl());
    speakButton->setTitle(ApplicationDialogFrame::text("Speak"));
    speakButton->setSize(speakButton->getStandardSize(knsGetPlatform()));
    speakButton->placeRelativeTo(*volumeSlider, kBelowRightAligned, kGap);
    addControl(*speakButton);

    // Placed from the slider like the speak button, but at the other edge, so the two share a row.
    waitBox.setObject(*ApplicationDialogFrame::newCheckBox("Wait Until Finished", 200));
    waitBox->placeRelativeTo(*volumeSlider, kBelowLeftAligned, kGap);
    addControl(*waitBox);

    highlightBox.setObject(*ApplicationDialogFrame::newCheckBox("Highlight Text", 200));
    highlightBox->placeRelativeTo(*waitBox, kBelowLeftAligned, kGap);
    addControl(*highlightBox);

    colorLabel.setObject(*new KStaticTextNativeControl());
    colorLabel->setText(ApplicationDialogFrame::label("Highlight Color"));
    colorLabel->setAlignment(kTextAlignRight);
    colorLabel->setFrame(KGraphicRectangle(0, 0, 120, ApplicationDialogFrame::standardHeight(*colorLabel)));
    colorLabel->placeRelativeTo(*highlightBox, kBelowLeftAligned, kGap);
    colorLabel->setLeft(24);
    addControl(*colorLabel);

    colorButton.setObject(*new TumbalColorButtonControl());
    colorButton->setChooseOnClick(true, 0);
    colorButton->setUseColorMenu(true, 1);
    colorButton->clearPanelLook();
    colorButton->setFrame(KGraphicRectangle(150, 120, 32, 16));
    // As tall as its label, so that the two line up in their row.
    colorButton->setSize(KGraphicSize(32, colorLabel->getHeight()));
    colorButton->placeRelativeTo(*colorLabel, kRightTopAligned, kGap);
    addControl(*colorButton);

    transparentBox.setObject(*ApplicationDialogFrame::newCheckBox("Transparent Background", 300));
    transparentBox->placeRelativeTo(*colorButton, kBelowLeftAligned, kGap);
    // The colour button gives only the height here; the box itself goes back to the left margin.
    transparentBox->setLeft(kMargin);
    addControl(*transparentBox);

    highlightEditorButton.setObject(
        *ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Sound Highlight Editor"), 200));
    highlightEditorButton->placeRelativeTo(*transparentBox, kBelowLeftAligned, kGap);
    addControl(*highlightEditorButton);

    rememberedFrame().placeAtConstruction(*this);

    icon.setObject(*ApplicationDialogFrame::newIcon(10320, 10321));
}

// Listed as an idle task the dialog is held, so it is never destroyed
// while a preview is watched.
TextDialogStandard::~TextDialogStandard()
{
    // close has already released the preview. This stop serves a dialog that is destroyed without
    // having been closed.
    if (preview.hasObject())
        preview->stop();
}

void TextDialogStandard::open(OpenMode)
{
    // Without an element there is nothing to edit, so this form only alerts and opens nothing.
    knsAlert("TextDialogStandard::open()", "Please Use TextDialogStandard::open(const TumbalText&)!");
}

// The cast holds because setText, the one place that fills the pointer, takes a TumbalText.
TumbalText& TextDialogStandard::getText() const { return static_cast<TumbalText&>(text.getObject()); }

bool TextDialogStandard::getText(TumbalTextPtr& Out) const
{
    // Emptied first, so that a false result never leaves an earlier element in Out.
    Out.releaseObject();
    if (!text.hasObject())
        return false;
    Out.setObject(getText());
    return true;
}

// The const is dropped because the dialog works on the element itself: accept writes into this
// very object.
void TextDialogStandard::setText(const TumbalText& T) { text.setObject(const_cast<TumbalText&>(T)); }

void TextDialogStandard::releaseText() { text.releaseObject(); }

void TextDialogStandard::openForEdit(const TumbalText& T) { open(T); }

void TextDialogStandard::open(const TumbalText& T)
{
    // Held for the whole call, since the events polled below may close the dialog and let go of
    // its last other holder.
    KDialogPtr self(*this);
    // Asked once per opening; an engine opened later is not noticed while the dialog stands.
    speechAvailable = speechEngineOpen();
    const bool window = TumbalWindow::existsTumbalWindow();
    if (window)
        TumbalWindow::getTumbalWindow().closeEditors();
    rememberedFrame().applyAtOpen(*this);
    setText(T);
    readText(T);
    // Must follow readText, because the enabling is worked out from the marks just set.
    updateEnabling();
    // Nothing on the page moves while the dialog is open.
    if (window && TumbalWindow::getTumbalWindow().hasSpriteSystem())
        TumbalWindow::getTumbalWindow().getSpriteSystem().pauseAnimation();
    // Opened hidden so that waiting events are handled before the dialog is shown.
    KDialog::open(OpenHidden);
    if (!isOpen())
        return;
    if (KApplication* application = KApplication::getApplication())
        application->pollEvents();
    show(true);
}

void TextDialogStandard::readText(const TumbalText& T)
{
    waitBox->select(T.getWaitUntilFinished());
    // Kept for accept, which must know whether the background became transparent in this dialog.
    wasTransparent = T.isTransparentBackground();
    transparentBox->select(wasTransparent);
    highlightBox->select(T.getHighlightText());
    colorButton->setColor(T.getHighlightColor());
    // A voice missing from the list leaves the selection from the constructor, the last used
    // voice, and OK then stores that one in the element.
    long index = 0;
    if (voiceList->findItem(KVoiceNames::getShownName(T.getVoice()), index))
        voiceList->selectItem(index);
    volumeSlider->setValue(sliderValueOf(T.getVolume()));
    useSpeechBox->select(T.getUseSpeech());
    // A first enabling by the speech mark alone. updateEnabling also takes the engine and a
    // recording into account.
    const bool speaking = useSpeechBox->isSelected();
    waitBox->enable(speaking);
    voiceList->enable(speaking);
    volumeSlider->enable(speaking);
}

namespace {

bool hasMediaFolder()
{
    // Each test guards the getter after it, so the order of the chain matters.
    return TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject()
        && TumbalActions::getTumbalActions().getProject().hasMediaDirectory();
}

bool narrates(const KSoundHiliteMedia& M) { return M.hasSoundFile() && M.getMarkers().getSize() > 0; }

}

bool TextDialogStandard::isNarrated() const
{
    // A narration timed here decides alone, even when it has no markers, because writeText will
    // put it in place of the element's recording.
    if (narration.hasObject())
        return narrates(*narration);
    return hasText() && getText().getUseSoundHighlight() && narrates(getText().getSoundHilite());
}

// The states depend on each other from top to bottom: speech or a recording frees the wait box, a
// marked wait box frees the highlight box, and a marked highlight box frees the colour. With
// speech off and no recording, all of these are disabled. The order of the calls must follow that
// chain, as later lines ask for the state set by earlier ones.
void TextDialogStandard::updateEnabling()
{
    const bool speaking = useSpeechBox->isSelected();
    voiceList->enable(speaking);
    volumeSlider->enable(speaking && speechAvailable);
    speakButton->enable(speaking && speechAvailable);
    speakButton->setTitle(ApplicationDialogFrame::text("Speak"));
    // A recording reads the text as a voice does: the story may wait for it
    // and its words may be highlighted.
    waitBox->enable(speaking || isNarrated());
    // editNarration makes the editor through the class registry and works in the media folder, so
    // without either the button stays off.
    highlightEditorButton->enable(
        hasText() && hasMediaFolder() && KClass::isRegistered("KSoundHiliteEditorDialog"));
    highlightBox->enable(waitBox->isEnabled() && waitBox->isSelected());
    const bool highlighted = highlightBox->isEnabled() && highlightBox->isSelected();
    colorLabel->enable(highlighted);
    colorButton->enable(highlighted);
}

// Wait and highlight are stored by their marks, even when their boxes are disabled at that moment.
void TextDialogStandard::writeText(TumbalText& T)
{
    T.setWaitUntilFinished(waitBox->isSelected());
    T.setHighlightText(highlightBox->isSelected());
    T.setUseSpeech(useSpeechBox->isEnabled() && useSpeechBox->isSelected());
    T.setHighlightColor(colorButton->getColor());
    T.setVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
    T.setTransparentBackground(transparentBox->isSelected());
    // The slider counts in hundredths: 29 is stored as 0.29.
    T.setVolume(static_cast<double>(volumeSlider->getValue()) / 100.0);
    // Only a narration timed in this dialog changes the element's: without
    // one, a text read from a recording keeps its recording.
    if (narration.hasObject()) {
        T.setHighlightSoundFile(narration->getSoundFile());
        T.setHighlightMarkers(narration->getMarkers());
        T.setUseSoundHighlight(narrates(*narration));
    }
    // Remembered even when speech is off; the next dialog starts with this voice selected.
    if (TumbalApplication* application = tumbalApplication())
        application->setLastUsedVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
}

bool TextDialogStandard::previewPlaying() { return preview.hasObject() && preview->isPlaying(); }

void TextDialogStandard::startPreview()
{
    KExtendedSpeech& voice = preview.getObject();
    voice.load();
    voice.setVoice(KVoiceNames::getVoiceOfShownName(voiceList->getSelectedItem()));
    // Without an element the preview gets an empty text.
    voice.setText(hasText() ? getText().getSpokenText() : KString());
    voice.play();
    voice.setVolume(static_cast<double>(volumeSlider->getValue()) / 100.0);
    speakButton->setTitle(ApplicationDialogFrame::text("Stop"));
    if (KApplication* application = KApplication::getApplication())
        application->addBoundedIdleTask(*this, *this);
}

// Also called when nothing plays, by editNarration and close, so it relies on no earlier
// startPreview.
void TextDialogStandard::stopPreview()
{
    if (preview.hasObject())
        preview->stop();
    if (speakButton.hasObject())
        speakButton->setTitle(ApplicationDialogFrame::text("Speak"));
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
}

int32_t TextDialogStandard::getIdleWaitLimit() const { return kPreviewTickMs; }

void TextDialogStandard::idle()
{
    // Once the speech has ended by itself, the title goes back and the dialog leaves the idle
    // tasks, which would otherwise go on holding it.
    if (previewPlaying())
        return;
    if (speakButton.hasObject())
        speakButton->setTitle(ApplicationDialogFrame::text("Speak"));
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
}

bool TextDialogStandard::doUpdate(KWindowEvent& E)
{
    if (icon.hasObject()) {
        const KGraphicRectangle bounds = getBounds();
        // The left edge lies 64 in from the right: in bounds 400 wide the icon runs from 336 to
        // 384 and leaves 16 free.
        icon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(bounds.getWidth() - 64), 16, kIconSide, kIconSide));
    }
    return KDialog::doUpdate(E);
}

void TextDialogStandard::accept()
{
    // Only the change to transparent counts. What the opaque background covered must then be drawn
    // again, which takes the whole page and not just the element.
    const bool newlyTransparent = !wasTransparent && transparentBox->isSelected();
    TumbalTextPtr element;
    if (getText(element)) {
        writeText(*element);
        element->setDrawn(false);
    }
    // The settings are stored by now; without a window only the redrawing and the modified mark
    // fall away.
    if (!TumbalWindow::existsTumbalWindow())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (window.hasTape()) {
        Tape& tape = window.getTape();
        if (newlyTransparent)
            tape.redrawCurrentPage();
        else if (element.hasObject())
            element->render();
        tape.clearDrawnFlagsUntilNextPage(tape.getPosition(), false);
    }
    window.setModified();
    window.refreshCurrentElement(true);
}

// Returns false for OK and Cancel, so that the dialog's ordinary closing can follow, and true for
// the controls handled here.
bool TextDialogStandard::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    if (!E.getControl(held))
        return false;
    const KControl& acting = held.getObject();
    if (hasOKButton() && &acting == &getOKButton()) {
        // One click may report several action types; accepting only at the end of the press stores
        // the settings once.
        if (E.getType() == KInteractiveElement::PressEnded)
            accept();
        return false;
    }
    if (hasCancelButton() && &acting == &getCancelButton())
        return false;
    if (actedOn(acting, useSpeechBox)) {
        // The alert does not undo the mark: the element may be set to speak although no engine is
        // open here.
        if (!speechAvailable)
            if (TumbalApplication* application = tumbalApplication())
                application->alertNoSpeech();
        updateEnabling();
        return true;
    }
    if (actedOn(acting, waitBox) || actedOn(acting, highlightBox)) {
        updateEnabling();
        return true;
    }
    if (actedOn(acting, volumeSlider)) {
        // Changes the preview while it plays; the element's volume waits for OK.
        if (useSpeechBox->isSelected() && speechAvailable)
            preview->setVolume(static_cast<double>(volumeSlider->getValue()) / 100.0);
        return true;
    }
    if (actedOn(acting, highlightEditorButton)) {
        if (E.getType() == KInteractiveElement::PressEnded)
            editNarration();
        return true;
    }
    if (actedOn(acting, speakButton)) {
        if (!useSpeechBox->isSelected() || !speechAvailable)
            return true;
        // What really plays decides, not the button's title, so a click after the speech has ended
        // starts it again.
        if (previewPlaying())
            stopPreview();
        else
            startPreview();
        return true;
    }
    // The voice list and the transparent box need no action here: their values are read at OK or,
    // for the voice, when a preview starts.
    return true;
}

void TextDialogStandard::editNarration()
{
    if (!hasText() || !hasMediaFolder())
        return;
    KClass* editorClass = KClass::lookUpClass(KClass::classIDOfName("KSoundHiliteEditorDialog"));
    // Holds the new object at once, so it is let go when it turns out not to be the editor and the
    // method returns early.
    KThingPtr made(editorClass ? editorClass->createObject() : nullptr);
    auto* editor = dynamic_cast<KSoundHiliteEditorDialog*>(made.getObjectPointer());
    if (!editor)
        return;
    KDialogPtr held(*editor);
    // The voice must not talk over the recording made or played in the editor.
    stopPreview();
    const KDirectory& media = TumbalActions::getTumbalActions().getProject().getMediaDirectory();
    // A copy of what the element reads from, with the words as the story
    // says them; numbered so that no other text's files are replaced.
    KSoundHiliteMediaPtr copy(new KSoundHiliteMedia(narration.hasObject() ? *narration : getText().getSoundHilite()));
    // Renewed on each visit, also when the copy comes from an earlier narration.
    copy->setText(getText().getSpokenText());
    editor->setMode(KSoundHiliteEditorDialog::FolderMode);
    editor->setDirectory(media);
    editor->setRecordedSoundName(
        KSoundHiliteEditorDialog::freeHighlightName(media, KSoundHiliteEditorDialog::tr("Recorded Sound")));
    // A sound from the user's folders comes into "Media" as the sound
    // editor brings one.
    editor->setSoundImporter(ApplicationDialogFrame::opener("Import"), [](KFileReference& Imported) {
        // The lambda captures nothing, so it depends on neither this dialog nor the element.
        KBag types;
        if (KSoundSupport::hasSoundSupport())
            KSoundSupport::getSoundSupport().getFileExtensions(types);
        KDirectory start;
        if (KFileSystem::hasFileSystem())
            start = KFileSystem::getFileSystem().getMusicDirectory();
        return MediaLibrary::importFile(types, start, KString(), Imported);
    });
    // The variable hands over the copy itself, so what the editor times is in copy afterwards and
    // need not be fetched.
    KVariablePtr given(new KVariable());
    given->setObject(*copy);
    editor->setVariable(KString("SoundHighlite"), *given);
    // OK keeps the narration; Quit or the close box keeps nothing.
    if (editor->runModal(OpenAndShow) != KDialog::OKResult || !isOpen())
        return;
    narration = copy;
    // The voice would be heard instead of the recording.
    if (narrates(*narration))
        useSpeechBox->select(false);
    // With speech now off, isNarrated keeps the wait box usable, so the narration must be in place
    // before this call.
    updateEnabling();
}

void TextDialogStandard::close()
{
    // Also by the close box: the preview stops and the dialog leaves the
    // idle tasks before the controls go.
    KDialogPtr self(*this);
    stopPreview();
    releaseText();
    speakButton.releaseObject();
    useSpeechBox.releaseObject();
    voiceList.releaseObject();
    waitBox.releaseObject();
    transparentBox.releaseObject();
    highlightBox.releaseObject();
    colorLabel.releaseObject();
    colorButton.releaseObject();
    highlightEditorButton.releaseObject();
    // After OK, accept has already given it to the element; after Cancel or the close box it is
    // dropped here.
    narration.releaseObject();
    preview.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
    // Matches the pause in open and comes last, when the dialog no longer stands over the page.
    if (TumbalWindow::existsTumbalWindow() && TumbalWindow::getTumbalWindow().hasSpriteSystem())
        TumbalWindow::getTumbalWindow().getSpriteSystem().resumeAnimation();
}
