/*
 * Maps the program's system colour numbers onto the active group of the Qt application's palette.
 * An index without a case gives 0, the same value as black, so a caller cannot tell the two apart.
 */
#include "platform/SystemColors.h"

#include "QtApplication.h"

#include <QApplication>
#include <QPalette>

namespace platform {

namespace {

    ColorRef toColorRef(const QColor& c)
    {
        return rgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    }

}

ColorRef getSystemColor(int32_t index)
{
    // The palette belongs to the QApplication, so that has to exist before it is read.
    ensureQtApplication();
    const QPalette palette = QApplication::palette();
    switch (index) {
    case kSysColorMenu:
        return toColorRef(palette.color(QPalette::Active, QPalette::Window));
    case kSysColorMenuText:
        return toColorRef(palette.color(QPalette::Active, QPalette::WindowText));
    case kSysColorHighlight:
        return toColorRef(palette.color(QPalette::Active, QPalette::Highlight));
    case kSysColorHighlightText:
        return toColorRef(palette.color(QPalette::Active, QPalette::HighlightedText));
    case kSysColorButtonFace:
        return toColorRef(palette.color(QPalette::Active, QPalette::Button));
    default:
        return 0;
    }
}

}
