#pragma once

#include "core/KFlagSet.h"
#include "core/KWidePoint.h"
#include "kernel/KEvent.h"

#include <cstdint>

// A mouse event: the window it happened in, the layer and the element
// concerned (the event's target), the position in screen and in window
// coordinates, the modifiers, the click flags and the button (1 left,
// 2 right). Its dispatch hands it to the cursor manager's route for its
// type. A new one has no window, layer or element, positions (0, 0), no
// modifiers, its click flags false and button 1.
class KMouseEvent : public KEvent {
    K_DECLARE_CLASS(KMouseEvent)
public:
    enum Type : int32_t {
        Entered = 0,
        Left = 1,
        ButtonDown = 2,
        Moved = 3,
        StillDown = 4,
        ButtonUp = 5,
    };

    KMouseEvent();
    ~KMouseEvent() override;

    virtual void setWindow(KThing& window);
    virtual void resetWindow();
    // Error 18 through the pointer when there is none.
    KThing& getWindow() const { return window.getObject(); }
    bool hasWindow() const { return window.hasObject(); }

    virtual void setLayer(KThing& layer);
    virtual void resetLayer();
    KThing& getLayer() const { return layer.getObject(); }
    bool hasLayer() const { return layer.hasObject(); }

    // The target element is the event's target.
    void setElement(KThing& element) { setTarget(element); }

    void setGlobalPosition(const KWidePoint& point) { globalPosition = point; }
    const KWidePoint& getGlobalPosition() const { return globalPosition; }
    // Window coordinates.
    void setPosition(const KWidePoint& point) { position = point; }
    const KWidePoint& getPosition() const { return position; }

    KFlagSet& getModifiers() { return modifiers; }
    const KFlagSet& getModifiers() const { return modifiers; }
    void setButton(int32_t B) { button = B; }
    int32_t getButton() const { return button; }
    void setDoubleClick(bool B) { doubleClick = B; }
    bool isDoubleClick() const { return doubleClick; }
    // A double click that follows a double click.
    void setTripleClick(bool B) { tripleClick = B; }
    bool isTripleClick() const { return tripleClick; }

    // 1 at once while a system dialog is open. With a window and a cursor
    // manager, the manager's route for the type answers; otherwise the
    // application's hook for the type.
    KEventReturn dispatch() override;

private:
    KThingPtr window;
    KThingPtr layer;
    KWidePoint globalPosition;
    KWidePoint position;
    KFlagSet modifiers;
    bool doubleClick = false;
    bool tripleClick = false;
    int32_t button = 1;
};

K_DECLARE_PTR(KMouseEvent, KEventPtr);

// The application's hook for the event's type; 0 without an application.
KEventReturn offerMouseToApplication(KMouseEvent& event);
