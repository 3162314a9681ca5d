#pragma once

#include "platform/FontServices.h"

#include <QRawFont>

#include <array>

namespace platform {

struct Font::Impl {
    LogFont description;
    QRawFont raw; // at pixelSize; invalid when no font at all could be had
    int32_t pixelSize = 16;
    TextMetrics metrics;
    std::array<quint32, 256> glyphs {}; // per cp1252 byte
    std::array<int32_t, 256> advances {}; // whole pixels, as the text functions add them
    int32_t underlinePosition = 1; // of the underline's top, below the baseline
    int32_t lineThickness = 1; // of the underline
};

}
