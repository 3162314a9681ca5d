// The operations that change an image's picture in place. An image without
// a picture is left as it is by every one of them.
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "graphics/NativeImageWin32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void KImage::threshold(uint16_t Threshold)
{
    if (hasBitmap())
        thresholdImageWin32(*this, Threshold);
}

void KImage::thresholdAndSmooth(uint16_t Threshold)
{
    if (hasBitmap())
        thresholdAndSmoothImageWin32(*this, Threshold);
}

void KImage::makeGrey()
{
    if (hasBitmap())
        makeGreyImageWin32(*this);
}

void KImage::invert()
{
    if (!hasBitmap())
        return;
    KGraphicDevice& device = getGraphicDevice();
    device.saveState();
    device.setPenMode(1);
    device.paintRectangle(device.getBounds());
    device.restoreState();
}

namespace {

// Mirrors the picture through a temporary copy; the negative extent of the
// destination runs the other way.
void mirror(KImage& image, bool horizontally)
{
    const int16_t w = image.getSize().getWidth();
    const int16_t h = image.getSize().getHeight();
    KImage temporary;
    temporary.create(image.getSize());
    const KGraphicRectangle target = horizontally ? KGraphicRectangle(int16_t(w - 1), 0, int16_t(-w), h)
                                                  : KGraphicRectangle(0, int16_t(h - 1), w, int16_t(-h));
    image.getGraphicDevice().copyBits(temporary.getGraphicDevice(), target);
    temporary.draw(image.getGraphicDevice(), KGraphicPoint(0, 0));
}

// A quarter turn; the pixel (x, y) goes to the place turned gives it.
template <class Turn> void rotate(KImage& image, Turn turned)
{
    const int16_t w = image.getSize().getWidth();
    const int16_t h = image.getSize().getHeight();
    KImage temporary;
    temporary.create(KGraphicSize(h, w));
    KGraphicDevice& from = image.getGraphicDevice();
    KGraphicDevice& to = temporary.getGraphicDevice();
    for (int16_t y = 0; y < h; ++y)
        for (int16_t x = 0; x < w; ++x) {
            const KGraphicPoint p = turned(x, y, w, h);
            to.setPixel(p.getX(), p.getY(), from.getPixel(x, y));
        }
    image.create(KGraphicSize(h, w));
    temporary.draw(image.getGraphicDevice(), KGraphicPoint(0, 0));
}

void veil(KImage& image, double amount, KStandardColor colour)
{
    KAlphaImage temporary;
    temporary.create(image.getSize());
    temporary.setAlphaMode(1);
    temporary.setTransparency(1.0 - amount);
    const KGraphicRectangle whole(0, 0, image.getSize().getWidth(), image.getSize().getHeight());
    temporary.getGraphicDevice().paintRectangle(whole, KColor(colour));
    temporary.draw(image.getGraphicDevice(), whole);
}

}

void KImage::flipHorizontal()
{
    if (hasBitmap())
        mirror(*this, true);
}

void KImage::flipVertical()
{
    if (hasBitmap())
        mirror(*this, false);
}

void KImage::rotateClockwise()
{
    if (hasBitmap())
        rotate(*this,
            [](int16_t x, int16_t y, int16_t, int16_t h) { return KGraphicPoint(int16_t(h - 1 - y), x); });
}

void KImage::rotateCounterClockwise()
{
    if (hasBitmap())
        rotate(*this,
            [](int16_t x, int16_t y, int16_t w, int16_t) { return KGraphicPoint(y, int16_t(w - 1 - x)); });
}

void KImage::darken(double Amount)
{
    if (hasBitmap())
        veil(*this, Amount, kColorBlack);
}

void KImage::lighten(double Amount)
{
    if (hasBitmap())
        veil(*this, Amount, kColorWhite);
}

void KImage::adjustBrightnessContrast(double Brightness, double Contrast)
{
    if (!hasBitmap())
        return;
    // Worked in doubles, so that no value is out of range when it becomes an integer.
    double offset = std::trunc(Brightness * 65536.0);
    offset = offset != offset ? 0.0 : std::clamp(offset, -65536.0, 65536.0);
    double factor = Contrast + 1.0;
    if (factor == 0.0)
        factor = 0.01;
    auto adjust = [&](uint16_t c) {
        const double v = std::trunc((double(c) - 32768.0) * factor + 32768.0) + offset;
        if (!(v > 0.0))
            return uint16_t(0);
        return v >= 65535.0 ? uint16_t(65535) : uint16_t(v);
    };
    // A component is read as c * 256 and written back as its high byte, so
    // the change is one table of the 256 levels, applied row by row.
    uint8_t table[256];
    for (int c = 0; c < 256; ++c)
        table[c] = static_cast<uint8_t>(adjust(static_cast<uint16_t>(c << 8)) >> 8);
    mapComponentsImageWin32(*this, table);
}
