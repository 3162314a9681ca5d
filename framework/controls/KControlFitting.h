#pragma once

#include "graphics/KGraphicRectangle.h"

#include <cstdint>
#include <vector>

class KBag;
class KControl;
class KWindow;

// Translated texts are wider than the frames a layout was drawn for: a
// control grows until its text shows whole in its own font, and what lies
// beside it makes room. What lay to the right of a grown control, level
// with it, moves right by as much; labelled compounds stacked in a column
// widen their label columns alike; a parent grows to hold its children, and
// a dialog widens to hold its controls and its title, its standard buttons
// staying at its right edge. A layout whose texts fit is left as it is.
// Needs the native controls, so it runs on an open window. GUI thread only.
class KControlFitting {
public:
    // Fits each control of Siblings in turn (all of one parent), making
    // room beside it; whether any frame changed.
    static bool fitAmong(KBag& Siblings);
    // A parent's children fitted, then the parent grown so that each ends
    // at least Margin inside its right edge; whether the parent grew.
    static bool fitChildren(KControl& Parent, int16_t Margin);
    // The window's top-level controls, then the window itself.
    static void fitWindow(KWindow& W);
    // One control added to an open window: it alone is fitted.
    static void fitAdded(KWindow& W, KControl& C);

private:
    // Grows C and moves its neighbours; whether C's frame changed.
    static bool fitOne(KBag& Siblings, KControl& C);
    // What stood right of C's frame Before moves right by C's growth.
    static void makeRoom(KBag& Siblings, const KControl& C, const KGraphicRectangle& Before);
    static std::vector<KGraphicRectangle> framesOf(const KBag& Controls);
    // Wide enough for what the fitting moved, with the margins the dialog
    // placed them at, and for the title.
    static void widenToHold(KWindow& W, const std::vector<KGraphicRectangle>& Before);
};
