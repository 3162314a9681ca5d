#include "platform/Screen.h"

#include <QGuiApplication>
#include <QScreen>

#include "QtApplication.h"

namespace platform {

namespace {

QScreen* screen()
{
    ensureQtApplication();
    return QGuiApplication::primaryScreen();
}

}

int32_t getScreenWidth()
{
    QScreen* s = screen();
    return s ? s->geometry().width() : 0;
}

int32_t getScreenHeight()
{
    QScreen* s = screen();
    return s ? s->geometry().height() : 0;
}

int32_t getScreenDepth()
{
    QScreen* s = screen();
    return s ? s->depth() : 0;
}

int32_t getLogPixelsX()
{
    QScreen* s = screen();
    return s ? static_cast<int32_t>(s->logicalDotsPerInchX() + 0.5) : 96;
}

int32_t getLogPixelsY()
{
    QScreen* s = screen();
    return s ? static_cast<int32_t>(s->logicalDotsPerInchY() + 0.5) : 96;
}

}
