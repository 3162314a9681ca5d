/*
 * Records into a temporary file and, on OK, copies that file to where the user keeps it. Opening
 * the dialog prepares the controls, timer, temporary file and sound input; button presses then
 * come through doControlAction, which hands them to the matching action. Three things tell the
 * state: whether the recorder is recording, whether a sound object is held (a playback is on), and
 * whether a finished recording exists. The actions test these before acting and set the buttons to
 * match. Idle calls notice a playback that ends by itself, and closing stops whatever runs before
 * the temporary file is deleted.
 */
#include "multimedia/KSoundRecordDialog.h"

#include "controls/KControlActionEvent.h"
#include "core/KError.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KEditSoundNameDialog.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSoundRecorder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "ui/KDialogHandler.h"

#include <string>

K_DEFINE_CLASS(KSoundRecordDialog)

namespace {

// How often the dialog wants its idle call while a playback or the level
// meter needs watching.
constexpr int32_t kIdleWaitMs = 50;

KString tr(const char* English)
{
    return KMultiMediaLibrary::translate(KString(English));
}

// Framework strings hold code page 1252 while the platform file calls take UTF-8, so paths are
// converted here on their way out. A null text pointer is replaced by an empty string, because a
// string_view must not be built on null.
std::string nativeText(const KString& S)
{
    return platform::cp1252ToUtf8(std::string_view(S.getText() ? S.getText() : "", static_cast<size_t>(S.getLength())));
}

// Gives null when no recorder exists, so callers can skip the recording step instead of raising
// the error that getSoundRecorder raises.
KSoundRecorder* recorder()
{
    return KSoundRecorder::hasSoundRecorder() ? &KSoundRecorder::getSoundRecorder() : nullptr;
}

// Compares addresses, so two controls with equal contents are still told apart. An empty member
// matches nothing.
template <class P> bool is(const KControl& c, const P& member)
{
    return member.hasObject() && member.getObjectPointer() == &c;
}

// Takes the getter rather than the button, so that the getter is called only after the has flag
// has shown there is a button to get.
bool isStandard(const KControl& c, bool has, KInteractiveElement& (KDialog::*get)() const, const KDialog& D)
{
    return has && &(D.*get)() == &c;
}

}

KSoundRecordDialog::KSoundRecordDialog()
    : warningTitle(tr("Warning!"))
    , overwriteMessage(tr("This sound already exists. Are you sure you want to overwrite it?"))
    , soundName(tr("Recorded Sound"))
{
    if (KFileSystem::hasFileSystem())
        destinationFolder = KFileSystem::getFileSystem().getMusicDirectory();
    else {
        // Without the framework's file system the platform is asked for the music folder. If that
        // fails too, the destination stays a default KDirectory until setDirectory is called.
        std::string music;
        if (platform::getSpecialFolder(platform::SpecialFolder::Music, false, music)) {
            KPath p;
            p.setFromNativeString(KString(platform::utf8ToCp1252(music).c_str()));
            destinationFolder = KDirectory(p);
        }
    }
}

KSoundRecordDialog::~KSoundRecordDialog()
{
    if (timer.hasObject()) {
        timer->stop();
        resetTimer();
    }
    removeRecording();
}

void KSoundRecordDialog::open(OpenMode Mode)
{
    // Holds a reference for the length of the call: a failed open runs close below, which drops
    // the timer and the idle listing, and members are still used after that.
    KThingPtr self(static_cast<KThing&>(*this));
    setTitle(tr("Record Sound"));
    setFrame(KGraphicRectangle(0, 0, 350, 250));
    centerOnScreen();
    // The controls are made on the first open only; a later open finds the record button and
    // reuses the whole set.
    if (!recordButton.hasObject()) {
        struct Row {
            KControl* control;
            KGraphicRectangle frame;
        };
        auto* record = new KPushButtonControl();
        auto* play = new KPushButtonControl();
        auto* stop = new KPushButtonControl();
        auto* time = new KStaticTextNativeControl();
        setRecordButton(*record);
        setPlayButton(*play);
        setStopButton(*stop);
        setTimeText(*time);
        record->setTitle(tr("Record"));
        play->setTitle(tr("Play"));
        stop->setTitle(tr("Stop"));
        // Frames are left, top, width, height, with gaps of 8 across: Record ends at 16 + 85 = 101
        // and Play starts at 109, Play ends at 189 and Stop starts at 197, Stop ends at 277 and
        // the time starts at 285.
        for (const Row& row : { Row{ record, { 16, 16, 85, 20 } }, Row{ play, { 109, 16, 80, 20 } },
                                Row{ stop, { 197, 16, 80, 20 } }, Row{ time, { 285, 18, 60, 20 } } }) {
            row.control->setFrame(row.frame);
            addControl(*row.control);
        }
    }
    setButtons(true, false, false, true);
    elapsed = 0;
    refreshTimeText();
    adjustSize();
    centerOnScreen();
    // The timer is only prepared here; doRecord starts it. Its period of 1000 must agree with the
    // step that handleTimer adds.
    if (!timer.hasObject()) {
        auto* t = new KTimer();
        setTimer(*t);
        t->setPeriod(1000);
        t->setRepeat(1);
        t->setTarget(*this);
    }
    // The recording goes to a file only this user can reach, with a name
    // nobody else can have chosen.
    if (recordingPath.isEmpty() || !KFileReference(recordingPath).doesExist()) {
        std::string folder;
        std::string path;
        platform::FileHandle handle = platform::kNoFile;
        const std::string suffix = "." + nativeText(KSoundRecorder::getRecordingExtension());
        // If no file can be made on a first open, the path stays empty and doRecord refuses with a
        // message. After a close the path is still set but its file is gone, which is why the test
        // above also asks whether the file exists.
        if (platform::getTemporaryFolder(folder)
            && platform::createTemporaryFile(folder, "Recording-", suffix, path, handle) == 0) {
            // Only the name is needed: the recorder is later given the path and opens the file
            // itself.
            platform::closeFile(handle);
            recordingPath.setFromNativeString(KString(platform::utf8ToCp1252(path).c_str()));
        }
    }
    if (KSoundRecorder* r = recorder())
        r->open(KString());
    if (KApplication* application = KApplication::getApplication()) {
        application->addBoundedIdleTask(*this, *this);
        // Remembers the listing so that leaveIdleTasks takes the dialog out once, however many
        // closing steps call it.
        idleListed = true;
    }
    KDialog::open(Mode);
    if (!isOpen()) {
        // No window could be made: nothing of the dialog may stay behind.
        close();
        return;
    }
    // The standard buttons exist only now.
    setButtons(true, false, false, true);
}

void KSoundRecordDialog::close()
{
    // The timer and the idle list may hold the last references to the dialog; this one keeps it
    // alive until KDialog::close has returned.
    KThingPtr self(static_cast<KThing&>(*this));
    // Comes first so that the file is neither being written nor played when removeRecording
    // deletes it.
    stopEverything();
    // The dialog opened the input; left open, its device keeps waking the
    // program long after the dialog is gone.
    if (KSoundRecorder* r = recorder())
        r->close();
    leaveIdleTasks();
    removeRecording();
    // The timer holds the dialog as its target: kept, the two would keep
    // each other alive. The next open makes a new one.
    if (timer.hasObject()) {
        timer->stop();
        resetTimer();
    }
    KDialog::close();
}

void KSoundRecordDialog::refreshTimeText()
{
    if (!timeText.hasObject())
        return;
    KString text;
    text.setDuration(elapsed, KString("hms"));
    timeText->setText(text);
}

void KSoundRecordDialog::setButtons(bool record, bool play, bool stop, bool okCancel)
{
    auto enable = [](KInteractiveElement& e, bool on) {
        if (on)
            e.enable();
        else
            e.disable();
    };
    if (recordButton.hasObject())
        enable(recordButton.getObject(), record);
    if (playButton.hasObject())
        enable(playButton.getObject(), play);
    if (stopButton.hasObject())
        enable(stopButton.getObject(), stop);
    // The standard buttons may not exist yet when open first calls this, so they are skipped then
    // and set by the second call.
    if (hasOKButton())
        enable(getOKButton(), okCancel);
    if (hasCancelButton())
        enable(getCancelButton(), okCancel);
}

void KSoundRecordDialog::handleTimer(KTimer& T)
{
    // Ticks from a timer other than the dialog's own do not count as recording time.
    if (!timer.hasObject() || &T != timer.getObjectPointer())
        return;
    // Counts ticks in milliseconds rather than reading a clock: after three ticks elapsed is 3000.
    elapsed += 1000;
    refreshTimeText();
}

void KSoundRecordDialog::idle()
{
    if (levelMeter.hasObject())
        if (KSoundRecorder* r = recorder())
            levelMeter->setLevel(r->getInputLevel());
    // A playback that reaches its end sends no event here, so it is polled. Dropping the sound is
    // what marks the playback as over; Play comes back only if a recording is still there.
    if (sound.hasObject() && !sound->isPlaying()) {
        sound->unload();
        resetSound();
        setButtons(true, recorded, false, true);
    }
}

int32_t KSoundRecordDialog::getIdleWaitLimit() const
{
    // The wait is shortened to 50 ms while a sound is held or a level meter follows a running
    // recording. Otherwise -1 is returned, as idle then has nothing to watch. In the return below,
    // the || is evaluated before the ?: chooses.
    const bool metering = levelMeter.hasObject() && recorder() && recorder()->isRecording();
    return sound.hasObject() || metering ? kIdleWaitMs : -1;
}

bool KSoundRecordDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl())
        return false;
    KControl& c = E.getControl();
    // Pop-up lists are handled before the PressEnded test, so that test applies to push buttons
    // alone. A pop-up that is neither list still counts as handled.
    if (dynamic_cast<KPopUpListControl*>(&c)) {
        KSoundRecorder* r = recorder();
        if (r && is(c, inputDeviceList)) {
            r->close();
            r->open(inputDeviceList->getSelectedItem());
        } else if (r && is(c, formatList)) {
            // The selected index is lowered by one for the recorder: index 1 selects format 0.
            r->setFormat(static_cast<unsigned long>(formatList->getSelectedIndex() - 1));
        }
        return true;
    }
    if (!dynamic_cast<KPushButtonControl*>(&c) || E.getType() != KInteractiveElement::PressEnded)
        return false;
    // True keeps the dialog going, false passes the press on so that the standard button can end
    // it. OK therefore returns true when the user still has something to decide.
    if (isStandard(c, hasOKButton(), &KDialog::getOKButton, *this))
        return doOK();
    if (isStandard(c, hasCancelButton(), &KDialog::getCancelButton, *this))
        return doCancel();
    if (is(c, recordButton)) {
        doRecord();
        return true;
    }
    if (is(c, stopButton)) {
        doStop();
        return true;
    }
    if (is(c, playButton)) {
        doPlay();
        return true;
    }
    return false;
}

void KSoundRecordDialog::doRecord()
{
    KSoundRecorder* r = recorder();
    // Recording and playback share the one temporary file, so neither may start while the other
    // runs.
    if (!r || r->isRecording() || sound.hasObject())
        return;
    if (recordingPath.isEmpty()) {
        knsAlert(tr("Record Sound"), tr("No temporary file could be made for the recording."));
        return;
    }
    r->startRecording(KFileReference(recordingPath));
    // startRecording returns nothing, so success is read back from the recorder. The old recorded
    // flag, the time and the buttons are changed only after this check.
    if (!r->isRecording()) {
        // Nothing records: the dialog stays as it was and says so.
        knsAlert(tr("Record Sound"), tr("The sound input could not be started."));
        return;
    }
    // A new recording replaces the old one from its start.
    recorded = false;
    elapsed = 0;
    timer->start();
    setButtons(false, false, true, false);
}

void KSoundRecordDialog::doStop()
{
    KSoundRecorder* r = recorder();
    if (r && r->isRecording()) {
        r->stopRecording();
        timer->stop();
        // The report belongs to the recorder and is filled by the stopRecording call above, so it
        // must be read after it.
        const CaptureReport& report = r->getLastReport();
        if (report.finishCode != 0) {
            // The file could not be finished: it is no sound to offer.
            recorded = false;
            knsAlert(tr("Record Sound"), tr("The recording could not be written, so it was discarded."));
        } else {
            // A recording with losses still counts as one: the user is warned but may play and
            // keep it.
            recorded = true;
            if (report.damaged())
                knsAlert(tr("Record Sound"),
                         tr("Part of the recording was lost. Listen to it before you keep it, or record it again."));
        }
    } else if (sound.hasObject()) {
        sound->stop();
        sound->unload();
        resetSound();
    }
    setButtons(true, recorded, false, true);
}

void KSoundRecordDialog::doPlay()
{
    KSoundRecorder* r = recorder();
    if ((r && r->isRecording()) || sound.hasObject() || !recorded)
        return;
    // The member takes hold of the new sound at once, and holding it is the sign of a running
    // playback that idle, doStop and doRecord test. The file must be set before load, and load
    // must come before play.
    auto* s = new KSound();
    setSound(*s);
    s->createFromFile(KFileReference(recordingPath));
    s->load();
    s->play();
    setButtons(false, false, true, false);
}

// Ends recording or playback without messages or button changes. It does not set the recorded
// flag, so a recording cut off here counts as nothing to keep, since doRecord cleared the flag at
// its start.
void KSoundRecordDialog::stopEverything()
{
    if (KSoundRecorder* r = recorder(); r && r->isRecording())
        r->stopRecording();
    if (timer.hasObject())
        timer->stop();
    if (sound.hasObject()) {
        sound->stop();
        sound->unload();
        resetSound();
    }
}

void KSoundRecordDialog::leaveIdleTasks()
{
    if (!idleListed)
        return;
    // Cleared before the removal, so a repeated call returns early.
    idleListed = false;
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
}

void KSoundRecordDialog::removeRecording()
{
    if (recordingPath.isEmpty())
        return;
    // The path itself is kept; the next open sees that its file is missing and makes another.
    // Clearing the flag keeps Play and OK from using a deleted file.
    platform::removeFile(nativeText(recordingPath.getAsNativeString(0)));
    recorded = false;
}

bool KSoundRecordDialog::doCancel()
{
    stopEverything();
    removeRecording();
    leaveIdleTasks();
    return false;
}

// Copies the recording, publishes the kept file as a dialog variable, and only then deletes the
// temporary one. False means the copy failed and the dialog should stay open.
bool KSoundRecordDialog::keepAs(const KPath& destination)
{
    const std::string to = nativeText(destination.getAsNativeString(0));
    // The recording itself is private to this user; what is kept is a new
    // file like any other of theirs.
    const int r = platform::copyFile(nativeText(recordingPath.getAsNativeString(0)), to, true,
                                     platform::LinkCopy::FollowLink, platform::CopyPermissions::AsNewFile);
    if (r != 0) {
        // The recording stays, so the user can try another place.
        reportError(50, "void KFileReference::copyAndRename(const KPath&)");
        return false;
    }
    auto* result = new KFileReference(destination);
    KVariablePtr existing;
    // An existing variable gets the new file as its object, so keeping a second sound does not add
    // a second variable of that name.
    if (getVariable(KString("Recorded Sound"), existing))
        existing->setObject(*result);
    else {
        auto* variable = new KVariable();
        variable->setObject(*result);
        setVariable(KString("Recorded Sound"), *variable);
    }
    removeRecording();
    leaveIdleTasks();
    return true;
}

bool KSoundRecordDialog::doOK()
{
    stopEverything();
    if (!recorded) {
        // Nothing to keep: closed as Cancel closes.
        removeRecording();
        leaveIdleTasks();
        pressStandardButton(getCancelButton());
        return true;
    }
    // stopEverything may just have ended a playback, and several paths below leave the dialog
    // open, so the buttons are set for a recording that waits.
    setButtons(true, true, false, true);
    const KString extension = KSoundRecorder::getRecordingExtension();
    if (useFileDialog == 0) {
        KPath destination(destinationFolder.getPath());
        destination.setFileName(soundName);
        destination.setExtension(extension);
        KString proposal = soundName;
        KPath existing;
        // Looks for a free name, ignoring letter case. If "Recorded Sound" is taken, "Recorded
        // Sound-2" is tried, then "Recorded Sound-3". The proposal restarts from soundName on each
        // pass, so the numbers do not pile up.
        for (int32_t n = 2; KFileReference(destination).findIgnoringCase(existing); ++n) {
            KString number;
            number.setLong(n);
            proposal = soundName;
            proposal.append(KString("-"));
            proposal.append(number);
            destination.setFileName(proposal);
        }
        soundName = proposal;
        KEditSoundNameDialogPtr names(*new KEditSoundNameDialog());
        names->setWarningTitle(warningTitle);
        names->setOverwriteMessage(overwriteMessage);
        names->setDirectory(destinationFolder);
        KString accepted = soundName;
        // The accepted name is passed in as the proposal and may come back changed. If the user
        // declines, the recording and the dialog both stay.
        if (!names->run(accepted))
            return true;
        destination.setFileName(accepted);
        // Remembered before the copy, so that after a failed copy the next OK starts from the name
        // the user chose.
        soundName = accepted;
        // The overwrite was confirmed for the file as it is named, whatever
        // its letter case: it is replaced, never joined by a second one.
        if (KFileReference(destination).findIgnoringCase(existing))
            destination = existing;
        if (!keepAs(destination))
            return true;
        return false;
    }
    KPath proposed(destinationFolder.getPath());
    proposed.setFileName(tr("Recorded Sound"));
    proposed.setExtension(extension);
    KFileReference destination(proposed);
    if (!KDialogHandler::hasDialogHandler())
        return true;
    KDialogHandler& handler = KDialogHandler::getDialogHandler();
    handler.setDirectory(destinationFolder);
    // The reference goes in as the proposal and comes back as the user's choice, which is why
    // keepAs reads its path afterwards.
    if (!handler.doSaveFileDialog(destination, KFileTypeHandler::getAssociation(extension), KString()))
        return true; // cancelled: the recording stays and the dialog goes on
    if (!keepAs(destination.getPath()))
        return true;
    return false;
}
