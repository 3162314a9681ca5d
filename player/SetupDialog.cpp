/*
 * Shows and changes the looping flag, the menu bar flag and the speed of the tape in the player
 * window. The constructor stacks the controls, openForTape fills them from the tape, and a
 * finished press on OK goes through doControlAction to writeTape. The tape is looked up at opening
 * and again at OK, never kept, so it may be replaced while the dialog is open.
 */
#include "SetupDialog.h"

#include "TumbalWindow.h"
#include "app/tape/Tape.h"
#include "controls/KControlActionEvent.h"

#include <algorithm>

K_DEFINE_CLASS(SetupDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kWidth = 300;
constexpr int16_t kGap = 14;
constexpr int16_t kSliderGap = 16;
constexpr int32_t kBelowLeftAligned = 9;
constexpr long kPageSize = 5;

}

Tape* SetupDialog::shownTape()
{
    TumbalWindow* window = TumbalWindow::getPlayerWindow();
    return window && window->hasTape() ? &window->getTape() : nullptr;
}

// One frame serves all instances, so a new dialog can take up the placement an earlier one left at
// its close.
ApplicationDialogFrame& SetupDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

// Interval 1 gives 50 and interval 50 gives 1. An interval of 100 gives -49, held to 1, which
// intervalOf turns back into 50, not 100.
long SetupDialog::sliderValueOf(int32_t Interval) { return std::clamp<long>(kSpeedSum - Interval, kSlowest, kFastest); }

int32_t SetupDialog::intervalOf(long SliderValue)
{
    return static_cast<int32_t>(kSpeedSum - std::clamp(SliderValue, kSlowest, kFastest));
}

SetupDialog::SetupDialog()
{
    setTitle(ApplicationDialogFrame::text("Animation Setup"));
    loopingBox.setObject(*new KCheckBoxControl());
    loopingBox->setTitle(ApplicationDialogFrame::text("Looping Animation"));
    loopingBox->setFrame(
        KGraphicRectangle(kMargin, kMargin, kWidth, ApplicationDialogFrame::standardHeight(*loopingBox)));
    addControl(*loopingBox);

    hideMenuBarBox.setObject(*new KCheckBoxControl());
    hideMenuBarBox->setTitle(ApplicationDialogFrame::text("Hide MenuBar"));
    hideMenuBarBox->setFrame(
        KGraphicRectangle(kMargin, kMargin, kWidth, ApplicationDialogFrame::standardHeight(*hideMenuBarBox)));
    // Placed from the frame of the control above, which therefore has to be set already.
    hideMenuBarBox->placeRelativeTo(*loopingBox, kBelowLeftAligned, kGap);
    addControl(*hideMenuBarBox);

    speedSlider.setObject(*new KGraphicSliderControl(kLeftImage, kLeftMask, kRightImage, kRightMask));
    KGraphicSliderControl& slider = *speedSlider;
    slider.setMinimum(kSlowest);
    slider.setMaximum(kFastest);
    slider.setPageSize(kPageSize);
    slider.setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(slider)));
    slider.placeRelativeTo(*hideMenuBarBox, kBelowLeftAligned, kSliderGap);
    addControl(slider);

    rememberedFrame().placeAtConstruction(*this);
}

SetupDialog::~SetupDialog()
{
    loopingBox.releaseObject();
    hideMenuBarBox.releaseObject();
    speedSlider.releaseObject();
}

void SetupDialog::openForTape()
{
    Tape* tape = shownTape();
    if (!tape)
        return;
    // Keeps a reference to the dialog for the length of this call.
    KDialogPtr self(*this);
    // Filled anew at each opening, so changes that were not confirmed with OK do not come back.
    loopingBox->select(tape->hasFlag(Tape::kLooping));
    hideMenuBarBox->select(tape->hasFlag(Tape::kHideMenuBar));
    speedSlider->setValue(sliderValueOf(tape->getTimerInterval()));
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(OpenAndShow);
    // The dialog stays beside the window without taking the keys from it.
    if (TumbalWindow* window = TumbalWindow::getPlayerWindow())
        window->restoreFocus();
}

void SetupDialog::close()
{
    // The frame is noted before the base class closes the dialog.
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

void SetupDialog::writeTape()
{
    // Without a tape at this moment the settings are dropped.
    Tape* tape = shownTape();
    if (!tape)
        return;
    const struct {
        const KCheckBoxControl& box;
        uint32_t flag;
    } bound[] = {
        { *loopingBox, Tape::kLooping },
        { *hideMenuBarBox, Tape::kHideMenuBar },
    };
    for (const auto& b : bound) {
        if (b.box.isSelected())
            tape->setFlag(b.flag);
        else
            tape->clearFlag(b.flag);
    }
    tape->setTimerInterval(intervalOf(speedSlider->getValue()));
}

bool SetupDialog::doControlAction(KControlActionEvent& E)
{
    // hasOKButton guards the getOKButton call after it. The answer stays false even when the tape
    // was written.
    if (E.hasControl() && E.getType() == KInteractiveElement::PressEnded && hasOKButton()
        && &E.getControl() == &getOKButton())
        writeTape();
    return false;
}
