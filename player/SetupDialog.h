#pragma once

#include "app/dialogs/ApplicationDialogFrame.h"
#include "controls/KCheckBoxControl.h"
#include "core/KClass.h"
#include "ui/KDialog.h"
#include "widgets/KGraphicSliderControl.h"

class KControlActionEvent;
class Tape;

// The player's Animation Setup: looping, the menu bar hidden while the
// story plays in a window, and the speed. It reads the main window's tape
// when opened and writes the tape shown at OK; the player never saves, so
// nothing is marked changed.
class SetupDialog : public KDialog {
    K_DECLARE_CLASS(SetupDialog)
public:
    static constexpr int16_t kLeftImage = 10100;
    static constexpr int16_t kRightImage = 10101;
    static constexpr int16_t kLeftMask = 10102;
    static constexpr int16_t kRightMask = 10103;
    // The slider runs from slow (1) to fast (50); the timer's interval is
    // kSpeedSum minus the slider's value, in milliseconds.
    static constexpr long kSlowest = 1;
    static constexpr long kFastest = 50;
    static constexpr long kSpeedSum = 51;

    SetupDialog();
    ~SetupDialog() override;

    void openForTape();
    void close() override;
    bool doControlAction(KControlActionEvent& E) override;

    KCheckBoxControl& getLoopingBox() const { return loopingBox.getObject(); }
    KCheckBoxControl& getHideMenuBarBox() const { return hideMenuBarBox.getObject(); }
    KGraphicSliderControl& getSpeedSlider() const { return speedSlider.getObject(); }
    static ApplicationDialogFrame& rememberedFrame();

    static long sliderValueOf(int32_t Interval);
    static int32_t intervalOf(long SliderValue);

private:
    static Tape* shownTape();
    void writeTape();

    KCheckBoxControlPtr loopingBox;
    KCheckBoxControlPtr hideMenuBarBox;
    KGraphicSliderControlPtr speedSlider;
};

K_DECLARE_PTR(SetupDialog, KDialogPtr);
