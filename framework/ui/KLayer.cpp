/*
 * Gives a window layer its neutral behaviour: the event, hit-test and drawing hooks decline, so a
 * subclass overrides just what it handles. The working part is the link to the window, which
 * setWindow fills and resetWindow empties. getBounds and both getWindow forms read it through
 * getWindowPointer, so a layer outside a window has an empty rectangle.
 */
#include "ui/KLayer.h"

#include "core/KBag.h"
#include "core/KPlaceholder.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "ui/KWindow.h"

K_DEFINE_CLASS(KLayer)

KLayer::KLayer() = default;

// A copy stands in no window yet.
KLayer::KLayer(const KLayer& other)
    : KInteractiveElement(other)
{
}

KLayer::~KLayer() = default;

bool KLayer::handleAction(KActionEvent&) { return false; }

bool KLayer::handleKeyEvent(KKeyEvent&) { return false; }

bool KLayer::handleFocusIn(KKeyEvent&) { return false; }

bool KLayer::handleFocusOut(KKeyEvent&) { return false; }

// Without this override the base version would look for a parent or layer of the layer itself.
void KLayer::invalidateRect(const KWideRectangle&) { }

void KLayer::setWindow(KWindow& W) { window.setNativePtr(W); }

void KLayer::resetWindow() { window.resetNativePtr(); }

bool KLayer::hitTest(const KGraphicPoint&) { return false; }

KLayer& KLayer::asLayer() { return *this; }

void KLayer::collectFocusable(KBag&) { }

KGraphicRectangle KLayer::getBounds() const
{
    if (KWindow* W = getWindowPointer())
        return W->getBounds();
    return KGraphicRectangle(0, 0, 0, 0);
}

int32_t KLayer::mouseEntered(KMouseEvent&) { return NotHandled; }

int32_t KLayer::mouseExited(KMouseEvent&) { return NotHandled; }

int32_t KLayer::mouseDown(KMouseEvent&) { return NotHandled; }

int32_t KLayer::mouseDrag(KMouseEvent&) { return NotHandled; }

int32_t KLayer::mouseStillDown(KMouseEvent&) { return NotHandled; }

int32_t KLayer::mouseUp(KMouseEvent&) { return NotHandled; }

bool KLayer::draw(KWindowEvent&) { return false; }

KWindow& KLayer::getWindow() const
{
    if (KWindow* W = getWindowPointer())
        return *W;
    window.getNativePtr(); // reports the missing window
    return placeholderOf<KWindow>();
}

bool KLayer::getWindow(KWindowPtr& P) const
{
    P.releaseObject();
    KWindow* W = getWindowPointer();
    if (!W)
        return false;
    P.setObject(W);
    return true;
}

// The cast is unchecked; it holds because setWindow accepts nothing but a KWindow.
KWindow* KLayer::getWindowPointer() const
{
    KThing* object = nullptr;
    window.isValid(&object);
    return static_cast<KWindow*>(object);
}
