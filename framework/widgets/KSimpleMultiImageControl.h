#pragma once

#include "controls/KControl.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"

#include <cstdint>
#include <vector>

class KMouseEvent;
class KNativeEvent;

// An image button holding a numbered series of pictures and showing one at
// a time, each with the four looks of the image button (normal, rollover,
// pressed, disabled). The owner adds the pictures in turn and picks the one
// shown by its index. A derived look is made when it is first shown or
// asked for, so pictures and states never shown cost only their source.
// Multi-state buttons share one off-screen picture of their own.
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
    int32_t getImageCount() const { return int32_t(pictures.size()); }

    void setCustomLooks(bool B);
    void setToggleMode(int32_t Mode) { toggleMode = Mode; }
    int32_t getToggleMode() const { return toggleMode; }
    // Both redraw at once.
    void setSelected(bool B);
    void deselect() override;
    bool isSelected() const { return selected; }

    // The shown picture's looks; one still due is made first.
    KAlphaImagePtr getNormalImage() const { return lookOf(NormalLook); }
    KAlphaImagePtr getRolloverImage() const { return lookOf(RolloverLook); }
    KAlphaImagePtr getPressedImage() const { return lookOf(PressedLook); }
    KAlphaImagePtr getDisabledImage() const { return lookOf(DisabledLook); }

    void draw() override;
    bool processNativeEvent(KNativeEvent& event) override;
    using KControl::mouseUp;
    int32_t mouseUp(KMouseEvent& event) override;

    // The off-screen picture every multi-state button draws through; null
    // before the first draw.
    static const KImage* getDrawingBuffer();

private:
    enum Look : int32_t { NormalLook = 0, RolloverLook, PressedLook, DisabledLook };

    // One added picture: what its looks are derived from (the picture last
    // added as an alpha image, if any, as when they were all made at once),
    // the alpha picture whose mask they take, and the looks made so far. A
    // picture given by resource numbers is read when first needed.
    struct Picture {
        KImagePtr source;
        KAlphaImagePtr maskFrom;
        KGraphicSize size;
        KAlphaImagePtr looks[4];
        uint32_t due = 0;
        bool readDue = false;
        int16_t imageID = 0, maskID = 0;
    };

    void deriveLooks();
    void addPicture(KImage* Source, const KGraphicSize& Size, KAlphaImage* MaskFrom);
    // The picture read from its resources now when that is due.
    void readPicture(Picture& P) const;
    KAlphaImagePtr readResources(int16_t ImageID, int16_t MaskID) const;
    // The picture last added as an alpha image, or else the image last
    // added: what a picture added as an image derives its looks from.
    KImage* lastSource() const;
    // Derives the shown picture's look now when it is due.
    void makeDueLook(int32_t Which) const;
    KAlphaImagePtr lookOf(int32_t Which) const;
    bool hasLook(int32_t Which) const;
    // The look for the draw state, the normal look where one is missing;
    // null when there is nothing to draw.
    KAlphaImage* chooseLook() const;

    KImagePtr image;
    int32_t lastAlphaPicture = -1;
    mutable std::vector<Picture> pictures;
    int32_t shown = -1;
    // The mask last read by resource number, kept for the pictures read
    // after it that name the same one.
    mutable KImagePtr lastMask;
    mutable int16_t lastMaskID = -1;
    uint32_t customLooks = 0;
    int32_t toggleMode = 0;
    bool selected = false;
};

K_DECLARE_PTR(KSimpleMultiImageControl, KControlPtr);
