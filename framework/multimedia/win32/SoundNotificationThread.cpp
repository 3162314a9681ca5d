#include "multimedia/win32/SoundNotificationThread.h"

#include <vector>

#include "multimedia/KSound.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/win32/CStreamingSound.h"
#include "platform/Messages.h"

// The wait list is taken from the bags only here and when a signal fires;
// the GUI thread changes them only between a wake and the next wait.
void soundNotificationThread(KDirectSoundState* state)
{
    if (!state || !state->threadMailbox)
        return;
    bool quit = false;
    while (!quit) {
        std::vector<platform::SoundSignalHandle> waitList;
        {
            std::lock_guard lock(state->listMutex);
            const int32_t n = state->streamingSounds ? state->streamingSounds->getSize() : 0;
            for (int32_t i = 0; i < n && i < static_cast<int32_t>(state->notificationEvents->size()); ++i)
                waitList.push_back((*state->notificationEvents)[static_cast<size_t>(i)]);
            ++state->listBuilds;
        }
        state->listBuilt.notify_all();
        uint32_t r = platform::waitForSoundSignals(state->threadMailbox, waitList.data(),
                                                   static_cast<uint32_t>(waitList.size()));
        if (r >= waitList.size()) {
            uint32_t message;
            while (platform::takeSoundMail(state->threadMailbox, message))
                if (message == platform::WM_QUIT)
                    quit = true;
            continue;
        }
        std::lock_guard lock(state->listMutex);
        // The entry may have left since the list was built.
        if (static_cast<int32_t>(r) >= state->streamingSounds->getSize()
            || (*state->notificationEvents)[r] != waitList[r])
            continue;
        auto& sound = static_cast<KSound&>((*state->streamingSounds)[static_cast<int32_t>(r)]);
        auto* record = static_cast<KSoundEngineRecord*>(sound.getNativeHandle());
        if (record && record->streamingSound)
            record->streamingSound->handleNotification(sound.getFlags().isSet(KAbstractMedia::LoopFlag));
    }
}

void wakeSoundNotificationThread(KDirectSoundState* state)
{
    if (state && state->threadMailbox)
        platform::postSoundMailbox(state->threadMailbox, platform::WM_COMMAND);
}

platform::SoundSignalHandle detachStreamingSound(KDirectSoundState* state, int32_t i)
{
    std::unique_lock lock(state->listMutex);
    platform::SoundSignalHandle signal = (*state->notificationEvents)[static_cast<size_t>(i)];
    state->streamingSounds->removeAt(i);
    state->notificationEvents->erase(state->notificationEvents->begin() + i);
    if (!state->thread)
        return signal;
    const uint32_t built = state->listBuilds;
    wakeSoundNotificationThread(state);
    state->listBuilt.wait(lock, [&] { return state->listBuilds != built; });
    return signal;
}
