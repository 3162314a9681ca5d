#pragma once

// Elements whose thumbnails a test can tell apart by colour, and the
// colours read back from a picture.
#include "MainWindowFixture.h"

#include "app/tape/Stroke.h"
#include "app/tape/WipeOut.h"
#include "graphics/KGraphicDevice.h"

#include <array>

namespace previewtest {

using Rgb = std::array<int, 3>;
constexpr Rgb kRed { 255, 0, 0 };
constexpr Rgb kGreen { 0, 255, 0 };
constexpr Rgb kBlue { 0, 0, 255 };

inline KColor colorOf(const Rgb& C)
{
    return KColor(uint16_t(C[0] * 257), uint16_t(C[1] * 257), uint16_t(C[2] * 257));
}

inline Rgb colorAt(KImage& Image, int16_t X, int16_t Y)
{
    return mainwindowtest::screenColor(Image.getGraphicDevice().getPixel(X, Y));
}

// A page transition to a new page of that colour.
inline TapeObjectPtr newPage(const Rgb& C)
{
    WipeOutPtr w(new WipeOut());
    w->setWithKind(WipeOut::kWithColor);
    w->setColor(colorOf(C));
    w->setStartsNewPage(true);
    return TapeObjectPtr(*w);
}

// A thick dot in the middle of a 640 x 480 page.
inline TapeObjectPtr dot(const Rgb& C)
{
    StrokePtr s(new Stroke());
    s->setPenSize(120);
    s->setColor(colorOf(C));
    s->addPoint(320, 240);
    s->addPoint(321, 241);
    return TapeObjectPtr(*s);
}

}
