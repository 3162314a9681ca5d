#pragma once

#include "core/KFlagSet.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"
#include "kernel/win32/KNativePtr.h"
#include "platform/Window.h"
#include "ui/KInteractiveElement.h"

#include <cstdint>

class KDragObject;
class KGraphicDevice;
class KWindow;
class KWindowPtr;

// What a drag object needs of a target whose kind lives above this layer
// (the controls install it at bind time). Each answers false, doing
// nothing, when the element is not of that kind; a missing hook counts as
// false.
struct KDragTargetHooks {
    // Links the drag object to the target (a plain back-pointer).
    bool (*attach)(KInteractiveElement& target, KDragObject& dragObject) = nullptr;
    // Unlinks it; with onlyIfHeldBy the link is cut only when it names
    // that drag object.
    bool (*detach)(KInteractiveElement& target, KDragObject* onlyIfHeldBy) = nullptr;
    // Takes the rectangle as its frame, moving its native window.
    bool (*setFrame)(KInteractiveElement& target, const KGraphicRectangle& R) = nullptr;
    // The drag object was selected or deselected.
    bool (*selected)(KInteractiveElement& target) = nullptr;
    bool (*deselected)(KInteractiveElement& target) = nullptr;
};

// The editing frame that lets the user move and resize one element of a
// window: it lies over its target, shows a frame and, while selected,
// eight handles, and passes every new rectangle on to the target. Its
// position and size (window coordinates) are its rectangle. It holds its
// target; the window and native window links hold nothing.
class KDragObject : public KInteractiveElement {
    K_DECLARE_CLASS(KDragObject)
public:
    // The handles, one bit each; 0 is the whole object.
    enum Handle : int32_t {
        NoHandle = 0,
        LeftHandle = 1,
        RightHandle = 2,
        TopHandle = 4,
        BottomHandle = 8,
        TopLeftHandle = 16,
        TopRightHandle = 32,
        BottomLeftHandle = 64,
        BottomRightHandle = 128,
    };
    static constexpr uint32_t AllHandles = 255;

    KDragObject();
    KDragObject(const KDragObject&) = delete;
    KDragObject& operator=(const KDragObject&) = delete;
    ~KDragObject() override;

    // Both do nothing while the object is disabled.
    void select(bool B = true) override;
    void deselect() override;

    virtual void setTarget(KInteractiveElement& E);
    virtual void resetTarget();
    virtual void setWindow(KWindow& W);
    virtual void resetWindow();
    // R in window coordinates; the target follows.
    virtual void setBounds(const KGraphicRectangle& R);
    virtual void setMinimumSize(const KGraphicSize& S);
    // The handle's square for an object rectangle R; (0, 0) for no handle.
    virtual KGraphicRectangle getHandleRect(int32_t handle, const KGraphicRectangle& R) const;
    // The first of the eight handles containing P, or 0.
    virtual int32_t findHandle(const KGraphicPoint& P) const;
    virtual void drawHandles(KGraphicDevice& D, const KGraphicRectangle& R);
    virtual void drawSelectionFrame(KGraphicDevice& D, const KGraphicRectangle& R);
    virtual void draw(KGraphicDevice& D, const KGraphicRectangle& R);

    // Error 18 when there is none.
    KInteractiveElement& getTarget() const;
    bool hasTarget() const { return targetElement.hasObject(); }
    KWindow& getWindow() const;
    bool hasWindow() const { return window.isValid(); }
    KWindow* getWindowPointer() const;

    KGraphicRectangle getBounds() const;
    const KGraphicSize& getMinimumSize() const { return minimumSize; }
    KFlagSet& getHandles() { return handles; }
    const KFlagSet& getHandles() const { return handles; }
    const KGraphicSize& getHandleSize() const { return handleSize; }
    void setHandleSize(const KGraphicSize& S) { handleSize = S; }

    // Only the drag-object native window sets it.
    void setNativeWindow(platform::WindowHandle W) { nativeWindow = W; }
    void resetNativeWindow() { nativeWindow = nullptr; }
    platform::WindowHandle getNativeWindow() const { return nativeWindow; }
    bool hasNativeWindow() const { return nativeWindow != nullptr; }

    static void setTargetHooks(const KDragTargetHooks& hooks);

private:
    KInteractiveElementPtr targetElement;
    // Not counted: the window holds its drag-objects layer, which holds
    // this object, so a count here would keep the window alive forever.
    KNativePtr window;
    platform::WindowHandle nativeWindow = nullptr;
    KFlagSet handles { AllHandles };
    KGraphicSize handleSize { 8, 8 };
    KGraphicSize minimumSize { 16, 16 };
};

K_DECLARE_PTR(KDragObject, KInteractiveElementPtr);
