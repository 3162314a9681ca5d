/*
 * Opens and closes the sound engines and answers which file types and input devices there are. Two
 * bit masks steer this: one names the engines wanted, the other those really opened, and closing
 * goes by the second. The DirectSound engine has the most to manage: a device, signals, a bag of
 * streaming sounds and a notification thread that works on the shared state. Its parts are
 * therefore built before the thread starts and freed after it has ended.
 */
#include "multimedia/KSoundSupport.h"

#include "core/KFileType.h"
#include "core/KMemory.h"
#include "core/KString.h"
#include "kernel/KApplication.h"
#include "multimedia/KSound.h"
#include "multimedia/win32/CSoundDevice.h"
#include "multimedia/win32/EngineRefusal.h"
#include "multimedia/win32/MediaFoundationPlayer.h"
#include "multimedia/win32/SoundNotificationThread.h"
#include "platform/MediaSession.h"
#include "platform/Messages.h"
#include "ui/KWindow.h"

K_DEFINE_CLASS(KSoundSupport)

namespace {

KSoundSupportPtr theSupport;

}

// Null is a normal answer: with no application, no main window, or a main window that is not a
// KWindow.
platform::WindowHandle KSoundSupport::getMainNativeWindow()
{
    KApplication* application = KApplication::getApplication();
    if (!application || !application->hasMainWindow())
        return nullptr;
    auto* window = dynamic_cast<KWindow*>(&application->getMainWindow());
    return window ? window->getNativeWindow() : nullptr;
}

namespace {

void addAssociations(KBag& out, std::initializer_list<const char*> extensions)
{
    // Collected in a bag of its own and then assigned, so what the caller's bag held before is
    // replaced, not added to.
    KBag found;
    for (const char* e : extensions)
        found.append(KFileTypeHandler::getAssociation(KString(e)));
    out = found;
}

}

KSoundSupport::KSoundSupport()
{
    // Built by placement new in KMemory's storage, so the destructor has to run ~KDirectSoundState
    // itself and give the block back with dispose; a plain delete would not match.
    directSound = new (KMemory::allocate(sizeof(KDirectSoundState), true)) KDirectSoundState;
}

KSoundSupport::~KSoundSupport()
{
    // Freeing the state under a running notification thread would leave it
    // reading freed memory: whatever is still open closes first.
    close();
    if (directSound) {
        directSound->~KDirectSoundState();
        KMemory::dispose(directSound);
    }
}

void KSoundSupport::createSoundSupport()
{
    if (!theSupport.hasObject())
        theSupport.setObject(new KSoundSupport());
}

void KSoundSupport::releaseSoundSupport()
{
    theSupport.releaseObject();
}

KSoundSupport& KSoundSupport::getSoundSupport()
{
    return theSupport.getObject();
}

bool KSoundSupport::hasSoundSupport()
{
    return theSupport.hasObject();
}

bool KSoundSupport::isEngineAvailable(uint32_t) const
{
    return true;
}

bool KSoundSupport::hasAnyEngine() const
{
    return isEngineAvailable(1) || isEngineAvailable(2) || isEngineAvailable(4) || isEngineAvailable(8);
}

void KSoundSupport::open()
{
    // Opening again starts from nothing, so an earlier thread, device and bag are not leaked.
    close();
    if (engines & DirectSoundEngine) {
        directSound->soundDevice = new CSoundDevice();
        // Without a device the engine still counts as open; its sounds then
        // fail to load.
        if (!isMediaEngineRefused(KMediaEngine::DirectSound))
            directSound->soundDevice->initialize(getMainNativeWindow(), 2, 2, 44100, 16);
        directSound->notificationEvents = new std::vector<platform::SoundSignalHandle>();
        directSound->streamingSounds = new KBag();
        directSound->threadMailbox = platform::createSoundMailbox();
        // Started last because the thread gets the whole state, with the mailbox, signals and bag
        // already in place.
        directSound->thread = new std::thread(soundNotificationThread, directSound);
        openEngines |= DirectSoundEngine;
    }
    if (engines & QuickTimeEngine)
        openEngines |= QuickTimeEngine;
    // The bit is set only if binding succeeds, so close unbinds only what was bound.
    if ((engines & MediaFoundationEngine) && bindMediaFoundation())
        openEngines |= MediaFoundationEngine;
}

void KSoundSupport::close()
{
    // The pointers below are set only when this engine was opened, so the bit must be tested
    // before they are used.
    if (openEngines & DirectSoundEngine) {
        while (directSound->streamingSounds->getSize() > 0) {
            // The reference keeps the sound alive while unload may take it out of the bag. The
            // size is read anew on each pass, and the check below makes sure the bag shrinks, so
            // the loop ends.
            KSoundPtr hold(static_cast<KSound&>((*directSound->streamingSounds)[directSound->streamingSounds->getSize() - 1]));
            hold->stop();
            hold->unload();
            // A sound that would not leave the bag is taken out here.
            if (directSound->streamingSounds->has(*hold))
                directSound->streamingSounds->remove(*hold);
        }
        // The quit message ends the thread, and join waits for it; only then may the mailbox,
        // device, signals and bag it could be using go.
        platform::postSoundMailbox(directSound->threadMailbox, platform::WM_QUIT);
        directSound->thread->join();
        delete directSound->thread;
        directSound->thread = nullptr;
        platform::closeSoundMailbox(directSound->threadMailbox);
        directSound->threadMailbox = nullptr;
        delete directSound->soundDevice;
        directSound->soundDevice = nullptr;
        for (platform::SoundSignalHandle s : *directSound->notificationEvents)
            platform::closeSoundSignal(s);
        delete directSound->notificationEvents;
        directSound->notificationEvents = nullptr;
        delete directSound->streamingSounds;
        directSound->streamingSounds = nullptr;
    }
    if (openEngines & MediaFoundationEngine)
        unbindMediaFoundation();
    openEngines = 0;
}

void KSoundSupport::warmUp() { platform::warmMediaEngine(); }

void KSoundSupport::getFileExtensions(KBag& out) const
{
    addAssociations(out, {"WAV", "AIF", "AIFF", "MP3", "MIDI", "MID", "WMA", "M4A"});
}

void KSoundSupport::getRecordFileExtensions(KBag& out) const
{
    addAssociations(out, {"WAV"});
}

void KSoundSupport::getInputDevices(KBag& out) const
{
    // The device's name stands for the mixer's product and for its line's
    // target; the line itself has no name of its own here.
    KBag devices;
    // Three entries are added per device, so readers must step by three: with two devices the bag
    // holds six entries, and the second device starts at index 3.
    for (const std::string& name : platform::listSoundInputDevices()) {
        devices.append(*new KString(name.c_str()));
        devices.append(*new KString(name.c_str()));
        devices.append(*new KString(""));
    }
    out = devices;
}
