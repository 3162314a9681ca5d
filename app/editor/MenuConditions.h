#pragma once

#include "core/KString.h"

class KMenu;
class Tape;
class TumbalApplication;
class TumbalProject;

// The facts the application menus test before they are shown and before
// they run a command, each answering safely while a singleton is missing.
class MenuConditions {
public:
    // The running editor application; null in a program of another kind.
    static TumbalApplication* application();
    // The current project; null without one.
    static TumbalProject* currentProject();
    static bool hasMainWindow();
    // The main window exists and shows a tape.
    static bool hasWindowTape();
    // Null without a main window or a tape.
    static Tape* windowTape();
    // Any dialog open greys every application menu.
    static bool dialogOpen();
    // The window's tape neither plays nor is paused (false without one).
    static bool tapeStopped();
    static bool actorEditing();
    // The main window shows a project; until then its tape is a stand-in
    // that the first project replaces, so nothing may be put into it.
    static bool projectShown();
    // A drag holds the mouse: the commands of the Edit, Toolbox and
    // Animate menus wait.
    static bool mouseCaptured();

    // The localiser's text of an English key, with "..." after it when the
    // item opens a dialog; the dots are never part of the key.
    static KString title(const char* Key, bool Ellipsis = false);
    // Enables or disables the item with that ID; an unknown ID is ignored.
    static void enableItem(KMenu& Menu, int32_t ID, bool B);
    static void setItemTitle(KMenu& Menu, int32_t ID, const KString& Title);
};
