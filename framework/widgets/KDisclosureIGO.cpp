/*
 * Keeps an open or closed flag and paints it as a triangle. A PressEnded action flips the flag in
 * handleAction and invalidates the object, and the next draw picks the shape from the flag and the
 * colour from the interaction state. The three draw forms all end in the one that takes a
 * destination rectangle.
 */
#include "widgets/KDisclosureIGO.h"

#include "graphics/KColor.h"
#include "graphics/KGraphicRegion.h"
#include "kernel/KActionEvent.h"

K_DEFINE_CLASS(KDisclosureIGO)

KDisclosureIGO::KDisclosureIGO()
{
    getActionKinds().removeAll();
    getActionKinds().add(PressEnded);
}

KDisclosureIGO::~KDisclosureIGO() = default;

bool KDisclosureIGO::handleAction(KActionEvent& event)
{
    if (event.getType() == PressEnded) {
        open = open == 0 ? 1 : 0;
        // Without this the old triangle would stay on screen until something else caused a
        // repaint.
        invalidateRect(KWideRectangle(0, 0, getSize().getWidth(), getSize().getHeight()));
    }
    return false;
}

void KDisclosureIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst)
{
    // Paired with restoreState below, so the colour set here does not leak into later drawing.
    Dev.saveState();
    switch (getState()) {
    case Normal:
        Dev.setForeColor(KColor(kColorMiddleGrey));
        break;
    case Rollover:
        Dev.setForeColor(KColor(kColorDarkGrey));
        break;
    case Pressed:
        Dev.setForeColor(KColor(kColorBlack));
        break;
    case Disabled:
        Dev.setForeColor(KColor(kColorLightGrey));
        break;
    default:
        break;
    }
    KGraphicRegion triangle;
    triangle.removeAllPoints();
    if (open == 0) {
        // In a 16 x 16 destination at 0,0 the 4 x 8 box lands at 6,4, giving the points 6,4, 10,8
        // and 6,12. The last point repeats the first to close the outline.
        KGraphicRectangle T(0, 0, 4, 8);
        T.centerIn(Dst);
        const int16_t x = T.getX(), y = T.getY();
        triangle.addPoint(x, y);
        triangle.addPoint(int16_t(x + 4), int16_t(y + 4));
        triangle.addPoint(x, int16_t(y + 8));
        triangle.addPoint(x, y);
    } else {
        KGraphicRectangle T(0, 0, 8, 4);
        T.centerIn(Dst);
        const int16_t x = T.getX(), y = T.getY();
        triangle.addPoint(x, y);
        triangle.addPoint(int16_t(x + 8), y);
        triangle.addPoint(int16_t(x + 4), int16_t(y + 4));
        triangle.addPoint(x, y);
    }
    triangle.createPolygonRegion();
    Dev.paintRegion(triangle);
    Dev.restoreState();
}

void KDisclosureIGO::draw(KGraphicDevice& Dev, const KGraphicRectangle&, const KGraphicRectangle& Dst) { draw(Dev, Dst); }

void KDisclosureIGO::draw(KGraphicDevice& Dev, const KGraphicPoint& At)
{
    // An 8 x 8 square holds both the 4 x 8 and the 8 x 4 shape.
    draw(Dev, KGraphicRectangle(At.getX(), At.getY(), 8, 8));
}
