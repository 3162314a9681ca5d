/*
 * Makes the media singletons at start-up and registers the media file kinds; at quit it closes the
 * media and releases those singletons again.
 */
#include "multimedia/KMediaStartup.h"

#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/KSpeechSupport.h"

void startMediaSupports()
{
    KSoundSupport::createSoundSupport();
    KMovieSupport::createMovieSupport();
    KSpeechSupport::createSpeechSupport();
    KMediaManager::createMediaManager();
    registerMediaFileKinds();
    // The manager must have been made by now, as getMediaManager reports an error without one.
    KMediaManager::getMediaManager().startMediaSupport(
        KMediaManager::MovieSupport | KMediaManager::SoundSupport | KMediaManager::SpeechSupport);
}

void endMediaSupports()
{
    // The supports close while they still exist: releasing a support first
    // would leave its thread and device running.
    if (KMediaManager::hasMediaManager()) {
        // Media go first, because a loaded movie still holds a record on its engine.
        KMediaManager::getMediaManager().closeAllMedia();
        KMediaManager::getMediaManager().closeMediaSupport();
    }
    KMovieSupport::releaseMovieSupport();
    KSoundSupport::releaseSoundSupport();
    KSpeechSupport::releaseSpeechSupport();
    KMediaManager::deleteMediaManager();
}
