#pragma once

#include <QMargins>

class QWidget;

// The decorations the desktop puts around a top-level window. The window
// manager frames a window only once it is shown, in its own time, yet the
// program places windows by their outer frames before that. So the manager
// is asked, once, for the decorations it would give a plain window and a
// window of a fixed size (windows of our own that are never shown, so that
// no widget sees the answers), and until a window is framed the answer for
// its kind stands in.
namespace platform::detail {

void askDesktopFrame();
// False when nothing is known (no window manager, not on X11, no
// decorations for this widget).
bool expectedDesktopFrame(const QWidget& topLevel, QMargins& margins);
// Asks the desktop to frame the window with its border and no title bar,
// which Qt's own window flags cannot say. Nothing off X11.
void askBorderOnly(QWidget& topLevel);
// A window whose flags ask for the border alone.
bool isBorderOnly(const QWidget& topLevel);
// Tells the desktop again which window the shown top-level window Owned
// is kept above. A desktop links an owned window to its owner only when it
// finds the owner shown, so a window shown before its owner is told again
// once the owner is. Nothing off X11 or without an owner.
void renewOwnerLink(QWidget& owned);

}
