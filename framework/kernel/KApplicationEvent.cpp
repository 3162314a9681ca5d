/*
 * Delivers application-wide events to the hooks of the one KApplication object and carries out
 * what must accompany them. The event's type picks the hook in dispatch, which also updates the
 * active flag, moves the clipboard out or in through the manager functions and posts the quit
 * message. Answers follow the hooks' convention, where 0 means not handled. An event may carry one
 * document reference for the hook to read.
 */
#include "kernel/KApplicationEvent.h"

#include "kernel/KApplication.h"
#include "kernel/KApplicationManagers.h"
#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KApplicationEvent)

namespace {

constexpr const char* kCopySignature = "void KApplicationEvent::operator=(const KApplicationEvent& Event)";

}

KApplicationEvent::KApplicationEvent() = default;

KApplicationEvent::KApplicationEvent(int32_t type) { setType(type); }

KApplicationEvent::KApplicationEvent(const KApplicationEvent& other)
    : KEvent()
{
    (void)other;
    knsNotYetImplemented(kCopySignature);
}

KApplicationEvent& KApplicationEvent::operator=(const KApplicationEvent& other)
{
    (void)other;
    knsNotYetImplemented(kCopySignature);
    return *this;
}

KApplicationEvent::~KApplicationEvent() = default;

void KApplicationEvent::setDocument(KDiskObjectReference& reference) { document.setObject(reference); }

void KApplicationEvent::resetDocument() { document.releaseObject(); }

bool KApplicationEvent::getDocument(KDiskObjectReferencePtr& P) const
{
    P.releaseObject();
    if (!document.hasObject())
        return false;
    P.setObject(document);
    return true;
}

// While a native dialog is open the event counts as handled, so no hook runs and the active flag
// stays as it was.
KEventReturn KApplicationEvent::dispatch()
{
    if (isNativeDialogOpen())
        return 1;
    if (!KApplication::hasApplication())
        return 0;
    // Holds the application for the whole dispatch, because a hook may call releaseApplication and
    // the code below still uses the object afterwards.
    KApplicationPtr hold(KApplication::getApplication());
    KApplication& application = *hold;
    switch (getType()) {
    case Deactivated: {
        if (!application.isActive())
            return 1;
        // The hook runs while isActive() is still true. The flag and the clipboard export follow
        // whatever it answers, and a repeated deactivation returns 1 above without exporting
        // again.
        const KEventReturn answer = application.doDeactivate(*this);
        application.setActive(false);
        applicationExportClipboard();
        return answer;
    }
    case Activated: {
        if (application.isActive())
            return 1;
        const KEventReturn answer = application.doActivate(*this);
        application.setActive(true);
        // The main window is activated only if the hook left the event unhandled; any other answer
        // leaves window activation to the hook.
        if (answer == 0)
            application.activateMainWindow();
        return answer;
    }
    case QuitRequested: {
        const KEventReturn answer = application.doQuitRequest(*this);
        // Only 2 ends the program: a hook answering 1 has handled the request, and the loop goes
        // on.
        if (answer == 2)
            application.postQuitMessage();
        return answer;
    }
    case OpenDocuments:
        return application.doOpenDocuments(*this);
    case PrintDocuments:
        return application.doPrintDocuments(*this);
    case ClipboardChanged:
        // The hook is asked only when the import reports a change; otherwise the event stays
        // unhandled.
        if (!applicationImportClipboard())
            return 0;
        return application.doClipboardChanged(*this);
    case DataReceived:
        return application.doDataReceived(*this);
    default:
        return 0;
    }
}
