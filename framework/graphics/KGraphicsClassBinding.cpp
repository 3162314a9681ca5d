#include "graphics/KGraphicsClassBinding.h"

#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicRegion.h"
#include "graphics/KGraphicSize.h"
#include "kernel/KFrameworkRegistration.h"

void bindGraphicsClasses()
{
    bindFrameworkClass("KFont", &KFont::registerClass);
    bindFrameworkClass("KColor", &KColor::registerClass);
    bindFrameworkClass("KGraphicPoint", &KGraphicPoint::registerClass);
    bindFrameworkClass("KGraphicRectangle", &KGraphicRectangle::registerClass);
    bindFrameworkClass("KGraphicRegion", &KGraphicRegion::registerClass);
    bindFrameworkClass("KGraphicSize", &KGraphicSize::registerClass);
}
