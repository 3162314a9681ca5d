#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "MediaTestSupport.h"
#include "WaveBytes.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KSound.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/win32/EngineRefusal.h"
#include "multimedia/win32/MediaFoundationPlayer.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"

// The media fixture with the sound support open on every engine, files in
// a per-test folder, and a pump that hands the session player's events to
// its handler as the run loop does.
class SoundFixture : public MediaFixture {
public:
    explicit SoundFixture(uint32_t engines = 15)
    {
        registerMediaFileKinds();
        KSoundSupport::createSoundSupport();
        KSoundSupport::getSoundSupport().setEngines(engines);
        KSoundSupport::getSoundSupport().open();
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-sound-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    ~SoundFixture()
    {
        manager().closeAllMedia();
        KSoundSupport::getSoundSupport().close();
        KSoundSupport::releaseSoundSupport();
        for (int e = 0; e < static_cast<int>(KMediaEngine::Count); ++e)
            setMediaEngineRefused(static_cast<KMediaEngine>(e), false);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string file(const char* name, const wavebytes::Bytes& bytes)
    {
        std::filesystem::path p = folder / name;
        wavebytes::writeFile(p, bytes);
        return p.string();
    }
    // A stereo 16-bit sound of the given length at 44100 Hz, never silent.
    std::string soundFile(const char* name, double seconds)
    {
        wavebytes::Bytes samples(static_cast<size_t>(seconds * 44100) * 4);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<uint8_t>(i % 2 ? 10 : 1 + i % 97);
        return file(name, wavebytes::pcmWave(2, 44100, 16, samples));
    }
    KSound* sound(const std::string& path)
    {
        auto* s = new KSound();
        KPath p;
        p.setFromNativeString(KString(path.c_str()));
        s->createFromFile(KFileReference(p));
        return s;
    }

    // Hands waiting player events on, blocking for at most the limit.
    void pump(uint32_t limitMs)
    {
        platform::waitMessage(limitMs);
        platform::NativeMessage m;
        while (platform::peekMessage(m, nullptr, true)) {
            if (m.message == platform::WM_APP + 1) {
                KNativeMessageRecord r;
                r.message = m.message;
                r.wParam = m.wParam;
                r.lParam = m.lParam;
                mfPlayerEventHandler(r);
            }
        }
    }
    // Runs the manager's idle pass, as the run loop does, until the sound
    // has finished (bounded, so that a fault fails instead of hanging).
    bool playsToItsEnd(KSound& s, double limitSeconds = 10)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (s.isPlaying()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            pump(20);
            manager().idle();
        }
        return true;
    }

    std::filesystem::path folder;
};
