#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KCheckBoxControl.h"
#include "controls/KRadioButtonGroup.h"
#include "core/KClass.h"
#include "ui/KDialog.h"

#include <cstdint>

class KControlActionEvent;

// The options of a printed picture book: pictures per sheet and whether the
// backgrounds of colour and image page transitions are left out. Run
// modally with the variables "RemoveImageBackground", "RemoveColorBackground"
// (bools) and "ImagesPerPage" (long), which OK writes back.
class PrintBookDialog : public KDialog {
    K_DECLARE_CLASS(PrintBookDialog)
public:
    static constexpr int16_t kFirstPicture = 21200;
    static constexpr int32_t kChoices = 4;

    PrintBookDialog();
    ~PrintBookDialog() override;

    // Loads the variables into the controls first.
    void open(OpenMode Mode) override;
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    KRadioButtonGroup& getLayoutGroup() const { return layoutGroup.getObject(); }
    KRadioButtonControl& getLayoutButton(int32_t Index) const;
    KCheckBoxControl& getColorTransitionBox() const { return colorTransitionBox.getObject(); }
    KCheckBoxControl& getImageTransitionBox() const { return imageTransitionBox.getObject(); }
    static ApplicationDialogFrame& rememberedFrame();

    // Pictures per sheet of a choice, and the choice of a count (-1 for a
    // count no choice has).
    static int32_t countOf(long Index);
    static long choiceOf(int32_t Count);

private:
    void loadVariables();
    void storeVariables();

    KRadioButtonGroupPtr layoutGroup;
    KCheckBoxControlPtr colorTransitionBox;
    KCheckBoxControlPtr imageTransitionBox;
};

K_DECLARE_PTR(PrintBookDialog, KDialogPtr);
