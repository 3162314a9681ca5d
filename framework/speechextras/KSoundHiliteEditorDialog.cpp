/*
 * Runs the dialog in which the words of a sound get time markers, are tried out by playing and are
 * kept in SHI files. Text, sound file, length and markers are edited in the dialog's own members
 * and reach the medium through giveMediumTheEdits before playing, saving or OK. Button presses
 * arrive in doControlAction and playback events in handleEvent, while idle notices the end of
 * playback. A new sound goes through takeSound, which sets the file and its length before markers
 * and strip are rebuilt. open lists the idle task; leaving or closing takes it off again.
 */
#include "speechextras/KSoundHiliteEditorDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KClass.h"
#include "core/KFile.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "kernel/KTimer.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KSound.h"
#include "multimedia/KSoundRecordDialog.h"
#include "multimedia/KSoundSupport.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "ui/KDialogHandler.h"
#include "ui/KScreenFit.h"
#include "widgets/KEditStringDialog.h"
#include "widgets/KPopUpListDialog.h"

#include <algorithm>
#include <utility>

K_DEFINE_CLASS(KSoundHiliteEditorDialog)

namespace {

const char* const kVariableName = "SoundHighlite";
// One animation tick: how soon the end of a playback is seen.
constexpr int32_t kPlaybackWatchMs = 20;

KString named(const char* S) { return KString(S); }

// Compares addresses, not contents, and an empty member matches nothing; the import button is such
// a member until setSoundImporter makes it.
template <class P> bool is(const KControl& C, const P& Member)
{
    return Member.hasObject() && Member.getObjectPointer() == &C;
}

void soundKinds(KBag& Kinds)
{
    if (KSoundSupport::hasSoundSupport())
        KSoundSupport::getSoundSupport().getFileExtensions(Kinds);
}

bool isOfKind(KFileTypeID T, const KBag& Kinds)
{
    if (T == kNoFileType || !KFileTypeHandler::hasAssociation(T))
        return false;
    for (int32_t i = 0; i < Kinds.getSize(); ++i)
        if (static_cast<const KFileType&>(Kinds.getAt(i)).getFileTypeID() == T)
            return true;
    return false;
}

bool sameFolder(const KPath& A, const KPath& B)
{
    // Works on copies, since clearing name and extension changes a path. Two different files of
    // one folder thus compare equal.
    KPath a(A), b(B);
    a.clearFileName();
    a.clearExtension();
    b.clearFileName();
    b.clearExtension();
    return !(a != b);
}

// 7 becomes "07"; refreshTime brings only values from 0 to 99.
KString twoDigits(int32_t V)
{
    KString s;
    s.setLong(V);
    s.padLeft('0', 2);
    return s;
}

}

KString KSoundHiliteEditorDialog::tr(const char* English)
{
    const KString key(English);
    // The library is asked for first, as without it there is no localizer to ask about. The
    // English text is itself the key, and so serves as the fallback.
    if (!KSpeechExtrasLibrary::hasSpeechExtrasLibrary() || !KSpeechExtrasLibrary::getSpeechExtrasLibrary().hasLocalizer())
        return key;
    return KSpeechExtrasLibrary::getSpeechExtrasLibrary().getLocalizer().translate(key);
}

// One frame for the whole run, shared by the editors: leave stores the place and size in it, and
// the next constructor starts from it with the height set back to 300.
KGraphicRectangle& KSoundHiliteEditorDialog::rememberedFrame()
{
    static KGraphicRectangle frame(100, 100, 610, 300);
    return frame;
}

namespace {

// The run's first editor opens centred; later ones where the last closed.
bool placedBefore = false;

}

KSoundHiliteEditorDialog::KSoundHiliteEditorDialog()
    : stripRectangle(10, 120, kVisibleWidth, kStripHeight)
{
    rememberedFrame().setHeight(300);
    setFrameRectangle(rememberedFrame());
    KScreenFit::placeDialog(*this, !placedBefore);
    placedBefore = true;
    setTitle(tr("Sound Highlight Editor"));
    placeControls();
    stripImage.setObject(new KImage());
    stripImage->create(KGraphicSize(kVisibleWidth, kStripHeight));
    redrawStrip();
    medium.setObject(new KSoundHiliteMedia());
    if (KFileSystem::hasFileSystem())
        directory = KFileSystem::getFileSystem().getMusicDirectory();
    recordedSoundName = tr("Recorded Sound");
}

KSoundHiliteEditorDialog::~KSoundHiliteEditorDialog()
{
    if (medium.hasObject())
        medium->stop();
}

void KSoundHiliteEditorDialog::placeControls()
{
    textField.setObject(*new KLabelEditTextControl());
    textField->setLabel(tr("Text:"));
    textField->setLabelWidth(60);
    textField->setFrame(KGraphicRectangle(10, 10, 490, 90));
    addControl(*textField);

    // The table holds references to the member pointers, so the loop both makes each button and
    // stores it in its member. A new button needs a row here and a branch in doControlAction.
    struct Button {
        KPushButtonControlPtr& member;
        const char* title;
        KGraphicRectangle frame;
    };
    const Button buttons[] = {
        { selectButton, "Select...", { 520, 40, 80, 20 } },
        { recordButton, "Record...", { 520, 70, 80, 20 } },
        { updateButton, "Update", { 520, 10, 80, 20 } },
        { playButton, "Play", { 520, 240, 80, 20 } },
        { mergeButton, "Merge", { 430, 240, 80, 20 } },
        { saveButton, "Save...", { 340, 240, 80, 20 } },
        { loadButton, "Load...", { 250, 240, 80, 20 } },
    };
    for (const Button& b : buttons) {
        b.member.setObject(*new KPushButtonControl());
        b.member->setTitle(tr(b.title));
        b.member->setFrame(b.frame);
        addControl(*b.member);
    }

    loopingCheckBox.setObject(*new KCheckBoxControl());
    loopingCheckBox->setTitle(tr("Looping"));
    loopingCheckBox->setFrame(KGraphicRectangle(120, 240, 120, 20));
    addControl(*loopingCheckBox);

    timeDisplay.setObject(*new KStaticTextNativeControl());
    timeDisplay->setText(KString(""));
    timeDisplay->setFrame(KGraphicRectangle(10, 240, 100, 20));
    addControl(*timeDisplay);

    scrollBar.setObject(*new KScrollBarControl());
    scrollBar->setMinimum(0);
    scrollBar->setMaximum(0);
    scrollBar->setFrame(KGraphicRectangle(10, 220, kVisibleWidth, 16));
    addControl(*scrollBar);
}

// The cast is unchecked: the bag must hold nothing but KSoundHiliteMarker objects, which
// copyMarkersFrom sees to by leaving out other entries.
KSoundHiliteMarker& KSoundHiliteEditorDialog::getMarker(int32_t Index) const
{
    return static_cast<KSoundHiliteMarker&>(markers[Index]);
}

void KSoundHiliteEditorDialog::setRecordedSoundName(const KString& Name)
{
    // The name becomes a file of the folder: one plain name or none.
    if (KFileSystem::isSafeName(Name))
        recordedSoundName = Name;
}

void KSoundHiliteEditorDialog::setSoundImporter(const KString& Title, SoundImporter Importer)
{
    importer = std::move(Importer);
    // The button is made once; a later call swaps only importer and title. open hides it unless
    // the mode is FolderMode and an importer is set.
    if (!importButton.hasObject()) {
        importButton.setObject(*new KPushButtonControl());
        // Under Record, above the strip.
        importButton->setFrame(KGraphicRectangle(520, 95, 80, 20));
        addControl(*importButton);
    }
    importButton->setTitle(Title);
}

// --- opening and closing --------------------------------------------------------------

void KSoundHiliteEditorDialog::copyMarkersFrom(const KBag& From)
{
    // The markers are emptied before From is read, so From must not be this dialog's own bag.
    // Working on copies lets the edits go on without touching the medium until giveMediumTheEdits.
    markers.removeAll();
    for (int32_t i = 0; i < From.getSize(); ++i)
        if (const auto* m = dynamic_cast<const KSoundHiliteMarker*>(&From.getAt(i)))
            markers.append(*new KSoundHiliteMarker(*m));
    deselectAllMarkers();
}

void KSoundHiliteEditorDialog::showText(const KString& Text)
{
    longText.makeEmpty();
    textField->setText(Text);
    // The field may keep less than it was given. Reading it back shows this, and the whole text is
    // then held in longText for fieldText.
    if (textField->getText() != Text)
        longText = Text;
}

void KSoundHiliteEditorDialog::takeMediumFromVariable()
{
    KVariablePtr v;
    if (!getVariable(named(kVariableName), v))
        return;
    auto* given = dynamic_cast<KSoundHiliteMedia*>(v->getObject());
    if (!given)
        return;
    medium.setObject(given);
    showText(given->getText());
    soundFile = given->getSoundFile();
    if (!soundFile.doesExist() && mode == UseFileDialogs)
        relocateSound();
    if (soundFile.doesExist())
        duration = soundLength(soundFile);
    copyMarkersFrom(given->getMarkers());
    // Markers that came with the medium are kept as they are. Only a medium without any gets new
    // ones from its text, and only when the sound's length is known.
    if (markers.getSize() > 0) {
        resizeStrip();
        showStrip();
    } else if (duration > 0) {
        buildMarkersFromText();
        resizeStrip();
    }
}

void KSoundHiliteEditorDialog::open(OpenMode Mode)
{
    KThingPtr self(static_cast<KThing&>(*this));
    const bool given = hasVariable(named(kVariableName));
    if (given)
        takeMediumFromVariable();
    if (importButton.hasObject() && (mode != FolderMode || !importer))
        importButton->hide();
    if (mode == EmbeddedMode) {
        for (KPushButtonControlPtr* b : { &loadButton, &saveButton, &selectButton, &recordButton })
            (*b)->hide();
        if (!given) {
            knsBeep();
            return;
        }
    } else if (mode == FolderMode) {
        // OK keeps the edits and writes them down; Quit leaves without.
        setStandardButtons(OKButton | CancelButton);
        setButtonTitle(CancelButton, KApplication::translate("Quit"));
        enableSelect();
    } else {
        knsNotYetImplemented("Mode 'UseFileDialogs' Must Be Updated!");
    }
    KDialog::open(Mode);
    // The base call may leave the dialog closed. Idle work is asked for only when it is really
    // open, and idleListed remembers it for leaveIdleTasks.
    if (!isOpen())
        return;
    if (KApplication* application = KApplication::getApplication()) {
        application->addBoundedIdleTask(*this, *this);
        idleListed = true;
    }
}

void KSoundHiliteEditorDialog::leaveIdleTasks()
{
    // Both leave and close come here, so a second call has to do nothing; the flag is cleared
    // before the task is removed.
    if (!idleListed)
        return;
    idleListed = false;
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
}

void KSoundHiliteEditorDialog::stopPlaying()
{
    if (medium.hasObject())
        medium->stop();
}

void KSoundHiliteEditorDialog::close()
{
    // However it closes: nothing plays on, and the medium no longer holds
    // the dialog as its listener.
    KThingPtr self(static_cast<KThing&>(*this));
    stopPlaying();
    if (medium.hasObject()) {
        KBag& targets = medium->getFeedbackTargets();
        for (int32_t i = targets.getSize() - 1; i >= 0; --i)
            if (&targets.getAt(i) == this)
                targets.removeAt(i);
    }
    playing = false;
    dragIndex = -1;
    leaveIdleTasks();
    KDialog::close();
}

// While a sound plays, idle is wanted again within 20 ms, so that the end is noticed soon; -1 is
// given when there is nothing to watch.
int32_t KSoundHiliteEditorDialog::getIdleWaitLimit() const { return playing ? kPlaybackWatchMs : -1; }

void KSoundHiliteEditorDialog::idle()
{
    if (!playing || !medium.hasObject())
        return;
    // Words come seldom; the clock runs on between them.
    if (medium->isPlaying()) {
        refreshTime(medium->getElapsed());
        return;
    }
    // Reached when the dialog still counts as playing but the medium has ended. The flags are
    // taken before deselecting, so that the repaint can tell which markers changed.
    const std::vector<bool> before = selectionFlags();
    deselectAllMarkers();
    repaintChangedSelection(before);
    showStrip();
    // Looping starts the medium again with the current markers, so marker edits made during one
    // round take effect in the next. playing stays true and the button keeps its Stop title.
    if (loopingCheckBox->isSelected()) {
        medium->stop();
        medium->setMarkers(markers);
        medium->play();
        return;
    }
    playButton->setTitle(tr("Play"));
    playing = false;
}

// --- the edited medium ------------------------------------------------------------------

KString KSoundHiliteEditorDialog::fieldText()
{
    // A text longer than the field holds stays whole while the field shows
    // its start unchanged: its later words keep their markers.
    const KString shown = textField->getText();
    // A field showing "one tw" of "one two three" gives the whole text; once the user changes it
    // to "one to", the start no longer matches and only the field's text counts.
    if (longText.getLength() > shown.getLength() && longText.getLeft(shown.getLength()) == shown)
        return longText;
    return shown;
}

void KSoundHiliteEditorDialog::giveMediumTheEdits()
{
    medium->setText(fieldText());
    medium->setMarkers(markers);
    // The medium is unloaded before it gets the file, so that a sound loaded from an earlier file
    // is not kept for the new one.
    medium->unload();
    medium->setSoundFile(soundFile);
}

int32_t KSoundHiliteEditorDialog::soundLength(const KFileReference& File)
{
    KSoundPtr sound(new KSound());
    sound->createFromFile(File);
    sound->load();
    const double seconds = sound->getState() == KAbstractMedia::Loaded ? sound->getDuration() : 0.0;
    sound->unload();
    // The negated test also catches a NaN. 2.5 seconds give 2500; the cap is applied to the
    // double, before the cast, so a huge length cannot overflow the integer.
    if (!(seconds > 0.0))
        return 0;
    return static_cast<int32_t>(std::min(seconds * 1000.0, static_cast<double>(kLongestDuration)));
}

// Serves sounds whose length cannot be read: plays the sound once against a timer and returns the
// time passed. Events are still handled meanwhile, so the measuring flag makes doControlAction
// refuse the other buttons, while OK and Cancel get through; closing the dialog ends the wait.
// Gives 0 without an application or when the sound does not load.
int32_t KSoundHiliteEditorDialog::measureByPlaying(const KFileReference& File)
{
    KApplication* application = KApplication::getApplication();
    KSoundPtr sound(new KSound());
    sound->createFromFile(File);
    sound->load();
    if (!application || sound->getState() != KAbstractMedia::Loaded)
        return 0;
    // The events handled in the loop may close the dialog; this pointer keeps it alive, so that
    // measuring can still be reset afterwards.
    KThingPtr self(static_cast<KThing&>(*this));
    measuring = true;
    KTimerPtr measureTimer(new KTimer());
    measureTimer->setPeriod(KSoundHiliteMedia::kStopwatchPeriod);
    measureTimer->setRepeat(0);
    sound->play();
    measureTimer->start();
    // Blocking passes: the sound's end, input and timers wake them.
    while (sound->isPlaying() && isOpen())
        if (!application->waitAndPollEvents())
            break;
    const int32_t measured = static_cast<int32_t>(measureTimer->getElapsed());
    measureTimer->stop();
    sound->stop();
    sound->unload();
    measuring = false;
    return measured;
}

void KSoundHiliteEditorDialog::takeLengthOf(const KFileReference& File)
{
    duration = soundLength(File);
    if (duration == 0)
        duration = measureByPlaying(File);
}

bool KSoundHiliteEditorDialog::relocateSound()
{
    if (!KDialogHandler::hasDialogHandler())
        return false;
    KBag kinds;
    soundKinds(kinds);
    KFileReference chosen(soundFile);
    if (!KDialogHandler::getDialogHandler().doOpenFileDialog(
            chosen, kinds, KApplication::translate("Please, Relocate Sound")))
        return false;
    soundFile = chosen;
    return true;
}

void KSoundHiliteEditorDialog::soundFilesOfFolder(KBag& Names, bool WithExtension) const
{
    KBag kinds;
    soundKinds(kinds);
    const KBag files = directory.getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const auto& file = static_cast<const KFileReference&>(files.getAt(i));
        if (isOfKind(file.getFileTypeID(), kinds))
            Names.append(*new KString(WithExtension ? file.getPath().getName() : file.getPath().getFileName()));
    }
}

void KSoundHiliteEditorDialog::enableSelect()
{
    if (mode != FolderMode)
        return;
    KBag names;
    soundFilesOfFolder(names, true);
    // With no sound file in the folder there would be nothing to choose. takeSound calls this
    // again, because a new recording may have put the first one there.
    selectButton->enable(names.getSize() > 0);
}

void KSoundHiliteEditorDialog::highlightFilesOfFolder(KBag& Names) const
{
    const KFileTypeID shi = KFileTypeHandler::getFileTypeID(named("SHI"));
    const KBag files = directory.getFiles(kContentFiles);
    for (int32_t i = 0; i < files.getSize(); ++i) {
        const auto& file = static_cast<const KFileReference&>(files.getAt(i));
        // An unregistered SHI type would equal that of files with no type at all, so kNoFileType
        // is ruled out. The names go without extension; load puts SHI back.
        if (shi != kNoFileType && file.getFileTypeID() == shi)
            Names.append(*new KString(file.getPath().getFileName()));
    }
}

// --- SHI files ----------------------------------------------------------------------------

bool KSoundHiliteEditorDialog::readHighlightFile(const KFileReference& File, int32_t& Duration, KSoundHiliteMedia& Out)
{
    KFile file(File);
    file.open();
    if (!file.isOpen())
        return false;
    // The head decides: a medium block behind a duration of this world.
    int32_t length = 0, classID = 0;
    // An SHI file is a 4-byte duration followed by the medium, whose block starts with a 4-byte
    // class id. The size is noted before reading, as each read moves the position.
    const bool whole = file.getRemaining() >= 8;
    file.readLong(length);
    file.readLong(classID);
    if (!whole || length <= 0 || length > kLongestDuration || classID != KSoundHiliteMedia::getStaticClass()->getID()) {
        file.close();
        return false;
    }
    // Steps back over the class id, which belongs to the block that readFromFile reads.
    file.skipBack(4);
    // The reading goes into a medium of its own; Out and Duration change only after all of it went
    // well, so load keeps its present medium when a file is refused.
    KSoundHiliteMediaPtr read(new KSoundHiliteMedia());
    file.resetError();
    read->readFromFile(file);
    // A cut or damaged medium is no medium, however much of it was read.
    const bool damaged = file.getError() != 0;
    file.close();
    if (damaged)
        return false;
    Out.setMarkers(read->getMarkers());
    Out.setSoundFile(read->getSoundFile());
    Out.setText(read->getText());
    Duration = length;
    return true;
}

bool KSoundHiliteEditorDialog::writeHighlightFile(const KFileReference& File, int32_t Duration, KSoundHiliteMedia& Medium)
{
    KFile file(File);
    file.create();
    file.open();
    if (!file.isOpen())
        return false;
    // Errors are cleared here so that the check before closing speaks only of these writes. The
    // duration comes first, as readHighlightFile expects.
    file.resetError();
    file.writeLong(Duration);
    Medium.writeToFile(file, 1);
    const bool written = file.getError() == 0;
    file.close();
    return written;
}

KString KSoundHiliteEditorDialog::freeHighlightName(const KDirectory& Folder, const KString& Base)
{
    KPath target(Folder.getPath());
    target.setFileName(Base);
    target.setExtension(named("SHI"));
    KString name = Base;
    KPath found;
    // With Song.SHI and song-2.shi in the folder, Song gives Song-3: the first free number from 2
    // on. The search ignores case, so names that differ only in case count as taken.
    for (int32_t n = 2; KFileReference(target).findIgnoringCase(found); ++n) {
        KString number;
        number.setLong(n);
        name = Base;
        name += "-";
        name += number;
        target.setFileName(name);
    }
    return name;
}

// --- the actions ----------------------------------------------------------------------------

void KSoundHiliteEditorDialog::leave()
{
    stopPlaying();
    rememberedFrame() = getFrameRectangle();
    leaveIdleTasks();
}

bool KSoundHiliteEditorDialog::okPressed()
{
    leave();
    giveMediumTheEdits();
    if (mode == FolderMode || mode == EmbeddedMode) {
        // A sound from elsewhere is copied into the folder, and the medium is then pointed at the
        // folder's file of the same name, so that the sound and its SHI file lie together.
        if (soundFile.getPath().getFileName().getLength() > 0) {
            if (!sameFolder(soundFile.getPath(), directory.getPath()))
                soundFile.copy(directory);
            KPath inFolder(directory.getPath());
            inFolder.setFileName(soundFile.getPath().getFileName());
            inFolder.setExtension(soundFile.getPath().getExtension());
            medium->setSoundFile(KFileReference(inFolder));
        } else {
            medium->clearSoundFile();
        }
        // A medium with no sound is no highlight information to keep.
        if (mode == FolderMode && medium->hasSoundFile()) {
            KPath target(directory.getPath());
            target.setFileName(recordedSoundName);
            target.setExtension(named("SHI"));
            if (!writeHighlightFile(KFileReference(target), duration, *medium))
                knsAlert(tr("Save SHI File"), tr("The Sound Highlight Information File could not be written."));
        }
    }
    // Only OK sets the variable, under the same name the medium was handed in with; cancelPressed
    // leaves it as it is.
    KVariablePtr result(new KVariable());
    result->setObject(*medium);
    setVariable(named(kVariableName), *result);
    return false;
}

void KSoundHiliteEditorDialog::cancelPressed() { leave(); }

bool KSoundHiliteEditorDialog::selectSound()
{
    if (knsAskYesNo(tr("Warning!"), tr("Selecting a new sound will clear any edited markers. Are you sure to proceed?"))
        != kAskYes)
        return false;
    stopPlaying();
    KFileReference chosen;
    bool picked = false;
    if (mode == UseFileDialogs) {
        KBag kinds;
        soundKinds(kinds);
        if (KDialogHandler::hasDialogHandler())
            picked = KDialogHandler::getDialogHandler().doOpenFileDialog(chosen, kinds, tr("Select Sound"));
    } else {
        // Without the file dialogs the choice is limited to the folder's own sounds. An empty
        // folder gives an empty name, which does not count as picked.
        KStringBagPtr names(new KStringBag());
        soundFilesOfFolder(*names, true);
        KPopUpListDialogPtr list(*new KPopUpListDialog());
        list->setTitle(tr("Select Sound"));
        list->setLabel(tr("Sound:"));
        list->setStrings(*names);
        KString name = names->getSize() > 0 ? static_cast<const KString&>(names->getAt(0)) : KString();
        if (list->selectString(name) && name.getLength() > 0) {
            KPath path(directory.getPath());
            path.setFileNameWithExtension(name);
            chosen = KFileReference(path);
            picked = true;
        }
    }
    if (picked)
        takeSound(chosen);
    return true;
}

bool KSoundHiliteEditorDialog::importSound()
{
    if (!importer)
        return true;
    if (knsAskYesNo(tr("Warning!"), tr("Selecting a new sound will clear any edited markers. Are you sure to proceed?"))
        != kAskYes)
        return true;
    stopPlaying();
    KFileReference imported;
    // The importer must both report success and leave a reference to an existing file; otherwise
    // the sound and the markers stay as they were.
    if (importer(imported) && imported.doesExist())
        takeSound(imported);
    return true;
}

bool KSoundHiliteEditorDialog::recordSound()
{
    if (knsAskYesNo(tr("Warning!"), tr("Recording a new sound will clear any edited markers. Are you sure to proceed?"))
        != kAskYes)
        return false;
    stopPlaying();
    KSoundRecordDialogPtr recorder(*new KSoundRecordDialog());
    if (mode == FolderMode || mode == EmbeddedMode) {
        recorder->setUseFileDialog(0);
        recorder->setDirectory(directory);
        recorder->setSoundName(recordedSoundName);
    }
    KVariablePtr recorded(new KVariable());
    recorded->setObject(*new KFileReference());
    recorder->setVariable(named("Recorded Sound"), *recorded);
    if (recorder->runModal(OpenAndShow) != OKResult)
        return true;
    KVariablePtr result;
    // The recorder hands its file back in the variable it was given. The cast yields null when
    // that holds something else, and a file that does not exist is not taken.
    const KFileReference* file = recorder->getVariable(named("Recorded Sound"), result)
        ? dynamic_cast<const KFileReference*>(result->getObject())
        : nullptr;
    if (file && file->doesExist())
        takeSound(*file);
    return true;
}

void KSoundHiliteEditorDialog::takeSound(const KFileReference& File)
{
    soundFile = File;
    // The exact length, for a recording too: whole seconds would leave its
    // last words off the strip.
    takeLengthOf(soundFile);
    if (fieldText().getLength() > 0)
        buildMarkersFromText();
    // The strip stands for the new length, rebuilt markers or not.
    resizeStrip();
    showStrip();
    enableSelect();
}

void KSoundHiliteEditorDialog::update()
{
    if (knsAskYesNo(tr("Warning!"), tr("Updating will clear any edited markers. Are you sure you want to proceed?"))
        != kAskYes)
        return;
    // Markers are built only for a known length; takeMediumFromVariable holds to the same rule.
    if (duration <= 0)
        return;
    buildMarkersFromText();
    resizeStrip();
}

bool KSoundHiliteEditorDialog::save()
{
    KFileReference target;
    if (mode == UseFileDialogs) {
        if (!KDialogHandler::hasDialogHandler())
            return true;
        KPath proposed(directory.getPath());
        proposed.setFileName(recordedSoundName);
        proposed.setExtension(named("SHI"));
        target = KFileReference(proposed);
        if (!KDialogHandler::getDialogHandler().doSaveFileDialog(
                target, KFileTypeHandler::getAssociation(named("SHI")), tr("Save SHI File")))
            return true;
    } else {
        // This is only a proposal: the user may type another name, so the loop checks it for being
        // plain and free, and asks again until both hold or the user cancels.
        KString name = freeHighlightName(directory, recordedSoundName);
        KPath path(directory.getPath());
        path.setExtension(named("SHI"));
        for (;;) {
            KEditStringDialogPtr ask(*new KEditStringDialog());
            ask->setTitle(tr("Save SHI File"));
            ask->setLabel(tr("File Name:"));
            if (!ask->editString(name))
                return true;
            // The name joins the folder: one plain name, nothing that
            // leads elsewhere.
            if (!KFileSystem::isSafeName(name)) {
                knsAlert(tr("Warning!"), tr("This File Name Cannot Be Used."));
                continue;
            }
            path.setFileName(name);
            KPath found;
            if (KFileReference(path).findIgnoringCase(found)) {
                knsAlert(tr("Warning!"), tr("This File Already Exists"));
                continue;
            }
            break;
        }
        target = KFileReference(path);
    }
    giveMediumTheEdits();
    if (!writeHighlightFile(target, duration, *medium))
        knsAlert(tr("Save SHI File"), tr("The Sound Highlight Information File could not be written."));
    return true;
}

bool KSoundHiliteEditorDialog::load()
{
    KFileReference source;
    if (mode == UseFileDialogs) {
        if (!KDialogHandler::hasDialogHandler())
            return true;
        if (!KDialogHandler::getDialogHandler().doOpenFileDialog(
                source, KFileTypeHandler::getAssociation(named("SHI")), tr("Load SHI File")))
            return true;
    } else {
        KStringBagPtr names(new KStringBag());
        highlightFilesOfFolder(*names);
        if (names->getSize() == 0) {
            knsAlert(tr("Load SHI File"), tr("No File Found"));
            return true;
        }
        KPopUpListDialogPtr list(*new KPopUpListDialog());
        list->setTitle(tr("Load SHI File"));
        list->setLabel(tr("File Name:"));
        list->setStrings(*names);
        KString name = static_cast<const KString&>(names->getAt(0));
        if (!list->selectString(name))
            return true;
        KPath path(directory.getPath());
        path.setFileName(name);
        path.setExtension(named("SHI"));
        source = KFileReference(path);
    }
    // Playback stops before the file is read, because a good file replaces the text, markers and
    // sound of the very medium that plays.
    stopPlaying();
    int32_t length = 0;
    if (!readHighlightFile(source, length, *medium)) {
        knsAlert(tr("Load SHI File"), tr("This is not a valid Sound Highlight Information File."));
        return true;
    }
    duration = length;
    showText(medium->getText());
    soundFile = medium->getSoundFile();
    // When the user gives no other place, soundFile keeps naming the missing file, and the text
    // and markers are loaded all the same.
    if (!soundFile.doesExist())
        relocateSound();
    copyMarkersFrom(medium->getMarkers());
    resizeStrip();
    showStrip();
    return true;
}

void KSoundHiliteEditorDialog::playOrStop()
{
    const std::vector<bool> before = selectionFlags();
    // The medium is asked, not the playing flag: the sound may have ended without idle having seen
    // it yet, and the press then starts it anew.
    if (medium->isPlaying()) {
        medium->stop();
        deselectAllMarkers();
        repaintChangedSelection(before);
        showStrip();
        playButton->setTitle(tr("Play"));
        playing = false;
        return;
    }
    deselectAllMarkers();
    repaintChangedSelection(before);
    showStrip();
    KBag& targets = medium->getFeedbackTargets();
    targets.removeAll();
    targets.append(*this);
    // The medium gets the edits just before it plays, so the word starts it reports are those of
    // the markers that handleEvent searches.
    giveMediumTheEdits();
    medium->play();
    playButton->setTitle(tr("Stop"));
    timeDisplay->setText(KString(""));
    playing = true;
}

void KSoundHiliteEditorDialog::refreshTime(int32_t T)
{
    if (T < 0)
        return;
    // Minutes, seconds and hundredths: 83456 gives 1, 23 and 45, shown as "01:23:45". The minutes
    // start again at 00 after an hour.
    KString shown = twoDigits((T / 60000) % 60);
    shown += ":";
    shown += twoDigits((T / 1000) % 60);
    shown += ":";
    shown += twoDigits((T % 1000) / 10);
    // idle comes here many times a second, so the control is touched only when the shown text
    // really changes.
    if (timeDisplay->getText() != shown)
        timeDisplay->setText(shown);
}

// Playback events come here because playOrStop makes the dialog the medium's listener. A word
// event selects the first marker whose word starts at the given position; one with only an elapsed
// time moves the clock. Events of other kinds go on to KDialog.
bool KSoundHiliteEditorDialog::handleEvent(KEvent& E)
{
    auto* feedback = dynamic_cast<KMediaFeedbackEvent*>(&E);
    if (!feedback)
        return KDialog::handleEvent(E);
    const KString start(kWordStartParameter);
    const KString elapsed(kElapsedTimeParameter);
    if (feedback->hasParameter(start)) {
        const int32_t s = feedback->getParameter(start).getLong();
        if (s == -1)
            return true;
        const std::vector<bool> before = selectionFlags();
        deselectAllMarkers();
        for (int32_t i = 0; i < markers.getSize(); ++i) {
            KSoundHiliteMarker& m = getMarker(i);
            if (m.getWordStart() != s)
                continue;
            m.setSelected(true);
            // The word heard stays in sight.
            const int32_t x = stripXOf(m.getTime());
            const int32_t left = scrollBar->getValue();
            // Scrolls only when the word lies left of the view or beyond its width less 60. The
            // word is then put a quarter of the width in from the left, which leaves room for
            // those that follow; near the start the value stays at 0.
            if (x < left || x >= left + kVisibleWidth - 60) {
                scrollBar->setValue(std::max(0, x - kVisibleWidth / 4));
                invalidate();
            }
            repaintChangedSelection(before);
            showStrip();
            break;
        }
        return true;
    }
    if (feedback->hasParameter(elapsed))
        refreshTime(feedback->getParameter(elapsed).getLong());
    return true;
}

bool KSoundHiliteEditorDialog::doAction(KActionEvent&) { return false; }

bool KSoundHiliteEditorDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr held;
    if (!E.getControl(held))
        return false;
    const KControl& c = held.getObject();
    if (is(c, scrollBar)) {
        if (E.getType() == KInteractiveElement::Dragged)
            showStrip();
        else
            invalidate();
        return true;
    }
    if (E.getType() != KInteractiveElement::PressEnded)
        return false;
    // OK and Cancel are looked at before the measuring check, so the user can leave while a sound
    // is being measured. Each button is asked for first, as it may not be there.
    if (hasOKButton() && &c == &getOKButton())
        return okPressed();
    if (hasCancelButton() && &c == &getCancelButton()) {
        cancelPressed();
        return false;
    }
    // A length being measured holds the action that asked for it: nothing
    // else may change the sound or the markers meanwhile.
    if (measuring) {
        knsBeep();
        return true;
    }
    // selectSound gives false when the user declines the warning; the press counts as handled all
    // the same, as it does for recordSound.
    if (is(c, selectButton))
        return selectSound() || true;
    if (is(c, importButton))
        return importSound();
    if (is(c, recordButton))
        return recordSound() || true;
    if (is(c, updateButton))
        update();
    else if (is(c, mergeButton))
        mergeSelectedMarkers();
    else if (is(c, saveButton))
        save();
    else if (is(c, loadButton))
        load();
    else if (is(c, playButton))
        playOrStop();
    return true;
}
