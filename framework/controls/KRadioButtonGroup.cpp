/*
 * Holds radio buttons both as children and in an ordered bag, and funnels clicks, keys and calls
 * into selectButton(long). That method walks the whole bag, switches one button on and the rest
 * off, moves the focus and posts the group's action. No selected index is stored; getSelectedIndex
 * finds it from the buttons' flags each time.
 */
#include "controls/KRadioButtonGroup.h"

#include "controls/KControlActionEvent.h"
#include "controls/KControlFitting.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KKeyboardManager.h"
#include "platform/NativeControls.h"

K_DEFINE_CLASS(KRadioButtonGroup)

namespace {

KRadioButtonControl& buttonAt(const KBag& buttons, int32_t i) { return static_cast<KRadioButtonControl&>(buttons[i]); }

}

KRadioButtonGroup::KRadioButtonGroup()
    : title("Radio Group:")
{
    getFlags().reset(FocusableFlag);
}

KRadioButtonGroup::~KRadioButtonGroup()
{
    buttons.removeAll();
    KRadioButtonGroup::destroyNativeControl();
}

void KRadioButtonGroup::setTitle(const KString& T)
{
    title = T;
    setControlTextWin32(*this, T);
}

void KRadioButtonGroup::addButton(KRadioButtonControl& button)
{
    buttons.append(button);
    addChild(button);
}

void KRadioButtonGroup::removeButton(KRadioButtonControl& button)
{
    // Bag and child list may hold the last references, so this one keeps the button alive until
    // both removals are done.
    KControlPtr hold(button);
    buttons.remove(button);
    removeChild(button);
}

void KRadioButtonGroup::selectButton(KRadioButtonControl& button)
{
    int32_t index = 0;
    if (buttons.has(button, &index))
        selectButton(static_cast<long>(index));
}

void KRadioButtonGroup::selectButton(long index)
{
    // Keeps the group alive through the focus change, which can run other code, up to the final
    // post.
    KControlPtr self(*this);
    for (int32_t i = 0; i < buttons.getSize(); ++i) {
        KRadioButtonControl& button = buttonAt(buttons, i);
        if (i == index) {
            button.select(true);
            // Focus follows the selection, so the arrow keys go on from the button just chosen.
            if (button.isFocusable() && hasKeyboardManager())
                getKeyboardManager().setFocusElement(button);
        } else {
            button.select(false);
        }
    }
    postControlAction(PressEnded);
}

long KRadioButtonGroup::getSelectedIndex() const
{
    for (int32_t i = 0; i < buttons.getSize(); ++i)
        if (buttonAt(buttons, i).isSelected())
            return i;
    return -1;
}

void KRadioButtonGroup::setDrawState(int32_t state) { KControl::setDrawState(state); }

bool KRadioButtonGroup::handleKeyEvent(KKeyEvent& event)
{
    const long n = buttons.getSize();
    const long i = getSelectedIndex();
    // Keys move an existing selection but don't start one; with no button on, the event stays
    // unhandled.
    if (n == 0 || i < 0)
        return false;
    long next = i;
    switch (event.getKeyCode()) {
    case kKeyUp:
    // Stops at the ends: among three buttons, Down on index 2 stays at 2 and Up on index 0 at 0.
    // The key still counts as handled, and the group's action is posted again.
    case kKeyLeft: next = i > 0 ? i - 1 : 0; break;
    case kKeyDown:
    case kKeyRight: next = i < n - 1 ? i + 1 : n - 1; break;
    case kKeyHome: next = 0; break;
    case kKeyEnd: next = n - 1; break;
    default: return false;
    }
    selectButton(next);
    return true;
}

void KRadioButtonGroup::createNativeControl()
{
    if (!createNativeWindow("BUTTON", platform::BS_GROUPBOX, title))
        return;
}

void KRadioButtonGroup::destroyNativeControl() { KControl::destroyNativeControl(); }

void KRadioButtonGroup::draw() { }

int32_t KRadioButtonGroup::mouseDown(KMouseEvent&) { return 1; }

int32_t KRadioButtonGroup::mouseMove(KMouseEvent&) { return 1; }

int32_t KRadioButtonGroup::mouseUp(KMouseEvent&) { return 1; }

void KRadioButtonGroup::fitText()
{
    // What a group box leaves right of its buttons.
    constexpr int16_t kInset = 8;
    // The children are fitted before the group fits its own text, with the inset kept free beside
    // them.
    KControlFitting::fitChildren(*this, kInset);
    KControl::fitText();
}
