#pragma once

#include "ui/KWindow.h"

// A window that stays above every other, in the top-most stacking group,
// with a taskbar entry, and taking dropped files.
class KTopWindow : public KWindow {
    K_DECLARE_CLASS(KTopWindow)
public:
    static constexpr uint32_t ExtendedStyle
        = platform::WS_EX_APPWINDOW | platform::WS_EX_TOPMOST | platform::WS_EX_ACCEPTFILES;
    static constexpr int32_t TopMostLayer = 6;

    KTopWindow();
    ~KTopWindow() override;

    KGraphicRectangle computeNativeFrame() const override;
    void open(OpenMode Mode) override;
};

K_DECLARE_PTR(KTopWindow, KWindowPtr);
