#pragma once

#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "app/tape/EditSpriteLayer.h"
#include "app/tape/Tape.h"
#include "ui/KLayer.h"

class KControl;

// The page view of the main window: the layer that owns the page's sprite
// system with its three sprite layers (actors, the window's tool sprites,
// the edit frame in front) and routes the mouse. While an element is edited
// on the page every mouse event goes to the edit frame; otherwise, only
// while the shown tape plays, to the tape. Events passed on are copies in
// page coordinates. A press answered 4 captures the mouse for the window;
// the release frees it before it goes on.
class TumbalSpriteSystem : public KLayer {
    K_DECLARE_CLASS(TumbalSpriteSystem)
public:
    TumbalSpriteSystem();
    TumbalSpriteSystem(const TumbalSpriteSystem&) = delete;
    TumbalSpriteSystem& operator=(const TumbalSpriteSystem&) = delete;
    ~TumbalSpriteSystem() override;

    // Changed parts of the page reach the sprite system through
    // invalidateRectangle instead.
    void invalidateRect(const KWideRectangle&) override { }
    void invalidate() override;
    // P in window coordinates: true over the active edit frame.
    bool containsPoint(const KWidePoint& P) const override;
    bool hitTest(const KGraphicPoint& P) override;
    KGraphicPoint toPagePoint(int32_t X, int32_t Y) const;
    void collectFocusable(KBag& B) override;
    KGraphicRectangle getBounds() const override;

    int32_t mouseDown(KMouseEvent& Event) override;
    // Every moved event: with the button held a drag, else a move.
    int32_t mouseDrag(KMouseEvent& Event) override;
    virtual int32_t mouseDragged(KMouseEvent& Event);
    virtual int32_t mouseMoved(KMouseEvent& Event);
    int32_t mouseUp(KMouseEvent& Event) override;

    virtual void setSpriteLayer(KSpriteLayer& L) { spriteLayer.setObject(L); }
    virtual void releaseSpriteLayer() { spriteLayer.releaseObject(); }
    virtual void setToolSpriteLayer(KSpriteLayer& L) { toolSpriteLayer.setObject(L); }
    virtual void releaseToolSpriteLayer() { toolSpriteLayer.releaseObject(); }
    virtual void step(float Time) { spriteSystem->step(Time); }
    virtual void redraw() { spriteSystem->redraw(); }

    KSpriteLayer& getSpriteLayer() const { return spriteLayer.getObject(); }
    bool hasSpriteLayer() const { return spriteLayer.hasObject(); }
    bool getSpriteLayer(KSpriteLayerPtr& P) const;
    KSpriteLayer& getToolSpriteLayer() const { return toolSpriteLayer.getObject(); }
    bool hasToolSpriteLayer() const { return toolSpriteLayer.hasObject(); }
    bool getToolSpriteLayer(KSpriteLayerPtr& P) const;
    // The edit frame stays in front of every added layer.
    void addSpriteLayer(KSpriteLayer& L);
    void removeSpriteLayer(KSpriteLayer& L);

    KSpriteSystem& getSpriteSystem() const { return spriteSystem.getObject(); }
    EditSpriteLayer& getEditLayer() const { return editLayer.getObject(); }

    // The tape whose play receives the mouse; the page view does not show
    // it by itself.
    void setTape(Tape& T)
    {
        tape.setObject(T);
        if (spriteLayer.hasObject())
            T.setActorLayer(spriteLayer.getObject());
    }
    void clearTape() { tape.releaseObject(); }
    bool hasTape() const { return tape.hasObject(); }

    // Editing on the page: the frame on R showing Picture, until endEdit,
    // which answers the rectangle the user left.
    void beginEdit(const KGraphicRectangle& R, KGraphicObject& Picture);
    // Text: the live Control sits over the frame in the window; the clock
    // pauses so that nothing is composited over it while the user types.
    void beginEdit(const KGraphicRectangle& R, KControl& Control);
    KGraphicRectangle& endEdit(KGraphicRectangle& Out);
    bool isEditing() const { return editLayer->isActive(); }
    void setEditMoveWithShift(bool B) { editLayer->setMoveWithShift(B); }
    void setEditMaximumSize(const KGraphicSize& S) { editLayer->setMaximumSize(S); }
    KGraphicSize getEditMaximumSize() const { return editLayer->getMaximumSize(); }
    bool hasEditMaximumSize() const { return editLayer->hasMaximumSize(); }
    void clearEditMaximumSize() { editLayer->clearMaximumSize(); }

    void setBackground() { spriteSystem->setBackground(); }
    void setBackground(KImage& Img) { spriteSystem->setBackground(Img); }
    void updateBackground(KImage& Img) { spriteSystem->updateBackground(Img); }
    void invalidateRectangle(const KGraphicRectangle& R) { spriteSystem->invalidateRectangle(R); }
    void setDrawingMode(int32_t Mode) { spriteSystem->setDrawingMode(Mode); }
    void pauseAnimation() { spriteSystem->pause(); }
    void resumeAnimation() { spriteSystem->resume(); }

private:
    template <class Frame, class Play>
    int32_t route(KMouseEvent& Event, Frame frame, Play play);

    KSpriteLayerPtr spriteLayer;
    KSpriteLayerPtr toolSpriteLayer;
    KSpriteSystemPtr spriteSystem;
    EditSpriteLayerPtr editLayer;
    TapePtr tape;
    // A press of this view took the capture and no release freed it yet.
    bool captured = false;
};

K_DECLARE_PTR(TumbalSpriteSystem, KLayerPtr);
