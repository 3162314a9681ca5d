/*
 * Lets the user choose, import, record and preview a sound file for a tape element, along with its
 * volume and wait setting. open loads the controls from the element, and openForEdit first marks
 * it as an existing one. List, recorder and import all end in the shared reference chosen, which
 * the preview plays and accept writes into the element. While a preview runs the choosing controls
 * are locked and idle watches for its end. close releases most of the controls, so code that can
 * run after it checks its pointers first.
 */
#include "app/dialogs/SoundDialog.h"

#include "app/dialogs/MediaLibrary.h"
#include "app/dialogs/TextDialogStandard.h"
#include "app/document/TumbalActions.h"
#include "controls/KControlActionEvent.h"
#include "core/KFileSystem.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KSoundSupport.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(SoundDialog)

namespace {

constexpr int16_t kWidth = 460;
constexpr int16_t kHeight = 200;
constexpr int16_t kMargin = 16;
constexpr int16_t kGap = 14;
constexpr int16_t kColumnWidth = 250;
constexpr int16_t kButtonWidth = 110;
constexpr uint16_t kLabelWidth = 50;
constexpr int32_t kRightTopAligned = 3;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kIconSide = 48;
constexpr int16_t kIconRight = 64;
constexpr int16_t kIconTop = 16;

// Stays empty without sound support. The list and the import both use this bag, so they go by the
// same file types.
KBag soundTypes()
{
    KBag types;
    if (KSoundSupport::hasSoundSupport())
        KSoundSupport::getSoundSupport().getFileExtensions(types);
    return types;
}

// Compares with C and with everything nested in it, so a part of the labelled list counts as the
// list. A released control matches nothing.
bool actedOn(const KControl& Acting, const KControlPtr& C)
{
    return C.hasObject()
        && (&Acting == C.getObjectPointer() || static_cast<KControl&>(C.getObject()).containsDescendant(Acting));
}

// The slider counts in hundredths, the sound in fractions: 75 becomes 0.75.
double volumeOf(KGraphicSliderControl& Slider) { return static_cast<double>(Slider.getValue()) / 100.0; }

}

ApplicationDialogFrame& SoundDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

// Builds two columns, each control placed against an earlier one. The list, slider and wait box
// run down the left, while Import, Record and Play run down the right.
SoundDialog::SoundDialog()
{
    // Its size stays whatever its controls need.
    setFrameRectangle(KGraphicRectangle(0, 0, kWidth, kHeight));
    setTitle(ApplicationDialogFrame::text("Sound"));
    preview.setObject(*new KSound());
    chosen.setObject(*new KFileReference());

    soundList.setObject(*new KLabelPopUpListControl());
    soundList->setLabel(ApplicationDialogFrame::label("Sound"));
    soundList->setLabelWidth(kLabelWidth);
    soundList->setFrame(
        KGraphicRectangle(kMargin, kMargin, kColumnWidth, ApplicationDialogFrame::standardHeight(*soundList)));
    addControl(*soundList);

    importButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Import"), kButtonWidth));
    importButton->placeRelativeTo(*soundList, kRightTopAligned, kGap);
    addControl(*importButton);

    recordButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::opener("Record"), kButtonWidth));
    recordButton->placeRelativeTo(*importButton, kBelowLeftAligned, kGap);
    addControl(*recordButton);

    volumeSlider.setObject(*ApplicationDialogFrame::newVolumeSlider(kColumnWidth));
    volumeSlider->placeRelativeTo(*soundList, kBelowLeftAligned, kGap);
    addControl(*volumeSlider);

    playButton.setObject(*ApplicationDialogFrame::newButton(ApplicationDialogFrame::text("Play"), kButtonWidth));
    playButton->placeRelativeTo(*recordButton, kBelowLeftAligned, kGap);
    addControl(*playButton);

    waitBox.setObject(*new KCheckBoxControl());
    waitBox->setTitle(ApplicationDialogFrame::text("Wait Until Finished"));
    waitBox->setFrame(KGraphicRectangle(0, 0, kColumnWidth, ApplicationDialogFrame::standardHeight(*waitBox)));
    waitBox->placeRelativeTo(*volumeSlider, kBelowLeftAligned, kGap);
    addControl(*waitBox);

    icon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));

    centerOnScreen();
    rememberedFrame().rememberAtConstruction(*this);
}

// Listed as an idle task the dialog is held, so it is never destroyed
// while its preview is watched.
SoundDialog::~SoundDialog()
{
    if (preview.hasObject())
        preview->stop();
}

// The dialog cannot work without a sound to load, so the plain form only shows an alert and opens
// nothing.
void SoundDialog::open(OpenMode)
{
    knsAlert("", "SoundDialog::open(): Please Use SoundDialog::open(const TumbalSound&)!");
}

// Needs an element set by setSound; the cast is unchecked. The overload below is for callers that
// may find none.
TumbalSound& SoundDialog::getSound() const { return static_cast<TumbalSound&>(element.getObject()); }

bool SoundDialog::getSound(TumbalSoundPtr& Out) const
{
    // Cleared first, so that after a false result Out does not still hold an earlier sound.
    Out.releaseObject();
    if (!element.hasObject())
        return false;
    Out.setObject(getSound());
    return true;
}

// The element is held, not copied: accept writes the choices into this same object, hence the cast
// from const.
void SoundDialog::setSound(const TumbalSound& S) { element.setObject(const_cast<TumbalSound&>(S)); }

void SoundDialog::releaseSound() { element.releaseObject(); }

void SoundDialog::fillSoundList() { MediaLibrary::fillList(*soundList, soundTypes()); }

void SoundDialog::openForEdit(const TumbalSound& S)
{
    // Must be set before open, which reads it to decide the first selection. accept reads it again
    // to tell an edited element from a new one.
    editing = true;
    open(S);
}

void SoundDialog::open(const TumbalSound& S)
{
    KDialogPtr self(*this);
    // "Play" is near: its first press should not wait for the media code.
    KSoundSupport::warmUp();
    rememberedFrame().applyAtOpen(*this);
    fillSoundList();
    setSound(S);
    // The file goes into the dialog's own reference, so the element keeps its file until accept. A
    // sound without a file leaves the wait box and slider as they were built.
    if (S.hasFileReference()) {
        *chosen = S.getFileReference();
        waitBox->select(S.getWaitUntilFinished());
        volumeSlider->setValue(TextDialogStandard::sliderValueOf(S.getVolume()));
    }
    KDialog::open(OpenAndShow);
    // The controls used below are gone if the dialog was closed while opening.
    if (!isOpen())
        return;
    if (editing) {
        // A file missing from "Media" stays chosen without an item: OK
        // refuses it until another is chosen. "Play" stays as it is.
        long index = 0;
        if (soundList->findItem(chosen->getPath().getName(), index))
            soundList->selectItem(index);
    } else if (soundList->getNumberOfItems() > 0) {
        // A new sound starts with a listed file. choose is called directly so that chosen and the
        // play button match the selection from the start.
        soundList->selectItem(1L);
        choose(soundList->getSelectedItem());
    } else {
        playButton->disable();
    }
}

// Turns a name from the list into its path in the media folder. Changing the file and updating the
// play button belong together, so they are done in one place.
void SoundDialog::choose(const KString& Name)
{
    chosen->setPath(MediaLibrary::pathOf(Name));
    enablePlayByChoice();
}

// Play is offered only while the chosen file exists.
void SoundDialog::enablePlayByChoice() { playButton->enable(chosen->doesExist()); }

void SoundDialog::enableChoosing(bool On)
{
    // Off during a preview, so the chosen file cannot change under the sound that is playing.
    importButton->enable(On);
    recordButton->enable(On);
    // An empty list stays disabled.
    soundList->enable(On && soundList->getNumberOfItems() > 0);
}

bool SoundDialog::previewPlaying() const { return preview.hasObject() && preview->isPlaying(); }

void SoundDialog::startPreview()
{
    KSound& sound = *preview;
    // Loaded again for each preview, because another file may have been chosen since the last one.
    sound.createFromFile(*chosen);
    sound.load();
    // Set before play, so that the preview starts at the slider's volume.
    sound.setVolume(volumeOf(*volumeSlider));
    sound.play();
    playButton->setTitle(ApplicationDialogFrame::text("Stop"));
    enableChoosing(false);
    // A file that would not play is found stopped on the watch's first pass.
    if (KApplication* application = KApplication::getApplication())
        application->addBoundedIdleTask(*this, *this);
}

void SoundDialog::stopPreview()
{
    // Taken off the watch first, as the end of the sound is handled right here. The later checks
    // allow for controls that close has released.
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
    if (playButton.hasObject())
        playButton->setTitle(ApplicationDialogFrame::text("Play"));
    if (preview.hasObject())
        preview->stop();
    if (importButton.hasObject())
        enableChoosing(true);
}

int32_t SoundDialog::getIdleWaitLimit() const { return kPreviewTickMs; }

// The media manager's pass stops a sound that has ended; this watch sees
// it on its next call, at most one tick later.
void SoundDialog::idle()
{
    if (previewPlaying())
        return;
    if (playButton.hasObject()) {
        playButton->setTitle(ApplicationDialogFrame::text("Play"));
        enableChoosing(true);
    }
    // The watch removes itself once the sound has ended; startPreview adds it again for the next
    // one.
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
}

bool SoundDialog::doUpdate(KWindowEvent& E)
{
    // Drawn on each update since it is not a control. In a frame 460 wide it spans 396 to 444,
    // which leaves 16 at the right.
    if (icon.hasObject())
        icon->draw(*this,
            KGraphicRectangle(
                static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kIconTop, kIconSide, kIconSide));
    return KDialog::doUpdate(E);
}

void SoundDialog::record()
{
    KFileReferencePtr recorded(new KFileReference());
    // A false result leaves the earlier choice and the list untouched.
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().recordSound(*recorded))
        return;
    // The recorder may have been closed with the dialog meanwhile.
    if (!soundList.hasObject())
        return;
    // The list is refilled first so that the new file is in it when it is selected by name.
    fillSoundList();
    const KString name = recorded->getPath().getName();
    soundList->selectItem(name);
    choose(name);
}

void SoundDialog::import()
{
    // Without a file system the import starts from a default directory object.
    KDirectory start;
    if (KFileSystem::hasFileSystem())
        start = KFileSystem::getFileSystem().getMusicDirectory();
    // An empty caption above the clash message.
    if (MediaLibrary::import(*soundList, soundTypes(), start, KString(), *chosen))
        enablePlayByChoice();
}

// True means the choice was taken over and the dialog may close; false keeps it open after the
// alert. The element is not touched until the file is known to exist.
bool SoundDialog::accept()
{
    if (!chosen->doesExist()) {
        knsAlert(ApplicationDialogFrame::text("Tessuma"), ApplicationDialogFrame::text("Please Select A Sound File."));
        return false;
    }
    TumbalSoundPtr sound;
    if (getSound(sound)) {
        // The element gets a reference of its own, so later changes to chosen do not reach it.
        sound->setFileReference(new KFileReference(*chosen));
        sound->setWaitUntilFinished(waitBox->isSelected());
        sound->setVolume(volumeOf(*volumeSlider));
    }
    // Only a new element is passed on; after an edit, or without an element, the call receives
    // null.
    ApplicationDialogFrame::elementAccepted(sound.hasObject() && !editing ? sound.getObjectPointer() : nullptr);
    return true;
}

bool SoundDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    // Closed, the dialog has nothing left to act on.
    if (!E.getControl(held) || !soundList.hasObject())
        return false;
    // Recording or importing can outlast the dialog's window; this keeps the object alive until
    // the method returns.
    KDialogPtr self(*this);
    const KControl& acting = held.getObject();
    // The result is turned round: a refused OK gives true, which ends the action here, and an
    // accepted one gives false and lets the dialog go on to close.
    if (hasOKButton() && &acting == &getOKButton())
        return !accept();
    if (hasCancelButton() && &acting == &getCancelButton()) {
        stopPreview();
        return false;
    }
    if (actedOn(acting, soundList)) {
        // An empty list has no selected name to turn into a path.
        if (soundList->getNumberOfItems() > 0)
            choose(soundList->getSelectedItem());
        return true;
    }
    if (actedOn(acting, volumeSlider)) {
        // Reaches a running preview at once; startPreview reads the slider again for the next one.
        preview->setVolume(volumeOf(*volumeSlider));
        return true;
    }
    if (actedOn(acting, playButton)) {
        // Asks the sound and not the button title, so a preview that has ended but not yet been
        // noticed by idle starts anew.
        if (previewPlaying())
            stopPreview();
        else
            startPreview();
        return true;
    }
    if (actedOn(acting, recordButton)) {
        record();
        return true;
    }
    if (actedOn(acting, importButton)) {
        import();
        return true;
    }
    return true;
}

void SoundDialog::close()
{
    // Also by the close box: the preview stops and the dialog leaves the
    // idle tasks before the controls go.
    KDialogPtr self(*this);
    if (previewPlaying())
        preview->stop();
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
    releaseSound();
    // The empty pointers also mark the dialog as closed: record looks at soundList when the
    // recorder returns, and doControlAction looks at it on entry.
    importButton.releaseObject();
    soundList.releaseObject();
    recordButton.releaseObject();
    playButton.releaseObject();
    waitBox.releaseObject();
    if (preview.hasObject()) {
        preview->stop();
        preview.releaseObject();
    }
    chosen.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
