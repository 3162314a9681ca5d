#pragma once

#include "controls/KControl.h"
#include "graphics/KImage.h"

class KNativeEvent;

// A drawn control showing one of four shared pictures by its look: normal,
// rollover, pressed and disabled, a missing one falling back to the normal
// picture. The picture is stretched over the whole control. A release over
// it posts one action of kind 4; it never takes the keyboard focus.
class KImageControl : public KControl {
    K_DECLARE_CLASS(KImageControl)
public:
    KImageControl();
    ~KImageControl() override;

    // None of these redraws; the owner does.
    virtual void setNormalImage(KImage& Image);
    virtual void removeNormalImage();
    virtual void setRolloverImage(KImage& Image);
    virtual void removeRolloverImage();
    virtual void setPressedImage(KImage& Image);
    virtual void removePressedImage();
    virtual void setDisabledImage(KImage& Image);
    virtual void removeDisabledImage();
    // Empties all four parts, then sets those given.
    void setImages(KImage* Normal, KImage* Rollover, KImage* Pressed, KImage* Disabled);

    // Error 18 when the part is empty.
    KImage& getNormalImage() const { return normalImage.getObject(); }
    KImage& getRolloverImage() const { return rolloverImage.getObject(); }
    KImage& getPressedImage() const { return pressedImage.getObject(); }
    KImage& getDisabledImage() const { return disabledImage.getObject(); }
    bool hasNormalImage() const { return normalImage.hasObject(); }
    bool hasRolloverImage() const { return rolloverImage.hasObject(); }
    bool hasPressedImage() const { return pressedImage.hasObject(); }
    bool hasDisabledImage() const { return disabledImage.hasObject(); }
    bool getNormalImage(KImagePtr& Out) const { return fill(normalImage, Out); }
    bool getRolloverImage(KImagePtr& Out) const { return fill(rolloverImage, Out); }
    bool getPressedImage(KImagePtr& Out) const { return fill(pressedImage, Out); }
    bool getDisabledImage(KImagePtr& Out) const { return fill(disabledImage, Out); }

    void setFramed(bool B) { framed = B; }
    void resetFramed() { framed = false; }
    bool isFramed() const { return framed; }

    void setDrawState(int32_t State) override;
    void draw() override;
    bool processNativeEvent(KNativeEvent& Event) override;

private:
    static bool fill(const KImagePtr& Part, KImagePtr& Out);

    KImagePtr normalImage;
    KImagePtr rolloverImage;
    KImagePtr pressedImage;
    KImagePtr disabledImage;
    bool framed = false;
};

K_DECLARE_PTR(KImageControl, KControlPtr);
