/*
 * Draws a bordered or plain box with a triangle at its right end, and holds a text control as
 * child for the title. A press on the box arrives in mouseDown, a press on the title as an action
 * of the child in doControlAction; both lead to popUp, which runs the menu and then sends this
 * control's own action.
 */
#include "controls/KPopUpMenuControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "graphics/KColor.h"
#include "ui/KMenuManager.h"

K_DEFINE_CLASS(KPopUpMenuControl)

KPopUpMenuControl::KPopUpMenuControl()
    : title("Menu")
{
    auto* text = new KStaticTextNativeControl();
    label.setObject(*text);
    text->setText(title);
    text->getActionKinds().removeAll();
    // The title must report the press itself, not the release, so that the menu opens as promptly
    // there as on the rest of the control.
    text->getActionKinds().add(PressStarted);
    addChild(*text);
    getFlags().reset(FocusableFlag);
    for (int32_t kind = 1; kind <= 3; ++kind)
        setStandardSize(kind, KGraphicSize(80, 20));
}

KPopUpMenuControl::~KPopUpMenuControl() { label.releaseObject(); }

void KPopUpMenuControl::setMenu(KMenu& M) { menu.setObject(M); }

void KPopUpMenuControl::resetMenu() { menu.releaseObject(); }

bool KPopUpMenuControl::getMenu(KMenuPtr& Out) const
{
    // Emptied first, so after false the caller holds no menu from an earlier use.
    Out.releaseObject();
    if (!menu.hasObject())
        return false;
    Out = menu;
    return true;
}

void KPopUpMenuControl::setTitle(const KString& Title)
{
    title = Title;
    if (label.hasObject())
        label->setText(Title);
}

void KPopUpMenuControl::showBorder(bool B)
{
    if (!B) {
        hideBorder();
        return;
    }
    if (bordered)
        return;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::setWindowStyle(h, platform::getWindowStyle(h) | platform::WS_BORDER);
        platform::updateWindow(h);
    }
    bordered = true;
}

void KPopUpMenuControl::hideBorder()
{
    if (!bordered)
        return;
    if (platform::WindowHandle h = getNativeWindowHandle()) {
        platform::setWindowStyle(h, platform::getWindowStyle(h) & ~platform::WS_BORDER);
        platform::updateWindow(h);
    }
    bordered = false;
}

void KPopUpMenuControl::frameChanged()
{
    KControl::frameChanged();
    // At 80 x 20 the title gets 60 x 16 at (4, 2), which leaves the last 16 units free for the
    // triangle that draw paints.
    if (label.hasObject())
        label->setFrame(KGraphicRectangle(4, 2, static_cast<int16_t>(getWidth() - 20), static_cast<int16_t>(getHeight() - 4)));
}

void KPopUpMenuControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle rect;
    if (!getDrawingDevice(device, rect))
        return;
    KGraphicDevice& D = device.getObject();
    // Every path from here must reach restoreState and releaseGraphicDevice, so add no early
    // return between them.
    D.saveState();
    if (bordered)
        D.drawRaisedFrame(rect);
    drawChildren();
    D.setForeColor(KColor(KStandardColor(10)));
    D.paintTriangle(KGraphicRectangle(static_cast<int16_t>(rect.getX() + rect.getWidth() - 16), rect.getY(), 16,
        rect.getHeight()));
    D.restoreState();
    releaseGraphicDevice(device);
}

void KPopUpMenuControl::popUp(int32_t kind)
{
    KWindow* W = findParentWindow();
    if (!menu.hasObject() || !W || !KMenuManager::hasMenuManager())
        return;
    // Handlers run while the menu is up may drop the control or replace its menu; these two
    // references keep both alive until the action is sent.
    KControlPtr self(*this);
    KMenuPtr shown(menu);
    const KGraphicRectangle frame = getWindowFrame();
    // Four units under the lower edge: a frame at y 100 with height 20 opens the menu at y 124.
    const KGraphicPoint below(frame.getX(), static_cast<int16_t>(frame.getY() + frame.getHeight() + 4));
    int32_t selected = 1;
    if (!KMenuManager::getMenuManager().doPopupMenu(shown.getObject(), *W, below, selected))
        return;
    sendControlAction(kind);
}

int32_t KPopUpMenuControl::mouseDown(KMouseEvent&)
{
    if (hasMenu() && findParentWindow() && isEnabled())
        popUp(PressStarted);
    return 1;
}

bool KPopUpMenuControl::doControlAction(KControlActionEvent& event)
{
    // Compared by address, so actions of any other control are left unhandled.
    if (!label.hasObject() || !event.hasControl() || &event.getControl() != &label.getObject())
        return false;
    popUp(event.getType());
    return true;
}
