#pragma once

#include <cstdint>

#include "core/KFileReference.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"
#include "multimedia/KAbstractMedia.h"

struct qt6MovieRecord;
struct StreamMovieRecord;

// The movie medium: a movie file played on an open movie engine and drawn
// into a target device (a window or an offscreen device) inside its
// bounds. The target is set before load. GUI thread only.
class KMovie : public KAbstractMedia {
    K_DECLARE_CLASS(KMovie)
public:
    static constexpr uint32_t kQuickTimeRecord = 1;
    static constexpr uint32_t kStreamRecord = 2;

    KMovie();
    KMovie(const KMovie& M);
    KMovie& operator=(const KMovie& M);
    ~KMovie() override;

    double getDuration() override;
    void setVolume(double V) override;
    void setPan(double P) override;
    void release() override;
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

    // Refused while loaded (the texts are reported; the program goes on).
    virtual void setTargetDevice(KGraphicDevice& Dev);
    virtual void clearTargetDevice();
    virtual void setBounds(const KGraphicRectangle& R);
    virtual bool drawFrame(KGraphicDevice& Dev, const KGraphicRectangle& R);
    virtual bool drawFrameAt(KGraphicDevice& Dev, const KGraphicRectangle& R, int32_t Frame);

    KGraphicDevice& getTargetDevice() const;
    bool hasTargetDevice() const { return targetDevice.hasObject(); }
    const KGraphicRectangle& getBounds() const { return bounds; }
    const KGraphicSize& getNaturalSize() const { return naturalSize; }
    const KFileReference& getFile() const { return file; }
    // 1 the movie toolbox, 2 the stream engine, 0 when not loaded.
    uint32_t getEngineKind() const;

private:
    bool isLoadedOnEngine() const { return getNativeHandle() != nullptr; }
    qt6MovieRecord* quickTimeRecord() const;
    StreamMovieRecord* streamRecord() const;
    bool openOnQuickTime();

    KGraphicDevicePtr targetDevice;
    KFileReference file;
    KGraphicRectangle bounds;
    KGraphicSize naturalSize;
};

K_DECLARE_PTR(KMovie, KAbstractMediaPtr);
