#pragma once

// What the drag objects and the window's controls edit mode need of the
// controls: the link between a control and the drag object holding it, the
// frame with its native window, the disabling of a parent control while
// selected, the redraws, the decoration over a held control, and the
// wrapping of every visible top-level control in a drag object. Installed
// with the native controls; installing it again installs the same.
void installControlDragSupport();
