/*
 * Resolves and delivers the action of a control. The event keeps no control pointer of its own:
 * the accessors read the target stored in the base event through targetControl, which also checks
 * its class, so they agree on what counts as having a control. dispatch takes a counted pointer to
 * that control and works outward from it, stopping at the first receiver that reports the action
 * handled.
 */
#include "controls/KControlActionEvent.h"

#include "controls/KControl.h"
#include "controls/KPushButtonControl.h"
#include "core/KError.h"
#include "core/KPlaceholder.h"
#include "kernel/KApplication.h"
#include "ui/KDialog.h"
#include "ui/KWindow.h"

K_DEFINE_CLASS(KControlActionEvent)

namespace {

// The event holds its target; the answer stays valid while it does.
KControl* targetControl(const KEvent& event)
{
    // No target and a target of another class both come out as null, so callers have a single case
    // to test.
    KThingPtr P;
    return event.getTarget(P) ? dynamic_cast<KControl*>(P.getObjectPointer()) : nullptr;
}

}

KControlActionEvent::KControlActionEvent() = default;

KControlActionEvent::KControlActionEvent(const KControlActionEvent& other)
    : KActionEvent(other)
{
}

KControlActionEvent::~KControlActionEvent() = default;

void KControlActionEvent::setControl(KControl& control) { setTarget(control); }

KControl& KControlActionEvent::getControl() const
{
    if (KControl* control = targetControl(*this))
        return *control;
    // A target of another kind is no control either.
    reportError(18, "KThing& KThingPtr::getObject() const");
    // The return type is a reference, so a placeholder stands in after the error; ask hasControl
    // first where a missing control is possible.
    return placeholderOf<KControl>();
}

bool KControlActionEvent::hasControl() const { return targetControl(*this) != nullptr; }

bool KControlActionEvent::getControl(KControlPtr& P) const
{
    // Emptied first, so on false P holds nothing rather than what the caller had in it.
    P.releaseObject();
    KControl* control = targetControl(*this);
    if (!control)
        return false;
    P.setObject(*control);
    return true;
}

void KControlActionEvent::resetControl() { resetTarget(); }

KEventReturn KControlActionEvent::dispatch()
{
    // While a native dialog is open the action counts as handled and no control, window or
    // application hook hears of it.
    if (isNativeDialogOpen())
        return 1;
    // Keeps the source control alive while the hooks run, since a hook may drop other references
    // to it.
    KControlPtr hold;
    if (!getControl(hold))
        return 0;
    // The unchecked cast holds because getControl stores a KControl or fails.
    KControl* c = static_cast<KControl*>(hold.getObjectPointer());
    bool handled = c->doControlAction(*this);
    while (!handled && c->hasParentControl()) {
        c = &c->getParentControl();
        handled = c->doControlAction(*this);
    }
    // When no hook answered, c is now the topmost ancestor and no longer the control in hold, so
    // it needs a hold of its own. The push button test below looks at this control: a button
    // inside a parent control does not pass as itself.
    KControlPtr last(*c);
    KWindowPtr W;
    const bool inWindow = c->getParentWindow(W);
    if (!handled && inWindow)
        handled = static_cast<KWindow&>(W.getObject()).doControlAction(*this);
    if (!handled) {
        if (KApplication* application = KApplication::getApplication())
            handled = application->doControlAction(*this) != 0;
    }
    // A push button standing in a dialog that no hook handled: the dialog's
    // standard buttons.
    if (!handled && inWindow && getType() == KInteractiveElement::PressEnded
        && dynamic_cast<KPushButtonControl*>(c))
        if (auto* dialog = dynamic_cast<KDialog*>(W.getObjectPointer()))
            handled = dialog->pressStandardButton(*c);
    return handled ? 1 : 0;
}
