#pragma once

#include "animation/KSprite.h"
#include "controls/KControl.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicSize.h"

class KMouseEvent;

// The frame shown in place of an element being placed on the page: the
// element's rectangle with grips around it, taking the mouse while its layer
// is active. It shows either the element's picture or, for text, a live
// control placed over it in the window. Drags inside, on the outline or by
// the top bar move it; the corners and sides resize it within the minimum
// and the optional maximum, Shift at the press keeping the proportions, and
// the result snaps to the grid. Page coordinates throughout.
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

    virtual void setGraphicObject(KGraphicObject& G);
    virtual void releaseGraphicObject();
    virtual void setControl(KControl& C);
    virtual void releaseControl();
    virtual bool containsPoint(const KGraphicPoint& P);
    // A press answers 4 when it took a grip (the caller captures the
    // mouse), a drag 1 when it changed the frame.
    virtual int32_t mouseDown(KMouseEvent& Event);
    virtual int32_t mouseDragged(KMouseEvent& Event);
    virtual int32_t mouseMoved(KMouseEvent& Event);
    virtual int32_t mouseUp(KMouseEvent& Event);

    // Bounds: the scene rectangle of the sprite system holding the frame,
    // the page; 640 x 480 while it is in none.
    void setEditRectangle(const KGraphicRectangle& R);
    const KGraphicRectangle& getEditRectangle() const { return editRectangle; }
    const KGraphicRectangle& getBoundsRectangle() const { return boundsRectangle; }
    void setMaximumSize(const KGraphicSize& S);
    void clearMaximumSize() { maximumSizeSet = false; }
    const KGraphicSize& getMaximumSize() const { return maximumSize; }
    bool hasMaximumSize() const { return maximumSizeSet; }
    const KGraphicSize& getMinimumSize() const { return minimumSize; }
    void setMoveWithShift(bool B) { moveWithShift = B; }
    bool getMoveWithShift() const { return moveWithShift; }

    bool hasGraphicObject() const { return graphicObject.hasObject(); }
    KGraphicObject& getGraphicObject() const { return graphicObject.getObject(); }
    bool getGraphicObject(KGraphicObjectPtr& P) const;
    bool hasControl() const { return control.hasObject(); }
    KControl& getControl() const { return control.getObject(); }
    bool getControl(KControlPtr& P) const;

    void setHandleOutset(int16_t V) { handleOutset = V; }
    void setHandleSize(int16_t V) { handleSize = V; }
    // 1 and below: no snapping.
    void setGridStep(int16_t V) { gridStep = V; }
    int16_t getGridStep() const { return gridStep; }
    int16_t getCurrentHandle() const { return currentHandle; }
    // A drag cut short (the frame was switched off): later drags change
    // nothing until the next press is taken.
    void cancelDrag() { currentHandle = kNoHandle; }

    int16_t hitTest(const KGraphicPoint& P) const;

private:
    // The edit rectangle where the control sits in the window.
    KGraphicRectangle controlFrame() const;
    // The live text of the control as a picture, for the drag.
    void takeTextPicture();
    void changed() { getSpriteFlags().set(ChangedFlag); }

    KGraphicObjectPtr graphicObject;
    KControlPtr control;
    KGraphicSize maximumSize { 320, 240 };
    bool maximumSizeSet = false;
    KGraphicSize minimumSize { 31, 1 };
    KGraphicRectangle startRectangle;
    KGraphicRectangle editRectangle { 10, 10, 100, 100 };
    int16_t currentHandle = kNoHandle;
    int16_t handleOutset = 10;
    int16_t handleSize = 10;
    int16_t gridStep = 1;
    bool keepProportions = false;
    bool moveWithShift = true;
    float proportion = 0.0f;
    KGraphicPoint startPoint;
    KGraphicRectangle boundsRectangle { 0, 0, 640, 480 };
};

K_DECLARE_PTR(EditSprite, KSpritePtr);
