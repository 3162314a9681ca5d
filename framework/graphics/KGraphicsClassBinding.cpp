/*
 * Hands the framework the registration function of seventeen drawing and text classes, each under
 * its class name. It then installs the pair of functions that make and destroy the printing
 * manager, and the clipboard's picture support. Nothing is drawn or loaded here; the single
 * function runs straight through and reports no result.
 */
#include "graphics/KGraphicsClassBinding.h"

#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicRegion.h"
#include "graphics/KGraphicSize.h"
#include "graphics/KImage.h"
#include "graphics/KImageClipboard.h"
#include "graphics/KPrintingManager.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "graphics/KTextStyle.h"
#include "graphics/KTextStyleRun.h"
#include "kernel/KApplicationManagers.h"
#include "kernel/KFrameworkRegistration.h"

void bindGraphicsClasses()
{
    // Each string has to name the class whose function stands beside it; nothing in the call ties
    // the two together, so renaming or adding a class means changing both.
    bindFrameworkClass("KFont", &KFont::registerClass);
    bindFrameworkClass("KColor", &KColor::registerClass);
    bindFrameworkClass("KGraphicPoint", &KGraphicPoint::registerClass);
    bindFrameworkClass("KGraphicRectangle", &KGraphicRectangle::registerClass);
    bindFrameworkClass("KGraphicRegion", &KGraphicRegion::registerClass);
    bindFrameworkClass("KGraphicSize", &KGraphicSize::registerClass);
    bindFrameworkClass("KGraphicObject", &KGraphicObject::registerClass);
    bindFrameworkClass("KGraphicDevice", &KGraphicDevice::registerClass);
    bindFrameworkClass("KImage", &KImage::registerClass);
    bindFrameworkClass("KAlphaImage", &KAlphaImage::registerClass);
    bindFrameworkClass("KPrintingManager", &KPrintingManager::registerClass);
    bindFrameworkClass("KTextStyle", &KTextStyle::registerClass);
    bindFrameworkClass("KTextStyleRun", &KTextStyleRun::registerClass);
    bindFrameworkClass("KTextLine", &KTextLine::registerClass);
    bindFrameworkClass("KTextLineObject", &KTextLineObject::registerClass);
    bindFrameworkClass("KTextBlock", &KTextBlock::registerClass);
    bindFrameworkClass("KTextBlockObject", &KTextBlockObject::registerClass);
    // The two functions go over as a pair: a change to how the manager is made has to be matched
    // in how it is destroyed.
    setPrintingManagerHooks(&KPrintingManager::createPrintingManager, &KPrintingManager::destroyPrintingManager);
    installImageClipboardPictures();
}
