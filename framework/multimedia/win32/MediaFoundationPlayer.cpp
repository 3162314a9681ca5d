/*
 * Wraps the session player in plain functions that accept a null player. The first create binds,
 * which installs a hook for the player's posted messages; the handler then passes each message to
 * the live player whose id it carries.
 */
#include "multimedia/win32/MediaFoundationPlayer.h"

#include "kernel/win32/KMessageTranslationWin32.h"
#include "multimedia/win32/CPlayer.h"
#include "multimedia/win32/EngineRefusal.h"

namespace {

bool bound = false;

}

bool bindMediaFoundation()
{
    // Binding twice is harmless, which lets every create call it.
    if (bound)
        return true;
    // The session layer is part of the program; only the test switch makes
    // it missing, and then every attempt fails without trying again.
    if (isMediaEngineRefused(KMediaEngine::MediaFoundation))
        return false;
    setMediaNotifyHookWin32(&mfPlayerEventHandler);
    bound = true;
    return true;
}

void unbindMediaFoundation()
{
    if (!bound)
        return;
    setMediaNotifyHookWin32(nullptr);
    bound = false;
}

bool isMediaFoundationBound()
{
    return bound;
}

CPlayer* mfPlayerCreate(platform::WindowHandle window, const char* path)
{
    if (!bindMediaFoundation())
        return nullptr;
    CPlayer* player = nullptr;
    if (failed(CPlayer::createInstance(window, window, &player)))
        return nullptr;
    if (succeeded(player->openURL(path)))
        return player;
    // A player that could not open its file is taken down as in mfPlayerDestroy: shut down first,
    // then released.
    player->shutdown();
    player->release();
    return nullptr;
}

void mfPlayerDestroy(CPlayer* player)
{
    if (!player)
        return;
    player->shutdown();
    player->release();
}

void mfPlayerPlay(CPlayer* player)
{
    if (player)
        player->play();
}

void mfPlayerResume(CPlayer* player)
{
    // The same call as play; any difference between starting and resuming is left to the player.
    if (player)
        player->play();
}

void mfPlayerStop(CPlayer* player)
{
    if (player)
        player->stop();
}

void mfPlayerPause(CPlayer* player)
{
    if (player)
        player->pause();
}

void mfPlayerSetVolume(CPlayer* player, double volume, double pan)
{
    if (player)
        player->setVolume(static_cast<float>(volume), pan);
}

double mfPlayerGetDuration(CPlayer* player)
{
    return player ? player->getDuration() : 10000.0;
}

double mfPlayerGetPosition(CPlayer* player)
{
    return player ? player->getPosition() : 0.0;
}

bool mfPlayerIsDone(CPlayer* player)
{
    // No player counts as done, so a caller waiting for the end is not held up by a failed create.
    return player ? !player->isPlaying() : true;
}

// Nothing to poll: the player's events arrive through mfPlayerEventHandler.
void mfPlayerTask(CPlayer*) { }

void mfPlayerEventHandler(const KNativeMessageRecord& record)
{
    // A player that is gone took its pending events with it.
    if (CPlayer* player = CPlayer::findPlayer(static_cast<uint32_t>(record.lParam)))
        player->handlePostedEvent(record.wParam);
}
