/*
 * Clears the window's style flags and sizes it to the screen, measured once at construction.
 */
#include "widgets/KFullScreenWindow.h"

#include "kernel/KNativeDisplay.h"

K_DEFINE_CLASS(KFullScreenWindow)

KFullScreenWindow::KFullScreenWindow()
{
    getStyleFlags().resetAll();
    setFrameRectangle(KGraphicRectangle(0, 0, int16_t(knsGetScreenWidth()), int16_t(knsGetScreenHeight())));
}

KFullScreenWindow::~KFullScreenWindow() = default;
