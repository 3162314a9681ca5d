/*
 * Carries an event's type, time, native message, parameters and handlers, and offers the event
 * round until somebody answers nonzero. dispatch first asks the installed dialog test, then goes
 * on to dispatchToHandlers, which asks the event's own handlers and, last, the application.
 * Parameters are shared objects, so setParameter changes an existing one in place. The native
 * record belongs to the event alone and is copied whenever one is taken in.
 */
#include "kernel/KEvent.h"

#include "core/KString.h"
#include "core/KVariable.h"
#include "kernel/KApplication.h"

K_DEFINE_CLASS(KEvent)

namespace {

KNativeDialogTest nativeDialogTest = nullptr;

// What getParameter hands back after its report, so that a caller that goes
// on never writes into another event's value.
KVariable& placeholderVariable()
{
    static KVariable variable;
    return variable;
}

}

void setNativeDialogTest(KNativeDialogTest test) { nativeDialogTest = test; }

bool isNativeDialogOpen() { return nativeDialogTest && nativeDialogTest(); }

KEvent::KEvent() = default;

KEvent::KEvent(const KEvent& other)
    : KThing(other)
{
    // The delete inside setNativeEvent does no harm here, because the member initializer has
    // already made nativeEvent null.
    copyFrom(other);
}

KEvent::~KEvent() { setNativeEvent(nullptr); }

KEvent& KEvent::operator=(const KEvent& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void KEvent::copyFrom(const KEvent& other)
{
    if (this == &other)
        return;
    type = other.type;
    time = other.time;
    setNativeEvent(other.nativeEvent);
}

void KEvent::setTarget(KThing& object) { target.setObject(object); }

void KEvent::resetTarget() { target.releaseObject(); }

bool KEvent::getTarget(KThingPtr& P) const
{
    P.releaseObject();
    if (!target.hasObject())
        return false;
    P.setObject(target);
    return true;
}

void KEvent::setNativeEvent(const KNativeMessageRecord* record)
{
    // The record may be our own copy.
    KNativeMessageRecord* copy = record ? new KNativeMessageRecord(*record) : nullptr;
    delete nativeEvent;
    nativeEvent = copy;
}

void KEvent::addParameter(const KString& name, KVariable& value)
{
    parameters.putNamedObject(name, value, true);
}

void KEvent::setParameter(const KString& name, KVariable& value)
{
    if (parameters.hasName(name)) {
        KVariable& existing = getParameter(name);
        // A caller may hand back the very variable it got from getParameter; assigning it to
        // itself is skipped.
        if (&existing != &value)
            existing = value;
        return;
    }
    addParameter(name, value);
}

KVariable& KEvent::getParameter(const KString& name) const
{
    if (!parameters.hasName(name)) {
        parameters.getNamedObject(name); // reports error 18
        return placeholderVariable();
    }
    KThing& object = parameters.getNamedObject(name);
    // The bag's entries come back as plain KThing, so the cast below needs this test first.
    if (!object.isEqualOrSubClass(KVariable::getStaticClass()))
        return placeholderVariable();
    return static_cast<KVariable&>(object);
}

bool KEvent::hasParameter(const KString& name) const { return parameters.hasName(name); }

void KEvent::removeParameter(const KString& name)
{
    if (parameters.hasName(name))
        parameters.removeNamedObject(name);
}

int32_t KEvent::addHandler(KThing& handler)
{
    int32_t position = 0;
    if (handlers.has(handler, &position))
        return position;
    handlers.append(handler);
    return handlers.getSize() - 1;
}

void KEvent::addHandlers(const KBag& list)
{
    for (int32_t i = 0; i < list.getSize(); ++i)
        if (list.hasObjectAt(i))
            addHandler(list[i]);
}

int32_t KEvent::removeHandler(KThing& handler)
{
    if (!handlers.has(handler))
        return 0;
    handlers.remove(handler);
    return 1;
}

KEventReturn KEvent::dispatchToHandlers()
{
    if (type == 0)
        return 0;
    // A handler may change the list; each is asked once, in list order.
    KBag asked(handlers);
    // Walking the copy means that a handler added during the dispatch waits for the next one, and
    // a handler removed meanwhile is still asked.
    for (int32_t i = 0; i < asked.getSize(); ++i) {
        if (!asked.hasObjectAt(i))
            continue;
        KThingPtr hold(asked[i]);
        // The handler's own value is not passed on: an answer of 4 reaches the caller as 1.
        if (hold->handleEvent(*this))
            return 1;
    }
    if (!KApplication::hasApplication())
        return 0;
    KApplicationPtr application(KApplication::getApplication());
    return application->handleEvent(*this) ? 1 : 0;
}

KEventReturn KEvent::dispatch()
{
    // Answers handled without asking anyone, and the event is not kept for later.
    if (isNativeDialogOpen())
        return 1;
    return dispatchToHandlers();
}
