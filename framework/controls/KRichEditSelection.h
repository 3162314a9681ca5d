#pragma once

#include "platform/Window.h"

// The selection of a native "RichEdit20A" window, in character indices,
// for the text controls made over that class. Without a window neither
// does anything.
class KRichEditSelection {
public:
    static void set(platform::WindowHandle h, long Start, long End);
    // Start and End stay as they are without a window.
    static void get(platform::WindowHandle h, long& Start, long& End);
};
