#include "widgets/KFormatEvent.h"

#include "kernel/KApplication.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(KFormatEvent)

KFormatEvent::KFormatEvent() { setType(1); }

KFormatEvent::~KFormatEvent() = default;

bool KFormatEvent::isFormatEvent(const KThing& Event) { return dynamic_cast<const KFormatEvent*>(&Event) != nullptr; }

KEventReturn KFormatEvent::dispatch()
{
    if (isNativeDialogOpen())
        return 1;
    KFormatEventPtr self(*this);
    // A handler may change the list; each is asked once, in list order.
    KBag asked(getHandlers());
    for (int32_t i = 0; i < asked.getSize(); ++i) {
        if (!asked.hasObjectAt(i))
            continue;
        KThingPtr hold(asked[i]);
        if (hold->handleEvent(*this))
            return 1;
    }
    if (KWindowManager::hasWindowManager()) {
        static const int32_t layers[]
            = { KWindow::DialogLayer, KWindow::PaletteLayer, KWindow::OrdinaryLayer };
        for (int32_t layer : layers) {
            KWindowPtr front;
            if (!KWindowManager::getWindowManager().findFrontWindow(layer, front))
                continue;
            if (front->handleEvent(*this))
                return 1;
        }
    }
    if (!KApplication::hasApplication())
        return 0;
    KApplicationPtr application(*KApplication::getApplication());
    return application->handleEvent(*this) ? 1 : 0;
}
