#pragma once

#include <cstdint>

#include "core/KFileReference.h"
#include "multimedia/KAbstractMedia.h"

class CPlayer;
class CSoundGraph;
class CStreamingSound;
struct qt6Sound;

// The engine record of a sound played from its file (streaming mode 0):
// exactly one engine is in use. The control and position are the graph's
// own, taken when first needed.
struct KSoundEngineRecord {
    CStreamingSound* streamingSound;
    CSoundGraph* graph;
    CSoundGraph* mediaControl;
    CSoundGraph* mediaPosition;
    uint8_t positionSeen;
    qt6Sound* quickTimeSound;
    CPlayer* player;
};

// The sound medium: a sound file played by the session player, else by the
// filter graph, else by the movie toolbox when it is open (streaming mode
// 0), or held whole in a sound buffer (streaming mode 1). GUI thread only.
class KSound : public KAbstractMedia {
    K_DECLARE_CLASS(KSound)
public:
    KSound();
    KSound(const KSound& Snd);
    KSound& operator=(const KSound& Snd);
    ~KSound() override;

    // Seconds on every engine.
    double getDuration() override;
    void setVolume(double V) override;
    void setPan(double P) override;
    void release() override;
    void createFromResource(int16_t ResID) override;
    void createFromFile(const KDiskObjectReference& File) override;
    void load() override;
    void unload() override;
    void play() override;
    void restart() override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool isDonePlaying() override;
    void update() override;
    // Seconds of the sound the device has taken, on the engines that tell
    // it (those playing from a file); negative on the others.
    double getPlayedSeconds();

    int16_t getResourceId() const { return resourceId; }
    const KFileReference& getFile() const { return file; }

private:
    KSoundEngineRecord* record() const;
    bool takeMediaControl();
    bool takeMediaPosition();

    int16_t resourceId = -1;
    KFileReference file;
};

K_DECLARE_PTR(KSound, KAbstractMediaPtr);
