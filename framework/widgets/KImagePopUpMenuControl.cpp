/*
 * Runs a pop-up menu from a mouse press on an image control. mouseDown checks for a menu, a window
 * and a menu manager, works out the spot below the control, and stays in doPopupMenu until the
 * menu closes.
 */
#include "widgets/KImagePopUpMenuControl.h"

#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"

K_DEFINE_CLASS(KImagePopUpMenuControl)

KImagePopUpMenuControl::KImagePopUpMenuControl()
{
    getActionKinds().removeAll();
    getActionKinds().add(PressStarted);
    getFlags().reset(FocusableFlag);
}

KImagePopUpMenuControl::~KImagePopUpMenuControl() = default;

void KImagePopUpMenuControl::setMenu(KMenu& Menu) { menu.setObject(Menu); }

void KImagePopUpMenuControl::resetMenu() { menu.releaseObject(); }

KMenu& KImagePopUpMenuControl::getMenu() const { return static_cast<KMenu&>(menu.getObject()); }

bool KImagePopUpMenuControl::getMenu(KMenuPtr& Out) const
{
    // Emptied first, so a false result never leaves the caller's earlier menu in Out.
    Out.releaseObject();
    if (menu.hasObject())
        Out = menu;
    return hasMenu();
}

int32_t KImagePopUpMenuControl::mouseDown(KMouseEvent&)
{
    KWindowPtr W;
    if (!menu.hasObject() || !getParentWindow(W) || !KMenuManager::hasMenuManager())
        return 0;
    // Both stay alive through the modal menu, whatever its pick does.
    KControlPtr self(*this);
    KMenuPtr shown(menu);
    const KGraphicRectangle frame = getWindowFrame();
    // A frame at y 100 with height 24 puts the menu at y 128, level with the left edge.
    const KGraphicPoint below(frame.getX(), static_cast<int16_t>(frame.getY() + frame.getHeight() + 4));
    int32_t selected = 1;
    if (KMenuManager::getMenuManager().doPopupMenu(*shown, W.getObject(), below, selected))
        postControlAction(PressEnded);
    return 1;
}
