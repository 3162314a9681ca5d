/*
 * Loads SDL2 audio at run time, so the program can start without the library. SdlAudio::get()
 * resolves the functions once into a shared table, and the other methods call through it. Callers
 * must check get() for null before using them.
 */
#include "platform/linux/SdlAudio.h"

#include <cstdlib>
#include <mutex>
#include <strings.h>

#include <dlfcn.h>

namespace platform {

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

template<typename F>
bool bind(void* library, const char* name, F& to)
{
    to = reinterpret_cast<F>(::dlsym(library, name));
    return to != nullptr;
}

std::once_flag g_once;
const SdlAudio* g_loaded = nullptr;

const SdlAudio* load()
{
    // Kept for the life of the process: its device threads outlive any call.
    void* library = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    static SdlAudio s;
    // The && chain stops at the first missing symbol, leaving later pointers unbound.
    const bool all = bind(library, "SDL_SetHint", s.setHint) && bind(library, "SDL_InitSubSystem", s.initSubSystem)
        && bind(library, "SDL_QuitSubSystem", s.quitSubSystem)
        && bind(library, "SDL_GetNumAudioDrivers", s.getNumAudioDrivers)
        && bind(library, "SDL_GetAudioDriver", s.getAudioDriver)
        && bind(library, "SDL_OpenAudioDevice", s.openAudioDevice)
        && bind(library, "SDL_CloseAudioDevice", s.closeAudioDevice)
        && bind(library, "SDL_PauseAudioDevice", s.pauseAudioDevice)
        && bind(library, "SDL_LockAudioDevice", s.lockAudioDevice)
        && bind(library, "SDL_UnlockAudioDevice", s.unlockAudioDevice)
        && bind(library, "SDL_GetNumAudioDevices", s.getNumAudioDevices)
        && bind(library, "SDL_GetAudioDeviceName", s.getAudioDeviceName);
    // A partly filled table is never handed out: returning null keeps callers from pointers into
    // the closed library.
    if (!all) {
        ::dlclose(library);
        return nullptr;
    }
    return &s;
}

}

const SdlAudio* SdlAudio::get()
{
    // A failed load is remembered too, so later calls return null without trying again. Concurrent
    // first callers wait for the one load.
    std::call_once(g_once, [] { g_loaded = load(); });
    return g_loaded;
}

bool SdlAudio::initAudio() const
{
    // Must precede the init call, because SDL reads this hint while initialising.
    setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    return initSubSystem(SDL_INIT_AUDIO) == 0;
}

bool SdlAudio::isAskedDriverMissing() const
{
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    if (!asked || !*asked)
        return false;
    // Case is ignored, so "ALSA" matches a driver listed as "alsa".
    for (int i = 0; i < getNumAudioDrivers(); ++i)
        if (::strcasecmp(getAudioDriver(i), asked) == 0)
            return false;
    return true;
}

}
