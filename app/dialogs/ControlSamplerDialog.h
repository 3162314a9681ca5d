#pragma once

#include "controls/KEditFieldControl.h"
#include "controls/KEditTextControl.h"
#include "controls/KPagesControl.h"
#include "controls/KPileControl.h"
#include "controls/KPopUpListControl.h"
#include "controls/KPopUpMenuControl.h"
#include "controls/KProgressBarControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KRadioButtonGroup.h"
#include "controls/KScrollBarControl.h"
#include "controls/KSliderControl.h"
#include "controls/KSmallArrowsControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "ui/KDialog.h"
#include "ui/KMenu.h"

class KApplication;

// Stands in for the editor's dialogs until they exist: one of each native
// control kind, wired as those dialogs will wire them.
class ControlSamplerDialog : public KDialog {
public:
    ControlSamplerDialog();
    void open(OpenMode Mode) override;
    bool doControlAction(KControlActionEvent& E) override;

    // Puts a "Controls" menu with items opening this dialog and the widget
    // sampler modally into the installed menu bar (making one when there is
    // none) and shows it in the window.
    static void installMenu(KWindow& window);

private:
    void makeControls();
    template <class T> T& add(T* control, const KGraphicRectangle& frame);
    void toggleStyle(uint32_t flag);

    KEditFieldControlPtr styled;
    KPushButtonControlPtr bold, italic, underline, centre;
    KEditTextControlPtr digits, plain;
    KRadioButtonGroupPtr sheets;
    KPileControlPtr pile;
    KPagesControlPtr pages;
    KSliderControlPtr slider;
    KProgressBarControlPtr progress;
    KPopUpMenuControlPtr popUpMenu;
    KMenuPtr menu;
    KPopUpListControlPtr list;
    KSmallArrowsControlPtr arrows;
    KScrollBarControlPtr bar;
    KStaticTextNativeControlPtr status;
    int32_t count = 0;
};
