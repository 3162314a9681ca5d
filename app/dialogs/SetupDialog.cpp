/*
 * Edits the looping, menu bar, tools and speed settings of the tape in the main window.
 * openForTape loads the controls from the tape, and doControlAction calls writeTape when a press
 * on OK ends. Both ask storyTape afresh, so no tape pointer is kept while the dialog is open, and
 * nothing is written if there is no story tape by then. The slider runs against the tape's timer
 * interval, with sliderValueOf and intervalOf converting between them.
 */
#include "app/dialogs/SetupDialog.h"

#include "app/editor/TumbalWindow.h"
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

// The tape the main window shows, if any; while an actor is edited that
// is the actor's, which these settings are not about.
Tape* storyTape()
{
    if (!TumbalWindow::existsTumbalWindow())
        return nullptr;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (window.getWindowMode() == TumbalWindow::ActorEditing || !window.hasTape())
        return nullptr;
    return &window.getTape();
}

}

ApplicationDialogFrame& SetupDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

// A longer interval means a slower animation, so the value is taken from kSpeedSum and then
// clamped. An interval of kSpeedSum - kFastest gives kFastest, and shorter ones stay there.
long SetupDialog::sliderValueOf(int32_t Interval)
{
    return std::clamp<long>(kSpeedSum - Interval, kSlowest, kFastest);
}

// Undoes sliderValueOf within the slider's range. An interval outside that range comes back as the
// nearest one the slider can show.
int32_t SetupDialog::intervalOf(long SliderValue)
{
    return static_cast<int32_t>(kSpeedSum - std::clamp(SliderValue, kSlowest, kFastest));
}

SetupDialog::SetupDialog()
{
    setTitle(ApplicationDialogFrame::text("Animation Setup"));

    // The entries refer to the members themselves, so setObject in the loop fills the dialog's own
    // pointers.
    const struct {
        KCheckBoxControlPtr& box;
        const char* key;
    } boxes[] = {
        { loopingBox, "Looping Animation" },
        { hideMenuBarBox, "Hide MenuBar" },
        { hideToolsBox, "Hide Tools" },
    };
    const KControl* above = nullptr;
    for (const auto& b : boxes) {
        b.box.setObject(*new KCheckBoxControl());
        KCheckBoxControl& box = *b.box;
        box.setTitle(ApplicationDialogFrame::text(b.key));
        box.setFrame(
            KGraphicRectangle(kMargin, kMargin, kWidth, ApplicationDialogFrame::standardHeight(box)));
        // The first box has nothing above it and keeps the margin position from its frame.
        if (above)
            box.placeRelativeTo(*above, kBelowLeftAligned, kGap);
        addControl(box);
        above = &box;
    }

    speedSlider.setObject(*new KGraphicSliderControl(kLeftImage, kLeftMask, kRightImage, kRightMask));
    KGraphicSliderControl& slider = *speedSlider;
    slider.setMinimum(kSlowest);
    slider.setMaximum(kFastest);
    slider.setPageSize(kPageSize);
    slider.setFrame(KGraphicRectangle(0, 0, kWidth, ApplicationDialogFrame::standardHeight(slider)));
    slider.placeRelativeTo(*hideToolsBox, kBelowLeftAligned, kSliderGap);
    addControl(slider);

    rememberedFrame().placeAtConstruction(*this);
}

SetupDialog::~SetupDialog()
{
    loopingBox.releaseObject();
    hideMenuBarBox.releaseObject();
    hideToolsBox.releaseObject();
    speedSlider.releaseObject();
}

void SetupDialog::openForTape()
{
    Tape* tape = storyTape();
    if (!tape)
        return;
    // Holds the dialog while it opens.
    KDialogPtr self(*this);
    loopingBox->select(tape->hasFlag(Tape::kLooping));
    hideMenuBarBox->select(tape->hasFlag(Tape::kHideMenuBar));
    hideToolsBox->select(tape->hasFlag(Tape::kHideTools));
    speedSlider->setValue(sliderValueOf(tape->getTimerInterval()));
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(OpenAndShow);
    // The dialog stays beside the window without taking the keys from it.
    TumbalWindow::getTumbalWindow().restoreFocus();
}

void SetupDialog::close()
{
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

void SetupDialog::writeTape()
{
    Tape* tape = storyTape();
    if (!tape)
        return;
    const struct {
        const KCheckBoxControl& box;
        uint32_t flag;
    } bound[] = {
        { *loopingBox, Tape::kLooping },
        { *hideMenuBarBox, Tape::kHideMenuBar },
        { *hideToolsBox, Tape::kHideTools },
    };
    // Both states are written, so unticking a box also clears a flag that was set before.
    for (const auto& b : bound) {
        if (b.box.isSelected())
            tape->setFlag(b.flag);
        else
            tape->clearFlag(b.flag);
    }
    tape->setTimerInterval(intervalOf(speedSlider->getValue()));
    // storyTape found a tape, so the window is known to exist here.
    TumbalWindow::getTumbalWindow().setModified();
}

bool SetupDialog::doControlAction(KControlActionEvent& E)
{
    // Other phases of a press write nothing. The result is false in every case, so writing adds to
    // the dialog's own handling of OK and does not replace it.
    if (E.hasControl() && E.getType() == KInteractiveElement::PressEnded && hasOKButton()
        && &E.getControl() == &getOKButton())
        writeTape();
    return false;
}
