#pragma once

#include <cstdint>
#include <string>

#include "platform/Window.h"

// The row of tabs, class "SysTabControl32"; registerNativeControlClasses
// (NativeControls.h) registers it. The row is TabRowHeight pixels at the
// top of the window; the rest is the display area, framed. A tab chosen by
// the user (never one set by TCM_SETCURSEL) tells the parent WM_NOTIFY with
// TCN_SELCHANGE, the control's window in hwndFrom.
namespace platform {

constexpr int32_t TabRowHeight = 21;

constexpr uint32_t TCM_GETITEMCOUNT = 0x1304;
// wParam the position, lParam a TabItem*; answers the new index or -1.
constexpr uint32_t TCM_INSERTITEMA = 0x1307;
constexpr uint32_t TCM_GETCURSEL = 0x130B;
// wParam the index; answers the previous one, -1 for an index of no tab.
constexpr uint32_t TCM_SETCURSEL = 0x130C;
// wParam FALSE: lParam (a NativeRect*, the window's rectangle) becomes the
// display area's: 2 in at the left, right and bottom, the row at the top.
// TRUE: the other way round.
constexpr uint32_t TCM_ADJUSTRECT = 0x1328;

constexpr uint32_t TCIF_TEXT = 0x0001;
constexpr uint32_t TCIF_IMAGE = 0x0002;
constexpr uint32_t TCN_SELCHANGE = static_cast<uint32_t>(-551);

struct TabItem {
    uint32_t mask = 0;
    uint32_t dwState = 0;
    uint32_t dwStateMask = 0;
    const char* pszText = nullptr;  // cp1252
    int32_t cchTextMax = 0;
    int32_t iImage = -1;
    intptr_t lParam = 0;
};

// For tests: the titles shown, the index shown, and a tab's rectangle in the
// window's client area (empty for none).
int32_t tabControlCount(WindowHandle window);
std::string tabControlTitle(WindowHandle window, int32_t index);
int32_t tabControlShownIndex(WindowHandle window);
NativeRect tabControlTabRect(WindowHandle window, int32_t index);

}
