#pragma once

// The native image operations of images and alpha images. Each does nothing
// when the image lacks its picture or the picture's device.
#include "platform/GraphicTypes.h"
#include "platform/Region.h"

#include <cstdint>

class KImage;
class KAlphaImage;

namespace platform {
class Bitmap;
class DeviceContext;
}

// Black and white by the mean of the three components (each as c * 256):
// white where it is at least Threshold. 65535 keeps the pixels equal to the
// device's background colour in that colour and turns the others into its
// text colour.
void thresholdImageWin32(KImage& Image, uint16_t Threshold);
// As the threshold, then every inner pixel becomes the mean of the 3 x 3
// pixels around it, in place (pixels already smoothed feed the later ones).
void thresholdAndSmoothImageWin32(KImage& Image, uint16_t Threshold);
// Every pixel becomes the grey of the mean of its components.
void makeGreyImageWin32(KImage& Image);
// Each of every pixel's three components c becomes Table[c], row by row; a
// monochrome picture then takes white where the three sum to 384 or more,
// as a pixel set on it would.
void mapComponentsImageWin32(KImage& Image, const uint8_t (&Table)[256]);

// OverBlack and OverWhite hold one drawing made over a black and over a
// white backdrop, of one size. Where they differ the backdrop showed: Mask
// takes that difference as its grey (white where nothing was drawn) and
// OverBlack the drawing's own colours, undone from the black's darkening.
void splitFromBackdropsWin32(KImage& OverBlack, KImage& OverWhite, KImage& Mask);

// The prepared picture of an alpha image with a mask, in a 32-bit section:
// the picture with white where the mask is white (modes 0 and 1), or the
// picture premultiplied by alpha = 255 - the mask's red level (mode 2).
void mergeMaskIntoAlphaWin32(KAlphaImage& Image);
void mergeMaskIntoAlphaRectWin32(KAlphaImage& Image, const platform::Rect& Area);
void makePremultipliedAlphaWin32(KAlphaImage& Image);
void remakeAlphaBitmapWin32(KAlphaImage& Image);
void freeAlphaBitmapWin32(KAlphaImage& Image);
platform::DeviceContext* getAlphaDCWin32(const KAlphaImage& Image);

// The pixels of the bitmap that differ from the transparent colour (a
// colour reference, 0x00BBGGRR), as runs one row high, rows from the top.
// Empty when the bitmap cannot be read.
platform::Region createRegionFromBitmapWin32(const platform::Bitmap& Bitmap, uint32_t TransparentColor);
