#include "kernel/KNativeEvent.h"

#include "core/KError.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeEventsWin32.h"

K_DEFINE_CLASS(KNativeEvent)

KNativeEvent::KNativeEvent() { setType(Native); }

KNativeEvent::KNativeEvent(const KNativeEvent&)
    : KEvent()
{
    knsNotYetImplemented("void KNativeEvent::KNativeEvent(const KNativeEvent& Event)");
}

KNativeEvent& KNativeEvent::operator=(const KNativeEvent&)
{
    knsNotYetImplemented("void KNativeEvent::operator=(const KNativeEvent& Event)");
    return *this;
}

KNativeEvent::~KNativeEvent() = default;

KEventReturn KNativeEvent::dispatch() { return kksProcessNativeEvent(*this); }

KNativeEvent* makeNativeEventWin32(const KNativeMessageRecord& record)
{
    auto* event = new KNativeEvent();
    event->setTime(static_cast<int32_t>(record.time));
    event->setNativeEvent(&record);
    return event;
}

KEventReturn kksProcessNativeEvent(KEvent& event)
{
    auto* native = dynamic_cast<KNativeEvent*>(&event);
    if (!native) {
        reportError(100, "KEventReturn kksProcessNativeEvent(KNativeEvent& Event)");
        return 0;
    }
    return processNativeEventWin32(*native);
}
