#pragma once

#include <cstdint>

class KString;

// The program's inbound mailslot, named after the application, and the
// process support of the native layer.
//
// Texts travel in packets of at most 128 bytes, each ending in a zero byte.
// A packet of exactly 128 bytes whose byte 126 is "+" is continued: its
// first 126 characters are followed by those of the next packet of the same
// sender. A text is at most kMailslotTextLimit characters; a longer one is
// dropped whole. A continued text whose next packet does not come within
// kMailslotContinuationWait ms, or is followed by another sender's packet,
// is dropped.

inline constexpr int32_t kMailslotTextLimit = 65536;
inline constexpr uint32_t kMailslotContinuationWait = 2000;

// Creates the mailslot of the name; the same name again keeps the open one.
// When the name is taken by another running program there is no mailslot
// input, and nothing is reported.
void createMailslotWin32(const KString& name);
void closeMailslotWin32();
bool hasMailslotMessageWin32();
// Takes one packet: the completed text, or empty when none is complete.
KString readMailslotWin32();
// Sends the text to the mailslot of the target; nothing when it has none.
void sendMailslotWin32(const KString& targetName, const KString& text);

// The id of the first process whose executable has this file name (case
// matters), else 0.
uint32_t findProcessWin32(const KString& executableName);
// The id of the process's first thread, else 0.
uint32_t findProcessThreadWin32(uint32_t processId);

// The notification-area icon's callback: the message's wParam and lParam.
using KTrayIconHook = void (*)(uintptr_t wParam, intptr_t lParam);
// Puts the application's icon in the notification area for the main
// window, tipped with the application's name; only when it is there does
// the hook receive the icon's callback message. Nothing without a
// notification area or a main window.
void addTrayIconWin32(KTrayIconHook hook);
// Drops the hook and the icon.
void removeTrayIconWin32();
