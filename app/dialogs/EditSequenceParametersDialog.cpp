/*
 * Edits a movement's name, delay and play mode beside a small animated preview. The actor and the
 * movement must be set before open, which loads the controls from the movement and starts the
 * timer if there is more than one frame. Each tick takes handleTimer one step through the frames
 * and on to drawPreviewFrame, while doControlAction turns slider and button events into a new
 * period or mode. These paths share currentFrame, forward and previewMode. The movement's own
 * settings are written only on OK; until then changes touch the preview alone.
 */
#include "app/dialogs/EditSequenceParametersDialog.h"

#include "controls/KControlActionEvent.h"
#include "controls/KStaticTextNativeControl.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"

#include <algorithm>

K_DEFINE_CLASS(EditSequenceParametersDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kStandardGap = 14;
constexpr int16_t kControlWidth = 184;
constexpr int16_t kNameLabelWidth = 150;
constexpr int16_t kSliderWidth = 300;
constexpr int16_t kButtonGap = 10;
constexpr int32_t kRightTopAligned = 3;
constexpr int32_t kBelowLeftAligned = 9;
constexpr long kPageSize = 4;
// The slider shows 55 - delay: further right is faster.
constexpr long kSliderSum = 55;

// A frame every Delay x Delay milliseconds, as the movement plays it.
int32_t periodOf(long Delay) { return static_cast<int32_t>(Delay * Delay); }

KRadioButtonControl* newDirection(const char* Key)
{
    auto* button = new KRadioButtonControl();
    button->setTitle(ApplicationDialogFrame::text(Key));
    button->setSize(KGraphicSize(kControlWidth, ApplicationDialogFrame::standardHeight(*button)));
    return button;
}

}

ApplicationDialogFrame& EditSequenceParametersDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

// The first direction that is set wins, in the order Onwards, Reverse, BothWays, and Repeated then
// picks between its two variants. Repeated with Reverse gives kRepeatedReverse; without Repeated
// the same direction gives kOnceReverse. Repeated alone names no mode, so Fallback comes back
// unchanged.
int32_t EditSequenceParametersDialog::modeOf(
    bool Repeated, bool Onwards, bool Reverse, bool BothWays, int32_t Fallback)
{
    if (Onwards)
        return Repeated ? ActorSequence::kPlayRepeated : ActorSequence::kPlayOnce;
    if (Reverse)
        return Repeated ? ActorSequence::kRepeatedReverse : ActorSequence::kOnceReverse;
    if (BothWays)
        return Repeated ? ActorSequence::kRepeatedForwardAndReverse : ActorSequence::kOnceForwardAndReverse;
    return Fallback;
}

// The layout is a chain: each control after the preview is placed relative to an earlier one, so
// moving or resizing one shifts those that follow it.
EditSequenceParametersDialog::EditSequenceParametersDialog()
{
    setTitle(ApplicationDialogFrame::text("Edit Movement Parameters"));

    preview.setObject(*new KImageControl());
    preview->setFrame(KGraphicRectangle(kMargin, kMargin, kPreviewSide, kPreviewSide));
    // As a disabled control the preview shows its disabled image, which is why drawPreviewFrame
    // paints into that picture.
    preview->disable();
    // The frame is drawn over black on the whole image: nothing to erase.
    preview->getFlags().reset(KControl::EraseBackgroundFlag);
    {
        KImagePtr picture(new KImage());
        picture->create(KGraphicSize(kPreviewSide, kPreviewSide));
        preview->setDisabledImage(*picture);
    }
    addControl(*preview);

    KControlPtr nameLabel(new KStaticTextNativeControl());
    static_cast<KStaticTextNativeControl&>(*nameLabel)
        .setText(ApplicationDialogFrame::label("Movement Name"));
    nameLabel->setSize(KGraphicSize(kNameLabelWidth, ApplicationDialogFrame::standardHeight(*nameLabel)));
    nameLabel->placeRelativeTo(*preview, kRightTopAligned, kMargin);
    addControl(*nameLabel);

    nameField.setObject(*new KLabelEditTextControl());
    nameField->setLabelWidth(0);
    nameField->setSize(KGraphicSize(kControlWidth, ApplicationDialogFrame::standardHeight(*nameField)));
    nameField->placeRelativeTo(*nameLabel, kBelowLeftAligned, kStandardGap);
    addControl(*nameField);

    repeatedBox.setObject(*new KCheckBoxControl());
    repeatedBox->setTitle(ApplicationDialogFrame::text("Movement Repeated"));
    repeatedBox->setSize(KGraphicSize(kControlWidth, ApplicationDialogFrame::standardHeight(*repeatedBox)));
    repeatedBox->placeRelativeTo(*nameField, kBelowLeftAligned, kButtonGap);
    addControl(*repeatedBox);

    // Independent buttons: the dialog keeps them exclusive itself.
    onwardsButton.setObject(*newDirection("Onwards"));
    onwardsButton->placeRelativeTo(*repeatedBox, kBelowLeftAligned, kButtonGap);
    addControl(*onwardsButton);
    reverseButton.setObject(*newDirection("Reverse"));
    reverseButton->placeRelativeTo(*onwardsButton, kBelowLeftAligned, kButtonGap);
    addControl(*reverseButton);
    bothWaysButton.setObject(*newDirection("Onwards And Reverse"));
    bothWaysButton->placeRelativeTo(*reverseButton, kBelowLeftAligned, kButtonGap);
    addControl(*bothWaysButton);

    // Matches the initial previewMode, kPlayRepeated, until open loads the movement's own mode.
    repeatedBox->select(true);
    onwardsButton->select(true);

    speedSlider.setObject(*new KGraphicSliderControl(10100, 10102, 10101, 10103));
    speedSlider->setMinimum(kSlowest);
    speedSlider->setMaximum(kFastest);
    speedSlider->setPageSize(kPageSize);
    speedSlider->setValue(kSliderSum - ActorSequence::kDefaultDelay);
    speedSlider->setSize(KGraphicSize(kSliderWidth, ApplicationDialogFrame::standardHeight(*speedSlider)));
    speedSlider->placeRelativeTo(*bothWaysButton, kBelowLeftAligned, kStandardGap);
    // The slider was aligned with the column to the right of the preview; this brings it back to
    // the margin, so that it runs beneath the preview as well.
    speedSlider->setLeft(kMargin);
    addControl(*speedSlider);

    rememberedFrame().placeAtConstruction(*this);

    previewTimer.setObject(*new KTimer());
    previewTimer->setRepeat(1);
    previewTimer->setTarget(*this);
}

// Repeats the timer shutdown of close for a dialog that is destroyed without having been closed.
EditSequenceParametersDialog::~EditSequenceParametersDialog()
{
    if (previewTimer.hasObject()) {
        previewTimer->stop();
        previewTimer->resetTarget();
    }
    actor.releaseObject();
    movement.releaseObject();
    sprite.releaseObject();
}

void EditSequenceParametersDialog::setActor(Actor& A) { actor.setObject(A); }
void EditSequenceParametersDialog::releaseActor() { actor.releaseObject(); }
void EditSequenceParametersDialog::setSequence(ActorSequence& S) { movement.setObject(S); }
void EditSequenceParametersDialog::releaseSequence() { movement.releaseObject(); }

// Out is emptied first, so a false result never leaves an earlier actor in it.
bool EditSequenceParametersDialog::getActor(ActorPtr& Out) const
{
    Out.releaseObject();
    if (!actor.hasObject())
        return false;
    Out.setObject(getActor());
    return true;
}

bool EditSequenceParametersDialog::getSequence(ActorSequencePtr& Out) const
{
    Out.releaseObject();
    if (!movement.hasObject())
        return false;
    Out.setObject(getSequence());
    return true;
}

// Turns a mode number into a direction from 1 to 3 and the repeat box. In the one-shot branch 3
// gives 3 - 1 = 2, Reverse; in the repeated branch 6 gives 6 - 4 = 2, Reverse again. The max lifts
// 0 to 1, so the lowest mode shows as Onwards. A mode out of range leaves the controls as they
// are.
void EditSequenceParametersDialog::showMode(int32_t Mode)
{
    if (Mode < ActorSequence::kStaticImage || Mode > ActorSequence::kRepeatedForwardAndReverse)
        return;
    const bool repeated = Mode >= ActorSequence::kPlayRepeated;
    const int32_t direction = repeated ? Mode - 4 : std::max(Mode - 1, 1);
    repeatedBox->select(repeated);
    onwardsButton->select(direction == 1);
    reverseButton->select(direction == 2);
    bothWaysButton->select(direction == 3);
}

// Passes previewMode as the fallback, so the current mode stays when no direction is selected.
int32_t EditSequenceParametersDialog::modeFromControls() const
{
    return modeOf(repeatedBox->isSelected(), onwardsButton->isSelected(), reverseButton->isSelected(),
        bothWaysButton->isSelected(), previewMode);
}

void EditSequenceParametersDialog::open(OpenMode Mode)
{
    if (!actor.hasObject() || !movement.hasObject())
        return;
    Actor& a = getActor();
    ActorSequence& m = getSequence();
    // Must come before the images are counted: the frame range and the preview's pictures are
    // taken from the actor as this call leaves it.
    a.playSequence(m.getName());
    // The preview steps the frames itself; the actor's own timer would
    // only wake the loop.
    a.detachTimer();
    firstFrame = 0;
    // An actor without images gives -1 here, which the comparison of first and last frame and the
    // check in drawPreviewFrame both allow for.
    lastFrame = a.getImages().getSize() - 1;
    nameField->setText(m.getName());
    sprite.setObject(a);
    speedSlider->setMinimum(kSlowest);
    speedSlider->setMaximum(kFastest);
    speedSlider->setPageSize(kPageSize);
    // The slider runs against the delay, and the period is the delay squared. Slider 50 means
    // delay 5 and 25 ms a frame; slider 5 means delay 50 and 2500 ms.
    speedSlider->setValue(kSliderSum - m.getDelay());
    previewMode = m.getPlayMode();
    showMode(previewMode);
    // Only kOnceReverse has to begin at the last frame. kRepeatedReverse may begin at 0, because
    // its first tick steps to -1 and wraps to lastFrame.
    currentFrame = firstFrame;
    forward = true;
    if (previewMode == ActorSequence::kOnceReverse) {
        currentFrame = lastFrame;
        forward = false;
    }
    if (firstFrame >= lastFrame) {
        // One frame or none: nothing to animate.
        for (KControl* c : std::initializer_list<KControl*> { onwardsButton.getObjectPointer(),
                 reverseButton.getObjectPointer(), bothWaysButton.getObjectPointer(),
                 repeatedBox.getObjectPointer(), speedSlider.getObjectPointer() })
            c->disable();
    } else {
        // close resets the target, so it has to be set again for a dialog that is opened a second
        // time.
        previewTimer->setTarget(*this);
        previewTimer->setPeriod(periodOf(m.getDelay()));
        previewTimer->start();
    }
    rememberedFrame().applyAtOpen(*this);
    KDialog::open(Mode);
    // The timer was started before the base call, so it must be stopped here if the dialog is not
    // open afterwards.
    if (!isOpen()) {
        previewTimer->stop();
        return;
    }
    drawPreviewFrame();
    setFocusElement(*nameField);
    getKeyboardManager().setFocusElement(nameField->getEditControl());
}

// Repaints the whole picture for currentFrame. An index outside the image list, or an element that
// is not a graphic object, leaves plain black.
void EditSequenceParametersDialog::drawPreviewFrame()
{
    if (!preview.hasObject() || !preview->hasDisabledImage())
        return;
    KImage& picture = preview->getDisabledImage();
    const KGraphicRectangle bounds(0, 0, picture.getSize().getWidth(), picture.getSize().getHeight());
    KGraphicDevice& device = picture.getGraphicDevice();
    device.paintRectangle(bounds, KColor(kColorBlack));
    if (sprite.hasObject()) {
        const KBag& frames = sprite->getImages();
        if (currentFrame >= 0 && currentFrame < frames.getSize())
            if (auto* frame = dynamic_cast<KGraphicObject*>(&frames.getAt(currentFrame)))
                frame->draw(device, bounds);
    }
    // Painting changed only the picture in memory; the control has to be told to show it again.
    preview->invalidate();
}

// Moves one frame on according to previewMode, then draws. One-shot modes finish by setting
// previewMode to kStaticImage; the timer keeps running, but later ticks return before drawing.
void EditSequenceParametersDialog::handleTimer(KTimer& T)
{
    if (!isOpen() || &T != previewTimer.getObjectPointer() || !sprite.hasObject())
        return;
    int32_t f = currentFrame;
    switch (previewMode) {
    case ActorSequence::kStaticImage:
        return;
    case ActorSequence::kPlayOnce:
        f += 1;
        // With frames 0 to 3 the ticks show 1, 2 and 3, and reaching 3 ends the run.
        if (f == lastFrame)
            previewMode = ActorSequence::kStaticImage;
        break;
    case ActorSequence::kOnceReverse:
        f -= 1;
        // The run ends one tick after frame 0 was shown: the step to -1 is put back to 0, which is
        // drawn once more.
        if (f < firstFrame) {
            f = firstFrame;
            previewMode = ActorSequence::kStaticImage;
        }
        break;
    case ActorSequence::kOnceForwardAndReverse:
        if (forward) {
            f += 1;
            // The turn happens on reaching the last frame, so that frame is not shown twice.
            // Frames 0 to 3 play as 0, 1, 2, 3, 2, 1, 0 and then stop.
            if (f >= lastFrame) {
                f = lastFrame;
                forward = false;
            }
        } else {
            f -= 1;
            if (f <= firstFrame) {
                f = firstFrame;
                previewMode = ActorSequence::kStaticImage;
            }
        }
        break;
    case ActorSequence::kPlayRepeated:
        f += 1;
        if (f > lastFrame)
            f = firstFrame;
        break;
    case ActorSequence::kRepeatedReverse:
        f -= 1;
        if (f < firstFrame)
            f = lastFrame;
        break;
    case ActorSequence::kRepeatedForwardAndReverse:
        if (forward) {
            f += 1;
            // Only the direction changes at either end, so 0 to 3 plays as 0, 1, 2, 3, 2, 1, 0, 1
            // and so on, with no end frame repeated.
            if (f >= lastFrame)
                forward = false;
        } else {
            f -= 1;
            if (f <= firstFrame)
                forward = true;
        }
        break;
    default:
        break;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; with no images lastFrame is -1.
    currentFrame = std::clamp(f, firstFrame, std::max(firstFrame, lastFrame));
    drawPreviewFrame();
}

// Sets only the starting frame and direction; the caller draws and sees to the timer. previewMode
// must already hold the new mode.
void EditSequenceParametersDialog::restartPreview()
{
    const bool fromLast
        = previewMode == ActorSequence::kOnceReverse || previewMode == ActorSequence::kRepeatedReverse;
    currentFrame = fromLast ? lastFrame : firstFrame;
    forward = !fromLast;
}

// The edited movement is skipped by address, not by name, so it has to be the very object the
// actor lists.
bool EditSequenceParametersDialog::nameTakenByAnother(const KString& Name) const
{
    const Actor& a = getActor();
    const ActorSequence* own = &getSequence();
    for (int32_t s = 0; s < a.getSequenceCount(); ++s) {
        const ActorSequence& other = a.getSequenceAt(s);
        if (&other != own && other.getName() == Name)
            return true;
    }
    return false;
}

bool EditSequenceParametersDialog::doKey(KKeyEvent& E) { return KDialog::doKey(E); }

bool EditSequenceParametersDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl())
        return false;
    KControl& acting = E.getControl();
    // An event may name an inner part of a composite control, so descendants count as the control
    // itself.
    auto is = [&](const KControlPtr& C) {
        return C.hasObject()
            && (&acting == C.getObjectPointer() || static_cast<KControl&>(*C).containsDescendant(acting));
    };
    if (hasOKButton() && &acting == &getOKButton()) {
        if (!actor.hasObject() || !movement.hasObject())
            return false;
        ActorSequence& m = getSequence();
        const KString name = nameField->getText();
        // The name is settled before anything else is written, so a refused one leaves the
        // movement's delay and mode untouched too. Returning true then keeps the dialog open.
        if (!(name == m.getName())) {
            if (nameTakenByAnother(name)) {
                knsAlert(ApplicationDialogFrame::text("Rename Movement"),
                    ApplicationDialogFrame::text("Name Already In Use"));
                return true;
            }
            m.setName(name);
        }
        m.setDelay(static_cast<int32_t>(kSliderSum - speedSlider->getValue()));
        // Read from the controls, because previewMode has dropped to kStaticImage once a one-shot
        // preview has run out.
        previewMode = modeFromControls();
        m.setPlayMode(previewMode);
        return false;
    }
    if (is(speedSlider)) {
        previewTimer->setPeriod(periodOf(kSliderSum - speedSlider->getValue()));
        currentFrame = previewMode == ActorSequence::kOnceReverse ? lastFrame : firstFrame;
        forward = previewMode != ActorSequence::kOnceReverse;
        return false;
    }
    KRadioButtonControl* directions[] = { onwardsButton.getObjectPointer(), reverseButton.getObjectPointer(),
        bothWaysButton.getObjectPointer() };
    KRadioButtonControl* pressed = nullptr;
    for (KRadioButtonControl* d : directions)
        if (d && (&acting == d || d->containsDescendant(acting)))
            pressed = d;
    // The repeat box goes on from here with pressed still null, so the direction buttons keep
    // their state.
    if (!pressed && !is(repeatedBox))
        return false;
    // A press always leaves its button on: the three act as one group.
    if (pressed) {
        pressed->select(true);
        for (KRadioButtonControl* d : directions)
            if (d != pressed)
                d->select(false);
    }
    // Taking the mode afresh also revives a finished one-shot preview: clearing the repeat box
    // with Onwards selected gives kPlayOnce, played again from the first frame.
    previewMode = modeFromControls();
    const bool anyDirection
        = onwardsButton->isSelected() || reverseButton->isSelected() || bothWaysButton->isSelected();
    if (anyDirection) {
        restartPreview();
    } else if (!repeatedBox->isSelected()) {
        currentFrame = lastFrame;
    }
    drawPreviewFrame();
    // As in open, the timer is not started when there is no second frame to show.
    if (firstFrame < lastFrame)
        previewTimer->start();
    return false;
}

void EditSequenceParametersDialog::close()
{
    // Nothing may change once closed, and the timer's target would keep
    // the dialog alive.
    if (previewTimer.hasObject()) {
        previewTimer->stop();
        previewTimer->resetTarget();
    }
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}
