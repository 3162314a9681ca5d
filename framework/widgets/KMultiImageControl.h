#pragma once

#include "controls/KControl.h"
#include "core/KBag.h"
#include "graphics/KImage.h"

#include <cstdint>

// A drawn control holding a series of pictures per look (normal, rollover,
// pressed, disabled) and a current index that picks the same entry from
// every look, e.g. the frames of a sequence. Each entry is a holder that
// may be empty: an empty one falls back to the normal entry at that index.
// The four series always have the same length. A release posts kind 4.
class KMultiImageControl : public KControl {
    K_DECLARE_CLASS(KMultiImageControl)
public:
    KMultiImageControl();
    ~KMultiImageControl() override;

    // One new entry in each series; a null argument leaves its entry empty.
    void appendImages(KImage* Normal, KImage* Rollover, KImage* Pressed, KImage* Disabled);
    // Ignored when unchanged, negative or past the last entry; otherwise
    // stored and redrawn at once.
    void setImageIndex(int16_t Index);
    int16_t getImageIndex() const { return imageIndex; }
    long getImageCount() const { return normalImages.getSize(); }
    // The entry of that look's series at the index; false when it is empty
    // or the index lies outside the series.
    bool getImage(int32_t Look, int32_t Index, KImagePtr& Out) const;

    void setFramed(bool B) { framed = B; }
    void resetFramed() { framed = false; }
    bool isFramed() const { return framed; }

    void setDrawState(int32_t State) override;
    void draw() override;

private:
    const KBag& series(int32_t Look) const;

    KBag normalImages;
    KBag rolloverImages;
    KBag pressedImages;
    KBag disabledImages;
    int16_t imageIndex = 0;
    bool framed = false;
};

K_DECLARE_PTR(KMultiImageControl, KControlPtr);
