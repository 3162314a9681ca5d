#pragma once

#include <cstdint>

// A repeating timer of the GUI thread that belongs to no window: it falls
// due like a window timer (WM_TIMER made only when nothing else is queued,
// missed periods not replayed), comes out of getMessage or peekMessage as a
// WM_TIMER without a window, its id in wParam, and dispatchMessage calls its
// procedure with the id. GUI thread only.
namespace platform {

using ThreadTimerProc = void (*)(uintptr_t id);

// A new timer; an interval under 1 ms counts as 1 ms. 0 for a null procedure.
uintptr_t setThreadTimer(uint32_t intervalMs, ThreadTimerProc procedure);
// False when there is no such timer. A timer killed from its own procedure
// does not fire again.
bool killThreadTimer(uintptr_t id);

}
