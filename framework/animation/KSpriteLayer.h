#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicPoint.h"

#include <cstdint>

class KSprite;
class KSpritePtr;
class KSpriteSystem;
class KSpriteSystemPtr;

// An ordered group of sprites inside a sprite system: the list order is the
// drawing order, the last sprite on top. While the layer belongs to a
// system its sprites are listed with that system's clock.
class KSpriteLayer : public KThing {
    K_DECLARE_CLASS(KSpriteLayer)
public:
    KSpriteLayer();
    // A free layer with the other's sort mode and no sprites.
    KSpriteLayer(const KSpriteLayer& L);
    KSpriteLayer& operator=(const KSpriteLayer&) = delete;
    ~KSpriteLayer() override;

    virtual void setSpriteSystem(KSpriteSystem* System);
    virtual void resetSpriteSystem();

    // Error 18 without a system.
    KSpriteSystem& getSpriteSystem() const;
    bool getSpriteSystem(KSpriteSystemPtr& P) const;
    bool hasSpriteSystem() const { return spriteSystem != nullptr; }

    // On top; a sprite added twice is listed twice.
    void addSprite(KSprite& Sprite);
    void removeSprite(KSprite& Sprite);
    void removeAllSprites();
    // The system hides the sprite, then takes it out.
    void removeSpriteLater(KSprite& Sprite);
    bool contains(const KSprite& Sprite) const;
    // The topmost sprite whose bounds contain the point, visible or not.
    bool getSpriteAt(const KGraphicPoint& P, KSpritePtr& Sprite) const;
    bool hasSpriteAt(const KGraphicPoint& P) const;
    int32_t getSpriteCount() const { return sprites.getSize(); }
    // The list's index errors outside it.
    KSprite& getSprite(int32_t Position) const;
    void setSortMode(int32_t Mode) { sortMode = Mode; }
    int32_t getSortMode() const { return sortMode; }
    void sortSprites();
    void setOrigin(const KGraphicPoint& P) { origin = P; }
    const KGraphicPoint& getOrigin() const { return origin; }

    // Each exchange of neighbours marks both changed.
    void bringToFront(KSprite& Sprite);
    void bringForward(KSprite& Sprite);
    void sendToBack(KSprite& Sprite);
    void sendBackward(KSprite& Sprite);

    static int32_t getLiveCount();

private:
    void exchange(int32_t A, int32_t B);
    bool positionOf(const KSprite& Sprite, int32_t& Position) const;

    KSpriteSystem* spriteSystem = nullptr;
    KBag sprites;
    int32_t sortMode = 0;
    KGraphicPoint origin;
};

K_DECLARE_PTR(KSpriteLayer, KThingPtr);
