#pragma once

#include "animation/KAnimationSystem.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KImage.h"

#include <cstdint>

class KSprite;
class KSpriteLayer;

// Composes one scene, a background and layers of sprites, in an
// off-screen buffer and keeps a target device up to date with it. Each
// tick of its clock repairs in the buffer only what changed since the last
// tick; mode 0 recomposes and copies the whole scene, mode 1 repairs but
// copies the whole buffer, mode 2 copies only the repaired rectangles,
// unscaled, each as that rectangle alone.
class KSpriteSystem : public KAnimationSystem {
    K_DECLARE_CLASS(KSpriteSystem)
public:
    KSpriteSystem();
    ~KSpriteSystem() override;

    void step(float Time) override;
    void redraw() override;
    // Also nothing left for the next redraw: no sprite marked changed,
    // moved or to be removed, no invalidated rectangle waiting.
    bool isAtRest() override;

    // Nothing is redrawn.
    virtual void setBackgroundImage(KImage* Image);
    virtual void resetBackground();
    // Empty scene and destination rectangles become the device's bounds;
    // then a new buffer and a blank background.
    virtual void setDevice(KGraphicDevice* Device);
    virtual void resetDevice();
    // Recomposes the whole scene and copies it to the device.
    virtual void redrawAll();

    // Error 18 when there is none.
    KImage& getBackground() const { return background.getObject(); }
    bool hasBackground() const { return background.hasObject(); }
    KGraphicDevice& getDevice() const { return device.getObject(); }
    bool hasDevice() const { return device.hasObject(); }
    bool hasBuffer() const { return buffer.hasObject(); }
    KImage& getBuffer() const { return buffer.getObject(); }

    // Both replace the background with a blank one.
    void setSceneRectangle(const KGraphicRectangle& R);
    const KGraphicRectangle& getSceneRectangle() const { return sceneRectangle; }
    void rebuildBuffer();
    void setRectangle(const KGraphicRectangle& R) { destinationRectangle = R; }
    const KGraphicRectangle& getRectangle() const { return destinationRectangle; }

    // A blank black background; error 66 without a device (the old one is
    // gone already).
    void setBackground();
    // Img stretched over a new background; error 66 without a device.
    void setBackground(KImage& Img);
    // Img stretched over the existing background, then all of it
    // invalidated; error 66 without a device or background.
    void updateBackground(KImage& Img);
    // Scene coordinates; nothing in mode 0.
    void invalidateRectangle(const KGraphicRectangle& R);
    void setDrawingMode(int32_t Mode) { drawingMode = Mode; }
    int32_t getDrawingMode() const { return drawingMode; }

    void addLayer(KSpriteLayer& Layer);
    void removeLayer(KSpriteLayer& Layer);
    void bringLayerToFront(KSpriteLayer& Layer);
    void removeAllLayers();
    const KBag& getLayers() const { return layers; }

    // The composed scene stretched into the device's bounds or a rectangle.
    void drawScene(KGraphicDevice& Target);
    void drawScene(KGraphicDevice& Target, KGraphicRectangle R);

    void setNewBounds(KSprite& Sprite, const KGraphicRectangle& R);
    KGraphicRectangle getNewBounds(KSprite& Sprite) const;
    KGraphicRectangle getOldBounds(KSprite& Sprite) const;

protected:
    // Every copy of buffer pixels to the device goes through here: Source
    // in scene coordinates, Target in device coordinates (stretched when the
    // sizes differ).
    virtual void copyToDevice(const KGraphicRectangle& Source, const KGraphicRectangle& Target);

private:
    void composeAll();
    void copyAllToDevice();
    // Part A of the buffer at A moved by the destination's origin.
    void copySceneRectangle(const KGraphicRectangle& A);
    void markNeighbours(KSprite& S);
    void restoreArea(const KGraphicRectangle& R);
    KGraphicRectangle fullScene() const;
    template <typename F> void forEachSprite(F f);

    KImagePtr background;
    KGraphicDevicePtr device;
    KBag layers;
    KBag redrawList;
    KBag removalList;
    KBag dirtyList;
    int32_t drawingMode = 0;
    KImagePtr buffer;
    KGraphicRectangle destinationRectangle;
    KGraphicRectangle sceneRectangle;
};

K_DECLARE_PTR(KSpriteSystem, KAnimationSystemPtr);
