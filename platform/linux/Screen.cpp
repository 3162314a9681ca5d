/*
 * Answers size, depth and DPI queries from Qt's primary screen. Width and height first take a
 * presented display mode, then a test size, then the real geometry. Depth and DPI ignore both
 * overrides. Without a screen, sizes and depth are 0 and DPI is 96.
 */
#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "QtApplication.h"
#include "platform/DisplayModes.h"

namespace platform {

namespace {

QScreen* screen()
{
    ensureQtApplication();
    return QGuiApplication::primaryScreen();
}

int32_t testWidth = 0;
int32_t testHeight = 0;

}

void setScreenSizeForTest(int32_t width, int32_t height)
{
    // Both sides must be positive to take effect: (800, 0) stores 0 and 0, which brings back the
    // real geometry.
    testWidth = width > 0 && height > 0 ? width : 0;
    testHeight = width > 0 && height > 0 ? height : 0;
}

int32_t getRealScreenWidth()
{
    if (testWidth > 0)
        return testWidth;
    QScreen* s = screen();
    return s ? s->geometry().width() : 0;
}

int32_t getRealScreenHeight()
{
    if (testHeight > 0)
        return testHeight;
    QScreen* s = screen();
    return s ? s->geometry().height() : 0;
}

// A presented mode is the screen the program sees.
int32_t getScreenWidth()
{
    DisplayMode mode;
    return getPresentedDisplayMode(mode) ? mode.width : getRealScreenWidth();
}

int32_t getScreenHeight()
{
    DisplayMode mode;
    return getPresentedDisplayMode(mode) ? mode.height : getRealScreenHeight();
}

int32_t getScreenDepth()
{
    QScreen* s = screen();
    return s ? s->depth() : 0;
}

int32_t getLogPixelsX()
{
    QScreen* s = screen();
    // Adding 0.5 before the truncating cast rounds to nearest, so 95.6 gives 96.
    return s ? static_cast<int32_t>(s->logicalDotsPerInchX() + 0.5) : 96;
}

int32_t getLogPixelsY()
{
    QScreen* s = screen();
    return s ? static_cast<int32_t>(s->logicalDotsPerInchY() + 0.5) : 96;
}

}
