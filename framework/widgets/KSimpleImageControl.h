#pragma once

#include "controls/KControl.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KImage.h"

#include <cstdint>

class KMouseEvent;
class KNativeEvent;

// A drawn button showing one picture in a look per interaction state:
// normal, lighter while the pointer is over it, darker while pressed, pale
// grey while disabled, and an optional look while selected. The looks are
// derived from the picture by brightness and contrast unless the owner
// gives them. It can push, toggle, or stay selected once clicked. All image
// buttons draw through one shared off-screen picture.
class KSimpleImageControl : public KControl {
    K_DECLARE_CLASS(KSimpleImageControl)
public:
    enum ToggleMode : int32_t { PushButton = 0, Toggle = 1, SelectOnce = 2 };

    KSimpleImageControl();
    ~KSimpleImageControl() override;

    // --- images and looks ---
    virtual void setImage(KImage& Image);
    virtual void setImageResource(int16_t ResourceID);
    virtual void setAlphaImage(KAlphaImage& Image);
    virtual void setAlphaImageResources(int16_t ImageID, int16_t MaskID);

    // Each setter also sets its source rectangle to the whole image.
    void setBackgroundImage(KAlphaImage& Image);
    void setSelectedImage(KAlphaImage& Image);
    void setNormalImage(KAlphaImage& Image);
    void setRolloverImage(KAlphaImage& Image);
    void setPressedImage(KAlphaImage& Image);
    void setDisabledImage(KAlphaImage& Image);
    void removeBackgroundImage() { backgroundImage.releaseObject(); }
    void removeSelectedImage() { selectedImage.releaseObject(); }
    void removeNormalImage() { normalImage.releaseObject(); }
    void removeRolloverImage() { rolloverImage.releaseObject(); }
    void removePressedImage() { pressedImage.releaseObject(); }
    void removeDisabledImage() { disabledImage.releaseObject(); }
    void setBackgroundImageRect(const KGraphicRectangle& Rect) { backgroundRect = Rect; }
    void setSelectedImageRect(const KGraphicRectangle& Rect) { selectedRect = Rect; }
    void setNormalImageRect(const KGraphicRectangle& Rect) { normalRect = Rect; }
    void setRolloverImageRect(const KGraphicRectangle& Rect) { rolloverRect = Rect; }
    void setPressedImageRect(const KGraphicRectangle& Rect) { pressedRect = Rect; }
    void setDisabledImageRect(const KGraphicRectangle& Rect) { disabledRect = Rect; }

    KAlphaImagePtr getNormalImage() const { return normalImage; }
    KAlphaImagePtr getRolloverImage() const { return rolloverImage; }
    KAlphaImagePtr getPressedImage() const { return pressedImage; }
    KAlphaImagePtr getDisabledImage() const { return disabledImage; }
    bool hasSelectedImage() const { return selectedImage.hasObject(); }
    KAlphaImagePtr getBackgroundImage() const { return backgroundImage; }

    // While set the looks are the owner's; clearing it derives them again.
    void setCustomLooks(bool B);
    bool hasCustomLooks() const { return customLooks != 0; }

    // --- behaviour ---
    void setToggleMode(int32_t Mode) { toggleMode = Mode; }
    int32_t getToggleMode() const { return toggleMode; }
    // Both redraw at once.
    void setSelected(bool B);
    void deselect() override;
    bool isSelected() const { return selected; }

    int16_t getImageResourceID() const { return imageResourceID; }
    int16_t getMaskResourceID() const { return maskResourceID; }

    // --- control overrides ---
    void draw() override;
    bool processNativeEvent(KNativeEvent& event) override;
    using KControl::mouseUp;
    int32_t mouseUp(KMouseEvent& event) override;

    // The off-screen picture every image button draws through; null before
    // the first draw.
    static const KImage* getDrawingBuffer();

private:
    void makeStateImages(const KGraphicSize& Size);
    void deriveLooks();
    // The stored look for the draw state, falling back to the normal look
    // when that one is missing; false when there is nothing to draw.
    bool chooseLook(KAlphaImagePtr& Look, KGraphicRectangle& Source) const;
    // Resource mode: the look of that state made from the two resources.
    KAlphaImagePtr buildResourceLook(int32_t State) const;
    bool inResourceMode() const;

    KImagePtr image;
    KAlphaImagePtr alphaImage;
    KAlphaImagePtr backgroundImage;
    KAlphaImagePtr selectedImage;
    KAlphaImagePtr normalImage;
    KAlphaImagePtr rolloverImage;
    KAlphaImagePtr pressedImage;
    KAlphaImagePtr disabledImage;
    KGraphicRectangle backgroundRect, selectedRect, normalRect, rolloverRect, pressedRect, disabledRect;
    uint32_t customLooks = 0;
    int32_t toggleMode = PushButton;
    bool selected = false;
    int16_t imageResourceID = -1;
    int16_t maskResourceID = -1;
};

K_DECLARE_PTR(KSimpleImageControl, KControlPtr);
