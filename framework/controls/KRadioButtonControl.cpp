/*
 * Keeps the on state in SelectedFlag and copies it to a native radio button that doesn't check
 * itself. A use of the button becomes a PressEnded action, and doControlAction answers it by
 * selecting the button directly or through its group. The native check mark therefore follows the
 * flag, never the other way round.
 */
#include "controls/KRadioButtonControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "controls/KRadioButtonGroup.h"
#include "core/KClass.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"

#include <string>

K_DEFINE_CLASS(KRadioButtonControl)

KRadioButtonControl::KRadioButtonControl()
    : title("Radio Button")
{
    setStandardSize(1, KGraphicSize(100, 16));
    setStandardSize(2, KGraphicSize(100, 16));
    setSize(getStandardSize(knsGetPlatform()));
}

KRadioButtonControl::~KRadioButtonControl() { KRadioButtonControl::destroyNativeControl(); }

void KRadioButtonControl::setTitle(const KString& T)
{
    title = T;
    setControlTextWin32(*this, T);
}

void KRadioButtonControl::select(bool B)
{
    if (!isEnabled())
        return;
    if (!B) {
        deselect();
        return;
    }
    // The flag is what isSelected and the group read, so it changes along with the native mark.
    getFlags().set(SelectedFlag);
    setControlCheckWin32(*this, true);
}

void KRadioButtonControl::deselect()
{
    if (!isEnabled())
        return;
    getFlags().reset(SelectedFlag);
    setControlCheckWin32(*this, false);
}

void KRadioButtonControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KRadioButtonControl::createNativeControl()
{
    // A selection made before the window existed is only in the flag and has to be shown now.
    if (createNativeWindow("button", platform::BS_RADIOBUTTON, title) && isSelected())
        setControlCheckWin32(*this, true);
}

void KRadioButtonControl::destroyNativeControl() { KControl::destroyNativeControl(); }

bool KRadioButtonControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    // The space key takes the same way as a click, through doControlAction, so the group rule
    // applies to it too. The message still goes on to KControl.
    if (record && record->message == platform::WM_CHAR && record->wParam == ' ')
        postControlAction(PressEnded);
    return KControl::processNativeEvent(event);
}

bool KRadioButtonControl::doControlAction(KControlActionEvent& event)
{
    KControlPtr acting;
    // Only this button's own PressEnded counts, and a button already on is left alone, so using it
    // again makes its group post nothing.
    if (!event.getControl(acting) || acting.getObjectPointer() != this || event.getType() != PressEnded
        || isSelected())
        return false;
    if (!hasParentControl()) {
        select(true);
        return false;
    }
    // The group must make the change, as it also switches the other buttons off.
    if (auto* group = dynamic_cast<KRadioButtonGroup*>(&getParentControl()))
        group->selectButton(*this);
    return false;
}
