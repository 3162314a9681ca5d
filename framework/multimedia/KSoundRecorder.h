#pragma once

#include <cstdint>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "multimedia/win32/CaptureEngine.h"

class KFileReference;

// The one front through which the editor records the sound input into a
// WAV file: while it records, the media manager's supports are closed so
// that no playback holds the sound hardware. GUI thread only.
class KSoundRecorder : public KThing {
    K_DECLARE_CLASS(KSoundRecorder)
public:
    KSoundRecorder() = default;
    // Closes the capture.
    ~KSoundRecorder() override;

    // Error 18 ("KThing& KThingPtr::getObject() const") when there is none.
    static KSoundRecorder& getSoundRecorder();
    static bool hasSoundRecorder();
    // A new default instance replaces the held one.
    static void createSoundRecorder();
    static void releaseSoundRecorder();

    // The extension recordings get: the sound support's first recording
    // file type's, "WAV" without one.
    static KString getRecordingExtension();

    // The name is kept only: the capture is always the default input.
    bool open(const KString& DeviceName);
    void close();
    // Nothing while a recording runs. A start that fails leaves the media
    // supports open again and isRecording false.
    void startRecording(const KFileReference& File);
    // Only while recording; the file is finished and the supports reopened.
    void stopRecording();
    void pauseRecording();
    void resumeRecording();
    bool isRecording() const { return recording; }
    bool isPaused() const { return paused; }
    float getInputLevel() const { return 50.0f; }
    void setFormat(unsigned long Index) { formatIndex = static_cast<uint32_t>(Index); }
    uint32_t getFormat() const { return formatIndex; }
    const KString& getDeviceName() const { return deviceName; }
    KBag getInputDevices() const;

    // How the last recording ended: losses and failed writes the capture
    // met, and whether the file could be finished.
    const CaptureReport& getLastReport() const { return lastReport; }
    bool wasLastRecordingDamaged() const { return lastReport.damaged(); }

private:
    bool paused = false;
    bool recording = false;
    KString deviceName;
    uint32_t formatIndex = 7;
    CaptureReport lastReport;
};

K_DECLARE_PTR(KSoundRecorder, KThingPtr);
