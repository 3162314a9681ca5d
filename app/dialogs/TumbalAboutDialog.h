#pragma once

#include "app/dialogs/ZAboutDialog.h"
#include "graphics/KImage.h"
#include "kernel/KTimer.h"

#include <cstdint>

// The program's about box: its picture without a title bar (the border
// stays), and a banner strip whose 400-pixel window slides one pixel every
// 30 ms from the strip's left end to its right end and back. Made through
// the class registry; opened through ZAboutDialog::open.
class TumbalAboutDialog : public ZAboutDialog {
    K_DECLARE_CLASS(TumbalAboutDialog)
public:
    static constexpr int16_t kBannerPicture = 32764;
    static constexpr int32_t kTickPeriod = 30;
    static constexpr int32_t kCatchUpLimit = 500;
    // The part of the strip shown, and where it shows in the window.
    static constexpr int16_t kBannerWidth = 400;
    static constexpr int16_t kBannerHeight = 113;
    static constexpr int16_t kBannerX = 2;
    static constexpr int16_t kBannerY = 106;
    static constexpr int16_t kLastOffset = 800;

    TumbalAboutDialog();
    ~TumbalAboutDialog() override;

    using ZAboutDialog::open;
    // Starts the banner again when an earlier close stopped it.
    void open(bool WithOKButton) override;
    // Ticks of the banner's own timer slide the strip; others draw nothing.
    void handleTimer(KTimer& T) override;
    // The banner stops with the box: a running timer would keep the box
    // alive and ticking for the rest of the run.
    void close() override;

    KTimer& getBannerTimer() const { return bannerTimer.getObject(); }
    bool hasBanner() const { return banner.hasObject(); }
    KImage& getBanner() const { return banner.getObject(); }
    int16_t getBannerOffset() const { return bannerOffset; }
    int16_t getBannerStep() const { return bannerStep; }
    static ApplicationDialogFrame& rememberedFrame();

private:
    void stopBanner();

    KTimerPtr bannerTimer;
    KImagePtr banner;
    int16_t bannerOffset = 0;
    int16_t bannerStep = 1;
};

K_DECLARE_PTR(TumbalAboutDialog, ZAboutDialogPtr);
