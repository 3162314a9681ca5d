#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"
#include "kernel/win32/KNativePtr.h"
#include "ui/KInteractiveElement.h"
#include "ui/KWindow.h"

#include <cstdint>

class KControlActionEvent;
class KControlPtr;
class KKeyEvent;
class KMouseEvent;
class KNativeEvent;
struct NativeControlWin32;

// The base of every control: an interactive element with a tree of child
// controls, living either directly in a window's controls layer or inside a
// parent control, and backed by one native child window while its tree is
// attached to a window. Frames are relative to the parent control, or to
// the window's client area for a top-level control. A parent holds its
// children; the links back to the parent, the window and a holding drag
// object hold nothing. GUI thread only.
class KControl : public KInteractiveElement {
    K_DECLARE_CLASS(KControl)
public:
    // Element flag: the background is erased with the button face colour.
    static constexpr uint32_t EraseBackgroundFlag = 0x10000;

    KControl();
    KControl(const KControl&) = delete;
    KControl& operator=(const KControl&) = delete;
    ~KControl() override;

    // --- element operations ---
    void setLayer(KLayer* layer) override;
    void resetLayer() override;
    void setDrawState(int32_t state) override;
    void enable(bool B = true) override;
    void disable() override;
    void show(bool B = true) override;
    void hide() override;
    // Controls cannot be deactivated: the user is told, nothing changes.
    void deactivate() override;
    // The key routes: keyDown, focusIn and focusOut. Never handled here, so
    // a key goes on to the parent control.
    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    // The mouse moved during a press: kind 2 when tracked.
    void mouseDragged(const KWidePoint& point) override;
    // The whole control is redrawn, whatever the rectangle.
    void invalidateRect(const KWideRectangle& rect) override;
    void invalidate() override;

    using KInteractiveElement::mouseDown;
    using KInteractiveElement::mouseStillDown;
    using KInteractiveElement::mouseUp;

    // --- the control's own operations ---
    virtual void setParentControl(KControl& parent);
    virtual void resetParentControl();
    // The drag object (an element of the layout editor) that holds it.
    virtual void setDragObject(KInteractiveElement& dragObject);
    virtual void resetDragObject();
    virtual void setWindow(KWindow& window);
    virtual void resetWindow();
    // A device over the control's window and the control's rectangle at
    // (0, 0); pair every success with releaseGraphicDevice.
    virtual bool getDrawingDevice(KGraphicDevicePtr& device, KGraphicRectangle& rect);
    virtual void createNativeControl();
    virtual void destroyNativeControl();
    virtual void createChildNativeControls();
    virtual void destroyChildNativeControls();
    virtual void frameChanged();
    virtual void drawChildren();
    virtual void draw();
    virtual void redraw();
    // Points in control coordinates.
    virtual void beginPress(const KGraphicPoint& point);
    virtual void repeatPress();
    virtual void endPress();
    // A message of the control's native window; whether the base acted.
    virtual bool processNativeEvent(KNativeEvent& event);
    // From the controls layer, positions in window coordinates. mouseDown
    // answers 4 when it started a press; otherwise they answer 0.
    virtual int32_t mouseDown(KMouseEvent& event);
    virtual int32_t mouseMove(KMouseEvent& event);
    virtual int32_t mouseStillDown(KMouseEvent& event);
    virtual int32_t mouseUp(KMouseEvent& event);
    virtual int32_t mouseEnter(KMouseEvent& event);
    virtual int32_t mouseLeave(KMouseEvent& event);
    // The first receiver of an action event this control posted.
    virtual bool doControlAction(KControlActionEvent& event);

    // --- the tree ---
    // Error 18 when there is none.
    KControl& getParentControl() const;
    bool hasParentControl() const { return parentControl.isValid(); }
    bool getParentControl(KControlPtr& P) const;
    KInteractiveElement& getDragObject() const;
    bool hasDragObject() const { return dragObject.isValid(); }
    bool getDragObject(KInteractiveElementPtr& P) const;
    // Error 18 when the control is in no window.
    KWindow& getParentWindow() const;
    bool hasParentWindow() const;
    // The window without holding it, or null: for questions asked while the
    // window is being made or destroyed, when a counted hold would free it.
    KWindow* findParentWindow() const;
    bool getParentWindow(KWindowPtr& P) const;

    void addChild(KControl& child);
    // Out of its parent control or its layer, whichever holds it.
    void leaveParentOrLayer();
    bool removeChild(KControl& child);
    void removeAllChildren();
    void bringChildToFront(KControl& child);
    bool hasChildren() const { return !children.isEmpty(); }
    KBag& getChildren() { return children; }
    const KBag& getChildren() const { return children; }
    bool containsDescendant(const KControl& control) const;
    // Hit tests with P in this control's coordinates: the deepest visible
    // descendant at P. Error 18 from getChild when there is none.
    KControl& getChild(const KGraphicPoint& P) const;
    bool hasChildAt(const KGraphicPoint& P) const;
    bool findChildAt(const KGraphicPoint& P, KControlPtr& out) const;
    KControl& getChild(int32_t ID) const;
    bool hasChildWithID(int32_t ID) const;
    bool findChildWithID(int32_t ID, KControlPtr& out) const;

    // --- geometry ---
    // Kinds 1 to 3; 0 the largest width and height among them.
    KGraphicSize getStandardSize(int32_t kind) const;
    void setStandardSize(int32_t kind, const KGraphicSize& size);
    KGraphicRectangle getFrame() const;
    void setFrame(const KGraphicRectangle& R);
    KGraphicSize getSize() const;
    void setSize(const KGraphicSize& S);
    KGraphicPoint getPosition() const;
    void setPosition(const KGraphicPoint& P);
    int16_t getLeft() const;
    int16_t getTop() const;
    int16_t getWidth() const;
    int16_t getHeight() const;
    void setLeft(int16_t L);
    void setTop(int16_t T);
    void setWidth(int16_t W);
    void setHeight(int16_t H);
    // The frame in the window's client coordinates.
    KGraphicRectangle getWindowFrame() const;
    // The least width at which the control's own native window shows its
    // whole text in its font and present height; 0 without text or native
    // window.
    int32_t getFittingWidth() const;
    // Grows the control until its text shows whole (see KControlFitting);
    // containers fit their children first. This one grows to the fitting
    // width of its own native window.
    virtual void fitText();
    // Placements 0-2 left of the other, 3-5 right, 6-8 above, 9-11 below;
    // any other goes to (0, 0).
    void placeRelativeTo(const KControl& other, int32_t placement, int16_t gap);

    // --- the native window ---
    NativeControlWin32* getNativeRecord() const { return nativeControl; }
    bool hasNativeControl() const { return nativeControl != nullptr; }
    bool hasNativeRecord() const { return nativeControl != nullptr; }
    void releaseGraphicDevice(KGraphicDevicePtr& device);

    // Draws a drag object's decoration over a control it holds; the drag
    // objects install it.
    using DragDecorationDrawer
        = void (*)(KInteractiveElement& dragObject, KGraphicDevice& device, const KGraphicRectangle& rect);
    static void setDragDecorationDrawer(DragDecorationDrawer drawer);

protected:
    // A new control action event of that kind for this control, queued.
    void postControlAction(int32_t kind);
    // The same, dispatched at once; answers the route's answer.
    int32_t sendControlAction(int32_t kind);
    // The common creation of a native control window of a class with its
    // own style bits and title; false when nothing was made.
    bool createNativeWindow(const char* className, uint32_t classStyle, const KString& title);
    // The record made, or null, after createNativeWindow.
    void setNativeRecord(NativeControlWin32* record) { nativeControl = record; }
    platform::WindowHandle getNativeWindowHandle() const;
    // Converts a message point of the control's window into window
    // coordinates (and its screen position).
    void messagePointToWindow(
        platform::LParam lParam, KWidePoint& windowPoint, KWidePoint& screenPoint) const;
    // The point in this control's coordinates.
    KGraphicPoint toControlPoint(const KWidePoint& windowPoint) const;

private:
    void sendMouseEvent(int32_t type, int32_t button, KNativeEvent& event);

    KNativePtr parentControl;
    KNativePtr dragObject;
    KBag children;
    // Not counted: the window holds its controls layer, which holds the
    // control, and the layer takes its controls out before it goes.
    KNativePtr window;
    NativeControlWin32* nativeControl = nullptr;
    KGraphicSize standardSizes[3];
};

K_DECLARE_PTR(KControl, KInteractiveElementPtr);
