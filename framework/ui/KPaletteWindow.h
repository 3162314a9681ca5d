#pragma once

#include "ui/KWindow.h"

// A floating tool window owned by the application's main window: a small
// title bar, no sizing border, no minimise or maximise box; the desktop
// keeps it above its owner and the window manager stacks it in front of
// ordinary windows and behind dialogs.
class KPaletteWindow : public KWindow {
    K_DECLARE_CLASS(KPaletteWindow)
public:
    KPaletteWindow();
    ~KPaletteWindow() override;

    // The outer rectangle of a tool window.
    KGraphicRectangle computeNativeFrame() const override;
    // As a window's open, as a tool window owned by the main window and
    // never with a menu.
    void open(OpenMode Mode) override;

    // The extended style of a palette's native window.
    static constexpr uint32_t ExtendedStyle = 0x90;
};

K_DECLARE_PTR(KPaletteWindow, KWindowPtr);
