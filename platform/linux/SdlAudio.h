#pragma once

#include <SDL2/SDL.h>

// SDL's audio calls, from the library loaded when a sound first needs it:
// linked in, SDL would map its sound servers, codecs and display libraries
// at every start, though Qt does the windows and nothing may ever sound.
// Types and constants come from SDL's headers; no SDL symbol is linked.
namespace platform {

struct SdlAudio {
    // Loaded once and kept; null when the library cannot be loaded.
    static const SdlAudio* get();

    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_GetNumAudioDrivers) getNumAudioDrivers = nullptr;
    decltype(&SDL_GetAudioDriver) getAudioDriver = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
    decltype(&SDL_GetNumAudioDevices) getNumAudioDevices = nullptr;
    decltype(&SDL_GetAudioDeviceName) getAudioDeviceName = nullptr;

    // SDL_InitSubSystem(SDL_INIT_AUDIO), SIGINT and SIGTERM left to the
    // program: SDL would otherwise take them for a quit event nobody reads.
    bool initAudio() const;
    // No driver of that name in this SDL (SDL_AUDIODRIVER), so none opens.
    bool isAskedDriverMissing() const;
};

}
