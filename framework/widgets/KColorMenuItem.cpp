/*
 * Paints one menu cell into the device of the pending draw request: a plain fill, or four quarters
 * for the special kinds, then a border and, for a highlighted or checked cell, nested rings. The
 * rectangle shrinks as the rings go inward, and drawing stops where no room is left.
 */
#include "widgets/KColorMenuItem.h"

#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicRectangle.h"

K_DEFINE_CLASS(KColorMenuItem)

namespace {

void paint(KGraphicDevice& D, int32_t x, int32_t y, int32_t w, int32_t h, KStandardColor c)
{
    if (w <= 0 || h <= 0)
        return;
    D.paintRectangle(KGraphicRectangle(static_cast<int16_t>(x), static_cast<int16_t>(y),
                         static_cast<int16_t>(w), static_cast<int16_t>(h)),
        KColor(c));
}

// Shrinks by one pixel on each side; false once nothing is left to draw.
bool shrink(KGraphicRectangle& R)
{
    if (R.getWidth() <= 2 || R.getHeight() <= 2)
        return false;
    R.inset(1, 1);
    return true;
}

}

KColorMenuItem::KColorMenuItem() = default;

KColorMenuItem::~KColorMenuItem() = default;

bool KColorMenuItem::doDrawItem(KMenuEvent&)
{
    KGraphicDevicePtr device;
    KGraphicRectangle R;
    // Without a device there is nothing to release. Past this point each path reaches
    // releaseDrawDevice, and even a cell too small to draw counts as drawn.
    if (!createDrawDevice(device, R))
        return false;
    KGraphicDevice& D = device.getObject();
    if (shrink(R)) {
        const int32_t x = R.getX();
        const int32_t y = R.getY();
        const int32_t w = R.getWidth();
        const int32_t h = R.getHeight();
        // The right and lower quarters take the odd pixel, so no gap is left: a width of 15 splits
        // into 7 and 8. A width of 1 gives a left half of 0, which paint skips.
        const int32_t hw = w / 2;
        const int32_t hh = h / 2;
        if (kind != InvisibleKind)
            D.paintRectangle(R, color);
        if (kind == OtherColorKind) {
            paint(D, x, y, hw, hh, kColorRed);
            paint(D, x + hw, y, w - hw, hh, kColorGreen);
            paint(D, x + hw, y + hh, w - hw, h - hh, kColorBlue);
            paint(D, x, y + hh, hw, h - hh, kColorWhite);
        } else if (kind == InvisibleKind) {
            paint(D, x, y, hw, hh, kColorWhite);
            paint(D, x + hw, y, w - hw, hh, kColorBlack);
            paint(D, x + hw, y + hh, w - hw, h - hh, kColorWhite);
            paint(D, x, y + hh, hw, h - hh, kColorBlack);
        }
        D.frameRectangle(R, KColor(kColorBlack));
        // Black, white and black rings keep the mark visible on light and dark colours alike.
        if (isHighlighted() || isChecked()) {
            D.frameRectangle(R, KColor(kColorBlack));
            if (shrink(R)) {
                D.frameRectangle(R, KColor(kColorWhite));
                if (shrink(R))
                    D.frameRectangle(R, KColor(kColorBlack));
            }
        }
    }
    releaseDrawDevice(device);
    return true;
}
