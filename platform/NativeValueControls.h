#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Window.h"

// The native controls that show or pick a value: drop-down lists (class
// "combobox"), scroll bars ("SCROLLBAR"), sliders ("msctls_trackbar32"),
// small arrows ("msctls_updown32") and progress bars ("msctls_progress32").
// registerNativeControlClasses (NativeControls.h) registers them too.
//
// Notifications go to the parent window for the user's changes only, never
// for a message that sets a value: WM_COMMAND (notification code in the
// high word of wParam, the control's window in lParam), WM_HSCROLL or
// WM_VSCROLL (code in the low word of wParam, the control's window in
// lParam) and WM_NOTIFY (an NMHDR-led record in lParam, its sender in
// hwndFrom).
namespace platform {

// --- drop-down list ------------------------------------------------------
// The window is as tall as made (its opened list's reach); the closed box
// is its top ComboBoxClosedHeight pixels, the rest neither shown nor taking
// input.
constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr int32_t ComboBoxClosedHeight = 22;

// CB_ADDSTRING: lParam a NUL-ended cp1252 string; answers the new index.
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
// CB_SETCURSEL: wParam the 0-based index, -1 none; answers it or CB_ERR.
constexpr uint32_t CB_SETCURSEL = 0x014E;
constexpr LResult CB_ERR = -1;
constexpr uint16_t CBN_SELCHANGE = 1;

// --- scroll bar ----------------------------------------------------------
constexpr uint32_t SBS_HORZ = 0x0000;
constexpr uint32_t SBS_VERT = 0x0001;
constexpr int32_t SB_CTL = 2;

constexpr uint32_t SIF_RANGE = 0x0001;
constexpr uint32_t SIF_PAGE = 0x0002;
constexpr uint32_t SIF_POS = 0x0004;
constexpr uint32_t SIF_TRACKPOS = 0x0010;
constexpr uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

// 28 bytes; cbSize must say so, or the call is refused. The maximum is
// inclusive; the largest position is nMax - nPage + 1 (nMax with page 0).
struct ScrollInfo {
    uint32_t cbSize = 28;
    uint32_t fMask = 0;
    int32_t nMin = 0;
    int32_t nMax = 0;
    uint32_t nPage = 0;
    int32_t nPos = 0;
    int32_t nTrackPos = 0;
};
static_assert(sizeof(ScrollInfo) == 28);

// Scroll codes (low word of WM_HSCROLL / WM_VSCROLL wParam; the high word
// holds the position for the thumb codes).
constexpr uint16_t SB_LINEUP = 0;
constexpr uint16_t SB_LINEDOWN = 1;
constexpr uint16_t SB_PAGEUP = 2;
constexpr uint16_t SB_PAGEDOWN = 3;
constexpr uint16_t SB_THUMBPOSITION = 4;
constexpr uint16_t SB_THUMBTRACK = 5;
constexpr uint16_t SB_TOP = 6;
constexpr uint16_t SB_BOTTOM = 7;
constexpr uint16_t SB_ENDSCROLL = 8;

// Messages behind the calls below (lParam a ScrollInfo*).
constexpr uint32_t SBM_SETRANGE = 0x00E2;
constexpr uint32_t SBM_SETRANGEREDRAW = 0x00E6;
constexpr uint32_t SBM_SETSCROLLINFO = 0x00E9;
constexpr uint32_t SBM_GETSCROLLINFO = 0x00EA;

// Only the SB_CTL bar of a "SCROLLBAR" window. setScrollInfo answers the
// position after the change (0 when refused); getScrollInfo fills what the
// mask asks and answers false when refused.
int32_t setScrollInfo(WindowHandle window, int32_t bar, const ScrollInfo& info, bool redraw);
bool getScrollInfo(WindowHandle window, int32_t bar, ScrollInfo& info);
bool setScrollRange(WindowHandle window, int32_t bar, int32_t minimum, int32_t maximum, bool redraw);

// --- slider --------------------------------------------------------------
constexpr uint32_t TBS_AUTOTICKS = 0x0001;
constexpr uint32_t TBS_VERT = 0x0002;
constexpr uint32_t TBS_ENABLESELRANGE = 0x0020;

constexpr uint32_t TBM_GETPOS = 0x0400;
constexpr uint32_t TBM_GETRANGEMIN = 0x0401;
constexpr uint32_t TBM_GETRANGEMAX = 0x0402;
// wParam: redraw; lParam: the position / the range (minimum in the low,
// maximum in the high 16 bits) / one end.
constexpr uint32_t TBM_SETPOS = 0x0405;
constexpr uint32_t TBM_SETRANGE = 0x0406;
constexpr uint32_t TBM_SETRANGEMIN = 0x0407;
constexpr uint32_t TBM_SETRANGEMAX = 0x0408;
// wParam: the frequency.
constexpr uint32_t TBM_SETTICFREQ = 0x0414;
// lParam: the page; answers the old one.
constexpr uint32_t TBM_SETPAGESIZE = 0x0415;
constexpr uint32_t TBM_GETPAGESIZE = 0x0416;

constexpr uint16_t TB_LINEUP = 0;
constexpr uint16_t TB_LINEDOWN = 1;
constexpr uint16_t TB_PAGEUP = 2;
constexpr uint16_t TB_PAGEDOWN = 3;
constexpr uint16_t TB_THUMBPOSITION = 4;
constexpr uint16_t TB_THUMBTRACK = 5;
constexpr uint16_t TB_TOP = 6;
constexpr uint16_t TB_BOTTOM = 7;
constexpr uint16_t TB_ENDTRACK = 8;

// --- small arrows --------------------------------------------------------
// They keep no position: each press and repeat of the upper arrow tells
// UDN_DELTAPOS with iDelta -1, of the lower one +1.
constexpr uint32_t UDS_ARROWKEYS = 0x0020;

struct NotifyHeader {
    WindowHandle hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    uint32_t code = 0;
};

struct UpDownNotify {
    NotifyHeader hdr;
    int32_t iPos = 0;
    int32_t iDelta = 0;
};

constexpr uint32_t UDN_DELTAPOS = static_cast<uint32_t>(-722);

// --- progress bar --------------------------------------------------------
constexpr uint32_t PBS_VERTICAL = 0x0004;
// wParam: the position; answers the previous one.
constexpr uint32_t PBM_SETPOS = 0x0402;
// wParam the low, lParam the high end.
constexpr uint32_t PBM_SETRANGE32 = 0x0406;
constexpr uint32_t PBM_GETPOS = 0x0408;

// --- for tests and checks ------------------------------------------------
// The texts a drop-down list holds, its shown index (-1 none), whether its
// list is open; opening it as the user's click would, and picking the
// index-th entry of the open list by a click on it (after the time in
// which the list ignores the opening click's release).
int32_t nativeComboCount(WindowHandle window);
std::string nativeComboText(WindowHandle window, int32_t index);
int32_t nativeComboShownIndex(WindowHandle window);
bool nativeComboListOpen(WindowHandle window);
bool nativeComboClickEntry(WindowHandle window, int32_t index);

// Where a scroll bar's or slider's parts lie, in the window's client area:
// part 0 the thumb, 1 the arrow before it, 2 the arrow after it, 3 the
// groove. Empty for none.
NativeRect nativeValueControlPart(WindowHandle window, int32_t part);
// A slider's shown position.
int32_t nativeSliderShownPosition(WindowHandle window);
// What the control's widget shows, as 0xFFRRGGBB rows; empty for none.
std::vector<uint32_t> nativeControlPixels(WindowHandle window, int32_t& width, int32_t& height);

}
