#pragma once

#include "platform/GraphicDevice.h"
#include "platform/linux/BitmapImpl.h"

#include <QRegion>

#include <vector>

namespace platform {

struct PathFigure {
    std::vector<Point> points;
    bool closed = false;
};

struct DeviceContext::Impl {
    DeviceKind kind = DeviceKind::Memory;
    bool hasCaps = false;
    DeviceCaps caps;
    Bitmap* surface = nullptr;
    WindowHandle window = nullptr;
    mutable Bitmap::Impl windowView; // the window's backing image, looked up per call
    std::unique_ptr<Bitmap> ownBitmap; // a memory device's 1x1 monochrome bitmap

    Pen pen;
    Brush brush;
    Font font;
    ColorRef textColor = 0;
    ColorRef bkColor = 0x00FFFFFF;
    BkMode bkMode = BkMode::Opaque;
    int rop2 = kR2CopyPen;
    int stretchMode = kBlackOnWhite;
    PolyFillMode polyFillMode = PolyFillMode::Alternate;
    uint32_t textAlign = 0;
    Point position;
    int32_t justifyExtra = 0;
    int32_t justifyBreaks = 0;

    bool hasClip = false;
    QRegion clip;

    bool pathOpen = false;
    bool pathReady = false;
    std::vector<PathFigure> path;

    Bitmap::Impl* pixels() const;
    QRect surfaceRect() const;
    // The pixels a drawing call may change: the surface, cut to the clip region.
    QRegion drawable() const;
    // The same when it is one rectangle (perhaps empty), found without
    // building a region; false when it is more than one.
    bool drawableRect(QRect& out) const;
    void bitmapGone(Bitmap* bitmap);
};

}
