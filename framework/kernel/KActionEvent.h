#pragma once

#include "kernel/KEvent.h"

// An interactive element was operated; the type is the action kind, 1 to 4
// (4 after construction), the target the element.
class KActionEvent : public KEvent {
    K_DECLARE_CLASS(KActionEvent)
public:
    KActionEvent();
    KActionEvent(const KActionEvent& other);
    ~KActionEvent() override;

    // Tells the application first, then climbs from the target element
    // through its parents to the outermost element's layer and its window,
    // and ends at KApplication::doAction. A target that is no interactive
    // element takes the base route.
    KEventReturn dispatch() override;

    // The element chain (the element, its parents, their layer and window)
    // belongs to the window layer, which installs it here; it answers the
    // first non-zero answer of the chain, or 0.
    using ElementRoute = KEventReturn (*)(KActionEvent& event, KThing& element);
    static void setElementRoute(ElementRoute route);
};

K_DECLARE_PTR(KActionEvent, KEventPtr);
