/*
 * Keeps the one pointer through which kernel code such as the keyboard manager reaches the window
 * layer, and falls back to a built-in object while it is null. The base methods answer null, false
 * or 0 and leave points and events untouched, so a caller needs no test for a missing window
 * layer, and a derived routing overrides just what it can answer. Both statics are plain and carry
 * no lock.
 */
#include "kernel/KInputRouting.h"

namespace {

KInputRouting defaultRouting;
KInputRouting* installed = nullptr;

}

// Just the address is kept, so the routing must stay alive until another one or null is set here.
void setInputRouting(KInputRouting* routing) { installed = routing; }

KInputRouting& getInputRouting() { return installed ? *installed : defaultRouting; }

KThing* KInputRouting::getLayerOf(KThing&) { return nullptr; }
bool KInputRouting::isLayer(KThing&) { return false; }
KThing* KInputRouting::getWindowOf(KThing&) { return nullptr; }
bool KInputRouting::hitTest(KThing&, const KWidePoint&) { return false; }
platform::WindowHandle KInputRouting::getControlNativeWindow(KThing&) { return nullptr; }
// 0 means not taken, so without a window layer no mouse event is claimed or captured.
int32_t KInputRouting::offerMouse(KThing&, KMouseEvent&) { return 0; }
bool KInputRouting::offerKey(KThing&, KKeyEvent&) { return false; }
uint32_t KInputRouting::getWindowFlags(KThing&) { return 0; }
void KInputRouting::globalToLocal(KThing&, KWidePoint&) { }
void KInputRouting::localToGlobal(KThing&, KWidePoint&) { }
bool KInputRouting::boundsContain(KThing&, const KWidePoint&) { return false; }
int32_t KInputRouting::getLayerCount(KThing&) { return 0; }
KThing* KInputRouting::getLayerAt(KThing&, int32_t) { return nullptr; }
KThing* KInputRouting::findLayerAt(KThing&, const KWidePoint&) { return nullptr; }
platform::WindowHandle KInputRouting::getNativeWindow(KThing&) { return nullptr; }
void KInputRouting::setFocusElement(KThing&, KThing&) { }
void KInputRouting::focusNextElement(KThing&) { }
void KInputRouting::focusPreviousElement(KThing&) { }
bool KInputRouting::isDialog(KThing&) { return false; }
KThing* KInputRouting::getDefaultButton(KThing&) { return nullptr; }
KThing* KInputRouting::getCancelButton(KThing&) { return nullptr; }
int32_t KInputRouting::pressButton(KThing&) { return 0; }
bool KInputRouting::isMinimized(KThing&) { return false; }
void KInputRouting::restore(KThing&) { }
KThing* KInputRouting::findWindowAt(const KWidePoint&) { return nullptr; }
KThing* KInputRouting::getFrontWindow() { return nullptr; }
KThing* KInputRouting::getWindowBelow(KThing&) { return nullptr; }
