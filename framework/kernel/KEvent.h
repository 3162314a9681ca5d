#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KNamedBag.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KString;
class KVariable;

// Every route's answer: 0 not handled (go on), anything else handled (stop).
using KEventReturn = int32_t;

// The platform message an event came from: window, message number, the two
// parameters, time and cursor position. The parameters and the window are
// pointer-wide, so a handle carried in them survives the copy.
struct KNativeMessageRecord {
    uintptr_t window = 0;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The base of every framework event: a type code whose meaning belongs to
// the event class, an optional target, an optional copy of the native
// message, a time stamp, named parameters and a list of handlers offered the
// event first. GUI thread only.
class KEvent : public KThing {
    K_DECLARE_CLASS(KEvent)
public:
    KEvent();
    // Copies the type, the time and the native message only.
    KEvent(const KEvent& other);
    ~KEvent() override;
    KEvent& operator=(const KEvent& other);

    void setType(int32_t T) { type = T; }
    int32_t getType() const { return type; }
    void setTime(int32_t T) { time = T; }
    int32_t getTime() const { return time; }

    virtual void setTarget(KThing& object);
    virtual void resetTarget();
    bool hasTarget() const { return target.hasObject(); }
    // Error 18 through the pointer when there is none.
    KThing& getTarget() const { return target.getObject(); }
    // Empties P first; false when there is no target.
    bool getTarget(KThingPtr& P) const;

    // Frees the held copy, then keeps a copy of the record (none for null).
    void setNativeEvent(const KNativeMessageRecord* record);
    const KNativeMessageRecord* getNativeEvent() const { return nativeEvent; }

    // Stores that very variable under the name, replacing an entry of the
    // same name.
    void addParameter(const KString& name, KVariable& value);
    // Copies the value into an existing variable of that name, so every
    // holder of it sees the change; otherwise as addParameter.
    void setParameter(const KString& name, KVariable& value);
    // Error 18 through the named bag when the name is missing.
    KVariable& getParameter(const KString& name) const;
    bool hasParameter(const KString& name) const;
    void removeParameter(const KString& name);

    // Appends unless listed already; answers the handler's position.
    int32_t addHandler(KThing& handler);
    void addHandlers(const KBag& handlers);
    // 0 when the object was not listed.
    int32_t removeHandler(KThing& handler);
    const KBag& getHandlers() const { return handlers; }

    // The class's route: who is asked, in which order, and what stops it.
    virtual KEventReturn dispatch();

    void copyFrom(const KEvent& other);

protected:
    // The base route without the dialog guard: handlers, then the
    // application's handleEvent; type 0 reaches nobody.
    KEventReturn dispatchToHandlers();

private:
    KThingPtr target;
    KNativeMessageRecord* nativeEvent = nullptr;
    int32_t type = 0;
    int32_t time = 0;
    KNamedBag parameters;
    KBag handlers;
};

K_DECLARE_PTR(KEvent, KThingPtr);

// True while a system common dialog is open: every route then answers 1 at
// once. The dialog layer installs its test; none means never.
using KNativeDialogTest = bool (*)();
void setNativeDialogTest(KNativeDialogTest test);
bool isNativeDialogOpen();
