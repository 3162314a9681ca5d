#pragma once

#include "kernel/KEvent.h"

#include <cstdint>

class KString;
class KThing;

// The kernel's share of the native message system: the main loop's native
// step with the wake-up that bounds its wait, the splash window, the
// pointer's visibility, and a few services of the shell.

// Handles at most one native message. With mayWait it blocks until one
// arrives, the wake-up armed for limit milliseconds first (0: no limit).
// The quit message stores its parameter as the exit code and clears
// *running. Then the pointer's position goes to the cursor manager and a
// text completed in the inbound mailslot is posted as received data.
// Answers whether a message was taken.
bool kksProcessNextMessage(bool mayWait, bool* running, int32_t limit);

// Arms the one-shot wake-up of a blocking wait; answers whether one was set.
bool kksSetWakeUpTimer(int32_t limit);
bool kksStartMultimediaTimer(int32_t delay);
// Any thread: ends the GUI thread's blocking wait.
void kksMultimediaTimerCallback();

KEvent* kksTranslateMessage(const KNativeMessageRecord& record);

// The menu layer installs the translation of keyboard accelerators: true
// when the message was one and has been handled.
struct KAcceleratorMessage {
    uintptr_t window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};
using KAcceleratorTranslator = bool (*)(const KAcceleratorMessage& message);
void setAcceleratorTranslatorWin32(KAcceleratorTranslator translator);

bool kksOpenSplash();
void kksCloseSplash();
void kksSetSplashText(const KString& text);

// Hide or show the pointer whatever the count was; answers the count.
int32_t kksHideCursor();
int32_t kksShowCursor();

// Opens the file with its program; always true.
bool kksOpenDocument(const KString& path);
// The window manager's last window, or null when there is none.
KThing* kksGetLastWindow();
// Writes the text to the inbound mailslot of the program of that name.
void kksSendMailslotMessage(const KString& name, const KString& text);
// Starts "program" "document" arguments; true when it was started.
bool kksLaunchProgram(const KString& program, const KString& document, const KString& arguments);
