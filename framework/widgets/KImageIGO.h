#pragma once

#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicRectangle.h"
#include "widgets/KInteractiveGraphicObject.h"

#include <cstdint>

// A graphic object showing a picture, one per look (normal, rollover,
// pressed, disabled; a missing one shows nothing), placed in its rectangle
// inside a margin by one of five rules, with a cyan selection look. An
// empty image rectangle takes the picture's at the first drawing.
class KImageIGO : public KInteractiveGraphicObject {
    K_DECLARE_CLASS(KImageIGO)
public:
    enum Placement : int32_t {
        NaturalTopLeft = 0,
        FittedTopLeft = 1,
        Stretched = 2,
        NaturalCentred = 3,
        FittedCentred = 4,
    };

    KImageIGO();
    ~KImageIGO() override;

    virtual void setNormalImage(KGraphicObject& Image);
    virtual void resetNormalImage();
    virtual void setRolloverImage(KGraphicObject& Image);
    virtual void resetRolloverImage();
    virtual void setPressedImage(KGraphicObject& Image);
    virtual void resetPressedImage();
    virtual void setDisabledImage(KGraphicObject& Image);
    virtual void resetDisabledImage();

    // Error 18 when the picture is missing.
    KGraphicObject& getNormalImage() const;
    KGraphicObject& getRolloverImage() const;
    KGraphicObject& getPressedImage() const;
    KGraphicObject& getDisabledImage() const;
    bool hasNormalImage() const { return normalImage.hasObject(); }
    bool hasRolloverImage() const { return rolloverImage.hasObject(); }
    bool hasPressedImage() const { return pressedImage.hasObject(); }
    bool hasDisabledImage() const { return disabledImage.hasObject(); }
    bool getNormalImage(KGraphicObjectPtr& Out) const;
    bool getRolloverImage(KGraphicObjectPtr& Out) const;
    bool getPressedImage(KGraphicObjectPtr& Out) const;
    bool getDisabledImage(KGraphicObjectPtr& Out) const;

    void setImageRectangle(const KGraphicRectangle& R) { imageRect = R; }
    const KGraphicRectangle& getImageRectangle() const { return imageRect; }
    void setPlacement(int32_t P) { placement = P; }
    int32_t getPlacement() const { return placement; }
    void setMargin(uint16_t M) { margin = M; }
    uint16_t getMargin() const { return margin; }

    // One picture placed in Dst by the placement rule.
    void drawImage(KGraphicDevice& Dev, KGraphicObject& Image, const KGraphicRectangle& Dst);

    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Src, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& Dev, const KGraphicPoint& At) override;

private:
    // The picture of the current look, or null (also when hidden).
    KGraphicObject* lookPicture() const;

    KGraphicObjectPtr normalImage;
    KGraphicObjectPtr rolloverImage;
    KGraphicObjectPtr pressedImage;
    KGraphicObjectPtr disabledImage;
    KGraphicRectangle imageRect;
    int32_t placement = NaturalTopLeft;
    uint16_t margin = 4;
};

K_DECLARE_PTR(KImageIGO, KInteractiveGraphicObjectPtr);
