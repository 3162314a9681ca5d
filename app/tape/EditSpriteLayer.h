#pragma once

#include "animation/KSpriteLayer.h"
#include "app/tape/EditSprite.h"

class KMouseEvent;

// The layer of the one edit frame: switched on, it shows the frame and
// passes it the mouse; switched off, it hides the frame, lets go of its
// picture and its control and takes no mouse at all.
class EditSpriteLayer : public KSpriteLayer {
    K_DECLARE_CLASS(EditSpriteLayer)
public:
    EditSpriteLayer();
    ~EditSpriteLayer() override;

    virtual bool containsPoint(const KGraphicPoint& P);
    virtual KGraphicRectangle getBounds();
    virtual int32_t mouseDown(KMouseEvent& Event);
    virtual int32_t mouseDragged(KMouseEvent& Event);
    virtual int32_t mouseMoved(KMouseEvent& Event);
    virtual int32_t mouseUp(KMouseEvent& Event);

    void setActive(bool B);
    void deactivate();
    bool isActive() const { return active; }
    void setEditRectangle(const KGraphicRectangle& R) { editSprite->setEditRectangle(R); }
    KGraphicRectangle getEditRectangle() const { return editSprite->getEditRectangle(); }
    void setGraphicObject(KGraphicObject& G) { editSprite->setGraphicObject(G); }
    void setControl(KControl& C) { editSprite->setControl(C); }
    void setMaximumSize(const KGraphicSize& S) { editSprite->setMaximumSize(S); }
    void clearMaximumSize() { editSprite->clearMaximumSize(); }
    KGraphicSize getMaximumSize() const { return editSprite->getMaximumSize(); }
    bool hasMaximumSize() const { return editSprite->hasMaximumSize(); }
    void setMoveWithShift(bool B) { editSprite->setMoveWithShift(B); }
    EditSprite& getEditSprite() const { return editSprite.getObject(); }

private:
    bool active = false;
    EditSpritePtr editSprite;
};

K_DECLARE_PTR(EditSpriteLayer, KSpriteLayerPtr);
