/*
 * Keeps the one shared recorder and drives the capture engine, with the media supports closed for
 * as long as a recording runs. Starting closes the supports before the capture begins; stopping,
 * or a start that fails, brings them back. The recording and paused flags guard each transition,
 * so calls made in the wrong state do nothing.
 */
#include "multimedia/KSoundRecorder.h"

#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSoundSupport.h"

K_DEFINE_CLASS(KSoundRecorder)

namespace {

KSoundRecorderPtr theRecorder;

// Whether the recording closed supports the program had open: only those
// are opened again afterwards.
bool supportsClosed = false;

void closeMediaSupport()
{
    supportsClosed = false;
    if (!KMediaManager::hasMediaManager())
        return;
    KMediaManager& manager = KMediaManager::getMediaManager();
    // Noted before closing, since afterwards the manager could no longer tell what had been open.
    supportsClosed = (manager.getOpenMediaSupport() & KMediaManager::SupportsOpen) != 0;
    manager.closeMediaSupport();
}

void openMediaSupport()
{
    if (supportsClosed && KMediaManager::hasMediaManager())
        KMediaManager::getMediaManager().openMediaSupport();
    // The note is used up here, so a second call opens nothing.
    supportsClosed = false;
}

}

KSoundRecorder::~KSoundRecorder()
{
    close();
}

KSoundRecorder& KSoundRecorder::getSoundRecorder()
{
    return theRecorder.getObject();
}

bool KSoundRecorder::hasSoundRecorder()
{
    return theRecorder.hasObject();
}

void KSoundRecorder::createSoundRecorder()
{
    // The former recorder, if nobody else holds it, is destroyed here, and its destructor finishes
    // a running recording.
    theRecorder.setObject(new KSoundRecorder());
}

void KSoundRecorder::releaseSoundRecorder()
{
    theRecorder.releaseObject();
}

KString KSoundRecorder::getRecordingExtension()
{
    if (KSoundSupport::hasSoundSupport()) {
        KBag types;
        KSoundSupport::getSoundSupport().getRecordFileExtensions(types);
        if (types.getSize() > 0) {
            // The cast is unchecked: the bag must hold KFileType objects. An empty extension falls
            // through to the default.
            KString extension = static_cast<KFileType&>(types[0]).getExtension();
            if (!extension.isEmpty())
                return extension;
        }
    }
    return KString("WAV");
}

bool KSoundRecorder::open(const KString& DeviceName)
{
    deviceName = DeviceName;
    return captureEngineOpen();
}

void KSoundRecorder::close()
{
    deviceName.makeEmpty();
    // Closing under a recording finishes its file; the supports come back.
    if (recording)
        stopRecording();
    captureEngineClose();
}

void KSoundRecorder::startRecording(const KFileReference& File)
{
    if (recording)
        return;
    closeMediaSupport();
    recording = captureEngineStart(File.getNativeText(), true);
    paused = false;
    if (!recording)
        openMediaSupport();
}

void KSoundRecorder::stopRecording()
{
    if (!recording)
        return;
    // The engine fills the report while stopping, and the supports reopen only after it has let go
    // of the input.
    captureEngineStop(&lastReport);
    recording = false;
    paused = false;
    openMediaSupport();
}

void KSoundRecorder::pauseRecording()
{
    // Pausing leaves the recording flag set, so stopRecording still works on a paused recording.
    if (recording && !paused) {
        captureEnginePause();
        paused = true;
    }
}

void KSoundRecorder::resumeRecording()
{
    if (recording && paused) {
        captureEngineResume();
        paused = false;
    }
}

KBag KSoundRecorder::getInputDevices() const
{
    KBag devices;
    if (KSoundSupport::hasSoundSupport())
        KSoundSupport::getSoundSupport().getInputDevices(devices);
    return devices;
}
