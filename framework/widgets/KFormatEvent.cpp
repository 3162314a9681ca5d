/*
 * Delivers a format event by asking possible receivers in turn and stopping at the first that
 * takes it. The two send helpers build an event with code 8, attach the values by name and hand it
 * to sendEvent, returning its answer. Receivers see the same event object, so one that declines it
 * passes it on with whatever it changed.
 */
#include "widgets/KFormatEvent.h"

#include "core/KString.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "kernel/KApplication.h"
#include "kernel/KEventQueue.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(KFormatEvent)

KFormatEvent::KFormatEvent() { setType(1); }

KFormatEvent::~KFormatEvent() = default;

bool KFormatEvent::isFormatEvent(const KThing& Event) { return dynamic_cast<const KFormatEvent*>(&Event) != nullptr; }

KEventReturn KFormatEvent::dispatch()
{
    // While a native dialog is open the event counts as taken, although no receiver has been
    // asked.
    if (isNativeDialogOpen())
        return 1;
    // Keeps the event alive until dispatch ends, even if a receiver drops the last other
    // reference.
    KFormatEventPtr self(*this);
    // A handler may change the list; each is asked once, in list order.
    KBag asked(getHandlers());
    for (int32_t i = 0; i < asked.getSize(); ++i) {
        if (!asked.hasObjectAt(i))
            continue;
        // Holds the handler during its own call, in case it removes itself.
        KThingPtr hold(asked[i]);
        if (hold->handleEvent(*this))
            return 1;
    }
    if (KWindowManager::hasWindowManager()) {
        static const int32_t layers[]
            = { KWindow::DialogLayer, KWindow::PaletteLayer, KWindow::OrdinaryLayer };
        for (int32_t layer : layers) {
            KWindowPtr front;
            // A layer without a front window is skipped and the next one is tried.
            if (!KWindowManager::getWindowManager().findFrontWindow(layer, front))
                continue;
            if (front->handleEvent(*this))
                return 1;
        }
    }
    // Without an application nobody is left to ask, so the event ends untaken.
    if (!KApplication::hasApplication())
        return 0;
    KApplicationPtr application(*KApplication::getApplication());
    return application->handleEvent(*this) ? 1 : 0;
}

KEventReturn KFormatEvent::sendFormatValue(const KString& Name, KVariable& Value)
{
    KFormatEventPtr event(new KFormatEvent());
    event->setFormatCode(SetFormatValues);
    event->setParameter(Name, Value);
    return sendEvent(*event);
}

KEventReturn KFormatEvent::sendFormatColor(const KString& Name, const KColor& Color, bool IsInvisible)
{
    KFormatEventPtr event(new KFormatEvent());
    event->setFormatCode(SetFormatValues);
    // The variable holds the colour; it goes with the event.
    KVariablePtr color(new KVariable());
    color->setObject(*new KColor(Color));
    event->setParameter(Name, *color);
    KVariablePtr invisible(new KVariable(IsInvisible));
    event->setParameter(KString("IsInvisible"), *invisible);
    return sendEvent(*event);
}
