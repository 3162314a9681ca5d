#pragma once

#include <cstdint>
#include <functional>

#include "platform/Window.h"

// The GUI thread's message queue and the loop's native step.
//
// Posted messages are kept in order. Paint and timer messages are made only
// when nothing else is queued: timers first, then one WM_PAINT per window
// with an update area. An idle program blocks in the system's wait and uses
// no processor time; the wait ends for a posted message (from any thread),
// for input, for a due window timer or for the wake-up below.
namespace platform {

// Takes the next message, blocking until there is one. Answers false for
// WM_QUIT (whose wParam is the exit code), true otherwise.
bool getMessage(NativeMessage& message);

// Takes (remove true) or looks at the next message without blocking; false
// when there is none. A window filter other than null takes only that
// window's messages (and its paint and timer messages).
bool peekMessage(NativeMessage& message, WindowHandle filter = nullptr, bool remove = true);

// Waits without taking anything until a message is queued, input arrives,
// a timer falls due or the limit passes (0: no limit). Answers whether a
// message is waiting.
bool waitMessage(uint32_t limitMs);

// For WM_KEYDOWN and WM_SYSKEYDOWN whose key types characters, puts
// WM_CHAR (WM_SYSCHAR) messages at the head of the queue, one per cp1252
// character, so that they come before any later input. Answers whether it
// did.
bool translateMessage(const NativeMessage& message);

// Hands a message to its window's procedure and answers the result. A
// message for no window (a thread message) or for a window gone since it was
// posted is dropped with 0.
LResult dispatchMessage(const NativeMessage& message);

// Any thread. Appends a message for the window and wakes the GUI thread;
// false for a null handle (use postThreadMessage). The handle is checked
// when the message is dispatched.
bool postMessage(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);
// Any thread. A message for no window; getMessage hands it out with a null
// window.
bool postThreadMessage(uint32_t message, WParam wParam, LParam lParam);
// Queues WM_QUIT with the exit code (GUI thread).
void postQuitMessage(int32_t exitCode);

// Moves on whenever the loop hands out a message other than WM_NULL (the
// wake-ups' own) or input reaches a window procedure during a wait: a pass
// that sees it move did the program's work, not only its timekeeping.
uint32_t deliveryCount();

// Any thread: a one-shot wake-up. After the delay a WM_NULL thread message
// is queued, ending a blocking wait. A new call replaces a pending one;
// cancelWakeUp drops it. A delay of 0 sets nothing (it would end every wait
// at once) and answers false, like a refused timer.
bool scheduleWakeUp(uint32_t delayMs);
void cancelWakeUp();

// The finest delay the wake-up keeps, in milliseconds.
uint32_t wakeUpResolution();

// Called when a Qt loop that is not ours (a modal dialog, a pop-up menu) is
// about to block, so that the framework can run a pass of its own loop:
// deliver its events and fire its timers. Without a hook, queued messages
// are dispatched there directly. The hook may call scheduleWakeUp to bound
// the wait.
using NestedLoopHook = std::function<void()>;
void setNestedLoopHook(NestedLoopHook hook);

// Asked at each turn of getMessage's wait: true ends it with WM_NULL. The
// framework's own queue may fill while the wait delivers the desktop's
// events to window procedures (an activation, the close box), and nothing
// of the platform's would end the wait for that.
using PendingWorkCheck = bool (*)();
void setPendingWorkCheck(PendingWorkCheck check);

}
