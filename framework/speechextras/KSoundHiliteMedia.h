#pragma once

#include "core/KBag.h"
#include "core/KFileReference.h"
#include "core/KString.h"
#include "kernel/KTimer.h"
#include "multimedia/KAbstractMedia.h"
#include "multimedia/KSound.h"

#include <cstdint>

class KArray;

// A recorded sound played with its word markers: while the sound plays, the
// feedback targets hear of each marker's word, in order, once the sound has
// played past its time, and of the end (word start and length -1). The
// playing position is what the device has taken of the sound; the stopwatch
// stands in for engines that do not tell it, and ends the words after an
// hour. Pause holds the position with the sound. GUI thread only; made on
// the heap.
class KSoundHiliteMedia : public KAbstractMedia {
    K_DECLARE_CLASS(KSoundHiliteMedia)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

public:
    // One hour: past it the stopwatch stops and no further word is told.
    static constexpr int32_t kStopwatchPeriod = 3600000;
    static constexpr int32_t kTickPeriod = 50;

    KSoundHiliteMedia();
    // A fresh, unloaded medium with the other's markers, text and sound
    // file; no settings, flags or feedback targets.
    KSoundHiliteMedia(const KSoundHiliteMedia& Other);
    ~KSoundHiliteMedia() override;

    void handleTimer(KTimer& timer) override;
    void setVolume(double V) override;
    void release() override;
    void load() override;
    void unload() override;
    void play() override;
    void restart() override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool isDonePlaying() override;
    void update() override;
    virtual void setText(const KString& T);

    KBag& getMarkers() { return markers; }
    const KBag& getMarkers() const { return markers; }
    // Copies of the given markers, in their order, replace the markers.
    void setMarkers(const KArray& Markers);
    const KFileReference& getSoundFile() const { return soundFile; }
    // Takes the path, kind and file type; a loaded sound stays until unload.
    void setSoundFile(const KFileReference& File);
    bool hasSoundFile() const { return !soundFile.getPath().isEmpty(); }
    void clearSoundFile();
    const KString& getText() const { return text; }
    bool hasSound() const { return sound.hasObject(); }
    KSound& getSound() const { return sound.getObject(); }

    // Milliseconds played: 0 once stopped or past the hour.
    int32_t getElapsed() const;
    void sendFeedback();

protected:
    // Milliseconds of the sound played while it plays.
    virtual int32_t getPlayedTime() const;

private:
    void makeTimers();
    void releaseTimers();
    void stopClocks();

    KBag markers;
    KFileReference soundFile;
    KString text;
    KSoundPtr sound;
    KTimerPtr stopwatch;
    KTimerPtr tickTimer;
    int32_t lastWordStart = -1;
    // The first marker not yet told in this play, and the play it counts in.
    int32_t nextMarker = 0;
    uint32_t playCount = 0;
    int32_t wordStart = -1;
    int32_t wordLength = -1;
    // Milliseconds played before the last pause; the stopwatch counts on
    // from the resume.
    int32_t heldElapsed = 0;
    bool stopwatchExpired = false;
};

K_DECLARE_PTR(KSoundHiliteMedia, KAbstractMediaPtr);
