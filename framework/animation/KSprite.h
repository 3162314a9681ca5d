#pragma once

#include "animation/KAnimationObject.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"

#include <cstdint>

class KFileReference;
class KGraphicDevice;
class KImage;
class KSpriteLayer;
class KSpriteLayerPtr;

// An animation object that shows one of its frame images at its position,
// scaled and anchored at the hot spot, inside a sprite layer. It remembers
// where it was last drawn and where it is now, so that the sprite system
// erases and redraws only what changed.
class KSprite : public KAnimationObject {
    K_DECLARE_CLASS(KSprite)
public:
    enum SpriteFlag : uint32_t {
        RemovalRequestedFlag = 1,
        ChangedFlag = 2,
    };

    KSprite();
    // Shares the frames; takes the source's layer without joining its list.
    KSprite(const KSprite& S);
    KSprite& operator=(const KSprite& S);
    ~KSprite() override;

    // True when the bounds of both intersect (the other must be a sprite).
    bool collidesWith(KAnimationObject& Other) override;
    // A change of the visible bit marks the sprite changed: a sprite that
    // appears or goes without moving is drawn or erased at the next redraw.
    void show() override;
    void hide() override;

    virtual void setLayer(KSpriteLayer* Layer);
    virtual void resetLayer();
    // Position minus hot spot times scale, the current frame's size times
    // the scale, each truncated toward zero and kept in 16 bits; empty at
    // the origin without a valid current frame.
    virtual KGraphicRectangle getBounds();
    // The current frame stretched into the bounds; the visible bit is not
    // looked at.
    virtual void draw(KGraphicDevice& Device);

    // Error 18 without a layer.
    KSpriteLayer& getLayer() const;
    bool hasLayer() const { return layer != nullptr; }
    bool getLayer(KSpriteLayerPtr& P) const;

    void addImage(KImage& Image);
    // Error 7 outside the list.
    void setImageAt(int32_t Position, KImage& Image);
    void removeImage(KImage& Image);
    void setImages(const KBag& Images);
    const KBag& getImages() const { return frames; }
    // The frames File + "001", "002", ... in File's folder, as alpha images.
    void loadImages(const KFileReference& File, int32_t Count);
    // The mask numbered alike unless OneMask, which uses Mask for every frame.
    void loadImages(const KFileReference& File, const KFileReference& Mask, int32_t Count, bool OneMask);
    // Every frame must be an alpha image; others are left alone.
    void setTransparency(double Transparency);
    void setAlphaMode(int32_t Mode);
    // No range test; marks the sprite changed even for the same index.
    void setCurrentFrame(int32_t Index);
    int32_t getCurrentFrame() const { return currentFrame; }
    void setUserValue(int32_t V) { userValue = V; }
    int32_t getUserValue() const { return userValue; }
    // The first frame's size; 0 x 0 without frames.
    KGraphicSize getSize() const;

    void bringToFront();
    void bringForward();
    void sendToBack();
    void sendBackward();

    // What the sprite system keeps per sprite.
    KGraphicRectangle& getOldBounds() { return oldBounds; }
    KGraphicRectangle& getNewBounds() { return newBounds; }
    KFlagSet& getSpriteFlags() { return spriteFlags; }
    const KFlagSet& getSpriteFlags() const { return spriteFlags; }

    static int32_t getLiveCount();

private:
    void copySpriteFields(const KSprite& S);
    bool hasValidFrame() const;

    KSpriteLayer* layer = nullptr;
    KBag frames;
    int32_t userValue = 0;
    int32_t currentFrame = 0;
    KGraphicRectangle oldBounds;
    KGraphicRectangle newBounds;
    KFlagSet spriteFlags;
};

K_DECLARE_PTR(KSprite, KAnimationObjectPtr);
