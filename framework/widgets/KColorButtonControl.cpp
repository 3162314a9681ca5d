/*
 * Draws a colour swatch button and turns a click into a colour change. Drawing works inward: each
 * ring shrinks one shared rectangle, and the fill gets what is left. With the chooser on, a click
 * opens a pop-up palette or the colour dialog; an accepted pick stores the colour, redraws and
 * only then posts PressEnded, so the new colour is in place before the owner is told. Colours set
 * by code post nothing.
 */
#include "widgets/KColorButtonControl.h"

#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "ui/KDialogHandler.h"
#include "ui/KMenuManager.h"
#include "widgets/KColorMenu.h"
#include "widgets/KColorMenuItem.h"

K_DEFINE_CLASS(KColorButtonControl)

namespace {

// Shrinks by D on each side; false once nothing would be left.
bool shrink(KGraphicRectangle& R, int16_t D)
{
    // A refused shrink leaves R as it was, so the last rectangle that fitted stays usable. With D
    // = 2, a width of 4 is refused and a width of 5 leaves 1.
    if (R.getWidth() <= 2 * D || R.getHeight() <= 2 * D)
        return false;
    R.inset(D, D);
    return true;
}

}

KColorButtonControl::KColorButtonControl()
{
    options.add(ChooserBit);
    options.add(SwatchStyleBit);
    getFlags().set(RedrawOnSelectionFlag);
    getFlags().reset(RedrawOnStateFlag);
    getFlags().reset(EraseBackgroundFlag);
    getActionKinds().removeAll();
    getActionKinds().add(PressStarted);
    setStandardSize(1, KGraphicSize(80, 20));
    setStandardSize(2, KGraphicSize(80, 22));
    setStandardSize(3, KGraphicSize(80, 22));
    // The platform number picks one of the sizes above, so they must be set first.
    setSize(getStandardSize(knsGetPlatform()));
}

KColorButtonControl::~KColorButtonControl() = default;

void KColorButtonControl::setColor(const KColor& C)
{
    color = C;
    draw();
}

void KColorButtonControl::setSelectionColor1(const KColor& C)
{
    selectionColor1 = C;
    draw();
}

void KColorButtonControl::setSelectionColor2(const KColor& C)
{
    selectionColor2 = C;
    draw();
}

void KColorButtonControl::setChooserEnabled(bool On, int32_t Modifiers)
{
    if (On) {
        options.add(ChooserBit);
        chooserModifiers = Modifiers;
    } else {
        options.remove(ChooserBit);
    }
    draw();
}

void KColorButtonControl::disableChooser()
{
    options.remove(ChooserBit);
    draw();
}

// mouseDown tests the chooser option first, so the palette menu counts only while the chooser is
// on.
void KColorButtonControl::setPaletteMenu(bool On, int32_t Palette)
{
    if (On) {
        options.add(PaletteMenuBit);
        paletteNumber = Palette;
    } else {
        options.remove(PaletteMenuBit);
    }
}

void KColorButtonControl::clearPaletteMenu() { options.remove(PaletteMenuBit); }

void KColorButtonControl::setSwatchStyle(bool On)
{
    if (On)
        options.add(SwatchStyleBit);
    else
        options.remove(SwatchStyleBit);
}

void KColorButtonControl::clearSwatchStyle() { options.remove(SwatchStyleBit); }

void KColorButtonControl::draw()
{
    if (!isVisible() || !findParentWindow())
        return;
    KGraphicDevicePtr device;
    KGraphicRectangle R;
    if (!getDrawingDevice(device, R))
        return;
    KGraphicDevice& D = device.getObject();
    // No early return may follow: the saved state has to be restored and the device released.
    D.saveState();
    const int32_t state = getState();
    if (state != Hidden) {
        // Disabled, the field and the fill turn light grey and the first
        // selection colour dark grey.
        const bool disabled = state == Disabled;
        const KColor fill = disabled ? KColor(kColorLightGrey) : color;
        const KColor mark1 = disabled ? KColor(kColorDarkGrey) : selectionColor1;
        bool room = true;
        // The insets are 2 + 1 + 1 + 1 when selected and 2 + 1 + 2 when not. Both make 5 a side,
        // so an 80 x 22 control keeps a 70 x 12 fill and selecting does not move it. Once a shrink
        // fails, room stays false and the remaining rings and the fill are skipped.
        if (hasSwatchStyle()) {
            D.paintRectangle(R, disabled ? KColor(kColorLightGrey) : KColor(kColorWhite));
            D.drawEtchedFrame(R);
            if (isSelected()) {
                D.setPenSize(1);
                room = shrink(R, 2);
                if (room)
                    D.frameRectangle(R, mark1);
                room = room && shrink(R, 1);
                if (room)
                    D.frameRectangle(R, mark1);
                room = room && shrink(R, 1);
                if (room)
                    D.frameRectangle(R, selectionColor2);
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
        if (room)
            D.paintRectangle(R, fill);
    }
    // R has shrunk by now, so the focus mark follows the inner rectangle, not the control's edge.
    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        if (keyboard.hasFocusElement() && &keyboard.getFocusElement() == this)
            D.drawFocusRectangle(R);
    }
    drawChildren();
    D.restoreState();
    releaseGraphicDevice(device);
}

int32_t KColorButtonControl::mouseDown(KMouseEvent& event)
{
    if (!isEnabled())
        return KControl::mouseDown(event);
    if (!hasChooser()) {
        postControlAction(PressEnded);
        return KControl::mouseDown(event);
    }
    return hasPaletteMenu() ? chooseFromMenu() : chooseFromChooser();
}

int32_t KColorButtonControl::chooseFromMenu()
{
    // Holds the control while the menu is up, as its members are still used afterwards.
    KControlPtr self(*this);
    KWindowPtr W;
    if (!getParentWindow(W) || !KMenuManager::hasMenuManager())
        return 1;
    KColorMenuPtr menu(new KColorMenu());
    menu->buildPalette(paletteNumber, 0);
    // The menu drops out from the control's top right corner.
    const KGraphicRectangle frame = getWindowFrame();
    const KGraphicPoint corner(static_cast<int16_t>(frame.getX() + frame.getWidth()), frame.getY());
    int32_t selected = 0;
    if (KMenuManager::getMenuManager().doPopupMenu(*menu, W.getObject(), corner, selected)) {
        // The menu counts from 1, getCell from 0: pick 5 in palette 0 reads cell 4, yellow. A
        // result of 0 asks for cell -1, gets null and changes nothing.
        if (KColorMenuItem* cell = menu->getCell(selected - 1)) {
            color = cell->getColor();
            draw();
            postControlAction(PressEnded);
        }
    }
    return 1;
}

int32_t KColorButtonControl::chooseFromChooser()
{
    KControlPtr self(*this);
    if (KDialogHandler::hasDialogHandler() && KDialogHandler::getDialogHandler().doChooseColorDialog(color, KString())) {
        draw();
        postControlAction(PressEnded);
    }
    return 1;
}
