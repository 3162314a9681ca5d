/*
 * Builds the four looks of a button by drawing one picture into each image and then altering each
 * copy by its own constants. makeStateImages supplies the images that derive fills, while
 * takeMaskOf and selectedAfterRelease stand alone.
 */
#include "widgets/KImageButtonLooks.h"

#include "graphics/KGraphicPoint.h"

namespace KImageButtonLooks {

void makeStateImages(const KGraphicSize& Size, KAlphaImagePtr& Normal, KAlphaImagePtr& Rollover,
    KAlphaImagePtr& Pressed, KAlphaImagePtr& Disabled)
{
    // The loop runs over the addresses of the caller's pointers, so each assignment replaces the
    // caller's image.
    for (KAlphaImagePtr* look : { &Normal, &Rollover, &Pressed, &Disabled }) {
        KAlphaImagePtr made(new KAlphaImage());
        made->create(Size);
        *look = made;
    }
}

void derive(KImage& Source, KAlphaImagePtr& Normal, KAlphaImagePtr& Rollover, KAlphaImagePtr& Pressed,
    KAlphaImagePtr& Disabled)
{
    for (KAlphaImagePtr* look : { &Normal, &Rollover, &Pressed, &Disabled })
        if (look->hasObject())
            Source.draw((*look)->getGraphicDevice(), KGraphicPoint(0, 0));
    // The source's prepared picture served these draws; a later draw makes
    // it again.
    if (auto* alpha = dynamic_cast<KAlphaImage*>(&Source))
        alpha->updateAlpha();
    if (Rollover.hasObject())
        Rollover->adjustBrightnessContrast(RolloverBrightness, RolloverContrast);
    if (Pressed.hasObject())
        Pressed->adjustBrightnessContrast(PressedBrightness, PressedContrast);
    if (Disabled.hasObject()) {
        // Grey comes first, so the brightness and contrast change works on the grey picture.
        Disabled->makeGrey();
        Disabled->adjustBrightnessContrast(DisabledBrightness, DisabledContrast);
    }
    // A look that holds a mask already keeps its prepared picture in step.
    for (KAlphaImagePtr* look : { &Normal, &Rollover, &Pressed, &Disabled })
        if (look->hasObject() && (*look)->hasMaskImage())
            (*look)->updateAlpha();
}

void takeMaskOf(KAlphaImage& Look, const KAlphaImage& Picture)
{
    // A picture without a mask leaves the look's present mask in place, but the alpha mode is set
    // either way.
    KImagePtr mask;
    if (Picture.getMaskImage(mask))
        Look.setMaskImage(mask.getObject());
    Look.setAlphaMode(2);
}

bool selectedAfterRelease(int32_t ToggleMode, bool Selected)
{
    switch (ToggleMode) {
    case 1:
        return !Selected;
    case 2:
        return true;
    default:
        return Selected;
    }
}

}
