#pragma once

#include "ui/KInteractiveElement.h"

#include <cstdint>

class KBag;
class KGraphicPoint;
class KGraphicRectangle;
class KWindow;
class KWindowEvent;
class KWindowPtr;

// One of the stacked layers of a window: a full-window element that owns a
// family of elements and speaks for them to the window. Every hook here
// does nothing and answers "not handled"; subclasses override what they
// need. The window holds its layers; the layer's window pointer holds
// nothing.
class KLayer : public KInteractiveElement {
    K_DECLARE_CLASS(KLayer)
public:
    // Mouse handler answers: 0 not handled, 4 handled and take the capture,
    // any other value handled.
    enum MouseAnswer : int32_t {
        NotHandled = 0,
        Handled = 1,
        HandledAndCapture = 4,
    };

    KLayer();
    KLayer(const KLayer& other);
    ~KLayer() override;

    bool handleAction(KActionEvent& event) override;
    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    // The end of the redraw chain: a layer that draws overrides it and
    // invalidates the rectangle in its window.
    void invalidateRect(const KWideRectangle& rect) override;

    // The element's point-based mouse operations stay reachable beside the
    // event-based ones of the layer.
    using KInteractiveElement::mouseDown;
    using KInteractiveElement::mouseStillDown;
    using KInteractiveElement::mouseUp;

    virtual void setWindow(KWindow& window);
    virtual void resetWindow();
    // The point is in window (client) coordinates.
    virtual bool hitTest(const KGraphicPoint& point);
    virtual KLayer& asLayer();
    // Adds the layer's keyboard-focusable elements to B, in its own order.
    virtual void collectFocusable(KBag& B);
    // (0, 0, client width, client height) of the window; empty without one.
    virtual KGraphicRectangle getBounds() const;
    // Positions of the events are in window coordinates.
    virtual int32_t mouseEntered(KMouseEvent& event);
    virtual int32_t mouseExited(KMouseEvent& event);
    virtual int32_t mouseDown(KMouseEvent& event);
    // Every moved event, with or without a button down.
    virtual int32_t mouseDrag(KMouseEvent& event);
    virtual int32_t mouseStillDown(KMouseEvent& event);
    virtual int32_t mouseUp(KMouseEvent& event);
    // True ends the window's drawing pass: the layers above do not draw.
    virtual bool draw(KWindowEvent& event);

    // Error 18 when there is none; test hasWindow first.
    KWindow& getWindow() const;
    bool hasWindow() const { return window.isValid(); }
    // Empties P first; false when there is no window.
    bool getWindow(KWindowPtr& P) const;
    KWindow* getWindowPointer() const;

private:
    KNativePtr window;
};

K_DECLARE_PTR(KLayer, KInteractiveElementPtr);
