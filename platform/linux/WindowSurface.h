#pragma once

#include <functional>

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

// A class whose windows are Qt widgets of their own kind (buttons, edit
// fields): the factory makes the widget inside the parent widget (null for
// a top-level window); the window destroys it. Its mouse, key, wheel and
// paint events are sent to the window's procedure as they arrive, not
// queued, and a message that reaches defaultWindowProc is left to the
// widget's own handling. The backing image is there for procedures that
// paint the window themselves (between beginPaint and endPaint inside the
// WM_PAINT); it is shown instead of the widget's own drawing then. Mouse
// input while another window holds the capture goes to that window.
using WidgetFactory = std::function<QWidget*(WindowHandle window, QWidget* parent)>;
bool registerWidgetClass(const WindowClassInfo& info, WidgetFactory factory);

}
