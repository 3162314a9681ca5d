#pragma once

#include "graphics/KGraphicRectangle.h"

class KWindow;

// Where a dialog or palette opens: on the screen, over the window it
// belongs to. GUI thread only.
class KScreenFit {
public:
    // Left and top not negative, right and bottom within the screen.
    static bool liesOnScreen(const KGraphicRectangle& R);
    // The window's frame centred on the screen (where the main window
    // stands) when First or when the frame does not lie on the screen.
    static void placeDialog(KWindow& W, bool First);
    // The window's frame moved by Offset from Owner's top-left corner, then
    // pulled onto the screen as far as it fits.
    static void placeOver(KWindow& W, const KWindow& Owner, const KGraphicPoint& Offset);
};
