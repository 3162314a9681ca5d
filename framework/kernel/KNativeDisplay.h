#pragma once

#include "core/KBag.h"

#include <cstdint>

class KGraphicSize;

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

// Sizes of the listed display modes; both are defined by the graphics
// layer, which owns the size type.
// Every distinct width and height among the modes that reach the minimums,
// in the order the modes are listed: a bag of KGraphicSize.
KBag knsGetScreenSizes(int32_t minWidth, int32_t minHeight, int32_t minDepth);
// The size of the first listed mode at least that large at that depth
// (depth 0: any depth); 0 by 0 when there is none.
KGraphicSize knsFindDisplayMode(int32_t width, int32_t height, int32_t depth);
// Among the modes of at least that depth, in the listed order, each mode
// larger in both width and height than the one picked before is picked;
// the last pick's size, 0 by 0 when there are no modes.
KGraphicSize knsGetLargestDisplaySize(int32_t depth);
