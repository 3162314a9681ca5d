#pragma once

#include <cstdint>
#include <string>

#include "platform/Window.h"

// Balloon tips: a text shown while the pointer rests over an area of a
// window. A tip lives until it is destroyed or its window goes away.
namespace platform {

using ToolTipHandle = struct ToolTipTag*;

// The area is in the owner's client pixels; the text is cp1252. Null for no
// window.
ToolTipHandle createToolTip(WindowHandle owner, const NativeRect& area, const std::string& cp1252Text);
// A null or unknown handle does nothing.
void destroyToolTip(ToolTipHandle tip);

// The text the window's tips show at a client point (the latest tip made
// wins where areas overlap); false when no tip covers it.
bool toolTipTextAt(WindowHandle owner, NativePoint clientPoint, std::string& cp1252Text);

}
