#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "core/KWidePoint.h"
#include "kernel/KEvent.h"
#include "kernel/KTimer.h"

#include <cstdint>

class KMouseEvent;

// Everything the framework knows about the mouse pointer: the cursor shape
// with a stack for the busy cursor, the mouse capture (by a layer or by a
// whole window), the window and layer under the pointer with their
// entered and left events, the routing of every mouse event, the mouse
// repeat while a layer holds the capture, and the double-click test.
// GUI thread only.
class KCursorManager : public KThing {
    K_DECLARE_CLASS(KCursorManager)
public:
    // Handlers answer this to take a button-down and capture the mouse.
    static constexpr int32_t kTakeAndCapture = 4;
    // A window with this attribute takes every button-down, move and
    // button-up itself, without anyone being offered them.
    static constexpr uint32_t kWindowTakesMouse = 0x20;

    // The repeat timer is made here, aimed at the manager, not started.
    // The shape is recorded as 4 without being shown.
    KCursorManager();
    ~KCursorManager() override;

    void handleTimer(KTimer& timer) override;

    // --- singleton ---
    // create releases an older manager; destroy stops the manager's timers
    // first, since they hold it.
    static void createCursorManager();
    static void destroyCursorManager();
    // Error 18 with "KThing& KThingPtr::getObject() const" when none.
    static KCursorManager& getCursorManager();
    static bool hasCursorManager();

    // --- shape and visibility ---
    void setCursor(int32_t shape);
    int32_t getCursor() const { return currentCursor; }
    void pushCursor();
    void popCursor();
    void setCursorDelayed(int32_t shape, int32_t delayMs);
    void hideCursor();
    void showCursor();
    bool isCursorVisible() const { return cursorVisible; }

    // --- capture ---
    virtual void setCaptureLayer(KThing& layer);
    virtual void releaseCaptureLayer();
    // A second window asking while one holds the capture only ends it.
    virtual void setCaptureWindow(KThing& window);
    virtual void releaseCaptureWindow();
    void retrackMouse();
    bool hasCaptureLayer() const { return captureLayer.hasObject(); }
    KThing& getCaptureLayer() const { return captureLayer.getObject(); }
    bool getCaptureLayer(KThingPtr& P) const;
    bool hasCaptureWindow() const { return captureWindow.hasObject(); }
    KThing& getCaptureWindow() const { return captureWindow.getObject(); }
    bool getCaptureWindow(KThingPtr& P) const;
    int32_t getCaptureButton() const { return captureButton; }

    // --- window and layer under the pointer ---
    virtual void setTrackedLayer(KThing& layer);
    virtual void clearTrackedLayer();
    virtual void setTrackedWindow(KThing& window);
    virtual void clearTrackedWindow();
    bool hasTrackedLayer() const { return trackedLayer.hasObject(); }
    KThing& getTrackedLayer() const { return trackedLayer.getObject(); }
    bool getTrackedLayer(KThingPtr& P) const;
    bool hasTrackedWindow() const { return trackedWindow.hasObject(); }
    KThing& getTrackedWindow() const { return trackedWindow.getObject(); }
    bool getTrackedWindow(KThingPtr& P) const;

    // Screen coordinates.
    KWidePoint& getMousePosition() { return mousePosition; }
    // Window coordinates of the capturing button-down, and of the latest
    // move or still-down during the capture.
    KWidePoint& getMouseDownPosition() { return mouseDownPosition; }
    KWidePoint& getLastMousePosition() { return lastMousePosition; }

    // --- mouse repeat ---
    void startMouseRepeat();
    void stopMouseRepeat();
    KCursorManager& setRepeatDelay(int32_t ms);
    KCursorManager& setRepeatInterval(int32_t ms);
    const KWidePoint& getDragGrid() const { return dragGrid; }
    void setDragGrid(const KWidePoint& grid) { dragGrid = grid; }

    // --- routing; each answers the last handler's answer ---
    KEventReturn dispatchMouseEnter(KMouseEvent& event);
    KEventReturn dispatchMouseLeave(KMouseEvent& event);
    KEventReturn dispatchMouseDown(KMouseEvent& event);
    KEventReturn dispatchMouseMove(KMouseEvent& event);
    KEventReturn dispatchMouseStillDown(KMouseEvent& event);
    KEventReturn dispatchMouseUp(KMouseEvent& event);
    // The pointer's screen position, on every pass of the main loop; an
    // unchanged position does nothing.
    void trackMouse(const KWidePoint& screenPoint);

private:
    void cancelDelayedCursor();
    void sendTrackingEvent(int32_t type, KThing& window, KThing* layer);
    KEventReturn dispatchEnterOrLeave(KMouseEvent& event);

    KThingPtr captureLayer;
    KThingPtr captureWindow;
    KThingPtr trackedLayer;
    KThingPtr trackedWindow;
    bool cursorVisible = true;
    KWidePoint mousePosition;
    KWidePoint mouseDownPosition;
    KWidePoint lastMousePosition;
    KWidePoint dragGrid { 4, 4 };
    int32_t captureButton = 0;
    KTimerPtr repeatTimer;
    int32_t repeatDelay = 750;
    int32_t repeatInterval = 20;
    KBag cursorStack;
    int32_t currentCursor = 4;
    int32_t pendingCursor = 0;
    KTimerPtr delayedCursorTimer;
};

K_DECLARE_PTR(KCursorManager, KThingPtr);
