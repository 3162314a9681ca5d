/*
 * Composes layers of sprites over a background in an off-screen buffer and copies the result to a
 * device. In modes 1 and 2 the work rests on marks: step saves the previous bounds, redraw
 * compares them with the current ones, spreads the changed mark over overlapping sprites, restores
 * the background under the old bounds, draws the marked sprites and copies. Mode 0 composes
 * everything anew and compares nothing. In modes 1 and 2 a visible sprite to be removed is hidden
 * by one redraw and taken out of its layer by a later one. The buffer is built only with a device,
 * at the size of the scene rectangle.
 */
#include "animation/KSpriteSystem.h"

#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "core/KError.h"
#include "graphics/KColor.h"

#include <algorithm>

K_DEFINE_CLASS(KSpriteSystem)

namespace {

constexpr int32_t kListSize = 1024;

KSpriteLayer& layerAt(const KBag& bag, int32_t i) { return static_cast<KSpriteLayer&>(bag[i]); }
KSprite& spriteAt(const KBag& bag, int32_t i) { return static_cast<KSprite&>(bag[i]); }

// setDrawingMode takes any number. With one outside 0 to 2, redraw returns at once and isAtRest
// asks only the base class.
bool isKnownMode(int32_t mode) { return mode >= 0 && mode <= 2; }

// The common part of two rectangles; empty when they do not overlap.
KGraphicRectangle clipped(const KGraphicRectangle& A, const KGraphicRectangle& B)
{
    // With A (0, 0, 100, 50) and B (80, 40, 50, 50) the edges are left 80, top 40, right 100 and
    // bottom 50, which gives (80, 40, 20, 10).
    const int32_t left = std::max<int32_t>(A.getX(), B.getX());
    const int32_t top = std::max<int32_t>(A.getY(), B.getY());
    const int32_t right = std::min<int32_t>(A.getX() + A.getWidth(), B.getX() + B.getWidth());
    const int32_t bottom = std::min<int32_t>(A.getY() + A.getHeight(), B.getY() + B.getHeight());
    // Rectangles that only touch have right equal to left, or bottom equal to top, and count as
    // not overlapping.
    if (right <= left || bottom <= top)
        return KGraphicRectangle(0, 0, 0, 0);
    return KGraphicRectangle(static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right - left),
        static_cast<int16_t>(bottom - top));
}

KGraphicRectangle unionOf(const KGraphicRectangle& A, const KGraphicRectangle& B)
{
    KGraphicRectangle u(A);
    u.unionWith(B);
    return u;
}

}

KSpriteSystem::KSpriteSystem()
{
    for (KBag* list : { &redrawList, &removalList, &dirtyList }) {
        list->setMinSize(kListSize);
        list->setGrowSize(kListSize);
    }
}

KSpriteSystem::~KSpriteSystem()
{
    // The working lists are emptied before the layers, so that they name no sprite removeAllLayers
    // has let go.
    redrawList.removeAll();
    removalList.removeAll();
    dirtyList.removeAll();
    removeAllLayers();
    buffer.releaseObject();
    resetBackground();
    resetDevice();
}

// Visits the layers from back to front and the sprites of each in drawing order. f must not take a
// sprite out of its layer: the next one would slide into the free index and be skipped. Redraw
// therefore collects removals in a list first.
template <typename F> void KSpriteSystem::forEachSprite(F f)
{
    for (int32_t l = 0; l < layers.getSize(); ++l) {
        KSpriteLayer& layer = layerAt(layers, l);
        for (int32_t s = 0; s < layer.getSpriteCount(); ++s)
            f(layer.getSprite(s));
    }
}

KGraphicRectangle KSpriteSystem::fullScene() const
{
    // The scene rectangle's position is dropped, since buffer coordinates start at 0: a scene of
    // (50, 20, 640, 480) gives (0, 0, 640, 480).
    return KGraphicRectangle(0, 0, sceneRectangle.getWidth(), sceneRectangle.getHeight());
}

void KSpriteSystem::setBackgroundImage(KImage* Image) { background.setObject(Image); }

void KSpriteSystem::resetBackground() { background.releaseObject(); }

void KSpriteSystem::setDevice(KGraphicDevice* Device)
{
    resetDevice();
    device.setObject(Device);
    if (Device) {
        if (destinationRectangle.isEmpty())
            destinationRectangle = Device->getBounds();
        if (sceneRectangle.isEmpty())
            sceneRectangle = Device->getBounds();
    }
    rebuildBuffer();
}

void KSpriteSystem::resetDevice() { device.releaseObject(); }

void KSpriteSystem::setSceneRectangle(const KGraphicRectangle& R)
{
    sceneRectangle = R;
    rebuildBuffer();
}

void KSpriteSystem::rebuildBuffer()
{
    buffer.releaseObject();
    // Without a device the old buffer is gone and no new one is made, while the background stays
    // as it was.
    if (!device.hasObject())
        return;
    KImagePtr image(new KImage());
    image->create(KGraphicSize(sceneRectangle.getWidth(), sceneRectangle.getHeight()));
    buffer = image;
    // The old background was made for the former size. A picture set before has to be set again
    // after this.
    setBackground();
}

void KSpriteSystem::setBackground()
{
    resetBackground();
    if (!device.hasObject()) {
        reportError(66, "KSpriteSystem::setBackground(KImage& Img)");
        return;
    }
    KImagePtr image(new KImage());
    image->create(KGraphicSize(sceneRectangle.getWidth(), sceneRectangle.getHeight()));
    background = image;
}

void KSpriteSystem::setBackground(KImage& Img)
{
    if (!device.hasObject()) {
        reportError(66, "KSpriteSystem::setBackground(KImage& Img)");
        return;
    }
    // Img may be the present background, which setBackground() releases before it is drawn from.
    KImagePtr hold(Img);
    setBackground();
    Img.draw(background->getGraphicDevice(), KGraphicRectangle(0, 0, Img.getSize().getWidth(), Img.getSize().getHeight()),
        fullScene());
}

void KSpriteSystem::updateBackground(KImage& Img)
{
    if (!device.hasObject() || !background.hasObject()) {
        reportError(66, "KSpriteSystem::updateBackground(KImage& Img)");
        return;
    }
    Img.draw(background->getGraphicDevice(), KGraphicRectangle(0, 0, Img.getSize().getWidth(), Img.getSize().getHeight()),
        fullScene());
    // Only the background has changed so far; the buffer and the sprites above it catch up through
    // this call.
    invalidateRectangle(fullScene());
}

void KSpriteSystem::invalidateRectangle(const KGraphicRectangle& R)
{
    // Mode 0 composes the whole scene at its next redraw, so marks would serve nothing there.
    if (drawingMode != 1 && drawingMode != 2)
        return;
    // Before a device there is nothing to repair yet; the marks still count.
    if (background.hasObject() && buffer.hasObject())
        background->draw(buffer->getGraphicDevice(), R, R);
    // Restoring the background in R wipes out the parts of sprites lying there, so the visible
    // ones that overlap it are marked to be drawn again. Their new bounds are refreshed first,
    // since the test must use where they are now.
    forEachSprite([&](KSprite& S) {
        if (!S.isVisible())
            return;
        S.getNewBounds() = S.getBounds();
        if (S.getNewBounds().intersects(R))
            S.getSpriteFlags().set(KSprite::ChangedFlag);
    });
    // Mode 2 copies rectangle by rectangle, so R has to be remembered: it may hold no sprite at
    // all. Mode 1 copies the whole buffer anyway.
    if (drawingMode == 2)
        dirtyList.append(*new KGraphicRectangle(R));
}

void KSpriteSystem::addLayer(KSpriteLayer& Layer)
{
    // A layer that belongs to a system, this one or another, is left where it is; it must be
    // removed there first.
    if (Layer.hasSpriteSystem() || layers.has(Layer))
        return;
    layers.append(Layer);
    Layer.setSpriteSystem(this);
    // Sprites that joined the layer before it had a system are not on the clock yet. Later ones
    // are added by the layer's addSprite.
    for (int32_t s = 0; s < Layer.getSpriteCount(); ++s)
        addObject(Layer.getSprite(s));
}

void KSpriteSystem::removeLayer(KSpriteLayer& Layer)
{
    if (!layers.has(Layer))
        return;
    KSpriteLayerPtr hold(Layer);
    // The sprites leave the clock but stay in the layer, so the layer can be added again as a
    // whole.
    for (int32_t s = 0; s < Layer.getSpriteCount(); ++s)
        removeObject(Layer.getSprite(s));
    layers.remove(Layer);
    Layer.resetSpriteSystem();
}

void KSpriteSystem::bringLayerToFront(KSpriteLayer& Layer)
{
    if (!layers.has(Layer))
        return;
    // Between the removal and the append the list does not hold the layer; this reference bridges
    // the gap.
    KSpriteLayerPtr hold(Layer);
    layers.remove(Layer);
    layers.append(Layer);
}

// Unlike removeLayer this also empties the layers. Each keeps its system until its sprites are
// out, and is held until its own entry is gone.
void KSpriteSystem::removeAllLayers()
{
    while (!layers.isEmpty()) {
        const int32_t last = layers.getSize() - 1;
        KSpriteLayerPtr hold(layerAt(layers, last));
        for (int32_t s = 0; s < hold->getSpriteCount(); ++s)
            removeObject(hold->getSprite(s));
        hold->removeAllSprites();
        hold->resetSpriteSystem();
        layers.removeAt(last);
    }
}

void KSpriteSystem::step(float Time)
{
    // Saved before the clock moves anything: redraw finds a moved sprite by comparing these bounds
    // with the current ones, and restores the background under them.
    if (drawingMode != 0)
        forEachSprite([](KSprite& S) { S.getOldBounds() = S.getNewBounds(); });
    KAnimationSystem::step(Time);
}

bool KSpriteSystem::isAtRest()
{
    if (!KAnimationSystem::isAtRest())
        return false;
    if (!isKnownMode(drawingMode))
        return true;
    // Mode 0 recomposes everything from what others changed and keeps no
    // marks. Without a device the marks stay, but nothing is drawn from
    // them; a removal goes on without one, except in mode 0.
    const bool drawing = device.hasObject() && buffer.hasObject();
    const bool repairing = drawing && drawingMode != 0;
    if (repairing && !dirtyList.isEmpty())
        return false;
    // In mode 1 without a device, repairing is false and removing true: a changed sprite does not
    // keep the system awake, but a requested removal does. In mode 0 without a device both are
    // false.
    const bool removing = drawing || drawingMode != 0;
    bool pending = false;
    forEachSprite([&](KSprite& S) {
        const KFlagSet& flags = S.getSpriteFlags();
        // Moved since the last redraw, as by a step.
        if ((repairing && (flags.isSet(KSprite::ChangedFlag) || S.getBounds() != S.getNewBounds()))
            || (removing && flags.isSet(KSprite::RemovalRequestedFlag)))
            pending = true;
    });
    return !pending;
}

// Restoring the area of S also wipes out parts of the sprites that overlap it, so they need
// drawing again, and so do those that overlap them in turn. If A overlaps B and B overlaps C, a
// change of A marks B and then C. The mark is set before the recursion, which ends because marked
// sprites are passed over.
void KSpriteSystem::markNeighbours(KSprite& S)
{
    forEachSprite([&](KSprite& Q) {
        if (&Q == &S || Q.getSpriteFlags().isSet(KSprite::ChangedFlag))
            return;
        if (Q.getNewBounds().intersects(S.getNewBounds())) {
            Q.getSpriteFlags().set(KSprite::ChangedFlag);
            markNeighbours(Q);
        }
        // The place S has left is restored to the background too, so sprites lying there are
        // affected even if S no longer touches them.
        if (Q.getNewBounds().intersects(S.getOldBounds())) {
            Q.getSpriteFlags().set(KSprite::ChangedFlag);
            markNeighbours(Q);
        }
    });
}

void KSpriteSystem::restoreArea(const KGraphicRectangle& R)
{
    KGraphicDevice& target = buffer->getGraphicDevice();
    if (background.hasObject()) {
        // R is both source and target, so the background is taken in scene coordinates and not
        // stretched.
        background->draw(target, R, R);
    } else {
        target.setForeColor(KColor(kColorBlack));
        target.paintRectangle(R);
    }
}

void KSpriteSystem::redraw()
{
    if (drawingMode == 0) {
        redrawAll();
        return;
    }
    if (!isKnownMode(drawingMode))
        return;
    // Drawing or removing a sprite may drop the last other reference to the system. An object that
    // is not on the heap does not live by references and is not held.
    KThingPtr hold(isOnHeap() ? this : nullptr);
    redrawList.removeAll();
    removalList.removeAll();

    // The marks are spread before the redraw list is built, because markNeighbours can reach a
    // sprite this walk has already passed.
    forEachSprite([&](KSprite& S) {
        S.getNewBounds() = S.getBounds();
        if (S.getSpriteFlags().isSet(KSprite::ChangedFlag) || S.getNewBounds() != S.getOldBounds()) {
            S.getSpriteFlags().set(KSprite::ChangedFlag);
            markNeighbours(S);
        }
    });

    // Collected in drawing order, so the redraw list is later painted from back to front.
    forEachSprite([&](KSprite& S) {
        const bool changed = S.getSpriteFlags().isSet(KSprite::ChangedFlag);
        if (changed)
            redrawList.append(S);
        // A visible sprite is hidden now and listed once, so that its old area is restored; being
        // still flagged, it is taken out by a later redraw that finds it hidden. The invalidation
        // marks the sprites it covered. Those this pass has already gone by keep the mark for the
        // next redraw.
        if (S.getSpriteFlags().isSet(KSprite::RemovalRequestedFlag)) {
            if (S.isVisible()) {
                S.hide();
                if (!changed)
                    redrawList.append(S);
                invalidateRectangle(S.getBounds());
            } else {
                removalList.append(S);
            }
        }
    });

    if (device.hasObject() && buffer.hasObject()) {
        // All old areas are restored before the first sprite is drawn; done in one loop, restoring
        // one sprite's area could erase a neighbour just painted.
        for (int32_t i = 0; i < redrawList.getSize(); ++i)
            restoreArea(spriteAt(redrawList, i).getOldBounds());
        for (int32_t i = 0; i < redrawList.getSize(); ++i) {
            KSprite& S = spriteAt(redrawList, i);
            if (S.isVisible())
                S.draw(buffer->getGraphicDevice());
            // The mark goes only once the sprite has been through a real drawing pass, so changes
            // made without a device are kept until there is one.
            S.getSpriteFlags().reset(KSprite::ChangedFlag);
        }
        if (drawingMode == 1) {
            copyToDevice(fullScene(), destinationRectangle);
        } else {
            for (int32_t i = 0; i < redrawList.getSize(); ++i) {
                KSprite& S = spriteAt(redrawList, i);
                // A short move is copied as one rectangle, a long one as two. From (0, 0, 10, 10)
                // to (5, 0, 10, 10) copies (0, 0, 15, 10) once; to (200, 0, 10, 10) it copies two
                // squares of 10 instead of a strip 210 wide.
                if (S.getOldBounds().intersects(S.getNewBounds())) {
                    copySceneRectangle(unionOf(S.getOldBounds(), S.getNewBounds()));
                } else {
                    copySceneRectangle(S.getOldBounds());
                    copySceneRectangle(S.getNewBounds());
                }
            }
            for (int32_t i = 0; i < dirtyList.getSize(); ++i)
                copySceneRectangle(static_cast<KGraphicRectangle&>(dirtyList[i]));
            dirtyList.removeAll();
        }
    }

    // Outside the device test, so removals go on without a device, and after the walks, since
    // removeSprite changes the lists they run over. A sprite listed twice comes up twice; the
    // first round resets its layer, hence the test.
    for (int32_t i = 0; i < removalList.getSize(); ++i) {
        KSprite& S = spriteAt(removalList, i);
        if (S.hasLayer())
            S.getLayer().removeSprite(S);
    }
}

void KSpriteSystem::copySceneRectangle(const KGraphicRectangle& A)
{
    // Only the scene's own pixels exist in the buffer.
    const KGraphicRectangle part = clipped(A, fullScene());
    if (part.isEmpty())
        return;
    KGraphicRectangle target(part);
    // Moved but not scaled: with the destination at (100, 50), part (10, 20, 30, 40) goes to (110,
    // 70, 30, 40).
    target.offset(destinationRectangle.getX(), destinationRectangle.getY());
    copyToDevice(part, target);
}

void KSpriteSystem::copyToDevice(const KGraphicRectangle& Source, const KGraphicRectangle& Target)
{
    buffer->draw(*device, Source, Target);
}

void KSpriteSystem::redrawAll()
{
    if (!device.hasObject() || !buffer.hasObject())
        return;
    KThingPtr hold(isOnHeap() ? this : nullptr);
    composeAll();
    copyAllToDevice();
}

void KSpriteSystem::composeAll()
{
    if (drawingMode == 0)
        removalList.removeAll();
    KGraphicDevice& target = buffer->getGraphicDevice();
    if (background.hasObject()) {
        background->draw(target, fullScene());
    } else {
        target.setForeColor(KColor(kColorBlack));
        target.paintRectangle(fullScene());
    }
    for (int32_t l = 0; l < layers.getSize(); ++l) {
        KSpriteLayer& layer = layerAt(layers, l);
        // Of the drawing paths only this one sorts; a repairing redraw takes the sprites in the
        // order the list has.
        if (layer.getSortMode() == 1)
            layer.sortSprites();
        for (int32_t s = 0; s < layer.getSpriteCount(); ++s) {
            KSprite& S = layer.getSprite(s);
            if (S.isVisible())
                S.draw(target);
            if (drawingMode == 0) {
                if (S.getSpriteFlags().isSet(KSprite::RemovalRequestedFlag))
                    removalList.append(S);
            } else {
                // In modes 1 and 2 the next redraw goes over each sprite again, and the old bounds
                // are set to where it was just drawn, so that this is the area it restores.
                S.getSpriteFlags().set(KSprite::ChangedFlag);
                S.getOldBounds() = S.getBounds();
            }
        }
    }
}

void KSpriteSystem::copyAllToDevice()
{
    // Modes 0 and 1 stretch the scene into the destination, mode 2 only moves it. A scene of 320 x
    // 200 with the destination (10, 10, 640, 400) fills 640 x 400 in the first case and (10, 10,
    // 320, 200) in the second.
    if (drawingMode == 0 || drawingMode == 1) {
        copyToDevice(fullScene(), destinationRectangle);
    } else if (drawingMode == 2) {
        KGraphicRectangle target(fullScene());
        target.offset(destinationRectangle.getX(), destinationRectangle.getY());
        copyToDevice(fullScene(), target);
    }
    if (drawingMode == 0) {
        // Removal follows the copy, so in mode 0 a visible sprite appears in this picture once
        // more and is missing from the next.
        for (int32_t i = 0; i < removalList.getSize(); ++i) {
            KSprite& S = spriteAt(removalList, i);
            if (S.hasLayer())
                S.getLayer().removeSprite(S);
        }
    }
}

void KSpriteSystem::drawScene(KGraphicDevice& Target)
{
    if (buffer.hasObject())
        buffer->draw(Target, Target.getBounds());
}

void KSpriteSystem::drawScene(KGraphicDevice& Target, KGraphicRectangle R)
{
    if (buffer.hasObject())
        buffer->draw(Target, R);
}

void KSpriteSystem::setNewBounds(KSprite& Sprite, const KGraphicRectangle& R) { Sprite.getNewBounds() = R; }

KGraphicRectangle KSpriteSystem::getNewBounds(KSprite& Sprite) const { return Sprite.getNewBounds(); }

KGraphicRectangle KSpriteSystem::getOldBounds(KSprite& Sprite) const { return Sprite.getOldBounds(); }
