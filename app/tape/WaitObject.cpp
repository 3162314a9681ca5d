/*
 * Holds a tape until sounds end, speech ends and the user presses a key or clicks, as far as each
 * is asked for. start() picks the first stage asked for, and poll() moves on through the others in
 * that fixed order. The key and mouse handlers merely record the input in waitState; the next
 * poll() sees it, stops media if asked and calls end(), which releases the tape.
 */
#include "app/tape/WaitObject.h"

#include "app/tape/Tape.h"
#include "app/tape/TapePlayerHost.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "kernel/KCursorManager.h"
#include "multimedia/KAbstractMedia.h"
#include "multimedia/KMediaManager.h"

K_DEFINE_CLASS(WaitObject)

namespace {

// Whether a medium of the class (or one derived from it) plays; with Stop,
// every such medium is stopped instead.
bool anyPlaying(const KBag& Media, const char* ClassName, bool Stop = false)
{
    // With Stop set this stays false, so the result means something only when asking, not when
    // stopping.
    bool playing = false;
    for (int32_t i = 0; i < Media.getSize(); ++i) {
        auto* medium = dynamic_cast<KAbstractMedia*>(&Media.getAt(i));
        if (!medium || !medium->isEqualOrSubClass(ClassName))
            continue;
        if (Stop)
            medium->stop();
        else if (medium->isPlaying())
            playing = true;
    }
    return playing;
}

}

WaitObject::WaitObject() { setType(kWait); }

WaitObject::WaitObject(const WaitObject& Other)
    : TapeObject(Other)
{
    copyFrom(Other);
}

WaitObject::~WaitObject() = default;

// Copies the options but not a wait in progress: the copy is idle until its own start().
void WaitObject::copyFrom(const WaitObject& Other)
{
    TapeObject::copyFrom(Other);
    setType(kWait);
    waitSoundCompletion = Other.waitSoundCompletion;
    waitSpeechCompletion = Other.waitSpeechCompletion;
    waitUserInput = Other.waitUserInput;
    visualWarning = Other.visualWarning;
    stopPlayingSounds = Other.stopPlayingSounds;
    stopSpeech = Other.stopSpeech;
    waitState = kIdle;
}

void WaitObject::copyElementFrom(const TapeObject& Other)
{
    // From another kind of object only the base part can be taken; the six wait options stay as
    // they are.
    if (const auto* wait = dynamic_cast<const WaitObject*>(&Other))
        copyFrom(*wait);
    else
        TapeObject::copyFrom(Other);
}

// Section 1: the base block, then the six options, a byte each.
void WaitObject::writeToFile(KFile& F, int32_t)
{
    // The order of the six flags must match readFromFile(), since nothing in the data tells them
    // apart.
    KClassWriter writer;
    writer.begin(F, WaitObject::getStaticClass());
    writer.newSection(1);
    TapeObject::writeToFile(F, 1);
    F.writeBool(waitSoundCompletion);
    F.writeBool(waitSpeechCompletion);
    F.writeBool(waitUserInput);
    F.writeBool(visualWarning);
    F.writeBool(stopPlayingSounds);
    F.writeBool(stopSpeech);
    writer.end();
}

void WaitObject::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, WaitObject::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeObject::readFromFile(F);
        setType(kWait);
        // All six options are read or none, so a shorter section leaves the present values instead
        // of a mixture.
        if (reader.fits(6)) {
            F.readBool(waitSoundCompletion);
            F.readBool(waitSpeechCompletion);
            F.readBool(waitUserInput);
            F.readBool(visualWarning);
            F.readBool(stopPlayingSounds);
            F.readBool(stopSpeech);
        }
    }
    // Set whatever the tag was, so an object that has been read never starts in the middle of a
    // wait.
    waitState = kIdle;
    reader.skipSection();
    reader.end();
}

void WaitObject::enterInputWait()
{
    // This state is what makes the key and mouse handlers accept input. The cursor is shown even
    // if it was hidden, and end() hides it again.
    waitState = kWaitingForInput;
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().showCursor();
    if (visualWarning)
        if (TapePlayerHost* host = TapePlayerHost::get())
            host->setWaitWarning(1);
}

void WaitObject::start()
{
    // Remembered before enterInputWait() can show the cursor. Without a cursor manager it counts
    // as visible, so end() has no reason to hide it.
    cursorWasVisible = !KCursorManager::hasCursorManager() || KCursorManager::getCursorManager().isCursorVisible();
    waitState = kIdle;
    // Only the first stage asked for is entered: with sounds and user input both set, input is not
    // accepted until poll() finds the sounds finished. With nothing set the state stays idle and
    // the first poll() ends the wait.
    if (waitSoundCompletion)
        waitState = kWaitingForSounds;
    else if (waitSpeechCompletion)
        waitState = kWaitingForSpeech;
    else if (waitUserInput)
        enterInputWait();
}

void WaitObject::poll()
{
    // A copy: stopping a medium may change the manager's list.
    KBag media;
    // Without a media manager the list stays empty, so waits for sound and speech are over at
    // once.
    if (KMediaManager::hasMediaManager())
        media = KMediaManager::getMediaManager().getMedia();
    // The stages are separate tests, not a chain, so one call can pass from finished sounds to
    // speech and on to user input.
    if (waitState == kWaitingForSounds) {
        if (anyPlaying(media, "KSound"))
            return;
        if (waitSpeechCompletion)
            waitState = kWaitingForSpeech;
        else if (waitUserInput)
            enterInputWait();
    }
    if (waitState == kWaitingForSpeech) {
        if (anyPlaying(media, "KSpeech"))
            return;
        if (waitUserInput)
            enterInputWait();
    }
    // A held button still counts as waiting, so the tape goes on at the release and not at the
    // press.
    if (waitState == kWaitingForInput || waitState == kButtonHeld)
        return;
    if (TapePlayerHost* host = TapePlayerHost::get())
        host->stopWaitWarning();
    // Stopping comes after the waiting, so it affects media still playing at that point, such as a
    // sound started while the user was being waited for.
    if (stopPlayingSounds)
        anyPlaying(media, "KSound", true);
    if (stopSpeech)
        anyPlaying(media, "KSpeech", true);
    end();
}

void WaitObject::end()
{
    if (KCursorManager::hasCursorManager()) {
        KCursorManager& cursors = KCursorManager::getCursorManager();
        cursors.popCursor();
        // Hides the cursor only if it was hidden at start(), which undoes the showing in
        // enterInputWait().
        if (!cursorWasVisible)
            cursors.hideCursor();
    }
    // poll() has already removed the warning when it calls this; the test here covers an end()
    // called from elsewhere during the wait.
    if (waitUserInput && visualWarning)
        if (TapePlayerHost* host = TapePlayerHost::get())
            host->stopWaitWarning();
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

int32_t WaitObject::onKeyDown(KKeyEvent&)
{
    // Keys count only in the input stage; during the sound and speech stages, or while a button is
    // held, they are left unhandled with 0.
    if (waitState != kWaitingForInput)
        return 0;
    waitState = kInputReceived;
    return 1;
}

int32_t WaitObject::onMouseDown(KMouseEvent&)
{
    if (waitState != kWaitingForInput)
        return 0;
    waitState = kButtonHeld;
    // Capturing the mouse brings the release to this object, which needs it to leave the held
    // state.
    return kCaptureMouse;
}

int32_t WaitObject::onMouseUp(KMouseEvent&)
{
    // A release whose press was not taken here changes nothing, for example when the button went
    // down during the sound stage.
    if (waitState == kButtonHeld)
        waitState = kInputReceived;
    return 0;
}
