/*
 * Puts four element classes into the framework's class rows by name, hands the window class a
 * function that makes its top layer, and sets up the drag-object window class.
 */
#include "ui/KElementClassBinding.h"

#include "kernel/KFrameworkRegistration.h"
#include "ui/KDragObject.h"
#include "ui/KDragObjectWindowWin32.h"
#include "ui/KDragObjectsLayer.h"
#include "ui/KInteractiveElement.h"
#include "ui/KLayer.h"
#include "ui/KWindow.h"

namespace {

// Each call gives a new heap object.
KLayer* makeDragObjectsLayer() { return new KDragObjectsLayer(); }

}

void bindElementClasses()
{
    bindFrameworkClass("KInteractiveElement", &KInteractiveElement::registerClass);
    bindFrameworkClass("KLayer", &KLayer::registerClass);
    bindFrameworkClass("KDragObject", &KDragObject::registerClass);
    bindFrameworkClass("KDragObjectsLayer", &KDragObjectsLayer::registerClass);
    // Every window's top layer is a real drag-objects layer.
    KWindow::setDragObjectsLayerMaker(&makeDragObjectsLayer);
    installDragObjectWindowWin32();
}
