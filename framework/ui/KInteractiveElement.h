#pragma once

#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "core/KWidePoint.h"
#include "core/KWideRectangle.h"
#include "core/KWideSize.h"
#include "kernel/win32/KNativePtr.h"

#include <cstdint>

class KActionEvent;
class KEvent;
class KKeyEvent;
class KLayer;
class KLayerPtr;
class KMouseEvent;
class KInteractiveElementPtr;

// Anything inside a window that reacts to the mouse or the keyboard: layers,
// drag objects, controls, windowless graphic objects. It has a name, an ID,
// a position in its holder's coordinates (the parent element's, or the
// layer's when it has no parent), a size, a drawing state and state flags.
// The layer and the parent are plain pointers: the holder keeps the element
// alive, never the other way round.
class KInteractiveElement : public KThing {
    K_DECLARE_CLASS(KInteractiveElement)
public:
    enum DrawState : int32_t {
        Normal = 0,
        Rollover = 1,
        Pressed = 2,
        Disabled = 3,
        Hidden = 4,
    };

    enum StateFlag : uint32_t {
        PressedFlag = 0x1,
        MouseInsideFlag = 0x2,
        ShowsRolloverFlag = 0x4,
        KeepsPressedStateFlag = 0x8,
        FocusableFlag = 0x10,
        VisibleFlag = 0x80,
        EnabledFlag = 0x100,
        ShowsPressedFlag = 0x200,
        SelectedFlag = 0x400,
        UpdatingFlag = 0x800,
        RedrawOnStateFlag = 0x1000,
        RedrawOnSelectionFlag = 0x2000,
        ActiveFlag = 0x4000,
        // 0x8000 and 0x10000 belong to the native controls.
        ControlFlagA = 0x8000,
        ControlFlagB = 0x10000,
    };
    static constexpr uint32_t InitialFlags = 0x1F384;

    // The kinds of action event the element posts, each its event's type.
    enum ActionKind : uint32_t {
        PressStarted = 1,
        Dragged = 2,
        Repeated = 3,
        PressEnded = 4,
    };

    KInteractiveElement();
    KInteractiveElement(const KInteractiveElement& other);
    ~KInteractiveElement() override;

    // A key filter registered with the keyboard manager is offered key
    // events through here; they go on to interceptKey.
    bool handleEvent(KEvent& event) override;

    // Null empties the layer.
    virtual void setLayer(KLayer* layer);
    virtual void resetLayer();
    // Null empties the parent.
    virtual void setParent(KInteractiveElement* parent);
    virtual void resetParent();

    // Redraws the whole element when the state changes and 0x1000 is set.
    virtual void setDrawState(int32_t state);
    virtual void enable(bool B = true);
    virtual void disable();
    virtual void show(bool B = true);
    virtual void hide();
    virtual void select(bool B = true);
    virtual void deselect();
    virtual void activate(bool B = true);
    virtual void deactivate();
    virtual void beginUpdate();
    virtual void endUpdate();
    // The point is in the holder's coordinates.
    virtual bool containsPoint(const KWidePoint& point) const;

    // Hooks; each answers whether it handled the event.
    virtual bool handleAction(KActionEvent& event);
    virtual bool interceptKey(KKeyEvent& event);
    virtual bool handleKeyEvent(KKeyEvent& event);
    virtual bool handleFocusIn(KKeyEvent& event);
    virtual bool handleFocusOut(KKeyEvent& event);

    // The mouse as the layer delivers it. Points are relative to the
    // element's own origin (the caller subtracts the position).
    virtual void mouseInside(const KWidePoint& point, bool inside);
    virtual void mouseLeft(const KWidePoint& point);
    // False, changing nothing, unless visible, enabled and active.
    virtual bool mouseDown(const KWidePoint& point, KMouseEvent& event);
    virtual void mouseDragged(const KWidePoint& point);
    virtual void mouseStillDown(const KWidePoint& point);
    virtual void mouseMoved(const KWidePoint& point);
    virtual void mouseUp(const KWidePoint& point);

    // The rectangle is in the element's own coordinates; it climbs to the
    // parent, else the layer, offset by the position on the way.
    virtual void invalidateRect(const KWideRectangle& rect);
    // The element's whole rectangle, in its holder's coordinates.
    virtual void invalidate();

    // Error 18 when there is none; test hasLayer first.
    KLayer& getLayer() const;
    bool hasLayer() const { return layer.isValid(); }
    // Empties P first; false when there is no layer.
    bool getLayer(KLayerPtr& P) const;
    KLayer* getLayerPointer() const;

    KInteractiveElement& getParent() const;
    bool hasParent() const { return parent.isValid(); }
    bool getParent(KInteractiveElementPtr& P) const;
    KInteractiveElement* getParentPointer() const;

    // The setters only store: no redraw, nothing told to the layer.
    void setPosition(const KWidePoint& point) { position = point; }
    const KWidePoint& getPosition() const { return position; }
    void setSize(const KWideSize& S) { size = S; }
    const KWideSize& getSize() const { return size; }
    void setName(const KString& N) { name = N; }
    const KString& getName() const { return name; }
    void setID(int32_t N) { ID = N; }
    int32_t getID() const { return ID; }

    int32_t getState() const { return drawState; }
    KFlagSet& getFlags() { return stateFlags; }
    const KFlagSet& getFlags() const { return stateFlags; }
    KSet& getActionKinds() { return actionKinds; }
    const KSet& getActionKinds() const { return actionKinds; }

    bool isVisible() const { return stateFlags.isSet(VisibleFlag); }
    bool isEnabled() const { return stateFlags.isSet(EnabledFlag); }
    bool isSelected() const { return stateFlags.isSet(SelectedFlag); }
    bool isActive() const { return stateFlags.isSet(ActiveFlag); }
    bool isFocusable() const { return stateFlags.isSet(FocusableFlag); }
    bool isUpdating() const { return stateFlags.isSet(UpdatingFlag); }

protected:
    bool wantsAction(uint32_t kind) const { return actionKinds.has(kind); }
    // A new action event of that kind for this element, posted to the queue.
    void postAction(uint32_t kind);

private:
    KNativePtr layer;
    KNativePtr parent;
    KString name;
    KWidePoint position;
    KWideSize size;
    int32_t drawState = Normal;
    int32_t ID = 0;
    KFlagSet stateFlags;
    KSet actionKinds;
};

K_DECLARE_PTR(KInteractiveElement, KThingPtr);
