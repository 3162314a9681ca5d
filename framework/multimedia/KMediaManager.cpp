#include "multimedia/KMediaManager.h"

#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "multimedia/KAbstractMedia.h"

K_DEFINE_CLASS(KMediaManager)

namespace {

KMediaManagerPtr theManager;

KAbstractMedia& mediumAt(const KBag& media, int32_t i) { return static_cast<KAbstractMedia&>(media[i]); }

}

KMediaManager::KMediaManager()
{
    media.setGrowSize(64);
    media.setMinSize(64);
}

KMediaManager::~KMediaManager()
{
    stopAllMedia();
    closeAllMedia();
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
}

void KMediaManager::createMediaManager()
{
    if (!theManager.hasObject())
        theManager.setObject(new KMediaManager());
}

void KMediaManager::deleteMediaManager()
{
    if (!theManager.hasObject())
        return;
    // The media unregister through the singleton, so they go while it is
    // still there.
    KMediaManagerPtr hold(theManager);
    hold->stopAllMedia();
    hold->closeAllMedia();
    theManager.releaseObject();
}

KMediaManager& KMediaManager::getMediaManager() { return theManager.getObject(); }

bool KMediaManager::hasMediaManager() { return theManager.hasObject(); }

void KMediaManager::registerMedia(KAbstractMedia& M) { media.append(M); }

int32_t KMediaManager::unregisterMedia(KAbstractMedia& M)
{
    media.remove(M);
    return media.getSize();
}

void KMediaManager::updateIdleRegistration()
{
    KApplication* application = KApplication::getApplication();
    if (!application)
        return;
    for (int32_t i = 0; i < media.getSize(); ++i) {
        KAbstractMedia& m = mediumAt(media, i);
        if (m.isPlaying() || m.isPaused()) {
            if (!application->getIdleTasks().has(*this))
                lastPassTick = knsGetTicks();
            application->addBoundedIdleTask(*this, *this);
            return;
        }
    }
    application->removeIdleTask(*this);
}

void KMediaManager::idle()
{
    // The count is read anew at every step: a medium that unloads itself
    // while stopped leaves the bag, and its follower waits for the next pass.
    for (int32_t i = 0; i < media.getSize(); ++i) {
        KAbstractMediaPtr hold(mediumAt(media, i));
        if (!hold->isPlaying())
            continue;
        hold->update();
        if (!hold->isDonePlaying())
            continue;
        if (hold->getFlags().isSet(KAbstractMedia::LoopFlag))
            hold->restart();
        else
            hold->stop();
    }
    lastPassTick = knsGetTicks();
}

int32_t KMediaManager::getIdleWaitLimit() const
{
    int32_t interval = -1;
    for (int32_t i = 0; i < media.getSize(); ++i) {
        KAbstractMedia& m = mediumAt(media, i);
        if (m.getState() != KAbstractMedia::Playing)
            continue;
        if (interval < 0 || m.getUpdateInterval() < interval)
            interval = m.getUpdateInterval();
    }
    // Only paused media: nothing to do until one resumes or stops.
    if (interval < 0)
        return -1;
    const int32_t elapsed = static_cast<int32_t>(knsGetTicks() - lastPassTick);
    if (elapsed < 0 || elapsed >= interval)
        return 0;
    return interval - elapsed;
}

void KMediaManager::stopAllMedia()
{
    KBag copy(media);
    for (int32_t i = 0; i < copy.getSize(); ++i) {
        KAbstractMediaPtr hold(mediumAt(copy, i));
        hold->stop();
    }
}

void KMediaManager::closeAllMedia()
{
    // One pass in order; whatever is still listed refused to stop or unload
    // and is dropped, so the close always ends.
    KBag copy(media);
    for (int32_t i = 0; i < copy.getSize(); ++i) {
        KAbstractMedia& m = mediumAt(copy, i);
        if (!media.has(m))
            continue;
        KAbstractMediaPtr hold(m);
        hold->stop();
        hold->unload();
    }
    media.removeAll();
    updateIdleRegistration();
}
