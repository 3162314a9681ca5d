#pragma once

#include "core/KFlagSet.h"
#include "core/KWidePoint.h"
#include "kernel/KEvent.h"

#include <cstdint>

// A mouse event: the window it happened in, the layer and the element
// concerned, the position in screen and in window coordinates, the
// modifiers, whether a button is down, the click flags and the button
// (1 left, 2 right, 0 none). Its dispatch hands it to the cursor manager's
// route for its type. A new one has no window, layer or element, positions
// (0, 0), no modifiers, its three flags false and button 1.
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
    // Takes the positions, the button-down and double-click flags, the
    // window (when the other has one), the modifiers and the button. Type,
    // time, native data, layer, element and the triple-click flag stay as
    // in a new event.
    KMouseEvent(const KMouseEvent& other);
    // Takes the event part, the positions, the two flags and the window
    // (when the other has one), and adds the other's modifiers to its own;
    // layer, element, triple-click flag and button stay.
    KMouseEvent& operator=(const KMouseEvent& other);
    ~KMouseEvent() override;

    virtual void setWindow(KThing& window);
    virtual void resetWindow();
    // Error 18 through the pointer when there is none.
    KThing& getWindow() const { return window.getObject(); }
    bool hasWindow() const { return window.hasObject(); }
    // Empties P first; false when there is none.
    bool getWindow(KThingPtr& P) const;

    virtual void setLayer(KThing& layer);
    virtual void resetLayer();
    KThing& getLayer() const { return layer.getObject(); }
    bool hasLayer() const { return layer.hasObject(); }
    bool getLayer(KThingPtr& P) const;

    // The element entered or left.
    virtual void setTargetElement(KThing& element);
    virtual void resetTargetElement();
    KThing& getTargetElement() const { return element.getObject(); }
    bool hasTargetElement() const { return element.hasObject(); }
    bool getTargetElement(KThingPtr& P) const;
    void setElement(KThing& object) { setTargetElement(object); }

    void setGlobalPosition(const KWidePoint& point) { globalPosition = point; }
    const KWidePoint& getGlobalPosition() const { return globalPosition; }
    // Window coordinates.
    void setPosition(const KWidePoint& point) { position = point; }
    const KWidePoint& getPosition() const { return position; }

    KFlagSet& getModifiers() { return modifiers; }
    const KFlagSet& getModifiers() const { return modifiers; }
    void setButton(int32_t B) { button = B; }
    int32_t getButton() const { return button; }
    // Set on a button-down and on a move while a captured button is held.
    void setButtonDown(bool B) { buttonDown = B; }
    void resetButtonDown() { buttonDown = false; }
    bool isButtonDown() const { return buttonDown; }
    void setDoubleClick(bool B) { doubleClick = B; }
    void resetDoubleClick() { doubleClick = false; }
    bool isDoubleClick() const { return doubleClick; }
    // A double click that follows a double click.
    void setTripleClick(bool B) { tripleClick = B; }
    void resetTripleClick() { tripleClick = false; }
    bool isTripleClick() const { return tripleClick; }

    // 1 at once while a system dialog is open; 0 without a window or for a
    // type above 5. With a cursor manager, its route for the type answers;
    // otherwise the application's hook for the type.
    KEventReturn dispatch() override;

private:
    KThingPtr window;
    KThingPtr layer;
    KThingPtr element;
    KWidePoint globalPosition;
    KWidePoint position;
    KFlagSet modifiers;
    bool buttonDown = false;
    bool doubleClick = false;
    bool tripleClick = false;
    int32_t button = 1;
};

K_DECLARE_PTR(KMouseEvent, KEventPtr);

// The application's hook for the event's type; 0 without an application.
KEventReturn offerMouseToApplication(KMouseEvent& event);
