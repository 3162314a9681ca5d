#pragma once

#include "animation/KSpriteSystem.h"
#include "app/tape/TapeGraphicObject.h"
#include "core/KBag.h"
#include "core/KFileReference.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"

// A page transition: covers the whole page with a colour or a picture,
// uncovering it step by step with one of ten effects, one step per tick of
// the tape. Rendered without playing, it covers the page at once.
class WipeOut : public TapeGraphicObject {
    K_DECLARE_CLASS(WipeOut)
public:
    enum Effect : int32_t {
        kCut = 0,
        kFade = 1,
        kZoomIn = 2,
        kZoomOut = 3,
        kWipeLeft = 4,
        kWipeRight = 5,
        kWipeUp = 6,
        kWipeDown = 7,
        kCheckerBoard = 8,
        kVenetianBlinds = 9,
    };
    enum WithKind : int32_t {
        kWithColor = 0,
        kWithImage = 1,
    };

    WipeOut();
    // A default graphic part, then the transition's own fields.
    WipeOut(const WipeOut& Other);
    ~WipeOut() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // Only the transition's own fields: the graphic part stays.
    void copyFrom(const WipeOut& Other);
    // The shared fields too: a copied tape keeps what was switched off.
    void copyElementFrom(const TapeObject& Other) override;
    void setEffect(int32_t E) { effect = E; }
    int32_t getEffect() const { return effect; }
    void setWithKind(int32_t K) { withKind = K; }
    int32_t getWithKind() const { return withKind; }
    void setColor(const KColor& C) { color = C; }
    const KColor& getColor() const { return color; }
    void setImageFile(const KFileReference& R) { imageFile = R; }
    const KFileReference& getImageFile() const { return imageFile; }
    bool setStartsNewPage(bool B) { return newPage = B; }
    bool startsNewPage() const override { return newPage; }
    int32_t getStep() const { return step; }
    int32_t getStepCount() const { return stepCount; }
    bool isUncovering() const { return overlay.hasObject(); }
    // A new bag of the ten effect names, translated, in code order.
    static KBag* getEffectNames();

    void start() override;
    void poll() override;
    void end() override;
    void render() override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination) override;
    void renderOnRedraw() override { }
    bool containsPoint(const KGraphicPoint&) const override { return true; }
    bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound) override;
    void copyMediaFiles(const KPath& Source, const KPath& Destination) override;
    bool replaceFileReference(const KPath& Old, const KPath& New) override;
    void collectMediaFiles(KStringBag& Names) override;
    bool referencesFile(const KString& Name) override;

private:
    // The page's sprite system, when the tape is shown with a page image.
    bool page(KSpriteSystemPtr& Out) const;
    void clearActors();
    void finish();
    // Part R of the overlay into the same place of the page.
    void uncover(KSpriteSystem& System, const KGraphicRectangle& R);

    int32_t effect = kCut;
    int32_t withKind = kWithColor;
    KColor color;
    KFileReference imageFile;
    bool newPage = true;
    KAlphaImagePtr overlay;
    KImagePtr savedPage;
    int32_t step = 0;
    int32_t stepCount = 0;
    int32_t fadeDuration = 0;
    uint32_t fadeStartTime = 0;
    KBag cellOrder;
};

K_DECLARE_PTR(WipeOut, TapeGraphicObjectPtr);
