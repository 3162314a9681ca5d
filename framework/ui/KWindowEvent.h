#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "kernel/KEvent.h"

#include <cstdint>

class KWindow;
class KWindowPtr;

// Something that happened to one window as a whole. Dispatching runs the
// framework's own handling (painting through the window's hook and layers,
// keeping the frame in step with the native window, closing or quitting,
// the active window and the keyboard focus) and offers the event to the
// window's hook, then to the application.
class KWindowEvent : public KEvent {
    K_DECLARE_CLASS(KWindowEvent)
public:
    enum Type : int32_t {
        Paint = 0,
        Update = 1,
        Moved = 2,
        Resized = 3,
        CloseRequest = 4,
        Activated = 5,
        Deactivated = 6,
    };

    KWindowEvent();
    KWindowEvent(int32_t type, KWindow& window);
    // Not available: each shows the notice and copies nothing.
    KWindowEvent(const KWindowEvent& other);
    KWindowEvent& operator=(const KWindowEvent& other);
    ~KWindowEvent() override;

    // 0 without a window or for an unknown type; otherwise the type's own
    // answer (non-zero: handled).
    KEventReturn dispatch() override;

    virtual void setWindow(KWindow& window);
    virtual void resetWindow();
    // Error 18 when there is none.
    KWindow& getWindow() const;
    bool hasWindow() const { return window.hasObject(); }
    // Empties P first; false when there is none.
    bool getWindow(KWindowPtr& P) const;

private:
    KEventReturn paint(KWindow& W);
    KEventReturn update(KWindow& W);
    KEventReturn movedOrResized(KWindow& W, bool resized);
    KEventReturn closeRequest(KWindow& W);
    KEventReturn activated(KWindow& W);
    KEventReturn deactivated(KWindow& W);
    // The window's hook first, then its layers bottom up until one draws.
    bool drawWindow(KWindow& W);

    KThingPtr window;
};

K_DECLARE_PTR(KWindowEvent, KEventPtr);
