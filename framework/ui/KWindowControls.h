#pragma once

#include "platform/Window.h"

#include <cstdint>

class KBag;
class KGraphicPoint;
class KInteractiveElement;
class KInteractiveElementPtr;
class KWindow;

// What a window forwards to its controls layer. The controls, which lie in
// the layer above, install their answers when they are bound; until then a
// window reaches no controls. Controls are passed as the elements they
// are; points are in the window's client coordinates.
class KWindowControls {
public:
    virtual ~KWindowControls() = default;

    virtual void addControl(KWindow& W, KInteractiveElement& Control) = 0;
    virtual void removeControl(KWindow& W, KInteractiveElement& Control) = 0;
    virtual void bringControlToFront(KWindow& W, KInteractiveElement& Control) = 0;
    virtual bool containsControl(const KWindow& W, const KInteractiveElement& Control) = 0;
    // Each empties Out first.
    virtual bool findControl(const KWindow& W, const KGraphicPoint& P, KInteractiveElementPtr& Out) = 0;
    virtual bool findControl(const KWindow& W, int32_t ID, KInteractiveElementPtr& Out) = 0;
    // Error 18 when there is none.
    virtual KInteractiveElement& getControl(const KWindow& W, const KGraphicPoint& P) = 0;
    virtual KInteractiveElement& getControl(const KWindow& W, int32_t ID) = 0;
    // The top-level controls; error 18 when the window has no controls layer.
    virtual KBag& getControls(const KWindow& W) = 0;
    // The native window of a control that has one, else null.
    virtual platform::WindowHandle getNativeWindow(const KInteractiveElement& Control) = 0;
};
