#pragma once

#include "controls/KControl.h"
#include "controls/KScrollBarControl.h"
#include "widgets/KView.h"

// A control showing a view in its scrolled mode, with a horizontal scroll
// bar along its bottom edge and a vertical one along its right edge; moving
// a bar moves the view's origin and redraws. The owner asks it to recompute
// the bars after the content, the zoom or the frame changed.
class KScrollViewControl : public KControl {
    K_DECLARE_CLASS(KScrollViewControl)
public:
    KScrollViewControl();
    ~KScrollViewControl() override;

    // Only store: nothing is re-parented or laid out again.
    virtual void setView(KView& View);
    virtual void resetView();
    virtual void setHorizontalScrollBar(KScrollBarControl& Bar);
    virtual void resetHorizontalScrollBar();
    virtual void setVerticalScrollBar(KScrollBarControl& Bar);
    virtual void resetVerticalScrollBar();
    // The bars' ranges from the content's size at the zoom and the area the
    // view is shown in, and the origin kept inside them.
    virtual void updateScrollBars();

    // Error 18 when empty; the out forms empty Out first.
    KView& getView() const { return view.getObject(); }
    bool hasView() const { return view.hasObject(); }
    bool getView(KViewPtr& Out) const;
    KScrollBarControl& getHorizontalScrollBar() const { return horizontalBar.getObject(); }
    bool hasHorizontalScrollBar() const { return horizontalBar.hasObject(); }
    bool getHorizontalScrollBar(KScrollBarControlPtr& Out) const;
    KScrollBarControl& getVerticalScrollBar() const { return verticalBar.getObject(); }
    bool hasVerticalScrollBar() const { return verticalBar.hasObject(); }
    bool getVerticalScrollBar(KScrollBarControlPtr& Out) const;

    // The part of the control the view is drawn in, beside the bars.
    KGraphicRectangle getViewArea() const;

    void frameChanged() override;
    void draw() override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    // The width of a bar across: its standard size on this platform.
    int16_t barWidth() const;

    KViewPtr view;
    KScrollBarControlPtr horizontalBar;
    KScrollBarControlPtr verticalBar;
};

K_DECLARE_PTR(KScrollViewControl, KControlPtr);
