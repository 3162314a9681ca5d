/*
 * Draws what lies behind an actor's frame: first the backdrop that actorBackgroundMode selects, in
 * an area centred on the page, then two guide outlines around that area. The outlines come last
 * and do not depend on the mode, so an unknown mode or an absent picture still gets them.
 */
#include "app/editor/TumbalWindow.h"

#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KPattern.h"

namespace {

constexpr int16_t kAreaWidth = 320;
constexpr int16_t kAreaHeight = 240;
constexpr int16_t kDarkChequer = 14000;
constexpr int16_t kLightChequer = 14001;

}

void TumbalWindow::drawActorBackground(KGraphicDevice& Device, const KGraphicRectangle& Page)
{
    KGraphicRectangle area(0, 0, kAreaWidth, kAreaHeight);
    area.centerIn(Page);
    switch (actorBackgroundMode) {
    case 1:
    case 2: {
        // Made for this redraw only, as a custom picture would be.
        KPatternPtr tile(new KPattern());
        tile->createFromResource(actorBackgroundMode == 1 ? kDarkChequer : kLightChequer);
        Device.drawTiled(area, *tile);
        break;
    }
    case 3:
        if (hasActorBackgroundImage())
            Device.drawTiled(area, getActorBackgroundImage());
        break;
    case 4:
        if (hasActorBackgroundImage())
            getActorBackgroundImage().draw(Device, area);
        break;
    default:
        break;
    }
    Device.saveState();
    Device.setPenSize(2);
    KGraphicRectangle guide = area;
    guide.outset(2, 2);
    Device.frameRectangle(guide, KColor(kColorGreen));
    // Grows the rectangle already grown by 2, so the red outline lies 81 and 61 beyond the area.
    guide.outset(79, 59);
    Device.frameRectangle(guide, KColor(kColorRed));
    Device.restoreState();
}
