#pragma once

#include "core/KBag.h"
#include "ui/KLayer.h"
#include "widgets/KInteractiveGraphicObject.h"

// A window layer whose elements are windowless graphic objects placed on
// the window's own surface, stacked (index 0 at the bottom), scaled by a
// horizontal and a vertical zoom, hit-tested from the top down. It keeps
// the object under the mouse, the one holding a press and the one holding
// the keyboard focus; these references stay while an object is removed, so
// a press in progress still reaches its object.
class KGraphicObjectsLayer : public KLayer {
    K_DECLARE_CLASS(KGraphicObjectsLayer)
public:
    KGraphicObjectsLayer();
    ~KGraphicObjectsLayer() override;

    // On top; an object added twice is there twice.
    void addIGO(KInteractiveGraphicObject& Object);
    bool hasIGO(const KInteractiveGraphicObject& Object) const;
    void removeIGO(KInteractiveGraphicObject& Object);
    void removeAllIGOs();
    KBag& getIGOs() { return objects; }
    const KBag& getIGOs() const { return objects; }

    // Redraw the whole window when the layer is in one.
    void setXZoom(double Zoom);
    void setYZoom(double Zoom);
    double getXZoom() const { return xZoom; }
    double getYZoom() const { return yZoom; }

    // Into the window, at the object's place scaled by the zooms.
    void drawIGO(KInteractiveGraphicObject& Object);

    bool hasRolloverIGO() const { return rolloverObject.hasObject(); }
    KInteractiveGraphicObject& getRolloverIGO() const { return rolloverObject.getObject(); }
    bool hasPressedIGO() const { return pressedObject.hasObject(); }
    KInteractiveGraphicObject& getPressedIGO() const { return pressedObject.getObject(); }
    bool hasFocusIGO() const { return focusObject.hasObject(); }
    KInteractiveGraphicObject& getFocusIGO() const { return focusObject.getObject(); }

    // Window and object space; a zero zoom gives 0 on its axis.
    KWidePoint toObjectSpace(const KWidePoint& WindowPoint) const;
    KGraphicRectangle toWindowSpace(const KWideRectangle& ObjectRect) const;

    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void invalidateRect(const KWideRectangle& rect) override;
    bool hitTest(const KGraphicPoint& point) override;
    // The layer offers nothing to the window's focus cycle.
    void collectFocusable(KBag& B) override;
    KGraphicRectangle getBounds() const override;
    int32_t mouseEntered(KMouseEvent& event) override;
    int32_t mouseExited(KMouseEvent& event) override;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseDrag(KMouseEvent& event) override;
    int32_t mouseStillDown(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;
    bool draw(KWindowEvent& event) override;

    using KLayer::mouseDown;
    using KLayer::mouseStillDown;
    using KLayer::mouseUp;

private:
    KInteractiveGraphicObject& objectAt(int32_t Index) const;
    // The top object containing the object-space point, or null.
    KInteractiveGraphicObject* findTop(const KWidePoint& P) const;
    static KWidePoint relative(const KWidePoint& P, const KInteractiveGraphicObject& Object);
    // The key route from Start up its parent elements until one takes it.
    using KeyHook = bool (KInteractiveElement::*)(KKeyEvent&);
    static bool climb(KInteractiveElement& Start, KeyHook Hook, KKeyEvent& event);
    // Tells the rollover object it was left and makes Found the new one.
    void moveRollover(KInteractiveGraphicObject& Found, const KWidePoint& P);

    KBag objects;
    double xZoom = 1.0;
    double yZoom = 1.0;
    KInteractiveGraphicObjectPtr rolloverObject;
    KInteractiveGraphicObjectPtr pressedObject;
    KInteractiveGraphicObjectPtr focusObject;
};

K_DECLARE_PTR(KGraphicObjectsLayer, KLayerPtr);
