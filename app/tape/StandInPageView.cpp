/*
 * Builds a sprite system for a window, centres a page in it and takes it down again. The view owns
 * the system, and the bare system pointer is valid only between attach and detach; the other
 * methods test it or the view first. Each attach starts from the default page size.
 */
#include "app/tape/StandInPageView.h"

#include "graphics/KColor.h"
#include "ui/KWindow.h"

void StandInPageView::attach(KWindow& Window)
{
    detach();
    window = &Window;
    pageWidth = kPageWidth;
    pageHeight = kPageHeight;
    view = new TumbalSpriteSystem();
    view->setWindow(Window);
    system = &view->getSpriteSystem();
    system->setSingleStep(0);
    system->setDrawingMode(2);
    system->setSceneRectangle(KGraphicRectangle(0, 0, kPageWidth, kPageHeight));
    system->setDevice(&Window);
    centre();
    KImage& page = system->getBackground();
    page.getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, kPageWidth, kPageHeight), KColor(kColorWhite));
    showWhole();
}

void StandInPageView::detach()
{
    if (!view.hasObject())
        return;
    // The device is reset while the view still lives, since system points into it; both bare
    // pointers are cleared afterwards.
    system->resetDevice();
    view->clearTape();
    view->resetWindow();
    view.releaseObject();
    system = nullptr;
    window = nullptr;
}

bool StandInPageView::isShowing(const KWindow& Window) const { return view.hasObject() && window == &Window; }

void StandInPageView::centre()
{
    if (!system || !window)
        return;
    // A 1280 x 800 window puts the default page at 128, 16; a window smaller than the page gives a
    // negative origin.
    const KGraphicRectangle& bounds = window->getBounds();
    system->setRectangle(KGraphicRectangle(static_cast<int16_t>((bounds.getWidth() - pageWidth) / 2),
        static_cast<int16_t>((bounds.getHeight() - pageHeight) / 2), pageWidth, pageHeight));
}

void StandInPageView::setPageSize(int16_t Width, int16_t Height)
{
    if (!system || Width < 1 || Height < 1)
        return;
    pageWidth = Width;
    pageHeight = Height;
    system->setSceneRectangle(KGraphicRectangle(0, 0, Width, Height));
    centre();
    KImage& page = system->getBackground();
    page.getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, Width, Height), KColor(kColorBlack));
    showWhole();
}

void StandInPageView::showWhole()
{
    if (system)
        system->redrawAll();
}
