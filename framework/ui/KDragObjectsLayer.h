#pragma once

#include "core/KBag.h"
#include "core/KWidePoint.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "ui/KDragObject.h"
#include "ui/KLayer.h"

#include <cstdint>

// The top layer of every window. Empty until the window's controls edit
// mode fills it with drag objects; then the mouse edits the layout: a
// click selects (Shift adds), dragging moves the selection or resizes a
// single object by a handle, an inverted outline follows the mouse on the
// cursor manager's drag grid, and the new rectangle is applied on release.
// Positions are window coordinates. The layer holds its drag objects,
// from back (first) to front (last).
class KDragObjectsLayer : public KLayer {
    K_DECLARE_CLASS(KDragObjectsLayer)
public:
    KDragObjectsLayer();
    KDragObjectsLayer(const KDragObjectsLayer&) = delete;
    KDragObjectsLayer& operator=(const KDragObjectsLayer&) = delete;
    // Removes its objects first, so their targets let them go.
    ~KDragObjectsLayer() override;

    bool handleKeyEvent(KKeyEvent& event) override;
    // The layer claims the points that lie on a drag object.
    bool hitTest(const KGraphicPoint& point) override;
    // The objects follow the layer in and out of its window.
    void setWindow(KWindow& window) override;
    void resetWindow() override;
    int32_t mouseEntered(KMouseEvent& event) override;
    int32_t mouseExited(KMouseEvent& event) override;
    int32_t mouseStillDown(KMouseEvent& event) override;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseDrag(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;
    // Draws every object back to front; never ends the drawing pass.
    bool draw(KWindowEvent& event) override;

    virtual void captureDragObject(KDragObject& D);
    // False when nothing was tracked.
    virtual bool releaseDragObject();
    virtual void setSecondObject(KDragObject& D);
    virtual void resetSecondObject();

    // True also when D is there already.
    bool addDragObject(KDragObject& D);
    bool removeDragObject(KDragObject& D);
    // Front-most first; false and an empty pointer when none is at P.
    bool findDragObject(const KGraphicPoint& P, KDragObjectPtr& Out) const;
    bool hasDragObjectAt(const KGraphicPoint& P) const;
    // Error 18 when none is at P.
    KDragObject& getDragObject(const KGraphicPoint& P) const;
    KBag& getDragObjects() { return dragObjects; }
    const KBag& getDragObjects() const { return dragObjects; }
    int32_t countDragObjects() const { return dragObjects.getSize(); }
    // Removes the first object until none is left.
    void removeAllDragObjects();

    int32_t countSelected() const;
    // The union of the selected objects' rectangles; (0, 0, 0, 0) for none.
    KGraphicRectangle getSelectionBounds() const;
    void deselectAll();
    void selectAll();
    void moveSelected(const KGraphicPoint& offset);
    void bringToFront(KDragObject& D);

    // Error 18 when none is set.
    KDragObject& getSecondObject() const;
    bool hasSecondObject() const { return secondObject.hasObject(); }
    bool getSecondObject(KDragObjectPtr& Out) const;

    bool isTracking() const { return trackedObject.hasObject(); }
    int32_t getActiveHandle() const { return activeHandle; }
    const KGraphicRectangle& getTrackRect() const { return trackRect; }
    const KGraphicRectangle& getStartRect() const { return startRect; }

private:
    KDragObject& objectAt(int32_t position) const;
    // The outline in the inverting pen on the event's window.
    void invertOutline(KMouseEvent& event) const;

    KDragObjectPtr trackedObject;
    KDragObjectPtr secondObject;
    KBag dragObjects;
    int32_t activeHandle = 0;
    KGraphicRectangle trackRect;
    KGraphicRectangle startRect;
};

K_DECLARE_PTR(KDragObjectsLayer, KLayerPtr);
