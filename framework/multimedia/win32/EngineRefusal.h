#pragma once

// A switch for tests: an engine that is refused fails to open or bind as
// if the computer lacked it, so that each link of the engine chains can be
// reached.
enum class KMediaEngine { DirectSound, MediaFoundation, DirectShow, QuickTime, MovieStreams, Count };

void setMediaEngineRefused(KMediaEngine engine, bool refused);
bool isMediaEngineRefused(KMediaEngine engine);
