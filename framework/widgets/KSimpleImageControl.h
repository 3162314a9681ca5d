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
// gives them; a derived look is made when it is first shown or asked for,
// so a state never reached costs nothing. It can push, toggle, or stay
// selected once clicked. All image buttons draw through one shared
// off-screen picture.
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
    void removeNormalImage() { removeLook(NormalLook); }
    void removeRolloverImage() { removeLook(RolloverLook); }
    void removePressedImage() { removeLook(PressedLook); }
    void removeDisabledImage() { removeLook(DisabledLook); }
    void setBackgroundImageRect(const KGraphicRectangle& Rect) { backgroundRect = Rect; }
    void setSelectedImageRect(const KGraphicRectangle& Rect) { selectedRect = Rect; }
    void setNormalImageRect(const KGraphicRectangle& Rect) { setLookRect(NormalLook, normalRect, Rect); }
    void setRolloverImageRect(const KGraphicRectangle& Rect) { setLookRect(RolloverLook, rolloverRect, Rect); }
    void setPressedImageRect(const KGraphicRectangle& Rect) { setLookRect(PressedLook, pressedRect, Rect); }
    void setDisabledImageRect(const KGraphicRectangle& Rect) { setLookRect(DisabledLook, disabledRect, Rect); }

    // A derived look still due is made first.
    KAlphaImagePtr getNormalImage() const { return lookOf(NormalLook); }
    KAlphaImagePtr getRolloverImage() const { return lookOf(RolloverLook); }
    KAlphaImagePtr getPressedImage() const { return lookOf(PressedLook); }
    KAlphaImagePtr getDisabledImage() const { return lookOf(DisabledLook); }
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
    enum Look : int32_t { NormalLook = 0, RolloverLook, PressedLook, DisabledLook };

    void makeStateImages(const KGraphicSize& Size);
    void deriveLooks();
    // A new picture: blank looks for the owner to fill (custom looks), or
    // the four looks due to be derived from it.
    void setUpLooks(const KGraphicSize& Size, bool TakesMask);
    KAlphaImagePtr& slotOf(int32_t Which) const;
    bool hasLook(int32_t Which) const;
    // Derives the look now when it is due.
    void makeDueLook(int32_t Which) const;
    // The picture read from its resources now when that is due.
    void readDuePicture() const;
    void setLookRect(int32_t Which, KGraphicRectangle& Kept, const KGraphicRectangle& Rect)
    {
        dueRects &= ~(1u << Which);
        Kept = Rect;
    }
    KAlphaImagePtr lookOf(int32_t Which) const;
    void placeLook(int32_t Which, KAlphaImage& Image, KGraphicRectangle& Rect);
    void removeLook(int32_t Which);
    // The stored look for the draw state, falling back to the normal look
    // when that one is missing; false when there is nothing to draw.
    bool chooseLook(KAlphaImagePtr& Look, KGraphicRectangle& Source) const;
    // Resource mode: the look of that state made from the two resources.
    KAlphaImagePtr buildResourceLook(int32_t State) const;
    bool inResourceMode() const;

    KImagePtr image;
    mutable KAlphaImagePtr alphaImage;
    KAlphaImagePtr backgroundImage;
    KAlphaImagePtr selectedImage;
    // Derived on first need, from draws and getters alike.
    mutable KAlphaImagePtr normalImage;
    mutable KAlphaImagePtr rolloverImage;
    mutable KAlphaImagePtr pressedImage;
    mutable KAlphaImagePtr disabledImage;
    KGraphicRectangle backgroundRect, selectedRect;
    mutable KGraphicRectangle normalRect, rolloverRect, pressedRect, disabledRect;
    // The looks still to derive, one bit per look, their size, and whether
    // they take the alpha picture's mask.
    mutable uint32_t dueLooks = 0;
    mutable KGraphicSize dueSize;
    bool dueTakesMask = false;
    // Given by resource numbers, the picture is read when a look is first
    // needed; then the looks' rectangles the owner has not set since take
    // its size.
    mutable bool pictureDue = false;
    mutable uint32_t dueRects = 0;
    uint32_t customLooks = 0;
    int32_t toggleMode = PushButton;
    bool selected = false;
    int16_t imageResourceID = -1;
    int16_t maskResourceID = -1;
};

K_DECLARE_PTR(KSimpleImageControl, KControlPtr);
