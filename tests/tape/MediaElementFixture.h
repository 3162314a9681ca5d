#pragma once

// Real media for the tape's media elements: the sound support on its
// engines (the dummy audio driver under test), espeak-ng behind the speech
// support, the media manager's idle pass noticing ends as the run loop
// does, the real clock, and a page the elements draw into. The preferences
// live in the test's own folder: in the user's store, every save by another
// process running at the same time made the next speech start read the
// whole store again, and each run left its group there.

#include "tape/TapeTestSupport.h"

#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"

#include "animation/KSpriteSystem.h"
#include "core/KFileSystem.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"
#include "kernel/KPreferences.h"
#include "kernel/KTimerManager.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/WaveBytes.h"
#include "platform/Registry.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "speechextras/KSpeechExtrasLibrary.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

class MediaElementFixture : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        platform::setRegistryFolders((folder / "user").string(), (folder / "machine").string());
        registerMediaFileKinds();
        KSpeechExtrasLibrary::registerClasses();
        KMediaManager::createMediaManager();
        KSoundSupport::createSoundSupport();
        KSoundSupport::getSoundSupport().open();
        KMovieSupport::createMovieSupport();
        KMovieSupport::getMovieSupport().open();
        fs::create_directories(folder / "data" / "KSpeechExceptions");
        ::setenv("XDG_DATA_DIRS", (folder / "data").c_str(), 1);
        KFileSystem::createFileSystem();
        KSpeechExceptionHandler::createSpeechExceptionHandler();
        KSpeechSupport::createSpeechSupport();
        KSpeechSupport::getSpeechSupport().open();
        KPreferences::setApplicationName(KString("KelvaroTapeTest"));
        KTimerManager::createTimerManager();
        tape = new Tape();
        system = new KSpriteSystem();
        auto* image = new KImage();
        image->create(KGraphicSize(640, 480));
        system->setBackgroundImage(image);
        tape->setSpriteSystem(*system);
    }
    void TearDown() override
    {
        KMediaManager::getMediaManager().closeAllMedia();
        tape->stop();
        tape->clearSpriteSystem();
        tape.releaseObject();
        system.releaseObject();
        KTimerManager::destroyTimerManager();
        clearPreferences();
        KPreferences::setApplicationName(KString(""));
        platform::setRegistryFolders("", "");
        KSpeechSupport::getSpeechSupport().close();
        KSpeechSupport::releaseSpeechSupport();
        KSpeechExceptionHandler::destroySpeechExceptionHandler();
        KFileSystem::destroyFileSystem();
        KMovieSupport::getMovieSupport().close();
        KMovieSupport::releaseMovieSupport();
        KSoundSupport::getSoundSupport().close();
        KSoundSupport::releaseSoundSupport();
        KMediaManager::deleteMediaManager();
        TapeFixture::TearDown();
    }

    void setSpeedPreferences(bool custom, int16_t percent)
    {
        KPreferences p;
        p.setBool("CustomSpeechSpeed", custom);
        p.setShort("SpeechSpeed", percent);
        p.save("MainPreferences");
    }
    void clearPreferences()
    {
        setSpeedPreferences(false, -1);
        KPreferences p;
        p.setString("LastUsedVoice", "");
        p.save("MainPreferences");
    }

    // A mono 16-bit sound at 22050 Hz, never silent.
    KPath soundFile(const char* name, double seconds)
    {
        wavebytes::Bytes samples(static_cast<size_t>(seconds * 22050) * 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<uint8_t>(i % 2 ? 12 : 3 + i % 89);
        const fs::path p = folder / name;
        wavebytes::writeFile(p, wavebytes::pcmWave(1, 22050, 16, samples));
        KPath k;
        k.setFromNativeString(KString(p.string().c_str()));
        return k;
    }
    TumbalSoundPtr soundOf(const KPath& file, bool wait)
    {
        TumbalSoundPtr s(new TumbalSound());
        s->setFileReference(new KFileReference(file));
        s->setWaitUntilFinished(wait);
        return s;
    }
    // Makes the element current on the tape and starts it, as the player
    // does.
    void startOnTape(TapeObject& element)
    {
        if (!element.hasOwner())
            tape->insertTapeObject(element);
        tape->setCurrentTapeObject(element);
        element.start();
    }
    // Runs the loop and polls the element once per pass, as the player's
    // ticks do, until the tape lets go of it; the seconds it took.
    double pollUntilDone(TapeObject& element, double limitSeconds = 15)
    {
        const auto from = std::chrono::steady_clock::now();
        const auto until = from + std::chrono::duration<double>(limitSeconds);
        while (tape->hasPlayingObject() && std::chrono::steady_clock::now() < until) {
            application->runOnce();
            element.poll();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }
    bool runWhile(const std::function<bool()>& condition, double limitSeconds = 15)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (condition()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            application->runOnce();
        }
        return true;
    }

    // Voices espeak-ng offers here; the medium's voice is its inner one.
    static KString voiceAt(int16_t i)
    {
        KSpeechSupport& support = KSpeechSupport::getSpeechSupport();
        EXPECT_GT(support.voices.getSize(), i);
        return support.getVoiceAt(i);
    }
    static KString voiceOf(TumbalSpeech& s) { return s.getSpeech().getInnerSpeech().getVoice(); }

    KGraphicDevice& page() { return system->getBackground().getGraphicDevice(); }

    TapePtr tape;
    KSpriteSystemPtr system;
};

