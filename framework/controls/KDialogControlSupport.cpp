#include "controls/KDialogControlSupport.h"

#include "controls/KControlActionEvent.h"
#include "controls/KControlsLayer.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "kernel/KEventQueue.h"
#include "ui/KDialog.h"

namespace {

KControlsLayer* controlsLayerOf(const KWindow& W)
{
    KLayerPtr L;
    return W.getControlsLayer(L) ? dynamic_cast<KControlsLayer*>(L.getObjectPointer()) : nullptr;
}

// A push button standing in a dialog that no hook handled.
bool dialogButtonStep(KControl& button, KWindow& window)
{
    auto* dialog = dynamic_cast<KDialog*>(&window);
    if (!dialog || !dynamic_cast<KPushButtonControl*>(&button))
        return false;
    return dialog->pressStandardButton(button);
}

}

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

void KDialogControlSupport::addControl(KWindow& W, KInteractiveElement& Control)
{
    auto* control = dynamic_cast<KControl*>(&Control);
    if (KControlsLayer* layer = controlsLayerOf(W); layer && control)
        layer->addControl(*control);
}

bool KDialogControlSupport::containsControl(const KWindow& W, const KInteractiveElement& Control)
{
    const auto* control = dynamic_cast<const KControl*>(&Control);
    KControlsLayer* layer = controlsLayerOf(W);
    return layer && control && layer->containsControl(*control);
}

void KDialogControlSupport::removeControl(KWindow& W, KInteractiveElement& Control)
{
    auto* control = dynamic_cast<KControl*>(&Control);
    if (KControlsLayer* layer = controlsLayerOf(W); layer && control)
        layer->removeControl(*control);
}

int32_t KDialogControlSupport::pressButton(KInteractiveElement& Button)
{
    auto* control = dynamic_cast<KControl*>(&Button);
    if (!control)
        return 0;
    KControlActionEventPtr event(new KControlActionEvent());
    event->setType(KInteractiveElement::PressEnded);
    event->setControl(*control);
    return sendEvent(*event);
}

void installDialogControls()
{
    static KDialogControlSupport support;
    KDialog::setControls(&support);
    KControlActionEvent::setDialogButtonStep(&dialogButtonStep);
}
