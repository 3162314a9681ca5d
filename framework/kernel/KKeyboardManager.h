#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "kernel/KEvent.h"

class KKeyEvent;

// The one object that knows which interactive element has the keyboard
// focus. It moves the focus, telling the old element that it lost it and
// the new one that it got it, and routes every key press: key filters, the
// focused element's layer, Tab traversal, a dialog's default and cancel
// buttons, the windows from front to back, and last the application.
// While an element has the focus the manager holds it. GUI thread only.
class KKeyboardManager : public KThing {
    K_DECLARE_CLASS(KKeyboardManager)
public:
    KKeyboardManager();
    // Clears the focus first, sending the focus-lost event.
    ~KKeyboardManager() override;

    // Each answers the result of the focus event it sends (0 when none).
    virtual KEventReturn setFocusElement(KThing& element);
    virtual KEventReturn clearFocus();

    // Error 18 through the pointer when none is focused.
    KThing& getFocusElement() const { return focusElement.getObject(); }
    bool hasFocusElement() const { return focusElement.hasObject(); }
    // Empties P first; false when none is focused.
    bool getFocusElement(KThingPtr& P) const;

    // The routes of key events of types 0, 1 and 2; true when handled.
    bool dispatchKeyEvent(KKeyEvent& event);
    bool dispatchFocusIn(KKeyEvent& event);
    bool dispatchFocusOut(KKeyEvent& event);

    // Filters are offered every key press before anyone else.
    // addKeyFilter answers true when the object is a filter already;
    // removeKeyFilter false when it is not one.
    bool addKeyFilter(KThing& filter);
    bool removeKeyFilter(KThing& filter);

private:
    bool dispatchFocusChange(KKeyEvent& event, bool gained);

    KThingPtr focusElement;
    KBag keyFilters;
};

K_DECLARE_PTR(KKeyboardManager, KThingPtr);

// The singleton. create makes a new manager (releasing an older one);
// release clears the focus and then lets the manager go.
void createKeyboardManager();
void releaseKeyboardManager();
// Error 18 with "KThing& KThingPtr::getObject() const" when there is none.
KKeyboardManager& getKeyboardManager();
bool hasKeyboardManager();
