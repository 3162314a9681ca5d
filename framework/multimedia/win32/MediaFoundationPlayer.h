#pragma once

#include "kernel/KEvent.h"
#include "platform/Window.h"

class CPlayer;

// The session player's binding and the plain functions the sound calls.
// Each function does nothing (or answers as noted) for a null player.

// Starts the media session layer and installs the WM_APP+1 handler; false
// once and for all when it cannot, until a binding succeeds.
bool bindMediaFoundation();
// Releases all that binding took (the handler too); a later binding binds
// again.
void unbindMediaFoundation();
bool isMediaFoundationBound();

CPlayer* mfPlayerCreate(platform::WindowHandle window, const char* path);
void mfPlayerDestroy(CPlayer* player);
void mfPlayerPlay(CPlayer* player);
void mfPlayerResume(CPlayer* player);
void mfPlayerStop(CPlayer* player);
void mfPlayerPause(CPlayer* player);
void mfPlayerSetVolume(CPlayer* player, double volume, double pan);
// Milliseconds [10000.0].
double mfPlayerGetDuration(CPlayer* player);
// Milliseconds played [0.0].
double mfPlayerGetPosition(CPlayer* player);
// [true]
bool mfPlayerIsDone(CPlayer* player);
void mfPlayerTask(CPlayer* player);
// A WM_APP+1 message: the pending event numbered wParam of the live player
// of the id in lParam; nothing for a player destroyed since.
void mfPlayerEventHandler(const KNativeMessageRecord& record);
