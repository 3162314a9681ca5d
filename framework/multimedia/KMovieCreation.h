#pragma once

#include <cstdint>

#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicSize.h"
#include "graphics/KImage.h"

class KFileReference;
struct qt6BuildRecord;

// Builds a movie file from pictures through the movie toolbox engine: a
// movie is begun at a frame size, frames are added one by one or as fades
// from and to a colour and cross-fades, and ending it writes the
// destination, which only a whole movie replaces. Needs the movie support's
// toolbox engine open. GUI thread only.
class KMovieCreation : public KThing {
    K_DECLARE_CLASS(KMovieCreation)
public:
    static constexpr uint32_t kQuickTimeRecord = 1;

    KMovieCreation();
    KMovieCreation(const KMovieCreation&) = delete;
    KMovieCreation& operator=(const KMovieCreation&) = delete;
    // An unfinished movie is dropped; the destination stays as it was.
    ~KMovieCreation() override;

    virtual void setFrameImage(KImage& Image);
    virtual void resetFrameImage();
    // Error 18 when there is none.
    KImage& getFrameImage() const;
    bool hasFrameImage() const { return frameImage.hasObject(); }
    bool getFrameImage(KImagePtr& Image) const;

    // Refused while a movie is begun. A destination that cannot be written
    // (no folder, a folder by that name, a path too long) is reported.
    void beginMovie(const KFileReference& Destination, const KGraphicSize& Size, int32_t Unused);
    // Only while a movie is begun; a frame the compressor refuses is left out.
    void addFrame(KImage& Image, int32_t Unused);
    // Writes the destination; a movie that could not be finished or copied
    // is reported and leaves the destination untouched.
    void endMovie();
    // n frames each; the transparency of the colour or the first image
    // runs 0, 1/n, ..., (n - 1)/n, so no fade reaches its end image.
    void addFadeFromColor(const KColor& Color, KImage& Image, int16_t N);
    void addFadeToColor(KImage& Image, const KColor& Color, int16_t N);
    void addCrossFade(KImage& First, KImage& Second, int16_t N);
    // The same picture for n frames.
    void addStill(KImage& Image, int16_t N);
    // No compression dialog exists: the settings stay.
    void askCompressionSettings(KImage& TestImage);

    bool isOpen() const { return open; }
    qt6BuildRecord* getBuildRecord() const { return buildRecord; }

private:
    KImagePtr frameImage;
    qt6BuildRecord* buildRecord = nullptr; // allocated zero-filled for the object's whole life
    bool open = false;
};

K_DECLARE_PTR(KMovieCreation, KThingPtr);
