#pragma once

#include "app/tape/TumbalSpriteSystem.h"

class KWindow;

// Stands in for the page view until the shell has its main window: the
// window's sprite system set up as the page view sets it (drawing mode 2,
// the window as device, the page centred in it on a white background) with
// its two sprite layers, so that the compositor ticks in both programs.
class StandInPageView {
public:
    static constexpr int16_t kPageWidth = 1024;
    static constexpr int16_t kPageHeight = 768;

    StandInPageView() = default;
    StandInPageView(const StandInPageView&) = delete;
    StandInPageView& operator=(const StandInPageView&) = delete;
    ~StandInPageView() { detach(); }

    void attach(KWindow& Window);
    // Before the window goes: the system holds it as its device.
    void detach();
    bool isAttached() const { return view.hasObject(); }
    bool isShowing(const KWindow& Window) const;
    // The window's size changed: the page is centred again.
    void centre();
    // A project's page: a new page image of that size, centred.
    void setPageSize(int16_t Width, int16_t Height);
    // The window must be shown whole.
    void showWhole();
    KSpriteSystem& getSpriteSystem() const { return view->getSpriteSystem(); }
    // Error 18 while detached.
    TumbalSpriteSystem& getPageView() const { return view.getObject(); }

private:
    TumbalSpriteSystemPtr view;
    KSpriteSystem* system = nullptr;
    KWindow* window = nullptr;
    int16_t pageWidth = kPageWidth;
    int16_t pageHeight = kPageHeight;
};
