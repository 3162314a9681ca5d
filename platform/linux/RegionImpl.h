/*
 * Stores a region as a QRegion and converts half-open rectangles.
 */
#pragma once

#include "platform/Region.h"

#include <QRegion>

namespace platform {

struct Region::Impl {
    QRegion area;
};

inline QRect toQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

}
