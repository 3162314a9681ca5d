#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "kernel/KIdleWaitBound.h"

#include <cstdint>

class KAbstractMedia;

using KMediaSupportFlagSet = uint32_t;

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

    // Which supports the application uses: 1 movie, 2 sound, 4 speech.
    enum Support : uint32_t {
        MovieSupport = 1,
        SoundSupport = 2,
        SpeechSupport = 4,
        SupportsOpen = 8, // in the open set: the supports have been opened
    };
    // Sets the wanted supports with their full engine sets and opens them.
    void startMediaSupport(KMediaSupportFlagSet F);
    // Refused (error 4) while the supports are open.
    void setActiveMediaSupport(KMediaSupportFlagSet F);
    void openMediaSupport();
    // Stops and closes every medium first.
    void closeMediaSupport();
    KMediaSupportFlagSet getActiveMediaSupport() const { return wantedSupports; }
    uint32_t getOpenMediaSupport() const { return openSupports; }

private:
    KBag media;
    KMediaSupportFlagSet wantedSupports = MovieSupport | SoundSupport | SpeechSupport;
    uint32_t openSupports = 0;
    uint32_t lastPassTick = 0;
};

K_DECLARE_PTR(KMediaManager, KThingPtr);
