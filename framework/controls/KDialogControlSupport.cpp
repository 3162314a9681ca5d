/*
 * Dialog code handles controls purely as KInteractiveElement here: new elements go out under that
 * base type and are cast back with dynamic_cast when they return. An element of the wrong kind is
 * left unchanged, or answers 0 when pressed. installDialogControls hands one shared instance to
 * KDialog.
 */
#include "controls/KDialogControlSupport.h"

#include "controls/KControlActionEvent.h"
#include "controls/KControlFitting.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "kernel/KEventQueue.h"
#include "ui/KDialog.h"

KInteractiveElement* KDialogControlSupport::makePushButton(
    const KString& Title, const KGraphicRectangle& Frame)
{
    auto* button = new KPushButtonControl();
    button->setTitle(Title);
    button->setFrame(Frame);
    return button;
}

KInteractiveElement* KDialogControlSupport::makeStaticText(const KGraphicRectangle& Frame)
{
    auto* text = new KStaticTextNativeControl();
    text->setFrame(Frame);
    return text;
}

void KDialogControlSupport::setStaticText(KInteractiveElement& Text, const KString& T)
{
    if (auto* text = dynamic_cast<KStaticTextNativeControl*>(&Text))
        text->setText(T);
}

void KDialogControlSupport::setControlFrame(KInteractiveElement& Control, const KGraphicRectangle& Frame)
{
    if (auto* control = dynamic_cast<KControl*>(&Control))
        control->setFrame(Frame);
}

void KDialogControlSupport::fitTexts(KWindow& W) { KControlFitting::fitWindow(W); }

int32_t KDialogControlSupport::pressButton(KInteractiveElement& Button)
{
    auto* control = dynamic_cast<KControl*>(&Button);
    // A disabled button takes no key either: Escape must not close a
    // dialog whose Cancel is off.
    if (!control || !control->isEnabled())
        return 0;
    // The event names the control and ends the press without any mouse input. The caller gets
    // sendEvent's answer.
    KControlActionEventPtr event(new KControlActionEvent());
    event->setType(KInteractiveElement::PressEnded);
    event->setControl(*control);
    return sendEvent(*event);
}

void installDialogControls()
{
    // Static, so the pointer given to KDialog stays valid after this function returns; later calls
    // pass the same object.
    static KDialogControlSupport support;
    KDialog::setDialogControls(&support);
}
