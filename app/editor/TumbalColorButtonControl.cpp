/*
 * Draws a framed colour swatch and turns a press on it into a new colour. mouseDown checks the
 * press, then hands over to the colour menu or the chooser dialog, depending on the options.
 * Either path stores the colour and ends in picked, which redraws and posts the action; a
 * cancelled pick changes nothing. The setters write the same fields that draw reads, so a colour
 * set by the holder shows at once but posts no action.
 */
#include "app/editor/TumbalColorButtonControl.h"

#include "controls/KControlActionEvent.h"
#include "controls/KControlsLayer.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KMouseEvent.h"
#include "ui/KDialogHandler.h"
#include "ui/KMenuManager.h"
#include "widgets/KColorMenu.h"
#include "widgets/KColorMenuItem.h"

K_DEFINE_CLASS(TumbalColorButtonControl)

namespace {

// The action a pick posts.
constexpr int32_t kPickedAction = 4;

// Insets by D on each side; false once nothing would be left to draw.
bool shrink(KGraphicRectangle& R, int16_t D)
{
    // Exactly 2 * D is already too small: with D at 2, a width of 4 is refused and a width of 5
    // leaves 1. On false R keeps its size.
    if (R.getWidth() <= 2 * D || R.getHeight() <= 2 * D)
        return false;
    R.inset(D, D);
    return true;
}

}

TumbalColorButtonControl::TumbalColorButtonControl() : options(3)
{
    options.add(ChooseOnClickBit);
    options.add(PanelLookBit);
    setUpInteraction();
}

// The options set is built as a copy: its assignment keeps the target's
// bits, which would leave the copy at no options at all.
TumbalColorButtonControl::TumbalColorButtonControl(const TumbalColorButtonControl& Other)
    : KControl()
    , color(Other.color)
    , selectionColor(Other.selectionColor)
    , selectionInnerColor(Other.selectionInnerColor)
    , options(Other.options)
    , chooseModifiers(Other.chooseModifiers)
    , paletteKind(Other.paletteKind)
{
    // The base is built fresh here, not from Other, so the action kinds and flags have to be set
    // again for the copy.
    setUpInteraction();
}

TumbalColorButtonControl::~TumbalColorButtonControl() = default;

void TumbalColorButtonControl::setUpInteraction()
{
    // A press is the only action; the release posts nothing.
    getActionKinds().removeAll();
    getActionKinds().add(PressStarted);
    getFlags().set(RedrawOnSelectionFlag);
    getFlags().reset(RedrawOnStateFlag);
    getFlags().reset(FocusableFlag);
    getFlags().reset(EraseBackgroundFlag);
}

void TumbalColorButtonControl::setColor(const KColor& C)
{
    // The field is stored first because draw reads it.
    color = C;
    draw();
}

void TumbalColorButtonControl::setSelectionColor(const KColor& C)
{
    selectionColor = C;
    draw();
}

void TumbalColorButtonControl::setSelectionInnerColor(const KColor& C)
{
    selectionInnerColor = C;
    draw();
}

void TumbalColorButtonControl::setChooseOnClick(bool On, uint32_t Modifiers)
{
    // Turning the option off keeps the old modifiers; they have no effect while the bit is clear,
    // since mouseDown tests the bit first.
    if (On) {
        options.add(ChooseOnClickBit);
        chooseModifiers = Modifiers;
    } else {
        options.remove(ChooseOnClickBit);
    }
    draw();
}

void TumbalColorButtonControl::clearChooseOnClick()
{
    options.remove(ChooseOnClickBit);
    draw();
}

void TumbalColorButtonControl::setUseColorMenu(bool On, int32_t PaletteKind)
{
    // The palette kind is only stored here; pickFromMenu reads it when it builds the next menu.
    if (On) {
        options.add(ColorMenuBit);
        paletteKind = PaletteKind;
    } else {
        options.remove(ColorMenuBit);
    }
}

void TumbalColorButtonControl::clearUseColorMenu() { options.remove(ColorMenuBit); }

void TumbalColorButtonControl::setPanelLook(bool On)
{
    if (On)
        options.add(PanelLookBit);
    else
        options.remove(PanelLookBit);
}

void TumbalColorButtonControl::clearPanelLook() { options.remove(PanelLookBit); }

void TumbalColorButtonControl::draw()
{
    // A button that has no window yet can still be given colours; the setters store them and the
    // drawing is skipped.
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle R;
    if (!getDrawingDevice(device, R))
        return;
    KGraphicDevice& D = device.getObject();
    // From here on the code must run through to restoreState and releaseGraphicDevice, so nothing
    // below may return early.
    D.saveState();
    const int32_t state = getState();
    // A state outside this range paints neither frame nor swatch, but the focus rectangle and the
    // children are still handled.
    if (state >= Normal && state <= Disabled) {
        // Normal, rollover and pressed look the same.
        const bool disabled = state == Disabled;
        const KColor swatch = disabled ? KColor(kColorLightGrey) : color;
        const KColor outerRing = disabled ? KColor(kColorDarkGrey) : selectionColor;
        // Once a shrink fails, room stays false and every later ring and the swatch are skipped.
        // Both panel branches inset by 5 in all, 2+1+1+1 or 2+1+2, so a 20 by 20 button keeps a 10
        // by 10 swatch whether selected or not.
        bool room = true;
        if (hasPanelLook()) {
            D.paintRectangle(R, disabled ? KColor(kColorLightGrey) : KColor(kColorWhite));
            D.drawEtchedFrame(R);
            if (isSelected()) {
                D.setPenSize(1);
                D.setPenMode(0);
                room = shrink(R, 2);
                if (room)
                    D.frameRectangle(R, outerRing);
                // The second ring in the same colour, one pixel further in, makes the outer ring
                // two pixels thick.
                room = room && shrink(R, 1);
                if (room)
                    D.frameRectangle(R, outerRing);
                room = room && shrink(R, 1);
                if (room)
                    D.frameRectangle(R, selectionInnerColor);
                room = room && shrink(R, 1);
            } else {
                room = shrink(R, 2);
                if (room)
                    D.frameRectangle(R, KColor(D.getBackColor()));
                room = room && shrink(R, 1);
                if (room)
                    D.drawRaisedFrame(R);
                room = room && shrink(R, 2);
            }
        } else {
            D.drawRaisedFrame(R);
            room = shrink(R, 2);
        }
        D.setPenMode(0);
        if (room)
            D.paintRectangle(R, swatch);
    }
    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        // R has been inset by now, so the focus rectangle goes round the swatch and not round the
        // whole button.
        if (keyboard.hasFocusElement() && &keyboard.getFocusElement() == this)
            D.drawFocusRectangle(R);
    }
    drawChildren();
    D.restoreState();
    releaseGraphicDevice(device);
}

bool TumbalColorButtonControl::holdsThePress() const
{
    // The cast gives null for a missing layer or one of another class, and the press is then not
    // taken as a pick.
    auto* layer = dynamic_cast<KControlsLayer*>(getLayerPointer());
    if (!layer || !layer->hasMouseControl() || &layer->getMouseControl() != this)
        return false;
    // A press another control still holds is not this button's.
    return !layer->hasCaptureControl() || &layer->getCaptureControl() == this;
}

int32_t TumbalColorButtonControl::mouseDown(KMouseEvent& event)
{
    const uint32_t modifiers = event.getModifiers().getFlags();
    // The modifiers are compared as a whole: with the default of 2, Control and Shift together
    // give 3 and do not pick. Such a press gets the ordinary control handling.
    if (!isEnabled() || !holdsThePress() || !hasChooseOnClick() || modifiers != chooseModifiers)
        return KControl::mouseDown(event);
    // The menu or the chooser runs its own loop; the holder may drop the
    // button meanwhile.
    KControlPtr self(*this);
    if (usesColorMenu())
        pickFromMenu();
    else
        pickFromChooser();
    return 1;
}

void TumbalColorButtonControl::pickFromMenu()
{
    KWindowPtr W;
    if (!getParentWindow(W) || !KMenuManager::hasMenuManager())
        return;
    KColorMenuPtr menu(new KColorMenu());
    menu->buildPalette(paletteKind, KColorMenu::OtherColorCell);
    // Out of the button's top right corner.
    const KGraphicRectangle frame = getWindowFrame();
    const KGraphicPoint corner(static_cast<int16_t>(frame.getX() + frame.getWidth()), frame.getY());
    // The menu has to start at the button's colour, because the comparison after the popup takes
    // an unchanged colour for a cancelled chooser.
    menu->selectColor(color);
    int32_t chosen = 0;
    if (!KMenuManager::getMenuManager().doPopupMenu(*menu, W.getObject(), corner, chosen))
        return;
    // The popup's answer counts from 1 and the cells from 0, so an answer of 1 means cell 0.
    KColorMenuItem* cell = menu->getCell(chosen - 1);
    if (!cell)
        return;
    if (cell->getKind() == KColorMenuItem::OtherColorKind) {
        // The cell ran the chooser: a confirmed colour is the menu's now,
        // a cancelled one left the menu at the button's colour.
        if (menu->getColor() == color)
            return;
        color = menu->getColor();
    } else {
        // An ordinary cell counts as a pick even when it has the button's present colour, so the
        // action is posted then too.
        color = cell->getColor();
    }
    picked();
}

void TumbalColorButtonControl::pickFromChooser()
{
    if (!KDialogHandler::hasDialogHandler())
        return;
    // The dialog works on a copy, so cancelling it leaves the button's colour alone.
    KColor chosen = color;
    if (!KDialogHandler::getDialogHandler().doChooseColorDialog(chosen, KString()))
        return;
    color = chosen;
    picked();
}

void TumbalColorButtonControl::picked()
{
    // The colour is stored and drawn before the action goes out, so a holder that reacts to it
    // reads the new value.
    draw();
    postControlAction(kPickedAction);
}
