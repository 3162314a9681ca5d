#pragma once

#include "controls/KControl.h"
#include "core/KBag.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"

#include <cstdint>

class KMouseEvent;
class KNativeEvent;

// An image button holding a numbered series of pictures and showing one at
// a time, each with the four looks of the image button (normal, rollover,
// pressed, disabled). The owner adds the pictures in turn and picks the one
// shown by its index. Multi-state buttons share one off-screen picture of
// their own.
class KSimpleMultiImageControl : public KControl {
    K_DECLARE_CLASS(KSimpleMultiImageControl)
public:
    KSimpleMultiImageControl();
    ~KSimpleMultiImageControl() override;

    // Each adds one picture and shows it.
    virtual void addImage(KImage& Image);
    virtual void addImageResource(int16_t ResourceID);
    virtual void addAlphaImage(KAlphaImage& Image);
    virtual void addAlphaImageResources(int16_t ImageID, int16_t MaskID);

    // An index outside the pictures changes nothing.
    void selectImage(int16_t Index);
    int32_t getImageCount() const { return normalImages.getSize(); }

    void setCustomLooks(bool B);
    void setToggleMode(int32_t Mode) { toggleMode = Mode; }
    int32_t getToggleMode() const { return toggleMode; }
    // Both redraw at once.
    void setSelected(bool B);
    void deselect() override;
    bool isSelected() const { return selected; }

    KAlphaImagePtr getNormalImage() const { return normalImage; }
    KAlphaImagePtr getRolloverImage() const { return rolloverImage; }
    KAlphaImagePtr getPressedImage() const { return pressedImage; }
    KAlphaImagePtr getDisabledImage() const { return disabledImage; }

    void draw() override;
    bool processNativeEvent(KNativeEvent& event) override;
    using KControl::mouseUp;
    int32_t mouseUp(KMouseEvent& event) override;

    // The off-screen picture every multi-state button draws through; null
    // before the first draw.
    static const KImage* getDrawingBuffer();

private:
    void deriveLooks();
    void appendCurrentLooks();
    // The look for the draw state, the normal look where one is missing;
    // null when there is nothing to draw.
    KAlphaImage* chooseLook() const;

    KImagePtr image;
    KAlphaImagePtr alphaImage;
    KAlphaImagePtr normalImage, rolloverImage, pressedImage, disabledImage;
    KBag normalImages, rolloverImages, pressedImages, disabledImages;
    uint32_t customLooks = 0;
    int32_t toggleMode = 0;
    bool selected = false;
};

K_DECLARE_PTR(KSimpleMultiImageControl, KControlPtr);
