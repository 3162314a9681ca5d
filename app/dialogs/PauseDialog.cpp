/*
 * Lets the user set how long a pause element lasts, shown in seconds and stored in whole
 * milliseconds. Opening puts the element's duration into the field, and OK converts the field's
 * value back and writes it to that same element. The editing flag decides whether OK also passes
 * the element on as a new one. Closing releases the element and the field, so the handlers test
 * for them before use.
 */
#include "app/dialogs/PauseDialog.h"

#include "controls/KControlActionEvent.h"
#include "ui/KWindowEvent.h"

#include <cmath>

K_DEFINE_CLASS(PauseDialog)

namespace {

constexpr int16_t kFieldLeft = 16;
constexpr int16_t kFieldTop = 30;
constexpr int16_t kFieldWidth = 200;
constexpr uint16_t kLabelWidth = 128;
constexpr int16_t kExtraWidth = 100;
constexpr int16_t kExtraHeight = 20;
constexpr int16_t kIconSize = 48;
constexpr int16_t kIconRight = 64;
constexpr int16_t kIconTop = 16;

}

ApplicationDialogFrame& PauseDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

int32_t PauseDialog::millisecondsOf(double Seconds)
{
    // Tenths read from text are not exact in binary (32.3 x 1000 falls just
    // under 32300): the guard keeps truncation from losing a millisecond.
    return static_cast<int32_t>(std::trunc(Seconds * 1000.0 + 1e-6));
}

PauseDialog::PauseDialog()
{
    setTitle(ApplicationDialogFrame::text("Pause"));

    valueField.setObject(*new KEditValueControl());
    valueField->setValueType(KEditValueControl::RealValue);
    valueField->setMinimum(kMinimumSeconds);
    valueField->setRealStep(0.1);
    valueField->setDecimals(1);
    valueField->setMaximum(kMaximumSeconds);
    valueField->setLabel(ApplicationDialogFrame::label("Pause (Seconds)"));
    valueField->setLabelWidth(kLabelWidth);
    valueField->setFrame(KGraphicRectangle(
        kFieldLeft, kFieldTop, kFieldWidth, ApplicationDialogFrame::standardHeight(*valueField)));
    addControl(*valueField);

    // The order matters: the window is first fitted to the field, then widened by 100 and
    // heightened by 20 to make room for the icon, and only then centred, so that the centring uses
    // the final size. The frame is remembered last, once it is complete.
    adjustSize();
    KGraphicRectangle frame = getFrameRectangle();
    frame.setWidth(static_cast<int16_t>(frame.getWidth() + kExtraWidth));
    frame.setHeight(static_cast<int16_t>(frame.getHeight() + kExtraHeight));
    setFrameRectangle(frame);
    centerOnScreen();
    rememberedFrame().rememberAtConstruction(*this);

    icon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));
}

PauseDialog::~PauseDialog()
{
    element.releaseObject();
    valueField.releaseObject();
    icon.releaseObject();
}

void PauseDialog::setPause(TumbalPause& W) { element.setObject(W); }

void PauseDialog::releasePause() { element.releaseObject(); }

// An empty element reports error 18 through the pointer.
TumbalPause& PauseDialog::getPause() const { return static_cast<TumbalPause&>(element.getObject()); }

bool PauseDialog::getPause(TumbalPausePtr& Out) const
{
    if (!element.hasObject())
        return false;
    Out.setObject(static_cast<TumbalPause&>(element.getObject()));
    return true;
}

// The flag has no effect on opening itself; it is read when OK is pressed.
void PauseDialog::openForEdit(TumbalPause& W)
{
    editing = true;
    open(W);
}

void PauseDialog::open(TumbalPause& W)
{
    rememberedFrame().applyAtOpen(*this);
    setPause(W);
    // The field's bounds show a duration outside them as the nearest bound.
    valueField->setRealValue(W.getDuration() / 1000.0);
    KDialog::open(OpenAndShow);
}

void PauseDialog::close()
{
    releasePause();
    valueField.releaseObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

bool PauseDialog::doUpdate(KWindowEvent& E)
{
    // The left edge is counted from the current window width, so the icon stays at the right side:
    // 64 from the edge less its width of 48 leaves a margin of 16.
    if (icon.hasObject())
        icon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kIconTop,
                kIconSize, kIconSize));
    return KDialog::doUpdate(E);
}

bool PauseDialog::doControlAction(KControlActionEvent& E)
{
    if (!E.hasControl() || !hasOKButton() || &E.getControl() != &getOKButton())
        return false;
    // Both are needed, the field for the value and the element to receive it. If either has been
    // released, no duration is written and the acceptance is reported without an element.
    if (element.hasObject() && valueField.hasObject()) {
        TumbalPause& pause = getPause();
        // The element is changed before it is reported, so whoever receives it finds the new
        // duration. For a field value of 1.5 that is 1500. An element opened for editing is
        // changed in place and reported as null, while a new one is handed over itself.
        pause.setDuration(millisecondsOf(valueField->getRealValue()));
        ApplicationDialogFrame::elementAccepted(editing ? nullptr : &pause);
    } else {
        ApplicationDialogFrame::elementAccepted(nullptr);
    }
    return false;
}
