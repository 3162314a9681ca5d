#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "ui/KLayer.h"

#include <cstdint>

class KControl;
class KControlPtr;

// A window's layer of top-level controls, in order (the last is topmost),
// their frames in the window's client coordinates. It places controls in
// the window, finds them by point and ID, routes mouse and key events to
// them and up their parents, follows the control under the mouse and the
// one that captured it, shows a control's name as a tool tip and lists the
// controls that take the keyboard focus.
class KControlsLayer : public KLayer {
    K_DECLARE_CLASS(KControlsLayer)
public:
    KControlsLayer();
    KControlsLayer(const KControlsLayer&) = delete;
    KControlsLayer& operator=(const KControlsLayer&) = delete;
    // Removes every control first.
    ~KControlsLayer() override;

    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void invalidateRect(const KWideRectangle& rect) override;
    bool hitTest(const KGraphicPoint& point) override;
    void collectFocusable(KBag& B) override;
    // The union of the top-level controls' frames.
    KGraphicRectangle getBounds() const override;
    int32_t mouseEntered(KMouseEvent& event) override;
    int32_t mouseExited(KMouseEvent& event) override;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseDrag(KMouseEvent& event) override;
    int32_t mouseStillDown(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;

    using KLayer::mouseDown;
    using KLayer::mouseStillDown;
    using KLayer::mouseUp;

    virtual void setCaptureControl(KControl& control);
    virtual void releaseCaptureControl();
    virtual void setMouseControl(KControl& control);
    virtual void leaveMouseControl();
    // Window coordinates.
    virtual void trackMouse(const KGraphicPoint& point);
    virtual void collectFocusableChildren(KControl& control, KBag& B);

    void addControl(KControl& control);
    bool removeControl(KControl& control);
    bool containsControl(const KControl& control) const;
    void bringControlToFront(KControl& control);
    // P in window coordinates; error 18 from getControl when none is hit.
    bool findControlAt(const KGraphicPoint& P, KControlPtr& out) const;
    bool hasControlAt(const KGraphicPoint& P) const;
    KControl& getControl(const KGraphicPoint& P) const;
    bool findControl(int32_t ID, KControlPtr& out) const;
    bool hasControl(int32_t ID) const;
    KControl& getControl(int32_t ID) const;
    KBag& getControls() { return controls; }
    const KBag& getControls() const { return controls; }

    // Error 18 when there is none.
    KControl& getMouseControl() const;
    bool hasMouseControl() const { return mouseControl.hasObject(); }
    KControl& getCaptureControl() const;
    bool hasCaptureControl() const { return captureControl.hasObject(); }

private:
    KControl* captureControlPointer() const;
    KControl* mouseControlPointer() const;

    KThingPtr captureControl;
    KThingPtr mouseControl;
    KBag controls;
};

K_DECLARE_PTR(KControlsLayer, KLayerPtr);
