#pragma once

#include "graphics/KAlphaImage.h"

// An alpha image in the role of a tile, which a device repeats over a
// rectangle (KGraphicDevice::drawTiled). It adds nothing to the alpha image.
// Patterns are made directly, never by class name or from a stream.
class KPattern : public KAlphaImage {
    K_DECLARE_CLASS_CREATE(KPattern, createInstance)
public:
    KPattern();
    // A default pattern: alpha images are not copied.
    KPattern(const KPattern&);
    ~KPattern() override;
};

K_DECLARE_PTR(KPattern, KAlphaImagePtr);
