#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "kernel/KIdleWaitBound.h"

#include <cstdint>

class KAbstractMedia;

// The one list of loaded media. While a medium plays or pauses the manager
// is an idle task of the application: each pass updates the playing media
// and restarts (looping) or stops those that have finished. It bounds the
// loop's wait by the soonest update its playing media want, so the loop
// still sleeps between passes. GUI thread only.
class KMediaManager : public KThing, public KIdleWaitBound {
    K_DECLARE_CLASS(KMediaManager)
public:
    KMediaManager();
    // Stops and closes every medium.
    ~KMediaManager() override;

    static void createMediaManager();
    // Stops and closes every medium first.
    static void deleteMediaManager();
    // Error 18 ("KThing& KThingPtr::getObject() const") when there is none.
    static KMediaManager& getMediaManager();
    static bool hasMediaManager();

    // Called by the base load and unload. Answers the new count.
    void registerMedia(KAbstractMedia& M);
    int32_t unregisterMedia(KAbstractMedia& M);
    // An idle task exactly while a medium plays or pauses.
    void updateIdleRegistration();
    void idle() override;
    void stopAllMedia();
    // Every medium stopped and unloaded; one that refuses is dropped.
    void closeAllMedia();

    const KBag& getMedia() const { return media; }

    int32_t getIdleWaitLimit() const override;

private:
    KBag media;
    uint32_t lastPassTick = 0;
};

K_DECLARE_PTR(KMediaManager, KThingPtr);
