/*
 * Keeps one scroll view as large as its window. The constructor creates the view and adds it as a
 * control; open and doResized fit it to the window, and doUpdate redraws it. Each of these skips
 * the view when none is set.
 */
#include "widgets/KDocumentWindow.h"

#include "core/KPlaceholder.h"

K_DEFINE_CLASS(KDocumentWindow)

KDocumentWindow::KDocumentWindow()
{
    setScrollViewControl(*KScrollViewControlPtr(new KScrollViewControl()));
    addControl(*scrollView);
}

KDocumentWindow::~KDocumentWindow() { scrollView.releaseObject(); }

void KDocumentWindow::setScrollViewControl(KScrollViewControl& Control) { scrollView.setObject(Control); }

void KDocumentWindow::resetScrollViewControl() { scrollView.releaseObject(); }

bool KDocumentWindow::getScrollViewControl(KScrollViewControlPtr& Out) const
{
    return fillFrom(scrollView, Out);
}

void KDocumentWindow::open(OpenMode Mode)
{
    KWindowPtr self(*this);
    if (scrollView.hasObject()) {
        // A second hold keeps the view alive even if a call below leads to resetScrollViewControl.
        KScrollViewControlPtr view(scrollView);
        KGraphicRectangle client = getFrameRectangle();
        // The view is placed from the window's own corner, not at the window's position.
        client.setOrigin(0, 0);
        view->setFrame(client);
        // Follows the resize because the bars depend on the new size.
        view->updateScrollBars();
    }
    KWindow::open(Mode);
}

bool KDocumentWindow::doResized(KWindowEvent&)
{
    if (scrollView.hasObject()) {
        KScrollViewControlPtr view(scrollView);
        view->setSize(getFrameRectangle().getSize());
        view->updateScrollBars();
    }
    return false;
}

bool KDocumentWindow::doUpdate(KWindowEvent&)
{
    if (scrollView.hasObject()) {
        KScrollViewControlPtr view(scrollView);
        view->updateScrollBars();
        view->draw();
    }
    return true;
}
