#include "kernel/win32/KMessageTranslationWin32.h"

#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "platform/Messages.h"

namespace {

bool appActive = true;

KString& receivedText()
{
    static KString text;
    return text;
}

KEvent* makeApplicationEvent(int32_t type, const KNativeMessageRecord& record)
{
    auto* event = new KApplicationEvent(type);
    event->setTime(static_cast<int32_t>(record.time));
    event->setNativeEvent(&record);
    return event;
}

KEvent* translateReceivedCharacter(const KNativeMessageRecord& record)
{
    const char c = static_cast<char>(record.wParam & 0xFF);
    if (c != 0) {
        receivedText().appendChar(c);
        return nullptr;
    }
    if (receivedText().isEmpty())
        return nullptr;
    KEvent* event = makeApplicationEvent(KApplicationEvent::DataReceived, record);
    event->addParameter(KString(kReceivedDataParameter), *new KVariable(receivedText()));
    receivedText().makeEmpty();
    return event;
}

}

KEvent* translateMessageWin32(const KNativeMessageRecord& record)
{
    KApplication* application = KApplication::getApplication();
    if (!application || application->getState() >= KApplication::Ended)
        return nullptr;
    switch (record.message) {
    case platform::WM_ACTIVATEAPP:
        if (record.wParam == 0 && appActive) {
            appActive = false;
            return makeApplicationEvent(KApplicationEvent::Deactivated, record);
        }
        if (record.wParam != 0 && !appActive) {
            appActive = true;
            return makeApplicationEvent(KApplicationEvent::Activated, record);
        }
        return nullptr;
    case platform::WM_APP:
        return translateReceivedCharacter(record);
    default:
        return nullptr;
    }
}
