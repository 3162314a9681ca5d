/*
 * Keeps an ordered list of sprites and mirrors its membership into the sprite system the layer
 * belongs to, so that adding or removing a sprite here also puts it under that system's clock or
 * takes it from there. A sprite's index is its depth: drawing walks the list upwards, hit testing
 * downwards. The methods that move one sprite share one step, a swap of two entries that marks
 * both sprites changed for the next redraw. The system itself sets and clears the layer's pointer
 * when it takes or drops the layer.
 */
#include "animation/KSpriteLayer.h"

#include "animation/KSprite.h"
#include "animation/KSpriteSystem.h"
#include "core/KError.h"

K_DEFINE_CLASS(KSpriteLayer)

namespace {

int32_t liveLayers = 0;

KSprite& spriteAt(const KArray& list, int32_t i) { return static_cast<KSprite&>(list[i]); }

// Never 0: equal or unordered values answer -1.
int16_t compareDepth(KArray& List, int32_t A, int32_t B)
{
    // Y 40 against Y 10 answers 1; Y 10 against Y 40, or against another 10, answers -1.
    return spriteAt(List, A).getPosition().getY() > spriteAt(List, B).getPosition().getY() ? 1 : -1;
}

}

KSpriteLayer::KSpriteLayer()
{
    sprites.setCompareProcedure(&compareDepth);
    ++liveLayers;
}

KSpriteLayer::KSpriteLayer(const KSpriteLayer& L)
    : KThing(L)
    , sortMode(L.sortMode)
{
    // The list is built afresh rather than copied, so it needs the procedure again.
    sprites.setCompareProcedure(&compareDepth);
    ++liveLayers;
}

KSpriteLayer::~KSpriteLayer()
{
    // Runs while spriteSystem is still set; clearing the pointer first would leave the sprites
    // listed with the system.
    removeAllSprites();
    spriteSystem = nullptr;
    --liveLayers;
}

int32_t KSpriteLayer::getLiveCount() { return liveLayers; }

void KSpriteLayer::setSpriteSystem(KSpriteSystem* System)
{
    resetSpriteSystem();
    spriteSystem = System;
}

void KSpriteLayer::resetSpriteSystem() { spriteSystem = nullptr; }

KSpriteSystem& KSpriteLayer::getSpriteSystem() const
{
    if (!spriteSystem)
        reportError(18, "KThing& KNativePtr::getNativePtr() const");
    return *spriteSystem;
}

bool KSpriteLayer::getSpriteSystem(KSpriteSystemPtr& P) const
{
    P.releaseObject();
    if (!spriteSystem)
        return false;
    P.setObject(*spriteSystem);
    return true;
}

void KSpriteLayer::addSprite(KSprite& Sprite)
{
    sprites.append(Sprite);
    // A request left over from an earlier stay in a layer would otherwise take the sprite out
    // again at a coming redraw.
    Sprite.getSpriteFlags().reset(KSprite::RemovalRequestedFlag);
    Sprite.setLayer(this);
    if (spriteSystem)
        spriteSystem->addObject(Sprite);
}

void KSpriteLayer::removeSprite(KSprite& Sprite)
{
    // Keeps the sprite alive to the end, even if the system and the list let go of the last other
    // references.
    KSpritePtr hold(Sprite);
    if (spriteSystem)
        spriteSystem->removeObject(Sprite);
    Sprite.resetLayer();
    sprites.remove(Sprite);
}

void KSpriteLayer::removeAllSprites()
{
    // removeSprite shortens the list, so the next sprite is at index 0 again.
    while (!sprites.isEmpty())
        removeSprite(spriteAt(sprites, 0));
}

void KSpriteLayer::removeSpriteLater(KSprite& Sprite)
{
    // Only a mark; the system's redraw acts on it. Without a system nothing would, so none is set.
    if (contains(Sprite) && spriteSystem)
        Sprite.getSpriteFlags().set(KSprite::RemovalRequestedFlag);
}

bool KSpriteLayer::contains(const KSprite& Sprite) const { return sprites.has(Sprite); }

bool KSpriteLayer::getSpriteAt(const KGraphicPoint& P, KSpritePtr& Sprite) const
{
    // Backwards, so that of several overlapping sprites the topmost answers.
    for (int32_t i = sprites.getSize() - 1; i >= 0; --i) {
        KSprite& candidate = spriteAt(sprites, i);
        if (candidate.getBounds().contains(P)) {
            Sprite = candidate;
            return true;
        }
    }
    return false;
}

bool KSpriteLayer::hasSpriteAt(const KGraphicPoint& P) const
{
    KSpritePtr found;
    return getSpriteAt(P, found);
}

KSprite& KSpriteLayer::getSprite(int32_t Position) const { return spriteAt(sprites, Position); }

void KSpriteLayer::sortSprites() { sprites.sort(); }

bool KSpriteLayer::positionOf(const KSprite& Sprite, int32_t& Position) const
{
    return sprites.has(Sprite, &Position);
}

void KSpriteLayer::exchange(int32_t A, int32_t B)
{
    sprites.swap(A, B);
    spriteAt(sprites, A).getSpriteFlags().set(KSprite::ChangedFlag);
    spriteAt(sprites, B).getSpriteFlags().set(KSprite::ChangedFlag);
}

void KSpriteLayer::bringToFront(KSprite& Sprite)
{
    int32_t p = 0;
    if (!positionOf(Sprite, p))
        return;
    // Neighbour by neighbour, so the others keep their order: b in [a, b, c, d] gives [a, c, b,
    // d], then [a, c, d, b]. The sprites passed on the way are marked too, since what covers them
    // has changed.
    for (; p < sprites.getSize() - 1; ++p)
        exchange(p, p + 1);
}

void KSpriteLayer::bringForward(KSprite& Sprite)
{
    int32_t p = 0;
    if (positionOf(Sprite, p) && sprites.getSize() > p + 1)
        exchange(p, p + 1);
}

void KSpriteLayer::sendToBack(KSprite& Sprite)
{
    int32_t p = 0;
    if (!positionOf(Sprite, p))
        return;
    // The mirror of bringToFront; a sprite already at index 0 is neither moved nor marked.
    for (; p > 0; --p)
        exchange(p, p - 1);
}

void KSpriteLayer::sendBackward(KSprite& Sprite)
{
    int32_t p = 0;
    if (positionOf(Sprite, p) && p >= 1)
        exchange(p, p - 1);
}
