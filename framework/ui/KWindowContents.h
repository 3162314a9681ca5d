#pragma once

class KWindow;

// Wrapping every visible control of a window in a drag object, and taking
// the drag objects away again, belongs to the drag objects and the
// controls, which lie beside or above the window; they install it here.
// Without it the controls edit mode only switches and redraws the window.
using KControlsEditStep = void (*)(KWindow& W);
void setControlsEditSteps(KControlsEditStep Begin, KControlsEditStep End);
