/*
 * Passes the mouse to a single edit frame while active and answers 0 for it otherwise. The active
 * flag and the frame's visibility change together, in setActive and deactivate. Switching off also
 * ends a drag and drops picture and control, so these must be set anew for the next use.
 */
#include "app/tape/EditSpriteLayer.h"

K_DEFINE_CLASS(EditSpriteLayer)

EditSpriteLayer::EditSpriteLayer()
    : editSprite(new EditSprite())
{
    // Hidden from the start, to agree with active being false.
    editSprite->hide();
    addSprite(*editSprite);
}

EditSpriteLayer::~EditSpriteLayer() { removeAllSprites(); }

void EditSpriteLayer::setActive(bool B)
{
    if (B == active)
        return;
    if (!B) {
        deactivate();
        return;
    }
    editSprite->show();
    active = true;
}

void EditSpriteLayer::deactivate()
{
    if (!active)
        return;
    editSprite->hide();
    editSprite->cancelDrag();
    editSprite->releaseGraphicObject();
    editSprite->releaseControl();
    active = false;
}

bool EditSpriteLayer::containsPoint(const KGraphicPoint& P) { return active && editSprite->containsPoint(P); }

KGraphicRectangle EditSpriteLayer::getBounds()
{
    return editSprite.hasObject() ? editSprite->getBounds() : KGraphicRectangle();
}

int32_t EditSpriteLayer::mouseDown(KMouseEvent& Event) { return active ? editSprite->mouseDown(Event) : 0; }

int32_t EditSpriteLayer::mouseDragged(KMouseEvent& Event) { return active ? editSprite->mouseDragged(Event) : 0; }

int32_t EditSpriteLayer::mouseMoved(KMouseEvent& Event) { return active ? editSprite->mouseMoved(Event) : 0; }

int32_t EditSpriteLayer::mouseUp(KMouseEvent& Event) { return active ? editSprite->mouseUp(Event) : 0; }
