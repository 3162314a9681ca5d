/*
 * Shows a view beside two scroll bars and converts between their units: the bars count zoomed
 * pixels, while the view's origin is in unzoomed content units. updateScrollBars goes from
 * content, zoom and origin to bar ranges, and doControlAction goes back from bar values to the
 * origin and then redraws. View and bars may each be absent, so the methods check the holders
 * before using them.
 */
#include "widgets/KScrollViewControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KPlaceholder.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KScrollViewControl)

KScrollViewControl::KScrollViewControl()
{
    // The temporary holder owns the new object until the member has taken it, then lets go at the
    // end of the statement.
    setView(*KViewPtr(new KView()));
    view->setDisplayMode(KView::Scrolled);
    setHorizontalScrollBar(*KScrollBarControlPtr(new KScrollBarControl()));
    setVerticalScrollBar(*KScrollBarControlPtr(new KScrollBarControl()));
    // Only the bars become children; the view is not one, so draw has to paint it explicitly.
    addChild(*horizontalBar);
    addChild(*verticalBar);
    // The view covers its area; an erase first would only flicker.
    getFlags().reset(EraseBackgroundFlag);
}

KScrollViewControl::~KScrollViewControl()
{
    verticalBar.releaseObject();
    horizontalBar.releaseObject();
    view.releaseObject();
}

void KScrollViewControl::setView(KView& View) { view.setObject(View); }
void KScrollViewControl::resetView() { view.releaseObject(); }
void KScrollViewControl::setHorizontalScrollBar(KScrollBarControl& Bar) { horizontalBar.setObject(Bar); }
void KScrollViewControl::resetHorizontalScrollBar() { horizontalBar.releaseObject(); }
void KScrollViewControl::setVerticalScrollBar(KScrollBarControl& Bar) { verticalBar.setObject(Bar); }
void KScrollViewControl::resetVerticalScrollBar() { verticalBar.releaseObject(); }

bool KScrollViewControl::getView(KViewPtr& Out) const { return fillFrom(view, Out); }
bool KScrollViewControl::getHorizontalScrollBar(KScrollBarControlPtr& Out) const
{
    return fillFrom(horizontalBar, Out);
}
bool KScrollViewControl::getVerticalScrollBar(KScrollBarControlPtr& Out) const
{
    return fillFrom(verticalBar, Out);
}

int16_t KScrollViewControl::barWidth() const
{
    // Without a horizontal bar, a temporary one is made just to ask its size. The vertical bar is
    // laid out with this same width.
    if (!horizontalBar.hasObject())
        return KScrollBarControl().getStandardSize(knsGetPlatform()).getWidth();
    return horizontalBar->getStandardSize(knsGetPlatform()).getWidth();
}

KGraphicRectangle KScrollViewControl::getViewArea() const
{
    const int16_t w = barWidth();
    // For a control 200 wide with bars of 16, the area is 185 wide and ends exactly where the
    // vertical bar begins.
    return KGraphicRectangle(0, 0, int16_t(getWidth() - w + 1), int16_t(getHeight() - w + 1));
}

void KScrollViewControl::frameChanged()
{
    const int16_t w = barWidth();
    const int16_t W = getWidth();
    const int16_t H = getHeight();
    // Starting at -1 and adding 3 pushes the bar's outer edge past the control and overlaps the
    // other bar. At width 200 and bar 16 it spans -1 to 186, while the vertical bar starts at 185.
    if (horizontalBar.hasObject())
        horizontalBar->setFrame(KGraphicRectangle(-1, int16_t(H - w + 1), int16_t(W - w + 3), w));
    if (verticalBar.hasObject())
        verticalBar->setFrame(KGraphicRectangle(int16_t(W - w + 1), -1, w, int16_t(H - w + 3)));
}

void KScrollViewControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle bounds;
    if (getDrawingDevice(device, bounds)) {
        KScrollViewControlPtr self(*this);
        KGraphicDevice& canvas = device.getObject();
        canvas.saveState();
        if (view.hasObject()) {
            // A second holder keeps the view alive during its own drawing, even if the member is
            // replaced meanwhile.
            KViewPtr V(view);
            const KGraphicRectangle area = getViewArea();
            // The position comes from the device bounds and only the size from the view area,
            // which itself starts at 0, 0.
            V->draw(
                canvas, KGraphicRectangle(bounds.getX(), bounds.getY(), area.getWidth(), area.getHeight()));
        }
        canvas.restoreState();
        releaseGraphicDevice(device);
    }
    // Comes after the view, so whatever the base class paints lies on top of it.
    KControl::draw();
}

void KScrollViewControl::updateScrollBars()
{
    if (!view.hasObject() || !horizontalBar.hasObject() || !verticalBar.hasObject())
        return;
    KScrollViewControlPtr self(*this);
    KScrollBarControl& across = *horizontalBar;
    KScrollBarControl& down = *verticalBar;
    for (KScrollBarControl* bar : { &across, &down }) {
        bar->setMinimum(0);
        bar->setLineStep(1);
        bar->setPageSize(10);
    }
    KView& V = *view;
    const float scale = V.getZoom() / 100.0f;
    // Written as a negation so that a NaN zoom is caught along with zero and negative ones; the
    // divisions by scale further down rely on this. Missing content alone leaves the origin as it
    // is.
    if (!V.hasGraphicObject() || !(scale > 0.0f)) {
        across.setMaximum(0);
        down.setMaximum(0);
        if (!(scale > 0.0f))
            V.setOrigin(KGraphicPoint(0, 0));
        return;
    }
    // The maxima come from the area beside the bars, so that at the
    // maximum the content's last columns and rows are in sight.
    const KGraphicRectangle area = getViewArea();
    const KGraphicSize size = V.getGraphicObject().getSize();
    // Content 400 wide at zoom 200 takes 800 pixels; in an area of 185 that leaves a maximum of
    // 615. Content that fits gives a maximum of 0.
    const float dx = float(size.getWidth()) * scale - float(area.getWidth());
    const float dy = float(size.getHeight()) * scale - float(area.getHeight());
    const int16_t maxX = dx > 0.0f ? int16_t(int32_t(dx)) : 0;
    const int16_t maxY = dy > 0.0f ? int16_t(int32_t(dy)) : 0;
    across.setMaximum(maxX);
    down.setMaximum(maxY);
    int16_t x = int16_t(int32_t(float(V.getOrigin().getX()) * scale));
    int16_t y = int16_t(int32_t(float(V.getOrigin().getY()) * scale));
    // An origin of 350 at zoom 200 is pixel 700; above a maximum of 615 it is pulled back to 615,
    // and the origin becomes 307 after truncation.
    if (x > maxX) {
        x = maxX;
        across.setValue(maxX, true);
    }
    if (y > maxY) {
        y = maxY;
        down.setValue(maxY, true);
    }
    V.setOrigin(KGraphicPoint(int16_t(int32_t(float(x) / scale)), int16_t(int32_t(float(y) / scale))));
}

bool KScrollViewControl::doControlAction(KControlActionEvent& event)
{
    if (!event.hasControl())
        return false;
    KControl* from = &event.getControl();
    // Actions from other controls are left unanswered; only the two bars move the view.
    if (from != horizontalBar.getObjectPointer() && from != verticalBar.getObjectPointer())
        return false;
    if (view.hasObject()) {
        const float scale = view->getZoom() / 100.0f;
        // A missing bar counts as position 0, so its axis returns to the start when the other bar
        // moves.
        const int32_t x = horizontalBar.hasObject() ? horizontalBar->getValue() : 0;
        const int32_t y = verticalBar.hasObject() ? verticalBar->getValue() : 0;
        if (scale > 0.0f)
            view->setOrigin(
                KGraphicPoint(int16_t(int32_t(float(x) / scale)), int16_t(int32_t(float(y) / scale))));
    }
    draw();
    return true;
}
