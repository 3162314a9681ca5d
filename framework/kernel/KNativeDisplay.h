#pragma once

#include <cstdint>

// The kernel's display services over the native display modes.

// The screen as the program sees it: the presented mode after a change.
int32_t knsGetScreenWidth();
int32_t knsGetScreenHeight();
int32_t knsGetScreenDepth();

// The application installs its answer to whether display changes are
// allowed; with none installed (no application) or a refusal, a change
// reports error 9 with "knsChangeScreenSettings" and answers false.
using KDisplayChangePermission = bool (*)();
void knsSetDisplayChangePermission(KDisplayChangePermission permission);

// True at once when the mode is current; otherwise the native change. The
// fatal stop and the kernel exit restore the mode afterwards.
bool knsChangeScreenSettings(int32_t width, int32_t height, int32_t depth);
void knsRestoreScreenSettings();
