#pragma once

#include "animation/KSprite.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicPoint.h"

class KMouseEvent;

// The frame shown in place of an element being placed on the page: the
// element's rectangle with grips around it, taking the mouse while its layer
// is active. Page coordinates throughout. This part takes presses by the
// grip table and moves the frame; resizing by the grips comes with the
// element editors that use it.
class EditSprite : public KSprite {
    K_DECLARE_CLASS(EditSprite)
public:
    // Grips, as hitTest answers them.
    enum Handle : int16_t {
        kNoHandle = -1,
        kInside = 0,
        kOutline = 1,
        kTopLeft = 2,
        kBottomLeft = 3,
        kLeft = 4,
        kTopBar = 5,
        kTopRight = 6,
        kBottomRight = 7,
        kRight = 8,
        kBottom = 9,
    };

    EditSprite();
    ~EditSprite() override;

    KGraphicRectangle getBounds() override;
    void draw(KGraphicDevice& Device) override;

    virtual void setGraphicObject(KGraphicObject& G) { graphicObject.setObject(G); }
    virtual void releaseGraphicObject() { graphicObject.releaseObject(); }
    virtual bool containsPoint(const KGraphicPoint& P);
    virtual int32_t mouseDown(KMouseEvent& Event);
    virtual int32_t mouseDragged(KMouseEvent& Event);
    virtual int32_t mouseMoved(KMouseEvent& Event);
    virtual int32_t mouseUp(KMouseEvent& Event);

    // Bounds: the scene rectangle of the sprite system holding the frame,
    // the page; 640 x 480 while it is in none.
    void setEditRectangle(const KGraphicRectangle& R);
    const KGraphicRectangle& getEditRectangle() const { return editRectangle; }
    const KGraphicRectangle& getBoundsRectangle() const { return boundsRectangle; }
    void setMoveWithShift(bool B) { moveWithShift = B; }
    bool hasGraphicObject() const { return graphicObject.hasObject(); }
    KGraphicObject& getGraphicObject() const { return graphicObject.getObject(); }
    void setHandleOutset(int16_t V) { handleOutset = V; }
    void setHandleSize(int16_t V) { handleSize = V; }
    int16_t getCurrentHandle() const { return currentHandle; }

    int16_t hitTest(const KGraphicPoint& P) const;

private:
    KGraphicObjectPtr graphicObject;
    KGraphicRectangle startRectangle;
    KGraphicRectangle editRectangle { 10, 10, 100, 100 };
    int16_t currentHandle = kNoHandle;
    int16_t handleOutset = 10;
    int16_t handleSize = 10;
    bool moveWithShift = true;
    KGraphicPoint startPoint;
    KGraphicRectangle boundsRectangle { 0, 0, 640, 480 };
};

K_DECLARE_PTR(EditSprite, KSpritePtr);
