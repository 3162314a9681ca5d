#pragma once

#include "controls/KGroupControl.h"
#include "core/KBag.h"

// A group holding several sheets of child controls, one shown at a time.
// Switching sheets hides the old sheet's controls, shows the new one's and
// carries the keyboard focus: the control focused on a sheet gets it back
// when the sheet comes up again.
class KPileControl : public KGroupControl {
    K_DECLARE_CLASS(KPileControl)
public:
    // No sheets; an untitled outline.
    KPileControl();
    ~KPileControl() override;

    // Controls added before stay children but belong to no sheet.
    void setSheetCount(long Count);
    void addSheet();
    // Its controls stay children of the pile.
    void removeSheet(long Index);
    long getSheetCount() const { return sheets.getSize(); }
    // A sheet index naming no sheet does nothing.
    void addControl(KControl* Control, long Sheet);
    // An index naming no sheet does nothing.
    void setCurrentSheet(long Index);
    long getCurrentSheet() const { return currentSheet; }

    void enable(bool B = true) override;
    void disable() override;
    void show(bool B = true) override;
    void hide() override;

private:
    void applySheetVisibility();
    void invalidateInWindow();

    KBag sheets;
    // Per sheet the control focused when it was left, compared with the
    // pile's descendants before use; never dereferenced otherwise.
    KBag rememberedFocus;
    long currentSheet = 0;
};

K_DECLARE_PTR(KPileControl, KGroupControlPtr);
