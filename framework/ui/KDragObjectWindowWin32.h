#pragma once

#include "platform/Window.h"

#include <cstdint>

class KDragObject;

// A bordered topmost child window showing one drag object, in the native
// window of the drag object's window at its bounds; its "KDragObjectPtr"
// property names the object (not counted). Null when the object has no
// window, its window no native window, or the creation fails.
platform::WindowHandle createDragObjectWindowWin32(KDragObject& D);
// Clears the property and destroys the window; null does nothing.
void destroyDragObjectWindowWin32(platform::WindowHandle window);
// The messages of such a window: it paints nothing and erases nothing.
platform::LResult handleDragObjectWindowMessageWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);
// Makes the drag-object window class's procedure use the handler above.
void installDragObjectWindowWin32();

inline constexpr const char* kDragObjectPropertyName = "KDragObjectPtr";
