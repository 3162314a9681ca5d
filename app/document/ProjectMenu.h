#pragma once

class KWindow;

// The project commands on a "File" menu of the main window, until the
// shell's menus land: New, Open, Insert, Save and Save As.
class ProjectMenu {
public:
    static void install(KWindow& Window);
};
