#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "platform/SoundOutput.h"
#include "platform/Window.h"

class CSoundDevice;

// The sound device's state while the sound-device engine is open: the
// device, the notification thread and its mailbox, and the streaming sounds
// with their signals (index i of one belongs to index i of the other).
struct KDirectSoundState {
    CSoundDevice* soundDevice = nullptr;
    platform::SoundMailboxHandle threadMailbox = nullptr; // the thread's id
    std::thread* thread = nullptr;
    KBag* streamingSounds = nullptr;
    std::vector<platform::SoundSignalHandle>* notificationEvents = nullptr;
    // The thread builds its wait list from the bags under this lock and
    // counts each build, so that a sound leaving the bags can wait until the
    // thread no longer waits on its signal before the signal is closed.
    std::mutex listMutex;
    std::condition_variable listBuilt;
    uint32_t listBuilds = 0;
};

// Opens and closes the engines sounds play on: 2 the sound device, 4 the
// movie toolbox (opened by the movie support), 8 the session player. Lists
// the sound file kinds and the input devices. GUI thread only.
class KSoundSupport : public KThing {
    K_DECLARE_CLASS(KSoundSupport)
public:
    enum Engine : uint32_t {
        DirectSoundEngine = 2,
        QuickTimeEngine = 4,
        MediaFoundationEngine = 8,
    };

    KSoundSupport();
    // Closes what is still open, then frees the state.
    ~KSoundSupport() override;

    static void createSoundSupport();
    static void releaseSoundSupport();
    static KSoundSupport& getSoundSupport();
    static bool hasSoundSupport();
    KDirectSoundState* getDirectSoundState() const { return directSound; }
    // The application's main native window, null without one: the window
    // engines tie their events to.
    static platform::WindowHandle getMainNativeWindow();

    void setEngines(uint32_t flags) { engines = flags; }
    uint32_t getEngines() const { return engines; }
    uint32_t getOpenEngines() const { return openEngines; }
    bool isEngineAvailable(uint32_t engine) const;
    bool hasAnyEngine() const;
    void open();
    void close();
    void getFileExtensions(KBag& out) const;
    // Readies the media code in the background: a sound is about to play.
    static void warmUp();
    void getRecordFileExtensions(KBag& out) const;
    void getInputDevices(KBag& out) const;

private:
    uint32_t engines = 0;
    uint32_t openEngines = 0;
    KDirectSoundState* directSound = nullptr;
};

K_DECLARE_PTR(KSoundSupport, KThingPtr);
