#pragma once

#include "ui/KWindow.h"

// A borderless pop-up above every other window, taking dropped files.
class KOverlayWindow : public KWindow {
    K_DECLARE_CLASS(KOverlayWindow)
public:
    static constexpr uint32_t ExtendedStyle = platform::WS_EX_TOPMOST | platform::WS_EX_ACCEPTFILES;
    static constexpr int32_t TopMostLayer = 6;

    KOverlayWindow();
    ~KOverlayWindow() override;

    // No style bits: opening adds only WS_POPUP.
    uint32_t getNativeStyle() const override;
    KGraphicRectangle computeNativeFrame() const override;
    void open(OpenMode Mode) override;
};

K_DECLARE_PTR(KOverlayWindow, KWindowPtr);
