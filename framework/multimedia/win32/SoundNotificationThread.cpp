/*
 * Keeps streaming sounds supplied by looping over three steps: copy the sounds' signal handles
 * into a list, block on that list and the thread's mailbox, then either drain the mailbox or let
 * the sound that signalled handle its notification. Entry i of notificationEvents must belong to
 * entry i of streamingSounds, because the index of the fired signal is used to look up the sound.
 */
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
        const int32_t n = state->streamingSounds ? state->streamingSounds->getSize() : 0;
        for (int32_t i = 0; i < n && i < static_cast<int32_t>(state->notificationEvents->size()); ++i)
            waitList.push_back((*state->notificationEvents)[static_cast<size_t>(i)]);
        uint32_t r = platform::waitForSoundSignals(state->threadMailbox, waitList.data(),
                                                   static_cast<uint32_t>(waitList.size()));
        // With three sounds listed, results 0 to 2 name a sound and anything higher leads to the
        // mailbox. It is emptied completely, so several wakes cost one rebuild.
        if (r >= waitList.size()) {
            uint32_t message;
            while (platform::takeSoundMail(state->threadMailbox, message))
                if (message == platform::WM_QUIT)
                    quit = true;
            continue;
        }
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
