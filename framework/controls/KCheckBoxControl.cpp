/*
 * Wraps a native button as a check box whose state lives in the element's selected flag. The
 * BS_CHECKBOX style does not toggle on its own, so select and deselect write the flag first and
 * then set the native mark to match. A click comes in as WM_COMMAND, is turned into a select call
 * and then posted as an action if the control wants that kind.
 */
#include "controls/KCheckBoxControl.h"

#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "platform/Messages.h"
#include "platform/NativeControls.h"

#include <string>

K_DEFINE_CLASS(KCheckBoxControl)

namespace {

// The looks a native check box keeps to itself.
constexpr uint32_t kNativeLookFlags = 0x4 | 0x8 | 0x20 | 0x40 | 0x200 | 0x1000 | 0x2000;

}

KCheckBoxControl::KCheckBoxControl()
    : title("Check Box")
{
    // The platform number serves as the size kind below. Kind 3 keeps the 16 x 16 given by the
    // KControl constructor.
    setStandardSize(1, KGraphicSize(100, 16));
    setStandardSize(2, KGraphicSize(100, 16));
    setSize(getStandardSize(knsGetPlatform()));
}

KCheckBoxControl::~KCheckBoxControl() { KCheckBoxControl::destroyNativeControl(); }

void KCheckBoxControl::setTitle(const KString& T)
{
    title = T;
    setControlTextWin32(*this, T);
}

void KCheckBoxControl::select(bool B)
{
    if (!isEnabled())
        return;
    if (!B) {
        deselect();
        return;
    }
    getFlags().set(SelectedFlag);
    setControlCheckWin32(*this, true);
}

void KCheckBoxControl::deselect()
{
    if (!isEnabled())
        return;
    getFlags().reset(SelectedFlag);
    setControlCheckWin32(*this, false);
}

void KCheckBoxControl::setDrawState(int32_t state) { KControl::setDrawState(state); }

void KCheckBoxControl::createNativeControl()
{
    // A new button starts unchecked, so a selection made before the window existed is shown now.
    if (createNativeWindow("button", platform::BS_CHECKBOX, title) && isSelected())
        setControlCheckWin32(*this, true);
    // Cleared whether or not a window was created.
    getFlags().reset(kNativeLookFlags);
}

void KCheckBoxControl::destroyNativeControl() { KControl::destroyNativeControl(); }

bool KCheckBoxControl::processNativeEvent(KNativeEvent& event)
{
    const KNativeMessageRecord* record = event.getNativeEvent();
    if (!record || record->message != platform::WM_COMMAND)
        return KControl::processNativeEvent(event);
    // Other notifications of the button are reported as not handled.
    if (platform::hiWord(record->wParam) != platform::BN_CLICKED)
        return false;
    // select(false) hands over to deselect, so this one call toggles both ways; while the control
    // is disabled it changes nothing.
    select(!isSelected());
    if (wantsAction(PressEnded))
        postControlAction(PressEnded);
    return true;
}

bool KCheckBoxControl::doControlAction(KControlActionEvent&) { return false; }
