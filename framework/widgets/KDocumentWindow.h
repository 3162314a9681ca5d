#pragma once

#include "ui/KWindow.h"
#include "widgets/KScrollViewControl.h"

// A window filled by a scroll view: the view is sized to the client area
// when the window opens or is resized, and its bars are recomputed then and
// at every redraw. The content is given to the scroll view's view.
class KDocumentWindow : public KWindow {
    K_DECLARE_CLASS(KDocumentWindow)
public:
    KDocumentWindow();
    ~KDocumentWindow() override;

    // Neither adds nor removes the control from the controls layer.
    virtual void setScrollViewControl(KScrollViewControl& Control);
    virtual void resetScrollViewControl();

    // Error 18 without one; the out form empties Out first.
    KScrollViewControl& getScrollViewControl() const { return scrollView.getObject(); }
    bool hasScrollViewControl() const { return scrollView.hasObject(); }
    bool getScrollViewControl(KScrollViewControlPtr& Out) const;

    void open(OpenMode Mode) override;
    bool doUpdate(KWindowEvent& E) override;
    // Not handled, so the application's own handling still runs.
    bool doResized(KWindowEvent& E) override;

private:
    KScrollViewControlPtr scrollView;
};

K_DECLARE_PTR(KDocumentWindow, KWindowPtr);
