#pragma once

class KWindow;

// For the start benchmarks: at every loop pass asks Shown for the window
// whose first paint is awaited (none while it is not ready), and once that
// window has no area left to paint tells the steady clock's time on the
// standard error ("<Label> ns N") and quits with exit code 0.
using ShownWindow = KWindow* (*)();
void startFirstPaintReport(const char* Label, ShownWindow Shown);
