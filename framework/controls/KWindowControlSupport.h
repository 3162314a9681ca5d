#pragma once

#include "ui/KWindowControls.h"

// The controls' answers to what a window forwards to its controls layer.
// An element that is no control, or a window whose controls layer was
// reset, is left alone; the getters then report the missing layer.
class KWindowControlSupport : public KWindowControls {
public:
    void addControl(KWindow& W, KInteractiveElement& Control) override;
    void removeControl(KWindow& W, KInteractiveElement& Control) override;
    void bringControlToFront(KWindow& W, KInteractiveElement& Control) override;
    bool containsControl(const KWindow& W, const KInteractiveElement& Control) override;
    bool findControl(const KWindow& W, const KGraphicPoint& P, KInteractiveElementPtr& Out) override;
    bool findControl(const KWindow& W, int32_t ID, KInteractiveElementPtr& Out) override;
    KInteractiveElement& getControl(const KWindow& W, const KGraphicPoint& P) override;
    KInteractiveElement& getControl(const KWindow& W, int32_t ID) override;
    KBag& getControls(const KWindow& W) override;
    platform::WindowHandle getNativeWindow(const KInteractiveElement& Control) override;
};

// Installs the answers above for every window.
void installWindowControls();
