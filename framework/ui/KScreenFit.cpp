/*
 * Tests and corrects window positions against the screen size. Both placing methods work on the
 * frame rectangle and move the window without resizing it.
 */
#include "ui/KScreenFit.h"

#include "kernel/KNativeDisplay.h"
#include "ui/KWindow.h"

#include <algorithm>

bool KScreenFit::liesOnScreen(const KGraphicRectangle& R)
{
    return R.getX() >= 0 && R.getY() >= 0 && R.getX() + R.getWidth() <= knsGetScreenWidth()
        && R.getY() + R.getHeight() <= knsGetScreenHeight();
}

void KScreenFit::placeDialog(KWindow& W, bool First)
{
    if (First || !liesOnScreen(W.getFrameRectangle()))
        W.centerOnScreen();
}

void KScreenFit::placeOver(KWindow& W, const KWindow& Owner, const KGraphicPoint& Offset)
{
    const KGraphicRectangle owner = Owner.getFrameRectangle();
    const KGraphicRectangle frame = W.getFrameRectangle();
    // On a screen 1920 wide, a frame 300 wide may start at 1620 at most. For a frame 2000 wide the
    // limit is 0, not -80, since clamp needs its upper bound not below its lower.
    const int32_t right = std::max<int32_t>(knsGetScreenWidth() - frame.getWidth(), 0);
    const int32_t bottom = std::max<int32_t>(knsGetScreenHeight() - frame.getHeight(), 0);
    const int32_t x = std::clamp<int32_t>(owner.getX() + Offset.getX(), 0, right);
    const int32_t y = std::clamp<int32_t>(owner.getY() + Offset.getY(), 0, bottom);
    W.moveTo(KGraphicPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)));
}
