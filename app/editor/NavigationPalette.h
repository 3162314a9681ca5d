#pragma once

#include "app/editor/NavigationControl.h"
#include "controls/KProgressBarControl.h"
#include "ui/KPaletteWindow.h"
#include "widgets/KStaticTextControl.h"

#include <cstdint>

// The floating "Navigation" window: one navigation bar over the main
// window's tape and, only while the tape preview still makes thumbnails, a
// progress bar with "Preview: n%" below it. One for the application, made at
// start-up and opened hidden; its close box hides it. While it is shown it
// is the preview's watcher, and a change of the tape's bookmarks rebuilds
// its list. GUI thread only.
class NavigationPalette : public KPaletteWindow {
    K_DECLARE_CLASS(NavigationPalette)
public:
    static constexpr int16_t kShortHeight = NavigationControl::kHeight + 2;
    static constexpr int16_t kPreviewHeight = 186;

    // The main window and its tape must exist.
    NavigationPalette();
    NavigationPalette(const NavigationPalette&) = delete;
    NavigationPalette& operator=(const NavigationPalette&) = delete;
    ~NavigationPalette() override;

    static void createNavigationPalette();
    // Error 18 when there is none.
    static NavigationPalette& getNavigationPalette();
    static bool existsNavigationPalette() { return singleton.hasObject(); }
    static void destroyNavigationPalette();

    // True: the bar at the tape's position, then shown, then the previews
    // brought up to date.
    void show(bool B) override;
    void hide() override;
    // Hides instead of closing.
    int32_t closeRequested(KWindowEvent& E) override;
    // Only while shown.
    void refresh();
    // Only while shown: the bar goes to the tape's position and shows what
    // is there now.
    void followTape();
    // Missing: the elements still without a thumbnail.
    void drawPreview(int32_t Missing);

    NavigationControl& getNavigationControl() const { return navigationControl.getObject(); }
    KProgressBarControl& getProgressBar() const { return progressBar.getObject(); }
    KStaticTextControl& getPreviewText() const { return previewText.getObject(); }

private:
    static void bookmarksChanged();

    static inline KWindowPtr singleton;

    NavigationControlPtr navigationControl;
    KProgressBarControlPtr progressBar;
    KStaticTextControlPtr previewText;
    // Placed over the main window when first shown.
    bool placed = false;
};

K_DECLARE_PTR(NavigationPalette, KWindowPtr);
