#pragma once

#include "ui/KWindow.h"

// A window without frame, caption or boxes covering the whole screen.
class KFullScreenWindow : public KWindow {
    K_DECLARE_CLASS(KFullScreenWindow)
public:
    KFullScreenWindow();
    ~KFullScreenWindow() override;
};

K_DECLARE_PTR(KFullScreenWindow, KWindowPtr);
