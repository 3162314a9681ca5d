#pragma once

#include "kernel/KEvent.h"
#include "ui/KWindowInputRouting.h"

class KActionEvent;

// The share of the kernel's input routing that elements, layers and a
// window's contents answer: the layer of an element and the window of a
// layer, the layers' hit tests and hooks, the layer under a point and the
// window's focus moves. Windows as such are answered by the window
// routing this derives from; the hooks pass everything that is no layer
// on to it.
class KUiElementRouting : public KWindowInputRouting {
public:
    KThing* getLayerOf(KThing& element) override;
    bool isLayer(KThing& object) override;
    KThing* getWindowOf(KThing& layer) override;
    bool hitTest(KThing& layer, const KWidePoint& point) override;
    // A control's own native window; an element drawn on its window's
    // canvas answers the window's native window.
    platform::WindowHandle getControlNativeWindow(KThing& element) override;

    // Layers here; anything else goes to the window routing.
    int32_t offerMouse(KThing& layerOrWindow, KMouseEvent& event) override;
    bool offerKey(KThing& layerOrWindow, KKeyEvent& event) override;

    KThing* findLayerAt(KThing& window, const KWidePoint& point) override;
    void setFocusElement(KThing& window, KThing& element) override;
    void focusNextElement(KThing& window) override;
    void focusPreviousElement(KThing& window) override;
};

// The climb of an action event: the element, its parents, the outermost
// element's layer, then the layer's window; the first non-zero answer, or 0.
KEventReturn routeActionToElement(KActionEvent& event, KThing& element);

// Installs the element routing (replacing the window routing alone, which
// lacks the element answers) and the action route above. The program calls
// it once at start-up, before events flow; calling it again changes nothing.
void installElementRouting();
