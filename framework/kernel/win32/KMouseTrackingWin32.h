#pragma once

#include "kernel/KEvent.h"

class KMouseEvent;

// The mouse messages of framework windows. One button is followed at a
// time: a second button pressed while one is held is ignored, and only the
// button that went down gets an up event. A button released where the
// framework did not see it (another program, a native control) gets its up
// event the next time a mouse message shows it no longer held.

// The mouse branch of the message translation: a new mouse event (count as
// after construction) or null. A missing up event is sent first.
KMouseEvent* translateMouseMessageWin32(const KNativeMessageRecord& record);

// Sends the missing up event when one is due; leftHeld and rightHeld are
// the message's MK_LBUTTON and MK_RBUTTON bits.
void releaseCapturedButtonWin32(const KNativeMessageRecord& record, bool leftHeld, bool rightHeld);

// Native controls report their own presses (true, false) or (false, true)
// and releases (false, false).
void setCapturedButtonsWin32(bool left, bool right);
bool isLeftButtonCapturedWin32();
bool isRightButtonCapturedWin32();
