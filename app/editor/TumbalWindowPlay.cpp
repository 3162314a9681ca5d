/*
 * Decides whether a play may begin and rearranges the screen around it. layOutForPlaying hides the
 * requested parts, or for full screen everything but the window, which it spreads over the
 * display. layOutForEditing undoes this by applying the application's editing layout and bringing
 * back the palette and menu bar.
 */
#include "app/editor/TumbalWindow.h"

#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeDisplay.h"
#include "ui/KMenuManager.h"

// The window's part of the play command: which modes may play, and the
// layouts around playing.

namespace {

TumbalApplication* editor() { return dynamic_cast<TumbalApplication*>(KApplication::getApplication()); }

void showToolPalette(bool Show)
{
    // A palette that is not open is left alone, so the end of a play does not bring up one that
    // was closed before.
    if (!ToolPalette::existsToolPalette() || !ToolPalette::getToolPalette().isOpen())
        return;
    if (Show)
        ToolPalette::getToolPalette().show(true);
    else
        ToolPalette::getToolPalette().hide();
}

void hideMenus()
{
    if (KMenuManager::hasMenuManager())
        KMenuManager::getMenuManager().hideMenuBar();
}

}

bool TumbalWindow::mayStartPlaying() { return windowMode == StoryEditing || windowMode == Paused; }

void TumbalWindow::layOutForPlaying(bool FullScreen, bool HideMenuBar, bool HideTools)
{
    // The two hide flags count only for a play in the window; full screen hides menus and tools
    // whatever they say.
    if (!FullScreen) {
        if (HideMenuBar)
            hideMenus();
        if (HideTools)
            showToolPalette(false);
        return;
    }
    if (TumbalApplication* application = editor())
        application->layoutWindows(1);
    showToolPalette(false);
    hideMenus();
    const KGraphicRectangle screen(
        0, 0, static_cast<int16_t>(knsGetScreenWidth()), static_cast<int16_t>(knsGetScreenHeight()));
    setFrame(screen);
    // The sprites get the same rectangle as the window, so both cover the whole screen.
    if (hasSpriteSystem())
        getSpriteSystem().getSpriteSystem().setRectangle(screen);
}

void TumbalWindow::layOutForEditing()
{
    TumbalApplication* application = editor();
    if (application)
        application->applyEditingWindowMode();
    invalidate();
    showToolPalette(true);
    // The user's own hiding of the menu bar outlasts the play.
    if (KMenuManager::hasMenuManager() && !(application && application->menuBarHidden))
        KMenuManager::getMenuManager().showMenuBar(true);
}

void TumbalWindow::updateControls()
{
    if (ToolPalette::existsToolPalette())
        ToolPalette::getToolPalette().updateControls();
    updateMenus();
}
