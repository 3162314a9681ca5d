#pragma once

#include "controls/KControl.h"
#include "graphics/KImage.h"

#include <cstdint>

class KFileReference;

// An image that the control draws itself, scaled into its rectangle, on
// the base's drawn canvas; a middle grey rectangle while it has none. It
// never acts.
class KStaticImageControl : public KControl {
    K_DECLARE_CLASS(KStaticImageControl)
public:
    // No image; shown and enabled only.
    KStaticImageControl();
    // The bitmap or icon resource of that number, at the image's size.
    explicit KStaticImageControl(uint16_t resourceID);
    // The image file; the frame stays the default until given a size.
    explicit KStaticImageControl(const KFileReference& file);
    ~KStaticImageControl() override;

    // Both draw the control at once.
    virtual void setImage(KImage& image);
    virtual void resetImage();

    // Error 18 when there is none.
    KImage& getImage() const;
    bool hasImage() const { return image.hasObject(); }
    bool getImage(KImagePtr& P) const;

    void draw() override;

private:
    KImagePtr image;
};

K_DECLARE_PTR(KStaticImageControl, KControlPtr);
