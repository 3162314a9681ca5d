#pragma once

#include "platform/Window.h"

class QImage;
class QRegion;
class QRect;
class QWidget;

// The Qt side of a native window, for the other backends in this folder
// (the drawing device, native controls). Not for code above platform/.
namespace platform::qt {

// The image the window draws into; its widget shows it. Null for no window.
// Format_RGB32, the size of the client area; it is replaced (and the old
// pointer invalid) when the window's size changes.
QImage* windowImage(WindowHandle window);

// Between beginPaint and endPaint: the area being painted, to clip to.
// Null outside a paint.
const QRegion* windowPaintRegion(WindowHandle window);

// Drawing outside a paint (a window's own device context): the changed
// pixels are shown.
void windowImageChanged(WindowHandle window, const QRect& rect);

QWidget* windowWidget(WindowHandle window);
// The window a widget belongs to: the widget itself or its nearest ancestor
// that is a native window; null when none.
WindowHandle windowFromWidget(const QWidget* widget);

}
