#pragma once

#include "app/tape/TapeGraphicObject.h"
#include "core/KFileReference.h"
#include "graphics/KAlphaImage.h"

// A picture file shown on the page, stretched into the element's bounds;
// its light parts may let the page show through, with a hard or a soft
// edge, and it may be mirrored. Played, it draws and ends at once.
class TumbalImage : public TapeGraphicObject {
    K_DECLARE_CLASS(TumbalImage)
public:
    static constexpr int32_t kDefaultThreshold = 65024;
    static constexpr int32_t kOnlyPureWhite = 65535;

    TumbalImage();
    TumbalImage(const TumbalImage& Other);
    ~TumbalImage() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const TumbalImage& Other);
    void copyElementFrom(const TapeObject& Other) override;
    void setFileReference(const KFileReference& R) { imageFile = R; }
    const KFileReference& getFileReference() const { return imageFile; }
    void setTransparentWhite(bool B) { transparentWhite = B; }
    bool isTransparentWhite() const { return transparentWhite; }
    void setBlurFilter(bool B) { blurFilter = B; }
    bool hasBlurFilter() const { return blurFilter; }
    void setThreshold(int32_t T) { threshold = T; }
    int32_t getThreshold() const { return threshold; }
    void setFlipHorizontal(bool B) { flipHorizontal = B; }
    void setFlipVertical(bool B) { flipVertical = B; }
    bool isFlippedHorizontally() const { return flipHorizontal; }
    bool isFlippedVertically() const { return flipVertical; }
    // Bounds at the origin in the picture's own size; nothing calls it.
    void fitToPicture();

    void start() override;
    void poll() override { }
    void end() override { }
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination) override;
    void drawHighlight(
        KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination) override;
    void drawMask(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination) override;
    void flip(bool Horizontal, int32_t Axis) override;
    void renderOnRedraw() override { }
    bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound) override;
    void copyMediaFiles(const KPath& Source, const KPath& Destination) override;
    bool replaceFileReference(const KPath& Old, const KPath& New) override;
    void collectMediaFiles(KStringBag& Names) override;
    bool referencesFile(const KString& Name) override;

private:
    // The bounds moved by Destination's origin less Source's.
    KGraphicRectangle placed(const KGraphicRectangle& Source, const KGraphicRectangle& Destination) const;
    // The picture as loaded, empty when the file gives none.
    KAlphaImagePtr loadPicture() const;
    // The transparency mask of the picture, with the alpha mode it needs.
    KImagePtr makeMask(KAlphaImage& Picture, int32_t& Mode) const;
    // Draws Picture stretched into R with the options, Inverted for the
    // highlight.
    void drawPrepared(KAlphaImage& Picture, KGraphicDevice& Device, const KGraphicRectangle& R, bool Inverted = false) const;
    static void drawBox(KGraphicDevice& Device, KGraphicRectangle R, const KColor& Outer, const KColor& Inner);

    KFileReference imageFile;
    bool transparentWhite = false;
    bool blurFilter = true;
    int32_t threshold = kDefaultThreshold;
    bool flipHorizontal = false;
    bool flipVertical = false;
};

K_DECLARE_PTR(TumbalImage, TapeGraphicObjectPtr);
