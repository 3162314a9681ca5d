/*
 * Stacks several sets of controls in one area and shows one set at a time. All the controls are
 * direct children of the pile; a sheet is just a bag listing which of them belong together, so
 * switching means hiding one list and showing another. A second bag, kept at the same indexes,
 * remembers the focused control of each sheet that was left. Showing or hiding the whole pile
 * applies the sheet rule again afterwards.
 */
#include "controls/KPileControl.h"

#include "kernel/KKeyboardManager.h"
#include "ui/KWindow.h"

#include <cstdint>

K_DEFINE_CLASS(KPileControl)

namespace {

KBag& sheetAt(const KBag& sheets, int32_t i) { return static_cast<KBag&>(sheets[i]); }

KControl& controlAt(const KBag& sheet, int32_t i) { return static_cast<KControl&>(sheet[i]); }

// The remembered control, when it is still one of the pile's own.
KControl* rememberedIn(const KControl& pile, const KBag& remembered, long index)
{
    if (index < 0 || index >= remembered.getSize())
        return nullptr;
    auto* candidate = static_cast<KControl*>(remembered.getDirectDataAt(static_cast<int32_t>(index)));
    if (!candidate)
        return nullptr;
    // An entry whose control has left the pile gives null, so the focus is never put on it.
    return pile.containsDescendant(*candidate) ? candidate : nullptr;
}

}

KPileControl::KPileControl()
{
    rememberedFocus.setIsDirect(true);
    getFlags().set(EraseBackgroundFlag);
    getFlags().reset(FocusableFlag);
    // No native window exists yet, so this only records the choice for when one is made.
    setNativeFrame(false);
    setTitle(KString(""));
}

KPileControl::~KPileControl()
{
    sheets.removeAll();
    rememberedFocus.removeAll();
}

void KPileControl::setSheetCount(long Count)
{
    sheets.removeAll();
    rememberedFocus.removeAll();
    for (long i = 0; i < Count; ++i)
        addSheet();
}

void KPileControl::addSheet()
{
    auto* sheet = new KBag();
    sheets.append(*sheet);
    // Each sheet needs its own entry, empty at first, or the two bags would no longer match by
    // index.
    rememberedFocus.appendDirectData(nullptr);
}

void KPileControl::removeSheet(long Index)
{
    if (Index < 0 || Index >= sheets.getSize())
        return;
    sheets.removeAt(static_cast<int32_t>(Index));
    // Removed at the same index so that later sheets keep their own entries: after removing sheet
    // 1 of three, the former sheet 2 is sheet 1 in both bags.
    rememberedFocus.removeAt(static_cast<int32_t>(Index));
}

void KPileControl::addControl(KControl* Control, long Sheet)
{
    if (!Control || Sheet < 0 || Sheet >= sheets.getSize())
        return;
    // Keeps a newly made control alive until the child list and the sheet have taken it.
    KControlPtr hold(*Control);
    addChild(*Control);
    sheetAt(sheets, static_cast<int32_t>(Sheet)).append(*Control);
    if (Sheet == currentSheet)
        Control->show(true);
    else
        Control->hide();
}

// Works on the controls' own visibility, whatever the pile's is: the current sheet's controls are
// set to shown even when hide() has just hidden the pile.
void KPileControl::applySheetVisibility()
{
    for (int32_t s = 0; s < sheets.getSize(); ++s) {
        const KBag& sheet = sheetAt(sheets, s);
        for (int32_t i = 0; i < sheet.getSize(); ++i) {
            if (s == currentSheet)
                controlAt(sheet, i).show(true);
            else
                controlAt(sheet, i).hide();
        }
    }
}

void KPileControl::invalidateInWindow()
{
    if (KWindow* W = findParentWindow()) {
        const KGraphicRectangle R = getWindowFrame();
        W->invalidateRect(R);
    }
}

void KPileControl::setCurrentSheet(long Index)
{
    if (Index == currentSheet)
        return;
    // An index naming no sheet changes nothing, not even the shown sheet.
    if (Index < 0 || Index >= sheets.getSize())
        return;
    KControlPtr self(*this);
    if (hasKeyboardManager()) {
        KKeyboardManager& keyboard = getKeyboardManager();
        if (keyboard.hasFocusElement()) {
            auto* focused = dynamic_cast<KControl*>(&keyboard.getFocusElement());
            // Read before the focus is dropped below, since afterwards there would be nothing to
            // remember. A focus outside the pile leaves the entry unchanged.
            if (focused && containsDescendant(*focused) && currentSheet >= 0 && currentSheet < rememberedFocus.getSize())
                rememberedFocus.putDirectDataAt(focused, static_cast<int32_t>(currentSheet));
        }
    }
    KWindow* W = findParentWindow();
    if (W)
        W->dropKeyboardFocus();
    // The current index may name no sheet, for example after the count was reduced; then there is
    // nothing to hide.
    if (currentSheet >= 0 && currentSheet < sheets.getSize()) {
        const KBag& old = sheetAt(sheets, static_cast<int32_t>(currentSheet));
        for (int32_t i = 0; i < old.getSize(); ++i)
            controlAt(old, i).hide();
    }
    currentSheet = Index;
    const KBag& now = sheetAt(sheets, static_cast<int32_t>(currentSheet));
    for (int32_t i = 0; i < now.getSize(); ++i)
        controlAt(now, i).show(true);
    if (W) {
        // The new sheet's controls are already shown at this point. Without a usable remembered
        // control the pile gives the focus to nothing.
        if (KControl* back = rememberedIn(*this, rememberedFocus, currentSheet); back && hasKeyboardManager())
            getKeyboardManager().setFocusElement(*back);
        invalidateInWindow();
    }
}

void KPileControl::enable(bool B)
{
    KGroupControl::enable(B);
    invalidateInWindow();
}

void KPileControl::disable()
{
    KGroupControl::disable();
    invalidateInWindow();
}

void KPileControl::show(bool B)
{
    KGroupControl::show(B);
    // Must follow the base call, so that the sheet rule has the last word on which controls are
    // visible.
    applySheetVisibility();
    invalidateInWindow();
}

void KPileControl::hide()
{
    KGroupControl::hide();
    applySheetVisibility();
    invalidateInWindow();
}
